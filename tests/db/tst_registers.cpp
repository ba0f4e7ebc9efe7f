// Register saves on both engines: the save patterns, the stock rows, the supplier/driver
// key rule, transactions and the list searches.
#include "testdb.h"
#include "workstation.h"

#include "data/dbware.h"
#include "masterdata/stores/registers.h"

#include <QtTest>

using Registers::Result;
using Registers::Rules;
// Lets Result travel in a QVariant, which the addColumn<Result> and QFETCH(Result, ...) calls
// below rely on. The macro has to stand outside the anonymous namespace that follows.
Q_DECLARE_METATYPE(Registers::Result)

namespace {
// For queries that give one value. A null comes back as an empty string, so a comparison with
// QString() cannot tell null from empty text.
QString text(DbFixture &fx, const QString &sql) { return fx.scalarBusiness(sql).toString(); }

// Rules of a dialog: editing the row with the iid, answering the overwrite question.
Rules rules(int editingIid, bool answer, int *asked)
{
    Rules r;
    // The tests pass 0 for a dialog that was opened to add a row and not filled from a stored one.
    r.editingIid = editingIid;
    // Stands in for the question a user would see. The pointer is copied into the callback, so the
    // caller's counter must outlive the save. Counting the calls lets a test tell "asked and
    // agreed" from "overwritten without asking", which return the same Result.
    r.confirmOverwrite = [answer, asked] {
        ++*asked;
        return answer;
    };
    return r;
}
} // namespace

// Each test builds its own DbFixture and counts on the register tables being empty at first, so
// the expected row counts are exact and the tests do not depend on each other's order. A slot
// ending in _data supplies the rows for the slot of the same name, which runs once for each row.
class TstRegisters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    // ---- refuse a duplicate: products and raw materials with their stock rows
    void refuseDuplicate_data()
    {
        QTest::addColumn<bool>("material");
        QTest::addColumn<QString>("code");
        QTest::addColumn<Result>("expected");
        // Rows expected in the stock table, not in the register table; for products the two differ
        // by the seeded L0009.
        QTest::addColumn<int>("rows");
        QTest::newRow("new product") << false << "L0002" << Result::Inserted << 2;
        QTest::newRow("stored product code") << false << "L0001" << Result::Refused << 1;
        // Keys are compared with their letter case, so "l0001" is a second product beside "L0001".
        // The list searches further down ignore case.
        QTest::newRow("code of another case") << false << "l0001" << Result::Inserted << 2;
        QTest::newRow("new material") << true << "L0002" << Result::Inserted << 2;
        QTest::newRow("stored material code") << true << "L0001" << Result::Refused << 1;
        // L0009 is stored as a product only. Materials have tables of their own, so the same code
        // is free there.
        QTest::newRow("material coded like a product") << true << "L0009" << Result::Inserted << 2;
    }
    void refuseDuplicate()
    {
        QFETCH(bool, material);
        QFETCH(QString, code);
        QFETCH(Result, expected);
        QFETCH(int, rows);
        DbFixture fx;
        // A product without a stock row, written directly and not through addStocked. It leaves
        // the product register one row longer than its stock table.
        fx.execBusiness("insert into s_yhpmcb (yhbh, yhmc) values ('L0009', 'x')");
        const Registers::StockedRegister &reg = material ? Registers::materials() : Registers::products();
        QCOMPARE(Registers::addStocked(reg, {"L0001", "first", "", "", ""}), Result::Inserted);
        const Result r = Registers::addStocked(reg, {code, QString::fromUtf8("水泥砖"), "240*115", QString::fromUtf8("块"), "r"});
        QCOMPARE(r, expected);
        // For a new product the register holds L0009, L0001 and L0002, which is rows 2 + 1, while
        // the stock table holds 2. For materials the seeded product does not count, so both tables
        // must have the same number.
        QCOMPARE(count(fx, "select count(*) from " + reg.table), rows + (material ? 0 : 1));
        QCOMPARE(count(fx, "select count(*) from " + reg.stockTable), rows);
        if (expected == Result::Inserted) {
            // The stock row carries its own copy of the name and unit, so the save has to fill
            // both tables from the same input.
            QCOMPARE(text(fx, QString("select %1 from %2 where %3 = '%4'").arg(reg.stockName, reg.stockTable, reg.stockCode, code)),
                     QString::fromUtf8("水泥砖"));
            QCOMPARE(fx.scalarBusiness(QString("select rksl + cksl + kcsl from %1 where %2 = '%3'")
                                           .arg(reg.stockTable, reg.stockCode, code)).toDouble(), 0.0);
            QCOMPARE(text(fx, QString("select dw from %1 where %2 = '%3'").arg(reg.stockTable, reg.stockCode, code)),
                     QString::fromUtf8("块"));
        } else {
            // A refused save must leave the first row as it was, not only report the refusal.
            QCOMPARE(text(fx, QString("select %1 from %2 where %3 = '%4'").arg(reg.name, reg.table, reg.code, code)),
                     QString("first"));
        }
    }

    // Two workstations save the same new key at the same moment: the key's unique index decides,
    // and the later save gets what its pattern gives for a stored key, on both engines.
    void overlappingSaves_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Result>("expected");
        QTest::addColumn<int>("questions");
        // The name under the key once both saves are over shows which of them prevailed.
        QTest::addColumn<QString>("storedName");
        QTest::newRow("product: refused") << "product" << Result::Refused << 0 << "other";
        QTest::newRow("customer: asked, overwritten") << "customer" << Result::Updated << 1 << "mine";
        // Declining must leave the other workstation's row, even though the key was still free in
        // committed data when this save began.
        QTest::newRow("supplier: asked, declined") << "supplier" << Result::Cancelled << 1 << "other";
    }
    void overlappingSaves()
    {
        QFETCH(QString, kind);
        QFETCH(Result, expected);
        QFETCH(int, questions);
        QFETCH(QString, storedName);
        DbFixture fx;
        // What the other session writes, and where to look up the row that is left under the
        // contested key.
        struct Kind {
            QStringList otherWrites;
            QString table, nameColumn, codeColumn, code;
        };
        // The other session writes plain SQL, so the product entry needs both its register and its
        // stock row to look like a complete save. The supplier entry fills lx because a key held
        // by another kind gives OtherKind, not the overwrite question.
        const QHash<QString, Kind> kinds{
            {"product",
             {{"insert into s_yhpmcb (yhbh, yhmc) values ('L0001', 'other')",
               "insert into s_yhpkcb (yhpbh, yhpmc, rksl, cksl, kcsl) values ('L0001', 'other', 0, 0, 0)"},
              "s_yhpmcb", "yhmc", "yhbh", "L0001"}},
            {"customer", {{"insert into s_khmcb (khbh, khmc) values ('K0001', 'other')"}, "s_khmcb", "khmc", "khbh", "K0001"}},
            {"supplier",
             {{QString::fromUtf8("insert into w_gysmcb (gysbh, gysmc, lx) values ('G0001', 'other', '供货商')")},
              "w_gysmcb", "gysmc", "gysbh", "G0001"}},
        };
        const Kind k = kinds.value(kind);
        OtherWorkstation other(fx.businessParams, k.otherWrites);
        // The save below must not start before the other session has written its rows, or the two
        // would not overlap. An empty string is the expected answer of both waits; comparing it,
        // and not a flag, puts any other text into the test report.
        QCOMPARE(other.waitUntilWritten(), QString());
        int asked = 0;
        // Only a starting value; each branch below assigns the real result.
        Result r = Result::Inserted;
        if (kind == "product")
            r = Registers::addStocked(Registers::products(), {"L0001", "mine", "", "", ""});
        else if (kind == "customer")
            r = Registers::saveCustomer({"K0001", "mine", "", "", "", ""}, rules(0, true, &asked));
        else
            r = Registers::saveSupplier({"G0001", "mine", "", "", "", "", ""}, rules(0, false, &asked));
        QCOMPARE(other.waitUntilCommitted(), QString());
        QCOMPARE(r, expected);
        // addStocked takes no Rules and so cannot ask: for the product the counter stays at 0.
        QCOMPARE(asked, questions);
        // Comparing with a list of one name checks two things at once: the right text won, and the
        // key is stored only once.
        QCOMPARE(rows(fx, QString("select %1 from %2 where %3 = '%4'").arg(k.nameColumn, k.table, k.codeColumn, k.code)),
                 QStringList{storedName});
        // The refused save must not add a second stock row beside the one the other session wrote.
        if (kind == "product")
            QCOMPARE(count(fx, "select count(*) from s_yhpkcb where yhpbh = 'L0001'"), 1);
    }

    // A stock row that a document created before the product was registered is kept.
    void addKeepsAStockRowThatIsThere()
    {
        DbFixture fx;
        // 5 received and 2 issued before the product exists in the register. These figures must
        // survive the registration.
        fx.execBusiness("insert into s_yhpkcb (yhpbh, yhpmc, rksl, cksl, kcsl) values ('L0001', 'old', 5, 2, 0)");
        QCOMPARE(Registers::addStocked(Registers::products(), {"L0001", "new", "240", "m", ""}), Result::Inserted);
        // Name, model and unit are taken from the new product, while the quantities 5 and 2 stay.
        // The single list entry also shows that no second stock row was added.
        QCOMPARE(rows(fx, "select yhpmc, yhpgg, dw, rksl, cksl from s_yhpkcb"), QStringList{"new|240|m|5|2"});
    }

    void productAndStockRowAreOneTransaction()
    {
        DbFixture fx;
        // Makes the stock half of the save fail. The count below then shows that no register row
        // is left behind without its stock row.
        fx.execBusiness("drop table s_yhpkcb");
        QVERIFY_THROWS_EXCEPTION(DbError, Registers::addStocked(Registers::products(), {"L0001", "a", "", "", ""}));
        QCOMPARE(count(fx, "select count(*) from s_yhpmcb"), 0);
    }

    void modifyAndDeleteKeepStockRowInStep()
    {
        DbFixture fx;
        const auto &reg = Registers::materials();
        Registers::addStocked(reg, {"L0001", "sand", "fine", "t", ""});
        // Gives the stock row quantities that the register's own calls never set, so that the
        // check for 5 after the update can notice a row that was rebuilt and not changed in place.
        fx.execBusiness("update s_yclkcb set rksl = 5, cksl = 2");
        Registers::updateStocked(reg, {"L0001", QString::fromUtf8("河沙"), "coarse", "m3", "note"});
        // Read from the stock table: changing the register entry must carry name, model and unit
        // over to it. The note is checked in the register table instead.
        QCOMPARE(text(fx, "select yclmc || '/' || yclgg || '/' || dw from s_yclkcb"), QString::fromUtf8("河沙/coarse/m3"));
        QCOMPARE(text(fx, "select bzsm from s_yclmcb"), QString("note"));
        QCOMPARE(fx.scalarBusiness("select rksl from s_yclkcb").toDouble(), 5.0);
        const int iid = fx.scalarBusiness("select iid from s_yclmcb").toInt();
        // The call gets the register row's iid and also the code, which is what the stock row
        // shares with it. Both tables must end up empty.
        Registers::deleteStocked(reg, iid, "L0001");
        QCOMPARE(count(fx, "select count(*) from s_yclmcb"), 0);
        QCOMPARE(count(fx, "select count(*) from s_yclkcb"), 0);
    }

    void unitsAreDistinctAndSorted()
    {
        DbFixture fx;
        Registers::addStocked(Registers::products(), {"L0001", "a", "", QString::fromUtf8("块"), ""});
        Registers::addStocked(Registers::products(), {"L0002", "b", "", "m", ""});
        Registers::addStocked(Registers::products(), {"L0003", "c", "", "m", ""});
        // Three products but two units: "m" was entered twice and is listed once. It comes before
        // "块" although "块" was stored first, so the order is not that of entry.
        QCOMPARE(Registers::stockedUnits(Registers::products()), QStringList({"m", QString::fromUtf8("块")}));
    }

    // ---- update or insert by key: customers
    void updateOrInsert_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("editingFirst");   // the dialog was filled from K0001
        QTest::addColumn<bool>("answer");
        QTest::addColumn<Result>("expected");
        QTest::addColumn<int>("questions");
        // Customers stored afterwards, starting from the two seeded ones: 3 means a row was added,
        // 2 means one was changed or nothing happened.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("nameOfK0001");
        QTest::newRow("add, new code") << "K0003" << false << true << Result::Inserted << 0 << 3 << "one";
        QTest::newRow("modify, own code") << "K0001" << true << true << Result::Updated << 0 << 2 << "new";
        // A changed code does not rename the customer the dialog was filled from. K0003 is added,
        // and K0001 stays with its old name.
        QTest::newRow("modify, new code") << "K0003" << true << true << Result::Inserted << 0 << 3 << "one";
        QTest::newRow("add over stored, yes") << "K0001" << false << true << Result::Updated << 1 << 2 << "new";
        QTest::newRow("add over stored, no") << "K0001" << false << false << Result::Cancelled << 1 << 2 << "one";
        // The dialog holds K0001 but the typed code belongs to K0002. Editing some row does not
        // spare the question; only saving onto that same row does.
        QTest::newRow("modify onto other, no") << "K0002" << true << false << Result::Cancelled << 1 << 2 << "one";
    }
    void updateOrInsert()
    {
        QFETCH(QString, code);
        QFETCH(bool, editingFirst);
        QFETCH(bool, answer);
        QFETCH(Result, expected);
        QFETCH(int, questions);
        QFETCH(int, rows);
        QFETCH(QString, nameOfK0001);
        DbFixture fx;
        fx.execBusiness("insert into s_khmcb (khbh, khmc, ye, zczje) values ('K0001', 'one', 7, 8)");
        fx.execBusiness("insert into s_khmcb (khbh, khmc, ye, zczje) values ('K0002', 'two', 0, 0)");
        // Read before the save because it serves twice: as the row being edited, and afterwards to
        // show that K0001 is still the same row.
        const int iid1 = fx.scalarBusiness("select iid from s_khmcb where khbh = 'K0001'").toInt();
        int asked = 0;
        const Result r = Registers::saveCustomer({code, "new", "lxr", "123", "addr", "memo"},
                                                 rules(editingFirst ? iid1 : 0, answer, &asked));
        QCOMPARE(r, expected);
        QCOMPARE(asked, questions);
        QCOMPARE(count(fx, "select count(*) from s_khmcb"), rows);
        QCOMPARE(text(fx, "select khmc from s_khmcb where khbh = 'K0001'"), nameOfK0001);
        // an update keeps the row, its identity and the balances
        QCOMPARE(fx.scalarBusiness("select iid from s_khmcb where khbh = 'K0001'").toInt(), iid1);
        // 7 + 8 = 15 in each case, also when the customer was overwritten: the dialog has no
        // fields for the balances, so a save must not reset them.
        QCOMPARE(fx.scalarBusiness("select ye + zczje from s_khmcb where khbh = 'K0001'").toDouble(), 15.0);
        // A customer added through the dialog starts with both balances at zero.
        if (expected == Result::Inserted)
            QCOMPARE(fx.scalarBusiness(QString("select ye + zczje from s_khmcb where khbh = '%1'").arg(code)).toDouble(), 0.0);
    }

    // ---- replace by key: suppliers and drivers in one key space
    void replaceByKey_data()
    {
        QTest::addColumn<bool>("driver");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("editing");    // key of the row the dialog was filled from
        QTest::addColumn<bool>("answer");
        QTest::addColumn<Result>("expected");
        QTest::addColumn<int>("questions");
        // Three parties are stored first, so 4 means a new key was added, and 3 means a row was
        // replaced or the save did not go through.
        QTest::addColumn<int>("rows");
        // stored: supplier G0001 "甲", supplier G0002 "乙", driver 苏A123 "丙" (运输司机)
        QTest::newRow("supplier new code") << false << "G0003" << "" << true << Result::Inserted << 0 << 4;
        QTest::newRow("supplier own code") << false << "G0001" << "G0001" << true << Result::Updated << 0 << 3;
        QTest::newRow("supplier other's code, yes") << false << "G0002" << "" << true << Result::Updated << 1 << 3;
        QTest::newRow("supplier other's code, no") << false << "G0002" << "G0001" << false << Result::Cancelled << 1 << 3;
        // The answer would be yes, yet no question is expected: a key held by the other kind is
        // turned down outright and cannot be overwritten. The last row checks the same rule from
        // the driver's side.
        QTest::newRow("supplier on a driver's plate") << false << QString::fromUtf8("苏A123") << "" << true << Result::OtherKind << 0 << 3;
        QTest::newRow("driver new plate") << true << QString::fromUtf8("苏B999") << "" << true << Result::Inserted << 0 << 4;
        QTest::newRow("driver own plate") << true << QString::fromUtf8("苏A123") << QString::fromUtf8("苏A123") << true << Result::Updated << 0 << 3;
        QTest::newRow("driver other's plate, no") << true << QString::fromUtf8("苏A123") << "" << false << Result::Cancelled << 1 << 3;
        QTest::newRow("driver on a supplier's code") << true << "G0001" << "" << true << Result::OtherKind << 0 << 3;
    }
    void replaceByKey()
    {
        QFETCH(bool, driver);
        QFETCH(QString, key);
        QFETCH(QString, editing);
        QFETCH(bool, answer);
        QFETCH(Result, expected);
        QFETCH(int, questions);
        QFETCH(int, rows);
        DbFixture fx;
        // The three seeds use keys that are not stored yet, so they need neither an edited row nor
        // an answer.
        Rules none;
        QCOMPARE(Registers::saveSupplier({"G0001", QString::fromUtf8("甲"), "", "", "", "", ""}, none), Result::Inserted);
        QCOMPARE(Registers::saveSupplier({"G0002", QString::fromUtf8("乙"), "", "", "", "", ""}, none), Result::Inserted);
        QCOMPARE(Registers::saveDriver({QString::fromUtf8("苏A123"), QString::fromUtf8("丙"), "", "", "", "",
                                        Registers::KindTransportDriver}, none), Result::Inserted);
        // A fingerprint of the table. The count alone would miss a row that was deleted and
        // inserted again: with iids 1, 2 and 3 the text is "3:6", and replacing the first by a row
        // numbered 4 gives "3:9".
        const QString before = text(fx, "select count(*) || ':' || sum(iid) from w_gysmcb");
        int editingIid = 0;
        // With no editing key the iid stays 0, as for a dialog that adds. Otherwise the stored
        // row's iid is looked up, as the dialog would hold it.
        if (!editing.isEmpty()) {
            TDataSet *q = fx.db->qcx;
            q->close();
            q->setSql("select iid from w_gysmcb where gysbh = :k");
            q->setParam("k", editing);
            q->open();
            editingIid = int(q->fieldByName("iid").asInteger());
        }
        int asked = 0;
        // The same row goes to either save. Its kind differs from the stored driver's transport
        // kind, so saving the driver's own plate also shows that the kind can change. saveSupplier
        // must store the supplier kind whatever the row says.
        const Registers::PartyRow row{key, QString::fromUtf8("新名称"), "lxr", "tel", "addr", "memo",
                                      Registers::KindCraneDriver};
        const Result r = driver ? Registers::saveDriver(row, rules(editingIid, answer, &asked))
                                : Registers::saveSupplier(row, rules(editingIid, answer, &asked));
        QCOMPARE(r, expected);
        QCOMPARE(asked, questions);
        QCOMPARE(count(fx, "select count(*) from w_gysmcb"), rows);
        // Neither outcome may touch the table, so the fingerprint must be unchanged; there is no
        // saved row to look at.
        if (expected == Result::Cancelled || expected == Result::OtherKind) {
            QCOMPARE(text(fx, "select count(*) || ':' || sum(iid) from w_gysmcb"), before);
            return;
        }
        // the key is held once, by the saved row of the saving kind
        TDataSet *q = fx.db->qcx;
        q->close();
        q->setSql("select * from w_gysmcb where gysbh = :k");
        q->setParam("k", key);
        q->open();
        // Exactly one row may hold the key after a replacement: an old row left behind would make
        // it 2.
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(q->fieldByName("gysmc").asString(), QString::fromUtf8("新名称"));
        if (driver) {
            QCOMPARE(q->fieldByName("lx").asString(), Registers::KindCraneDriver);
            // Drivers are stored without initials and without a contact, although the row passed
            // in had "lxr" as its contact.
            QCOMPARE(q->fieldByName("pyzjh").asString(), QString());
            QCOMPARE(q->fieldByName("lxr").asString(), QString());
        } else {
            QCOMPARE(q->fieldByName("lx").asString(), Registers::KindSupplier);
            // The pinyin initials are worked out from the name on saving: 新名称 gives x, m, c. The
            // supplier search finds rows by them.
            QCOMPARE(q->fieldByName("pyzjh").asString(), QString("xmc"));
            QCOMPARE(q->fieldByName("lxr").asString(), QString("lxr"));
        }
    }

    void replaceIsOneTransaction()
    {
        DbFixture fx;
        Registers::saveSupplier({"G0001", "a", "", "", "", "keep", ""}, Rules());
        // Any statement that names bzsm now fails, so the second save breaks off. The rename has
        // to come after the first save, which needs the column.
        fx.execBusiness("alter table w_gysmcb rename column bzsm to bzsm_old");
        QVERIFY_THROWS_EXCEPTION(DbError, Registers::saveSupplier({"G0001", "b", "", "", "", "", ""}, Rules()));
        // The supplier must still be there under its old name: removing the old row and writing
        // the new one succeed or fail together.
        QCOMPARE(count(fx, "select count(*) from w_gysmcb where gysbh = 'G0001' and gysmc = 'a'"), 1);
    }

    // ---- replace without asking: fee names and lookup lists
    void replaceWithoutAsking()
    {
        DbFixture fx;
        Registers::saveFeeName(QString::fromUtf8("电费"));
        // Kept to show below that saving the name again gives its row a new, higher iid. A fee
        // name is replaced, not left alone, so an iid read earlier no longer finds it.
        const int iid = fx.scalarBusiness("select iid from w_sfxmb").toInt();
        Registers::saveFeeName(QString::fromUtf8("电费"));
        Registers::saveFeeName(QString::fromUtf8("水费"));
        QCOMPARE(count(fx, "select count(*) from w_sfxmb"), 2);
        QVERIFY(fx.scalarBusiness(QString::fromUtf8("select iid from w_sfxmb where xmmc = '电费'")).toInt() > iid);

        Registers::addLookupEntry(QString::fromUtf8("结算方式"), QString::fromUtf8("现金"));
        Registers::addLookupEntry(QString::fromUtf8("结算方式"), QString::fromUtf8("现金"));
        Registers::addLookupEntry(QString::fromUtf8("班组名称"), QString::fromUtf8("现金"));
        Registers::addLookupEntry(QString::fromUtf8("结算方式"), QString::fromUtf8("转账"));
        // Four calls, three rows: an entry counts as repeated only within its own list. 现金 stands
        // once in each of two lists, and 转账 makes the third.
        QCOMPARE(count(fx, "select count(*) from s_fzbz"), 3);
        QStringList entries = Registers::lookupEntries(QString::fromUtf8("结算方式"));
        entries.sort();   // the order of Chinese text follows the engine's collation
        QCOMPARE(entries, QStringList({QString::fromUtf8("现金"), QString::fromUtf8("转账")}));
        const int cash = fx.scalarBusiness(QString::fromUtf8("select iid from s_fzbz where bz = '班组名称'")).toInt();
        // Moves the entry to the other list under a text that is already there. Unlike adding,
        // changing an entry does not remove its twin, so 转账 is then stored twice.
        Registers::updateLookupEntry(cash, QString::fromUtf8("结算方式"), QString::fromUtf8("转账"));
        QCOMPARE(count(fx, QString::fromUtf8("select count(*) from s_fzbz where nr = '转账'")), 2);
        // Deletes by iid, so just one of the two equal entries goes and 3 rows become 2.
        Registers::deleteLookupEntry(cash);
        QCOMPARE(count(fx, "select count(*) from s_fzbz"), 2);
    }

    // ---- searches: Chinese text and "%" typed
    void productSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("empty lists all by code") << "" << QStringList({"L0001", "L0002", "L0003"});
        QTest::newRow("chinese in the name") << QString::fromUtf8("水泥") << QStringList({"L0001", "L0003"});
        // The word occurs only in the model of L0002, so the search must cover that column as well
        // as the name.
        QTest::newRow("only in the model") << QString::fromUtf8("标准") << QStringList({"L0002"});
        QTest::newRow("percent is a wildcard") << "%" << QStringList({"L0001", "L0002", "L0003"});
        // Matches 水泥砖 but not 水泥管, which begins alike and ends in another character.
        QTest::newRow("percent inside") << QString::fromUtf8("水%砖") << QStringList({"L0001"});
        QTest::newRow("no match") << QString::fromUtf8("钢筋") << QStringList();
    }
    void productSearch()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, codes);
        DbFixture fx;
        const auto &reg = Registers::products();
        // Stored out of order on purpose: the expected lists are compared in sequence, so they
        // hold only if the list is sorted by code.
        Registers::addStocked(reg, {"L0003", QString::fromUtf8("水泥管"), "300", "", ""});
        Registers::addStocked(reg, {"L0001", QString::fromUtf8("水泥砖"), "240", "", ""});
        Registers::addStocked(reg, {"L0002", QString::fromUtf8("路沿石"), QString::fromUtf8("标准型"), "", ""});
        Registers::openStockedList(reg, fx.db->qsty, search);
        QCOMPARE(column(fx.db->qsty, "yhbh"), codes);
    }

    void customerSearch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("codes");
        // K0003 has no phone. An empty phone filter must not drop such customers.
        QTest::newRow("all, empty phones too") << "" << "" << QStringList({"K0001", "K0002", "K0003"});
        QTest::newRow("chinese name") << QString::fromUtf8("建材") << "" << QStringList({"K0001", "K0003"});
        QTest::newRow("phone contains") << "" << "139" << QStringList({"K0002"});
        // Both filters must match: the name alone finds K0001 and K0003, and 138 leaves K0001.
        QTest::newRow("name and phone") << QString::fromUtf8("建材") << "138" << QStringList({"K0001"});
        QTest::newRow("percent typed") << "%" << "" << QStringList({"K0001", "K0002", "K0003"});
    }
    void customerSearch()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QStringList, codes);
        DbFixture fx;
        Registers::saveCustomer({"K0002", QString::fromUtf8("李四"), "", "13912345678", "", ""}, Rules());
        Registers::saveCustomer({"K0001", QString::fromUtf8("张三建材"), "", "13800000000", "", ""}, Rules());
        Registers::saveCustomer({"K0003", QString::fromUtf8("王五建材"), "", "", "", ""}, Rules());
        Registers::openCustomerList(fx.db->qkhzlcx, name, phone);
        QCOMPARE(column(fx.db->qkhzlcx, "khbh"), codes);
    }

    void partySearch_data()
    {
        QTest::addColumn<bool>("drivers");
        QTest::addColumn<QString>("search");
        // Used for drivers only; the supplier search takes no category. 所有 stands for drivers of
        // both kinds.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("suppliers by name") << false << QString::fromUtf8("水泥") << "" << QStringList({"G0001"});
        // No supplier has "sn" in its name. It is found through the initials stored when 水泥厂 was
        // saved.
        QTest::newRow("suppliers by initials") << false << "sn" << "" << QStringList({"G0001"});
        QTest::newRow("suppliers all, no drivers") << false << "%" << "" << QStringList({"G0002", "G0001"});
        QTest::newRow("drivers all") << true << "" << QString::fromUtf8("所有") << QStringList({"S0001", QString::fromUtf8("苏A1")});
        QTest::newRow("transport only") << true << "" << QString::fromUtf8("运输司机") << QStringList({QString::fromUtf8("苏A1")});
        QTest::newRow("by plate") << true << QString::fromUtf8("苏") << QString::fromUtf8("所有") << QStringList({QString::fromUtf8("苏A1")});
        QTest::newRow("by chinese name") << true << QString::fromUtf8("王") << QString::fromUtf8("所有") << QStringList({"S0001"});
    }
    void partySearch()
    {
        QFETCH(bool, drivers);
        QFETCH(QString, search);
        QFETCH(QString, category);
        QFETCH(QStringList, keys);
        DbFixture fx;
        Registers::saveSupplier({"G0001", QString::fromUtf8("水泥厂"), "", "", "", "", ""}, Rules());
        Registers::saveSupplier({"G0002", QString::fromUtf8("砂石场"), "", "", "", "", ""}, Rules());
        Registers::saveDriver({QString::fromUtf8("苏A1"), QString::fromUtf8("张师傅"), "", "", "", "", Registers::KindTransportDriver}, Rules());
        Registers::saveDriver({"S0001", QString::fromUtf8("王师傅"), "", "", "", "", Registers::KindCraneDriver}, Rules());
        // Drivers and suppliers share one table, so each list has to leave out the other kind by
        // itself.
        TDataSet *q = drivers ? fx.db->qjsycx : fx.db->qpjgys;
        if (drivers)
            Registers::openDriverList(q, search, category);
        else
            Registers::openSupplierList(q, search);
        QStringList got = column(q, "gysbh");
        got.sort();   // ordered by name; the order of Chinese names follows the collation
        // Both sides are sorted the same way, so the test checks which parties are found and not
        // their order.
        keys.sort();
        QCOMPARE(got, keys);
    }

    // Both engines alike: letter case never matters, every typed character but "%" and "_"
    // stands for itself (a backslash is no escape on PostgreSQL either).
    void searchesTakeTypedTextAlike_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("keys");
        const QStringList all{"G1", "G2", "G3", "G4", "G5"};
        QTest::newRow("lower case finds upper") << "snc" << QStringList{"G1"};
        QTest::newRow("upper case") << "SNC" << QStringList{"G1"};
        QTest::newRow("mixed case") << "cEmEnT" << QStringList{"G1"};
        QTest::newRow("backslash and letter") << "a\\b" << QStringList{"G2"};
        QTest::newRow("backslash alone") << "\\" << QStringList{"G2"};
        // The underscore stands for exactly one character: "abc" and "a_c" match, but G2 has two
        // characters between a and c.
        QTest::newRow("underscore is one character") << "a_c" << QStringList{"G3", "G4"};
        QTest::newRow("percent inside") << "a%c" << QStringList{"G2", "G3", "G4"};
        QTest::newRow("percent after digits") << "50%" << QStringList{"G5"};
        QTest::newRow("percent alone") << "%" << all;
        QTest::newRow("empty") << "" << all;
        // A typed quote must be searched for as text and find nothing, without breaking the
        // statement.
        QTest::newRow("quote") << "'" << QStringList();
    }
    void searchesTakeTypedTextAlike()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, keys);
        DbFixture fx;
        // The position gives the code, G1 to G5. In C++ "a\\bc" is the four characters a,
        // backslash, b, c. The rows are inserted directly with empty initials, so a search can
        // match only through the name.
        const QStringList names{"SNC Cement", "a\\bc", "abc", "a_c", QString::fromUtf8("50% 折扣")};
        for (int i = 0; i < names.size(); ++i)
            fx.execBusiness(QString("insert into w_gysmcb (gysbh, gysmc, pyzjh, lx) values ('G%1', '%2', '', '%3')")
                                .arg(i + 1)
                                .arg(names[i], Registers::KindSupplier));
        Registers::openSupplierList(fx.db->qpjgys, search);
        QCOMPARE(sorted(column(fx.db->qpjgys, "gysbh")), keys);
    }

    // A NUL cannot reach a statement: it is refused with a message, and nothing is written.
    void nulInTextIsRefused()
    {
        DbFixture fx;
        // The NUL sits in the middle: QString keeps it and the "c" after it, so the text is four
        // characters long.
        const QString withNul = QStringLiteral("ab") + QChar(0) + QStringLiteral("c");
        const QString message = QString::fromUtf8("输入的内容含有空字符（NUL），不能使用，请删除后重新输入！");
        try {
            Registers::openSupplierList(fx.db->qpjgys, withNul);
            // Reached only if the search did not throw. The try block is used because the exact
            // message is compared, which the throw macro used below for the save does not do.
            QFAIL("a search with NUL ran");
        } catch (const ConvertError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QVERIFY_THROWS_EXCEPTION(ConvertError, Registers::saveCustomer({"K0001", withNul, "", "", "", ""}, Rules()));
        // The refusal comes before anything is stored, so no customer with a shortened name
        // remains.
        QCOMPARE(count(fx, "select count(*) from s_khmcb"), 0);
    }

    void feeNameSearchAndDelete()
    {
        DbFixture fx;
        Registers::saveFeeName(QString::fromUtf8("电费"));
        Registers::saveFeeName(QString::fromUtf8("运费补贴"));
        Registers::openFeeNames(fx.db->qty, QString::fromUtf8("费"));
        QCOMPARE(fx.db->qty->recordCount(), 2);
        Registers::openFeeNames(fx.db->qty, QString::fromUtf8("电"));
        QCOMPARE(fx.db->qty->recordCount(), 1);
        // Takes the iid from the row the dataset stands on, which after the search for 电 can only
        // be 电费.
        Registers::deleteFeeName(int(fx.db->qty->fieldByName("iid").asInteger()));
        // Runs the last search again. It finds 0 rows although 运费补贴 is still stored, because that
        // name does not contain 电.
        Registers::reopen(fx.db->qty);
        QCOMPARE(fx.db->qty->recordCount(), 0);
    }

    void locatePrefixIgnoresCase()
    {
        DbFixture fx;
        Registers::addStocked(Registers::products(), {"L0001", "a", "", "", ""});
        Registers::addStocked(Registers::products(), {"L0002", "b", "", "", ""});
        Registers::openAllStocked(Registers::products(), fx.db->qsty);
        QVERIFY(Registers::locatePrefix(fx.db->qsty, "yhbh", "l0002"));
        // Rows count from 0, so L0002, the second product, is row 1.
        QCOMPARE(fx.db->qsty->currentRow(), 1);
        QVERIFY(!Registers::locatePrefix(fx.db->qsty, "yhbh", "X"));
        // A failed search leaves the current row where it was and does not jump to the start or
        // the end.
        QCOMPARE(fx.db->qsty->currentRow(), 1);
    }
};

QTEST_MAIN(TstRegisters)
#include "tst_registers.moc"
