/*
 * Sets up the purchase query window on MaterialPurchase::openList, with a print title and without
 * editor or delete function.
 */
#include "production/materials/yclrkmx.h"

TFormyclrkmx *Formyclrkmx = nullptr;

namespace {
TMaterialListSetup setup()
{
    TMaterialListSetup s;
    s.objectName = QStringLiteral("Formyclrkmx");
    s.caption = QStringLiteral("原材料进货查询");
    s.partyLabel = QStringLiteral("供货商名称");
    // Unlike the purchase list, this one also shows the buyer from cgr, a value the purchase
    // dialog keeps in a hidden field.
    s.columns = {{"djh", "入库单号", 120, "合计："}, {"drq", "日期", 90}, {"cgr", "采购人", 70}, {"gysbh", "供货商编号", 80},
                 {"gysmc", "供货商名称", 160}, {"yclbh", "原材料编号", 80}, {"yclmc", "原材料名称", 130},
                 {"yclgg", "规格型号", 90}, {"dw", "单位", 50}, {"sl", "数量", 80, TFooterKind::Sum},
                 {"dj", "进货单价", 80}, {"je", "进货金额", 90, TFooterKind::Sum}, {"bzsm", "备注", 140},
                 {"czy", "操作员", 70}};
    s.open = MaterialPurchase::openList;
    s.printTitle = QStringLiteral("原材料入库明细表");
    return s;
}
} // namespace

TFormyclrkmx::TFormyclrkmx(QWidget *parent) : TWindowVariable(setup(), parent) {}
