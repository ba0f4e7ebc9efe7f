/*
 * Describes the production order list to its base class and supplies the query behind it.
 * listSetup hands over the captions, the columns and the functions that open the lines, create the
 * edit window and delete an order; requery reopens the headers in dbhouse->qrkhzcx for the search
 * text and the period.
 */
#include "production/orders/rkglyhp.h"

#include "data/dbware.h"
#include "production/orders/productionorder.h"
#include "production/orders/xzrkyhp.h"

#include <QLineEdit>

using namespace ProductionOrder;

TFormrkglyhp *Formrkglyhp = nullptr;

namespace {

TDocumentListSetup listSetup()
{
    TDocumentListSetup s;
    s.objectName = QStringLiteral("Formrkglyhp");
    s.caption = QStringLiteral("产品生产管理");
    s.searchName = QStringLiteral("Edit1");
    s.searchLabel = QStringLiteral("客户编号或名称");
    s.headerColumns = {{"djh", "生产单号", 126}, {"khbh", "客户编号", 129}, {"khmc", "客户名称", 217},
                       {"je", "金额", 90}, {"drq", "日期", 90}, {"bzsm", "备注说明", 171}};
    s.headerPlace = {"GroupBox2", "产品生产单汇总列表"};
    s.totalCaption = QStringLiteral("总金额");
    s.lineColumns = {{"yhpmc", "产品名称", 141}, {"yhpgg", "规格型号", 115}, {"yhpbh", "产品编号", 99},
                     {"dw", "单位", 49}, {"sl", "数量", 90}, {"dj", "单价", 64}, {"je", "金额", 86},
                     {"bzsm", "备注", 142}, {"djh", "单据号", 110}};
    s.lines = {"djh", openOrderLines, {"GroupBox3", "生产单明细列表", "生产单明细"}};
    s.makeWindow = [](QWidget *owner) -> TDocumentWindow * { return new TFormxzrkyhp(owner); };
    s.deleteDocument = deleteOrder;
    return s;
}

} // namespace

TFormrkglyhp::TFormrkglyhp(QWidget *parent) : TWindowVariable(listSetup(), parent)
{
    Edit1 = searchBox;
}

void TFormrkglyhp::requery()
{
    // openOrderList both fills the header dataset and returns the sum of its amounts, so the list
    // and the total shown come from one filter. The braces follow the order of ListFilter:
    // customer text, first day, last day.
    setTotal(openOrderList(dbhouse->qrkhzcx, {Edit1->text(), periodFrom(), periodTo()}));
}
