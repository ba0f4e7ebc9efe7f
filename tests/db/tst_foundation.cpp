// Both databases, the dataset protocol and the line-buffer arithmetic.
#include "testdb.h"

#include "data/Global.h"
#include "data/dbware.h"
#include "data/schema.h"
#include "data/passwordhash.h"
#include "masterdata/stores/registers.h"
#include "widgets/msgbox.h"
#include "widgets/statusbar.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

// Checks the seeded schemas, the dataset calls, connection handling, line totals and password
// hashing with real databases. Each test that needs one builds its own DbFixture, so exact row
// counts can be expected and no test relies on rows left by another. A slot ending in _data
// supplies the rows for the slot of the same name, which then runs once per row. Writes made
// through a dataset are mostly read back with the fixture's scalar queries, so the stored value is
// checked and not just the buffer.
class TstFoundation : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots; if it fails, none of them run.
    void initTestCase() { TestDb::requireEngine(); }

    void schemaHasEveryTableAndSeeds()
    {
        DbFixture fx;
        // The tables of the schema, beside the one that holds its version.
        const QString countSql = TestDb::usePostgres()
            ? "select count(*) from information_schema.tables where table_schema = current_schema() and table_name <> 'schema_version'"
            : "select count(*) from sqlite_master where type='table' and name not like 'sqlite_%' and name <> 'schema_version'";
        // Both engines must give this same count, so a table added to or dropped from the business
        // schema changes the number here. The SQLite query leaves out the engine's own sqlite_
        // tables, and the PostgreSQL query looks at the current schema alone.
        QCOMPARE(fx.scalarBusiness(countSql).toInt(), 69);
        QCOMPARE(fx.scalarLocal("select count(*) from sqlite_master where type='table' and name not like 'sqlite_%' "
                                "and name <> 'schema_version'").toInt(), 11);
        // The whole list is compared, so a second version row fails just as a wrong version does.
        // Columns are joined with a bar, as in "business|" followed by the number.
        QCOMPARE(rows(fx, "select db, version from schema_version"), QStringList{QString("business|%1").arg(BusinessSchemaVersion)});
        QCOMPARE(rows(fx.local(), "select db, version from schema_version"), QStringList{QString("local|%1").arg(LocalSchemaVersion)});
        QCOMPARE(fx.scalarBusiness("select userid from userk where dm='admin'").toString(), QString("01"));
        // The rows in yhqxb for admin must equal scd and fcd together. With 60 rows in scd and 10
        // in fcd, admin would need 70, so a seed added to either table needs its yhqxb row too.
        QCOMPARE(fx.scalarBusiness("select count(*) from scd").toInt(),
                 fx.scalarBusiness("select count(*) from yhqxb where loginuser='admin'").toInt()
                     - fx.scalarBusiness("select count(*) from fcd").toInt());
        QVERIFY(fx.scalarBusiness("select count(*) from scd where funcename='s_czysqgl'").toInt() == 1);
    }

    void runningTotalsDefaultZeroAndIdentityKeepsIncreasing()
    {
        DbFixture fx;
        fx.execBusiness("insert into s_ypkcb (spbh, spmc) values ('C0001', 'x')");
        // A NULL would also pass here, because an empty QVariant converts to 0. The update that
        // follows settles it: NULL + 5 stays NULL and would read 0, while a true default of 0
        // gives 5.
        QCOMPARE(fx.scalarBusiness("select kpsl from s_ypkcb").toDouble(), 0.0);
        fx.execBusiness("update s_ypkcb set kpsl = kpsl + 5");
        QCOMPARE(fx.scalarBusiness("select kpsl from s_ypkcb").toDouble(), 5.0);
        fx.execBusiness("insert into s_yhpmcb (yhbh) values ('L0001')");
        fx.execBusiness("insert into s_yhpmcb (yhbh) values ('L0002')");
        // The highest iid has to be read before the delete. If numbering started again in the
        // emptied table, the third row would get 1, which is not above the earlier 2.
        const int before = fx.scalarBusiness("select max(iid) from s_yhpmcb").toInt();
        fx.execBusiness("delete from s_yhpmcb");
        fx.execBusiness("insert into s_yhpmcb (yhbh) values ('L0003')");
        QVERIFY(fx.scalarBusiness("select max(iid) from s_yhpmcb").toInt() > before);
    }

    void headerNumbersAreUnique()
    {
        DbFixture fx;
        fx.execBusiness("insert into s_yhprkhzb (djh) values ('RK261221010001')");
        QVERIFY_THROWS_EXCEPTION(DbError, fx.execBusiness("insert into s_yhprkhzb (djh) values ('RK261221010001')"));
        // an operator id belongs to one operator only (it is part of every number he draws)
        QVERIFY_THROWS_EXCEPTION(DbError, fx.execBusiness("insert into userk (dm, loginuser, userid) values ('zhang', 'zhang', '01')"));
        // The same operator goes in with a free id, which shows that the refusal above came from
        // '01', the id seeded for admin, and not from another column.
        fx.execBusiness("insert into userk (dm, loginuser, userid) values ('zhang', 'zhang', '02')");
    }

    void datasetProtocol()
    {
        DbFixture fx;
        TDataSet *q = fx.db->qins;
        q->close();
        q->clearSql();
        // The statement is collected in pieces and its parameters are then set by name, without
        // the colon.
        q->addSql("insert into s_khmcb (khbh, khmc, lxr, ye)");
        q->addSql("values (:khbh, :khmc, :lxr, :ye)");
        q->setParam("khbh", "K0001");
        q->setParam("khmc", QString::fromUtf8("张三建材"));
        q->setParam("lxr", QString());   // a null text is stored as ''
        q->setParam("ye", 12.5);
        QCOMPARE(q->execSql(), 1);
        // In SQL a NULL never equals '', so the two counts together show which of them was stored.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_khmcb where lxr = ''").toInt(), 1);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_khmcb where lxr is null").toInt(), 0);

        TDataSet *c = fx.db->qcx;
        c->close();
        c->clearSql();
        c->addSql("select * from s_khmcb where khmc like :t0");
        // The wildcards are part of the bound value; the SQL text holds just the parameter.
        c->setParam("t0", QString::fromUtf8("%张三%"));
        c->open();
        QCOMPARE(c->recordCount(), 1);
        // The column was created as khbh, so this also shows that field names are found whatever
        // their case.
        QCOMPARE(c->fieldByName("KHBH").asString(), QString("K0001"));
        QCOMPARE(c->fieldByName("ye").asFloat(), 12.5);
        QCOMPARE(c->fieldByName("zczje").asFloat(), 0.0);   // NULL reads 0
        QVERIFY(c->fieldByName("zczje").isNull());
        QVERIFY_THROWS_EXCEPTION(DbError, c->fieldByName("nosuch"));
        c->close();
        QVERIFY(!c->active());

        TDataSet *s = fx.db->qsum;
        s->close();
        s->clearSql();
        s->addSql("select sum(ye) as expr1001, count(*) as expr1002 from s_khmcb where khbh = :khbh");
        s->setParam("khbh", "none");
        s->open();
        // An aggregate over no rows still returns one record, in which the sum is NULL and the
        // count is 0. The NULL sum has to read as 0.
        QCOMPARE(s->fieldByName("expr1001").asFloat(), 0.0);
        QCOMPARE(s->fieldByName("expr1002").asInteger(), 0);
        s->close();

        // A parameter that was never set is an error, not a silent NULL.
        c->clearSql();
        c->addSql("select * from s_khmcb where khbh = :khbh");
        // The error is raised on opening, not while the text is put together. The t0 set for the
        // earlier statement does not stand in for khbh.
        QVERIFY_THROWS_EXCEPTION(DbError, c->open());
    }

    // A search matches alike on both engines: the case of ASCII letters is ignored, the
    // case of any other letter is not (as SQLite's like does), for a bound pattern and for
    // a quoted one.
    void likeMatchesAlikeOnBothEngines_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("found");
        QTest::newRow("ASCII, other case") << "%abc%" << true;
        QTest::newRow("ASCII, same case") << "%Abc%" << true;
        QTest::newRow("Chinese") << "%水泥%" << true;
        QTest::newRow("wildcards only") << "%%" << true;
        QTest::newRow("umlaut, same case") << "%Ä%" << true;
        // The stored text has the capital Ä, so an engine that folds the case of all letters would
        // find the row and fail here.
        QTest::newRow("umlaut, other case") << "%ä%" << false;
        QTest::newRow("Cyrillic, other case") << "%б%" << false;
        QTest::newRow("ASCII beside an umlaut of the other case") << "%ABCä%" << false;
        QTest::newRow("ASCII and Chinese") << "%C水%" << true;
        QTest::newRow("not there") << "%水泥厂%" << false;
    }
    void likeMatchesAlikeOnBothEngines()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, found);
        DbFixture fx;
        // One row serves every pattern: ASCII in mixed case, Chinese, a capital umlaut and a
        // capital Cyrillic letter side by side.
        fx.execBusiness(QString::fromUtf8("insert into s_khmcb (khbh, khmc) values ('K1', 'AbC水泥ÄБ')"));
        TDataSet *c = fx.db->qcx;
        c->setSql("select khbh from s_khmcb where khmc like :t0 order by khbh");
        c->setParam("t0", pattern);
        c->open();
        QCOMPARE(c->recordCount(), found ? 1 : 0);
        QString quotedPattern = pattern;
        // The same search again with the pattern inside the SQL text, where no parameter value can
        // be adjusted. QString::replace changes the string it is called on, hence the copy.
        c->setSql("select khbh from s_khmcb where khmc like '" + quotedPattern.replace("'", "''") + "'");
        c->open();
        QCOMPARE(c->recordCount(), found ? 1 : 0);
        c->close();
    }

    void datesBindAndReadAsCanonicalText()
    {
        DbFixture fx;
        TDataSet *q = fx.db->qins;
        q->setSql("insert into s_yhprkhzb (djh, drq) values (:djh, :drq)");
        q->setParam("djh", "RK1");
        // Dates are compared as text in the query below, which works only with fixed widths:
        // "2026-3-5" would sort after "2026-03-31".
        q->setParam("drq", QDate(2026, 3, 5));
        q->execSql();
        q->setSql("insert into s_yclrkb (djh, drq) values (:djh, :drq)");
        q->setParam("djh", "YR1");
        q->setParam("drq", QDateTime(QDate(2026, 3, 5), QTime(14, 30, 0)));
        q->execSql();
        TDataSet *c = fx.db->qcx;
        c->setSql("select drq from s_yhprkhzb where drq >= :rq0 and drq <= :rq1");
        c->setParam("rq0", "2026-03-01");
        // The upper bound is the stored day itself. It must be bound as the bare date for the
        // inclusive comparison to find the row.
        c->setParam("rq1", QDate(2026, 3, 5));
        c->open();
        QCOMPARE(c->recordCount(), 1);
        QCOMPARE(c->fieldByName("drq").asString(), QString("2026-03-05"));
        c->setSql("select drq from s_yclrkb");
        c->open();
        QCOMPARE(c->fieldByName("drq").asString(), QString("2026-03-05 14:30:00"));
    }

    void navigationSortAndLocate()
    {
        DbFixture fx;
        // The digit at index 4 of the code becomes ye, so K0003 gets 3, K0001 gets 1 and K0002
        // gets 2. The order of insertion differs from the order of both code and amount.
        for (const char *code : {"K0003", "K0001", "K0002"})
            fx.execBusiness(QString("insert into s_khmcb (khbh, ye) values ('%1', %2)").arg(code).arg(code[4] - '0'));
        TDataSet *q = fx.db->qsty;
        q->setSql("select * from s_khmcb order by iid");
        q->open();
        QStringList seen;
        for (q->first(); !q->eof(); q->next())
            seen << q->fieldByName("khbh").asString();
        QCOMPARE(seen, QStringList({"K0003", "K0001", "K0002"}));
        QVERIFY(q->locate("khbh", "K0001"));
        QCOMPARE(q->recNo(), 2);
        // Descending by ye gives K0003, K0002, K0001. The record found by locate thus moves from
        // place 2 to place 3 and must stay current. recNo counts from 1, while the row given to
        // value counts from 0.
        q->sortBy({{q->fieldIndex("ye"), Qt::DescendingOrder}});
        QCOMPARE(q->fieldByName("khbh").asString(), QString("K0001")); // current record kept
        QCOMPARE(q->recNo(), 3);
        QCOMPARE(q->value(0, q->fieldIndex("khbh")).toString(), QString("K0003"));
        QVERIFY(!q->locate("khbh", "K9999"));
    }

    void transactionRollsBackUnlessCommitted()
    {
        DbFixture fx;
        {
            // The inner braces matter: tx is destroyed at the closing one without a commit, and
            // that has to undo the insert before the count is taken.
            TTransaction tx(fx.business());
            fx.execBusiness("insert into s_yhpmcb (yhbh) values ('L0001')");
        }
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpmcb").toInt(), 0);
        {
            TTransaction tx(fx.business());
            fx.execBusiness("insert into s_yhpmcb (yhbh) values ('L0001')");
            // a failure that the action ignores leaves the transaction usable
            QVERIFY(!runIgnoringErrors(fx.business(), [&] { fx.execBusiness("insert into nosuchtable values (1)"); }));
            // PostgreSQL refuses further statements in a transaction after one has failed, unless
            // it is rolled back to a savepoint. This insert and the final count of 2 show that the
            // ignored failure is kept apart from the work around it.
            fx.execBusiness("insert into s_yhpmcb (yhbh) values ('L0002')");
            tx.commit();
        }
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpmcb").toInt(), 2);
    }

    void failedConnectionReportedNotCrashed()
    {
        DbFixture fx(false, false);
        ConnectionParams p;
        if (TestDb::usePostgres()) {
            p = TestDb::postgresParams();
            p.port = 1;  // nothing listens there
            p.connectTimeoutSeconds = 2;
        } else {
            p.sqliteFile = fx.dir.filePath("missing.db");
        }
        // businessParams turns a server name into connection settings. This one ignores the name,
        // so every attempt below ends at the unreachable target.
        fx.db->businessParams = [p](const QString &) { return p; };
        QString err;
        QVERIFY(!fx.db->ConnectBusinessDb("nowhere", &err));
        QVERIFY(!err.isEmpty());
        QVERIFY(!fx.db->adoacccon.connected());
        fx.db->ReconnectBusinessDb();   // silent
        QVERIFY(!fx.db->adoacccon.connected());
        // SQLite normally creates a file that is not there when it opens it. A failed attempt must
        // not leave an empty database behind, which a later attempt could open.
        QVERIFY(!QFile::exists(fx.dir.filePath("missing.db")));
        // a query on the closed connection fails with a database error, shown by the guard
        Msg::Recorder rec;
        QVERIFY(!guarded([&] {
            fx.db->qcx->setSql("select * from userk");
            fx.db->qcx->open();
        }));
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
    }

    void reconnectUsesStoredServer()
    {
        DbFixture fx;
        fx.settings->setValue("server_name", "stored-host");
        QString seenHost;
        const ConnectionParams p = fx.businessParams;
        // The callback notes the name it is asked for but returns the working settings, so the
        // reconnect can succeed although no such host exists.
        fx.db->businessParams = [&seenHost, p](const QString &host) { seenHost = host; return p; };
        fx.db->adoacccon.close();
        fx.db->ReconnectBusinessDb();
        QCOMPARE(seenHost, QString("stored-host"));
        QVERIFY(fx.db->adoacccon.connected());
        QCOMPARE(fx.scalarBusiness("select count(*) from userk").toInt(), 1);
    }

    // The server ends the program's session (a restart, a dropped network): the next statement
    // opens the connection again, or the operator is told that it cannot; nothing needs a restart.
    void lostConnectionIsOpenedAgain_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("message");
        const QString cannot = QString::fromUtf8("与数据库服务器的连接已断开，重新连接没有成功，请检查网络和数据库服务器后再试！");
        const QString lostWork =
            QString::fromUtf8("与数据库服务器的连接曾经断开，这次的操作没有完成，什么也没有保存。已经重新连接，请再操作一次！");
        // An empty message means that the operator must see no box at all.
        QTest::newRow("between saves") << "idle" << true << QString();
        QTest::newRow("server unreachable") << "idle" << false << cannot;
        QTest::newRow("during a save") << "transaction" << true << lostWork;
    }
    void lostConnectionIsOpenedAgain()
    {
        if (!TestDb::usePostgres())
            QSKIP("an SQLite file has no server that could end the session");
        QFETCH(QString, when);
        QFETCH(bool, reachable);
        QFETCH(QString, message);
        DbFixture fx;
        TConnection admin(QStringLiteral("terminator"));
        admin.setParams(TestDb::postgresParams());
        QVERIFY(admin.open());
        // The process id belongs to the program's own session, so it must be asked for over that
        // connection while it still lives. The second connection then ends that session from
        // outside.
        const QString pid = fx.scalarBusiness("select pg_backend_pid()").toString();
        // The second argument lets the server wait up to that many milliseconds for the session to
        // end, so the next statement meets a connection that is really gone.
        auto terminate = [&] { TestDb::exec(admin, "select pg_terminate_backend(" + pid + ", 5000)"); };
        const ConnectionParams good = fx.businessParams;
        if (!reachable) {
            ConnectionParams none = good;
            none.port = 1;
            none.connectTimeoutSeconds = 2;
            fx.db->businessParams = [none](const QString &) { return none; };
        }
        auto save = [](const QString &code) { Registers::addStocked(Registers::products(), {code, "a", "", "", ""}); };
        Msg::Recorder rec;
        if (when == "idle") {
            terminate();
            guarded([&] { save("L0001"); });
        } else {
            // The session ends between two inserts of one transaction, and the server discards the
            // first. Carrying on over a new connection would store the s_yhpkcb row without its
            // s_yhpmcb row, so the whole action has to fail and be reported.
            guarded([&] {
                SavePattern::inTransaction({"s_yhpmcb", "s_yhpkcb"}, [&] {
                    SavePattern::insert("s_yhpmcb", {{"yhbh", "L0001"}});
                    terminate();
                    SavePattern::insert("s_yhpkcb", {{"yhpbh", "L0001"}});
                });
            });
        }
        QCOMPARE(rec.texts().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(rec.texts().first().startsWith(message), qPrintable(rec.texts().first()));
        // After the message, with the server back, the next save goes through.
        fx.db->businessParams = [good](const QString &) { return good; };
        rec.clear();
        QVERIFY(guarded([&] { save("L0002"); }));
        // L0001 is there only if its save went through without a message; in the two other cases
        // nothing of it may remain.
        QCOMPARE(rows(fx, "select yhbh from s_yhpmcb order by yhbh"),
                 message.isEmpty() ? QStringList({"L0001", "L0002"}) : QStringList({"L0002"}));
    }

    void initialSharedValues()
    {
        Tdbhouse m;
        QCOMPARE(m.CurrentOperatorCode, QString("admin"));
        QCOMPARE(m.CurrentOperatorId, QString("001"));
        QVERIFY(m.CurrentOperatorName.isEmpty());
        QVERIFY(m.PickListFlag);
        QCOMPARE(m.SelectedRecordId, 0);
        QVERIFY(!m.LoginOk);
        // Looking a dataset up by name must return the member object itself, not another dataset
        // of that name.
        QCOMPARE(m.dataset("qsty"), m.qsty);
    }

    void lineBufferAmountsAndTotals_data()
    {
        QTest::addColumn<QString>("buffer");
        QTest::newRow("production order") << "qrkbdyhp";
        QTest::newRow("sales out") << "qckbdyhp";
        QTest::newRow("brick receipt") << "qrkbd";
    }
    void lineBufferAmountsAndTotals()
    {
        QFETCH(QString, buffer);
        DbFixture fx(false, true);
        TDataSet *ds = fx.db->dataset(buffer);
        // The brick receipt keeps price and amount in gj and gzje, the other two buffers in dj and
        // je.
        const bool brick = buffer == "qrkbd";
        const QString table = ds->updateTable();
        const QString price = brick ? "gj" : "dj";
        const QString amount = brick ? "gzje" : "je";

        // The totals are announced for the buffer that was posted, and only for it.
        QList<TLineTotals> announced;
        // Connected before the first post, so that one announcement can be counted for each post.
        QObject::connect(fx.db, &Tdbhouse::lineTotalsChanged, fx.db, [&](TDataSet *posted, const TLineTotals &t) {
            QCOMPARE(posted, ds);
            announced << t;
        });
        const bool hasAmount = !brick;

        // These lines go straight into the table and not through the dataset, so they announce
        // nothing.
        for (int i = 0; i < 3; ++i)
            fx.execLocal("insert into " + table + " (djh) values ('')");
        ds->setSql("select * from " + table + " order by iid");
        ds->open();
        QCOMPARE(ds->recordCount(), 3);

        ds->first();
        // Numbers may also arrive as text. The test never sets the amount: posting works it out as
        // 2.5 × 4 = 10 and writes it to the table as well.
        ds->setFieldValue("sl", "2.5");
        ds->setFieldValue(price, "4");
        ds->post();
        QCOMPARE(ds->fieldByName(amount).asFloat(), 10.0);
        QCOMPARE(fx.scalarLocal("select " + amount + " from " + table + " where iid = " + ds->fieldByName("iid").asString()).toDouble(), 10.0);
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.last().quantity, 2.5);

        // a quantity without a price: amount 0, the quantity counts
        ds->next();
        ds->setFieldValue("sl", 3);
        ds->post();
        QCOMPARE(ds->fieldByName(amount).asFloat(), 0.0);
        // The total covers all lines of the buffer, not just the posted one: 2.5 + 3 = 5.5.
        QCOMPARE(announced.last().quantity, 5.5);
        QCOMPARE(announced.last().amount, hasAmount ? 10.0 : 0.0);   // the brick receipt has no amount total

        // unrounded product
        ds->next();
        ds->setFieldValue("sl", 0.1);
        ds->setFieldValue(price, 0.2);
        ds->post();
        QCOMPARE(ds->fieldByName(amount).asFloat(), 0.1 * 0.2);

        // an appended line
        ds->append();
        ds->setFieldValue("sl", 1);
        ds->setFieldValue(price, 7);
        ds->post();
        QCOMPARE(fx.scalarLocal("select count(*) from " + table).toInt(), 4);
        // The scalar query takes the first row, so the descending order picks the appended line, 1
        // × 7 = 7.
        QCOMPARE(fx.scalarLocal("select " + amount + " from " + table + " order by iid desc").toDouble(), 7.0);
        QCOMPARE(announced.size(), 4);
        // 2.5 + 3 + 0.1 + 1 = 6.6. QCOMPARE allows doubles a tiny relative difference, so the
        // rounding error of the sum does no harm.
        QCOMPARE(announced.last().quantity, 6.6);
        QCOMPARE(fx.db->lineTotals(ds).quantity, 6.6);
        ds->close();
    }

    void passwordsAreHashed()
    {
        const QString h = PasswordHash::hash("1234");
        QVERIFY(h.startsWith("$argon2"));
        QVERIFY(!h.contains("1234"));
        QVERIFY(PasswordHash::verify("1234", h));
        QVERIFY(!PasswordHash::verify("1235", h));
        QVERIFY(!PasswordHash::verify("1234", "1234"));  // a stored plain text never matches
        QVERIFY(!PasswordHash::verify("", ""));
        DbFixture fx;
        fx.db->qup->setSql("update userk set pd = :pd where dm = :dm");
        fx.db->qup->setParam("pd", h);
        fx.db->qup->setParam("dm", "admin");
        fx.db->qup->execSql();
        // Verifying the value read back shows that the pd column holds the complete hash; a
        // shortened one would no longer match.
        QVERIFY(PasswordHash::verify("1234", fx.scalarBusiness("select pd from userk where dm='admin'").toString()));
    }
};

QTEST_MAIN(TstFoundation)
#include "tst_foundation.moc"
