/*
 * Configures the common stock window for raw materials and leaves all behaviour to TStockWindow.
 */
#include "production/stock/yclkccx.h"

TFormyclkccx *Formyclkccx = nullptr;

namespace {
TStockWindowSetup setup()
{
    TStockWindowSetup s;
    s.objectName = QStringLiteral("Formyclkccx");
    s.caption = QStringLiteral("原材料出库管理");
    s.kind = StockQuery::Kind::Materials;
    s.searchLabel = QStringLiteral("原材料名称或型号");
    // The field names must match those the Materials query delivers; kcslz is its computed
    // balance, not a stored total.
    s.columns = {{"yclbh", "原材料编号", 100}, {"yclmc", "原材料名称", 180}, {"yclgg", "型号规格", 120}, {"dw", "单位", 60},
                 {"rksl", "入库数量", 100}, {"cksl", "出库数量", 100}, {"kcslz", "库存数量", 100}};
    s.popupCaption = QStringLiteral("修改期初数据");
    s.printTitle = QStringLiteral("原材料库存表");
    return s;
}
} // namespace

TFormyclkccx::TFormyclkccx(QWidget *parent) : TWindowVariable(setup(), parent) {}
