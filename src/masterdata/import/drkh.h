// Vehicle import window: own vehicles from an .xls workbook.
#pragma once
#include "masterdata/import/importwindow.h"

// Imports the sheet's rows into w_clxxb (replacing rows of the same plate, tare weight 0);
// one transaction. Returns the rows imported.
int ImportVehicles(const TXlsSheet &sheet, const RegisterImport::Step &step = {});

class TFormdrkh : public TImportWindow {
    Q_OBJECT
public:
    explicit TFormdrkh(QWidget *parent = nullptr);
};
