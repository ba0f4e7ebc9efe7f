/*
 * Reuses the employee add dialog in its modify form; the name and caption set here replace those
 * the base constructor has set.
 */
#include "masterdata/staff/xgyg.h"

TFormxgyg::TFormxgyg(QWidget *parent) : TFormxzyg(parent, true) {
    setObjectName(QStringLiteral("Formxgyg"));
    setCaption(QStringLiteral("修改员工"));
}
