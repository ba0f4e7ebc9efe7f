// Lookup lists add dialog (an entry of a list such as the settlement methods).
#pragma once
#include "common/registerdialog.h"

class QComboBox;
class QLineEdit;

class TFormxzbzz : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxzbzz(QWidget *parent = nullptr);

    QComboBox *cblb;
    QLineEdit *Edit1;
    QPushButton *BitBtn1, *BitBtn2;

protected:
    void save();
};
