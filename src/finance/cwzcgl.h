// Supplier payments journal: the payments to suppliers of a period, their total, new, delete, export and list print.
#pragma once
#include "finance/moneywindows.h"
#include "common/windowvariable.h"

class TFormcwzcgl;
extern TFormcwzcgl *Formcwzcgl;

class TFormcwzcgl : public TWindowVariable<TFormcwzcgl, &Formcwzcgl, TMoneyJournal> {
    Q_OBJECT
public:
    explicit TFormcwzcgl(QWidget *parent = nullptr);
};
