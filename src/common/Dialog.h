// One-line input dialog; as the operators window uses it, it takes a password.
#pragma once
#include <QDialog>

class QLineEdit;
class QLabel;

// Returns mrOk (1) from "确定" and mrCancel (2) from "取消" or the close box; the caller
// acts only on mrOk. "确定" refuses an empty box. The password box takes 1 to 7 digits.
class TDialogfm : public QDialog {
    Q_OBJECT
public:
    explicit TDialogfm(QWidget *parent = nullptr);
    QString text() const;

public slots:
    void okClick();

private:
    QLineEdit *Edit1;
};

// Regular expression validator for password boxes: up to seven digits.
class QValidator;
QValidator *NewPasswordValidator(QObject *parent);
