/*
 * Builds the add form from the raw materials definition; false selects adding.
 */
#include "xzclxx.h"

#include "masterdata/registers/yclgl.h"

TFormxzclxx::TFormxzclxx(QWidget *parent) : TStockedDialog(TFormyclgl::def(), false, parent)
{
    setCaption(QStringLiteral("新增原材料信息"));
}
