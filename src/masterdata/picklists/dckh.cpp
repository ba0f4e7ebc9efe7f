/*
 * Sets up a pick-list over dbhouse->qdckh that finds s_khmcb rows by part of the name or the
 * number.
 */
#include "dckh.h"

#include "data/dbware.h"
#include "masterdata/picklists/picklistsearch.h"
#include "platform/dataset.h"

using PickList::contains;
using PickList::setSearch;

static TPickListDef memberSetup()
{
    TPickListDef s = pickListDef(QStringLiteral("客户信息查询"), dbhouse->qdckh, QStringLiteral("请输入客户名称"),
                                   {{"khbh", QStringLiteral("客户编号"), 100}, {"khmc", QStringLiteral("客户名称"), 220}, {"lxdh", QStringLiteral("联系电话"), 140}},
                                   TPickListButtons::choose123(), &TFormdckh::search);
    // Changed on the finished definition because it must be in place before the TPickList
    // constructor receives it.
    s.focusGrid = false;
    return s;
}

TFormdckh::TFormdckh(QWidget *owner) : TPickList(memberSetup(), owner) {}

void TFormdckh::search(TDataSet *q, const QString &text)
{
    setSearch(q, QStringLiteral("select * from s_khmcb where khmc like :khmc or khbh like :khbh  order by khbh,khmc "));
    // One typed text fills both parameters, so “12” finds rows whose khmc or khbh contains 12.
    q->setParam("khmc", contains(text));
    q->setParam("khbh", contains(text));
    q->open();
}
