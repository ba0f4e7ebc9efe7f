// Receipt entry dialog: records customer receipts one after another, previews the receipt voucher.
#pragma once
#include "finance/moneywindows.h"

class TFormxzsr : public TMoneyEntryDialog {
    Q_OBJECT
public:
    explicit TFormxzsr(QWidget *parent = nullptr);
    ~TFormxzsr() override;
};

extern TFormxzsr *Formxzsr;
