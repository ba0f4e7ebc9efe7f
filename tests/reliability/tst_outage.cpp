// An outage of the PostgreSQL server between operations: the program's stores are used
// while the server runs, while it is stopped and after it is started again.
//
// While it is down every operation reports a failure in the program's own (Chinese)
// message and writes nothing; once it is back, the first call of every kind works and so
// does every call after it, on the connection the program already had. Afterwards the
// database is consistent, every document reported saved is stored (unless reported
// deleted) and none reported failed is.
//
// The test stops the server itself (scripts/pg-test-server.sh halt and resume) and so needs
// the server's data folder in TARVEX_PG_DATA; scripts/reliability.sh and .ci/run set it
// for the server they start. Without it, or on SQLite, the test is skipped.
#include "documentkinds.h"
#include "suite.h"
#include "testdb.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "finance/partykinds.h"
#include "finance/statement.h"
#include "maintenance/consistency.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace Reliability;

namespace {

// Stops ("halt") or starts again ("resume") the test server; the error when it failed.
QString server(const QString &what)
{
    const QString data = qEnvironmentVariable("TARVEX_PG_DATA");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(TARVEX_SOURCE_DIR "/scripts/pg-test-server.sh"), what,
                                     QFileInfo(data).absolutePath()});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QStringLiteral("pg-test-server.sh %1 failed: %2").arg(what, QString::fromUtf8(p.readAll()));
    return QString();
}

// True when the message is the program's own, in Chinese (the engine's text may follow).
bool chinese(const QString &message)
{
    const QString t = message.trimmed();
    return !t.isEmpty() && t.at(0).unicode() >= 0x2e80;
}

const QList<MixedOp> Ops{MixedOp::New, MixedOp::Change, MixedOp::Delete};
QString opName(MixedOp op) { return op == MixedOp::New ? "new" : op == MixedOp::Change ? "change" : "delete"; }

using Calls = QList<QPair<QString, std::function<void()>>>;

// The statements of a customer and of every customer. A round builds them last: one built
// while the server was down is followed by the other calls once it is back.
const Calls &statements()
{
    static const Statement::RunContext context{QDate::currentDate(), QStringLiteral("测试员"), {}};
    static const QString from = QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyy-MM-dd"));
    static const QString to = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    static const Calls list{
        {"customer statement", [] {
             Statement::BuildPartyStatement(PartyKind::customers(), {QStringLiteral("K0001"), QStringLiteral("甲方"), from, to}, context);
         }},
        {"statement of every customer", [] { Statement::BuildBatchStatements(PartyKind::customers(), from, to, context); }},
    };
    return list;
}

// The number draws of the kinds' windows.
const Calls &numberDraws()
{
    static const Calls list{
        {"production order number draw", [] { NextProductionOrderNo(); }},
        {"brick receipt number draw", [] { NextWarehousingNo(); }},
        {"sale number draw", [] { NextSalesOutNo(); }},
        {"income and expense number draw", [] { NextIncomeExpenseNo(); }},
        {"purchase number draw", [] { NextMaterialPurchaseNo(); }},
        {"issue number draw", [] { NextMaterialIssueNo(); }},
        {"money movement number draw", [] { NextMoneyMovementNo(); }},
    };
    return list;
}

struct Ledger {
    QSet<QString> saved, deleted, failed;   // "kind:marker"
    int operations = 0;
};

} // namespace

class TstOutage : public QObject {
    Q_OBJECT

    QRandomGenerator rng{29};
    QStringList downMessages;   // what the program said while the server was down
    int tagCounter = 0;

    // One operation of the kind; the message when it failed (empty when it worked).
    QString operate(const MixedKind &k, MixedOp op, Ledger &ledger)
    {
        OpResult r;
        ++ledger.operations;
        try {
            mixedOperation(k, op, rng, QStringLiteral("out%1").arg(++tagCounter), r);
        } catch (const std::exception &e) {
            if (r.op == QLatin1String("new"))
                ledger.failed.insert(k.name + ':' + r.marker);
            return QString::fromUtf8(e.what()).simplified();
        }
        if (r.op == QLatin1String("new"))
            ledger.saved.insert(k.name + ':' + r.marker);
        else if (r.op == QLatin1String("delete") && !r.marker.isEmpty())
            ledger.deleted.insert(k.name + ':' + r.marker);
        return QString();
    }

    // Every number draw, every operation of every kind and the statements: each must work
    // (the findings name those that failed) or, while the server is down, fail with the
    // program's message.
    void round(const QString &when, bool serverUp, Ledger &ledger, QStringList &findings)
    {
        calls(numberDraws(), when, serverUp, ledger, findings);
        operations(when, serverUp, ledger, findings);
        calls(statements(), when, serverUp, ledger, findings);
    }

    void calls(const Calls &list, const QString &when, bool serverUp, Ledger &ledger, QStringList &findings)
    {
        for (const auto &draw : list) {
            ++ledger.operations;
            try {
                draw.second();
                if (!serverUp)
                    findings << QStringLiteral("%1: the %2 reported no failure").arg(when, draw.first);
            } catch (const std::exception &e) {
                const QString m = QString::fromUtf8(e.what()).simplified();
                if (serverUp)
                    findings << QStringLiteral("%1: the %2 failed: %3").arg(when, draw.first, m);
                else if (!chinese(m))
                    findings << QStringLiteral("%1: the %2 failed with a message not the program's own: %3").arg(when, draw.first, m);
                if (!serverUp && !downMessages.contains(m))
                    downMessages << m;
            }
        }
    }

    void operations(const QString &when, bool serverUp, Ledger &ledger, QStringList &findings)
    {
        for (const MixedKind &k : mixedKinds())
            for (MixedOp op : Ops) {
                // Money movements are never changed, sales never deleted.
                if ((op == MixedOp::Change && k.stamp.isEmpty()) || (op == MixedOp::Delete && k.name == QLatin1String("sales")))
                    continue;
                const QString m = operate(k, op, ledger);
                if (serverUp && !m.isEmpty())
                    findings << QStringLiteral("%1: %2 of %3 failed: %4").arg(when, opName(op), k.name, m);
                else if (!serverUp && !m.isEmpty() && !chinese(m))
                    findings << QStringLiteral("%1: %2 of %3 failed with a message not the program's own: %4")
                                    .arg(when, opName(op), k.name, m);
                if (!serverUp && !m.isEmpty() && !downMessages.contains(m))
                    downMessages << m;
                if (!serverUp && m.isEmpty())
                    findings << QStringLiteral("%1: %2 of %3 reported no failure").arg(when, opName(op), k.name);
            }
    }

private slots:
    void initTestCase()
    {
        TestDb::requireEngine();
        if (!TestDb::usePostgres())
            QSKIP("an outage is a PostgreSQL server's: SQLite has no server to stop");
        if (qEnvironmentVariable("TARVEX_PG_DATA").isEmpty())
            QSKIP("TARVEX_PG_DATA does not name the test server's data folder, so the outage sequence is not run "
                  "(scripts/reliability.sh and .ci/run set it for the server they start)");
    }

    void serverStoppedBetweenOperations()
    {
        QStringList findings;
        Ledger ledger;
        int outages = 0;
        {
            DbFixture fx;
            mixedKind().prepare();
            const Consistency::StockState before = Consistency::readStock(fx.business());
            round(QStringLiteral("before the outage"), true, ledger, findings);
            for (int i = 0; i < Suite::scaled(3, 2); ++i) {
                const QString stopped = server(QStringLiteral("halt"));
                QVERIFY2(stopped.isEmpty(), qPrintable(stopped));
                ++outages;
                round(QStringLiteral("outage %1, the server stopped").arg(i + 1), false, ledger, findings);
                const QString started = server(QStringLiteral("resume"));
                QVERIFY2(started.isEmpty(), qPrintable(started));
                // The first call of every kind once the server is back, then a second round.
                round(QStringLiteral("outage %1, the server back").arg(i + 1), true, ledger, findings);
                round(QStringLiteral("outage %1, the server back, again").arg(i + 1), true, ledger, findings);
            }
            // What was written is checked on a connection of its own: the program's may be
            // the one that does not work any more.
            TConnection check(QStringLiteral("outage_check"));
            check.setParams(fx.businessParams);
            QString error;
            QVERIFY2(check.open(&error), qPrintable(error));
            findings << Suite::findingsAfterLoop(check, mixedKind(), before, {});
            for (const QString &key : ledger.saved) {
                const int stored = mixedKind().countMarker(check, key);
                const int expected = ledger.deleted.contains(key) ? 0 : 1;
                if (stored != expected)
                    findings << QStringLiteral("%1: reported saved%2, stored %3 time(s)")
                                    .arg(key, expected ? QString() : QStringLiteral(" and deleted")).arg(stored);
            }
            for (const QString &key : ledger.failed)
                if (mixedKind().countMarker(check, key) != 0)
                    findings << QStringLiteral("%1: reported failed while the server was down, but stored").arg(key);
            check.close();
        }
        for (const QString &m : downMessages)
            qInfo("while the server was down: %s", qPrintable(m.left(300)));
        qInfo("outages: %d, operations through them: %d", outages, ledger.operations);
        Suite::addFigure(QStringLiteral("outages"), outages);
        Suite::addFigure(QStringLiteral("outageops"), ledger.operations);
        QCOMPARE(Suite::report(QStringLiteral("outage"), findings), 0);
    }

    void cleanupTestCase()
    {
        // A failed step must not leave the server stopped for the tests after this one.
        if (TestDb::usePostgres() && !qEnvironmentVariable("TARVEX_PG_DATA").isEmpty())
            server(QStringLiteral("resume"));
    }
};

QTEST_MAIN(TstOutage)
#include "tst_outage.moc"
