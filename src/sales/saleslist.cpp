#include "sales/saleslist.h"

#include "common/period.h"
#include "data/dbware.h"
#include "documents/storedlist.h"
#include "platform/dataset.h"
#include "platform/query.h"

namespace SalesList {

namespace {

// " (a like :a or b like :b ) " with both bound to the text between "%" signs; for an empty
// text, which every text but NULL contains, the same rows by " (a is not null or b is not
// null ) ", which PostgreSQL reads without matching a pattern on every row.
QString eitherContains(const QString &a, const QString &b, const QString &text, Query::Params *params)
{
    if (text.isEmpty())
        return QStringLiteral(" (%1 is not null or %2 is not null ) ").arg(a, b);
    *params << qMakePair(a, QVariant(Query::contains(text))) << qMakePair(b, QVariant(Query::contains(text)));
    return QStringLiteral(" (%1 like :%1 or %2 like :%2 ) ").arg(a, b);
}

} // namespace

void openHeaders(TDataSet *headers, const Filter &f)
{
    headers->close();
    const TPeriod p = PeriodOfTexts(f.from, f.to);
    Query::Params params;
    const QString customer = eitherContains(QStringLiteral("khbh"), QStringLiteral("khmc"), f.customer, &params);
    Query::prepare(headers, QStringLiteral("select * from s_yhpckhzb where ") + customer, params);
    AddPeriodCondition(headers, p);
    headers->addSql(QStringLiteral(" order by djh "));
    headers->open();
}

void openLines(TDataSet *lines, const QString &djh)
{
    StoredList::openLines(lines, QStringLiteral("s_yhpckmxb"), djh);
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
    Query::Params params;
    const QString product = eitherContains(QStringLiteral("yhpmc"), QStringLiteral("yhpgg"), f.product, &params);
    Query::prepare(q, QStringLiteral("select * from s_yhpckmxb where ") + product, params);
    AddPeriodCondition(q, p);
    if (!f.customer.isEmpty()) {
        q->addSql(QStringLiteral(" and khmc like :khmc "));
        q->setParam(QStringLiteral("khmc"), Query::contains(f.customer));
    }
    q->addSql(QStringLiteral(" order by djh "));
    q->open();
}

} // namespace SalesList
