// Databases kept from an earlier version of the program: the upgrade steps carry them to the
// program's schema version with every row, a step that fails leaves them as they were, the
// program refuses one of another version at its start (the local file it carries forward
// itself), and the setup upgrades a kept database and sets up a further workstation of a
// database in use without touching its rows.
#include "schemadesc.h"
#include "testdb.h"
#include "testfiles.h"

#include "data/Global.h"
#include "data/dbware.h"
#include "data/passwordhash.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString V1Dir = QStringLiteral(TARVEX_SOURCE_DIR "/tests/data/schema-v1");

// A step of the tests' own, past the program's newest one: a column with its default, filled
// from the rows, and an index on it. Table and key column by database.
struct TestTable {
    const char *table;
    const char *key;
};
TestTable testTable(SchemaDb db) { return db == SchemaDb::Business ? TestTable{"s_khmcb", "khbh"} : TestTable{"x_cwmxb", "khbh"}; }

QString goodStep(SchemaDb db)
{
    const TestTable t = testTable(db);
    return QStringLiteral("-- a step of the tests\n"
                          "ALTER TABLE %1 ADD COLUMN testmark integer NOT NULL DEFAULT 0;\n"
                          "UPDATE %1 SET testmark = coalesce(length(%2), 0);\n"
                          "CREATE INDEX ix_%1_testmark ON %1 (testmark);\n")
        .arg(QLatin1String(t.table), QLatin1String(t.key));
}

// Changes the schema and the rows, then fails.
QString failingStep(SchemaDb db)
{
    const TestTable t = testTable(db);
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN brokenmark integer NOT NULL DEFAULT 7;\n"
                          "UPDATE %1 SET brokenmark = 8;\n"
                          "INSERT INTO no_such_table (x) VALUES (1);\n")
        .arg(QLatin1String(t.table));
}

// The project's SQL folder with further steps of the tests after its newest one.
QString stepFolder(QTemporaryDir &dir, const QList<QPair<SchemaDb, QStringList>> &extra)
{
    QDir().mkpath(dir.filePath("upgrades"));
    const QDir src(TestDb::sqlDir());
    for (const QString &f : src.entryList({"*.sql"}, QDir::Files))
        QFile::copy(src.filePath(f), dir.filePath(f));
    const QDir steps(src.filePath("upgrades"));
    for (const QString &f : steps.entryList({"*.sql"}, QDir::Files))
        QFile::copy(steps.filePath(f), dir.filePath("upgrades/" + f));
    for (const auto &e : extra) {
        const QList<DbEngine> engines = e.first == SchemaDb::Local ? QList<DbEngine>{DbEngine::SQLite}
                                                                   : QList<DbEngine>{DbEngine::SQLite, DbEngine::PostgreSQL};
        for (DbEngine en : engines) {
            int v = NewestSchemaVersion(TestDb::sqlDir(), e.first, en);
            for (const QString &text : e.second)
                TestDb::writeFile(SchemaStepFile(dir.path(), e.first, en, ++v), text.toUtf8());
        }
    }
    return dir.path();
}

// A database as the first version of the program made it, with rows in every table (the
// same rows each time).
void makeFirstVersion(TConnection &conn, SchemaDb db)
{
    static const QString admin = PasswordHash::hash("1234"), zhang = PasswordHash::hash("77");
    for (const QString &f : SchemaFiles(db, conn.engine()))
        RunSqlFile(conn, V1Dir + '/' + f);
    for (const QString &t : SchemaDesc::columns(conn).keys())
        if (t != "userk")
            TestDb::exec(conn, "insert into " + t + " default values");
    const TestTable t = testTable(db);
    for (const char *key : {"K0001", "K02"})
        TestDb::exec(conn, QStringLiteral("insert into %1 (%2) values ('%3')").arg(QLatin1String(t.table), QLatin1String(t.key),
                                                                                 QLatin1String(key)));
    if (db == SchemaDb::Business) {
        TestDb::exec(conn, "update userk set pd = '" + admin + "' where dm = 'admin'");
        TestDb::exec(conn, "insert into userk (dm, loginuser, pd, userid, yfjejx) values ('zhang', 'zhang', '" + zhang + "', '02', 1)");
    }
}

int storedVersion(TConnection &conn, SchemaDb db) { return StoredSchemaVersion(conn, db); }

struct Run {
    int exitCode = -1;
    QString output;
};

// The setup tool on a program folder, for the test's business database: on SQLite the file
// the folder's settings name, on PostgreSQL the schema of the scratch database.
Run setup(const QString &programDir, const ScratchDb &business, const QString &sqlDir, const QString &password = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVEX_ADMIN_PASSWORD"), password);
    QStringList args{QStringLiteral("--dir"), programDir, QStringLiteral("--sql"), sqlDir};
    if (TestDb::usePostgres()) {
        env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c search_path=") + business.pgSchema);
        args << QStringLiteral("--postgresql") << QStringLiteral("--host") << business.params.host << QStringLiteral("--port")
             << QString::number(business.params.port) << QStringLiteral("--database") << business.params.database
             << QStringLiteral("--user") << business.params.user;
    } else if (!QFile::exists(QDir(programDir).filePath("tarvex.ini"))) {
        TestDb::writeFile(QDir(programDir).filePath("tarvex.ini"),
                          ("[Database]\nsqlite_file=" + business.params.sqliteFile + "\n").toUtf8());
    }
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/tarvex-setup"), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
}

// Everything a database holds: its schema and its rows.
QStringList everything(TConnection &conn)
{
    return SchemaDesc::describe(conn) + SchemaDesc::contents(conn, SchemaDesc::columns(conn));
}
} // namespace

class TstUpgrades : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    // The versions the program works with are those of its newest steps; every step is
    // there for both engines, numbered on from 2 without a gap, and named as the setup
    // finds them (a forgotten raise of a version, or a misnamed step, fails here).
    void programVersionsAreThoseOfTheSteps()
    {
        const QString sql = TestDb::sqlDir();
        QCOMPARE(NewestSchemaVersion(sql, SchemaDb::Business, DbEngine::SQLite), BusinessSchemaVersion);
        QCOMPARE(NewestSchemaVersion(sql, SchemaDb::Business, DbEngine::PostgreSQL), BusinessSchemaVersion);
        QCOMPARE(NewestSchemaVersion(sql, SchemaDb::Local, DbEngine::SQLite), LocalSchemaVersion);
        QCOMPARE(SchemaSteps(sql, SchemaDb::Business, DbEngine::SQLite), SchemaSteps(sql, SchemaDb::Business, DbEngine::PostgreSQL));
        for (SchemaDb db : {SchemaDb::Business, SchemaDb::Local}) {
            const QList<int> steps = SchemaSteps(sql, db, DbEngine::SQLite);
            for (int i = 0; i < steps.size(); ++i)
                QCOMPARE(steps[i], i + 2);
        }
        static const QRegularExpression name(QStringLiteral("^\\d{4}_(business_sqlite|business_postgresql|local_sqlite)\\.sql$"));
        for (const QString &f : QDir(sql + "/upgrades").entryList(QDir::Files))
            QVERIFY2(name.match(f).hasMatch() || !f.endsWith(".sql"), qPrintable(f));
        QCOMPARE(Tdbhouse().businessSchemaVersion, BusinessSchemaVersion);
    }

    void upgradeKeepsEveryRow_data()
    {
        QTest::addColumn<int>("db");
        QTest::newRow("business") << int(SchemaDb::Business);
        QTest::newRow("local") << int(SchemaDb::Local);
    }
    // A database of the first version with rows in every table, carried through every step
    // and one of the tests that adds, fills and indexes a column: every row is there with
    // every value, the new column is filled from the rows.
    void upgradeKeepsEveryRow()
    {
        QFETCH(int, db);
        const SchemaDb which = SchemaDb(db);
        if (which == SchemaDb::Local && TestDb::usePostgres())
            QSKIP("the local database is an SQLite file on both engines");
        QTemporaryDir folder;
        const QString sql = stepFolder(folder, {{which, {goodStep(which)}}});
        ScratchDb kept(QStringLiteral("kept"));
        makeFirstVersion(kept.conn, which);
        const SchemaDesc::Columns before = SchemaDesc::columns(kept.conn);
        const QStringList rowsBefore = SchemaDesc::contents(kept.conn, before);
        QVector<int> done;
        QCOMPARE(UpgradeSchema(kept.conn, which, sql, [&](int v, const QString &) { done << v; }), 1);
        const int newest = ProgramSchemaVersion(which) + 1;
        QCOMPARE(done.size(), newest - 1);
        QCOMPARE(done.last(), newest);
        QCOMPARE(storedVersion(kept.conn, which), newest);
        QCOMPARE(SchemaDesc::contents(kept.conn, before), rowsBefore);
        const TestTable t = testTable(which);
        QCOMPARE(rows(kept.conn, QStringLiteral("select %1, testmark from %2 order by testmark").arg(t.key, t.table)),
                 QStringList() << rows(kept.conn, QStringLiteral("select %1, 0 from %2 where %1 is null").arg(t.key, t.table))
                               << "K02|3" << "K0001|5");
        // Again: nothing left to do, nothing changes.
        const QStringList all = everything(kept.conn);
        QCOMPARE(UpgradeSchema(kept.conn, which, sql), newest);
        QCOMPARE(everything(kept.conn), all);
    }

    // A step that fails leaves the database at the version before it, with its schema and
    // rows as they were; the steps before it stay done.
    void failingStepLeavesVersionAndRows()
    {
        for (SchemaDb which : {SchemaDb::Business, SchemaDb::Local}) {
            if (which == SchemaDb::Local && TestDb::usePostgres())
                continue;
            QTemporaryDir folder;
            const QString sql = stepFolder(folder, {{which, {goodStep(which), failingStep(which)}}});
            QTemporaryDir goodFolder;
            const QString good = stepFolder(goodFolder, {{which, {goodStep(which)}}});
            ScratchDb kept(QStringLiteral("failing"));
            makeFirstVersion(kept.conn, which);
            UpgradeSchema(kept.conn, which, good);
            const QStringList before = everything(kept.conn);
            const int at = storedVersion(kept.conn, which);
            QVERIFY_THROWS_EXCEPTION(DbError, UpgradeSchema(kept.conn, which, sql));
            QCOMPARE(storedVersion(kept.conn, which), at);
            QCOMPARE(everything(kept.conn), before);
            // From the first version straight on: the good steps are done, the failing one not.
            ScratchDb fromOne(QStringLiteral("fromone"));
            makeFirstVersion(fromOne.conn, which);
            QVERIFY_THROWS_EXCEPTION(DbError, UpgradeSchema(fromOne.conn, which, sql));
            QCOMPARE(storedVersion(fromOne.conn, which), at);
            QCOMPARE(everything(fromOne.conn), before);
        }
    }

    // A database newer than the SQL files, or one that is no database of the program, is
    // refused before anything is written.
    void upgradeRefusesNewerAndForeignDatabases()
    {
        ScratchDb newer(QStringLiteral("newer"));
        CreateSchema(newer.conn, SchemaDb::Business, TestDb::sqlDir());
        TestDb::exec(newer.conn, QString("update schema_version set version = %1").arg(BusinessSchemaVersion + 1));
        const QStringList before = everything(newer.conn);
        QVERIFY_THROWS_EXCEPTION(SchemaError, UpgradeSchema(newer.conn, SchemaDb::Business, TestDb::sqlDir()));
        QCOMPARE(everything(newer.conn), before);
        ScratchDb empty(QStringLiteral("empty"));
        QCOMPARE(StoredSchemaVersion(empty.conn, SchemaDb::Business), 0);
        QVERIFY_THROWS_EXCEPTION(SchemaError, UpgradeSchema(empty.conn, SchemaDb::Business, TestDb::sqlDir()));
        QVERIFY(everything(empty.conn).isEmpty());
        if (TestDb::usePostgres())
            return;
        // the local working file is not a business database, nor the business file a local one
        ScratchDb local(QStringLiteral("local"));
        CreateSchema(local.conn, SchemaDb::Local, TestDb::sqlDir());
        QCOMPARE(StoredSchemaVersion(local.conn, SchemaDb::Business), 0);
        QCOMPARE(StoredSchemaVersion(local.conn, SchemaDb::Local), LocalSchemaVersion);
        QCOMPARE(StoredSchemaVersion(newer.conn, SchemaDb::Local), 0);
    }

    // The local working file holds only working tables: the program carries an older one
    // forward itself with its steps; one newer than the program, one it has no steps for,
    // and one without the working tables are refused with a message, and left as they were.
    void localFileAtStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opened");
        QTest::newRow("older: upgraded") << "older" << true;
        QTest::newRow("older without the steps") << "no steps" << false;
        QTest::newRow("newer") << "newer" << false;
        QTest::newRow("the business file") << "foreign" << false;
        QTest::newRow("empty file") << "empty" << false;
        QTest::newRow("current") << "current" << true;
    }
    void localFileAtStart()
    {
        QFETCH(QString, kind);
        QFETCH(bool, opened);
        QTemporaryDir dir, folder;
        const QString file = dir.filePath("local.afq");
        QVERIFY(TestDb::writeFile(file, QByteArray()));
        TGlobal settings(dir.filePath("tarvex.ini"));
        GlobalSettings = &settings;
        {
            TConnection make(QStringLiteral("make"));
            ConnectionParams p;
            p.sqliteFile = file;
            make.setParams(p);
            QVERIFY(make.open());
            if (kind == "older" || kind == "no steps")
                makeFirstVersion(make, SchemaDb::Local);
            else if (kind == "foreign")
                CreateSchema(make, SchemaDb::Business, TestDb::sqlDir());
            else if (kind != "empty")
                CreateSchema(make, SchemaDb::Local, TestDb::sqlDir());
            if (kind == "newer")
                TestDb::exec(make, QString("update schema_version set version = %1").arg(LocalSchemaVersion + 1));
        }
        const auto snapshot = [&] {
            TConnection c(QStringLiteral("snapshot"));
            ConnectionParams p;
            p.sqliteFile = file;
            c.setParams(p);
            return c.open() ? everything(c) : QStringList{"cannot open"};
        };
        const QStringList before = snapshot();
        QString error;
        bool ok = false;
        {
            Tdbhouse db;
            if (kind == "older" || kind == "no steps")
                db.localSchemaVersion = LocalSchemaVersion + 1;
            db.sqlFolder = kind == "older" ? stepFolder(folder, {{SchemaDb::Local, {goodStep(SchemaDb::Local)}}}) : TestDb::sqlDir();
            ok = db.OpenLocalDb(file, &error);
            QCOMPARE(db.localDbRefused(), !opened);
            if (ok)
                QCOMPARE(StoredSchemaVersion(db.bdado, SchemaDb::Local), db.localSchemaVersion);
            if (kind == "older")
                QCOMPARE(rows(db.bdado, "select khbh, testmark from x_cwmxb where khbh is not null order by khbh"),
                         (QStringList{"K0001|5", "K02|3"}));
        }
        GlobalSettings = nullptr;
        QCOMPARE(ok, opened);
        if (kind != "older")
            QCOMPARE(snapshot(), before);
        const QString name = QDir::toNativeSeparators(file);
        if (kind == "no steps") {
            QVERIFY2(error.startsWith(QString::fromUtf8("本地工作数据库“%1”是旧版本的（版本1），本程序需要版本%2，升级没有成功，不能使用：")
                                          .arg(name)
                                          .arg(LocalSchemaVersion + 1)),
                     qPrintable(error));
            QVERIFY2(error.contains("tarvex-setup --dir " + QDir::toNativeSeparators(dir.path())), qPrintable(error));
        } else if (kind == "newer") {
            QCOMPARE(error, QString::fromUtf8("本地工作数据库“%1”的版本（%2）比本程序使用的版本（%3）新，是更新版本的程序建立或升级的，"
                                              "本程序不能使用它。请安装新版本的程序！")
                                .arg(name)
                                .arg(LocalSchemaVersion + 1)
                                .arg(LocalSchemaVersion));
        } else if (kind == "foreign" || kind == "empty") {
            QVERIFY2(error.startsWith(QString::fromUtf8("“%1”不是本程序的本地工作数据库（其中没有本程序的数据表），不能使用。").arg(name)),
                     qPrintable(error));
        }
    }

    // tarvex-setup on a kept database of the first version with rows: it applies every step
    // (here one of the tests past the program's), says so, keeps every row and the operators'
    // passwords, asks for no password, and writes the workstation's settings.
    void setupUpgradesAKeptDatabase()
    {
        QTemporaryDir folder, programDir;
        const QString sql = stepFolder(folder, {{SchemaDb::Business, {goodStep(SchemaDb::Business)}}});
        ScratchDb kept(QStringLiteral("setupkept"));
        makeFirstVersion(kept.conn, SchemaDb::Business);
        const SchemaDesc::Columns columns = SchemaDesc::columns(kept.conn);
        const QStringList before = SchemaDesc::contents(kept.conn, columns);
        kept.conn.close();
        const Run r = setup(programDir.path(), kept, sql);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QVERIFY2(r.output.contains(QString("from schema version 1 to %1").arg(BusinessSchemaVersion + 1)), qPrintable(r.output));
        QVERIFY2(r.output.contains("applied the upgrade step"), qPrintable(r.output));
        QVERIFY(!r.output.contains("password of the built-in operator", Qt::CaseInsensitive));
        QVERIFY(kept.conn.open());
        QCOMPARE(storedVersion(kept.conn, SchemaDb::Business), BusinessSchemaVersion + 1);
        QCOMPARE(SchemaDesc::contents(kept.conn, columns), before);
        QVERIFY(PasswordHash::verify("77", TestDb::scalar(kept.conn, "select pd from userk where dm = 'zhang'").toString()));
        QVERIFY(QFile::exists(programDir.filePath("dat/dpnvfwv.afq")));
        TGlobal written(programDir.filePath("tarvex.ini"));
        QCOMPARE(written.dbEngine(), TestDb::usePostgres() ? QString("postgresql") : QString("sqlite"));
        if (TestDb::usePostgres())
            return;
        // The file as it was, copied aside before the first step.
        const QStringList copies = QDir(kept.dir.path()).entryList({"setupkept.db.v1-*.bak"});
        QCOMPARE(copies.size(), 1);
        QVERIFY2(r.output.contains("Copied " + kept.params.sqliteFile + " at schema version 1 to "), qPrintable(r.output));
        TConnection copy(QStringLiteral("copy"));
        ConnectionParams p;
        p.sqliteFile = kept.dir.filePath(copies.first());
        copy.setParams(p);
        QVERIFY(copy.open());
        QCOMPARE(storedVersion(copy, SchemaDb::Business), 1);
        QCOMPARE(SchemaDesc::contents(copy, columns), before);
    }

    // A step that fails in the setup leaves the database at its version with its rows, the
    // setup ends with an error that says where the database stands, and the workstation's
    // settings are not switched to it.
    void setupWithAFailingStepChangesNothing()
    {
        QTemporaryDir folder, programDir;
        const QString sql = stepFolder(folder, {{SchemaDb::Business, {failingStep(SchemaDb::Business)}}});
        ScratchDb kept(QStringLiteral("setupfail"));
        CreateSchema(kept.conn, SchemaDb::Business, TestDb::sqlDir());
        TestDb::exec(kept.conn, "insert into s_khmcb (khbh, khmc) values ('K0001', 'a')");
        const QStringList before = everything(kept.conn);
        kept.conn.close();
        const Run r = setup(programDir.path(), kept, sql);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.output.contains(QString("stays at schema version %1").arg(BusinessSchemaVersion)), qPrintable(r.output));
        QVERIFY(kept.conn.open());
        QCOMPARE(everything(kept.conn), before);
        QCOMPARE(TGlobal(programDir.filePath("tarvex.ini")).dbEngine(), QString("sqlite"));
    }

    // A database made by a later program is refused by the setup too, and left as it is.
    void setupRefusesANewerDatabase()
    {
        QTemporaryDir programDir;
        ScratchDb kept(QStringLiteral("setupnewer"));
        CreateSchema(kept.conn, SchemaDb::Business, TestDb::sqlDir());
        TestDb::exec(kept.conn, QString("update schema_version set version = %1").arg(BusinessSchemaVersion + 1));
        const QStringList before = everything(kept.conn);
        kept.conn.close();
        const Run r = setup(programDir.path(), kept, TestDb::sqlDir());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.output.contains("Refused") && r.output.contains("newer"), qPrintable(r.output));
        QVERIFY(kept.conn.open());
        QCOMPARE(everything(kept.conn), before);
    }

    // A second workstation set up against the database in use: it gets its settings and its
    // local file; no business row and no operator's password changes; no password is asked.
    void secondWorkstation()
    {
        QTemporaryDir first, second;
        ScratchDb shared(QStringLiteral("shared"));
        shared.conn.close();
        if (!TestDb::usePostgres()) {
            // the first workstation's own file, which the second one names
            QFile::remove(shared.params.sqliteFile);
            TestDb::writeFile(first.filePath("tarvex.ini"), ("[Database]\nsqlite_file=" + shared.params.sqliteFile + "\n").toUtf8());
        }
        const Run made = setup(first.path(), shared, TestDb::sqlDir(), "1234");
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        QVERIFY(shared.conn.open());
        TestDb::exec(shared.conn, "insert into s_khmcb (khbh, khmc) values ('K0001', 'a')");
        TestDb::exec(shared.conn, "insert into userk (dm, loginuser, pd, userid, yfjejx) values ('zhang', 'zhang', '"
                                      + PasswordHash::hash("77") + "', '02', 1)");
        const QStringList before = everything(shared.conn);
        shared.conn.close();
        const Run again = setup(second.path(), shared, TestDb::sqlDir());
        QVERIFY2(again.exitCode == 0, qPrintable(again.output));
        QVERIFY2(!again.output.contains("already exists"), qPrintable(again.output));
        QVERIFY(QFile::exists(second.filePath("dat/dpnvfwv.afq")));
        TGlobal written(second.filePath("tarvex.ini"));
        if (TestDb::usePostgres()) {
            QCOMPARE(written.dbEngine(), QString("postgresql"));
            QCOMPARE(written.dbName(), shared.params.database);
            QCOMPARE(written.dbPort(), shared.params.port);
            QCOMPARE(written.dbUser(), shared.params.user);
            QCOMPARE(written.value("server_name"), shared.params.host);
            QVERIFY2(again.output.contains("holds the program's schema: kept"), qPrintable(again.output));
        } else {
            QCOMPARE(written.dbSqliteFile(), shared.params.sqliteFile);
            QVERIFY2(again.output.contains("Kept the existing " + shared.params.sqliteFile), qPrintable(again.output));
        }
        QVERIFY(shared.conn.open());
        QCOMPARE(everything(shared.conn), before);
        QVERIFY(PasswordHash::verify("1234", TestDb::scalar(shared.conn, "select pd from userk where dm = 'admin'").toString()));
    }
};

QTEST_GUILESS_MAIN(TstUpgrades)
#include "tst_upgrades.moc"
