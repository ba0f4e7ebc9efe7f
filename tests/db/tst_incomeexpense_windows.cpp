// The daily income and expense journal and its entry dialog, driven as an operator would:
// the filters and the total, a failed query, new entries one after another, a modification,
// a number taken meanwhile, the required fields, delete, print and export.
#include "capture.h"
#include "modal.h"
#include "pdftext.h"
#include "testdb.h"
#include "testpaths.h"

#include "app/childwindows.h"
#include "common/Pickdate.h"
#include "common/codes.h"
#include "common/dialogkeys.h"
#include "data/dbware.h"
#include "finance/rczcgl.h"
#include "finance/xzrczc.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"
#include "widgets/statusbar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPushButton>
#include <QtTest>

namespace {

using TestDb::day;

// Unlike the dialog, this writes directly to the table, which lets a test add a row behind the
// back of an open dialog. %1 also ends two of the texts, so each row can be recognised by its
// number when the dialog shows it.
void entry(DbFixture &fx, const QString &djh, const QString &drq, const QString &fymc, const QString &lx, double je)
{
    fx.execBusiness(QString("insert into s_rczcb(djh,drq,fymc,zy,je,jbr,czy,bzsm,lx) "
                            "values('%1','%2','%3','摘要%1',%4,'王会计','张三','备注%1','%5')")
                        .arg(djh, drq, fymc, QString::number(je), lx));
}

void fixture(DbFixture &fx)
{
    fx.execBusiness("insert into w_sfxmb(xmmc) values ('运费')");
    fx.execBusiness("insert into w_sfxmb(xmmc) values ('水电费')");
    fx.execBusiness("insert into jf_ygb(ygbh,ygxm) values ('Y0001','王会计')");
    fx.execBusiness("insert into jf_ygb(ygbh,ygxm) values ('Y0002','李出纳')");
    // Three rows lie within the last thirty days and sum to 25.5 + 100 + 40 = 165.5, the total
    // most tests start from. ZC04 lies 40 days back and shows up only when the start date is
    // cleared.
    entry(fx, "ZC03", day(1), "水电费", "支出", 25.5);
    entry(fx, "ZC01", day(3), "运费", "收入", 100);
    entry(fx, "ZC02", day(2), "运费补贴", "支出", 40);
    entry(fx, "ZC04", day(40), "运费", "收入", 1000);
}

// Keeps the order of the box, so comparing the result checks the sorting as well as the content.
QStringList items(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Fills the dialog as an operator types.
void fill(TFormxzrczc *d, const QString &fymc, const QString &lx, const QString &je, const QString &jbr = "李出纳")
{
    // setEditText() takes names that are not in the list, which the test with a free fee name
    // needs.
    d->cbfymc->setEditText(fymc);
    // findText() returns -1 for a text that isn't in the list, and index -1 means nothing is
    // chosen. That is how an empty lx leaves the kind open. The date and the number are not
    // touched by this helper.
    d->cblx->setCurrentIndex(d->cblx->findText(lx));
    d->Edit3->setText("送货运费");
    d->Edit4->setText(je);
    d->cbjbr->setEditText(jbr);
    d->Edit5->setText("当天结清");
}

} // namespace

// The windows work on the shared dbhouse->qsty, so the tests read the list from there as well as
// from the widgets. Apart from the menu lookup, each test makes its own DbFixture before its
// window, as the windows read the database when they open.
class TstIncomeExpenseWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void listOpensOnTheLastThirtyDays()
    {
        DbFixture fx;
        fixture(fx);
        TFormrczcgl w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("日常其它收支管理"));
        // "所有" comes first and the fee names follow sorted, although the fixture inserts "运费"
        // before "水电费".
        QCOMPARE(items(w.cbzclx), QStringList({"所有", "水电费", "运费"}));
        QCOMPARE(w.cbzclx->currentText(), QString("所有"));
        QCOMPARE(items(w.cblx), QStringList({"所有", "收入", "支出"}));
        QCOMPARE(w.cblx->currentText(), QString("所有"));
        QCOMPARE(w.Edit2->text(), day(30));
        QCOMPARE(w.Edit3->text(), day(0));
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList({"ZC01", "ZC02", "ZC03"}));
        QCOMPARE(w.sb1->panelText(0), QString("总金额"));
        QCOMPARE(w.sb1->panelText(1), QString("165.5"));   // income and expense added together
        // The column has this one title for income and expense alike, and the printed report
        // carries it too.
        QCOMPARE(w.dbgrid3->column(w.dbgrid3->columnIndex("je")).title, QString("支出金额"));
        QVERIFY(!w.dbgrid3->hasFooter());

        // With the start date cleared, ZC04 comes in: 100 + 1000 = 1100. ZC02 also begins with
        // "运费" but is an expense, so the kind keeps it out.
        w.cbzclx->setEditText("运费");
        w.cblx->setCurrentIndex(w.cblx->findText("收入"));
        w.Edit2->clear();
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList({"ZC01", "ZC04"}));
        QCOMPARE(w.sb1->panelText(1), QString("1100"));
    }

    // A date that is no date: the error box, an empty list and an empty total, not the
    // total of the rows shown before.
    void failedQueryEmptiesTheTotal()
    {
        DbFixture fx;
        fixture(fx);
        TFormrczcgl w;
        w.show();
        QCOMPARE(w.sb1->panelText(1), QString("165.5"));
        // The recorder is made after the window is shown, so it holds only what the click brings
        // up.
        Msg::Recorder rec;
        // The text has the form of a date, but February 2024 ends on the 29th, so only a real
        // calendar check refuses it.
        w.Edit3->setText("2024-02-30");
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QVERIFY(!dbhouse->qsty->active());
        QCOMPARE(w.sb1->panelText(1), QString(""));
        // After the failure a valid date is enough to bring the list and the total back; the
        // window needn't be opened again.
        w.Edit3->setText(day(0));
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QCOMPARE(w.sb1->panelText(1), QString("165.5"));
    }

    // Two new entries one after another: each save tells "新增成功！", stays open with a
    // fresh number and leaves the list on its new last row.
    void addEntriesOneAfterAnother()
    {
        DbFixture fx;
        fixture(fx);
        TFormrczcgl w;
        w.show();
        QStringList seen;
        Msg::Recorder rec;
        // The handler has to be set before the click: the click opens a modal dialog and returns
        // only when that closes, so everything inside the dialog happens in this lambda.
        onNextModal<TFormxzrczc>([&](TFormxzrczc *d) {
            QCOMPARE(d->windowTitle(), QString("编辑收支管理"));
            QCOMPARE(d->Edit1->text(), day(0));
            const QString first = d->Edit2->text();
            // Asking for the next number doesn't use it up: as long as nothing is saved, a second
            // call gives the same one.
            QCOMPARE(first, NextIncomeExpenseNo());
            QVERIFY(d->Edit2->isReadOnly());
            QCOMPARE(items(d->cbfymc), QStringList({"水电费", "运费"}));
            QCOMPARE(items(d->cbjbr), QStringList({"李出纳", "王会计"}));
            QVERIFY(d->cbfymc->currentText().isEmpty());
            QCOMPARE(d->cblx->currentIndex(), -1);
            fill(d, "运费", "收入", "12.5");
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            QCOMPARE(rec.texts(), QStringList({"新增成功！"}));
            QVERIFY(d->isVisible());
            // The dialog is ready for the next entry after a save: another number and emptied
            // fields, which is why fill() is called again below.
            QVERIFY(d->Edit2->text() != first);
            QVERIFY(d->Edit4->text().isEmpty());
            // The new row is checked twice, by position and by number, as the next check would
            // also pass if the row stood elsewhere in the list.
            QCOMPARE(dbhouse->qsty->currentRow(), dbhouse->qsty->recordCount() - 1);
            QCOMPARE(dbhouse->qsty->fieldByName("djh").asString(), first);
            seen << first;
            // A fee name and a handler that are not in the lists are saved as typed; an
            // empty amount is 0.
            fill(d, "临时杂费", "支出", "", "外聘人员");
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            seen << dbhouse->qsty->fieldByName("djh").asString();
            QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
        });
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList({"新增成功！", "新增成功！"}));
        QCOMPARE(rows(fx, "select djh,fymc,lx,zy,je,jbr,bzsm from s_rczcb where djh in ('" + seen.join("','")
                              + "') order by djh"),
                 QStringList({seen[0] + "|运费|收入|送货运费|12.5|李出纳|当天结清",
                              seen[1] + "|临时杂费|支出|送货运费|0|外聘人员|当天结清"}));
        // A fresh query would give 165.5 + 12.5 + 0 = 178, so the old figure shows that none has
        // run.
        QCOMPARE(w.sb1->panelText(1), QString("165.5"));   // the total waits for the next query
    }

    void requiredFields_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("date") << "" << "运费" << "收入" << "日期不能为空！" << "Edit1";
        QTest::newRow("fee name") << day(0) << "" << "收入" << "费用名称不能为空！" << "Edit3";
        QTest::newRow("kind") << day(0) << "运费" << "" << "收入还是支出不能为空！" << "cblx";
        // This row passes the checks for empty fields; its message comes from converting the date
        // when saving.
        QTest::newRow("a date that is no date") << "2024-13-01" << "运费" << "收入"
                                                << "'2024-13-01' is not a valid date and time" << "Edit3";
    }
    void requiredFields()
    {
        QFETCH(QString, date);
        QFETCH(QString, fee);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DbFixture fx;
        fixture(fx);
        TFormxzrczc d;
        // The dialog is made here and not opened from the journal, so the test itself clicks ini,
        // and does so before show().
        d.ini->click();
        d.show();
        QApplication::setActiveWindow(&d);
        fill(&d, fee, kind, "7");
        // Set after fill(), which leaves the date alone.
        d.Edit1->setText(date);
        // Edit3 has the focus before the save. The rows that expect "Edit3" therefore expect the
        // focus to end where it was, while the others expect a jump to the empty field. Focus
        // arrives through the event loop, hence the QTRY macros.
        d.Edit3->setFocus();
        QTRY_VERIFY(d.Edit3->hasFocus());
        Msg::Recorder rec;
        // click() doesn't move the focus to the button, as a simulated mouse click could, so the
        // focus checked below is the dialog's own doing.
        d.BitBtn1->click();
        QCOMPARE(rec.texts(), QStringList({message}));
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_rczcb").toInt(), 4);
    }

    // A modification shows the row, replaces it under its own number and closes; the list
    // is queried again and stands on its first row. Returning without a save goes back to
    // the row last clicked.
    void modifyReplacesTheRow()
    {
        DbFixture fx;
        fixture(fx);
        TFormrczcgl w;
        w.show();
        // Rows count from 0 and are sorted by number, so row 1 is the second entry.
        dbhouse->qsty->setCurrentRow(1);   // ZC2
        // Setting the current row is not a click; the signal is sent by hand so that the window
        // notes the iid in SelectedRecordId.
        emit w.dbgrid3->cellClicked(0);
        const int clicked = fx.scalarBusiness("select iid from s_rczcb where djh='ZC02'").toInt();
        QCOMPARE(dbhouse->SelectedRecordId, clicked);

        Msg::Recorder rec;
        // First pass: the dialog is left without saving, which must bring up no message and leave
        // the list on the clicked row.
        onNextModal<TFormxzrczc>([&](TFormxzrczc *d) {
            QCOMPARE(d->Edit1->text(), day(2));
            QCOMPARE(d->Edit2->text(), QString("ZC02"));
            QCOMPARE(d->cbfymc->currentText(), QString("运费补贴"));
            QCOMPARE(d->cblx->currentText(), QString("支出"));
            QCOMPARE(d->Edit3->text(), QString("摘要ZC02"));
            QCOMPARE(d->Edit4->text(), QString("40"));
            QCOMPARE(d->cbjbr->currentText(), QString("王会计"));
            QCOMPARE(d->Edit5->text(), QString("备注ZC02"));
            QTest::mouseClick(d->BitBtn2, Qt::LeftButton);   // 返回
        });
        QTest::mouseClick(w.BitBtn3, Qt::LeftButton);
        QCOMPARE(dbhouse->qsty->fieldByName("djh").asString(), QString("ZC02"));
        QVERIFY(rec.records().isEmpty());

        onNextModal<TFormxzrczc>([&](TFormxzrczc *d) {
            d->Edit4->setText("45.5");
            d->cblx->setCurrentIndex(d->cblx->findText("收入"));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(w.BitBtn3, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList({"修改成功！"}));
        QCOMPARE(rows(fx, "select djh,fymc,lx,je from s_rczcb where djh='ZC02'"), QStringList({"ZC02|运费补贴|收入|45.5"}));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_rczcb").toInt(), 4);
        QCOMPARE(dbhouse->qsty->currentRow(), 0);
        // 100 + 45.5 + 25.5 = 171. Turning the entry from expense into income doesn't change the
        // way it counts.
        QCOMPARE(w.sb1->panelText(1), QString("171"));
    }

    // The dialog's number was stored by another entry meanwhile (the same operator on a
    // second workstation): the new entry gets a fresh number and the other stays.
    void takenNumberGetsAFreshOne()
    {
        DbFixture fx;
        fixture(fx);
        TFormrczcgl w;
        w.show();
        Msg::Recorder rec;
        QString taken, stored;
        onNextModal<TFormxzrczc>([&](TFormxzrczc *d) {
            taken = d->Edit2->text();
            // The row is written while the dialog already shows this number, so the clash can only
            // be noticed when saving.
            entry(fx, taken, day(0), "水电费", "支出", 9);
            fill(d, "运费", "收入", "12.5");
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
            stored = dbhouse->qsty->fieldByName("djh").asString();
            QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
        });
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
        QVERIFY(stored != taken);
        // The message about the new number comes before the one about success and names both
        // numbers, the taken one first.
        QCOMPARE(rec.texts(), QStringList({QString("编号%1已被其他收支记录使用，本条已改用新编号%2保存！").arg(taken, stored),
                                           "新增成功！"}));
        QCOMPARE(rows(fx, "select djh,fymc,je from s_rczcb where djh in ('" + taken + "','" + stored + "') order by djh"),
                 QStringList({taken + "|水电费|9", stored + "|运费|12.5"}));
    }

    void deleteAsks()
    {
        DbFixture fx;
        fixture(fx);
        TFormrczcgl w;
        w.show();
        // No cell is clicked here: making the row current is enough to choose what is deleted.
        dbhouse->qsty->setCurrentRow(2);   // ZC3
        Msg::Recorder rec;
        // The answer serves for one question only. The second click below is given none and the
        // row is deleted, so an unanswered question counts as Yes.
        rec.answer(false);
        QTest::mouseClick(w.BitBtn4, Qt::LeftButton);
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Question);
        QCOMPARE(rec.last(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_rczcb").toInt(), 4);
        QTest::mouseClick(w.BitBtn4, Qt::LeftButton);
        QCOMPARE(rec.records().size(), 2);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_rczcb where djh='ZC03'").toInt(), 0);
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList({"ZC01", "ZC02"}));
        // The list is queried again after the delete: 100 + 40 = 140.
        QCOMPARE(w.sb1->panelText(1), QString("140"));
    }

    // A reset that fails (here the fee names cannot be read) shows its error and opens
    // no dialog.
    void addWithAFailedResetOpensNoDialog()
    {
        DbFixture fx;
        fixture(fx);
        TFormrczcgl w;
        w.show();
        // The table is dropped only after the window is open, because the window fills its own
        // list of fee names from it.
        fx.execBusiness("drop table w_sfxmb");
        Msg::Recorder rec;
        QTimer *watch = onNextModal<TFormxzrczc>([](TFormxzrczc *) { QFAIL("a dialog after a failed reset"); });
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
        // The handler never met a dialog and would still be waiting, so it is deleted before it
        // can catch one opened by a later test.
        delete watch;
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
    }

    // Esc, also on a drop-down that is not open, closes a dialog with nothing typed at once;
    // with a typed field it asks first, and No keeps the dialog and what was typed.
    void escapeAsksBeforeTypedFieldsGo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        // The answer in this row is never used, as no question is expected.
        QTest::newRow("nothing typed") << "" << true << false << true;
        QTest::newRow("typed, No") << "12.5" << false << true << false;
        QTest::newRow("typed, Yes") << "12.5" << true << true << true;
    }

    void escapeAsksBeforeTypedFieldsGo()
    {
        QFETCH(QString, typed);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        DbFixture fx;
        fixture(fx);
        TFormxzrczc d;
        d.ini->click();
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.Edit4->setFocus();
        // The text goes in as key presses, as from an operator; an empty text sends none.
        QTest::keyClicks(d.Edit4, typed);
        d.cbfymc->setFocus();
        // An open drop-down list would take Esc for itself, so the test first makes sure it is
        // closed.
        QVERIFY(!d.cbfymc->view()->isVisible());
        Msg::Recorder rec;
        rec.answer(answer);
        // The key goes to whichever widget holds the focus, which for an editable box may be its
        // inner line edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(rec.records().size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(rec.records().first().kind, Msg::Kind::Question);
            QCOMPARE(rec.last(), TDialogKeys::discardQuestion());
        }
        QCOMPARE(d.isVisible(), !closed);
        // The text is still there even after Yes: closing hides the dialog but doesn't clear its
        // fields.
        QCOMPARE(d.Edit4->text(), typed);
    }

    // Modify, delete, print and export with an empty list do nothing and say nothing.
    void emptyListDoesNothing()
    {
        DbFixture fx;
        TFormrczcgl w;
        w.show();
        PrintCapture print;
        SaveCapture save;
        Msg::Recorder rec;
        // Without a type the handler reacts to any dialog, so one opened by any of the four
        // buttons fails the test.
        QTimer *watch = onNextModal([](QDialog *) { QFAIL("no dialog expected"); });
        for (QPushButton *b : {w.BitBtn3, w.BitBtn4, w.BitBtn9, w.BitBtn5})
            QTest::mouseClick(b, Qt::LeftButton);
        delete watch;
        QCOMPARE(print.previews + save.dialogs, 0);
        QVERIFY(rec.records().isEmpty());
    }

    void printAndExport()
    {
        DbFixture fx;
        fixture(fx);
        TFormrczcgl w;
        w.show();
        {
            // The inner block ends the print capture before the export starts.
            PrintCapture print(fx.dir.filePath("journal.pdf"));
            QTest::mouseClick(w.BitBtn9, Qt::LeftButton);
            QCOMPARE(print.previews, 1);
            QCOMPARE(print.orientation, int(QPageLayout::Portrait));
            // Where no PDF text can be read, the content checks pass without testing anything; the
            // preview count and the orientation are still checked.
            const QString text = PdfText::available() ? print.text() : QString();
            for (const QString s : {"日常收支报表", "自动编号", "支出金额", "ZC01", "运费补贴", "25.5"})
                QVERIFY2(!PdfText::available() || text.contains(s), qPrintable(s + "\n" + text));
        }

        const QString xls = fx.dir.filePath("journal.xls");
        // The capture supplies the file name, so no save dialog waits for an operator.
        SaveCapture save(xls);
        Msg::Recorder rec;
        QTest::mouseClick(w.BitBtn5, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList({"数据导出完毕！"}));
        QVERIFY(QFileInfo(xls).size() > 0);
        QCOMPARE(save.opened.size(), 1);
    }

    // The date button writes the chosen date and moves on to the fee name.
    void dateButton()
    {
        DbFixture fx;
        TFormxzrczc d;
        d.ini->click();
        d.show();
        QApplication::setActiveWindow(&d);
        d.Edit1->setFocus();
        // The date button is shown only while the date field has the focus, so the test waits for
        // it before clicking.
        QTRY_VERIFY(d.BitBtn3->isVisible());
        onNextModal<TBrDateForm>([](TBrDateForm *f) {
            // The date is set before done(mrOk), since the dialog's result is taken over once it
            // closes.
            f->setSelectedDate(QDate(2026, 3, 5));
            f->done(mrOk);
        });
        QTest::mouseClick(d.BitBtn3, Qt::LeftButton);
        QCOMPARE(d.Edit1->text(), QString("2026-03-05"));
        // d.focusWidget() gives the focus within this window, whether or not the window is active.
        // With the focus gone from the date field, the button must be hidden again.
        QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.cbfymc));
        QVERIFY(!d.BitBtn3->isVisible());
    }

    // Only the entry in the table of windows is looked up; no window is opened.
    void menuOpensTheJournal() { QCOMPARE(ChildWindows::find("N28")->className, QString("TFormrczcgl")); }
};

QTEST_MAIN(TstIncomeExpenseWindows)
#include "tst_incomeexpense_windows.moc"
