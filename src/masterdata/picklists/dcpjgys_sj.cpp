/*
 * Searches w_gysmcb by part of the name, leaving out the rows whose lx is 供货商, in a dialog over
 * dbhouse->qty.
 */
#include "dcpjgys_sj.h"

#include "data/dbware.h"
#include "masterdata/picklists/picklistsearch.h"
#include "platform/dataset.h"

using PickList::contains;
using PickList::setSearch;

static TPickListDef memberSetup()
{
    return pickListDef(QStringLiteral("司机查询"), dbhouse->qty, QStringLiteral("请输入名称"),
                        {{"gysbh", QStringLiteral("编号"), 110}, {"gysmc", QStringLiteral("司机姓名"), 200}, {"lx", QStringLiteral("类别"), 100}},
                        TPickListButtons::choose123(), &TFormdcpjgys_sj::search);
}

TFormdcpjgys_sj::TFormdcpjgys_sj(QWidget *owner) : TPickList(memberSetup(), owner) {}

void TFormdcpjgys_sj::search(TDataSet *q, const QString &text)
{
    // A row whose lx is NULL is left out too, because SQL does not count a comparison with NULL as
    // true.
    setSearch(q, QStringLiteral("select * from w_gysmcb where gysmc like :gysmc and lx<> :lx  order by  gysmc "));
    q->setParam("gysmc", contains(text));
    q->setParam("lx", QStringLiteral("供货商"));
    q->open();
}
