// Typing into a data grid as an operator does, and reading its cells by field.
#pragma once
#include <QString>

class TDBGrid;

// Selects the cell, types the text (the first key opens the cell's editor) and presses Enter.
void typeCell(TDBGrid *g, int row, int col, const QString &text);
// The text a cell of the field's column shows.
QString cell(TDBGrid *g, int row, const QString &field);
