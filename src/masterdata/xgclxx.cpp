/*
 * Configures TStockedDialog with TFormyclgl::def() and true, then sets its caption.
 */
#include "xgclxx.h"

#include "masterdata/yclgl.h"

TFormxgclxx::TFormxgclxx(QWidget *parent) : TStockedDialog(TFormyclgl::def(), true, parent)
{
    setCaption(QStringLiteral("Formxgclxx"));
}
