// System initialisation: exactly the business tables of its list are emptied, all or none.
#include "testdb.h"

#include "data/dbware.h"
#include "maintenance/xtcsh.h"

#include <QSet>
#include <QSqlQuery>
#include <QtTest>

namespace {
// The names come from the live catalogue rather than from the lists below, so a table newly added
// to the schema takes part in the tests at once.
QStringList allTables(TConnection &c)
{
    QSqlQuery q(c.database());
    // PostgreSQL is limited to the current schema, as information_schema also lists the system's
    // own tables. SQLite keeps its internal tables under the sqlite_ prefix.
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
    // "default values" names no column, so each table must accept a row made of its defaults and
    // nulls. Without these rows a check for an emptied table would pass on a table that had been
    // empty all along.
    for (const QString &t : allTables(fx.business()))
        if (t != "userk" && t != "schema_version")
            fx.execBusiness("insert into " + t + " default values");
}

// An identifier cannot be a bound parameter, so the name is joined into the text; callers pass
// catalogue names or literals.
int rowCount(DbFixture &fx, const QString &t) { return fx.scalarBusiness("select count(*) from " + t).toInt(); }

// The statements of the initialisation, in their order, with the progress after each stage,
// and the tables it leaves alone: written out here as the initialisation is described, so
// that a table added to the program's list by mistake (or left out of it) shows.
const QStringList kStatements = {
    "delete from s_yprkmxb ", "delete from s_yprkhzb ", "delete from s_ypkcb ", "delete from s_ypckbz ",
    "delete from s_ypckb ", "delete from s_yhprkmxb ", "delete from s_yhprkhzb ", "delete from s_yhpmcb ",
    "delete from s_yhpkcb ", "delete from s_yhpckmxb ", "delete from s_yhpckhzb ", "delete from s_ygkhb ",
    "delete from s_yclrkb ", "delete from s_yclmcb ", "delete from s_yclkcb ", "delete from s_yclckb ",
    "delete from s_spmcb ", "delete from s_sjgzb ", "delete from s_rczcb ", "delete from s_rcsrb ",
    "delete from s_khmcb ", "delete from s_gwdjb ", "delete from w_jsyb ", "delete from w_gysmcb ",
    "delete from s_zlsbmcb ", "delete from s_yprkmxb ", "delete from s_yprkb ", "delete from s_ypkcb ",
    "delete from s_ypckb ", "delete from s_xsdjb ", "delete from dd_hkb ", "delete from s_xsckb ",
    "delete from s_spmcb ", "delete from s_rczcb ", "delete from s_rcsrb ", "delete from s_khmcb ",
    "delete from s_fzb ", "delete from s_czb ", "delete from s_cphmb ", "delete from s_yprkb ",
    "delete from s_ypckb ", "delete from s_xsdjb ", "delete from s_spmcb ", "delete from s_rczcb ",
    "delete from s_rcsrb ", "delete from s_khmcb ", "delete from jf_dhmxb ", "delete from jf_khzlb ",
    "delete from jf_xhgmb ",
    "delete from jf_xhgmb ", "delete from w_cljyxxb ", "delete from w_clxxb ", "delete from w_fpb ",
    "delete from w_gysmcb ", "delete from w_hchzb ", "delete from w_hcmxb ", "delete from w_hkb ",
    "delete from dd_hkb ",
    "delete from w_ksaddrb ", "delete from w_jsaddrb ", "delete from w_jsyb ", "delete from w_jyzmcb ",
    "delete from w_kczb ", "delete from w_khmcb ",
    "delete from w_kxxb ", "delete from w_pcb ", "delete from w_qtkzb ", "delete from w_spmcb ",
    "delete from w_wdclxxb ",
    "delete from w_wxcmcb ", "delete from w_wxhzb ", "delete from w_wxmxb ", "delete from w_yshzb ",
    "delete from w_ysmxb ", "delete from w_sfxmb ",
    "delete from x_cwhzb ", "delete from x_cwmxb ",
};
// Statement number (from 1) that closes a stage, and the progress shown after it.
const QList<QPair<int, int>> kStages = {{49, 20}, {58, 40}, {64, 60}, {69, 70}, {75, 99}, {77, 100}};
// A table that is in neither this list nor kStatements fails emptiesExactlyItsTables, so a new
// table has to be entered in one of them.
const QStringList kKept = {"userk", "yhqxb", "fcd", "scd", "jf_ckb", "jf_ygb", "s_fzbz", "s_khkcb", "dd_fzb", "x_zyb",
                           "schema_version"};

// The set folds repeated statements: s_spmcb is deleted from three times and counts once, which is
// how 77 statements give 59 tables.
QSet<QString> emptiedTables()
{
    QSet<QString> out;
    for (QString st : kStatements)
        out << st.remove("delete from ").trimmed();
    return out;
}
} // namespace

class TstMaintenance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void listHasItsStatementsAndStages()
    {
        // The two counts guard the expected list itself against a line lost or doubled in editing,
        // before the program's list is compared with it.
        QCOMPARE(kStatements.size(), 77);
        QCOMPARE(emptiedTables().size(), 59);
        QStringList statements;
        // The trailing blank belongs to the expected text, and the comparison covers order and
        // repetitions too.
        for (const QString &t : SystemInit::tables())
            statements << "delete from " + t + ' ';
        QCOMPARE(statements, kStatements);
        QList<QPair<int, int>> stages;
        // The program's stages hold an index from 0, kStages a number from 1: index 48 becomes
        // statement 49, shown as 20.
        for (const auto &s : SystemInit::stages())
            stages << qMakePair(s.first + 1, s.second);
        QCOMPARE(stages, kStages);
    }

    void emptiesExactlyItsTables()
    {
        DbFixture fx;
        fillEveryTable(fx);
        const QSet<QString> cleared = emptiedTables();
        QHash<QString, int> before;
        for (const QString &t : allTables(fx.business()))
            before[t] = rowCount(fx, t);
        QList<int> progress;
        SystemInit::run([&](int p) { progress << p; });
        QCOMPARE(progress, (QList<int>{20, 40, 60, 70, 99, 100}));
        for (const QString &t : allTables(fx.business())) {
            // A kept table must have its old count, must have had rows at all, and must be named
            // in kKept.
            if (cleared.contains(t))
                QVERIFY2(rowCount(fx, t) == 0, qPrintable(t));
            else
                QVERIFY2(rowCount(fx, t) == before[t] && before[t] > 0 && kKept.contains(t), qPrintable(t));
        }
        // The reverse check: a kept name that no longer exists in the schema would go unnoticed in
        // the loop above.
        for (const QString &t : kKept)
            QVERIFY2(allTables(fx.business()).contains(t), qPrintable(t));
        // The fill adds a single row to scd, so more than one shows that its seeds survived.
        QVERIFY(rowCount(fx, "scd") > 1);
        QCOMPARE(fx.scalarBusiness("select count(*) from userk where dm='admin'").toInt(), 1);
    }

    // Runs without a progress callback and without the fill, so the deletes find no business rows.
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
        // w_kxxb is first named by statement 65, so 64 deletes stand before it in the list.
        fx.execBusiness("drop table w_kxxb");
        QVERIFY_THROWS_EXCEPTION(DbError, SystemInit::run());
        // s_yprkmxb is statement 1 and dd_hkb number 31, both ahead of the missing table; x_cwmxb
        // is number 77, behind it. All three must keep their row.
        QCOMPARE(rowCount(fx, "s_yprkmxb"), 1);
        QCOMPARE(rowCount(fx, "dd_hkb"), 1);
        QCOMPARE(rowCount(fx, "x_cwmxb"), 1);
    }
};

// No widget is used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstMaintenance)
#include "tst_maintenance.moc"
