// The hidden registers' windows driven as an operator would: their entries, the save
// patterns through the dialog bases with their messages, the pick-lists and a top-up.
#include "modal.h"
#include "testdb.h"

#include "app/childwindows.h"
#include "data/dbware.h"
#include "masterdata/fleet/clxxgl.h"
#include "masterdata/picklists/dcgzgw.h"
#include "masterdata/picklists/dcjyzxx.h"
#include "masterdata/picklists/dckxx.h"
#include "masterdata/picklists/dcld.h"
#include "masterdata/picklists/dcryxx.h"
#include "masterdata/picklists/dcspkcxx.h"
#include "masterdata/picklists/dcwxc.h"
#include "masterdata/picklists/dcysxx.h"
#include "masterdata/staff/gwdjgl.h"
#include "masterdata/picklists/hiddenpicklists.h"
#include "masterdata/fleet/jyzgl.h"
#include "masterdata/fleet/kjygl.h"
#include "masterdata/registers/spxxcx.h"
#include "masterdata/staff/xggzdj.h"
#include "masterdata/registers/xgspxxz.h"
#include "masterdata/fleet/xzcl.h"
#include "masterdata/fleet/xzcz.h"
#include "masterdata/staff/xzgzdj.h"
#include "masterdata/fleet/xzjyz.h"
#include "masterdata/registers/xzspxx.h"
#include "masterdata/staff/xzyg.h"
#include "masterdata/staff/ygcx.h"
#include "masterdata/registers/yhpgl.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"
#include "widgets/statusbar.h"
#include "widgets/shell.h"
#include "common/xls.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <functional>

namespace {
// Searches the whole child tree for an object with both the given name and type T. A missing child
// ends the test program through qFatal, so callers use the result without a null check.
template <class T> T *child(QObject *w, const char *name) {
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c) qFatal("no child %s", name);
    return c;
}

// Sends a press and a release through Qt's event handling, so the button's own handlers run. When
// a handler opens a modal dialog, the call comes back only after that dialog has closed, so
// whatever drives the dialog has to be arranged beforehand.
void click(QObject *w, const char *name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }
// Replaces the whole content, since the insertion overwrites the selection; an empty text
// therefore clears the field. The insertion raises the field's change signals, on which tests such
// as the search while typing depend.
void type(QObject *w, const char *name, const QString &text) {
    auto *e = child<QLineEdit>(w, name);
    e->setFocus();
    e->selectAll();
    e->insert(text);   // as typed, Chinese included (key clicks carry Latin-1 only)
}

} // namespace

// Windows are found by control name and judged by three things: the recorded messages, the state
// of the datasets and the rows left in the tables. Tests that touch the database declare their
// DbFixture first, so it is destroyed last, after the windows and recorders that were used on top
// of it.
class TstHiddenWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    // Each row ties the key of an entry to the class name registered for it and the caption its
    // window must show. A renamed entry, class or title has to be changed here as well.
    void hiddenEntriesOpenTheirWindows_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::newRow("产品管理") << "N18" << "TFormspxxcx" << "产品信息管理";
        QTest::newRow("员工管理") << "N5" << "TFormygcx" << "员工信息查询";
        QTest::newRow("车牌号码设置") << "N30" << "TFormclxxgl" << "车辆信息管理";
        QTest::newRow("岗位及工价设置") << "N48" << "TFormgwdjgl" << "岗位工价设置";
        QTest::newRow("加油站名称设置") << "spSkinButton9" << "TFormjyzgl" << "加油站管理";
        QTest::newRow("油卡充值管理") << "spSkinButton11" << "TFormkjygl" << "卡充值管理";
    }
    void hiddenEntriesOpenTheirWindows() {
        QFETCH(QString, entry);
        QFETCH(QString, className);
        QFETCH(QString, caption);
        DbFixture fx;
        ChildWindowClass *c = ChildWindows::find(entry);
        // A failed QVERIFY returns from the test, so the lines below can use the pointer freely.
        QVERIFY(c);
        QCOMPARE(c->className, className);
        // The test owns the created window and deletes it at the end of each data row, before the
        // fixture goes.
        std::unique_ptr<QWidget> w(c->create());
        QCOMPARE(w->windowTitle(), caption);
        w->show();   // showing runs the first search
        QVERIFY(w->findChild<TDBGrid *>()->dataSet()->active());
    }

    // Only checks that a handler has been installed in openImport; it is not called, so no window
    // opens here.
    void productsListOpensTheProductImport() { QVERIFY(bool(TFormyhpgl::openImport)); }

    // One dialog session makes two saves: the first stores C0001 and moves the code on to C0002,
    // the second puts C0001 back by hand and must be refused. The final tables show that the
    // refused save changed neither the register nor the stock.
    void brickProductAddRefusesADuplicateAndDrawsTheNextCode() {
        DbFixture fx;
        Msg::Recorder rec;
        TFormspxxcx list;
        list.show();
        // Set up before the click that opens the dialog, because the checks after that click
        // already rely on what was entered and saved in here.
        onNextModal([&](QDialog *d) {
            QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QString("C0001"));
            type(d, "Edit2", "标准砖");
            type(d, "Edit3", "240×115×53");
            // The unit is typed into the combo box and not picked from it. The count of 1 after
            // the save shows that the list was filled from what has just been stored.
            child<QComboBox>(d, "cbdw")->setEditText("块");
            click(d, "BitBtn1");
            QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QString("C0002"));
            QCOMPARE(child<QComboBox>(d, "cbdw")->count(), 1);   // the new unit is offered
            type(d, "Edit1", "C0001");
            type(d, "Edit2", "重复");
            click(d, "BitBtn1");
            click(d, "BitBtn2");
        });
        click(&list, "spSkinButton1");
        // The list is compared as a whole, so it also proves that the successful first save showed
        // no message.
        QCOMPARE(rec.texts(), QStringList({"存在相同记录！"}));
        // The initials column was never typed: bzz is derived from the name 标准砖. The name 重复 from
        // the refused save appears nowhere.
        QCOMPARE(rows(fx, "select spbh,spmc,pyzjh from s_spmcb"), QStringList({"C0001|标准砖|bzz"}));
        // Adding a product also creates its stock row, with all three quantities at zero.
        QCOMPARE(rows(fx, "select spbh,spmc,rksl,kpsl,cksl from s_ypkcb"), QStringList({"C0001|标准砖|0|0|0"}));
        QCOMPARE(fx.db->qspxxcx->recordCount(), 1);   // the add reloaded the list
    }

    // Covers modify and delete on a product stored without the dialog. Both have to keep the
    // register table and the stock table in step.
    void brickProductModifyIsWrittenByTheList() {
        DbFixture fx;
        HiddenRegisters::addBrickProduct({"C0001", "标准砖", "", "块", ""});
        TFormspxxcx list;
        list.show();
        QCOMPARE(child<TPanelStatusBar>(&list, "sb1")->panelText(1), QString("1"));
        onNextModal([&](QDialog *d) {
            // The code links the register row to its stock row, so the modify dialog shows it but
            // does not let the operator edit it.
            QVERIFY(child<QLineEdit>(d, "Edit1")->isReadOnly());
            type(d, "Edit2", "多孔砖");
            click(d, "BitBtn1");   // 确定
        });
        click(&list, "spSkinButton2");
        // The initials are still bzz, those of the first name: a modify rewrites spmc and leaves
        // pyzjh as it was stored.
        QCOMPARE(rows(fx, "select spmc,pyzjh from s_spmcb"), QStringList({"多孔砖|bzz"}));
        QCOMPARE(rows(fx, "select spmc from s_ypkcb"), QStringList({"多孔砖"}));
        // The recorder starts only now, so its last entry belongs to the delete. It answers the
        // question in the operator's place, and the empty stock table afterwards shows that the
        // answer counted as a yes.
        Msg::Recorder rec;
        click(&list, "spSkinButton3");
        QCOMPARE(rec.last(), QString("您确定要删除选择的这条记录吗？"));
        QCOMPARE(rec.records().last().kind, Msg::Kind::Question);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_ypkcb").toInt(), 0);
    }

    // A save under a stored code replaces that employee. The first attempt fails on the wage and
    // must leave the old row whole; the second succeeds and must leave exactly one row.
    void employeeAddKeepsTheStoredRowWhenAFieldDoesNotConvert() {
        DbFixture fx;
        fx.execBusiness("insert into jf_ygb(ygbh,ygxm,jbgz) values('Y0001','原有',1000)");
        Msg::Recorder rec;
        TFormxzyg dlg;
        // The dialog is built directly and not through the list, so the test triggers its initial
        // fill itself. With Y0001 stored, the code offered next is Y0002.
        dlg.ini->click();
        QCOMPARE(dlg.Edit5->text(), QString("Y0002"));
        // Going back to the stored code turns the save from an addition into a replacement.
        type(&dlg, "Edit5", "Y0001");
        type(&dlg, "Edit1", "张三");
        // The initials are filled in while the name is being entered, before anything is saved.
        QCOMPARE(dlg.Edit2->text(), QString("zs"));
        // The dialog itself is never shown, so isVisible would be false for every field.
        // isVisibleTo asks whether the field would appear once the dialog did, which tells a
        // deliberately hidden field apart.
        QVERIFY(!dlg.Edit6->isVisibleTo(&dlg));
        type(&dlg, "Edit7", "2024-03-05");
        // Chinese numerals do not convert to a number, so the save has to end in an error.
        type(&dlg, "Edit8", "三千");
        click(&dlg, "BitBtn2");   // 保存
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        // Name and wage are both the old ones, so the failed save has not removed the stored row
        // on its way to the replacement.
        QCOMPARE(rows(fx, "select ygbh,ygxm,jbgz from jf_ygb"), QStringList({"Y0001|原有|1000"}));
        // An empty wage is accepted in this dialog and stored as 0, unlike in the modify dialog,
        // which reports an error for it.
        type(&dlg, "Edit8", "");
        click(&dlg, "BitBtn2");
        QCOMPARE(rec.last(), QString("保存成功！"));
        QCOMPARE(rows(fx, "select ygbh,ygxm,pyzjh,jbgz,rzdrq from jf_ygb"), QStringList({"Y0001|张三|zs|0|2024-03-05"}));
        QCOMPARE(dlg.Edit5->text(), QString("Y0002"));   // reset after the save
    }

    // The modify dialog is filled from the employee selected in the list. A wage that does not
    // convert must give one error message and leave the stored 3000 alone.
    void employeeModifyThroughTheList() {
        DbFixture fx;
        HiddenRegisters::addEmployee({"Y0001", "张三", "zs", "", "138", "2024-03-05", "班长", "3000", ""});
        Msg::Recorder rec;
        TFormygcx list;
        list.show();
        QCOMPARE(fx.db->qygcx->recordCount(), 1);
        onNextModal([&](QDialog *d) {
            QCOMPARE(child<QLineEdit>(d, "Edit8")->text(), QString("3000"));
            QCOMPARE(child<QComboBox>(d, "cbzw")->currentText(), QString("班长"));
            type(d, "Edit8", "");   // an empty wage does not convert in the modify dialog
            click(d, "BitBtn2");    // 确定
        });
        click(&list, "spSkinButton2");
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QCOMPARE(rows(fx, "select jbgz from jf_ygb"), QStringList({"3000"}));
    }

    void employeeExportWritesTheSheetAndOpensTheWorkbook() {
        DbFixture fx;
        HiddenRegisters::addEmployee({"0012", "张三", "zs", "", "138", "2024-03-05", "班长", "3000", ""});
        QTemporaryDir dir;
        // The chosen name carries no extension; the export has to add .xls itself, as the checks
        // on the opened and the existing file show.
        const QString path = dir.filePath("员工");
        QStringList opened;
        // This hook and the save dialog's one outlive the test unless they are reset, and both
        // refer to local variables. They are therefore cleared straight after the export and ahead
        // of the checks, because a failing check returns from the test at once.
        Shell::setHook([&](const QString &p) { opened << p; });
        QString seenFilter;
        SetSaveDialogHook([&](const QString &filter, int, const QString &) -> SaveChoice {
            seenFilter = filter;
            return SaveChoice{path, 1};
        });
        Msg::Recorder rec;
        TFormygcx list;
        list.show();
        click(&list, "spSkinButton7");
        SetSaveDialogHook({});
        Shell::setHook({});
        QCOMPARE(seenFilter, QString("Excel文件(*.xls)|*.xls"));
        QCOMPARE(opened, QStringList{path + ".xls"});   // the workbook itself, not its folder
        QVERIFY(rec.records().isEmpty());               // and no completion message
        QVERIFY(QFile::exists(path + ".xls"));
    }

    // Three employees give the grid room to move further than one row, so a turn that counted
    // every notch would be noticed.
    void theWheelOverTheEmployeeGridMovesOneRow() {
        DbFixture fx;
        for (const char *code : {"Y0001", "Y0002", "Y0003"})
            HiddenRegisters::addEmployee({code, "张三", "zs", "", "", "2024-01-01", "", "", ""});
        TFormygcx list;
        list.show();
        TDBGrid *grid = child<TDBGrid>(&list, "DBGrid1");
        QVERIFY(!grid->showSerialNo());
        // Focus needs an active window and may arrive only after some events have been handled,
        // hence the waiting check two lines further down.
        QApplication::setActiveWindow(&list);
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(fx.db->qygcx->currentRow(), 0);
        // The angle is in eighths of a degree, 120 being one notch of a common wheel and negative
        // values turning towards the user. So -360 is three notches and still goes from row 0 to
        // row 1, and 120 goes back to 0. The event is sent to the viewport, where a scrolling
        // widget receives its wheel events.
        auto wheel = [&](int dy) {
            QWheelEvent e(QPointF(5, 5), grid->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &e);
        };
        wheel(-360);   // a large turn still moves one row
        QCOMPARE(fx.db->qygcx->currentRow(), 1);
        wheel(120);
        QCOMPARE(fx.db->qygcx->currentRow(), 0);
    }

    void theTransportBillPickListChoosesAVehicle() {
        DbFixture fx;
        fx.execBusiness("insert into w_clxxb(cphm,pz) values('豫A001',8)");
        // Set to false first, so that finding it true at the end proves that the button's handler
        // set it.
        fx.db->PickListFlag = false;
        TFormdcysxx pick;
        pick.show();
        // Only part of the plate is entered; the pick-list finds 豫A001 by it and writes the full
        // plate back into the field.
        pick.Edit1->setText("A0");
        onNextModal([&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QString("车辆查询"));
            click(d, "BitBtn1");   // 确定
        });
        pick.BitBtn4->click();
        QCOMPARE(pick.Edit1->text(), QString("豫A001"));
        QVERIFY(fx.db->PickListFlag);
        QVERIFY(!fx.db->qty->active());   // the bill grid stays empty until 查询
    }

    // The same plate is saved twice. The first save adds the vehicle and keeps the dialog open,
    // the second finds the plate stored, replaces its row, reports a modification and closes with
    // mrYes.
    void vehicleDialogReplacesAStoredPlate() {
        DbFixture fx;
        Msg::Recorder rec;
        TFormxzcl dlg;
        dlg.ini->click();
        QVERIFY(!dlg.Edit2->isVisibleTo(&dlg));
        // An empty plate is stopped with a message before the save.
        click(&dlg, "BitBtn1");
        QCOMPARE(rec.last(), QString("车牌号不能为空！"));
        type(&dlg, "Edit1", "豫A12345");
        click(&dlg, "BitBtn1");
        QCOMPARE(rec.last(), QString("新增保存成功！"));
        QCOMPARE(dlg.result(), 0);   // stays open for the next vehicle
        type(&dlg, "Edit1", "豫A12345");
        type(&dlg, "Edit4", "换备注");
        click(&dlg, "BitBtn1");
        QCOMPARE(rec.last(), QString("修改保存成功！"));
        QCOMPARE(dlg.result(), int(mrYes));
        // One row after two saves, carrying the second remark. The column pz is 0, as nothing was
        // entered for it.
        QCOMPARE(rows(fx, "select cphm,pz,bzsm from w_clxxb"), QStringList({"豫A12345|0|换备注"}));
    }

    // Unlike the vehicle and station dialogs, this one refuses a stored name and does not replace
    // it. A successful save is silent and shows only in the emptied name field.
    void positionDialogRefusesAStoredName() {
        DbFixture fx;
        Msg::Recorder rec;
        TFormxzgzdj dlg;
        type(&dlg, "Edit1", "成型工");
        click(&dlg, "BitBtn1");
        QVERIFY(rec.records().isEmpty());
        QCOMPARE(dlg.Edit1->text(), QString());
        type(&dlg, "Edit1", "成型工");
        type(&dlg, "Edit2", "0.05");
        click(&dlg, "BitBtn1");
        QCOMPARE(rec.texts(), QStringList({"存在相同的记录，不能再保存！"}));
        // The price 0.05 came with the refused save, so the row keeps the 0 it was given when the
        // first save left the price empty.
        QCOMPARE(rows(fx, "select gwmc,dj from s_gwdjb"), QStringList({"成型工|0"}));
    }

    // A new station name is added and the fields are emptied for the next one. The same name again
    // overwrites the phone number, reports a modification and closes the dialog with mrYes.
    void stationDialogReplacesAStoredName() {
        DbFixture fx;
        Msg::Recorder rec;
        TFormxzjyz dlg;
        dlg.ini->click();
        type(&dlg, "Edit1", "中石化一站");
        type(&dlg, "Edit4", "111");
        click(&dlg, "BitBtn1");
        QCOMPARE(rec.last(), QString("保存成功！"));
        QCOMPARE(dlg.Edit1->text(), QString());
        type(&dlg, "Edit1", "中石化一站");
        type(&dlg, "Edit4", "222");
        click(&dlg, "BitBtn1");
        QCOMPARE(rec.last(), QString("修改成功！"));
        QCOMPARE(dlg.result(), int(mrYes));
        QCOMPARE(rows(fx, "select jyzmc,lxdh from w_jyzmcb"), QStringList({"中石化一站|222"}));
    }

    // Follows one card through its balance: 100.5 at the start, 300.5 after a top-up of 200, and
    // 100.5 again once the top-up is deleted. Balance and top-up row have to change together at
    // each step.
    void aCardChosenFromThePickListIsToppedUp() {
        DbFixture fx;
        fx.execBusiness("insert into w_kxxb(kh,klb,ye) values('8800001','中石化',100.5)");
        fx.execBusiness("insert into w_kxxb(kh,klb,ye) values('9900002','中石油',0)");
        HiddenRegisters::saveStation("一站", "");
        Msg::Recorder rec;
        TFormkjygl list;
        list.show();
        QCOMPARE(child<QLineEdit>(&list, "Edit3")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        TFormxzcz dlg(&list);
        dlg.ini->click();
        QCOMPARE(dlg.eqye->text(), QString("0"));
        QCOMPARE(dlg.cbjyzmc->count(), 1);
        // The typed beginning fits only 8800001, so the card of the other kind, 9900002, stays out
        // of the pick-list.
        type(&dlg, "Edit1", "8800");
        onNextModal([&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QString("卡记录查询"));
            click(d, "BitBtn2");   // 选择
        });
        click(&dlg, "BitBtn3");
        // Choosing fills the full number, the card's kind and its present balance into the dialog,
        // and the query behind the pick-list is closed again.
        QCOMPARE(dlg.Edit1->text(), QString("8800001"));
        QCOMPARE(dlg.ComboBox1->currentText(), QString("中石化"));
        QCOMPARE(dlg.eqye->text(), QString("100.5"));
        QVERIFY(!fx.db->qdckh->active());
        type(&dlg, "Edit2", "200");
        click(&dlg, "BitBtn1");
        QCOMPARE(rec.last(), QString("充值成功！"));
        QCOMPARE(fx.scalarBusiness("select ye from w_kxxb where kh='8800001'").toDouble(), 300.5);
        QCOMPARE(fx.db->qczcx->recordCount(), 1);   // the list shows the top-up
        // A card number typed by hand without a card row is refused.
        type(&dlg, "Edit1", "7700007");
        type(&dlg, "Edit2", "50");
        click(&dlg, "BitBtn1");
        QCOMPARE(rec.last(), QString("卡号“7700007”没有卡记录，不能充值！请先选择一张已登记的卡。"));
        // Still the single earlier top-up, so the refused card number left no row behind.
        QCOMPARE(fx.scalarBusiness("select count(*) from w_kczb").toInt(), 1);
        // 删除 takes the amount off again.
        fx.db->qczcx->first();
        click(&list, "BitBtn6");
        QCOMPARE(fx.scalarBusiness("select ye from w_kxxb where kh='8800001'").toDouble(), 100.5);
        QCOMPARE(fx.scalarBusiness("select count(*) from w_kczb").toInt(), 0);
    }

    // No handler for a modal dialog is set up here: a search that finds nothing has to answer with
    // the message alone.
    void aCardSearchWithoutRowsShowsTheMessage() {
        DbFixture fx;
        Msg::Recorder rec;
        TFormxzcz dlg;
        dlg.ini->click();
        type(&dlg, "Edit1", "nothing");
        click(&dlg, "BitBtn3");
        QCOMPARE(rec.texts(), QStringList({"没有查询到您需要的记录！"}));
    }

    // Calls each pick-list's search directly, without its window. The texts are chosen to hit
    // different columns and positions: a model, the middle of a name, initials, the end of a card
    // number.
    void pickListMembersSearchTheirTables() {
        DbFixture fx;
        fx.execBusiness("insert into s_ypkcb(spbh,spmc,xhgg,dw,rksl,kpsl,cksl) values('C0001','标准砖','240','块',100,40,10)");
        fx.execBusiness("insert into jf_ygb(ygbh,ygxm) values('Y0001','张三')");
        fx.execBusiness("insert into s_gwdjb(gwmc,dj) values('成型工',0.05)");
        fx.execBusiness("insert into w_clxxb(cphm,pz) values('豫A001',8)");
        fx.execBusiness("insert into w_wdclxxb(cphm,sscd,pz) values('豫B002','外调车队',9)");
        fx.execBusiness("insert into w_wxcmcb(wxcmc,pyzjh) values('城东修理厂','cdxlc')");
        fx.execBusiness("insert into w_jyzmcb(jyzmc,pyzjh) values('一站','yz')");
        fx.execBusiness("insert into w_kxxb(kh,klb,ye) values('8800001','中石化',5)");
        // Reads a field of the first row as text, so it is meant for searches that leave the
        // expected row in front.
        auto one = [](TDataSet *q, const char *field) { q->first(); return q->fieldByName(field).asString(); };
        TFormdcspkcxx::search(fx.db->qdcsp, "240");
        // 40 invoiced less 10 shipped gives 30; the 100 received do not enter into it.
        QCOMPARE(one(fx.db->qdcsp, "kcslz"), QString("30"));   // invoiced minus shipped
        TFormdcryxx::search(fx.db->qty, "三");
        QCOMPARE(one(fx.db->qty, "ygbh"), QString("Y0001"));
        TFormdcgzgw::search(fx.db->qdcsp, "型");
        QCOMPARE(one(fx.db->qdcsp, "dj"), QString("0.05"));
        // The flag selects the table: true searches w_clxxb, false w_wdclxxb. Both seeded plates
        // contain 豫, so the plate that comes back tells which table was read.
        fx.db->PickListFlag = true;
        TFormdcld::search(fx.db->qty, "豫");
        QCOMPARE(one(fx.db->qty, "cphm"), QString("豫A001"));
        fx.db->PickListFlag = false;
        TFormdcld::search(fx.db->qty, "豫");
        QCOMPARE(one(fx.db->qty, "cphm"), QString("豫B002"));
        // These letters occur only in the stored initials cdxlc, so the hit shows that the search
        // covers pyzjh as well as the name.
        TFormdcwxc::search(fx.db->qty, "cdx");
        QCOMPARE(one(fx.db->qty, "wxcmc"), QString("城东修理厂"));
        TFormdcjyzxx::search(fx.db->qty, "一");
        QCOMPARE(one(fx.db->qty, "jyzmc"), QString("一站"));
        // The text is the end of 8800001, so the search has to match inside the number and not
        // just from its beginning.
        TFormdckxx::search(fx.db->qdckh, "0001");
        QCOMPARE(one(fx.db->qdckh, "ye"), QString("5"));
    }

    void brickPickListHidesTheRemainderAndSearchesAsYouType() {
        DbFixture fx;
        fx.execBusiness("insert into s_ypkcb(spbh,spmc,xhgg,dw,rksl,kpsl,cksl) values('C0001','标准砖','240','块',100,40,10)");
        fx.execBusiness("insert into s_ypkcb(spbh,spmc,xhgg,dw) values('C0002','空心砖','390','块')");
        onNextModal([&](QDialog *d) {
            auto *grid = child<TDBGrid>(d, "DBGrid1");
            // The remainder column is present in the grid but switched off; the lookup by field
            // name must still find it.
            QVERIFY(!grid->column(grid->columnIndex("kcslz")).visible);
            // Both products contain 砖, the text handed to the pick-list, so the dialog opens with
            // two rows.
            QCOMPARE(fx.db->qdcsp->recordCount(), 2);
            type(d, "Edit1", "空心");   // every keystroke searches again
            QCOMPARE(fx.db->qdcsp->recordCount(), 1);
            click(d, "BitBtn2");
        });
        auto row = PickList::pickBrickProduct(nullptr, "砖");
        // Checked before the row is read, as the call may also come back without a choice.
        QVERIFY(row);
        QCOMPARE(row->value("spbh"), QString("C0002"));
    }

    // The bounds are tried with values, empty, and with an impossible date. YS001 lies exactly on
    // the start date and is included, YS002 at ten o'clock is past midnight of the end date, and
    // YS003 is ruled out by its plate, which leaves one bill.
    void transportBillPickListBoundsTheRegistrationDate() {
        DbFixture fx;
        fx.execBusiness("insert into w_ysmxb(djh,cphm,djrq) values('YS001','豫A001','2024-03-01')");
        fx.execBusiness("insert into w_ysmxb(djh,cphm,djrq) values('YS002','豫A001','2024-03-05 10:00:00')");
        fx.execBusiness("insert into w_ysmxb(djh,cphm,djrq) values('YS003','豫B002','2024-03-04')");
        TFormdcysxx::search(fx.db->qty, "豫A", "2024-03-01", "2024-03-05");
        QCOMPARE(fx.db->qty->recordCount(), 1);   // the end date is midnight
        // Empty texts lift the plate filter and both date bounds, so all three bills appear.
        TFormdcysxx::search(fx.db->qty, "", "", "");
        QCOMPARE(fx.db->qty->recordCount(), 3);
        QVERIFY_THROWS_EXCEPTION(ConvertError, TFormdcysxx::search(fx.db->qty, "", "2024-13-01", ""));
        // The query was open from the search before; the failed conversion must leave it closed,
        // not showing the old rows.
        QVERIFY(!fx.db->qty->active());
        TFormdcysxx pick;
        pick.show();
        QCOMPARE(pick.Edit2->text(), QDate::currentDate().addDays(-60).toString("yyyy-MM-dd"));
        // The default period starts 60 days before today, so the bills of the seeded dates need
        // both fields emptied before they can be relied on to appear.
        type(&pick, "Edit2", "");
        type(&pick, "Edit3", "");
        click(&pick, "BitBtn1");
        QCOMPARE(fx.db->qty->recordCount(), 3);
        QTest::keyClick(pick.DBGrid1, Qt::Key_Return);   // only 选择 chooses
        QVERIFY(pick.isVisible());
    }
};

// Supplies main with an application object that the widgets need. The .moc file has to be included
// below, because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstHiddenWindows)
#include "tst_hidden_windows.moc"
