// Kills: a worker saves, re-saves and deletes documents of one kind in a loop through the
// program's stores, and is killed with SIGKILL at random moments. After every kill the
// business database is reopened and checked: nothing may be half-written, and every stock
// total must still equal its value before the loop plus what the stored documents add.
// A worker building statements is killed likewise: its working tables hold one whole run
// (or none), and the business database is as it was.
#include "documentkinds.h"
#include "suite.h"
#include "testdb.h"

#include "data/dbware.h"
#include "financerows.h"
#include "maintenance/consistency.h"
#include "platform/query.h"

#include <QtTest>

using namespace Reliability;

namespace {
// Starts the worker with the arguments, lets it run for a random moment, kills it with
// SIGKILL and opens the business database again, as the program starts anew. False, with
// what went wrong, when the worker did not run until the kill.
bool runAndKill(DbFixture &fx, const QStringList &args, QRandomGenerator &rng, QString *problem)
{
    QProcess w;
    w.start(Suite::workerProgram(), Suite::businessArgs(fx) + args);
    if (!w.waitForReadyRead(30000) || w.readLine().trimmed() != QByteArray("ready")) {
        *problem = QStringLiteral("the worker did not start");
        return false;
    }
    QThread::msleep(5 + rng.bounded(250u));
    if (w.state() != QProcess::Running) {
        *problem = QString::fromUtf8(w.readAllStandardError());
        return false;
    }
    w.kill();   // SIGKILL
    if (!w.waitForFinished(30000)) {
        *problem = QStringLiteral("the killed worker did not end");
        return false;
    }
    fx.business().close();
    if (!fx.db->ConnectBusinessDb(QStringLiteral("test"))) {
        *problem = QStringLiteral("the business database does not open again");
        return false;
    }
    return true;
}

// The worker's local database opened again, and what SQLite's integrity check finds in it
// ("ok": nothing; the reason when it does not open).
struct WorkerLocal {
    TConnection conn{QStringLiteral("workerlocal")};
    QString integrity;
    explicit WorkerLocal(const QString &file)
    {
        ConnectionParams lp;
        lp.sqliteFile = file;
        conn.setParams(lp);
        QString error;
        integrity = conn.open(&error) ? TestDb::scalar(conn, QStringLiteral("pragma integrity_check")).toString() : error;
    }
};
} // namespace

class TstKills : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void killedAtRandomMoments_data() { addKindRows(); }

    void killedAtRandomMoments()
    {
        QFETCH(QString, kind);
        const DocumentKind &k = *Reliability::kind(kind);
        DbFixture fx;
        k.prepare();
        const Consistency::StockState before = Consistency::readStock(fx.business());
        const QString local = Suite::newLocalFile(fx.dir.filePath(QStringLiteral("worker.afq")));
        const QString journal = fx.dir.filePath(QStringLiteral("journal.txt"));
        const int kills = Suite::scaled(100, 15);
        QRandomGenerator rng{quint32(QDateTime::currentMSecsSinceEpoch())};
        int done = 0, operations = 0;
        QStringList findings;
        for (int i = 0; i < kills && findings.isEmpty(); ++i) {
            QString problem;
            QVERIFY2(runAndKill(fx, {"--kind", kind, "--local", local, "--journal", journal, "--seed",
                                     QString::number(rng.generate()), "--tag", QStringLiteral("k%1").arg(i)},
                                rng, &problem),
                     qPrintable(problem));
            ++done;
            findings << Suite::findingsAfterLoop(fx.business(), k, before, {journal});
            const QString ok = WorkerLocal(local).integrity;
            if (ok != QLatin1String("ok"))
                findings << QStringLiteral("the worker's local database: %1").arg(ok);
        }
        QFile j(journal);
        if (j.open(QIODevice::ReadOnly))
            operations = int(j.readAll().count("\nok ")) + 1;
        qInfo("%s: %d kills after %d operations", qPrintable(kind), done, operations);
        Suite::addFigure(QStringLiteral("kills"), done);
        QVERIFY2(operations > done, "the worker was killed before it did anything");
        QCOMPARE(Suite::report(kind, findings), 0);
    }

    void statementRunsKilledAtRandomMoments()
    {
        DbFixture fx;
        constexpr int Customers = 20;
        {
            TTransaction tx(fx.business());
            for (int c = 1; c <= Customers; ++c) {
                const QString code = QStringLiteral("K%1").arg(c, 4, 10, QLatin1Char('0'));
                FinanceRows::customer(fx.business(), code, QStringLiteral("客户%1").arg(c));
                for (int d = 0; d < 40; ++d) {
                    const QString day = QDate(2023, 10, 1).addDays(d * 7 + c).toString(QStringLiteral("yyyy-MM-dd"));
                    FinanceRows::sale(fx.business(), QStringLiteral("CK%1-%2").arg(c).arg(d), day, code, 10.0 * (d + 1),
                                      {QStringLiteral("甲砖")});
                    if (d % 3 == 0)
                        FinanceRows::movement(fx.business(), QStringLiteral("SK%1-%2").arg(c).arg(d), day, code,
                                              QStringLiteral("应收款"), 25.5 * d);
                }
            }
            tx.commit();
        }
        const Suite::Dump business = Suite::dump(fx.business());
        const QString local = Suite::newLocalFile(fx.dir.filePath(QStringLiteral("worker.afq")));
        const int kills = Suite::scaled(100, 15);
        QRandomGenerator rng{quint32(QDateTime::currentMSecsSinceEpoch())};
        int done = 0, whole = 0;
        QStringList findings;
        for (int i = 0; i < kills && findings.isEmpty(); ++i) {
            QString problem;
            QVERIFY2(runAndKill(fx, {"--statements", "--local", local, "--seed", QString::number(rng.generate())}, rng, &problem),
                     qPrintable(problem));
            ++done;
            for (const QString &d : Suite::differences(business, Suite::dump(fx.business())))
                findings << QStringLiteral("kill %1: the business database changed: %2").arg(i).arg(d);
            WorkerLocal opened(local);
            TConnection &workerLocal = opened.conn;
            const QString ok = opened.integrity;
            if (ok != QLatin1String("ok")) {
                findings << QStringLiteral("kill %1: the worker's local database: %2").arg(i).arg(ok);
                continue;
            }
            // One whole run: a summary row and a total row per party (one, or every customer),
            // all of one period, and the summaries' debits those of the total rows.
            const QString run = TestDb::scalar(workerLocal, QStringLiteral(
                "select (select count(*) from x_cwhzb)||'|'||(select count(*) from x_cwmxb where strdrq='总计')||'|'||"
                "(select count(distinct ksrq||jsrq) from x_cwmxb)||'|'||(select count(distinct ksrq||jsrq) from x_cwhzb)||'|'||"
                "coalesce(round((select sum(bqxsje) from x_cwhzb) - (select sum(je) from x_cwmxb where strdrq='总计'), 2), 0)")).toString();
            const QStringList f = run.split(QLatin1Char('|'));
            const int summaries = f.value(0).toInt();
            const bool fine = f.size() == 5 && (summaries == 0 || summaries == 1 || summaries == Customers)
                && f[1].toInt() == summaries && f[2].toInt() == (summaries ? 1 : 0) && f[3].toInt() == (summaries ? 1 : 0)
                && f[4].toDouble() == 0;
            if (!fine)
                findings << QStringLiteral("kill %1: the working tables hold no whole run (summaries|totals|periods|"
                                           "summary periods|debits apart: %2)").arg(i).arg(run);
            whole += summaries > 0;
        }
        qInfo("statements: %d kills, %d found a whole run in the working tables", done, whole);
        Suite::addFigure(QStringLiteral("kills"), done);
        QVERIFY2(whole > 0, "no run was ever complete before a kill");
        QCOMPARE(Suite::report(QStringLiteral("statements"), findings), 0);
    }
};

QTEST_MAIN(TstKills)
#include "tst_kills.moc"
