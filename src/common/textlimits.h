// The most characters the edits of the shared bases take (see data/columnlengths.h): every
// edit at most its column's length, every search box a length both engines accept. A paste
// of a longer text keeps its beginning, as an edit with a maximum length does.
#pragma once
#include "data/columnlengths.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace TextLimits {

void limit(QLineEdit *edit, int length = ColumnLengths::TextLimit);
// The text of an editable drop-down box; a box that is not editable takes only its items.
void limit(QComboBox *box, int length = ColumnLengths::TextLimit);
// A memo keeps the first `length` characters of whatever is typed or pasted.
void limit(QPlainTextEdit *memo, int length = ColumnLengths::TextLimit);
// The length of the column (TextLimit for a column the schema does not know as text).
void limitToColumn(QLineEdit *edit, const QString &table, const QString &column);
int columnLength(const QString &table, const QString &column);

} // namespace TextLimits
