/*
 * Sets up the purchase list window from a TMaterialListSetup: MaterialPurchase supplies opening
 * and deleting, and the purchase dialog serves as editor.
 */
#include "production/materials/yclrkgl.h"

#include "production/materials/xzyclrk.h"

TFormyclrkgl *Formyclrkgl = nullptr;

namespace {
TMaterialListSetup setup()
{
    TMaterialListSetup s;
    s.objectName = QStringLiteral("Formyclrkgl");
    s.caption = QStringLiteral("原材料进货管理");
    s.partyLabel = QStringLiteral("供货商名称");
    // Quantity and amount are summed in the footer; the price is not, since a sum of unit prices
    // has no meaning.
    s.columns = {{"djh", "进货单号", 120, "合计："}, {"drq", "日期", 90}, {"gysbh", "供货商编号", 80}, {"gysmc", "供货商名称", 160},
                 {"yclbh", "原材料编号", 80}, {"yclmc", "原材料名称", 130}, {"yclgg", "规格型号", 90}, {"dw", "单位", 50},
                 {"sl", "数量", 80, TFooterKind::Sum}, {"dj", "采购单价", 80}, {"je", "采购金额", 90, TFooterKind::Sum},
                 {"bzsm", "备注", 140}, {"czy", "操作员", 70}};
    s.open = MaterialPurchase::openList;
    s.editor = [](QWidget *owner) -> TSingleRowDialog * { return new TFormxzyclrk(owner); };
    // Receives the iid of a row, not its document number.
    s.remove = MaterialPurchase::remove;
    return s;
}
} // namespace

TFormyclrkgl::TFormyclrkgl(QWidget *parent) : TWindowVariable(setup(), parent) {}
