#include "dataset_internal.h"

// ---------------------------------------------------------------- a footer's aggregate beside the query (SQLite)

namespace dataset_internal {
QString totalsAggregate(const QString &query, const QStringList &fields)
{
    QString sql = QStringLiteral("select count(*)");
    for (const QString &f : fields)
        sql += QStringLiteral(", sum(t.%1)").arg(quoted(f));
    return sql + QStringLiteral(" from (") + query + QStringLiteral(") t");
}

TotalsFigures SqliteAside::Job::wait()
{
    std::unique_lock<std::mutex> lock(mutex);
    doneChanged.wait(lock, [this] { return done; });
    return figures;
}

SqliteAside::SqliteAside(const QString &file, int busyTimeoutMs)
{
    if (file.isEmpty() || !QCoreApplication::instance())
        return;
    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(file);
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, qMax(0, busyTimeoutMs));
    // An aggregate reads its pages once: a small cache of its own will do.
    sqlite3_exec(db, "PRAGMA cache_size=-512", nullptr, nullptr, nullptr);
    m_db = db;
    m_mailbox = new QObject;
    m_thread = std::thread([this] { work(); });
}

SqliteAside::~SqliteAside()
{
    if (!m_db)
        return;
    // A job still on its way stops without figures; its owner is told, and takes its
    // figures from the rows it has.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        if (m_current)
            sqlite3_interrupt(m_db);
    }
    m_changed.notify_all();
    m_thread.join();
    // a job begun and never handed over
    if (m_current)
        finish(m_current, {});
    sqlite3_close(m_db);
    m_mailbox->deleteLater();   // after what was handed to it
}

std::shared_ptr<SqliteAside::Job> SqliteAside::begin(const EngineStatement &aggregate, int sums)
{
    {
        // The thread is free again once the job it runs has stopped.
        std::unique_lock<std::mutex> lock(m_mutex);
        for (const std::shared_ptr<Job> &job : {m_current, m_next}) {
            if (job) {
                job->cancelled = true;
                sqlite3_interrupt(m_db);
            }
        }
        m_changed.wait(lock, [this] { return !m_current && !m_next; });
    }
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // The read holds the file as it is now until it ends (WAL).
    if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(m_db, "select 1 from sqlite_master limit 1", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return nullptr;
    }
    auto job = std::make_shared<Job>();
    job->statement = aggregate;
    job->sums = sums;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_current = job;
    return job;
}

void SqliteAside::run(const std::shared_ptr<Job> &job, std::function<void()> arrived)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_current.reset();
        m_next = job;
        m_arrived = std::move(arrived);
    }
    m_changed.notify_all();
}

void SqliteAside::abandon(const std::shared_ptr<Job> &job)
{
    job->cancelled = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_current != job)
            return;
        m_current.reset();
    }
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    finish(job, {});
    m_changed.notify_all();
}

void SqliteAside::cancel(const std::shared_ptr<Job> &job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    job->cancelled = true;
    if (m_current == job)
        sqlite3_interrupt(m_db);
}

void SqliteAside::finish(const std::shared_ptr<Job> &job, const TotalsFigures &figures)
{
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        job->figures = figures;
        job->done = true;
    }
    job->doneChanged.notify_all();
}

bool SqliteAside::stopping()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

void SqliteAside::work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        std::function<void()> arrived;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_next; });
            if (!m_next)
                return;
            job = std::move(m_next);
            m_next.reset();
            arrived = std::move(m_arrived);
            m_current = job;
        }
        TotalsFigures figures;
        sqlite3_stmt *s = nullptr;
        const EngineStatement &st = job->statement;
        if (!job->cancelled && !stopping()
            && sqlite3_prepare_v2(m_db, st.text.constData(), int(st.text.size()), &s, nullptr) == SQLITE_OK) {
            try {
                for (int i = 0; i < st.values.size(); ++i)
                    bindSqlite(m_db, s, i + 1, st.values[i]);
                if (!job->cancelled && !stopping() && sqlite3_step(s) == SQLITE_ROW
                    && sqlite3_column_count(s) == job->sums + 1) {
                    figures.count = sqlite3_column_int(s, 0);
                    for (int i = 0; i < job->sums; ++i)
                        figures.sums << sqlite3_column_double(s, i + 1);
                }
            } catch (const DbError &) {
                // a value it cannot bind: no figures, the footer takes them on the query's own connection
            }
        }
        sqlite3_finalize(s);
        // The read ends before the connection is free for the next one (should an
        // interruption asked for meanwhile stop this too, the next begin ends it).
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_current.reset();
        }
        if (job->cancelled || stopping())
            figures = {};
        finish(job, figures);
        m_changed.notify_all();
        if (!job->cancelled && arrived)
            QMetaObject::invokeMethod(m_mailbox, std::move(arrived), Qt::QueuedConnection);
    }
}
} // namespace dataset_internal
