// Employee modify dialog: returns Yes or No; the list writes the change.
#pragma once
#include "masterdata/staff/xzyg.h"

class TFormxgyg : public TFormxzyg {
    Q_OBJECT
public:
    explicit TFormxgyg(QWidget *parent = nullptr);
};
