// Master-data codes and document numbers drawn from the stored identifiers.
#include "testdb.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "widgets/msgbox.h"

#include <QtTest>
#include <functional>

using Draw = std::function<QString()>;
// Registers the function type with Qt's meta-type system, because addColumn and QFETCH carry each
// table cell through it. This lets a row name the function to call.
Q_DECLARE_METATYPE(Draw)

namespace {
// A fixed day keeps the expected numbers literal: it appears in them as 241220.
const QDate Day(2024, 12, 20);

// Inserts one row per stored identifier ("table.column=value").
void store(DbFixture &fx, const QStringList &rows)
{
    for (const QString &row : rows) {
        // Splits at the first dot and the first equals sign. For "s_khmcb.khbh=K0012", dot is 7
        // and eq is 12, so the column is the 4 characters from index 8, "khbh", and the value is
        // everything after eq.
        const int dot = row.indexOf('.');
        const int eq = row.indexOf('=');
        const QString column = row.mid(dot + 1, eq - dot - 1);
        // The one insert dataset is reused for every row, so it is closed and its text cleared
        // first; addSql would otherwise add to the previous statement.
        TDataSet *q = fx.db->qins;
        q->close();
        q->clearSql();
        // Table and column names are pasted into the text, and %2 fills both the column list and
        // the parameter name. The value travels as a parameter, so ids with a brace, an underscore
        // or Chinese characters need no quoting.
        q->addSql(QStringLiteral("insert into %1 (%2) values (:%2)").arg(row.left(dot), column));
        q->setParam(column, row.mid(eq + 1));
        q->execSql();
    }
}
} // namespace

// Table-driven tests: Qt Test runs a slot once for each row that the slot of the same name ending
// in _data adds. Every run builds its own DbFixture, fills it through store and only then draws,
// so the expected value depends on that row's identifiers alone.
class TstCodes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void masterCodes_data()
    {
        QTest::addColumn<Draw>("draw");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty customers") << Draw(NextCustomerCode) << QStringList() << "K0001";
        QTest::newRow("K0041 -> K0042") << Draw(NextCustomerCode)
                                        << QStringList{"s_khmcb.khbh=K0012", "s_khmcb.khbh=K0041"} << "K0042";
        // Only K followed by four digits belongs to the series. As plain text K9 and K12 sort
        // above K0041, so a simple text maximum would pick the wrong row.
        QTest::newRow("other lengths ignored") << Draw(NextCustomerCode)
            << QStringList{"s_khmcb.khbh=K0041", "s_khmcb.khbh=K12", "s_khmcb.khbh=K000123", "s_khmcb.khbh=K9"} << "K0042";
        // The letter is case-sensitive too: counting k0500 would give K0501 instead of K0008.
        QTest::newRow("other letters ignored") << Draw(NextCustomerCode)
            << QStringList{"s_khmcb.khbh=X9000", "s_khmcb.khbh=k0500", "s_khmcb.khbh=K0007"} << "K0008";
        QTest::newRow("carry") << Draw(NextCustomerCode) << QStringList{"s_khmcb.khbh=K0099"} << "K0100";
        // Drivers and suppliers share one table and column, so the letter alone separates the two
        // series; this row and the next check both directions.
        QTest::newRow("G does not move S") << Draw(NextDriverCode)
            << QStringList{"w_gysmcb.gysbh=G0007", "w_gysmcb.gysbh=S0002"} << "S0003";
        QTest::newRow("S does not move G") << Draw(NextSupplierCode)
            << QStringList{"w_gysmcb.gysbh=G0007", "w_gysmcb.gysbh=S0020"} << "G0008";
        QTest::newRow("first driver") << Draw(NextDriverCode) << QStringList{"w_gysmcb.gysbh=G0007"} << "S0001";
        // Here the letter L is shared and the table separates the series: L0005 among the
        // materials leaves the first product code free.
        QTest::newRow("product L own table") << Draw(NextProductCodeL)
            << QStringList{"s_yclmcb.clbh=L0005"} << "L0001";
        QTest::newRow("material L own table") << Draw(NextMaterialCode)
            << QStringList{"s_yhpmcb.yhbh=L0005", "s_yclmcb.clbh=L0001"} << "L0002";
        QTest::newRow("brick products") << Draw(NextBrickProductCode) << QStringList{"s_spmcb.spbh=C0010"} << "C0011";
        QTest::newRow("employees") << Draw(NextEmployeeCode) << QStringList() << "Y0001";
        // 9999 itself is still handed out; the refusal starts with the draw after it, as
        // exhaustedSeriesIsRefused checks.
        QTest::newRow("last free code") << Draw(NextEmployeeCode) << QStringList{"jf_ygb.ygbh=Y9998"} << "Y9999";
    }

    void masterCodes()
    {
        QFETCH(Draw, draw);
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        DbFixture fx;
        store(fx, stored);
        QCOMPARE(draw(), expected);
        // A draw must not leave a result set open on the shared dataset qlsh.
        QVERIFY(!fx.db->qlsh->active());
    }

    void documentNumbers_data()
    {
        QTest::addColumn<QString>("operatorId");
        QTest::addColumn<Draw>("draw");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");
        // The lambdas bind only the day. The operator id is no argument; the draw picks it up from
        // CurrentOperatorId when it runs.
        const Draw production = [] { return NextProductionOrderNo(Day); };
        const Draw money = [] { return NextMoneyMovementNo(Day); };
        // The number is the prefix RK, the day 241220, the operator id 01 and the sequence 0001.
        QTest::newRow("first of the day") << "01" << production << QStringList() << "RK241220010001";
        QTest::newRow("next") << "01" << production << QStringList{"s_yhprkhzb.djh=RK241220010001"} << "RK241220010002";
        QTest::newRow("carry") << "01" << production << QStringList{"s_yhprkhzb.djh=RK241220010009"} << "RK241220010010";
        QTest::newRow("next day restarts") << "01" << production
            << QStringList{"s_yhprkhzb.djh=RK241219010007"} << "RK241220010001";
        QTest::newRow("other operator") << "02" << production
            << QStringList{"s_yhprkhzb.djh=RK241220010005"} << "RK241220020001";
        QTest::newRow("own table only") << "01" << production
            << QStringList{"s_yprkhzb.djh=RK241220010005"} << "RK241220010001";
        // Two tables hold RK numbers. This draw follows s_yprkhzb, so 0005 leads to 0006 and the
        // 0008 in s_yhprkhzb does not count.
        QTest::newRow("brick receipts") << "01" << Draw([] { return NextWarehousingNo(Day); })
            << QStringList{"s_yprkhzb.djh=RK241220010005", "s_yhprkhzb.djh=RK241220010008"} << "RK241220010006";
        // Money movements have a five-digit sequence, so the first is 00001 and the next row
        // passes from 00099 to 00100.
        QTest::newRow("CW five digits") << "01" << money << QStringList() << "CW2412200100001";
        QTest::newRow("CW next") << "01" << money << QStringList{"dd_hkb.zddh=CW2412200100099"} << "CW2412200100100";
        QTest::newRow("sales out") << "01" << Draw([] { return NextSalesOutNo(Day); })
            << QStringList{"s_yhpckhzb.djh=CK241220010003", "s_ypckb.djh=CK241220010009"} << "CK241220010004";
        QTest::newRow("brick invoices") << "01" << Draw([] { return NextBrickInvoiceNo(Day); })
            << QStringList{"s_yhpckhzb.djh=CK241220010003"} << "CK241220010001";
        QTest::newRow("purchases") << "01" << Draw([] { return NextMaterialPurchaseNo(Day); })
            << QStringList{"s_yclrkb.djh=YR241220010001"} << "YR241220010002";
        QTest::newRow("issues") << "01" << Draw([] { return NextMaterialIssueNo(Day); })
            << QStringList() << "YC241220010001";
        QTest::newRow("shipping") << "01" << Draw([] { return NextShippingNo(Day); })
            << QStringList{"s_ypckbz.djh=FH241220019998"} << "FH241220019999";
        QTest::newRow("income and expense") << "01" << Draw([] { return NextIncomeExpenseNo(Day); })
            << QStringList{"s_rczcb.djh=ZC241220010041"} << "ZC241220010042";
        // A one-character id must not continue the numbers of ids that begin with it.
        QTest::newRow("short id keeps its own series") << "1" << production
            << QStringList{"s_yhprkhzb.djh=RK241220120034", "s_yhprkhzb.djh=RK24122010007"} << "RK24122010008";
        // The stored number begins with the stem RK2412201 of id 1, but it is one character longer
        // than that id's numbers, so it belongs to id 12.
        QTest::newRow("short id first") << "1" << production
            << QStringList{"s_yhprkhzb.djh=RK241220120034"} << "RK24122010001";
        QTest::newRow("long id") << "001" << production
            << QStringList{"s_yhprkhzb.djh=RK241220010034", "s_yhprkhzb.djh=RK2412200010002"} << "RK2412200010003";
        // The underscore must be taken literally. As a LIKE wildcard, 0_ would also match id 01
        // and the draw would continue from 0034.
        QTest::newRow("wildcard in id") << "0_" << production
            << QStringList{"s_yhprkhzb.djh=RK241220010034"} << "RK2412200_0001";
        // The day's numbers of an id are read as a range of the number column: the range
        // ends where the next id's numbers begin, whatever the id's last character.
        QTest::newRow("id ending in 9") << "09" << production
            << QStringList{"s_yhprkhzb.djh=RK241220090007", "s_yhprkhzb.djh=RK241220100001"} << "RK241220090008";
        // The brace is the character directly after z in ASCII, so the second stored number lies
        // just past the end of the range.
        QTest::newRow("id ending in z") << "0z" << production
            << QStringList{"s_yhprkhzb.djh=RK2412200z0003", "s_yhprkhzb.djh=RK2412200{0009"} << "RK2412200z0004";
        // Checks the lower end of the range: 丈 is the code point directly before 三, so its number
        // must stay out although its sequence is higher.
        QTest::newRow("id of Chinese characters") << QString::fromUtf8("张三") << production
            << QStringList{QString::fromUtf8("s_yhprkhzb.djh=RK241220张三0002"),
                           QString::fromUtf8("s_yhprkhzb.djh=RK241220张丈0009")}
            << QString::fromUtf8("RK241220张三0003");
    }

    void documentNumbers()
    {
        QFETCH(QString, operatorId);
        QFETCH(Draw, draw);
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        DbFixture fx;
        // Must be set before the draw, since the id becomes part of the number and selects the
        // series.
        fx.db->CurrentOperatorId = operatorId;
        store(fx, stored);
        QCOMPARE(draw(), expected);
        QVERIFY(!fx.db->qlsh->active());
    }

    void todayIsTheDefaultDay()
    {
        DbFixture fx;
        fx.db->CurrentOperatorId = "01";
        const QString stem = "CK" + QDate::currentDate().toString("yyMMdd") + "01";
        QCOMPARE(NextSalesOutNo(), stem + "0001");
        // DocumentStem takes the id as an argument: 07 appears in the result although the current
        // operator is 01.
        QCOMPARE(DocumentStem("CW", Day, "07"), QString("CW24122007"));
    }

    void exhaustedSeriesIsRefused_data()
    {
        QTest::addColumn<QString>("operatorId");
        QTest::addColumn<Draw>("draw");
        QTest::addColumn<QStringList>("stored");
        // One more would be K10000, which no longer has the letter and four digits that the series
        // counts.
        QTest::newRow("code 9999") << "01" << Draw(NextCustomerCode) << QStringList{"s_khmcb.khbh=K9999"};
        QTest::newRow("sequence 9999") << "01" << Draw([] { return NextSalesOutNo(Day); })
                                       << QStringList{"s_yhpckhzb.djh=CK241220019999"};
        // The five-digit sequence ends at 99999, not at 9999.
        QTest::newRow("CW 99999") << "01" << Draw([] { return NextMoneyMovementNo(Day); })
                                  << QStringList{"dd_hkb.zddh=CW2412200199999"};
    }

    void exhaustedSeriesIsRefused()
    {
        QFETCH(QString, operatorId);
        QFETCH(Draw, draw);
        QFETCH(QStringList, stored);
        DbFixture fx;
        fx.db->CurrentOperatorId = operatorId;
        store(fx, stored);
        QVERIFY_THROWS_EXCEPTION(CodeExhaustedError, draw());
        QVERIFY(!fx.db->qlsh->active());
        // The caller's guard shows the refusal and fills nothing.
        Msg::Recorder rec;
        QString box = "untouched";
        // The draw throws before the assignment happens, so box keeps its text; guarded turns the
        // exception into a message and returns false.
        QVERIFY(!guarded([&] { box = draw(); }));
        QCOMPARE(box, QString("untouched"));
        QCOMPARE(rec.records().size(), 1);
        QVERIFY(rec.last().startsWith(QString::fromUtf8("编号已用到")));
        // The message must name the number that ended the series, which is the part of the stored
        // row after the equals sign.
        QVERIFY(rec.last().contains(stored.first().mid(stored.first().indexOf('=') + 1)));
    }

    void nonNumericSequenceIsAConversionError()
    {
        DbFixture fx;
        store(fx, {"s_khmcb.khbh=K0041", "s_khmcb.khbh=KA001"});
        // KA001 has the right letter and length and sorts above K0041 as text, but A001 is not a
        // number. The draw reports that instead of skipping the row, and still closes its query.
        QVERIFY_THROWS_EXCEPTION(ConvertError, NextCustomerCode());
        QVERIFY(!fx.db->qlsh->active());
    }
};

// Supplies main, which creates the application object and runs the slots. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstCodes)
#include "tst_codes.moc"
