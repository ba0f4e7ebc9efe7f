/*
 * Sets up a pick-list over dbhouse->qty that finds w_jyzmcb rows by part of jyzmc and shows that
 * single column.
 */
#include "masterdata/picklists/dcjyzxx.h"

#include "data/dbware.h"
#include "masterdata/picklists/hiddenpicklists.h"

TFormdcjyzxx::TFormdcjyzxx(QWidget *owner)
    : TPickList(PickList::memberSetup(QStringLiteral("加油站信息查询"), dbhouse->qty, QStringLiteral("请输入加油站名称"),
                                     {{"jyzmc", QStringLiteral("加油站名称"), 260}}, false, &TFormdcjyzxx::search),
                owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
    PickList::finishMember(this, false, false);
}

void TFormdcjyzxx::search(TDataSet *q, const QString &text)
{
    // TFormdcjsyxx works on qty too, so the full statement is passed with each search and does not
    // rely on what the query held before.
    PickList::fillContaining(q, QStringLiteral("select * from w_jyzmcb where jyzmc like :jyzmc order by jyzmc "), {"jyzmc"}, text);
}
