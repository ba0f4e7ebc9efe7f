// Export of a grid to a file in one of five formats (xls, txt, csv, htm, rtf).
//
// Each writer writes the titles of the visible columns, every row of the grid's dataset
// in the grid's order, and the footer row when the grid shows one. Rows are read from
// the dataset one at a time and written straight to the file; nothing is copied or built
// in memory first. Texts stay texts (codes with leading zeros keep them), numbers stay
// numbers. Encodings: .xls labels in GBK, named by the file's code-page record; .txt and
// .csv in UTF-8 with a byte-order mark; .htm in UTF-8 with its charset declared; .rtf in
// 7-bit with \uN escapes, on an A4 page that is turned to landscape when the table is wider
// than portrait and narrows the columns in proportion when it is wider still.
// Spreadsheet programs read formulas out of .txt and .csv files: a text that begins with
// =, +, -, @, a tab or a carriage return is written there with a leading apostrophe, so
// that it is shown and never run. In .csv a text that a spreadsheet program would take
// for a number or a date (a code such as 0012) is written as the formula ="0012", whose
// value is that text.
// Files are written under a temporary name and put in place only when complete.
#pragma once
#include <QString>
#include <QStringView>
#include <QStringList>
#include <QVector>

class QWidget;
class TByteSink;
class TDataSet;
class TDBGrid;

enum class GridFileFormat { Xls = 1, Txt, Csv, Htm, Rtf };

// One cell as the writers see it.
struct GridExportCell {
    enum Kind { Empty, Text, Integer, Number } kind = Empty;
    double value = 0;   // Integer and Number
    int decimals = -1;  // Integer and Number: the decimals the grid shows, -1 general
    QStringView text;   // Text: valid until the source reads its next row
    bool isNumber() const { return kind == Integer || kind == Number; }
    // Appends the number as the grid writes it, without thousands separators.
    void appendNumberText(QByteArray &out) const;
};

// The grid's contents as the writers read them: the titles and widths of the visible
// columns, the data rows straight from the grid's dataset, the footer row.
class GridExportSource {
public:
    explicit GridExportSource(TDBGrid *grid);

    const QStringList &titles() const { return m_titles; }
    const QVector<int> &widths() const { return m_widths; }  // screen pixels of the columns
    int columnCount() const { return int(m_titles.size()); }
    int rowCount() const;
    // The cells of data row `row`, one per visible column; their texts are views of the
    // dataset's (or the source's) texts, valid until the next row is read.
    void readRow(int row, QVector<GridExportCell> &cells) const;
    bool hasFooter() const { return !m_footer.isEmpty(); }
    const QVector<GridExportCell> &footer() const { return m_footer; }
    // The lines a file holds: the title line, the data rows and the footer.
    int lineCount() const { return 1 + rowCount() + (hasFooter() ? 1 : 0); }

    // At most `rows` data rows are written.
    void limitRows(int rows) { m_rowLimit = rows; }
    void dropFooter() { m_footer.clear(); }

private:
    struct Column {
        int field;        // index in the dataset, -1 when it has no such field
        int fieldType;
        int decimals;     // of the column's number picture, -1 general
        bool numeric;     // an integer or floating-point field: its texts are read as numbers
    };
    TDataSet *m_ds = nullptr;
    QStringList m_titles;
    QVector<int> m_widths;
    QVector<Column> m_columns;
    QVector<GridExportCell> m_footer;
    QStringList m_footerTexts;           // what the footer's cells view
    mutable QVector<QString> m_converted; // the texts of the row read that are not kept as such
    int m_rowLimit = -1;
};

// The writers; false when a write failed (out.errorString() says why) or, for xls, when
// the sheet cannot hold the lines.
bool WriteGridXls(const GridExportSource &src, TByteSink &out);
bool WriteGridTxt(const GridExportSource &src, TByteSink &out);
bool WriteGridCsv(const GridExportSource &src, TByteSink &out);
bool WriteGridHtm(const GridExportSource &src, TByteSink &out);
bool WriteGridRtf(const GridExportSource &src, TByteSink &out);
// Writes the grid to a file in the format: a temporary file put in place when complete.
// False with *error (the reason) when it could not be written; an earlier file of that
// name stays.
bool WriteGridFile(const GridExportSource &src, GridFileFormat f, const QString &path, QString *error);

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
