// Product import window: products and their stock rows from an .xls workbook.
#pragma once
#include "masterdata/import/importwindow.h"

// Imports the sheet's rows into s_yhpmcb (replacing rows of the same code) and keeps
// each product's stock row in s_yhpkcb; one transaction. Returns the rows imported.
int ImportProducts(const TXlsSheet &sheet, const RegisterImport::Step &step = {});

class TFormdryhpxx : public TImportWindow {
    Q_OBJECT
public:
    explicit TFormdryhpxx(QWidget *parent = nullptr);
};
