// Products add dialog.
#pragma once
#include "masterdata/registers/stockedregister.h"

// Adds only a constructor to TStockedDialog and declares no boxes or saving of its own.
class TFormxzyhp : public TStockedDialog {
    Q_OBJECT
public:
    explicit TFormxzyhp(QWidget *parent = nullptr);
};
