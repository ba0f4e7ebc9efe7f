/*
 * Lists receipt headers in dbgrid3 and the lines of the current header in DBGrid2, the two joined
 * on djh. Both grids sit on datasets of the shared dbhouse, which the production order list and
 * TDocumentList use as well, so their contents come from whichever list queried last. The query
 * button and the handlers for new, change and delete all click BitBtn1 to read the list again.
 * SelectedRowKey, also in dbhouse, carries the clicked number to the refresh that follows a
 * change.
 */
#include "production/rkgl.h"

#include "common/xls.h"
#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "platform/dataset.h"
#include "platform/dbgrid.h"
#include "platform/msgbox.h"
#include "production/brickreceipt.h"
#include "production/xzrk.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace BrickReceipt;

TFormrkgl *Formrkgl = nullptr;

TFormrkgl::TFormrkgl(QWidget *parent) : TListWindow(parent)
{
    setObjectName(QStringLiteral("Formrkgl"));
    setCaption(QStringLiteral("产品入库管理"));
    Formrkgl = this;
    // BitBtn1 is a second pointer to the inherited ini button, so a click through either name is
    // the same click.
    BitBtn1 = ini;
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    Edit4 = addSearchBox(QStringLiteral("Edit4"), QStringLiteral("班组名称"), 150);
    const TListPeriod period = addPeriod({.fromButton = "BitBtn2", .toButton = "BitBtn3", .daysBack = 15});
    Edit2 = period.from;
    Edit3 = period.to;
    BitBtn2 = period.fromButton;
    BitBtn3 = period.toButton;
    spSkinButton5 = addButton(QStringLiteral("spSkinButton5"), QStringLiteral("查询"), [this] { BitBtn1->click(); });
    spSkinButton2 = addButton(QStringLiteral("spSkinButton2"), QStringLiteral("新增"), [this] { spSkinButton2Click(); });
    spSkinButton6 = addButton(QStringLiteral("spSkinButton6"), QStringLiteral("修改"), [this] { spSkinButton6Click(); });
    spSkinButton3 = addButton(QStringLiteral("spSkinButton3"), QStringLiteral("导出Excel"), [this] { spSkinButton3Click(); });
    spSkinButton1 = addButton(QStringLiteral("spSkinButton1"), QStringLiteral("删除"), [this] { spSkinButton1Click(); });
    spSkinButton4 = addButton(QStringLiteral("spSkinButton4"), QStringLiteral("返回"), [this] { closeWindow(); });
    Label9 = addHint(QStringLiteral("提示：请先点击“新增”按钮"), QStringLiteral("Label9"),
                     QStringLiteral("color: red; font-size: 12px;"));
    Label9->setWordWrap(true);

    dbgrid3 = setupGrid(QStringLiteral("dbgrid3"), dbhouse->qrkhzcx,
                        {{"djh", "入库单号", 140}, {"bzmc", "班组", 160}, {"sl", "数量", 90},
                         {"drq", "日期", 90}, {"bzsm", "备注说明", 200}},
                        {"GroupBox2", "产品入库单汇总列表"});
    addTotalPanel(QStringLiteral("总数量"));
    DBGrid2 = setupLineGrid(QStringLiteral("DBGrid2"), dbhouse->qrkmxcx,
                            {{"spbh", "产品编号", 80}, {"spmc", "产品名称", 130}, {"xhgg", "规格型号", 110},
                             {"dw", "单位", 49}, {"sl", "入库数量", 80}, {"ygbh", "员工编号", 80},
                             {"ygxm", "员工姓名", 90}, {"gzgw", "岗位", 90}, {"gj", "工价", 70},
                             {"gzje", "工资金额", 80}, {"bzsm", "备注", 120}, {"djh", "入库单号", 130}},
                            {"djh", openReceiptLines, {"GroupBox3", "入库单明细列表", "入库单明细"}});
    // The row index from the signal is dropped; the handler reads the dataset's current record
    // instead.
    connect(dbgrid3, &TDBGrid::cellClicked, this, [this](int) { guarded([this] { dbgrid3CellClick(); }); });
}

TFormrkgl::~TFormrkgl()
{
    // Another instance may have taken the global since, and its pointer must survive this
    // destructor.
    if (Formrkgl == this)
        Formrkgl = nullptr;
}

void TFormrkgl::closeEvent(QCloseEvent *e)
{
    // The base class decides first, because a refused close must leave the window reachable
    // through the global.
    TListWindow::closeEvent(e);
    if (e->isAccepted() && Formrkgl == this)
        Formrkgl = nullptr;
}

void TFormrkgl::requery()
{
    // The call that fills the header dataset also returns the figure for the total panel.
    setTotal(openReceiptList(dbhouse->qrkhzcx, {Edit4->text(), periodFrom(), periodTo()}));
}

void TFormrkgl::dbgrid3CellClick()
{
    if (!hasRows())
        return;
    dbhouse->SelectedRowKey = dbhouse->qrkhzcx->fieldByName(QStringLiteral("djh")).asString();
}

void TFormrkgl::spSkinButton2Click()
{
    std::unique_ptr<TFormxzrk> w(new TFormxzrk(this));
    try {
        w->ini->click();
        w->exec();
    } catch (...) {
        // The window goes before the list is queried again. Deleting it also takes it out of this
        // form's children, so Qt does not delete it twice.
        w.reset();
        BitBtn1->click();
        throw;
    }
    w.reset();
    BitBtn1->click();
}

void TFormrkgl::spSkinButton6Click()
{
    if (!hasRows())
        return;
    const QString djh = dbhouse->qrkhzcx->fieldByName(QStringLiteral("djh")).asString();
    std::unique_ptr<TFormxzrk> w(new TFormxzrk(this));
    // The order matters: the query replaces the rows, the locate moves to the remembered header,
    // and only then can the lines follow it. SelectedRowKey is read when this runs, so a value set
    // while the window was open counts.
    auto refresh = [this] {
        BitBtn1->click();
        Registers::locatePrefix(dbhouse->qrkhzcx, QStringLiteral("djh"), dbhouse->SelectedRowKey);
        showLines();
    };
    try {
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

void TFormrkgl::spSkinButton3Click()
{
    if (hasRows())
        ExportGridToXls(dbhouse->qrkhzcx, dbgrid3);
}

void TFormrkgl::spSkinButton1Click()
{
    if (!hasRows())
        return;
    if (!Msg::ask(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // Deletes by the current record's number, not by SelectedRowKey. If it throws, the query below
    // is skipped.
    deleteReceipt(dbhouse->qrkhzcx->fieldByName(QStringLiteral("djh")).asString());
    BitBtn1->click();
}
