// Several workstations on one document, through the windows of every kind that is loaded
// for change: a save of a loaded document replaces only the document it loaded (one that
// another workstation deleted, deleted and whose number it drew again, or saved again is
// left as it is, and the operator is told), and a failure after a save's commit never lets
// the next click store a copy (stock totals, receipts and freight rows once).
#include "testdb.h"
#include "workstation.h"
#include "testpaths.h"

#include "common/docwindow.h"
#include "common/loadeddocument.h"
#include "common/singlerowdialog.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "finance/incomeexpense.h"
#include "finance/moneyparties.h"
#include "finance/moneywindows.h"
#include "finance/xzrczc.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"
#include "production/bricks/brickreceipt.h"
#include "production/bricks/xzrk.h"
#include "production/materials/materialstore.h"
#include "production/materials/xzyclck.h"
#include "production/materials/xzyclrk.h"
#include "production/orders/productionorder.h"
#include "production/orders/xzrkyhp.h"
#include "sales/salesout.h"
#include "sales/xzckyhp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

using TestDb::today;

const QString Operator = "乙";

// Lines of a document window's buffer as its grid leaves them: (code, quantity).
using Lines = QList<QPair<QString, double>>;

void productLines(const QString &table, const QString &djh, const Lines &lines)
{
    TestDb::exec(dbhouse->bdado, "delete from " + table);
    for (const auto &l : lines)
        TestDb::exec(dbhouse->bdado, QString("insert into %1(djh,yhpmc,yhpgg,yhpbh,dw,sl,dj,je,bzsm) "
                                             "values('%2','产品%3','','%3','块',%4,2,%5,'')")
                                         .arg(table, djh, l.first)
                                         .arg(l.second)
                                         .arg(2 * l.second));
}

void brickLines(const QString &djh, const Lines &lines)
{
    TestDb::exec(dbhouse->bdado, "delete from s_yprkmxb");
    for (const auto &l : lines)
        TestDb::exec(dbhouse->bdado, QString("insert into s_yprkmxb(djh,spbh,spmc,xhgg,dw,sl,ygbh,ygxm,gzgw,gj,gzje,bzsm) "
                                             "values('%1','%2','砖%2','','块',%3,'','','',0.5,%4,'')")
                                         .arg(djh, l.first)
                                         .arg(l.second)
                                         .arg(0.5 * l.second));
}

qint64 rowIdentity(DbFixture &fx, const QString &table, const QString &djh)
{
    return fx.scalarBusiness(QString("select iid from %1 where djh='%2'").arg(table, djh)).toLongLong();
}

// Workstation A's window holding the document, and what the test types and clicks in it.
struct Editor {
    std::unique_ptr<QDialog> window;
    QLineEdit *remark = nullptr;
    QPushButton *save = nullptr;
    // After the other workstation acted: the window's grid over its buffer again (the
    // buffer of this test's one local database is shared with the other workstation).
    std::function<void()> resume = [] {};
};

template <class W>
Editor documentWindow(const QString &djh)
{
    auto *w = new W;
    w->loadDocument(djh);
    w->show();
    return {std::unique_ptr<QDialog>(w), w->Edit20, w->BitBtn6, [w] { w->buffer()->reopen(); }};
}

// The single-row dialog filled from the list's row of the number, as the list's "修改" does.
template <class W>
Editor rowDialog(const QString &table, const QString &djh, QLineEdit *W::*remark, const QString &saveButton)
{
    auto *w = new W;
    TDataSet row("row", &dbhouse->adoacccon);
    row.setSql(QString("select * from %1 where djh= :djh ").arg(table));
    row.setParam("djh", djh);
    row.open();
    w->loadFrom(&row);
    row.close();
    w->show();
    return {std::unique_ptr<QDialog>(w), w->*remark, w->template findChild<QPushButton *>(saveButton)};
}

MaterialPurchase::Purchase purchase(const QString &djh, const QString &remark, double sl = 3)
{
    MaterialPurchase::Purchase p;
    p.djh = djh;
    p.drq = QDate::currentDate();
    p.cgr = "赵六";
    p.gysbh = "G0001";
    p.gysmc = "华北石料";
    p.yclbh = "L0001";
    p.yclmc = "水泥";
    p.dw = "吨";
    p.sl = sl;
    p.dj = 2;
    p.je = 2 * sl;
    p.bzsm = remark;
    return p;
}

MaterialIssue::Issue issue(const QString &djh, const QString &remark)
{
    MaterialIssue::Issue i;
    i.djh = djh;
    i.drq = QDate::currentDate();
    i.syr = "李小明";
    i.yclbh = "L0001";
    i.yclmc = "水泥";
    i.dw = "吨";
    i.sl = 2;
    i.bzsm = remark;
    return i;
}

IncomeExpense::Entry entry(const QString &djh, const QString &remark)
{
    IncomeExpense::Entry e;
    e.djh = djh;
    e.drq = today();
    e.fymc = "运费";
    e.lx = "支出";
    e.zy = "送货";
    e.je = "10";
    e.jbr = "李小明";
    e.bzsm = remark;
    return e;
}

SalesOut::Header sale(const QString &djh, const QString &remark)
{
    SalesOut::Header h;
    h.djh = djh;
    h.drq = today();
    h.khbh = "K0001";
    h.khmc = "宏达建材";
    h.bzsm = remark;
    for (const SalesOut::AmountField &f : SalesOut::amountFields())
        h.*(f.text) = "0";
    h.ssje = "5";
    return h;
}

// A kind of document loaded for change: what the other workstation does through the
// program's stores, and workstation A's window.
struct Kind {
    QString noun;
    QStringList tables;   // every table the document writes, and its stock table
    std::function<void(DbFixture &fx, const QString &djh, const QString &remark)> store;   // a new document
    std::function<void(DbFixture &fx, const QString &djh)> remove;
    std::function<void(DbFixture &fx, const QString &djh)> resave;   // loaded, changed, saved again
    std::function<Editor(const QString &djh)> open;
    QString remarkOf;   // the stored remark of the number (%1)
};

Kind kind(const QString &name)
{
    if (name == "production order")
        return {"生产单",
                {"s_yhprkhzb", "s_yhprkmxb", "s_yhpkcb"},
                [](DbFixture &, const QString &djh, const QString &remark) {
                    productLines("s_yhprkmxb", djh, {{"A", 4}, {"B", 2}});
                    ProductionOrder::Header h{djh, today(), "K0001", "宏达建材", remark, ""};
                    ProductionOrder::save(h, true, Operator);
                },
                [](DbFixture &, const QString &djh) { ProductionOrder::deleteOrder(djh); },
                [](DbFixture &, const QString &djh) {
                    ProductionOrder::Header h = ProductionOrder::loadOrderIntoBuffer(djh);
                    h.bzsm = "乙改过";
                    ProductionOrder::save(h, false, Operator);
                },
                [](const QString &djh) { return documentWindow<TFormxzrkyhp>(djh); },
                "select bzsm from s_yhprkhzb where djh='%1'"};
    if (name == "brick receipt")
        return {"入库单",
                {"s_yprkhzb", "s_yprkmxb", "s_ypkcb"},
                [](DbFixture &, const QString &djh, const QString &remark) {
                    brickLines(djh, {{"C1", 100}, {"C2", 50}});
                    BrickReceipt::save({djh, today(), "一班", remark}, true, Operator);
                },
                [](DbFixture &, const QString &djh) { BrickReceipt::deleteReceipt(djh); },
                [](DbFixture &, const QString &djh) {
                    BrickReceipt::Header h = BrickReceipt::loadReceiptIntoBuffer(djh, Operator);
                    h.bzsm = "乙改过";
                    BrickReceipt::save(h, false, Operator);
                },
                [](const QString &djh) { return documentWindow<TFormxzrk>(djh); },
                "select bzsm from s_yprkhzb where djh='%1'"};
    if (name == "sales-out document")
        return {"销售单",
                {"s_yhpckhzb", "s_yhpckmxb", "s_yhpkcb", "s_sjgzb", "dd_hkb"},
                [](DbFixture &, const QString &djh, const QString &remark) {
                    productLines("s_yhpckmxb", djh, {{"A", 4}, {"B", 2}});
                    SalesOut::save(sale(djh, remark), true, Operator);
                },
                // Sales are never deleted by the program: another workstation's connection
                // deletes the rows (a repair by hand, say).
                [](DbFixture &fx, const QString &djh) {
                    OtherWorkstation other(fx.businessParams,
                                           {"delete from s_yhpckmxb where djh='" + djh + "'",
                                            "delete from s_yhpckhzb where djh='" + djh + "'",
                                            "delete from s_sjgzb where djh='" + djh + "'",
                                            "delete from dd_hkb where qkdh='" + djh + "'"},
                                           0);
                    QCOMPARE(other.waitUntilCommitted(), QString());
                },
                [](DbFixture &, const QString &djh) {
                    SalesOut::Header h = SalesOut::loadIntoBuffer(djh);
                    h.bzsm = "乙改过";
                    SalesOut::save(h, false, Operator);
                },
                [](const QString &djh) { return documentWindow<TFormxzckyhp>(djh); },
                "select bzsm from s_yhpckhzb where djh='%1'"};
    if (name == "raw-material purchase")
        return {"进货单",
                {"s_yclrkb", "s_sjgzb", "s_yclkcb"},
                [](DbFixture &, const QString &djh, const QString &remark) {
                    MaterialPurchase::save(purchase(djh, remark), false, Operator);
                },
                [](DbFixture &fx, const QString &djh) { QVERIFY(MaterialPurchase::remove(int(rowIdentity(fx, "s_yclrkb", djh)))); },
                [](DbFixture &fx, const QString &djh) {
                    MaterialPurchase::Purchase p = purchase(djh, "乙改过", 5);
                    p.iid = rowIdentity(fx, "s_yclrkb", djh);
                    MaterialPurchase::save(p, true, Operator);
                },
                [](const QString &djh) { return rowDialog<TFormxzyclrk>("s_yclrkb", djh, &TFormxzyclrk::Edit16, "BitBtn3"); },
                "select bzsm from s_yclrkb where djh='%1'"};
    if (name == "raw-material issue")
        return {"领用单",
                {"s_yclckb", "s_yclkcb"},
                [](DbFixture &, const QString &djh, const QString &remark) {
                    MaterialIssue::save(issue(djh, remark), false, Operator);
                },
                [](DbFixture &fx, const QString &djh) { QVERIFY(MaterialIssue::remove(int(rowIdentity(fx, "s_yclckb", djh)))); },
                [](DbFixture &fx, const QString &djh) {
                    MaterialIssue::Issue i = issue(djh, "乙改过");
                    i.iid = rowIdentity(fx, "s_yclckb", djh);
                    MaterialIssue::save(i, true, Operator);
                },
                [](const QString &djh) { return rowDialog<TFormxzyclck>("s_yclckb", djh, &TFormxzyclck::Edit16, "BitBtn3"); },
                "select bzsm from s_yclckb where djh='%1'"};
    // daily income and expense
    return {"收支记录",
            {"s_rczcb"},
            [](DbFixture &, const QString &djh, const QString &remark) { IncomeExpense::save(entry(djh, remark), false, Operator); },
            [](DbFixture &fx, const QString &djh) { IncomeExpense::remove(int(rowIdentity(fx, "s_rczcb", djh))); },
            [](DbFixture &fx, const QString &djh) {
                IncomeExpense::Entry e = entry(djh, "乙改过");
                e.iid = rowIdentity(fx, "s_rczcb", djh);
                IncomeExpense::save(e, true, Operator);
            },
            [](const QString &djh) { return rowDialog<TFormxzrczc>("s_rczcb", djh, &TFormxzrczc::Edit5, "BitBtn1"); },
            "select bzsm from s_rczcb where djh='%1'"};
}

const QStringList KindNames{"production order", "brick receipt", "sales-out document", "raw-material purchase",
                            "raw-material issue", "daily income and expense"};

void seed(DbFixture &fx)
{
    fx.settings->setValue("str_savedy", "否");
    dbhouse->CurrentOperatorName = "甲";
    fx.execBusiness("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values('L0001','水泥','P.O42.5','吨',100,20,0)");
}

// Every row of the tables, row identities included: what a refused save must leave.
QStringList snapshot(DbFixture &fx, const QStringList &tables)
{
    QStringList out;
    for (const QString &t : tables)
        out << t << rows(fx, "select * from " + t + " order by iid");
    return out;
}

// Fault injection in the dialogs' reset: the number drawn after a save fails once.
template <class Dialog>
class FailingReset : public Dialog {
public:
    using Dialog::Dialog;
    bool failNext = false;

protected:
    QString nextNumber() override
    {
        if (failNext) {
            failNext = false;
            throw DbError("数据库连接已断开");
        }
        return Dialog::nextNumber();
    }
};

} // namespace

class TstLoadedDocuments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    // A loads X for change; meanwhile another workstation leaves X as it is, deletes it,
    // deletes it and stores a new document that draws X's number again, or saves X again.
    // A's save replaces X only when it is still the one A loaded; otherwise nothing is
    // written and A is told (a daily entry that was deleted is not stored again as new).
    void saveReplacesOnlyTheLoadedDocument_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("meanwhile");
        for (const QString &k : KindNames)
            for (const char *m : {"nothing", "deleted", "deleted, number drawn again", "saved again"})
                QTest::addRow("%s, %s", qPrintable(k), m) << k << QString(m);
        // A window loads a number whose document was deleted after the list was queried;
        // then another workstation's new document draws the number.
        for (const char *k : {"production order", "brick receipt", "sales-out document"})
            QTest::addRow("%s, loaded when gone, number drawn again", k) << QString(k) << QString("drawn after the load");
    }
    void saveReplacesOnlyTheLoadedDocument()
    {
        QFETCH(QString, kind);
        QFETCH(QString, meanwhile);
        DbFixture fx;
        seed(fx);
        const Kind k = ::kind(kind);
        const QString x = "DJ2612200001";
        const bool drawnAfterLoad = meanwhile == "drawn after the load";
        if (!drawnAfterLoad)
            k.store(fx, x, "原单");
        Editor a = k.open(x);
        QVERIFY(a.save);

        if (meanwhile == "deleted" || meanwhile == "deleted, number drawn again")
            k.remove(fx, x);
        if (meanwhile == "saved again")
            k.resave(fx, x);
        if (meanwhile == "deleted, number drawn again" || drawnAfterLoad)
            k.store(fx, x, "乙的新单");
        if (drawnAfterLoad) {
            // A types a line into the empty document it loaded.
            TDataSet *q = static_cast<TDocumentWindow *>(a.window.get())->buffer()->dataSet();
            a.resume();
            q->setCurrentRow(0);
            q->edit();
            q->setFieldValue(kind == "brick receipt" ? "spbh" : "yhpbh", "Z");
            q->setFieldValue("sl", 9);
            q->post();
            // and the header the empty load left blank
            if (auto *r = qobject_cast<TFormxzrk *>(a.window.get())) {
                r->Edit1->setText(today());
                r->ComboBox4->setEditText("一班");
            } else if (auto *o = qobject_cast<TFormxzrkyhp *>(a.window.get())) {
                o->Edit1->setText(today());
                o->Edit21->setText("K0002");
                o->Edit3->setText("利民");
            } else if (auto *s = qobject_cast<TFormxzckyhp *>(a.window.get())) {
                s->Edit1->setText(today());
                s->Edit21->setText("K0002");
                s->Edit3->setText("利民");
            }
        }
        a.resume();
        const QStringList before = snapshot(fx, k.tables);

        a.remark->setText("甲改过");
        Msg::Recorder rec;
        a.save->click();
        if (meanwhile == "nothing") {
            QCOMPARE(rec.texts(), QStringList{"修改成功！"});
            QCOMPARE(fx.scalarBusiness(k.remarkOf.arg(x)).toString(), QString("甲改过"));
            return;
        }
        const QString told = meanwhile == "deleted" ? LoadedDocument::goneMessage(k.noun)
                                                    : LoadedDocument::changedMessage(k.noun);
        QCOMPARE(rec.texts(), QStringList{told});
        QCOMPARE(rec.records().first().kind, Msg::Kind::Plain);
        QCOMPARE(snapshot(fx, k.tables), before);
        // The window keeps what A typed, to be looked at or reloaded.
        QCOMPARE(a.remark->text(), QString("甲改过"));
    }

    // The messages name the document and say what happened.
    void messagesNameTheDocument()
    {
        QCOMPARE(LoadedDocument::goneMessage("销售单"), QString("该销售单已不存在，可能已被其他用户删除！本次修改没有保存。"));
        QVERIFY(LoadedDocument::changedMessage("生产单").startsWith("该生产单已在其他工作站被修改"));
        QVERIFY(LoadedDocument::changedMessage("生产单").contains("请重新打开该生产单"));
    }

    // A and B load the same sale; A saves a change, then B saves another: B is refused and
    // A's change stays (stock as A stored it).
    void laterSaveOfTheSameDocumentIsRefused()
    {
        DbFixture fx;
        seed(fx);
        const Kind k = ::kind("sales-out document");
        const QString x = "CK2612200001";
        k.store(fx, x, "原单");
        Editor a = k.open(x);
        Editor b = k.open(x);
        Msg::Recorder rec;
        a.remark->setText("甲改过");
        a.resume();
        a.save->click();
        QCOMPARE(rec.texts(), QStringList{"修改成功！"});
        const QStringList afterA = snapshot(fx, k.tables);
        rec.clear();
        b.resume();
        b.remark->setText("乙改过");
        b.save->click();
        QCOMPARE(rec.texts(), QStringList{LoadedDocument::changedMessage("销售单")});
        QCOMPARE(snapshot(fx, k.tables), afterA);
        QCOMPARE(fx.scalarBusiness(k.remarkOf.arg(x)).toString(), QString("甲改过"));
    }

    // The store refuses on its own, whoever calls it: a loaded identity that is no longer
    // stored under the number throws before anything is written.
    void storeRefusesAStaleIdentity()
    {
        DbFixture fx;
        seed(fx);
        IncomeExpense::save(entry("ZC1", "原"), false, Operator);
        IncomeExpense::Entry e = entry("ZC1", "甲");
        e.iid = rowIdentity(fx, "s_rczcb", "ZC1");
        IncomeExpense::remove(int(e.iid));
        QVERIFY_THROWS_EXCEPTION(StaleDocumentError, IncomeExpense::save(e, true, Operator));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_rczcb").toInt(), 0);
        // What the save returns is what the window holds from then on.
        IncomeExpense::Entry fresh = entry("ZC2", "新");
        const IncomeExpense::SaveOutcome out = IncomeExpense::save(fresh, false, Operator);
        QCOMPARE(out.iid, rowIdentity(fx, "s_rczcb", "ZC2"));
    }

    // A new sale, order or receipt whose save commits and whose next step fails (the blank
    // lines dropped from the buffer, or the buffer of the next new document): the operator
    // is told that the document is stored and what failed; the window holds the stored
    // document, and the next click changes it instead of storing a copy.
    void failureAfterCommitKeepsTheStoredDocument_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failing");   // the local statement that fails after the commit
        for (const char *k : {"sales-out document", "production order", "brick receipt"})
            for (const char *f : {"delete", "insert"})
                QTest::addRow("%s, buffer %s fails", k, f) << QString(k) << QString(f);
    }
    void failureAfterCommitKeepsTheStoredDocument()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failing);
        DbFixture fx;
        seed(fx);
        std::unique_ptr<TDocumentWindow> w;
        QString header, bufferTable, stock;
        QLineEdit *number = nullptr;
        std::function<bool()> holdsNew;
        if (kind == "sales-out document") {
            auto *s = new TFormxzckyhp;
            w.reset(s);
            s->ini->click();
            s->Edit21->setText("K0001");
            s->Edit3->setText("宏达建材");
            s->Edit23->setText("苏B1");
            s->Edit24->setText("张师傅");
            s->Edit27->setText("30");
            s->Edit29->setText("李吊");
            s->Edit37->setText("20");
            s->Edit36->setText("50");
            number = s->Edit2;
            holdsNew = [s] { return s->holdsNewDocument(); };
            header = "s_yhpckhzb";
            bufferTable = "s_yhpckmxb";
            stock = "select cksl from s_yhpkcb where yhpbh='%1'";
        } else if (kind == "production order") {
            auto *o = new TFormxzrkyhp;
            w.reset(o);
            o->ini->click();
            o->Edit21->setText("K0001");
            o->Edit3->setText("宏达建材");
            number = o->Edit2;
            holdsNew = [o] { return o->holdsNewOrder(); };
            header = "s_yhprkhzb";
            bufferTable = "s_yhprkmxb";
            stock = "select rksl from s_yhpkcb where yhpbh='%1'";
        } else {
            auto *r = new TFormxzrk;
            w.reset(r);
            r->ini->click();
            r->ComboBox4->setEditText("一班");
            number = r->Edit2;
            holdsNew = [r] { return r->holdsNewReceipt(); };
            header = "s_yprkhzb";
            bufferTable = "s_yprkmxb";
            stock = "select rksl from s_ypkcb where spbh='%1'";
        }
        w->show();
        const QString codeColumn = kind == "brick receipt" ? "spbh" : "yhpbh";
        TDataSet *q = w->buffer()->dataSet();
        const Lines lines{{"A", 3}, {"B", 1.5}};
        for (int i = 0; i < lines.size(); ++i) {
            q->setCurrentRow(i);
            q->edit();
            q->setFieldValue(codeColumn, lines[i].first);
            q->setFieldValue("sl", lines[i].second);
            q->post();
        }
        const QString x = number->text();
        fx.execLocal(QString("create trigger fail_after_commit before %1 on %2 begin select raise(abort, '本地工作表写入失败'); end")
                         .arg(failing, bufferTable));

        Msg::Recorder rec;
        w->BitBtn6->click();
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QVERIFY2(rec.last().startsWith("单据" + x + "已保存") && rec.last().contains("本地工作表写入失败"), qPrintable(rec.last()));
        QCOMPARE(number->text(), x);
        QVERIFY(!holdsNew());
        QCOMPARE(fx.scalarBusiness("select count(*) from " + header).toInt(), 1);

        fx.execLocal("drop trigger fail_after_commit");
        rec.clear();
        w->BitBtn6->click();
        QCOMPARE(rec.texts(), QStringList{"修改成功！"});
        QCOMPARE(rows(fx, "select djh from " + header), QStringList{x});
        QCOMPARE(fx.scalarBusiness(stock.arg("A")).toDouble(), 3.0);
        QCOMPARE(fx.scalarBusiness(stock.arg("B")).toDouble(), 1.5);
        if (kind == "sales-out document") {
            QCOMPARE(rows(fx, "select qkdh, hkje from dd_hkb"), QStringList{x + "|50"});
            QCOMPARE(rows(fx, "select djh, lx, ysje from s_sjgzb order by lx"),
                     QStringList({x + "|吊车司机|20", x + "|运输司机|30"}));
        }
    }

    // The single-row dialogs: a reset after the commit that fails is told as a step after
    // the save, and the next click changes the stored document (a money movement, which is
    // never changed, is not stored again).
    void failedResetAfterCommitKeepsTheStoredDocument_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *k : {"raw-material purchase", "raw-material issue", "daily income and expense", "receipt"})
            QTest::newRow(k) << QString(k);
    }
    void failedResetAfterCommitKeepsTheStoredDocument()
    {
        QFETCH(QString, kind);
        DbFixture fx;
        seed(fx);
        std::unique_ptr<TSingleRowDialog> d;
        QPushButton *save = nullptr;
        bool *failNext = nullptr;
        QString table;
        QLineEdit *number = nullptr;
        if (kind == "raw-material purchase") {
            auto *p = new FailingReset<TFormxzyclrk>;
            d.reset(p);
            p->reset();
            p->Edit4->setText("华北石料");
            p->Edit5->setText("G0001");
            p->Edit6->setText("水泥");
            p->Edit8->setText("L0001");
            p->Edit9->setText("吨");
            p->Edit10->setText("2");
            p->Edit17->setText("3");
            save = p->BitBtn3;
            failNext = &p->failNext;
            number = p->Edit2;
            table = "s_yclrkb";
        } else if (kind == "raw-material issue") {
            auto *i = new FailingReset<TFormxzyclck>;
            d.reset(i);
            i->reset();
            i->Edit3->setText("李小明");
            i->Edit6->setText("水泥");
            i->Edit8->setText("L0001");
            i->Edit17->setText("3");
            save = i->BitBtn3;
            failNext = &i->failNext;
            number = i->Edit2;
            table = "s_yclckb";
        } else if (kind == "daily income and expense") {
            auto *e = new FailingReset<TFormxzrczc>;
            d.reset(e);
            e->reset();
            e->cbfymc->setEditText("运费");
            e->cblx->setCurrentIndex(e->cblx->findText("支出"));
            e->Edit4->setText("10");
            save = e->findChild<QPushButton *>("BitBtn1");
            failNext = &e->failNext;
            number = e->Edit2;
            table = "s_rczcb";
        } else {
            auto *m = new FailingReset<TMoneyEntryDialog>(MoneyParty::receipts());
            d.reset(m);
            m->reset();
            m->Edit1->setText("货款");
            m->Edit2->setText("50");
            m->Edit4->setText("宏达建材");
            m->Edit7->setText("K0001");
            save = m->findChild<QPushButton *>("BitBtn1");
            failNext = &m->failNext;
            number = m->edjh;
            table = "dd_hkb";
        }
        d->show();
        const QString x = number->text();
        *failNext = true;
        Msg::Recorder rec;
        save->click();
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QVERIFY2(rec.last().startsWith("单据" + x + "已保存") && rec.last().contains("数据库连接已断开"), qPrintable(rec.last()));
        QCOMPARE(number->text(), x);
        QVERIFY(d->holdsLoaded());

        rec.clear();
        save->click();
        if (kind == "receipt")
            QCOMPARE(rec.texts(), QStringList{"本笔已保存（自动编号" + x + "），没有再次保存！"});
        else
            QCOMPARE(rec.texts(), QStringList{"修改成功！"});
        const QString numberColumn = table == "dd_hkb" ? "zddh" : "djh";
        QCOMPARE(rows(fx, QString("select %1 from %2").arg(numberColumn, table)), QStringList{x});
        if (kind == "raw-material purchase") {
            QCOMPARE(fx.scalarBusiness("select rksl from s_yclkcb where yclbh='L0001'").toDouble(), 103.0);
            QCOMPARE(fx.scalarBusiness("select count(*) from s_sjgzb").toInt(), 1);
        }
        if (kind == "raw-material issue")
            QCOMPARE(fx.scalarBusiness("select cksl from s_yclkcb where yclbh='L0001'").toDouble(), 23.0);
    }
};

QTEST_MAIN(TstLoadedDocuments)
#include "tst_loadeddocuments.moc"
