// Receipts journal: the customer receipts of a period, their total, new, delete, voucher reprint, export and list print.
#pragma once
#include "finance/moneywindows.h"
#include "common/windowvariable.h"

class TFormcwszgl;
extern TFormcwszgl *Formcwszgl;

class TFormcwszgl : public TWindowVariable<TFormcwszgl, &Formcwszgl, TMoneyJournal> {
    Q_OBJECT
public:
    explicit TFormcwszgl(QWidget *parent = nullptr);
};
