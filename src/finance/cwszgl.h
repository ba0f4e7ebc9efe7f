// Receipts journal: the customer receipts of a period, their total, new, delete, voucher reprint, export and list print.
#pragma once
#include "finance/moneywindows.h"

class TFormcwszgl : public TMoneyJournal {
    Q_OBJECT
public:
    explicit TFormcwszgl(QWidget *parent = nullptr);
    ~TFormcwszgl() override;
protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TFormcwszgl *Formcwszgl;
