// Installation tool: creates the databases from the project's SQL files and sets the
// built-in operator's first password; carries kept databases to the SQL files' schema
// version with their upgrade steps; sets up a further workstation of a shared database.
#include "data/Global.h"
#include "data/passwordhash.h"
#include "data/schema.h"
#include "platform/connectionoptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {
QTextStream err(stderr);
QTextStream out(stdout);

// Reads one line from standard input, with echo off when that input is a terminal. Piped input
// takes the same path without the terminal calls. At end of input it gives a null string, which
// the caller sees as an unacceptable entry.
QString readSecret(const QString &prompt)
{
    out << prompt << Qt::flush;
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        // Echo is cleared in a copy, so that old still holds the user's settings for the restore
        // after the read. Without that restore the shell would stay silent once the program ends.
        termios noEcho = old;
        noEcho.c_lflag &= ~ECHO;
        tcsetattr(STDIN_FILENO, TCSANOW, &noEcho);
    }
    char buf[256] = {0};
    const char *r = fgets(buf, sizeof buf, stdin);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        // With echo off the user's Enter does not show either, so the line break is written here.
        out << "\n" << Qt::flush;
    }
    // Only the line's end goes: blanks typed around the digits make the entry unacceptable.
    QString line = r ? QString::fromLocal8Bit(buf) : QString();
    // A loop, because a line may end in both characters: "123\r\n" loses the newline, then the
    // carriage return, and leaves "123".
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The password dialogs of the program take 1 to 7 digits: a password they cannot type
// would lock admin out.
bool validPassword(const QString &pw) { return PasswordHash::acceptable(pw); }

// The first password of the built-in operator: from TARVEX_ADMIN_PASSWORD, else asked.
QString adminPassword()
{
    QString pw = qEnvironmentVariable("TARVEX_ADMIN_PASSWORD");
    // The terminal is asked only when the variable is unset or empty. A variable with an
    // unacceptable value is not replaced by a prompt; it falls through to the refusal below.
    if (pw.isEmpty() && isatty(STDIN_FILENO)) {
        // At most three rounds, ending early once pw is acceptable. An entry that differs from its
        // repeat is cleared, so the loop condition holds again. After a third failure pw is empty
        // or unacceptable, and the check after the loop catches both.
        for (int i = 0; i < 3 && !validPassword(pw); ++i) {
            pw = readSecret(QStringLiteral("Password of the built-in operator admin (digits): "));
            if (!validPassword(pw))
                continue;
            if (readSecret(QStringLiteral("Repeat the password: ")) != pw) {
                err << "The two entries differ.\n";
                pw.clear();
            }
        }
    }
    if (!validPassword(pw)) {
        err << "No valid password for the built-in operator admin: set TARVEX_ADMIN_PASSWORD to 1 to 7 digits"
               " (nothing else, no blanks) or run the setup in a terminal.\n";
        // The empty string is the failure signal that setAdminPassword tests for.
        return QString();
    }
    return pw;
}

bool setAdminPassword(TConnection &conn, QString pw = QString())
{
    if (pw.isEmpty())
        pw = adminPassword();
    if (pw.isEmpty())
        return false;
    TDataSet q(QStringLiteral("setup"), &conn);
    q.setSql(QStringLiteral("update userk set pd= :pd where dm= :dm"));
    q.setParam(QStringLiteral("pd"), PasswordHash::hash(pw));
    q.setParam(QStringLiteral("dm"), QStringLiteral("admin"));
    q.execSql();
    out << "The built-in operator admin has its password.\n";
    return true;
}

QString dbLabel(SchemaDb db) { return db == SchemaDb::Business ? QStringLiteral("business") : QStringLiteral("local"); }

// A label that starts a line.
QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString newerRefusal(const QString &label, int stored, int newest)
{
    return QStringLiteral("Refused: %1 is at schema version %2, newer than version %3 of these SQL files: it was made or "
                          "upgraded by a later program. Set this workstation up with that program's setup. Nothing was "
                          "changed.\n")
        .arg(label)
        .arg(stored)
        .arg(newest);
}

// Carries a kept database of the program to the newest version of the SQL files, each step
// in one transaction with its version, and says what it did. Its rows stay as they are.
// `kept` is the version the caller read from the database on the same connection.
bool upgradeKept(TConnection &conn, SchemaDb db, const QString &sqlDir, const QString &label, const StoredSchema &kept)
{
    const int newest = NewestSchemaVersion(sqlDir, db, conn.engine());
    try {
        // An SQLite file is copied aside before its first step (the setup may run unattended,
        // from scripts/run.sh); a server's database is backed up by its administrator.
        const int stored = kept.version;
        if (conn.engine() == DbEngine::SQLite && stored > 0 && stored < newest) {
            const QString file = conn.params().sqliteFile;
            const QString copy = QStringLiteral("%1.v%2-%3.bak")
                                     .arg(file)
                                     .arg(stored)
                                     .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
            TDataSet q(QStringLiteral("backup"), &conn);
            q.setSql(QStringLiteral("vacuum into :f"));
            q.setParam(QStringLiteral("f"), copy);
            q.execSql();
            out << "Copied " << file << " at schema version " << stored << " to " << copy << " before its upgrade\n";
        }
        const int from = UpgradeSchema(conn, db, sqlDir, kept, [&](int version, const QString &file) {
            out << "  applied the upgrade step " << QDir::toNativeSeparators(file) << ": now at schema version " << version
                << "\n" << Qt::flush;
        });
        if (from == newest)
            out << capitalised(label) << " is at schema version " << newest << ": no upgrade needed\n";
        else
            out << "Upgraded " << label << " from schema version " << from << " to " << newest << "\n";
        return true;
    } catch (const SchemaError &e) {
        err << "Refused: " << label << ": " << QString::fromUtf8(e.what()) << ".\n";
    } catch (const DbError &e) {
        err << "The upgrade of " << label << " failed: " << QString::fromUtf8(e.what()) << "\n";
        try {
            err << capitalised(label) << " stays at schema version " << StoredSchemaVersion(conn, db)
                << ", as it was before the step that failed.\n";
        } catch (const DbError &) {
        }
    }
    return false;
}

// An existing file is kept only when it is a sound database of the program that is not
// newer than the SQL files; anything else is refused and left as it is. A kept file is
// upgraded to the SQL files' version.
bool keepExisting(const QString &file, SchemaDb db, const QString &sqlDir)
{
    TConnection conn(QStringLiteral("setup_check"));
    ConnectionParams p;
    p.sqliteFile = file;
    conn.setParams(p);
    QString e;
    StoredSchema kept;
    if (QFileInfo(file).size() == 0)
        e = QStringLiteral("it is empty");   // opening would make it an empty database
    else if (conn.open(&e)) {
        QSqlQuery q(conn.database());
        if (!q.exec(QStringLiteral("select count(*) from sqlite_master where type = 'table'")) || !q.next())
            e = q.lastError().text();
        else if (q.value(0).toInt() == 0)
            e = QStringLiteral("it holds no tables");
        else {
            try {
                kept = ReadStoredSchema(conn, db);
                const int newest = NewestSchemaVersion(sqlDir, db, DbEngine::SQLite);
                if (kept.version == 0)
                    e = QStringLiteral("it holds no tables of the program's %1 database").arg(dbLabel(db));
                else if (kept.version > newest) {
                    conn.close();
                    err << newerRefusal(file, kept.version, newest);
                    return false;
                }
            } catch (const DbError &x) {
                e = QString::fromUtf8(x.what());
            }
        }
    }
    if (!e.isEmpty()) {
        conn.close();
        err << "Refused: " << file << " is not a sound database of the program (" << e
            << "). Move it away or restore it from a backup, then run the setup again.\n";
        return false;
    }
    out << "Kept the existing " << file << "\n";
    const bool ok = upgradeKept(conn, db, sqlDir, file, kept);
    conn.close();
    return ok;
}

// A kept file receives the indexes that its SQL files declare "if not exists", which came
// after the file was made; its rows stay as they are.
bool addMissingIndexes(const QString &file, const QStringList &sqlFiles, const QString &sqlDir)
{
    // Anchored at the start of the statement: "CREATE INDEX IF NOT EXISTS a ..." matches, while
    // "create index a ..." and "create unique index if not exists a ..." do not. An index declared
    // in either of those forms is not added to a kept file.
    static const QRegularExpression optional(QStringLiteral("^create\\s+index\\s+if\\s+not\\s+exists\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    TConnection conn(QStringLiteral("setup_indexes"));
    ConnectionParams p;
    p.sqliteFile = file;
    conn.setParams(p);
    QString e;
    if (!conn.open(&e)) {
        err << e << "\n";
        return false;
    }
    for (const QString &name : sqlFiles) {
        QFile f(QDir(sqlDir).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            err << "Cannot read " << f.fileName() << ": " << f.errorString() << "\n";
            return false;
        }
        // Table definitions and inserts in the same files are passed over, since running them
        // again on a filled database would fail or duplicate rows.
        for (const QString &statement : SplitSqlStatements(QString::fromUtf8(f.readAll()))) {
            if (!optional.match(statement).hasMatch())
                continue;
            QSqlQuery q(conn.database());
            if (!q.exec(statement)) {
                err << file << ": " << q.lastError().text() << "\n";
                return false;
            }
        }
    }
    conn.close();
    return true;
}

bool createSqlite(const QString &file, SchemaDb db, const QString &sqlDir)
{
    const QStringList sqlFiles = SchemaFiles(db, DbEngine::SQLite);
    if (QFileInfo::exists(file))
        return keepExisting(file, db, sqlDir) && addMissingIndexes(file, sqlFiles, sqlDir);
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QString tmp = file + ".new";
    QFile::remove(tmp);
    {
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly)) {
            err << "Cannot create " << tmp << ": " << f.errorString() << "\n";
            return false;
        }
    }
    {
        TConnection conn(QStringLiteral("setup_sqlite"));
        ConnectionParams p;
        p.sqliteFile = tmp;
        conn.setParams(p);
        QString e;
        if (!conn.open(&e)) {
            err << e << "\n";
            return false;
        }
        CreateSchema(conn, db, sqlDir);
        if (db == SchemaDb::Business && !setAdminPassword(conn))
            return false;
        QSqlQuery(conn.database()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        conn.close();
    }
    QFile::remove(tmp + "-wal");
    QFile::remove(tmp + "-shm");
    if (!QFile::rename(tmp, file)) {
        err << "Cannot rename " << tmp << " to " << file << "\n";
        return false;
    }
    out << "Created " << file << " at schema version " << NewestSchemaVersion(sqlDir, db, DbEngine::SQLite) << "\n";
    return true;
}

// The business database on a PostgreSQL server, shared by the workstations: a database
// without the program's schema receives it (and admin's first password); one that holds
// it, of any version up to the SQL files', is upgraded as needed and keeps its rows and
// the operators' passwords (no password is asked).
bool setupPostgres(const ConnectionParams &p, const QString &sqlDir)
{
    TConnection conn(QStringLiteral("setup_pg"));
    conn.setParams(p);
    QString e;
    if (!conn.open(&e)) {
        err << "Cannot connect to PostgreSQL: " << e << "\n";
        return false;
    }
    const QString label = QStringLiteral("the business database %1 on %2").arg(p.database, p.host);
    const StoredSchema kept = ReadStoredSchema(conn, SchemaDb::Business);
    const int newest = NewestSchemaVersion(sqlDir, SchemaDb::Business, DbEngine::PostgreSQL);
    if (kept.version == 0) {
        const QString pw = adminPassword();
        if (pw.isEmpty())
            return false;
        CreateSchema(conn, SchemaDb::Business, sqlDir);
        if (!setAdminPassword(conn, pw))
            return false;
        out << "Loaded the business schema (version " << newest << ") into " << p.database << " on " << p.host << "\n";
        return true;
    }
    if (kept.version > newest) {
        err << newerRefusal(label, kept.version, newest);
        return false;
    }
    out << capitalised(label) << " holds the program's schema: kept, with its rows and the operators' passwords\n";
    return upgradeKept(conn, SchemaDb::Business, sqlDir, label, kept);
}

void usage()
{
    out << "usage: tarvex-setup [--dir PROGRAM_DIR] [--sql SQL_DIR]\n"
           "       tarvex-setup --postgresql " << ConnectionOptions::Usage << " [--sql SQL_DIR]\n"
           "       tarvex-setup --admin-password (sets the password of admin on the configured business database)\n"
           "A kept database is upgraded to the schema version of the SQL files (back it up first).\n"
           "On a PostgreSQL database that holds the schema already, only this workstation is set up.\n"
           "The built-in operator's first password is read from TARVEX_ADMIN_PASSWORD or asked in the terminal.\n"
           "The PostgreSQL password comes from libpq's password file (~/.pgpass) or PGPASSWORD.\n";
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString dir = QCoreApplication::applicationDirPath();
    QString sqlDir;
    bool pg = false, onlyPassword = false;
    ConnectionParams p;
    p.engine = DbEngine::PostgreSQL;
    ConnectionOptions::setDefaults(p);
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == "--dir") dir = next();
        else if (a == "--sql") sqlDir = next();
        else if (a == "--postgresql") pg = true;
        else if (ConnectionOptions::take(args, i, p)) continue;
        else if (a == "--admin-password") onlyPassword = true;
        else { usage(); return a == "--help" ? 0 : 2; }
    }
    if (sqlDir.isEmpty())
        sqlDir = QDir(dir).filePath("db");
    try {
        TGlobal settings(QDir(dir).filePath("tarvex.ini"));
        if (onlyPassword) {
            TConnection conn(QStringLiteral("setup_pw"));
            conn.setParams(settings.businessParams(settings.value("server_name")));
            QString e;
            if (!conn.open(&e)) {
                err << e << "\n";
                return 1;
            }
            return setAdminPassword(conn) ? 0 : 1;
        }
        if (pg) {
            if (!setupPostgres(p, sqlDir))
                return 1;
            settings.setDbValue("engine", "postgresql");
            settings.setDbValue("port", QString::number(p.port));
            settings.setDbValue("database", p.database);
            settings.setDbValue("user", p.user);
            settings.setValue("server_name", p.host);
        } else if (settings.dbEngine() == QStringLiteral("postgresql")) {
            // A workstation of a shared server: its business database is the server's, whose
            // schema the login checks; no SQLite database is made beside it.
            out << "This workstation's settings (" << QDir::toNativeSeparators(settings.IniFileName)
                << ") name the PostgreSQL database " << settings.dbValue("database") << " on "
                << settings.value("server_name") << ", port " << settings.dbValue("port") << ", user "
                << settings.dbValue("user") << ": no SQLite business database is set up. To upgrade the "
                << "server's database run tarvex-setup --postgresql with its options.\n";
        } else {
            if (!createSqlite(settings.dbSqliteFile(), SchemaDb::Business, sqlDir))
                return 1;
        }
        if (!createSqlite(settings.localDbFile(), SchemaDb::Local, sqlDir))
            return 1;
        settings.SaveSettings();
        if (pg)
            out << "This workstation's settings (" << QDir::toNativeSeparators(settings.IniFileName) << ") name the database "
                << p.database << " on " << p.host << ", port " << p.port << ", user " << p.user << "\n";
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    return 0;
}
