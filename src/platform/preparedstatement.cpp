/*
 * Runs a write statement with named parameters on SQLite or PostgreSQL. The constructor takes the
 * rewritten text and its parameter names from a cache shared by the process; the setters then
 * store values by position, already in the form the engine needs, and exec() binds or sends them.
 * Values stay in the object after a run, so the next run needs to set only those that change. The
 * rewritten text goes to the engine, while error messages show the SQL as the caller wrote it.
 */
#include "dataset_internal.h"

// ---------------------------------------------------------------- prepared statements

namespace {
// The engine's form of a prepared statement's text: kept for the process, so that a
// statement made again (the next run of the same work) is not rewritten again.
struct PreparedForm {
    QByteArray text;
    QStringList names;
    QVector<int> occurrences;
};

// The lock is held while a form is built, so two threads never rewrite the same text at once or
// touch the table together. The two engines have separate tables, as the same SQL is rewritten
// differently for each.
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
    // Names are kept once, occurrences once per placeholder: placeholders a, b, a give the names
    // [a, b] and the occurrences [0, 1, 0]. One value set for a is thus bound in both of its
    // places.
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
    // A full table is emptied as a whole. Forms already handed out stay valid, because their
    // holders share ownership.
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

// The name is lowered before an exact search of m_names. A caller that runs many rows can look the
// position up once and use it in the setters, as positions do not change during the object's life.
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
    // The check comes before the value is touched, so a refused text leaves the earlier value in
    // place. A zero character must not get through: execPostgresql() passes texts that libpq reads
    // only up to the first zero.
    if (value.contains(QChar(0)))
        checkedText(value);   // throws ConvertError
    v.kind = Value::Text;
    v.text = value.toUtf8();
}

void TPreparedStatement::setUtf8(int position, QByteArrayView value)
{
    Value &v = at(position);
    if (value.contains('\0'))
        checkedText(QString::fromUtf8(value));   // throws ConvertError
    v.kind = Value::Text;
    // The buffer of the value set before is reused: a run of thousands of rows allocates nothing here.
    v.text.resize(value.size());
    if (!value.isEmpty())
        memcpy(v.text.data(), value.data(), size_t(value.size()));
}

void TPreparedStatement::setValueOf(int position, const TPreparedStatement &other, int otherPosition)
{
    // The other statement is const, so at() cannot be used on it and its range is checked here.
    if (otherPosition < 0 || otherPosition >= other.m_values.size())
        throw DbError(QStringLiteral("Parameter %1 is not in the statement.\n%2").arg(otherPosition).arg(other.m_sql));
    // Values are kept in the engine's form (PostgreSQL: numbers as text).
    if (other.m_postgresql != m_postgresql)
        throw DbError(QStringLiteral("The statements are of different engines.\n%1").arg(m_sql));
    at(position) = other.m_values[otherPosition];
}

void TPreparedStatement::setNumber(int position, double value)
{
    Value &v = at(position);
    v.kind = Value::Number;
    v.number = value;
    // The shortest text that reads back as the same double, for example "0.1" for 0.1;
    // execPostgresql() sends only v.text. For SQLite the number itself is bound, and v.text may
    // hold an older value that is not read.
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

// The checks and the hook run once, even when the statement is run twice. The second run can use
// the same values, since a run does not change m_values; if it fails too, its error goes to the
// caller.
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
        // Parameters count from 1 in SQLite, hence i + 1, while m_occurrences leads from the place
        // in the text to the value. SQLITE_STATIC makes SQLite keep the pointer without copying,
        // so m_values must not change while the statement runs.
        const Value &v = m_values[m_occurrences[i]];
        int rc = SQLITE_OK;
        switch (v.kind) {
        case Value::Null: rc = sqlite3_bind_null(s, i + 1); break;
        case Value::Number: rc = sqlite3_bind_double(s, i + 1, v.number); break;
        case Value::Integer: rc = sqlite3_bind_int64(s, i + 1, v.integer); break;
        case Value::Text: rc = sqlite3_bind_text(s, i + 1, v.text.constData(), int(v.text.size()), SQLITE_STATIC); break;
        }
        if (rc != SQLITE_OK) {
            // The message is read before another call on the connection can replace it. Clearing
            // the bindings then drops the pointers into m_values made by earlier rounds of the
            // loop.
            const QString e = sqliteErrorText(n.sqlite);
            sqlite3_clear_bindings(s);
            throw DbError(e + "\n" + m_sql);
        }
    }
    return sqliteRunWrite(n.sqlite, s, m_sql);
}

int TPreparedStatement::execPostgresql()
{
    TSession &session = m_conn.m_native->main;
    const int count = int(m_occurrences.size());
    QVector<const char *> values(count);
    QVector<int> lengths(count);
    for (int i = 0; i < count; ++i) {
        const Value &v = m_values[m_occurrences[i]];
        // A null pointer is how libpq is told of an SQL NULL, so the kind decides and not the
        // length: an empty text is still sent as a text. Numbers and integers go as the text their
        // setters made.
        values[i] = v.kind == Value::Null ? nullptr : v.text.constData();
        lengths[i] = int(v.text.size());
    }
    const QByteArray name = session.statementName(m_text);
    // Without a name the text goes along with the values; with one, only the name is sent. No
    // parameter types are given, so the server infers them, and the null formats mean that all
    // values are text.
    const int sent = name.isEmpty()
        ? PQsendQueryParams(session.pg, m_text.constData(), count, nullptr, values.constData(), lengths.constData(), nullptr, 0)
        : PQsendQueryPrepared(session.pg, name.constData(), count, values.constData(), lengths.constData(), nullptr, 0);
    // Success here means only that the statement was sent; its outcome is read by pgWriteResult().
    if (!sent)
        throw DbError(QString::fromUtf8(PQerrorMessage(session.pg)).trimmed() + "\n" + m_sql);
    return pgWriteResult(session.pg, m_sql);
}
