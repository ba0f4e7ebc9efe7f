/*
 * Pick list over w_gysmcb, narrowed to one kind of record. The text typed by the user filters
 * gysmc, while the kind comes from dbhouse->PickListKind, so the code that opens the window has to
 * set that first. Rows land in the dataset dbhouse->qty.
 */
#include "dcjsyxx.h"

#include "data/dbware.h"
#include "masterdata/picklistsearch.h"
#include "platform/dataset.h"

using PickList::contains;
using PickList::setSearch;

namespace {
TPickListSpec memberSpec()
{
    TPickListSpec s;
    s.caption = QStringLiteral("司机查询");
    s.dataSet = dbhouse->qty;
    s.searchLabel = QStringLiteral("请输入司机姓名");
    s.columns = {{"gysmc", QStringLiteral("司机姓名"), 120},
                 {"gysbh", QStringLiteral("车牌号码"), 110},
                 {"lxdh", QStringLiteral("联系电话"), 120},
                 {"addr", QStringLiteral("地址"), 180},
                 {"lx", QStringLiteral("类别"), 80}};
    s.serialColumn = false;
    s.searchButton = "BitBtn1";
    s.chooseButton = "BitBtn2";
    s.chooseText = QStringLiteral("选择");
    s.cancelButton = "BitBtn3";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = true;
    s.wheelMovesRow = true;
    // The list is not searched on showing; rows come once the user searches.
    s.searchOnShow = false;
    s.search = &TFormdcjsyxx::search;
    return s;
}
} // namespace

TFormdcjsyxx::TFormdcjsyxx(QWidget *owner) : TPickList(memberSpec(), owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
}

void TFormdcjsyxx::search(TDataSet *q, const QString &text)
{
    setSearch(q, QStringLiteral("select * from w_gysmcb where gysmc like :gysmc and lx= :lx  order by gysmc "));
    q->setParam("gysmc", contains(text));
    // Read anew at each search, so a changed kind takes effect with the next one. Both conditions
    // are joined by and: a matching name of another kind stays out.
    q->setParam("lx", dbhouse->PickListKind);
    q->open();
}
