/*
 * Picks a consumable from s_yhpkcb by part of its name or model, in a numbered list over
 * dbhouse->qdcsp that fills itself.
 */
#include "dcyhpxx.h"

#include "data/dbware.h"
#include "masterdata/picklists/picklistsearch.h"
#include "platform/dataset.h"

using PickList::contains;
using PickList::setSearch;

static TPickListDef memberSetup()
{
    TPickListDef s = pickListDef(QStringLiteral("易耗品查询"), dbhouse->qdcsp, QStringLiteral("请输入易耗品名称或规格"),
                                   {{"yhpbh", QStringLiteral("编号"), 90}, {"yhpmc", QStringLiteral("名称"), 200}, {"yhpgg", QStringLiteral("规格型号"), 140}, {"dw", QStringLiteral("单位"), 60}, {"kcsl2", QStringLiteral("库存数量"), 90}},
                                   TPickListButtons::confirm312(), &TFormdcyhpxx::search);
    s.serialColumn = true;
    // The first search runs with whatever Edit1 holds when the dialog is shown. An empty box gives
    // a pattern that matches any non-NULL name or model, so the list opens with the whole stock.
    s.searchOnShow = true;
    return s;
}

TFormdcyhpxx::TFormdcyhpxx(QWidget *owner) : TPickList(memberSetup(), owner) {}

void TFormdcyhpxx::search(TDataSet *q, const QString &text)
{
    setSearch(q, QStringLiteral("select yhpbh,yhpmc,yhpgg,dw,(rksl-cksl) as kcsl2 from s_yhpkcb where yhpmc like :yhpmc or yhpgg like :yhpgg order by yhpbh,yhpmc "));
    q->setParam("yhpmc", contains(text));
    q->setParam("yhpgg", contains(text));
    q->open();
}
