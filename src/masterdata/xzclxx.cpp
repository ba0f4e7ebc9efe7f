/*
 * Configures TStockedDialog with TFormyclgl::spec() and false, then sets its caption.
 */
#include "xzclxx.h"

#include "masterdata/yclgl.h"

TFormxzclxx::TFormxzclxx(QWidget *parent) : TStockedDialog(TFormyclgl::spec(), false, parent)
{
    setCaption(QStringLiteral("新增原材料信息"));
}
