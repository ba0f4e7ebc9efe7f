#include "xgclxx.h"

#include "masterdata/yclgl.h"

TFormxgclxx::TFormxgclxx(QWidget *parent) : TStockedDialog(TFormyclgl::spec(), true, parent)
{
    setCaption(QStringLiteral("Formxgclxx"));
}
