/*
 * Pick list of vehicles that reads one of two tables, depending on dbhouse->PickListFlag. The rest
 * of the window is the same for both, so each table needs the fields cphm and pz.
 */
#include "masterdata/dcld.h"

#include "data/dbware.h"
#include "masterdata/picklistsearch.h"
#include "platform/dataset.h"

using PickList::contains;
using PickList::setSearch;

namespace {
TPickListSpec memberSpec()
{
    TPickListSpec s;
    s.caption = QStringLiteral("车辆查询");
    s.dataSet = dbhouse->qty;
    s.searchLabel = QStringLiteral("请输入车牌号");
    s.columns = {{"cphm", QStringLiteral("车牌号"), 160}, {"pz", QStringLiteral("皮重"), 100}};
    // Here BitBtn3 is the search button and BitBtn1 the choose button; the assignments in the
    // constructor must follow the same pairing.
    s.searchButton = "BitBtn3";
    s.chooseButton = "BitBtn1";
    s.chooseText = QStringLiteral("确定");
    s.cancelButton = "BitBtn2";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = true;
    s.wheelMovesRow = true;
    s.search = &TFormdcld::search;
    return s;
}
} // namespace

TFormdcld::TFormdcld(QWidget *owner) : TPickList(memberSpec(), owner)
{
    BitBtn3 = searchButton;
    BitBtn1 = chooseButton;
    BitBtn2 = cancelButton;
}

void TFormdcld::search(TDataSet *q, const QString &text)
{
    // The flag is read at each search, not once at construction, so it must keep its value while
    // the window is open.
    setSearch(q, dbhouse->PickListFlag
                     ? QStringLiteral("select * from w_clxxb where cphm like :cphm order by cphm ")
                     : QStringLiteral("select * from w_wdclxxb where cphm like :cphm order by cphm "));
    q->setParam("cphm", contains(text));
    q->open();
}
