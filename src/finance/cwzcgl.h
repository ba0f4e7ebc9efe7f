// Supplier payments journal: the payments to suppliers of a period, their total, new, delete, export and list print.
#pragma once
#include "finance/moneywindows.h"

class TFormcwzcgl : public TMoneyJournal {
    Q_OBJECT
public:
    explicit TFormcwzcgl(QWidget *parent = nullptr);
    ~TFormcwzcgl() override;
protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TFormcwzcgl *Formcwzcgl;
