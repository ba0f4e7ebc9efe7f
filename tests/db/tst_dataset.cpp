// Datasets over large results: first rows at once, the rest on demand and in idle time,
// totals and counts without every row, typed sorting, the connection free for other
// statements, statements prepared once per connection.
#include "testdb.h"

#include "data/dbware.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "platform/query.h"

#include <QtTest>
#include <cmath>

namespace {
// Rows enough for several reads: lines of production orders with repeated and distinct
// texts, empty texts and nulls, integer and fractional numbers, dates.
constexpr int Lines = 3 * TDataSet::FirstRows + 217;

QString code(int i) { return QStringLiteral("L%1").arg(i % 37, 4, 10, QLatin1Char('0')); }
QString order(int i) { return QStringLiteral("RK2412%1010001").arg(1 + i / 400, 2, 10, QLatin1Char('0')); }
double quantity(int i) { return i % 7 == 0 ? 2.25 : double(i % 50); }   // exact in binary

void fillLines(DbFixture &fx)
{
    TTransaction tx(fx.business());
    TDataSet q(QStringLiteral("fill"), &fx.business());
    q.setSql(QStringLiteral("insert into s_yhprkmxb(djh,drq,yhpbh,yhpmc,dw,sl,dj,je,bzsm) "
                            "values(:djh,:drq,:yhpbh,:yhpmc,:dw,:sl,:dj,:je,:bzsm)"));
    for (int i = 0; i < Lines; ++i) {
        q.setParam("djh", order(i));
        q.setParam("drq", QDate(2024, 1, 1).addDays(i / 10));
        q.setParam("yhpbh", code(i));
        q.setParam("yhpmc", QString::fromUtf8("水泥砖%1").arg(i));
        q.setParam("dw", i % 3 ? QString::fromUtf8("块") : QString(""));
        q.setParam("sl", quantity(i));
        q.setParam("dj", 0.5);
        q.setParam("je", quantity(i) * 0.5);
        if (i % 5 == 0)
            q.setParamNull("bzsm");
        else
            q.setParam("bzsm", QString(""));
        q.execSql();
    }
    tx.commit();
}

// Every row of the dataset, read through next(), as "djh|drq|yhpbh|yhpmc|dw|sl|bzsm-null".
QStringList readAll(TDataSet &ds)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << QStringList{ds.fieldByName("djh").asString(), ds.fieldByName("drq").asString(),
                           ds.fieldByName("yhpbh").asString(), ds.fieldByName("yhpmc").asString(),
                           ds.fieldByName("dw").asString(), ds.fieldByName("sl").asString(),
                           ds.fieldByName("bzsm").isNull() ? "null" : "text"}
                   .join('|');
    return out;
}

QStringList expectedRows()
{
    QStringList out;
    for (int i = 0; i < Lines; ++i)
        out << QStringList{order(i), QDate(2024, 1, 1).addDays(i / 10).toString("yyyy-MM-dd"), code(i),
                           QString::fromUtf8("水泥砖%1").arg(i), i % 3 ? QString::fromUtf8("块") : QString(),
                           QString::number(quantity(i)), i % 5 == 0 ? "null" : "text"}
                   .join('|');
    return out;
}

const QString AllLines = QStringLiteral("select * from s_yhprkmxb where 1=1 order by iid");
} // namespace

class TstDataset : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void aLargeResultShowsItsFirstRowsAndReadsTheRestAsNeeded()
    {
        DbFixture fx;
        fillLines(fx);
        TDataSet ds(QStringLiteral("q"), &fx.business());
        ds.setSql(AllLines);
        ds.open();
        QCOMPARE(ds.fetchedCount(), TDataSet::FirstRows);
        QVERIFY(ds.fetchPending());
        QCOMPARE(ds.recordCount(), Lines);
        // every row comes back as written, in order, whether read now or later
        QCOMPARE(readAll(ds), expectedRows());
        QVERIFY(!ds.fetchPending());
        QCOMPARE(ds.fetchedCount(), Lines);

        // left alone, the rest is read in idle time
        ds.open();
        QVERIFY(ds.fetchPending());
        QTRY_VERIFY(!ds.fetchPending());
        QCOMPARE(ds.fetchedCount(), Lines);
        QCOMPARE(ds.value(Lines - 1, ds.fieldIndex("yhpmc")).toString(), QString::fromUtf8("水泥砖%1").arg(Lines - 1));
        // a row further on is read when it is asked for
        ds.open();
        QCOMPARE(ds.value(Lines - 2, ds.fieldIndex("yhpbh")).toString(), code(Lines - 2));
        ds.setCurrentRow(Lines - 1);
        QCOMPARE(ds.currentRow(), Lines - 1);
        QVERIFY(ds.locate("yhpmc", QString::fromUtf8("水泥砖7")));
        QCOMPARE(ds.currentRow(), 7);
    }

    // A read in idle time has no caller to throw to: when the server ends the session while
    // rows wait, its error is shown in the error box and the rows read before stay.
    void anIdleReadThatFailsIsShownInTheErrorBox()
    {
        if (!TestDb::usePostgres())
            QSKIP("an SQLite file has no server that could end the session");
        constexpr int Rows = 400000;   // far more than the sockets hold between the two ends
        DbFixture fx;
        const QString pid = fx.scalarBusiness("select pg_backend_pid()").toString();
        TDataSet ds(QStringLiteral("q"), &fx.business());
        ds.setSql(QStringLiteral("select n, repeat('x', 200) as t from generate_series(1, %1) as n").arg(Rows));
        Msg::showIdleReadFailures();   // as the program does at its start
        Msg::Recorder rec;
        ds.open();
        QVERIFY(ds.fetchPending());
        TConnection admin(QStringLiteral("terminator"));
        admin.setParams(TestDb::postgresParams());
        QVERIFY(admin.open());
        TestDb::exec(admin, "select pg_terminate_backend(" + pid + ", 5000)");
        QTRY_VERIFY(!ds.fetchPending());
        QVERIFY(!rec.records().isEmpty());
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QVERIFY(ds.fetchedCount() >= TDataSet::FirstRows);
        QVERIFY(ds.fetchedCount() < Rows);
        QCOMPARE(ds.value(TDataSet::FirstRows - 1, 0).toInt(), TDataSet::FirstRows);
    }

    // A result of many texts is freed in idle time after it is closed: what was handed out
    // of it stays valid, the dataset (or another) opens again at once, and a dataset that
    // goes away before the freeing is done leaves nothing behind that still needs it.
    void aLargeResultClosedIsFreedLaterWithoutTouchingItsDataset()
    {
        DbFixture fx;
        fillLines(fx);
        const QString many = QStringLiteral("select a.yhpmc as n1, a.yhpmc || b.yhpbh as n2, a.iid as i1, b.iid as i2 "
                                            "from s_yhprkmxb a, s_yhprkmxb b where b.iid <= 12 order by a.iid, b.iid");
        auto ds = std::make_unique<TDataSet>(QStringLiteral("q"), &fx.business());
        ds->setSql(many);
        ds->open();
        const int rows = ds->recordCount();
        QVERIFY(rows > 30000);
        const QVariant kept = ds->value(rows - 1, ds->fieldIndex("n1"));
        ds->close();
        QCOMPARE(kept.toString(), QString::fromUtf8("水泥砖%1").arg(Lines - 1));
        ds->open();
        QCOMPARE(ds->recordCount(), rows);
        QCOMPARE(ds->value(rows - 1, ds->fieldIndex("n1")), kept);
        ds->close();
        ds.reset();
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(kept.toString(), QString::fromUtf8("水泥砖%1").arg(Lines - 1));
    }

    // Values come back exactly as they were stored, however the rows keep them: numbers of
    // cents and numbers that are not, large ones; texts of every kind, one
    // longer than a buffer of texts, and texts enough to fill many buffers. What was
    // handed out stays as it was after the rows are freed.
    void valuesComeBackAsTheyWereStored()
    {
        DbFixture fx;
        const QList<double> numbers{0.1, 2.675, -3.5, 1.005, 1.0 / 3, 1e-7, 21474836.47, -21474836.48,
                                    21474836.48, 123456789.12, 1e300, 0.0, 48229.48};
        QStringList texts{QString(""), QString::fromUtf8("丰城东方建筑工程有限公司"), QString::fromUtf8("砖🧱 a\tb"),
                          QString::fromUtf8("水泥").repeated(20000), QStringLiteral("CK170105030001")};
        for (int i = 0; i < 6000; ++i)
            texts << QString::fromUtf8("第%1号客户的地址，余江安居路").arg(i);
        {
            TTransaction tx(fx.business());
            TDataSet ins(QStringLiteral("ins"), &fx.business());
            ins.setSql(QStringLiteral("insert into s_yhprkmxb(yhpbh,sl,yhpmc) values(:b,:sl,:m)"));
            for (int i = 0; i < texts.size(); ++i) {
                ins.setParam("b", QString::number(i));
                ins.setParam("sl", numbers[i % numbers.size()]);
                ins.setParam("m", texts[i]);
                ins.execSql();
            }
            tx.commit();
        }
        auto ds = std::make_unique<TDataSet>(QStringLiteral("q"), &fx.business());
        ds->setSql(QStringLiteral("select yhpbh, sl, yhpmc, iid from s_yhprkmxb order by iid"));
        ds->open();
        QCOMPARE(ds->recordCount(), int(texts.size()));
        QList<QVariant> kept;
        for (int i = 0; i < texts.size(); ++i) {
            const QVariant sl = ds->value(i, 1);
            const double want = numbers[i % numbers.size()];
            QCOMPARE(sl.typeId(), int(QMetaType::Double));
            QCOMPARE(sl.toDouble(), want);
            QCOMPARE(ds->value(i, 2).toString(), texts[i]);
            if (i < 8 || i % 997 == 0)
                kept << ds->value(i, 2);
        }
        // sorted by text, as QString orders them
        ds->sortBy({{2, Qt::AscendingOrder}});
        QStringList sorted = texts;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < sorted.size(); i += 311)
            QCOMPARE(ds->value(i, 2).toString(), sorted[i]);
        // a row edited among rows read long before: its values change, its neighbours' stay
        ds->setUpdateTable(QStringLiteral("s_yhprkmxb"));
        QStringList neighbours;
        for (int r : {9, 11})
            neighbours << ds->value(r, 0).toString() << ds->value(r, 2).toString();
        ds->setCurrentRow(10);
        ds->setFieldValue("yhpbh", QStringLiteral("X10"));
        ds->setFieldValue("yhpmc", QString::fromUtf8("改过的名称"));
        ds->setFieldValue("sl", 7.25);
        ds->post();
        QCOMPARE(ds->value(10, 0).toString(), QStringLiteral("X10"));
        QCOMPARE(ds->value(10, 1).toDouble(), 7.25);
        QCOMPARE(ds->value(10, 2).toString(), QString::fromUtf8("改过的名称"));
        QCOMPARE((QStringList{ds->value(9, 0).toString(), ds->value(9, 2).toString(), ds->value(11, 0).toString(),
                              ds->value(11, 2).toString()}),
                 neighbours);
        ds->close();
        ds.reset();
        for (int i = 0; i < 200; ++i)
            QCoreApplication::processEvents();
        for (int k = 0, i = 0; i < texts.size(); ++i)
            if (i < 8 || i % 997 == 0) {
                QString t = kept[k++].toString();
                QCOMPARE(t, texts[i]);
                t += QStringLiteral("x");   // a text handed out is the caller's own to change
                QCOMPARE(t, texts[i] + QStringLiteral("x"));
            }
    }

    void totalsAndCountOfAResultNotReadToItsEnd_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("grid");
        QTest::newRow("every line") << AllLines << false;
        QTest::newRow("a period, by number") << "select * from s_yhprkmxb where 1=1  and drq>= :rq0  order by djh " << false;
        QTest::newRow("every line, under a footer") << AllLines << true;
        QTest::newRow("a period, under a footer")
            << "select * from s_yhprkmxb where 1=1  and drq>= :rq0  order by djh " << true;
    }

    void totalsAndCountOfAResultNotReadToItsEnd()
    {
        QFETCH(QString, sql);
        QFETCH(bool, grid);
        DbFixture fx;
        fillLines(fx);
        TDataSet ds(QStringLiteral("qsty"), &fx.business());
        TDBGrid g;
        g.addColumn("djh", QString::fromUtf8("生产单号"));
        g.addColumn("sl", QString::fromUtf8("数量"));
        g.addColumn("je", QString::fromUtf8("金额"));
        if (grid) {
            g.setFooterText("djh", QString::fromUtf8("合计："));
            g.setFooterSum("sl");
            g.setFooterSum("je");
            g.setDataSet(&ds);
        }
        ds.setSql(sql);
        if (sql.contains(":rq0"))
            ds.setParam("rq0", QDate(2024, 2, 1));
        ds.open();
        const int sl = ds.fieldIndex("sl"), je = ds.fieldIndex("je");
        const TDataSet::Totals t = ds.totals({sl, je});
        // told without reading every row (PostgreSQL, where nothing runs beside waiting
        // rows, takes them before the query when a view declared them)
        if (!TestDb::usePostgres() || grid)
            QVERIFY(ds.fetchPending());

        double sumSl = 0, sumJe = 0;
        int n = 0;
        for (int i = 0; i < Lines; ++i) {
            if (!sql.contains(":rq0") || QDate(2024, 1, 1).addDays(i / 10) >= QDate(2024, 2, 1)) {
                sumSl += quantity(i);
                sumJe += quantity(i) * 0.5;
                ++n;
            }
        }
        QCOMPARE(t.count, n);
        QCOMPARE(t.sums, QVector<double>({sumSl, sumJe}));
        if (grid) {
            QCOMPARE(g.footerSum(1), sumSl);
            QCOMPARE(g.footerSum(2), sumJe);
            QCOMPARE(g.footerValue(0), QString::fromUtf8("合计："));
            // the view holds the rows read so far and takes the others as they come
            QVERIFY(g.model()->rowCount() < n);
            QTRY_COMPARE(g.model()->rowCount(), n);
            QCOMPARE(g.footerSum(1), sumSl);
        }
        QCOMPARE(ds.recordCount(), n);
        ds.fetchAll();
        QCOMPARE(ds.totals({sl, je}).sums, QVector<double>({sumSl, sumJe}));
    }

    // A grouped result under a footer: the sums of its rows, whether all its groups come at
    // once or some still wait.
    void footerOfAGroupedResult_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<int>("count");
        QTest::newRow("a few groups") << "yhpbh" << 37;
        QTest::newRow("more groups than come at once") << "drq,yhpbh" << Lines;
    }
    void footerOfAGroupedResult()
    {
        QFETCH(QString, groups);
        QFETCH(int, count);
        DbFixture fx;
        fillLines(fx);
        TDataSet ds(QStringLiteral("qsty"), &fx.business());
        TDBGrid g;
        g.addColumn("yhpbh", QString::fromUtf8("编号"));
        g.addColumn("sl", QString::fromUtf8("数量"));
        g.setFooterText("yhpbh", QString::fromUtf8("合计："));
        g.setFooterSum("sl");
        g.setDataSet(&ds);
        ds.setSql(QStringLiteral("select %1,sum(sl) as sl from s_yhprkmxb where (yhpbh like :b or yhpmc like :m ) "
                                 " group by %1 order by %1 ").arg(groups));
        ds.setParam("b", QStringLiteral("%%"));
        ds.setParam("m", QStringLiteral("%%"));
        ds.open();
        double sumSl = 0;
        for (int i = 0; i < Lines; ++i)
            sumSl += quantity(i);
        QCOMPARE(ds.totals({ds.fieldIndex("sl")}).count, count);
        QCOMPARE(g.footerSum(1), sumSl);
        QCOMPARE(ds.recordCount(), count);
    }

    // The footer's sums of a result not read to its end come beside the rows, after the
    // first rows are shown (SQLite: on a second connection; PostgreSQL: on the connection's
    // other session): a query run again or closed
    // before they came never shows them, and the new query's sums arrive by themselves.
    void aLateFooterNeverShowsTheSumsOfAnotherQuery_data()
    {
        QTest::addColumn<bool>("requery");
        QTest::newRow("another query") << true;
        QTest::newRow("closed") << false;
    }
    void aLateFooterNeverShowsTheSumsOfAnotherQuery()
    {
        QFETCH(bool, requery);
        DbFixture fx;
        fillLines(fx);
        TDataSet ds(QStringLiteral("qsty"), &fx.business());
        TDBGrid g;
        g.addColumn("djh", QString::fromUtf8("生产单号"));
        g.addColumn("sl", QString::fromUtf8("数量"));
        g.addColumn("yhpbh", QString::fromUtf8("编号"));
        g.setFooterText("djh", QString::fromUtf8("合计："));
        g.setFooterSum("sl");
        g.setFooterCount("yhpbh");
        g.setDataSet(&ds);
        const QString period = QStringLiteral("select * from s_yhprkmxb where 1=1  and drq>= :rq0  order by djh ");
        auto openPeriod = [&] {
            ds.setSql(period);
            ds.setParam("rq0", QDate(2024, 2, 1));
            ds.open();
        };
        double sumAll = 0, sumPeriod = 0;
        int inPeriod = 0;
        for (int i = 0; i < Lines; ++i) {
            sumAll += quantity(i);
            if (QDate(2024, 1, 1).addDays(i / 10) >= QDate(2024, 2, 1)) {
                sumPeriod += quantity(i);
                ++inPeriod;
            }
        }
        QVERIFY(sumAll != sumPeriod);

        // the first rows are shown before the sums; the sums then fill the footer in
        ds.setSql(AllLines);
        ds.open();
        QVERIFY(ds.fetchPending());
        QVERIFY(ds.totalsPending());
        QVERIFY(g.footerShown(1).isEmpty());
        QVERIFY(g.footerShown(2).isEmpty());
        QCOMPARE(g.footerShown(0), QString::fromUtf8("合计："));
        QTRY_VERIFY(!g.footerShown(1).isEmpty());
        QCOMPARE(g.footerShown(2), QString::number(Lines));
        const QString shownAll = g.footerShown(1);
        QCOMPARE(g.footerSum(1), sumAll);
        QCOMPARE(g.footerValue(1), shownAll);

        // again, and the other query (or the close) before the figures are taken: they
        // are there by now, waiting to be handed over
        ds.open();
        QThread::msleep(300);
        if (requery)
            openPeriod();
        else
            ds.close();
        for (int i = 0; i < 50; ++i) {
            QVERIFY(g.footerShown(1) != shownAll);
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        if (requery) {
            QTRY_VERIFY(!g.footerShown(1).isEmpty());
            QCOMPARE(g.footerSum(1), sumPeriod);
            QCOMPARE(g.footerShown(1), g.footerValue(1));
            QCOMPARE(ds.totals({ds.fieldIndex("sl")}).sums, QVector<double>({sumPeriod}));
            QCOMPARE(g.footerShown(2), QString::number(inPeriod));
            QCOMPARE(ds.recordCount(), inPeriod);
        } else {
            QCOMPARE(g.footerSum(1), 0.0);
            QVERIFY(!ds.totalsPending());
            // what was dropped left nothing behind for the next query's sums
            openPeriod();
            QTRY_VERIFY(!g.footerShown(1).isEmpty());
            QCOMPARE(g.footerSum(1), sumPeriod);
            QCOMPARE(g.footerShown(2), QString::number(inPeriod));
        }
        QVERIFY(g.footerShown(1) != shownAll);
    }

    // Reads that need the connection's other session while a footer's sums are on their
    // way there (PostgreSQL: a second list while the first one's rows wait, a read beside
    // other work) find it free: the sums are taken first, and every read gets its own figures.
    void sumsOnTheirWayGiveWayToOtherReads()
    {
        DbFixture fx;
        fillLines(fx);
        TDataSet ds(QStringLiteral("qsty"), &fx.business());
        TDBGrid g;
        g.addColumn("sl", QString::fromUtf8("数量"));
        g.setFooterSum("sl");
        g.setDataSet(&ds);
        double sumAll = 0;
        for (int i = 0; i < Lines; ++i)
            sumAll += quantity(i);

        ds.setSql(AllLines);
        ds.open();
        QVERIFY(ds.fetchPending());
        QVERIFY(ds.totalsPending());
        TDataSet second(QStringLiteral("second"), &fx.business());
        second.setSql(QStringLiteral("select djh, sl from s_yhprkmxb where sl > :least order by iid"));
        second.setParam("least", 10);
        second.open();
        int counted = -1;
        TDataSet beside(QStringLiteral("beside"), &fx.business());
        beside.setSql(QStringLiteral("select count(*) from s_yhprkmxb"));
        beside.forEachRow([&](const TRowView &r) { counted = int(r.asInteger(0)); }, [&] { second.fetchAll(); });
        QCOMPARE(counted, Lines);
        int above = 0;
        for (int i = 0; i < Lines; ++i)
            above += quantity(i) > 10;
        QCOMPARE(second.recordCount(), above);
        QTRY_VERIFY(!g.footerShown(0).isEmpty());
        QCOMPARE(g.footerSum(0), sumAll);
        QCOMPARE(ds.recordCount(), Lines);
        QCOMPARE(readAll(ds), expectedRows());
    }

    void theConnectionIsFreeForOtherWorkWhileRowsWait_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("another query") << "query";
        QTest::newRow("an update") << "update";
        QTest::newRow("a transaction") << "transaction";
        QTest::newRow("a statement of its own") << "qsqlquery";
    }

    void theConnectionIsFreeForOtherWorkWhileRowsWait()
    {
        QFETCH(QString, work);
        DbFixture fx;
        fillLines(fx);
        TDataSet ds(QStringLiteral("q"), &fx.business());
        ds.setSql(AllLines);
        ds.open();
        QVERIFY(ds.fetchPending());
        TDataSet other(QStringLiteral("other"), &fx.business());
        if (work == "query") {
            other.setSql(QStringLiteral("select count(*) as n from s_yhprkmxb where yhpbh= :b"));
            other.setParam("b", code(3));
            other.open();
            QVERIFY(other.fieldByName("n").asInteger() > 0);
            // a read outside a transaction leaves the waiting rows waiting (PostgreSQL: on
            // a session of its own), so that a list shows its first rows beside its lines
            QVERIFY(ds.fetchPending());
        } else if (work == "update") {
            other.setSql(QStringLiteral("update s_yhprkmxb set bzsm= :t where yhpbh= :b"));
            other.setParam("t", QString::fromUtf8("改"));
            other.setParam("b", code(3));
            QVERIFY(other.execSql() > 0);
        } else if (work == "transaction") {
            TTransaction tx(fx.business());
            other.setSql(QStringLiteral("delete from s_yhprkmxb where yhpbh= :b"));
            other.setParam("b", code(3));
            other.execSql();
            tx.commit();
        } else {
            QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb").toInt(), Lines);
        }
        // the waiting rows were not lost: the result is the one of the moment of its query
        QCOMPARE(readAll(ds), expectedRows());
    }

    void sortingComparesTypedValues_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        // rows (yhpbh, sl, yhpmc): a 10 "b", b 2 "B", c null "", d 2.5 null, e 10 "a"
        QTest::newRow("numbers by value") << "sl" << true << QStringList{"c", "b", "d", "a", "e"};
        QTest::newRow("numbers down, empty last") << "sl" << false << QStringList{"a", "e", "d", "b", "c"};
        QTest::newRow("texts by character, empty first") << "yhpmc" << true << QStringList{"d", "c", "b", "e", "a"};
        QTest::newRow("texts down") << "yhpmc" << false << QStringList{"a", "e", "b", "c", "d"};
    }

    void sortingComparesTypedValues()
    {
        QFETCH(QString, column);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        DbFixture fx;
        TDataSet ins(QStringLiteral("ins"), &fx.business());
        struct R {
            const char *code;
            QVariant sl;
            QVariant name;
        };
        for (const R &r : {R{"a", 10.0, "b"}, R{"b", 2.0, "B"}, R{"c", QVariant(), ""}, R{"d", 2.5, QVariant()},
                           R{"e", 10.0, "a"}}) {
            ins.setSql(QStringLiteral("insert into s_yhprkmxb(yhpbh,sl,yhpmc) values(:b,:sl,:m)"));
            ins.setParam("b", QString::fromLatin1(r.code));
            if (r.sl.isValid())
                ins.setParam("sl", r.sl);
            else
                ins.setParamNull("sl");
            if (r.name.isValid())
                ins.setParam("m", r.name.toString());
            else
                ins.setParamNull("m");
            ins.execSql();
        }
        TDataSet ds(QStringLiteral("q"), &fx.business());
        ds.setSql(QStringLiteral("select * from s_yhprkmxb order by iid"));
        ds.open();
        ds.setCurrentRow(3);
        ds.sortBy({{ds.fieldIndex(column), ascending ? Qt::AscendingOrder : Qt::DescendingOrder}});
        QStringList got;
        for (int r = 0; r < ds.recordCount(); ++r)
            got << ds.value(r, ds.fieldIndex("yhpbh")).toString();
        QCOMPARE(got, expected);
        QCOMPARE(ds.fieldByName("yhpbh").asString(), QString("d"));   // the current row kept its record
    }

    void aStatementIsPreparedOnceOnItsConnection()
    {
        DbFixture fx;
        TDataSet q(QStringLiteral("q"), &fx.business());
        const int before = fx.business().preparedStatementCount();
        for (int i = 0; i < 5; ++i) {
            q.setSql(QStringLiteral("insert into s_fzbz(bz,nr) values(:bz,:nr)"));
            q.setParam("bz", QString::fromUtf8("结算方式"));
            q.setParam("nr", QString::number(i));
            q.execSql();
        }
        QCOMPARE(fx.business().preparedStatementCount(), before + 1);
        if (TestDb::usePostgres())
            QCOMPARE(fx.scalarBusiness("select count(*) from pg_prepared_statements "
                                       "where statement like 'insert into s_fzbz%'").toInt(), 1);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_fzbz").toInt(), 5);
        // a statement that fails leaves its connection as it was
        q.setSql(QStringLiteral("insert into s_nosuchtable(bz) values(:bz)"));
        q.setParam("bz", QString("x"));
        QVERIFY_THROWS_EXCEPTION(DbError, q.execSql());
        q.setSql(QStringLiteral("insert into s_fzbz(bz,nr) values(:bz,:nr)"));
        q.setParam("bz", QString("x"));
        q.setParam("nr", QString("y"));
        QCOMPARE(q.execSql(), 1);
    }

    // The lines of fillLines written through one prepared insert, every value by position:
    // they read back as the dataset's own writes do; the price, set once, stays for every row.
    void aPreparedStatementWritesWhatADatasetWrites()
    {
        DbFixture fx;
        int statements = 0;
        setStatementHook([&](TConnection &, const QString &sql) {
            if (sql.startsWith(QLatin1String("insert into s_yhprkmxb")))
                ++statements;
        });
        {
            TTransaction tx(fx.business());
            TPreparedStatement ins(fx.business(), QStringLiteral("insert into s_yhprkmxb(djh,drq,yhpbh,yhpmc,dw,sl,dj,je,bzsm) "
                                                                 "values(:djh,:drq,:yhpbh,:yhpmc,:dw,:sl,:dj,:je,:bzsm)"));
            QCOMPARE(ins.parameterCount(), 9);
            const int djh = ins.position("djh"), drq = ins.position("DRQ"), yhpbh = ins.position("yhpbh"),
                      yhpmc = ins.position("yhpmc"), dw = ins.position("dw"), sl = ins.position("sl"),
                      je = ins.position("je"), bzsm = ins.position("bzsm");
            ins.setNumber(ins.position("dj"), 0.5);
            for (int i = 0; i < Lines; ++i) {
                ins.setText(djh, order(i));
                ins.setText(drq, QDate(2024, 1, 1).addDays(i / 10).toString("yyyy-MM-dd"));
                ins.setText(yhpbh, code(i));
                ins.setText(yhpmc, QString::fromUtf8("水泥砖%1").arg(i));
                ins.setText(dw, i % 3 ? QString::fromUtf8("块") : QString());   // a null text is ''
                if (i % 7 == 0)
                    ins.setNumber(sl, quantity(i));
                else
                    ins.setInteger(sl, qint64(quantity(i)));
                ins.setNumber(je, quantity(i) * 0.5);
                if (i % 5 == 0)
                    ins.setNull(bzsm);
                else
                    ins.setText(bzsm, QString(""));
                QCOMPARE(ins.exec(), 1);
            }
            tx.commit();
        }
        setStatementHook({});
        QCOMPARE(statements, Lines);
        TDataSet ds(QStringLiteral("q"), &fx.business());
        ds.setSql(AllLines);
        ds.open();
        QCOMPARE(readAll(ds), expectedRows());
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb where dj = 0.5 and dw is not null").toInt(), Lines);
    }

    // A name that stands several times is one position; what cannot be bound is refused
    // before anything is written, and a duplicate key is told apart as a dataset tells it.
    void aPreparedStatementBindsByNameOnceAndRefusesWhatItCannotBind()
    {
        DbFixture fx;
        TPreparedStatement ins(fx.business(), QStringLiteral("insert into s_fzbz(bz,nr) values(:v,:v),(:v,:w)"));
        QCOMPARE(ins.parameterCount(), 2);
        ins.setText(ins.position("v"), QStringLiteral("同"));
        ins.setText(ins.position("w"), QStringLiteral("异"));
        QCOMPARE(ins.exec(), 2);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_fzbz where bz = '同' and nr = '同'").toInt(), 1);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_fzbz where bz = '同' and nr = '异'").toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, ins.position("x"));
        QVERIFY_THROWS_EXCEPTION(DbError, ins.setText(2, QStringLiteral("a")));
        QVERIFY_THROWS_EXCEPTION(ConvertError, ins.setText(0, QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
        QVERIFY_THROWS_EXCEPTION(DbError, TPreparedStatement(fx.business(), QStringLiteral("delete from s_fzbz where bz like :p")));

        TPreparedStatement head(fx.business(), QStringLiteral("insert into s_yhprkhzb(djh) values(:djh)"));
        head.setText(0, QStringLiteral("RK24120101001"));
        QCOMPARE(head.exec(), 1);
        QVERIFY_THROWS_EXCEPTION(DuplicateKeyError, head.exec());
        // as through a dataset
        TDataSet q(QStringLiteral("q"), &fx.business());
        q.setSql(QStringLiteral("insert into s_yhprkhzb(djh) values(:djh)"));
        q.setParam("djh", QStringLiteral("RK24120101001"));
        QVERIFY_THROWS_EXCEPTION(DuplicateKeyError, q.execSql());
        // the connection goes on as before
        head.setText(0, QStringLiteral("RK24120101002"));
        QCOMPARE(head.exec(), 1);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkhzb").toInt(), 2);
    }

    // Every row handed on in order with its fields read as a dataset reads them, also while
    // another result still waits on the connection and when the function runs statements
    // of its own; the dataset stays closed.
    void forEachRowHandsOnEveryRowAsADatasetReadsIt()
    {
        DbFixture fx;
        fillLines(fx);
        TDataSet waiting(QStringLiteral("waiting"), &fx.business());
        waiting.setSql(AllLines);
        waiting.open();
        QVERIFY(waiting.fetchPending());

        TDataSet ds(QStringLiteral("q"), &fx.business());
        TDataSet other(QStringLiteral("other"), &fx.business());
        ds.setSql(QStringLiteral("select djh, drq, yhpbh, yhpmc, dw, sl, bzsm, je, iid from s_yhprkmxb where drq>= :rq0 order by iid"));
        ds.setParam("rq0", QDate(2024, 1, 1));
        QStringList rows;
        int inner = -1;
        const int n = ds.forEachRow([&](const TRowView &r) {
            QCOMPARE(r.fieldCount(), 9);
            QCOMPARE(r.fieldIndex("YHPMC"), 3);
            rows << QStringList{r.asString(0), r.asString(1), r.asString(2), r.asString(3), r.asString(4),
                                r.asString(5), r.isNull(6) ? "null" : "text"}
                        .join('|');
            QCOMPARE(r.asFloat(7), r.asFloat(5) * 0.5);
            QVERIFY(r.asInteger(8) > 0);
            if (inner < 0)
                inner = Query::scalar(&other, QStringLiteral("select count(*) from s_yhprkmxb")).toInt();
        });
        QCOMPARE(n, Lines);
        QCOMPARE(rows, expectedRows());
        QCOMPARE(inner, Lines);
        QVERIFY(!ds.active());
        QCOMPARE(readAll(waiting), expectedRows());

        // a statement that fails says so, and the next one runs
        ds.setSql(QStringLiteral("select * from s_nosuchtable"));
        QVERIFY_THROWS_EXCEPTION(DbError, ds.forEachRow([](const TRowView &) {}));
        ds.setSql(QStringLiteral("select yhpmc from s_yhprkmxb where 1=0"));
        QCOMPARE(ds.forEachRow([](const TRowView &) { QFAIL("no row"); }), 0);
    }

    // A statement read beside other reads of the caller: its rows come after those reads,
    // also when it fails or they fail, and the connection goes on; on PostgreSQL outside a
    // transaction the server runs it meanwhile, in a transaction it sees the transaction's writes.
    void forEachRowBesideOtherReads()
    {
        DbFixture fx;
        fillLines(fx);
        TDataSet ds(QStringLiteral("q"), &fx.business());
        TDataSet other(QStringLiteral("other"), &fx.business());
        const auto count = [&] { return Query::scalar(&other, QStringLiteral("select count(*) from s_yhprkmxb")).toInt(); };
        ds.setSql(QStringLiteral("select yhpmc from s_yhprkmxb order by iid"));
        QStringList seen;
        QCOMPARE(ds.forEachRow([&](const TRowView &r) { seen << r.asString(0); },
                               [&] { seen << QString::number(count()); }),
                 Lines);
        QCOMPARE(seen.size(), Lines + 1);
        QCOMPARE(seen.mid(0, 3), (QStringList{QString::number(Lines), QString::fromUtf8("水泥砖0"), QString::fromUtf8("水泥砖1")}));
        QVERIFY(!ds.active());

        if (TestDb::usePostgres()) {
            ds.setSql(QStringLiteral("select pg_sleep(0.5) as s, 'beside' as m"));
            int running = 0;
            ds.forEachRow([](const TRowView &) {}, [&] {
                QElapsedTimer t;
                t.start();
                while (running == 0 && t.elapsed() < 450)
                    running = Query::scalar(&other, QStringLiteral("select count(*) from pg_stat_activity where state = 'active' "
                                                                   "and query like '%''beside''%' and pid <> pg_backend_pid()"))
                                  .toInt();
            });
            QCOMPARE(running, 1);
        }

        ds.setSql(QStringLiteral("select * from s_nosuchtable"));
        bool ran = false;
        QVERIFY_THROWS_EXCEPTION(DbError, ds.forEachRow([](const TRowView &) {}, [&] { ran = true; }));
        QVERIFY(ran);
        ds.setSql(QStringLiteral("select yhpmc from s_yhprkmxb"));
        QVERIFY_THROWS_EXCEPTION(DbError, ds.forEachRow([](const TRowView &) { QFAIL("no row after a failed read"); }, [&] {
            Query::scalar(&other, QStringLiteral("select * from s_nosuchtable"));
        }));
        int inner = -1;
        QCOMPARE(ds.forEachRow([](const TRowView &) {}, [&] { inner = count(); }), Lines);
        QCOMPARE(inner, Lines);

        TTransaction tx(fx.business());
        fx.execBusiness(QStringLiteral("insert into s_yhprkmxb(djh, yhpmc) values('RK9', '新砖')"));
        QCOMPARE(ds.forEachRow([](const TRowView &) {}, [&] { inner = count(); }), Lines + 1);
        QCOMPARE(inner, Lines + 1);
    }

    // utf8() is asString() as UTF-8 for every kind of value the engines hand on: texts (one
    // that starts with a byte order mark, which QString drops, and on SQLite bytes that are
    // not UTF-8), empty texts and nulls, numbers, dates with and without a time of day. What
    // setUtf8 writes reads back as the same text written by setText; setValueOf sets in one
    // statement what another holds.
    void utf8IsAsStringAndWritesAsSetTextDoes()
    {
        DbFixture fx;
        const bool sqlite = fx.business().engine() == DbEngine::SQLite;
        fx.execBusiness(QStringLiteral("insert into s_yhprkmxb(djh,drq,yhpmc,dw,sl,bzsm) values"
                                       "('RK1','2024-03-05','水泥砖','块',2.25,null),"
                                       "('RK2','2024-03-05 10:30:00','\uFEFF砖','',3,'a\uFEFF'),"
                                       "('RK3',null,'','𠀀ｚ',0.1,'')"));
        if (sqlite)
            fx.execBusiness(QStringLiteral("insert into s_yhprkmxb(djh,yhpmc,dw) values('RK4',cast(x'ff41' as text),'x')"));
        TDataSet ds(QStringLiteral("q"), &fx.business());
        ds.setSql(QStringLiteral("select djh, drq, yhpmc, dw, sl, bzsm, iid from s_yhprkmxb order by iid"));
        TPreparedStatement bytes(fx.business(), QStringLiteral("insert into s_fzbz(bz,nr) values(:bz,:nr)"));
        TPreparedStatement copy(fx.business(), QStringLiteral("insert into s_fzbz(nr,bz) values(:nr,:bz)"));
        int values = 0;
        ds.forEachRow([&](const TRowView &r) {
            for (int c = 0; c < r.fieldCount(); ++c) {
                bool asStored = false;
                const QByteArray utf8 = r.utf8(c, &asStored).toByteArray();
                QCOMPARE(utf8, r.asString(c).toUtf8());
                // the document number is a text as stored; numbers, nulls and the name that
                // lost its byte order mark are not
                if (c == 0)
                    QVERIFY(asStored);
                if (c == 4 || c == 6 || r.isNull(c) || utf8 == "砖")
                    QVERIFY(!asStored);
                bytes.setUtf8(0, r.utf8(c));
                bytes.setText(1, r.asString(c));
                QCOMPARE(bytes.exec(), 1);
                copy.setValueOf(0, bytes, 0);
                copy.setValueOf(1, bytes, 1);
                QCOMPARE(copy.exec(), 1);
                ++values;
            }
        });
        QCOMPARE(values, (sqlite ? 4 : 3) * 7);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_fzbz where bz = nr").toInt(), 2 * values);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_fzbz where bz = '砖'").toInt(), 2);
        QVERIFY_THROWS_EXCEPTION(ConvertError, bytes.setUtf8(0, QByteArrayView("a\0b", 3)));
        QVERIFY_THROWS_EXCEPTION(DbError, copy.setValueOf(0, bytes, 2));
    }

    void twoModulesInOneProcessKeepTheirOwnConnections()
    {
        DbFixture a;
        TConnection second(QStringLiteral("adoacccon"));   // the module's own name
        second.setParams(a.businessParams);
        QVERIFY(second.open());
        TDataSet q(QStringLiteral("q"), &second);
        q.setSql(QStringLiteral("insert into s_fzbz(bz,nr) values('a','b')"));
        q.execSql();
        second.close();
        // the module's connection was not taken over or closed by the other one
        QVERIFY(a.business().connected());
        QCOMPARE(a.scalarBusiness("select count(*) from s_fzbz").toInt(), 1);
    }
};

QTEST_MAIN(TstDataset)
#include "tst_dataset.moc"
