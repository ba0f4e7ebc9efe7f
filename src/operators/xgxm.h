// Rename dialog of an operator: his code, read-only, and the new name.
#pragma once
#include <QDialog>

class QLineEdit;

// "确定" returns mrYes (6), "取消" mrNo (7).
class TFormxgxm : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgxm(QWidget *parent = nullptr);
    QLineEdit *Edit1, *Edit2;
};
