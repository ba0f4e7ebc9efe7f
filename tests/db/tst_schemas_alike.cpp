// The business schema of both engines: the same tables with the same columns, table by table;
// and a database of the first version carried forward by the upgrade steps holds the same
// schema as one made fresh from the full files.
#include "schemadesc.h"
#include "testdb.h"

#include "data/dbware.h"
#include "data/schema.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

namespace {
using Tables = QMap<QString, QStringList>;   // table -> its columns in order (lower case)

// The tables and columns that the CREATE TABLE statements of an SQL file define.
Tables tablesOfFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    // The whole statement has to be one CREATE TABLE: the greedy body runs to the last closing
    // parenthesis, and the dot option lets it span lines. The name must follow the word table
    // directly, and statements of other sorts fail the match and are skipped.
    static const QRegularExpression create(QStringLiteral("^\\s*create\\s+table\\s+(\\w+)\\s*\\((.*)\\)\\s*;?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    // Table-level constraints are items of the body too, but not columns. The word boundary keeps
    // a column such as check_date, whose name only begins like a keyword.
    static const QRegularExpression constraint(QStringLiteral("^(primary|unique|constraint|foreign|check)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    Tables out;
    for (const QString &statement : SplitSqlStatements(QString::fromUtf8(f.readAll()))) {
        const QRegularExpressionMatch m = create.match(statement);
        if (!m.hasMatch())
            continue;
        // the body's items split at the commas outside parentheses (numeric(19,0))
        QStringList items;
        QString item;
        // For "a numeric(19,0), b text" depth is 1 at the first comma, which stays in the item,
        // and 0 at the second, which ends it. The result is "a numeric(19,0)" and "b text".
        int depth = 0;
        for (QChar c : m.captured(2)) {
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            if (c == ',' && depth == 0) {
                items << item.trimmed();
                item.clear();
            } else {
                item += c;
            }
        }
        // No comma follows the last item, so it is still pending when the loop ends.
        items << item.trimmed();
        QStringList columns;
        // The first word of an item is the column name. Quotes and case are dropped, so "Id" in
        // one file equals id in the other.
        for (const QString &i : items)
            if (!i.isEmpty() && !constraint.match(i).hasMatch())
                columns << i.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).remove('"').toLower();
        out.insert(m.captured(1).toLower(), columns);
    }
    return out;
}

QString schemaFile(bool postgresql)
{
    return TestDb::sqlDir() + '/' + BusinessSchemaFiles(postgresql).first();
}

// The tables and columns the engine holds after the schema was loaded.
Tables tablesOfEngine(TConnection &conn)
{
    Tables out;
    QSqlQuery q(conn.database());
    if (TestDb::usePostgres()) {
        // The order by matters: columns are appended as they arrive, and the comparison with the
        // file is sensitive to their order.
        q.exec("select table_name, column_name from information_schema.columns "
               "where table_schema = current_schema() order by table_name, ordinal_position");
        while (q.next())
            out[q.value(0).toString().toLower()] << q.value(1).toString().toLower();
        return out;
    }
    // Names beginning with sqlite_ belong to the engine itself, such as sqlite_sequence for
    // autoincrement columns, and no schema file defines them.
    q.exec("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'");
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    for (const QString &t : names) {
        QSqlQuery c(conn.database());
        c.exec("pragma table_info(" + t + ")");
        QStringList columns;
        while (c.next())
            columns << c.value(1).toString().toLower();
        out.insert(t.toLower(), columns);
    }
    return out;
}
} // namespace

class TstSchemasAlike : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void bothFilesDefineTheSameTables()
    {
        const Tables sqlite = tablesOfFile(schemaFile(false));
        const Tables pg = tablesOfFile(schemaFile(true));
        // If the pattern stopped matching, both maps would be empty and still compare equal. The
        // lower bound makes that case fail.
        QVERIFY(sqlite.size() > 60);
        QCOMPARE(sqlite.keys(), pg.keys());
    }

    void everyTableHasTheSameColumns_data()
    {
        QTest::addColumn<QString>("table");
        const Tables sqlite = tablesOfFile(schemaFile(false));
        const Tables pg = tablesOfFile(schemaFile(true));
        // The union of both key lists gives a table found in one file only its own row, where the
        // contains checks then report which file lacks it.
        QStringList tables = sqlite.keys() + pg.keys();
        tables.removeDuplicates();
        tables.sort();
        for (const QString &t : tables)
            QTest::newRow(qPrintable(t)) << t;
    }
    void everyTableHasTheSameColumns()
    {
        QFETCH(QString, table);
        // Static, so each file is parsed once and not again for every table's row.
        static const Tables sqlite = tablesOfFile(schemaFile(false));
        static const Tables pg = tablesOfFile(schemaFile(true));
        QVERIFY2(sqlite.contains(table), "missing in business_sqlite.sql");
        QVERIFY2(pg.contains(table), "missing in business_postgresql.sql");
        QCOMPARE(sqlite.value(table), pg.value(table));
    }

    // What the comparison reads of a file is what the engine makes of it.
    void theEngineHoldsWhatItsFileDefines()
    {
        DbFixture fx(true, false);
        Tables held = tablesOfEngine(fx.business());
        QVERIFY(held.remove(QStringLiteral("schema_version")));   // the upgrade's own table
        const Tables defined = tablesOfFile(schemaFile(TestDb::usePostgres()));
        QCOMPARE(held.keys(), defined.keys());
        for (auto it = defined.cbegin(); it != defined.cend(); ++it)
            QCOMPARE(held.value(it.key()), it.value());
    }

    // The SQL files of the first version (kept as the tests' fixture), loaded as the program
    // of that version did and carried forward by the setup's steps, give the schema that the
    // full files give a fresh database: tables, columns, indexes, constraints.
    void firstVersionUpgradedIsTheFreshSchema_data()
    {
        QTest::addColumn<int>("db");
        QTest::newRow("business") << int(SchemaDb::Business);
        QTest::newRow("local") << int(SchemaDb::Local);
    }
    void firstVersionUpgradedIsTheFreshSchema()
    {
        QFETCH(int, db);
        const SchemaDb which = SchemaDb(db);
        if (which == SchemaDb::Local && TestDb::usePostgres())
            QSKIP("the local database is an SQLite file on both engines");
        ScratchDb fresh(QStringLiteral("fresh"));
        CreateSchema(fresh.conn, which, TestDb::sqlDir());
        ScratchDb old(QStringLiteral("old"));
        for (const QString &f : SchemaFiles(which, old.conn.engine()))
            RunSqlFile(old.conn, QStringLiteral(TARVEX_SOURCE_DIR "/tests/data/schema-v1/") + f);
        QCOMPARE(StoredSchemaVersion(old.conn, which), 1);
        QCOMPARE(UpgradeSchema(old.conn, which, TestDb::sqlDir()), 1);
        QCOMPARE(StoredSchemaVersion(old.conn, which), ProgramSchemaVersion(which));
        QCOMPARE(StoredSchemaVersion(fresh.conn, which), ProgramSchemaVersion(which));
        const QStringList a = SchemaDesc::describe(old.conn), b = SchemaDesc::describe(fresh.conn);
        QVERIFY(a.size() > 100 || which == SchemaDb::Local);
        for (int i = 0; i < qMax(a.size(), b.size()); ++i)
            QCOMPARE(a.value(i), b.value(i));
        // the seed rows too
        QCOMPARE(SchemaDesc::contents(old.conn, SchemaDesc::columns(old.conn)),
                 SchemaDesc::contents(fresh.conn, SchemaDesc::columns(fresh.conn)));
    }
};

QTEST_MAIN(TstSchemasAlike)
#include "tst_schemas_alike.moc"
