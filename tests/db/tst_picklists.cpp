// Pick-lists on both engines: the caller's query and message, the chosen row read back,
// nothing copied from an empty pick-list, the members' own searches, the rule of one row.
#include "modal.h"
#include "testdb.h"

#include "data/dbware.h"
#include "masterdata/picklists/dcjsyxx.h"
#include "masterdata/picklists/dckh.h"
#include "masterdata/picklists/dcpjgys.h"
#include "masterdata/picklists/dcyhpxx.h"
#include "masterdata/picklists/dczyxx.h"
#include "masterdata/picklists/picklists.h"
#include "masterdata/stores/registers.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Runs the action on the pick-list when it is shown modally; counts how many were shown.
int g_shown = 0;
// Arms the action before the pick function is called, because that function returns only after the
// modal list has closed. It works for any list derived from TPickList, and the action has to close
// the list itself.
void onNextPick(std::function<void(TPickList *)> action)
{
    onNextModal<TPickList>([action](TPickList *d) {
        ++g_shown;
        action(d);
    });
}

// Commits the text as an input method does, in one piece, so Chinese text and the percent sign
// take the same path. sendEvent is synchronous: the box holds the text on return. An empty text
// leaves the box cleared.
void typeInto(QLineEdit *e, const QString &text)
{
    e->clear();
    QInputMethodEvent ev;
    ev.setCommitString(text);
    QApplication::sendEvent(e, &ev);
}

// The row counts in the tests rest on these three customers: two names contain 建材, and all three
// codes begin with K000. The third has no phone or address.
void seed(DbFixture &fx)
{
    fx.execBusiness(QString::fromUtf8("insert into s_khmcb (khbh, khmc, lxdh, khdz) values ('K0001', '张三建材', '138', '东街')"));
    fx.execBusiness(QString::fromUtf8("insert into s_khmcb (khbh, khmc, lxdh, khdz) values ('K0002', '李四建材', '139', '西街')"));
    fx.execBusiness(QString::fromUtf8("insert into s_khmcb (khbh, khmc, lxdh, khdz) values ('K0003', '王五', '', '')"));
}
} // namespace

// The button names do not mean the same in every list. With customers and drivers BitBtn1
// searches, BitBtn2 chooses and BitBtn3 cancels; with products BitBtn1 chooses and BitBtn2
// cancels; with summaries spSkinButton1 searches, BitBtn1 chooses and BitBtn3 deletes.
class TstPickLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }
    // Qt Test calls init before each test function and each data row, so the count of shown lists
    // starts at zero every time.
    void init() { g_shown = 0; }

    void callerQueryFindsNothing()
    {
        DbFixture fx;
        seed(fx);
        Msg::Recorder rec;
        const auto row = PickList::pickCustomer(nullptr, QString::fromUtf8("赵六"));
        QVERIFY(!row);
        QCOMPARE(g_shown, 0);
        QCOMPARE(rec.texts(), QStringList({QString::fromUtf8("没有查询到您需要的记录！")}));
        // The caller must close its query on this path too, although no list was ever opened over
        // it.
        QVERIFY(!fx.db->qdckh->active());
        rec.clear();
        // The material pick has its own wording for the same situation, so the two messages are
        // checked separately.
        QVERIFY(!PickList::pickMaterial(nullptr, "x"));
        QCOMPARE(rec.texts(), QStringList({QString::fromUtf8("没有您需要查询的记录！")}));
    }

    void chosenRowIsReadBackByTheCaller()
    {
        DbFixture fx;
        seed(fx);
        Msg::Recorder rec;
        onNextPick([](TPickList *p) {
            QCOMPARE(p->windowTitle(), QString::fromUtf8("客户信息查询"));
            QCOMPARE(p->dataSet()->recordCount(), 2);   // the caller's query: name or code contains 建材
            // Focus arrives through the event loop after the list is shown, hence the retrying
            // check.
            QTRY_VERIFY(p->Edit1->hasFocus());                // the customer pick-list keeps the search box focused
            // Moves off the first row, so that a pick which returned the first row regardless
            // would be noticed.
            p->DBGrid1->setCurrentCell(1, 0);
            QTest::mouseClick(p->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
        });
        const auto row = PickList::pickCustomer(nullptr, QString::fromUtf8("建材"));
        QCOMPARE(g_shown, 1);
        QVERIFY(row);
        // ordered by name: the second row of the caller's order
        fx.db->qdckh->close();
        // The order of Chinese names can differ between the engines. The expected row is therefore
        // not written down but found by running the caller's query again and taking index 1, the
        // second row.
        PickList::fillCustomers(fx.db->qdckh, QString::fromUtf8("建材"));
        fx.db->qdckh->setCurrentRow(1);
        QCOMPARE(row->value("khbh"), fx.db->qdckh->fieldByName("khbh").asString());
        QCOMPARE(row->value("khdz"), fx.db->qdckh->fieldByName("khdz").asString());
        QVERIFY(rec.texts().isEmpty());
    }

    void cancelReturnsNothing()
    {
        DbFixture fx;
        seed(fx);
        onNextPick([](TPickList *p) { QTest::mouseClick(p->findChild<QPushButton *>("BitBtn3"), Qt::LeftButton); });
        // K000 is part of all three codes, so the list does open and there is a row that could
        // have been returned by mistake.
        QVERIFY(!PickList::pickCustomer(nullptr, "K000"));
        QCOMPARE(g_shown, 1);
        QVERIFY(!fx.db->qdckh->active());   // the caller closes the query
    }

    // Unlike the customer pick, the product pick opens its list even when there is nothing to
    // show. Choosing by button or by Enter must then leave the list open, and only cancelling ends
    // it.
    void emptyPickListCopiesNothing()
    {
        DbFixture fx;   // no products at all: the product pick-list opens empty
        bool stayedOpen = false;
        onNextPick([&stayedOpen](TPickList *p) {
            QVERIFY(p->dataSet()->active());
            QCOMPARE(p->dataSet()->recordCount(), 0);
            QTest::mouseClick(p->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);   // 确定
            QTest::keyClick(p->DBGrid1, Qt::Key_Return);
            // Has to be read before the cancel below. Checking it after the pick also proves that
            // the action really ran.
            stayedOpen = p->isVisible();
            QTest::mouseClick(p->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);   // 取消
        });
        QVERIFY(!PickList::pickProduct(nullptr, true));
        QVERIFY(stayedOpen);

        // a search inside the pick-list that finds nothing: choosing still copies nothing
        seed(fx);
        fx.db->PickListKind = QString();
        onNextPick([&stayedOpen](TPickList *p) {
            // The caller passed no text, so the list opens with all three customers; this search
            // then empties it while it is open.
            typeInto(p->Edit1, QString::fromUtf8("无此客户"));
            QTest::mouseClick(p->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
            QCOMPARE(p->dataSet()->recordCount(), 0);
            // BitBtn2 chooses in this list. With no current row it must do nothing, so the list is
            // still visible on the next line.
            QTest::mouseClick(p->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
            stayedOpen = p->isVisible();
            p->done(mrYes);   // even a forced Yes over an empty query returns no row
        });
        QVERIFY(!PickList::pickCustomer(nullptr, QString()));
        QVERIFY(stayedOpen);
    }

    void ownSearchWithChineseTextAndPercent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("chinese") << QString::fromUtf8("建材") << 2;
        QTest::newRow("code") << "K0003" << 1;
        // The percent sign is not escaped but works as the SQL wildcard, so on its own it matches
        // every customer.
        QTest::newRow("percent lists all") << "%" << 3;
        // Of the seeded names only 张三建材 starts with 张 and ends with 材; 李四建材 fails on the first
        // character.
        QTest::newRow("percent between") << QString::fromUtf8("张%材") << 1;
        QTest::newRow("empty lists all") << "" << 3;
        QTest::newRow("nothing") << QString::fromUtf8("钢") << 0;
    }
    void ownSearchWithChineseTextAndPercent()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        DbFixture fx;
        seed(fx);
        // The list is built directly and not shown, so no caller's query has run. Its dataset
        // stays closed until BitBtn1 starts the list's own search.
        TFormdckh pick;
        typeInto(pick.Edit1, text);
        QTest::keyClick(pick.Edit1, Qt::Key_Return);   // Enter in the search box does not search
        QVERIFY(!pick.dataSet()->active());
        QTest::mouseClick(pick.findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
        QCOMPARE(pick.dataSet()->recordCount(), rows);
    }

    void productPickListSearchesOnShowWithStock()
    {
        DbFixture fx;
        // L0002 is added before L0001 on purpose: the list must come out in order of code, not of
        // entry.
        Registers::addStocked(Registers::products(), {"L0002", QString::fromUtf8("水泥管"), "300", "", ""});
        Registers::addStocked(Registers::products(), {"L0001", QString::fromUtf8("水泥砖"), "240", QString::fromUtf8("块"), ""});
        // Stock is what came in less what went out: 10 - 2.5 = 7.5, the value expected in the
        // hidden column below.
        fx.execBusiness("update s_yhpkcb set rksl = 10, cksl = 2.5 where yhpbh = 'L0001'");
        onNextPick([](TPickList *p) {
            QCOMPARE(p->dataSet()->recordCount(), 2);
            QTRY_VERIFY(p->DBGrid1->hasFocus());
            QCOMPARE(p->DBGrid1->column(0).title, QString::fromUtf8("序号"));
            QVERIFY(!p->DBGrid1->column(5).visible);   // the caller hid 库存数量
            // A hidden column still has its value, and 7.5 in row 0 also shows that L0001 is
            // listed first.
            QCOMPARE(p->DBGrid1->cellValue(0, 5).toDouble(), 7.5);
            // the mouse wheel over the focused grid moves exactly one row
            QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            // The event goes to the viewport, where a scroll area receives its wheel events. A
            // delta of -360 is three notches of 120, yet the current row may move only from 0 to
            // 1, which is L0002.
            QApplication::sendEvent(p->DBGrid1->viewport(), &down);
            QCOMPARE(p->dataSet()->currentRow(), 1);
            QTest::keyClick(p->DBGrid1, Qt::Key_Return);   // Enter chooses
        });
        const auto row = PickList::pickProduct(nullptr, false);
        QVERIFY(row);
        QCOMPARE(row->value("yhpbh"), QString("L0002"));
        QCOMPARE(row->value("yhpmc"), QString::fromUtf8("水泥管"));
    }

    // All three names contain 师傅 and differ in lx, so only the category can tell them apart. Each
    // pick below uses the same text and must see only the kinds it is meant for.
    void driverPickListUsesTheCategory()
    {
        DbFixture fx;
        fx.execBusiness(QString::fromUtf8("insert into w_gysmcb (gysbh, gysmc, lxdh, addr, lx) values ('苏A1', '张师傅', '1', 'a', '运输司机')"));
        fx.execBusiness(QString::fromUtf8("insert into w_gysmcb (gysbh, gysmc, lxdh, addr, lx) values ('S0001', '王师傅', '2', 'b', '吊车司机')"));
        fx.execBusiness(QString::fromUtf8("insert into w_gysmcb (gysbh, gysmc, lx) values ('G0001', '水泥厂师傅', '供货商')"));
        onNextPick([](TPickList *p) {
            QCOMPARE(p->dataSet()->recordCount(), 1);
            // The search box is left as it is; if the list's own search forgot the kind, the other
            // people could come back here.
            QTest::mouseClick(p->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);   // own search, same kind
            QCOMPARE(p->dataSet()->recordCount(), 1);
            QTest::mouseClick(p->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
        });
        const auto row = PickList::pickDriverOfKind(nullptr, QString::fromUtf8("师傅"), Registers::KindCraneDriver, true);
        // The kind is kept in the shared data module and still stands there after the pick has
        // returned.
        QCOMPARE(fx.db->PickListKind, Registers::KindCraneDriver);
        QVERIFY(row);
        QCOMPARE(row->value("gysmc"), QString::fromUtf8("王师傅"));
        QVERIFY(fx.db->qty->active());   // the sales-out window's driver picks leave the query open

        onNextPick([](TPickList *p) {
            QCOMPARE(p->dataSet()->recordCount(), 1);
            QTest::mouseClick(p->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
        });
        const auto supplier = PickList::pickSupplier(nullptr, QString::fromUtf8("师傅"));
        QVERIFY(supplier);
        QCOMPARE(supplier->value("gysbh"), QString("G0001"));

        onNextPick([](TPickList *p) {
            // Payments accept a wider choice: two of the three people, where each pick above found
            // one.
            QCOMPARE(p->dataSet()->recordCount(), 2);
            QTest::mouseClick(p->findChild<QPushButton *>("BitBtn3"), Qt::LeftButton);
        });
        QVERIFY(!PickList::pickPaymentDriver(nullptr, QString::fromUtf8("师傅")));
        QCOMPARE(g_shown, 3);
    }

    // The number of matches decides the path: none returns nothing without a message, one is
    // returned at once without a list, and several open the list for a choice.
    void summaryRuleOfOneRow()
    {
        DbFixture fx;
        Msg::Recorder rec;
        QVERIFY(!PickList::pickSummary(nullptr, QString::fromUtf8("货款")));
        QVERIFY(rec.texts().isEmpty());
        fx.execBusiness(QString::fromUtf8("insert into x_zyb (zymc) values ('收货款')"));
        // value_or turns a missing result into a question mark, so the comparison fails with a
        // readable text instead of reading an empty optional.
        QCOMPARE(PickList::pickSummary(nullptr, QString::fromUtf8("货款")).value_or("?"), QString::fromUtf8("收货款"));
        QCOMPARE(g_shown, 0);
        fx.execBusiness(QString::fromUtf8("insert into x_zyb (zymc) values ('付货款')"));
        fx.execBusiness(QString::fromUtf8("insert into x_zyb (zymc) values ('退货款')"));
        onNextPick([](TPickList *p) {
            QCOMPARE(p->dataSet()->recordCount(), 3);
            // 删除 removes the current row without a question and reopens the list
            auto *del = p->findChild<QPushButton *>("BitBtn3");
            // Which summary comes first depends on the engine's ordering, so it is remembered here
            // and the later expectations are derived from it.
            const QString first = p->dataSet()->fieldByName("zymc").asString();
            QTest::mouseClick(del, Qt::LeftButton);
            QCOMPARE(p->dataSet()->recordCount(), 2);
            QVERIFY(!p->dataSet()->locate("zymc", first));
            p->dataSet()->first();
            // its own search: summaries that begin with the text
            typeInto(p->Edit1, QString::fromUtf8("退"));
            QTest::mouseClick(p->findChild<QPushButton *>("spSkinButton1"), Qt::LeftButton);
            // Only 退货款 begins with 退. If that was the row just deleted, nothing is left to find;
            // otherwise exactly one row is.
            QCOMPARE(p->dataSet()->recordCount(), first == QString::fromUtf8("退货款") ? 0 : 1);
            // The action ends here, so this button has to close the list even when the search
            // found nothing; the pick then returns no value.
            QTest::mouseClick(p->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
        });
        Msg::Recorder rec2;
        const auto chosen = PickList::pickSummary(nullptr, QString::fromUtf8("货款"));
        QCOMPARE(g_shown, 1);
        QVERIFY(rec2.texts().isEmpty());
        // The deletion reached the table itself: three summaries less one.
        QCOMPARE(fx.scalarBusiness("select count(*) from x_zyb").toInt(), 2);
        // The table tells which case occurred. If 退货款 survived, it was the single row found and
        // must be the one chosen; if it was deleted, the pick must come back empty.
        if (fx.scalarBusiness(QString::fromUtf8("select count(*) from x_zyb where zymc = '退货款'")).toInt() == 1)
            QCOMPARE(chosen.value_or("?"), QString::fromUtf8("退货款"));
        else
            QVERIFY(!chosen);
        QVERIFY(!fx.db->qzy->active());
    }

    void summaryEditedInPlace()
    {
        DbFixture fx;
        fx.execBusiness(QString::fromUtf8("insert into x_zyb (zymc) values ('收货款')"));
        TFormdczyxx pick;
        // The search is static and fills the dataset it is given, so the list need not be shown.
        // The only row becomes the current one.
        TFormdczyxx::search(pick.dataSet(), QString());
        TDataSet *q = pick.dataSet();
        q->edit();
        q->setFieldValue("zymc", QString::fromUtf8("收货款2"));
        // The change stays in the edit buffer until post writes it; the query below reads the
        // table and not the dataset.
        q->post();
        QCOMPARE(fx.scalarBusiness("select zymc from x_zyb").toString(), QString::fromUtf8("收货款2"));
    }
};

QTEST_MAIN(TstPickLists)
#include "tst_picklists.moc"
