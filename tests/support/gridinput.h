// Typing into a data grid as an operator does, and reading its cells by field or as drawn.
#pragma once
#include <QColor>
#include <QString>

class TDBGrid;

// Selects the cell, types the text (the first key opens the cell's editor) and presses Enter.
void typeCell(TDBGrid *g, int row, int col, const QString &text);
// The text a cell of the field's column shows.
QString cell(TDBGrid *g, int row, const QString &field);
// How many pixels of the row, as the grid draws it now, are of about the colour (text
// drawn in that colour, for example).
int pixelsOfColour(TDBGrid *g, int row, const QColor &colour);
