/*
 * Lets the operator pick a date in a modal calendar and writes it into a line edit.
 * BindDateButton() wires a button to a box; a click runs PickDateInto(), which creates the dialog,
 * runs it, reads the date and deletes it. Inside the dialog the calendar's selection holds the
 * date: the step buttons change it through setSelectedDate(), and its selectionChanged signal
 * refreshes the labels.
 */
#include "Pickdate.h"

#include "common/fieldbutton.h"
#include "widgets/modalresult.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Non-null only while PickDateInto() runs its dialog; it does not own the dialog.
TBrDateForm *BrDateForm = nullptr;

namespace {
// Auto-default is off so that a button does not become the dialog's default by taking the focus;
// the constructor gives that role to OKBtn alone.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}
} // namespace

TBrDateForm::TBrDateForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("BrDateForm"));
    setWindowTitle(QStringLiteral("选择日期"));
    // Dialog border with a caption and no border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f = font();
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")});
    f.setBold(true);
    setFont(f);

    nf = makeLabel(this, "nf");
    yf = makeLabel(this, "yf");
    rq = makeLabel(this, "rq");
    auto *labels = new QHBoxLayout;
    labels->addStretch();
    labels->addWidget(nf);
    labels->addWidget(makeLabel(this, nullptr, QStringLiteral("年")));
    labels->addWidget(yf);
    labels->addWidget(makeLabel(this, nullptr, QStringLiteral("月")));
    labels->addWidget(rq);
    labels->addWidget(makeLabel(this, nullptr, QStringLiteral("日")));
    labels->addStretch();

    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    Calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setNavigationBarVisible(false);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setGridVisible(true);
    // Runs before selectionChanged is connected, so the constructor fills the labels itself at its
    // end.
    setSelectedDate(QDate::currentDate());

    prioryear = makeButton(this, "prioryear", QStringLiteral("上年&P"));
    nextyear = makeButton(this, "nextyear", QStringLiteral("下年&N"));
    PrevMonthBtn = makeButton(this, "PrevMonthBtn", QStringLiteral("上月&S"));
    NextMonthBtn = makeButton(this, "NextMonthBtn", QStringLiteral("下月&X"));
    // A click thus leaves the focus in the calendar, where the arrow keys go on working.
    for (QPushButton *b : {prioryear, nextyear, PrevMonthBtn, NextMonthBtn})
        b->setFocusPolicy(Qt::NoFocus);   // speed buttons take no focus
    auto *steps = new QHBoxLayout;
    steps->addWidget(prioryear);
    steps->addWidget(nextyear);
    steps->addWidget(PrevMonthBtn);
    steps->addWidget(NextMonthBtn);

    OKBtn = makeButton(this, "OKBtn", QStringLiteral("确定&Y"));
    OKBtn->setDefault(true);
    cancelBtn = makeButton(this, "cancelBtn", QStringLiteral("关闭&C "));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(cancelBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(Calendar);
    layout->addLayout(steps);
    layout->addLayout(buttons);

    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TBrDateForm::showLabels);
    // A double click or Enter on a day takes the same path as the confirm button.
    connect(Calendar, &QCalendarWidget::activated, OKBtn, &QPushButton::click);
    connect(prioryear, &QPushButton::clicked, this, [this] { stepYears(-1); });
    connect(nextyear, &QPushButton::clicked, this, [this] { stepYears(1); });
    connect(PrevMonthBtn, &QPushButton::clicked, this, [this] { stepMonths(-1); });
    connect(NextMonthBtn, &QPushButton::clicked, this, [this] { stepMonths(1); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancelBtn, &QPushButton::clicked, this, &TBrDateForm::reject);
    showLabels();
}

QDate TBrDateForm::SelectedDate() const
{
    return Calendar->selectedDate();
}

void TBrDateForm::setSelectedDate(const QDate &date)
{
    Calendar->setSelectedDate(date);
    Calendar->setCurrentPage(date.year(), date.month());
}

// QDialog::reject() would end the dialog with 0; this override makes the result mrCancel.
void TBrDateForm::reject()
{
    done(mrCancel);
}

void TBrDateForm::stepYears(int years)
{
    // QDate::addYears keeps month and day; 29 February becomes 28 February in a common year.
    setSelectedDate(SelectedDate().addYears(years));
}

// A shortened day is not remembered: from 31 March one step forward gives 30 April, and one step
// back from there gives 30 March.
void TBrDateForm::stepMonths(int months)
{
    // The day stays, or becomes the last day of a shorter target month.
    setSelectedDate(SelectedDate().addMonths(months));
}

void TBrDateForm::showLabels()
{
    const QDate d = SelectedDate();
    nf->setText(QString::number(d.year()));
    yf->setText(QString::number(d.month()));
    rq->setText(QString::number(d.day()));
}

// Centres the window after the base class has handled the event, so this position wins.
// availableGeometry() leaves out areas reserved by task bars and panels.
void TBrDateForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = this->screen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    showLabels();
    Calendar->setFocus();
}

// Enter with no child focused only moves the focus to OKBtn, so a second Enter is needed to
// confirm. Other keys go to the base class, where Escape calls reject().
void TBrDateForm::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (!focusWidget() || focusWidget() == this)) {
        OKBtn->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The dialog opens on today's date, whatever the box holds. On any result but mrOk the box keeps
// its text and `next` gets no focus.
int PickDateInto(QWidget *owner, QLineEdit *box, QWidget *next)
{
    auto *dialog = new TBrDateForm(owner);
    BrDateForm = dialog;
    const int result = dialog->exec();
    const QDate chosen = dialog->SelectedDate();
    BrDateForm = nullptr;
    delete dialog;
    if (result == mrOk) {
        // setText() emits textChanged but not textEdited, so slots on the latter do not run for a
        // picked date.
        box->setText(chosen.toString(QStringLiteral("yyyy-MM-dd")));
        if (next)
            next->setFocus();
    }
    return result;
}

void BindDateButton(QLineEdit *box, QAbstractButton *button, bool shownWithFocus, QWidget *next)
{
    // The caption has to be set before the fitting below, which sizes the button by it.
    if (button->text().isEmpty())
        button->setText(QStringLiteral(">>>"));
    FitFieldButton(button);
    if (shownWithFocus)
        ShowWithFocus(box, button);
    QPointer<QLineEdit> boxRef(box);
    QPointer<QWidget> nextRef(next);
    // The box is the context object, so the connection ends with it. nextRef turns null if that
    // widget is destroyed first, and the focus is then not moved.
    QObject::connect(button, &QAbstractButton::clicked, box, [boxRef, nextRef, button, shownWithFocus] {
        if (!boxRef)
            return;
        PickDateInto(boxRef->window(), boxRef, nextRef);
        // Runs after a cancelled dialog too.
        if (shownWithFocus)
            button->hide();
    });
}
