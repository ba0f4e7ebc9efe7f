// Fee names add dialog.
#pragma once
#include "common/registerdialog.h"

class QLineEdit;

class TFormxzsfxm : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxzsfxm(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QPushButton *BitBtn1, *BitBtn2;

protected:
    // Refuses an empty name; otherwise stores it, clears the box and refreshes the list.
    void save();
};
