/*
 * Turns a database's catalogue and rows into lists of text, so that two databases can be compared
 * as plain lists. Every read goes through query(), which throws when a statement fails, so a
 * broken read cannot pass for an empty result. The map from columns() is what contents() reads by,
 * and it may come from another database than the one being read. ScratchDb supplies an empty, open
 * database for such a comparison.
 */
#include "schemadesc.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QFile>

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace SchemaDesc {
namespace {
QStringList query(TConnection &conn, const QString &sql)
{
    QSqlQuery q(conn.database());
    if (!q.exec(sql))
        throw DbError(sql);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        // A null is written as a word to keep it apart from an empty text: 1, null and '' give
        // "1|NULL|".
        for (int c = 0; c < q.record().count(); ++c)
            cells << (q.value(c).isNull() ? QStringLiteral("NULL") : q.value(c).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// An index as its statement writes it, whatever the spelling: lower case, single blanks,
// no "if not exists".
QString normalised(QString sql)
{
    // Blanks are collapsed first, because the removal below matches single blanks only. "CREATE
    // INDEX IF NOT EXISTS  Ix ON T ( A , B )" ends as "create index ix on t(a,b)".
    sql = sql.toLower().simplified();
    sql.remove(QStringLiteral(" if not exists"));
    sql.replace(QRegularExpression(QStringLiteral("\\s*\\(\\s*")), QStringLiteral("("));
    sql.replace(QRegularExpression(QStringLiteral("\\s*\\)")), QStringLiteral(")"));
    sql.replace(QRegularExpression(QStringLiteral("\\s*,\\s*")), QStringLiteral(","));
    return sql;
}

QStringList tables(TConnection &conn)
{
    return conn.engine() == DbEngine::SQLite
               ? query(conn, "select name from sqlite_master where type='table' and name not like 'sqlite_%' order by name")
               : query(conn, "select table_name from information_schema.tables where table_schema = current_schema() "
                             "order by table_name");
}
} // namespace

QStringList describe(TConnection &conn)
{
    QStringList out;
    if (conn.engine() == DbEngine::SQLite) {
        for (const QString &t : tables(conn)) {
            // Lower case makes a type declared INTEGER equal to one declared integer.
            for (const QString &c : query(conn, "select name, type, \"notnull\", dflt_value, pk from pragma_table_info('" + t + "') order by cid"))
                out << "column " + t + ": " + c.toLower();
            for (const QString &i : query(conn, "select name from sqlite_master where type='index' and tbl_name='" + t + "' order by name")) {
                // An index SQLite makes itself for a primary key or unique constraint has a null
                // sql, so only the column list describes it. A null column name there marks an
                // expression or the rowid.
                const QStringList sql = query(conn, "select coalesce(sql, '') from sqlite_master where type='index' and name='" + i + "'");
                const QStringList cols = query(conn, "select coalesce(name, '<expr>') from pragma_index_info('" + i + "') order by seqno");
                out << "index " + t + "." + i + ": " + normalised(sql.value(0)) + " [" + cols.join(',') + "]";
            }
        }
        return out;
    }
    const QString schema = query(conn, "select current_schema()").value(0);
    for (const QString &c : query(conn, "select table_name, column_name, data_type, character_maximum_length, numeric_precision, "
                                        "numeric_scale, is_nullable, column_default, is_identity from information_schema.columns "
                                        "where table_schema = current_schema() order by table_name, ordinal_position"))
        out << "column " + c;
    // indexdef names the table with its schema, which differs between two scratch databases;
    // without the prefix their lines can be equal. The loop variable is a copy because replace()
    // edits it in place.
    for (QString i : query(conn, "select tablename, indexname, indexdef from pg_indexes where schemaname = current_schema() "
                                 "order by tablename, indexname"))
        out << "index " + i.replace(schema + '.', QString());
    // regclass leaves out the schema of a table that the search path finds.
    for (const QString &c : query(conn, "select conrelid::regclass::text, conname, pg_get_constraintdef(oid) from pg_constraint "
                                        "where connamespace = current_schema()::regnamespace order by 1, 2"))
        out << "constraint " + c;
    return out;
}

Columns columns(TConnection &conn)
{
    Columns out;
    if (conn.engine() == DbEngine::SQLite) {
        for (const QString &t : tables(conn))
            out.insert(t, query(conn, "select lower(name) from pragma_table_info('" + t + "') order by cid"));
        return out;
    }
    for (const QString &t : tables(conn))
        out.insert(t, query(conn, "select lower(column_name) from information_schema.columns where table_schema = current_schema() "
                                  "and table_name = '" + t + "' order by ordinal_position"));
    return out;
}

QStringList contents(TConnection &conn, const Columns &tables)
{
    QStringList out;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        // Naming the columns makes the fields follow the map's order, even where the table's own
        // order differs. SQL promises no row order without "order by", hence the sort.
        QStringList rows = query(conn, "select " + it.value().join(',') + " from " + it.key());
        rows.sort();
        for (const QString &r : rows)
            out << it.key() + ": " + r;
    }
    return out;
}
} // namespace SchemaDesc

namespace {
int g_scratch = 0;
}

// The counter keeps connection names apart within the process, and the process id keeps schemas of
// parallel runs apart: process 4711 with name "fresh" gives "s4711_1_fresh". The name goes into
// SQL unquoted, so it has to suit a plain identifier.
ScratchDb::ScratchDb(const QString &name) : conn(QStringLiteral("scratch_%1").arg(++g_scratch))
{
    if (TestDb::usePostgres()) {
        pgSchema = QStringLiteral("s%1_%2_%3").arg(QCoreApplication::applicationPid()).arg(g_scratch).arg(name);
        params = TestDb::newPostgresSchema(pgSchema);
    } else {
        params.engine = DbEngine::SQLite;
        params.sqliteFile = dir.filePath(name + ".db");
        QFile f(params.sqliteFile);
        if (!f.open(QIODevice::WriteOnly))
            throw DbError("cannot create " + params.sqliteFile);
    }
    conn.setParams(params);
    QString e;
    if (!conn.open(&e))
        throw DbError("scratch database: " + e);
}

ScratchDb::~ScratchDb()
{
    // Closing comes first, as open work on the connection could hold locks that the drop would
    // wait for. On SQLite pgSchema is empty and the temporary folder takes the file with it.
    conn.close();
    if (!pgSchema.isEmpty())
        TestDb::dropPostgresSchema(pgSchema);
}
