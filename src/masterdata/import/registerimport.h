// Import of register rows from the first sheet of an .xls workbook: the column layouts,
// the check of a sheet against its layout and the shared steps of the four imports.
#pragma once
#include "masterdata/stores/savepatterns.h"
#include "platform/xlsreader.h"

#include <QString>
#include <QStringList>
#include <functional>

// One register's workbook layout: the header row's captions, column A first.
struct ImportLayout {
    QString formatName;     // the template's name, as the import window's link shows it
    QString templateFile;   // file name of the template workbook in "导入模板"
    QStringList captions;
};

namespace RegisterImport {

enum class Kind { Products, BrickProducts, Employees, Vehicles };
const ImportLayout &layout(Kind kind);
QList<Kind> allKinds();

// Folder of the template workbooks beside the program.
QString templateFolder();

// Empty when the sheet's header row carries the layout's captions; otherwise the
// message that tells the operator what does not match.
QString checkLayout(const TXlsSheet &sheet, const ImportLayout &layout);

// Called once per imported row (the progress bar).
using Step = std::function<void()>;

// The import of one register, as the four units implement it.
using RowWriter = std::function<void(const TXlsSheet &sheet, int row, const QString &code)>;

// Checks the layout (throws ImportRefused), then, in one transaction on the business
// database, hands every row 1 .. last row whose trimmed column A is not empty to the
// writer. Returns the number of rows imported. A database error rolls everything back
// and is rethrown with the row number.
int importRows(const TXlsSheet &sheet, const ImportLayout &layout, const RowWriter &writer, const Step &step);

// The trimmed text of a cell.
QString text(const TXlsSheet &sheet, int row, int col);

using SavePattern::writeStockRow;

} // namespace RegisterImport

// The sheet does not follow its layout: nothing was written.
class ImportRefused : public std::runtime_error {
public:
    explicit ImportRefused(const QString &msg) : std::runtime_error(msg.toStdString()) {}
};
