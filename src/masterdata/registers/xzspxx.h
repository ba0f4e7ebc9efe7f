// Brick product add dialog.
#pragma once
#include "common/registerdialog.h"

class QComboBox;
class QLineEdit;

class Tformxzspxx : public TRegisterDialog {
    Q_OBJECT
public:
    explicit Tformxzspxx(QWidget *parent = nullptr);
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QComboBox *cbdw;
    void save();

protected:
    // The modify dialog: the same boxes and reset, 确定 returning Yes in place of 保存.
    Tformxzspxx(QWidget *parent, bool modify);
    void reset() override;
};
