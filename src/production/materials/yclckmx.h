// Raw-material issue detail query: issues by receiver, material and period, with print and export.
#pragma once
#include "common/windowvariable.h"
#include "production/materials/materiallist.h"

class TFormyclckmx;
extern TFormyclckmx *Formyclckmx;

class TFormyclckmx : public TWindowVariable<TFormyclckmx, &Formyclckmx, TMaterialListWindow> {
    Q_OBJECT
public:
    explicit TFormyclckmx(QWidget *parent = nullptr);
};
