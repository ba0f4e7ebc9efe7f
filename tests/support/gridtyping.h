// Typing into a data grid as an operator does.
#pragma once
#include <QString>

class TDBGrid;

namespace GridTyping {
// Selects the cell, types the text (the first key opens the cell's editor), presses Enter
// and lets the editor commit and close.
void typeCell(TDBGrid *grid, int row, int column, const QString &text);
// The text a grid shows in a row for a field.
QString cell(TDBGrid *grid, int row, const QString &field);
} // namespace GridTyping
