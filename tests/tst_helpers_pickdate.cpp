// Date dialog and the ">>>" buttons beside date boxes.
#include "modal.h"
#include "common/Pickdate.h"
#include "widgets/modalresult.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

namespace {
// The calendar draws its days in an inner table view. Key and mouse events for the days are sent
// to that view, so the tests look it up by type.
QTableView *calendarView(TBrDateForm *f)
{
    return f->Calendar->findChild<QTableView *>();
}

// Runs `answer` on the dialog as soon as the caller's exec() shows it.
void whenDialogShows(std::function<void(TBrDateForm *)> answer)
{
    // Has to be called before exec(), which blocks until the dialog ends. The answer must
    // therefore close the dialog itself, or the test never gets past exec().
    onNextModal<TBrDateForm>([answer](TBrDateForm *d) {
        QCOMPARE(BrDateForm, d);   // the window variable holds the dialog while it is shown
        answer(d);
    });
}

void pressEnterOnCalendar(TBrDateForm *f)
{
    QTest::keyClick(calendarView(f), Qt::Key_Return);
}

// Finds the cell of a mid-month day by its displayed number. With Sunday first and 1 May 2024 a
// Wednesday, row 1 ends on the 4th, row 2 holds 5 to 11 and row 3 holds 12 to 18, so day 15 is
// found in row 3.
QModelIndex cellOfDay(QTableView *view, int day)
{
    auto *model = view->model();
    for (int r = 1; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex i = model->index(r, c);
            // Middle rows hold only days of the shown month for mid-month days.
            if (model->data(i).toInt() == day && r >= 2 && r <= 4)
                return i;
        }
    // An invalid index means that no middle row shows the day; the caller checks for it before
    // clicking.
    return {};
}
} // namespace

class TstPickdate : public QObject {
    Q_OBJECT
private slots:
    void captionButtonsAndLabels()
    {
        TBrDateForm f;
        QCOMPARE(f.windowTitle(), QString::fromUtf8("选择日期"));
        QCOMPARE(f.SelectedDate(), QDate::currentDate());
        QCOMPARE(f.Calendar->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(f.findChild<QPushButton *>("OKBtn")->text(), QString::fromUtf8("确定&Y"));
        QVERIFY(f.OKBtn->isDefault());
        QCOMPARE(f.findChild<QPushButton *>("cancelBtn")->text(), QString::fromUtf8("关闭&C "));
        QCOMPARE(f.findChild<QPushButton *>("prioryear")->text(), QString::fromUtf8("上年&P"));
        QCOMPARE(f.findChild<QPushButton *>("nextyear")->text(), QString::fromUtf8("下年&N"));
        QCOMPARE(f.findChild<QPushButton *>("PrevMonthBtn")->text(), QString::fromUtf8("上月&S"));
        QCOMPARE(f.findChild<QPushButton *>("NextMonthBtn")->text(), QString::fromUtf8("下月&X"));
        QVERIFY(f.font().bold());
        // A fixed date with a one-digit month and day shows that the labels carry no leading
        // zeros: "3" and "5", not "03" and "05".
        f.setSelectedDate(QDate(2024, 3, 5));
        QCOMPARE(f.findChild<QLabel *>("nf")->text(), QString("2024"));
        QCOMPARE(f.findChild<QLabel *>("yf")->text(), QString("3"));
        QCOMPARE(f.findChild<QLabel *>("rq")->text(), QString("5"));
    }

    void enterAtOnceGivesToday()
    {
        TBrDateForm f;
        whenDialogShows(pressEnterOnCalendar);
        // The answer compares this variable with the dialog shown, so it is set before exec(). It
        // is cleared afterwards because f lives on the stack and the pointer would outlast it.
        BrDateForm = &f;
        QCOMPARE(f.exec(), int(mrOk));
        BrDateForm = nullptr;
        QCOMPARE(f.SelectedDate(), QDate::currentDate());
    }

    void steps_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("expected");
        // A day that the target month lacks becomes that month's last day: 31 March goes back to
        // 29 February in 2024 but to 28 February in 2025.
        QTest::newRow("31 March back, leap") << QDate(2024, 3, 31) << "PrevMonthBtn" << QDate(2024, 2, 29);
        QTest::newRow("31 March back") << QDate(2025, 3, 31) << "PrevMonthBtn" << QDate(2025, 2, 28);
        QTest::newRow("31 January forward") << QDate(2025, 1, 31) << "NextMonthBtn" << QDate(2025, 2, 28);
        // Stepping past December also moves the year on; the day stays 15.
        QTest::newRow("December forward") << QDate(2024, 12, 15) << "NextMonthBtn" << QDate(2025, 1, 15);
        QTest::newRow("year back") << QDate(2024, 6, 30) << "prioryear" << QDate(2023, 6, 30);
        QTest::newRow("year forward") << QDate(2024, 6, 30) << "nextyear" << QDate(2025, 6, 30);
        // A year step needs the same adjustment: 2025 has no 29 February, so the result is the
        // 28th.
        QTest::newRow("29 February forward") << QDate(2024, 2, 29) << "nextyear" << QDate(2025, 2, 28);
    }

    void steps()
    {
        QFETCH(QDate, from);
        QFETCH(QString, button);
        QFETCH(QDate, expected);
        TBrDateForm f;
        f.setSelectedDate(from);
        // The data rows carry the button's object name, so one test body serves the month and the
        // year buttons.
        QTest::mouseClick(f.findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(f.SelectedDate(), expected);
        // The page shown and the labels have to follow the selected date, not just the date
        // itself.
        QCOMPARE(f.Calendar->monthShown(), expected.month());
        QCOMPARE(f.yf->text(), QString::number(expected.month()));
        QCOMPARE(f.rq->text(), QString::number(expected.day()));
    }

    void closingGivesCancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("关闭") << false;
        QTest::newRow("Escape") << true;
    }

    void closingGivesCancel()
    {
        QFETCH(bool, escape);
        TBrDateForm f;
        BrDateForm = &f;
        whenDialogShows([escape](TBrDateForm *d) {
            // Escape goes to the calendar's inner view, so this also covers the key being pressed
            // while the day grid handles the input.
            if (escape)
                QTest::keyClick(calendarView(d), Qt::Key_Escape);
            else
                QTest::mouseClick(d->cancelBtn, Qt::LeftButton);
        });
        QCOMPARE(f.exec(), int(mrCancel));
        BrDateForm = nullptr;
    }

    void doubleClickConfirms()
    {
        TBrDateForm f;
        // Starts on another day of the same month, so that the 15th at the end can only come from
        // the clicks.
        f.setSelectedDate(QDate(2024, 5, 1));
        BrDateForm = &f;
        whenDialogShows([](TBrDateForm *d) {
            QTableView *view = calendarView(d);
            const QModelIndex cell = cellOfDay(view, 15);
            QVERIFY(cell.isValid());
            // visualRect() gives viewport coordinates, which is why the clicks below are sent to
            // the viewport and not to the view.
            const QPoint p = view->visualRect(cell).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, p);
        });
        QCOMPARE(f.exec(), int(mrOk));
        BrDateForm = nullptr;
        QCOMPARE(f.SelectedDate(), QDate(2024, 5, 15));
    }

    void buttonBesideABox_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }

    void buttonBesideABox()
    {
        QFETCH(bool, confirm);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QLineEdit(&window);   // takes the focus when the window shows
        layout->addWidget(first);
        auto *from = new QLineEdit("2020-01-01", &window);
        auto *pick = new QPushButton(&window);
        auto *to = new QLineEdit(&window);
        layout->addWidget(from);
        layout->addWidget(pick);
        layout->addWidget(to);
        // The third argument asks for a button that shows only while its box is in use; the fourth
        // names the box that gets the focus after a date is confirmed.
        BindDateButton(from, pick, true, to);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(pick->text(), QString(">>>"));
        QVERIFY(pick->isHidden());
        from->setFocus();
        // Waits instead of checking once, since the button may follow the focus change only after
        // events have run.
        QTRY_VERIFY(pick->isVisible());
        to->setFocus();                      // leaving for another box hides it
        QTRY_VERIFY(pick->isHidden());
        from->setFocus();
        QTRY_VERIFY(pick->isVisible());
        pick->setFocus();                    // the button itself keeps it shown
        QVERIFY(pick->isVisible());

        // Filled in by the answer while the dialog is open and compared after the click returns,
        // when the dialog may be gone.
        QWidget *owner = nullptr;
        whenDialogShows([confirm, &owner](TBrDateForm *d) {
            owner = d->parentWidget();
            // The date is changed in both cases, so the cancelled row proves that a changed
            // selection is dropped and the box keeps "2020-01-01".
            d->setSelectedDate(QDate(2024, 12, 20));
            if (confirm)
                QTest::mouseClick(d->OKBtn, Qt::LeftButton);
            else
                QTest::mouseClick(d->cancelBtn, Qt::LeftButton);
        });
        QTest::mouseClick(pick, Qt::LeftButton);
        QCOMPARE(owner, &window);
        // Unlike the tests that call exec() themselves, nothing here sets or clears the variable;
        // the button's own code has to leave it null.
        QVERIFY(!BrDateForm);
        QCOMPARE(from->text(), QString(confirm ? "2024-12-20" : "2020-01-01"));
        QVERIFY(pick->isHidden());
        if (confirm)
            QCOMPARE(window.focusWidget(), to);   // given back when the window is active again
    }

    void alwaysVisibleButton()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *date = new QLineEdit(&window);
        auto *pick = new QPushButton("...", &window);
        layout->addWidget(date);
        layout->addWidget(pick);
        // With false and no next box, the button stays visible and keeps its own caption "..."
        // instead of getting ">>>".
        BindDateButton(date, pick, false);
        window.show();
        whenDialogShows(pressEnterOnCalendar);
        QTest::mouseClick(pick, Qt::LeftButton);
        QCOMPARE(date->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QVERIFY(pick->isVisible());
        QCOMPARE(pick->text(), QString("..."));
    }
};

QTEST_MAIN(TstPickdate)
#include "tst_helpers_pickdate.moc"
