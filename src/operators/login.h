// Login window: connects the business database, identifies the operator and applies his rights.
#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TMainFrame;

class Tloginfm : public QDialog {
    Q_OBJECT
public:
    explicit Tloginfm(TMainFrame *mainWindow);
    ~Tloginfm() override;

    QLineEdit *Edit3;   // server name or IP
    QLineEdit *Edit1;   // operator code
    QLineEdit *Edit2;   // password
    QLabel *lts;        // hint on the built-in operator
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QTimer *Timer1;

    int failedAttempts() const { return m_failures; }

    void FormShow();
    // The log-in action of "登录".
    void BitBtn1Click();
    // "退出": closes the window and ends the program.
    void BitBtn2Click();
    // Applies the rights of the current operator to the main menu.
    void ApplyOperatorRights();

    // True when the text reads as a 32-bit integer: an optional sign and decimal digits.
    static bool isInt32Text(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:

    TMainFrame *m_main;
    int m_failures = 0;
};
