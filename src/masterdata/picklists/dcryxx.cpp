/*
 * Picks an employee from jf_ygb by part of the name, in a dialog over dbhouse->qty that opens with
 * the grid focused.
 */
#include "masterdata/picklists/dcryxx.h"

#include "data/dbware.h"
#include "masterdata/picklists/hiddenpicklists.h"

TFormdcryxx::TFormdcryxx(QWidget *owner)
    : TPickList(PickList::memberSetup(QStringLiteral("员工信息查询"), dbhouse->qty, QStringLiteral("请输入员工姓名或编号"),
                                     {{"ygbh", QStringLiteral("员工编号"), 100}, {"ygxm", QStringLiteral("姓名"), 160}}, true, &TFormdcryxx::search),
                owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
    // Each change of the text reruns search(), so typing replaces the rows a caller loaded.
    PickList::finishMember(this, true, false);
}

void TFormdcryxx::search(TDataSet *q, const QString &text)
{
    PickList::fillContaining(q, QStringLiteral("select * from jf_ygb where ygxm like :ygxm order by ygbh,ygxm "), {"ygxm"}, text);
}
