#include "listwindow.h"

#include "common/xls.h"
#include "platform/dataset.h"
#include "platform/dbgrid.h"
#include "platform/msgbox.h"
#include "platform/statusbar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

TListWindow::TListWindow(QWidget *parent) : QWidget(parent)
{
    m_main = new QVBoxLayout(this);
    m_main->setContentsMargins(4, 4, 4, 0);
    m_box = new QGroupBox(QStringLiteral("查询条件"), this);
    m_box->setObjectName("GroupBox1");
    m_boxLines = new QVBoxLayout(m_box);
    m_main->addWidget(m_box);
    newLine();

    ini = new QPushButton(QStringLiteral("ini"), this);
    ini->setObjectName("ini");
    ini->hide();
    connect(ini, &QPushButton::clicked, this, [this] { guarded([this] { requery(); }); });
}

TListWindow::~TListWindow()
{
    // A closed window is freed later, when the next list may already have opened the
    // shared query again: only a window freed without being closed closes it here.
    if (m_ds && !m_queryClosed)
        m_ds->close();
}

bool TListWindow::hasRows() const { return m_ds && m_ds->active() && !m_ds->isEmpty(); }

QString TListWindow::current(const QString &field) const
{
    if (!hasRows() || m_ds->currentRow() < 0)
        return QString();
    return m_ds->fieldByName(field).asString();
}

int TListWindow::currentIid() const
{
    if (!hasRows() || m_ds->currentRow() < 0)
        return 0;
    return int(m_ds->fieldByName("iid").asInteger());
}

void TListWindow::formShow() { ini->click(); }

void TListWindow::setCaption(const QString &caption) { setWindowTitle(caption); }

QLineEdit *TListWindow::addSearchBox(const QString &name, const QString &label, int width)
{
    m_line->addWidget(new QLabel(label, m_box));
    auto *e = new QLineEdit(m_box);
    e->setObjectName(name);
    e->setFixedWidth(width);
    m_line->addWidget(e);
    return e;
}

QComboBox *TListWindow::addComboBox(const QString &name, const QString &label, const QStringList &items)
{
    m_line->addWidget(new QLabel(label, m_box));
    auto *c = new QComboBox(m_box);
    c->setObjectName(name);
    c->addItems(items);
    m_line->addWidget(c);
    return c;
}

QPushButton *TListWindow::addButton(const QString &name, const QString &text, std::function<void()> handler)
{
    auto *b = new QPushButton(text, m_box);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [handler] { guarded(handler); });
    m_line->addWidget(b);
    return b;
}

void TListWindow::addRecordButtons(const RecordActions &a)
{
    addButton(QStringLiteral("spSkinButton4"), QStringLiteral("查询"), [this] { ini->click(); });
    if (a.add)
        addButton(QStringLiteral("spSkinButton1"), QStringLiteral("新增"), a.add);
    if (a.modify)
        addButton(QStringLiteral("spSkinButton2"), QStringLiteral("修改"), a.modify);
    if (a.remove)
        addButton(QStringLiteral("spSkinButton3"), QStringLiteral("删除"), a.remove);
    addButton(QStringLiteral("spSkinButton7"), QStringLiteral("导出Excel"),
              a.exportXls ? a.exportXls : std::function<void()>([this] { exportToXls(); }));
    addButton(QStringLiteral("spSkinButton6"), QStringLiteral("返回"), [this] { closeWindow(); });
}

void TListWindow::newLine()
{
    if (m_line)
        m_line->addStretch(1);
    m_line = new QHBoxLayout;
    m_boxLines->addLayout(m_line);
}

QLabel *TListWindow::addHint(const QString &text)
{
    auto *l = new QLabel(text.isEmpty() ? QStringLiteral("提示：添加记录，请点击“新增”按钮！") : text, m_box);
    l->setObjectName("Label2");
    l->setStyleSheet("color: blue;");
    m_line->addWidget(l);
    return l;
}

TDBGrid *TListWindow::setupGrid(const QString &name, TDataSet *ds, const QList<TListColumn> &columns)
{
    m_line->addStretch(1);
    m_grid = new TDBGrid(this);
    m_grid->setObjectName(name);
    for (const TListColumn &c : columns)
        m_grid->addColumn(c.field, c.title, c.width).setReadOnly(true);
    m_grid->setGridReadOnly(true);
    m_grid->setShowSerialNo(true);
    m_grid->setEnterAsTab(true);
    m_grid->setDataSet(ds);
    m_ds = ds;
    m_main->addWidget(m_grid, 1);
    return m_grid;
}

TPanelStatusBar *TListWindow::addRecordCountBar()
{
    sb1 = new TPanelStatusBar(this);
    sb1->setObjectName("sb1");
    sb1->setPanels({300, 300});
    sb1->setPanelText(0, QStringLiteral("总记录数："));
    m_main->addWidget(sb1);
    return sb1;
}

void TListWindow::showRecordCount()
{
    if (sb1)
        sb1->setPanelText(1, QString::number(m_ds && m_ds->active() ? m_ds->recordCount() : 0));
}

bool TListWindow::confirmDelete(const QString &question) const { return hasRows() && Msg::ask(question); }

void TListWindow::exportToXls()
{
    if (hasRows())
        ExportGridToXls(m_grid->dataSet(), m_grid);
}

void TListWindow::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TListWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    formShow();
}

void TListWindow::closeEvent(QCloseEvent *e)
{
    if (m_grid && m_grid->isBusy()) {
        e->ignore();
        return;
    }
    if (m_ds) {
        m_ds->close();
        m_queryClosed = true;
    }
    QWidget::closeEvent(e);
}
