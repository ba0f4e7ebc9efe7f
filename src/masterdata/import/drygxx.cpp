/*
 * Converts sheet rows into jf_ygb records and replaces unusable wage and date cells with defaults
 * instead of refusing the workbook. The window starts ImportEmployees, importRows feeds its lambda
 * one row at a time inside a transaction, and ImportedEntryDate settles the date column.
 */
#include "masterdata/import/drygxx.h"

#include "common/pinyin.h"
#include "data/dbware.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/savepatterns.h"
#include "platform/datetext.h"
#include "platform/numformat.h"

using namespace RegisterImport;

QVariant ImportedEntryDate(const QString &text, const QDate &today) {
    const QVariant v = DateTimeFromText(text);
    return v.isValid() ? v : QVariant(today);
}

int ImportEmployees(const TXlsSheet &sheet, const Step &step) {
    // Read once before the loop, so the rows that fall back to today share one date even if the
    // import runs past midnight.
    const QDate today = QDate::currentDate();
    return importRows(sheet, layout(Kind::Employees), [today](const TXlsSheet &s, int row, const QString &code) {
        const QString name = text(s, row, 1);
        double wage = 0;
        // A failed parse sets 0 explicitly, so the stored wage does not depend on what
        // ParseDecimal left in the variable.
        if (!ParseDecimal(text(s, row, 4), &wage)) wage = 0;
        const SavePattern::Values v{{"ygbh", code},
                            {"ygxm", name},
                            {"pyzjh", PinyinInitials(name)},
                            {"lxdh", text(s, row, 2)},
                            {"zw", text(s, row, 3)},
                            {"jbgz", wage},
                            {"rzdrq", ImportedEntryDate(text(s, row, 5), today)},
                            {"bzsm", text(s, row, 6)}};
        SavePattern::remove(QStringLiteral("jf_ygb"), {{"ygbh", code}});
        SavePattern::insert(QStringLiteral("jf_ygb"), v);
    }, step);
}

TFormdrygxx::TFormdrygxx(QWidget *parent)
    : TImportWindow(Kind::Employees, QStringLiteral("员工信息导入"), QStringLiteral("导入员工记录"), dbhouse->qygcx,
                    [](const TXlsSheet &s, const Step &step) { return ImportEmployees(s, step); }, parent) {
    setObjectName(QStringLiteral("Formdrygxx"));
}
