#include "production/rkglyhp.h"

#include "common/Pickdate.h"
#include "common/xls.h"
#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "platform/dataset.h"
#include "platform/dbgrid.h"
#include "platform/msgbox.h"
#include "platform/numformat.h"
#include "platform/statusbar.h"
#include "production/formparts.h"
#include "production/productionorder.h"
#include "production/xzrkyhp.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

using namespace ProductionOrder;
using ProductionForm::button;
using ProductionForm::edit;
using ProductionForm::guardedSlot;

TFormrkglyhp *Formrkglyhp = nullptr;

namespace {
TDBGrid *listGrid(QWidget *parent, const char *name, TDataSet *ds,
                  const QList<std::pair<const char *, std::pair<const char *, int>>> &cols)
{
    auto *g = new TDBGrid(parent);
    g->setObjectName(QLatin1String(name));
    for (const auto &c : cols)
        g->addColumn(QString::fromUtf8(c.first), QString::fromUtf8(c.second.first), c.second.second).setReadOnly(true);
    g->setGridReadOnly(true);
    g->setShowSerialNo(true);
    g->setDataSet(ds);
    return g;
}
} // namespace

TFormrkglyhp::TFormrkglyhp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formrkglyhp"));
    setWindowTitle(QStringLiteral("产品生产管理"));
    Formrkglyhp = this;
    auto *main = new QVBoxLayout(this);

    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *line = new QHBoxLayout(GroupBox1);
    auto editBox = [&](const char *name, const QString &label, int width) {
        line->addWidget(new QLabel(label, GroupBox1));
        auto *e = new QLineEdit(GroupBox1);
        e->setObjectName(QLatin1String(name));
        e->setFixedWidth(width);
        line->addWidget(e);
        return e;
    };
    Edit1 = editBox("Edit1", QStringLiteral("客户编号或名称"), 150);
    Edit2 = editBox("Edit2", QStringLiteral("日期从"), 100);
    BitBtn2 = button(GroupBox1, "BitBtn2", QStringLiteral(">>>"));
    ProductionForm::fitToCaption(BitBtn2);
    line->addWidget(BitBtn2);
    Edit3 = editBox("Edit3", QStringLiteral("到"), 100);
    BitBtn3 = button(GroupBox1, "BitBtn3", QStringLiteral(">>>"));
    ProductionForm::fitToCaption(BitBtn3);
    line->addWidget(BitBtn3);
    spSkinButton5 = button(GroupBox1, "spSkinButton5", QStringLiteral("查询"));
    spSkinButton2 = button(GroupBox1, "spSkinButton2", QStringLiteral("新增"));
    spSkinButton6 = button(GroupBox1, "spSkinButton6", QStringLiteral("修改"));
    spSkinButton3 = button(GroupBox1, "spSkinButton3", QStringLiteral("导出Excel"));
    spSkinButton1 = button(GroupBox1, "spSkinButton1", QStringLiteral("删除"));
    spSkinButton4 = button(GroupBox1, "spSkinButton4", QStringLiteral("返回"));
    for (QPushButton *b : {spSkinButton5, spSkinButton2, spSkinButton6, spSkinButton3, spSkinButton1, spSkinButton4})
        line->addWidget(b);
    Label9 = new QLabel(QStringLiteral("提示：请先点击“新增”按钮"), GroupBox1);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setStyleSheet(QStringLiteral("color: red; font-size: 12px;"));
    Label9->setWordWrap(true);   // on a narrow screen the hint wraps instead of widening the window
    line->addWidget(Label9);
    line->addStretch(1);
    BitBtn1 = button(this, "BitBtn1", QStringLiteral("BitBtn1"));
    BitBtn1->setVisible(false);
    main->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("产品生产单汇总列表"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *box2 = new QVBoxLayout(GroupBox2);
    dbgrid3 = listGrid(GroupBox2, "dbgrid3", dbhouse->qrkhzcx,
                       {{"djh", {"生产单号", 126}}, {"khbh", {"客户编号", 129}}, {"khmc", {"客户名称", 217}},
                        {"je", {"金额", 90}}, {"drq", {"日期", 90}}, {"bzsm", {"备注说明", 171}}});
    box2->addWidget(dbgrid3, 1);
    sb1 = new TPanelStatusBar(GroupBox2);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setPanels({140, 140});
    sb1->setPanelText(0, QStringLiteral("总金额"));
    for (QLabel *l : sb1->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("总金额"))
            l->setAlignment(Qt::AlignCenter);
    box2->addWidget(sb1);
    main->addWidget(GroupBox2, 3);

    GroupBox3 = new QGroupBox(QStringLiteral("生产单明细列表"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *box3 = new QVBoxLayout(GroupBox3);
    pg1 = new QTabWidget(GroupBox3);
    pg1->setObjectName(QStringLiteral("pg1"));
    auto *tab = new QWidget(pg1);
    tab->setObjectName(QStringLiteral("TabSheet1"));
    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    DBGrid2 = listGrid(tab, "DBGrid2", dbhouse->qrkmxcx,
                       {{"yhpmc", {"产品名称", 141}}, {"yhpgg", {"规格型号", 115}}, {"yhpbh", {"产品编号", 99}},
                        {"dw", {"单位", 49}}, {"sl", {"数量", 90}}, {"dj", {"单价", 64}}, {"je", {"金额", 86}},
                        {"bzsm", {"备注", 142}}, {"djh", {"单据号", 110}}});
    tabLayout->addWidget(DBGrid2);
    pg1->addTab(tab, QStringLiteral("生产单明细"));
    box3->addWidget(pg1);
    main->addWidget(GroupBox3, 2);

    BindDateButton(Edit2, BitBtn2, true, Edit3);
    BindDateButton(Edit3, BitBtn3, true);

    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFormrkglyhp::BitBtn1Click));
    connect(spSkinButton5, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(spSkinButton2, &QPushButton::clicked, this, guardedSlot(this, &TFormrkglyhp::spSkinButton2Click));
    connect(spSkinButton6, &QPushButton::clicked, this, guardedSlot(this, &TFormrkglyhp::spSkinButton6Click));
    connect(spSkinButton3, &QPushButton::clicked, this, guardedSlot(this, &TFormrkglyhp::spSkinButton3Click));
    connect(spSkinButton1, &QPushButton::clicked, this, guardedSlot(this, &TFormrkglyhp::spSkinButton1Click));
    connect(spSkinButton4, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    connect(dbgrid3, &TDBGrid::cellClicked, this, [this](int) { guarded([this] { dbgrid3CellClick(); }); });
}

TFormrkglyhp::~TFormrkglyhp()
{
    if (Formrkglyhp == this)
        Formrkglyhp = nullptr;
    dbhouse->qrkmxcx->close();
    dbhouse->qrkhzcx->close();
}

void TFormrkglyhp::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    Edit2->setText(QDate::currentDate().addDays(-15).toString(QStringLiteral("yyyy-MM-dd")));
    Edit3->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    BitBtn1->click();
}

void TFormrkglyhp::closeEvent(QCloseEvent *e)
{
    if (dbgrid3->isBusy()) {
        e->ignore();
        return;
    }
    dbhouse->qrkmxcx->close();
    dbhouse->qrkhzcx->close();
    if (Formrkglyhp == this)
        Formrkglyhp = nullptr;
    QWidget::closeEvent(e);
}

bool TFormrkglyhp::hasRows() const { return dbhouse->qrkhzcx->active() && !dbhouse->qrkhzcx->isEmpty(); }

void TFormrkglyhp::showLines()
{
    TDataSet *h = dbhouse->qrkhzcx;
    openOrderLines(dbhouse->qrkmxcx, hasRows() && h->currentRow() >= 0 ? h->fieldByName(QStringLiteral("djh")).asString()
                                                                      : QString(QStringLiteral("")));
}

void TFormrkglyhp::BitBtn1Click()
{
    const double total = openOrderList(dbhouse->qrkhzcx, {Edit1->text(), Edit2->text(), Edit3->text()});
    sb1->setPanelText(1, FormatGeneral(total));
    showLines();
}

void TFormrkglyhp::dbgrid3CellClick()
{
    if (!hasRows())
        return;
    dbhouse->SelectedRowKey = dbhouse->qrkhzcx->fieldByName(QStringLiteral("djh")).asString();
    showLines();
}

void TFormrkglyhp::spSkinButton2Click()
{
    std::unique_ptr<TFormxzrkyhp> w(new TFormxzrkyhp(this));
    try {
        w->ini->click();
        w->exec();
    } catch (...) {
        w.reset();
        BitBtn1->click();
        throw;
    }
    w.reset();
    BitBtn1->click();
}

void TFormrkglyhp::spSkinButton6Click()
{
    if (!hasRows())
        return;
    const QString djh = dbhouse->qrkhzcx->fieldByName(QStringLiteral("djh")).asString();
    {
        const Header h = loadOrderIntoBuffer(djh);
        std::unique_ptr<TFormxzrkyhp> w(new TFormxzrkyhp(this));
        auto refresh = [this] {
            BitBtn1->click();
            Registers::locatePrefix(dbhouse->qrkhzcx, QStringLiteral("djh"), dbhouse->SelectedRowKey);
            showLines();
        };
        try {
            w->ini2->click();
            w->Edit2->setText(djh);
            w->Edit1->setText(h.drq);
            w->ComboBox4->setEditText(h.cgfs);
            w->Edit20->setText(h.bzsm);
            w->Edit21->setText(h.khbh);
            w->Edit3->setText(h.khmc);
            appendBlankLines(djh, BlankLines);
            reopenBuffer();
            const Totals t = bufferTotals();
            w->sb1->setPanelText(1, FormatGeneral(t.quantity));
            w->sb1->setPanelText(3, FormatGeneral(t.amount));
            w->exec();
        } catch (...) {
            w.reset();
            refresh();
            throw;
        }
        w.reset();
        refresh();
    }
}

void TFormrkglyhp::spSkinButton3Click()
{
    if (hasRows())
        ExportGridToXls(dbhouse->qrkhzcx, dbgrid3);
}

void TFormrkglyhp::spSkinButton1Click()
{
    if (!hasRows())
        return;
    if (!Msg::ask(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    deleteOrder(dbhouse->qrkhzcx->fieldByName(QStringLiteral("djh")).asString());
    BitBtn1->click();
}
