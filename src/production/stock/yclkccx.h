// Raw-material stock query: the stock totals of the raw materials, searched, printed and exported, with their opening data.
#pragma once
#include "common/windowvariable.h"
#include "production/stock/stockwindow.h"

class TFormyclkccx;
extern TFormyclkccx *Formyclkccx;

class TFormyclkccx : public TWindowVariable<TFormyclkccx, &Formyclkccx, TStockWindow> {
    Q_OBJECT
public:
    explicit TFormyclkccx(QWidget *parent = nullptr);
};
