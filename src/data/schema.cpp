/*
 * Reads an SQL file, cuts it into statements and runs them in file order; the commit is reached
 * only after every one has succeeded.
 */
#include "schema.h"

#include "platform/dataset.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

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
        // Only a semicolon at the end of a trimmed line closes a statement: "a; b;" on one line
        // stays one piece, and a comment behind the semicolon leaves the statement open.
        if (line.endsWith(';')) {
            QString stmt = cur.trimmed();
            stmt.chop(1);
            if (!stmt.trimmed().isEmpty())
                out << stmt;
            cur.clear();
        }
    }
    // A last statement without a semicolon is still kept.
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

void RunSqlFile(TConnection &conn, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    const QStringList stmts = SplitSqlStatements(QString::fromUtf8(f.readAll()));
    TTransaction tx(conn);
    for (const QString &s : stmts) {
        QSqlQuery q(conn.database());
        if (!q.exec(s))
            throw DbError(QStringLiteral("%1: %2\n%3").arg(path, q.lastError().text(), s));
    }
    tx.commit();
}

QStringList BusinessSchemaFiles(bool postgresql)
{
    // The engine chooses the schema file, but both engines share the seed file, so its SQL must
    // run on either.
    return {postgresql ? QStringLiteral("business_postgresql.sql") : QStringLiteral("business_sqlite.sql"),
            QStringLiteral("business_seed.sql")};
}

QStringList LocalSchemaFiles() { return {QStringLiteral("local_sqlite.sql")}; }
