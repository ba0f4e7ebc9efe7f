/*
 * Sets up a pick-list over dbhouse->qdcsp that finds s_gwdjb rows by part of gwmc and shows gwmc
 * with dj.
 */
#include "masterdata/picklists/dcgzgw.h"

#include "data/dbware.h"
#include "masterdata/picklists/hiddenpicklists.h"

TFormdcgzgw::TFormdcgzgw(QWidget *owner)
    : TPickList(PickList::memberSetup(QStringLiteral("岗位工价查询"), dbhouse->qdcsp, QStringLiteral("输入岗位名称"),
                                     {{"gwmc", QStringLiteral("岗位"), 180}, {"dj", QStringLiteral("工价"), 100}}, true, &TFormdcgzgw::search),
                owner)
{
    // These pointers alias buttons that TPickList already holds, so they can be set only after the
    // base constructor has run.
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
    PickList::finishMember(this, true, false);
}

void TFormdcgzgw::search(TDataSet *q, const QString &text)
{
    PickList::fillContaining(q, QStringLiteral("select * from s_gwdjb where gwmc like :gwmc order by gwmc "), {"gwmc"}, text);
}
