// Raw-material issue detail query: issues by receiver, material and period, with print and export.
#pragma once
#include "production/materiallist.h"

class TFormyclckmx : public TMaterialListWindow {
    Q_OBJECT
public:
    explicit TFormyclckmx(QWidget *parent = nullptr);
    ~TFormyclckmx() override;

protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TFormyclckmx *Formyclckmx;
