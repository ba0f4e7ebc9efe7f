// The company header every printed document carries.
#pragma once
#include <QString>

class TRowValues;

// The company's name, telephone and address, as the print buffers take them.
struct PrintCompany {
    QString gsmc, gsdh, gsdz;
    // Sets the print columns gsmc, gsdh and gsdz of a print row; returns the row.
    TRowValues &into(TRowValues &row) const;
};
// The company name, telephone and address of the settings (empty without settings).
PrintCompany companyFromSettings();
