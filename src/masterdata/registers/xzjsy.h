// Drivers add and modify dialog (replace by plate within the drivers).
#pragma once
#include "common/registerdialog.h"

class QComboBox;
class QLineEdit;

class TFormxzjsy : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxzjsy(QWidget *parent = nullptr);

    QComboBox *cblb;
    QLineEdit *esjbh, *Edit1, *Edit4, *Edit3, *Edit2;
    QPushButton *spSkinButton4, *spSkinButton1;

    // The operator's choice of a category: a crane driver is proposed the next code.
    void cblbChange();

protected:
    void reset() override;
    void save();
};
