// Raw-material issue list: the issues of a period and receiver, new, change, delete, export.
#pragma once
#include "production/materiallist.h"

class TFormyclckgl : public TMaterialListWindow {
    Q_OBJECT
public:
    explicit TFormyclckgl(QWidget *parent = nullptr);
    ~TFormyclckgl() override;

protected:
    void closeEvent(QCloseEvent *e) override;
};

extern TFormyclckgl *Formyclckgl;
