// Production orders on both engines: saving, re-saving and deleting move the stock totals by
// exactly the quantities, failures leave everything as it was, a taken number is not
// replaced; the print buffers, the order list and the detail query.
#include "testdb.h"
#include "workstation.h"

#include "data/Global.h"
#include "common/codes.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/numformat.h"
#include "production/orders/productionorder.h"
#include "common/loadeddocument.h"

#include <QtTest>

using namespace ProductionOrder;

namespace {

// One order line as a case writes it. The code goes into yhpbh and also ends the product name and
// the specification, so the line of A reads 产品A and G-A. Quantity and price are variants because
// the cases need numbers, texts such as "4x" and a missing value in the same place.
struct L {
    QString code;
    QVariant sl;   // invalid: an empty quantity
    QVariant dj = 0.0;
};

// Fills the edit buffer as the window leaves it: lines with their amounts, blank lines after.
void fillBuffer(DbFixture &fx, const QString &djh, const QList<L> &lines, int blanks = 3)
{
    // Empties the whole table, not just the lines of djh, so a second fill in the same test starts
    // without lines left from the first.
    fx.execLocal("delete from s_yhprkmxb");
    TDataSet q("t", &fx.local());
    for (const L &l : lines) {
        q.setSql("insert into s_yhprkmxb(djh,yhpmc,yhpgg,yhpbh,dw,sl,dj,je,bzsm) values(:djh,:mc,:gg,:bh,:dw,:sl,:dj,:je,:bz)");
        q.setParam("djh", djh);
        q.setParam("mc", "产品" + l.code);
        q.setParam("gg", "G-" + l.code);
        q.setParam("bh", l.code);
        q.setParam("dw", "块");
        if (l.sl.isValid())
            q.setParam("sl", l.sl);
        else
            q.setParamNull("sl");
        q.setParam("dj", l.dj);
        const auto isNumber = [](const QVariant &v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int; };
        if (isNumber(l.sl) && isNumber(l.dj))
            q.setParam("je", l.sl.toDouble() * l.dj.toDouble());
        else
            q.setParamNull("je");
        q.setParam("bz", "");
        q.execSql();
    }
    appendBlankLines(djh, blanks);
}

// The defaults belong together with the checks that name K0001, 宏达建材 and 2026-12-20 literally, as
// in stockFollows; change them in both places. cgfs is left unset, and the tests that need it fill
// it in themselves.
Header header(const QString &djh, const QString &khbh = "K0001", const QString &khmc = "宏达建材",
              const QString &drq = "2026-12-20")
{
    Header h;
    h.djh = djh;
    h.drq = drq;
    h.khbh = khbh;
    h.khmc = khmc;
    h.bzsm = "备注";
    return h;
}

// Sums over the rows of the code, so a product split over two rows would still give the right
// total. stockRows is the check that there is just one.
double stock(DbFixture &fx, const QString &code)
{
    TDataSet q("s", &fx.business());
    q.setSql("select sum(rksl) as expr1001 from s_yhpkcb where yhpbh= :c");
    q.setParam("c", code);
    q.open();
    return q.fieldByName("expr1001").asFloat();
}
// Tells a product without a stock row from one whose stock is 0, which the sum alone does not
// show.
int stockRows(DbFixture &fx, const QString &code)
{
    TDataSet q("s", &fx.business());
    q.setSql("select count(*) as expr1001 from s_yhpkcb where yhpbh= :c");
    q.setParam("c", code);
    q.open();
    return int(q.fieldByName("expr1001").asInteger());
}
// Puts the opening quantity in rksl and leaves cksl and kcsl at 0. Call it at most once for a
// code: it inserts without looking, and the row count checks expect a single row.
void seedStock(DbFixture &fx, const QString &code, double rksl)
{
    TDataSet q("s", &fx.business());
    q.setSql("insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl) values(:c,:m,'','块',:r,0,0)");
    q.setParam("c", code);
    q.setParam("m", "产品" + code);
    q.setParam("r", rksl);
    q.execSql();
}

// Everything a save or delete may touch, as text, to compare before and after.
QString snapshot(DbFixture &fx)
{
    // The rows come in a fixed order, so equal contents give equal text. iid sorts the lines and
    // the stock but is not part of the text: lines written again with the same values in the same
    // order compare equal.
    QStringList out;
    for (const QString &sql : {QString("select djh,drq,cgfs,je,bzsm,czy,khbh,khmc from s_yhprkhzb order by djh"),
                               QString("select djh,drq,yhpbh,sl,dj,je,khbh from s_yhprkmxb order by iid"),
                               QString("select yhpbh,rksl,cksl from s_yhpkcb order by iid")}) {
        TDataSet q("snap", &fx.business());
        q.setSql(sql);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (int c = 0; c < q.fieldCount(); ++c)
                row << q.field(c).asString();
            out << row.join('|');
        }
        // Closes the part of one table, so a table that lost its rows still leaves its mark and
        // the texts of two tables cannot run together.
        out << "--";
    }
    return out.join('\n');
}

} // namespace

// QTest keeps the values of a data table by metatype, so QList<L> can be a column only when L is
// declared. The macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(L)

class TstProduction : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    // ---- save, re-save and delete: a table of cases
    void stockFollows_data()
    {
        // The values of the rows below are streamed in the order of these columns and with exactly
        // these types, and QFETCH finds them by name. A new column means a new value in every row.
        QTest::addColumn<QList<L>>("first");     // saved before (empty: nothing stored)
        QTest::addColumn<QList<L>>("second");    // then saved under the same number
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QList<double>>("start");        // rksl before (NaN: no stock row)
        QTest::addColumn<QList<double>>("afterFirst");
        QTest::addColumn<QList<double>>("afterSecond");
        QTest::addColumn<QList<double>>("afterDelete");
        QTest::addColumn<int>("storedLines");
        QTest::addColumn<double>("headerJe");
        // Zero is a valid stock, so a missing row needs a mark of its own. NaN is unequal even to
        // itself, therefore the checks ask qIsNaN and never compare.
        const double none = qQNaN();
        // Nothing is stored before, so the stock is still 10 after the first step; then 10 + 5 + 3
        // = 18, and the delete leads back to 10. The header amount is 8 × 2 = 16.
        QTest::newRow("new order 5 and 3 of A")
            << QList<L>{} << QList<L>{{"A", 5.0, 2}, {"A", 3.0, 2}} << QStringList{"A"} << QList<double>{10}
            << QList<double>{10} << QList<double>{18} << QList<double>{10} << 2 << 16.0;
        // The re-save takes back the old 5 + 3 before it adds 7: 8 - 8 + 7 = 7. Adding without
        // taking back would give 15, and the delete would then leave 8 instead of 0.
        QTest::newRow("re-save 5 and 3 as 7")
            << QList<L>{{"A", 5.0, 2}, {"A", 3.0, 2}} << QList<L>{{"A", 7.0, 2}} << QStringList{"A"} << QList<double>{0}
            << QList<double>{8} << QList<double>{7} << QList<double>{0} << 1 << 14.0;
        // Two lines name the same product that has no stock row. The first has to make the row and
        // the second has to find it: one row with 2 + 4 = 6. The delete leaves that row at 0 and
        // does not remove it, hence 0 and not none at the end.
        QTest::newRow("missing stock row made once")
            << QList<L>{} << QList<L>{{"B", 2.0, 1}, {"B", 4.0, 1}} << QStringList{"B"} << QList<double>{none}
            << QList<double>{none} << QList<double>{6} << QList<double>{0} << 2 << 6.0;
        // A quantity of 0 and a missing quantity both make a line blank, even with the price 9
        // filled in. Just 2.5 × 3 = 7.5 is stored, and the stock goes from 1 to 3.5.
        QTest::newRow("blank lines dropped")
            << QList<L>{} << QList<L>{{"A", 0.0, 9}, {"A", QVariant(), 9}, {"A", 2.5, 3}} << QStringList{"A"}
            << QList<double>{1} << QList<double>{1} << QList<double>{3.5} << QList<double>{1} << 1 << 7.5;
        // A price of 0 does not make a line blank: the line is stored and its 1.5 reaches the
        // stock, while the header amount is 0.
        QTest::newRow("empty product code")
            << QList<L>{} << QList<L>{{"", 1.5, 0}} << QStringList{""} << QList<double>{none} << QList<double>{none}
            << QList<double>{1.5} << QList<double>{0} << 1 << 0.0;
        // The old quantity goes back to the old product and the new one to the new product: A 4 +
        // 5 = 9, then 4 again; C 1 + 5 = 6. The delete touches C alone and brings it back to 1.
        QTest::newRow("re-save moves to another product")
            << QList<L>{{"A", 5.0, 1}} << QList<L>{{"C", 5.0, 1}} << QStringList{"A", "C"} << QList<double>{4, 1}
            << QList<double>{9, 1} << QList<double>{4, 6} << QList<double>{4, 1} << 1 << 5.0;
        // A re-save takes the old quantities back unrounded: 0.458 - 0.125 - 0.333 + 1 = 1.
        // Rounded to two decimals, as a delete does it, 0.12 and 0.33 would go back and 1.008
        // would remain.
        QTest::newRow("fractions taken back exactly")
            << QList<L>{{"A", 0.125, 1}, {"A", 0.333, 1}} << QList<L>{{"A", 1.0, 1}} << QStringList{"A"}
            << QList<double>{0} << QList<double>{0.458} << QList<double>{1} << QList<double>{0} << 1 << 1.0;
    }
    void stockFollows()
    {
        QFETCH(QList<L>, first);
        QFETCH(QList<L>, second);
        QFETCH(QStringList, codes);
        QFETCH(QList<double>, start);
        QFETCH(QList<double>, afterFirst);
        QFETCH(QList<double>, afterSecond);
        QFETCH(QList<double>, afterDelete);
        QFETCH(int, storedLines);
        QFETCH(double, headerJe);
        DbFixture fx;
        for (int i = 0; i < codes.size(); ++i)
            if (!qIsNaN(start[i]))
                seedStock(fx, codes[i], start[i]);
        // Checks the row count as well as the sum for each code, since a doubled row can hide
        // behind a correct total. The tolerance is there because sums such as 0.125 + 0.333 are
        // not exact in binary. A failure in here leaves the lambda, not the test function.
        auto check = [&](const QList<double> &expected, const char *when) {
            for (int i = 0; i < codes.size(); ++i) {
                if (qIsNaN(expected[i])) {
                    QVERIFY2(stockRows(fx, codes[i]) == 0, when);
                } else {
                    QVERIFY2(stockRows(fx, codes[i]) == 1, when);
                    QVERIFY2(qAbs(stock(fx, codes[i]) - expected[i]) < 1e-9,
                             qPrintable(QString("%1: %2 has %3, expected %4").arg(when, codes[i]).arg(stock(fx, codes[i])).arg(expected[i])));
                }
            }
        };
        const QString djh = "RK261220010001";
        // An empty first list means that the number is still free. Otherwise the order is stored
        // as a new one, and the save below has something to replace.
        if (!first.isEmpty()) {
            fillBuffer(fx, djh, first);
            QCOMPARE(save(header(djh), true, "张三").kind, SaveOutcome::Stored);
        }
        check(afterFirst, "after the first save");
        fillBuffer(fx, djh, second);
        // The flag says whether the order is new. It has to be false for a re-save, because a new
        // order under a number already stored would get another number instead of replacing it.
        // The other operator name shows that the header is written again too.
        const SaveOutcome out = save(header(djh), first.isEmpty(), "李四");
        QCOMPARE(out.kind, first.isEmpty() ? SaveOutcome::Stored : SaveOutcome::Replaced);
        QCOMPARE(out.djh, djh);
        QVERIFY(!out.renumbered);
        check(afterSecond, "after the second save");
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb").toInt(), storedLines);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkhzb").toInt(), 1);
        QCOMPARE(fx.scalarBusiness("select je from s_yhprkhzb").toDouble(), headerJe);
        QCOMPARE(fx.scalarBusiness("select czy from s_yhprkhzb").toString(), QString("李四"));
        // fillBuffer writes no customer and no date into the lines, so what the stored lines hold
        // of them can only come from the header passed to save.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb where khbh='K0001' and khmc='宏达建材' and drq='2026-12-20'").toInt(),
                 storedLines);
        QCOMPARE(bufferLineCount(), storedLines);   // blank lines left the buffer

        // Without an iid the order is deleted by its number alone.
        // listDeleteTakesOnlyTheOrderItShows covers the call that also says which stored order is
        // meant.
        deleteOrder(djh);
        check(afterDelete, "after the delete");
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkhzb").toInt(), 0);
    }

    // A delete from the list takes the quantities back rounded to two decimals.
    void deleteRoundsToTwoDecimals_data()
    {
        QTest::addColumn<double>("sl");
        QTest::addColumn<double>("lowered");
        // A half goes to the even digit: 0.125 becomes 0.12 and 0.135 becomes 0.14. Rounding
        // halves up would make the first 0.13.
        QTest::newRow("0.125") << 0.125 << 0.12;
        QTest::newRow("2.5") << 2.5 << 2.5;
        QTest::newRow("0.135") << 0.135 << 0.14;
        QTest::newRow("3") << 3.0 << 3.0;
    }
    void deleteRoundsToTwoDecimals()
    {
        QFETCH(double, sl);
        QFETCH(double, lowered);
        DbFixture fx;
        seedStock(fx, "A", 100);
        fillBuffer(fx, "RK261220010001", {{"A", sl, 1}});
        save(header("RK261220010001"), true, "张三");
        // The difference between the two readings is what the delete took back. For 0.125 the
        // stock goes from 100 to 100.125 and then to 100.005: 0.12 is taken back and 0.005 stays.
        const double saved = stock(fx, "A");
        deleteOrder("RK261220010001");
        QVERIFY(qAbs((saved - stock(fx, "A")) - lowered) < 1e-9);
    }

    // A delete from a list row that another workstation overtook: the order it deleted and
    // whose number a new order drew again is not deleted in its place (the operator is
    // told); the row of the order stored now deletes it; a number that holds no order any
    // more deletes nothing.
    void listDeleteTakesOnlyTheOrderItShows()
    {
        DbFixture fx;
        seedStock(fx, "A", 100);
        const QString djh = "RK261220010001";
        fillBuffer(fx, djh, {{"A", 2, 1}});
        save(header(djh), true, "张三");
        // The list row knows its order by iid as well as by number. The number can be used again
        // after a delete, the iid tells the two orders apart.
        const qint64 listed = fx.scalarBusiness("select iid from s_yhprkhzb").toLongLong();
        QVERIFY(deleteOrder(djh, listed));      // the other workstation deletes it ...
        fillBuffer(fx, djh, {{"A", 5, 1}});
        save(header(djh), true, "李四");         // ... and stores a new order under its number
        const QString before = snapshot(fx);
        // The number exists but belongs to another iid, so the delete throws before it changes
        // anything; the snapshot right after shows that.
        QVERIFY_THROWS_EXCEPTION(StaleDocumentError, deleteOrder(djh, listed));
        QCOMPARE(snapshot(fx), before);
        QCOMPARE(fx.scalarBusiness("select czy from s_yhprkhzb").toString(), QString("李四"));
        // With the iid of the order stored now the same number is deleted and true comes back. The
        // stock has gone 100 + 2 - 2 + 5 - 5, so it must be 100 again.
        QVERIFY(deleteOrder(djh, fx.scalarBusiness("select iid from s_yhprkhzb").toLongLong()));
        QCOMPARE(stock(fx, "A"), 100.0);
        // No order holds the number any more. This is not an error: the call returns false and
        // does not throw.
        QVERIFY(!deleteOrder(djh, listed));
    }

    // ---- failures leave everything as it was
    void failingStatementLeavesAllAsBefore_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        // FAIL is the product code of the second line in the buffer. The line of A before it does
        // not trigger the failure, so a partly written set of lines has to be undone.
        QTest::newRow("second new line") << "s_yhprkmxb" << "yhpbh" << "FAIL";
        // A and B have stock rows already and need no insert. FAIL has none, so the fault strikes
        // when its row is to be made.
        QTest::newRow("stock row of a new product") << "s_yhpkcb" << "yhpbh" << "FAIL";
        // The header is picked out by its order number, which has to be the same text as djh in
        // the test below.
        QTest::newRow("header") << "s_yhprkhzb" << "djh" << "RK261220010001";
    }
    void failingStatementLeavesAllAsBefore()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        DbFixture fx;
        seedStock(fx, "A", 10);
        seedStock(fx, "B", 20);
        const QString djh = "RK261220010001";
        // The state to be kept: A 10 + 5 = 15 and B 20 + 3 = 23, with one header and two lines.
        fillBuffer(fx, djh, {{"A", 5.0, 2}, {"B", 3.0, 4}});
        save(header(djh), true, "张三");
        const QString before = snapshot(fx);
        fx.failInserts(table, column, value);

        // The failing save differs from the stored order in quantities, lines, customer and
        // operator, so whatever part of it stayed behind would show in the snapshot.
        fillBuffer(fx, djh, {{"A", 7.0, 2}, {"FAIL", 1.0, 1}, {"B", 1.0, 1}});
        QVERIFY_THROWS_EXCEPTION(DbError, save(header(djh, "K0002", "新客户"), false, "李四"));
        QCOMPARE(snapshot(fx), before);
        // The failed save must have closed its transaction itself. One left open would take in the
        // statements of the next save.
        QVERIFY(!dbhouse->adoacccon.inTransaction());
        QCOMPARE(bufferLineCount(), 3 + 3);   // the edit buffer keeps its blank lines too

        // The database is usable afterwards, and the same order saves once the fault is gone.
        fx.allowInserts(table);
        // The same number saves once the fault is lifted. A goes 15 - 5 + 7 = 17, B gets its 3
        // back and is at 20, and FAIL gets a new row with 1. A remnant of the failed attempt would
        // shift these totals.
        fillBuffer(fx, djh, {{"A", 7.0, 2}, {"FAIL", 1.0, 1}});
        QCOMPARE(save(header(djh), false, "李四").kind, SaveOutcome::Replaced);
        QCOMPARE(stock(fx, "A"), 17.0);
        QCOMPARE(stock(fx, "B"), 20.0);
        QCOMPARE(stock(fx, "FAIL"), 1.0);
    }

    // The delete counterpart of the failing save: A stands at 15 with one line and one header, and
    // the rollback has to bring back stock and lines although the fault comes at the header.
    void failingDeleteLeavesAllAsBefore()
    {
        DbFixture fx;
        seedStock(fx, "A", 10);
        fillBuffer(fx, "RK261220010001", {{"A", 5.0, 2}});
        save(header("RK261220010001"), true, "张三");
        const QString before = snapshot(fx);
        // The header delete fails after the stock and the lines were already touched.
        fx.failDeletes("s_yhprkhzb");
        QVERIFY_THROWS_EXCEPTION(DbError, deleteOrder("RK261220010001"));
        QCOMPARE(snapshot(fx), before);
    }

    // Every field converts before the first statement: a date that is not a date, and
    // numbers that are not finite or have more than twelve integer digits (beyond them a
    // stock total loses its units), leave the stored order, the stock and the buffer as
    // they were; a number's refusal names the line.
    void fieldThatDoesNotConvertWritesNothing_data()
    {
        // Quantity and price are variants so that a row can put a text or a number into the same
        // column.
        QTest::addColumn<QString>("date");
        QTest::addColumn<QVariant>("sl");
        QTest::addColumn<QVariant>("dj");
        QTest::addColumn<QString>("message");   // empty: the date's conversion error
        // This one has the form of a date but month 13, the next is a word: neither may reach a
        // statement. Their message is left empty because only the type of the error is checked.
        QTest::newRow("date is not a date") << "2026-13-45" << QVariant(4.0) << QVariant(2.0) << "";
        QTest::newRow("date text") << "昨天" << QVariant(4.0) << QVariant(2.0) << "";
        QTest::newRow("quantity is not a number") << "2026-12-20" << QVariant("4x") << QVariant(2.0)
                                                  << "第 2 行的数量“4x”不是有效的数字！";
        // The texts "inf", "-inf" and "nan" do convert to a double in Qt. A check that merely asks
        // whether the conversion worked would let them through, so the result must also be finite.
        QTest::newRow("quantity inf") << "2026-12-20" << QVariant("inf") << QVariant(1.0) << "第 2 行的数量“inf”不是有效的数字！";
        QTest::newRow("price nan") << "2026-12-20" << QVariant(2.0) << QVariant("nan") << "第 2 行的单价“nan”不是有效的数字！";
        QTest::newRow("quantity -inf") << "2026-12-20" << QVariant("-inf") << QVariant(1.0) << "第 2 行的数量“-inf”不是有效的数字！";
        // Passed as a number, not as a text, so the message shows it in the program's own form,
        // 1E20.
        QTest::newRow("quantity 1E20") << "2026-12-20" << QVariant(1e20) << QVariant(1.0)
                                       << "第 2 行的数量“1E20”太大，整数部分最多12位！";
        // 1e12 is the smallest whole number with thirteen digits; 999999999999 is the largest that
        // still passes, as twelveDigitsComeBackExactly shows.
        QTest::newRow("price of 13 digits") << "2026-12-20" << QVariant(1.0) << QVariant(1e12)
                                            << "第 2 行的单价“1000000000000”太大，整数部分最多12位！";
        // Quantity and price are both within the limit, with 7 and 8 digits, but their product
        // 10000000000000 is not. The amount therefore needs its own check.
        QTest::newRow("amount of 13 digits") << "2026-12-20" << QVariant(1e6) << QVariant(1e7)
                                             << "第 2 行的金额“10000000000000”太大，整数部分最多12位！";
    }
    void fieldThatDoesNotConvertWritesNothing()
    {
        QFETCH(QString, date);
        QFETCH(QVariant, sl);
        QFETCH(QVariant, dj);
        QFETCH(QString, message);
        DbFixture fx;
        seedStock(fx, "A", 1000.5);
        const QString djh = "RK261220010001";
        fillBuffer(fx, djh, {{"A", 5.0, 2}});
        save(header(djh), true, "张三");
        const QString before = snapshot(fx);
        // The first line is valid and stands before the bad one. If conversion and writing went
        // line by line, it would already have changed the stored order when the second line fails.
        fillBuffer(fx, djh, {{"A", 1.0, 2}, {"A", sl, dj}});
        // Caught by hand because the text of the error is compared too, not just its type. Another
        // kind of exception would leave the function and fail the test.
        try {
            save(header(djh, "K0001", "宏达建材", date), false, "李四");
            QFAIL("saved");
        } catch (const ConvertError &e) {
            if (!message.isEmpty())
                QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QCOMPARE(snapshot(fx), before);
        // Two lines and the three blank ones: the refusal comes before the blank lines are dropped
        // from the buffer.
        QCOMPARE(bufferLineCount(), 2 + 3);
    }

    // Twelve integer digits stay exact beside an opening stock with a decimal: saved and
    // deleted, the stock is what it was.
    void twelveDigitsComeBackExactly()
    {
        DbFixture fx;
        seedStock(fx, "A", 1000.5);
        fillBuffer(fx, "RK1", {{"A", 999999999999.0, 1}});
        save(header("RK1"), true, "张三");
        // 999999999999 + 1000.5. A double holds this sum exactly, so the comparison needs no
        // tolerance and the delete can return to exactly 1000.5.
        QCOMPARE(stock(fx, "A"), 1000000000999.5);
        deleteOrder("RK1");
        QCOMPARE(stock(fx, "A"), 1000.5);
    }

    // ---- a new order whose number another save has taken
    void takenNumberGetsAFreshOne()
    {
        DbFixture fx;
        // Has to be set before a number is drawn, since the operator's id is part of the order
        // number.
        dbhouse->CurrentOperatorId = "01";
        seedStock(fx, "A", 0);
        // Drawing a number reserves nothing, so two windows can hold the same one until the first
        // of them saves.
        const QString taken = NextProductionOrderNo();
        // Another workstation stores an order under the number this window drew.
        fillBuffer(fx, taken, {{"A", 5.0, 2}});
        QCOMPARE(save(header(taken, "K0009", "别的客户"), true, "王五").kind, SaveOutcome::Stored);
        const QString other = snapshot(fx);

        fillBuffer(fx, taken, {{"A", 3.0, 1}});
        // Saved as new under a number that is stored by now. The flag makes the difference: true
        // draws another number, false would replace the order of 别的客户.
        const SaveOutcome out = save(header(taken), true, "张三");
        QCOMPARE(out.kind, SaveOutcome::Stored);
        QVERIFY(out.renumbered);
        QCOMPARE(out.takenNo, taken);
        QVERIFY(out.djh != taken);
        // The last four digits are a counter padded with zeros, and what stands before them is
        // kept: a number ending in 0001 is followed by one ending in 0002.
        QCOMPARE(out.djh, taken.left(taken.size() - 4) + QString("%1").arg(taken.right(4).toInt() + 1, 4, 10, QChar('0')));
        // The other order is untouched; this one is stored beside it.
        QCOMPARE(fx.scalarBusiness("select khmc from s_yhprkhzb where djh='" + taken + "'").toString(), QString("别的客户"));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb where djh='" + taken + "'").toInt(), 1);
        QCOMPARE(fx.scalarBusiness("select sl from s_yhprkmxb where djh='" + taken + "'").toDouble(), 5.0);
        QCOMPARE(fx.scalarBusiness("select khmc from s_yhprkhzb where djh='" + out.djh + "'").toString(), QString("宏达建材"));
        // Both orders count: 5 of the first and 3 of the second. Had the second replaced the
        // first, the stock would be 3.
        QCOMPARE(stock(fx, "A"), 8.0);
        QVERIFY(other != snapshot(fx));
    }

    // Another workstation writes the same number and the same new product's stock row while
    // this save runs: the save waits for it, then keeps its order and its one stock row.
    void concurrentWriterIsWaitedFor()
    {
        DbFixture fx;
        dbhouse->CurrentOperatorId = "01";
        const QString djh = NextProductionOrderNo();
        // Writes a header under the number drawn above and a stock row of 5 for a product that
        // does not exist yet. These are the two inserts that the save below would collide with.
        OtherWorkstation other(fx.businessParams, {"insert into s_yhprkhzb(djh,drq,cgfs,je,bzsm,czy,khbh,khmc) values('" + djh
                                        + "','2026-12-20','',5,'','王五','K0009','别的客户')",
                                    "insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl) values('NEW','新品','','块',5,0,0)"},
                               400);
        // The save must not start before the other rows are written, or there would be nothing to
        // wait for. An empty text means that the writing worked.
        QVERIFY2(other.waitUntilWritten().isEmpty(), "the other workstation could not write");
        fillBuffer(fx, djh, {{"NEW", 3.0, 1}});
        SaveOutcome out;
        // An error is kept as text at first, so that the other workstation is waited for before a
        // check can leave the function.
        QString error;
        try {
            out = save(header(djh), true, "张三");
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        const QString otherError = other.waitUntilCommitted();
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(out.renumbered);
        QVERIFY(out.djh != djh);
        QCOMPARE(fx.scalarBusiness("select khmc from s_yhprkhzb where djh='" + djh + "'").toString(), QString("别的客户"));
        // The save found the row the other workstation made and added to it: one row with 5 + 3 =
        // 8, instead of a second row for NEW.
        QCOMPARE(stockRows(fx, "NEW"), 1);
        QCOMPARE(stock(fx, "NEW"), 8.0);
    }

    // A stored order loaded for change replaces itself under its own number.
    void loadedOrderReplacesItself()
    {
        DbFixture fx;
        const QString djh = "RK261220010007";
        fillBuffer(fx, djh, {{"A", 5.0, 2}, {"B", 1.0, 3}, {"C", 2.0, 1}});
        Header h = header(djh);
        h.cgfs = "现款";
        save(h, true, "张三");
        // Fills the buffer with the stored lines and returns the header. The blank lines are not
        // part of the load; they are appended separately below.
        const Header loaded = loadOrderIntoBuffer(djh);
        QCOMPARE(loaded.drq, QString("2026-12-20"));
        QCOMPARE(loaded.khbh, QString("K0001"));
        QCOMPARE(loaded.khmc, QString("宏达建材"));
        QCOMPARE(loaded.bzsm, QString("备注"));
        QCOMPARE(loaded.cgfs, QString("现款"));
        QCOMPARE(bufferLineCount(), 3);
        // The lines come back in the order in which they were entered, with their amounts: B has 1
        // × 3 = 3.
        const QList<Line> lines = readBufferLines();
        QCOMPARE(lines[0].yhpbh, QString("A"));
        QCOMPARE(lines[1].je, 3.0);
        QCOMPARE(lines[2].sl, 2.0);
        // Three loaded lines and the 50 blank ones, which is what the window shows for a change.
        // The save has to drop the 50 again.
        appendBlankLines(djh, BlankLines);
        QCOMPARE(bufferLineCount(), 53);
        const SaveOutcome out = save(loaded, false, "张三");
        QCOMPARE(out.kind, SaveOutcome::Replaced);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb").toInt(), 3);
        // The replaced order gives back 5 and adds 5. Without taking the old lines back the stock
        // would be 10.
        QCOMPARE(stock(fx, "A"), 5.0);
    }

    // ---- print buffers
    void printBuffers_data()
    {
        QTest::addColumn<int>("lines");
        // A page takes 13 lines and the last one the rest: 61 lines give four full pages and 9.
        // With 26 lines the last page is full and no empty one may follow.
        QTest::addColumn<QList<int>>("perPage");
        QTest::newRow("1 line") << 1 << QList<int>{1};
        QTest::newRow("6 lines") << 6 << QList<int>{6};
        QTest::newRow("14 lines") << 14 << QList<int>{13, 1};
        QTest::newRow("26 lines") << 26 << QList<int>{13, 13};
        QTest::newRow("27 lines") << 27 << QList<int>{13, 13, 1};
        QTest::newRow("61 lines") << 61 << QList<int>{13, 13, 13, 13, 9};
        // Eleven pages, so that the keys reach "_10" and "_11", which sorted as text would come
        // before "_2".
        QTest::newRow("131 lines") << 131 << QList<int>{13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 1};
    }
    void printBuffers()
    {
        QFETCH(int, lines);
        QFETCH(QList<int>, perPage);
        DbFixture fx(false, true);
        const QString djh = "RK261220010001";
        QList<L> ls;
        double qty = 0, amount = 0;
        // Quantities in steps of 0.5 are exact in binary, so the sums can be compared without a
        // tolerance. Every line has another quantity, so a line on the wrong page changes the
        // page's sum.
        for (int i = 1; i <= lines; ++i) {
            ls << L{QString("P%1").arg(i), i * 0.5, 3};
            qty += i * 0.5;
            amount += i * 0.5 * 3;
        }
        fillBuffer(fx, djh, ls, 4);
        Header h = header(djh);
        h.cgfs = "赊账";
        // Returns one key per page, made of the order number and the page number. The same key
        // links the page's header row in tb_khb with its lines in tb_mxb.
        const QStringList keys = fillPrintBuffers(h, {qty, amount}, "张三", {"华信水泥制品厂", "0571-1234567", "杭州"});
        QCOMPARE(keys.size(), perPage.size());
        QCOMPARE(bufferLineCount(), lines);   // blank lines dropped

        TDataSet kh("kh", &fx.local());
        kh.setSql("select * from tb_khb order by iid");
        kh.open();
        QCOMPARE(kh.recordCount(), perPage.size());
        for (int p = 0; p < perPage.size(); ++p) {
            kh.setCurrentRow(p);
            const QString key = djh + "_" + QString::number(p + 1);
            QCOMPARE(keys[p], key);
            QCOMPARE(kh.fieldByName("zdjh").asString(), key);   // page-number order, "_10" after "_9"
            // Each page's header row carries the totals of the whole order, not of its page. The
            // quantity is written in general form, the amount with two decimals.
            QCOMPARE(kh.fieldByName("ddsl").asString(), FormatGeneral(qty));
            QCOMPARE(kh.fieldByName("ddje").asString(), FormatFixed2(amount));
            QCOMPARE(kh.fieldByName("ddbh").asString(), djh);
            QCOMPARE(kh.fieldByName("khmc").asString(), QString("宏达建材"));
            // The field ywy is filled from the header's cgfs, here 赊账.
            QCOMPARE(kh.fieldByName("ywy").asString(), QString("赊账"));
            QCOMPARE(kh.fieldByName("gsmc").asString(), QString("华信水泥制品厂"));
            QCOMPARE(kh.fieldByName("drq").asString(), QString("2026-12-20"));
            QCOMPARE(kh.fieldByName("lxr").asString(), QString(""));

            TDataSet mx("mx", &fx.local());
            // One query for count, quantity and first line number of the page, so a line that is
            // missing, doubled or on another page shows in one of the three.
            mx.setSql("select count(*) as expr1001, sum(ddsl) as expr1002, min(ixh) as expr1003 from tb_mxb where zdjh= :k");
            mx.setParam("k", key);
            mx.open();
            QCOMPARE(int(mx.fieldByName("expr1001").asInteger()), perPage[p]);
            // The line numbers run on over the pages: page 2 starts with 14, not with 1.
            const int firstNo = p * LinesPerPage + 1;
            QCOMPARE(int(mx.fieldByName("expr1003").asInteger()), firstNo);
            double pageQty = 0;
            for (int i = firstNo; i < firstNo + perPage[p]; ++i)
                pageQty += i * 0.5;
            QCOMPARE(mx.fieldByName("expr1002").asFloat(), pageQty);
        }
        QCOMPARE(fx.scalarLocal("select max(ixh) from tb_mxb").toInt(), lines);
        // The buffer lines are marked with their page key as well, so they hold as many different
        // keys as there are pages.
        QCOMPARE(fx.scalarLocal("select count(distinct zdjh) from s_yhprkmxb").toInt(), perPage.size());
        // A line of quantity 2.5 and price 3 prints as "2.5", 3 and "7.50".
        if (lines >= 5) {
            QCOMPARE(fx.scalarLocal("select ddsl from tb_mxb where ixh=5").toString(), QString("2.5"));
            QCOMPARE(fx.scalarLocal("select dj from tb_mxb where ixh=5").toDouble(), 3.0);
            QCOMPARE(fx.scalarLocal("select ddje from tb_mxb where ixh=5").toString(), QString("7.50"));
        }
        // In tb_mxb the field khmc holds the header's cgfs, whereas in tb_khb it holds the
        // customer name. The same field name does not mean the same content in the two tables.
        QCOMPARE(fx.scalarLocal("select khmc from tb_mxb where ixh=1").toString(), QString("赊账"));
        QCOMPARE(fx.scalarLocal("select qx from tb_mxb where ixh=1").toString(), QString("0"));
        QVERIFY(fx.scalarLocal("select scrq from tb_mxb where ixh=1").isNull());
    }

    // February 30 is refused before the buffers are touched: the old row in tb_khb survives, and
    // the one line keeps its five blank lines.
    void printWithBadDateChangesNothing()
    {
        DbFixture fx(false, true);
        fillBuffer(fx, "RK1", {{"A", 1.0, 1}}, 5);
        fx.execLocal("insert into tb_khb(ddbh) values('old')");
        QVERIFY_THROWS_EXCEPTION(ConvertError, fillPrintBuffers(header("RK1", "K", "k", "2026-02-30"), {1, 1}, "", {}));
        QCOMPARE(bufferLineCount(), 6);
        QCOMPARE(fx.scalarLocal("select ddbh from tb_khb").toString(), QString("old"));
    }

    // ---- the order list
    void orderList_data()
    {
        // The amounts are 3000, 3, 30 and 300 for RK1 to RK4, so a total tells which orders were
        // counted: 333 can only be RK2, RK3 and RK4.
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<double>("total");
        // Both ends of the range count: RK2 lies on the first day and RK4 on the last.
        QTest::newRow("range, all customers") << "" << "2026-12-06" << "2026-12-21" << QStringList{"RK2", "RK3", "RK4"} << 3.0 + 30 + 300;
        QTest::newRow("no dates") << "" << "" << "" << QStringList{"RK1", "RK2", "RK3", "RK4"} << 3333.0;
        // The customer text is searched for anywhere in the code or the name: "001" finds K0001,
        // and "建材" in the next row finds two customers by the end of their names.
        QTest::newRow("code part") << "001" << "" << "" << QStringList{"RK1", "RK2"} << 3003.0;
        QTest::newRow("name part") << "建材" << "" << "" << QStringList{"RK2", "RK4"} << 303.0;
        QTest::newRow("from only") << "" << "2026-12-20" << "" << QStringList{"RK3", "RK4"} << 330.0;
        QTest::newRow("to only") << "" << "" << "2026-12-06" << QStringList{"RK1", "RK2"} << 3003.0;
        QTest::newRow("nothing") << "无此客户" << "" << "" << QStringList{} << 0.0;
    }
    void orderList()
    {
        QFETCH(QString, customer);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, orders);
        QFETCH(double, total);
        DbFixture fx;
        struct O {
            const char *djh, *drq, *khbh, *khmc;
            double sl;
        };
        // Stored out of order on purpose, so that the expected sequence has to come from the query
        // and not from the order of the inserts. RK1 and RK2 share a code but not a name, which
        // keeps the code and name filters apart.
        for (const O &o : {O{"RK4", "2026-12-21", "K0002", "新城建材", 100}, O{"RK1", "2026-12-01", "K0001", "宏达", 1000},
                           O{"RK3", "2026-12-20", "K0003", "利民", 10}, O{"RK2", "2026-12-06", "K0001", "宏达建材", 1}}) {
            fillBuffer(fx, o.djh, {{"A", o.sl, 3}}, 0);
            save(header(o.djh, o.khbh, o.khmc, o.drq), true, "张三");
        }
        // Opens the list and returns the sum of its amounts. The three texts are customer, first
        // day and last day; an empty one sets no limit.
        const double sum = openOrderList(dbhouse->qrkhzcx, {customer, from, to});
        QCOMPARE(column(dbhouse->qrkhzcx, "djh"), orders);
        QCOMPARE(sum, total);
        if (!orders.isEmpty()) {
            openOrderLines(dbhouse->qrkmxcx, orders.first());
            QCOMPARE(dbhouse->qrkmxcx->recordCount(), 1);
        }
        // A date with slashes is refused with an error. It is neither understood as a date nor
        // ignored like an empty one.
        QVERIFY_THROWS_EXCEPTION(ConvertError, openOrderList(dbhouse->qrkhzcx, {"", "2026/12/01", ""}));
    }

    // ---- the detail query
    void detailQuery_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("codes");
        // RK2 lies on the first day and RK3 on the last, and both are found. RK2 has two lines, so
        // the result is counted in lines and not in orders.
        QTest::newRow("range") << "2026-12-05" << "2026-12-20" << QStringList{"B1", "B2", "C1"};
        QTest::newRow("everything") << "" << "" << QStringList{"A1", "B1", "B2", "C1", "D1"};
        QTest::newRow("from") << "2026-12-20" << "" << QStringList{"C1", "D1"};
        QTest::newRow("to") << "" << "2026-12-05" << QStringList{"A1", "B1", "B2"};
        // The same day at both ends is a valid range and finds the lines of that day.
        QTest::newRow("one day") << "2026-12-05" << "2026-12-05" << QStringList{"B1", "B2"};
        QTest::newRow("empty range") << "2026-12-10" << "2026-12-11" << QStringList{};
    }
    void detailQuery()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, codes);
        DbFixture fx;
        // RK3 is stored first although its date is later than that of RK1 and RK2, so the expected
        // sequence shows that the query sorts.
        fillBuffer(fx, "RK3", {{"C1", 1.0, 1}}, 0);
        save(header("RK3", "K1", "k", "2026-12-20"), true, "");
        fillBuffer(fx, "RK1", {{"A1", 1.0, 1}}, 0);
        save(header("RK1", "K1", "k", "2026-12-01"), true, "");
        fillBuffer(fx, "RK2", {{"B1", 1.0, 1}, {"B2", 2.0, 1}}, 0);
        save(header("RK2", "K1", "k", "2026-12-05"), true, "");
        fillBuffer(fx, "RK4", {{"D1", 1.0, 1}}, 0);
        save(header("RK4", "K1", "k", "2026-12-25"), true, "");
        openDetailQuery(dbhouse->qsty, from, to);
        QStringList got = column(dbhouse->qsty, "yhpbh");
        QCOMPARE(got, codes);
    }
};

QTEST_MAIN(TstProduction)
#include "tst_production.moc"
