#include "dataset.h"
#include "numformat.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <algorithm>

// ---------------------------------------------------------------- connections

TConnection::TConnection(const QString &connectionName) : m_name(connectionName) {}

TConnection::~TConnection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

namespace {
// SQLite's own codes of a damaged file and of a file that is not a database.
bool damagedFile(const QSqlError &e)
{
    return e.nativeErrorCode() == QLatin1String("11") || e.nativeErrorCode() == QLatin1String("26");
}

// The first finding of SQLite's quick integrity check, or the error of the check itself
// (then *error is set); empty when the file is sound.
QString integrityProblem(QSqlDatabase &db, QSqlError *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        *error = q.lastError();
        return error->text();
    }
    QString first;
    if (q.next())
        first = q.value(0).toString();
    return first == QLatin1String("ok") ? QString() : first;
}
} // namespace

bool TConnection::open(QString *error)
{
    close();
    m_damaged = false;
    const bool pg = m_params.engine == DbEngine::PostgreSQL;
    {
        QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                         : QSqlDatabase::addDatabase(pg ? "QPSQL" : "QSQLITE", m_name);
        if (db.driverName() != (pg ? "QPSQL" : "QSQLITE")) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            db = QSqlDatabase::addDatabase(pg ? "QPSQL" : "QSQLITE", m_name);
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
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
                ok = db.open();
                if (!ok) {
                    m_lastError = db.lastError().text();
                } else {
                    QSqlQuery q(db);
                    // A file that is not a database, or one with damaged pages, would open and
                    // fail later or take writes: it is refused here, before anything is written.
                    QSqlError checkError;
                    const QString problem = integrityProblem(db, &checkError);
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
    m_txDepth = 0;
    m_wanted = false;
    if (QSqlDatabase::contains(m_name)) {
        // Also a connection that the server dropped: its driver lets go of the session.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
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
    const bool ok = reconnect ? reconnect() : open();
    if (ok && connected())
        return;
    m_wanted = true;   // the next statement tries again
    throw DbError(QString::fromUtf8(LostText) + "\n" + m_lastError);
}

bool TConnection::recoveredAfterFailure()
{
    if (!m_wanted || connected())
        return false;   // an ordinary failure of the statement
    const bool inTx = inTransaction();
    restoreIfLost();
    if (inTx)
        throw DbError(QString::fromUtf8(LostWorkText));
    return true;
}

bool TConnection::connected() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase TConnection::database() const
{
    if (!connected())
        throw DbError(QStringLiteral("The database connection is not open."));
    return QSqlDatabase::database(m_name, false);
}

// ---------------------------------------------------------------- transactions

namespace {
StatementHook g_statementHook;

void execRaw(TConnection &c, const QString &sql)
{
    runStatementHook(c, sql);
    c.restoreIfLost();
    QSqlQuery q(c.database());
    if (q.exec(sql))
        return;
    if (!c.recoveredAfterFailure())
        throw DbError(q.lastError().text());
    QSqlQuery again(c.database());
    if (!again.exec(sql))
        throw DbError(again.lastError().text());
}
} // namespace

void setStatementHook(StatementHook hook) { g_statementHook = std::move(hook); }

void runStatementHook(TConnection &conn, const QString &sql)
{
    if (g_statementHook)
        g_statementHook(conn, sql);
}

void execUnprepared(TConnection &conn, const QString &sql) { execRaw(conn, sql); }

TTransaction::TTransaction(TConnection &conn) : m_conn(conn)
{
    if (m_conn.m_txDepth > 0)
        throw DbError(QStringLiteral("A transaction is already open on this connection."));
    execRaw(m_conn, m_conn.engine() == DbEngine::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                         : QStringLiteral("BEGIN"));
    m_conn.m_txDepth = 1;
}

TTransaction::~TTransaction()
{
    if (m_done)
        return;
    m_conn.m_txDepth = 0;
    if (m_conn.connected()) {
        QSqlQuery q(m_conn.database());
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void TTransaction::commit()
{
    if (m_done)
        return;
    execRaw(m_conn, QStringLiteral("COMMIT"));
    m_done = true;
    m_conn.m_txDepth = 0;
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

bool TField::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString TField::asString() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QStringLiteral("");
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatGeneral(v.toDouble());
    default:
        return v.toString();
    }
}

double TField::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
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

qint64 TField::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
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

// ---------------------------------------------------------------- dataset

TDataSet::TDataSet(const QString &name, TConnection *conn, QObject *parent) : QObject(parent), m_conn(conn)
{
    setObjectName(name);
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
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// One placeholder of a statement: its name, and whether it is the pattern of a "like".
struct Placeholder {
    QString name;
    bool pattern = false;
};

// Replaces :name placeholders by positional ones; quoted texts are left alone. On PostgreSQL
// "like" becomes "ilike", so that searches ignore letter case there as SQLite's like does.
QString positional(const QString &sql, bool postgresql, QList<Placeholder> *placeholders)
{
    QString out;
    out.reserve(sql.size() + 8);
    QChar quote;
    bool afterLike = false;   // only blanks since the last "like"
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
        if (c == '\'' || c == '"') {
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
            placeholders->append({sql.mid(i + 1, j - i - 1).toLower(), pattern});
            out += '?';
            i = j - 1;
            continue;
        }
        if (isIdentChar(c) && !(i > 0 && isIdentChar(sql[i - 1]))) {
            int j = i + 1;
            while (j < sql.size() && isIdentChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            afterLike = word.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0;
            out += afterLike && postgresql ? QStringLiteral("ilike") : word;
            i = j - 1;
            continue;
        }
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
} // namespace

// A failed statement as the error the callers tell apart.
[[noreturn]] void throwFailure(const QSqlError &e, const QString &sql)
{
    const QString text = e.text() + "\n" + sql;
    const QString code = e.nativeErrorCode();
    if (code == QLatin1String("23505")
        || ((code == QLatin1String("19") || code == QLatin1String("2067"))
            && e.databaseText().contains(QLatin1String("UNIQUE constraint failed"))))
        throw DuplicateKeyError(text);
    throw DbError(text);
}

bool TDataSet::prepareAndBind(QSqlQuery &q) const
{
    const bool pg = m_conn && m_conn->engine() == DbEngine::PostgreSQL;
    QList<Placeholder> placeholders;
    const QString text = positional(m_sql, pg, &placeholders);
    if (!q.prepare(text))
        return false;
    for (int i = 0; i < placeholders.size(); ++i) {
        auto it = m_params.constFind(placeholders[i].name);
        if (it == m_params.constEnd())
            throw DbError(QStringLiteral("Parameter '%1' has no value.\n%2").arg(placeholders[i].name, m_sql));
        q.bindValue(i, pg && placeholders[i].pattern ? literalPattern(it.value()) : it.value());
    }
    return true;
}

void TDataSet::run(QSqlQuery &q, bool forwardOnly) const
{
    if (!m_conn)
        throw DbError(QStringLiteral("The dataset %1 has no connection.").arg(name()));
    runStatementHook(*m_conn, m_sql);
    m_conn->restoreIfLost();
    q = QSqlQuery(m_conn->database());
    q.setForwardOnly(forwardOnly);
    if (prepareAndBind(q) && q.exec())
        return;
    // A session that the server ended is opened again and the statement runs once more.
    if (!m_conn->recoveredAfterFailure())
        throwFailure(q.lastError(), m_sql);
    q = QSqlQuery(m_conn->database());
    q.setForwardOnly(forwardOnly);
    if (!(prepareAndBind(q) && q.exec()))
        throwFailure(q.lastError(), m_sql);
}

void TDataSet::open()
{
    close();
    QSqlQuery q;
    run(q, true);
    emit aboutToReset();
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    m_fields.clear();
    m_types.clear();
    for (int i = 0; i < n; ++i) {
        m_fields << rec.fieldName(i).toLower();
        m_types << QMetaType::Type(rec.field(i).metaType().id());
    }
    m_rows.clear();
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i) {
            QVariant v = q.value(i);
            const int t = v.typeId();
            if (t == QMetaType::QDate || t == QMetaType::QDateTime)
                v = canonical(v);
            row[i] = v;
        }
        m_rows.append(std::move(row));
    }
    // Date columns read back as canonical text on both engines.
    for (int i = 0; i < n; ++i)
        if (m_types[i] == QMetaType::QDate || m_types[i] == QMetaType::QDateTime)
            m_types[i] = QMetaType::QString;
    m_state = Browse;
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit reset();
    emit currentRowChanged(m_cur);
}

int TDataSet::execSql()
{
    QSqlQuery q;
    run(q, false);
    return q.numRowsAffected();
}

void TDataSet::close()
{
    if (m_state == Inactive && m_rows.isEmpty() && m_fields.isEmpty())
        return;
    emit aboutToReset();
    m_rows.clear();
    m_fields.clear();
    m_types.clear();
    m_editBuf.clear();
    m_state = Inactive;
    m_cur = -1;
    m_eof = m_bof = true;
    emit reset();
}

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
    m_eof = m_rows.isEmpty();
    setCur(m_rows.isEmpty() ? -1 : 0);
}

void TDataSet::last()
{
    if (m_state == Edit || m_state == Insert)
        post();
    m_eof = true;
    m_bof = m_rows.isEmpty();
    setCur(m_rows.size() - 1);
}

void TDataSet::next()
{
    if (m_state == Edit || m_state == Insert)
        post();
    m_bof = false;
    if (m_cur + 1 >= m_rows.size()) {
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
    if (row < 0 || row >= m_rows.size())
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
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows[r][c];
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
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return QVariant();
    if (row == m_cur && (m_state == Edit || m_state == Insert))
        return m_editBuf.value(column);
    return m_rows[row][column];
}

QVariant TDataSet::currentValue(int column) const { return value(m_cur, column); }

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
    emit aboutToReset();
    m_rows.append(QVector<QVariant>(m_fields.size()));
    m_editBuf = QVector<QVariant>(m_fields.size());
    m_state = Insert;
    m_cur = m_rows.size() - 1;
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
    m_editBuf = m_rows[m_cur];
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
            throw DbError(q.lastError().text());
        for (int i = 0; i < vals.size(); ++i)
            q.bindValue(i, vals[i]);
        if (!q.exec())
            throw DbError(q.lastError().text());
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
            throw DbError(q.lastError().text());
        for (int i = 0; i < vals.size(); ++i)
            q.bindValue(i, vals[i]);
        q.bindValue(vals.size(), m_editBuf[key]);
        if (!q.exec())
            throw DbError(q.lastError().text());
        if (q.numRowsAffected() == 0)
            throw LostRowError(QStringLiteral("这一行已不在%1中，所做的修改没有保存！").arg(m_updateTable));
    }
    m_rows[m_cur] = m_editBuf;
    m_state = Browse;
    emit rowChanged(m_cur);
    if (afterPost)
        afterPost(*this);
}

void TDataSet::cancel()
{
    if (m_state == Insert) {
        emit aboutToReset();
        m_rows.removeAt(m_cur);
        m_state = Browse;
        m_cur = m_rows.isEmpty() ? -1 : qMin(m_cur, int(m_rows.size()) - 1);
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
    runStatementHook(*m_conn, QStringLiteral("delete from ") + m_updateTable);
    QSqlQuery q(m_conn->database());
    if (!q.prepare(QStringLiteral("delete from %1 where %2=?").arg(m_updateTable, m_keyField)))
        throw DbError(q.lastError().text());
    q.bindValue(0, m_rows[m_cur][key]);
    if (!q.exec())
        throw DbError(q.lastError().text());
    emit aboutToReset();
    m_rows.removeAt(m_cur);
    m_cur = m_rows.isEmpty() ? -1 : qMin(m_cur, int(m_rows.size()) - 1);
    m_eof = m_rows.isEmpty();
    emit reset();
    emit currentRowChanged(m_cur);
}

// ---------------------------------------------------------------- sorting

namespace {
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
    if (keys.isEmpty() || m_rows.size() < 2)
        return;
    QVector<int> order(m_rows.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        for (const auto &k : keys) {
            const int c = compareValues(m_rows[x].value(k.first), m_rows[y].value(k.first));
            if (c != 0)
                return k.second == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    });
    emit aboutToReset();
    QVector<QVector<QVariant>> rows;
    rows.reserve(m_rows.size());
    int newCur = -1;
    for (int i = 0; i < order.size(); ++i) {
        if (order[i] == m_cur)
            newCur = i;
        rows.append(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(rows);
    m_cur = newCur;
    emit reset();
    emit currentRowChanged(m_cur);
}
