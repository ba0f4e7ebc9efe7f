// Customers register list window.
#pragma once
#include "common/listwindow.h"

class QLineEdit;

class TFormkhzlcx : public TListWindow {
    Q_OBJECT
public:
    explicit TFormkhzlcx(QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit2;

protected:
    void requery() override;
};
