/*
 * Runs a register import from the choice of a workbook to the reloaded list. BitBtn1Click() reads
 * the first sheet, checks it against the layout of its kind, calls the import function given to
 * the constructor and reopens the list query. A cancelled choice, an unreadable file, a wrong
 * layout or a failed import leaves the window open; only a finished import accepts it.
 */
#include "masterdata/import/importwindow.h"

#include "data/Global.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"
#include "widgets/shell.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TLinkLabel::TLinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    setStyleSheet(QStringLiteral("color: blue;"));
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *e) {
    QLabel::mouseReleaseEvent(e);
    // As with a button, dragging off the label before letting go cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

TImportWindow::TImportWindow(RegisterImport::Kind kind, const QString &caption, const QString &button,
                             TDataSet *listQuery, Import import, QWidget *parent)
    : QDialog(parent), m_layout(RegisterImport::layout(kind)), m_listQuery(listQuery), m_import(std::move(import)) {
    setWindowTitle(caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *lay = new QVBoxLayout(this);
    Label2 = new TLinkLabel(m_layout.formatName, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    lay->addWidget(Label2, 0, Qt::AlignHCenter);
    BitBtn1 = new QPushButton(button, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    lay->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    for (const QString &line :
         {QStringLiteral("提示：基础资料导入的主要功能是：将事先以Excel编辑好的固定格式导入到软件相应的资料档案中，请严格参照"),
          QStringLiteral("上方的样例格式进行编辑后再导入,如格式不同，则会发生数据导入错误！")}) {
        auto *hint = new QLabel(line, this);
        hint->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        lay->addWidget(hint);
    }
    pg1 = new QProgressBar(this);
    pg1->setObjectName(QStringLiteral("pg1"));
    // A range of 0 to 0 would make QProgressBar show its busy animation, so the idle bar gets one
    // unused step.
    pg1->setRange(0, 1);
    pg1->setValue(0);
    pg1->setTextVisible(false);
    lay->addWidget(pg1);

    chooseFile = [this]() {
        return QFileDialog::getOpenFileName(this, QString(), TGlobal::programDir(),
                                            QStringLiteral("Excel files (*.xls);;All files (*.*)"));
    };
    connect(Label2, &TLinkLabel::clicked, this, &TImportWindow::Label2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TImportWindow::BitBtn1Click);
}

void TImportWindow::Label2Click() { Shell::openFolder(RegisterImport::templateFolder()); }

void TImportWindow::BitBtn1Click() {
    // An unset chooseFile counts as a cancelled choice.
    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty()) return;
    TXlsSheet sheet;
    try {
        sheet = XlsReader::readFirstSheet(path);
    } catch (const XlsReadError &e) {
        Msg::show(e.message());
        return;
    } catch (const std::exception &e) {   // whatever else stops the reader ends the import here
        Msg::show(QStringLiteral("无法读取Excel文件“%1”：%2！")
                      .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(e.what())));
        return;
    }
    // importRows makes this check too, but by throwing; asking here first gives a plain message
    // before the progress bar is touched.
    const QString refused = RegisterImport::checkLayout(sheet, m_layout);
    if (!refused.isEmpty()) {
        Msg::show(refused);
        return;
    }
    // The header row is not counted: a sheet of 5 rows gives a range of 0 to 4. Rows without a
    // code are skipped without a step, so with one such row the bar ends at 3.
    pg1->setRange(0, qMax(0, sheet.rowCount() - 1));
    pg1->setValue(0);
    int imported = 0;
    // The import gets a callback that moves the bar one step per stored row. The count is assigned
    // only if m_import returns, and a false result from guarded() means that it did not.
    const bool ok = guarded([&] { imported = m_import(sheet, [this] { pg1->setValue(pg1->value() + 1); }); });
    if (!ok) {
        pg1->setValue(0);   // rolled back: nothing of the workbook is stored
        return;
    }
    if (m_listQuery && !m_listQuery->sql().isEmpty()) {
        // The rows are already committed here, so a list that fails to reopen must not make the
        // import look failed; the exception is dropped and the success message still follows.
        try {
            m_listQuery->close();
            m_listQuery->open();
        } catch (const std::exception &) {
        }
    }
    Msg::show(QStringLiteral("导入成功，共导入%1条记录！").arg(imported));
    pg1->setValue(0);
    accept();
}
