/*
 * Runs two queries built from one condition and one period, the header rows and their sum, so that
 * the total covers the rows listed; the lines of a document are fetched separately by its number.
 */
#include "documents/storedlist.h"

#include "common/period.h"
#include "data/dbware.h"
#include "platform/dataset.h"

namespace StoredList {

double openHeaders(TDataSet *headers, const QString &table, const QString &where, const Query::Params &params,
                   const QString &from, const QString &to, const QString &sumColumn)
{
    // Table, column and condition come from the program's stores, never from input.
    const TPeriod p = PeriodOfTexts(from, to);
    TDataSet *sum = Query::prepare(dbhouse->qsum,
                                   QStringLiteral("select sum(%1) as expr1001 from %2 where %3").arg(sumColumn, table, where), params);
    AddPeriodCondition(sum, p);
    Query::prepare(headers, QStringLiteral("select * from %1 where %2").arg(table, where), params);
    AddPeriodCondition(headers, p);
    // The order clause is added last because AddPeriodCondition extends the where clause; the sum
    // query yields one row and needs none.
    headers->addSql(QStringLiteral(" order by djh "));
    headers->open();
    sum->open();
    const double total = sum->fieldByName(QStringLiteral("expr1001")).asFloat();
    sum->close();
    return total;
}

void openLines(TDataSet *lines, const QString &table, const QString &djh)
{
    Query::open(lines, QStringLiteral("select * from %1 where djh= :djh order by iid ").arg(table), {{"djh", djh}});
}

} // namespace StoredList
