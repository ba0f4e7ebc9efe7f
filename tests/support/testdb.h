// Fresh databases for tests, on SQLite or on the PostgreSQL server the environment names.
#pragma once
#include "platform/dataset.h"

#include <QTemporaryDir>
#include <QVariant>
#include <memory>

class Tdbhouse;
class TGlobal;

namespace TestDb {
// True when this run of a database test is the PostgreSQL one.
bool usePostgres();
// Call in initTestCase(): a PostgreSQL run without a server exits with 77 (skipped),
// or fails when TARVEX_REQUIRE_PG is set.
void requireEngine();
// The project's SQL files.
QString sqlDir();
// Runs one statement on a connection; throws DbError.
void exec(TConnection &conn, const QString &sql);
// Reads the first column of the first row (an invalid QVariant when there is none).
QVariant scalar(TConnection &conn, const QString &sql);
// Parameters of the test server (PostgreSQL) from the environment.
ConnectionParams postgresParams();
// A new empty schema of that name on the test server (dropped first if it is there), and
// the parameters that work in it; dropPostgresSchema drops it again.
ConnectionParams newPostgresSchema(const QString &schema);
void dropPostgresSchema(const QString &schema);
} // namespace TestDb

// A database module with both connections open on fresh databases built from the
// project's SQL files, and settings in a temporary .ini file. Installs itself as the
// program-wide dbhouse and GlobalSettings for its lifetime.
class DbFixture {
public:
    explicit DbFixture(bool business = true, bool local = true);
    ~DbFixture();
    DbFixture(const DbFixture &) = delete;
    DbFixture &operator=(const DbFixture &) = delete;

    Tdbhouse *db = nullptr;
    TGlobal *settings = nullptr;
    QTemporaryDir dir;
    ConnectionParams businessParams;
    ConnectionParams localParams;

    TConnection &business();
    TConnection &local();
    void execBusiness(const QString &sql) { TestDb::exec(business(), sql); }
    void execLocal(const QString &sql) { TestDb::exec(local(), sql); }
    QVariant scalarBusiness(const QString &sql) { return TestDb::scalar(business(), sql); }
    QVariant scalarLocal(const QString &sql) { return TestDb::scalar(local(), sql); }
    // A business-database insert into the table fails (with a database error) while its
    // column holds the value; allowInserts ends that.
    void failInserts(const QString &table, const QString &column, const QString &value);
    void allowInserts(const QString &table);
    // Every business-database delete from the table fails (with a database error).
    void failDeletes(const QString &table);
    // A business-database statement of the kind ("insert", "update" or "delete") on the
    // table fails (with a database error) while the condition over the row holds (new.…
    // for inserts and updates, old.… for updates and deletes; "true" for every row);
    // allowStatements ends that.
    void failStatements(const QString &table, const QString &kind, const QString &condition);
    void allowStatements(const QString &table, const QString &kind);

private:
    QString m_pgSchema;
};

// Every row of a business-database query as its fields' texts joined by '|'.
QStringList rows(DbFixture &fx, const QString &sql);
// The same on a connection (fx.local() for the local database).
QStringList rows(TConnection &conn, const QString &sql);
// The first column of a business-database query's first row as a number (a count).
inline int count(DbFixture &fx, const QString &sql) { return fx.scalarBusiness(sql).toInt(); }

// The texts of one field in every row of an open dataset, in order; the current row stays
// where it is.
QStringList column(TDataSet *q, const QString &field);

// The list in sorted order (for comparing sets of names).
QStringList sorted(QStringList list);
