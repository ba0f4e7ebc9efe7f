/*
 * Turns each sheet row with a plate in column A into a new w_clxxb row through importRows, and
 * offers that import as a dialog that reopens dbhouse->qclgl afterwards.
 */
#include "masterdata/import/drkh.h"

#include "data/dbware.h"
#include "masterdata/stores/savepatterns.h"

using namespace RegisterImport;

int ImportVehicles(const TXlsSheet &sheet, const Step &step) {
    return importRows(sheet, layout(Kind::Vehicles), [](const TXlsSheet &s, int row, const QString &plate) {
        // The old row goes first, so a pz value stored earlier for this plate is back at 0 after
        // the import.
        SavePattern::remove(QStringLiteral("w_clxxb"), {{"cphm", plate}});
        SavePattern::insert(QStringLiteral("w_clxxb"), {{"cphm", plate}, {"pz", 0.0}, {"bzsm", text(s, row, 1)}});
    }, step);
}

TFormdrkh::TFormdrkh(QWidget *parent)
    : TImportWindow(Kind::Vehicles, QStringLiteral("导入车辆记录"), QStringLiteral("导入车辆记录"), dbhouse->qclgl,
                    [](const TXlsSheet &s, const Step &step) { return ImportVehicles(s, step); }, parent) {
    setObjectName(QStringLiteral("Formdrkh"));
}
