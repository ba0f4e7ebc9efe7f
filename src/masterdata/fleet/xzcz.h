// Fuel-card top-up dialog ("充值管理").
#pragma once
#include "common/registerdialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormxzcz : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxzcz(QWidget *parent = nullptr);
    // eqye only displays the balance before the top-up; the user cannot edit it, and save() does
    // not hand it to the store.
    QLineEdit *Edit1, *eqye, *Edit2, *Edit3, *Edit4;
    QComboBox *ComboBox1, *cbjyzmc;
    QPushButton *BitBtn3;

    void chooseCard();   // "选择": the card pick-list
    void save();

protected:
    void reset() override;
};
