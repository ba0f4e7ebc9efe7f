// Driver freight statistics: the freight of a period summed per vehicle, driver and kind, with the footer total.
#pragma once
#include "common/windowvariable.h"
#include "finance/freightquery.h"

class TFormsjyftj;
extern TFormsjyftj *Formsjyftj;

class TFormsjyftj : public TWindowVariable<TFormsjyftj, &Formsjyftj, TFreightQuery> {
    Q_OBJECT
public:
    explicit TFormsjyftj(QWidget *parent = nullptr);
};
