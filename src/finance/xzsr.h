// Receipt entry dialog: records customer receipts one after another, previews the receipt voucher.
#pragma once
#include "finance/moneywindows.h"
#include "common/windowvariable.h"

class TFormxzsr;
extern TFormxzsr *Formxzsr;

class TFormxzsr : public TWindowVariable<TFormxzsr, &Formxzsr, TMoneyEntryDialog, TWindowHeld::UntilFreed> {
    Q_OBJECT
public:
    explicit TFormxzsr(QWidget *parent = nullptr);
};
