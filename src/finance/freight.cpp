#include "finance/freight.h"

#include "common/period.h"
#include "platform/dataset.h"
#include "platform/query.h"

namespace Freight {

namespace {

void open(TDataSet *q, const QString &select, const Filter &f, const QString &tail)
{
    // The dates are read before the query is touched.
    const TPeriod period = PeriodOfTexts(f.from, f.to);
    if (f.driver.isEmpty()) {
        // "%%" matches every plate or name that is there: the same rows without a pattern
        // to match (PostgreSQL's case-blind like cannot tell that from a bound pattern).
        Query::prepare(q, select + QStringLiteral(" from s_sjgzb where (cphm is not null or sjxm is not null ) "));
    } else {
        const QString like = Query::contains(f.driver);
        Query::prepare(q, select + QStringLiteral(" from s_sjgzb where (cphm like :cphm or sjxm like :sjxm ) "),
                       {{"cphm", like}, {"sjxm", like}});
    }
    AddPeriodCondition(q, period);
    q->addSql(tail);
    q->open();
}

} // namespace

void openDetail(TDataSet *q, const Filter &f)
{
    open(q, QStringLiteral("select *"), f, QStringLiteral(" order by drq,iid "));
}

void openStatistics(TDataSet *q, const Filter &f)
{
    open(q, QStringLiteral("select cphm,sjxm,lx,sum(ysje) as ysje"), f,
         QStringLiteral(" group by cphm,sjxm,lx order by cphm "));
}

} // namespace Freight
