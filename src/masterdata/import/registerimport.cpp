/*
 * Holds the column layouts of the importable registers and the row loop they share. importRows()
 * refuses a sheet that fails checkLayout(), then calls the register's writer for each row with a
 * code inside one transaction, so a workbook is stored whole or not at all. Failures leave as
 * ImportRefused for bad content or DbError for the rest, with the row named in the message.
 */
#include "masterdata/import/registerimport.h"

#include "data/Global.h"
#include "data/dbware.h"
#include "platform/dataset.h"

#include <QDir>
#include <QRegularExpression>

namespace RegisterImport {

// The layouts are static because callers keep the returned reference; TImportWindow holds it for
// its whole life.
const ImportLayout &layout(Kind kind) {
    static const QStringList product = {QStringLiteral("产品编号"), QStringLiteral("产品名称"),
                                        QStringLiteral("型号规格"), QStringLiteral("单位"),
                                        QStringLiteral("备注说明")};
    static const ImportLayout products{QStringLiteral("产品记录导入格式"), QStringLiteral("产品记录导入格式.xls"), product};
    static const ImportLayout bricks{QStringLiteral("产品记录导入格式"), QStringLiteral("砖产品信息导入格式.xls"), product};
    static const ImportLayout employees{
        QStringLiteral("员工记录导入格式"), QStringLiteral("员工记录导入格式.xls"),
        {QStringLiteral("员工编号"), QStringLiteral("员工姓名"), QStringLiteral("联系电话"), QStringLiteral("职务"),
         QStringLiteral("基本工资"), QStringLiteral("入职日期"), QStringLiteral("备注说明")}};
    static const ImportLayout vehicles{QStringLiteral("车辆记录导入格式"), QStringLiteral("车辆记录导入格式.xls"),
                                       {QStringLiteral("车牌号"), QStringLiteral("备注说明")}};
    switch (kind) {
    case Kind::Products: return products;
    case Kind::BrickProducts: return bricks;
    case Kind::Employees: return employees;
    // Vehicles leaves the switch for the final return, which also gives every path a value.
    case Kind::Vehicles: break;
    }
    return vehicles;
}

QList<Kind> allKinds() { return {Kind::Products, Kind::BrickProducts, Kind::Employees, Kind::Vehicles}; }

QString templateFolder() { return QDir(TGlobal::programDir()).filePath(QStringLiteral("导入模板")); }

QString text(const TXlsSheet &sheet, int row, int col) { return sheet.cell(row, col).trimmed(); }

QString checkLayout(const TXlsSheet &sheet, const ImportLayout &layout) {
    const QString advice = QStringLiteral("请参照导入模板“%1”编辑后再导入！").arg(layout.templateFile);
    if (sheet.rowCount() == 0)
        return QStringLiteral("所选工作簿的第一个工作表是空的，没有表头行，不能导入。") + advice;
    // Whitespace inside a caption is ignored as well, so "产品 编号" in the sheet matches "产品编号". Only
    // the sheet's text is squeezed, hence the captions in layout() must be written without spaces.
    auto squeeze = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    // Only the columns named in the layout are compared; further columns to the right are not
    // looked at.
    for (int c = 0; c < layout.captions.size(); ++c) {
        const QString found = text(sheet, 0, c);
        if (squeeze(found) != layout.captions.at(c))
            return QStringLiteral("所选工作表的格式与导入模板不符：第1行%1列应为“%2”，实为“%3”，没有导入任何记录。")
                       .arg(XlsReader::columnLetter(c), layout.captions.at(c),
                            found.isEmpty() ? QStringLiteral("空") : found) +
                   advice;
    }
    return QString();
}

int importRows(const TXlsSheet &sheet, const ImportLayout &layout, const RowWriter &writer, const Step &step) {
    const QString refused = checkLayout(sheet, layout);
    if (!refused.isEmpty()) throw ImportRefused(refused);
    int imported = 0;
    // Every early exit below is an exception that leaves before commit(), which undoes the rows
    // written so far.
    TTransaction tx(dbhouse->adoacccon);
    for (int row = 1; row < sheet.rowCount(); ++row) {
        const QString code = text(sheet, row, 0);
        // A row without a code is skipped, not refused, and neither counted nor reported as a
        // step.
        if (code.isEmpty()) continue;
        // A code of many thousand characters is named by its beginning.
        const QString shown = code.size() > 40 ? code.left(40) + QStringLiteral("…") : code;
        // row counts from 0 and spreadsheets from 1, so row 1, the first below the header, is
        // reported as 2. Code and error text go into one arg() call, so a "%3" inside the code is
        // not taken for a placeholder.
        const auto rowMessage = [&](const std::exception &e) {
            return QStringLiteral("第%1行（编号“%2”）无法导入，没有导入任何记录：%3")
                .arg(row + 1)
                .arg(shown, QString::fromUtf8(e.what()));
        };
        try {
            writer(sheet, row, code);
        } catch (const ConvertError &e) {
            // A value the register cannot take (too long, not a number): the sheet is refused.
            throw ImportRefused(rowMessage(e));
        } catch (const std::exception &e) {
            // This general handler must stay below the one for ConvertError, or value errors would
            // be reported as database errors too.
            throw DbError(rowMessage(e));
        }
        ++imported;
        if (step) step();
    }
    tx.commit();
    return imported;
}

} // namespace RegisterImport
