// Employee add dialog ("编辑员工信息").
#pragma once
#include "common/registerdialog.h"
#include "masterdata/stores/hiddenregisters.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormxzyg : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxzyg(QWidget *parent = nullptr);
    QLineEdit *Edit5, *Edit1, *Edit2, *Edit3, *Edit7, *Edit8, *Edit4, *Edit6;
    QComboBox *cbzw;
    QPushButton *BitBtn1 = nullptr;   // ">>>" date button of the add dialog

    // The boxes as typed.
    HiddenRegisters::EmployeeInput input() const;
    void save();

protected:
    // The modify dialog: the same boxes, the contact person shown, no date button,
    // 确定 returning Yes in place of 保存.
    TFormxzyg(QWidget *parent, bool modify);
    void reset() override;
};
