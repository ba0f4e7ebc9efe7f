// Brick product import window: brick products and their stock rows from an .xls workbook.
#pragma once
#include "masterdata/import/importwindow.h"

// Imports the sheet's rows into s_spmcb (replacing rows of the same code, with pinyin
// initials and jhdj 0) and keeps each product's stock row in s_ypkcb; one transaction.
int ImportBrickProducts(const TXlsSheet &sheet, const RegisterImport::Step &step = {});

class TFormdrcpxx : public TImportWindow {
    Q_OBJECT
public:
    explicit TFormdrcpxx(QWidget *parent = nullptr);
};
