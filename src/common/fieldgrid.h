// Field grid of the document windows and dialogs: labels and fields in a grid, each field in a cell of its own beside its ">>>" buttons.
//
//     auto *grid = new TFieldGrid(this);
//     mainLayout->addLayout(grid);
//     Edit1 = grid->addField(0, 0, "Edit1", "日期", 110);        // label in column 0, field in 1
//     BitBtn12 = grid->addDateButton(Edit1, "BitBtn12", Edit21);  // the date dialog, then Edit21
//     BitBtn10 = grid->addFieldButton(Edit21, "BitBtn10", true);  // shown while Edit21 has the focus
#pragma once
#include <QGridLayout>
#include <QHash>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

class TFieldGrid : public QGridLayout {
public:
    explicit TFieldGrid(QWidget *owner);

    // A label at (row, column) and the field in the cell to its right, spanning `span`
    // grid columns; width 0: the field stretches.
    QLineEdit *addField(int row, int column, const QString &name, const QString &label, int width = 0, int span = 1);
    QComboBox *addComboField(int row, int column, const QString &name, const QString &label, int width = 0);
    // A ">>>" button at the right end of a field, shown only while the field has the
    // focus when shownWithFocus.
    QPushButton *addFieldButton(QLineEdit *field, const QString &name, bool shownWithFocus);
    // The date button of a field: the date dialog, then the focus to `next`.
    QPushButton *addDateButton(QLineEdit *field, const QString &name, QWidget *next, bool shownWithFocus = false);

    static void markPickField(QLineEdit *field);       // aqua: typed text searches a register
    static void markReadOnlyField(QLineEdit *field);   // read-only, light grey
    // A read-only field shows the beginning of what the program writes into it.
    static void showFromStart(QLineEdit *field);
    // A field that grows to show the whole of every text written into it (a document
    // number), in whatever font the system gives it.
    static void widenToText(QLineEdit *field);

private:
    QWidget *m_owner;
    QHash<QLineEdit *, QHBoxLayout *> m_boxes;   // the cell of each field, for its buttons
};
