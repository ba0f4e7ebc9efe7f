/*
 * Edits a report template as plain text and shows the pages it produces beside it. Typing restarts
 * a short timer; when it runs out, refreshPreview() parses the text, lays out the report and has
 * the preview repaint, which comes back through paint(). The status label carries the result of
 * that run, and paint() prints it as the page when there is no prepared report, so it is set
 * before the repaint is asked for. The constructor leaves the editor empty: text arrives through
 * reload() or setText(). Closing passes through reject(), which can hold the dialog open.
 */
#include "reportdesigner.h"

#include "widgets/msgbox.h"
#include "widgets/report.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Also stays in the editor when an existing file cannot be opened. The two detail cells meet at
// 120 and end at 120 + 60 = 180, the width of the header and footer items.
const char *const kSample =
    "# Report template\n"
    "[report]\n"
    "page = A4\n"
    "orientation = portrait\n"
    "margins = 15 12 15 12\n"
    "font = WenQuanYi Micro Hei\n"
    "fontsize = 10\n"
    "master = qkhdb_s\n"
    "detail = qdddb_s\n"
    "link = zdjh\n"
    "pagekey = zdjh\n"
    "\n"
    "[pageheader]\n"
    "height = 12\n"
    "text 0 0 180 10 center bold size=16 | [gsmc]\n"
    "\n"
    "[detail]\n"
    "height = 7\n"
    "text 0 0 120 7 border | [spmc]\n"
    "text 120 0 60 7 border right | [ddje:0.00]\n"
    "\n"
    "[pagefooter]\n"
    "height = 6\n"
    "text 0 0 180 6 center size=8 | 第 [page] 页 共 [pages] 页\n";
}

TReportDesigner::TReportDesigner(const QString &fileName, QWidget *parent)
    : QDialog(parent), m_fileName(fileName), m_report(new TReport(this))
{
    setObjectName(QStringLiteral("TReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(QDir::toNativeSeparators(fileName)));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1280, 820);
    // never taller or wider than the screen, so that the status line with the template's
    // mistakes stays in sight (the window frame takes a little more)
    if (const QScreen *scr = screen())
        resize(size().boundedTo(scr->availableGeometry().size() - QSize(8, 40)));

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("editor"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The CJK family comes first and the system's fixed font is the fallback where it is not
    // installed.
    mono.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), mono.family()});
    m_editor->setFont(mono);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);

    // The preview only borrows this printer, and a QPrinter is no QObject that a parent could
    // delete, so the destructor frees it.
    m_printer = new QPrinter(QPrinter::ScreenResolution);
    m_preview = new QPrintPreviewWidget(m_printer, this);
    m_preview->setObjectName(QStringLiteral("preview"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &TReportDesigner::paint);

    auto *split = new QSplitter(this);
    split->addWidget(m_editor);
    split->addWidget(m_preview);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons in a QDialog are auto-default otherwise, and Enter could then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *btnSave = button("btnSave", QStringLiteral("保存"));
    QPushButton *btnSaveAs = button("btnSaveAs", QStringLiteral("另存为"));
    QPushButton *btnRefresh = button("btnRefresh", QStringLiteral("刷新预览"));
    QPushButton *btnZoomIn = button("btnZoomIn", QStringLiteral("放大"));
    QPushButton *btnZoomOut = button("btnZoomOut", QStringLiteral("缩小"));
    QPushButton *btnFit = button("btnFit", QStringLiteral("整页"));
    QPushButton *btnClose = button("btnClose", QStringLiteral("关闭"));
    connect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] { saveAs(); });
    connect(btnRefresh, &QPushButton::clicked, this, &TReportDesigner::refreshPreview);
    connect(btnZoomIn, &QPushButton::clicked, m_preview, [this] { m_preview->zoomIn(); });
    connect(btnZoomOut, &QPushButton::clicked, m_preview, [this] { m_preview->zoomOut(); });
    connect(btnFit, &QPushButton::clicked, m_preview, &QPrintPreviewWidget::fitInView);
    connect(btnClose, &QPushButton::clicked, this, &TReportDesigner::reject);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnSave, btnSaveAs, btnRefresh, btnZoomIn, btnZoomOut, btnFit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(buttons);
    lay->addWidget(split, 1);
    lay->addWidget(m_status);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // Each edit starts the wait again: edits at 0, 100 and 300 ms give one refresh, at about 700
    // ms.
    m_timer->setInterval(400);
    connect(m_timer, &QTimer::timeout, this, &TReportDesigner::refreshPreview);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // Text put in by reload() is not an edit: it neither marks the template modified nor
        // starts the timer.
        if (m_loading)
            return;
        m_modified = true;
        m_timer->start();
    });
}

TReportDesigner::~TReportDesigner()
{
    // The preview goes before the printer it draws on. Left to the base class, it would be deleted
    // as a child only after the printer was gone.
    delete m_preview;
    m_preview = nullptr;
    delete m_printer;
}

QString TReportDesigner::text() const { return m_editor->toPlainText(); }

void TReportDesigner::setText(const QString &text)
{
    m_editor->setPlainText(text);   // textChanged marks it modified
    refreshPreview();
}

QString TReportDesigner::status() const { return m_status->text(); }

void TReportDesigner::reload()
{
    QString text = QString::fromUtf8(kSample);
    QFile f(m_fileName);
    if (QFileInfo::exists(m_fileName)) {
        if (f.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(f.readAll());
        else
            Msg::show(QStringLiteral("报表模板文件无法读取：%1").arg(QDir::toNativeSeparators(m_fileName)));
    }
    // setPlainText() emits textChanged at once, so the flag has to be up around this call only.
    m_loading = true;
    m_editor->setPlainText(text);
    m_loading = false;
    // A sample with no file behind it counts as modified, so closing offers to save it.
    m_modified = !QFileInfo::exists(m_fileName);
    refreshPreview();
}

void TReportDesigner::refreshPreview()
{
    // A refresh still waiting from earlier typing would only repeat this one.
    m_timer->stop();
    QString why;
    // Layout runs only if the text parses; whichever step fails leaves its reason in why.
    bool ok = m_report->loadFromText(text(), &why) && m_report->prepareQuiet(&why, true);
    if (ok) {
        // Done before updatePreview(), which paints on this printer.
        m_report->setupPrinter(m_printer);
        m_status->setText(QStringLiteral("共 %1 页").arg(m_report->pageCount()));
    } else {
        m_status->setText(why);
    }
    if (m_preview)
        m_preview->updatePreview();
}

void TReportDesigner::paint(QPrinter *printer)
{
    if (m_report->isPrepared()) {
        m_report->render(printer);
        return;
    }
    // A template that does not lay out gives one page with the reason, not the last good pages.
    QPainter p(printer);
    const QRect page = p.window();
    // A margin of a twentieth of the page's width: 1000 pixels across leave 50 on each side.
    const int m = page.width() / 20;
    p.drawText(page.adjusted(m, m, -m, -m), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_status->text());
}

bool TReportDesigner::save()
{
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QSaveFile f(m_fileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // at any of the three steps leaves the old file as it was. The modified mark then stays too.
    if (!f.open(QIODevice::WriteOnly) || f.write(text().toUtf8()) < 0 || !f.commit()) {
        Msg::show(QStringLiteral("报表模板文件无法保存：%1").arg(QDir::toNativeSeparators(m_fileName)));
        return false;
    }
    m_modified = false;
    m_status->setText(QStringLiteral("已保存：%1").arg(QDir::toNativeSeparators(m_fileName)));
    return true;
}

bool TReportDesigner::saveAs()
{
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("另存为"), m_fileName,
                                                      QStringLiteral("报表模板 (*.rmf)"));
    // A cancelled dialog changes nothing; otherwise later calls of save() and reload() use the new
    // name.
    if (name.isEmpty())
        return false;
    m_fileName = name;
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(QDir::toNativeSeparators(name)));
    return save();
}

// True lets the dialog close. Declining to save counts as consent to drop the changes; only a save
// that was asked for and failed gives false.
bool TReportDesigner::confirmClose()
{
    if (!m_modified)
        return true;
    if (Msg::ask(QStringLiteral("报表模板已修改，是否保存？")))
        return save();
    return true;
}

void TReportDesigner::reject()
{
    if (confirmClose()) {
        // After a declined save the mark is still set; clearing it keeps a second reject() from
        // asking again.
        m_modified = false;
        QDialog::reject();
    }
}
