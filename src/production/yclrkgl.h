// Raw-material purchase list: the purchases of a period and supplier, new, change, delete, export.
#pragma once
#include "production/materiallist.h"

class TFormyclrkgl : public TMaterialListWindow {
    Q_OBJECT
public:
    explicit TFormyclrkgl(QWidget *parent = nullptr);
    ~TFormyclrkgl() override;

protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TFormyclrkgl *Formyclrkgl;
