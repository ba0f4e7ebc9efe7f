/*
 * Pick list of consumables with the quantity in stock, searched by name or specification.
 * memberSpec asks for a search on showing, so rows are there before the user types. The stock
 * figure is calculated in search, which reads s_yhpkcb through dbhouse->qdcsp.
 */
#include "dcyhpxx.h"

#include "data/dbware.h"
#include "masterdata/picklistsearch.h"
#include "platform/dataset.h"

using PickList::contains;
using PickList::setSearch;

namespace {
TPickListSpec memberSpec()
{
    TPickListSpec s;
    s.caption = QStringLiteral("易耗品查询");
    s.dataSet = dbhouse->qdcsp;
    s.searchLabel = QStringLiteral("请输入易耗品名称或规格");
    s.columns = {{"yhpbh", QStringLiteral("编号"), 90},
                 {"yhpmc", QStringLiteral("名称"), 200},
                 {"yhpgg", QStringLiteral("规格型号"), 140},
                 {"dw", QStringLiteral("单位"), 60},
                 {"kcsl2", QStringLiteral("库存数量"), 90}};
    s.serialColumn = true;
    s.searchButton = "BitBtn3";
    s.chooseButton = "BitBtn1";
    s.chooseText = QStringLiteral("确定");
    s.cancelButton = "BitBtn2";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = true;
    s.wheelMovesRow = true;
    s.searchOnShow = true;
    s.search = &TFormdcyhpxx::search;
    return s;
}
} // namespace

TFormdcyhpxx::TFormdcyhpxx(QWidget *owner) : TPickList(memberSpec(), owner)
{
    BitBtn3 = searchButton;
    BitBtn1 = chooseButton;
    BitBtn2 = cancelButton;
}

void TFormdcyhpxx::search(TDataSet *q, const QString &text)
{
    // rksl 40 and cksl 15 make kcsl2 25, the figure under the last heading of the grid. The alias
    // must keep the name used in s.columns. A null in either quantity makes the result null, not
    // 0.
    setSearch(q, QStringLiteral("select yhpbh,yhpmc,yhpgg,dw,(rksl-cksl) as kcsl2 from s_yhpkcb where yhpmc like :yhpmc or yhpgg like :yhpgg order by yhpbh,yhpmc "));
    q->setParam("yhpmc", contains(text));
    q->setParam("yhpgg", contains(text));
    q->open();
}
