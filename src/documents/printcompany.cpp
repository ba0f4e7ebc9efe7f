#include "documents/printcompany.h"

#include "data/Global.h"

PrintCompany companyFromSettings()
{
    PrintCompany c;
    if (GlobalSettings) {
        c.gsmc = GlobalSettings->value(QStringLiteral("s_gsmc"));
        c.gsdh = GlobalSettings->value(QStringLiteral("s_gsdh"));
        c.gsdz = GlobalSettings->value(QStringLiteral("s_gsdz"));
    }
    return c;
}
