/*
 * Each constructor installs hooks whose lambdas write to the object through this, and its
 * destructor clears them, so a capture must outlive the printing or saving it observes.
 */
#include "capture.h"

#include "common/xls.h"
#include "pdftext.h"
#include "widgets/gridprint.h"
#include "widgets/shell.h"

#include <QPageLayout>
#include <QPrinter>

PrintCapture::PrintCapture(const QString &pdf) : m_pdf(pdf)
{
    SetPrintPreviewHook([this](QPrinter *printer, const std::function<void(QPrinter *)> &paint) {
        ++previews;
        orientation = int(printer->pageLayout().orientation());
        // The count and orientation are already recorded here, even without a PDF.
        if (m_pdf.isEmpty())
            return;
        // Format and file name must be set before painting starts.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_pdf);
        paint(printer);
    });
}

PrintCapture::~PrintCapture() { SetPrintPreviewHook({}); }

// Previews share one file, so this reads the latest.
QString PrintCapture::text() const { return PdfText::pages(m_pdf).join(QLatin1Char('\n')); }

SaveCapture::SaveCapture(const QString &fileName, int filterIndex)
{
    SetSaveDialogHook([this, fileName, filterIndex](const QString &, int, const QString &) {
        ++dialogs;
        return SaveChoice{fileName, filterIndex};
    });
    Shell::setHook([this](const QString &path) { opened << path; });
}

// Clears the hooks without restoring earlier ones, so captures must not overlap.
SaveCapture::~SaveCapture()
{
    SetSaveDialogHook({});
    Shell::setHook({});
}
