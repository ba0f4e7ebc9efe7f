// Creating the databases from the project's SQL files and carrying kept databases to the
// program's schema version (used by the setup tool, the program's start and the tests).
//
// Each database stores its schema version in a one-row table of its own, schema_version
// (db, version), written by the setup. The full SQL files in the SQL folder describe the
// newest version; every change of a schema after version 1 is one upgrade step per engine in
// the folder upgrades/, named NNNN_business_sqlite.sql, NNNN_business_postgresql.sql and
// NNNN_local_sqlite.sql, where NNNN is the version the step brings the database to. A
// database that holds the program's tables but no version is version 1.
#pragma once
#include "platform/dataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The schema versions this program works with. A new upgrade step raises its database's
// number here (a test compares them with the step files present).
inline constexpr int BusinessSchemaVersion = 2;
inline constexpr int LocalSchemaVersion = 1;

enum class SchemaDb { Business, Local };

// The version this program works with for the database.
int ProgramSchemaVersion(SchemaDb db);

// Splits an SQL file into statements (";" at the end of a line closes one; "--" comments dropped).
QStringList SplitSqlStatements(const QString &text);
// Runs every statement of the file in one transaction; throws DbError on the first failure.
void RunSqlFile(TConnection &conn, const QString &path);
// The SQL files of each database, relative to the folder of the SQL files.
QStringList BusinessSchemaFiles(bool postgresql);
QStringList LocalSchemaFiles();
QStringList SchemaFiles(SchemaDb db, DbEngine engine);

// The versions of the upgrade steps present in the SQL folder for the database on the
// engine, ascending.
QList<int> SchemaSteps(const QString &sqlDir, SchemaDb db, DbEngine engine);
// The path of one step's file (whether or not it exists).
QString SchemaStepFile(const QString &sqlDir, SchemaDb db, DbEngine engine, int version);
// The newest version the SQL folder describes: its highest step, or 1.
int NewestSchemaVersion(const QString &sqlDir, SchemaDb db, DbEngine engine);

// The version the database stores; 1 for one that holds the program's tables but no
// version; 0 for one that is not that database of the program (empty, or another
// database's tables). Reads only; throws DbError when it cannot read.
int StoredSchemaVersion(TConnection &conn, SchemaDb db);
// The same version together with whether the database holds its version row (one of
// version 1 made before the versions were stored has none): what a caller that checks the
// version and then upgrades reads once and hands to UpgradeSchema.
struct StoredSchema {
    int version = 0;
    bool hasVersionRow = false;
};
StoredSchema ReadStoredSchema(TConnection &conn, SchemaDb db);

// Loads the full SQL files of the folder into an empty database and marks it with the
// folder's newest version, all in one transaction; throws DbError and leaves the database
// as it was on failure.
void CreateSchema(TConnection &conn, SchemaDb db, const QString &sqlDir);

// Carries a database of the program from its stored version to the folder's newest one:
// each step runs in one transaction together with its version, so a step that fails leaves
// the database at the version before it, whole. A database without a version is marked
// with version 1 first. Each step done is told to progress ("NNNN" and the step's file).
// Returns the version the database was at; throws SchemaError when the database is not
// one of the program, is newer than the folder or a step is missing, DbError when a step
// fails. The first form reads the stored version itself; the second takes it as the
// caller read it on the same connection.
class SchemaError : public DbError {
public:
    using DbError::DbError;
};
using SchemaProgress = std::function<void(int version, const QString &file)>;
int UpgradeSchema(TConnection &conn, SchemaDb db, const QString &sqlDir, const SchemaProgress &progress = {});
int UpgradeSchema(TConnection &conn, SchemaDb db, const QString &sqlDir, const StoredSchema &stored,
                  const SchemaProgress &progress = {});
