/*
 * Creates a database from the full SQL files or carries an existing one forward step by step, and
 * records the version reached in schema_version. SQL text goes from disk through the splitter into
 * a list of statements, and that list is run inside a transaction held by the caller. Files are
 * read and checked before a transaction opens, so a missing or unreadable file stops the work
 * while the database is still untouched. The version row is written in the same transaction as the
 * statements it vouches for, so the two cannot disagree. File names are built from the database
 * and engine names, which ties the helpers here to the naming in the SQL folder.
 */
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {
const QString VersionTable = QStringLiteral("schema_version");

QString dbName(SchemaDb db) { return db == SchemaDb::Business ? QStringLiteral("business") : QStringLiteral("local"); }

// The result is part of the step file names, so changing a word here means renaming the files in
// upgrades/.
QString engineName(DbEngine engine)
{
    return engine == DbEngine::PostgreSQL ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

// A table that only that database of the program holds: the operators of the business
// database, the customer print buffer of the local one.
QString signatureTable(SchemaDb db) { return db == SchemaDb::Business ? QStringLiteral("userk") : QStringLiteral("tb_khb"); }

// An unreadable file throws, while a file with nothing but comments and blank lines gives an empty
// list, which runs as a step that changes no tables.
QStringList readStatements(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    return SplitSqlStatements(QString::fromUtf8(f.readAll()));
}

// Opens no transaction of its own: the caller holds one, and the throw on the first failing
// statement leaves it before its commit. The message carries the path, the driver's text and the
// statement, since a file may hold many.
void runStatements(TConnection &conn, const QString &path, const QStringList &statements)
{
    for (const QString &s : statements) {
        QSqlQuery q(conn.database());
        if (!q.exec(s))
            throw DbError(QStringLiteral("%1: %2\n%3").arg(path, q.lastError().text(), s));
    }
}

// The version table is the upgrade's own: it belongs to no version of the schema, so the
// full files and the steps leave it alone.
void ensureVersionTable(TConnection &conn)
{
    execUnprepared(conn, QStringLiteral("create table if not exists schema_version "
                                        "(db varchar(20) not null primary key, version integer not null)"));
}

// A plain insert, with db as the primary key: a second row for the same database is refused, so
// callers use this where no row exists yet. Later versions are written by the update in
// UpgradeSchema.
void insertVersion(TConnection &conn, SchemaDb db, int version)
{
    TDataSet q(QStringLiteral("schema_version"), &conn);
    q.setSql(QStringLiteral("insert into schema_version (db, version) values (:db, :v)"));
    q.setParam(QStringLiteral("db"), dbName(db));
    q.setParam(QStringLiteral("v"), version);
    q.execSql();
}

// The stored version row's value, or 0 when there is none.
int versionRow(TConnection &conn, SchemaDb db)
{
    // Selecting from a table that does not exist would be an error, and a version 1 database may
    // well lack it, so its absence is answered with 0 first.
    if (!tableExists(conn, VersionTable))
        return 0;
    TDataSet q(QStringLiteral("schema_version"), &conn);
    q.setSql(QStringLiteral("select version from schema_version where db = :db"));
    q.setParam(QStringLiteral("db"), dbName(db));
    q.open();
    const int v = q.isEmpty() ? 0 : int(q.field(0).asInteger());
    q.close();
    return v;
}
} // namespace

int ProgramSchemaVersion(SchemaDb db) { return db == SchemaDb::Business ? BusinessSchemaVersion : LocalSchemaVersion; }

// Works line by line, not by parsing SQL. A semicolon closes a statement only as the last
// character of a trimmed line: "a;" followed by "b;" gives two statements, while "a; b;" on one
// line stays one. A comment is dropped only when it fills its line; one after a semicolon would
// keep the statement open.
QStringList SplitSqlStatements(const QString &text)
{
    QStringList out;
    QString cur;
    const QStringList lines = QString(text).replace("\r\n", "\n").split('\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith("--"))
            continue;
        cur += raw + '\n';
        if (line.endsWith(';')) {
            QString stmt = cur.trimmed();
            // The trimmed text ends with the semicolon just found, so this removes exactly that
            // character. A line holding nothing but ";" then leaves an empty text, which is
            // skipped.
            stmt.chop(1);
            if (!stmt.trimmed().isEmpty())
                out << stmt;
            cur.clear();
        }
    }
    // The last statement of a file may lack its semicolon; it is still taken.
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

void RunSqlFile(TConnection &conn, const QString &path)
{
    const QStringList stmts = readStatements(path);
    TTransaction tx(conn);
    runStatements(conn, path, stmts);
    tx.commit();
}

QStringList BusinessSchemaFiles(bool postgresql)
{
    return {postgresql ? QStringLiteral("business_postgresql.sql") : QStringLiteral("business_sqlite.sql"),
            QStringLiteral("business_seed.sql")};
}

QStringList LocalSchemaFiles() { return {QStringLiteral("local_sqlite.sql")}; }

QStringList SchemaFiles(SchemaDb db, DbEngine engine)
{
    return db == SchemaDb::Business ? BusinessSchemaFiles(engine == DbEngine::PostgreSQL) : LocalSchemaFiles();
}

// The number is padded to four digits to match the pattern in SchemaSteps: version 2 of the
// business database on SQLite gives upgrades/0002_business_sqlite.sql.
QString SchemaStepFile(const QString &sqlDir, SchemaDb db, DbEngine engine, int version)
{
    // The local database is an SQLite file on both engines of the business database.
    const QString e = db == SchemaDb::Local ? QStringLiteral("sqlite") : engineName(engine);
    return QDir(sqlDir).filePath(QStringLiteral("upgrades/%1_%2_%3.sql").arg(version, 4, 10, QLatin1Char('0')).arg(dbName(db), e));
}

QList<int> SchemaSteps(const QString &sqlDir, SchemaDb db, DbEngine engine)
{
    const QString e = db == SchemaDb::Local ? QStringLiteral("sqlite") : engineName(engine);
    const QRegularExpression name(QStringLiteral("^(\\d{4})_%1_%2\\.sql$").arg(dbName(db), e));
    QList<int> out;
    const QStringList files = QDir(QDir(sqlDir).filePath(QStringLiteral("upgrades"))).entryList(QDir::Files, QDir::Name);
    for (const QString &f : files) {
        const QRegularExpressionMatch m = name.match(f);
        // Version 1 is the starting point and has no step, so files numbered 0000 or 0001 are
        // ignored.
        if (m.hasMatch() && m.captured(1).toInt() >= 2)
            out << m.captured(1).toInt();
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Looks at the highest step alone, so a gap in the numbers goes unnoticed here; UpgradeSchema
// finds it when it collects the files.
int NewestSchemaVersion(const QString &sqlDir, SchemaDb db, DbEngine engine)
{
    const QList<int> steps = SchemaSteps(sqlDir, db, engine);
    return steps.isEmpty() ? 1 : steps.last();
}

// A stored row decides by itself. Without one the signature table tells a version 1 database from
// a foreign or empty one, and hasVersionRow stays false so that UpgradeSchema knows it must insert
// the row.
StoredSchema ReadStoredSchema(TConnection &conn, SchemaDb db)
{
    const int v = versionRow(conn, db);
    if (v > 0)
        return {v, true};
    // Made before the version was stored: version 1 when it holds the program's tables.
    return {tableExists(conn, signatureTable(db)) ? 1 : 0, false};
}

int StoredSchemaVersion(TConnection &conn, SchemaDb db) { return ReadStoredSchema(conn, db).version; }

void CreateSchema(TConnection &conn, SchemaDb db, const QString &sqlDir)
{
    // All files are read before the transaction begins, in the order of SchemaFiles: for the
    // business database the tables come before the seed rows.
    QList<QPair<QString, QStringList>> files;
    for (const QString &f : SchemaFiles(db, conn.engine())) {
        const QString path = QDir(sqlDir).filePath(f);
        files << qMakePair(path, readStatements(path));
    }
    const int newest = NewestSchemaVersion(sqlDir, db, conn.engine());
    TTransaction tx(conn);
    for (const auto &f : files)
        runStatements(conn, f.first, f.second);
    ensureVersionTable(conn);
    insertVersion(conn, db, newest);
    tx.commit();
}

int UpgradeSchema(TConnection &conn, SchemaDb db, const QString &sqlDir, const SchemaProgress &progress)
{
    return UpgradeSchema(conn, db, sqlDir, ReadStoredSchema(conn, db), progress);
}

int UpgradeSchema(TConnection &conn, SchemaDb db, const QString &sqlDir, const StoredSchema &storedSchema,
                  const SchemaProgress &progress)
{
    const int stored = storedSchema.version;
    if (stored == 0)
        throw SchemaError(QStringLiteral("it holds no tables of the program's %1 database").arg(dbName(db)));
    const int newest = NewestSchemaVersion(sqlDir, db, conn.engine());
    if (stored > newest)
        throw SchemaError(QStringLiteral("its schema version %1 is newer than version %2 of the SQL files in %3: "
                                         "it was made or upgraded by a later program")
                              .arg(stored).arg(newest).arg(QDir::toNativeSeparators(sqlDir)));
    // Every step from the stored version on must be there before the first one runs.
    QList<QPair<QString, QStringList>> steps;
    // Collects the files for stored + 1 up to newest: from 1 to 3 these are steps 2 and 3. When
    // both versions are equal the list stays empty and no step runs.
    for (int v = stored + 1; v <= newest; ++v) {
        const QString path = SchemaStepFile(sqlDir, db, conn.engine(), v);
        if (!QFile::exists(path))
            throw SchemaError(QStringLiteral("the upgrade step %1 is missing").arg(QDir::toNativeSeparators(path)));
        steps << qMakePair(path, readStatements(path));
    }
    // Committed on its own before the steps, because each step updates an existing row and would
    // match none without it. This also marks a database that needs no step.
    if (!storedSchema.hasVersionRow) {
        TTransaction tx(conn);
        ensureVersionTable(conn);
        insertVersion(conn, db, stored);
        tx.commit();
    }
    // Follows the version reached so far, while stored keeps the starting version for the return
    // value.
    int at = stored;
    for (const auto &step : steps) {
        TTransaction tx(conn);
        // The version row first: a second setup running at the same time waits here, and
        // finds the step done when it may go on.
        TDataSet q(QStringLiteral("schema_version"), &conn);
        q.setSql(QStringLiteral("update schema_version set version = :to where db = :db and version = :from"));
        q.setParam(QStringLiteral("to"), at + 1);
        q.setParam(QStringLiteral("db"), dbName(db));
        q.setParam(QStringLiteral("from"), at);
        // The update matches only while the row still holds the version this run expects. Zero
        // rows means another run has moved it, and executing the step's statements again could
        // fail or change data twice.
        if (q.execSql() != 1)
            throw SchemaError(QStringLiteral("its schema version changed while the upgrade ran (another setup?): "
                                             "run the setup again"));
        runStatements(conn, step.first, step.second);
        tx.commit();
        ++at;
        // Told after the commit, so a reported step is already permanent even if a later one
        // fails.
        if (progress)
            progress(at, step.first);
    }
    return stored;
}
