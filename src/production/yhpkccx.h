// Product stock query: the stock totals of the products, searched, printed and exported, with their opening data.
#pragma once
#include "production/stockwindow.h"

class TFormyhpkccx : public TStockWindow {
    Q_OBJECT
public:
    explicit TFormyhpkccx(QWidget *parent = nullptr);
    ~TFormyhpkccx() override;

protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TFormyhpkccx *Formyhpkccx;
