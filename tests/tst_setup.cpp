// The setup tool: the first password of admin as the password dialogs take it, existing
// files that are not sound databases refused, and kept files given the indexes added since.
#include "testfiles.h"
#include "testdb.h"

#include "data/passwordhash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Runs the setup tool as a separate process on a temporary folder and judges it by its exit code,
// its output and the files it leaves. The function setup passes the folder and the SQL directory
// as arguments and the password through the environment; adminHash then opens the resulting
// database to fetch the stored hash. Tests about kept files run the tool twice on the same folder,
// with a different password the second time. The tool must already be built in the bin directory
// next to that of the tests.
struct Run {
    // Stays -1 when the tool does not start or does not finish in time, so a test that asks for 0
    // fails.
    int exitCode = -1;
    QString output;
};

Run setup(const QString &dir, const QString &password)
{
    QProcess p;
    // Starts from the inherited environment, so the tool still finds what it needs from the
    // system; only the password variable is added or replaced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVEX_ADMIN_PASSWORD"), password);
    p.setProcessEnvironment(env);
    // Found from the place of the test program, not from the current directory, so the tests can
    // be started from anywhere.
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/tarvex-setup"),
            {QStringLiteral("--dir"), dir, QStringLiteral("--sql"), TestDb::sqlDir()});
    // Closes the tool's standard input: should it try to read from there it meets the end of input
    // instead of waiting until the time limit.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return {};
    // All of standard output comes first, then all of standard error, so the order of messages
    // between the two is lost.
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
}

QString adminHash(const QString &file)
{
    TConnection c(QStringLiteral("setup_probe"));
    ConnectionParams p;
    p.sqliteFile = file;
    c.setParams(p);
    // A database that cannot be opened gives an empty hash.
    if (!c.open())
        return QString();
    const QString hash = TestDb::scalar(c, "select pd from userk where dm = 'admin'").toString();
    c.close();
    return hash;
}

} // namespace

class TstSetup : public QObject {
    Q_OBJECT
private slots:
    // 1 to 7 digits and nothing else, as the password dialogs take them.
    void adminPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("one digit") << "7" << true;
        QTest::newRow("seven digits") << "1234567" << true;
        // The zeros belong to the password: the test later verifies the text 007, not the number
        // 7.
        QTest::newRow("leading zero") << "007" << true;
        // The first length above the limit of seven.
        QTest::newRow("eight digits") << "12345678" << false;
        QTest::newRow("nine digits") << "123456789" << false;
        QTest::newRow("blank before") << " 1234" << false;
        QTest::newRow("blank after") << "1234 " << false;
        QTest::newRow("carriage return") << "1234\r" << false;
        QTest::newRow("sign") << "+123" << false;
        QTest::newRow("letters") << "12a4" << false;
        // These count as digits in Unicode, so a test with QChar::isDigit would let them pass;
        // only 0 to 9 are accepted.
        QTest::newRow("full-width digits") << QString::fromUtf8("１２３") << false;
        QTest::newRow("none") << "" << false;
    }
    void adminPassword()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const Run r = setup(dir.path(), password);
        QCOMPARE(r.exitCode == 0, accepted);
        const QString business = dir.filePath("dat/khjfdb.db");
        // A refused password must leave no business database behind, not even an unfinished one.
        QCOMPARE(QFile::exists(business), accepted);
        if (accepted)
            QVERIFY(PasswordHash::verify(password, adminHash(business)));
    }

    // An existing business or local file is kept only when it is a sound database.
    void existingFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("business: text file") << "dat/khjfdb.db" << QByteArray("ID;Name\n1;x\n").repeated(300) << false;
        // SQLite itself opens a file of zero bytes as a new, empty database, so a successful open
        // is not enough to call the file sound.
        QTest::newRow("business: empty file") << "dat/khjfdb.db" << QByteArray() << false;
        QTest::newRow("local: text file") << "dat/dpnvfwv.afq" << QByteArray("not a database") << false;
        // The content stays empty here because the test makes the damaged file itself and reads
        // its bytes back.
        QTest::newRow("business: damaged pages") << "dat/khjfdb.db" << QByteArray() << false;
    }
    void existingFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        // The row's name selects this branch, so a renamed row must keep the word damaged.
        if (QByteArray(QTest::currentDataTag()).contains("damaged")) {
            QVERIFY(TestDb::writeDamagedSqlite(dir.filePath(file)));
            QFile damaged(dir.filePath(file));
            QVERIFY(damaged.open(QIODevice::ReadOnly));
            // Taken before the tool runs, for the comparison at the end.
            content = damaged.readAll();
        } else {
            QVERIFY(TestDb::writeFile(dir.filePath(file), content));
        }
        const Run r = setup(dir.path(), "1234");
        QCOMPARE(r.exitCode == 0, accepted);
        QVERIFY2(r.output.contains("Refused: " + dir.filePath(file)), qPrintable(r.output));
        QVERIFY(!r.output.contains("Kept"));
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);   // left as it was
    }

    void soundDatabasesAreKept()
    {
        QTemporaryDir dir;
        QCOMPARE(setup(dir.path(), "1234").exitCode, 0);
        const QString hash = adminHash(dir.filePath("dat/khjfdb.db"));
        const Run again = setup(dir.path(), "5678");
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.output.contains("Kept the existing " + dir.filePath("dat/khjfdb.db")), qPrintable(again.output));
        // The old hash shows that the second password, 5678, was not applied to the kept database.
        QCOMPARE(adminHash(dir.filePath("dat/khjfdb.db")), hash);
    }

    // A workstation whose settings name a PostgreSQL server (scripts/run.sh runs the setup at
    // every start) gets its local file and no SQLite business database nobody would use.
    void postgresqlWorkstationGetsNoSqliteDatabase()
    {
        QTemporaryDir dir;
        QVERIFY(TestDb::writeFile(dir.filePath("tarvex.ini"),
                                  "[Database]\nengine=postgresql\nport=5432\ndatabase=khjfdb\nuser=tarvex\n"));
        const Run r = setup(dir.path(), QString());
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QVERIFY2(r.output.contains("name the PostgreSQL database khjfdb"), qPrintable(r.output));
        QVERIFY(!QFile::exists(dir.filePath("dat/khjfdb.db")));
        QVERIFY(!QFile::exists(dir.filePath("dat/khjfdb.db.new")));
        QVERIFY(QFile::exists(dir.filePath("dat/dpnvfwv.afq")));
    }

    // A local file made before an index was declared receives it when the setup keeps it.
    void keptLocalFileReceivesNewIndexes()
    {
        QTemporaryDir dir;
        QCOMPARE(setup(dir.path(), "1234").exitCode, 0);
        const QString local = dir.filePath("dat/dpnvfwv.afq");
        // Opens and closes a connection for each query, so none is left open on the file while the
        // tool works on it, and each answer comes from the file as it then is.
        const auto localScalar = [&](const char *sql) {
            TConnection c(QStringLiteral("setup_local"));
            ConnectionParams p;
            p.sqliteFile = local;
            c.setParams(p);
            c.open();
            const QVariant v = TestDb::scalar(c, sql);
            c.close();
            return v.toInt();
        };
        const auto indexes = [&] {
            return localScalar("select count(*) from sqlite_master where type='index' and name='ix_x_cwmxb_khbh'");
        };
        // A new file already has the index. Without this check, a misspelt index name would only
        // show up later as a failed repair.
        QCOMPARE(indexes(), 1);
        {
            // Turns the file into an older one: the index is dropped and a row added, whose
            // survival is checked at the end. The connection is closed before the tool runs.
            TConnection c(QStringLiteral("setup_local_old"));
            ConnectionParams p;
            p.sqliteFile = local;
            c.setParams(p);
            QVERIFY(c.open());
            TestDb::exec(c, "insert into x_cwmxb(khbh) values('K0001')");
            TestDb::exec(c, "drop index ix_x_cwmxb_khbh");
            c.close();
        }
        QCOMPARE(indexes(), 0);
        const Run again = setup(dir.path(), "5678");
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.output.contains("Kept the existing " + local), qPrintable(again.output));
        QCOMPARE(indexes(), 1);
        QCOMPARE(localScalar("select count(*) from x_cwmxb"), 1);   // the rows stay
    }
};

// No windows are needed, but an application object is: applicationDirPath depends on it.
QTEST_GUILESS_MAIN(TstSetup)
#include "tst_setup.moc"
