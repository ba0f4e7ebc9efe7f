/*
 * Tests the database against its own bookkeeping in two ways, by reading only. check looks at a
 * single state and returns one text per broken rule, so an empty list means nothing was found.
 * readStock takes a snapshot of stored totals and document sums, and compareStock takes an earlier
 * and a later snapshot and tests whether each total moved by as much as its documents did. Three
 * static lists drive the work and supply the table and column names that are put into the SQL.
 */
#include "maintenance/consistency.h"

#include "common/rounding.h"
#include "platform/dataset.h"
#include "platform/numformat.h"

#include <QSet>
#include <cmath>

namespace Consistency {

// In a single-row document a row with a number finds itself as its header, so of the tests in
// checkDocuments the one for duplicate numbers is left to report it. Empty total columns make that
// function return before it compares sums.
const QList<DocumentTables> &documents()
{
    static const QList<DocumentTables> list{
        {QStringLiteral("生产入库单"), QStringLiteral("s_yhprkhzb"), QStringLiteral("s_yhprkmxb"), true,
         QStringLiteral("je"), QStringLiteral("je")},
        {QStringLiteral("成品入库单"), QStringLiteral("s_yprkhzb"), QStringLiteral("s_yprkmxb"), true,
         QStringLiteral("sl"), QStringLiteral("sl")},
        // Single-row documents: the row is its own header and line.
        {QStringLiteral("原材料进货单"), QStringLiteral("s_yclrkb"), QStringLiteral("s_yclrkb"), false, {}, {}},
        {QStringLiteral("原材料领用单"), QStringLiteral("s_yclckb"), QStringLiteral("s_yclckb"), false, {}, {}},
    };
    return list;
}

const QList<StockTable> &stockTables()
{
    static const QList<StockTable> list{
        {QStringLiteral("产品库存"), QStringLiteral("s_yhpkcb"), QStringLiteral("yhpbh")},
        {QStringLiteral("原材料库存"), QStringLiteral("s_yclkcb"), QStringLiteral("yclbh")},
        {QStringLiteral("成品库存"), QStringLiteral("s_ypkcb"), QStringLiteral("spbh")},
        {QStringLiteral("加油卡余额"), QStringLiteral("w_kxxb"), QStringLiteral("kh")},
    };
    return list;
}

// Each entry ties a running total in a stock table to the line quantities that feed it. Sign 1
// means that the total grows with its lines; this holds for cksl too, which counts issued
// quantities upwards instead of reducing a stock. s_yclkcb therefore has two entries, one for each
// of its totals.
const QList<Ledger> &ledgers()
{
    static const QList<Ledger> list{
        {QStringLiteral("s_yhpkcb"), QStringLiteral("yhpbh"), QStringLiteral("rksl"), QStringLiteral("s_yhprkmxb"),
         QStringLiteral("yhpbh"), QStringLiteral("sl"), 1},
        {QStringLiteral("s_ypkcb"), QStringLiteral("spbh"), QStringLiteral("rksl"), QStringLiteral("s_yprkmxb"),
         QStringLiteral("spbh"), QStringLiteral("sl"), 1},
        {QStringLiteral("w_kxxb"), QStringLiteral("kh"), QStringLiteral("ye"), QStringLiteral("w_kczb"),
         QStringLiteral("kh"), QStringLiteral("czje"), 1},
        {QStringLiteral("s_yclkcb"), QStringLiteral("yclbh"), QStringLiteral("rksl"), QStringLiteral("s_yclrkb"),
         QStringLiteral("yclbh"), QStringLiteral("sl"), 1},
        {QStringLiteral("s_yclkcb"), QStringLiteral("yclbh"), QStringLiteral("cksl"), QStringLiteral("s_yclckb"),
         QStringLiteral("yclbh"), QStringLiteral("sl"), 1},
    };
    return list;
}

namespace {

// Rows of a statement as lists of field texts; table and column names come from the
// tables above, never from input.
QList<QStringList> rowsOf(TConnection &conn, const QString &sql)
{
    TDataSet q(QStringLiteral("consistency"), &conn);
    q.setSql(sql);
    q.open();
    return rowTexts(q);
}

// (code, number) pairs of a two-column statement.
QList<QPair<QString, double>> sumsOf(TConnection &conn, const QString &sql)
{
    TDataSet q(QStringLiteral("consistency"), &conn);
    q.setSql(sql);
    q.open();
    QList<QPair<QString, double>> out;
    for (q.first(); !q.eof(); q.next())
        out << qMakePair(q.field(0).asString(), q.field(1).asFloat());
    return out;
}

// The tolerance is relative to the larger value but never below 1e-9: at 2,000,000 it is 0.002, at
// 0.5 it is 1e-9. The allowance is added on top as an absolute amount. NaN compares as unequal.
bool nearlyEqual(double a, double b, double allowance = 0)
{
    const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= 1e-9 * scale + allowance;
}

QString number(double v) { return FormatGeneral(v); }

void checkDocuments(TConnection &conn, const DocumentTables &d, QStringList &out)
{
    // Grouping by number gives one message per lost header: three orphaned lines of one number are
    // reported once, with the count 3.
    for (const QStringList &r :
         rowsOf(conn, QStringLiteral("select m.djh, count(*) from %1 m where not exists "
                                     "(select 1 from %2 h where h.djh = m.djh) group by m.djh")
                          .arg(d.lineTable, d.headerTable)))
        out << QStringLiteral("%1: %2 line(s) of number '%3' in %4 have no header in %5")
                   .arg(d.title, r[1], r[0], d.lineTable, d.headerTable);
    if (d.linesRequired)
        for (const QStringList &r :
             rowsOf(conn, QStringLiteral("select h.djh from %1 h where not exists "
                                         "(select 1 from %2 m where m.djh = h.djh)")
                              .arg(d.headerTable, d.lineTable)))
            out << QStringLiteral("%1: header '%2' in %3 has no lines in %4").arg(d.title, r[0], d.headerTable, d.lineTable);
    // Headers sharing a number are each compared with the same line sum further down, so one
    // duplicate can also cause total messages.
    for (const QStringList &r :
         rowsOf(conn, QStringLiteral("select djh, count(*) from %1 group by djh having count(*) > 1").arg(d.headerTable)))
        out << QStringLiteral("%1: number '%2' is held by %3 headers in %4").arg(d.title, r[0], r[1], d.headerTable);
    if (d.headerTotal.isEmpty())
        return;
    TDataSet q(QStringLiteral("consistency"), &conn);
    // Headers without lines are found above.
    q.setSql(QStringLiteral("select h.djh, h.%1, (select sum(m.%2) from %3 m where m.djh = h.djh) from %4 h "
                            "where exists (select 1 from %3 m where m.djh = h.djh)")
                 .arg(d.headerTotal, d.lineTotal, d.lineTable, d.headerTable));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const double header = q.field(1).asFloat(), lines = q.field(2).asFloat();
        // The header stores its total as the window showed it (15 significant digits).
        double shown = 0;
        // The sum goes through the same text form before the comparison: lines of 0.1 and 0.2 add
        // up to 0.30000000000000004 in binary but are compared as 0.3.
        ParseDecimal(FormatGeneral(lines), &shown);
        // The finiteness test is needed because an infinite header would make the tolerance
        // infinite too and so pass nearlyEqual.
        if (!std::isfinite(header) || !nearlyEqual(header, shown))
            out << QStringLiteral("%1: header '%2' in %3 totals %4 but its lines add up to %5")
                       .arg(d.title, q.field(0).asString(), d.headerTable, number(header), number(lines));
    }
}

} // namespace

QStringList check(TConnection &conn)
{
    QStringList out;
    // Keeps one failing check, such as a missing table, from stopping the others: the exception
    // becomes a line of the result, and findings added before it stay.
    const auto guarded = [&](const QString &what, const std::function<void()> &work) {
        try {
            work();
        } catch (const std::exception &e) {
            out << QStringLiteral("%1: the check could not run: %2").arg(what, QString::fromUtf8(e.what()));
        }
    };
    if (conn.engine() == DbEngine::SQLite)
        guarded(QStringLiteral("integrity_check"), [&] {
            const QList<QStringList> r = rowsOf(conn, QStringLiteral("pragma integrity_check"));
            // SQLite answers with the single row "ok" for a sound file and otherwise with rows
            // describing the problems, which are passed on one by one.
            if (r.size() != 1 || r[0].value(0) != QLatin1String("ok"))
                for (const QStringList &line : r)
                    out << QStringLiteral("SQLite integrity_check: %1").arg(line.value(0));
        });
    for (const DocumentTables &d : documents())
        guarded(d.title, [&] { checkDocuments(conn, d, out); });
    for (const StockTable &s : stockTables())
        guarded(s.title, [&] {
            for (const QStringList &r :
                 rowsOf(conn, QStringLiteral("select %1, count(*) from %2 group by %1 having count(*) > 1").arg(s.code, s.table)))
                out << QStringLiteral("%1: code '%2' has %3 rows in %4").arg(s.title, r[0], r[1], s.table);
        });
    return out;
}

// Several stock rows with the same code are added together here; check is what reports them as
// duplicates. Totals and sums come from separate statements, so a write between them can later
// look like a difference.
StockState readStock(TConnection &conn)
{
    StockState st;
    for (const Ledger &l : ledgers()) {
        QHash<QString, double> &totals = st.totals[l.key()];
        for (const auto &p : sumsOf(conn, QStringLiteral("select %1, %2 from %3").arg(l.stockCode, l.total, l.stockTable)))
            totals[p.first] += p.second;
        QHash<QString, double> &docs = st.documents[l.key()];
        for (const auto &p : sumsOf(conn, QStringLiteral("select %1, sum(%2) from %3 group by %1")
                                              .arg(l.lineCode, l.lineQuantity, l.lineTable)))
            docs[p.first] += l.sign * p.second;
    }
    return st;
}

// Compares movements, not absolute values, so a gap that already existed in the first snapshot is
// not reported. With a total of 100 and documents of 40 before, and documents of 55 now, the total
// should be 100 + 55 - 40 = 115; a stored 112 is reported unless the allowance covers the 3.
// Removed lines work the same way with a negative movement.
QStringList compareStock(const StockState &before, const StockState &now,
                         const std::function<double(const QString &key, const QString &code)> &allowance)
{
    QStringList out;
    for (const Ledger &l : ledgers()) {
        const QString key = l.key();
        const QHash<QString, double> t0 = before.totals.value(key), t1 = now.totals.value(key);
        const QHash<QString, double> d0 = before.documents.value(key), d1 = now.documents.value(key);
        // Collects the codes of all four maps, so that a code present in just one snapshot is
        // still compared, its absent values counting as 0. Sorting gives the report a fixed order,
        // which QHash does not.
        QSet<QString> codes;
        for (const auto *h : {&t0, &t1, &d0, &d1})
            for (auto it = h->cbegin(); it != h->cend(); ++it)
                codes.insert(it.key());
        QStringList sortedCodes(codes.begin(), codes.end());
        sortedCodes.sort();
        for (const QString &code : sortedCodes) {
            const double expected = t0.value(code) + d1.value(code) - d0.value(code);
            const double actual = t1.value(code);
            // An empty function means no allowance; calling it would throw.
            const double allowed = allowance ? allowance(key, code) : 0.0;
            // A missing row whose documents changed gets its own message, whatever the allowance.
            // If the documents did not change, the next test reads the missing row as 0 and
            // reports it when the earlier total was not close to 0.
            if (d1.value(code) != d0.value(code) && !t1.contains(code))
                out << QStringLiteral("%1: code '%2' has document lines but no row").arg(key, code);
            else if (!nearlyEqual(actual, expected, allowed))
                out << QStringLiteral("%1 of '%2' is %3, but it was %4 and the documents since add %5 (expected %6)")
                           .arg(key, code, number(actual), number(t0.value(code)),
                                number(d1.value(code) - d0.value(code)), number(expected));
        }
    }
    return out;
}

double deleteResidue(double quantity) { return std::fabs(quantity - RoundToDigits(2, quantity)); }

} // namespace Consistency
