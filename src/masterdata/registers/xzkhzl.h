// Customers add and modify dialog (update or insert by code).
#pragma once
#include "common/registerdialog.h"

class QLineEdit;
class QPlainTextEdit;

class TFormxzkhzl : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxzkhzl(QWidget *parent = nullptr);

    QLineEdit *Edit2, *Edit1, *Edit4, *Edit3, *Edit5;
    QPlainTextEdit *Memo1;
    QPushButton *spbit2, *spSkinButton4, *spSkinButton1;

protected:
    void reset() override;
    void save();
};
