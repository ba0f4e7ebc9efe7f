#include "dataset_internal.h"

// ---------------------------------------------------------------- engine errors

namespace dataset_internal {
const char *const BusyText =
    "数据库正被其他工作站或程序使用（已锁定），这次的操作没有完成，什么也没有保存。请稍后再操作一次！";

// SQLite's text of its last failure; a database that another connection holds locked beyond
// the busy timeout is told in the program's words, the engine's text follows.
QString sqliteErrorText(sqlite3 *db)
{
    const QString engine = QString::fromUtf8(sqlite3_errmsg(db));
    if (sqliteContended(sqlite3_errcode(db)))
        return QString::fromUtf8(BusyText) + "\n" + engine;
    return engine;
}

// The text of a failure that Qt's driver reports, likewise.
QString qtErrorText(const QSqlError &e, bool sqlite)
{
    const QString engine = e.text();
    if (sqlite && sqliteContended(e.nativeErrorCode().toInt()))
        return QString::fromUtf8(BusyText) + "\n" + engine;
    return engine;
}
} // namespace dataset_internal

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
    if (TDataSet *ds = m_native->reader.totalsFor)
        ds->totalsSessionEnded();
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
