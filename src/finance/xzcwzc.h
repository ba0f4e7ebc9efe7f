// Supplier payment entry dialog: records payments to suppliers one after another.
#pragma once
#include "finance/moneywindows.h"

class TFormxzcwzc : public TMoneyEntryDialog {
    Q_OBJECT
public:
    explicit TFormxzcwzc(QWidget *parent = nullptr);
    ~TFormxzcwzc() override;
};

extern TFormxzcwzc *Formxzcwzc;
