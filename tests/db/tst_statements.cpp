// Statements of customers, suppliers and drivers on both engines: the rows of a single
// statement in statement order, the batch in writing order, the texts of each kind, the
// checks, the summary filters, and the reconciliation of generated histories.
#include "financerows.h"
#include "testdb.h"

#include "common/rounding.h"
#include "data/dbware.h"
#include "finance/partykinds.h"
#include "finance/statement.h"
#include "finance/workingtables.h"
#include "platform/dataset.h"
#include "platform/numformat.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>
#include <cmath>

using namespace Statement;
using WorkingTables::SummaryFilter;

namespace {

// The day is fixed because the sort keys of the opening, late, after-final and total rows are
// offsets from it. The same constant goes into the builds through context() and into sortKey(), so
// the expected rows hold whatever day the tests run.
const QDate Today(2024, 7, 1);
// The operator's name has to come back in zdr of the summary rows, which batchWritingOrder() looks
// up as literal text, as it does the date above.
const QString Operator = QStringLiteral("张会计");

RunContext context() { return {Today, Operator, {}}; }

// One fixed code per kind. The driver case leaves the switch and falls to the last return, so the
// function returns a value on every path.
QString partyCode(PartyKindId k)
{
    switch (k) {
    case PartyKindId::Customer:
        return QStringLiteral("K0001");
    case PartyKindId::Supplier:
        return QStringLiteral("G0001");
    case PartyKindId::Driver:
        break;
    }
    return QStringLiteral("沪A1234");
}

// Used only to prefix the names of data rows, so that a failing case tells which kind it ran for.
QString kindName(PartyKindId k)
{
    return k == PartyKindId::Customer ? QStringLiteral("customers")
                                      : k == PartyKindId::Supplier ? QStringLiteral("suppliers") : QStringLiteral("drivers");
}

const QList<PartyKindId> AllKinds{PartyKindId::Customer, PartyKindId::Supplier, PartyKindId::Driver};

// The party in its register.
void registerParty(DbFixture &fx, PartyKindId k, const QString &code, const QString &name,
                   const QString &category = QStringLiteral("运输司机"))
{
    // The category argument counts for drivers only: a customer has none and a supplier gets 供货商
    // whatever the caller passes. Suppliers and drivers go into the same register and differ there
    // by this text.
    if (k == PartyKindId::Customer)
        FinanceRows::customer(fx.business(), code, name);
    else
        FinanceRows::gys(fx.business(), code, name, k == PartyKindId::Supplier ? QStringLiteral("供货商") : category);
}

// A debit document of the party, as the kind's save writes it.
void document(DbFixture &fx, PartyKindId k, const QString &code, const QString &djh, const QString &drq, double amount)
{
    // A purchase takes a quantity and a price, not an amount, so quantity 1 at the price of the
    // amount gives a document of just that amount. This lets one fixture line mean the same debit
    // for the three kinds.
    switch (k) {
    case PartyKindId::Customer:
        FinanceRows::sale(fx.business(), djh, drq, code, amount, {QStringLiteral("甲砖")});
        break;
    case PartyKindId::Supplier:
        FinanceRows::purchase(fx.business(), djh, drq, code, 1, amount);
        break;
    case PartyKindId::Driver:
        FinanceRows::freight(fx.business(), djh, drq, code, amount);
        break;
    }
}

// A receipt of a customer, a payment to a supplier or to a driver.
void movement(DbFixture &fx, PartyKindId k, const QString &code, const QString &zddh, const QString &djrq, double amount,
              const QString &zy = QStringLiteral("货款"))
{
    // Customers' movements are booked as 应收款, those of suppliers and drivers as 应付款. Between the
    // last two only the final text differs: empty for a supplier, 运输司机 for a driver.
    switch (k) {
    case PartyKindId::Customer:
        FinanceRows::movement(fx.business(), zddh, djrq, code, QStringLiteral("应收款"), amount, zy);
        break;
    case PartyKindId::Supplier:
        FinanceRows::movement(fx.business(), zddh, djrq, code, QStringLiteral("应付款"), amount, zy, QStringLiteral(""));
        break;
    case PartyKindId::Driver:
        FinanceRows::movement(fx.business(), zddh, djrq, code, QStringLiteral("应付款"), amount, zy, QStringLiteral("运输司机"));
        break;
    }
}

// Fixture lines: "D <date> <number> <amount>" a document, "M <date> <number> <amount>" a
// movement; a date may carry a time as 2024-03-31T15:30:00.
void load(DbFixture &fx, PartyKindId k, const QString &code, const QStringList &lines)
{
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char(' '));
        // The line is split at spaces, so a time is joined to its date by T and the space is put
        // back here: "D 2024-03-31T15:30:00 CK2 80" stores the date text "2024-03-31 15:30:00".
        // The QString copy is needed because replace() changes its object and the list is const.
        const QString date = QString(f[1]).replace(QLatin1Char('T'), QLatin1Char(' '));
        if (f[0] == QLatin1String("D"))
            document(fx, k, code, f[2], date, f[3].toDouble());
        else
            movement(fx, k, code, f[2], date, f[3].toDouble());
    }
}

// Null and 0 stay apart in the expected texts: a balance column that does not apply is null and
// shows ~, while a balance of nothing owed shows 0.
QString num(const QVariant &v) { return v.isNull() ? QStringLiteral("~") : FormatGeneral(v.toDouble()); }

// The sort key as a date, or O, L, A, Z for the offsets from today of the opening row, the
// late payment rows, the payments after the final document month and the total row.
QString sortKey(const QString &pxdrq)
{
    // A text that is no such date gives an invalid QDate, which equals none of the four offset
    // days, so the text is returned unchanged. A real date that falls on one of the offset days
    // would show as its letter, so fixture dates have to keep clear of them.
    const QDate d = QDate::fromString(pxdrq, QStringLiteral("yyyy-MM-dd"));
    if (d == Today.addDays(WorkingTables::OpeningSortDays))
        return QStringLiteral("O");
    if (d == Today.addDays(WorkingTables::LateSortDays))
        return QStringLiteral("L");
    if (d == Today.addDays(WorkingTables::AfterFinalSortDays))
        return QStringLiteral("A");
    if (d == Today.addDays(WorkingTables::TotalSortDays))
        return QStringLiteral("Z");
    return pxdrq;
}

// Statement rows as "strdrq|djh|spmc|je|yfkje|qkje|ye|pxdrq": spmc D for a document's item
// text, P for the payment label, L for the late label; ~ for null.
QStringList statementRows(DbFixture &fx, const PartyKind &kind, const QString &sql)
{
    // Item texts and labels differ between the kinds, and replacing them by D, P and L lets one
    // expected list serve customers, suppliers and drivers. The texts themselves are checked in
    // documentTexts().
    TDataSet q(QStringLiteral("rows"), &fx.local());
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        const QString djh = q.fieldByName("djh").asString();
        QString spmc = q.fieldByName("spmc").asString();
        // The document number decides first, so a document's item text is never compared with the
        // labels. Opening, subtotal and total rows match none of the branches and keep the text
        // they hold, which the expected rows show as empty.
        if (!djh.isEmpty())
            spmc = QStringLiteral("D");
        else if (spmc == kind.paymentLabel)
            spmc = QStringLiteral("P");
        else if (spmc == kind.lateLabel)
            spmc = QStringLiteral("L");
        out << QStringList{q.fieldByName("strdrq").asString(), djh, spmc, num(q.fieldByName("je").value()),
                           num(q.fieldByName("yfkje").value()), num(q.fieldByName("qkje").value()),
                           num(q.fieldByName("ye").value()), sortKey(q.fieldByName("pxdrq").asString())}
                   .join(QLatin1Char('|'));
    }
    return out;
}

QStringList inStatementOrder(DbFixture &fx, const PartyKind &kind)
{
    // The keys are yyyy-MM-dd texts, so sorting them as text sorts them by date. Rows with equal
    // keys keep their writing order through iid: documents before the payments of the same day,
    // and the subtotal after both.
    return statementRows(fx, kind, QStringLiteral("select * from x_cwmxb order by pxdrq, iid"));
}

QStringList partyRows(DbFixture &fx, const PartyKind &kind, const QString &code)
{
    // This gives a whole statement only after a batch build. In a single statement the opening,
    // subtotal and total rows have an empty khbh, so the condition would leave them out.
    return statementRows(fx, kind, QStringLiteral("select * from x_cwmxb where khbh='%1' order by iid").arg(code));
}

// Summary rows as "khbh|khmc|sqje|sqye|bqxsje|bqfkje|bqjyje|ye".
QStringList summaries(DbFixture &fx, SummaryFilter filter = SummaryFilter::All)
{
    // The rows are read through OpenSummaries() instead of a query of the test's own, so both its
    // filter and its row order are part of what the callers compare.
    TDataSet q(QStringLiteral("sums"), &fx.local());
    WorkingTables::OpenSummaries(&q, filter);
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << QStringList{q.fieldByName("khbh").asString(), q.fieldByName("khmc").asString(),
                           num(q.fieldByName("sqje").value()), num(q.fieldByName("sqye").value()),
                           num(q.fieldByName("bqxsje").value()), num(q.fieldByName("bqfkje").value()),
                           num(q.fieldByName("bqjyje").value()), num(q.fieldByName("ye").value())}
                   .join(QLatin1Char('|'));
    return out;
}

int localCount(DbFixture &fx, const QString &sql) { return fx.scalarLocal(sql).toInt(); }

// The name is handed to the build and not looked up here, so callers can make a statement for a
// party they never registered. The build replaces what the working tables held, so a test has to
// read an earlier statement before calling this again.
Figures single(const PartyKind &kind, const QString &code, const QString &start, const QString &end,
               const QString &name = QStringLiteral("甲方"))
{
    return BuildPartyStatement(kind, {code, name, start, end}, context());
}

} // namespace

// Qt Test calls a slot named like a test with _data added before that test and runs the test once
// for each row it supplies. Each test creates its own DbFixture, so no test relies on rows left by
// another, and within one test the order of builds and reads matters.
class TestStatements : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase() before the first test function, so the engine requirement is
    // settled before a fixture is created.
    void initTestCase() { TestDb::requireEngine(); }
    void statementRows_data();
    void statementRows();
    void batchWritingOrder();
    void documentTexts_data();
    void documentTexts();
    void checks_data();
    void checks();
    void periodNotADate_data();
    void periodNotADate();
    void batchParties();
    void itemTextsAndNumbersInTextOrder();
    void batchFilters();
    void emptyTextsNeverNull();
    void partyLinesAreReadThroughAnIndex();
    void reconciliation_data();
    void reconciliation();
};

// The expected rows are written once and run for the three kinds, which works because
// statementRows() masks the texts that differ between them. A row in the list stands at its place
// by pxdrq and then iid, so a wrong sort key shows as a wrong order as well as a wrong last field.
void TestStatements::statementRows_data()
{
    // The kind travels as an int, which QTest columns take without registering the enum as a
    // metatype. The test casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("fixture");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("summary");   // sqje|sqye|bqxsje|bqfkje|bqjyje|ye

    // One scenario: the period, the fixture lines for load(), the full statement in sorted order
    // and the one summary row it must leave.
    struct Case {
        const char *name;
        QString start, end;
        QStringList fixture, rows;
        QString summary;
    };
    // Take documents of 100 in March and 200 in May with 30 paid in April. March's subtotal is
    // keyed 2024-03-31, while May, the final document month, closes at the period end, 2024-06-30.
    // April has no document, so the 30 becomes a late row keyed L: it is in no subtotal but counts
    // in the total, 300 - 30 = 270. A movement in a month after May would be keyed A instead.
    const QList<Case> cases{
        {"neither documents nor movements", "2024-03-01", "2024-06-30", {},
         {"上期余额(欠款)|||0|0|0|~|O", "小计|||0|0|~|~|2024-06-30", "总计|||0|0|0|~|Z"}, "0|~|0|0|0|~"},
        {"movements without documents", "2024-03-01", "2024-06-30",
         {"M 2024-04-02 CW2 50", "M 2024-05-03 CW1 20"},
         {"上期余额(欠款)|||0|0|0|~|O", "小计|||0|0|~|~|2024-06-30", "2024-05-03||P|~|20|~|~|A",
          "2024-04-02||P|~|50|~|~|A", "总计|||0|70|0|70|Z"},
         "0|~|0|70|0|70"},
        {"documents in March and May, a movement in April", "2024-03-01", "2024-06-30",
         {"D 2024-03-05 CK1 100", "D 2024-05-10 CK2 200", "M 2024-04-15 CW1 30"},
         {"上期余额(欠款)|||0|0|0|~|O", "2024-03-05|CK1|D|100|~|~|~|2024-03-05", "小计|||100|0|~|~|2024-03-31",
          "2024-05-10|CK2|D|200|~|~|~|2024-05-10", "小计|||200|0|~|~|2024-06-30", "2024-04-15||L|~|30|~|~|L",
          "总计|||300|30|270|~|Z"},
         "0|~|300|30|270|~"},
        // The first day of the final document month is in that month: a payment row of it.
        {"a movement on the first day of the final document month", "2024-03-01", "2024-06-30",
         {"D 2024-03-05 CK1 100", "D 2024-05-10 CK2 200", "M 2024-05-01 CW1 30"},
         {"上期余额(欠款)|||0|0|0|~|O", "2024-03-05|CK1|D|100|~|~|~|2024-03-05", "小计|||100|0|~|~|2024-03-31",
          "2024-05-01||P|~|30|~|~|2024-05-01", "2024-05-10|CK2|D|200|~|~|~|2024-05-10", "小计|||200|30|~|~|2024-06-30",
          "总计|||300|30|270|~|Z"},
         "0|~|300|30|270|~"},
        {"a movement after the last document month", "2024-03-01", "2024-06-30",
         {"D 2024-03-05 CK1 100", "M 2024-05-20 CW1 40"},
         {"上期余额(欠款)|||0|0|0|~|O", "2024-03-05|CK1|D|100|~|~|~|2024-03-05", "小计|||100|0|~|~|2024-06-30",
          "2024-05-20||P|~|40|~|~|A", "总计|||100|40|60|~|Z"},
         "0|~|100|40|60|~"},
        // The summary row agrees with the total row: 20 owed at the end, the opening credit in sqye.
        {"a credit before the period", "2024-03-01", "2024-06-30",
         {"D 2024-02-10 CK0 50", "M 2024-02-20 CW0 100", "D 2024-03-05 CK1 100", "M 2024-03-06 CW1 30"},
         {"上期余额(欠款)|||50|100|0|50|O", "2024-03-05|CK1|D|100|~|~|~|2024-03-05", "2024-03-06||P|~|30|~|~|2024-03-06",
          "小计|||100|30|~|~|2024-06-30", "总计|||100|30|20|~|Z"},
         "0|50|100|30|20|~"},
        {"a credit at the period end", "2024-03-01", "2024-06-30",
         {"D 2024-02-10 CK0 10", "D 2024-03-05 CK1 20", "M 2024-03-06 CW1 100"},
         {"上期余额(欠款)|||10|0|10|~|O", "2024-03-05|CK1|D|20|~|~|~|2024-03-05", "2024-03-06||P|~|100|~|~|2024-03-06",
          "小计|||20|100|~|~|2024-06-30", "总计|||20|100|0|70|Z"},
         "10|~|20|100|0|70"},
        {"a period starting on the 15th", "2024-03-15", "2024-06-30",
         {"D 2024-03-10 CK0 40", "M 2024-03-12 CW0 15", "M 2024-03-16 CW1 25", "D 2024-03-20 CK1 100",
          "D 2024-04-05 CK2 60"},
         {"上期余额(欠款)|||40|15|25|~|O", "2024-03-16||P|~|25|~|~|2024-03-16", "2024-03-20|CK1|D|100|~|~|~|2024-03-20",
          "小计|||100|25|~|~|2024-03-31", "2024-04-05|CK2|D|60|~|~|~|2024-04-05", "小计|||60|0|~|~|2024-06-30",
          "总计|||160|25|160|~|Z"},
         "25|~|160|25|160|~"},
        {"a period ending on the 10th", "2024-03-01", "2024-05-10",
         {"D 2024-04-20 CK1 100", "D 2024-05-08 CK2 50", "M 2024-05-09 CW1 20", "M 2024-05-11 CW2 99"},
         {"上期余额(欠款)|||0|0|0|~|O", "2024-04-20|CK1|D|100|~|~|~|2024-04-20", "小计|||100|0|~|~|2024-04-30",
          "2024-05-08|CK2|D|50|~|~|~|2024-05-08", "2024-05-09||P|~|20|~|~|2024-05-09", "小计|||50|20|~|~|2024-05-10",
          "总计|||150|20|130|~|Z"},
         "0|~|150|20|130|~"},
        {"two documents and a movement on one date", "2024-03-01", "2024-06-30",
         {"D 2024-03-05 CK2 10", "M 2024-03-05 CW1 5", "D 2024-03-05 CK1 20"},
         {"上期余额(欠款)|||0|0|0|~|O", "2024-03-05|CK1|D|20|~|~|~|2024-03-05", "2024-03-05|CK2|D|10|~|~|~|2024-03-05",
          "2024-03-05||P|~|5|~|~|2024-03-05", "小计|||30|5|~|~|2024-06-30", "总计|||30|5|25|~|Z"},
         "0|~|30|5|25|~"},
        // Each row rounds its movement, halves to even; the month rounds the raw sum.
        {"movements with three decimals", "2024-03-01", "2024-06-30",
         {"D 2024-03-05 CK1 100", "M 2024-03-06 CW1 0.125", "M 2024-03-07 CW2 0.125"},
         {"上期余额(欠款)|||0|0|0|~|O", "2024-03-05|CK1|D|100|~|~|~|2024-03-05", "2024-03-06||P|~|0.12|~|~|2024-03-06",
          "2024-03-07||P|~|0.12|~|~|2024-03-07", "小计|||100|0.25|~|~|2024-06-30", "总计|||100|0.24|99.76|~|Z"},
         "0|~|100|0.24|99.76|~"},
        {"a start after the end", "2024-06-30", "2024-03-01", {"D 2024-03-05 CK1 100", "M 2024-04-01 CW1 30"},
         {"上期余额(欠款)|||100|30|70|~|O", "小计|||0|0|~|~|2024-03-01", "总计|||0|0|70|~|Z"}, "70|~|0|0|70|~"},
        // The final document month is found from the documents, not from the sort keys.
        {"a period more than ten years back", "2010-01-01", "2010-03-31",
         {"D 2010-01-10 CK1 100", "M 2010-01-20 CW1 30", "M 2010-02-10 CW2 5", "D 2010-03-05 CK2 50",
          "M 2010-03-06 CW3 20"},
         {"2010-01-10|CK1|D|100|~|~|~|2010-01-10", "2010-01-20||P|~|30|~|~|2010-01-20", "小计|||100|30|~|~|2010-01-31",
          "2010-03-05|CK2|D|50|~|~|~|2010-03-05", "2010-03-06||P|~|20|~|~|2010-03-06", "小计|||50|20|~|~|2010-03-31",
          "上期余额(欠款)|||0|0|0|~|O", "2010-02-10||L|~|5|~|~|L", "总计|||150|55|95|~|Z"},
         "0|~|150|55|95|~"},
        {"a period ending more than 3000 days after today", "2024-03-01", "2033-01-31",
         {"D 2024-03-05 CK1 100", "M 2024-04-15 CW1 30", "D 2024-05-10 CK2 200"},
         {"上期余额(欠款)|||0|0|0|~|O", "2024-03-05|CK1|D|100|~|~|~|2024-03-05", "小计|||100|0|~|~|2024-03-31",
          "2024-05-10|CK2|D|200|~|~|~|2024-05-10", "2024-04-15||L|~|30|~|~|L", "小计|||200|0|~|~|2033-01-31",
          "总计|||300|30|270|~|Z"},
         "0|~|300|30|270|~"},
        {"a period starting more than 3650 days before today", "2014-01-01", "2024-06-30",
         {"D 2014-02-10 CK1 100", "D 2024-03-05 CK2 50"},
         {"2014-02-10|CK1|D|100|~|~|~|2014-02-10", "小计|||100|0|~|~|2014-02-28", "上期余额(欠款)|||0|0|0|~|O",
          "2024-03-05|CK2|D|50|~|~|~|2024-03-05", "小计|||50|0|~|~|2024-06-30", "总计|||150|0|150|~|Z"},
         "0|~|150|0|150|~"},
        // A document of the last day counts in the period, with its time in the date text.
        {"a document on the last day with a time of day", "2024-03-01", "2024-03-31",
         {"D 2024-03-10 CK1 20", "D 2024-03-31T15:30:00 CK2 80", "M 2024-03-31 CW1 10"},
         {"上期余额(欠款)|||0|0|0|~|O", "2024-03-10|CK1|D|20|~|~|~|2024-03-10",
          "2024-03-31 15:30:00|CK2|D|80|~|~|~|2024-03-31", "2024-03-31||P|~|10|~|~|2024-03-31",
          "小计|||100|10|~|~|2024-03-31", "总计|||100|10|90|~|Z"},
         "0|~|100|10|90|~"},
        {"a document with a time of day on the day after the period", "2024-03-01", "2024-03-31",
         {"D 2024-03-10 CK1 20", "D 2024-04-01T08:00:00 CK2 80"},
         {"上期余额(欠款)|||0|0|0|~|O", "2024-03-10|CK1|D|20|~|~|~|2024-03-10", "小计|||20|0|~|~|2024-03-31",
          "总计|||20|0|20|~|Z"},
         "0|~|20|0|20|~"},
    };
    // Each scenario is crossed with each kind, so a new one must be expressible by documents and
    // movements that load() can write for the three of them.
    for (PartyKindId k : AllKinds)
        for (const Case &c : cases)
            QTest::newRow(qPrintable(kindName(k) + ": " + c.name))
                << int(k) << c.start << c.end << c.fixture << c.rows << c.summary;
}

void TestStatements::statementRows()
{
    QFETCH(int, kind);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, fixture);
    QFETCH(QStringList, rows);
    QFETCH(QString, summary);
    DbFixture fx;
    const PartyKind &k = PartyKind::of(PartyKindId(kind));
    const QString code = partyCode(k.id);
    // The party is not put in its register: a single statement takes code and name from its input.
    // The rows added next for the longer code, K0001X beside K0001, would turn up if codes were
    // matched by prefix.
    load(fx, k.id, code, fixture);
    // Another party's rows never reach the statement.
    load(fx, k.id, code + "X", {"D 2024-03-07 XX1 1000", "M 2024-03-08 XW1 500"});
    // Nor do the party code's movements of the other kind, before the period or in it.
    const QString otherKind = k.id == PartyKindId::Customer ? QStringLiteral("应付款") : QStringLiteral("应收款");
    // The two amounts cover both places a wrong kind could leak into. 2009-06-01 lies before the
    // earliest start of the cases, 2010-01-01, so 700 would appear in the opening row, and 900 on
    // 2024-03-09 would appear as a payment in the periods around that day.
    FinanceRows::movement(fx.business(), "XW2", "2009-06-01", code, otherKind, 700, "货款", "");
    FinanceRows::movement(fx.business(), "XW3", "2024-03-09", code, otherKind, 900, "货款", "");

    const Figures f = single(k, code, start, end, QStringLiteral("甲方"));
    QCOMPARE(inStatementOrder(fx, k), rows);
    // Comparing with a list of one entry also requires that the build left exactly one summary
    // row.
    QCOMPARE(summaries(fx), QStringList{code + "|甲方|" + summary});
    const QStringList s = summary.split('|');
    // The summary keeps amounts owed and credits in separate columns, while Figures holds one
    // signed balance. For "0|50|100|30|20|~" the opening is 0 - 50 = -50 and the closing 20; for
    // "10|~|20|100|0|70" they are 10 and 0 - 70 = -70. A null column counts as 0.
    const double credit = s[1] == "~" ? 0 : s[1].toDouble(), closingCredit = s[5] == "~" ? 0 : s[5].toDouble();
    QCOMPARE(FormatGeneral(f.opening), FormatGeneral(s[0].toDouble() - credit));
    QCOMPARE(FormatGeneral(f.closing), FormatGeneral(s[4].toDouble() - closingCredit));
    // The marker rows lost the party's code and name; the others keep them.
    QCOMPARE(localCount(fx, "select count(*) from x_cwmxb where strdrq in ('上期余额(欠款)','小计','总计') and (khbh<>'' or khmc<>'')"), 0);
    // Counts the expected rows that keep the party's name. In the March and May scenario there are
    // seven rows, four of them opening, subtotals and total, so three must carry it.
    int named = 0;
    // The bar after each marker makes the match cover the whole first field. The conditional
    // applies to the three tests joined by ||, so a marker row adds 0 and another row 1.
    for (const QString &r : rows)
        named += r.startsWith("上期余额(欠款)|") || r.startsWith("小计|") || r.startsWith("总计|") ? 0 : 1;
    QCOMPARE(localCount(fx, "select count(*) from x_cwmxb where khbh<>'' and khmc='甲方'"), named);
}

void TestStatements::batchWritingOrder()
{
    DbFixture fx;
    const PartyKind &k = PartyKind::customers();
    // K0002 is entered before K0001, so finding K0001 first in the results shows that the batch
    // sorts by code and does not follow the order of entry.
    FinanceRows::customer(fx.business(), "K0002", "乙方");
    FinanceRows::customer(fx.business(), "K0001", "甲方");
    // March has two documents and takes the 30 into its subtotal, 150 and 30. April has no
    // document, so its 20 is late. May is the final document month and takes 40, and the 10 of
    // June falls after it. The total adds the four movements: 350 - 100 = 250.
    load(fx, k.id, "K0001",
         {"D 2024-03-05 CK1 100", "D 2024-03-20 CK2 50", "M 2024-03-10 CW1 30", "M 2024-04-15 CW2 20",
          "M 2024-05-12 CW3 40", "M 2024-06-01 CW4 10", "D 2024-05-10 CK3 200"});
    // The second party's first document closes no month; its March movement is late.
    load(fx, k.id, "K0002", {"D 2024-05-03 CK4 70", "M 2024-03-08 CW5 5"});

    const QList<Figures> figures = BuildBatchStatements(k, "2024-03-01", "2024-06-30", context());
    QCOMPARE(figures.size(), 2);
    // In a batch the documents and subtotals carry the period end as sort key, here 2024-06-30
    // even for March, while payments inside a document month keep their own day. Sorting by pxdrq
    // would therefore not give the statement, and the rows are read by iid.
    QCOMPARE(partyRows(fx, k, "K0001"),
             (QStringList{"上期余额(欠款)|||0|0|0|~|O", "2024-03-05|CK1|D|100|~|~|~|2024-06-30",
                          "2024-03-20|CK2|D|50|~|~|~|2024-06-30", "2024-03-10||P|~|30|~|~|2024-03-10",
                          "小计|||150|30|~|~|2024-06-30", "2024-05-10|CK3|D|200|~|~|~|2024-06-30",
                          "2024-04-15||L|~|20|~|~|L", "2024-05-12||P|~|40|~|~|2024-05-12", "2024-06-01||P|~|10|~|~|A",
                          "小计|||200|40|~|~|2024-06-30", "总计|||350|100|250|~|Z"}));
    QCOMPARE(partyRows(fx, k, "K0002"),
             (QStringList{"上期余额(欠款)|||0|0|0|~|O", "2024-05-03|CK4|D|70|~|~|~|2024-06-30", "2024-03-08||L|~|5|~|~|L",
                          "小计|||70|0|~|~|2024-06-30", "总计|||70|5|65|~|Z"}));
    QCOMPARE(summaries(fx), (QStringList{"K0001|甲方|0|~|350|100|250|~", "K0002|乙方|0|~|70|5|65|~"}));
    // The parties follow each other in the order of the list.
    QCOMPARE(fx.scalarLocal("select khbh from x_cwmxb order by iid limit 1").toString(), QString("K0001"));
    QCOMPARE(fx.scalarLocal("select khbh from x_cwmxb order by iid desc limit 1").toString(), QString("K0002"));
    // Marker rows keep the code but show neither code nor name.
    QCOMPARE(localCount(fx, "select count(*) from x_cwmxb where strdrq in ('上期余额(欠款)','小计','总计') and (khbhxs<>'' or khmc<>'' or khbh='')"), 0);
    QCOMPARE(localCount(fx, "select count(*) from x_cwmxb where strdrq not in ('上期余额(欠款)','小计','总计') and (khbhxs<>khbh or khmc='')"), 0);
    // Date and operator come from context(), and lx must be null because customers have no
    // category.
    QCOMPARE(fx.scalarLocal("select count(*) from x_cwhzb where dzrq='2024-07-01' and zdr='张会计' and lx is null").toInt(), 2);

    // Single and batch give the same figures for the same party.
    const Figures one = single(k, "K0001", "2024-03-01", "2024-06-30");
    // The list returned by the batch still holds its figures although the single build has by now
    // replaced the rows in the tables. QCOMPARE compares doubles with a relative tolerance, not
    // bit by bit.
    QCOMPARE(one.opening, figures[0].opening);
    QCOMPARE(one.debits, figures[0].debits);
    QCOMPARE(one.movements, figures[0].movements);
    QCOMPARE(one.closing, figures[0].closing);
}

// The expected texts depend on the kind and, for drivers, also on the build. Customers and drivers
// have quantity and price 0 with only an amount, while a purchase shows 2 at 50 making 100.
void TestStatements::documentTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QStringList>("documents");   // spmc|xhgg|dw|sl|dj|je|bzsm in writing order
    QTest::addColumn<QString>("payment");         // spmc|bzsm
    QTest::addColumn<QString>("late");
    QTest::addColumn<QString>("category");        // lx of the summary row

    // Both texts start with the bar between spmc and bzsm, and %1 takes the note on the month
    // without documents. A customer's late row is thus "客户付款.", the payment label with a dot
    // added, followed by the remark and the note in brackets.
    const QString pay = "|货款", late = "|预付(%1)";
    // The wording about sales is for customers; suppliers and drivers share the one about
    // purchases.
    const QString saleNote = "所在月份没有销售明细记录,财务对账放到最后了", buyNote = "所在月份没有购货明细记录,财务对账放到最后了";
    for (bool batch : {false, true}) {
        const QString b = batch ? " batch" : " single";
        QTest::newRow(qPrintable("customers" + b))
            << int(PartyKindId::Customer) << batch << QStringList{"A砖;B砖;|||0|0|100|备注", "|||0|0|40|"}
            << "客户付款" + pay << "客户付款." + late.arg(saleNote) << "~";
        QTest::newRow(qPrintable("suppliers" + b))
            << int(PartyKindId::Supplier) << batch << QStringList{"水泥|P.O42.5|吨|2|50|100|备注", "石子|5-10|方|4|10|40|"}
            << "付购货款项" + pay << "付购货款项." + late.arg(buyNote) << "~";
        // The batch names a driver's rows differently and leaves their remarks out.
        QTest::newRow(qPrintable("drivers" + b))
            << int(PartyKindId::Driver) << batch
            << (batch ? QStringList{"A砖;B砖;|运费款项(或吊装费)||0|0|100|", "|运费款项(或吊装费)||0|0|40|"}
                      : QStringList{"A砖;B砖;|运费(或吊装费)||0|0|100|备注", "|运费(或吊装费)||0|0|40|"})
            << "付运费款项(或吊装费)" + pay << "付运费款项(或吊装费)." + late.arg(buyNote) << "吊车司机";
    }
}

void TestStatements::documentTexts()
{
    QFETCH(int, kind);
    QFETCH(bool, batch);
    QFETCH(QStringList, documents);
    QFETCH(QString, payment);
    QFETCH(QString, late);
    QFETCH(QString, category);
    DbFixture fx;
    const PartyKind &k = PartyKind::of(PartyKindId(kind));
    const QString code = partyCode(k.id);
    // The category is used for a driver only. The second freight row below says 运输司机 while the
    // register says 吊车司机, and the summary is expected to show the register's.
    registerParty(fx, k.id, code, "甲方", "吊车司机");
    TConnection &c = fx.business();
    switch (k.id) {
    case PartyKindId::Customer:
        // The names go in unsorted and with one repeated, and must come out as "A砖;B砖;": sorted,
        // each name once, each followed by a semicolon.
        FinanceRows::sale(c, "CK1", "2024-03-05", code, 100, {"B砖", "A砖", "B砖"}, "备注");
        FinanceRows::sale(c, "CK2", "2024-05-05", code, 40, {});   // without lines: an empty item text
        break;
    case PartyKindId::Supplier:
        // Amounts follow from quantity and price, 2 x 50 = 100 and 4 x 10 = 40, so they equal
        // those of the other kinds.
        FinanceRows::purchase(c, "YR1", "2024-03-05", code, 2, 50, "水泥", "P.O42.5", "吨", "备注");
        FinanceRows::purchase(c, "YR2", "2024-05-05", code, 4, 10, "石子", "5-10", "方");
        break;
    case PartyKindId::Driver:
        // A freight row brings its item text ready made, so there is nothing to sort or merge as
        // there is for a sale.
        FinanceRows::freight(c, "CK1", "2024-03-05", code, 100, "吊车司机", "A砖;B砖;", "备注");
        FinanceRows::freight(c, "CK2", "2024-05-05", code, 40, "运输司机", "");
        break;
    }
    // March has a document, so the first movement gives an ordinary payment row. April has none,
    // so the second gives the late row with the note added to its remark.
    movement(fx, k.id, code, "CW1", "2024-03-06", 30, "货款");
    movement(fx, k.id, code, "CW2", "2024-04-01", 10, "预付");

    if (batch)
        BuildBatchStatements(k, "2024-03-01", "2024-06-30", context());
    else
        single(k, code, "2024-03-01", "2024-06-30");

    TDataSet q("t", &fx.local());
    q.setSql("select * from x_cwmxb order by iid");
    q.open();
    QStringList docs;
    QString paymentRow, lateRow;
    // Document rows are collected in order, while the payment and late texts keep the last match.
    // The fixture produces one of each, and if a row were missing its text would stay empty and
    // fail the comparison.
    for (q.first(); !q.eof(); q.next()) {
        const auto f = [&q](const char *n) { return q.fieldByName(n).asString(); };
        if (!f("djh").isEmpty())
            docs << QStringList{f("spmc"), f("xhgg"), f("dw"), f("sl"), f("dj"), f("je"), f("bzsm")}.join('|');
        else if (f("spmc") == k.paymentLabel)
            paymentRow = f("spmc") + "|" + f("bzsm");
        else if (f("spmc") == k.lateLabel)
            lateRow = f("spmc") + "|" + f("bzsm");
    }
    QCOMPARE(docs, documents);
    QCOMPARE(paymentRow, payment);
    QCOMPARE(lateRow, late);
    // One party gives one summary row in either build, so the query needs no order. The null test
    // comes before toString(), which would make null and an empty category look alike.
    const QVariant lx = fx.scalarLocal("select lx from x_cwhzb");
    QCOMPARE(lx.isNull() ? QString("~") : lx.toString(), category);
}

// The rows also fix the order of the checks: with code, start and end all empty, the error
// expected is the one on the code. A batch takes no code, so its rows cover only the two dates.
void TestStatements::checks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");

    for (PartyKindId id : AllKinds) {
        const PartyKind &k = PartyKind::of(id);
        const QString n = kindName(id);
        QTest::newRow(qPrintable(n + ": no code")) << int(id) << false << "" << "2024-03-01" << "2024-06-30"
                                                   << int(InputError::Code) << k.emptyCodeMessage;
        QTest::newRow(qPrintable(n + ": no start")) << int(id) << false << "K1" << "" << "2024-06-30"
                                                    << int(InputError::Start) << "账期开始日期不能为空！";
        QTest::newRow(qPrintable(n + ": no end")) << int(id) << false << "K1" << "2024-03-01" << ""
                                                  << int(InputError::End) << "账期截止日期不能为空！";
        QTest::newRow(qPrintable(n + ": no code before no start")) << int(id) << false << "" << "" << ""
                                                                   << int(InputError::Code) << k.emptyCodeMessage;
        QTest::newRow(qPrintable(n + ": batch, no start")) << int(id) << true << "" << "" << "2024-06-30"
                                                           << int(InputError::Start) << "账期开始日期不能为空！";
        QTest::newRow(qPrintable(n + ": batch, no end")) << int(id) << true << "" << "2024-03-01" << ""
                                                         << int(InputError::End) << "账期截止日期不能为空！";
    }
    // The rows above take the message from the kind itself and would follow a change of its text
    // unnoticed, so two of the texts are spelled out here. The one expected for drivers speaks of
    // the supplier code.
    QCOMPARE(PartyKind::customers().emptyCodeMessage, QString("客户编号不能为空！"));
    QCOMPARE(PartyKind::drivers().emptyCodeMessage, QString("供货商编号不能为空！"));
}

void TestStatements::checks()
{
    QFETCH(int, kind);
    QFETCH(bool, batch);
    QFETCH(QString, code);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, field);
    QFETCH(QString, message);
    DbFixture fx;
    const PartyKind &k = PartyKind::of(PartyKindId(kind));
    registerParty(fx, k.id, "K1", "甲方");
    load(fx, k.id, "K1", {"D 2024-03-05 CK1 100"});
    // A statement is built first so that a refused run has something to destroy. It has four rows:
    // opening, document, subtotal and total.
    single(k, "K1", "2024-03-01", "2024-06-30");
    const int before = localCount(fx, "select count(*) from x_cwmxb");
    try {
        if (batch)
            BuildBatchStatements(k, start, end, context());
        else
            single(k, code, start, end);
        // QFAIL returns from the test, so the counts below are reached only when the run has
        // thrown an InputError. An exception of another type is not caught here and fails the test
        // too.
        QFAIL("the run was not refused");
    } catch (const InputError &e) {
        // The field tells which input was refused. It is compared as an int because the data
        // column holds one.
        QCOMPARE(int(e.field()), field);
        QCOMPARE(e.message(), message);
    }
    // Nothing was changed: the statement of the run before is still there.
    QCOMPARE(localCount(fx, "select count(*) from x_cwmxb"), before);
    QCOMPARE(localCount(fx, "select count(*) from x_cwhzb"), 1);
}

// The texts are not empty, so they pass the checks for missing input and fail on conversion: a
// month 13, a date without a year, the 30th of February and a word. The last row has no registered
// party, so the period must be converted even when the batch has nobody to build for.
void TestStatements::periodNotADate_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<bool>("parties");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message");
    QTest::newRow("single, start") << false << true << "2024-13-01" << "2024-06-30" << "'2024-13-01' is not a valid date and time";
    QTest::newRow("single, end") << false << true << "2024-03-01" << "6/30" << "'6/30' is not a valid date and time";
    QTest::newRow("batch") << true << true << "2024-03-01" << "2024-02-30" << "'2024-02-30' is not a valid date and time";
    QTest::newRow("batch without parties") << true << false << "三月" << "2024-06-30" << "'三月' is not a valid date and time";
}

void TestStatements::periodNotADate()
{
    QFETCH(bool, batch);
    QFETCH(bool, parties);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, message);
    DbFixture fx;
    const PartyKind &k = PartyKind::customers();
    load(fx, k.id, "K0001", {"D 2024-03-05 CK1 100"});
    // This works before the customer is registered, since a single statement does not need the
    // register. Registration comes later and only if the row asks for it, which leaves the
    // register empty for the batch without parties.
    single(k, "K0001", "2024-03-01", "2024-06-30");
    // The full row texts are kept, not just their number, so a rebuilt statement with the same
    // count but other content would be noticed.
    const QStringList before = inStatementOrder(fx, k);
    if (parties)
        FinanceRows::customer(fx.business(), "K0001", "甲方");
    try {
        if (batch)
            BuildBatchStatements(k, start, end, context());
        else
            single(k, "K0001", start, end);
        QFAIL("a period text that is no date was taken");
    } catch (const ConvertError &e) {
        // The message quotes the input, which can be Chinese text; fromStdString() decodes it as
        // UTF-8, so the quoted 三月 compares correctly.
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
    // The period is converted before the working tables are emptied.
    QCOMPARE(inStatementOrder(fx, k), before);
    QCOMPARE(localCount(fx, "select count(*) from x_cwhzb"), 1);
}

void TestStatements::batchParties()
{
    DbFixture fx;
    TConnection &c = fx.business();
    // No party of the kind: both tables end empty.
    single(PartyKind::customers(), "K0009", "2024-03-01", "2024-06-30");
    // The single statement just built left rows behind, so the zero counts below prove that a
    // batch empties both tables even when it then writes nothing.
    QVERIFY(BuildBatchStatements(PartyKind::customers(), "2024-03-01", "2024-06-30", context()).isEmpty());
    QCOMPARE(localCount(fx, "select count(*) from x_cwmxb"), 0);
    QCOMPARE(localCount(fx, "select count(*) from x_cwhzb"), 0);

    // Customers by code, then name; a code on two rows (a register kept without the unique
    // index on its codes) is taken once, from its first row.
    fx.execBusiness("drop index ux_s_khmcb_khbh");
    // Suppliers and drivers share this register, so dropping the index allows the repeated driver
    // code used further down.
    fx.execBusiness("drop index ux_w_gysmcb_gysbh");
    FinanceRows::customer(c, "K0002", "丙方");
    FinanceRows::customer(c, "K0001", "乙方");
    FinanceRows::customer(c, "K0001", "甲方");
    load(fx, PartyKindId::Customer, "K0001", {"D 2024-03-05 CK1 100", "M 2024-03-06 CW1 30"});
    BuildBatchStatements(PartyKind::customers(), "2024-03-01", "2024-06-30", context());
    QCOMPARE(summaries(fx), (QStringList{"K0001|乙方|0|~|100|30|70|~", "K0002|丙方|0|~|0|0|0|~"}));
    // Opening, document, payment, subtotal and total make five. A code taken twice would give ten.
    QCOMPARE(localCount(fx, "select count(*) from x_cwmxb where khbh='K0001'"), 5);
    QCOMPARE(localCount(fx, "select count(*) from x_cwmxb where khbh='K0001' and djh<>'' and khmc='乙方'"), 1);

    // Suppliers and drivers by code; a row without a kind belongs to neither; a driver's
    // code on two rows takes the name and category of the row entered first.
    FinanceRows::gys(c, "S0002", "二号车", "吊车司机");
    FinanceRows::gys(c, "G0001", "水泥厂", "供货商");
    FinanceRows::gys(c, "S0001", "一号车", "运输司机");
    FinanceRows::gys(c, "S0001", "另一车", "吊车司机");
    // A null category stands for the row without a kind; neither the supplier nor the driver
    // summaries below may list N0001.
    FinanceRows::gys(c, "N0001", "无类别", QString());
    FinanceRows::freight(c, "CK9", "2024-04-01", "S0001", 60);
    FinanceRows::freight(c, "CK9", "2024-04-01", "S0001", 15, "吊车司机");   // one sale, both freight rows to the same plate
    BuildBatchStatements(PartyKind::suppliers(), "2024-03-01", "2024-06-30", context());
    QCOMPARE(summaries(fx), QStringList{"G0001|水泥厂|0|~|0|0|0|~"});
    const QList<Figures> drivers = BuildBatchStatements(PartyKind::drivers(), "2024-03-01", "2024-06-30", context());
    // S0001 has two register rows and two freight rows, yet gets one statement: 60 + 15 = 75 under
    // the name entered first. S0002 has no documents and is still listed, with zeros.
    QCOMPARE(summaries(fx), (QStringList{"S0001|一号车|0|~|75|0|75|~", "S0002|二号车|0|~|0|0|0|~"}));
    QCOMPARE(drivers.size(), 2);
    QCOMPARE(fx.scalarLocal("select lx from x_cwhzb order by iid").toString(), QString("运输司机"));
    // Two rows of one document number follow each other by their identity.
    QCOMPARE(partyRows(fx, PartyKind::drivers(), "S0001").mid(1, 2),
             (QStringList{"2024-04-01|CK9|D|60|~|~|~|2024-06-30", "2024-04-01|CK9|D|15|~|~|~|2024-06-30"}));

    // A single statement of a driver whose code no register row has: an empty category.
    single(PartyKind::drivers(), "S0404", "2024-03-01", "2024-06-30");
    // An empty and a null value both read as an empty text here, so only the isNull() test that
    // follows tells them apart.
    QCOMPARE(fx.scalarLocal("select lx from x_cwhzb").toString(), QString(""));
    QVERIFY(!fx.scalarLocal("select lx from x_cwhzb").isNull());
}

// The names of a document's lines and document numbers of one date sort as the program's
// texts sort (a character beyond the BMP before U+E000 to U+FFFF); a batch finds the lines
// of its lowest and highest numbers, and a document outside the period lends its lines to none.
void TestStatements::itemTextsAndNumbersInTextOrder()
{
    DbFixture fx;
    TConnection &c = fx.business();
    FinanceRows::customer(c, "K0001", "甲方");
    FinanceRows::customer(c, "K0002", "乙方");
    // QString compares UTF-16 units. 𠀀 is stored as a surrogate pair starting with D840 and so
    // comes before ｚ, which is FF5A, although its code point is the higher one. An engine sorting
    // by code point or UTF-8 bytes would swap them. The repeated name must appear once.
    FinanceRows::sale(c, "CK240305001", "2024-03-05", "K0001", 100, {"ｚ砖", "𠀀砖", "ｚ砖", "A砖"});
    // The date lies before the period but the number falls between those of documents inside it. A
    // search for lines by number range meets this one, and its 丙砖 must not show up on a statement;
    // the amount goes into K0001's opening balance, 10 + 100 = 110.
    FinanceRows::sale(c, "CK240401999", "2024-02-20", "K0001", 10, {"丙砖"});
    // The second party's documents include the first and the last day of the period. Its amounts
    // add up to 20 + 30 + 40 + 50 = 140.
    FinanceRows::sale(c, "CK240301001", "2024-03-01", "K0002", 20, {"甲砖"});
    FinanceRows::sale(c, "ｚ1", "2024-05-05", "K0002", 30, {});
    FinanceRows::sale(c, "𠀀1", "2024-05-05", "K0002", 40, {"丁砖"});
    FinanceRows::sale(c, "CK240630009", "2024-06-30", "K0002", 50, {"乙砖"});
    const QString documents = "select djh, spmc from x_cwmxb where djh<>'' order by iid";
    // Order is by date first and by number only within 2024-05-05, where 𠀀1 precedes ｚ1 although
    // it was entered later. ｚ1 has no lines and shows an empty item text.
    const QStringList secondParty{"CK240301001|甲砖;", "𠀀1|丁砖;", "ｚ1|", "CK240630009|乙砖;"};

    BuildBatchStatements(PartyKind::customers(), "2024-03-01", "2024-06-30", context());
    QCOMPARE(rows(fx.local(), documents), QStringList{"CK240305001|A砖;𠀀砖;ｚ砖;"} + secondParty);
    QCOMPARE(summaries(fx), (QStringList{"K0001|甲方|10|~|100|0|110|~", "K0002|乙方|0|~|140|0|140|~"}));
    // The single statement has to give the same texts in the same order as the batch did for this
    // party.
    single(PartyKind::customers(), "K0002", "2024-03-01", "2024-06-30");
    QCOMPARE(rows(fx.local(), documents), secondParty);
}

void TestStatements::batchFilters()
{
    DbFixture fx;
    const PartyKind &k = PartyKind::suppliers();
    // Only these codes are registered. G0005 gets a document below but no register row, so the
    // batch must not list it.
    for (const char *code : {"G0001", "G0002", "G0003", "G0004"})
        registerParty(fx, k.id, code, QString("厂") + code);
    load(fx, k.id, "G0001", {"D 2024-03-05 YR1 100", "M 2024-03-06 CW1 30"});   // owes 70
    load(fx, k.id, "G0002", {"D 2024-03-05 YR2 50", "M 2024-03-06 CW2 50"});    // settled
    // G0003 has nothing; G0004 is in credit at the end, after a credit before the period.
    load(fx, k.id, "G0004", {"D 2024-02-05 YR4 10", "M 2024-02-06 CW4 60", "D 2024-03-05 YR5 100", "M 2024-03-07 CW5 30"});
    load(fx, k.id, "G0005", {"D 2024-03-05 YR6 999"});   // not in the register
    BuildBatchStatements(k, "2024-03-01", "2024-06-30", context());

    // G0004 starts with 10 - 60 = -50, a credit of 50 in sqye, and ends with -50 + 100 - 30 = 20
    // owed.
    QCOMPARE(summaries(fx, SummaryFilter::All),
             (QStringList{"G0001|厂G0001|0|~|100|30|70|~", "G0002|厂G0002|0|~|50|50|0|~", "G0003|厂G0003|0|~|0|0|0|~",
                          "G0004|厂G0004|0|50|100|30|20|~"}));
    // The filter goes by the closing balance: G0004 counts as owing for its 20 at the end,
    // whatever its credit at the start.
    QCOMPARE(summaries(fx, SummaryFilter::Owing), (QStringList{"G0001|厂G0001|0|~|100|30|70|~", "G0004|厂G0004|0|50|100|30|20|~"}));
    QCOMPARE(summaries(fx, SummaryFilter::Settled),
             (QStringList{"G0002|厂G0002|0|~|50|50|0|~", "G0003|厂G0003|0|~|0|0|0|~"}));
    // The summary row of a party in credit at the end: its credit in ye, listed as settled.
    registerParty(fx, k.id, "G0006", "厂G0006");
    load(fx, k.id, "G0006", {"D 2024-02-05 YR7 10", "D 2024-03-05 YR8 20", "M 2024-03-06 CW6 100"});
    BuildBatchStatements(k, "2024-03-01", "2024-06-30", context());
    // G0006 ends at 10 + 20 - 100 = -70, which shows as 0 in bqjyje and 70 in ye. It is the last
    // entry because its code is the highest.
    QCOMPARE(summaries(fx, SummaryFilter::Settled).last(), QString("G0006|厂G0006|10|~|20|100|0|70"));
    QCOMPARE(partyRows(fx, k, "G0006").last(), QString("总计|||20|100|0|70|Z"));
    // The detail of one party in writing order.
    TDataSet q("detail", &fx.local());
    WorkingTables::OpenPartyRows(&q, "G0001");
    QCOMPARE(column(&q, "strdrq"), (QStringList{"上期余额(欠款)", "2024-03-05", "2024-03-06", "小计", "总计"}));
    // Nobody owes anything in a period before every document.
    BuildBatchStatements(k, "2023-01-01", "2023-12-31", context());
    // The documents and movements are from 2024, so for 2023 even the opening balances are 0.
    QVERIFY(summaries(fx, SummaryFilter::Owing).isEmpty());
    WorkingTables::OpenStatement(&q);
    // Five suppliers are registered by now, G0001 to G0004 and G0006. Without documents or
    // movements each has three rows: opening, one subtotal and total.
    QCOMPARE(q.recordCount(), 5 * 3);
    WorkingTables::Clear();
    QCOMPARE(localCount(fx, "select count(*) from x_cwmxb") + localCount(fx, "select count(*) from x_cwhzb"), 0);
}

void TestStatements::emptyTextsNeverNull()
{
    DbFixture fx;
    // The three kinds share one fixture, so each build also has to leave out the rows loaded for
    // the kinds before it.
    for (PartyKindId id : AllKinds) {
        const PartyKind &k = PartyKind::of(id);
        const QString code = partyCode(id);
        registerParty(fx, id, code, "甲方");
        // Movement numbers are unique across the kinds.
        const QString n = QString::number(int(id));
        load(fx, id, code, {"D 2024-03-05 D1 100", "M 2024-04-06 W1" + n + " 30", "D 2024-05-05 D2 10", "M 2024-06-06 W2" + n + " 5"});
        // Each build must give eight rows: opening, first document, March subtotal, late payment
        // of April, second document, May subtotal, payment of June and total. The single build
        // gets a null name on purpose, which must be stored as an empty text.
        for (bool batch : {false, true}) {
            if (batch)
                BuildBatchStatements(k, "2024-03-01", "2024-06-30", context());
            else
                single(k, code, "2024-03-01", "2024-06-30", QString());
            QCOMPARE(localCount(fx, "select count(*) from x_cwmxb"), 8);
            // khbhxs is the batch build's alone: NULL on every row of a single statement.
            QCOMPARE(localCount(fx, "select count(*) from x_cwmxb where khbhxs is null"), batch ? 0 : 8);
            // The amount columns are left out because null has a meaning there, and khbhxs because
            // it is checked above.
            QCOMPARE(localCount(fx, "select count(*) from x_cwmxb where khbh is null or khmc is null "
                                    "or strdrq is null or djh is null or spmc is null or xhgg is null or dw is null "
                                    "or bzsm is null or ksrq is null or jsrq is null or pxdrq is null"),
                     0);
            // lx is not in the list: it is null for customers and suppliers and filled for drivers
            // only.
            QCOMPARE(localCount(fx, "select count(*) from x_cwhzb where khbh is null or khmc is null or lxr is null "
                                    "or lxdh is null or czhm is null or zdjh is null or bzsm is null or zdr is null"),
                     0);
        }
    }
}

// Generated histories: for each kind, parties with documents and movements over three
// years, some documents with a time of day; a period from the middle of one month to the
// middle of another.
// A batch over every customer leaves some hundred thousand lines; the detail grid reads
// one party's lines at each summary click, without scanning or sorting the whole table.
void TestStatements::partyLinesAreReadThroughAnIndex()
{
    DbFixture fx;
    QSqlQuery q(fx.local().database());
    // The plan depends on the table and its indexes, not on its content, so an empty table is
    // enough. Equality on khbh together with order by iid is the point: an index that finds the
    // party but does not deliver iid order would still need a sort.
    QVERIFY(q.exec(QStringLiteral("explain query plan select * from x_cwmxb where khbh= 'K0001'  order by iid ")));
    QStringList plan;
    // Column 3 of SQLite's explain query plan is the readable detail. A full read would say SCAN,
    // and a separate sort would add a second line, so one line starting with SEARCH rules out
    // both.
    while (q.next())
        plan << q.value(3).toString();
    QVERIFY2(plan.size() == 1 && plan[0].startsWith(QLatin1String("SEARCH x_cwmxb USING INDEX")),
             qPrintable(plan.join(QLatin1String("; "))));
}

// Fixed seeds make the histories repeatable, so a failing row fails again with the same data.
void TestStatements::reconciliation_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint32>("seed");
    for (PartyKindId k : AllKinds)
        for (quint32 seed : {7u, 1234u})
            QTest::newRow(qPrintable(kindName(k) + " " + QString::number(seed))) << int(k) << seed;
}

void TestStatements::reconciliation()
{
    QFETCH(int, kind);
    QFETCH(quint32, seed);
    DbFixture fx;
    const PartyKind &k = PartyKind::of(PartyKindId(kind));
    // All amounts, dates and counts come from this one sequence. Adding, removing or moving a draw
    // changes every history generated after it.
    QRandomGenerator rnd(seed);
    // Entries run from the first day to 2024-06-29, so some can fall before the period, in it and
    // after it.
    const QDate first(2022, 1, 1), start(2023, 2, 15), end(2024, 5, 10);
    // The test's own record of what it stored. It keeps the day without the time, since a document
    // belongs to the period by its day even at 15:15 on the last one.
    struct Entry {
        QDate day;
        double amount;
    };
    QHash<QString, QList<Entry>> docs, moves;
    const QStringList codes{"P001", "P002", "P003"};
    // Documents and movements of the three parties share this counter, so no number is used twice.
    int n = 0;
    for (const QString &code : codes) {
        registerParty(fx, k.id, code, "方" + code);
        // the last party's statement takes more rows than one insert writes
        const int count = code == codes.last() ? 150 : 20 + rnd.bounded(30);
        for (int i = 0; i < count; ++i) {
            // bounded() leaves out its upper limit, so 2024-06-30 itself is never drawn.
            const QDate d = first.addDays(rnd.bounded(first.daysTo(QDate(2024, 6, 30))));
            const double amount = rnd.bounded(100000) / 100.0;
            QString when = d.toString("yyyy-MM-dd");
            // About one document in four gets a time between 08:15 and 17:15, with the hour padded
            // to two digits as in " 08:15:00".
            if (rnd.bounded(4) == 0)
                when += QString(" %1:15:00").arg(8 + rnd.bounded(10), 2, 10, QChar('0'));
            // Numbers rise in the order of generation while the dates are random, so a statement
            // sorted by number instead of by date would fail the order check in readBack.
            document(fx, k.id, code, QString("D%1").arg(++n, 5, 10, QChar('0')), when, amount);
            docs[code].append({d, amount});
        }
        const int paid = 10 + rnd.bounded(20);
        for (int i = 0; i < paid; ++i) {
            const QDate d = first.addDays(rnd.bounded(first.daysTo(QDate(2024, 6, 30))));
            // Three decimals in the period; two before it, so that the opening sums do not
            // depend on the order in which an engine adds them.
            const double amount = d < start ? rnd.bounded(100000) / 100.0 : rnd.bounded(1000000) / 1000.0;
            movement(fx, k.id, code, QString("W%1").arg(++n, 5, 10, QChar('0')), d.toString("yyyy-MM-dd"), amount);
            moves[code].append({d, amount});
        }
    }
    // The rows of one party as the working table holds them (the batch's rows of the party,
    // or the single statement), checked against the documents and movements; the opening
    // and closing balances they show.
    struct Shown {
        // Both balances are signed, with a credit below zero, to match Figures.
        double opening = 0, total = 0, debits = 0;
    };
    // A failing QCOMPARE or QVERIFY returns only from this lambda, not from the test. The callers
    // therefore look at currentTestFailed() before they use the result.
    const auto readBack = [&](const QString &code, bool batch, Shown *shown) {
        double before = 0, paidBefore = 0, inPeriod = 0, paidInPeriod = 0;
        int docCount = 0, moveCount = 0;
        // Entries after the end are in neither sum and not counted, so a row for one of them would
        // break the counts.
        for (const Entry &e : docs[code]) {
            if (e.day < start)
                before += e.amount;
            else if (e.day <= end)
                inPeriod += e.amount, ++docCount;
        }
        // Movements in the period are rounded one by one because each statement row shows its
        // rounded amount: two of 0.125 give 0.12 + 0.12 = 0.24, not 0.25. Those before the period
        // appear only as one sum, which is rounded once at the comparison.
        for (const Entry &e : moves[code]) {
            if (e.day < start)
                paidBefore += e.amount;
            else if (e.day <= end)
                paidInPeriod += RoundToDigits(2, e.amount), ++moveCount;
        }
        // What the rows hold, read back from the working table.
        TDataSet q("t", &fx.local());
        // The batch table holds several parties and is narrowed to one. After a single build the
        // table has just this statement, and a condition on khbh would lose its opening, subtotal
        // and total rows, whose code is empty.
        q.setSql(batch ? "select * from x_cwmxb where khbh= :khbh order by iid" : "select * from x_cwmxb order by iid");
        if (batch)
            q.setParam("khbh", code);
        q.open();
        double opening = 0, total = 0, subtotalDebits = 0, documentDebits = 0, placed = 0;
        int docRows = 0, moveRows = 0, subtotals = 0;
        QDate previous;
        for (q.first(); !q.eof(); q.next()) {
            // The kind of a row is not stored in a column; it follows from the date text, the
            // document number and the item text, compared with the labels of this party kind.
            const auto kindOf = WorkingTables::rowKindOf(k, q.fieldByName("strdrq").asString(),
                                                          q.fieldByName("djh").asString(), q.fieldByName("spmc").asString());
            QCOMPARE(q.fieldByName("ksrq").asString(), start.toString("yyyy-MM-dd"));
            QCOMPARE(q.fieldByName("jsrq").asString(), end.toString("yyyy-MM-dd"));
            if (kindOf == WorkingTables::RowKind::Document || kindOf == WorkingTables::RowKind::Payment
                || kindOf == WorkingTables::RowKind::LatePayment) {
                QCOMPARE(q.fieldByName("khbh").asString(), code);
                QCOMPARE(q.fieldByName("khbhxs").asString(), batch ? code : QString());
            }
            const double je = q.fieldByName("je").asFloat(), yfkje = q.fieldByName("yfkje").asFloat();
            // An amount owed stands in qkje and a credit in ye, so the difference is the signed
            // balance: 0 and 70 give -70.
            const double balance = q.fieldByName("qkje").asFloat() - q.fieldByName("ye").asFloat();
            switch (kindOf) {
            case WorkingTables::RowKind::Opening:
                opening = balance;
                QCOMPARE(je, RoundToDigits(2, before));
                QCOMPARE(yfkje, RoundToDigits(2, paidBefore));
                break;
            case WorkingTables::RowKind::Document: {
                ++docRows;
                documentDebits += je;
                // The date can carry a time, as in "2024-05-10 09:15:00", so only its first ten
                // characters are parsed.
                const QDate d = QDate::fromString(q.fieldByName("drq").asString().left(10), "yyyy-MM-dd");
                QVERIFY(d >= start && d <= end);
                // Documents must come in rising order of days in iid order; equal days are
                // allowed.
                QVERIFY(!previous.isValid() || previous <= d);
                previous = d;
                break;
            }
            case WorkingTables::RowKind::Payment:
            case WorkingTables::RowKind::LatePayment:
                ++moveRows;
                // Late payments count here too, though they are in no subtotal, because the total
                // row includes them.
                placed += yfkje;
                break;
            case WorkingTables::RowKind::Subtotal:
                ++subtotals;
                // Only the debits of the subtotals are added up. Their movement sums leave out
                // late payments and payments after the final document month, so they need not add
                // up to the total.
                subtotalDebits += je;
                break;
            case WorkingTables::RowKind::Total:
                total = balance;
                shown->debits = je;
                // The total row is built from the rounded monthly subtotals and the rounded
                // movement rows, and is checked against both. This relies on the total being the
                // last row by iid, since the sums must be complete when it is read.
                QCOMPARE(je, RoundToDigits(2, subtotalDebits));
                QCOMPARE(yfkje, RoundToDigits(2, placed));
                QCOMPARE(yfkje, RoundToDigits(2, paidInPeriod));
                break;
            case WorkingTables::RowKind::Other:
                QFAIL("a row of no kind");
            }
        }
        // Every document and every movement of the period is on the statement once.
        QCOMPARE(docRows, docCount);
        // Equal counts together with equal sums catch both a movement left out and one written
        // twice.
        QCOMPARE(moveRows, moveCount);
        // Document amounts have two decimals, so rounding changes nothing and the tolerance covers
        // only the error of adding doubles.
        QVERIFY(std::fabs(documentDebits - inPeriod) < 1e-6);
        // Each month's subtotal is rounded; together they stay within half a cent a month of the documents.
        QVERIFY(std::fabs(subtotalDebits - inPeriod) <= 0.005 * subtotals + 1e-9);
        // These are set only after the checks have passed; a failed check leaves them at 0.
        shown->opening = opening;
        shown->total = total;
    };

    const QList<Figures> batch = BuildBatchStatements(k, start.toString("yyyy-MM-dd"), end.toString("yyyy-MM-dd"), context());
    // The codes were registered in rising order and the batch sorts by code, so position p means
    // the same party in both lists.
    QCOMPARE(batch.size(), codes.size());
    // Read now, because the first single build below replaces the summary table.
    const QStringList batchSummaries = summaries(fx);
    for (int p = 0; p < codes.size(); ++p) {
        Shown shown;
        readBack(codes[p], true, &shown);
        // Without this return the test would go on with a Shown that was only partly filled and
        // report misleading differences.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(std::fabs(batch[p].opening - shown.opening) < 1e-6);
        QVERIFY(std::fabs(batch[p].closing - shown.total) < 1e-6);
        QCOMPARE(batch[p].debits, shown.debits);
    }

    for (int p = 0; p < codes.size(); ++p) {
        const QString code = codes[p];
        // The name has to be the one given to registerParty(), because the summary compared below
        // contains it.
        const Figures f = single(k, code, start.toString("yyyy-MM-dd"), end.toString("yyyy-MM-dd"), "方" + code);
        Shown shown;
        readBack(code, false, &shown);
        if (QTest::currentTestFailed())
            return;
        const double opening = shown.opening, total = shown.total;
        QCOMPARE(f.debits, shown.debits);
        // opening + debits - credits = closing, and the summary row says the same.
        QVERIFY(std::fabs(opening + f.debits - f.movements - total) < 1e-6);
        QVERIFY(std::fabs(f.closing - total) < 1e-6);
        QVERIFY(std::fabs(f.opening - opening) < 1e-6);
        // The single statement must leave one summary row, identical in text to the batch's row
        // for this party, name included.
        QCOMPARE(summaries(fx), QStringList{batchSummaries[p]});
        const Figures &b = batch[p];
        QCOMPARE(b.code, code);
        // The figures are the ones the builds returned, so this compares the two calculations
        // directly, apart from what they wrote to the tables.
        QCOMPARE(f.debits, b.debits);
        QCOMPARE(f.movements, b.movements);
        QCOMPARE(f.opening, b.opening);
        QCOMPARE(f.closing, b.closing);
    }
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc result has to be included at the
// end of that file; without it the meta-object would be missing when linking.
QTEST_MAIN(TestStatements)
#include "tst_statements.moc"
