// Field buttons: the ">>>" button at the right end of a field that opens the date dialog or a pick-list.
//
// Every such button of the program is made or fitted here, so that they all look and
// behave alike:
//
//     BitBtn10 = MakeFieldButton(this, "BitBtn10");     // ">>>", as wide as its caption
//     ShowWithFocus(Edit21, BitBtn10);                  // shown while Edit21 has the focus
//
// The date helpers of the date dialog (BindDateButton) fit the buttons they bind.
#pragma once
#include <QString>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QWidget;

// A ">>>" button named after its component; Enter in the window does not press it.
QPushButton *MakeFieldButton(QWidget *parent, const QString &name, const QString &caption = QStringLiteral(">>>"));
// Little side padding, and as wide as the caption needs in the button's own font.
void FitFieldButton(QAbstractButton *button);
// Shows the button only while the field has the focus or the focus went to the button
// itself; hides it at once. The button keeps its place in the layout while hidden, so
// that the controls beside it stay put.
void ShowWithFocus(QLineEdit *field, QAbstractButton *button);
