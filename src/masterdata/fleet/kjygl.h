// Fuel-card top-ups list window (behind the hidden navigation button 油卡充值管理).
#pragma once
#include "common/listwindow.h"

class QLineEdit;
class QPushButton;

class TFormkjygl : public TListWindow {
    Q_OBJECT
public:
    explicit TFormkjygl(QWidget *parent = nullptr);
    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *BitBtn7, *BitBtn8;

    void remove();

protected:
    void requery() override;
    void formShow() override;
};
