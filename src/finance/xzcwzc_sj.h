// Driver payment entry dialog: records payments to drivers one after another.
#pragma once
#include "finance/moneywindows.h"

class TFormxzcwzc_sj : public TMoneyEntryDialog {
    Q_OBJECT
public:
    explicit TFormxzcwzc_sj(QWidget *parent = nullptr);
    ~TFormxzcwzc_sj() override;
};

extern TFormxzcwzc_sj *Formxzcwzc_sj;
