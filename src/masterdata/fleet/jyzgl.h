// Fuel stations list window (behind the hidden navigation button 加油站名称设置).
#pragma once
#include "common/listwindow.h"

class QLineEdit;

class TFormjyzgl : public TListWindow {
    Q_OBJECT
public:
    explicit TFormjyzgl(QWidget *parent = nullptr);
    QLineEdit *Edit1;

    void remove();

protected:
    void requery() override;
};
