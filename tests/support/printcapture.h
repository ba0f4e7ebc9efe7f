// Grid print previews of a test written to a PDF instead of shown: the preview hook of the
// grid printer for the object's lifetime.
#pragma once
#include <QString>

class PrintCapture {
public:
    // pdf: the file each preview is printed to; empty: previews are only counted.
    explicit PrintCapture(const QString &pdf = QString());
    ~PrintCapture();
    PrintCapture(const PrintCapture &) = delete;
    PrintCapture &operator=(const PrintCapture &) = delete;

    int previews = 0;
    int orientation = -1;   // QPageLayout::Orientation of the last preview
    // The text of every page of the PDF (pdftotext).
    QString text() const;

private:
    QString m_pdf;
};
