/*
 * Builds the modify form from the raw materials definition; true selects modifying.
 */
#include "xgclxx.h"

#include "masterdata/registers/yclgl.h"

TFormxgclxx::TFormxgclxx(QWidget *parent) : TStockedDialog(TFormyclgl::def(), true, parent)
{
    setCaption(QStringLiteral("Formxgclxx"));
}
