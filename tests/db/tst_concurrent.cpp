// Several workstations on one business database: money movements entered at once all get
// numbers of their own; sales saved while purchases are saved and deleted never meet in a
// deadlock; a save that the engine ends over a conflict (an injected deadlock or
// serialization failure, a busy SQLite) runs again as a whole and is stored once; a code a
// register dialog drew for a new row that another workstation took meanwhile goes to the
// next free code, while a code the operator typed keeps the overwrite question.
//
// The copies of this program that play the other workstations run a few hundred operations
// in all; TARVEX_CONCURRENT_OPS sets the operations per workstation for a longer run.
#include "testdb.h"
#include "workstation.h"

#include "common/codes.h"
#include "common/registerdialog.h"
#include "data/dbware.h"
#include "finance/moneystore.h"
#include "masterdata/registers/xzspxx.h"
#include "masterdata/staff/xzyg.h"
#include "masterdata/registers/xzclxx.h"
#include "masterdata/registers/xzgys.h"
#include "masterdata/registers/xzjsy.h"
#include "masterdata/registers/xzkhzl.h"
#include "masterdata/registers/xzyhp.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"
#include "platform/query.h"
#include "production/materials/materialstore.h"
#include "sales/salesout.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// ---- what one workstation does

// A movement as the entry dialogs store it: the number drawn beforehand, as the dialog's
// reset draws it, so that workstations entering at once draw the same numbers.
void enterMovement(int index, int i)
{
    Money::Movement m;
    m.zddh = NextMoneyMovementNo();
    m.sgdh = QStringLiteral("%1-%2").arg(index).arg(i);
    m.zy = QStringLiteral("货款");
    m.hkje = QStringLiteral("1.5");
    m.djrq = today();
    m.khmc = QStringLiteral("客户%1").arg(index);
    m.khbh = QStringLiteral("K0001");
    Money::record(static_cast<Money::Kind>(i % 3), m, QStringLiteral("操作员"), [] { return NextMoneyMovementNo(); });
}

// A sale of one line with its receipt (a money movement), as the sales-out window saves it.
void saveSale(int index)
{
    Query::exec(dbhouse->qupbd, QStringLiteral("delete from s_yhpckmxb"));
    Query::exec(dbhouse->qinsbd, QStringLiteral("insert into s_yhpckmxb(djh,yhpmc,yhpgg,yhpbh,dw,sl,dj,je,bzsm) "
                                                "values('','水泥砖','','P0001','块',2,5,10,'')"));
    SalesOut::Header h;
    h.djh = NextSalesOutNo();
    h.drq = today();
    h.khbh = QStringLiteral("K0001");
    h.khmc = QStringLiteral("客户%1").arg(index);
    h.jsfs = QStringLiteral("现金");
    for (const SalesOut::AmountField &f : SalesOut::amountFields())
        h.*(f.text) = QStringLiteral("0");
    h.zxsje = h.hjje = h.ysje = h.ssje = QStringLiteral("10");
    SalesOut::save(h, true, QStringLiteral("操作员"));
}

MaterialPurchase::Fields purchaseFields()
{
    MaterialPurchase::Fields f;
    f.djh = NextMaterialPurchaseNo();
    f.drq = today();
    f.cgr = QStringLiteral("张三");
    f.gysbh = QStringLiteral("G0001");
    f.gysmc = QStringLiteral("砂场");
    f.yclbh = QStringLiteral("L0001");
    f.yclmc = QStringLiteral("河沙");
    f.dw = QStringLiteral("吨");
    f.sl = QStringLiteral("2");
    f.dj = QStringLiteral("3");
    f.je = QStringLiteral("6");
    f.ysdj = f.ysje = QStringLiteral("0");
    return f;
}

MaterialDocs::SaveOutcome savePurchase()
{
    return MaterialPurchase::save(MaterialPurchase::convert(purchaseFields()), false, QStringLiteral("张三"));
}

// A raw-material purchase saved and deleted again (the delete removes its payments too).
void purchaseAndDelete()
{
    const MaterialDocs::SaveOutcome out = savePurchase();
    if (out.kind == MaterialDocs::SaveOutcome::NoStockRow)
        throw DbError(QStringLiteral("no stock row"));
    const int iid = Query::scalar(dbhouse->qcx, QStringLiteral("select iid from s_yclrkb where djh= :djh"), {{"djh", out.djh}})
                        .toInt();
    if (!MaterialPurchase::remove(iid))
        throw DbError(QStringLiteral("the purchase %1 was not found for its delete").arg(out.djh));
}

Workstations::Task each(const std::function<void(int index, int i)> &operation)
{
    return [operation](int index, int operations) {
        QStringList failures;
        for (int i = 0; i < operations; ++i) {
            try {
                operation(index, i);
            } catch (const std::exception &e) {
                failures << QString::fromUtf8(e.what());
            }
        }
        return failures;
    };
}

const bool tasksAdded = Workstations::addTask(QStringLiteral("money"), each(enterMovement))
    && Workstations::addTask(QStringLiteral("sales and purchase deletes"), each([](int index, int) {
                                 if (index % 2 == 0)
                                     saveSale(index);
                                 else
                                     purchaseAndDelete();
                             }));


void workstationCounts()
{
    QTest::addColumn<int>("workstations");
    QTest::newRow("two workstations") << 2;
    QTest::newRow("four workstations") << 4;
}

// What went wrong in a run of the workstations.
QString told(const Workstations::Outcome &o)
{
    return o.problem + QStringLiteral("%1 operations failed; the first: %2").arg(o.failures.size()).arg(o.failures.value(0));
}

// Makes the next `times` statements on the business connection whose text contains `what`
// fail as the engine fails a statement that it ended over a conflict; -1: every one.
struct InjectedConflicts {
    InjectedConflicts(DbFixture &fx, const QString &what, int times)
    {
        TConnection *business = &fx.business();
        setStatementHook([business, what, left = times](TConnection &c, const QString &sql) mutable {
            if (&c != business || !sql.contains(what) || left == 0)
                return;
            if (left > 0)
                --left;
            throw ContentionError(QStringLiteral("deadlock detected (injected)"));
        });
    }
    ~InjectedConflicts() { setStatementHook({}); }
};

// The same conflict raised by the engine itself (PostgreSQL): the first `times` statements
// of the event (insert, delete) on the table fail with the SQLSTATE given.
void engineConflicts(DbFixture &fx, const QString &table, const QString &event, const QString &sqlstate, int times)
{
    fx.execBusiness(QStringLiteral("create sequence inject_seq"));
    fx.execBusiness(QStringLiteral("create function inject_conflict() returns trigger language plpgsql as $$ begin "
                                   "if nextval('inject_seq') <= %1 then raise exception 'conflict injected' using "
                                   "errcode = '%2'; end if; if tg_op = 'DELETE' then return old; end if; return new; "
                                   "end $$")
                        .arg(times)
                        .arg(sqlstate));
    fx.execBusiness(QStringLiteral("create trigger trg_inject before %1 on %2 for each row execute function "
                                   "inject_conflict()")
                        .arg(event, table));
}

void seedStock(DbFixture &fx)
{
    fx.execBusiness(QStringLiteral("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values('L0001','河沙','','吨',100,0,0)"));
    fx.execBusiness(QStringLiteral("insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl) values('P0001','水泥砖','','块',1000,0,0)"));
}

// ---- the register dialogs that draw codes

template <class T> T *child(QObject *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qFatal("no child %s", qPrintable(name));
    return c;
}

void type(QObject *w, const QString &box, const QString &text)
{
    QLineEdit *e = child<QLineEdit>(w, box);
    e->clear();
    QTest::keyClicks(e, text);
}

struct RegisterCase {
    std::function<TRegisterDialog *()> make;
    std::function<void(TRegisterDialog *)> draw;   // after the reset: what makes it draw a code
    QString codeBox, nameBox, saveButton;
    QStringList moreBoxes;   // further required boxes: "name=text"
    QString table, code, name;
    QString otherRow;        // the other workstation's row, %1 its code
};

QHash<QString, RegisterCase> registerCases()
{
    auto none = [](TRegisterDialog *) {};
    return {
        {"customers",
         {[] { return new TFormxzkhzl; }, none, "Edit2", "Edit1", "spSkinButton4", {}, "s_khmcb", "khbh", "khmc",
          "insert into s_khmcb (khbh, khmc, ye, zczje) values ('%1', 'other', 0, 0)"}},
        {"suppliers",
         {[] { return new TFormxzgys; }, none, "Edit1", "Edit2", "spSkinButton4", {}, "w_gysmcb", "gysbh", "gysmc",
          "insert into w_gysmcb (gysbh, gysmc, lx) values ('%1', 'other', '供货商')"}},
        {"crane drivers",
         {[] { return new TFormxzjsy; },
          [](TRegisterDialog *d) {
              QComboBox *kind = child<QComboBox>(d, "cblb");
              kind->setCurrentIndex(1);
              emit kind->activated(1);
          },
          "esjbh", "Edit1", "spSkinButton4", {}, "w_gysmcb", "gysbh", "gysmc",
          "insert into w_gysmcb (gysbh, gysmc, lx) values ('%1', 'other', '吊车司机')"}},
        {"products",
         {[] { return new TFormxzyhp; }, none, "Edit1", "Edit2", "BitBtn1", {}, "s_yhpmcb", "yhbh", "yhmc",
          "insert into s_yhpmcb (yhbh, yhmc) values ('%1', 'other')"}},
        {"raw materials",
         {[] { return new TFormxzclxx; }, none, "Edit1", "Edit2", "BitBtn1", {}, "s_yclmcb", "clbh", "clmc",
          "insert into s_yclmcb (clbh, clmc) values ('%1', 'other')"}},
        {"brick products",
         {[] { return new Tformxzspxx; }, none, "Edit1", "Edit2", "BitBtn1", {}, "s_spmcb", "spbh", "spmc",
          "insert into s_spmcb (spbh, spmc) values ('%1', 'other')"}},
        {"employees",
         {[] { return new TFormxzyg; }, none, "Edit5", "Edit1", "BitBtn2", {"Edit7=2026-01-05"}, "jf_ygb", "ygbh", "ygxm",
          "insert into jf_ygb (ygbh, ygxm) values ('%1', 'other')"}},
    };
}

} // namespace

class TstConcurrent : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestDb::requireEngine();
        QVERIFY(tasksAdded);
    }

    // ---- money movements entered at once

    void moneyMovementsAtOnce_data() { workstationCounts(); }

    void moneyMovementsAtOnce()
    {
        QFETCH(int, workstations);
        DbFixture fx;
        const int ops = Workstations::operations(workstations == 2 ? 100 : 50);
        const Workstations::Outcome o = Workstations::run(fx, QStringLiteral("money"), workstations, ops);
        QVERIFY2(o.problem.isEmpty() && o.failures.isEmpty(), qPrintable(told(o)));
        // each movement once, every one under a number of its own
        QCOMPARE(count(fx, "select count(*) from dd_hkb"), workstations * ops);
        QCOMPARE(count(fx, "select count(distinct sgdh) from dd_hkb"), workstations * ops);
        QCOMPARE(count(fx, "select count(distinct zddh) from dd_hkb"), workstations * ops);
    }

    // ---- sales saved while purchases are saved and deleted

    void salesAgainstPurchaseDeletes_data() { workstationCounts(); }

    void salesAgainstPurchaseDeletes()
    {
        QFETCH(int, workstations);
        DbFixture fx;
        seedStock(fx);
        const int ops = Workstations::operations(workstations == 2 ? 60 : 30);
        const Workstations::Outcome o =
            Workstations::run(fx, QStringLiteral("sales and purchase deletes"), workstations, ops);
        QVERIFY2(o.problem.isEmpty() && o.failures.isEmpty(), qPrintable(told(o)));
        // Both take their tables in the one order: they wait for each other, never in a circle.
        if (TestDb::usePostgres())
            QCOMPARE(o.contended, 0);
        const int sales = workstations / 2 * ops;
        QCOMPARE(count(fx, "select count(*) from s_yhpckhzb"), sales);
        QCOMPARE(count(fx, "select count(distinct zddh) from dd_hkb"), sales);
        QCOMPARE(fx.scalarBusiness("select cksl from s_yhpkcb where yhpbh = 'P0001'").toDouble(), 2.0 * sales);
        QCOMPARE(count(fx, "select count(*) from s_yclrkb"), 0);
        QCOMPARE(count(fx, "select count(*) from s_sjgzb"), 0);
        QCOMPARE(fx.scalarBusiness("select rksl from s_yclkcb where yclbh = 'L0001'").toDouble(), 100.0);
    }

    // ---- a try that the engine ended over a conflict runs again, as a whole

    void conflictRunsTheWriteAgain_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("sqlstate");   // empty: the conflict as the data layer reports it
        for (const char *write : {"money movement", "purchase", "movement delete"}) {
            QTest::addRow("%s, reported", write) << write << QString();
            if (TestDb::usePostgres()) {
                QTest::addRow("%s, deadlock", write) << write << "40P01";
                QTest::addRow("%s, serialization failure", write) << write << "40001";
            }
        }
    }

    void conflictRunsTheWriteAgain()
    {
        QFETCH(QString, write);
        QFETCH(QString, sqlstate);
        DbFixture fx;
        seedStock(fx);
        // The statement that fails: for the purchase its last one, after its line and stock
        // total were written in the same try; the delete is a statement on its own.
        struct Write {
            QString statement, table, event;
            std::function<void()> run;
            QStringList stored;   // "query=count" once it ran
        };
        const QHash<QString, Write> writes{
            {"money movement",
             {"insert into dd_hkb", "dd_hkb", "insert", [] { enterMovement(0, 0); }, {"select count(*) from dd_hkb=1"}}},
            {"purchase",
             {"insert into s_sjgzb", "s_sjgzb", "insert", [] { savePurchase(); },
              {"select count(*) from s_yclrkb=1", "select count(*) from s_sjgzb=1",
               "select rksl from s_yclkcb where yclbh = 'L0001'=102"}}},
            {"movement delete",
             {"delete from dd_hkb", "dd_hkb", "delete",
              [] { Money::remove(Query::scalar(dbhouse->qcx, QStringLiteral("select iid from dd_hkb")).toInt()); },
              {"select count(*) from dd_hkb=0"}}},
        };
        const Write w = writes.value(write);
        if (write == QLatin1String("movement delete"))
            enterMovement(0, 0);
        std::unique_ptr<InjectedConflicts> injected;
        if (sqlstate.isEmpty())
            injected = std::make_unique<InjectedConflicts>(fx, w.statement, 2);
        else
            engineConflicts(fx, w.table, w.event, sqlstate, 2);
        const int before = contentionCount();
        w.run();
        QCOMPARE(contentionCount() - before, 2);
        for (const QString &check : w.stored)
            QCOMPARE(fx.scalarBusiness(check.section('=', 0, -2)).toDouble(), check.section('=', -1).toDouble());
    }

    void conflictThatStaysIsToldInTheProgramsWords()
    {
        DbFixture fx;
        InjectedConflicts injected(fx, QStringLiteral("insert into dd_hkb"), -1);
        const int before = contentionCount();
        try {
            enterMovement(0, 0);
            QFAIL("the save reported success");
        } catch (const DbError &e) {
            QVERIFY(!dynamic_cast<const ContentionError *>(&e));
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(ContentionMessage)), e.what());
        }
        QCOMPARE(contentionCount() - before, ContentionTries);
        QCOMPARE(count(fx, "select count(*) from dd_hkb"), 0);
    }

    // Another workstation writes for longer than a write waits on SQLite: the save finds
    // the database busy, runs again and is stored once. On PostgreSQL the save waits for
    // the other workstation's commit.
    void busyDatabaseRunsTheSaveAgain()
    {
        DbFixture fx;
        if (!TestDb::usePostgres()) {
            ConnectionParams p = fx.business().params();
            p.busyTimeoutMs = 100;
            fx.business().setParams(p);
            QVERIFY(fx.business().open());
        }
        const int before = contentionCount();
        OtherWorkstation other(fx.businessParams,
                               {TestDb::usePostgres() ? "lock table dd_hkb in exclusive mode"
                                                      : "insert into x_zyb(zymc) values('其他工作站')"},
                               700);
        QCOMPARE(other.waitUntilWritten(), QString());
        enterMovement(0, 0);
        QCOMPARE(other.waitUntilCommitted(), QString());
        if (!TestDb::usePostgres())
            QVERIFY(contentionCount() > before);
        QCOMPARE(count(fx, "select count(*) from dd_hkb"), 1);
    }

    // ---- a write outside the tables its transaction declared is refused

    void undeclaredWriteIsRefused()
    {
        DbFixture fx;
        {
            TTransaction tx(fx.business(), {"s_yhpkcb", "dd_hkb", "s_sjgzb"});
            QCOMPARE(fx.business().lockedTables(), QStringList({"dd_hkb", "s_sjgzb", "s_yhpkcb"}));
            Query::exec(dbhouse->qup, "update s_yhpkcb set cksl = cksl + 1 where yhpbh = 'P0001'");
            QVERIFY_THROWS_EXCEPTION(DbError, Query::exec(dbhouse->qins, "insert into s_yclkcb (yclbh) values ('L0009')"));
        }
        QVERIFY(fx.business().lockedTables().isEmpty());
        Query::exec(dbhouse->qins, "insert into s_yclkcb (yclbh) values ('L0009')");
        QCOMPARE(count(fx, "select count(*) from s_yclkcb"), 1);
    }

    // ---- register codes: drawn by the dialog, or typed by the operator

    void registerCodeDrawnOrTyped_data()
    {
        QTest::addColumn<QString>("reg");
        QTest::addColumn<bool>("typed");
        for (const char *r : {"customers", "suppliers", "crane drivers", "products", "raw materials", "brick products",
                              "employees"})
            QTest::addRow("%s, drawn", r) << QString(r) << false;
        for (const char *r : {"customers", "suppliers", "crane drivers"})
            QTest::addRow("%s, typed", r) << QString(r) << true;
    }

    void registerCodeDrawnOrTyped()
    {
        QFETCH(QString, reg);
        QFETCH(bool, typed);
        const RegisterCase c = registerCases().value(reg);
        DbFixture fx;
        Msg::Recorder rec;
        std::unique_ptr<TRegisterDialog> dlg(c.make());
        dlg->ini->click();
        c.draw(dlg.get());
        const QString drawn = child<QLineEdit>(dlg.get(), c.codeBox)->text();
        QVERIFY(!drawn.isEmpty());
        // Another workstation adds a row and takes the code this dialog shows.
        fx.execBusiness(c.otherRow.arg(drawn));
        if (typed)
            type(dlg.get(), c.codeBox, drawn);
        type(dlg.get(), c.nameBox, QStringLiteral("mine"));
        for (const QString &more : c.moreBoxes)
            type(dlg.get(), more.section('=', 0, 0), more.section('=', 1));
        rec.answer(false);
        QTest::mouseClick(child<QPushButton>(dlg.get(), c.saveButton), Qt::LeftButton);

        // The other workstation's row stays as it was.
        QCOMPARE(fx.scalarBusiness(QStringLiteral("select %1 from %2 where %3 = '%4'").arg(c.name, c.table, c.code, drawn))
                     .toString(),
                 QStringLiteral("other"));
        QCOMPARE(count(fx, QStringLiteral("select count(*) from %1 where %2 = '%3'").arg(c.table, c.code, drawn)), 1);
        bool asked = false;
        for (const Msg::Record &r : rec.records())
            asked = asked || r.kind == Msg::Kind::Question;
        if (typed) {
            // A typed code: the operator is asked before the other row is replaced (No here).
            QVERIFY(asked);
            QCOMPARE(count(fx, QStringLiteral("select count(*) from %1").arg(c.table)), 1);
            return;
        }
        // The drawn code: no question; the new row takes the next free code and says so.
        QVERIFY(!asked);
        const QString next = drawn.left(1) + QStringLiteral("%1").arg(drawn.mid(1).toInt() + 1, 4, 10, QLatin1Char('0'));
        QCOMPARE(fx.scalarBusiness(QStringLiteral("select %1 from %2 where %3 = 'mine'").arg(c.code, c.table, c.name))
                     .toString(),
                 next);
        const QString notice = rec.texts().value(0);
        QVERIFY2(notice.contains(drawn) && notice.contains(next) && notice.contains(QStringLiteral("改用新编号")),
                 qPrintable(rec.texts().join('|')));
    }
};

TARVEX_WORKSTATION_TEST_MAIN(TstConcurrent)
#include "tst_concurrent.moc"
