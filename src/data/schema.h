// Creating the databases from the project's SQL files (used by the setup tool and the tests).
#pragma once
#include <QString>
#include <QStringList>

class TConnection;

// Splits an SQL file into statements (";" at the end of a line closes one; "--" comments dropped).
QStringList SplitSqlStatements(const QString &text);
// Runs every statement of the file in one transaction; throws DbError on the first failure.
void RunSqlFile(TConnection &conn, const QString &path);
// The SQL files of each database, relative to the folder of the SQL files.
QStringList BusinessSchemaFiles(bool postgresql);
QStringList LocalSchemaFiles();
