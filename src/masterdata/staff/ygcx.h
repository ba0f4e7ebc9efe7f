// Employees list window (behind the hidden menu item 员工管理).
#pragma once
#include "common/listwindow.h"

class QLineEdit;

class TFormygcx : public TListWindow {
    Q_OBJECT
public:
    explicit TFormygcx(QWidget *parent = nullptr);
    QLineEdit *Edit1, *Edit2;

    void remove();
    void import();

protected:
    void requery() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TRecordDialog dialog();
};
