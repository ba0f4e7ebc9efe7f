// Export of a grid to a file in one of five formats (xls, txt, csv, htm, rtf).
//
// Each writer writes the titles of the visible columns, every row of the grid's dataset
// in the grid's order, and the footer row when the grid shows one. Texts stay texts
// (codes with leading zeros keep them), numbers stay numbers. Encodings: .xls labels,
// .txt and .csv in GBK (the code page the Chinese spreadsheet programs read them with);
// .htm in UTF-8 with its charset declared; .rtf in 7-bit with \uN escapes.
// Files are written under a temporary name and put in place only when complete.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;
class QWidget;
class TDBGrid;

enum class GridFileFormat { Xls = 1, Txt, Csv, Htm, Rtf };

// The grid's contents as the writers see them.
struct GridTableCell {
    bool number = false;   // a number cell (amounts, quantities, sums)
    bool integer = false;  // a number of an integer field or a count
    double value = 0;
    QString text;          // the text written for it
    bool empty() const { return !number && text.isEmpty(); }
};
struct GridTable {
    QStringList titles;
    QVector<int> widths;                       // screen pixels of the columns
    QVector<QVector<GridTableCell>> rows;
    QVector<QVector<GridTableCell>> footers;   // none or one row
};
GridTable GridTableOf(TDBGrid *grid);

// The writers; false when the device refused a write (xls: too many rows as well).
bool WriteGridXls(const GridTable &t, QIODevice *out);
bool WriteGridTxt(const GridTable &t, QIODevice *out);
bool WriteGridCsv(const GridTable &t, QIODevice *out);
bool WriteGridHtm(const GridTable &t, QIODevice *out);
bool WriteGridRtf(const GridTable &t, QIODevice *out);
// Writes the table to a file in the format: a temporary file put in place when complete.
// False with *error when it could not be written; an earlier file of that name stays.
// A name with a NUL character is refused (the file system would cut it there).
bool WriteGridFile(const GridTable &t, GridFileFormat f, const QString &path, QString *error);

// The save dialog's filter and the extension of each entry.
QString SaveGridFilter();
QString SaveGridExtension(int filterIndex);
// The file name by the extension rule: when the last three characters (case ignored)
// are not the extension, "." and the extension are appended.
QString SaveGridFileName(const QString &name, int filterIndex);

// The "导出Excel" export of the query windows: asks for the file and its format, writes
// the grid's titles, rows and footer, reports and opens the file's folder.
void SaveGridToFile(TDBGrid *grid, QWidget *owner = nullptr);

// The employee list's export of its plain grid: the original drove the spreadsheet
// program by automation; here the same sheet (visible columns side by side, the titles
// in the first row, one row per record) is written by our own .xls writer and then
// opened with the desktop's program for .xls files.
void ExportGridToExcelApp(TDBGrid *grid);
