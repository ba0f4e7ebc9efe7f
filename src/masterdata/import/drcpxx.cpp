/*
 * Writes one s_spmcb row and its s_ypkcb stock row for each sheet row that has a code, and offers
 * that import as a dialog. importRows checks the header, opens the transaction and calls the
 * lambda with the trimmed column A as code. The window passes its progress callback through as
 * step and reopens dbhouse->qspxxcx after a successful import.
 */
#include "masterdata/import/drcpxx.h"

#include "common/pinyin.h"
#include "data/dbware.h"
#include "masterdata/stores/savepatterns.h"

using namespace RegisterImport;

int ImportBrickProducts(const TXlsSheet &sheet, const Step &step) {
    return importRows(sheet, layout(Kind::BrickProducts), [](const TXlsSheet &s, int row, const QString &code) {
        const QString name = text(s, row, 1), model = text(s, row, 2), unit = text(s, row, 3);
        // Deleting by code first also settles duplicates within one sheet: if two rows carry the
        // same code, the later row's values remain, yet both count as imported.
        SavePattern::remove(QStringLiteral("s_spmcb"), {{"spbh", code}});
        SavePattern::insert(QStringLiteral("s_spmcb"), {{"spbh", code},
                                                        {"spmc", name},
                                                        {"xhgg", model},
                                                        {"dw", unit},
                                                        {"pyzjh", PinyinInitials(name)},
                                                        {"jhdj", 0.0},
                                                        {"bzsm", text(s, row, 4)}});
        writeStockRow(QStringLiteral("s_ypkcb"), {{"spbh", code}}, {{"spmc", name}, {"xhgg", model}, {"dw", unit}},
                      {{"rksl", 0}, {"cksl", 0}, {"kcsl", 0}, {"kpsl", 0}});
    }, step);
}

TFormdrcpxx::TFormdrcpxx(QWidget *parent)
    : TImportWindow(Kind::BrickProducts, QStringLiteral("导入产品信息"), QStringLiteral("导入产品记录"),
                    dbhouse->qspxxcx, [](const TXlsSheet &s, const Step &step) { return ImportBrickProducts(s, step); },
                    parent) {
    setObjectName(QStringLiteral("Formdrcpxx"));
}
