// Kills: a worker saves, re-saves and deletes documents of one kind in a loop through the
// program's stores, and is killed with SIGKILL at random moments. After every kill the
// business database is reopened and checked: nothing may be half-written, and every stock
// total must still equal its value before the loop plus what the stored documents add.
#include "documentkinds.h"
#include "suite.h"
#include "testdb.h"

#include "data/dbware.h"
#include "maintenance/consistency.h"

#include <QtTest>

using namespace Reliability;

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
        QRandomGenerator rng(quint32(QDateTime::currentMSecsSinceEpoch()));
        int done = 0, operations = 0;
        QStringList findings;
        for (int i = 0; i < kills && findings.isEmpty(); ++i) {
            QProcess w;
            w.start(Suite::workerProgram(), Suite::businessArgs(fx) + QStringList{
                "--kind", kind, "--local", local, "--journal", journal, "--seed", QString::number(rng.generate()),
                "--tag", QStringLiteral("k%1").arg(i)});
            QVERIFY2(w.waitForReadyRead(30000), "the worker did not start");
            QCOMPARE(w.readLine().trimmed(), QByteArray("ready"));
            QThread::msleep(5 + rng.bounded(250u));
            QVERIFY2(w.state() == QProcess::Running, qPrintable(QString::fromUtf8(w.readAllStandardError())));
            w.kill();   // SIGKILL
            QVERIFY(w.waitForFinished(30000));
            ++done;
            // The program starts again: the databases are opened anew.
            fx.business().close();
            QVERIFY(fx.db->ConnectBusinessDb(QStringLiteral("test")));
            findings << Suite::findingsAfterLoop(fx.business(), k, before, {journal});
            TConnection workerLocal(QStringLiteral("workerlocal"));
            ConnectionParams lp;
            lp.sqliteFile = local;
            workerLocal.setParams(lp);
            QVERIFY(workerLocal.open());
            const QString ok = TestDb::scalar(workerLocal, QStringLiteral("pragma integrity_check")).toString();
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
};

QTEST_MAIN(TstKills)
#include "tst_kills.moc"
