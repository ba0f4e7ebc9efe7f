// Other workstations on the test's business database, for saves that overlap: a second
// connection in a thread of the test, or several copies of the test program at once.
#pragma once
#include "platform/dataset.h"

#include <QApplication>
#include <QStringList>
#include <QtTest>
#include <functional>
#include <future>
#include <thread>

// Runs the statements in one transaction on a connection of its own thread and commits
// after a pause, while the test goes on: a save the test makes in that pause overlaps.
class OtherWorkstation {
public:
    OtherWorkstation(const ConnectionParams &params, const QStringList &statements, int commitAfterMs = 700);
    ~OtherWorkstation();   // waits for the commit
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    // Waits until the statements ran (not yet committed); the error text when they failed.
    QString waitUntilWritten();
    // Waits for the commit; the error text when it failed.
    QString waitUntilCommitted();

private:
    std::promise<QString> m_written, m_committed;
    std::future<QString> m_writtenFuture, m_committedFuture;
    std::thread m_thread;
};

// Several workstations at once, as separate programs: copies of the test program, each with
// a database module of its own on the fixture's business database (the same PostgreSQL
// schema or the same SQLite file) and a local file of its own, run a task that the test
// program registered and report how each of their operations ended. The copies begin
// their work at the same moment, once every one of them is connected.
//
//     static const bool registered = Workstations::addTask("money", [](int index, int operations) {
//         QStringList failures;
//         for (int i = 0; i < operations; ++i)
//             try { ... } catch (const std::exception &e) { failures << QString::fromUtf8(e.what()); }
//         return failures;
//     });
//     ...
//     const Workstations::Outcome o = Workstations::run(fx, "money", 4, 100);
//     QVERIFY2(o.failures.isEmpty(), qPrintable(o.failures.join('\n')));
//
// The program's main is TARVEX_WORKSTATION_TEST_MAIN(TestClass) in place of QTEST_MAIN.
class DbFixture;

namespace Workstations {
// index: 0, 1, ... of the copy; returns the texts of the operations that failed.
using Task = std::function<QStringList(int index, int operations)>;
bool addTask(const QString &name, Task task);

struct Outcome {
    QString problem;        // not empty: a copy did not start, connect or finish
    QStringList failures;   // every failed operation of every copy
    int contended = 0;      // tries that the engines ended over a conflict and that ran again
};
Outcome run(DbFixture &fx, const QString &task, int workstations, int operations);

// Operations per workstation: the given count, or TARVEX_CONCURRENT_OPS when it is set.
int operations(int standard);

// In the copy: runs its task and returns the exit code; -1 in the test program itself.
int runIfCopy();
} // namespace Workstations

#define TARVEX_WORKSTATION_TEST_MAIN(TestObject)                                                                       \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        if (const int rc = Workstations::runIfCopy(); rc >= 0)                                                         \
            return rc;                                                                                                 \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
