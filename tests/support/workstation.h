// A second workstation on the test's business database, for saves that overlap.
#pragma once
#include "platform/dataset.h"

#include <QStringList>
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
