#include "sales/ckglyhp.h"

#include "common/xls.h"
#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "platform/dataset.h"
#include "platform/msgbox.h"
#include "sales/saleslist.h"
#include "sales/xzckyhp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

TFormckglyhp *Formckglyhp = nullptr;

namespace {

// Runs the work, then `after` whatever becomes of it; an error of the work goes on after it.
template <typename Work, typename After>
void thenAlways(Work work, After after)
{
    try {
        work();
    } catch (...) {
        after();
        throw;
    }
    after();
}

} // namespace

TFormckglyhp::TFormckglyhp(QWidget *parent) : TWindowVariable(parent)
{
    setObjectName(QStringLiteral("Formckglyhp"));
    setCaption(QStringLiteral("产品销售登记管理"));
    BitBtn1 = ini;
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("客户编号或名称"), 150);
    const TListPeriod period = addPeriod({.fromButton = "BitBtn2", .toButton = "BitBtn3", .daysBack = 15});
    Edit2 = period.from;
    Edit3 = period.to;
    BitBtn2 = period.fromButton;
    BitBtn3 = period.toButton;
    // No delete: a sale is changed, never deleted.
    const TListDocumentButtons buttons = addDocumentButtons({.add = [this] { spSkinButton2Click(); },
                                                             .modify = [this] { spSkinButton6Click(); },
                                                             .exportXls = [this] { spSkinButton3Click(); }});
    spSkinButton5 = buttons.query;
    spSkinButton2 = buttons.add;
    spSkinButton6 = buttons.modify;
    spSkinButton3 = buttons.exportXls;
    spSkinButton4 = buttons.close;
    Label9 = buttons.hint;

    dbgrid3 = setupGrid(QStringLiteral("dbgrid3"), dbhouse->qrkhzcx,
                        {{"djh", "销售单号", 130}, {"drq", "销售日期", 90}, {"khbh", "客户编号", 70},
                         {"khmc", "客户名称", 160}, {"lxdh", "客户电话", 100}, {"khdz", "客户地址", 160},
                         {"cphm", "车牌号", 80}, {"sjxm", "运输司机姓名", 90}, {"sjdh", "司机电话", 100},
                         {"sjlxdz", "司机联系地址", 120}, {"sjyfje", "司机运费", 70}, {"khyfje", "客户运费", 70},
                         {"dzsjxm", "吊车司机", 80}, {"dzje", "吊装费", 70}, {"qtje", "其他费用", 70},
                         {"zxsje", "销售金额", 80}, {"hjje", "合计金额", 80}, {"yhje", "优惠金额", 70},
                         {"ysje", "应收金额", 80}, {"ssje", "实收金额", 80}, {"jsfs", "收款方式", 70},
                         {"sjdjh", "收据编号", 90}, {"bzsm", "备注说明", 160}, {"czy", "操作员", 70}},
                        {"GroupBox2", "产品销售出库单汇总列表"});
    DBGrid2 = setupLineGrid(QStringLiteral("DBGrid2"), dbhouse->qrkmxcx,
                            {{"yhpmc", "产品名称", 160}, {"yhpgg", "规格型号", 120}, {"yhpbh", "产品编号", 80},
                             {"dw", "单位", 50}, {"sl", "数量", 80}, {"dj", "单价", 80}, {"je", "金额", 90},
                             {"bzsm", "备注", 160}, {"djh", "单据号", 130}},
                            {"djh", SalesList::openLines, {"GroupBox3", "", "销售单明细"}});
    connect(dbgrid3, &TDBGrid::cellClicked, this, [this](int) { guarded([this] { dbgrid3CellClick(); }); });
}

QString TFormckglyhp::goneMessage() { return QStringLiteral("该销售单已不存在，可能已被其他用户删除！"); }

void TFormckglyhp::requery()
{
    SalesList::openHeaders(dbhouse->qrkhzcx, {Edit1->text(), periodFrom(), periodTo()});
}

void TFormckglyhp::requeryAndFind()
{
    BitBtn1->click();
    Registers::locatePrefix(dbhouse->qrkhzcx, QStringLiteral("djh"), dbhouse->SelectedRowKey);
    showLines();
}

void TFormckglyhp::dbgrid3CellClick()
{
    if (!hasRows())
        return;
    dbhouse->SelectedRowKey = current(QStringLiteral("djh"));
    showLines();
}

void TFormckglyhp::spSkinButton2Click()
{
    std::unique_ptr<TFormxzckyhp> w;
    thenAlways(
        [&] {
            w = std::make_unique<TFormxzckyhp>(this);
            w->ini->click();
            w->exec();
        },
        [&] {
            w.reset();
            BitBtn1->click();
        });
}

void TFormckglyhp::spSkinButton6Click()
{
    if (!hasRows())
        return;
    const QString djh = current(QStringLiteral("djh"));
    // Deleted by another workstation since the list was queried: nothing to change.
    if (!SalesList::isStored(djh)) {
        Msg::show(goneMessage());
        requeryAndFind();
        return;
    }
    std::unique_ptr<TFormxzckyhp> w;
    thenAlways(
        [&] {
            w = std::make_unique<TFormxzckyhp>(this);
            // Every header field and line as stored now, not as the list read them.
            w->loadDocument(djh);
            w->exec();
        },
        [&] {
            w.reset();
            requeryAndFind();
        });
}

void TFormckglyhp::spSkinButton3Click()
{
    if (hasRows())
        ExportGridToXls(dbhouse->qrkhzcx, dbgrid3);
}
