// Suppliers register list window.
#pragma once
#include "common/listwindow.h"

class QLineEdit;

class TFormpjgys : public TListWindow {
    Q_OBJECT
public:
    explicit TFormpjgys(QWidget *parent = nullptr);

    QLineEdit *Edit1;

protected:
    void requery() override;
    void remove();
};
