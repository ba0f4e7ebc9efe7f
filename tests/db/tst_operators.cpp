// Operators: add, modify, rename, delete and password change over the business database.
#include "testdb.h"

#include "data/dbware.h"
#include "data/passwordhash.h"
#include "operators/operatorstore.h"

#include <QtTest>

using namespace OperatorStore;

namespace {
// Sets code, name and id only and leaves the other members of Operator at their defaults. An
// operator built this way is expected to be stored with yfjejx 1.
Operator op(const QString &dm, const QString &name, const QString &id)
{
    Operator o;
    o.dm = dm;
    o.loginuser = name;
    o.userid = id;
    return o;
}
}

// Calls the OperatorStore functions directly and checks their effect with plain SQL on userk and
// yhqxb, so a wrong result code and a wrong row are both noticed. The store calls take no database
// argument, so each test that touches data first creates its own DbFixture. The tests count on the
// fixture starting with one operator, admin with id 01, who also has rows in yhqxb.
class TstOperators : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void addStoresHashNeverThePassword()
    {
        DbFixture fx;
        QCOMPARE(add(op("zs", "张三", "02"), "1234"), SaveResult::Ok);
        const QString pd = fx.scalarBusiness("select pd from userk where dm='zs'").toString();
        QVERIFY(pd != "1234");
        // The stored text alone must be enough to check the password, since verify gets nothing
        // else.
        QVERIFY(PasswordHash::verify("1234", pd));
        QCOMPARE(fx.scalarBusiness("select loginuser from userk where dm='zs'").toString(), QString("张三"));
        QCOMPARE(fx.scalarBusiness("select userid from userk where dm='zs'").toString(), QString("02"));
        QCOMPARE(fx.scalarBusiness("select yfjejx from userk where dm='zs'").toInt(), 1);
    }

    // Each row has a single bad value and is otherwise acceptable, so the expected result can have
    // only one cause. The result is held as an int, and the test casts what add returns in the
    // same way.
    void addRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("result");
        QTest::newRow("code taken") << "admin" << "05" << "1" << int(SaveResult::DuplicateCode);
        // Codes are compared without case: such an operator could never be deleted, re-coded
        // or stripped of rights, since every one of those takes him for the built-in one.
        QTest::newRow("built-in code, other case") << "Admin" << "05" << "1" << int(SaveResult::DuplicateCode);
        QTest::newRow("built-in code, upper case") << "ADMIN" << "05" << "1" << int(SaveResult::DuplicateCode);
        // The leading blank does not make a new code: " admin" still counts as admin.
        QTest::newRow("built-in code with a blank") << " admin" << "05" << "1" << int(SaveResult::DuplicateCode);
        QTest::newRow("id taken") << "ls" << "01" << "1" << int(SaveResult::DuplicateId);
        QTest::newRow("empty password") << "ls" << "05" << "" << int(SaveResult::BadPassword);
        QTest::newRow("letters in password") << "ls" << "05" << "12a" << int(SaveResult::BadPassword);
        // Eight digits are one too many. The password box in the window tests stops at seven.
        QTest::newRow("eight digits") << "ls" << "05" << "12345678" << int(SaveResult::BadPassword);
    }
    void addRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(int, result);
        DbFixture fx;
        // Counted beforehand so that the check does not depend on how many operators the fixture
        // brings.
        const int before = fx.scalarBusiness("select count(*) from userk").toInt();
        QCOMPARE(int(add(op(code, "李四", id), password)), result);
        QCOMPARE(fx.scalarBusiness("select count(*) from userk").toInt(), before);
        // A refused "Admin" must not have overwritten the existing row either: with the name 李四
        // passed in, a changed admin row would show here.
        QCOMPARE(fx.scalarBusiness("select loginuser from userk where dm='admin'").toString(), QString("admin"));
    }

    // The first argument of modify is the code the operator has now, and the Operator holds the
    // values he is to have. The steps build on each other: ls changes his password, then the case
    // of his code and back, and last becomes ww with id 04.
    void modifyKeepsIdsUniqueAndCarriesRights()
    {
        DbFixture fx;
        QCOMPARE(add(op("zs", "张三", "02"), "11"), SaveResult::Ok);
        QCOMPARE(add(op("ls", "李四", "03"), "22"), SaveResult::Ok);
        // In yhqxb the loginuser column holds the operator's code, here ls, while in userk the
        // column of that name holds his name. Rights therefore have to follow a change of code,
        // not a change of name.
        fx.execBusiness("insert into yhqxb(loginuser,funcename,funccname) values('ls','N34','产品信息管理')");
        // another operator's id is refused, his own is not
        QCOMPARE(modify("ls", op("ls", "李四", "02"), "22"), SaveResult::DuplicateId);
        // Id 03 already belongs to ls, so the search for duplicates has to leave out the row being
        // modified.
        QCOMPARE(modify("ls", op("ls", "李四", "03"), "33"), SaveResult::Ok);
        QVERIFY(PasswordHash::verify("33", fx.scalarBusiness("select pd from userk where dm='ls'").toString()));
        // another operator's code is refused, in any case; his own code in another case is his
        QCOMPARE(modify("ls", op("zs", "李四", "03"), "33"), SaveResult::DuplicateCode);
        QCOMPARE(modify("ls", op("ZS", "李四", "03"), "33"), SaveResult::DuplicateCode);
        QCOMPARE(modify("ls", op("Admin", "李四", "03"), "33"), SaveResult::DuplicateCode);
        // add follows the same rule as modify: Zs collides with zs although name and id are free.
        QCOMPARE(add(op("Zs", "赵四", "07"), "33"), SaveResult::DuplicateCode);
        QCOMPARE(modify("ls", op("LS", "李四", "03"), "33"), SaveResult::Ok);
        // Brings the code back to ls, the spelling under which the row in yhqxb was inserted.
        QCOMPARE(modify("LS", op("ls", "李四", "03"), "33"), SaveResult::Ok);
        // a new code takes the rights along
        QCOMPARE(modify("ls", op("ww", "王五", "04"), "44"), SaveResult::Ok);
        QCOMPARE(fx.scalarBusiness("select count(*) from userk where dm='ls'").toInt(), 0);
        // Exactly one row under ww and none under ls shows that the row was moved, neither copied
        // nor lost.
        QCOMPARE(fx.scalarBusiness("select count(*) from yhqxb where loginuser='ww'").toInt(), 1);
        QCOMPARE(fx.scalarBusiness("select count(*) from yhqxb where loginuser='ls'").toInt(), 0);
        // the built-in operator keeps his code
        QCOMPARE(modify("admin", op("root", "admin", "01"), "1"), SaveResult::BuiltInCode);
        // Only the code of admin is fixed. His id may change, here from 01 to 09.
        QCOMPARE(modify("admin", op("admin", "admin", "09"), "1"), SaveResult::Ok);
        QCOMPARE(fx.scalarBusiness("select userid from userk where dm='admin'").toString(), QString("09"));
    }

    // The database itself holds no two codes that differ only in case.
    void codesDifferInMoreThanCase()
    {
        DbFixture fx;
        // The insert goes past OperatorStore, so the refusal must come from the database and
        // arrives as DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, fx.execBusiness("insert into userk(dm,loginuser,userid) values('ADMIN','x','08')"));
        QCOMPARE(fx.scalarBusiness("select count(*) from userk").toInt(), 1);
    }

    // The operator is found by his code. His id and password must survive, as a rename has no
    // password to store again.
    void renameChangesOnlyTheName()
    {
        DbFixture fx;
        QCOMPARE(add(op("zs", "张三", "02"), "11"), SaveResult::Ok);
        renameOperator("zs", "张三丰");
        QCOMPARE(fx.scalarBusiness("select loginuser from userk where dm='zs'").toString(), QString("张三丰"));
        QCOMPARE(fx.scalarBusiness("select userid from userk where dm='zs'").toString(), QString("02"));
        QVERIFY(PasswordHash::verify("11", fx.scalarBusiness("select pd from userk where dm='zs'").toString()));
    }

    void deleteTakesTheRightsAlong()
    {
        DbFixture fx;
        QCOMPARE(add(op("zs", "张三", "02"), "11"), SaveResult::Ok);
        fx.execBusiness("insert into yhqxb(loginuser,funcename,funccname) values('zs','N34','产品信息管理')");
        fx.execBusiness("insert into yhqxb(loginuser,funcename,funccname) values('zs','m_jcsjgl','基础数据管理')");
        // Taken before the delete, to show later that only the rows of zs were removed. The check
        // for more than zero keeps that comparison from passing on an empty table.
        const int adminRights = fx.scalarBusiness("select count(*) from yhqxb where loginuser='admin'").toInt();
        QVERIFY(adminRights > 0);
        QCOMPARE(deleteOperator("zs"), DeleteResult::Ok);
        QCOMPARE(fx.scalarBusiness("select count(*) from userk where dm='zs'").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from yhqxb where loginuser='zs'").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from yhqxb where loginuser='admin'").toInt(), adminRights);
        QCOMPARE(deleteOperator("admin"), DeleteResult::BuiltIn);
        // Case and a trailing blank are ignored here as well, so another spelling does not get
        // round the rule for the built-in operator.
        QCOMPARE(deleteOperator("ADMIN "), DeleteResult::BuiltIn);
    }

    void deleteRefusesTheLastOperator()
    {
        DbFixture fx;
        // Plain SQL is needed to get rid of admin, because deleteOperator refuses him. The one
        // operator left is then not built-in, so the refusal can only come from his being the
        // last.
        fx.execBusiness("delete from userk");
        fx.execBusiness("insert into userk(dm,loginuser,userid,yfjejx) values('zs','张三','02',1)");
        QCOMPARE(deleteOperator("zs"), DeleteResult::LastOperator);
        QCOMPARE(fx.scalarBusiness("select count(*) from userk").toInt(), 1);
    }

    // changePassword tells two kinds of failure apart: a wrong old password or an unknown code
    // returns false, while an unacceptable new password throws.
    void passwordChange()
    {
        DbFixture fx;
        QCOMPARE(add(op("zs", "张三", "02"), "11"), SaveResult::Ok);
        const QString before = fx.scalarBusiness("select pd from userk where dm='zs'").toString();
        QVERIFY(!changePassword("zs", "12", "99"));
        // Compares the stored text itself, so even storing the same password again would be
        // noticed if it gave another text.
        QCOMPARE(fx.scalarBusiness("select pd from userk where dm='zs'").toString(), before);
        QVERIFY(!changePassword("nobody", "11", "99"));
        QVERIFY(changePassword("zs", "11", "99"));
        const QString after = fx.scalarBusiness("select pd from userk where dm='zs'").toString();
        QVERIFY(PasswordHash::verify("99", after));
        QVERIFY(!PasswordHash::verify("11", after));
        // 99 is the right old password at this point, so the exception can only be due to the
        // empty new one.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, changePassword("zs", "99", ""));
        // the seeded built-in operator without a password cannot be changed from an empty one
        QVERIFY(!changePassword("admin", "", "1"));
    }
};

// The store needs no widgets, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TstOperators)
#include "tst_operators.moc"
