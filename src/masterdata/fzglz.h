// Settlement methods and other lookup lists: list window.
#pragma once
#include "common/listwindow.h"

class TFormfzglz : public TListWindow {
    Q_OBJECT
public:
    explicit TFormfzglz(QWidget *parent = nullptr);

    QPushButton *spSkinButton4, *spSkinButton1, *spSkinButton2, *spSkinButton3, *spSkinButton7, *spSkinButton6;

protected:
    void requery() override;
    void modify();
    void remove();
};
