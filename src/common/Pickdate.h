// Date dialog: the modal calendar through which date boxes are filled.
#pragma once
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QAbstractButton;
class QPushButton;

class TBrDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TBrDateForm(QWidget *owner = nullptr);

    // The calendar's date (no time part); read it after the dialog returned mrOk.
    QDate SelectedDate() const;
    void setSelectedDate(const QDate &date);

    QCalendarWidget *Calendar;
    QLabel *nf, *yf, *rq;
    QPushButton *prioryear, *nextyear, *PrevMonthBtn, *NextMonthBtn, *OKBtn, *cancelBtn;

public slots:
    void reject() override;   // "关闭" and Escape: mrCancel

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void stepYears(int years);
    void stepMonths(int months);
    void showLabels();
};

// The dialog's one global reference, set by the caller while the dialog is open.
extern TBrDateForm *BrDateForm;

// Shows the date dialog owned by `owner`; on mrOk writes the chosen date into the box as
// yyyy-MM-dd and moves the focus to `next` when given. Returns the dialog's modal result.
int PickDateInto(QWidget *owner, QLineEdit *box, QWidget *next = nullptr);

// Binds a ">>>" button to a date box: clicking it runs PickDateInto. The button is
// fitted to its caption as every field button is (common/fieldbutton.h). With
// shownWithFocus the button is hidden at rest, shown while the box has the focus,
// hidden again when the focus leaves for anything but the button, and after the dialog;
// its place in the layout is kept while it is hidden.
void BindDateButton(QLineEdit *box, QAbstractButton *button, bool shownWithFocus,
                    QWidget *next = nullptr);
