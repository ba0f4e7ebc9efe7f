// Reading back the text of a PDF the program wrote (pdftotext from poppler-utils).
#pragma once
#include <QString>
#include <QStringList>

namespace PdfText {
// True when pdftotext is installed.
bool available();
// The PDF writer names a CJK glyph by the first character that maps to it, which for
// characters such as 青 and 页 is a radical sign of the same shape: read those back as
// the ideograph the font draws with the same glyph.
QString ideographs(const QString &text);
// Text of every page (pdftotext keeps the layout; pages are split by form feeds).
QStringList pages(const QString &pdf);
// Text without any blanks (pdftotext drops the blanks between CJK characters).
QString dense(QString text);
} // namespace PdfText
