// Daily other income and expense: the journal's rows and total per filter, saving new and
// loaded entries, a number taken meanwhile, a replace that fails half-way, refused fields
// and deleting.
#include "testdb.h"
#include "testpaths.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "finance/incomeexpense.h"
#include "platform/dataset.h"

#include <QtTest>

using namespace IncomeExpense;

namespace {

using TestDb::day;

// Rows go straight into the table, past save(), so the list tests don't depend on saving. A null
// fymc is written as SQL null and an empty one as '', a difference the filter tests rely on. The
// single arg() call with five values replaces both places of %1 in one pass.
void entry(DbFixture &fx, const QString &djh, const QString &drq, const QString &fymc, const QString &lx, double je)
{
    fx.execBusiness(QString("insert into s_rczcb(djh,drq,fymc,zy,je,jbr,czy,bzsm,lx) "
                            "values('%1','%2',%3,'摘要%1',%4,'王会计','张三','','%5')")
                        .arg(djh, drq, fymc.isNull() ? QString("null") : "'" + fymc + "'", QString::number(je), lx));
}

// Income and expense of the last days; one entry 40 days back, one today with a time of
// day, one with an empty fee name and one without any.
void fixture(DbFixture &fx)
{
    // ZC3 is inserted before ZC1, so the ascending numbers expected below cannot come from
    // insertion order alone.
    entry(fx, "ZC3", day(1), "水电费", "支出", 25.5);
    entry(fx, "ZC1", day(3), "运费", "收入", 100);
    entry(fx, "ZC2", day(2), "运费补贴", "支出", 40);
    entry(fx, "ZC4", day(40), "运费", "收入", 1000);
    entry(fx, "ZC5", day(0) + " 15:30:00", "杂费", "收入", 7);
    // A QString made from "" is empty but not null, so this row stores '' while ZC7 below stores
    // null.
    entry(fx, "ZC6", day(5), "", "支出", 3);
    entry(fx, "ZC7", day(5), QString(), "支出", 2);
}

// Each field is handed over as text, the date and the number included, so converting and refusing
// them is left to save().
Entry typed(const QString &djh, const QString &fymc = "运费", const QString &je = "12.5")
{
    Entry e;
    e.djh = djh;
    e.drq = day(0);
    e.fymc = fymc;
    e.lx = "收入";
    e.zy = "送货运费";
    e.je = je;
    e.jbr = "李出纳";
    e.bzsm = "备注";
    return e;
}

} // namespace

// Each test builds its own DbFixture and expects exact row counts, so no test may lean on rows
// left by another. The lists are read through the shared dbhouse->qsty, which keeps the result of
// the latest openList().
class TstIncomeExpense : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this slot once before the tests; if it fails or skips, none of them run.
    void initTestCase() { TestDb::requireEngine(); }

    void listAndTotal_data()
    {
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<double>("total");
        const QString all = "所有";
        // 100 + 40 + 25.5 + 7 + 3 + 2 = 177.5: expenses are added, not subtracted, and ZC4 at 40
        // days back falls outside.
        QTest::newRow("everything of 30 days, income and expense added")
            << all << day(30) << day(0) << all << QStringList{"ZC1", "ZC2", "ZC3", "ZC5", "ZC6", "ZC7"} << 177.5;
        QTest::newRow("no dates") << all << "" << "" << all
                                  << QStringList{"ZC1", "ZC2", "ZC3", "ZC4", "ZC5", "ZC6", "ZC7"} << 1177.5;
        // The filter is a prefix: "运费补贴" of ZC2 matches too, giving 100 + 40 + 1000 = 1140.
        QTest::newRow("fee names beginning with it") << "运费" << "" << "" << all
                                                     << QStringList{"ZC1", "ZC2", "ZC4"} << 1140.0;
        QTest::newRow("income of a fee") << "运费" << day(30) << day(0) << "收入" << QStringList{"ZC1"} << 100.0;
        QTest::newRow("expense") << all << day(30) << day(0) << "支出" << QStringList{"ZC2", "ZC3", "ZC6", "ZC7"} << 70.5;
        // An empty filter is not the same as "所有". It matches the '' of ZC6 but not the null of
        // ZC7, so the total is 1177.5 - 2 = 1175.5.
        QTest::newRow("emptied fee name: every row with a fee name")
            << "" << "" << "" << all << QStringList{"ZC1", "ZC2", "ZC3", "ZC4", "ZC5", "ZC6"} << 1175.5;
        // ZC5 carries the time 15:30, so an upper bound taken as midnight of that day would lose
        // it.
        QTest::newRow("the whole last day") << all << day(0) << day(0) << all << QStringList{"ZC5"} << 7.0;
        QTest::newRow("bounds inclusive") << all << day(3) << day(1) << all << QStringList{"ZC1", "ZC2", "ZC3"} << 165.5;
        // "补贴" stands inside the name of ZC2 but doesn't begin it. The total of an empty list has
        // to be 0.
        QTest::newRow("not at the start of the name") << "补贴" << "" << "" << all << QStringList{} << 0.0;
    }
    void listAndTotal()
    {
        QFETCH(QString, fee);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, kind);
        QFETCH(QStringList, numbers);
        QFETCH(double, total);
        DbFixture fx;
        fixture(fx);
        // One call does both jobs: it leaves the matching rows open in qsty and returns their
        // total. The filter order is fee name, from, to, kind.
        QCOMPARE(openList(dbhouse->qsty, {fee, from, to, kind}), total);
        QCOMPARE(column(dbhouse->qsty, "djh"), numbers);
        // The query behind the total must not stay open once openList() has returned.
        QVERIFY(!dbhouse->qsum->active());
    }

    void refusedDateLeavesTheListAlone()
    {
        DbFixture fx;
        fixture(fx);
        openList(dbhouse->qsty, {"所有", "", "", "所有"});
        // The date is refused before the open list is touched, so the seven rows of the call above
        // are still there afterwards.
        QVERIFY_THROWS_EXCEPTION(ConvertError, openList(dbhouse->qsty, {"所有", "昨天", "", "所有"}));
        QCOMPARE(dbhouse->qsty->recordCount(), 7);
    }

    void listsOfTheDialog()
    {
        DbFixture fx;
        fx.execBusiness("insert into w_sfxmb(xmmc) values ('运费')");
        fx.execBusiness("insert into w_sfxmb(xmmc) values ('电费')");
        fx.execBusiness("insert into jf_ygb(ygbh,ygxm) values ('Y0002','王会计')");
        fx.execBusiness("insert into jf_ygb(ygbh,ygxm) values ('Y0001','李出纳')");
        // Comparing the result with its sorted copy checks the order itself: "运费" is inserted
        // first but has to come second. For the employees only the content and the number of names
        // are checked.
        QCOMPARE(sorted(feeNames()), feeNames());
        QCOMPARE(sorted(feeNames()), QStringList({"电费", "运费"}));
        QCOMPARE(sorted(employees()), QStringList({"李出纳", "王会计"}));
        QCOMPARE(employees().size(), 2);
    }

    // A new entry, then the same entry loaded and saved again: the stored row is replaced.
    void addThenModify()
    {
        DbFixture fx;
        fixture(fx);
        const QString djh = NextIncomeExpenseNo();
        // The second argument tells a new entry (false) from a loaded one (true); the third ends
        // up in czy.
        SaveOutcome out = save(typed(djh), false, "张三");
        QCOMPARE(out.kind, SaveOutcome::Stored);
        QVERIFY(!out.renumbered);
        QCOMPARE(out.djh, djh);
        QCOMPARE(rows(fx, "select djh,fymc,lx,zy,je,jbr,czy,bzsm from s_rczcb where djh='" + djh + "'"),
                 QStringList({djh + "|运费|收入|送货运费|12.5|李出纳|张三|备注"}));
        QCOMPARE(fx.scalarBusiness("select drq from s_rczcb where djh='" + djh + "'").toDate(), QDate::currentDate());
        // Kept to show later that the modification wrote a new row instead of updating this one.
        const int before = fx.scalarBusiness("select iid from s_rczcb where djh='" + djh + "'").toInt();

        openList(dbhouse->qsty, {"所有", "", "", "所有"});
        QVERIFY(dbhouse->qsty->locate("djh", djh));
        Entry loaded = entryOfRow(dbhouse->qsty);
        QCOMPARE(loaded.drq, day(0));
        QCOMPARE(loaded.je, QString("12.5"));
        QCOMPARE(loaded.lx, QString("收入"));
        loaded.fymc = "电费";
        loaded.lx = "支出";
        // A negative number is accepted and stored as it is.
        loaded.je = "-3";
        out = save(loaded, true, "李四");
        QCOMPARE(out.kind, SaveOutcome::Replaced);
        QCOMPARE(rows(fx, "select djh,fymc,lx,je,czy from s_rczcb where djh='" + djh + "'"),
                 QStringList({djh + "|电费|支出|-3|李四"}));
        // The replaced row keeps its djh but gets another iid, so an iid remembered from before a
        // save no longer finds it. The count stays at 7 + 1 = 8.
        QVERIFY(fx.scalarBusiness("select iid from s_rczcb where djh='" + djh + "'").toInt() != before);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_rczcb").toInt(), 8);
    }

    // A new entry whose number another entry holds meanwhile gets a fresh number; the other
    // entry stays as it was.
    void newEntryNeverReplacesAnother()
    {
        DbFixture fx;
        const QString djh = NextIncomeExpenseNo();
        save(typed(djh, "运费", "100"), false, "甲");   // the other workstation's entry
        const SaveOutcome out = save(typed(djh, "电费", "5"), false, "乙");
        QCOMPARE(out.kind, SaveOutcome::Stored);
        QVERIFY(out.renumbered);
        QCOMPARE(out.takenNo, djh);
        QVERIFY(out.djh != djh);
        // Only the last four characters may differ, and the fresh number must sort after the taken
        // one.
        QCOMPARE(out.djh.chopped(4), djh.chopped(4));   // the same day and operator
        QVERIFY(out.djh > djh);
        QCOMPARE(rows(fx, "select djh,fymc,je,czy from s_rczcb order by djh"),
                 QStringList({djh + "|运费|100|甲", out.djh + "|电费|5|乙"}));
    }

    // The replace of an entry is one transaction: when the insert fails, the loaded entry
    // is still stored.
    void failedReplaceKeepsTheEntry()
    {
        DbFixture fx;
        fixture(fx);
        // Set up after fixture(), so the ordinary rows are already stored and the failure strikes
        // when the changed entry is written.
        fx.failInserts("s_rczcb", "fymc", "坏");
        openList(dbhouse->qsty, {"所有", "", "", "所有"});
        QVERIFY(dbhouse->qsty->locate("djh", "ZC1"));
        Entry e = entryOfRow(dbhouse->qsty);
        e.fymc = "坏";
        QVERIFY_THROWS_EXCEPTION(DbError, save(e, true, "张三"));
        QCOMPARE(rows(fx, "select djh,fymc,je from s_rczcb where djh='ZC1'"), QStringList({"ZC1|运费|100"}));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_rczcb").toInt(), 7);
    }

    void refusedFieldsWriteNothing_data()
    {
        QTest::addColumn<QString>("drq");
        QTest::addColumn<QString>("je");
        QTest::newRow("month 13") << "2024-13-01" << "1";
        QTest::newRow("words for a date") << "今天" << "1";
        QTest::newRow("amount not a number") << day(0) << "12元";
        QTest::newRow("infinite") << day(0) << "inf";
        QTest::newRow("not a number") << day(0) << "nan";
        QTest::newRow("thirteen integer digits") << day(0) << "1234567890123";
    }
    void refusedFieldsWriteNothing()
    {
        QFETCH(QString, drq);
        QFETCH(QString, je);
        DbFixture fx;
        fixture(fx);
        openList(dbhouse->qsty, {"所有", "", "", "所有"});
        QVERIFY(dbhouse->qsty->locate("djh", "ZC1"));
        Entry e = entryOfRow(dbhouse->qsty);
        e.drq = drq;
        e.je = je;
        // Saving as a replace is the harder case: if the old row were removed before the fields
        // are converted, ZC1 would be gone.
        QVERIFY_THROWS_EXCEPTION(ConvertError, save(e, true, "张三"));
        QCOMPARE(rows(fx, "select djh,fymc,je from s_rczcb where djh='ZC1'"), QStringList({"ZC1|运费|100"}));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_rczcb").toInt(), 7);
    }

    // An empty text is stored as 0 and not refused, unlike "12元" above.
    void emptyAmountIsZero()
    {
        DbFixture fx;
        save(typed("ZC9", "运费", ""), false, "张三");
        QCOMPARE(fx.scalarBusiness("select je from s_rczcb where djh='ZC9'").toDouble(), 0.0);
    }

    void removeByRowIdentity()
    {
        DbFixture fx;
        fixture(fx);
        const int iid = fx.scalarBusiness("select iid from s_rczcb where djh='ZC2'").toInt();
        // The row is named by its iid, not its djh; one of the seven goes and six stay.
        remove(iid);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_rczcb where djh='ZC2'").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_rczcb").toInt(), 6);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TstIncomeExpense)
#include "tst_incomeexpense.moc"
