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
    dropTotalsJob();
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
        if (!n.main.pending.isEmpty() && !m_conn->inTransaction()) {
            settleTotalsOn(n.reader);
            if (!n.reader.busy)
                if (TSession *r = n.readerSession(m_conn->params()))
                    session = r;
        }
        while (!session->pending.isEmpty())
            session->pending.first()->fetchAll();
    }
    return session;
}

void TDataSet::openOnce()
{
    Opening o;
    o.session = readSession();
    o.pg = m_conn->m_native->main.pg != nullptr;
    o.statement = engineStatement(m_sql, m_params, o.pg);
    beginTotalsBeside(o);
    try {
        if (o.pg)
            startPgCursor(o);
        else
            startSqliteCursor(o);
    } catch (...) {
        endTotalsBeside(o);
        throw;
    }
    takeTotalsBeside(o);
    installResult(o);
    readFirstRows(o);
    m_state = Browse;
    m_cur = m_order.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_order.isEmpty();
    emit reset();
    emit currentRowChanged(m_cur);
}

namespace {
// SQLite: whether a statement of the connection is still being read (its reads share the
// state of the file that the first of them saw).
bool sqliteReading(sqlite3 *db)
{
    for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (sqlite3_stmt_busy(s))
            return true;
    return false;
}

// SQLite: the version of the file as this connection's read sees it (it changes when
// another connection wrote); -1 when it cannot be told.
qint64 sqliteDataVersion(TConnection::Native &n)
{
    sqlite3_stmt *s = n.sqliteStatement(QByteArrayLiteral("PRAGMA data_version"));
    const qint64 v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_reset(s);
    return v;
}

// PostgreSQL: the figures of a footer's aggregate sent on the session, waited for; the
// session is free again afterwards.
TotalsFigures readPgTotals(TSession &on, int sums)
{
    TotalsFigures figures;
    while (PGresult *r = PQgetResult(on.pg)) {
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && PQnfields(r) == sums + 1) {
            figures.count = QByteArray(PQgetvalue(r, 0, 0)).toInt();
            figures.sums.clear();
            for (int i = 0; i < sums; ++i)
                figures.sums << QByteArray(PQgetvalue(r, 0, i + 1)).toDouble();
        }
        PQclear(r);
    }
    on.busy = false;
    on.totalsFor = nullptr;
    return figures;
}

// PostgreSQL: an aggregate whose figures are no longer wanted: the server is asked to stop
// it when it still runs, and its result is read off, so that the session is clean for the
// next statement.
void dropPgTotals(TSession &on)
{
    if (on.pg && PQstatus(on.pg) == CONNECTION_OK && PQconsumeInput(on.pg) && PQisBusy(on.pg))
        pgCancel(on.pg);
    if (on.pg)
        pgDrain(on.pg);
    on.busy = false;
    on.totalsFor = nullptr;
}
} // namespace

// PostgreSQL: the figures of the aggregate sent on the session, and the wait for them.
void TDataSet::takePgTotals(Opening &o, TSession &on)
{
    o.totalsTime.restart();
    const TotalsFigures figures = readPgTotals(on, int(o.totalsFields.size()));
    if (figures.count >= 0) {
        o.totals = figures;
        o.totalsMs += o.totalsTime.nsecsElapsed() / 1e6;
    }
}

// The footer's aggregate that runs beside the query, or empty when none does: for the
// fields a view declared, outside a transaction only (where a statement that fails spoils
// nothing and another session sees what this one sees; else the view falls back to the
// rows or to an aggregate of its own on this session). A grouped statement is left alone:
// the engine computes all its groups before the first row anyway, so an aggregate over it
// would run the grouping twice, while its rows (one per group) give the sums.
QString TDataSet::totalsBesideOf() const
{
    if (!m_totalsOwner || m_totalsFields.isEmpty() || m_conn->inTransaction())
        return {};
    const QString of = withoutOuterOrder(m_sql);
    if (of.isEmpty() || groupsOuterLevel(of))
        return {};
    return totalsAggregate(of, m_totalsFields);
}

// Starts the footer's aggregate beside the query, so that the engine works on both at once.
// PostgreSQL: on the connection's other session when it is free, while the query starts on
// this one; otherwise on this session before the query. SQLite: on the second connection,
// whose read begins here, before the query's, and sees the same state of the file (checked
// once the query has begun); its figures come while the rows are read.
void TDataSet::beginTotalsBeside(Opening &o)
{
    const QString sql = totalsBesideOf();
    if (sql.isEmpty())
        return;
    o.totalsTime.start();
    TConnection::Native &n = *m_conn->m_native;
    o.aggregate = engineStatement(sql, m_params, o.pg);
    if (o.pg) {
        o.totalsFields = m_totalsFields;
        TSession *other = nullptr;
        if (o.session == &n.main) {
            settleTotalsOn(n.reader);
            other = n.readerSession(m_conn->params());
        }
        if (other && other->pending.isEmpty() && !other->busy) {
            pgSend(*other, o.aggregate, false);
            other->busy = true;
            o.totalsMs = o.totalsTime.nsecsElapsed() / 1e6;
            o.pgAside = other;
        } else {
            pgSend(*o.session, o.aggregate, false);
            const double sent = o.totalsTime.nsecsElapsed() / 1e6;
            takePgTotals(o, *o.session);
            o.totalsMs += sent;
        }
        return;
    }
    if (!sqlite3_get_autocommit(n.sqlite) || sqliteReading(n.sqlite))
        return;
    SqliteAside *aside = n.sqliteAside(m_conn->params());
    if (!aside)
        return;
    o.dataVersion = sqliteDataVersion(n);
    if (o.dataVersion < 0 || !(o.job = aside->begin(o.aggregate, int(m_totalsFields.size()))))
        return;
    o.sqliteAside = n.aside;
    o.totalsFields = m_totalsFields;
    o.totalsMs = o.totalsTime.nsecsElapsed() / 1e6;
}

// The aggregate beside a query that did not start: its figures taken off the other
// session, its read ended.
void TDataSet::endTotalsBeside(Opening &o)
{
    if (o.pgAside)
        takePgTotals(o, *o.pgAside);
    o.pgAside = nullptr;
    if (o.job)
        o.sqliteAside->abandon(o.job);
    o.job.reset();
}

// Once the query has begun: SQLite's aggregate goes on only when the file did not change
// in between (PostgreSQL's goes on on the other session, see readFirstRows).
void TDataSet::takeTotalsBeside(Opening &o)
{
    if (o.job && (!o.hasRows || sqliteDataVersion(*m_conn->m_native) != o.dataVersion))
        endTotalsBeside(o);
}

void TDataSet::startPgCursor(Opening &o)
{
    TConnection::Native &n = *m_conn->m_native;
    pgSend(*o.session, o.statement, true);
    auto c = std::make_unique<PgCursor>(o.session->pg, o.session != &n.main || !m_conn->inTransaction());
    try {
        o.hasRows = c->start();
    } catch (const DbError &e) {
        rethrowWith(e, m_sql);
    }
    if (const PGresult *d = c->description()) {
        for (int i = 0; i < PQnfields(d); ++i) {
            o.names << QString::fromUtf8(PQfname(d, i));
            const QMetaType::Type t = pgFieldType(PQftype(d, i));
            o.types << t;
            o.nullTypes << QMetaType(t);
        }
    }
    o.cursor = std::move(c);
}

void TDataSet::startSqliteCursor(Opening &o)
{
    TConnection::Native &n = *m_conn->m_native;
    const EngineStatement &st = o.statement;
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(n.sqlite, st.text.constData(), int(st.text.size()), &raw, nullptr) != SQLITE_OK)
        throw DbError(sqliteErrorText(n.sqlite) + "\n" + m_sql);
    auto c = std::make_unique<SqliteCursor>(n.sqlite, raw);
    try {
        for (int i = 0; i < st.values.size(); ++i)
            bindSqlite(n.sqlite, raw, i + 1, st.values[i]);
        o.hasRows = c->start();
    } catch (const DbError &e) {
        rethrowWith(e, m_sql);
    }
    // The field types as Qt's driver gives them: the declared type, else the type of
    // the first row's value.
    for (int i = 0; i < sqlite3_column_count(raw); ++i) {
        o.names << QString::fromUtf8(sqlite3_column_name(raw, i));
        const char *decl = sqlite3_column_decltype(raw, i);
        QMetaType::Type t = QMetaType::UnknownType;
        if (decl && *decl) {
            t = sqliteDeclaredType(decl);
        } else if (o.hasRows) {
            switch (sqlite3_column_type(raw, i)) {
            case SQLITE_INTEGER: t = QMetaType::Int; break;
            case SQLITE_FLOAT: t = QMetaType::Double; break;
            case SQLITE_BLOB: t = QMetaType::QByteArray; break;
            case SQLITE_TEXT: t = QMetaType::QString; break;
            default: break;
            }
        }
        o.types << t;
        o.nullTypes << QMetaType::fromType<QString>();
    }
    o.cursor = std::move(c);
}

// The new result in place of the old one: its fields, an empty store, the totals taken
// beside it.
void TDataSet::installResult(Opening &o)
{
    emit aboutToReset();
    m_engineNames = o.names;
    m_fields.clear();
    for (const QString &f : o.names)
        m_fields << f.toLower();
    // Date columns read back as canonical text on both engines.
    for (QMetaType::Type &t : o.types)
        if (t == QMetaType::QDate || t == QMetaType::QDateTime)
            t = QMetaType::QString;
    m_types = o.types;
    m_store = std::make_unique<Store>(int(o.names.size()));
    m_store->nullTypes = std::vector<QMetaType>(o.nullTypes.begin(), o.nullTypes.end());
    m_order.clear();
    m_count = -1;
    m_sums.clear();
    takeOpeningTotals(o);
}

// The figures the aggregate beside the query gave (none: count -1, the footer then sums
// the rows) and what they cost.
void TDataSet::takeOpeningTotals(const Opening &o)
{
    m_aggregateCount = o.totals.count;
    m_totalsMs = o.totals.count >= 0 ? o.totalsMs : 0.0;
    if (o.totals.count >= 0)
        takeTotals(o.totalsFields, o.totals.sums);
}

// The first rows; the rest wait on the session for idle time. The aggregate beside the
// query runs on while rows wait. When they all came, SQLite's is not needed (the footer
// then sums them) and PostgreSQL's is taken now.
void TDataSet::readFirstRows(Opening &o)
{
    if (o.hasRows) {
        m_cursor = std::move(o.cursor);
        try {
            if (m_cursor->fetch(*m_store, m_order, FirstRows)) {
                o.session->pending << this;
                m_session = o.session;
                m_idle->start();
            } else {
                m_cursor.reset();
            }
        } catch (const DbError &e) {
            endTotalsBeside(o);
            m_cursor.reset();
            m_store.reset();
            m_order.clear();
            m_fields.clear();
            m_types.clear();
            emit reset();
            rethrowWith(e, m_sql);
        }
    }
    if (o.pgAside) {
        // (its socket is watched through the event loop of a program's thread)
        if (m_cursor && QCoreApplication::instance() && QThread::currentThread() == qApp->thread()) {
            pendPgTotals(o);
        } else {
            takePgTotals(o, *o.pgAside);
            o.pgAside = nullptr;
            takeOpeningTotals(o);
        }
    }
    if (!o.job)
        return;
    if (!m_cursor) {
        endTotalsBeside(o);
        return;
    }
    auto pending = std::make_shared<TotalsJob>();
    pending->job = o.job;
    pending->aside = o.sqliteAside;
    pending->fields = o.totalsFields;
    o.job->owner = this;
    const std::shared_ptr<SqliteAside::Job> job = o.job;
    o.sqliteAside->run(job, [job] {
        if (TDataSet *ds = job->owner)
            ds->totalsJobArrived();
    });
    o.job.reset();
    m_totalsJob = std::move(pending);
    m_totalsMs = o.totalsMs;
}

// ---------------------------------------------------------------- totals beside the query

// PostgreSQL: the aggregate on the other session goes on while the rows wait; its figures
// are taken when the session's socket tells that they are there (or when something asks
// for them first).
void TDataSet::pendPgTotals(Opening &o)
{
    TSession &on = *o.pgAside;
    o.pgAside = nullptr;
    auto pending = std::make_shared<TotalsJob>();
    pending->pg = &on;
    pending->fields = o.totalsFields;
    pending->notifier = new QSocketNotifier(PQsocket(on.pg), QSocketNotifier::Read);
    connect(pending->notifier, &QSocketNotifier::activated, this, &TDataSet::pgTotalsReadable);
    on.totalsFor = this;
    m_totalsJob = std::move(pending);
    m_totalsMs = o.totalsMs;
}

void TDataSet::pgTotalsReadable()
{
    if (!m_totalsJob || !m_totalsJob->pg)
        return;
    PGconn *pg = m_totalsJob->pg->pg;
    if (!pg || !PQconsumeInput(pg) || !PQisBusy(pg))
        waitForTotals();
}

// Whatever is to be sent on the session: a footer's aggregate still on its way there is
// taken by its dataset first.
void TDataSet::settleTotalsOn(TSession &session)
{
    if (TDataSet *ds = session.totalsFor)
        ds->waitForTotals();
}

// The connection closes with the aggregate on its way: it is dropped, and the dataset
// takes its footer's figures from its rows.
void TDataSet::totalsSessionEnded()
{
    if (!m_totalsJob)
        return;
    dropTotalsJob();
    emit totalsArrived();
}

// Sums of the fields (a view's names) into the sums of the result's columns.
void TDataSet::takeTotals(const QStringList &fields, const QVector<double> &sums) const
{
    for (int i = 0; i < fields.size() && i < sums.size(); ++i) {
        const int c = int(m_fields.indexOf(fields[i].toLower()));
        if (c >= 0)
            m_sums[c] = sums[i];
    }
}

void TDataSet::totalsJobArrived() { waitForTotals(); }

// The figures of the aggregate beside the query, waited for when they are still on their
// way: the count and sums of the same state of the data as the rows.
void TDataSet::waitForTotals() const
{
    if (!m_totalsJob)
        return;
    QElapsedTimer time;
    time.start();
    const std::shared_ptr<TotalsJob> pending = std::move(m_totalsJob);
    m_totalsJob.reset();
    if (pending->pg) {
        const TotalsFigures figures = readPgTotals(*pending->pg, int(pending->fields.size()));
        m_aggregateCount = figures.count;
        if (figures.count >= 0)
            takeTotals(pending->fields, figures.sums);
    } else {
        pending->job->owner = nullptr;
        const TotalsFigures figures = pending->job->wait();
        if (figures.count >= 0) {
            if (m_count < 0)
                m_count = figures.count;
            takeTotals(pending->fields, figures.sums);
        }
    }
    m_totalsMs += time.nsecsElapsed() / 1e6;
    emit const_cast<TDataSet *>(this)->totalsArrived();
}

// An aggregate on its way whose figures no longer fit the rows (another query, the
// dataset closed, a row changed): it stops, and its figures are never taken.
void TDataSet::dropTotalsJob() const
{
    if (!m_totalsJob)
        return;
    const std::shared_ptr<TotalsJob> pending = std::move(m_totalsJob);
    m_totalsJob.reset();
    if (pending->pg) {
        dropPgTotals(*pending->pg);
        return;
    }
    pending->job->owner = nullptr;
    if (const std::shared_ptr<SqliteAside> aside = pending->aside.lock())
        aside->cancel(pending->job);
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
        return pgWriteResult(n.main.pg, m_sql);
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
    return sqliteRunWrite(n.sqlite, s, m_sql);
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
    dropTotalsJob();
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
    m_totalsMs = 0;
    m_state = Inactive;
    m_cur = -1;
    m_eof = m_bof = true;
    emit reset();
}
