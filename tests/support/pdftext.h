// Reading back the text of a PDF the program wrote (pdftotext from poppler-utils), as
// it stands: what a search of the archived file finds.
#pragma once
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace PdfText {
// True when pdftotext is installed.
bool available();
// Text of every page (pdftotext keeps the layout; pages are split by form feeds).
QStringList pages(const QString &pdf);
// Text inside an area of one page (1-based), in millimetres from the page's top-left corner.
QString area(const QString &pdf, int page, const QRectF &mm);
// The words of one page with their boxes in millimetres (pdftotext -bbox); a run of
// ideographs without blanks is one word, its box as high as the font is large.
struct Word {
    QString text;
    QRectF box;
};
QList<Word> words(const QString &pdf, int page);
// Text without any blanks (pdftotext drops the blanks between CJK characters).
QString dense(QString text);
} // namespace PdfText
