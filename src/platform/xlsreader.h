// Reader of Excel 97-2003 workbooks (.xls): the cells of the first sheet as text.
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

// The workbook could not be read; the message says why, in the operator's words.
class XlsReadError : public std::runtime_error {
public:
    explicit XlsReadError(const QString &msg) : std::runtime_error(msg.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The cells of one sheet, read in full. Every cell reads as text: texts as stored,
// integers and numbers in general format, dates as yyyy-MM-dd (with " HH:mm:ss" when
// they carry a time of day); a cell that holds nothing, or lies outside the sheet, reads "".
// Only cells that hold text are kept, so a sheet costs memory by what it holds.
class TXlsSheet {
public:
    TXlsSheet() = default;
    TXlsSheet(const QString &name, const QVector<QStringList> &rows, int columns);

    QString name() const { return m_name; }
    // One past the last row that holds text: rows 0 .. rowCount()-1, blank rows between included.
    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columns; }
    QString cell(int row, int col) const;

private:
    friend struct TXlsSheetBuilder;
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    QString m_name;
    QHash<quint64, QString> m_cells;
    int m_rowCount = 0;
    int m_columns = 0;
};

namespace XlsReader {
// Reads the first sheet of the workbook; throws XlsReadError when it cannot: also when
// the sheet claims more rows or columns than an .xls sheet has or than a file of its size
// can hold (a damaged or crafted size record), and when memory runs out.
TXlsSheet readFirstSheet(const QString &path);
// Column letter of a 0-based column index ("A", "B", ...).
QString columnLetter(int col);
}
