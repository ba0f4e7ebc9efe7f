// Register windows driven as an operator would: codes drawn on reset, saves through the
// dialogs with their messages, the overwrite question, the supplier/driver key rule, searches.
#include "modal.h"
#include "testdb.h"

#include "data/dbware.h"
#include "masterdata/registers/fzglz.h"
#include "masterdata/registers/jsygl.h"
#include "masterdata/registers/khzlcx.h"
#include "masterdata/registers/pjgys.h"
#include "masterdata/registers/sfxmgl.h"
#include "masterdata/registers/xzbzz.h"
#include "masterdata/registers/xzclxx.h"
#include "masterdata/registers/xzgys.h"
#include "masterdata/registers/xzjsy.h"
#include "masterdata/registers/xzkhzl.h"
#include "masterdata/registers/xzsfxm.h"
#include "masterdata/registers/xzyhp.h"
#include "masterdata/registers/yclgl.h"
#include "masterdata/registers/yhpgl.h"
#include "app/childwindows.h"
#include "common/xls.h"
#include "widgets/shell.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"
#include "widgets/statusbar.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Finds a descendant by its object name and type. A missing name ends the whole run through
// qFatal, so callers use the result without a null check.
template <class T> T *child(QObject *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Replaces the text of an edit the way an operator would: clears it, then sends real key and input
// method events rather than calling setText. "水泥P.O42.5" becomes two commits followed by seven key
// clicks. The loop walks UTF-16 units, so a character outside the basic plane would be split into
// two commits.
void type(QObject *w, const char *name, const QString &text)
{
    QLineEdit *e = child<QLineEdit>(w, name);
    e->clear();
    // Chinese text arrives as an input method's commit, as it does from a real IME.
    QString ascii;
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            ascii += c;
            continue;
        }
        // The ASCII run collected so far must go out before the commit, otherwise characters would
        // land out of order. Between two Chinese characters the run is empty and nothing is typed.
        QTest::keyClicks(e, ascii);
        ascii.clear();
        QInputMethodEvent ev;
        ev.setCommitString(QString(c));
        QApplication::sendEvent(e, &ev);
    }
    // Types the ASCII tail, which for a plain code such as "L0001" is the whole text.
    QTest::keyClicks(e, ascii);
}

// The button's slots run before this returns. A click that opens a modal dialog therefore blocks
// until the dialog ends, which is why tests register onNextModal before clicking.
void click(QObject *w, const char *name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

} // namespace

// Each test function builds its own DbFixture, so rows written by one are not expected by another.
// The ChildWindows host and the save and shell hooks outlive a single test, so the functions that
// set them also reset them at their end.
class TstRegisterWindows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test function, and a failure here keeps the others
    // from running.
    void initTestCase() { TestDb::requireEngine(); }

    // Supplies the rows for the function of the same name without the suffix, which Qt Test runs
    // once per row. The item is the key ChildWindows::find looks up, and the caption is the exact
    // window title expected.
    void everyRegisterOpensFromItsMenuItem_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("N34") << "N34" << QString::fromUtf8("产品信息管理");
        QTest::newRow("s_khzlgl") << "s_khzlgl" << QString::fromUtf8("客户资料查询");
        QTest::newRow("N32") << "N32" << QString::fromUtf8("司机信息管理");
        QTest::newRow("N47") << "N47" << QString::fromUtf8("原材料管理");
        QTest::newRow("N23") << "N23" << QString::fromUtf8("结算方式设置管理");
        QTest::newRow("N37") << "N37" << QString::fromUtf8("供货商管理");
        QTest::newRow("N7") << "N7" << QString::fromUtf8("日常其它收支费用项目设置");
    }
    void everyRegisterOpensFromItsMenuItem()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        DbFixture fx;
        ChildWindowClass *cls = ChildWindows::find(item);
        QVERIFY(cls);
        // The window is created directly from its class, without a host, so the test owns it.
        // Being declared after the fixture, it is destroyed first, while the database still
        // exists.
        std::unique_ptr<QWidget> w(cls->create());
        QCOMPARE(w->windowTitle(), caption);
        w->show();   // showing runs the requery
        TDBGrid *grid = w->findChild<TDBGrid *>();
        QVERIFY(grid && grid->dataSet()->active());
    }

    void opensInTheFrameAndReturnCloses()
    {
        DbFixture fx;
        QMdiArea area;
        area.show();
        // Gives ChildWindows the area in which open places its windows. The area is local to this
        // test, so the host is set back to null before the function ends.
        ChildWindows::setHost(&area);
        ChildWindowClass *cls = ChildWindows::find("N34");
        QWidget *w = ChildWindows::open(cls);
        QVERIFY(w && cls->instance == w);
        QVERIFY(fx.db->qsty->active());
        click(w, "spSkinButton6");   // 返回
        // Closing only posts the deletion, and no event loop runs here to carry it out. Delivering
        // the DeferredDelete events by hand destroys the window, after which the instance pointer
        // reads null and the shared query is closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(cls->instance.isNull());
        QVERIFY(!fx.db->qsty->active());
        ChildWindows::setHost(nullptr);
    }

    // Switching from one list to another over the same shared query: the window left
    // behind is freed later and must not close the query the new window opened.
    void theNextListOverTheSameQueryKeepsItsRows()
    {
        DbFixture fx;
        // This one lookup row is what tells the two lists apart later: the counts of 1 at the end
        // can only come from the lookup window's query, since no product is stored.
        fx.execBusiness(QString::fromUtf8("insert into s_fzbz (bz, nr) values ('结算方式', '现金')"));
        QMdiArea area;
        area.show();
        ChildWindows::setHost(&area);
        QWidget *products = ChildWindows::open(ChildWindows::find("N34"));
        QVERIFY(products && fx.db->qsty->active());
        // The products window is closed here but not yet destroyed. Its destructor runs only when
        // the deferred deletion is delivered, after the lookup window has opened the same query,
        // and that is the order this test needs.
        ChildWindows::closeOthers(&area);
        QWidget *lookups = ChildWindows::open(ChildWindows::find("N23"));
        QVERIFY(lookups);
        QVERIFY(fx.db->qsty->active());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the products list goes
        QVERIFY(fx.db->qsty->active());
        QCOMPARE(fx.db->qsty->recordCount(), 1);
        // The grid's model is checked as well as the dataset, because the window could hold an
        // open query and still show no rows.
        QCOMPARE(lookups->findChild<TDBGrid *>()->model()->rowCount(), 1);
        ChildWindows::closeOthers(&area);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ChildWindows::setHost(nullptr);
    }

    // ---- export of a list to .xls; an empty list asks nothing
    void exportToXls()
    {
        DbFixture fx;
        Msg::Recorder rec;
        int asked = 0;
        const QString file = fx.dir.filePath("customers.xls");
        // Stands in for the save dialog, counting how often it is asked for and answering with a
        // file inside the fixture's directory.
        SetSaveDialogHook([&](const QString &, int, const QString &) {
            ++asked;
            return SaveChoice{file, 1};
        });
        // A hook that does nothing takes the shell calls while the export runs.
        Shell::setHook([](const QString &) {});
        TFormkhzlcx list;
        list.show();
        click(&list, "spSkinButton7");
        // The list has no rows at this point, so the export button must return before it asks for
        // a file name.
        QCOMPARE(asked, 0);
        fx.execBusiness(QString::fromUtf8("insert into s_khmcb (khbh, khmc) values ('K0001', '张三')"));
        // The customer was inserted behind the window's back, so the search button is pressed to
        // requery before the second export.
        click(&list, "spSkinButton4");
        click(&list, "spSkinButton7");
        QCOMPARE(asked, 1);
        // QFileInfo reports size 0 for a file that does not exist, so this one check covers both a
        // missing and an empty export.
        QVERIFY(QFileInfo(file).size() > 0);
        // The save hook holds references to the local variables asked and file, so it must be
        // removed before they go out of scope.
        SetSaveDialogHook({});
        Shell::setHook({});
    }

    // ---- codes drawn on reset
    void codeDrawnOnReset()
    {
        DbFixture fx;
        TFormxzyhp product;
        product.ini->click();
        QCOMPARE(product.Edit1->text(), QString("L0001"));
        fx.execBusiness("insert into s_yhpmcb (yhbh) values ('L0041')");
        fx.execBusiness("insert into s_yclmcb (clbh) values ('L0007')");
        product.ini->click();
        QCOMPARE(product.Edit1->text(), QString("L0042"));
        TFormxzclxx material;
        material.ini->click();
        // Products and materials both use the letter L but count separately. With L0041 among the
        // products and L0007 among the materials, the material dialog draws L0008 and not L0042.
        QCOMPARE(material.Edit1->text(), QString("L0008"));

        TFormxzkhzl customer;
        customer.ini->click();
        QCOMPARE(customer.Edit2->text(), QString("K0001"));
        TFormxzgys supplier;
        fx.execBusiness(QString::fromUtf8("insert into w_gysmcb (gysbh, lx) values ('G0007', '供货商')"));
        supplier.ini->click();
        QCOMPARE(supplier.Edit1->text(), QString("G0008"));

        // drivers: no code on reset; choosing the crane category proposes one, transport does not
        TFormxzjsy driver;
        driver.ini->click();
        QCOMPARE(driver.esjbh->text(), QString());
        QCOMPARE(driver.cblb->currentText(), QString::fromUtf8("吊车司机"));
        driver.cblb->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice. The
        // test emits it by hand because the code proposal follows the choice and not the index
        // change.
        emit driver.cblb->activated(0);
        QCOMPARE(driver.esjbh->text(), QString());
        driver.cblb->setCurrentIndex(1);
        emit driver.cblb->activated(1);
        // Only the crane category draws a code, since a transport driver is keyed by his plate,
        // which has to be typed.
        QCOMPARE(driver.esjbh->text(), QString("S0001"));
    }

    // Tab walks the fields of a dialog as they are laid out, then its buttons.
    void tabFollowsTheFieldsAsLaidOut()
    {
        DbFixture fx;
        TFormxzjsy driver;
        driver.ini->click();
        driver.show();
        // Without an active window QApplication::focusWidget is null and the key clicks below
        // would have no target, so the test activates the dialog and waits for it.
        QApplication::setActiveWindow(&driver);
        QVERIFY(QTest::qWaitForWindowActive(&driver));
        driver.cblb->setFocus();
        QStringList walked;
        // Seven steps from the category box cover the five edits and then two buttons. The
        // expected order has Edit4 before Edit3 and Edit2, so it follows the layout and not the
        // numbers in the names.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, QStringList({"esjbh", "Edit1", "Edit4", "Edit3", "Edit2", "spSkinButton4", "spSkinButton1"}));
    }

    // ---- products: add dialog writes the product and its stock row, refuses a stored code
    void productAddDialog()
    {
        DbFixture fx;
        Msg::Recorder rec;
        TFormyhpgl list;
        list.show();
        // This search text matches nothing and stays in the box. The count of 1 after the add
        // below therefore shows that the refresh ignores it.
        type(&list, "Edit1", QString::fromUtf8("无此产品"));
        click(&list, "spSkinButton4");
        QCOMPARE(list.grid()->dataSet()->recordCount(), 0);

        TFormxzyhp dlg(&list);
        dlg.ini->click();
        click(&dlg, "BitBtn1");   // code drawn, name empty
        // The reset has already filled the code, so the name is the first thing found missing and
        // nothing is stored.
        QCOMPARE(rec.last(), QString::fromUtf8("产品名称不能为空！"));
        type(&dlg, "Edit2", QString::fromUtf8("水泥砖"));
        type(&dlg, "Edit3", "240*115*53");
        dlg.cbdw->setEditText(QString::fromUtf8("块"));
        click(&dlg, "BitBtn1");
        QCOMPARE(count(fx, "select count(*) from s_yhpmcb where yhbh = 'L0001'"), 1);
        // Reads the stock row as one string: name, size, unit and the sum of its three quantities.
        // Removing ".0" lets a zero returned as 0.0 compare equal to 0.
        QCOMPARE(fx.scalarBusiness("select yhpmc || '|' || yhpgg || '|' || dw || '|' || (rksl + cksl + kcsl) from s_yhpkcb")
                     .toString().replace(".0", ""),
                 QString::fromUtf8("水泥砖|240*115*53|块|0"));
        // reset for the next product: next code, empty boxes, the new unit offered
        QCOMPARE(dlg.Edit1->text(), QString("L0002"));
        QCOMPARE(dlg.Edit2->text(), QString());
        QVERIFY(dlg.cbdw->findText(QString::fromUtf8("块")) >= 0);
        // the list shows every product after an add, whatever the search text
        QCOMPARE(list.grid()->dataSet()->recordCount(), 1);
        // a stored code is refused and nothing is written
        type(&dlg, "Edit1", "L0001");
        type(&dlg, "Edit2", "other");
        click(&dlg, "BitBtn1");
        QCOMPARE(rec.last(), QString::fromUtf8("存在相同记录！"));
        // The count is taken from the stock table, so it also shows that the refused save did not
        // add a second stock row. The typed name stays in the dialog for correction.
        QCOMPARE(count(fx, "select count(*) from s_yhpkcb"), 1);
        QCOMPARE(dlg.Edit2->text(), QString("other"));
        // The two messages are the missing name and the duplicate code; the successful save
        // between them added none.
        QCOMPARE(rec.texts().size(), 2);   // no message confirms a save
    }

    void materialAddWritesStockRowAndModifyAndDelete()
    {
        DbFixture fx;
        Msg::Recorder rec;
        TFormyclgl list;
        list.show();
        // After a save the add dialog stays open for the next material, so the handler also
        // presses BitBtn2 to end it. The change dialog further down ends with BitBtn1 alone.
        onNextModal([](QDialog *d) {
            type(d, "Edit2", QString::fromUtf8("河沙"));
            click(d, "BitBtn1");
            click(d, "BitBtn2");
        });
        click(&list, "spSkinButton1");
        QCOMPARE(count(fx, "select count(*) from s_yclmcb where clbh = 'L0001'"), 1);
        // Saving a new material also creates its stock row under the same code, with both
        // quantities at zero.
        QCOMPARE(count(fx, "select count(*) from s_yclkcb where yclbh = 'L0001' and rksl = 0 and cksl = 0"), 1);
        QCOMPARE(list.grid()->dataSet()->recordCount(), 1);

        onNextModal([](QDialog *d) {
            QCOMPARE(child<QLineEdit>(d, "Edit2")->text(), QString::fromUtf8("河沙"));
            // The code links the material to its stock row, so it cannot be edited when an
            // existing material is changed.
            QVERIFY(child<QLineEdit>(d, "Edit1")->isReadOnly());
            type(d, "Edit2", QString::fromUtf8("中砂"));
            click(d, "BitBtn1");
        });
        click(&list, "spSkinButton2");
        // The name is kept in both the material table and the stock table, and a rename has to
        // reach both or the two would disagree.
        QCOMPARE(fx.scalarBusiness("select yclmc from s_yclkcb").toString(), QString::fromUtf8("中砂"));
        QCOMPARE(fx.scalarBusiness("select clmc from s_yclmcb").toString(), QString::fromUtf8("中砂"));

        // Sets the reply the recorder gives to the next question. With No, the row must survive
        // the delete button; with Yes, the material and its stock row go together.
        rec.answer(false);
        click(&list, "spSkinButton3");
        QCOMPARE(rec.last(), QString::fromUtf8("您确定要删除选择的这条记录吗？"));
        QCOMPARE(rec.records().last().kind, Msg::Kind::Question);
        QCOMPARE(count(fx, "select count(*) from s_yclmcb"), 1);
        rec.answer(true);
        click(&list, "spSkinButton3");
        QCOMPARE(count(fx, "select count(*) from s_yclmcb"), 0);
        QCOMPARE(count(fx, "select count(*) from s_yclkcb"), 0);
        // an empty list: modify and delete do nothing and show nothing
        rec.clear();
        click(&list, "spSkinButton2");
        click(&list, "spSkinButton3");
        QVERIFY(rec.texts().isEmpty());
    }

    // ---- customers: update or insert, with the question before another customer is overwritten
    void customerDialogAsksBeforeOverwritingAnother()
    {
        DbFixture fx;
        Msg::Recorder rec;
        // The balance of 5 is not touched by this test after the insert. It is read back at the
        // end to show what an overwrite leaves alone.
        fx.execBusiness(QString::fromUtf8("insert into s_khmcb (khbh, khmc, ye, zczje) values ('K0001', '张三', 5, 0)"));
        TFormkhzlcx list;
        list.show();
        // Panel 1 of the status bar shows the number of customers listed.
        QCOMPARE(list.sb1->panelText(1), QString("1"));

        TFormxzkhzl dlg(&list);
        dlg.ini->click();
        QCOMPARE(dlg.Edit2->text(), QString("K0002"));
        type(&dlg, "Edit1", QString::fromUtf8("李四"));
        click(&dlg, "spSkinButton4");
        QCOMPARE(rec.last(), QString::fromUtf8("保存成功！"));
        // A save under a new code resets the dialog for the next customer: K0002 is now stored, so
        // K0003 is drawn and the name is empty.
        QCOMPARE(dlg.Edit2->text(), QString("K0003"));
        QCOMPARE(dlg.Edit1->text(), QString());

        // adding under a stored code asks; No writes nothing and keeps the dialog as it was
        type(&dlg, "Edit2", "K0001");
        type(&dlg, "Edit1", QString::fromUtf8("王五"));
        rec.answer(false);
        click(&dlg, "spSkinButton4");
        QVERIFY(rec.last().contains(QString::fromUtf8("是否继续")));
        QCOMPARE(rec.records().last().kind, Msg::Kind::Question);
        QCOMPARE(fx.scalarBusiness("select khmc from s_khmcb where khbh = 'K0001'").toString(), QString::fromUtf8("张三"));
        QCOMPARE(dlg.Edit1->text(), QString::fromUtf8("王五"));
        // Yes overwrites, reports the change and closes
        rec.answer(true);
        click(&dlg, "spSkinButton4");
        QCOMPARE(rec.last(), QString::fromUtf8("修改成功！"));
        // An overwrite closes the dialog with mrYes, unlike the plain add above, which leaves it
        // open.
        QCOMPARE(dlg.result(), int(mrYes));
        QCOMPARE(fx.scalarBusiness("select khmc from s_khmcb where khbh = 'K0001'").toString(), QString::fromUtf8("王五"));
        // The overwrite updates the stored row in place, so a column outside the dialog's save
        // keeps its value. Deleting and inserting the row would lose the balance.
        QCOMPARE(fx.scalarBusiness("select ye from s_khmcb where khbh = 'K0001'").toDouble(), 5.0);
    }

    void customerModifyOwnRowDoesNotAsk()
    {
        DbFixture fx;
        Msg::Recorder rec;
        fx.execBusiness(QString::fromUtf8("insert into s_khmcb (khbh, khmc, lxdh) values ('K0001', '张三', '138')"));
        TFormkhzlcx list;
        list.show();
        onNextModal([](QDialog *d) {
            // The button spbit2 is hidden when the dialog is opened for a change.
            QVERIFY(!child<QPushButton>(d, "spbit2")->isVisible());
            QCOMPARE(child<QLineEdit>(d, "Edit4")->text(), QString("138"));
            type(d, "Edit4", "139");
            click(d, "spSkinButton4");
        });
        click(&list, "spSkinButton2");
        // The list must hold this one message and nothing else. The code is already stored, but it
        // belongs to the row being changed, so no overwrite question may appear.
        QCOMPARE(rec.texts(), QStringList({QString::fromUtf8("修改成功！")}));
        QCOMPARE(fx.scalarBusiness("select lxdh from s_khmcb").toString(), QString("139"));
        // the telephone filter
        type(&list, "Edit2", "138");
        click(&list, "spSkinButton4");
        // The stored number is now 139, so a search for 138 finds nobody and the panel shows 0.
        QCOMPARE(list.sb1->panelText(1), QString("0"));
    }

    // A change leaves the list on the changed row, found again after the save reopened it.
    void changeStandsOnTheChangedRowAgain()
    {
        DbFixture fx;
        Msg::Recorder rec;
        fx.execBusiness(QString::fromUtf8("insert into s_khmcb (khbh, khmc, lxdh) values ('K0001', '甲', '1'), ('K0002', '乙', '2'), "
                                          "('K0003', '丙', '3')"));
        TFormkhzlcx customers;
        customers.show();
        // K0002 is the middle of three rows. A list that simply went to its first or last row
        // after reopening would fail the check below.
        QVERIFY(customers.grid()->dataSet()->locate("khbh", "K0002"));
        onNextModal([](QDialog *d) {
            QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QString::fromUtf8("乙"));
            type(d, "Edit4", "222");
            click(d, "spSkinButton4");
        });
        click(&customers, "spSkinButton2");
        QCOMPARE(rec.texts(), QStringList({QString::fromUtf8("修改成功！")}));
        QCOMPARE(customers.current("khbh"), QString("K0002"));
        QCOMPARE(customers.current("lxdh"), QString("222"));

        fx.execBusiness(QString::fromUtf8("insert into s_fzbz (bz, nr) values ('结算方式', '现金'), ('结算方式', '支票'), "
                                          "('结算方式', '汇票')"));
        TFormfzglz lookups;
        lookups.show();
        QVERIFY(lookups.grid()->dataSet()->recordCount() >= 3);
        lookups.grid()->dataSet()->last();
        // The values are read from whichever row comes last, so the test does not depend on how
        // the list sorts its entries.
        const QString bz = lookups.current("bz"), nr = lookups.current("nr");
        onNextModal([&](QDialog *d) {
            QCOMPARE(child<QComboBox>(d, "cblb")->currentText(), bz);
            QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), nr);
            type(d, "Edit1", nr + "2");
            click(d, "BitBtn1");
        });
        click(&lookups, "spSkinButton2");
        // The changed text is itself part of what identifies a lookup entry, so the list has to
        // look for the new value, not the old one, after reopening.
        QCOMPARE(lookups.current("nr"), nr + "2");
    }

    // The materials list, too, stands on the changed row after 确定, found again by its
    // identity in the reopened list (not on the row last clicked).
    void stockedChangeStandsOnTheChangedRow()
    {
        DbFixture fx;
        Msg::Recorder rec;
        fx.execBusiness(QString::fromUtf8("insert into s_yclmcb (clbh, clmc, dw) values ('L0001', '河沙', '吨'), "
                                          "('L0002', '石粉', '吨'), ('L0003', '水泥', '袋')"));
        TFormyclgl list;
        list.show();
        // Clicks the first row, L0001, so that the grid's last clicked row differs from the row
        // changed below. The locate that follows moves the dataset to L0003 without a click.
        QTest::mouseClick(list.grid()->viewport(), Qt::LeftButton, {}, list.grid()->visualRect(list.grid()->model()->index(0, 1)).center());
        QCOMPARE(list.current("clbh"), QString("L0001"));
        QVERIFY(list.grid()->dataSet()->locate("clbh", "L0003"));
        onNextModal([](QDialog *d) {
            QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QString("L0003"));
            QCOMPARE(child<QComboBox>(d, "cbdw")->currentText(), QString::fromUtf8("袋"));
            type(d, "Edit2", QString::fromUtf8("水泥P.O42.5"));
            click(d, "BitBtn1");
        });
        click(&list, "spSkinButton2");
        // Saving a changed material is silent, unlike the customer dialog, which reports 修改成功！.
        QVERIFY(rec.texts().isEmpty());
        QCOMPARE(fx.scalarBusiness("select clmc from s_yclmcb where clbh = 'L0003'").toString(), QString::fromUtf8("水泥P.O42.5"));
        QCOMPARE(list.current("clbh"), QString("L0003"));
        QCOMPARE(list.current("clmc"), QString::fromUtf8("水泥P.O42.5"));
    }

    // A dialog whose reset fails (its code and units cannot be read) shows the error and
    // does not open, for 新增 and for 修改; the list keeps its rows.
    void stockedDialogWithAFailedResetDoesNotOpen()
    {
        DbFixture fx;
        fx.execBusiness(QString::fromUtf8("insert into s_yclmcb (clbh, clmc) values ('L0001', '河沙')"));
        TFormyclgl list;
        list.show();
        QCOMPARE(list.grid()->dataSet()->recordCount(), 1);
        // The list has already fetched its row, so dropping the table leaves it on screen while
        // the dialog's reset can no longer read its code and units.
        fx.execBusiness("drop table s_yclmcb");
        for (const char *button : {"spSkinButton1", "spSkinButton2"}) {
            Msg::Recorder rec;
            // The handler fails the test if a dialog does appear. None is expected, so the timer
            // is still waiting after the click and is deleted to keep it from catching a dialog in
            // a later step.
            QTimer *watch = onNextModal([button](QDialog *) { QFAIL(qPrintable(QString("a dialog after a failed reset: %1").arg(button))); });
            click(&list, button);
            delete watch;
            // Exactly one error is expected for each button, and the list must still stand on
            // L0001.
            QCOMPARE(rec.records().size(), 1);
            QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
            QCOMPARE(list.current("clbh"), QString("L0001"));
        }
    }

    // ---- suppliers and drivers share w_gysmcb: a key of the other kind is refused
    void supplierAndDriverKeysStayApart()
    {
        DbFixture fx;
        Msg::Recorder rec;
        TFormxzjsy driver;
        driver.ini->click();
        driver.cblb->setCurrentIndex(0);   // 运输司机
        // A plate may look just like a supplier code. This one is chosen to collide with the first
        // code the supplier dialog would draw.
        type(&driver, "esjbh", "G0001");
        type(&driver, "Edit1", QString::fromUtf8("张师傅"));
        click(&driver, "spSkinButton4");
        QCOMPARE(rec.last(), QString::fromUtf8("保存成功！"));
        QCOMPARE(driver.esjbh->text(), QString("S0001"));   // reset shows the crane category and its code

        TFormxzgys supplier;
        supplier.ini->click();
        QCOMPARE(supplier.Edit1->text(), QString("G0002"));   // the plate G0001 counts for the letter
        type(&supplier, "Edit1", "G0001");
        type(&supplier, "Edit2", QString::fromUtf8("水泥厂"));
        click(&supplier, "spSkinButton4");
        QVERIFY(rec.last().contains(QString::fromUtf8("司机的车牌号码")));
        // The driver's row keeps its category and the table still holds one row, so the refused
        // save neither replaced nor added anything.
        QCOMPARE(count(fx, QString::fromUtf8("select count(*) from w_gysmcb where gysbh = 'G0001' and lx = '运输司机'")), 1);
        QCOMPARE(count(fx, "select count(*) from w_gysmcb"), 1);

        // The refusal left the dialog filled in, so only the code is typed again and the name 水泥厂
        // is saved with it.
        type(&supplier, "Edit1", "G0002");
        click(&supplier, "spSkinButton4");
        QCOMPARE(rec.last(), QString::fromUtf8("保存成功！"));
        // The save derives the search letters from the name, one pinyin initial per character:
        // shui, ni, chang give "snc".
        QCOMPARE(fx.scalarBusiness("select pyzjh from w_gysmcb where gysbh = 'G0002'").toString(), QString("snc"));

        // The same rule from the other side: a driver may not take the key of a stored supplier,
        // and the supplier row must remain.
        driver.ini->click();
        driver.cblb->setCurrentIndex(0);
        type(&driver, "esjbh", "G0002");
        type(&driver, "Edit1", QString::fromUtf8("李师傅"));
        click(&driver, "spSkinButton4");
        QVERIFY(rec.last().contains(QString::fromUtf8("供货商的编号")));
        QCOMPARE(count(fx, QString::fromUtf8("select count(*) from w_gysmcb where lx = '供货商'")), 1);
    }

    void supplierListSearchAndModifyReplaces()
    {
        DbFixture fx;
        Msg::Recorder rec;
        TFormpjgys list;
        list.show();
        TFormxzgys dlg(&list);
        dlg.ini->click();
        type(&dlg, "Edit2", QString::fromUtf8("水泥厂"));
        click(&dlg, "spSkinButton4");
        type(&dlg, "Edit2", QString::fromUtf8("砂石场"));
        click(&dlg, "spSkinButton4");
        QCOMPARE(list.grid()->dataSet()->recordCount(), 2);   // the save reopened the list
        // The search box accepts pinyin initials as well as part of the name: "ssc" finds 砂石场, and
        // 水泥 finds 水泥厂.
        type(&list, "Edit1", "ssc");
        click(&list, "spSkinButton4");
        QCOMPARE(list.grid()->dataSet()->recordCount(), 1);
        type(&list, "Edit1", QString::fromUtf8("水泥"));
        click(&list, "spSkinButton4");
        QCOMPARE(list.grid()->dataSet()->recordCount(), 1);
        // Remembers the row's iid before the change, to be compared with the one it has
        // afterwards.
        const int iid = list.currentIid();
        rec.clear();
        onNextModal([](QDialog *d) {
            type(d, "Edit6", QString::fromUtf8("老王"));
            click(d, "spSkinButton4");
        });
        click(&list, "spSkinButton2");
        QCOMPARE(rec.texts(), QStringList({QString::fromUtf8("修改成功！")}));
        QCOMPARE(count(fx, "select count(*) from w_gysmcb"), 2);
        // A supplier change removes the old row and inserts a new one, so the count stays at 2
        // while the iid grows. Code that holds an iid across a change would no longer find the
        // row.
        QVERIFY(fx.scalarBusiness(QString::fromUtf8("select iid from w_gysmcb where lxr = '老王'")).toInt() > iid);
    }

    void driverListCategoryFilter()
    {
        DbFixture fx;
        fx.execBusiness(QString::fromUtf8("insert into w_gysmcb (gysbh, gysmc, lx) values ('苏A1', '张', '运输司机')"));
        fx.execBusiness(QString::fromUtf8("insert into w_gysmcb (gysbh, gysmc, lx) values ('S0001', '王', '吊车司机')"));
        fx.execBusiness(QString::fromUtf8("insert into w_gysmcb (gysbh, gysmc, lx) values ('G0001', '厂', '供货商')"));
        TFormjsygl list;
        list.show();
        // Without a category chosen the list shows both kinds of driver and leaves out the
        // supplier stored in the same table.
        QCOMPARE(list.grid()->dataSet()->recordCount(), 2);
        // Index 1 is the transport category in this filter, while the driver dialog has the same
        // category at index 0.
        list.cblb->setCurrentIndex(1);
        click(&list, "BitBtn1");
        QCOMPARE(list.grid()->dataSet()->recordCount(), 1);
        QCOMPARE(list.current("gysbh"), QString::fromUtf8("苏A1"));
        // modifying a transport driver keeps his category and replaces his row
        Msg::Recorder rec;
        onNextModal([](QDialog *d) {
            QCOMPARE(child<QComboBox>(d, "cblb")->currentText(), QString::fromUtf8("运输司机"));
            type(d, "Edit4", "555");
            click(d, "spSkinButton4");
        });
        click(&list, "BitBtn3");
        QCOMPARE(rec.texts(), QStringList({QString::fromUtf8("修改成功！")}));
        QCOMPARE(count(fx, QString::fromUtf8("select count(*) from w_gysmcb where lxdh = '555' and lx = '运输司机'")), 1);
    }

    // ---- fee names and lookup lists
    void feeNamesReplaceSilently()
    {
        DbFixture fx;
        Msg::Recorder rec;
        TFormsfxmgl list;
        // Text is put in before the window is shown, so the check below proves that showing clears
        // it.
        list.Edit1->setText("x");
        list.show();
        QCOMPARE(list.Edit1->text(), QString());   // the search box is empty whenever the window opens
        TFormxzsfxm dlg(&list);
        click(&dlg, "BitBtn1");
        QCOMPARE(rec.last(), QString::fromUtf8("费用项目不能为空！"));
        type(&dlg, "Edit1", QString::fromUtf8("电费"));
        click(&dlg, "BitBtn1");
        type(&dlg, "Edit1", QString::fromUtf8("电费"));
        click(&dlg, "BitBtn1");
        QCOMPARE(dlg.Edit1->text(), QString());
        // The same name was saved twice and is stored once. The single message counted below is
        // the one about the empty name, so neither save reported anything.
        QCOMPARE(count(fx, "select count(*) from w_sfxmb"), 1);
        QCOMPARE(list.grid()->dataSet()->recordCount(), 1);
        QCOMPARE(rec.texts().size(), 1);
    }

    void lookupEntriesAddAndModify()
    {
        DbFixture fx;
        Msg::Recorder rec;
        TFormfzglz list;
        list.show();
        // Taken as a baseline, so the count after the add is compared with it and not with a fixed
        // number.
        const int seeded = list.grid()->dataSet()->recordCount();
        TFormxzbzz dlg(&list);
        QCOMPARE(dlg.cblb->currentText(), QString());
        // The value is filled in first, so that the missing category is the only thing left to
        // refuse.
        type(&dlg, "Edit1", QString::fromUtf8("现金"));
        click(&dlg, "BitBtn1");
        QCOMPARE(rec.last(), QString::fromUtf8("类别不能为空！"));
        dlg.cblb->setCurrentIndex(0);
        // The refused save kept the typed value, so choosing the category is enough for this one
        // to succeed.
        click(&dlg, "BitBtn1");
        QCOMPARE(rec.last(), QString::fromUtf8("新增成功！"));
        QCOMPARE(dlg.cblb->currentText(), QString::fromUtf8("结算方式"));   // the list name stays
        type(&dlg, "Edit1", QString::fromUtf8("现金"));
        click(&dlg, "BitBtn1");
        // Saving the same category and value again leaves one row, so the list grows by one and
        // not by two.
        QCOMPARE(count(fx, QString::fromUtf8("select count(*) from s_fzbz where bz = '结算方式' and nr = '现金'")), 1);
        QCOMPARE(list.grid()->dataSet()->recordCount(), seeded + 1);

        QVERIFY(list.grid()->dataSet()->locate("nr", QString::fromUtf8("现金")));
        onNextModal([](QDialog *d) {
            type(d, "Edit1", QString::fromUtf8("支票"));
            click(d, "BitBtn1");
        });
        click(&list, "spSkinButton2");
        QCOMPARE(count(fx, QString::fromUtf8("select count(*) from s_fzbz where nr = '支票'")), 1);
        // The old value must be gone: a change replaces the entry and does not add a second one
        // beside it.
        QCOMPARE(count(fx, QString::fromUtf8("select count(*) from s_fzbz where nr = '现金'")), 0);
    }
};

// Generates main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstRegisterWindows)
#include "tst_registerwindows.moc"
