/*
 * Classifies statement rows and runs the fixed SQL that empties the two working tables or opens a
 * caller's dataset on them. Each open function closes the dataset it is given, replaces its SQL
 * and opens it again, so an earlier result and cursor position are lost. Clear works through the
 * shared query qupbd instead.
 */
#include "finance/workingtables.h"

#include "data/dbware.h"
#include "finance/partykinds.h"
#include "platform/dataset.h"

namespace WorkingTables {

RowKind rowKindOf(const PartyKind &kind, const QString &strdrq, const QString &djh, const QString &spmc)
{
    if (strdrq == OpeningMark)
        return RowKind::Opening;
    if (strdrq == SubtotalMark)
        return RowKind::Subtotal;
    if (strdrq == TotalMark)
        return RowKind::Total;
    // The marks are tested before djh, and djh before spmc: a row with a document number is a
    // Document even if its spmc equals the payment label.
    if (!djh.isEmpty())
        return RowKind::Document;
    if (spmc == kind.paymentLabel)
        return RowKind::Payment;
    if (spmc == kind.lateLabel)
        return RowKind::LatePayment;
    return RowKind::Other;
}

void Clear()
{
    auto empty = [] {
        TDataSet *q = dbhouse->qupbd;
        q->close();
        q->setSql(QStringLiteral("delete from x_cwmxb "));
        q->execSql();
        q->setSql(QStringLiteral("delete from x_cwhzb "));
        q->execSql();
    };
    // An outer transaction stays with its owner to commit; otherwise both deletes share one of
    // their own.
    if (dbhouse->bdado.inTransaction()) {
        empty();
        return;
    }
    TTransaction tx(dbhouse->bdado);
    empty();
    tx.commit();
}

void OpenStatement(TDataSet *q)
{
    q->close();
    q->setSql(QStringLiteral("select * from x_cwmxb order by pxdrq, iid "));
    q->open();
}

void OpenSummaries(TDataSet *q, SummaryFilter filter)
{
    q->close();
    switch (filter) {
    case SummaryFilter::All:
        q->setSql(QStringLiteral("select * from x_cwhzb    order by iid "));
        break;
    case SummaryFilter::Owing:
        q->setSql(QStringLiteral("select * from x_cwhzb where bqjyje> :t0  order by iid "));
        q->setParam(QStringLiteral("t0"), 0.0);
        break;
    // A balance of exactly 0 belongs here, not under Owing; a null balance would match neither
    // filter.
    case SummaryFilter::Settled:
        q->setSql(QStringLiteral("select * from x_cwhzb where bqjyje<= :t0  order by iid "));
        q->setParam(QStringLiteral("t0"), 0.0);
        break;
    }
    q->open();
}

void OpenPartyRows(TDataSet *q, const QString &code)
{
    q->close();
    q->setSql(QStringLiteral("select * from x_cwmxb where khbh= :khbh  order by iid "));
    q->setParam(QStringLiteral("khbh"), code);
    q->open();
}

} // namespace WorkingTables
