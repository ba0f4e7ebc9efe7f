#include "dataset_internal.h"

// ---------------------------------------------------------------- transactions

namespace {
StatementHook g_statementHook;

// A statement of Qt's drivers that failed, as the error the callers tell apart: the engine
// ended it over a conflict with another session (PostgreSQL's SQLSTATE, SQLite's primary
// result code) or it failed otherwise.
[[noreturn]] void failQt(const TConnection &c, const QSqlError &e)
{
    const QString code = e.nativeErrorCode();
    const bool contended = c.engine() == DbEngine::PostgreSQL ? pgContended(code.toLatin1().constData())
                                                              : sqliteContended(code.toInt());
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
        end(m_conn, false);
        throw;
    }
}

// Ends the connection's transaction. A commit that fails throws and leaves it open (the
// destructor rolls it back); a rollback is quiet, since a session that failed ends its
// transaction with itself.
void TTransaction::end(TConnection &conn, bool commit)
{
    if (commit)
        execRaw(conn, QStringLiteral("COMMIT"));
    conn.m_txDepth = 0;
    conn.m_locked.clear();
    if (commit || !conn.connected())
        return;
    try {
        QSqlQuery q(conn.database());
        q.exec(QStringLiteral("ROLLBACK"));
    } catch (const std::exception &) {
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
    if (!m_done)
        end(m_conn, false);
}

void TTransaction::commit()
{
    if (m_done)
        return;
    end(m_conn, true);
    m_done = true;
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
    // The savepoint ends kept, or undone first.
    auto endSavepoint = [&](bool keep) {
        if (!keep)
            execRaw(conn, "ROLLBACK TO SAVEPOINT " + sp);
        execRaw(conn, "RELEASE SAVEPOINT " + sp);
        return keep;
    };
    execRaw(conn, "SAVEPOINT " + sp);
    try {
        work();
        return endSavepoint(true);
    } catch (const std::exception &) {
        return endSavepoint(false);
    }
}

// ---------------------------------------------------------------- failed statements

namespace dataset_internal {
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
    if (sqliteContended(code))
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
    if (pgContended(state))
        return Failure::Contention;
    return Failure::Other;
}
} // namespace
