/*
 * Plays other workstations against the business database of a test, so that saves overlap.
 * OtherWorkstation does it inside the test process: its thread writes, reports through one
 * promise, pauses, commits and reports through a second. Workstations::run does it with processes:
 * it starts the test program again with the task in its environment, and runIfCopy sends such a
 * process into runCopy instead of the tests. Parent and copy then talk in lines over the copy's
 * standard input and output. The task must be registered under the same name in the copy too,
 * which holds because both run the same program.
 */
#include "workstation.h"
#include "testdb.h"

#include "data/Global.h"
#include "data/dbware.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <chrono>
#include <memory>
#include <vector>

namespace {
// Counted up in the constructor rather than in the new thread; it keeps the connection names of
// successive instances apart.
int g_count = 0;
}

OtherWorkstation::OtherWorkstation(const ConnectionParams &params, const QStringList &statements, int commitAfterMs)
    : m_writtenFuture(m_written.get_future()), m_committedFuture(m_committed.get_future())
{
    const QString name = QStringLiteral("other_workstation_%1").arg(++g_count);
    // Parameters and statements are copied, as the thread outlives the constructor call; the
    // promises are reached through this, which the joining destructor keeps alive.
    m_thread = std::thread([this, params, statements, commitAfterMs, name] {
        QString error;
        {
            // Opened, used and closed all in this thread, because Qt allows an SQL connection only
            // in the thread that created it.
            TConnection conn(name);
            conn.setParams(params);
            if (!conn.open(&error)) {
                // Both promises are set on this early exit, or a test waiting for the commit would
                // block forever.
                m_written.set_value(error);
                m_committed.set_value(error);
                return;
            }
            QSqlQuery q(conn.database());
            // In SQLite a plain BEGIN takes no write lock until the first write; IMMEDIATE takes
            // it at once.
            const QStringList all = QStringList{params.engine == DbEngine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN"} + statements;
            for (const QString &s : all) {
                if (!q.exec(s)) {
                    error = q.lastError().text() + "\n" + s;
                    break;
                }
            }
            // Set before the pause: from here the test knows that the rows are written but
            // uncommitted. After a failed statement there is neither pause nor commit, and the
            // error goes to both promises.
            m_written.set_value(error);
            if (error.isEmpty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(commitAfterMs));
                if (!q.exec(QStringLiteral("COMMIT")))
                    error = q.lastError().text();
            }
            // A live query holds on to the driver's connection, so it is released before the
            // close.
            q = QSqlQuery();
            conn.close();
        }
        // Set after the connection has closed, so a test that waited for the commit finds it gone.
        m_committed.set_value(error);
    });
}

OtherWorkstation::~OtherWorkstation()
{
    if (m_thread.joinable())
        m_thread.join();
}

// A future gives its value once; a second call finds it invalid and returns an empty text, even if
// the first returned an error.
QString OtherWorkstation::waitUntilWritten() { return m_writtenFuture.valid() ? m_writtenFuture.get() : QString(); }

QString OtherWorkstation::waitUntilCommitted() { return m_committedFuture.valid() ? m_committedFuture.get() : QString(); }

// ---------------------------------------------------------------- copies of the test program

namespace Workstations {
namespace {

const char *const TaskVar = "TARVEX_WORKSTATION_TASK";
constexpr unsigned long RoundTripMicroseconds = 1000;

// Built on first use, since addTask runs while static objects of other source files are being
// initialised.
QHash<QString, Task> &tasks()
{
    static QHash<QString, Task> all;
    return all;
}

// The parent reads one message per line, so an error text with line breaks would fall apart.
QString oneLine(QString text) { return text.replace('\n', QStringLiteral(" / ")); }

// The copy's own side: connects as the program does, says "ready", waits for "go" on its
// input, runs the task and writes a line per failed operation, then "contended N".
int runCopy()
{
    QTextStream out(stdout);
    const Task task = tasks().value(qEnvironmentVariable(TaskVar));
    if (!task) {
        out << "problem no task " << qEnvironmentVariable(TaskVar) << Qt::endl;
        return 2;
    }
    QTemporaryDir dir;
    TGlobal settings(dir.filePath(QStringLiteral("tarvex.ini")));
    GlobalSettings = &settings;
    Tdbhouse db;
    dbhouse = &db;
    ConnectionParams business;
    if (TestDb::usePostgres()) {
        business = TestDb::postgresParams();
        business.sessionInit = qEnvironmentVariable("TARVEX_WORKSTATION_SESSION");
    } else {
        business.engine = DbEngine::SQLite;
        business.sqliteFile = qEnvironmentVariable("TARVEX_WORKSTATION_FILE");
    }
    db.businessParams = [business](const QString &) { return business; };
    const QString local = dir.filePath(QStringLiteral("local.afq"));
    QString error;
    {
        // The program opens only a local file that holds its working tables.
        QFile(local).open(QIODevice::WriteOnly);
        TConnection make(QStringLiteral("workstation_local"));
        ConnectionParams lp;
        lp.sqliteFile = local;
        make.setParams(lp);
        if (make.open(&error))
            CreateSchema(make, SchemaDb::Local, TestDb::sqlDir());
    }
    int rc = 0;
    if (!error.isEmpty() || !db.ConnectBusinessDb(QStringLiteral("test"), &error) || !db.OpenLocalDb(local, &error)) {
        out << "problem " << oneLine(error) << Qt::endl;
        rc = 2;
    } else {
        try {
            // Each statement waits as a statement from a workstation on the works' network
            // waits for its round trip, so that the saves of the copies overlap as theirs do.
            TConnection *shared = &db.adoacccon;
            // Only statements on the shared business connection are slowed, by 1 ms each; those on
            // the local file run at full speed.
            setStatementHook([shared](TConnection &c, const QString &) {
                if (&c == shared)
                    QThread::usleep(RoundTripMicroseconds);
            });
            // Qt::endl also flushes. Left in the buffer, "ready" would not arrive, and parent and
            // copy would wait for each other.
            out << "ready" << Qt::endl;
            QTextStream in(stdin);
            if (in.readLine().trimmed() == QLatin1String("go")) {
                const QStringList failures = task(qEnvironmentVariableIntValue("TARVEX_WORKSTATION_INDEX"),
                                                  qEnvironmentVariableIntValue("TARVEX_WORKSTATION_OPS"));
                for (const QString &f : failures)
                    out << "fail " << oneLine(f) << '\n';
                out << "contended " << contentionCount() << Qt::endl;
            }
        } catch (const std::exception &e) {
            out << "problem " << oneLine(QString::fromUtf8(e.what())) << Qt::endl;
            rc = 2;
        }
    }
    // The hook and both globals point at objects of this function, so they are cleared before
    // those are destroyed.
    setStatementHook({});
    dbhouse = nullptr;
    GlobalSettings = nullptr;
    return rc;
}

} // namespace

bool addTask(const QString &name, Task task)
{
    tasks().insert(name, std::move(task));
    return true;
}

int operations(int standard)
{
    // Unset, non-numeric, zero and negative values all fall back to the standard count.
    const int set = qEnvironmentVariableIntValue("TARVEX_CONCURRENT_OPS");
    return set > 0 ? set : standard;
}

int runIfCopy() { return qEnvironmentVariableIsSet(TaskVar) ? runCopy() : -1; }

Outcome run(DbFixture &fx, const QString &task, int workstations, int operations)
{
    Outcome o;
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < workstations; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(TaskVar, task);
        env.insert(QStringLiteral("TARVEX_WORKSTATION_INDEX"), QString::number(i));
        env.insert(QStringLiteral("TARVEX_WORKSTATION_OPS"), QString::number(operations));
        env.insert(QStringLiteral("TARVEX_WORKSTATION_SESSION"), fx.businessParams.sessionInit);
        env.insert(QStringLiteral("TARVEX_WORKSTATION_FILE"), fx.businessParams.sqliteFile);
        p->setProcessEnvironment(env);
        // Error output goes straight to the test's own, which leaves standard output to the
        // message lines.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {});
        copies.push_back(std::move(p));
    }
    // Every copy connects first; then all begin together.
    for (auto &p : copies) {
        QByteArray line;
        while (!line.endsWith('\n') && p->waitForReadyRead(60000))
            line += p->readLine();
        // A copy that failed to connect sends "problem ..." as its first line, so its reason ends
        // up in this text.
        if (line.trimmed() != "ready")
            o.problem += QStringLiteral("a workstation did not start: %1\n").arg(QString::fromUtf8(line + p->readAll()));
    }
    for (auto &p : copies) {
        p->write("go\n");
        p->waitForBytesWritten(10000);
    }
    for (auto &p : copies) {
        // Up to ten minutes per copy; a killed one is waited for again, so that its output and
        // exit status can be read below.
        if (!p->waitForFinished(600000)) {
            p->kill();
            p->waitForFinished();
            o.problem += QStringLiteral("a workstation did not finish\n");
        }
        for (const QString &line : QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("fail ")))
                o.failures << line.mid(5);
            else if (line.startsWith(QLatin1String("contended ")))
                o.contended += line.mid(10).toInt();
            else if (line.startsWith(QLatin1String("problem ")))
                o.problem += line.mid(8) + '\n';
        }
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            o.problem += QStringLiteral("a workstation ended with %1\n").arg(p->exitCode());
    }
    return o;
}

} // namespace Workstations
