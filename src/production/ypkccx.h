// Brick stock query: received, invoiced and shipped totals of the brick products with the remaining bricks, footer sums and opening quantities.
#pragma once
#include "production/stockwindow.h"

class TFormypkccx : public TStockWindow {
    Q_OBJECT
public:
    explicit TFormypkccx(QWidget *parent = nullptr);
    ~TFormypkccx() override;

protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TFormypkccx *Formypkccx;
