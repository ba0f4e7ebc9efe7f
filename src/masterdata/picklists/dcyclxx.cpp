/*
 * Picks a raw material from s_yclkcb by part of its code or name, in a numbered list over
 * dbhouse->qdcsp.
 */
#include "dcyclxx.h"

#include "data/dbware.h"
#include "masterdata/picklists/picklistsearch.h"
#include "platform/dataset.h"

using PickList::contains;
using PickList::setSearch;

static TPickListDef memberSetup()
{
    TPickListDef s = pickListDef(QStringLiteral("原材料查询"), dbhouse->qdcsp, QStringLiteral("请输入原料编号或名称"),
                                   {{"yclbh", QStringLiteral("原材料编号"), 100}, {"yclmc", QStringLiteral("原材料名称"), 200}, {"yclgg", QStringLiteral("规格型号"), 140}, {"dw", QStringLiteral("单位"), 60}},
                                   TPickListButtons::confirm312(), &TFormdcyclxx::search);
    s.serialColumn = true;
    return s;
}

TFormdcyclxx::TFormdcyclxx(QWidget *owner) : TPickList(memberSetup(), owner) {}

void TFormdcyclxx::search(TDataSet *q, const QString &text)
{
    // kcsl2 has no grid column here, yet it still reaches the caller, because the picked row
    // copies every field of the query. With rksl 80 and cksl 30 it is 50.
    setSearch(q, QStringLiteral("select yclbh,yclmc,yclgg,dw,(rksl-cksl) as kcsl2 from s_yclkcb where yclbh like :yclbh or yclmc like :yclmc order by yclbh,yclmc "));
    q->setParam("yclbh", contains(text));
    q->setParam("yclmc", contains(text));
    q->open();
}
