// Operator rights: grant and revoke over the menu catalogue.
#include "testdb.h"

#include "data/dbware.h"
#include "operators/rightsstore.h"

#include <QtTest>

using namespace RightsStore;

namespace {
// Sorted so that a comparison does not depend on the order in which the store returns the rights.
// The expected list has to be sorted as well before it is compared.
QStringList names(const QString &code)
{
    QStringList out;
    for (const Right &r : rightsOf(code))
        out << r.funcename;
    out.sort();
    return out;
}
} // namespace

class TstRights : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    // Each row: the rights held before, one action, the rights held after.
    void actions_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("after");
        // A complete group: the group's own name followed by its two commands.
        const QStringList group = {"m_czygl", "s_xzczy", "s_czysqgl"};
        QTest::newRow("grant group") << QStringList{} << "group" << "m_czygl" << int(Result::Ok) << group;
        // Granting what is already held succeeds and changes nothing, so no second row appears for
        // the same right.
        QTest::newRow("grant group again") << group << "group" << "m_czygl" << int(Result::Ok) << group;
        // A single command brings its group along: s_csh also stores m_xtwh.
        QTest::newRow("grant command") << QStringList{} << "command" << "s_csh" << int(Result::Ok)
                                       << QStringList{"m_xtwh", "s_csh"};
        // The group is already held, so just the command is added.
        QTest::newRow("command of held group") << QStringList{"m_czygl"} << "command" << "s_xzczy" << int(Result::Ok)
                                               << QStringList{"m_czygl", "s_xzczy"};
        // A revoke removes the one named row. Taking the group away leaves its two commands in
        // place, although granting the group had given all three.
        QTest::newRow("revoke group keeps commands") << group << "revoke" << "m_czygl" << int(Result::Ok)
                                                     << QStringList{"s_xzczy", "s_czysqgl"};
        QTest::newRow("revoke command") << group << "revoke" << "s_xzczy" << int(Result::Ok)
                                        << QStringList{"m_czygl", "s_czysqgl"};
        // The item is left empty because revokeAll takes nothing but the operator's code.
        QTest::newRow("revoke all") << group << "revokeall" << "" << int(Result::Ok) << QStringList{};
        // An unknown name is reported as NotFound and stores nothing, for a group and for a
        // command alike.
        QTest::newRow("unknown group") << QStringList{} << "group" << "nothing" << int(Result::NotFound) << QStringList{};
        QTest::newRow("unknown command") << QStringList{} << "command" << "N999" << int(Result::NotFound) << QStringList{};
    }
    void actions()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, action);
        QFETCH(QString, item);
        QFETCH(int, result);
        QFETCH(QStringList, after);
        DbFixture fx;
        fx.execBusiness("insert into userk(dm,loginuser,userid,yfjejx) values('zs','张三','02',1)");
        // The starting rights are written straight to the table, so a row does not depend on the
        // grant functions it is meant to test.
        for (const QString &b : before)
            fx.execBusiness("insert into yhqxb(loginuser,funcename,funccname) values('zs','" + b + "','x')");
        // Counted before the action and again after it, to show that a change for one operator
        // leaves the rights of another alone.
        const int adminRights = fx.scalarBusiness("select count(*) from yhqxb where loginuser='admin'").toInt();
        Result r = Result::Ok;
        if (action == "group")
            r = grantGroup("zs", item);
        else if (action == "command")
            r = grantCommand("zs", item);
        else if (action == "revoke")
            r = revoke("zs", item);
        else
            r = revokeAll("zs");
        // The enum is compared as an int because the data column was declared as int, which needs
        // no metatype registration.
        QCOMPARE(int(r), result);
        QCOMPARE(names("zs"), sorted(after));
        QCOMPARE(fx.scalarBusiness("select count(*) from yhqxb where loginuser='admin'").toInt(), adminRights);
    }

    void grantedRowsCarryCaptions()
    {
        DbFixture fx;
        QCOMPARE(grantCommand("zs", "s_csh"), Result::Ok);
        QList<Right> r = rightsOf("zs");
        // One command was granted but two rights are stored, its group being added with it. The
        // indexes below rely on rightsOf listing the group before the command.
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].funcename, QString("m_xtwh"));
        QCOMPARE(r[0].funccname, QString("系统维护"));
        QCOMPARE(r[1].funccname, QString("系统初始化"));
    }

    void grantAllGivesTheCatalogueOnce()
    {
        DbFixture fx;
        // One right is held beforehand and a second operator holds the same one. The first must
        // not be doubled and the second must stay untouched.
        fx.execBusiness("insert into yhqxb(loginuser,funcename,funccname) values('zs','N34','x')");
        fx.execBusiness("insert into yhqxb(loginuser,funcename,funccname) values('ls','N34','x')");
        // The blanks around the code are trimmed: the rows are counted under 'zs' below.
        QCOMPARE(grantAll(" zs "), Result::Ok);
        // The catalogue is made up of two tables, so a full set of rights is the sum of their
        // rows.
        const int catalogue = fx.scalarBusiness("select count(*) from fcd").toInt() + fx.scalarBusiness("select count(*) from scd").toInt();
        QCOMPARE(fx.scalarBusiness("select count(*) from yhqxb where loginuser='zs'").toInt(), catalogue);
        QCOMPARE(fx.scalarBusiness("select count(*) from yhqxb where loginuser='zs' and funcename='N34'").toInt(), 1);
        QCOMPARE(fx.scalarBusiness("select count(*) from yhqxb where loginuser='ls'").toInt(), 1);
        // The built-in operator may be granted everything, while revoking from him is refused.
        QCOMPARE(grantAll("admin"), Result::Ok);
        QCOMPARE(fx.scalarBusiness("select count(*) from yhqxb where loginuser='admin'").toInt(), catalogue);
    }

    void grantAllIsAllOrNothing()
    {
        DbFixture fx;
        // a catalogue that names one command twice makes the unique rights row refuse the second
        fx.execBusiness("insert into scd(ownerename,funcename,funccname) values('m_xtwh','N34','again')");
        // A right held beforehand, to see that a failed grant restores the old state and does not
        // just leave the operator with nothing.
        fx.execBusiness("insert into yhqxb(loginuser,funcename,funccname) values('zs','N7','x')");
        QVERIFY_THROWS_EXCEPTION(DbError, grantAll("zs"));
        // Exactly N7 is left: the rows written before the failure were rolled back and the old
        // right was not lost.
        QCOMPARE(names("zs"), QStringList{"N7"});
    }

    void refusals()
    {
        DbFixture fx;
        // Taken over the whole table, so that a refused call which changed somebody's rights would
        // show in the count at the end.
        const int all = fx.scalarBusiness("select count(*) from yhqxb").toInt();
        // An empty code is refused by each of the five functions before anything is written.
        QCOMPARE(grantGroup("", "m_czygl"), Result::NoCode);
        QCOMPARE(grantCommand("", "N34"), Result::NoCode);
        QCOMPARE(revoke("", "N34"), Result::NoCode);
        QCOMPARE(revokeAll(""), Result::NoCode);
        QCOMPARE(grantAll(""), Result::NoCode);
        QCOMPARE(revoke("admin", "N34"), Result::BuiltIn);
        // The code is trimmed and compared without regard to case, so " ADMIN" is still the
        // built-in operator.
        QCOMPARE(revokeAll(" ADMIN"), Result::BuiltIn);
        QCOMPARE(fx.scalarBusiness("select count(*) from yhqxb").toInt(), all);
    }
};

// The store is used without windows, so no display is needed to run these tests.
QTEST_GUILESS_MAIN(TstRights)
#include "tst_rights.moc"
