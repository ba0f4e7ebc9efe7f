// Raw-material purchase detail query: purchases by supplier, material and period, with print and export.
#pragma once
#include "common/windowvariable.h"
#include "production/materials/materiallist.h"

class TFormyclrkmx;
extern TFormyclrkmx *Formyclrkmx;

class TFormyclrkmx : public TWindowVariable<TFormyclrkmx, &Formyclrkmx, TMaterialListWindow> {
    Q_OBJECT
public:
    explicit TFormyclrkmx(QWidget *parent = nullptr);
};
