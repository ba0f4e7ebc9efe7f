// Fee names register list window (daily other income and expense items).
#pragma once
#include "common/listwindow.h"

class QLineEdit;

class TFormsfxmgl : public TListWindow {
    Q_OBJECT
public:
    explicit TFormsfxmgl(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5;

protected:
    void requery() override;
    void formShow() override;
    void remove();
};
