// Installation tool: creates the databases from the project's SQL files and sets the
// built-in operator's first password.
#include "data/Global.h"
#include "data/passwordhash.h"
#include "data/schema.h"
#include "platform/connectionoptions.h"

#include <QCoreApplication>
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

// Updates the row of admin and does not insert one, so the schema files must have been run on conn
// before this is called. Returns false, with the database untouched, when no acceptable password
// was obtained.
bool setAdminPassword(TConnection &conn)
{
    const QString pw = adminPassword();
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

// An existing file is kept only when it is a sound database; anything else is refused and left as it is.
bool keepExisting(const QString &file)
{
    // The reason for a refusal is gathered in e; an e that is still empty at the end means the
    // file is kept.
    TConnection conn(QStringLiteral("setup_check"));
    ConnectionParams p;
    p.sqliteFile = file;
    conn.setParams(p);
    QString e;
    if (QFileInfo(file).size() == 0)
        e = QStringLiteral("it is empty");   // opening would make it an empty database
    else if (conn.open(&e)) {
        // SQLite can open a file without reading its contents, so a file that is no database may
        // show itself only at the first query. Counting the tables forces that read.
        QSqlQuery q(conn.database());
        if (!q.exec(QStringLiteral("select count(*) from sqlite_master where type = 'table'")) || !q.next())
            e = q.lastError().text();
        else if (q.value(0).toInt() == 0)
            e = QStringLiteral("it holds no tables");
    }
    conn.close();
    if (!e.isEmpty()) {
        err << "Refused: " << file << " is not a sound database of the program (" << e
            << "). Move it away or restore it from a backup, then run the setup again.\n";
        return false;
    }
    out << "Kept the existing " << file << "\n";
    return true;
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

// Builds the database under a temporary name and renames it as the last step, so the final name
// never stands for a half-loaded schema. That matters because the next run treats a file of that
// name as existing and does not load the schema into it.
bool createSqlite(const QString &file, const QStringList &sqlFiles, const QString &sqlDir, bool business)
{
    if (QFileInfo::exists(file))
        return keepExisting(file) && addMissingIndexes(file, sqlFiles, sqlDir);
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QString tmp = file + ".new";
    // Clears what an earlier run left when it stopped before the rename.
    QFile::remove(tmp);
    {
        // Creating the file first yields the system's own error text if the folder is not
        // writable. The inner scope closes it before SQLite opens it; an empty file is a valid new
        // database.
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
        for (const QString &s : sqlFiles)
            RunSqlFile(conn, QDir(sqlDir).filePath(s));
        if (business && !setAdminPassword(conn))
            return false;
        // Moves the contents of the write-ahead log into the main file. Only that file is renamed
        // and the log is deleted below, so pages left in the log would be lost.
        QSqlQuery(conn.database()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        conn.close();
    }
    QFile::remove(tmp + "-wal");
    QFile::remove(tmp + "-shm");
    // QFile::rename does not overwrite: if the target has appeared in the meantime, it returns
    // false and that file stays.
    if (!QFile::rename(tmp, file)) {
        err << "Cannot rename " << tmp << " to " << file << "\n";
        return false;
    }
    out << "Created " << file << "\n";
    return true;
}

void usage()
{
    out << "usage: tarvex-setup [--dir PROGRAM_DIR] [--sql SQL_DIR]\n"
           "       tarvex-setup --postgresql " << ConnectionOptions::Usage << " [--sql SQL_DIR]\n"
           "       tarvex-setup --admin-password (sets the password of admin on the configured business database)\n"
           "The built-in operator's first password is read from TARVEX_ADMIN_PASSWORD or asked in the terminal.\n"
           "The PostgreSQL password comes from libpq's password file (~/.pgpass) or PGPASSWORD.\n";
}
} // namespace

// Exit codes: 0 for success or --help, 1 when a step fails, 2 for an argument it does not know.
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
        // Steps i onto the option's value, so the loop does not read it as an option. For "--dir
        // /a --sql /b", i goes from 0 to 1 here and the loop continues at 2. An option at the very
        // end gets a null string.
        auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == "--dir") dir = next();
        else if (a == "--sql") sqlDir = next();
        else if (a == "--postgresql") pg = true;
        else if (ConnectionOptions::take(args, i, p)) continue;
        else if (a == "--admin-password") onlyPassword = true;
        else { usage(); return a == "--help" ? 0 : 2; }
    }
    // Worked out after all arguments are read, so --dir counts wherever it stands: "--dir /a"
    // alone gives /a/db.
    if (sqlDir.isEmpty())
        sqlDir = QDir(dir).filePath("db");
    try {
        TGlobal settings(QDir(dir).filePath("tarvex.ini"));
        // This mode takes its connection from the stored settings, not from the command line, and
        // returns before any database is created or settings are saved. It wins over --postgresql
        // when both are given.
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
            TConnection conn(QStringLiteral("setup_pg"));
            conn.setParams(p);
            QString e;
            if (!conn.open(&e)) {
                err << "Cannot connect to PostgreSQL: " << e << "\n";
                return 1;
            }
            for (const QString &s : BusinessSchemaFiles(true))
                RunSqlFile(conn, QDir(sqlDir).filePath(s));
            if (!setAdminPassword(conn))
                return 1;
            // The settings are switched to PostgreSQL only after the schema is loaded and the
            // password set.
            settings.setDbValue("engine", "postgresql");
            settings.setDbValue("port", QString::number(p.port));
            settings.setDbValue("database", p.database);
            settings.setDbValue("user", p.user);
            settings.setValue("server_name", p.host);
            out << "Loaded the business schema into " << p.database << " on " << p.host << "\n";
        } else {
            // A business file that already exists keeps its password: createSqlite asks for one
            // only when it builds a new file.
            if (!createSqlite(settings.dbSqliteFile(), BusinessSchemaFiles(false), sqlDir, true))
                return 1;
        }
        // The local database is an SQLite file in both modes. It has no built-in operator to set
        // up, hence false.
        if (!createSqlite(settings.localDbFile(), LocalSchemaFiles(), sqlDir, false))
            return 1;
        // Reached only when both databases are in place; every earlier failure returns first.
        settings.SaveSettings();
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    return 0;
}
