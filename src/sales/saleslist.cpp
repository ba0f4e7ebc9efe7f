#include "sales/saleslist.h"

#include "common/period.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/query.h"

namespace SalesList {

void openHeaders(TDataSet *headers, const Filter &f)
{
    headers->close();
    const TPeriod p = PeriodOfTexts(f.from, f.to);
    const QString like = Query::contains(f.customer);
    Query::prepare(headers, QStringLiteral("select * from s_yhpckhzb where  (khbh like :khbh or khmc like :khmc ) "),
                   {{"khbh", like}, {"khmc", like}});
    AddPeriodCondition(headers, p);
    headers->addSql(QStringLiteral(" order by djh "));
    headers->open();
}

void openLines(TDataSet *lines, const QString &djh)
{
    Query::open(lines, QStringLiteral("select * from s_yhpckmxb where djh= :djh order by iid "), {{"djh", djh}});
}

bool isStored(const QString &djh)
{
    return Query::scalar(dbhouse->qcx, QStringLiteral("select count(*) as expr1001 from s_yhpckhzb where djh= :djh "),
                         {{"djh", djh}})
               .toInt()
           > 0;
}

void openDetail(TDataSet *q, const DetailFilter &f)
{
    q->close();
    const TPeriod p = PeriodOfTexts(f.from, f.to);
    const QString product = Query::contains(f.product);
    Query::prepare(q, QStringLiteral("select * from s_yhpckmxb where (yhpmc like :yhpmc or yhpgg like :yhpgg ) "),
                   {{"yhpmc", product}, {"yhpgg", product}});
    AddPeriodCondition(q, p);
    if (!f.customer.isEmpty()) {
        q->addSql(QStringLiteral(" and khmc like :khmc "));
        q->setParam(QStringLiteral("khmc"), Query::contains(f.customer));
    }
    q->addSql(QStringLiteral(" order by djh "));
    q->open();
}

} // namespace SalesList
