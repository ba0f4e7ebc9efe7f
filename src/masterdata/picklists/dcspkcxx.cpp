/*
 * Picks a product from s_ypkcb by part of its name or model, searching again as the user types,
 * over dbhouse->qdcsp.
 */
#include "masterdata/picklists/dcspkcxx.h"

#include "data/dbware.h"
#include "masterdata/picklists/hiddenpicklists.h"

TFormdcspkcxx::TFormdcspkcxx(QWidget *owner)
    : TPickList(PickList::memberSetup(QStringLiteral("产品信息查询"), dbhouse->qdcsp, QStringLiteral("输入产品名称或规格"),
                                     {{"spbh", QStringLiteral("产品编号"), 100}, {"spmc", QStringLiteral("产品名称"), 180}, {"xhgg", QStringLiteral("规格型号"), 140}, {"dw", QStringLiteral("单位"), 60}, {"kcslz", QStringLiteral("余砖数量"), 90}}, true, &TFormdcspkcxx::search),
                owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
    PickList::finishMember(this, true, true);
}

void TFormdcspkcxx::search(TDataSet *q, const QString &text)
{
    // The alias kcslz has to stay, since the last grid column is bound to it. With kpsl 500 and
    // cksl 120 the column shows 380.
    PickList::fillContaining(q, QStringLiteral("select spbh,spmc,xhgg,dw,kpsl-cksl as kcslz from s_ypkcb where spmc like :spmc or xhgg like :xhgg order by spmc,xhgg "), {"spmc", "xhgg"}, text);
}
