// Driver freight detail query: every freight row of a period for a plate or driver, with the footer total.
#pragma once
#include "finance/freightquery.h"

class TFormsjyfcx : public TFreightQuery {
    Q_OBJECT
public:
    explicit TFormsjyfcx(QWidget *parent = nullptr);
    ~TFormsjyfcx() override;

protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TFormsjyfcx *Formsjyfcx;
