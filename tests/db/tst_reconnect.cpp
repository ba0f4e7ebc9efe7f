// A database server that goes away and comes back, a session the server ends, a database
// file that another program holds locked: every call fails with the program's own message
// and writes nothing, and the first call once the server is back works.
#include "common/codes.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "finance/incomeexpense.h"
#include "finance/partykinds.h"
#include "finance/statement.h"
#include "sales/yhpckmx.h"
#include "masterdata/stores/registers.h"
#include "widgets/msgbox.h"
#include "testdb.h"

#include <QDate>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {
const QString LostText = QString::fromUtf8("与数据库服务器的连接已断开，重新连接没有成功，请检查网络和数据库服务器后再试！");
const QString ContendedText = QString::fromUtf8(
    "其他工作站正在保存相关的数据，这次的操作多次尝试都没有完成，什么也没有保存。请稍后再操作一次！");
const QString BusyText = QString::fromUtf8(
    "数据库正被其他工作站或程序使用（已锁定），这次的操作没有完成，什么也没有保存。请稍后再操作一次！");

// One operation of the program through its stores, as a click runs it.
struct Operation {
    const char *name;
    std::function<void(int)> run;   // the argument makes each run's texts its own
};

QList<Operation> operations(DbFixture &fx, TFormyhpckmx *list)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The list window first: the outage is found on the connection's second session.
    return {
        {"list window queried", [list](int) { QTest::mouseClick(list->BitBtn1, Qt::LeftButton); }},
        {"number draw", [](int) { QVERIFY(!NextIncomeExpenseNo().isEmpty()); }},
        {"income entry saved",
         [today](int n) {
             IncomeExpense::save({NextIncomeExpenseNo(), today, "电费", "支出", QString::number(n), "12.5", "", ""}, false,
                                 "admin");
         }},
        {"register row saved",
         [](int n) { Registers::addStocked(Registers::products(), {QStringLiteral("L%1").arg(n, 4, 10, QLatin1Char('0')), "a", "", "", ""}); }},
        {"list opened",
         [&fx](int) {
             IncomeExpense::Filter f;
             IncomeExpense::openList(fx.db->qsrcx, f);
             fx.db->qsrcx->close();
         }},
        {"statement built",
         [today](int) {
             Statement::RunContext c{QDate::currentDate(), "admin", {}};
             Statement::BuildPartyStatement(PartyKind::customers(), {"K0001", "甲", "2020-01-01", today}, c);
         }},
    };
}
} // namespace

class tst_reconnect : public QObject {
    Q_OBJECT

    QTemporaryDir m_serverDir;
    QString m_pgDir;
    int m_port = 0;

    // The test server of this program alone: stopping it disturbs no other test.
    bool script(const QStringList &args, QString *out = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral(TARVEX_SOURCE_DIR "/scripts/pg-test-server.sh")} + args);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            qWarning() << p.readAllStandardError();
            return false;
        }
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        return true;
    }
    bool m_stopped = false;
    bool stopServer() { return m_stopped = script({QStringLiteral("stop"), m_pgDir}); }
    bool startServer()
    {
        m_stopped = !script({QStringLiteral("resume"), m_pgDir, QString::number(m_port)});
        return !m_stopped;
    }
    // Declared after the fixture: a check that fails while the server is stopped starts it
    // again before the fixture drops its schema.
    struct StartsAgain {
        tst_reconnect *t;
        ~StartsAgain()
        {
            if (t->m_stopped)
                t->startServer();
        }
    };

    void seedCustomer(DbFixture &fx) { fx.execBusiness("insert into s_khmcb (khbh,khmc,ye,zczje) values ('K0001','甲',0,0)"); }

private slots:
    void initTestCase()
    {
        TestDb::requireEngine();
        if (!TestDb::usePostgres())
            return;
        // The server runs as its own user, which must reach the folder.
        QFile::setPermissions(m_serverDir.path(), QFile::permissions(m_serverDir.path()) | QFile::ExeOther | QFile::ReadOther);
        m_pgDir = m_serverDir.filePath(QStringLiteral("pg"));
        const int first = qEnvironmentVariableIntValue("TARVEX_PG_PORT") + 50;
        QString port;
        QVERIFY(script({QStringLiteral("start-free"), m_pgDir, QString::number(first)}, &port));
        m_port = port.toInt();
        QVERIFY(m_port > 0);
        qputenv("TARVEX_PG_PORT", port.toUtf8());
        qputenv("TARVEX_PG_HOST", "127.0.0.1");
    }

    void cleanupTestCase()
    {
        if (!m_pgDir.isEmpty())
            stopServer();
    }

    // The server stops between operations and starts again: meanwhile each operation fails
    // with the program's message and stores nothing, however often it is tried (building a
    // statement among them); once the server is back the first call of each works. A session
    // that the server ends between operations is opened again by the next call.
    void serverGoneBetweenOperations_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("server stopped and started") << "stop";
        QTest::newRow("session ended by the server") << "terminate";
    }
    void serverGoneBetweenOperations()
    {
        if (!TestDb::usePostgres())
            QSKIP("an SQLite file has no server that could go away");
        QFETCH(QString, how);
        DbFixture fx;
        StartsAgain startsAgain{this};
        seedCustomer(fx);
        // The list window queries once as it opens (its footer totals on the connection's
        // second session): its search during the outage is the second run of its statements.
        TFormyhpckmx list;
        list.show();
        const QList<Operation> ops = operations(fx, &list);
        int n = 0;
        for (const Operation &op : ops) {
            if (op.name == QLatin1String("list window queried")) {
                ++n;
                continue;
            }
            Msg::Recorder rec;
            guarded([&] { op.run(++n); });
            QVERIFY2(rec.texts().isEmpty(), qPrintable(op.name + QStringLiteral(": ") + rec.texts().join('\n')));
        }
        const QStringList before = rows(fx, "select djh||'|'||zy from s_rczcb order by djh");
        const QStringList registerBefore = rows(fx, "select yhbh from s_yhpmcb order by yhbh");

        if (how == "terminate") {
            TConnection admin(QStringLiteral("terminator"));
            admin.setParams(TestDb::postgresParams());
            QVERIFY(admin.open());
            const QString pid = fx.scalarBusiness("select pg_backend_pid()").toString();
            TestDb::exec(admin, "select pg_terminate_backend(" + pid + ", 5000)");
        } else {
            QVERIFY(stopServer());
            for (int round = 0; round < 2; ++round)
                for (const Operation &op : ops) {
                    Msg::Recorder rec;
                    guarded([&] { op.run(++n); });
                    QVERIFY2(rec.texts().size() == 1, op.name);
                    QVERIFY2(rec.texts().first().startsWith(LostText + "\n"), qPrintable(rec.texts().first()));
                    QVERIFY2(!rec.texts().first().contains("is not open"), qPrintable(rec.texts().first()));
                }
            QVERIFY(startServer());
        }
        // The first call of each works once the server is back.
        for (const Operation &op : ops) {
            Msg::Recorder rec;
            guarded([&] { op.run(++n); });
            QVERIFY2(rec.texts().isEmpty(), qPrintable(op.name + QStringLiteral(": ") + rec.texts().join('\n')));
        }
        // Nothing of the failed calls was stored; the calls after the outage were.
        const QStringList after = rows(fx, "select djh||'|'||zy from s_rczcb order by djh");
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.mid(0, before.size()), before);
        QCOMPARE(after.last().section('|', 1), QString::number(n - 3));
        const QStringList registerAfter = rows(fx, "select yhbh from s_yhpmcb order by yhbh");
        QCOMPARE(registerAfter, registerBefore + QStringList{QStringLiteral("L%1").arg(n - 2, 4, 10, QLatin1Char('0'))});
    }

    // A save that the server's stop interrupts in its transaction stores nothing half and
    // says so in the program's words; the next save once the server is back stores whole.
    void serverStoppedInsideASave()
    {
        if (!TestDb::usePostgres())
            QSKIP("an SQLite file has no server that could go away");
        DbFixture fx;
        StartsAgain startsAgain{this};
        Msg::Recorder rec;
        QVERIFY(!guarded([&] {
            SavePattern::inTransaction({"s_yhpmcb", "s_yhpkcb"}, [&] {
                SavePattern::insert("s_yhpmcb", {{"yhbh", "L0001"}});
                QVERIFY(stopServer());
                SavePattern::insert("s_yhpkcb", {{"yhpbh", "L0001"}});
            });
        }));
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(rec.texts().first().startsWith(LostText), qPrintable(rec.texts().first()));
        QVERIFY(startServer());
        rec.clear();
        QVERIFY(guarded([&] { Registers::addStocked(Registers::products(), {"L0002", "a", "", "", ""}); }));
        QCOMPARE(rows(fx, "select yhbh from s_yhpmcb order by yhbh"), QStringList{"L0002"});
        QCOMPARE(rows(fx, "select yhpbh from s_yhpkcb order by yhpbh"), QStringList{"L0002"});
    }

    // Another program holds the SQLite file's write lock past the wait: the save is refused
    // in the program's words and stores nothing; once the lock is gone the next save works.
    void lockedFileIsToldInChinese()
    {
        if (TestDb::usePostgres())
            QSKIP("the server queues writers; no file lock to find busy");
        DbFixture fx;
        TConnection other(QStringLiteral("other_program"));
        other.setParams(fx.businessParams);
        QVERIFY(other.open());
        TestDb::exec(other, "BEGIN IMMEDIATE");
        Msg::Recorder rec;
        QVERIFY(!guarded([&] { Registers::addStocked(Registers::products(), {"L0001", "a", "", "", ""}); }));
        // The save is tried again while the lock lasts, then told as a busy database.
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(rec.texts().first().startsWith(ContendedText), qPrintable(rec.texts().first()));
        QVERIFY2(rec.texts().first().contains(BusyText), qPrintable(rec.texts().first()));
        TestDb::exec(other, "ROLLBACK");
        rec.clear();
        QVERIFY(guarded([&] { Registers::addStocked(Registers::products(), {"L0002", "a", "", "", ""}); }));
        QCOMPARE(rows(fx, "select yhbh from s_yhpmcb"), QStringList{"L0002"});
    }

    // A connection its owner never opened (or closed) tells so in the program's words.
    void closedConnectionIsToldInChinese()
    {
        DbFixture fx;
        fx.db->adoacccon.close();
        Msg::Recorder rec;
        QVERIFY(!guarded([] { NextIncomeExpenseNo(); }));
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(rec.texts().first().startsWith(QString::fromUtf8("没有打开与数据库的连接")), qPrintable(rec.texts().first()));
    }
};

QTEST_MAIN(tst_reconnect)
#include "tst_reconnect.moc"
