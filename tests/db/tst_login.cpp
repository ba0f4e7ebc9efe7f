// Login: the log-in action, the failure count, the operator's rights and the settings written.
#include "testfiles.h"
#include "modal.h"
#include "testdb.h"

#include "data/Global.h"
#include "app/formmain.h"
#include "data/dbware.h"
#include "data/passwordhash.h"
#include "data/schema.h"
#include "operators/login.h"
#include "widgets/msgbox.h"
#include "widgets/statusbar.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {
using Attempt = QPair<QString, QString>;   // code, password
using Attempts = QList<Attempt>;

// Second-level menu items expected to be enabled while no rights have been applied. The rights
// tests expect the same set after a failed attempt and for an operator without rights rows. N23 is
// the one that rights rows can take away: it is missing from the list expected for zhang, while
// N9, N4 and n22 stay in that one too.
const QStringList kStartEnabled = {"N23", "N9", "N4", "n22"};


// Object names of the enabled second-level items, leaving out separators. The result is sorted so
// that it can be compared as a whole with an expected list, which must go through sorted() first.
QStringList enabledItems(TFormmain &w)
{
    QStringList out;
    for (QAction *a : w.secondLevelItems())
        if (!a->isSeparator() && TFormmain::itemEnabled(a))
            out << a->objectName();
    // The default sort is case-sensitive and puts capitals first, so n22 comes after N9.
    out.sort();
    return out;
}

} // namespace

// Lets QTest carry the list of attempts as a data column. The macro specialises a template of the
// global namespace, so it has to stand outside the anonymous one.
Q_DECLARE_METATYPE(Attempts)

class TstLogin : public QObject {
    Q_OBJECT
private:
    // Hashes made once in initTestCase() and written into the operator rows by seed(). Tests
    // compare against these same strings, so they do not rely on hashing a password twice with the
    // same outcome.
    QString m_hash1234, m_hash007;
    // Number of calls to the terminate hook since init(), which sets it back to 0 before each test
    // function and each data row.
    int m_terminated = 0;

    // Operators: admin (seed rights, password 1234), zhang (password 007, rights naming
    // hidden items only), li (password 5, no rights rows).
    void seed(DbFixture &fx)
    {
        // One dataset serves all the statements here. It is closed first, then given new SQL or
        // new parameters for each execSql().
        TDataSet *q = fx.db->qup;
        q->close();
        q->setSql("update userk set pd= :pd where dm='admin'");
        q->setParam("pd", m_hash1234);
        q->execSql();
        // Both inserts use this one statement, so li must set all five parameters again, or
        // zhang's values would go in a second time. The column loginuser holds the display name
        // here, while in yhqxb below it holds the operator's code.
        q->setSql("insert into userk (dm, loginuser, pd, userid, yfjejx) values (:dm, :n, :pd, :id, :y)");
        q->setParam("dm", "zhang");
        q->setParam("n", QString::fromUtf8("张三"));
        q->setParam("pd", m_hash007);
        q->setParam("id", "02");
        q->setParam("y", 3);
        q->execSql();
        q->setParam("dm", "li");
        q->setParam("n", QString::fromUtf8("李四"));
        q->setParam("pd", m_hashLi);
        q->setParam("id", "03");
        q->setParam("y", 0);
        q->execSql();
        // Of these five names only N5 and N15 turn up among the enabled items expected for zhang.
        // The entry n34 differs from the menu item N34 in case alone and must not enable it, and
        // the name nothing must be passed over without harm.
        for (const char *f : {"N5", "N15", "m_jcsjgl", "n34", "nothing"}) {
            q->setSql("insert into yhqxb (loginuser, funcename, funccname) values ('zhang', :f, '')");
            q->setParam("f", QString::fromLatin1(f));
            q->execSql();
        }
    }
    QString m_hashLi;

    // The seeded database with the main window and its login window shown.
    struct Scene {
        // The order of these members matters: the window and the dialog are built after the
        // fixture and destroyed before it. The dialog also goes before the window that is its
        // parent, which would otherwise try to delete an object it did not allocate.
        DbFixture fx;
        TFormmain w;
        Tloginfm dlg{&w};
        explicit Scene(TstLogin *test)
        {
            // Runs after all three members are built, so here the operators are added when the
            // main window and the dialog already exist. Tests that build the parts themselves seed
            // before creating the window.
            test->seed(fx);
            dlg.show();
        }
    };

    // Makes one attempt the way an operator would, with key events and a click on BitBtn1. Create
    // a Msg::Recorder before calling it, as the tests here do, to read the messages the attempt
    // brings up.
    void type(Tloginfm &dlg, const Attempt &a)
    {
        // The code field starts out filled from the setting ss_czy, so typing without clearing
        // would append to it. An empty string sends no keys and leaves its field empty, which is
        // how the empty code and empty password cases are made.
        dlg.Edit1->clear();
        dlg.Edit2->clear();
        QTest::keyClicks(dlg.Edit1, a.first);
        QTest::keyClicks(dlg.Edit2, a.second);
        QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        TestDb::requireEngine();
        QApplication::setApplicationDisplayName(QStringLiteral("Tarvex水泥制品生产销售管理软件"));
        m_hash1234 = PasswordHash::hash("1234");
        m_hash007 = PasswordHash::hash("007");
        m_hashLi = PasswordHash::hash("5");
        // The hook only counts, so a test goes on after the login has asked to end the program and
        // can check what state was left. It is set once on the class and serves every test.
        TFormmain::setTerminateHook([this] { ++m_terminated; });
    }

    void init() { m_terminated = 0; }

    void loginPaths_data()
    {
        QTest::addColumn<Attempts>("attempts");
        QTest::addColumn<QStringList>("messages");
        // Expected value of failedAttempts() after the last attempt. Only wrong passwords and
        // unknown codes raise it; an empty field or a password that is not a number does not.
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("loginOk");
        // Object name of the widget that must have the focus at the end. An empty string means the
        // row does not check it.
        QTest::addColumn<QString>("focus");

        const QString empty = "请输和用户名和密码";
        const QString notNumber = "密码必须为数字值！";
        const QString unknown = "用户或密码输入不对！";
        const QString wrong = "口令错误!,请核对后重新输入！";
        QTest::newRow("empty code") << Attempts{{"", "1234"}} << QStringList{empty} << 0 << false << false << "Edit1";
        QTest::newRow("empty password") << Attempts{{"admin", ""}} << QStringList{empty} << 0 << false << false << "Edit1";
        QTest::newRow("non-numeric password") << Attempts{{"admin", "12a4"}} << QStringList{notNumber} << 0 << false << false << "Edit2";
        // The password must fit a 32-bit integer, whose largest value is 2147483647. This one has
        // eleven digits and gets the same message as letters do.
        QTest::newRow("beyond 32 bits") << Attempts{{"admin", "99999999999"}} << QStringList{notNumber} << 0 << false << false << "Edit2";
        QTest::newRow("unknown code") << Attempts{{"nobody", "1"}} << QStringList{unknown} << 1 << false << false << "";
        QTest::newRow("code as typed, not trimmed") << Attempts{{" admin", "1234"}} << QStringList{unknown} << 1 << false << false << "";
        // +1234 passes the number check but is compared as typed text, so it does not match 1234.
        // The next row shows the same for leading zeros: 7 reads as the same number as 007 and is
        // still wrong.
        QTest::newRow("wrong password") << Attempts{{"admin", "+1234"}} << QStringList{wrong} << 1 << false << false << "";
        QTest::newRow("007 is not 7") << Attempts{{"zhang", "7"}} << QStringList{wrong} << 1 << false << false << "";
        // Traced: 9 is wrong and makes the count 1, x is not a number, the empty code stops at the
        // first check, and the second 9 makes it 2. The window stays open because the limit is 3.
        QTest::newRow("checks do not count") << Attempts{{"admin", "9"}, {"admin", "x"}, {"", "1"}, {"admin", "9"}}
                                             << QStringList{wrong, notNumber, empty, wrong} << 2 << false << false << "";
        QTest::newRow("third wrong password ends") << Attempts{{"admin", "1"}, {"admin", "2"}, {"admin", "3"}}
                                                   << QStringList{wrong, wrong, wrong} << 3 << true << false << "";
        // The count belongs to the login window and not to an operator: admin, zhang and an
        // unknown code each add one, and the third closes it.
        QTest::newRow("two wrong then unknown ends") << Attempts{{"admin", "1"}, {"zhang", "2"}, {"nobody", "3"}}
                                                     << QStringList{wrong, wrong, unknown} << 3 << true << false << "";
        QTest::newRow("success") << Attempts{{"admin", "1234"}} << QStringList{} << 0 << true << true << "";
        QTest::newRow("007 matches 007") << Attempts{{"zhang", "007"}} << QStringList{} << 0 << true << true << "";
        // A success does not reset the count, so it still reads 2 after the window has closed.
        QTest::newRow("two failures then success") << Attempts{{"nobody", "1"}, {"admin", "1"}, {"admin", "1234"}}
                                                   << QStringList{unknown, wrong} << 2 << true << true << "";
    }
    void loginPaths()
    {
        QFETCH(Attempts, attempts);
        QFETCH(QStringList, messages);
        QFETCH(int, failures);
        QFETCH(bool, closed);
        QFETCH(bool, loginOk);
        QFETCH(QString, focus);

        DbFixture fx;
        seed(fx);
        TFormmain w;
        Tloginfm dlg(&w);
        dlg.show();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus check below needs the dialog to be active first.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Msg::Recorder rec;
        for (const Attempt &a : attempts)
            type(dlg, a);
        QCOMPARE(rec.texts(), messages);
        // The message about a non-numeric password carries its own caption; the others carry the
        // application title.
        for (const Msg::Record &r : rec.records())
            QCOMPARE(r.caption, r.text == "密码必须为数字值！" ? QString("提示") : Msg::applicationTitle());
        QCOMPARE(dlg.failedAttempts(), failures);
        QCOMPARE(dlg.isVisible(), !closed);
        QCOMPARE(fx.db->LoginOk, loginOk);
        // result() starts at 0, which equals QDialog::Rejected, so it says something only once the
        // dialog has closed.
        if (closed)
            QCOMPARE(dlg.result(), int(loginOk ? QDialog::Accepted : QDialog::Rejected));
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        if (closed)
            QVERIFY(!fx.db->userk->active());   // closed with the window
        // Holds for the rows with three failures as well: the dialog closes as rejected and does
        // not call the terminate hook. Closing the main window is then left to the code that
        // opened the dialog, which loginTimerOfTheMainWindow() checks.
        QCOMPARE(m_terminated, 0);
    }

    void successLoadsTheOperatorAndTheStatusBar()
    {
        DbFixture fx;
        seed(fx);
        TFormmain w;
        Tloginfm dlg(&w);
        dlg.show();
        Msg::Recorder rec;
        // zhang is used because the code, the name and the id all differ, so a mix-up between the
        // fields would show.
        type(dlg, {"zhang", "007"});
        QVERIFY(fx.db->LoginOk);
        QCOMPARE(fx.db->CurrentOperatorCode, QString("zhang"));
        QCOMPARE(fx.db->CurrentOperatorId, QString("02"));
        QCOMPARE(fx.db->CurrentOperatorName, QString::fromUtf8("张三"));
        QCOMPARE(fx.db->CurrentOperatorPassword, m_hash007);   // the stored hash, never the typed text
        QCOMPARE(w.sb1->panelText(1), QString("zhang"));
        QCOMPARE(w.sb1->panelText(3), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(w.sb1->panelText(0), QString("当前操作员："));
    }

    void rights_data()
    {
        QTest::addColumn<Attempts>("attempts");
        QTest::addColumn<QStringList>("enabled");
        // The 27 items that the seed rights give to admin. With N9, N4 and n22 added below, 30
        // items are expected to be enabled. A new second-level command that admin may use has to
        // be added here.
        QStringList all;
        for (const char *n : {"N34", "s_khzlgl", "N32", "N47", "N23", "N37", "N7", "s_qtsz", "N51", "N35", "N8",
                              "N11", "N38", "N58", "N59", "N24", "N25", "N56", "N57", "N6", "N12", "N28", "N44",
                              "N45", "s_xzczy", "s_czysqgl", "s_csh"})
            all << n;
        // Having no rows is not the same as having no rights: li keeps N23 from the start state,
        // while zhang, whose rows do not name it, loses it.
        QTest::newRow("no rows keeps the start state") << Attempts{{"li", "5"}} << kStartEnabled;
        QTest::newRow("rows naming hidden items only") << Attempts{{"zhang", "007"}}
                                                       << QStringList{"N5", "N15", "N9", "N4", "n22"};
        QTest::newRow("seed grants admin every command") << Attempts{{"admin", "1234"}}
                                                         << (all + QStringList{"N9", "N4", "n22"});
        // zhang's rights must not be applied by the wrong password, or N5 and N15 would still be
        // enabled after li has logged in.
        QTest::newRow("failed attempt before a success") << Attempts{{"zhang", "1"}, {"li", "5"}} << kStartEnabled;
        QTest::newRow("failed attempt leaves the start state") << Attempts{{"zhang", "1"}} << kStartEnabled;
    }
    void rights()
    {
        QFETCH(Attempts, attempts);
        QFETCH(QStringList, enabled);
        DbFixture fx;
        seed(fx);
        TFormmain w;
        Tloginfm dlg(&w);
        dlg.show();
        Msg::Recorder rec;
        for (const Attempt &a : attempts)
            type(dlg, a);
        QCOMPARE(enabledItems(w), sorted(enabled));
        // Top-level groups are never disabled.
        for (QAction *top : w.MainMenu1->actions())
            QVERIFY(TFormmain::itemEnabled(top));
        // The dataset pub must be closed again whether the attempts failed or succeeded.
        QVERIFY(!fx.db->pub->active());
    }

    void rightsOfAnOperatorAfterAnotherSuccess()
    {
        // Rights applied twice (a second login window in one run) never add up.
        DbFixture fx;
        seed(fx);
        TFormmain w;
        Msg::Recorder rec;
        {
            // The inner scope destroys the first dialog before the second is created, while the
            // main window and its menu state live on. admin leaves 30 items enabled, and zhang's
            // login must bring that down to 5.
            Tloginfm dlg(&w);
            dlg.show();
            type(dlg, {"admin", "1234"});
        }
        Tloginfm dlg(&w);
        dlg.show();
        type(dlg, {"zhang", "007"});
        QCOMPARE(enabledItems(w), sorted({"N5", "N15", "N9", "N4", "n22"}));
    }

    void settingsWrittenAfterAnAttempt_data()
    {
        QTest::addColumn<Attempt>("attempt");
        // Whether the attempt is expected to write the settings file. If not, the file must keep
        // the values it had at the start.
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("strall");
        // Server, code and strall are saved even though the password is wrong. The 3 is the value
        // seed() put into yfjejx for zhang; a code without a row leaves strall at 0.
        QTest::newRow("wrong password") << Attempt{"zhang", "1"} << true << "3";
        QTest::newRow("unknown code keeps strall") << Attempt{"nobody", "1"} << true << "0";
        QTest::newRow("success") << Attempt{"admin", "1234"} << true << "1";
        QTest::newRow("empty password: only in memory") << Attempt{"zhang", ""} << false << "0";
    }
    void settingsWrittenAfterAnAttempt()
    {
        QFETCH(Attempt, attempt);
        QFETCH(bool, saved);
        QFETCH(QString, strall);
        DbFixture fx;
        seed(fx);
        TFormmain w;
        Tloginfm dlg(&w);
        dlg.show();
        QCOMPARE(dlg.Edit3->text(), QString("127.0.0.1"));   // the setting server_name
        QCOMPARE(dlg.Edit1->text(), QString("admin"));       // the setting ss_czy
        // Differs from the starting value, so the checks can tell a saved server from an untouched
        // one. The business connection does not depend on it in this test, since the attempts
        // still reach the operator table.
        dlg.Edit3->setText("dbserver-2");
        Msg::Recorder rec;
        type(dlg, attempt);
        // The server is kept as soon as the connection opened.
        QCOMPARE(fx.settings->value("server_name"), QString("dbserver-2"));
        TGlobal onDisk(fx.settings->IniFileName);
        QCOMPARE(onDisk.value("server_name"), saved ? QString("dbserver-2") : QString("127.0.0.1"));
        QCOMPARE(onDisk.value("ss_czy"), saved ? attempt.first : QString("admin"));
        QCOMPARE(onDisk.value("strall"), strall);
        QCOMPARE(fx.settings->value("strall"), strall);
        if (saved)   // help, support and exit stay usable whatever the rights
            for (const char *n : {"N9", "N4", "n22"})
                QVERIFY(TFormmain::itemEnabled(w.menuItem(n)));
    }

    // The login tells why the connection failed, in the operator's words, and the program ends.
    void connectionFailureEndsTheProgram_data()
    {
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QString>("cause");
        // With SQLite the one cause tested is a missing file. Host, port, user and database name
        // exist only for a server, so those rows are added for PostgreSQL alone.
        if (!TestDb::usePostgres()) {
            QTest::newRow("file missing") << "file" << "业务数据库文件“";
            return;
        }
        QTest::newRow("host not found") << "host" << "找不到数据库服务器“no-such-host.invalid”";
        QTest::newRow("no server at the port") << "port" << "地址“127.0.0.1”的端口1上没有可以连接的数据库服务器";
        QTest::newRow("login refused") << "user" << "数据库服务器拒绝了用户“no_such_operator”的登录";
        QTest::newRow("database missing") << "database" << "数据库服务器上没有数据库“no_such_database”";
    }
    void connectionFailureEndsTheProgram()
    {
        QFETCH(QString, wrong);
        QFETCH(QString, cause);
        DbFixture fx;
        seed(fx);
        // Starts from the working parameters and spoils a single one, so that the message can only
        // come from that cause.
        ConnectionParams bad = fx.businessParams;
        if (wrong == "file") {
            bad.sqliteFile = fx.dir.filePath("missing.db");
        } else {
            bad.host = "127.0.0.1";
            if (wrong == "host")
                bad.host = "no-such-host.invalid";
            else if (wrong == "port")
                bad.port = 1;   // nothing listens there
            else if (wrong == "user")
                bad.user = "no_such_operator";
            else
                bad.database = "no_such_database";
        }
        // seed() has already run over the good connection; the login asks this function for its
        // parameters and gets the bad ones. The lambda holds its own copy and ignores its
        // argument.
        fx.db->businessParams = [bad](const QString &) { return bad; };
        TFormmain w;
        Tloginfm dlg(&w);
        dlg.show();
        Msg::Recorder rec;
        type(dlg, {"admin", "1234"});
        QCOMPARE(rec.texts().size(), 1);
        const QString shown = rec.texts().first();
        // Only the start is compared: the fixed first line and then the cause. Any text after that
        // is left open.
        QVERIFY2(shown.startsWith("SQL数据库连接不对！\n" + cause), qPrintable(shown));
        QCOMPARE(m_terminated, 1);
        QVERIFY(!dlg.isVisible());
        QVERIFY(!fx.db->LoginOk);
        QCOMPARE(fx.settings->value("server_name"), QString("127.0.0.1"));
    }

    // A business file with damaged pages, or one that is no database at all, would open and
    // take saves: the login refuses it with a message that says so, and the program ends.
    void damagedBusinessFileIsRefused_data()
    {
        QTest::addColumn<bool>("notADatabase");
        QTest::newRow("damaged pages") << false;
        QTest::newRow("not a database") << true;
    }
    void damagedBusinessFileIsRefused()
    {
        if (TestDb::usePostgres())
            QSKIP("the server keeps its own files");
        QFETCH(bool, notADatabase);
        Scene scene(this);
        DbFixture &fx = scene.fx;
        const QString file = fx.dir.filePath("damaged.db");
        // 200 repeats of 12 bytes make 2400 bytes of plain text, well past the 100-byte header of
        // an SQLite file. SQLite does not look at the content when it opens a file, so the error
        // would show only at the first read unless the login checks for it.
        if (notADatabase)
            QVERIFY(TestDb::writeFile(file, QByteArray("ID;Name\n1;x\n").repeated(200)));
        else
            QVERIFY(TestDb::writeDamagedSqlite(file));
        ConnectionParams p;
        p.sqliteFile = file;
        fx.db->businessParams = [p](const QString &) { return p; };
        Msg::Recorder rec;
        type(scene.dlg, {"admin", "1234"});
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(rec.texts().first().startsWith(QString::fromUtf8("业务数据库文件已损坏或不是数据库文件，不能使用，请从备份恢复！")),
                 qPrintable(rec.texts().first()));
        QCOMPARE(m_terminated, 1);
        QVERIFY(!fx.db->LoginOk);
        // A refused file must not stay connected, or later code could still write to it.
        QVERIFY(!fx.db->adoacccon.connected());
    }

    // An empty file, the null device or the local working file named as the business
    // database holds no operators: the login refuses it with a message naming the file and
    // the program ends, instead of failing at every attempt.
    void emptyOrForeignBusinessFileIsRefused_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("empty file") << "empty";
        QTest::newRow("null device") << "null";
        QTest::newRow("the local working file") << "local";
    }
    void emptyOrForeignBusinessFileIsRefused()
    {
        if (TestDb::usePostgres())
            QSKIP("files named as the business database are SQLite files");
        QFETCH(QString, which);
        Scene scene(this);
        DbFixture &fx = scene.fx;
        QString file = fx.dir.filePath("empty.db");
        // To SQLite a file of zero bytes is a valid database without tables, and the null device
        // reads as empty too. The local working file is a real database with other tables. So
        // being able to open the file proves nothing, and the login has to look for the program's
        // own tables.
        if (which == "empty")
            QVERIFY(TestDb::writeFile(file, QByteArray()));
        else if (which == "null")
            file = QStringLiteral("/dev/null");
        else
            file = fx.localParams.sqliteFile;
        ConnectionParams p;
        p.sqliteFile = file;
        fx.db->businessParams = [p](const QString &) { return p; };
        Msg::Recorder rec;
        type(scene.dlg, {"admin", "1234"});
        QCOMPARE(rec.texts(), QStringList{QString::fromUtf8("“%1”不是本程序的业务数据库（其中没有本程序的数据表），不能使用。"
                                                            "请检查设置中的业务数据库，或从备份恢复！")
                                              .arg(QDir::toNativeSeparators(file))});
        QCOMPARE(m_terminated, 1);
        QVERIFY(!scene.dlg.isVisible());
        QVERIFY(!fx.db->LoginOk);
        QVERIFY(!fx.db->adoacccon.connected());
        QCOMPARE(fx.settings->value("server_name"), QString("127.0.0.1"));
    }

    // A business database of another schema version is refused before anything reads it:
    // an older one with the command that upgrades it, a newer one as made by a later program.
    void businessDatabaseOfAnotherVersionIsRefused_data()
    {
        QTest::addColumn<bool>("older");
        QTest::newRow("older") << true;
        QTest::newRow("newer") << false;
    }
    void businessDatabaseOfAnotherVersionIsRefused()
    {
        QFETCH(bool, older);
        Scene scene(this);
        DbFixture &fx = scene.fx;
        const int stored = fx.scalarBusiness("select version from schema_version where db = 'business'").toInt();
        // The older case raises the version the program asks for and leaves the database as it is;
        // the newer case raises the version stored in the database. Either way the two differ by
        // exactly one.
        if (older)
            fx.db->businessSchemaVersion = stored + 1;   // as a later program would need
        else
            fx.execBusiness(QString("update schema_version set version = %1").arg(BusinessSchemaVersion + 1));
        // Taken after the version was changed and before the login, so the comparison at the end
        // shows that the refusal left the operator rows alone.
        const QString before = rows(fx, "select dm, pd from userk order by dm").join(';');
        Msg::Recorder rec;
        type(scene.dlg, {"admin", "1234"});
        QCOMPARE(rec.texts().size(), 1);
        const QString said = rec.texts().first();
        // The name the message must show: database, server and port for PostgreSQL, the file path
        // for SQLite.
        const QString name = TestDb::usePostgres()
            ? QString::fromUtf8("%1（服务器%2，端口%3）").arg(fx.businessParams.database, fx.businessParams.host).arg(fx.businessParams.port)
            : QDir::toNativeSeparators(fx.businessParams.sqliteFile);
        if (older) {
            QVERIFY2(said.startsWith(QString::fromUtf8("业务数据库“%1”是旧版本的数据库（版本%2），本程序需要版本%3，不能使用。")
                                         .arg(name).arg(stored).arg(stored + 1)),
                     qPrintable(said));
            // The upgrade command must name the folder in use, so that the operator can run it as
            // shown. The option --postgresql may appear only when the business database is on a
            // server.
            QVERIFY2(said.contains("tarvex-setup --dir " + QDir::toNativeSeparators(fx.dir.path())), qPrintable(said));
            QCOMPARE(said.contains("--postgresql"), TestDb::usePostgres());
        } else {
            QCOMPARE(said, QString::fromUtf8("业务数据库“%1”的版本（%2）比本程序使用的版本（%3）新，是更新版本的程序建立或升级的，"
                                             "本程序不能使用它。请安装新版本的程序！")
                               .arg(name).arg(BusinessSchemaVersion + 1).arg(BusinessSchemaVersion));
        }
        QCOMPARE(m_terminated, 1);
        QVERIFY(!scene.dlg.isVisible());
        QVERIFY(!fx.db->LoginOk);
        QCOMPARE(fx.db->CurrentOperatorName, QString());   // no operator row was read
        QCOMPARE(fx.settings->value("server_name"), QString("127.0.0.1"));
        // Opens the fixture's own business connection again before the rows are read a second
        // time.
        QVERIFY(fx.business().open());
        QCOMPARE(rows(fx, "select dm, pd from userk order by dm").join(';'), before);
    }

    // The settings cannot be written (a read-only file): the login says so and still completes.
    void unwritableSettingsDoNotStopTheLogin_data()
    {
        QTest::addColumn<Attempt>("attempt");
        QTest::addColumn<bool>("loginOk");
        QTest::newRow("success") << Attempt{"admin", "1234"} << true;
        QTest::newRow("wrong password") << Attempt{"zhang", "1"} << false;
    }
    void unwritableSettingsDoNotStopTheLogin()
    {
        QFETCH(Attempt, attempt);
        QFETCH(bool, loginOk);
        Scene scene(this);
        DbFixture &fx = scene.fx;
        TFormmain &w = scene.w;
        QVERIFY(QDir(fx.dir.path()).mkpath("readonly.ini"));   // a folder cannot be written as a file
        // Changed only after the scene is built, so the settings were loaded normally and just the
        // saving fails.
        fx.settings->IniFileName = fx.dir.filePath("readonly.ini");
        Msg::Recorder rec;
        type(scene.dlg, attempt);
        QCOMPARE(fx.db->LoginOk, loginOk);
        // Picks out the messages of kind Error. A wrong password brings its own message of another
        // kind, so exactly one error is expected in both rows.
        const QList<Msg::Record> errors = [&] {
            QList<Msg::Record> out;
            for (const Msg::Record &r : rec.records())
                if (r.kind == Msg::Kind::Error)
                    out << r;
            return out;
        }();
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().text.startsWith(QString::fromUtf8("设置文件不能保存，这次登录的服务器和用户代码没有记下：")));
        for (const char *n : {"N9", "N4", "n22"})
            QVERIFY(TFormmain::itemEnabled(w.menuItem(n)));
        // The status bar must follow the current operator even when saving failed and, in the
        // second row, when the login failed too.
        QCOMPARE(w.sb1->panelText(1), fx.db->CurrentOperatorCode);
        QCOMPARE(w.sb1->panelText(3), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(scene.dlg.isVisible(), !loginOk);
    }

    // Enter on the focused 登录 button logs in, as a click does; on 退出 it leaves.
    void enterOnAFocusedButtonPressesIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("leave");
        QTest::newRow("Return on 登录") << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter on 登录") << int(Qt::Key_Enter) << false;
        QTest::newRow("Return on 退出") << int(Qt::Key_Return) << true;
    }
    void enterOnAFocusedButtonPressesIt()
    {
        QFETCH(int, key);
        QFETCH(bool, leave);
        Scene scene(this);
        QVERIFY(QTest::qWaitForWindowActive(&scene.dlg));
        Msg::Recorder rec;
        // The fields are filled directly, because type() would click the login button and leave
        // nothing for the key to do.
        scene.dlg.Edit1->setText("admin");
        scene.dlg.Edit2->setText("1234");
        QPushButton *button = leave ? scene.dlg.BitBtn2 : scene.dlg.BitBtn1;
        button->setFocus();
        QTest::keyClick(button, Qt::Key(key));
        QCOMPARE(scene.fx.db->LoginOk, !leave);
        // Leaving calls the terminate hook once; logging in must not call it. The dialog closes in
        // both cases.
        QCOMPARE(m_terminated, leave ? 1 : 0);
        QVERIFY(!scene.dlg.isVisible());
    }

    void enterKeysMoveOnAndLogIn()
    {
        DbFixture fx;
        seed(fx);
        TFormmain w;
        Tloginfm dlg(&w);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        Msg::Recorder rec;
        dlg.Edit1->clear();
        // Walks through the dialog by keyboard: Return in the code field moves on only when a code
        // is there, and Return in the password field logs in only when a password is there. With
        // an empty password it must not even show the message that a click on the button gives.
        QTest::keyClick(dlg.Edit1, Qt::Key_Return);   // empty code: stays
        QCOMPARE(QApplication::focusWidget(), dlg.Edit1);
        QTest::keyClicks(dlg.Edit1, "admin");
        QTest::keyClick(dlg.Edit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.Edit2);
        QTest::keyClick(dlg.Edit2, Qt::Key_Return);   // empty password: nothing happens
        QVERIFY(rec.records().isEmpty());
        QTest::keyClicks(dlg.Edit2, "1234");
        QCOMPARE(dlg.Edit2->echoMode(), QLineEdit::Password);
        QTest::keyClick(dlg.Edit2, Qt::Key_Return);
        QVERIFY(fx.db->LoginOk);
        QVERIFY(!dlg.isVisible());
    }

    void leavingEndsTheProgram()
    {
        // No operators are seeded, since leaving has to work without them.
        DbFixture fx;
        TFormmain w;
        Tloginfm dlg(&w);
        dlg.show();
        QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(m_terminated, 1);
        QVERIFY(!fx.db->LoginOk);
    }

    void loginTimerOfTheMainWindow_data()
    {
        QTest::addColumn<Attempts>("attempts");
        QTest::addColumn<bool>("mainOpen");
        QTest::newRow("success keeps the main window") << Attempts{{"admin", "1234"}} << true;
        QTest::newRow("third failure closes it") << Attempts{{"admin", "1"}, {"admin", "2"}, {"admin", "3"}} << false;
    }
    void loginTimerOfTheMainWindow()
    {
        QFETCH(Attempts, attempts);
        QFETCH(bool, mainOpen);
        DbFixture fx;
        seed(fx);
        // QFile::copy() does not create folders and does not overwrite a file, so the folder for
        // the local database must exist and the target must not.
        QDir(fx.dir.path()).mkpath("dat");
        QVERIFY(QFile::copy(fx.localParams.sqliteFile, fx.settings->localDbFile()));
        Msg::Recorder rec;
        TFormmain w;
        w.show();
        QVERIFY(w.Timer1->isActive());
        // Set at the end of the callback. Checking it afterwards shows that the dialog did appear
        // and that the callback ran through, since a QVERIFY failing inside the lambda returns
        // only from the lambda.
        bool answered = false;
        // Must be registered before Timer1Timer() is called, because that call runs the dialog's
        // modal loop and returns only when the dialog has closed.
        onNextModal<Tloginfm>([&](Tloginfm *dlg) {
            QVERIFY(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
            QCOMPARE(dlg->windowTitle(), QString("用户登录"));
            // The dialog hides itself after a success or the third failure; attempts left over
            // after that are skipped.
            for (const Attempt &a : attempts)
                if (dlg->isVisible())
                    type(*dlg, a);
            answered = true;
            // Ends the modal loop if the attempts left the dialog open, otherwise Timer1Timer()
            // below would not return.
            if (dlg->isVisible())
                dlg->reject();
        });
        // Called directly, so the test does not wait for the interval. The timer must be stopped
        // afterwards, or it would open the login again.
        w.Timer1Timer();
        QVERIFY(answered);
        QVERIFY(!w.Timer1->isActive());
        QVERIFY(!w.loginfm);   // freed after the modal loop
        QCOMPARE(w.isVisible(), mainOpen);
        QCOMPARE(fx.db->LoginOk, mainOpen);
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The class with
// Q_OBJECT is defined in a .cpp file, so its moc file has to be included after it.
QTEST_MAIN(TstLogin)
#include "tst_login.moc"
