/*
 * Builds the databases that tests run on and points the program's global objects at them. The
 * environment picks the engine of the business database: a schema of its own on PostgreSQL, or a
 * file in the fixture's temporary folder. The local database is an SQLite file in either case.
 * DbFixture installs the settings and the module before it opens a connection, and its destructor
 * takes them down again. The remaining helpers return rows as text for comparison, or add triggers
 * that make chosen statements fail.
 */
#include "testdb.h"

#include "data/Global.h"
#include "data/dbware.h"
#include "data/schema.h"
#include "platform/numformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <cstdlib>

namespace TestDb {

bool usePostgres() { return qEnvironmentVariable("TARVEX_TEST_ENGINE") == QLatin1String("postgresql"); }

void requireEngine()
{
    if (!usePostgres())
        return;
    // A variable set to an empty text counts as unset here.
    if (qEnvironmentVariableIsEmpty("TARVEX_PG_HOST")) {
        if (!qEnvironmentVariableIsEmpty("TARVEX_REQUIRE_PG")) {
            qCritical("TARVEX_REQUIRE_PG is set but TARVEX_PG_HOST names no server");
            std::exit(1);
        }
        qInfo("No PostgreSQL server named (TARVEX_PG_HOST): skipped");
        std::exit(77);
    }
}

QString sqlDir() { return QStringLiteral(TARVEX_SOURCE_DIR "/db"); }

void exec(TConnection &conn, const QString &sql)
{
    QSqlQuery q(conn.database());
    if (!q.exec(sql))
        throw DbError(q.lastError().text() + "\n" + sql);
}

QVariant scalar(TConnection &conn, const QString &sql)
{
    QSqlQuery q(conn.database());
    if (!q.exec(sql))
        throw DbError(q.lastError().text() + "\n" + sql);
    return q.next() ? q.value(0) : QVariant();
}

ConnectionParams postgresParams()
{
    ConnectionParams p;
    p.engine = DbEngine::PostgreSQL;
    p.host = qEnvironmentVariable("TARVEX_PG_HOST");
    // A missing or non-numeric port reads as 0 and so becomes 5432.
    p.port = qEnvironmentVariableIntValue("TARVEX_PG_PORT");
    if (p.port == 0)
        p.port = 5432;
    p.database = qEnvironmentVariable("TARVEX_PG_DATABASE", QStringLiteral("tarvex_test"));
    p.user = qEnvironmentVariable("TARVEX_PG_USER", QStringLiteral("tarvex"));
    return p;
}

// The schema name is put into the statements unquoted, so it must be a plain identifier.
ConnectionParams newPostgresSchema(const QString &schema)
{
    ConnectionParams p = postgresParams();
    {
        TConnection admin(QStringLiteral("fixture_admin"));
        admin.setParams(p);
        QString e;
        if (!admin.open(&e))
            throw DbError("PostgreSQL test server: " + e);
        // Without cascade the server refuses to drop a schema that still holds tables.
        exec(admin, "drop schema if exists " + schema + " cascade");
        exec(admin, "create schema " + schema);
    }
    // With this search path, statements that name no schema create and find their tables in the
    // new one.
    p.sessionInit = "set search_path to " + schema;
    return p;
}

void dropPostgresSchema(const QString &schema)
{
    TConnection admin(QStringLiteral("fixture_admin"));
    admin.setParams(postgresParams());
    if (admin.open()) {
        // Destructors call this function, and an exception leaving a destructor would end the test
        // program, so a failed drop is ignored. An unreachable server is passed over in the same
        // way.
        try {
            exec(admin, "drop schema if exists " + schema + " cascade");
        } catch (...) {
        }
    }
}

} // namespace TestDb

namespace {
int g_counter = 0;

// Leaves a file of zero bytes at the path, which SQLite takes as an empty database; WriteOnly also
// empties a file already there. The file is closed on return, before a connection opens it.
ConnectionParams sqliteFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw DbError("cannot create " + path);
    ConnectionParams p;
    p.engine = DbEngine::SQLite;
    p.sqliteFile = path;
    return p;
}
} // namespace

DbFixture::DbFixture(bool withBusiness, bool withLocal)
{
    settings = new TGlobal(dir.filePath("tarvex.ini"));
    GlobalSettings = settings;
    db = new Tdbhouse();
    dbhouse = db;
    // The number keeps fixtures of one process apart: the second one in process 4711 gets schema
    // "t4711_2" or file "business2.db".
    const int n = ++g_counter;
    if (withBusiness) {
        if (TestDb::usePostgres()) {
            m_pgSchema = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
            businessParams = TestDb::newPostgresSchema(m_pgSchema);
        } else {
            businessParams = sqliteFile(dir.filePath(QStringLiteral("business%1.db").arg(n)));
        }
        // The lambda holds its own copy of the parameters and ignores its argument, so whatever
        // database name is asked for leads to this test database.
        db->businessParams = [p = businessParams](const QString &) { return p; };
        QString e;
        if (!db->ConnectBusinessDb(QStringLiteral("test"), &e))
            throw DbError("business test database: " + e);
        CreateSchema(db->adoacccon, SchemaDb::Business, TestDb::sqlDir());
    }
    if (withLocal) {
        localParams = sqliteFile(dir.filePath(QStringLiteral("local%1.afq").arg(n)));
        {
            // The program opens only a file that holds its working tables.
            TConnection make(QStringLiteral("fixture_local"));
            make.setParams(localParams);
            QString e;
            if (!make.open(&e))
                throw DbError("local test database: " + e);
            CreateSchema(make, SchemaDb::Local, TestDb::sqlDir());
        }
        QString e;
        if (!db->OpenLocalDb(localParams.sqliteFile, &e))
            throw DbError("local test database: " + e);
    }
}

DbFixture::~DbFixture()
{
    // The module goes first, while the settings still exist and before the schema behind its
    // business connection is dropped. Each global is cleared only if it still points to this
    // fixture's object, so one installed later by another fixture stays.
    delete db;
    if (dbhouse == db)
        dbhouse = nullptr;
    if (!m_pgSchema.isEmpty())
        TestDb::dropPostgresSchema(m_pgSchema);
    if (GlobalSettings == settings)
        GlobalSettings = nullptr;
    delete settings;
}

TConnection &DbFixture::business() { return db->adoacccon; }
TConnection &DbFixture::local() { return db->bdado; }

QStringList rows(DbFixture &fx, const QString &sql) { return rows(fx.business(), sql); }

QStringList rows(TConnection &conn, const QString &sql)
{
    TDataSet q(QStringLiteral("probe"), &conn);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (const QStringList &cells : rowTexts(q))
        out << cells.join('|');
    return out;
}

QStringList column(TDataSet *q, const QString &field)
{
    const int c = q->fieldIndex(field);
    // An unknown field gives a one-line list naming it, so a comparison shows the cause where an
    // empty list would look like a dataset without rows.
    if (c < 0)
        return {QStringLiteral("<no field %1 in %2>").arg(field, q->name())};
    QStringList out;
    for (int r = 0; r < q->recordCount(); ++r) {
        const QVariant v = q->value(r, c);
        // as a field reads itself: null as empty text, floating numbers in general format
        if (v.isNull())
            out << QStringLiteral("");
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            out << FormatGeneral(v.toDouble());
        else
            out << v.toString();
    }
    return out;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

void DbFixture::failInserts(const QString &table, const QString &column, const QString &value)
{
    // The value is placed between single quotes as it stands, so it must not contain one.
    failStatements(table, QStringLiteral("insert"), QStringLiteral("new.%1 = '%2'").arg(column, value));
}

void DbFixture::failDeletes(const QString &table) { failStatements(table, QStringLiteral("delete"), QStringLiteral("true")); }

void DbFixture::allowInserts(const QString &table) { allowStatements(table, QStringLiteral("insert")); }

// Kind and table form the trigger's name, so a second call for the same pair fails while the first
// trigger stands. failInserts("t", "c", "x") creates trg_fail_insert_t with the condition new.c =
// 'x'.
void DbFixture::failStatements(const QString &table, const QString &kind, const QString &condition)
{
    const QString name = QString("%1_%2").arg(kind, table);
    if (TestDb::usePostgres()) {
        // A PostgreSQL "before" row trigger has to return a row, as returning null would silently
        // skip the statement for that row. A delete has no new row, so it returns old.
        execBusiness(QString("create function fail_%1() returns trigger language plpgsql as $$ begin "
                             "if %2 then raise exception 'refused by test'; end if; "
                             "if tg_op = 'DELETE' then return old; end if; return new; end $$")
                         .arg(name, condition));
        execBusiness(QString("create trigger trg_fail_%1 before %2 on %3 for each row execute function fail_%1()")
                         .arg(name, kind, table));
    } else {
        // The condition "true" is passed as 1, SQLite having no separate boolean type.
        // raise(abort) undoes the failing statement but keeps earlier changes of the transaction.
        execBusiness(QString("create trigger trg_fail_%1 before %2 on %3 when %4 "
                             "begin select raise(abort, 'refused by test'); end")
                         .arg(name, kind, table, condition == "true" ? QString("1") : condition));
    }
}

void DbFixture::allowStatements(const QString &table, const QString &kind)
{
    const QString name = QString("%1_%2").arg(kind, table);
    // PostgreSQL trigger names belong to their table, so the drop has to name it; SQLite's syntax
    // takes the trigger name alone.
    execBusiness(QString("drop trigger trg_fail_%1%2").arg(name, TestDb::usePostgres() ? " on " + table : QString()));
}
