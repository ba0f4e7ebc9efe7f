// Product stock query: the stock totals of the products, searched, printed and exported, with their opening data.
#pragma once
#include "common/windowvariable.h"
#include "production/stock/stockwindow.h"

class TFormyhpkccx;
extern TFormyhpkccx *Formyhpkccx;

class TFormyhpkccx : public TWindowVariable<TFormyhpkccx, &Formyhpkccx, TStockWindow> {
    Q_OBJECT
public:
    explicit TFormyhpkccx(QWidget *parent = nullptr);
};
