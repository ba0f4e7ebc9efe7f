/*
 * Pick list of raw materials, searched by number or name in s_yclkcb. The window starts without a
 * search of its own, and search later opens dbhouse->qdcsp with the typed text bound to both
 * conditions.
 */
#include "dcyclxx.h"

#include "data/dbware.h"
#include "masterdata/picklistsearch.h"
#include "platform/dataset.h"

using PickList::contains;
using PickList::setSearch;

namespace {
TPickListSpec memberSpec()
{
    TPickListSpec s;
    s.caption = QStringLiteral("原材料查询");
    s.dataSet = dbhouse->qdcsp;
    s.searchLabel = QStringLiteral("请输入原料编号或名称");
    s.columns = {{"yclbh", QStringLiteral("原材料编号"), 100},
                 {"yclmc", QStringLiteral("原材料名称"), 200},
                 {"yclgg", QStringLiteral("规格型号"), 140},
                 {"dw", QStringLiteral("单位"), 60}};
    s.serialColumn = true;
    // The search button is BitBtn3 and the choose button BitBtn1 in this window; the constructor
    // assigns its pointers by the same pairing.
    s.searchButton = "BitBtn3";
    s.chooseButton = "BitBtn1";
    s.chooseText = QStringLiteral("确定");
    s.cancelButton = "BitBtn2";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = true;
    s.wheelMovesRow = true;
    s.searchOnShow = false;
    s.search = &TFormdcyclxx::search;
    return s;
}
} // namespace

TFormdcyclxx::TFormdcyclxx(QWidget *owner) : TPickList(memberSpec(), owner)
{
    BitBtn3 = searchButton;
    BitBtn1 = chooseButton;
    BitBtn2 = cancelButton;
}

void TFormdcyclxx::search(TDataSet *q, const QString &text)
{
    // kcsl2 is worked out per row: rksl 80 less cksl 30 gives 50. It is a field of the result rows
    // although the grid has no column for it.
    setSearch(q, QStringLiteral("select yclbh,yclmc,yclgg,dw,(rksl-cksl) as kcsl2 from s_yclkcb where yclbh like :yclbh or yclmc like :yclmc order by yclbh,yclmc "));
    q->setParam("yclbh", contains(text));
    q->setParam("yclmc", contains(text));
    q->open();
}
