// Field buttons: the ">>>" button at the right end of a field that opens the date dialog or a pick-list.
#pragma once

class QAbstractButton;

// Little side padding, and as wide as the caption needs in the button's own font.
void FitFieldButton(QAbstractButton *button);
