/*
 * Configures the common stock window for products and leaves all behaviour to TStockWindow.
 */
#include "production/stock/yhpkccx.h"

TFormyhpkccx *Formyhpkccx = nullptr;

namespace {
TStockWindowSetup setup()
{
    TStockWindowSetup s;
    s.objectName = QStringLiteral("Formyhpkccx");
    s.caption = QStringLiteral("产品库存查询");
    s.kind = StockQuery::Kind::Products;
    s.searchLabel = QStringLiteral("产品名称或型号");
    // The field names must match those the Products query delivers; kcslz is its computed balance,
    // not a stored total.
    s.columns = {{"yhpbh", "产品编号", 100}, {"yhpmc", "产品名称", 180}, {"yhpgg", "型号规格", 120}, {"dw", "单位", 60},
                 {"rksl", "入库数量", 100}, {"cksl", "出库数量", 100}, {"kcslz", "库存数量", 100}};
    s.popupCaption = QStringLiteral("修改期初数据");
    s.printTitle = QStringLiteral("易耗品库存表");
    return s;
}
} // namespace

TFormyhpkccx::TFormyhpkccx(QWidget *parent) : TWindowVariable(setup(), parent) {}
