// The print preview window of the program's prints (reports and grids): a dialog sized to
// the screen, at the zoom the print reads best in, with an 导出PDF button beside the
// preview's own print and page buttons; and the choice of the files its buttons write.
#pragma once
#include <QString>
#include <functional>

class QAction;
class QPrintPreviewDialog;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;
class QWidget;

namespace PrintPreview {

// Test hook: called instead of the file dialog with its caption, the suggested name (or
// folder) and the filter; returns the chosen file, "" for a cancelled choice.
using FileHook = std::function<QString(const QString &caption, const QString &suggested, const QString &filter)>;
void setFileHook(FileHook hook);
// A file to write (the dialog asks before a file is overwritten) or to read; "" when cancelled.
QString saveFileName(QWidget *owner, const QString &caption, const QString &suggested, const QString &filter);
QString openFileName(QWidget *owner, const QString &caption, const QString &folder, const QString &filter);

// Writes the pages that paint draws to a PDF file laid out by setup; false with a message
// when the file cannot be written.
bool writePdf(const QString &fileName, const std::function<void(QPrinter *)> &setup,
              const std::function<void(QPrinter *)> &paint);

enum class Zoom { FitPage, FitWidth };

// Sizes the dialog (wide enough for its whole tool bar, never beyond the screen), sets
// the zoom and adds 导出PDF (objectName actExportPdf), which asks for a file named after
// suggestedBase and hands it to exportPdf. Returns the dialog's tool bar.
QToolBar *setUp(QPrintPreviewDialog *dlg, QWidget *parent, Zoom zoom, const QString &suggestedBase,
                std::function<bool(const QString &fileName)> exportPdf);

// Adds a button to the tool bar that runs action.
QAction *addButton(QToolBar *bar, const QString &objectName, const QString &caption, QWidget *owner,
                   std::function<void()> action);

// The page view of a preview dialog.
QPrintPreviewWidget *pageView(QPrintPreviewDialog *dlg);
// Moves the preview to a page (1-based); the dialog's page box and buttons follow.
void showPage(QPrintPreviewDialog *dlg, int page);

} // namespace PrintPreview
