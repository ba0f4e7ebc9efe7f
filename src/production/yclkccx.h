// Raw-material stock query: the stock totals of the raw materials, searched, printed and exported, with their opening data.
#pragma once
#include "production/stockwindow.h"

class TFormyclkccx : public TStockWindow {
    Q_OBJECT
public:
    explicit TFormyclkccx(QWidget *parent = nullptr);
    ~TFormyclkccx() override;

protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TFormyclkccx *Formyclkccx;
