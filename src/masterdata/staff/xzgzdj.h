// Position and piece rate add dialog ("工价设置").
#pragma once
#include "common/registerdialog.h"

class QLineEdit;

class TFormxzgzdj : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxzgzdj(QWidget *parent = nullptr);
    QLineEdit *Edit1, *Edit2;
    void save();

protected:
    // The modify dialog: the same boxes, 确定 returning Yes in place of 保存.
    TFormxzgzdj(QWidget *parent, bool modify);
};
