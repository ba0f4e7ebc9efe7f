// Minimal writer of Excel 97-2003 workbooks (BIFF8 in a compound document): one sheet of
// text, number and date cells. Makes the import templates, the test workbooks and the
// export of a prepared report.
#pragma once
#include <QDate>
#include <QMap>
#include <QPair>
#include <QString>
#include <QByteArray>
#include <QStringList>

class TBiff8Workbook {
public:
    explicit TBiff8Workbook(const QString &sheetName = QStringLiteral("Sheet1"));

    // A text cell; a cell holds at most 32767 characters.
    void setText(int row, int col, const QString &text);
    void setNumber(int row, int col, double value);
    // A number shown in an Excel number format such as "0.00" or "#,##0.00" (empty: General).
    void setNumber(int row, int col, double value, const QString &format);
    void setDate(int row, int col, const QDate &date);
    // A cell with formatting only (stored as a blank cell record).
    void setBlank(int row, int col);
    // Marks the code column (A) as text-formatted, as a template does for codes with leading zeros.
    void setTextColumn(int col) { m_textColumns << col; }
    // Width of a column in characters of the default font.
    void setColumnWidth(int col, double characters);

    // The whole file.
    QByteArray toBytes() const;
    // Writes the file; false when it cannot be written.
    bool save(const QString &path) const;

private:
    enum class Kind { Text, Number, Date, Blank };
    struct Cell {
        Kind kind;
        QString text;
        double number = 0;
        int format = -1;   // number cells: index into m_formats, -1 General
    };
    QByteArray workbookStream() const;
    QString m_sheetName;
    QMap<QPair<int, int>, Cell> m_cells;   // (row, col) -> cell, in row order
    QList<int> m_textColumns;
    QStringList m_formats;            // the number formats the cells use
    QMap<int, double> m_widths;       // column -> width in characters
};
