/*
 * Lists production orders by customer text and period, with the lines of the current order below
 * and the amount as the total. Opening the document window is modal, so the handlers for new and
 * change continue only after it has closed, then destroy it and query again through BitBtn1. The
 * header and line datasets belong to dbhouse and are shared with the receipt list, which is why a
 * number needed later is copied out first. The global Formrkglyhp points to the instance created
 * last until that one closes or is destroyed.
 */
#include "production/rkglyhp.h"

#include "common/xls.h"
#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "platform/dataset.h"
#include "platform/dbgrid.h"
#include "platform/msgbox.h"
#include "platform/numformat.h"
#include "platform/statusbar.h"
#include "production/productionorder.h"
#include "production/xzrkyhp.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace ProductionOrder;

TFormrkglyhp *Formrkglyhp = nullptr;

TFormrkglyhp::TFormrkglyhp(QWidget *parent) : TListWindow(parent)
{
    setObjectName(QStringLiteral("Formrkglyhp"));
    setCaption(QStringLiteral("产品生产管理"));
    Formrkglyhp = this;
    // The inherited ini button gets a new object name here, so a lookup by object name has to use
    // BitBtn1.
    BitBtn1 = ini;
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("客户编号或名称"), 150);
    const TListPeriod period = addPeriod({.fromButton = "BitBtn2", .toButton = "BitBtn3", .daysBack = 15});
    Edit2 = period.from;
    Edit3 = period.to;
    BitBtn2 = period.fromButton;
    BitBtn3 = period.toButton;
    // Goes through the button instead of calling requery directly. QPushButton ignores click()
    // while disabled, so disabling BitBtn1 would stop this query and the refreshes too.
    spSkinButton5 = addButton(QStringLiteral("spSkinButton5"), QStringLiteral("查询"), [this] { BitBtn1->click(); });
    spSkinButton2 = addButton(QStringLiteral("spSkinButton2"), QStringLiteral("新增"), [this] { spSkinButton2Click(); });
    spSkinButton6 = addButton(QStringLiteral("spSkinButton6"), QStringLiteral("修改"), [this] { spSkinButton6Click(); });
    spSkinButton3 = addButton(QStringLiteral("spSkinButton3"), QStringLiteral("导出Excel"), [this] { spSkinButton3Click(); });
    spSkinButton1 = addButton(QStringLiteral("spSkinButton1"), QStringLiteral("删除"), [this] { spSkinButton1Click(); });
    spSkinButton4 = addButton(QStringLiteral("spSkinButton4"), QStringLiteral("返回"), [this] { closeWindow(); });
    Label9 = addHint(QStringLiteral("提示：请先点击“新增”按钮"), QStringLiteral("Label9"),
                     QStringLiteral("color: red; font-size: 12px;"));
    Label9->setWordWrap(true);   // on a narrow screen the hint wraps instead of widening the window

    dbgrid3 = setupGrid(QStringLiteral("dbgrid3"), dbhouse->qrkhzcx,
                        {{"djh", "生产单号", 126}, {"khbh", "客户编号", 129}, {"khmc", "客户名称", 217},
                         {"je", "金额", 90}, {"drq", "日期", 90}, {"bzsm", "备注说明", 171}},
                        {"GroupBox2", "产品生产单汇总列表"});
    addTotalPanel(QStringLiteral("总金额"));
    DBGrid2 = setupLineGrid(QStringLiteral("DBGrid2"), dbhouse->qrkmxcx,
                            {{"yhpmc", "产品名称", 141}, {"yhpgg", "规格型号", 115}, {"yhpbh", "产品编号", 99},
                             {"dw", "单位", 49}, {"sl", "数量", 90}, {"dj", "单价", 64}, {"je", "金额", 86},
                             {"bzsm", "备注", 142}, {"djh", "单据号", 110}},
                            {"djh", openOrderLines, {"GroupBox3", "生产单明细列表", "生产单明细"}});
    connect(dbgrid3, &TDBGrid::cellClicked, this, [this](int) { guarded([this] { dbgrid3CellClick(); }); });
}

TFormrkglyhp::~TFormrkglyhp()
{
    if (Formrkglyhp == this)
        Formrkglyhp = nullptr;
}

void TFormrkglyhp::closeEvent(QCloseEvent *e)
{
    TListWindow::closeEvent(e);
    // Clears the global at an accepted close, before the object itself may be gone; the destructor
    // repeats the test for a form destroyed without a close event.
    if (e->isAccepted() && Formrkglyhp == this)
        Formrkglyhp = nullptr;
}

void TFormrkglyhp::requery()
{
    setTotal(openOrderList(dbhouse->qrkhzcx, {Edit1->text(), periodFrom(), periodTo()}));
}

void TFormrkglyhp::dbgrid3CellClick()
{
    if (!hasRows())
        return;
    // Remembers the number rather than a row position, since a new query can put the order on
    // another row.
    dbhouse->SelectedRowKey = dbhouse->qrkhzcx->fieldByName(QStringLiteral("djh")).asString();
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
    // Runs whatever exec returned, so a cancelled entry also causes a new query.
    BitBtn1->click();
}

void TFormrkglyhp::spSkinButton6Click()
{
    if (!hasRows())
        return;
    // Taken before the window opens, because the current record of the shared dataset can change
    // afterwards.
    const QString djh = dbhouse->qrkhzcx->fieldByName(QStringLiteral("djh")).asString();
    std::unique_ptr<TFormxzrkyhp> w(new TFormxzrkyhp(this));
    auto refresh = [this] {
        BitBtn1->click();
        Registers::locatePrefix(dbhouse->qrkhzcx, QStringLiteral("djh"), dbhouse->SelectedRowKey);
        showLines();
    };
    try {
        // If loading throws, exec is never reached: the window is destroyed unshown, the list is
        // refreshed and the exception goes on to the caller.
        w->loadDocument(djh);
        w->exec();
    } catch (...) {
        w.reset();
        refresh();
        throw;
    }
    w.reset();
    refresh();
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
    // A refusal returns before anything is deleted or queried, leaving the current row as it was.
    if (!Msg::ask(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    deleteOrder(dbhouse->qrkhzcx->fieldByName(QStringLiteral("djh")).asString());
    BitBtn1->click();
}
