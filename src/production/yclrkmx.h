// Raw-material purchase detail query: purchases by supplier, material and period, with print and export.
#pragma once
#include "production/materiallist.h"

class TFormyclrkmx : public TMaterialListWindow {
    Q_OBJECT
public:
    explicit TFormyclrkmx(QWidget *parent = nullptr);
    ~TFormyclrkmx() override;

protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TFormyclrkmx *Formyclrkmx;
