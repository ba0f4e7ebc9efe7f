#include "printpreview.h"

#include "widgets/msgbox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

namespace PrintPreview {

namespace {
FileHook g_fileHook;
}

void setFileHook(FileHook hook) { g_fileHook = std::move(hook); }

QString saveFileName(QWidget *owner, const QString &caption, const QString &suggested, const QString &filter)
{
    if (g_fileHook)
        return g_fileHook(caption, suggested, filter);
    return QFileDialog::getSaveFileName(owner, caption, suggested, filter);
}

QString openFileName(QWidget *owner, const QString &caption, const QString &folder, const QString &filter)
{
    if (g_fileHook)
        return g_fileHook(caption, folder, filter);
    return QFileDialog::getOpenFileName(owner, caption, folder, filter);
}

bool writePdf(const QString &fileName, const std::function<void(QPrinter *)> &setup,
              const std::function<void(QPrinter *)> &paint)
{
    // an earlier file of that name would read as written when nothing could be
    QFile::remove(fileName);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    setup(&printer);
    paint(&printer);
    if (!QFileInfo(fileName).exists() || QFileInfo(fileName).size() == 0) {
        Msg::show(QStringLiteral("PDF 文件无法写入：%1").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    return true;
}

QPrintPreviewWidget *pageView(QPrintPreviewDialog *dlg) { return dlg->findChild<QPrintPreviewWidget *>(); }

void showPage(QPrintPreviewDialog *dlg, int page)
{
    QPrintPreviewWidget *view = pageView(dlg);
    if (!view)
        return;
    view->setCurrentPage(page);
    // the dialog sets its page box and its page buttons when the view says it changed;
    // a page set from outside its own buttons does not say so by itself
    emit view->previewChanged();
}

QAction *addButton(QToolBar *bar, const QString &objectName, const QString &caption, QWidget *owner,
                   std::function<void()> action)
{
    QAction *a = bar->addAction(caption);
    a->setObjectName(objectName);
    QObject::connect(a, &QAction::triggered, owner, [action = std::move(action)] { action(); });
    return a;
}

QToolBar *setUp(QPrintPreviewDialog *dlg, QWidget *parent, Zoom zoom, const QString &suggestedBase,
                std::function<bool(const QString &fileName)> exportPdf)
{
    QSize size(1240, 800);
    if (const QScreen *scr = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(scr->availableGeometry().size() - QSize(8, 40));
    dlg->resize(size);
    // the dialog's own fit button, so that it shows checked and the zoom box follows it
    if (QAction *fit = dlg->findChild<QAction *>(zoom == Zoom::FitWidth ? QStringLiteral("fitWidthAction")
                                                                        : QStringLiteral("fitPageAction")))
        fit->trigger();
    if (QPrintPreviewWidget *view = pageView(dlg))
        view->setZoomMode(zoom == Zoom::FitWidth ? QPrintPreviewWidget::FitToWidth : QPrintPreviewWidget::FitInView);
    QToolBar *bar = dlg->findChild<QToolBar *>();
    if (!bar)
        return nullptr;
    bar->addSeparator();
    addButton(bar, QStringLiteral("actExportPdf"), QStringLiteral("导出PDF"), dlg, [dlg, suggestedBase, exportPdf] {
        const QString name = saveFileName(dlg, QStringLiteral("导出PDF"), suggestedBase + QStringLiteral(".pdf"),
                                          QStringLiteral("PDF 文件 (*.pdf)"));
        if (!name.isEmpty())
            exportPdf(name);
    });
    return bar;
}

} // namespace PrintPreview
