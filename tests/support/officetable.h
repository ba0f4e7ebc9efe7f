// Reading back a file the program exported the way LibreOffice opens it: soffice
// converts it headless to a flat ODF file, whose first table is read cell by cell.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace OfficeTable {
// True when soffice is installed.
bool available();
// The rows of the first table of the file as LibreOffice reads it with the import
// filter (empty: the one LibreOffice picks). Each cell is written as its type and
// text: "s:0012" a text, "n:1234.5" a number (its value), "" an empty cell or an
// empty text; trailing empty cells are left out. asText converts to a document (the
// word processor's table), otherwise to a spreadsheet. On failure the rows are empty
// and *error says why.
QVector<QStringList> read(const QString &file, const QString &inFilter, bool asText, QString *error);
} // namespace OfficeTable
