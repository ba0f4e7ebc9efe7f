// Brick stock query: received, invoiced and shipped totals of the brick products with the remaining bricks, footer sums and opening quantities.
#pragma once
#include "common/windowvariable.h"
#include "production/stock/stockwindow.h"

class TFormypkccx;
extern TFormypkccx *Formypkccx;

class TFormypkccx : public TWindowVariable<TFormypkccx, &Formypkccx, TStockWindow> {
    Q_OBJECT
public:
    explicit TFormypkccx(QWidget *parent = nullptr);
};
