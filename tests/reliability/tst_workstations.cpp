// Several workstations at once: workers on the same business database (the same PostgreSQL
// schema, or the same SQLite file) under the same operator id.
//
// fourAtOnce: four workers per kind of document save new documents and re-save and delete
// the kind's shared documents. mixedRun: four workers mix every kind in one loop, change and
// delete the latest documents of each kind, so that numbers are drawn again after a delete
// and documents are changed that another workstation deletes.
//
// Every operation the program should carry out must succeed: a reported failure is an
// inconsistency (with its operation and message in the log). The one refusal allowed is
// that of a change or delete of a loaded document that was gone or changed on another
// workstation by then, with the program's own message; it is counted as "refused as
// expected", and what it would have written must not be stored. Afterwards no document
// reported saved is lost or doubled, no deleted one comes back, no two changes of one
// stored version both report success (one would have been lost unseen), no number is held
// twice and no stock total drifts.
#include "documentkinds.h"
#include "suite.h"
#include "testdb.h"

#include "data/dbware.h"
#include "maintenance/consistency.h"

#include <QtTest>

using namespace Reliability;

namespace {

// One journal line of a worker.
struct Line {
    int workstation = 0;
    QString status, op, number, marker, kind, stamp, version, message;
};

QList<Line> readJournals(const QStringList &journals)
{
    QList<Line> out;
    for (int w = 0; w < journals.size(); ++w) {
        QFile f(journals[w]);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString &text : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
            const QStringList v = text.split(' ');
            if (v.size() < 7 || (v[0] != QLatin1String("ok") && v[0] != QLatin1String("fail") && v[0] != QLatin1String("refused")))
                continue;
            const auto value = [&](int i) { return v[i] == QLatin1String("-") ? QString() : v[i]; };
            out << Line{w, v[0], value(1), value(2), value(3), value(4), value(5), value(6), v.mid(7).join(' ')};
        }
    }
    return out;
}

int count(TConnection &conn, const QString &table, const QString &column, const QString &value)
{
    TDataSet q(QStringLiteral("count"), &conn);
    q.setSql(QStringLiteral("select count(*) from %1 where %2= :v").arg(table, column));
    q.setParam(QStringLiteral("v"), value);
    q.open();
    return int(q.field(0).asInteger());
}

const MixedKind *mixed(const QString &name)
{
    for (const MixedKind &k : mixedKinds())
        if (k.name == name)
            return &k;
    return nullptr;
}

struct Tally {
    int done = 0, failures = 0, refused = 0, declined = 0;
};

// The failures and refusals of the journals: every failure a finding; every refusal
// counted, and what a refused change would have written must not be stored.
Tally failuresAndRefusals(TConnection &conn, const QList<Line> &lines, QStringList &findings)
{
    Tally t;
    QHash<QString, int> messages;
    for (const Line &l : lines) {
        ++t.done;
        if (l.status == QLatin1String("fail")) {
            ++t.failures;
            ++messages[l.message.left(120)];
            findings << QStringLiteral("workstation %1: %2 of %3 '%4' failed: %5")
                            .arg(l.workstation).arg(l.op, l.kind, l.number, l.message);
        } else if (l.status == QLatin1String("refused") || l.op == QLatin1String("refused")) {
            // Refused with a message while the loaded document was gone or changed, or
            // declined by the store's outcome (a material without a stock row, a code taken).
            ++(l.status == QLatin1String("refused") ? t.refused : t.declined);
            const MixedKind *k = mixed(l.kind);
            if (k && !l.stamp.isEmpty() && count(conn, k->table, k->stamp, l.stamp) != 0)
                findings << QStringLiteral("workstation %1: the change %2 of %3 '%4' was refused (%5) but is stored")
                                .arg(l.workstation).arg(l.stamp, l.kind, l.number, l.message);
        }
    }
    for (auto it = messages.cbegin(); it != messages.cend(); ++it)
        qInfo("a failure reported %d times: %s", it.value(), qPrintable(it.key()));
    return t;
}

} // namespace

class TstWorkstations : public QObject {
    Q_OBJECT

    // Runs n workers of the kind on the fixture's database to the end; their journals.
    QStringList runWorkers(DbFixture &fx, const QString &kind, int n, int ops, bool shared)
    {
        QList<QProcess *> workers;
        QStringList journals;
        for (int w = 0; w < n; ++w) {
            const QString journal = fx.dir.filePath(QStringLiteral("journal%1.txt").arg(w));
            journals << journal;
            auto *p = new QProcess(this);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList args = Suite::businessArgs(fx) + QStringList{
                "--kind", kind, "--operator-id", "01", "--ops", QString::number(ops),
                "--local", Suite::newLocalFile(fx.dir.filePath(QStringLiteral("ws%1.afq").arg(w))),
                "--journal", journal, "--seed", QString::number(17 + w), "--tag", QStringLiteral("ws%1").arg(w)};
            if (shared)
                args << "--shared";
            p->start(Suite::workerProgram(), args);
            workers << p;
        }
        bool fine = true;
        for (QProcess *p : workers) {
            fine = p->waitForFinished(3000000) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0 && fine;
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        }
        qDeleteAll(workers);
        if (!fine)
            qWarning("a workstation hung, crashed or could not start");
        return fine ? journals : QStringList();
    }

    static void figures(const QString &what, int workstations, const Tally &t)
    {
        qInfo("%s: %d workstations, %d operations, %d reported failures, %d refused as expected, "
              "%d declined by the kind's rules", qPrintable(what), workstations, t.done, t.failures, t.refused, t.declined);
        Suite::addFigure(QStringLiteral("concurrent"), t.done);
        Suite::addFigure(QStringLiteral("refusals"), t.refused);
    }

private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void fourAtOnce_data() { addKindRows(); }

    void fourAtOnce()
    {
        QFETCH(QString, kind);
        const DocumentKind &k = *Reliability::kind(kind);
        DbFixture fx;
        k.prepare();
        const Consistency::StockState before = Consistency::readStock(fx.business());
        const int workstations = 4, ops = Suite::scaled(1000, 100);
        const QStringList journals = runWorkers(fx, kind, workstations, ops, true);
        QVERIFY(!journals.isEmpty());

        QStringList findings = Suite::findingsAfterLoop(fx.business(), k, before, journals);
        const QList<Line> lines = readJournals(journals);
        const Tally t = failuresAndRefusals(fx.business(), lines, findings);
        for (const Line &l : lines) {
            if (l.op != QLatin1String("new") || l.marker.isEmpty() || l.status == QLatin1String("refused"))
                continue;
            const int stored = k.countMarker(fx.business(), l.marker);
            if (l.status == QLatin1String("ok") && stored != 1)
                findings << QStringLiteral("%1 %2 was reported saved and is stored %3 times").arg(kind, l.marker).arg(stored);
            if (l.status == QLatin1String("fail") && stored != 0)
                findings << QStringLiteral("%1 %2 was reported failed but is stored").arg(kind, l.marker);
        }
        figures(kind, workstations, t);
        QCOMPARE(t.done, workstations * ops);
        QCOMPARE(Suite::report(kind, findings), 0);
    }

    void mixedRun()
    {
        const DocumentKind &k = mixedKind();
        DbFixture fx;
        k.prepare();
        const Consistency::StockState before = Consistency::readStock(fx.business());
        // The full run: at least 10,000 operations on each engine.
        const int workstations = 4, ops = Suite::scaled(2500, 250);
        const QStringList journals = runWorkers(fx, k.name, workstations, ops, false);
        QVERIFY(!journals.isEmpty());

        QStringList findings = Suite::findingsAfterLoop(fx.business(), k, before, journals);
        const QList<Line> lines = readJournals(journals);
        const Tally t = failuresAndRefusals(fx.business(), lines, findings);

        // Every document: stored once when it was reported saved and no workstation reported
        // deleting it, else not at all.
        QHash<QString, int> created;   // "kind:marker"
        QSet<QString> deleted, failed;
        QHash<QString, QStringList> changesOfVersion;   // "kind:number:version" -> stamps
        for (const Line &l : lines) {
            const QString key = l.kind + QLatin1Char(':') + l.marker;
            if (l.op == QLatin1String("new") && l.status == QLatin1String("ok"))
                ++created[key];
            else if (l.op == QLatin1String("new"))
                failed.insert(key);
            else if (l.op == QLatin1String("delete") && l.status == QLatin1String("ok") && !l.marker.isEmpty())
                deleted.insert(key);
            else if (l.op == QLatin1String("resave") && l.status == QLatin1String("ok"))
                changesOfVersion[l.kind + QLatin1Char(':') + l.number + QLatin1Char(':') + l.version] << l.stamp;
        }
        for (auto it = created.cbegin(); it != created.cend(); ++it) {
            const int stored = k.countMarker(fx.business(), it.key());
            const int expected = deleted.contains(it.key()) ? 0 : 1;
            if (it.value() != 1 || stored != expected)
                findings << QStringLiteral("%1: reported saved %2 time(s), %3, but stored %4 time(s)")
                                .arg(it.key()).arg(it.value())
                                .arg(expected ? QStringLiteral("never reported deleted") : QStringLiteral("reported deleted"))
                                .arg(stored);
        }
        for (const QString &key : failed)
            if (!created.contains(key) && k.countMarker(fx.business(), key) != 0)
                findings << QStringLiteral("%1: reported failed but stored").arg(key);
        for (auto it = changesOfVersion.cbegin(); it != changesOfVersion.cend(); ++it)
            if (it.value().size() > 1)
                findings << QStringLiteral("%1: %2 changes of one stored version all reported saved (%3): each replaced "
                                           "the one before unseen")
                                .arg(it.key().section(QLatin1Char(':'), 0, 1)).arg(it.value().size())
                                .arg(it.value().join(QStringLiteral(", ")));
        figures(QStringLiteral("mixed"), workstations, t);
        QCOMPARE(t.done, workstations * ops);
        QCOMPARE(Suite::report(QStringLiteral("mixed"), findings), 0);
    }
};

QTEST_MAIN(TstWorkstations)
#include "tst_workstations.moc"
