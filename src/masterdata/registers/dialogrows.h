// Small layout aids for the register dialogs: a button beside a box, a hidden row.
#pragma once
#include <QString>

class QDialog;
class QPushButton;
class QWidget;

namespace DialogRows {
// Puts a new button at the right of a box of the dialog's form.
QPushButton *addButtonBeside(QDialog *dialog, QWidget *field, const QString &name, const QString &text);
// Hides or shows a box of the dialog's form together with its label.
void setRowVisible(QDialog *dialog, QWidget *field, bool visible);
}
