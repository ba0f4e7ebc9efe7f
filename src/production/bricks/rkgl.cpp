/*
 * Sets up the shared document list for brick receipts. listSetup() gives the base class the
 * columns, the query for the lines, the delete function and a factory for the edit window.
 * requery() opens the headers from the filter texts and hands the sum of their quantities to the
 * base.
 */
#include "production/bricks/rkgl.h"

#include "data/dbware.h"
#include "production/bricks/brickreceipt.h"
#include "production/bricks/xzrk.h"

#include <QLineEdit>

using namespace BrickReceipt;

TFormrkgl *Formrkgl = nullptr;

namespace {

TDocumentListSetup listSetup()
{
    TDocumentListSetup s;
    s.objectName = QStringLiteral("Formrkgl");
    s.caption = QStringLiteral("产品入库管理");
    s.searchName = QStringLiteral("Edit4");
    s.searchLabel = QStringLiteral("班组名称");
    s.headerColumns = {{"djh", "入库单号", 140}, {"bzmc", "班组", 160}, {"sl", "数量", 90},
                       {"drq", "日期", 90}, {"bzsm", "备注说明", 200}};
    s.headerPlace = {"GroupBox2", "产品入库单汇总列表"};
    s.totalCaption = QStringLiteral("总数量");
    s.lineColumns = {{"spbh", "产品编号", 80}, {"spmc", "产品名称", 130}, {"xhgg", "规格型号", 110},
                     {"dw", "单位", 49}, {"sl", "入库数量", 80}, {"ygbh", "员工编号", 80},
                     {"ygxm", "员工姓名", 90}, {"gzgw", "岗位", 90}, {"gj", "工价", 70},
                     {"gzje", "工资金额", 80}, {"bzsm", "备注", 120}, {"djh", "入库单号", 130}};
    s.lines = {"djh", openReceiptLines, {"GroupBox3", "入库单明细列表", "入库单明细"}};
    s.makeWindow = [](QWidget *owner) -> TDocumentWindow * { return new TFormxzrk(owner); };
    // The default of listedIid does not survive this assignment, so the caller has to give the
    // row's identity along with the number.
    s.deleteDocument = deleteReceipt;
    return s;
}

} // namespace

TFormrkgl::TFormrkgl(QWidget *parent) : TWindowVariable(listSetup(), parent)
{
    Edit4 = searchBox;
}

void TFormrkgl::requery()
{
    setTotal(openReceiptList(dbhouse->qrkhzcx, {Edit4->text(), periodFrom(), periodTo()}));
}
