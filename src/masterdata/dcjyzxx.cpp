/*
 * Pick list of fuel stations with a single column. The spec from memberSpec drives the TPickList
 * base, and search puts the matching rows of w_jyzmcb into dbhouse->qty, ordered by name.
 */
#include "masterdata/dcjyzxx.h"

#include "data/dbware.h"
#include "masterdata/picklistsearch.h"
#include "platform/dataset.h"
#include "platform/msgbox.h"

#include <QLineEdit>

using PickList::contains;
using PickList::setSearch;

namespace {
// Evaluated as an argument of the base constructor, before the window's own members exist, so it
// may use none of them. dbhouse must already be set up, since its dataset pointer is copied here.
TPickListSpec memberSpec()
{
    TPickListSpec s;
    s.caption = QStringLiteral("加油站信息查询");
    s.dataSet = dbhouse->qty;
    s.searchLabel = QStringLiteral("请输入加油站名称");
    s.columns = {{"jyzmc", QStringLiteral("加油站名称"), 260}};
    s.searchButton = "BitBtn1";
    s.chooseButton = "BitBtn2";
    s.chooseText = QStringLiteral("选择");
    s.cancelButton = "BitBtn3";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = false;
    s.wheelMovesRow = true;
    s.search = &TFormdcjyzxx::search;
    return s;
}
} // namespace

TFormdcjyzxx::TFormdcjyzxx(QWidget *owner) : TPickList(memberSpec(), owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
}

void TFormdcjyzxx::search(TDataSet *q, const QString &text)
{
    setSearch(q, QStringLiteral("select * from w_jyzmcb where jyzmc like :jyzmc order by jyzmc "));
    q->setParam("jyzmc", contains(text));
    q->open();
}
