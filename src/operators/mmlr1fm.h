// Password-change dialog: the old password, the new one and its confirmation.
#pragma once
#include <QDialog>

class QLineEdit;

// "确定" checks the boxes, stores the old and the new password in the database module's
// PasswordOld and PasswordNew and returns mrOk; the close box returns mrCancel and sets nothing.
class Tmmlr1_fm : public QDialog {
    Q_OBJECT
public:
    explicit Tmmlr1_fm(QWidget *parent = nullptr);

public slots:
    void BitBtn1Click();

private:
    QLineEdit *Edit1, *Edit2, *Edit3;
};
