// Raw materials modify dialog: returns 6 (确定) or 7 (返回); the list writes the changes.
#pragma once
#include "masterdata/registers/stockedregister.h"

class TFormxgclxx : public TStockedDialog {
    Q_OBJECT
public:
    explicit TFormxgclxx(QWidget *parent = nullptr);
};
