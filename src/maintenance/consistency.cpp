/*
 * Searches the stored documents, numbers, stock rows and freight rows for contradictions and
 * returns each finding as one line of text. Fixed descriptions of tables and columns drive the
 * general checks, while sales and purchases have checks of their own that rebuild what a save
 * should have written. Stock is judged by change instead: readStock takes a snapshot before and
 * another after some work, and compareStock tests whether the totals moved by as much as the
 * documents did. The statements built here only select; nothing is repaired.
 */
#include "maintenance/consistency.h"

#include "common/rounding.h"
#include "platform/dataset.h"
#include "platform/integrity.h"
#include "platform/numformat.h"

#include <QSet>
#include <cmath>

namespace Consistency {

namespace {
const QString SalesTitle = QStringLiteral("产品销售出库单");
const QString PurchaseTitle = QStringLiteral("原材料进货单");
const QString FreightTitle = QStringLiteral("司机运费");
}

// The list is built on the first call and shared afterwards. A row gives title, header table, line
// table, whether a header must have lines, and the total column of header and line. Where both
// tables are the same, a numbered row is its own header, so in practice only the duplicate check
// of checkDocuments can report it.
const QList<DocumentTables> &documents()
{
    static const QList<DocumentTables> list{
        {QStringLiteral("生产入库单"), QStringLiteral("s_yhprkhzb"), QStringLiteral("s_yhprkmxb"), true,
         QStringLiteral("je"), QStringLiteral("je")},
        {QStringLiteral("成品入库单"), QStringLiteral("s_yprkhzb"), QStringLiteral("s_yprkmxb"), true,
         QStringLiteral("sl"), QStringLiteral("sl")},
        // A sale without a line with a quantity is stored as a header alone.
        {SalesTitle, QStringLiteral("s_yhpckhzb"), QStringLiteral("s_yhpckmxb"), false, QStringLiteral("sl"),
         QStringLiteral("sl")},
        // Single-row documents: the row is its own header and line.
        {QStringLiteral("原材料进货单"), QStringLiteral("s_yclrkb"), QStringLiteral("s_yclrkb"), false, {}, {}},
        {QStringLiteral("原材料领用单"), QStringLiteral("s_yclckb"), QStringLiteral("s_yclckb"), false, {}, {}},
    };
    return list;
}

const QList<NumberedTable> &numberedTables()
{
    static const QList<NumberedTable> list{
        {QStringLiteral("资金往来"), QStringLiteral("dd_hkb"), QStringLiteral("zddh")},
        {QStringLiteral("日常收支"), QStringLiteral("s_rczcb"), QStringLiteral("djh")},
    };
    return list;
}

// Each code should have a single row here. readStock adds up rows with the same code, so a
// duplicate would go unnoticed in the stock comparison and is looked for separately in check().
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

// A ledger ties one total column of a stock table to the document lines that feed it. Receipts
// (rksl) and issues (cksl) are separate columns that both grow, which is why the issue ledgers
// also have sign 1. Ledgers on the same stock table need different keys, or readStock would mix
// their sums.
const QList<Ledger> &ledgers()
{
    static const QList<Ledger> list{
        {QStringLiteral("s_yhpkcb"), QStringLiteral("yhpbh"), QStringLiteral("rksl"), QStringLiteral("s_yhprkmxb"),
         QStringLiteral("yhpbh"), QStringLiteral("sl"), 1},
        {QStringLiteral("s_ypkcb"), QStringLiteral("spbh"), QStringLiteral("rksl"), QStringLiteral("s_yprkmxb"),
         QStringLiteral("spbh"), QStringLiteral("sl"), 1},
        {QStringLiteral("w_kxxb"), QStringLiteral("kh"), QStringLiteral("ye"), QStringLiteral("w_kczb"),
         QStringLiteral("kh"), QStringLiteral("czje"), 1},
        {QStringLiteral("s_yhpkcb"), QStringLiteral("yhpbh"), QStringLiteral("cksl"), QStringLiteral("s_yhpckmxb"),
         QStringLiteral("yhpbh"), QStringLiteral("sl"), 1},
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

// The tolerance is relative for large values and absolute below 1: at 1000000 a difference of
// 0.001 passes, at 0.5 only 0.000000001 does. The allowance is added on top in the unit of the
// values. A NaN on either side compares as unequal.
bool nearlyEqual(double a, double b, double allowance = 0)
{
    const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= 1e-9 * scale + allowance;
}

QString number(double v) { return FormatGeneral(v); }

// Runs up to four tests on one document kind: lines without a header, headers without lines,
// numbers held twice, and header totals that differ from their lines. Findings are appended to
// out, so those made before an exception are kept.
void checkDocuments(TConnection &conn, const DocumentTables &d, QStringList &out)
{
    // Grouping yields one finding per number with its line count instead of one per line. A line
    // whose number is null equals no header and is therefore reported too.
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
    for (const QStringList &r :
         rowsOf(conn, QStringLiteral("select djh, count(*) from %1 group by djh having count(*) > 1").arg(d.headerTable)))
        out << QStringLiteral("%1: number '%2' is held by %3 headers in %4").arg(d.title, r[0], r[1], d.headerTable);
    // Kinds without a total column end here; the statement below would otherwise be built with
    // empty column names.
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
        // The sum takes the same way through text as the stored total did: 0.1 + 0.2, held as
        // 0.30000000000000004, becomes 0.3 before it is compared.
        ParseDecimal(FormatGeneral(lines), &shown);
        // The finite test is needed on its own: an infinite header would make the tolerance in
        // nearlyEqual infinite as well and so pass as equal to any sum.
        if (!std::isfinite(header) || !nearlyEqual(header, shown))
            out << QStringLiteral("%1: header '%2' in %3 totals %4 but its lines add up to %5")
                       .arg(d.title, q.field(0).asString(), d.headerTable, number(header), number(lines));
    }
}

// The freight rows and the receipt of every sale, as its save writes them: a transport
// row when the plate and the driver's freight are given, a crane row when the crane
// driver and the crane fee are given, nothing else under its number; each with the
// product names of its lines. At most one receipt of a sale (qkdh, xh 1, "应收款"), with
// the amount received; none is fine (the receipts journal may have deleted it).
void checkSales(TConnection &conn, QStringList &out)
{
    // The names are joined in iid order because the result is compared as text with the stored
    // yclmc: lines A and B give "A;B;", and another order would count as a difference.
    QHash<QString, QString> names;   // djh -> "name;name;"
    for (const QStringList &r : rowsOf(conn, QStringLiteral("select djh, yhpmc from s_yhpckmxb order by iid")))
        names[r[0]] += r[1] + QLatin1Char(';');
    QHash<QString, QStringList> freight;   // djh -> "lx|cphm|sjxm|ysje|yclmc|bzsm", crane rows without cphm
    // Rows whose number belongs to no sale are left out here; checkFreightDocuments deals with
    // them.
    for (const QStringList &r :
         rowsOf(conn, QStringLiteral("select f.djh, f.lx, f.cphm, f.sjxm, f.ysje, f.yclmc, f.bzsm from s_sjgzb f "
                                     "where exists (select 1 from s_yhpckhzb h where h.djh = f.djh)"))) {
        // The plate of a crane row is blanked because the expected text has none, so a plate
        // stored there is not reported.
        const bool crane = r[1] == QStringLiteral("吊车司机");
        freight[r[0]] << QStringList{r[1], crane ? QString() : r[2], r[3], r[4], r[5], r[6]}.join(QLatin1Char('|'));
    }
    QHash<QString, QStringList> receipts;   // djh -> amounts
    for (const QStringList &r : rowsOf(conn, QStringLiteral("select qkdh, hkje from dd_hkb where xh = 1 and bz = '应收款' "
                                                            "and qkdh <> '' order by zddh")))
        receipts[r[0]] << r[1];

    TDataSet q(QStringLiteral("consistency"), &conn);
    q.setSql(QStringLiteral("select djh, cphm, sjxm, sjyfje, dzsjxm, dzje, ssje from s_yhpckhzb order by djh"));
    q.open();
    QSet<QString> sales;
    for (q.first(); !q.eof(); q.next()) {
        const QString djh = q.field(0).asString();
        // The set must be complete before the receipts are searched for unknown sales after this
        // loop.
        sales.insert(djh);
        QStringList expected;
        // Both conditions have to hold, otherwise no transport row is expected. Plate P1, driver
        // D, freight 200 and lines A and B expect "运输司机|P1|D|200|A;B;|"; the empty last part means
        // that bzsm must be empty. The amount is compared as text, not as a number.
        if (!q.field(1).asString().isEmpty() && q.field(3).asFloat() != 0)
            expected << QStringList{QStringLiteral("运输司机"), q.field(1).asString(), q.field(2).asString(),
                                    q.field(3).asString(), names.value(djh), QString()}
                            .join(QLatin1Char('|'));
        if (!q.field(4).asString().isEmpty() && q.field(5).asFloat() != 0)
            expected << QStringList{QStringLiteral("吊车司机"), QString(), q.field(4).asString(), q.field(5).asString(),
                                    names.value(djh), QString()}
                            .join(QLatin1Char('|'));
        QStringList stored = freight.value(djh);
        // Both lists are sorted so that the row order does not matter. Comparing whole lists also
        // reports a surplus row, even an exact copy of an expected one.
        stored.sort();
        expected.sort();
        if (stored != expected)
            out << QStringLiteral("%1: freight rows of '%2' in s_sjgzb are [%3] but the document asks for [%4]")
                       .arg(SalesTitle, djh, stored.join(QStringLiteral("; ")), expected.join(QStringLiteral("; ")));
        const QStringList amounts = receipts.value(djh);
        if (amounts.size() > 1)
            out << QStringLiteral("%1: '%2' has %3 receipts in dd_hkb").arg(SalesTitle, djh).arg(amounts.size());
        else if (amounts.size() == 1 && amounts[0] != q.field(6).asString())
            out << QStringLiteral("%1: the receipt of '%2' in dd_hkb is %3 but the amount received is %4")
                       .arg(SalesTitle, djh, amounts[0], q.field(6).asString());
    }
    // Only numbers starting with CK are looked at; any other qkdh is passed over. The hash has no
    // fixed order, so these findings may come in a different order on another run.
    for (auto it = receipts.cbegin(); it != receipts.cend(); ++it)
        if (!sales.contains(it.key()) && it.key().startsWith(QLatin1String("CK")))
            out << QStringLiteral("%1: a receipt in dd_hkb names '%2', which is not stored").arg(SalesTitle, it.key());
}

// The freight row of every raw-material purchase, as its save writes it: exactly one row
// under its number, with its material and quantity.
void checkPurchaseFreight(TConnection &conn, QStringList &out)
{
    QHash<QString, QStringList> freight;   // djh -> "yclbh|sl" of each row
    for (const QStringList &r :
         rowsOf(conn, QStringLiteral("select f.djh, f.yclbh, f.sl from s_sjgzb f "
                                     "where exists (select 1 from s_yclrkb p where p.djh = f.djh) order by f.iid")))
        freight[r[0]] << r[1] + QLatin1Char('|') + r[2];
    // Material and quantity are compared as one text: material M1 with quantity 5 expects exactly
    // "M1|5". The order of the tests matters, since rows[0] may only be read once the list is
    // known to hold one row.
    for (const QStringList &r : rowsOf(conn, QStringLiteral("select djh, yclbh, sl from s_yclrkb order by djh"))) {
        const QStringList rows = freight.value(r[0]);
        const QString expected = r[1] + QLatin1Char('|') + r[2];
        if (rows.isEmpty())
            out << QStringLiteral("%1: purchase '%2' in s_yclrkb has no freight row in s_sjgzb").arg(PurchaseTitle, r[0]);
        else if (rows.size() > 1)
            out << QStringLiteral("%1: purchase '%2' in s_yclrkb has %3 freight rows in s_sjgzb")
                       .arg(PurchaseTitle, r[0]).arg(rows.size());
        else if (rows[0] != expected)
            out << QStringLiteral("%1: the freight row of '%2' in s_sjgzb carries %3 but the purchase %4")
                       .arg(PurchaseTitle, r[0], rows[0], expected);
    }
}

// Freight rows are written only by the saves of sales and purchases, under their numbers;
// one whose document is gone was left behind by a delete or a save that did not finish.
void checkFreightDocuments(TConnection &conn, QStringList &out)
{
    // Both lookups must fail, because sales and purchases share s_sjgzb. A row with a null number
    // matches neither and is reported.
    for (const QStringList &r :
         rowsOf(conn, QStringLiteral("select f.djh, count(*) from s_sjgzb f "
                                     "where not exists (select 1 from s_yhpckhzb h where h.djh = f.djh) "
                                     "and not exists (select 1 from s_yclrkb p where p.djh = f.djh) group by f.djh")))
        out << QStringLiteral("%1: %2 freight row(s) of number '%3' in s_sjgzb have no sale in s_yhpckhzb "
                              "and no purchase in s_yclrkb")
                   .arg(FreightTitle, r[1], r[0]);
}

} // namespace

// Runs every check in turn on the given connection. An empty result means that all of them ran and
// found nothing, since a check that fails adds a line of its own.
QStringList check(TConnection &conn)
{
    QStringList out;
    // An exception ends only the check that threw it: its message becomes a finding and the next
    // check still runs, so one missing table does not hide the state of the others.
    const auto guarded = [&](const QString &what, const std::function<void()> &work) {
        try {
            work();
        } catch (const std::exception &e) {
            out << QStringLiteral("%1: the check could not run: %2").arg(what, QString::fromUtf8(e.what()));
        }
    };
    // The engine's own check of its storage first (SQLite's file; nothing on PostgreSQL).
    guarded(QStringLiteral("integrity_check"), [&] {
        for (const QString &fault : storageFaults(conn))
            out << QStringLiteral("SQLite integrity_check: %1").arg(fault);
    });
    for (const DocumentTables &d : documents())
        guarded(d.title, [&] { checkDocuments(conn, d, out); });
    guarded(SalesTitle, [&] { checkSales(conn, out); });
    guarded(PurchaseTitle, [&] { checkPurchaseFreight(conn, out); });
    guarded(FreightTitle, [&] { checkFreightDocuments(conn, out); });
    for (const NumberedTable &n : numberedTables())
        guarded(n.title, [&] {
            // Nulls are excluded because "group by" puts them into one group: three rows without a
            // number would otherwise look like one number held three times.
            for (const QStringList &r :
                 rowsOf(conn, QStringLiteral("select %1, count(*) from %2 where %1 is not null group by %1 having count(*) > 1")
                                  .arg(n.number, n.table)))
                out << QStringLiteral("%1: number '%2' is held by %3 rows in %4").arg(n.title, r[0], r[1], n.table);
        });
    for (const StockTable &s : stockTables())
        guarded(s.title, [&] {
            for (const QStringList &r :
                 rowsOf(conn, QStringLiteral("select %1, count(*) from %2 group by %1 having count(*) > 1").arg(s.code, s.table)))
                out << QStringLiteral("%1: code '%2' has %3 rows in %4").arg(s.title, r[0], r[1], s.table);
        });
    return out;
}

// Takes the snapshot for compareStock: per ledger the stored totals and the document sums, both by
// code. The statements run one after another and no transaction is opened here, so a document
// stored in between could be counted on one side only.
StockState readStock(TConnection &conn)
{
    StockState st;
    for (const Ledger &l : ledgers()) {
        QHash<QString, double> &totals = st.totals[l.key()];
        // Adding instead of assigning keeps the full amount when a code has several stock rows.
        for (const auto &p : sumsOf(conn, QStringLiteral("select %1, %2 from %3").arg(l.stockCode, l.total, l.stockTable)))
            totals[p.first] += p.second;
        QHash<QString, double> &docs = st.documents[l.key()];
        for (const auto &p : sumsOf(conn, QStringLiteral("select %1, sum(%2) from %3 group by %1")
                                              .arg(l.lineCode, l.lineQuantity, l.lineTable)))
            docs[p.first] += l.sign * p.second;
    }
    return st;
}

// Compares movements, not absolute amounts, so a total that already disagreed with its documents
// in the first snapshot is not reported again. With a total of 10 and document sums going from 7
// to 12, the expected total is 10 + 12 - 7 = 15; 14 would be reported.
QStringList compareStock(const StockState &before, const StockState &now,
                         const std::function<double(const QString &key, const QString &code)> &allowance)
{
    QStringList out;
    for (const Ledger &l : ledgers()) {
        const QString key = l.key();
        const QHash<QString, double> t0 = before.totals.value(key), t1 = now.totals.value(key);
        const QHash<QString, double> d0 = before.documents.value(key), d1 = now.documents.value(key);
        // Codes are gathered from all four maps, so one that has disappeared from the stock table
        // or from the documents is still examined.
        QSet<QString> codes;
        for (const auto *h : {&t0, &t1, &d0, &d1})
            for (auto it = h->cbegin(); it != h->cend(); ++it)
                codes.insert(it.key());
        QStringList sortedCodes(codes.begin(), codes.end());
        // Sorting gives the findings a repeatable order, which the set does not have.
        sortedCodes.sort();
        for (const QString &code : sortedCodes) {
            const double expected = t0.value(code) + d1.value(code) - d0.value(code);
            const double actual = t1.value(code);
            // The allowance function is optional; calling an empty std::function would throw.
            const double allowed = allowance ? allowance(key, code) : 0.0;
            // This test comes first, because a missing row reads as 0 and would otherwise be
            // reported as a wrong total. If the documents did not change, a vanished row is only
            // noticed through its total: one that held 5 is reported, one that held 0 is not.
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

// What rounding takes from or adds to a quantity, without its sign, so that it can serve as an
// allowance. If 1.234 is rounded to 1.23 the result is 0.004; it is 0 when rounding changes
// nothing.
double deleteResidue(double quantity) { return std::fabs(quantity - RoundToDigits(2, quantity)); }

} // namespace Consistency
