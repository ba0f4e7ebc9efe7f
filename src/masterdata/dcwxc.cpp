/*
 * Pick list of repair shops, where one text is tried against both the name and pyzjh. The
 * TPickList base is set up by memberSpec, and search loads the matches from w_wxcmcb into
 * dbhouse->qty.
 */
#include "masterdata/dcwxc.h"

#include "data/dbware.h"
#include "masterdata/picklistsearch.h"
#include "platform/dataset.h"
#include "platform/msgbox.h"

#include <QLineEdit>

using PickList::contains;
using PickList::setSearch;

namespace {
TPickListSpec memberSpec()
{
    TPickListSpec s;
    s.caption = QStringLiteral("维修厂查询");
    s.dataSet = dbhouse->qty;
    s.searchLabel = QStringLiteral("请输入维修厂名");
    s.columns = {{"wxcmc", QStringLiteral("维修厂名称"), 260}};
    s.searchButton = "BitBtn1";
    s.chooseButton = "BitBtn2";
    s.chooseText = QStringLiteral("选择");
    s.cancelButton = "BitBtn3";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = true;
    s.wheelMovesRow = true;
    s.search = &TFormdcwxc::search;
    return s;
}
} // namespace

TFormdcwxc::TFormdcwxc(QWidget *owner) : TPickList(memberSpec(), owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
}

void TFormdcwxc::search(TDataSet *q, const QString &text)
{
    // A record with a null pyzjh can still be found: that half of the or is then unknown, and
    // wxcmc decides alone. Matches by either field come in one list ordered by name.
    setSearch(q, QStringLiteral("select * from w_wxcmcb where wxcmc like :wxcmc or pyzjh like :pyzjh order by wxcmc "));
    q->setParam("wxcmc", contains(text));
    q->setParam("pyzjh", contains(text));
    q->open();
}
