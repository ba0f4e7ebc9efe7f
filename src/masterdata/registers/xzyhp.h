// Products add dialog.
#pragma once
#include "masterdata/stores/stockedregister.h"

class TFormxzyhp : public TStockedDialog {
    Q_OBJECT
public:
    // Hands the product register definition to the base and sets the caption.
    explicit TFormxzyhp(QWidget *parent = nullptr);
};
