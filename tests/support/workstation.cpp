/*
 * Runs statements in one transaction on a thread with its own connection and reports through two
 * promises. The first is set once the statements ran or failed, before the pause and the commit,
 * the second after the connection is closed. The destructor joins the thread, so the object's
 * promises outlive their use there.
 */
#include "workstation.h"

#include <QSqlError>
#include <QSqlQuery>
#include <chrono>

namespace {
int g_count = 0;
}

OtherWorkstation::OtherWorkstation(const ConnectionParams &params, const QStringList &statements, int commitAfterMs)
    : m_writtenFuture(m_written.get_future()), m_committedFuture(m_committed.get_future())
{
    const QString name = QStringLiteral("other_workstation_%1").arg(++g_count);
    m_thread = std::thread([this, params, statements, commitAfterMs, name] {
        QString error;
        {
            TConnection conn(name);
            conn.setParams(params);
            if (!conn.open(&error)) {
                // Both promises are set here too, or a test waiting on either would block for
                // ever.
                m_written.set_value(error);
                m_committed.set_value(error);
                return;
            }
            QSqlQuery q(conn.database());
            const QStringList all = QStringList{params.engine == DbEngine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN"} + statements;
            for (const QString &s : all) {
                if (!q.exec(s)) {
                    error = q.lastError().text() + "\n" + s;
                    break;
                }
            }
            m_written.set_value(error);
            if (error.isEmpty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(commitAfterMs));
                if (!q.exec(QStringLiteral("COMMIT")))
                    error = q.lastError().text();
            }
            q = QSqlQuery();
            conn.close();
        }
        m_committed.set_value(error);
    });
}

OtherWorkstation::~OtherWorkstation()
{
    if (m_thread.joinable())
        m_thread.join();
}

// Taking the result empties the future, so a second call returns an empty text even after an
// error.
QString OtherWorkstation::waitUntilWritten() { return m_writtenFuture.valid() ? m_writtenFuture.get() : QString(); }

QString OtherWorkstation::waitUntilCommitted() { return m_committedFuture.valid() ? m_committedFuture.get() : QString(); }
