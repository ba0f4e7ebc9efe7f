/*
 * Builds throw-away databases for a test and removes them again. DbFixture first installs settings
 * and module as the globals, then opens each connection and loads the schema files through it. The
 * business side is either an SQLite file in the fixture's temporary directory or a private schema
 * on a PostgreSQL server. The environment is asked anew at each engine decision, so it must not
 * change while a fixture lives. The free functions turn query results into comparable texts, and
 * the trigger helpers make chosen writes fail.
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
    // Both exits end the whole process, so no later test function of the program runs.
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
    p.port = qEnvironmentVariableIntValue("TARVEX_PG_PORT");
    // An unset or non-numeric port reads as 0 and falls back to PostgreSQL's usual one.
    if (p.port == 0)
        p.port = 5432;
    p.database = qEnvironmentVariable("TARVEX_PG_DATABASE", QStringLiteral("tarvex_test"));
    p.user = qEnvironmentVariable("TARVEX_PG_USER", QStringLiteral("tarvex"));
    return p;
}

} // namespace TestDb

namespace {
// Tells apart several fixtures of one process; the process id in the schema name tells apart test
// programs running at once, as in "t4711_2".
int g_counter = 0;

void loadFiles(TConnection &conn, const QStringList &files)
{
    for (const QString &f : files)
        RunSqlFile(conn, QDir(TestDb::sqlDir()).filePath(f));
}

ConnectionParams sqliteFile(const QString &path)
{
    // Leaves an empty file, which SQLite accepts as a new database; a file already at the path is
    // truncated.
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
    // The settings are global before the module is constructed and are deleted after it, so the
    // module never outlives them.
    settings = new TGlobal(dir.filePath("tarvex.ini"));
    GlobalSettings = settings;
    db = new Tdbhouse();
    dbhouse = db;
    const int n = ++g_counter;
    if (withBusiness) {
        if (TestDb::usePostgres()) {
            m_pgSchema = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
            businessParams = TestDb::postgresParams();
            {
                // The block ends this connection before the module opens its own; the destructor
                // uses the same connection name again.
                TConnection admin(QStringLiteral("fixture_admin"));
                admin.setParams(businessParams);
                QString e;
                if (!admin.open(&e))
                    throw DbError("PostgreSQL test server: " + e);
                // A crashed earlier run with the same process id may have left a schema of this
                // name.
                TestDb::exec(admin, "drop schema if exists " + m_pgSchema + " cascade");
                TestDb::exec(admin, "create schema " + m_pgSchema);
            }
            // Set only after the admin connection has its parameters, since the schema did not
            // exist yet. It makes unqualified table names resolve to this fixture's schema.
            businessParams.sessionInit = "set search_path to " + m_pgSchema;
        } else {
            businessParams = sqliteFile(dir.filePath(QStringLiteral("business%1.db").arg(n)));
        }
        // Captures a copy, so businessParams must be complete by now, and ignores its argument:
        // whatever name is asked for leads to this database.
        db->businessParams = [p = businessParams](const QString &) { return p; };
        QString e;
        if (!db->ConnectBusinessDb(QStringLiteral("test"), &e))
            throw DbError("business test database: " + e);
        loadFiles(db->adoacccon, BusinessSchemaFiles(TestDb::usePostgres()));
    }
    if (withLocal) {
        localParams = sqliteFile(dir.filePath(QStringLiteral("local%1.afq").arg(n)));
        QString e;
        if (!db->OpenLocalDb(localParams.sqliteFile, &e))
            throw DbError("local test database: " + e);
        loadFiles(db->bdado, LocalSchemaFiles());
    }
}

DbFixture::~DbFixture()
{
    // The module goes before the schema is dropped, because a transaction still open on its
    // connection would hold locks that the drop waits for.
    delete db;
    if (dbhouse == db)
        dbhouse = nullptr;
    if (!m_pgSchema.isEmpty()) {
        TConnection admin(QStringLiteral("fixture_admin"));
        ConnectionParams p = TestDb::postgresParams();
        admin.setParams(p);
        if (admin.open()) {
            // An exception leaving a destructor would terminate the program, so a failed drop is
            // swallowed and the schema stays.
            try {
                TestDb::exec(admin, "drop schema if exists " + m_pgSchema + " cascade");
            } catch (...) {
            }
        }
    }
    // Cleared only while it still points here, so settings installed by someone else meanwhile are
    // kept.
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
    // An unknown field gives one telling entry instead of an empty list, so a comparison fails
    // with the field and dataset named and cannot pass as "no rows".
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
    // PostgreSQL needs a trigger function that tests the value itself, SQLite does it with a when
    // clause. Names and value are pasted into the SQL, so the value must hold no single quote. The
    // trigger is named after the table alone, so a second rule for that table would clash with the
    // first.
    if (TestDb::usePostgres()) {
        execBusiness(QString("create function fail_%1() returns trigger language plpgsql as $$ begin "
                             "if new.%2 = '%3' then raise exception 'refused by test'; end if; return new; end $$")
                         .arg(table, column, value));
        execBusiness(QString("create trigger trg_fail_%1 before insert on %1 for each row execute function fail_%1()").arg(table));
    } else {
        execBusiness(QString("create trigger trg_fail_%1 before insert on %1 when new.%2 = '%3' "
                             "begin select raise(abort, 'refused by test'); end")
                         .arg(table, column, value));
    }
}

void DbFixture::failDeletes(const QString &table)
{
    // The triggers fire for each row, so a delete that matches no row still succeeds.
    if (TestDb::usePostgres()) {
        execBusiness(QString("create function faildel_%1() returns trigger language plpgsql as $$ begin "
                             "raise exception 'refused by test'; end $$").arg(table));
        execBusiness(QString("create trigger trg_faildel_%1 before delete on %1 for each row execute function faildel_%1()").arg(table));
    } else {
        execBusiness(QString("create trigger trg_faildel_%1 before delete on %1 begin select raise(abort, 'refused by test'); end")
                         .arg(table));
    }
}

void DbFixture::allowInserts(const QString &table)
{
    // PostgreSQL trigger names belong to a table and the drop must name it, as in "drop trigger
    // trg_fail_w_gysmcb on w_gysmcb"; SQLite takes the name alone. A trigger from failDeletes()
    // has another name and stays.
    execBusiness(QString("drop trigger trg_fail_%1%2").arg(table, TestDb::usePostgres() ? " on " + table : QString()));
}
