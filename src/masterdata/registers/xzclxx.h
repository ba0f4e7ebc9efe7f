// Raw materials add dialog.
#pragma once
#include "masterdata/registers/stockedregister.h"

class TFormxzclxx : public TStockedDialog {
    Q_OBJECT
public:
    explicit TFormxzclxx(QWidget *parent = nullptr);
};
