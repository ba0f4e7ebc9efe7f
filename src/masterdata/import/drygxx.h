// Employee import window: employees from an .xls workbook.
#pragma once
#include "masterdata/import/importwindow.h"

#include <QDate>
#include <QVariant>

// Imports the sheet's rows into jf_ygb (replacing rows of the same code, with pinyin
// initials; a wage that is not a number gives 0, a date of entry that is not a date
// gives today); one transaction. Returns the rows imported.
int ImportEmployees(const TXlsSheet &sheet, const RegisterImport::Step &step = {});

// The date of entry of an imported row: a yyyy-MM-dd date, with or without a time of
// day, or today when the text is empty or not a date.
QVariant ImportedEntryDate(const QString &text, const QDate &today = QDate::currentDate());

class TFormdrygxx : public TImportWindow {
    Q_OBJECT
public:
    explicit TFormdrygxx(QWidget *parent = nullptr);
};
