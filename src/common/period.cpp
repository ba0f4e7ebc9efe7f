/*
 * Turns two typed date texts into a period and appends it to a query that already has its where
 * clause.
 */
#include "common/period.h"

#include "platform/dataset.h"
#include "platform/datetext.h"

TPeriod PeriodOfTexts(const QString &from, const QString &to)
{
    auto bound = [](const QString &text) { return text.isEmpty() ? QDate() : ParseDateText(text); };
    return {bound(from), bound(to)};
}

void AddPeriodCondition(TDataSet *q, const TPeriod &period, const QString &column)
{
    if (period.from.isValid()) {
        q->addSql(QStringLiteral(" and %1>= :rq0 ").arg(column));
        q->setParam(QStringLiteral("rq0"), period.from);
    }
    if (period.to.isValid()) {
        q->addSql(QStringLiteral(" and %1< :rq1 ").arg(column));
        // A last day of 2024-03-31 binds 2024-04-01, so 23:59:59 on that day still counts.
        q->setParam(QStringLiteral("rq1"), period.to.addDays(1));
    }
}
