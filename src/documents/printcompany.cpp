/*
 * Reads the company's three settings into a plain struct and sets them as columns of a print row.
 */
#include "documents/printcompany.h"

#include "common/linebuffer.h"
#include "data/Global.h"

TRowValues &PrintCompany::into(TRowValues &row) const
{
    return row.set(QStringLiteral("gsmc"), gsmc).set(QStringLiteral("gsdh"), gsdh).set(QStringLiteral("gsdz"), gsdz);
}

PrintCompany companyFromSettings()
{
    PrintCompany c;
    // Without settings the three texts stay empty, and into still sets the columns.
    if (GlobalSettings) {
        c.gsmc = GlobalSettings->value(QStringLiteral("s_gsmc"));
        c.gsdh = GlobalSettings->value(QStringLiteral("s_gsdh"));
        c.gsdz = GlobalSettings->value(QStringLiteral("s_gsdz"));
    }
    return c;
}
