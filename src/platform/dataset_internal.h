// What the parts of the data layer share: the native state of a connection and its
// sessions, the engines' statement texts and values, and how a failed statement is told.
// Internal to src/platform: callers include dataset.h alone.
#pragma once

#include "dataset.h"
#include "numformat.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QSqlDriver>
#include <QStringDecoder>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <functional>
#include <limits>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace dataset_internal {
constexpr int MaxCachedStatements = 200;
const char *const NotOpenText = "没有打开与数据库的连接，这次的操作没有完成，什么也没有保存。请退出程序后重新登录！";
// Whether the engine ended a statement over a conflict with another session: SQLite's
// primary result code (the low byte of an extended one) busy or locked; PostgreSQL's
// deadlock_detected, serialization_failure or lock_not_available.
inline bool sqliteContended(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
inline bool pgContended(const char *state)
{
    return qstrcmp(state, "40P01") == 0 || qstrcmp(state, "40001") == 0 || qstrcmp(state, "55P03") == 0;
}
QString sqliteErrorText(sqlite3 *db);
QString qtErrorText(const QSqlError &e, bool sqlite);


// Type numbers of the PostgreSQL catalogue that the data layer reads.
enum PgType : Oid {
    PgBool = 16, PgBytea = 17, PgInt8 = 20, PgInt2 = 21, PgInt4 = 23, PgOid = 26,
    PgFloat4 = 700, PgFloat8 = 701, PgNumeric = 1700, PgDate = 1082, PgTime = 1083,
    PgTimestamp = 1114, PgTimestampTz = 1184, PgText = 25, PgVarchar = 1043,
};

const char *const LostWorkText =
    "与数据库服务器的连接曾经断开，这次的操作没有完成，什么也没有保存。已经重新连接，请再操作一次！";

// ---------------------------------------------------------------- statements

// One placeholder of a statement: its name, and whether it is the pattern of a "like".
struct Placeholder {
    QString name;
    bool pattern = false;
};

QString positional(const QString &sql, bool postgresql, QList<Placeholder> *placeholders,
                   const QHash<QString, QVariant> &params = {});
QVariant literalPattern(const QVariant &v);
QString withoutOuterOrder(const QString &sql);
bool groupsOuterLevel(const QString &sql);
QString quoted(const QString &identifier);
QByteArray pgText(const QVariant &v, bool *isNull);
void bindSqlite(sqlite3 *db, sqlite3_stmt *st, int index, const QVariant &v);
QMetaType::Type sqliteDeclaredType(const char *decl);
QMetaType::Type pgFieldType(Oid oid);


// A timestamp as the canonical text: the date alone at midnight, else with the time in
// seconds. The canonical text is the start of the engine's text; this is its length.
inline int canonicalTimestampLength(const char *v, int len)
{
    const QByteArrayView s(v, len);
    const qsizetype dot = s.indexOf('.');
    QByteArrayView t = dot > 0 ? s.first(dot) : s;
    if (t.size() > 10 && t.endsWith(" 00:00:00"))
        t = t.first(10);
    return int(t.size());
}
inline QByteArray canonicalTimestamp(const char *v, int len) { return QByteArray(v, canonicalTimestampLength(v, len)); }

// A value of a PostgreSQL result by its type, handed to the sink's function for that kind:
// integers, floating-point numbers (numeric among them), booleans, timestamps as canonical
// text, bytea unescaped, and text.
template <typename Sink> void decodePg(const PGresult *r, int row, int c, Sink &sink)
{
    if (PQgetisnull(r, row, c)) {
        sink.null();
        return;
    }
    const char *v = PQgetvalue(r, row, c);
    const int len = PQgetlength(r, row, c);
    switch (PQftype(r, c)) {
    case PgInt2:
    case PgInt4:
    case PgOid:
    case PgInt8: {
        qint64 x = 0;
        std::from_chars(v, v + len, x);
        sink.integer(x, PQftype(r, c) == PgInt8);
        return;
    }
    case PgFloat4:
    case PgFloat8:
    case PgNumeric: {
        double x = 0;
        if (std::from_chars(v, v + len, x).ec != std::errc())
            x = QByteArray(v, len).toDouble();
        sink.number(x);
        return;
    }
    case PgBool:
        sink.boolean(v[0] == 't');
        return;
    case PgTimestamp:
    case PgTimestampTz: {
        const QByteArray t = canonicalTimestamp(v, len);
        sink.text(t.constData(), int(t.size()));
        return;
    }
    case PgBytea: {
        size_t n = 0;
        unsigned char *b = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
        sink.blob(QByteArray(reinterpret_cast<const char *>(b), qsizetype(n)));
        PQfreemem(b);
        return;
    }
    default:
        sink.text(v, len);
        return;
    }
}

// A statement ready for the engine: its text with positional parameters and the values in order.
struct EngineStatement {
    QByteArray text;
    QVector<QVariant> values;
};

EngineStatement engineStatement(const QString &sql, const QHash<QString, QVariant> &params, bool postgresql);
QString pgError(PGconn *pg, const PGresult *r);
void pgSend(TSession &n, const EngineStatement &st, bool rowByRow);
// Asks the server to stop the statement the connection runs (a request that may come too
// late: the results still have to be read off the line).
inline void pgCancel(PGconn *pg)
{
    if (PGcancel *c = PQgetCancel(pg)) {
        char error[256];
        PQcancel(c, error, int(sizeof error));
        PQfreeCancel(c);
    }
}
// Reads every result still on the line and lets it go, so that the session is free for the
// next statement.
inline void pgDrain(PGconn *pg)
{
    while (PGresult *r = PQgetResult(pg))
        PQclear(r);
}

// ---------------------------------------------------------------- a footer's totals

// The aggregate a footer's totals come from: the count of the rows of the query (given
// without its outer order) and the sum of each field over them.
QString totalsAggregate(const QString &query, const QStringList &fields);

// What such an aggregate gave: the count and the sums in the order of the fields (count -1:
// nothing came).
struct TotalsFigures {
    int count = -1;
    QVector<double> sums;
};

// A footer's aggregate computed beside a query on SQLite: a second, read-only connection to
// the same file with a thread of its own. The read begins on the caller's thread, so that
// it sees the file as it is at that moment (the caller starts its query right after and
// checks that nothing was written in between); the aggregate then runs on the thread while
// the caller reads its rows, and the figures are handed back on the caller's thread.
class SqliteAside {
public:
    // One aggregate on its way. `owner` is the caller's and is read on its thread alone.
    struct Job {
        EngineStatement statement;
        int sums = 0;
        TDataSet *owner = nullptr;
        std::atomic<bool> cancelled{false};
        // set by the thread
        std::mutex mutex;
        std::condition_variable doneChanged;
        bool done = false;
        TotalsFigures figures;
        // Waits for the figures (count -1 when the aggregate failed or was cancelled).
        TotalsFigures wait();
    };

    // Opens the file read-only; ok() tells whether it could be.
    SqliteAside(const QString &file, int busyTimeoutMs);
    ~SqliteAside();
    SqliteAside(const SqliteAside &) = delete;
    SqliteAside &operator=(const SqliteAside &) = delete;
    bool ok() const { return m_db != nullptr; }

    // Begins the read of the aggregate now (a job still running is stopped first); null
    // when the read cannot begin.
    std::shared_ptr<Job> begin(const EngineStatement &aggregate, int sums);
    // Hands a begun job to the thread; when its figures are there, `arrived` runs on the
    // thread that made this (through its event loop), unless the job was cancelled.
    void run(const std::shared_ptr<Job> &job, std::function<void()> arrived);
    // A begun job that will not run: its read ends.
    void abandon(const std::shared_ptr<Job> &job);
    // A job whose figures are no longer wanted: stopped when it runs.
    void cancel(const std::shared_ptr<Job> &job);

private:
    void work();
    bool stopping();
    void finish(const std::shared_ptr<Job> &job, const TotalsFigures &figures);

    sqlite3 *m_db = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::shared_ptr<Job> m_next;      // handed over, not yet taken by the thread
    std::shared_ptr<Job> m_current;   // begun or running
    std::function<void()> m_arrived;
    bool m_stop = false;
    QObject *m_mailbox = nullptr;     // on the caller's thread: where the figures are handed back
    std::thread m_thread;
};

// ---------------------------------------------------------------- failures

// What a failed statement was, for the error the callers tell apart.
enum class Failure {
    Other,
    Duplicate,    // a key that a unique index already holds: DuplicateKeyError
    Contention,   // a deadlock, a serialization failure, a busy database: ContentionError
};

[[noreturn]] void fail(const QString &text, Failure kind);
// A write run to its end on either engine (after its send; its values bound): the rows it
// changed, or the failure told with the statement's text `sql`. SQLite's statement is reset
// and its values cleared.
int pgWriteResult(PGconn *pg, const QString &sql);
int sqliteRunWrite(sqlite3 *db, sqlite3_stmt *s, const QString &sql);
[[noreturn]] void rethrowWith(const DbError &e, const QString &detail);
Failure sqliteFailure(sqlite3 *db);
Failure pgFailure(const PGresult *r);
QVariant checkedText(const QVariant &v);
} // namespace dataset_internal

using namespace dataset_internal;

// ---------------------------------------------------------------- native state of a connection

// A session with the engine: for PostgreSQL its statements prepared under names of their
// own and the datasets whose rows still wait on it (nothing else can run there meanwhile);
// for SQLite the datasets with reads still open on the file.
struct TSession {
    PGconn *pg = nullptr;
    quint64 clock = 0;
    // A text is prepared under a name of its own from its second use on.
    struct PgStatement {
        QByteArray name;
        int uses = 0;
        quint64 used = 0;
    };
    QHash<QByteArray, PgStatement> statements;
    int prepared = 0;
    int nextName = 0;
    QList<TDataSet *> pending;
    // A statement was sent here beside the reads of the other session (TDataSet::forEachRow
    // with a function to run meanwhile) and its result is not taken yet: nothing else is sent.
    bool busy = false;
    // The dataset whose footer's aggregate is on its way here (busy is set as well): it
    // takes the result, or drops it, before anything else is sent (TDataSet::settleTotalsOn).
    TDataSet *totalsFor = nullptr;

    void forget()
    {
        statements.clear();
        prepared = 0;
        busy = false;
    }

    // The name the text is prepared under, or empty while it is still run unprepared.
    QByteArray statementName(const QByteArray &text)
    {
        PgStatement &s = statements[text];
        s.used = ++clock;
        if (!s.name.isEmpty())
            return s.name;
        if (++s.uses < 2)
            return QByteArray();
        if (prepared >= MaxCachedStatements)
            dropOldest();
        QByteArray name = "tvx_" + QByteArray::number(++nextName);
        PGresult *r = PQprepare(pg, name.constData(), text.constData(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const QString error = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (!ok)
            throw DbError(error);
        s.name = name;
        ++prepared;
        return name;
    }

    void dropOldest()
    {
        auto oldest = statements.end();
        for (auto i = statements.begin(); i != statements.end(); ++i)
            if (!i->name.isEmpty() && (oldest == statements.end() || i->used < oldest->used))
                oldest = i;
        if (oldest == statements.end())
            return;
        PQclear(PQexec(pg, ("DEALLOCATE " + oldest->name).constData()));
        statements.erase(oldest);
        --prepared;
    }
};

struct TConnection::Native {
    sqlite3 *sqlite = nullptr;
    quint64 clock = 0;
    // SQLite: prepared statements by text.
    struct SqliteStatement {
        sqlite3_stmt *stmt = nullptr;
        quint64 used = 0;
    };
    QHash<QByteArray, SqliteStatement> sqliteStatements;
    // The session of the Qt connection (PostgreSQL or SQLite) and, on PostgreSQL, one of
    // its own for reads that come while the first one still sends the rows of a query
    // (outside transactions only: a read of a transaction must see what it wrote).
    TSession main;
    TSession reader;
    bool readerRefused = false;   // the reader could not be opened; reads wait for the main session
    // SQLite: the second connection that a footer's aggregate runs on beside a query.
    std::shared_ptr<SqliteAside> aside;
    bool asideRefused = false;

    void clear()
    {
        for (auto &s : sqliteStatements)
            sqlite3_finalize(s.stmt);
        sqliteStatements.clear();
        main.forget();
        reader.forget();
        if (reader.pg)
            PQfinish(reader.pg);
        reader.pg = nullptr;
        readerRefused = false;
        aside.reset();
        asideRefused = false;
        sqlite = nullptr;
        main.pg = nullptr;
    }

    sqlite3_stmt *sqliteStatement(const QByteArray &text)
    {
        auto it = sqliteStatements.find(text);
        if (it != sqliteStatements.end()) {
            it->used = ++clock;
            sqlite3_reset(it->stmt);
            sqlite3_clear_bindings(it->stmt);
            return it->stmt;
        }
        if (sqliteStatements.size() >= MaxCachedStatements) {
            auto oldest = sqliteStatements.begin();
            for (auto i = sqliteStatements.begin(); i != sqliteStatements.end(); ++i)
                if (i->used < oldest->used)
                    oldest = i;
            sqlite3_finalize(oldest->stmt);
            sqliteStatements.erase(oldest);
        }
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v3(sqlite, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr)
            != SQLITE_OK)
            throw DbError(sqliteErrorText(sqlite));
        sqliteStatements.insert(text, {st, ++clock});
        return st;
    }

    // The second SQLite connection, opened on the file when first needed; null when it
    // cannot be opened.
    SqliteAside *sqliteAside(const ConnectionParams &p)
    {
        if (!aside && !asideRefused && sqlite) {
            auto a = std::make_shared<SqliteAside>(p.sqliteFile, p.busyTimeoutMs);
            if (a->ok())
                aside = std::move(a);
            else
                asideRefused = true;
        }
        return aside.get();
    }

    // The reader session, opened with the connection's own parameters when first needed;
    // null when it cannot be opened.
    TSession *readerSession(const ConnectionParams &p)
    {
        if (reader.pg && PQstatus(reader.pg) == CONNECTION_BAD) {
            PQfinish(reader.pg);
            reader.pg = nullptr;
            reader.forget();
        }
        if (!reader.pg && !readerRefused) {
            const QByteArray host = p.host.toUtf8(), port = QByteArray::number(p.port), db = p.database.toUtf8(),
                             user = p.user.toUtf8(), timeout = QByteArray::number(p.connectTimeoutSeconds);
            const char *keys[] = {"host", "port", "dbname", "user", "connect_timeout", "client_encoding", nullptr};
            const char *values[] = {host.constData(), port.constData(), db.constData(), user.constData(),
                                    timeout.constData(), "UTF8", nullptr};
            PGconn *c = PQconnectdbParams(keys, values, 0);
            bool ok = PQstatus(c) == CONNECTION_OK;
            // The same session settings as the Qt connection's.
            for (const QByteArray &sql : {QByteArray("SET DATESTYLE TO 'ISO'"), p.sessionInit.toUtf8()}) {
                if (!ok || sql.isEmpty())
                    continue;
                PGresult *r = PQexec(c, sql.constData());
                ok = PQresultStatus(r) == PGRES_COMMAND_OK;
                PQclear(r);
            }
            if (ok) {
                reader.pg = c;
            } else {
                PQfinish(c);
                readerRefused = true;
            }
        }
        return reader.pg ? &reader : nullptr;
    }
};
