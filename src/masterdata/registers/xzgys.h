// Suppliers add and modify dialog (replace by code within the suppliers).
#pragma once
#include "common/registerdialog.h"

class QLineEdit;

class TFormxzgys : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxzgys(QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit4, *Edit6, *Edit3, *Edit5;
    QPushButton *spbit2, *spSkinButton4, *spSkinButton1;

protected:
    void reset() override;
    void save();
};
