/*
 * Feeds rows of typed values into SQLite or PostgreSQL through one interface, with the engine
 * chosen once in MakeBulkWriter. A writer owns the tables it hands out; for each row the caller
 * gives one value per column in the declared order and then calls endRow(), which throws if the
 * number of values is wrong. With SQLite a row is inserted at endRow(), while with PostgreSQL it
 * is only buffered and spooled, so nothing reaches the server before finish(). The table pointers
 * stay valid as long as the writer lives.
 */
#include "bulkwriter.h"

#include "platform/dataset.h"

#include <QDir>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <libpq-fe.h>
#include <sqlite3.h>

QList<BulkTable *> BulkWriter::tables() const
{
    QList<BulkTable *> out;
    for (const auto &t : m_tables)
        out << t.get();
    return out;
}

namespace {

// ---------------------------------------------------------------- SQLite

class SqliteTable : public BulkTable {
public:
    SqliteTable(sqlite3 *db, const QString &name, const QStringList &columns) : m_db(db), m_count(int(columns.size()))
    {
        m_name = name;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // The names go in unquoted, so they must be plain identifiers; only the values are bound.
        const QByteArray sql = QStringLiteral("insert into %1(%2) values(%3)")
                                   .arg(name, columns.join(','), marks.join(','))
                                   .toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)) + "\n" + QString::fromUtf8(sql));
    }
    ~SqliteTable() override { sqlite3_finalize(m_stmt); }

    void text(const QString &v) override
    {
        const QByteArray b = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is gone when the
        // method returns.
        sqlite3_bind_text(m_stmt, ++m_col, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void real(double v) override { sqlite3_bind_double(m_stmt, ++m_col, v); }
    void integer(qint64 v) override { sqlite3_bind_int64(m_stmt, ++m_col, v); }
    void date(const QDate &v) override { text(v.toString(QStringLiteral("yyyy-MM-dd"))); }
    void null() override { sqlite3_bind_null(m_stmt, ++m_col); }
    void endRow() override
    {
        // m_col counts each value given, even one past the last placeholder, so both short and
        // long rows stop here before the insert.
        if (m_col != m_count)
            throw DbError(QStringLiteral("%1: a row of %2 values for %3 columns").arg(m_name).arg(m_col).arg(m_count));
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)) + " (" + m_name + ")");
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_col = 0;
        ++m_rows;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    int m_count;
    int m_col = 0;
};

class SqliteWriter : public BulkWriter {
public:
    explicit SqliteWriter(sqlite3 *db) : m_db(db)
    {
        // The indexes of the large tables stay in memory while they are filled.
        sqlite3_exec(m_db, "PRAGMA cache_size=-524288", nullptr, nullptr, nullptr);
    }
    // A negative cache_size is in KiB: 524288 KiB is 512 MiB while filling, and about 2 MB is set
    // again here.
    ~SqliteWriter() override { sqlite3_exec(m_db, "PRAGMA cache_size=-2000", nullptr, nullptr, nullptr); }
    BulkTable *table(const QString &name, const QStringList &columns) override
    {
        m_tables.push_back(std::make_unique<SqliteTable>(m_db, name, columns));
        return m_tables.back().get();
    }
    void finish() override {}

private:
    sqlite3 *m_db;
};

// ---------------------------------------------------------------- PostgreSQL

class CopyTable : public BulkTable {
public:
    CopyTable(const QString &name, const QStringList &columns) : m_columns(columns)
    {
        m_name = name;
        m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/tarvex-bulk-XXXXXX"));
        if (!m_file.open())
            throw DbError(QStringLiteral("Cannot create a temporary file for %1").arg(name));
        m_buf.reserve(1 << 20);
    }

    void text(const QString &v) override
    {
        sep();
        const QByteArray b = v.toUtf8();
        for (char c : b) {
            // Tab, newline and backslash have a meaning in COPY text, so they are escaped; a text
            // of backslash and N gets a second backslash and is not read as null. Going byte by
            // byte is correct because these ASCII codes never occur inside a multi-byte UTF-8
            // character.
            switch (c) {
            case '\\': m_buf += "\\\\"; break;
            case '\t': m_buf += "\\t"; break;
            case '\n': m_buf += "\\n"; break;
            case '\r': m_buf += "\\r"; break;
            default: m_buf += c;
            }
        }
    }
    void real(double v) override
    {
        sep();
        // 17 significant digits bring back exactly the same double when the text is parsed.
        m_buf += QByteArray::number(v, 'g', 17);
    }
    void integer(qint64 v) override
    {
        sep();
        m_buf += QByteArray::number(v);
    }
    void date(const QDate &v) override
    {
        sep();
        m_buf += v.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    }
    void null() override
    {
        sep();
        m_buf += "\\N";
    }
    void endRow() override
    {
        if (m_col != m_columns.size())
            throw DbError(QStringLiteral("%1: a row of %2 values for %3 columns").arg(m_name).arg(m_col).arg(m_columns.size()));
        m_col = 0;
        m_buf += '\n';
        m_first = true;
        ++m_rows;
        // Only whole rows are spooled, so the buffer passes 1 MiB by at most one row.
        if (m_buf.size() > (1 << 20))
            flush();
    }

    void load(PGconn *pg)
    {
        flush();
        m_file.seek(0);
        const QByteArray sql = QStringLiteral("copy %1(%2) from stdin").arg(m_name, m_columns.join(',')).toUtf8();
        PGresult *r = PQexec(pg, sql.constData());
        if (PQresultStatus(r) != PGRES_COPY_IN) {
            const QString e = QString::fromUtf8(PQerrorMessage(pg));
            PQclear(r);
            throw DbError(e);
        }
        PQclear(r);
        while (!m_file.atEnd()) {
            // A chunk may end in the middle of a row or a character; COPY treats the chunks as one
            // stream.
            const QByteArray chunk = m_file.read(1 << 20);
            if (PQputCopyData(pg, chunk.constData(), int(chunk.size())) != 1)
                throw DbError(QString::fromUtf8(PQerrorMessage(pg)));
        }
        if (PQputCopyEnd(pg, nullptr) != 1)
            throw DbError(QString::fromUtf8(PQerrorMessage(pg)));
        QString error;
        // Rows the server refuses are reported here, and the results must be read until null or
        // the connection accepts no further command.
        while ((r = PQgetResult(pg)) != nullptr) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                error = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
        }
        if (!error.isEmpty())
            throw DbError(error + " (" + m_name + ")");
    }

private:
    void sep()
    {
        // Each value method calls this first: it counts the column and puts the tab before every
        // value but the row's first.
        ++m_col;
        if (!m_first)
            m_buf += '\t';
        m_first = false;
    }
    void flush()
    {
        if (m_file.write(m_buf) != m_buf.size())
            throw DbError(QStringLiteral("Cannot write the temporary file of %1").arg(m_name));
        m_buf.clear();
    }

    QStringList m_columns;
    QTemporaryFile m_file;
    QByteArray m_buf;
    bool m_first = true;
    int m_col = 0;
};

class CopyWriter : public BulkWriter {
public:
    explicit CopyWriter(PGconn *pg) : m_pg(pg) {}
    BulkTable *table(const QString &name, const QStringList &columns) override
    {
        m_tables.push_back(std::make_unique<CopyTable>(name, columns));
        return m_tables.back().get();
    }
    void finish() override
    {
        // Tables load in the order they were begun. The cast holds because table() above puts only
        // CopyTable objects into the list.
        for (auto &t : m_tables)
            static_cast<CopyTable *>(t.get())->load(m_pg);
    }

private:
    PGconn *m_pg;
};

template <typename Handle>
Handle nativeHandle(TConnection &conn, const char *typeName)
{
    const QVariant v = conn.database().driver()->handle();
    // The cast below is unchecked, so the type name must match Handle exactly; an invalid handle
    // or another driver's type throws here.
    if (!v.isValid() || qstrcmp(v.typeName(), typeName) != 0)
        throw DbError(QStringLiteral("The connection gives no %1 handle").arg(QLatin1String(typeName)));
    return *static_cast<const Handle *>(v.constData());
}

} // namespace

std::unique_ptr<BulkWriter> MakeBulkWriter(TConnection &conn)
{
    if (conn.engine() == DbEngine::PostgreSQL)
        return std::make_unique<CopyWriter>(nativeHandle<PGconn *>(conn, "pg_conn*"));
    return std::make_unique<SqliteWriter>(nativeHandle<sqlite3 *>(conn, "sqlite3*"));
}
