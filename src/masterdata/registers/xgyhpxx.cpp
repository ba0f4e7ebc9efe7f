/*
 * Builds the modify form from the yhpgl definition; true selects modifying.
 */
#include "xgyhpxx.h"

#include "masterdata/registers/yhpgl.h"

TFormxgyhpxx::TFormxgyhpxx(QWidget *parent) : TStockedDialog(TFormyhpgl::def(), true, parent)
{
    setCaption(QStringLiteral("修改易耗品"));
}
