// Driver freight detail query: every freight row of a period for a plate or driver, with the footer total.
#pragma once
#include "common/windowvariable.h"
#include "finance/freightquery.h"

class TFormsjyfcx;
extern TFormsjyfcx *Formsjyfcx;

class TFormsjyfcx : public TWindowVariable<TFormsjyfcx, &Formsjyfcx, TFreightQuery> {
    Q_OBJECT
public:
    explicit TFormsjyfcx(QWidget *parent = nullptr);
};
