// The registers behind the hidden entries: their saves, deletes and searches.
#include "testdb.h"

#include "common/pinyin.h"
#include "data/dbware.h"
#include "masterdata/stores/hiddenregisters.h"

#include <QtTest>

using namespace HiddenRegisters;

// The slots that touch the database build their own DbFixture, call the HiddenRegisters functions
// directly and read the tables back with plain SQL, so the stored row is checked and not just the
// return value. The open functions fill datasets owned by the fixture's db object, and the tests
// count rows or read one column from there. Failures come in two forms: a refusal is a returned
// Result or TopUp value, while text that does not convert is thrown as ConvertError. Tests with a
// _data slot run once per row of it, each time on a fresh fixture if they use one.
class TstHidden : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    // A product is one row in s_spmcb and one in s_ypkcb, tied by spbh. The test follows both rows
    // through add, change and delete, so that neither table can drift from the other unnoticed.
    void brickProductsRefuseADuplicateAndKeepTheirStockRows() {
        DbFixture fx;
        QCOMPARE(addBrickProduct({"C0001", "标准砖", "240×115×53", "块", "备注"}), Result::Inserted);
        // The initials are not passed in: the add derives bzz from the name 标准砖.
        QCOMPARE(rows(fx, "select spbh,spmc,xhgg,dw,bzsm,pyzjh from s_spmcb"),
                 QStringList({"C0001|标准砖|240×115×53|块|备注|bzz"}));
        // The add also creates the stock row, with all four quantities at 0.
        QCOMPARE(rows(fx, "select spbh,spmc,xhgg,dw,rksl,kpsl,cksl,kcsl from s_ypkcb"),
                 QStringList({"C0001|标准砖|240×115×53|块|0|0|0|0"}));
        // Only the code decides what a duplicate is: the name differs here and the add is still
        // refused. Both counts staying at 1 shows that no second stock row is left behind by the
        // refusal.
        QCOMPARE(addBrickProduct({"C0001", "别的", "", "", ""}), Result::Refused);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_spmcb").toInt(), 1);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_ypkcb").toInt(), 1);

        // Quantities other than 0 are put in first, since with zeros the test could not tell an
        // update that keeps them from one that resets them.
        fx.execBusiness("update s_ypkcb set rksl=100, kpsl=40, cksl=30");
        updateBrickProduct({"C0001", "多孔砖", "240×115×90", "千块", ""});
        // The expected initials are worked out from the old name: the update writes name, size,
        // unit and remark but leaves pyzjh as it was.
        QCOMPARE(rows(fx, "select spmc,xhgg,dw,bzsm,pyzjh from s_spmcb"),
                 QStringList({"多孔砖|240×115×90|千块||" + PinyinInitials("标准砖")}));
        // The stock row takes over the new name, size and unit, while 100, 40 and 30 stay.
        QCOMPARE(rows(fx, "select spmc,xhgg,dw,rksl,kpsl,cksl from s_ypkcb"), QStringList({"多孔砖|240×115×90|千块|100|40|30"}));
        // The units come from what is stored now: 块 disappeared with the update of the only
        // product that had it.
        QCOMPARE(brickProductUnits(), QStringList({"千块"}));

        addBrickProduct({"C0002", "空心砖", "390×190×190", "块", ""});
        openBrickProducts(fx.db->qspxxcx, "砖");
        QCOMPARE(column(fx.db->qspxxcx, "spbh"), QStringList({"C0001", "C0002"}));
        openBrickProducts(fx.db->qspxxcx, "390");   // the search matches the name only
        QCOMPARE(fx.db->qspxxcx->recordCount(), 0);
        openAllBrickProductsByName(fx.db->qspxxcx);
        QCOMPARE(fx.db->qspxxcx->recordCount(), 2);

        // The delete takes the row's iid as well as its code. C0002 must survive in both tables.
        const int iid = fx.scalarBusiness("select iid from s_spmcb where spbh='C0001'").toInt();
        deleteBrickProduct(iid, "C0001");
        QCOMPARE(rows(fx, "select spbh from s_spmcb"), QStringList({"C0002"}));
        QCOMPARE(rows(fx, "select spbh from s_ypkcb"), QStringList({"C0002"}));
    }

    // Adding a code that is already stored is no refusal here, unlike for products: the old row
    // gives way to the new one.
    void employeeAddReplacesTheCodeWithoutAsking() {
        DbFixture fx;
        fx.execBusiness("insert into jf_ygb(ygbh,ygxm,jbgz) values('Y0001','旧名',1000)");
        const int before = fx.scalarBusiness("select iid from jf_ygb").toInt();
        // The sixth value, the entry date, is the empty one. The check only returns a message and
        // writes nothing.
        QCOMPARE(missingEmployeeField({"Y0001", "张三", "zs", "", "138", "", "班长", "", ""}), QString("入职日期不能为空！"));
        addEmployee({"Y0001", "张三", "zs", "", "138", "2024-03-05", "班长", "", "新"});
        // The empty wage is stored as 0, so nothing of the old row's 1000 is carried over.
        QCOMPARE(rows(fx, "select ygbh,ygxm,pyzjh,lxr,lxdh,rzdrq,zw,jbgz,bzsm from jf_ygb"),
                 QStringList({"Y0001|张三|zs||138|2024-03-05|班长|0|新"}));
        // A higher iid shows that the old row was removed and a new one inserted, so an iid
        // remembered from before the add no longer finds the employee.
        QVERIFY(fx.scalarBusiness("select iid from jf_ygb").toInt() > before);
    }

    void missingEmployeeFields_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("code") << "" << "张三" << "2024-01-01" << "员工编号不能为空！";
        QTest::newRow("name") << "Y0001" << "" << "2024-01-01" << "员工姓名不能为空！";
        QTest::newRow("date") << "Y0001" << "张三" << "" << "入职日期不能为空！";
        // An empty message means that nothing is missing.
        QTest::newRow("none") << "Y0001" << "张三" << "2024-01-01" << "";
    }
    void missingEmployeeFields() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, date);
        QFETCH(QString, message);
        // Fields left at their defaults are not complained about, so code, name and date are the
        // only ones required.
        EmployeeInput in;
        in.ygbh = code;
        in.ygxm = name;
        in.rzdrq = date;
        QCOMPARE(missingEmployeeField(in), message);
    }

    // A value that does not convert costs neither the stored row of the code (add) nor
    // the row being changed (modify).
    void employeeFieldsAreConvertedBeforeTheStoredRowIsReplaced_data() {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("wage");
        QTest::addColumn<QString>("message");
        QTest::newRow("add, wage") << false << "2024-03-05" << "三千" << "基本工资：“三千”不是有效的数值！";
        // The wage is valid here and the month is 13, so the message has to come from the date.
        QTest::newRow("add, date") << false << "2024-13-05" << "3000" << "日期格式不正确，请按“年-月-日”输入！";
        QTest::newRow("modify, wage") << true << "2024-03-05" << "3千" << "基本工资：“3千”不是有效的数值！";
        // An empty wage is an error when changing an employee, whereas the add stores it as 0.
        QTest::newRow("modify, empty wage") << true << "2024-03-05" << "" << "基本工资：“”不是有效的数值！";
        QTest::newRow("modify, empty date") << true << "" << "3000" << "日期格式不正确，请按“年-月-日”输入！";
    }
    void employeeFieldsAreConvertedBeforeTheStoredRowIsReplaced() {
        QFETCH(bool, modify);
        QFETCH(QString, date);
        QFETCH(QString, wage);
        QFETCH(QString, message);
        DbFixture fx;
        fx.execBusiness("insert into jf_ygb(ygbh,ygxm,jbgz,rzdrq) values('Y0001','原有',1000,'2020-01-01')");
        // The iid is part of the snapshot, so a row deleted and inserted again with equal values
        // would still fail the comparison at the end.
        const QStringList stored = rows(fx, "select iid,ygbh,ygxm,jbgz,rzdrq from jf_ygb");
        const EmployeeInput in{"Y0001", "张三", "zs", "", "", date, "", wage, ""};
        try {
            if (modify)
                updateEmployee(fx.scalarBusiness("select iid from jf_ygb").toInt(), in);
            else
                addEmployee(in);
            // Reached only if the call did not throw. Any exception other than ConvertError is not
            // caught here and fails the test too.
            QFAIL("saved");
        } catch (const ConvertError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QCOMPARE(rows(fx, "select iid,ygbh,ygxm,jbgz,rzdrq from jf_ygb"), stored);
    }

    // The row is found by iid, which is why the code itself can change from Y0001 to Y0009 while
    // the iid stays. The time of day in the date is kept as well.
    void employeeModifyWritesEveryFieldAndMayChangeTheCode() {
        DbFixture fx;
        fx.execBusiness("insert into jf_ygb(ygbh,ygxm,jbgz) values('Y0001','原有',1000)");
        const int iid = fx.scalarBusiness("select iid from jf_ygb").toInt();
        updateEmployee(iid, {"Y0009", "李四", "ls", "王五", "139", "2023-06-01 08:00:00", "工人", "2800.5", "调岗"});
        QCOMPARE(rows(fx, "select iid,ygbh,ygxm,pyzjh,lxr,lxdh,rzdrq,zw,jbgz,bzsm from jf_ygb"),
                 QStringList({QString::number(iid) + "|Y0009|李四|ls|王五|139|2023-06-01 08:00:00|工人|2800.5|调岗"}));
        deleteEmployee(iid);
        QCOMPARE(fx.scalarBusiness("select count(*) from jf_ygb").toInt(), 0);
    }

    void employeeSearchIsAPrefixOfNameOrInitialsAndAnExactPhone() {
        DbFixture fx;
        addEmployee({"Y0001", "张三", "zs", "", "138", "2024-01-01", "班长", "", ""});
        addEmployee({"Y0002", "小张", "xz", "", "1380", "2024-01-01", "工人", "", ""});
        // 张 begins 张三 but only ends 小张, so one row is found. The next search, x, matches the
        // initials xz.
        openEmployees(fx.db->qygcx, "张", "");
        QCOMPARE(column(fx.db->qygcx, "ygbh"), QStringList({"Y0001"}));
        openEmployees(fx.db->qygcx, "x", "");
        QCOMPARE(column(fx.db->qygcx, "ygbh"), QStringList({"Y0002"}));
        // The phone must be equal as a whole: 1380 starts with 138 and is not found.
        openEmployees(fx.db->qygcx, "", "138");
        QCOMPARE(column(fx.db->qygcx, "ygbh"), QStringList({"Y0001"}));
        QCOMPARE(employeePositions().size(), 2);
    }

    void vehiclesAreReplacedByPlate() {
        DbFixture fx;
        QCOMPARE(saveVehicle("豫A12345", "", "自有"), Result::Inserted);
        const int first = fx.scalarBusiness("select iid from w_clxxb").toInt();
        QCOMPARE(saveVehicle("豫A12345", "8.5", "换了备注"), Result::Updated);
        QCOMPARE(rows(fx, "select cphm,pz,bzsm from w_clxxb"), QStringList({"豫A12345|8.5|换了备注"}));
        // As with employees, replacing gives the row a new iid.
        QVERIFY(fx.scalarBusiness("select iid from w_clxxb").toInt() > first);
        saveVehicle("豫B00001", "", "");
        // A1 stands inside 豫A12345, so the plate search matches at any place.
        openVehicles(fx.db->qclgl, "A1");
        QCOMPARE(column(fx.db->qclgl, "cphm"), QStringList({"豫A12345"}));
        deleteVehicle(fx.scalarBusiness("select iid from w_clxxb where cphm='豫B00001'").toInt());
        QCOMPARE(fx.scalarBusiness("select count(*) from w_clxxb").toInt(), 1);
    }

    void positionsRefuseAStoredName() {
        DbFixture fx;
        QCOMPARE(addPosition("成型工", ""), Result::Inserted);
        QCOMPARE(addPosition("成型工", "0.05"), Result::Refused);
        // The empty price of the first add became 0, and the refused second add did not change it
        // to 0.05.
        QCOMPARE(rows(fx, "select gwmc,dj from s_gwdjb"), QStringList({"成型工|0"}));
        const int iid = fx.scalarBusiness("select iid from s_gwdjb").toInt();
        // Changing a position is stricter than adding one: an empty price does not convert and is
        // thrown.
        QVERIFY_THROWS_EXCEPTION(ConvertError, updatePosition(iid, "成型工", ""));
        updatePosition(iid, "码坯工", "0.035");
        QCOMPARE(rows(fx, "select gwmc,dj from s_gwdjb"), QStringList({"码坯工|0.035"}));
        // The rename to 码坯工 freed the name 成型工, so it can be added again and the search for 型
        // finds it.
        addPosition("成型工", "0.05");
        openPositions(fx.db->qsty, "型");
        QCOMPARE(column(fx.db->qsty, "gwmc"), QStringList({"成型工"}));
        deletePosition(iid);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_gwdjb").toInt(), 1);
    }

    void stationsAreReplacedByName() {
        DbFixture fx;
        QCOMPARE(saveStation("中石化一站", "111"), Result::Inserted);
        const int first = fx.scalarBusiness("select iid from w_jyzmcb").toInt();
        QCOMPARE(saveStation("中石化一站", "222"), Result::Updated);
        // The initials zshyz are derived from the name, and the phone is the one from the second
        // save.
        QCOMPARE(rows(fx, "select jyzmc,pyzjh,lxdh from w_jyzmcb"),
                 QStringList({"中石化一站|zshyz|222"}));
        QVERIFY(fx.scalarBusiness("select iid from w_jyzmcb").toInt() > first);
        saveStation("壳牌", "");
        openStations(fx.db->qjyzcx, "石化");
        QCOMPARE(column(fx.db->qjyzcx, "jyzmc"), QStringList({"中石化一站"}));
        QCOMPARE(stationNames().size(), 2);
        deleteStation(first + 1);
    }

    // The balance in w_kxxb is a running total that each save or delete of a top-up has to move:
    // 100 + 500.5 = 600.5, then -20 gives 580.5, and deleting the first top-up leaves 80.
    void aTopUpRaisesTheCardBalanceAndADeleteTakesItBack() {
        DbFixture fx;
        fx.execBusiness("insert into w_kxxb(kh,klb,ye) values('8800001','中石化',100)");
        QCOMPARE(saveTopUp({"2024-03-05", "8800001", "中石化", "500.5", "一站", "首充"}), TopUp::Done);
        QCOMPARE(fx.scalarBusiness("select ye from w_kxxb").toDouble(), 600.5);
        // A negative amount is accepted and lowers the balance.
        QCOMPARE(saveTopUp({"2024-03-06", "8800001", "中石化", "-20", "", ""}), TopUp::Done);
        QCOMPARE(fx.scalarBusiness("select ye from w_kxxb").toDouble(), 580.5);
        QCOMPARE(rows(fx, "select drq,kh,klb,czje,jyzmc,bzsm from w_kczb order by iid"),
                 QStringList({"2024-03-05|8800001|中石化|500.5|一站|首充", "2024-03-06|8800001|中石化|-20||"}));
        // The start date is included: the top-up of 6 March is found, the one of 5 March is not.
        openTopUps(fx.db->qczcx, "88", "2024-03-06", "2024-03-31");
        QCOMPARE(column(fx.db->qczcx, "czje"), QStringList({"-20"}));
        // Empty card and dates set no limit.
        openTopUps(fx.db->qczcx, "", "", "");
        QCOMPARE(fx.db->qczcx->recordCount(), 2);
        fx.db->qczcx->first();
        deleteTopUp(fx.db->qczcx->fieldByName("iid").asInteger(), "8800001", 500.5);
        QCOMPARE(fx.scalarBusiness("select ye from w_kxxb").toDouble(), 80.0);
        QCOMPARE(fx.scalarBusiness("select count(*) from w_kczb").toInt(), 1);
    }

    // Two workstations' lists show the same top-up and both delete it: the balance falls once.
    void aTopUpDeletedTwiceLowersTheBalanceOnce() {
        DbFixture fx;
        fx.execBusiness("insert into w_kxxb(kh,klb,ye) values('8800001','中石化',100)");
        QCOMPARE(saveTopUp({"2024-03-05", "8800001", "中石化", "500.5", "一站", ""}), TopUp::Done);
        const int iid = fx.scalarBusiness("select iid from w_kczb").toInt();
        deleteTopUp(iid, "8800001", 500.5);
        // The row is already gone, so this call must leave the balance alone. Taking the amount
        // off again would give 100 - 500.5 = -400.5.
        deleteTopUp(iid, "8800001", 500.5);
        QCOMPARE(fx.scalarBusiness("select ye from w_kxxb").toDouble(), 100.0);
        QCOMPARE(fx.scalarBusiness("select count(*) from w_kczb").toInt(), 0);
    }

    void aTopUpWithoutACardRowIsRefused_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("result");
        // The expected value travels as an int, so the enum needs no registration as a Qt meta
        // type; the result is cast the same way before it is compared.
        QTest::newRow("no card row") << "9900009" << "2024-03-05" << int(TopUp::NoCardRow);
        QTest::newRow("no card number") << "" << "2024-03-05" << int(TopUp::NoCardNumber);
    }
    void aTopUpWithoutACardRowIsRefused() {
        QFETCH(QString, card);
        QFETCH(QString, date);
        QFETCH(int, result);
        DbFixture fx;
        // Another card is stored, so a top-up booked to the wrong card would show in its balance.
        fx.execBusiness("insert into w_kxxb(kh,klb,ye) values('8800001','中石化',100)");
        QCOMPARE(int(saveTopUp({date, card, "", "50", "", ""})), result);
        QCOMPARE(fx.scalarBusiness("select count(*) from w_kczb").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select ye from w_kxxb").toDouble(), 100.0);
    }

    void aTopUpWhoseDateOrAmountDoesNotConvertWritesNothing() {
        DbFixture fx;
        fx.execBusiness("insert into w_kxxb(kh,klb,ye) values('8800001','中石化',100)");
        // The pattern is right but the day does not exist: February 2024 ends on the 29th.
        QVERIFY_THROWS_EXCEPTION(ConvertError, saveTopUp({"2024-02-30", "8800001", "", "50", "", ""}));
        QVERIFY_THROWS_EXCEPTION(ConvertError, saveTopUp({"2024-03-05", "8800001", "", "五十", "", ""}));
        // Qt's own number parsing accepts inf and nan, so these need a check of their own. Once
        // added to a balance, either would make it useless for all later sums.
        QVERIFY_THROWS_EXCEPTION(ConvertError, saveTopUp({"2024-03-05", "8800001", "", "inf", "", ""}));
        QVERIFY_THROWS_EXCEPTION(ConvertError, saveTopUp({"2024-03-05", "8800001", "", "nan", "", ""}));
        QCOMPARE(fx.scalarBusiness("select count(*) from w_kczb").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select ye from w_kxxb").toDouble(), 100.0);
        // A search date that does not convert is thrown as well, not treated as no limit.
        QVERIFY_THROWS_EXCEPTION(ConvertError, openTopUps(fx.db->qczcx, "", "2024-1x", ""));
    }
};

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is defined in
// this .cpp file and not in a header.
QTEST_MAIN(TstHidden)
#include "tst_hidden.moc"
