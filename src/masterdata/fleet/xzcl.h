// Vehicle dialog ("编辑车辆"): adds a plate or replaces a stored one.
#pragma once
#include "common/registerdialog.h"

class QComboBox;
class QLineEdit;

class TFormxzcl : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxzcl(QWidget *parent = nullptr);
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QComboBox *cblx, *cbpclb;
    void save();

protected:
    void reset() override;
};
