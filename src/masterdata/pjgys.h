// Suppliers register list window.
#pragma once
#include "common/listwindow.h"

class QLineEdit;

// The controls are kept as plain pointers; the row access and the refresh hook requery() come from
// the TListWindow base.
class TFormpjgys : public TListWindow {
    Q_OBJECT
public:
    explicit TFormpjgys(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QPushButton *spSkinButton4, *spSkinButton1, *spSkinButton2, *spSkinButton3, *spSkinButton7, *spSkinButton6;

protected:
    void requery() override;
    void add();
    void modify();
    void remove();
};
