/*
 * Pick list of suppliers. It reads w_gysmcb, which holds records of several kinds told apart by
 * lx, and search fixes that kind itself, so the caller has nothing to set beforehand. Results go
 * to the dataset dbhouse->qty.
 */
#include "dcpjgys.h"

#include "data/dbware.h"
#include "masterdata/picklistsearch.h"
#include "platform/dataset.h"

using PickList::contains;
using PickList::setSearch;

namespace {
TPickListSpec memberSpec()
{
    TPickListSpec s;
    s.caption = QStringLiteral("供货商查询");
    s.dataSet = dbhouse->qty;
    s.searchLabel = QStringLiteral("请输入名称");
    s.columns = {{"gysbh", QStringLiteral("编号"), 100},
                 {"gysmc", QStringLiteral("供货商名称"), 240},
                 {"lxr", QStringLiteral("联系人"), 120}};
    s.serialColumn = false;
    s.searchButton = "BitBtn1";
    s.chooseButton = "BitBtn2";
    s.chooseText = QStringLiteral("选择");
    s.cancelButton = "BitBtn3";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = true;
    s.wheelMovesRow = true;
    // The list waits for the user's first search.
    s.searchOnShow = false;
    s.search = &TFormdcpjgys::search;
    return s;
}
} // namespace

TFormdcpjgys::TFormdcpjgys(QWidget *owner) : TPickList(memberSpec(), owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
}

void TFormdcpjgys::search(TDataSet *q, const QString &text)
{
    setSearch(q, QStringLiteral("select * from w_gysmcb where gysmc like :gysmc and lx= :lx  order by  gysmc "));
    q->setParam("gysmc", contains(text));
    // The value must equal the stored lx text exactly, as it is compared with = and not with like;
    // a record with another spelling would not be listed.
    q->setParam("lx", QStringLiteral("供货商"));
    q->open();
}
