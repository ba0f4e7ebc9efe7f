/*
 * Builds the product add dialog from the same definition the product list uses.
 */
#include "xzyhp.h"

#include "masterdata/registers/yhpgl.h"

TFormxzyhp::TFormxzyhp(QWidget *parent) : TStockedDialog(TFormyhpgl::def(), false, parent)
{
    setCaption(QStringLiteral("新增易耗品"));
}
