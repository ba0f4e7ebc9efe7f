// Fuel station dialog ("新增加油站名称"): adds a station or replaces one of the same name.
#pragma once
#include "common/registerdialog.h"

class QLineEdit;

class TFormxzjyz : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxzjyz(QWidget *parent = nullptr);
    QLineEdit *Edit1, *Edit4;
    void save();

protected:
    void reset() override;
};
