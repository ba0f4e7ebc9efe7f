// Brick product modify dialog: returns Yes or No; the list writes the change.
#pragma once
#include "masterdata/registers/xzspxx.h"

class TFormxgspxxz : public Tformxzspxx {
    Q_OBJECT
public:
    explicit TFormxgspxxz(QWidget *parent = nullptr);
};
