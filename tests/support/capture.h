// What a test's window prints and exports, caught instead of shown: the grid printer's
// preview written to a PDF, the save dialog answered and the folder the shell would open
// recorded, each for the object's lifetime.
#pragma once
#include <QString>
#include <QStringList>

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

class SaveCapture {
public:
    // Every save dialog is answered with the file name and the filter entry (1-based);
    // an empty name answers Cancel.
    explicit SaveCapture(const QString &fileName = QString(), int filterIndex = 1);
    ~SaveCapture();
    SaveCapture(const SaveCapture &) = delete;
    SaveCapture &operator=(const SaveCapture &) = delete;

    int dialogs = 0;
    QStringList opened;   // what the shell was asked to open
};
