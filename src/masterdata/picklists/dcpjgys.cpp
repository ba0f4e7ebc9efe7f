/*
 * Searches w_gysmcb by part of the name and offers the rows whose lx is 供货商, in a dialog over
 * dbhouse->qty.
 */
#include "dcpjgys.h"

#include "data/dbware.h"
#include "masterdata/picklists/picklistsearch.h"
#include "platform/dataset.h"

using PickList::contains;
using PickList::setSearch;

static TPickListDef memberSetup()
{
    return pickListDef(QStringLiteral("供货商查询"), dbhouse->qty, QStringLiteral("请输入名称"),
                        {{"gysbh", QStringLiteral("编号"), 100}, {"gysmc", QStringLiteral("供货商名称"), 240}, {"lxr", QStringLiteral("联系人"), 120}},
                        TPickListButtons::choose123(), &TFormdcpjgys::search);
}

TFormdcpjgys::TFormdcpjgys(QWidget *owner) : TPickList(memberSetup(), owner) {}

void TFormdcpjgys::search(TDataSet *q, const QString &text)
{
    // The statement goes in before its parameters are filled; lx is a fixed filter, so the typed
    // text narrows gysmc alone.
    setSearch(q, QStringLiteral("select * from w_gysmcb where gysmc like :gysmc and lx= :lx  order by  gysmc "));
    q->setParam("gysmc", contains(text));
    q->setParam("lx", QStringLiteral("供货商"));
    q->open();
}
