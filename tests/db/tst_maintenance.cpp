// System initialisation: exactly the business tables of its list are emptied, all or none.
#include "testdb.h"

#include "data/dbware.h"
#include "maintenance/xtcsh.h"

#include <QSet>
#include <QSqlQuery>
#include <QtTest>

namespace {
QStringList allTables(TConnection &c)
{
    QSqlQuery q(c.database());
    q.exec(TestDb::usePostgres()
               ? "select table_name from information_schema.tables where table_schema = current_schema()"
               : "select name from sqlite_master where type='table' and name not like 'sqlite_%'");
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// One row in every table (userk and the catalogue have their seeds).
void fillEveryTable(DbFixture &fx)
{
    for (const QString &t : allTables(fx.business()))
        if (t != "userk")
            fx.execBusiness("insert into " + t + " default values");
}

int rowCount(DbFixture &fx, const QString &t) { return fx.scalarBusiness("select count(*) from " + t).toInt(); }
} // namespace

class TstMaintenance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void listHasItsStatementsAndStages()
    {
        QCOMPARE(SystemInit::tables().size(), 77);
        QCOMPARE(QSet<QString>(SystemInit::tables().begin(), SystemInit::tables().end()).size(), 59);
        QCOMPARE(SystemInit::stages().last().first, 76);
    }

    void emptiesExactlyItsTables()
    {
        DbFixture fx;
        fillEveryTable(fx);
        const QSet<QString> cleared(SystemInit::tables().begin(), SystemInit::tables().end());
        QHash<QString, int> before;
        for (const QString &t : allTables(fx.business()))
            before[t] = rowCount(fx, t);
        QList<int> progress;
        SystemInit::run([&](int p) { progress << p; });
        QCOMPARE(progress, (QList<int>{20, 40, 60, 70, 99, 100}));
        const QStringList kept = {"userk", "yhqxb", "fcd", "scd", "jf_ckb", "jf_ygb", "s_fzbz", "s_khkcb", "dd_fzb", "x_zyb"};
        for (const QString &t : allTables(fx.business())) {
            if (cleared.contains(t))
                QVERIFY2(rowCount(fx, t) == 0, qPrintable(t));
            else
                QVERIFY2(rowCount(fx, t) == before[t] && before[t] > 0 && kept.contains(t), qPrintable(t));
        }
        QVERIFY(rowCount(fx, "scd") > 1);
        QCOMPARE(fx.scalarBusiness("select count(*) from userk where dm='admin'").toInt(), 1);
    }

    void emptyDatabaseCompletes()
    {
        DbFixture fx;
        SystemInit::run();
        QCOMPARE(rowCount(fx, "s_yhpmcb"), 0);
    }

    void missingTableClearsNothing()
    {
        DbFixture fx;
        fillEveryTable(fx);
        fx.execBusiness("drop table w_kxxb");
        QVERIFY_THROWS_EXCEPTION(DbError, SystemInit::run());
        QCOMPARE(rowCount(fx, "s_yprkmxb"), 1);
        QCOMPARE(rowCount(fx, "dd_hkb"), 1);
        QCOMPARE(rowCount(fx, "x_cwmxb"), 1);
    }
};

QTEST_GUILESS_MAIN(TstMaintenance)
#include "tst_maintenance.moc"
