// The company header every printed document carries.
#pragma once
#include <QString>

// The company's name, telephone and address, as the print buffers take them.
struct PrintCompany {
    QString gsmc, gsdh, gsdz;
};
// The company name, telephone and address of the settings (empty without settings).
PrintCompany companyFromSettings();
