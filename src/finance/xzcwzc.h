// Supplier payment entry dialog: records payments to suppliers one after another.
#pragma once
#include "finance/moneywindows.h"
#include "common/windowvariable.h"

class TFormxzcwzc;
extern TFormxzcwzc *Formxzcwzc;

class TFormxzcwzc : public TWindowVariable<TFormxzcwzc, &Formxzcwzc, TMoneyEntryDialog, TWindowHeld::UntilFreed> {
    Q_OBJECT
public:
    explicit TFormxzcwzc(QWidget *parent = nullptr);
};
