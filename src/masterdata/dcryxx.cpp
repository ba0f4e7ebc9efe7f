/*
 * Pick list of employees that searches while the user types. memberSpec configures the TPickList
 * base; a change in Edit1 calls searchClick inside guarded, and search then queries jf_ygb through
 * dbhouse->qty.
 */
#include "masterdata/dcryxx.h"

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
    s.caption = QStringLiteral("员工信息查询");
    s.dataSet = dbhouse->qty;
    s.searchLabel = QStringLiteral("请输入员工姓名或编号");
    s.columns = {{"ygbh", QStringLiteral("员工编号"), 100},
                 {"ygxm", QStringLiteral("姓名"), 160}};
    s.searchButton = "BitBtn1";
    s.chooseButton = "BitBtn2";
    s.chooseText = QStringLiteral("选择");
    s.cancelButton = "BitBtn3";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = true;
    s.wheelMovesRow = true;
    s.search = &TFormdcryxx::search;
    return s;
}
} // namespace

TFormdcryxx::TFormdcryxx(QWidget *owner) : TPickList(memberSpec(), owner)
{
    // Copies of the base's pointers, valid because the base constructor has finished. The same
    // holds for Edit1, which must exist before its signal is connected below.
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
    // Every change of the search box searches again.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { guarded([this] { searchClick(); }); });
}

void TFormdcryxx::search(TDataSet *q, const QString &text)
{
    // Rows come by number first; the name decides the order just among rows with equal numbers.
    setSearch(q, QStringLiteral("select * from jf_ygb where ygxm like :ygxm order by ygbh,ygxm "));
    q->setParam("ygxm", contains(text));
    q->open();
}
