/*
 * Describes the product sales list to the shared TDocumentList: captions, columns, callbacks and
 * the window that edits a sale. The callbacks read the lines of a number and check that it is
 * still stored, while requery loads the headers into dbhouse->qrkhzcx by customer text and period.
 * SalesOut::listDocumentNo reads the current row of that same query, so its djh column has to stay
 * in the result.
 */
#include "sales/ckglyhp.h"

#include "data/dbware.h"
#include "sales/saleslist.h"
#include "sales/xzckyhp.h"

#include <QLineEdit>

TFormckglyhp *Formckglyhp = nullptr;

namespace {

// Its result is an argument of the base class constructor, so it runs before the window exists and
// must not use any window member; goneMessage can be called here because it is static.
TDocumentListSetup listSetup()
{
    TDocumentListSetup s;
    s.objectName = QStringLiteral("Formckglyhp");
    s.caption = QStringLiteral("产品销售登记管理");
    s.searchName = QStringLiteral("Edit1");
    s.searchLabel = QStringLiteral("客户编号或名称");
    s.headerColumns = {{"djh", "销售单号", 130}, {"drq", "销售日期", 90}, {"khbh", "客户编号", 70},
                       {"khmc", "客户名称", 160}, {"lxdh", "客户电话", 100}, {"khdz", "客户地址", 160},
                       {"cphm", "车牌号", 80}, {"sjxm", "运输司机姓名", 90}, {"sjdh", "司机电话", 100},
                       {"sjlxdz", "司机联系地址", 120}, {"sjyfje", "司机运费", 70}, {"khyfje", "客户运费", 70},
                       {"dzsjxm", "吊车司机", 80}, {"dzje", "吊装费", 70}, {"qtje", "其他费用", 70},
                       {"zxsje", "销售金额", 80}, {"hjje", "合计金额", 80}, {"yhje", "优惠金额", 70},
                       {"ysje", "应收金额", 80}, {"ssje", "实收金额", 80}, {"jsfs", "收款方式", 70},
                       {"sjdjh", "收据编号", 90}, {"bzsm", "备注说明", 160}, {"czy", "操作员", 70}};
    s.headerPlace = {"GroupBox2", "产品销售出库单汇总列表"};
    // No footers and no total panel.
    s.lineColumns = {{"yhpmc", "产品名称", 160}, {"yhpgg", "规格型号", 120}, {"yhpbh", "产品编号", 80},
                     {"dw", "单位", 50}, {"sl", "数量", 80}, {"dj", "单价", 80}, {"je", "金额", 90},
                     {"bzsm", "备注", 160}, {"djh", "单据号", 130}};
    s.lines = {"djh", SalesList::openLines, {"GroupBox3", "", "销售单明细"}};
    s.makeWindow = [](QWidget *owner) -> TDocumentWindow * { return new TFormxzckyhp(owner); };
    // No delete: a sale is changed, never deleted. 修改 opens it as it is stored now, and
    // tells when another workstation deleted it since the list was queried.
    s.isStored = SalesList::isStored;
    s.goneMessage = TFormckglyhp::goneMessage();
    return s;
}

} // namespace

TFormckglyhp::TFormckglyhp(QWidget *parent) : TWindowVariable(listSetup(), parent) { Edit1 = searchBox; }

QString TFormckglyhp::goneMessage() { return QStringLiteral("该销售单已不存在，可能已被其他用户删除！"); }

// The braces fill SalesList::Filter by position: customer, from, to. Swapping the two dates would
// still compile, but would search a reversed period.
void TFormckglyhp::requery()
{
    SalesList::openHeaders(dbhouse->qrkhzcx, {Edit1->text(), periodFrom(), periodTo()});
}
