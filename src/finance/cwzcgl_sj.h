// Driver payments journal: the payments to drivers of a period, their total, new, delete, payment voucher, export and list print.
#pragma once
#include "finance/moneywindows.h"

class TFormcwzcgl_sj : public TMoneyJournal {
    Q_OBJECT
public:
    explicit TFormcwzcgl_sj(QWidget *parent = nullptr);
    ~TFormcwzcgl_sj() override;
protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TFormcwzcgl_sj *Formcwzcgl_sj;
