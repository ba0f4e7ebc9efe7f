/*
 * Turns the add dialog into the modify dialog by choosing the protected constructor; the name and
 * caption set here replace those of the base.
 */
#include "masterdata/staff/xggzdj.h"

TFormxggzdj::TFormxggzdj(QWidget *parent) : TFormxzgzdj(parent, true) {
    setObjectName(QStringLiteral("Formxggzdj"));
    setCaption(QStringLiteral("修改工价"));
}
