/*
 * Configures TStockedDialog with TFormyhpgl::spec() and true, then sets its caption.
 */
#include "xgyhpxx.h"

#include "masterdata/yhpgl.h"

TFormxgyhpxx::TFormxgyhpxx(QWidget *parent) : TStockedDialog(TFormyhpgl::spec(), true, parent)
{
    setCaption(QStringLiteral("修改易耗品"));
}
