// Own vehicles list window (behind the hidden menu item 车牌号码设置).
#pragma once
#include "common/listwindow.h"

class QLineEdit;

class TFormclxxgl : public TListWindow {
    Q_OBJECT
public:
    explicit TFormclxxgl(QWidget *parent = nullptr);
    QLineEdit *Edit1;

    void remove();
    void import();

protected:
    void requery() override;

private:
    TRecordDialog dialog();
};
