/*
 * Sets up a pick-list over dbhouse->qty that finds w_gysmcb rows by part of gysmc within one
 * category lx.
 */
#include "dcjsyxx.h"

#include "data/dbware.h"
#include "masterdata/picklists/picklistsearch.h"
#include "platform/dataset.h"

using PickList::contains;
using PickList::setSearch;

static TPickListDef memberSetup()
{
    return pickListDef(QStringLiteral("司机查询"), dbhouse->qty, QStringLiteral("请输入司机姓名"),
                        {{"gysmc", QStringLiteral("司机姓名"), 120}, {"gysbh", QStringLiteral("车牌号码"), 110}, {"lxdh", QStringLiteral("联系电话"), 120}, {"addr", QStringLiteral("地址"), 180}, {"lx", QStringLiteral("类别"), 80}},
                        TPickListButtons::choose123(), &TFormdcjsyxx::search);
}

TFormdcjsyxx::TFormdcjsyxx(QWidget *owner) : TPickList(memberSetup(), owner) {}

void TFormdcjsyxx::search(TDataSet *q, const QString &text)
{
    setSearch(q, QStringLiteral("select * from w_gysmcb where gysmc like :gysmc and lx= :lx  order by gysmc "));
    q->setParam("gysmc", contains(text));
    // The category is read at each search, not at construction, so PickListKind must be set before
    // the search runs, and a later change takes effect with the next one.
    q->setParam("lx", dbhouse->PickListKind);
    q->open();
}
