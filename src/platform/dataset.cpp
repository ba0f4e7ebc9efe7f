#include "cursors.h"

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

QString TRowView::asString(int column) const { return textOf(value(column)); }

double TRowView::asFloat(int column) const
{
    const Number n = number(column);
    switch (n.kind) {
    case Number::Null: return 0;
    case Number::Integer: return double(n.integer);
    case Number::Float: return n.real;
    case Number::Other: break;
    }
    return floatOf(value(column));
}

qint64 TRowView::asInteger(int column) const
{
    const Number n = number(column);
    switch (n.kind) {
    case Number::Null: return 0;
    case Number::Integer: return n.integer;
    case Number::Float: return qint64(n.real);
    case Number::Other: break;
    }
    return integerOf(value(column));
}

// ---------------------------------------------------------------- dataset

TDataSet::TDataSet(const QString &name, TConnection *conn, QObject *parent) : QObject(parent), m_conn(conn)
{
    setObjectName(name);
    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(0);
    connect(m_idle, &QTimer::timeout, this, &TDataSet::idleFetch);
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

namespace dataset_internal {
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
        if (!n.main.pending.isEmpty() && !m_conn->inTransaction() && !n.reader.busy)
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
        if (other && other->pending.isEmpty() && !other->busy) {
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
