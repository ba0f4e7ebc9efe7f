/*
 * Sets up the issue query window over the same MaterialIssue::openList as the issue list. It gives
 * a print title but neither an editor nor a delete function.
 */
#include "production/materials/yclckmx.h"

TFormyclckmx *Formyclckmx = nullptr;

namespace {
TMaterialListSetup setup()
{
    TMaterialListSetup s;
    s.objectName = QStringLiteral("Formyclckmx");
    s.caption = QStringLiteral("原材料领用查询");
    s.partyLabel = QStringLiteral("领用人");
    // The quantity is the one column with a sum in its footer.
    s.columns = {{"djh", "领料单号", 120, "合计："}, {"drq", "日期", 90}, {"syr", "领用人", 90}, {"yclbh", "原材料编号", 80},
                 {"yclmc", "原材料名称", 130}, {"yclgg", "原材料规格", 90}, {"dw", "单位", 50},
                 {"sl", "领用数量", 80, TFooterKind::Sum}, {"bzsm", "备注", 140}, {"czy", "操作员", 70}};
    s.open = MaterialIssue::openList;
    s.printTitle = QStringLiteral("原材料出库明细表");
    return s;
}
} // namespace

TFormyclckmx::TFormyclckmx(QWidget *parent) : TWindowVariable(setup(), parent) {}
