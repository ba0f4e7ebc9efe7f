#include "dataset.h"
#include "numformat.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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
#include <deque>
#include <functional>
#include <limits>
#include <libpq-fe.h>
#include <sqlite3.h>

// ---------------------------------------------------------------- native state of a connection

namespace {
constexpr int MaxCachedStatements = 200;
} // namespace

namespace {
const char *const NotOpenText = "没有打开与数据库的连接，这次的操作没有完成，什么也没有保存。请退出程序后重新登录！";
const char *const BusyText =
    "数据库正被其他工作站或程序使用（已锁定），这次的操作没有完成，什么也没有保存。请稍后再操作一次！";

// SQLite's text of its last failure; a database that another connection holds locked beyond
// the busy timeout is told in the program's words, the engine's text follows.
QString sqliteErrorText(sqlite3 *db)
{
    const QString engine = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_errcode(db) & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return QString::fromUtf8(BusyText) + "\n" + engine;
    return engine;
}

// The text of a failure that Qt's driver reports, likewise.
QString qtErrorText(const QSqlError &e, bool sqlite)
{
    const QString engine = e.text();
    if (sqlite) {
        const int code = e.nativeErrorCode().toInt() & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            return QString::fromUtf8(BusyText) + "\n" + engine;
    }
    return engine;
}
} // namespace

namespace {

// Type numbers of the PostgreSQL catalogue that the data layer reads.
enum PgType : Oid {
    PgBool = 16, PgBytea = 17, PgInt8 = 20, PgInt2 = 21, PgInt4 = 23, PgOid = 26,
    PgFloat4 = 700, PgFloat8 = 701, PgNumeric = 1700, PgDate = 1082, PgTime = 1083,
    PgTimestamp = 1114, PgTimestampTz = 1184,
};
} // namespace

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

    void forget()
    {
        statements.clear();
        prepared = 0;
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

// ---------------------------------------------------------------- connections

namespace {
// Each connection has a Qt connection of its own, also when two share a name (two
// database modules in one process).
QString uniqueQtName(const QString &name)
{
    static int counter = 0;
    return name + QStringLiteral("#%1").arg(++counter);
}
} // namespace

TConnection::TConnection(const QString &connectionName)
    : m_name(connectionName), m_qtName(uniqueQtName(connectionName)), m_native(std::make_unique<Native>())
{
}

TConnection::~TConnection()
{
    close();
    if (QSqlDatabase::contains(m_qtName))
        QSqlDatabase::removeDatabase(m_qtName);
}

namespace {
template <typename Handle>
Handle handleOf(const QSqlDatabase &db, const char *typeName)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<const Handle *>(v.constData());
}
} // namespace

namespace {
// SQLite's own codes of a damaged file and of a file that is not a database.
bool damagedFile(const QSqlError &e)
{
    return e.nativeErrorCode() == QLatin1String("11") || e.nativeErrorCode() == QLatin1String("26");
}

// Files up to this size get SQLite's quick check of every page at each open. The check
// reads the whole file: on a business database of ten years it would add seconds to the
// program's start, so larger files get the check of their header and schema only (the
// tarvex-check tool runs the full check).
constexpr qint64 FullCheckBytes = 64LL << 20;

// The first finding of SQLite's integrity check, or the error of the check itself (then
// *error is set); empty when the file is sound.
QString integrityProblem(QSqlDatabase &db, const QString &file, QSqlError *error)
{
    QSqlQuery q(db);
    const bool full = QFileInfo(file).size() <= FullCheckBytes;
    if (!q.exec(full ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("select count(*) from sqlite_master"))) {
        *error = q.lastError();
        return error->text();
    }
    QString first;
    if (q.next())
        first = q.value(0).toString();
    if (!full)
        return QString();
    return first == QLatin1String("ok") ? QString() : first;
}
} // namespace

bool TConnection::open(QString *error)
{
    close();
    m_damaged = false;
    const bool pg = m_params.engine == DbEngine::PostgreSQL;
    {
        QSqlDatabase db = QSqlDatabase::contains(m_qtName) ? QSqlDatabase::database(m_qtName, false)
                                                         : QSqlDatabase::addDatabase(pg ? "QPSQL" : "QSQLITE", m_qtName);
        if (db.driverName() != (pg ? "QPSQL" : "QSQLITE")) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_qtName);
            db = QSqlDatabase::addDatabase(pg ? "QPSQL" : "QSQLITE", m_qtName);
        }
        bool ok = false;
        if (pg) {
            db.setHostName(m_params.host);
            db.setPort(m_params.port);
            db.setDatabaseName(m_params.database);
            db.setUserName(m_params.user);
            db.setPassword(QString()); // libpq's password file or environment supplies it
            db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(m_params.connectTimeoutSeconds));
            ok = db.open();
            if (!ok)
                m_lastError = db.lastError().text();
        } else {
            if (m_params.sqliteFile.isEmpty() || !QFile::exists(m_params.sqliteFile)) {
                m_lastError = QStringLiteral("Database file not found: %1").arg(m_params.sqliteFile);
            } else {
                db.setDatabaseName(m_params.sqliteFile);
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(0, m_params.busyTimeoutMs)));
                ok = db.open();
                if (!ok) {
                    m_lastError = db.lastError().text();
                } else {
                    QSqlQuery q(db);
                    // A file that is not a database, or one with damaged pages, would open and
                    // fail later or take writes: it is refused here, before anything is written.
                    QSqlError checkError;
                    const QString problem = integrityProblem(db, m_params.sqliteFile, &checkError);
                    if (!problem.isEmpty()) {
                        m_lastError = checkError.isValid() ? problem
                                                           : QStringLiteral("The database file %1 is damaged: %2")
                                                                 .arg(QDir::toNativeSeparators(m_params.sqliteFile), problem);
                        m_damaged = !checkError.isValid() || damagedFile(checkError);
                        ok = false;
                    } else if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
                        m_lastError = q.lastError().text();
                        m_damaged = damagedFile(q.lastError());
                        ok = false;
                    }
                    if (ok) {
                        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
                        q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
                    } else {
                        db.close();
                    }
                }
            }
        }
        if (ok && !m_params.sessionInit.isEmpty()) {
            QSqlQuery q(db);
            if (!q.exec(m_params.sessionInit)) {
                m_lastError = q.lastError().text();
                db.close();
                ok = false;
            }
        }
        if (ok) {
            if (pg)
                m_native->main.pg = handleOf<PGconn *>(db, "pg_conn*");
            else
                m_native->sqlite = handleOf<sqlite3 *>(db, "sqlite3*");
            if (!m_native->main.pg && !m_native->sqlite) {
                m_lastError = QStringLiteral("The database driver gives no handle of its engine.");
                db.close();
                ok = false;
            }
        }
        if (ok)
            m_lastError.clear();
        m_wanted = ok;
        if (error)
            *error = m_lastError;
        return ok;
    }
}

void TConnection::close()
{
    try {
        finishPendingReads();
    } catch (const std::exception &) {
        // a connection that broke: the rows read so far stay
    }
    try {
        while (!m_native->reader.pending.isEmpty())
            m_native->reader.pending.first()->fetchAll();
    } catch (const std::exception &) {
    }
    for (TDataSet *ds : m_native->main.pending + m_native->reader.pending)
        ds->endCursor();
    m_native->main.pending.clear();
    m_native->reader.pending.clear();
    m_native->clear();
    m_txDepth = 0;
    m_locked.clear();
    m_wanted = false;
    if (QSqlDatabase::contains(m_qtName)) {
        // Also a connection that the server dropped: its driver lets go of the session.
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        db.close();
    }
}

namespace {
const char *const LostText = "与数据库服务器的连接已断开，重新连接没有成功，请检查网络和数据库服务器后再试！";
const char *const LostWorkText =
    "与数据库服务器的连接曾经断开，这次的操作没有完成，什么也没有保存。已经重新连接，请再操作一次！";
} // namespace

void TConnection::restoreIfLost()
{
    if (!m_wanted || connected())
        return;
    reopenAfterLoss();
}

void TConnection::reopenAfterLoss()
{
    const bool ok = reconnect ? reconnect() : reopen();
    if (ok && connected())
        return;
    m_wanted = true;   // the next statement tries again
    throw DbError(QString::fromUtf8(LostText) + "\n" + lastOpenCause());
}

bool TConnection::reopen(QString *error)
{
    const bool wanted = m_wanted;
    const bool ok = open(error);
    if (!ok && wanted)
        m_wanted = true;
    return ok;
}

QString TConnection::lastOpenCause() const
{
    return m_lastError.isEmpty() ? QString() : connectionFailureCause(m_params, m_lastError);
}

QString connectionFailureCause(const ConnectionParams &p, const QString &engineText)
{
    const QString detail = engineText.trimmed();
    auto withDetail = [&](const QString &cause) {
        return detail.isEmpty() ? cause : cause + QStringLiteral("\n（数据库的说明：%1）").arg(detail);
    };
    if (p.engine == DbEngine::SQLite) {
        if (p.sqliteFile.isEmpty() || !QFileInfo::exists(p.sqliteFile))
            return QStringLiteral("业务数据库文件“%1”不存在，请检查数据库文件的位置！")
                .arg(QDir::toNativeSeparators(p.sqliteFile));
        return withDetail(QStringLiteral("业务数据库文件“%1”不能打开，请检查文件和它的读写权限！")
                              .arg(QDir::toNativeSeparators(p.sqliteFile)));
    }
    auto says = [&](const char *text) { return detail.contains(QLatin1String(text), Qt::CaseInsensitive); };
    if (says("could not translate host name") || says("Name or service not known")
        || says("Temporary failure in name resolution") || says("nodename nor servname"))
        return withDetail(QStringLiteral("找不到数据库服务器“%1”：这个服务器名称不存在或无法解析，请检查服务器名称和网络！")
                              .arg(p.host));
    if (says("password authentication failed") || says("no password supplied") || says("authentication failed")
        || (says("role ") && says("does not exist")) || says("not permitted to log in") || says("no pg_hba.conf entry"))
        return withDetail(QStringLiteral("数据库服务器拒绝了用户“%1”的登录：密码不对、没有这个用户或不允许它从这台电脑登录，请检查数据库用户和密码！")
                              .arg(p.user));
    if (says("database ") && says("does not exist"))
        return withDetail(QStringLiteral("数据库服务器上没有数据库“%1”，请检查数据库名称！").arg(p.database));
    if (says("Connection refused") || says("timeout expired") || says("No route to host") || says("Network is unreachable")
        || says("could not connect") || says("Connection timed out") || says("server closed the connection")
        || says("the database system is") || says("terminating connection"))
        return withDetail(QStringLiteral("地址“%1”的端口%2上没有可以连接的数据库服务器（没有运行、正在启动或关闭、或网络不通），请检查服务器地址、端口和数据库服务器！")
                              .arg(p.host).arg(p.port));
    return withDetail(QStringLiteral("数据库服务器“%1”（端口%2）没有接受连接。").arg(p.host).arg(p.port));
}

bool TConnection::recoveredAfterFailure()
{
    if (!m_wanted)
        return false;
    // The session for reads beside a pending result may be the one that found the server
    // gone, while the main session has not sent anything since: the whole connection is
    // opened again, as when the main session broke.
    const bool readerLost = m_native->reader.pg && PQstatus(m_native->reader.pg) == CONNECTION_BAD;
    if (connected() && !readerLost)
        return false;   // an ordinary failure of the statement
    const bool inTx = inTransaction();
    reopenAfterLoss();
    if (inTx)
        throw DbError(QString::fromUtf8(LostWorkText));
    return true;
}

bool TConnection::connected() const
{
    if (!QSqlDatabase::contains(m_qtName) || !QSqlDatabase::database(m_qtName, false).isOpen())
        return false;
    // A session that the server ended shows only in the engine's own state.
    return !m_native->main.pg || PQstatus(m_native->main.pg) != CONNECTION_BAD;
}

QSqlDatabase TConnection::database() const
{
    if (!connected())
        throw DbError(QString::fromUtf8(NotOpenText));
    finishPendingReads();
    return QSqlDatabase::database(m_qtName, false);
}

void TConnection::finishPendingReads() const
{
    // Reading to the end removes the dataset from the list.
    while (!m_native->main.pending.isEmpty())
        m_native->main.pending.first()->fetchAll();
}

int TConnection::preparedStatementCount() const
{
    return m_native->main.pg ? m_native->main.prepared : int(m_native->sqliteStatements.size());
}

// ---------------------------------------------------------------- transactions

namespace {
StatementHook g_statementHook;

// A statement of Qt's drivers that failed, as the error the callers tell apart: the engine
// ended it over a conflict with another session (PostgreSQL's SQLSTATE, SQLite's primary
// result code) or it failed otherwise.
[[noreturn]] void failQt(const TConnection &c, const QSqlError &e)
{
    const QString code = e.nativeErrorCode();
    const bool contended = c.engine() == DbEngine::PostgreSQL
        ? code == QLatin1String("40P01") || code == QLatin1String("40001") || code == QLatin1String("55P03")
        : (code.toInt() & 0xff) == SQLITE_BUSY || (code.toInt() & 0xff) == SQLITE_LOCKED;
    const QString text = qtErrorText(e, c.engine() == DbEngine::SQLite);
    if (contended)
        throw ContentionError(text);
    throw DbError(text);
}

void execRaw(TConnection &c, const QString &sql)
{
    runStatementHook(c, sql);
    c.restoreIfLost();
    QSqlQuery q(c.database());
    if (q.exec(sql))
        return;
    if (!c.recoveredAfterFailure())
        failQt(c, q.lastError());
    QSqlQuery again(c.database());
    if (!again.exec(sql))
        failQt(c, again.lastError());
}
} // namespace

void setStatementHook(StatementHook hook) { g_statementHook = std::move(hook); }

void runStatementHook(TConnection &conn, const QString &sql)
{
    if (g_statementHook)
        g_statementHook(conn, sql);
}

void execUnprepared(TConnection &conn, const QString &sql) { execRaw(conn, sql); }

bool tableExists(TConnection &conn, const QString &table)
{
    // The catalogue lists a table also to a login without rights on it (information_schema
    // would not), so that such a table is found and its reading fails with the reason.
    TDataSet q(QStringLiteral("table_exists"), &conn);
    q.setSql(conn.engine() == DbEngine::SQLite
                 ? QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = :t")
                 : QStringLiteral("select count(*) from pg_catalog.pg_tables "
                                  "where schemaname = current_schema() and tablename = :t"));
    q.setParam(QStringLiteral("t"), table);
    q.open();
    const bool found = q.field(0).asInteger() > 0;
    q.close();
    return found;
}

TTransaction::TTransaction(TConnection &conn) : TTransaction(conn, QStringList()) {}

TTransaction::TTransaction(TConnection &conn, const QStringList &tables) : m_conn(conn)
{
    if (m_conn.m_txDepth > 0)
        throw DbError(QStringLiteral("A transaction is already open on this connection."));
    execRaw(m_conn, m_conn.engine() == DbEngine::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                         : QStringLiteral("BEGIN"));
    m_conn.m_txDepth = 1;
    const QStringList locked = lockOrder(tables);
    if (locked.isEmpty())
        return;
    m_conn.m_locked = locked;
    if (m_conn.engine() != DbEngine::PostgreSQL)
        return;   // the immediate transaction holds SQLite's write lock already
    try {
        // A lock statement takes no parameters; the names come from the program.
        execRaw(m_conn, QStringLiteral("lock table %1 in share row exclusive mode").arg(locked.join(QStringLiteral(", "))));
    } catch (...) {
        m_conn.m_locked.clear();
        m_conn.m_txDepth = 0;
        if (m_conn.connected()) {
            QSqlQuery q(m_conn.database());
            q.exec(QStringLiteral("ROLLBACK"));
        }
        throw;
    }
}

QStringList TTransaction::lockOrder(QStringList tables)
{
    for (QString &t : tables)
        t = t.trimmed().toLower();
    tables.removeAll(QString());
    tables.removeDuplicates();
    std::sort(tables.begin(), tables.end());
    return tables;
}

TTransaction::~TTransaction()
{
    if (m_done)
        return;
    m_conn.m_txDepth = 0;
    m_conn.m_locked.clear();
    if (m_conn.connected()) {
        try {
            QSqlQuery q(m_conn.database());
            q.exec(QStringLiteral("ROLLBACK"));
        } catch (const std::exception &) {
        }
    }
}

void TTransaction::commit()
{
    if (m_done)
        return;
    execRaw(m_conn, QStringLiteral("COMMIT"));
    m_done = true;
    m_conn.m_txDepth = 0;
    m_conn.m_locked.clear();
}

void TConnection::checkDeclaredWrite(const QString &sql) const
{
    if (m_locked.isEmpty())
        return;
    // The first words of the program's own statements: insert into T, update T, delete from T.
    static const QRegularExpression write(
        QStringLiteral("^\\s*(?:insert\\s+into|update|delete\\s+from)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = write.match(sql);
    if (!m.hasMatch())
        return;
    const QString table = m.captured(1).toLower();
    if (!m_locked.contains(table))
        throw DbError(QStringLiteral("The save writes %1, which its transaction did not declare among the tables it "
                                     "locks (%2).\n%3")
                          .arg(table, m_locked.join(QStringLiteral(", ")), sql));
}

const char *const ContentionMessage =
    "其他工作站正在保存相关的数据，这次的操作多次尝试都没有完成，什么也没有保存。请稍后再操作一次！";

namespace {
std::atomic<int> g_contended{0};
}

int contentionCount() { return g_contended.load(); }

void afterContention(int attempt, const ContentionError &e)
{
    ++g_contended;
    if (attempt >= ContentionTries)
        throw DbError(QString::fromUtf8(ContentionMessage) + "\n" + QString::fromUtf8(e.what()));
    // The pause grows with each try and varies, so that the workstations that met do not
    // meet again at the same moment.
    const int base = 25 << qMin(attempt, 6);
    QThread::msleep(ulong(base + QRandomGenerator::global()->bounded(base)));
}

bool runIgnoringErrors(TConnection &conn, const std::function<void()> &work)
{
    if (!conn.inTransaction()) {
        try {
            work();
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }
    const QString sp = QStringLiteral("sp_ignore");
    execRaw(conn, "SAVEPOINT " + sp);
    try {
        work();
        execRaw(conn, "RELEASE SAVEPOINT " + sp);
        return true;
    } catch (const std::exception &) {
        execRaw(conn, "ROLLBACK TO SAVEPOINT " + sp);
        execRaw(conn, "RELEASE SAVEPOINT " + sp);
        return false;
    }
}

// ---------------------------------------------------------------- fields

QList<QStringList> rowTexts(TDataSet &q)
{
    QList<QStringList> out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList r;
        for (int c = 0; c < q.fieldCount(); ++c)
            r << q.field(c).asString();
        out << r;
    }
    return out;
}

QString TField::name() const { return m_ds->m_fields.value(m_col); }

QVariant TField::value() const
{
    if (m_ds->m_state == TDataSet::Edit || m_ds->m_state == TDataSet::Insert)
        return m_ds->m_editBuf.value(m_col);
    return m_ds->currentValue(m_col);
}

namespace {
// A field's value read as text, a floating-point number or an integer (TField, TRowView).
bool nullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

QString textOf(const QVariant &v)
{
    if (nullValue(v))
        return QStringLiteral("");
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatGeneral(v.toDouble());
    default:
        return v.toString();
    }
}

double floatOf(const QVariant &v)
{
    if (nullValue(v))
        return 0;
    if (IsNumberValue(v))
        return v.toDouble();
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return 0;
    double d = 0;
    if (!ParseDecimal(t, &d))
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
}

qint64 integerOf(const QVariant &v)
{
    if (nullValue(v))
        return 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return qint64(v.toDouble());
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return n;
}
} // namespace

bool TField::isNull() const { return nullValue(value()); }
QString TField::asString() const { return textOf(value()); }
double TField::asFloat() const { return floatOf(value()); }
qint64 TField::asInteger() const { return integerOf(value()); }

bool TRowView::isNull(int column) const { return nullValue(value(column)); }
QString TRowView::asString(int column) const { return textOf(value(column)); }
double TRowView::asFloat(int column) const { return floatOf(value(column)); }
qint64 TRowView::asInteger(int column) const { return integerOf(value(column)); }

// ---------------------------------------------------------------- compact rows

namespace {
// A list of values in blocks of a fixed size: it grows without copying what it holds, and
// frees a block at a time.
template <typename T, size_t BlockSize = 65536> class TBlockList {
public:
    size_t size() const { return m_size; }
    void push_back(const T &v)
    {
        if (m_size % BlockSize == 0)
            m_blocks.push_back(std::make_unique<T[]>(BlockSize));
        m_blocks.back()[m_size % BlockSize] = v;
        ++m_size;
    }
    T &operator[](size_t i) { return m_blocks[i / BlockSize][i % BlockSize]; }
    const T &operator[](size_t i) const { return m_blocks[i / BlockSize][i % BlockSize]; }
    size_t blockCount() const { return m_blocks.size(); }
    // Drops the last block (and the values in it).
    void dropBlock()
    {
        if (m_blocks.empty())
            return;
        m_blocks.pop_back();
        m_size = qMin(m_size, m_blocks.size() * BlockSize);
    }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
    size_t m_size = 0;
};
} // namespace

// Rows in blocks of a fixed number of rows (a growing result never copies what it holds),
// one 4-byte cell and one tag per value: a small integer, an amount of whole cents or the
// number of a text is the cell itself, any other floating-point or large integer lies
// beside it in a list of 8-byte values. A block keeps its columns apart; once it is full,
// a column of one tag keeps the tag once and a column of one value the value once. Texts are kept once per distinct value and column
// (a small table of recent values catches the repeated codes, names and dates of a
// result), one after the other in large buffers of UTF-16: a text costs its characters,
// its length and its number, not an allocation of its own, and a result of millions of
// texts is freed a buffer at a time. A text handed out is a QString over its place in the
// buffer (the buffer is shared, so the text stays valid after the rows are freed).
class TDataSet::Store {
public:
    // Int64Small: a 64-bit integer of the engine that fits the cell (read back as 64-bit);
    // Cents: a floating-point number that is a whole number of hundredths, read back as the
    // same double.
    enum Tag : quint8 { Invalid, Null, Int32, Int64Small, Int64, Double, Text, Bool, Blob, Cents };

    explicit Store(int columns) : cols(columns), nullTypes(size_t(columns), QMetaType::fromType<QString>()), recent(size_t(columns)) {}

    int cols;
    std::vector<QMetaType> nullTypes;

    int rowCount() const { return m_rows; }
    int addRow()
    {
        if (m_rows % BlockRows == 0) {
            if (!m_blocks.empty())
                compact(m_blocks.back());
            Block b;
            b.columns = std::make_unique<Column[]>(size_t(qMax(cols, 1)));
            for (int c = 0; c < cols; ++c) {
                b.columns[size_t(c)].cells = std::make_unique<quint32[]>(size_t(BlockRows));
                b.columns[size_t(c)].tags = std::make_unique<quint8[]>(size_t(BlockRows));   // all Invalid
            }
            m_blocks.push_back(std::move(b));
        }
        return m_rows++;
    }
    Tag tag(int row, int col) const
    {
        const Column &c = column(row, col);
        return Tag(c.tags ? c.tags[size_t(row % BlockRows)] : c.tag);
    }
    quint32 cell(int row, int col) const
    {
        const Column &c = column(row, col);
        return c.cells ? c.cells[size_t(row % BlockRows)] : c.cell;
    }

    void setNull(int row, int col) { tagRef(row, col) = Null; }
    void setInt(int row, int col, qint64 v, bool wide)
    {
        if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
            tagRef(row, col) = wide ? Int64Small : Int32;
            cellRef(row, col) = quint32(qint32(v));
            return;
        }
        setWide(row, col, Int64, quint64(v));
    }
    void setDouble(int row, int col, double v)
    {
        // Amounts and quantities of two decimals at most fit the cell as cents.
        const double scaled = v * 100;
        if (scaled > -2147483648.0 && scaled < 2147483647.0) {
            const qint32 cents = qint32(std::lround(scaled));
            if (double(cents) / 100 == v && !(cents == 0 && std::signbit(v))) {
                tagRef(row, col) = Cents;
                cellRef(row, col) = quint32(cents);
                return;
            }
        }
        quint64 bits;
        std::memcpy(&bits, &v, sizeof v);
        setWide(row, col, Double, bits);
    }
    void setBool(int row, int col, bool v)
    {
        tagRef(row, col) = Bool;
        cellRef(row, col) = v ? 1 : 0;
    }
    void setBlob(int row, int col, const QByteArray &b)
    {
        tagRef(row, col) = Blob;
        cellRef(row, col) = quint32(m_blobs.size());
        m_blobs.push_back(b);
    }
    void setText(int row, int col, const QString &s)
    {
        tagRef(row, col) = Text;
        cellRef(row, col) = addText(s);
    }
    // A text read as UTF-8: the stored copy of the same text of this column when it came lately.
    void setTextUtf8(int row, int col, const char *utf8, int len)
    {
        tagRef(row, col) = Text;
        std::vector<Slot> &table = recent[size_t(col)];
        // A small table for a small result; a large one once the result grows.
        if (table.empty())
            table.resize(SmallSlots);
        else if (table.size() == SmallSlots && row >= LargeFrom)
            table = std::vector<Slot>(RecentSlots);
        // Two places for each hash: the text found in either is taken, a new one goes to
        // the first and moves the one there to the second.
        const quint32 hash = quint32(qHashBits(utf8, size_t(len)));
        Slot *pair = &table[(hash & (table.size() - 1)) & ~size_t(1)];
        const QUtf8StringView in(utf8, len);
        for (int i = 0; i < 2; ++i) {
            const Slot &slot = pair[i];
            if (slot.id != NoText && slot.hash == hash && QtPrivate::compareStrings(textView(slot.id), in) == 0) {
                cellRef(row, col) = slot.id;
                return;
            }
        }
        const quint32 id = addTextUtf8(utf8, len);
        pair[1] = pair[0];
        pair[0] = Slot{id, hash};
        cellRef(row, col) = id;
    }
    // The table of recent texts is needed while rows are read only.
    void readingDone() { std::vector<std::vector<Slot>>(size_t(cols)).swap(recent); }

    double doubleAt(int row, int col) const
    {
        if (tag(row, col) == Cents)
            return double(qint32(cell(row, col))) / 100;
        double v;
        const quint64 bits = m_wide[cell(row, col)];
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    qint64 integerAt(int row, int col) const
    {
        return tag(row, col) == Int64 ? qint64(m_wide[cell(row, col)]) : qint64(qint32(cell(row, col)));
    }

    // ---- texts by number
    size_t textCount() const { return m_textAt.size(); }
    QStringView textView(quint32 id) const
    {
        const char16_t *p = textStart(id);
        qsizetype len = p[0];
        if (len & 0x8000)
            len = ((len & 0x7fff) << 16) | p[1];
        return QStringView(p + (p[0] & 0x8000 ? 2 : 1), len);
    }
    // The text as a QString that shares its buffer.
    QString text(quint32 id) const
    {
        const QStringView v = textView(id);
        QString::DataPointer d = m_chunks[m_textAt[id] >> OffsetBits].data_ptr();   // one more user of the buffer
        d.ptr = const_cast<char16_t *>(reinterpret_cast<const char16_t *>(v.utf16()));
        d.size = v.size();
        return QString(std::move(d));
    }

    QVariant get(int row, int col) const
    {
        switch (tag(row, col)) {
        case Invalid: return QVariant();
        case Null: return QVariant(nullTypes[size_t(col)]);
        case Int32: return QVariant(int(qint32(cell(row, col))));
        case Int64Small: return QVariant(qlonglong(qint32(cell(row, col))));
        case Int64: return QVariant(qlonglong(m_wide[cell(row, col)]));
        case Cents:
        case Double: return QVariant(doubleAt(row, col));
        case Text: return QVariant(text(cell(row, col)));
        case Bool: return QVariant(cell(row, col) != 0);
        case Blob: return QVariant(m_blobs[cell(row, col)]);
        }
        return QVariant();
    }

    void put(int row, int col, const QVariant &v)
    {
        if (!v.isValid()) {
            tagRef(row, col) = Invalid;
            return;
        }
        if (v.isNull()) {
            setNull(row, col);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Bool: setBool(row, col, v.toBool()); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort: setInt(row, col, v.toLongLong(), false); break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong: setInt(row, col, v.toLongLong(), true); break;
        case QMetaType::Double:
        case QMetaType::Float: setDouble(row, col, v.toDouble()); break;
        case QMetaType::QByteArray: setBlob(row, col, v.toByteArray()); break;
        default: setText(row, col, v.toString()); break;
        }
    }

    // ---- freeing a piece at a time
    // The buffers and blocks the rows take.
    size_t pieces() const { return m_chunks.size() + m_blocks.size() + m_textAt.blockCount() + m_wide.blockCount(); }
    // Frees up to n pieces from the end (the rows are no longer read); the pieces left.
    size_t freePieces(size_t n)
    {
        for (; n > 0 && !m_chunks.empty(); --n)
            m_chunks.pop_back();
        for (; n > 0 && m_blocks.size() > 0; --n)
            m_blocks.pop_back();
        for (; n > 0 && m_textAt.blockCount() > 0; --n)
            m_textAt.dropBlock();
        for (; n > 0 && m_wide.blockCount() > 0; --n)
            m_wide.dropBlock();
        if (n > 0)
            readingDone();
        return pieces();
    }

private:
    static constexpr int BlockRows = 4096;
    static constexpr quint32 NoText = std::numeric_limits<quint32>::max();
    static constexpr size_t SmallSlots = 64;
    static constexpr size_t RecentSlots = 4096;
    static constexpr int LargeFrom = 2000;
    // A text's place: its buffer's number and its offset there.
    static constexpr int OffsetBits = 15;
    static constexpr qsizetype ChunkChars = qsizetype(1) << OffsetBits;
    // One column of a block of rows: its cells and tags, or for a column whose rows all
    // have one tag (all texts, all nulls) the tag once, and for one whose rows all hold one
    // value (an empty remark, the same unit) the value once.
    struct Column {
        std::unique_ptr<quint32[]> cells;   // null: every row holds `cell`
        std::unique_ptr<quint8[]> tags;     // null: every row has `tag`
        quint32 cell = 0;
        quint8 tag = Invalid;
    };
    struct Block {
        std::unique_ptr<Column[]> columns;
    };
    struct Slot {
        quint32 id = NoText;
        quint32 hash = 0;
    };

    const Column &column(int row, int col) const { return m_blocks[size_t(row / BlockRows)].columns[size_t(col)]; }
    // The column of the row, with its cells and tags of its own again when a value is written.
    Column &writable(int row, int col)
    {
        Column &c = m_blocks[size_t(row / BlockRows)].columns[size_t(col)];
        if (!c.tags) {
            c.tags = std::make_unique<quint8[]>(size_t(BlockRows));
            std::fill_n(c.tags.get(), BlockRows, c.tag);
        }
        if (!c.cells) {
            c.cells = std::make_unique<quint32[]>(size_t(BlockRows));
            std::fill_n(c.cells.get(), BlockRows, c.cell);
        }
        return c;
    }
    quint8 &tagRef(int row, int col) { return writable(row, col).tags[size_t(row % BlockRows)]; }
    quint32 &cellRef(int row, int col) { return writable(row, col).cells[size_t(row % BlockRows)]; }
    // A full block: each column of one tag keeps it once, of one value that value once.
    void compact(Block &b)
    {
        for (int i = 0; i < cols; ++i) {
            Column &c = b.columns[size_t(i)];
            if (!c.tags || !c.cells)
                continue;
            const quint8 t = c.tags[0];
            if (!std::all_of(c.tags.get(), c.tags.get() + BlockRows, [t](quint8 x) { return x == t; }))
                continue;
            c.tag = t;
            c.tags.reset();
            const bool valueless = t == Invalid || t == Null;
            const quint32 v = c.cells[0];
            if (valueless || std::all_of(c.cells.get(), c.cells.get() + BlockRows, [v](quint32 x) { return x == v; })) {
                c.cell = valueless ? 0 : v;
                c.cells.reset();
            }
        }
    }
    // An 8-byte value: in place of the cell's earlier one when it had one, else appended.
    void setWide(int row, int col, Tag t, quint64 v)
    {
        quint8 &tg = tagRef(row, col);
        if (tg == Double || tg == Int64) {
            m_wide[cell(row, col)] = v;
        } else {
            cellRef(row, col) = quint32(m_wide.size());
            m_wide.push_back(v);
        }
        tg = t;
    }

    const char16_t *textStart(quint32 id) const
    {
        const quint32 at = m_textAt[id];
        return m_chunks[at >> OffsetBits].data_ptr().data() + (at & (ChunkChars - 1));
    }
    // Room for a text of up to len characters in the last buffer (a new one when it is
    // full); the length is written before the text and its end after it.
    char16_t *room(qsizetype len)
    {
        const qsizetype need = len + 3;
        // (a text's offset stays within the first ChunkChars units of its buffer; a text
        // longer than that has a buffer of its own)
        if (m_chunks.empty() || m_fill + need > qMin(m_chunks.back().size(), ChunkChars)) {
            if (m_chunks.size() >= (size_t(1) << (32 - OffsetBits)))
                throw DbError(QStringLiteral("The result holds more text than can be kept."));
            m_chunks.emplace_back(qMax(ChunkChars, need), Qt::Uninitialized);
            m_fill = 0;
        }
        m_textAt.push_back(quint32(((m_chunks.size() - 1) << OffsetBits) | size_t(m_fill)));
        return m_chunks.back().data_ptr().data() + m_fill;
    }
    // Writes the length before the text at p and its end after it; the text's number.
    quint32 finish(char16_t *p, qsizetype len, bool longPrefix)
    {
        if (longPrefix) {
            p[0] = char16_t(0x8000 | (len >> 16));
            p[1] = char16_t(len & 0xffff);
        } else {
            p[0] = char16_t(len);
        }
        const qsizetype prefix = longPrefix ? 2 : 1;
        p[prefix + len] = u'\0';
        m_fill += prefix + len + 1;
        return quint32(m_textAt.size() - 1);
    }
    quint32 addText(QStringView s)
    {
        const qsizetype len = s.size();
        char16_t *p = room(len);
        const bool longPrefix = len >= 0x8000;
        std::memcpy(p + (longPrefix ? 2 : 1), s.utf16(), size_t(len) * sizeof(char16_t));
        return finish(p, len, longPrefix);
    }
    quint32 addTextUtf8(const char *utf8, int len)
    {
        // UTF-16 takes no more units than UTF-8 takes bytes.
        char16_t *p = room(len);
        const bool longPrefix = len >= 0x8000;
        char16_t *out = p + (longPrefix ? 2 : 1);
        int i = 0;
        while (i < len && uchar(utf8[i]) < 0x80) {
            out[i] = char16_t(uchar(utf8[i]));
            ++i;
        }
        qsizetype n = i;
        if (i < len) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(out + i), QByteArrayView(utf8 + i, len - i));
            n = reinterpret_cast<char16_t *>(end) - out;
        }
        if (longPrefix && n < 0x8000) {   // fewer units than bytes: the short length will do
            std::memmove(p + 1, out, size_t(n) * sizeof(char16_t));
            return finish(p, n, false);
        }
        return finish(p, n, longPrefix);
    }

    int m_rows = 0;
    std::vector<Block> m_blocks;
    TBlockList<quint64> m_wide;
    std::deque<QByteArray> m_blobs;
    std::vector<std::vector<Slot>> recent;
    std::vector<QString> m_chunks;   // the texts' buffers
    qsizetype m_fill = 0;            // units used in the last buffer
    TBlockList<quint32> m_textAt;    // text number -> place
};

// ---------------------------------------------------------------- statements

namespace {
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// One placeholder of a statement: its name, and whether it is the pattern of a "like".
struct Placeholder {
    QString name;
    bool pattern = false;
};

// True when a pattern holds an ASCII letter: the only letters whose case SQLite's like
// ignores. A pattern without one matches alike with or without regard to case there.
bool hasAsciiLetter(QStringView text)
{
    for (QChar c : text)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return true;
    return false;
}

// Replaces :name placeholders by the engine's positional ones ("?" on SQLite, "$1", "$2"
// ... on PostgreSQL); quoted texts and "::" casts are left alone. On PostgreSQL "like"
// becomes "ilike" when its pattern (a parameter of params, or a quoted text) holds an
// ASCII letter, so that searches ignore letter case there as SQLite's like does, which
// ignores the case of ASCII letters only; any other pattern keeps the plain "like" that
// matches exactly as SQLite does, and costs a fraction of "ilike" on a long table (every
// row's text is folded to lower case for "ilike"). A pattern that is an expression keeps "ilike".
QString positional(const QString &sql, bool postgresql, QList<Placeholder> *placeholders,
                   const QHash<QString, QVariant> &params = {})
{
    QString out;
    out.reserve(sql.size() + 8);
    QChar quote;
    bool afterLike = false;   // only blanks since the last "like"
    int likeAt = -1;          // where the last "like" stands in out (PostgreSQL)
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c.isSpace()) {
            out += c;
            continue;
        }
        const bool pattern = afterLike;
        afterLike = false;
        // The pattern after a "like" decides whether it ignores letter case.
        auto caseOfPattern = [&](bool ignoreCase) {
            if (pattern && likeAt >= 0 && !ignoreCase)
                out.replace(likeAt, 5, QStringLiteral("like"));
            likeAt = -1;
        };
        if (c == '\'' || c == '"') {
            if (c == '\'') {
                const qsizetype end = sql.indexOf(QLatin1Char('\''), i + 1);
                caseOfPattern(end < 0 || hasAsciiLetter(QStringView(sql).mid(i + 1, end - i - 1)));
            } else {
                caseOfPattern(true);
            }
            quote = c;
            out += c;
            continue;
        }
        if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            out += "::";
            ++i;
            continue;
        }
        if (c == ':' && i + 1 < sql.size() && isIdentChar(sql[i + 1]) && !(i > 0 && isIdentChar(sql[i - 1]))) {
            int j = i + 1;
            while (j < sql.size() && isIdentChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toLower();
            const QVariant value = params.value(name);
            caseOfPattern(value.typeId() != QMetaType::QString || hasAsciiLetter(value.toString()));
            placeholders->append({name, pattern});
            out += postgresql ? QStringLiteral("$%1").arg(placeholders->size()) : QStringLiteral("?");
            i = j - 1;
            continue;
        }
        if (isIdentChar(c) && !(i > 0 && isIdentChar(sql[i - 1]))) {
            int j = i + 1;
            while (j < sql.size() && isIdentChar(sql[j]))
                ++j;
            caseOfPattern(true);
            const QString word = sql.mid(i, j - i);
            afterLike = word.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0;
            if (afterLike && postgresql)
                likeAt = int(out.size());
            out += afterLike && postgresql ? QStringLiteral("ilike") : word;
            i = j - 1;
            continue;
        }
        caseOfPattern(true);
        out += c;
    }
    return out;
}

// A search pattern as PostgreSQL must receive it for the typed text to match as SQLite
// matches it: "%" and "_" stay wildcards, a backslash is an ordinary character.
QVariant literalPattern(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    QString t = v.toString();
    return t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

// Calls `word` at each place of the statement's outer level (outside quotes and
// brackets) where a word begins, with the text from there on; stops when it returns false.
void forEachOuterWord(const QString &t, const std::function<bool(int, QStringView)> &word)
{
    int depth = 0;
    QChar quote;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && (i == 0 || !isIdentChar(t[i - 1]))) {
            if (!word(i, QStringView(t).mid(i)))
                return;
        }
    }
}

bool startsWithWord(QStringView rest, QLatin1String w)
{
    return rest.startsWith(w, Qt::CaseInsensitive) && (rest.size() == w.size() || !isIdentChar(rest[w.size()]));
}

// The statement without a trailing "order by" of its outer level (an aggregate over the
// rows does not need their order); empty when the text is no plain select.
QString withoutOuterOrder(const QString &sql)
{
    const QString t = sql.trimmed();
    if (!t.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return QString();
    int orderAt = -1;
    bool plain = true;
    forEachOuterWord(t, [&](int i, QStringView rest) {
        if (startsWithWord(rest, QLatin1String("order")))
            orderAt = i;
        else if (startsWithWord(rest, QLatin1String("limit")) || startsWithWord(rest, QLatin1String("offset"))
                 || startsWithWord(rest, QLatin1String("union")))
            plain = false;
        return plain;
    });
    if (!plain)
        return QString();
    return orderAt < 0 ? t : t.left(orderAt);
}

// True when the statement groups its rows at its outer level: its result is one row per
// group, computed whole before the first row comes.
bool groupsOuterLevel(const QString &sql)
{
    bool grouped = false;
    forEachOuterWord(sql, [&](int, QStringView rest) {
        grouped = startsWithWord(rest, QLatin1String("group"));
        return !grouped;
    });
    return grouped;
}

QString quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace('"', QStringLiteral("\"\""));
    return '"' + s + '"';
}

// A value of a parameter as PostgreSQL's text input reads it; null for SQL NULL.
QByteArray pgText(const QVariant &v, bool *isNull)
{
    *isNull = !v.isValid() || v.isNull();
    if (*isNull)
        return QByteArray();
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? "true" : "false";
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: return v.toByteArray();
    default: return v.toString().toUtf8();
    }
}

void bindSqlite(sqlite3 *db, sqlite3_stmt *st, int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(st, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(st, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray b = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw DbError(sqliteErrorText(db));
}

// The field type the Qt SQLite driver reports for a declared column type.
QMetaType::Type sqliteDeclaredType(const char *decl)
{
    const QString t = QString::fromUtf8(decl).toLower();
    if (t == QLatin1String("integer") || t == QLatin1String("int"))
        return QMetaType::Int;
    if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real")
        || t.startsWith(QLatin1String("numeric")))
        return QMetaType::Double;
    if (t == QLatin1String("blob"))
        return QMetaType::QByteArray;
    if (t == QLatin1String("boolean") || t == QLatin1String("bool"))
        return QMetaType::Bool;
    return QMetaType::QString;
}

QMetaType::Type pgFieldType(Oid oid)
{
    switch (oid) {
    case PgBool: return QMetaType::Bool;
    case PgInt2:
    case PgInt4:
    case PgOid: return QMetaType::Int;
    case PgInt8: return QMetaType::LongLong;
    case PgFloat4:
    case PgFloat8:
    case PgNumeric: return QMetaType::Double;
    case PgDate: return QMetaType::QDate;
    case PgTime: return QMetaType::QTime;
    case PgTimestamp:
    case PgTimestampTz: return QMetaType::QDateTime;
    case PgBytea: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

// A timestamp as the canonical text: the date alone at midnight, else with the time in seconds.
QByteArray canonicalTimestamp(const char *v, int len)
{
    QByteArray s(v, len);
    const int dot = s.indexOf('.');
    if (dot > 0)
        s.truncate(dot);
    if (s.size() > 10 && s.endsWith(" 00:00:00"))
        s.truncate(10);
    return s;
}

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
} // namespace

// ---------------------------------------------------------------- cursors

namespace {
// What a failed statement was, for the error the callers tell apart.
enum class Failure {
    Other,
    Duplicate,    // a key that a unique index already holds: DuplicateKeyError
    Contention,   // a deadlock, a serialization failure, a busy database: ContentionError
};

[[noreturn]] void fail(const QString &text, Failure kind)
{
    if (kind == Failure::Duplicate)
        throw DuplicateKeyError(text);
    if (kind == Failure::Contention)
        throw ContentionError(text);
    throw DbError(text);
}

// The same error with a detail added (the statement's text).
[[noreturn]] void rethrowWith(const DbError &e, const QString &detail)
{
    const QString text = QString::fromUtf8(e.what()) + "\n" + detail;
    if (dynamic_cast<const ContentionError *>(&e))
        throw ContentionError(text);
    if (dynamic_cast<const DuplicateKeyError *>(&e))
        throw DuplicateKeyError(text);
    throw DbError(text);
}

Failure sqliteFailure(sqlite3 *db)
{
    // Qt's driver turns on extended result codes (SQLITE_CONSTRAINT_UNIQUE, SQLITE_BUSY_SNAPSHOT):
    // the primary code is the low byte.
    const int code = sqlite3_errcode(db) & 0xff;
    if (code == SQLITE_CONSTRAINT && QString::fromUtf8(sqlite3_errmsg(db)).contains(QLatin1String("UNIQUE constraint failed")))
        return Failure::Duplicate;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return Failure::Contention;
    return Failure::Other;
}

Failure pgFailure(const PGresult *r)
{
    const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    if (!state)
        return Failure::Other;
    if (qstrcmp(state, "23505") == 0)
        return Failure::Duplicate;
    // deadlock_detected, serialization_failure, lock_not_available
    if (qstrcmp(state, "40P01") == 0 || qstrcmp(state, "40001") == 0 || qstrcmp(state, "55P03") == 0)
        return Failure::Contention;
    return Failure::Other;
}
} // namespace

// The rows of an executed query that have not been read yet.
class TDataSet::Cursor {
public:
    virtual ~Cursor() = default;
    // Reads up to n rows into the store and the row order; false when the result ended.
    virtual bool fetch(Store &store, QVector<int> &order, int n) = 0;
};

class TDataSet::SqliteCursor : public Cursor {
public:
    SqliteCursor(sqlite3 *db, sqlite3_stmt *st) : m_db(db), m_st(st) {}
    ~SqliteCursor() override { sqlite3_finalize(m_st); }

    // Steps to the first row; false when there is none. Throws on a failed statement.
    bool start() { return m_haveRow = step(); }
    sqlite3_stmt *statement() const { return m_st; }

    bool fetch(Store &s, QVector<int> &order, int n) override
    {
        const int cols = s.cols;
        for (int k = 0; k < n; ++k) {
            if (!m_haveRow && !step())
                return false;
            m_haveRow = false;
            const int row = s.addRow();
            for (int c = 0; c < cols; ++c) {
                switch (sqlite3_column_type(m_st, c)) {
                case SQLITE_INTEGER:
                    s.setInt(row, c, sqlite3_column_int64(m_st, c), true);
                    break;
                case SQLITE_FLOAT:
                    s.setDouble(row, c, sqlite3_column_double(m_st, c));
                    break;
                case SQLITE_TEXT:
                    s.setTextUtf8(row, c, reinterpret_cast<const char *>(sqlite3_column_text(m_st, c)),
                                  sqlite3_column_bytes(m_st, c));
                    break;
                case SQLITE_BLOB:
                    s.setBlob(row, c, QByteArray(static_cast<const char *>(sqlite3_column_blob(m_st, c)),
                                                 sqlite3_column_bytes(m_st, c)));
                    break;
                default:
                    s.setNull(row, c);
                    break;
                }
            }
            order.append(row);
        }
        // one step ahead, so that the end is known as soon as it is reached
        if (!m_haveRow)
            m_haveRow = step();
        return m_haveRow;
    }

private:
    // The next row: true when there is one, false at the end; throws on a failure.
    bool step()
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(sqliteErrorText(m_db), sqliteFailure(m_db));
        return false;
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_st;
    bool m_haveRow = false;
};

// A PostgreSQL result read row by row (libpq's single-row mode): the rows come as the
// server sends them, and nothing else can run on the connection until the last is read.
class TDataSet::PgCursor : public Cursor {
public:
    PgCursor(PGconn *pg, bool mayCancel) : m_pg(pg), m_mayCancel(mayCancel) {}
    ~PgCursor() override
    {
        if (m_first)
            PQclear(m_first);
        if (m_done)
            return;
        // Stop the server sending the rest (outside a transaction only: a cancelled
        // statement would abort the transaction), then take what is left off the line.
        if (m_mayCancel) {
            if (PGcancel *c = PQgetCancel(m_pg)) {
                char buf[256];
                PQcancel(c, buf, sizeof buf);
                PQfreeCancel(c);
            }
        }
        while (PGresult *r = PQgetResult(m_pg))
            PQclear(r);
    }

    // Reads the first result: false when the statement gives no rows. Throws on failure.
    bool start()
    {
        m_first = PQgetResult(m_pg);
        const ExecStatusType st = m_first ? PQresultStatus(m_first) : PGRES_FATAL_ERROR;
        if (st == PGRES_SINGLE_TUPLE)
            return true;
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            // no rows: the result stays for its field names, the rest is taken off the line
            while (PGresult *r = PQgetResult(m_pg))
                PQclear(r);
            m_done = true;
            return false;
        }
        const QString e = m_first ? QString::fromUtf8(PQresultErrorMessage(m_first)) : QString::fromUtf8(PQerrorMessage(m_pg));
        const Failure kind = pgFailure(m_first);
        finish();
        fail(e, kind);
    }
    // The first result (field names and types) while it is kept.
    const PGresult *description() const { return m_first; }

    bool fetch(Store &s, QVector<int> &order, int n) override
    {
        for (int k = 0; k < n; ++k) {
            PGresult *r = m_first ? m_first : PQgetResult(m_pg);
            m_first = nullptr;
            if (!r) {
                m_done = true;
                return false;
            }
            const ExecStatusType st = PQresultStatus(r);
            if (st != PGRES_SINGLE_TUPLE) {
                const QString e = st == PGRES_TUPLES_OK ? QString() : QString::fromUtf8(PQresultErrorMessage(r));
                const Failure kind = pgFailure(r);
                PQclear(r);
                finish();
                if (!e.isEmpty())
                    fail(e, kind);
                return false;
            }
            addRow(s, order, r);
            PQclear(r);
        }
        return true;
    }

private:
    void finish()
    {
        if (m_first) {
            PQclear(m_first);
            m_first = nullptr;
        }
        while (PGresult *r = PQgetResult(m_pg))
            PQclear(r);
        m_done = true;
    }

    static void addRow(Store &s, QVector<int> &order, const PGresult *r)
    {
        struct Cell {
            Store &s;
            int row, c;
            void null() { s.setNull(row, c); }
            void integer(qint64 x, bool wide) { s.setInt(row, c, x, wide); }
            void number(double x) { s.setDouble(row, c, x); }
            void boolean(bool b) { s.setBool(row, c, b); }
            void text(const char *v, int n) { s.setTextUtf8(row, c, v, n); }
            void blob(const QByteArray &b) { s.setBlob(row, c, b); }
        };
        const int row = s.addRow();
        for (int c = 0; c < s.cols; ++c) {
            Cell cell{s, row, c};
            decodePg(r, 0, c, cell);
        }
        order.append(row);
    }

    PGconn *m_pg;
    bool m_mayCancel;
    PGresult *m_first = nullptr;
    bool m_done = false;
};

// ---------------------------------------------------------------- dataset

TDataSet::TDataSet(const QString &name, TConnection *conn, QObject *parent) : QObject(parent), m_conn(conn)
{
    setObjectName(name);
    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(0);
    connect(m_idle, &QTimer::timeout, this, &TDataSet::idleFetch);
}

namespace {
// A large result takes a noticeable time to free (its texts' buffers, its blocks of rows):
// such a result is freed in idle time, a slice of its pieces at a time, so that the query
// that replaces it does not wait. (Freeing it on another thread would only make both
// threads wait for the allocator.) Without an event loop, or with too much waiting
// already, it is freed at once.
constexpr size_t FreeLaterFrom = 64;
constexpr size_t FreeSlice = 16;
constexpr size_t MostWaiting = 200000;

struct Graveyard {
    // Each job frees a slice and says how many pieces are left to it.
    std::deque<std::function<size_t()>> jobs;
    size_t waiting = 0;
    QTimer *timer = nullptr;   // a zero timer: it runs when no event waits, as idle reading does

    // Frees one slice of the oldest dead result; false when nothing waits.
    bool freeSlice()
    {
        if (jobs.empty())
            return false;
        if (jobs.front()() == 0)
            jobs.pop_front();
        return true;
    }

    void schedule()
    {
        if (!timer) {
            timer = new QTimer(QCoreApplication::instance());
            timer->setInterval(0);
            QObject::connect(timer, &QTimer::timeout, timer, [this] {
                freeSlice();
                if (jobs.empty())
                    timer->stop();
            });
            QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [this] { timer = nullptr; });
        }
        if (!jobs.empty())
            timer->start();
    }
};
Graveyard &graveyard()
{
    static Graveyard g;
    return g;
}
} // namespace

void TDataSet::releaseStore()
{
    if (m_store && m_store->pieces() >= FreeLaterFrom && QCoreApplication::instance()
        && graveyard().waiting + m_store->pieces() <= MostWaiting) {
        Graveyard &g = graveyard();
        g.waiting += m_store->pieces();
        std::shared_ptr<Store> dead(std::move(m_store));
        g.jobs.push_back([dead, &g]() -> size_t {
            const size_t before = dead->pieces();
            const size_t left = dead->freePieces(FreeSlice);
            g.waiting -= qMin(g.waiting, before - left);
            return left;
        });
        g.schedule();
    }
    m_store.reset();
    m_order.clear();
}

TDataSet::~TDataSet()
{
    endCursor();
    releaseStore();
}

void TDataSet::clearSql() { m_sql.clear(); m_params.clear(); }
void TDataSet::addSql(const QString &line)
{
    if (!m_sql.isEmpty())
        m_sql += '\n';
    m_sql += line;
}
void TDataSet::setSql(const QString &text) { m_sql = text; m_params.clear(); }

namespace {
// A text holding NUL cannot be bound: the PostgreSQL driver would cut the statement there.
QVariant checkedText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
        throw ConvertError(QStringLiteral("输入的内容含有空字符（NUL），不能使用，请删除后重新输入！"));
    return v;
}
} // namespace

QVariant TDataSet::canonical(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        if (v.typeId() == QMetaType::QString)
            return QString(QStringLiteral(""));
        return v;
    }
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return v;
    }
}

void TDataSet::setParam(const QString &name, const QVariant &value)
{
    QVariant v = value;
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        v = QString(QStringLiteral(""));
    m_params.insert(name.toLower(), canonical(checkedText(v)));
}

void TDataSet::setParamNull(const QString &name) { m_params.insert(name.toLower(), QVariant()); }

namespace {
// A statement ready for the engine: its text with positional parameters and the values in order.
struct EngineStatement {
    QByteArray text;
    QVector<QVariant> values;
};

// The longest search pattern a statement sends. A pattern longer than any stored text can
// match nothing more than its beginning does, and SQLite refuses patterns beyond 50,000
// bytes ("LIKE or GLOB pattern too complex"): a longer one is cut, its closing "%" kept.
constexpr int MaxPatternLength = 1000;

QVariant searchPattern(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    const QString t = v.toString();
    if (t.size() <= MaxPatternLength)
        return v;
    QString cut = t.left(MaxPatternLength);
    if (t.endsWith(QLatin1Char('%')))
        cut[cut.size() - 1] = QLatin1Char('%');
    return cut;
}

EngineStatement engineStatement(const QString &sql, const QHash<QString, QVariant> &params, bool postgresql)
{
    QList<Placeholder> placeholders;
    EngineStatement st;
    st.text = positional(sql, postgresql, &placeholders, params).toUtf8();
    st.values.reserve(placeholders.size());
    for (const Placeholder &p : placeholders) {
        auto it = params.constFind(p.name);
        if (it == params.constEnd())
            throw DbError(QStringLiteral("Parameter '%1' has no value.\n%2").arg(p.name, sql));
        const QVariant value = p.pattern ? searchPattern(it.value()) : it.value();
        st.values << (postgresql && p.pattern ? literalPattern(value) : value);
    }
    return st;
}

struct PgValues {
    QVector<QByteArray> data;
    QVector<const char *> values;
    QVector<int> lengths;
    explicit PgValues(const QVector<QVariant> &vs)
    {
        data.resize(vs.size());
        values.resize(vs.size());
        lengths.resize(vs.size());
        for (int i = 0; i < vs.size(); ++i) {
            bool isNull = false;
            data[i] = pgText(vs[i], &isNull);
            values[i] = isNull ? nullptr : data[i].constData();
            lengths[i] = int(data[i].size());
        }
    }
};


QString pgError(PGconn *pg, const PGresult *r)
{
    const char *e = r ? PQresultErrorMessage(r) : nullptr;
    return QString::fromUtf8(e && *e ? e : PQerrorMessage(pg)).trimmed();
}

// Sends the statement on the connection (prepared when it was seen before); the caller reads the results.
void pgSend(TSession &n, const EngineStatement &st, bool rowByRow)
{
    const QByteArray name = n.statementName(st.text);
    const PgValues v(st.values);
    const int ok = name.isEmpty()
        ? PQsendQueryParams(n.pg, st.text.constData(), int(v.values.size()), nullptr, v.values.constData(),
                            v.lengths.constData(), nullptr, 0)
        : PQsendQueryPrepared(n.pg, name.constData(), int(v.values.size()), v.values.constData(),
                              v.lengths.constData(), nullptr, 0);
    if (!ok)
        throw DbError(QString::fromUtf8(PQerrorMessage(n.pg)).trimmed());
    if (rowByRow)
        PQsetSingleRowMode(n.pg);
}
} // namespace

void TDataSet::open()
{
    close();
    if (!m_conn)
        throw DbError(QStringLiteral("The dataset %1 has no connection.").arg(name()));
    runStatementHook(*m_conn, m_sql);
    m_conn->restoreIfLost();
    try {
        openOnce();
    } catch (const DbError &) {
        // A session that the server ended is opened again and the query runs once more.
        if (!m_conn->recoveredAfterFailure())
            throw;
        openOnce();
    }
}

// The session a query reads on (DbError when the connection is not open). A result still
// waiting on a PostgreSQL session blocks it: outside a transaction the read goes to the
// reader session when the main one is busy, else the waiting rows are read to their end first.
TSession *TDataSet::readSession() const
{
    if (!m_conn->connected())
        throw DbError(QString::fromUtf8(NotOpenText));
    TConnection::Native &n = *m_conn->m_native;
    TSession *session = &n.main;
    if (n.main.pg) {
        if (!n.main.pending.isEmpty() && !m_conn->inTransaction())
            if (TSession *r = n.readerSession(m_conn->params()))
                session = r;
        while (!session->pending.isEmpty())
            session->pending.first()->fetchAll();
    }
    return session;
}

void TDataSet::openOnce()
{
    TSession *session = readSession();
    TConnection::Native &n = *m_conn->m_native;
    const bool pg = n.main.pg != nullptr;
    const EngineStatement st = engineStatement(m_sql, m_params, pg);

    // PostgreSQL: the sums a view shows, taken by one aggregate beside the rows (outside a
    // transaction only, where a statement that fails spoils nothing; then the view falls
    // back to the rows). When the connection's other session is free the aggregate runs
    // there while the query starts on this one, so that the server scans for both at once;
    // otherwise it runs on this session before the query.
    // A grouped statement is left alone: the engine computes all its groups before the
    // first row anyway, so an aggregate over it would run the grouping twice, while its
    // rows (one per group) give the sums.
    QHash<QString, double> sumsBefore;
    int countBefore = -1;
    double totalsMs = 0.0;       // what the footer cost beside the rows: its send and its wait
    QElapsedTimer totalsTime;
    totalsTime.start();
    TSession *aside = nullptr;   // the session the aggregate still runs on
    auto takeTotals = [&](TSession &on) {
        totalsTime.restart();
        while (PGresult *r = PQgetResult(on.pg)) {
            if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
                countBefore = QByteArray(PQgetvalue(r, 0, 0)).toInt();
                for (int i = 0; i < m_totalsFields.size(); ++i)
                    sumsBefore.insert(m_totalsFields[i], QByteArray(PQgetvalue(r, 0, i + 1)).toDouble());
            }
            PQclear(r);
        }
        if (countBefore >= 0)
            totalsMs += totalsTime.nsecsElapsed() / 1e6;
    };
    const QString aggregateOf = withoutOuterOrder(m_sql);
    if (pg && m_totalsOwner && !m_totalsFields.isEmpty() && !m_conn->inTransaction() && !aggregateOf.isEmpty()
        && !groupsOuterLevel(aggregateOf)) {
        QString sql = QStringLiteral("select count(*)");
        for (const QString &f : m_totalsFields)
            sql += QStringLiteral(", sum(t.%1)").arg(quoted(f));
        sql += QStringLiteral(" from (") + aggregateOf + QStringLiteral(") t");
        const EngineStatement agg = engineStatement(sql, m_params, true);
        TSession *other = session == &n.main ? n.readerSession(m_conn->params()) : nullptr;
        if (other && other->pending.isEmpty()) {
            pgSend(*other, agg, false);
            totalsMs = totalsTime.nsecsElapsed() / 1e6;
            aside = other;
        } else {
            pgSend(*session, agg, false);
            const double sent = totalsTime.nsecsElapsed() / 1e6;
            takeTotals(*session);
            totalsMs += sent;
        }
    }

    std::unique_ptr<Cursor> cursor;
    bool hasRows = false;
    QStringList names;
    QVector<QMetaType::Type> types;
    QVector<QMetaType> nullTypes;
    if (pg) {
        try {
            pgSend(*session, st, true);
        } catch (const DbError &) {
            if (aside)
                takeTotals(*aside);
            throw;
        }
        auto c = std::make_unique<PgCursor>(session->pg, session != &n.main || !m_conn->inTransaction());
        try {
            hasRows = c->start();
        } catch (const DbError &e) {
            if (aside)
                takeTotals(*aside);
            rethrowWith(e, m_sql);
        }
        if (aside)
            takeTotals(*aside);
        if (const PGresult *d = c->description()) {
            for (int i = 0; i < PQnfields(d); ++i) {
                names << QString::fromUtf8(PQfname(d, i));
                const QMetaType::Type t = pgFieldType(PQftype(d, i));
                types << t;
                nullTypes << QMetaType(t);
            }
        }
        cursor = std::move(c);
    } else {
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(n.sqlite, st.text.constData(), int(st.text.size()), &raw, nullptr) != SQLITE_OK)
            throw DbError(sqliteErrorText(n.sqlite) + "\n" + m_sql);
        auto c = std::make_unique<SqliteCursor>(n.sqlite, raw);
        try {
            for (int i = 0; i < st.values.size(); ++i)
                bindSqlite(n.sqlite, raw, i + 1, st.values[i]);
            hasRows = c->start();
        } catch (const DbError &e) {
            rethrowWith(e, m_sql);
        }
        // The field types as Qt's driver gives them: the declared type, else the type of
        // the first row's value.
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            names << QString::fromUtf8(sqlite3_column_name(raw, i));
            const char *decl = sqlite3_column_decltype(raw, i);
            QMetaType::Type t = QMetaType::UnknownType;
            if (decl && *decl) {
                t = sqliteDeclaredType(decl);
            } else if (hasRows) {
                switch (sqlite3_column_type(raw, i)) {
                case SQLITE_INTEGER: t = QMetaType::Int; break;
                case SQLITE_FLOAT: t = QMetaType::Double; break;
                case SQLITE_BLOB: t = QMetaType::QByteArray; break;
                case SQLITE_TEXT: t = QMetaType::QString; break;
                default: break;
                }
            }
            types << t;
            nullTypes << QMetaType::fromType<QString>();
        }
        cursor = std::move(c);
    }

    emit aboutToReset();
    m_engineNames = names;
    m_fields.clear();
    for (const QString &f : names)
        m_fields << f.toLower();
    // Date columns read back as canonical text on both engines.
    for (QMetaType::Type &t : types)
        if (t == QMetaType::QDate || t == QMetaType::QDateTime)
            t = QMetaType::QString;
    m_types = types;
    m_store = std::make_unique<Store>(int(names.size()));
    m_store->nullTypes = std::vector<QMetaType>(nullTypes.begin(), nullTypes.end());
    m_order.clear();
    m_count = -1;
    m_sums.clear();
    m_sumsValid = false;
    m_aggregateCount = countBefore;
    m_totalsMs = countBefore >= 0 ? totalsMs : 0.0;
    for (auto it = sumsBefore.constBegin(); it != sumsBefore.constEnd(); ++it) {
        const int c = int(m_fields.indexOf(it.key().toLower()));
        if (c >= 0) {
            m_sums[c] = it.value();
            m_sumsValid = true;
        }
    }
    if (hasRows) {
        m_cursor = std::move(cursor);
        try {
            if (m_cursor->fetch(*m_store, m_order, FirstRows)) {
                session->pending << this;
                m_session = session;
                m_idle->start();
            } else {
                m_cursor.reset();
            }
        } catch (const DbError &e) {
            m_cursor.reset();
            m_store.reset();
            m_order.clear();
            m_fields.clear();
            m_types.clear();
            emit reset();
            rethrowWith(e, m_sql);
        }
    }
    m_state = Browse;
    m_cur = m_order.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_order.isEmpty();
    emit reset();
    emit currentRowChanged(m_cur);
}

int TDataSet::execSql()
{
    if (!m_conn)
        throw DbError(QStringLiteral("The dataset %1 has no connection.").arg(name()));
    m_conn->checkDeclaredWrite(m_sql);
    runStatementHook(*m_conn, m_sql);
    m_conn->restoreIfLost();
    try {
        return execOnce();
    } catch (const DbError &) {
        // A session that the server ended is opened again and the statement runs once more.
        if (!m_conn->recoveredAfterFailure())
            throw;
        return execOnce();
    }
}

int TDataSet::execOnce()
{
    if (!m_conn->connected())
        throw DbError(QString::fromUtf8(NotOpenText));
    // A write must find no read open on the connection.
    m_conn->finishPendingReads();
    TConnection::Native &n = *m_conn->m_native;
    if (n.main.pg) {
        const EngineStatement st = engineStatement(m_sql, m_params, true);
        pgSend(n.main, st, false);
        QString error;
        Failure kind = Failure::Other;
        int affected = 0;
        while (PGresult *r = PQgetResult(n.main.pg)) {
            const ExecStatusType s = PQresultStatus(r);
            if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) {
                affected = QByteArray(PQcmdTuples(r)).toInt();
            } else if (error.isEmpty()) {
                error = pgError(n.main.pg, r);
                kind = pgFailure(r);
            }
            PQclear(r);
        }
        if (!error.isEmpty())
            fail(error + "\n" + m_sql, kind);
        return affected;
    }
    const EngineStatement st = engineStatement(m_sql, m_params, false);
    sqlite3_stmt *s = nullptr;
    try {
        s = n.sqliteStatement(st.text);
        for (int i = 0; i < st.values.size(); ++i)
            bindSqlite(n.sqlite, s, i + 1, st.values[i]);
    } catch (const DbError &e) {
        throw DbError(QString::fromUtf8(e.what()) + "\n" + m_sql);
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString e = sqliteErrorText(n.sqlite);
        const Failure kind = sqliteFailure(n.sqlite);
        sqlite3_reset(s);
        fail(e + "\n" + m_sql, kind);
    }
    const int changes = sqlite3_changes(n.sqlite);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return changes;
}

void TDataSet::endCursor() const
{
    if (m_idle)
        m_idle->stop();
    if (!m_cursor)
        return;
    m_cursor.reset();
    if (m_store)
        m_store->readingDone();
    if (m_session)
        m_session->pending.removeAll(const_cast<TDataSet *>(this));
    m_session = nullptr;
    m_count = -1;
}

void TDataSet::close()
{
    endCursor();
    if (m_state == Inactive && m_order.isEmpty() && m_fields.isEmpty())
        return;
    emit aboutToReset();
    releaseStore();
    m_fields.clear();
    m_engineNames.clear();
    m_types.clear();
    m_editBuf.clear();
    m_count = -1;
    m_aggregateCount = -1;
    m_sums.clear();
    m_sumsValid = false;
    m_totalsMs = 0;
    m_state = Inactive;
    m_cur = -1;
    m_eof = m_bof = true;
    emit reset();
}

// ---------------------------------------------------------------- reading the rest

bool TDataSet::fetchPending() const { return m_cursor != nullptr; }

bool TDataSet::fetchRows(int rows) const
{
    if (!m_cursor)
        return false;
    auto *self = const_cast<TDataSet *>(this);
    const int before = int(m_order.size());
    bool more = false;
    try {
        more = m_cursor->fetch(*m_store, m_order, rows);
    } catch (...) {
        endCursor();
        if (m_order.size() > before)
            emit self->rowsFetched(before, int(m_order.size()) - 1);
        throw;
    }
    if (!more)
        endCursor();
    if (m_order.size() > before)
        emit self->rowsFetched(before, int(m_order.size()) - 1);
    return more;
}

bool TDataSet::fetchMore(int rows) const { return fetchRows(rows); }

void TDataSet::fetchAll() const
{
    while (fetchRows(IdleRows)) {
    }
}

void TDataSet::ensureRow(int row) const
{
    while (row >= m_order.size() && m_cursor)
        fetchRows(qMax(IdleRows, int(row - m_order.size() + 1)));
}

TDataSet::IdleFailureHandler &TDataSet::idleFailureHandler()
{
    static IdleFailureHandler handler;
    return handler;
}

void TDataSet::setIdleFailureHandler(IdleFailureHandler handler) { idleFailureHandler() = std::move(handler); }

TDataSet::NameLookup &TDataSet::nameLookup()
{
    static NameLookup lookup;
    return lookup;
}

void TDataSet::setNameLookup(NameLookup lookup) { nameLookup() = std::move(lookup); }

TDataSet *TDataSet::byName(const QString &name)
{
    const NameLookup &lookup = nameLookup();
    return lookup ? lookup(name) : nullptr;
}

void TDataSet::idleFetch()
{
    if (!m_cursor)
        return;
    // A result closed before goes first: the new rows do not pile up on the old ones.
    if (graveyard().freeSlice()) {
        m_idle->start();
        return;
    }
    try {
        if (fetchRows(IdleRows))
            m_idle->start();
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        if (const IdleFailureHandler &handler = idleFailureHandler())
            handler(message);
        else
            qWarning("%s", qUtf8Printable(message));
    }
}

int TDataSet::knownRecordCount() const
{
    if (!m_cursor)
        return int(m_order.size());
    return m_count >= 0 ? m_count : m_aggregateCount;
}

void TDataSet::setTotalsWanted(QObject *owner, const QStringList &fields)
{
    if (fields.isEmpty()) {
        if (m_totalsOwner == owner) {
            m_totalsOwner = nullptr;
            m_totalsFields.clear();
        }
        return;
    }
    m_totalsOwner = owner;
    m_totalsFields = fields;
}

int TDataSet::recordCount() const
{
    if (!m_cursor)
        return int(m_order.size());
    // Only a count of the same snapshot as the open query (SQLite) stands for the rows.
    if (m_count < 0 && m_conn && m_conn->m_native->sqlite && !withoutOuterOrder(m_sql).isEmpty())
        totals({});
    if (m_cursor && m_count >= 0)
        return m_count;
    fetchAll();
    return int(m_order.size());
}

namespace {
// A value as a footer adds it: numbers as they are, decimal texts read, anything else 0.
double numberOfCell(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (IsNumberValue(v))
        return v.toDouble();
    double d = 0;
    return ParseDecimal(v.toString(), &d) ? d : 0;
}
} // namespace

TDataSet::Totals TDataSet::totals(const QList<int> &columns) const
{
    Totals t;
    if (m_state == Inactive || !m_store)
        return t;
    QList<int> wanted;
    for (int c : columns)
        if (c >= 0 && c < m_fields.size() && !(m_sumsValid && m_sums.contains(c)))
            wanted << c;
    QElapsedTimer time;
    time.start();
    const QString aggregateOf = m_cursor && m_conn && m_conn->m_native->sqlite ? withoutOuterOrder(m_sql) : QString();
    const bool needCount = m_count < 0 && m_aggregateCount < 0;
    if (m_cursor && (!wanted.isEmpty() || needCount) && !aggregateOf.isEmpty()) {
        // One aggregate over the same query, beside the rows still being read: SQLite
        // reads it in the same snapshot as the open query.
        QString sql = QStringLiteral("select count(*)");
        for (int c : wanted)
            sql += QStringLiteral(", sum(t.%1)").arg(quoted(m_engineNames[c]));
        sql += QStringLiteral(" from (") + aggregateOf + QStringLiteral(") t");
        TConnection::Native &n = *m_conn->m_native;
        const EngineStatement st = engineStatement(sql, m_params, false);
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(n.sqlite, st.text.constData(), int(st.text.size()), &s, nullptr) != SQLITE_OK)
            throw DbError(sqliteErrorText(n.sqlite) + "\n" + sql);
        try {
            for (int i = 0; i < st.values.size(); ++i)
                bindSqlite(n.sqlite, s, i + 1, st.values[i]);
            if (sqlite3_step(s) != SQLITE_ROW)
                throw DbError(sqliteErrorText(n.sqlite) + "\n" + sql);
        } catch (...) {
            sqlite3_finalize(s);
            throw;
        }
        m_count = sqlite3_column_int(s, 0);
        for (int i = 0; i < wanted.size(); ++i)
            m_sums[wanted[i]] = sqlite3_column_double(s, i + 1);
        m_sumsValid = true;
        sqlite3_finalize(s);
    } else if (m_cursor && (!wanted.isEmpty() || needCount)) {
        fetchAll();
    }
    if (!m_cursor) {
        // Every row is here: the sums from memory, in the rows' order.
        for (int c : wanted) {
            double sum = 0;
            for (int r : m_order)
                sum += numberOfCell(m_store->get(r, c));
            m_sums[c] = sum;
        }
        m_sumsValid = true;
        t.count = int(m_order.size());
    } else {
        t.count = m_count >= 0 ? m_count : m_aggregateCount;
    }
    if (!wanted.isEmpty())
        m_totalsMs += time.nsecsElapsed() / 1e6;
    for (int c : columns)
        t.sums << m_sums.value(c, 0.0);
    return t;
}

// ---------------------------------------------------------------- navigation

void TDataSet::setCur(int row)
{
    if (row != m_cur) {
        m_cur = row;
        emit currentRowChanged(row);
    }
}

void TDataSet::checkBrowse(const char *what) const
{
    if (m_state == Edit || m_state == Insert)
        throw DbError(QStringLiteral("%1: the dataset %2 is being edited.").arg(QLatin1String(what), name()));
}

void TDataSet::first()
{
    if (m_state == Edit || m_state == Insert)
        post();
    m_bof = true;
    m_eof = m_order.isEmpty();
    setCur(m_order.isEmpty() ? -1 : 0);
}

void TDataSet::last()
{
    if (m_state == Edit || m_state == Insert)
        post();
    fetchAll();
    m_eof = true;
    m_bof = m_order.isEmpty();
    setCur(int(m_order.size()) - 1);
}

void TDataSet::next()
{
    if (m_state == Edit || m_state == Insert)
        post();
    m_bof = false;
    ensureRow(m_cur + 1);
    if (m_cur + 1 >= m_order.size()) {
        m_eof = true;
        return;
    }
    setCur(m_cur + 1);
    m_eof = false;
}

void TDataSet::prior()
{
    if (m_state == Edit || m_state == Insert)
        post();
    m_eof = false;
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    setCur(m_cur - 1);
}

void TDataSet::setCurrentRow(int row)
{
    if (row >= 0)
        ensureRow(row);
    if (row < 0 || row >= m_order.size())
        return;
    if ((m_state == Edit || m_state == Insert) && row != m_cur)
        post();
    m_bof = m_eof = false;
    setCur(row);
}

bool TDataSet::locate(const QString &fieldName, const QVariant &value)
{
    const int c = fieldIndex(fieldName);
    if (c < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(fieldName));
    const QVariant want = canonical(value);
    for (int r = 0; r < m_order.size() || (m_cursor && fetchRows(IdleRows)); ++r) {
        if (r >= m_order.size())
            continue;
        const QVariant v = this->value(r, c);
        if (v.isNull() ? want.isNull() : v.toString() == want.toString()) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

int TDataSet::fieldIndex(const QString &name) const { return m_fields.indexOf(name.toLower()); }

TField TDataSet::fieldByName(const QString &name) const
{
    const int c = fieldIndex(name);
    if (c < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return TField(this, c);
}

QVariant TDataSet::value(int row, int column) const
{
    if (row < 0 || column < 0 || column >= m_fields.size())
        return QVariant();
    if (row >= m_order.size())
        ensureRow(row);
    if (row >= m_order.size())
        return QVariant();
    if (row == m_cur && (m_state == Edit || m_state == Insert))
        return m_editBuf.value(column);
    return m_store->get(m_order[row], column);
}

QVariant TDataSet::currentValue(int column) const { return value(m_cur, column); }

QVector<QVariant> TDataSet::rowValues(int row) const
{
    QVector<QVariant> out(m_fields.size());
    for (int c = 0; c < m_fields.size(); ++c)
        out[c] = m_store->get(m_order[row], c);
    return out;
}

void TDataSet::storeRow(int row, const QVector<QVariant> &values)
{
    for (int c = 0; c < m_fields.size(); ++c)
        m_store->put(m_order[row], c, values.value(c));
    m_sumsValid = false;
    m_sums.clear();
}

// ---------------------------------------------------------------- editing

void TDataSet::setUpdateTable(const QString &table, const QString &keyField)
{
    m_updateTable = table;
    m_keyField = keyField.toLower();
}

void TDataSet::append()
{
    if (m_state == Inactive)
        throw DbError(QStringLiteral("%1: the dataset is closed.").arg(name()));
    if (m_state == Edit || m_state == Insert)
        post();
    fetchAll();
    emit aboutToReset();
    m_order.append(m_store->addRow());
    m_editBuf = QVector<QVariant>(m_fields.size());
    m_sumsValid = false;
    m_sums.clear();
    m_state = Insert;
    m_cur = int(m_order.size()) - 1;
    m_eof = m_bof = false;
    emit reset();
    emit currentRowChanged(m_cur);
}

void TDataSet::edit()
{
    if (m_state == Edit || m_state == Insert)
        return;
    if (m_state == Inactive || m_cur < 0)
        throw DbError(QStringLiteral("%1: no record to edit.").arg(name()));
    m_editBuf = rowValues(m_cur);
    m_state = Edit;
}

void TDataSet::setFieldValue(const QString &fieldName, const QVariant &value)
{
    const int c = fieldIndex(fieldName);
    if (c < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), fieldName));
    if (m_state == Browse)
        edit();
    if (m_state != Edit && m_state != Insert)
        throw DbError(QStringLiteral("%1: the dataset is not in edit mode.").arg(name()));
    m_editBuf[c] = canonical(checkedText(value));
    emit rowChanged(m_cur);
}

void TDataSet::post()
{
    if (m_state != Edit && m_state != Insert)
        return;
    if (m_updateTable.isEmpty())
        throw DbError(QStringLiteral("%1: the dataset cannot be edited.").arg(name()));
    if (beforePost)
        beforePost(*this);
    const int key = fieldIndex(m_keyField);
    runStatementHook(*m_conn, QStringLiteral("post to ") + m_updateTable);
    QSqlQuery q(m_conn->database());
    QStringList cols;
    QVector<QVariant> vals;
    if (m_state == Insert) {
        for (int i = 0; i < m_fields.size(); ++i) {
            if (i == key || m_editBuf[i].isNull())
                continue;
            cols << m_fields[i];
            vals << m_editBuf[i];
        }
        QString sql;
        if (cols.isEmpty())
            sql = QStringLiteral("insert into %1 default values").arg(m_updateTable);
        else
            sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(m_updateTable, cols.join(','), QStringList(cols.size(), QStringLiteral("?")).join(','));
        if (!q.prepare(sql))
            throw DbError(qtErrorText(q.lastError(), m_conn->engine() == DbEngine::SQLite));
        for (int i = 0; i < vals.size(); ++i)
            q.bindValue(i, vals[i]);
        if (!q.exec())
            throw DbError(qtErrorText(q.lastError(), m_conn->engine() == DbEngine::SQLite));
        if (key >= 0)
            m_editBuf[key] = q.lastInsertId();
    } else {
        if (key < 0)
            throw DbError(QStringLiteral("%1: no key field %2.").arg(name(), m_keyField));
        for (int i = 0; i < m_fields.size(); ++i) {
            if (i == key)
                continue;
            cols << m_fields[i] + "=?";
            vals << m_editBuf[i];
        }
        if (!q.prepare(QStringLiteral("update %1 set %2 where %3=?").arg(m_updateTable, cols.join(','), m_keyField)))
            throw DbError(qtErrorText(q.lastError(), m_conn->engine() == DbEngine::SQLite));
        for (int i = 0; i < vals.size(); ++i)
            q.bindValue(i, vals[i]);
        q.bindValue(vals.size(), m_editBuf[key]);
        if (!q.exec())
            throw DbError(qtErrorText(q.lastError(), m_conn->engine() == DbEngine::SQLite));
        if (q.numRowsAffected() == 0)
            throw LostRowError(QStringLiteral("这一行已不在%1中，所做的修改没有保存！").arg(m_updateTable));
    }
    storeRow(m_cur, m_editBuf);
    m_state = Browse;
    emit rowChanged(m_cur);
    if (afterPost)
        afterPost(*this);
}

void TDataSet::cancel()
{
    if (m_state == Insert) {
        emit aboutToReset();
        m_order.removeAt(m_cur);
        m_state = Browse;
        m_cur = m_order.isEmpty() ? -1 : qMin(m_cur, int(m_order.size()) - 1);
        emit reset();
        emit currentRowChanged(m_cur);
    } else if (m_state == Edit) {
        m_state = Browse;
        emit rowChanged(m_cur);
    }
}

void TDataSet::deleteRecord()
{
    if (m_state == Insert) {
        cancel();
        return;
    }
    if (m_state == Inactive || m_cur < 0)
        throw DbError(QStringLiteral("%1: no record to delete.").arg(name()));
    if (m_updateTable.isEmpty())
        throw DbError(QStringLiteral("%1: the dataset cannot be edited.").arg(name()));
    const int key = fieldIndex(m_keyField);
    if (key < 0)
        throw DbError(QStringLiteral("%1: no key field %2.").arg(name(), m_keyField));
    m_state = Browse;
    fetchAll();
    runStatementHook(*m_conn, QStringLiteral("delete from ") + m_updateTable);
    QSqlQuery q(m_conn->database());
    if (!q.prepare(QStringLiteral("delete from %1 where %2=?").arg(m_updateTable, m_keyField)))
        throw DbError(qtErrorText(q.lastError(), m_conn->engine() == DbEngine::SQLite));
    q.bindValue(0, m_store->get(m_order[m_cur], key));
    if (!q.exec())
        throw DbError(qtErrorText(q.lastError(), m_conn->engine() == DbEngine::SQLite));
    emit aboutToReset();
    m_order.removeAt(m_cur);
    m_sumsValid = false;
    m_sums.clear();
    m_cur = m_order.isEmpty() ? -1 : qMin(m_cur, int(m_order.size()) - 1);
    m_eof = m_order.isEmpty();
    emit reset();
    emit currentRowChanged(m_cur);
}

// ---------------------------------------------------------------- sorting

namespace {
// The old rule for values of mixed kinds in one column: empty first, numbers by value,
// anything else by its text.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const auto isNum = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int || t == QMetaType::LongLong
            || t == QMetaType::UInt || t == QMetaType::ULongLong;
    };
    if (isNum(a) && isNum(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString());
}
} // namespace

void TDataSet::sortBy(const QList<QPair<int, Qt::SortOrder>> &keys)
{
    if (m_state == Edit || m_state == Insert)
        post();
    fetchAll();
    if (keys.isEmpty() || m_order.size() < 2)
        return;
    const Store &s = *m_store;
    // Each key column becomes one number per stored row: the value of a number, the rank
    // of a text among the column's texts; an empty value comes before every other.
    // A column that mixes numbers and texts is compared value by value.
    struct Key {
        std::vector<double> rank;   // by stored row
        bool mixed = false;
        int column;
        bool ascending;
    };
    std::vector<Key> ks;
    const double empty = -std::numeric_limits<double>::infinity();
    const int stored = s.rowCount();
    for (const auto &k : keys) {
        if (k.first < 0 || k.first >= s.cols)
            continue;
        Key key;
        key.column = k.first;
        key.ascending = k.second == Qt::AscendingOrder;
        key.rank.assign(size_t(stored), empty);
        bool numbers = false, texts = false;
        for (int r : m_order) {
            switch (s.tag(r, k.first)) {
            case Store::Int32:
            case Store::Int64Small:
            case Store::Int64: key.rank[size_t(r)] = double(s.integerAt(r, k.first)); numbers = true; break;
            case Store::Cents:
            case Store::Double: key.rank[size_t(r)] = s.doubleAt(r, k.first); numbers = true; break;
            case Store::Text: texts = true; break;
            case Store::Invalid:
            case Store::Null: break;
            default: key.mixed = true; break;
            }
        }
        if (numbers && texts)
            key.mixed = true;
        if (texts && !key.mixed) {
            std::vector<quint32> ids;
            ids.reserve(m_order.size());
            for (int r : m_order)
                if (s.tag(r, k.first) == Store::Text)
                    ids.push_back(s.cell(r, k.first));
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            std::sort(ids.begin(), ids.end(), [&](quint32 a, quint32 b) { return s.textView(a) < s.textView(b); });
            std::vector<double> rankOf(s.textCount(), 0);
            double rank = 0;
            for (size_t i = 0; i < ids.size(); ++i) {
                if (i > 0 && s.textView(ids[i]) != s.textView(ids[i - 1]))
                    ++rank;
                rankOf[ids[i]] = rank;
            }
            for (int r : m_order)
                if (s.tag(r, k.first) == Store::Text)
                    key.rank[size_t(r)] = rankOf[size_t(s.cell(r, k.first))];
        }
        ks.push_back(std::move(key));
    }
    if (ks.empty())
        return;
    const int curStored = m_cur >= 0 && m_cur < m_order.size() ? m_order[m_cur] : -1;
    emit aboutToReset();
    std::stable_sort(m_order.begin(), m_order.end(), [&](int x, int y) {
        for (const Key &k : ks) {
            int c;
            if (k.mixed) {
                c = compareValues(s.get(x, k.column), s.get(y, k.column));
            } else {
                const double a = k.rank[size_t(x)], b = k.rank[size_t(y)];
                c = a < b ? -1 : (a > b ? 1 : 0);
            }
            if (c != 0)
                return k.ascending ? c < 0 : c > 0;
        }
        return false;
    });
    // The current row follows its record.
    if (curStored >= 0)
        m_cur = int(m_order.indexOf(curStored));
    emit reset();
    emit currentRowChanged(m_cur);
}

// ---------------------------------------------------------------- prepared statements

namespace {
// The engine's form of a prepared statement's text: kept for the process, so that a
// statement made again (the next run of the same work) is not rewritten again.
struct PreparedForm {
    QByteArray text;
    QStringList names;
    QVector<int> occurrences;
};

std::shared_ptr<const PreparedForm> preparedForm(const QString &sql, bool postgresql)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const PreparedForm>> forms[2];
    constexpr int MaxForms = 64;
    QMutexLocker lock(&mutex);
    auto &cache = forms[postgresql ? 1 : 0];
    if (auto it = cache.constFind(sql); it != cache.constEnd())
        return it.value();
    auto form = std::make_shared<PreparedForm>();
    QList<Placeholder> placeholders;
    form->text = positional(sql, postgresql, &placeholders).toUtf8();
    form->occurrences.reserve(placeholders.size());
    QHash<QString, int> positions;
    for (const Placeholder &p : placeholders) {
        // A search pattern would need the engine's own treatment of its text; searches
        // belong to datasets.
        if (p.pattern)
            throw DbError(QStringLiteral("Parameter '%1' is a search pattern.\n%2").arg(p.name, sql));
        auto it = positions.constFind(p.name);
        if (it == positions.constEnd()) {
            it = positions.insert(p.name, int(form->names.size()));
            form->names << p.name;
        }
        form->occurrences << it.value();
    }
    if (cache.size() >= MaxForms)
        cache.clear();
    cache.insert(sql, form);
    return form;
}
} // namespace

TPreparedStatement::TPreparedStatement(TConnection &conn, const QString &sql)
    : m_conn(conn), m_sql(sql), m_postgresql(conn.engine() == DbEngine::PostgreSQL)
{
    const std::shared_ptr<const PreparedForm> form = preparedForm(sql, m_postgresql);
    m_text = form->text;
    m_names = form->names;
    m_occurrences = form->occurrences;
    m_values.resize(m_names.size());
}

int TPreparedStatement::position(const QString &name) const
{
    const int at = int(m_names.indexOf(name.toLower()));
    if (at < 0)
        throw DbError(QStringLiteral("Parameter '%1' is not in the statement.\n%2").arg(name, m_sql));
    return at;
}

TPreparedStatement::Value &TPreparedStatement::at(int position)
{
    if (position < 0 || position >= m_values.size())
        throw DbError(QStringLiteral("Parameter %1 is not in the statement.\n%2").arg(position).arg(m_sql));
    return m_values[position];
}

void TPreparedStatement::setText(int position, const QString &value)
{
    Value &v = at(position);
    if (value.contains(QChar(0)))
        checkedText(value);   // throws ConvertError
    v.kind = Value::Text;
    v.text = value.toUtf8();
}

void TPreparedStatement::setNumber(int position, double value)
{
    Value &v = at(position);
    v.kind = Value::Number;
    v.number = value;
    if (m_postgresql)
        v.text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

void TPreparedStatement::setInteger(int position, qint64 value)
{
    Value &v = at(position);
    v.kind = Value::Integer;
    v.integer = value;
    if (m_postgresql)
        v.text = QByteArray::number(value);
}

void TPreparedStatement::setNull(int position) { at(position).kind = Value::Null; }

int TPreparedStatement::exec()
{
    m_conn.checkDeclaredWrite(m_sql);
    runStatementHook(m_conn, m_sql);
    m_conn.restoreIfLost();
    try {
        return execOnce();
    } catch (const DbError &) {
        // A session that the server ended is opened again and the statement runs once more.
        if (!m_conn.recoveredAfterFailure())
            throw;
        return execOnce();
    }
}

int TPreparedStatement::execOnce()
{
    if (!m_conn.connected())
        throw DbError(QString::fromUtf8(NotOpenText));
    // A write must find no read open on the connection.
    m_conn.finishPendingReads();
    return m_conn.m_native->main.pg ? execPostgresql() : execSqlite();
}

int TPreparedStatement::execSqlite()
{
    TConnection::Native &n = *m_conn.m_native;
    sqlite3_stmt *s = nullptr;
    try {
        s = n.sqliteStatement(m_text);
    } catch (const DbError &e) {
        throw DbError(QString::fromUtf8(e.what()) + "\n" + m_sql);
    }
    // The texts stay in m_values until the bindings are cleared below.
    for (int i = 0; i < m_occurrences.size(); ++i) {
        const Value &v = m_values[m_occurrences[i]];
        int rc = SQLITE_OK;
        switch (v.kind) {
        case Value::Null: rc = sqlite3_bind_null(s, i + 1); break;
        case Value::Number: rc = sqlite3_bind_double(s, i + 1, v.number); break;
        case Value::Integer: rc = sqlite3_bind_int64(s, i + 1, v.integer); break;
        case Value::Text: rc = sqlite3_bind_text(s, i + 1, v.text.constData(), int(v.text.size()), SQLITE_STATIC); break;
        }
        if (rc != SQLITE_OK) {
            const QString e = sqliteErrorText(n.sqlite);
            sqlite3_clear_bindings(s);
            throw DbError(e + "\n" + m_sql);
        }
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    const int changes = rc == SQLITE_DONE ? sqlite3_changes(n.sqlite) : 0;
    const QString error = rc == SQLITE_DONE ? QString() : sqliteErrorText(n.sqlite);
    const Failure kind = rc == SQLITE_DONE ? Failure::Other : sqliteFailure(n.sqlite);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE)
        fail(error + "\n" + m_sql, kind);
    return changes;
}

int TPreparedStatement::execPostgresql()
{
    TSession &session = m_conn.m_native->main;
    const int count = int(m_occurrences.size());
    QVector<const char *> values(count);
    QVector<int> lengths(count);
    for (int i = 0; i < count; ++i) {
        const Value &v = m_values[m_occurrences[i]];
        values[i] = v.kind == Value::Null ? nullptr : v.text.constData();
        lengths[i] = int(v.text.size());
    }
    const QByteArray name = session.statementName(m_text);
    const int sent = name.isEmpty()
        ? PQsendQueryParams(session.pg, m_text.constData(), count, nullptr, values.constData(), lengths.constData(), nullptr, 0)
        : PQsendQueryPrepared(session.pg, name.constData(), count, values.constData(), lengths.constData(), nullptr, 0);
    if (!sent)
        throw DbError(QString::fromUtf8(PQerrorMessage(session.pg)).trimmed() + "\n" + m_sql);
    QString error;
    Failure kind = Failure::Other;
    int affected = 0;
    while (PGresult *r = PQgetResult(session.pg)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
            affected = QByteArray(PQcmdTuples(r)).toInt();
        } else if (error.isEmpty()) {
            error = pgError(session.pg, r);
            kind = pgFailure(r);
        }
        PQclear(r);
    }
    if (!error.isEmpty())
        fail(error + "\n" + m_sql, kind);
    return affected;
}

// ---------------------------------------------------------------- rows handed on as they come

QVariant TRowView::value(int column) const
{
    if (column < 0 || column >= fieldCount())
        throw DbError(QStringLiteral("Field %1 is not in the row.").arg(column));
    if (m_sqlite) {
        switch (sqlite3_column_type(m_sqlite, column)) {
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_sqlite, column)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_sqlite, column));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_sqlite, column)),
                                              sqlite3_column_bytes(m_sqlite, column)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_sqlite, column)),
                                       sqlite3_column_bytes(m_sqlite, column)));
        default: return QVariant();
        }
    }
    struct Cell {
        QVariant v;
        void null() {}
        void integer(qint64 x, bool) { v = QVariant(qlonglong(x)); }
        void number(double x) { v = QVariant(x); }
        void boolean(bool b) { v = QVariant(b); }
        void text(const char *t, int n) { v = QVariant(QString::fromUtf8(t, n)); }
        void blob(const QByteArray &b) { v = QVariant(b); }
    } cell;
    decodePg(m_pg, m_row, column, cell);
    return cell.v;
}

int TDataSet::forEachRow(const std::function<void(const TRowView &)> &row)
{
    close();
    if (!m_conn)
        throw DbError(QStringLiteral("The dataset %1 has no connection.").arg(name()));
    runStatementHook(*m_conn, m_sql);
    m_conn->restoreIfLost();
    bool handed = false;   // a statement whose rows were handed on does not run again
    auto once = [&]() -> int {
        TSession *session = readSession();
        TConnection::Native &n = *m_conn->m_native;
        const bool pg = n.main.pg != nullptr;
        const EngineStatement st = engineStatement(m_sql, m_params, pg);
        QStringList names;
        TRowView view(&names);
        int count = 0;
        if (pg) {
            pgSend(*session, st, false);
            PGresult *result = nullptr;
            QString error;
            while (PGresult *r = PQgetResult(session->pg)) {
                const ExecStatusType s = PQresultStatus(r);
                if ((s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK) && !result && error.isEmpty()) {
                    result = r;
                    continue;
                }
                if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK && error.isEmpty())
                    error = pgError(session->pg, r);
                PQclear(r);
            }
            std::unique_ptr<PGresult, void (*)(PGresult *)> owned(result, PQclear);
            if (!error.isEmpty())
                throw DbError(error + "\n" + m_sql);
            if (!result)
                return 0;
            for (int i = 0; i < PQnfields(result); ++i)
                names << QString::fromUtf8(PQfname(result, i)).toLower();
            view.m_pg = result;
            handed = true;
            for (int r = 0; r < PQntuples(result); ++r) {
                view.m_row = r;
                row(view);
                ++count;
            }
            return count;
        }
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(n.sqlite, st.text.constData(), int(st.text.size()), &raw, nullptr) != SQLITE_OK)
            throw DbError(sqliteErrorText(n.sqlite) + "\n" + m_sql);
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(raw, sqlite3_finalize);
        try {
            for (int i = 0; i < st.values.size(); ++i)
                bindSqlite(n.sqlite, raw, i + 1, st.values[i]);
        } catch (const DbError &e) {
            throw DbError(QString::fromUtf8(e.what()) + "\n" + m_sql);
        }
        for (int i = 0; i < sqlite3_column_count(raw); ++i)
            names << QString::fromUtf8(sqlite3_column_name(raw, i)).toLower();
        view.m_sqlite = raw;
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            handed = true;
            row(view);
            ++count;
        }
        if (rc != SQLITE_DONE)
            throw DbError(sqliteErrorText(n.sqlite) + "\n" + m_sql);
        return count;
    };
    try {
        return once();
    } catch (const DbError &) {
        // A session that the server ended is opened again and the query runs once more;
        // rows already handed on are not handed again: the operator is told to try again.
        if (!m_conn->recoveredAfterFailure())
            throw;
        if (handed)
            throw DbError(QString::fromUtf8(LostWorkText));
        return once();
    }
}
