// Driver payment entry dialog: records payments to drivers one after another.
#pragma once
#include "finance/moneywindows.h"
#include "common/windowvariable.h"

class TFormxzcwzc_sj;
extern TFormxzcwzc_sj *Formxzcwzc_sj;

class TFormxzcwzc_sj : public TWindowVariable<TFormxzcwzc_sj, &Formxzcwzc_sj, TMoneyEntryDialog, TWindowHeld::UntilFreed> {
    Q_OBJECT
public:
    explicit TFormxzcwzc_sj(QWidget *parent = nullptr);
};
