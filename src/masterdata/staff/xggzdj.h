// Position and piece rate modify dialog ("修改工价"): returns Yes or No; the list writes the change.
#pragma once
#include "masterdata/staff/xzgzdj.h"

class TFormxggzdj : public TFormxzgzdj {
    Q_OBJECT
public:
    explicit TFormxggzdj(QWidget *parent = nullptr);
};
