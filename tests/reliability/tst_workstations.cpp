// Two workstations at once: two workers on the same business database (the same PostgreSQL
// schema, or the same SQLite file) save new documents under the same operator id and
// re-save and delete the same documents. Afterwards no document reported saved is lost or
// doubled, no document reported failed is stored, no number is held twice and no stock
// total drifts. Failures ("database is locked" among them) are allowed only as failures:
// each one is reported by the store and written nothing.
#include "documentkinds.h"
#include "suite.h"
#include "testdb.h"

#include "data/dbware.h"
#include "maintenance/consistency.h"

#include <QtTest>

using namespace Reliability;

class TstWorkstations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void twoAtOnce_data() { addKindRows(); }

    void twoAtOnce()
    {
        QFETCH(QString, kind);
        const DocumentKind &k = *Reliability::kind(kind);
        DbFixture fx;
        k.prepare();
        const Consistency::StockState before = Consistency::readStock(fx.business());
        const int ops = Suite::scaled(1000, 200);
        QList<QProcess *> workers;
        QStringList journals;
        for (int w = 0; w < 2; ++w) {
            const QString journal = fx.dir.filePath(QStringLiteral("journal%1.txt").arg(w));
            journals << journal;
            auto *p = new QProcess(this);
            p->start(Suite::workerProgram(),
                     Suite::businessArgs(fx) + QStringList{
                         "--kind", kind, "--shared", "--operator-id", "01", "--ops", QString::number(ops),
                         "--local", Suite::newLocalFile(fx.dir.filePath(QStringLiteral("ws%1.afq").arg(w))),
                         "--journal", journal, "--seed", QString::number(17 + w), "--tag", QStringLiteral("ws%1").arg(w)});
            workers << p;
        }
        for (QProcess *p : workers) {
            QVERIFY2(p->waitForFinished(1800000), "a workstation hung");
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        qDeleteAll(workers);

        QStringList findings = Suite::findingsAfterLoop(fx.business(), k, before, journals);
        int done = 0, failures = 0;
        QStringList messages;
        for (const QString &path : journals) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            for (const QString &line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
                const QStringList w = line.split(' ');
                if (w[0] != QLatin1String("ok") && w[0] != QLatin1String("fail"))
                    continue;
                ++done;
                const QString op = w.value(1), marker = w.value(3);
                const bool ok = w[0] == QLatin1String("ok");
                if (!ok) {
                    ++failures;
                    const QString msg = w.mid(4).join(' ');
                    if (!messages.contains(msg) && messages.size() < 5)
                        messages << msg;
                }
                if (op != QLatin1String("new") || marker == QLatin1String("-"))
                    continue;
                const int stored = k.countMarker(fx.business(), marker);
                if (ok && stored != 1)
                    findings << QStringLiteral("%1 %2 was reported saved and is stored %3 times").arg(kind, marker).arg(stored);
                if (!ok && stored != 0)
                    findings << QStringLiteral("%1 %2 was reported failed but is stored").arg(kind, marker);
            }
        }
        for (const QString &m : messages)
            qInfo("a failure reported: %s", qPrintable(m));
        qInfo("%s: %d operations, %d reported failures", qPrintable(kind), done, failures);
        Suite::addFigure(QStringLiteral("concurrent"), done);
        QCOMPARE(done, 2 * ops);
        QCOMPARE(Suite::report(kind, findings), 0);
    }
};

QTEST_MAIN(TstWorkstations)
#include "tst_workstations.moc"
