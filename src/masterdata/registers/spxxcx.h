// Brick products list window (behind the hidden menu item 产品管理).
#pragma once
#include "common/listwindow.h"

class QLineEdit;

class TFormspxxcx : public TListWindow {
    Q_OBJECT
public:
    explicit TFormspxxcx(QWidget *parent = nullptr);
    QLineEdit *Edit1;

    void remove();
    void import();

protected:
    void requery() override;

private:
    TRecordDialog dialog();
};
