// Driver freight statistics: the freight of a period summed per vehicle, driver and kind, with the footer total.
#pragma once
#include "finance/freightquery.h"

class TFormsjyftj : public TFreightQuery {
    Q_OBJECT
public:
    explicit TFormsjyftj(QWidget *parent = nullptr);
    ~TFormsjyftj() override;

protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TFormsjyftj *Formsjyftj;
