// Lookup lists modify dialog: returns 6 (确定) or 7 (返回); the list writes the change.
#pragma once
#include "common/registerdialog.h"

class QComboBox;
class QLineEdit;

class TFormxglb : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxglb(QWidget *parent = nullptr);

    QComboBox *cblb;
    QLineEdit *Edit1;
    QPushButton *BitBtn1, *BitBtn2;
};
