/*
 * Pick list of customers, searched by name or number with one text. The window gets its layout
 * from memberSpec, and search fills dbhouse->qdckh, ordered by number and then name.
 */
#include "dckh.h"

#include "data/dbware.h"
#include "masterdata/picklistsearch.h"
#include "platform/dataset.h"

using PickList::contains;
using PickList::setSearch;

namespace {
TPickListSpec memberSpec()
{
    TPickListSpec s;
    s.caption = QStringLiteral("客户信息查询");
    s.dataSet = dbhouse->qdckh;
    s.searchLabel = QStringLiteral("请输入客户名称");
    s.columns = {{"khbh", QStringLiteral("客户编号"), 100},
                 {"khmc", QStringLiteral("客户名称"), 220},
                 {"lxdh", QStringLiteral("联系电话"), 140}};
    s.serialColumn = false;
    s.searchButton = "BitBtn1";
    s.chooseButton = "BitBtn2";
    s.chooseText = QStringLiteral("选择");
    s.cancelButton = "BitBtn3";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = false;
    s.wheelMovesRow = true;
    // No query runs on showing, so the dataset is left as it was until the first search.
    s.searchOnShow = false;
    s.search = &TFormdckh::search;
    return s;
}
} // namespace

TFormdckh::TFormdckh(QWidget *owner) : TPickList(memberSpec(), owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
}

void TFormdckh::search(TDataSet *q, const QString &text)
{
    // One matching half is enough. Both parameters get the same text, so typing 01 finds customers
    // with 01 in the number as well as those with it in the name.
    setSearch(q, QStringLiteral("select * from s_khmcb where khmc like :khmc or khbh like :khbh  order by khbh,khmc "));
    q->setParam("khmc", contains(text));
    q->setParam("khbh", contains(text));
    q->open();
}
