// The cursors of the two engines: the rows of an executed query not read yet.
// Internal to src/platform.
#pragma once

#include "rowstore.h"

// ---------------------------------------------------------------- cursors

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
                // The cell's value read once (each sqlite3_column_ call takes the
                // connection's lock; the value's own accessors do not, and this
                // connection is read on this thread alone).
                sqlite3_value *v = sqlite3_column_value(m_st, c);
                switch (sqlite3_value_type(v)) {
                case SQLITE_INTEGER:
                    s.setInt(row, c, sqlite3_value_int64(v), true);
                    break;
                case SQLITE_FLOAT:
                    s.setDouble(row, c, sqlite3_value_double(v));
                    break;
                case SQLITE_TEXT: {
                    const char *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
                    s.setTextUtf8(row, c, t, sqlite3_value_bytes(v));
                    break;
                }
                case SQLITE_BLOB: {
                    const void *b = sqlite3_value_blob(v);
                    s.setBlob(row, c, QByteArray(static_cast<const char *>(b), sqlite3_value_bytes(v)));
                    break;
                }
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
        if (m_mayCancel)
            pgCancel(m_pg);
        pgDrain(m_pg);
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
            pgDrain(m_pg);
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
        pgDrain(m_pg);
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

// ---------------------------------------------------------------- opening a query

// The aggregate of a footer on its way: on SQLite's second connection, or on PostgreSQL's
// other session, whose socket tells when the result is there.
struct TDataSet::TotalsJob {
    TotalsJob() = default;
    TotalsJob(const TotalsJob &) = delete;
    TotalsJob &operator=(const TotalsJob &) = delete;
    ~TotalsJob()
    {
        // possibly from a signal of its own: deleted once that has returned
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    std::shared_ptr<SqliteAside::Job> job;
    std::weak_ptr<SqliteAside> aside;
    TSession *pg = nullptr;
    QSocketNotifier *notifier = nullptr;
    QStringList fields;
};

// What open() has done so far: the statement, the aggregate beside it, the engine's cursor.
struct TDataSet::Opening {
    Opening() = default;
    Opening(const Opening &) = delete;
    Opening &operator=(const Opening &) = delete;
    // An aggregate begun and never handed over (an open that failed) ends its read.
    ~Opening()
    {
        if (job)
            sqliteAside->abandon(job);
        if (pgAside) {
            pgDrain(pgAside->pg);
            pgAside->busy = false;
        }
    }

    TSession *session = nullptr;
    bool pg = false;
    EngineStatement statement;

    // The footer's aggregate beside the query: the fields it sums, where it runs (the other
    // PostgreSQL session, SQLite's second connection), what it gave and what it cost.
    QStringList totalsFields;
    EngineStatement aggregate;
    TSession *pgAside = nullptr;
    std::shared_ptr<SqliteAside> sqliteAside;
    std::shared_ptr<SqliteAside::Job> job;
    qint64 dataVersion = -1;   // SQLite: the file's version before the query
    TotalsFigures totals;
    double totalsMs = 0.0;
    QElapsedTimer totalsTime;

    // The engine's cursor and what its first result tells of the fields.
    std::unique_ptr<Cursor> cursor;
    bool hasRows = false;
    QStringList names;
    QVector<QMetaType::Type> types;
    QVector<QMetaType> nullTypes;
};
