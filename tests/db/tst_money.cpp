// Money movements on both engines: which journal lists a movement of each kind and with
// what total; the entry dialogs as an operator drives them (save, consecutive numbers, the
// summary texts learnt and offered, refused amounts, a number another workstation took);
// a receipt written by a sale, listed and deleted in the receipts journal; the vouchers
// read back from PDF; a failed query and a missing template.
#include "modal.h"
#include "pdftext.h"
#include "testdb.h"
#include "workstation.h"
#include "testpaths.h"

#include "data/Global.h"
#include "data/dbware.h"
#include "finance/cwszgl.h"
#include "finance/cwzcgl.h"
#include "finance/cwzcgl_sj.h"
#include "finance/moneystore.h"
#include "finance/xzcwzc.h"
#include "finance/xzcwzc_sj.h"
#include "finance/xzsr.h"
#include "masterdata/picklists/picklist.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "widgets/report.h"
#include "widgets/statusbar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QtTest>

namespace {

using TestDb::today;
// Builds the prefix of an automatic number: CW, the date as yyMMdd, then 01, which has to equal
// the CurrentOperatorId a test sets. On 20 December 2026 it is CW26122001, and the first number of
// that day is CW2612200100001.
QString stem() { return "CW" + QDate::currentDate().toString("yyMMdd") + "01"; }

// Movements as the four writers leave them; sjlx and xh NULL where the writer leaves them out.
void seedMovements(DbFixture &fx)
{
    // CW1 has the shape of a sale's receipt: qkdh holds the sale number and xh is 1, while sjlx
    // stays NULL.
    fx.execBusiness("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs,xh) values"
                    "('CW1','','CK2612200100001','销售收款',120.5,'2026-12-20','admin','138','张三建材','应收款','收货款','K0001','现金',1)");
    // CW2 has the shape of a receipt from the dialog: sjlx and xh both stay NULL. Together with
    // CW1 it gives the receipts total 120.5 + 300 = 420.5.
    fx.execBusiness("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs) values"
                    "('CW2','S1','','收砖款',300,'2026-12-21','admin','','张三建材','应收款','','K0001','')");
    // All three are payments (bz 应付款) and differ in sjlx: an empty string for the supplier, a
    // category for the two drivers. CW4 lies on the last day of December and CW5 on the first, so
    // date bounds can be tested at their edges.
    fx.execBusiness("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs,sjlx) values"
                    "('CW3','','','付料款',500,'2026-12-21','admin','','华北石料','应付款','','G0001','',''),"
                    "('CW4','','','付运费',80,'2026-12-31','admin','','王五','应付款','','浙A12345','','运输司机'),"
                    "('CW5','','','付吊装费',45.25,'2026-12-01','admin','','李四','应付款','','浙B1','','吊车司机')");
    // A payment without a category belongs to neither payments journal.
    fx.execBusiness("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs) values"
                    "('CW6','','','旧付款',7,'2026-12-10','admin','','华北石料','应付款','','G0001','')");
}

// 浙C9 is stored with an empty lx on purpose: picking that party leaves the driver dialog without a
// category, which the refused save in paymentsWriteTheirCategory needs.
void seedParties(DbFixture &fx)
{
    fx.execBusiness("insert into s_khmcb(khbh,khmc) values('K0001','张三建材'),('K0002','李四商贸')");
    fx.execBusiness("insert into w_gysmcb(gysbh,gysmc,lx) values('G0001','华北石料','供货商'),('浙A12345','王五','运输司机'),"
                    "('浙C9','赵六','')");
}

// Finds the button by object name. QVERIFY2 marks the test as failed when there is none, but it
// returns from this helper only, so the calling test runs on to its next check.
void click(QWidget *w, const char *name)
{
    auto *b = w->findChild<QPushButton *>(name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Runs print with a preview hook that writes the report to a PDF, then returns the text of its
// single page in dense form. Any other page count comes back as a text such as "<2 pages>", so the
// caller's contains checks fail and show the count.
QString pdfOf(DbFixture &fx, const std::function<void()> &print)
{
    const QString pdf = fx.dir.filePath("voucher.pdf");
    // A file left by an earlier call must not be read as the result of this one.
    QFile::remove(pdf);
    // The hook is static and captures the local pdf by reference, so it must not outlive this
    // call.
    TSingleRowDialog::previewHook = [&](TReport &r) { QVERIFY(r.exportPdf(pdf)); };
    print();
    TSingleRowDialog::previewHook = {};
    const QStringList pages = PdfText::pages(pdf);
    return pages.size() == 1 ? PdfText::dense(pages[0]) : QString("<%1 pages>").arg(pages.size());
}

// Fills the fields a save reads. The saved rows show where they go: Edit1 to zy, Edit2 to hkje,
// Edit6 to sgdh, Edit4 to khmc and Edit7 to khbh. setText also works on the read-only Edit7, so no
// pick list is needed.
void fillReceipt(TMoneyEntryDialog &d, const QString &zy, const QString &amount)
{
    d.Edit1->setText(zy);
    d.Edit2->setText(amount);
    d.Edit6->setText("SG01");
    d.Edit4->setText("张三建材");
    d.Edit7->setText("K0001");
}

} // namespace

// Each test that touches data builds its own DbFixture, so rows never carry over. The dbhouse
// object and the static preview hook are shared by all tests; a test that depends on the operator
// sets it itself.
class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestDb::requireEngine();
        // Templates are looked up under the source directory, whose path is compiled in as
        // TARVEX_SOURCE_DIR.
        TReport::setTemplateFolder(QString(TARVEX_SOURCE_DIR));
    }
    // Runs before every test. A failed check leaves a test at once and can skip the line that
    // clears the hook; without this reset the next test would call a lambda whose captured locals
    // are gone.
    void init() { TSingleRowDialog::previewHook = {}; }

    // ---- which journal lists what
    void journals_data()
    {
        // The kind travels as an int and is cast back in journals(), so the enum needs no metatype
        // declaration.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<double>("total");
        const int r = int(Money::Kind::Receipt), s = int(Money::Kind::SupplierPayment), d = int(Money::Kind::DriverPayment);
        QTest::newRow("receipts: sale and dialog") << r << "" << "2026-12-01" << "2026-12-31" << QStringList{"CW1", "CW2"} << 420.5;
        // 三建 stands in the middle of 张三建材, so the name filter has to match anywhere in the name,
        // not just at its start.
        QTest::newRow("receipts: name filter") << r << "三建" << "" << "" << QStringList{"CW1", "CW2"} << 420.5;
        QTest::newRow("receipts: other name") << r << "李四" << "" << "" << QStringList{} << 0.0;
        // An empty upper bound leaves the period open. CW1 of 20 December falls out and CW2, dated
        // on the bound itself, stays.
        QTest::newRow("receipts: from a day") << r << "" << "2026-12-21" << "" << QStringList{"CW2"} << 300.0;
        // CW3 has an empty sjlx and is listed; CW6 has NULL there and is not, although both are
        // payments to the same supplier.
        QTest::newRow("suppliers: empty category only") << s << "" << "" << "" << QStringList{"CW3"} << 500.0;
        // 80 + 45.25 = 125.25. CW4 comes before CW5 although its date is thirty days later, so the
        // expected order is by number, not by date.
        QTest::newRow("drivers: with a category") << d << "" << "" << "" << QStringList{"CW4", "CW5"} << 125.25;
        QTest::newRow("drivers: last day included") << d << "" << "2026-12-31" << "2026-12-31" << QStringList{"CW4"} << 80.0;
        // The period starts after the last seeded movement, so the list is empty and the total is
        // 0 rather than an error.
        QTest::newRow("drivers: before the period") << d << "" << "2027-01-01" << "" << QStringList{} << 0.0;
    }
    void journals()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, numbers);
        QFETCH(double, total);
        DbFixture fx;
        seedMovements(fx);
        // The rows are read from qsrcx and the total from the return value, so the list and its
        // sum are checked separately.
        const double t = Money::openJournal(dbhouse->qsrcx, dbhouse->qsum, Money::Kind(kind), name, from, to);
        QCOMPARE(column(dbhouse->qsrcx, "zddh"), numbers);
        QCOMPARE(t, total);
    }

    // ---- the receipt dialog
    void receiptsSaveInARow()
    {
        // Saves three receipts without closing the dialog: after each save it clears itself and
        // draws the next number, so the loop only has to fill it again.
        DbFixture fx;
        // Must be set before iniClick, because the number drawn there contains the operator id.
        dbhouse->CurrentOperatorId = "01";
        dbhouse->CurrentOperatorName = "张会计";
        Msg::Recorder rec;
        TFormxzsr d;
        d.iniClick();
        QCOMPARE(d.windowTitle(), QString("新增应收款(卖砖收款)"));
        QCOMPARE(d.edjh->text(), stem() + "00001");
        QVERIFY(!d.edjh->isVisible() && d.Edit7->isReadOnly());
        QCOMPARE(d.Edit3->text(), today());
        for (int i = 1; i <= 3; ++i) {
            // The amounts are 100.5, 200.5 and 300.5. The third pass uses another summary text, so
            // one text is saved twice and one once.
            fillReceipt(d, i == 3 ? "预收款" : "收砖款", QString::number(i * 100 + 0.5));
            click(&d, "BitBtn1");
            QCOMPARE(rec.last(), QString("数据保存成功！"));
            QVERIFY(d.Edit1->text().isEmpty() && d.Edit2->text().isEmpty() && d.Edit7->text().isEmpty());
        }
        // czy holds the operator's name, not the id. A NULL and an empty string both print as
        // nothing between the bars, so this comparison alone cannot tell them apart.
        QCOMPARE(rows(fx, "select zddh,sgdh,qkdh,zy,hkje,czy,lxdh,khmc,bz,bzsm,khbh,skfs,sjlx,xh from dd_hkb order by zddh"),
                 (QStringList{stem() + "00001|SG01||收砖款|100.5|张会计||张三建材|应收款||K0001|||",
                              stem() + "00002|SG01||收砖款|200.5|张会计||张三建材|应收款||K0001|||",
                              stem() + "00003|SG01||预收款|300.5|张会计||张三建材|应收款||K0001|||"}));
        // Separates NULL from empty: the receipt dialog must leave sjlx and xh out of its insert
        // altogether.
        QCOMPARE(fx.scalarBusiness("select count(*) from dd_hkb where sjlx is null and xh is null").toInt(), 3);
        // Three saves leave two summary texts: the repeated 收砖款 is learnt once.
        QCOMPARE(rows(fx, "select zymc from x_zyb order by zymc"), (QStringList{"收砖款", "预收款"}));
    }

    // ---- payments: category written, each in its own journal
    void paymentsWriteTheirCategory()
    {
        DbFixture fx;
        seedParties(fx);
        Msg::Recorder rec;
        {
            TFormxzcwzc d;
            d.iniClick();
            d.Edit1->setText("付料款");
            d.Edit2->setText("500");
            d.Edit4->setText("华北");
            // The handler must be armed before the click, because the click does not return until
            // the modal list is closed. The id found in Edit7 afterwards shows that the row was
            // taken.
            onNextModal<TPickList>([](TPickList *p) { p->done(6); });
            click(&d, "BitBtn5");
            QCOMPARE(d.Edit7->text(), QString("G0001"));
            click(&d, "BitBtn1");
            QCOMPARE(rec.last(), QString("数据保存成功！"));
        }
        {
            TFormxzcwzc_sj d;
            d.iniClick();
            d.Edit1->setText("付运费");
            d.Edit2->setText("80");
            d.Edit4->setText("赵六");
            onNextModal<TPickList>([](TPickList *p) { p->done(6); });
            click(&d, "BitBtn5");
            QCOMPARE(d.Edit7->text(), QString("浙C9"));
            // The refused save keeps the fields, so the summary 付运费 and the amount 80 entered
            // above are still there for the second attempt with 王五.
            click(&d, "BitBtn1");   // a driver row without a category
            QCOMPARE(rec.last(), QString("司机类别不能为空！"));
            QVERIFY(d.focusWidget() == d.Edit4);
            d.Edit4->setText("王五");
            onNextModal<TPickList>([](TPickList *p) { p->done(6); });
            click(&d, "BitBtn5");
            QCOMPARE(d.Edit5->text(), QString("运输司机"));
            click(&d, "BitBtn1");
            QCOMPARE(rec.last(), QString("数据保存成功！"));
        }
        // The supplier's sjlx prints as nothing here whether it is NULL or empty. The supplier
        // journal opened next settles it, as that journal lists only an empty one.
        QCOMPARE(rows(fx, "select khmc,bz,khbh,sjlx,hkje from dd_hkb order by zddh"),
                 (QStringList{"华北石料|应付款|G0001||500", "王五|应付款|浙A12345|运输司机|80"}));
        TFormcwzcgl suppliers;
        suppliers.show();
        QCOMPARE(column(suppliers.dataSet(), "khmc"), QStringList{"华北石料"});
        QCOMPARE(suppliers.sb1->panelText(1), QString("500"));
        suppliers.close();
        TFormcwzcgl_sj drivers;
        drivers.show();
        QCOMPARE(column(drivers.dataSet(), "sjlx"), QStringList{"运输司机"});
        QCOMPARE(drivers.sb1->panelText(1), QString("80"));
    }

    // ---- refused amounts: the program's own message, focus on the amount, nothing stored
    void refusedAmounts_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<QString>("amount");
        QTest::newRow("two points") << false << "1.2.3";
        QTest::newRow("two minus signs") << false << "--5";
        QTest::newRow("lone minus") << false << "-";
        QTest::newRow("letters in a payment") << true << "十元";
        QTest::newRow("inf in a payment") << true << "inf";
    }
    void refusedAmounts()
    {
        QFETCH(bool, payment);
        QFETCH(QString, amount);
        DbFixture fx;
        Msg::Recorder rec;
        // The casts give both branches the common base type; a conditional expression cannot
        // combine two unrelated derived pointer types by itself.
        std::unique_ptr<TMoneyEntryDialog> d(payment ? static_cast<TMoneyEntryDialog *>(new TFormxzcwzc)
                                                     : static_cast<TMoneyEntryDialog *>(new TFormxzsr));
        d->show();
        d->iniClick();
        fillReceipt(*d, "收砖款", amount);
        click(d.get(), "BitBtn1");
        // The wording may differ with the kind of bad input, so the message has to quote the
        // entered text or name the amount field.
        QVERIFY2(rec.last().contains(amount) || rec.last().contains("金额"), qPrintable(rec.last()));
        QVERIFY(d->focusWidget() == d->Edit2);
        // The refused text stays in place for correction, and the other fields are not reset
        // either.
        QCOMPARE(d->Edit2->text(), amount);
        QCOMPARE(d->Edit1->text(), QString("收砖款"));
        QCOMPARE(fx.scalarBusiness("select count(*) from dd_hkb").toInt(), 0);
        // The summary text must not be learnt from a refused entry, so the amount has to be
        // checked before anything is written.
        QCOMPARE(fx.scalarBusiness("select count(*) from x_zyb").toInt(), 0);
    }

    // ---- the summary texts offered by 选择
    void summaryOffered()
    {
        // The pick button behaves in three ways, depending on how many stored texts contain what
        // was typed: none, one or several.
        DbFixture fx;
        fx.execBusiness("insert into x_zyb(zymc) values('收砖款'),('收砂浆款'),('预付运费')");
        Msg::Recorder rec;
        TFormxzsr d;
        d.iniClick();
        d.Edit1->setText("没有");
        d.BitBtn4Pick->click();
        QCOMPARE(d.Edit1->text(), QString("没有"));   // nothing matches: unchanged, no message
        QVERIFY(rec.records().isEmpty());
        d.Edit1->setText("运");
        d.BitBtn4Pick->click();
        QCOMPARE(d.Edit1->text(), QString("预付运费"));   // one match: taken without a list
        d.Edit1->setText("收");
        // 收 occurs in 收砖款 and 收砂浆款, so a list opens. 收砂浆款 was inserted second but is offered
        // first, so the order does not follow insertion.
        onNextModal<TPickList>([](TPickList *p) { p->done(6); });
        d.BitBtn4Pick->click();
        QCOMPARE(d.Edit1->text(), QString("收砂浆款"));   // the first by text order
    }

    // ---- a number another workstation of the same operator id stored meanwhile
    void takenNumberGetsAFreshOne()
    {
        // The dialog draws its number at iniClick but stores it only at the save. Another
        // connection uses the same number in between, and the save has to move on to a new one
        // without losing the entry.
        DbFixture fx;
        dbhouse->CurrentOperatorId = "01";
        Msg::Recorder rec;
        TFormxzsr d;
        d.iniClick();
        const QString drawn = d.edjh->text();
        OtherWorkstation other(fx.businessParams,
                               {QString("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs) "
                                        "values('%1','','','别处',1,'2026-12-20','admin','','甲','应收款','','K9','')")
                                    .arg(drawn)},
                               100);
        // The save may start only after the other row is committed; otherwise the dialog could
        // store its number first and there would be no clash.
        QCOMPARE(other.waitUntilCommitted(), QString());
        fillReceipt(d, "收砖款", "50");
        click(&d, "BitBtn1");
        const QString fresh = stem() + "00002";
        QVERIFY(rec.contains(QString("自动编号%1已被其他记录使用，本笔已改用自动编号%2保存！").arg(drawn, fresh)));
        // The other workstation's row is untouched, and the entry is stored under 00002. The
        // dialog then offers 00003, so the replacement number counts as used.
        QCOMPARE(rows(fx, "select zddh,khmc,hkje from dd_hkb order by zddh"),
                 (QStringList{drawn + "|甲|1", fresh + "|张三建材|50"}));
        QCOMPARE(d.edjh->text(), stem() + "00003");
    }

    // ---- a receipt written by a sale: listed, deleted, the sale stays
    void saleReceiptInTheJournal()
    {
        DbFixture fx;
        fx.execBusiness("insert into s_yhpckhzb(djh,drq,khbh,khmc) values('CK2612200100001','2026-12-20','K0001','张三建材')");
        // Dated today because the journal opens on the current month. qkdh ties the receipt to the
        // sale inserted above, and that sale has to survive the delete.
        fx.execBusiness("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs,xh) values"
                        "('" + stem() + "00001','','CK2612200100001','销售收款',120.5,'" + today() +
                        "','admin','138','张三建材','应收款','收货款','K0001','现金',1)");
        Msg::Recorder rec;
        TFormcwszgl w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("财务收款管理(销售收款管理)"));
        QCOMPARE(column(w.dataSet(), "bzsm"), QStringList{"收货款"});
        QCOMPARE(w.sb1->panelText(0), QString("合计收款"));
        QCOMPARE(w.sb1->panelText(1), QString("120.5"));
        // The answer is set before the click, since the question is asked while the click is being
        // handled. A no must leave the row in place.
        rec.answer(false);
        click(&w, "BitBtn4");
        QCOMPARE(fx.scalarBusiness("select count(*) from dd_hkb").toInt(), 1);
        rec.answer(true);
        click(&w, "BitBtn4");
        QCOMPARE(rec.records().last().caption, QString("询问"));
        QCOMPARE(rec.last(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(fx.scalarBusiness("select count(*) from dd_hkb").toInt(), 0);
        QCOMPARE(rows(fx, "select djh,khmc from s_yhpckhzb"), QStringList{"CK2612200100001|张三建材"});
        // An empty journal after a successful query shows 0; only a failed query leaves the panel
        // blank, see failedQueryEmptiesTheTotal.
        QCOMPARE(w.sb1->panelText(1), QString("0"));
    }

    // ---- a delete takes the one movement the row shows: those before and after it stay
    void journalDeleteTakesOnlyTheRowsMovement()
    {
        // The amounts 10, 20 and 40 give a different sum for every combination of rows, so the
        // total alone shows which ones remain: 70 at first, 50 once CW2 is gone.
        DbFixture fx;
        fx.execBusiness("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs) values"
                        "('CW1','','','收砖款',10,'" + today() + "','admin','','甲','应收款','','K1',''),"
                        "('CW2','','','收砖款',20,'" + today() + "','admin','','乙','应收款','','K2',''),"
                        "('CW3','','','收砖款',40,'" + today() + "','admin','','丙','应收款','','K3','')");
        Msg::Recorder rec;
        TFormcwszgl w;
        w.show();
        QCOMPARE(column(w.dataSet(), "zddh"), (QStringList{"CW1", "CW2", "CW3"}));
        QCOMPARE(w.sb1->panelText(1), QString("70"));
        // Rows count from 0. The middle row is chosen so that a delete reaching the first row, the
        // last row or a neighbour would show.
        w.dataSet()->setCurrentRow(1);   // CW2
        rec.answer(true);
        click(&w, "BitBtn4");
        QCOMPARE(rec.last(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(rows(fx, "select zddh,khmc,hkje from dd_hkb order by zddh"), (QStringList{"CW1|甲|10", "CW3|丙|40"}));
        QCOMPARE(column(w.dataSet(), "zddh"), (QStringList{"CW1", "CW3"}));
        QCOMPARE(w.sb1->panelText(1), QString("50"));
    }

    // ---- 按月 / 按年: the bounds of the current month or year, without a query
    void monthAndYearChoices()
    {
        DbFixture fx;
        const QDate today = QDate::currentDate();
        // A day in the current year but never in the current month: 31 December when the test runs
        // in January, otherwise 1 January. Both lie on the edge of the year, so the yearly bounds
        // must include their own days.
        const QDate otherMonth = today.month() == 1 ? QDate(today.year(), 12, 31) : QDate(today.year(), 1, 1);
        fx.execBusiness("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs) values"
                        "('CW1','','','收砖款',10,'" + today.toString("yyyy-MM-dd") + "','admin','','甲','应收款','','K1',''),"
                        "('CW2','','','收砖款',20,'" + otherMonth.toString("yyyy-MM-dd") + "','admin','','甲','应收款','','K1','')");
        Msg::Recorder rec;
        TFormcwszgl w;
        w.show();
        auto *month = w.findChild<QRadioButton *>("rbsr1");
        auto *year = w.findChild<QRadioButton *>("rbsr2");
        QVERIFY(month && year);
        QCOMPARE(month->text(), QString("按月"));
        QCOMPARE(year->text(), QString("按年"));
        QVERIFY(month->isChecked());
        auto *from = w.findChild<QLineEdit *>("Edit2");
        auto *to = w.findChild<QLineEdit *>("Edit3");
        const QDate first(today.year(), today.month(), 1);
        QCOMPARE(from->text(), first.toString("yyyy-MM-dd"));
        // The last day is the first of the next month minus one day, which also holds for short
        // months and December: 2028-02-01 gives 2028-03-01 and then 2028-02-29.
        QCOMPARE(to->text(), first.addMonths(1).addDays(-1).toString("yyyy-MM-dd"));
        QCOMPARE(column(w.dataSet(), "zddh"), QStringList{"CW1"});
        QTest::mouseClick(year, Qt::LeftButton);
        QCOMPARE(from->text(), QString("%1-01-01").arg(today.year()));
        QCOMPARE(to->text(), QString("%1-12-31").arg(today.year()));
        QCOMPARE(column(w.dataSet(), "zddh"), QStringList{"CW1"});   // no query yet
        click(&w, "BitBtn1");
        QCOMPARE(column(w.dataSet(), "zddh"), (QStringList{"CW1", "CW2"}));
        QCOMPARE(w.sb1->panelText(1), QString("30"));
        QTest::mouseClick(month, Qt::LeftButton);
        QCOMPARE(from->text(), first.toString("yyyy-MM-dd"));
        // Switching back changes the two date fields only; CW2 stays listed until the next query
        // although it lies outside the month.
        QCOMPARE(column(w.dataSet(), "zddh"), (QStringList{"CW1", "CW2"}));
    }

    // ---- the hidden settlement method: the lookup list's entries, "现金", on the voucher
    void settlementMethodsLoadedAtReset()
    {
        DbFixture fx;
        // 赊账 is filed under another bz and must not appear in the list. The other three are
        // inserted out of order, so the sorted result cannot come from insertion order.
        fx.execBusiness("insert into s_fzb(bz,nr) values('结账方式','转账'),('其它','赊账'),('结账方式','现金'),('结账方式','承兑')");
        dbhouse->CurrentOperatorName = "张会计";
        Msg::Recorder rec;
        TFormxzsr d;
        d.show();
        d.iniClick();
        auto *combo = d.findChild<QComboBox *>("ComboBox5");
        QVERIFY(combo && !combo->isVisible());
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, (QStringList{"承兑", "现金", "转账"}));
        QCOMPARE(combo->currentText(), QString("现金"));
        // Added after the list was loaded, so it can only appear once the dialog resets itself
        // following the save.
        fx.execBusiness("insert into s_fzb(bz,nr) values('结账方式','支票')");
        fillReceipt(d, "收砖款", "10");
        // The report itself is of no interest here; the print only has to write its row to the
        // local table dd_hkbdy.
        TSingleRowDialog::previewHook = [](TReport &) {};
        click(&d, "BitBtn6");
        TSingleRowDialog::previewHook = {};
        // The voucher row carries the preselected 现金 but no customer id, although Edit7 holds
        // K0001.
        QCOMPARE(rows(fx.local(), "select skfs,khbh from dd_hkbdy"), QStringList{"现金|"});
        click(&d, "BitBtn1");   // the save writes no settlement method; the reset reloads the list
        QCOMPARE(fx.scalarBusiness("select skfs from dd_hkb").toString(), QString(""));
        QCOMPARE(combo->count(), 4);   // 支票 added meanwhile
        QCOMPARE(combo->currentText(), QString("现金"));
    }

    // ---- a query that fails leaves no total beside the empty list
    void failedQueryEmptiesTheTotal()
    {
        DbFixture fx;
        seedMovements(fx);
        Msg::Recorder rec;
        TFormcwszgl w;
        w.show();
        // The seeded movements lie in December 2026, while the journal opens on the current month,
        // so the period is set explicitly.
        w.setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 31));
        click(&w, "BitBtn1");
        QCOMPARE(w.sb1->panelText(1), QString("420.5"));
        // There is no month 13, so the engine rejects the bound and the query fails. The 420.5 of
        // the previous query must then disappear, or it would stand beside a list it does not
        // belong to.
        w.findChild<QLineEdit *>("Edit3")->setText("2026-13-01");
        click(&w, "BitBtn1");
        QVERIFY(!rec.records().isEmpty());
        QCOMPARE(w.sb1->panelText(1), QString());
        QVERIFY(!w.hasRows());
    }

    // ---- the vouchers
    void receiptVoucherPreview()
    {
        if (!PdfText::available())
            QSKIP("pdftotext is not installed");
        DbFixture fx;
        // The firm's name in the voucher's heading is read from this setting.
        fx.settings->setValue("s_gsmc", "宏达水泥制品厂");
        dbhouse->CurrentOperatorId = "01";
        dbhouse->CurrentOperatorName = "张会计";
        Msg::Recorder rec;
        TFormxzsr d;
        d.iniClick();
        // The digits cover every place of the amount in words: 1 thousand, 2 hundred, 3 tens and 4
        // yuan, then 5 jiao and 6 fen.
        fillReceipt(d, "收砖款", "1234.56");
        const QString text = pdfOf(fx, [&] { click(&d, "BitBtn6"); });
        for (const QString &part : {QString("宏达水泥制品厂"), QString("收款收据"), d.edjh->text(), QString("张三建材"),
                                    QString("收砖款"), QString("壹仟贰佰叁拾肆元伍角陆分"), QString("￥1234.56"),
                                    QString("张会计")})
            QVERIFY2(text.contains(PdfText::dense(part)), qPrintable(part + " in " + text));
        // The preview stores nothing; the save afterwards keeps the number of the voucher.
        QCOMPARE(fx.scalarBusiness("select count(*) from dd_hkb").toInt(), 0);
        // Remembered before the save, because the reset that follows puts the next number into the
        // field.
        const QString shown = d.edjh->text();
        click(&d, "BitBtn1");
        QCOMPARE(fx.scalarBusiness("select zddh from dd_hkb").toString(), shown);
    }

    void driverVoucherFromTheJournal()
    {
        if (!PdfText::available())
            QSKIP("pdftotext is not installed");
        DbFixture fx;
        fx.execBusiness("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs,sjlx) values"
                        "('CW9','','','付运费',80,'" + today() + "','录入员','','王五','应付款','','浙A12345','','运输司机')");
        // The row was entered by 录入员 but is printed by 打印员. The voucher has to name whoever prints
        // it, so the stored czy must not appear.
        dbhouse->CurrentOperatorName = "打印员";
        Msg::Recorder rec;
        TFormcwzcgl_sj w;
        w.show();
        const QString text = pdfOf(fx, [&] { click(&w, "BitBtn17"); });
        for (const char *part : {"付款单", "CW9", "王五", "付运费", "捌拾元整", "打印员"})
            QVERIFY2(text.contains(PdfText::dense(part)), qPrintable(QString(part) + " in " + text));
        QVERIFY(!text.contains("录入员"));
        // The print goes through a row in the local database. 80 becomes 捌拾元整, where 整 closes an
        // amount without jiao or fen.
        QCOMPARE(rows(fx.local(), "select bz,czy,jedx from dd_hkbdy"), QStringList{"应付款|打印员|捌拾元整"});
    }

    void missingTemplateIsNamed()
    {
        DbFixture fx;
        Msg::Recorder rec;
        TFormxzsr d;
        d.iniClick();
        // Replaces the template after iniClick with a path in the fixture's own folder where no
        // file exists.
        d.reportFile = fx.dir.filePath("report/none.rmf");
        fillReceipt(d, "收砖款", "5");
        bool previewed = false;
        // The hook only records whether the print got as far as the preview; with no template it
        // must stop earlier, with a message naming the file.
        TSingleRowDialog::previewHook = [&](TReport &) { previewed = true; };
        click(&d, "BitBtn6");
        TSingleRowDialog::previewHook = {};
        QVERIFY(!previewed);
        QVERIFY2(rec.last().contains("none.rmf"), qPrintable(rec.last()));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include below is required
// because a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(TestMoney)
#include "tst_money.moc"
