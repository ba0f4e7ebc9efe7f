// Driver payments journal: the payments to drivers of a period, their total, new, delete, payment voucher, export and list print.
#pragma once
#include "finance/moneywindows.h"
#include "common/windowvariable.h"

class TFormcwzcgl_sj;
extern TFormcwzcgl_sj *Formcwzcgl_sj;

class TFormcwzcgl_sj : public TWindowVariable<TFormcwzcgl_sj, &Formcwzcgl_sj, TMoneyJournal> {
    Q_OBJECT
public:
    explicit TFormcwzcgl_sj(QWidget *parent = nullptr);
};
