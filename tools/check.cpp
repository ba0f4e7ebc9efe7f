// Consistency check of a business database, for a works to run on its own database.
//
//     tarvex-check DATABASE                  an SQLite business database file
//     tarvex-check --postgresql --host HOST [--port PORT] [--database NAME] [--user USER]
//
// Prints every inconsistency found, one a line, and exits 1 when there is any (0 when the
// database is consistent, 2 when it cannot be opened or the command is wrong).
#include "data/schema.h"
#include "maintenance/consistency.h"
#include "platform/connectionoptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {
QTextStream out(stdout);
QTextStream err(stderr);

void usage()
{
    out << "usage: tarvex-check DATABASE_FILE\n"
           "       tarvex-check --postgresql " << ConnectionOptions::Usage << "\n"
           "Checks that every document line has its header, every production or receipt header has lines,\n"
           "no two headers, money movements or income and expense entries share a number, no stock code\n"
           "has two rows, header totals equal their lines, every sale has the freight rows its save writes\n"
           "and at most one receipt, of the amount received, every raw-material purchase has its one\n"
           "freight row, every freight row has its sale or purchase,\n"
           "and, on SQLite, that the file passes SQLite's integrity check.\n"
           "Stock totals are not compared with the documents here: totals set by the opening-quantity\n"
           "dialog cannot be reconciled with documents.\n";
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    ConnectionParams p;
    bool pg = false;
    ConnectionOptions::setDefaults(p);
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if (a == "--postgresql") pg = true;
        else if (ConnectionOptions::take(args, i, p)) continue;
        else if (a == "--help") { usage(); return 0; }
        else if (!a.startsWith("--") && p.sqliteFile.isEmpty()) p.sqliteFile = a;
        else { usage(); return 2; }
    }
    if (pg == !p.sqliteFile.isEmpty() || (pg && p.host.isEmpty())) {
        usage();
        return 2;
    }
    p.engine = pg ? DbEngine::PostgreSQL : DbEngine::SQLite;
    if (!pg && !QFileInfo(p.sqliteFile).isFile()) {
        err << "No database file " << p.sqliteFile << "\n";
        return 2;
    }
    TConnection conn(QStringLiteral("check"));
    conn.setParams(p);
    QString e;
    if (!conn.open(&e)) {
        err << "Cannot open the database: " << e << "\n";
        return 2;
    }
    // Another database (the local working file, a foreign one) has nothing to check: telling
    // its missing tables as inconsistencies would be a wrong verdict.
    try {
        if (StoredSchemaVersion(conn, SchemaDb::Business) == 0) {
            err << (pg ? p.database : p.sqliteFile) << " is not a business database of the program\n";
            return 2;
        }
    } catch (const std::exception &ex) {
        err << "Cannot read the database: " << QString::fromUtf8(ex.what()) << "\n";
        return 2;
    }
    const QStringList findings = Consistency::check(conn);
    for (const QString &f : findings)
        out << f << "\n";
    out << "inconsistencies found: " << findings.size() << "\n";
    out << "(stock totals set by the opening-quantity dialog cannot be reconciled with documents;"
           " they are not compared here)\n";
    return findings.isEmpty() ? 0 : 1;
}
