/*
 * Configures the common stock window for bricks, adding invoiced totals, footer sums, a hint and
 * the choice of export format.
 */
#include "production/stock/ypkccx.h"

TFormypkccx *Formypkccx = nullptr;

namespace {
TStockWindowSetup setup()
{
    TStockWindowSetup s;
    s.objectName = QStringLiteral("Formypkccx");
    s.caption = QStringLiteral("产品库存查询");
    s.kind = StockQuery::Kind::Bricks;
    s.searchLabel = QStringLiteral("产品名称或规格");
    s.columns = {{"spbh", "产品编号", 100, "合计："}, {"spmc", "产品名称", 180}, {"xhgg", "规格型号", 120}, {"dw", "单位", 60},
                 {"rksl", "入库数量", 100, TFooterKind::Sum}, {"kpsl", "开票数量", 100, TFooterKind::Sum},
                 {"cksl", "发货数量", 100, TFooterKind::Sum}, {"kcslz", "余砖数量", 100, TFooterKind::Sum}};
    s.popupCaption = QStringLiteral("修改期初数量");
    s.printTitle = QStringLiteral("产品库存表");
    // The hint explains kcslz: 500 invoiced and 300 shipped leave 200, whatever the received total
    // is.
    s.hint = QStringLiteral("提示：余砖数量=开票数量-发货数量");
    s.fiveFormatExport = true;
    return s;
}
} // namespace

TFormypkccx::TFormypkccx(QWidget *parent) : TWindowVariable(setup(), parent) {}
