// Reader of Excel 97-2003 workbooks (.xls): the cells of the first sheet as text.
#pragma once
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
class TXlsSheet {
public:
    TXlsSheet() = default;
    TXlsSheet(const QString &name, QVector<QStringList> rows, int columns)
        : m_name(name), m_rows(std::move(rows)), m_columns(columns) {}

    QString name() const { return m_name; }
    // One past the last row that holds text: rows 0 .. rowCount()-1, blank rows between included.
    int rowCount() const { return m_rows.size(); }
    int columnCount() const { return m_columns; }
    QString cell(int row, int col) const;

private:
    QString m_name;
    QVector<QStringList> m_rows;
    int m_columns = 0;
};

namespace XlsReader {
// Reads the first sheet of the workbook; throws XlsReadError when it cannot.
TXlsSheet readFirstSheet(const QString &path);
// Column letter of a 0-based column index ("A", "B", ...).
QString columnLetter(int col);
}
