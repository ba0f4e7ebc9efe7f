// Other settings window: the company header of printed documents and printing after save.
#pragma once
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class TDBGrid;

// Every change is written to the settings file at once. Besides the visible header group
// the window holds groups that are present but never shown (points, SMS, warehouses,
// domain name) with their behaviour.
class TFormqtcs : public QWidget {
    Q_OBJECT
public:
    explicit TFormqtcs(QWidget *parent = nullptr);

public slots:
    void FormShow();
    void BitBtn5Click();   // saves the header fields
    void BitBtn6Click();   // closes the window
    void cbdyClick();      // printing after save on or off
    void BitBtn1Click();   // points
    void cbb2Click();      // SMS on or off
    void BitBtn41Click();  // serial port
    void BitBtn44Click();  // SMS advertising text
    void BitBtn3Click();   // adds a warehouse
    void BitBtn4Click();   // deletes the selected warehouse
    void BitBtn37Click();  // domain name

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void loadWarehouses();

    QLineEdit *Edit5, *Edit6, *Edit7;
    QCheckBox *rbdy;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit43, *Edit51, *Edit4, *Edit36;
    QCheckBox *cbb2;
    TDBGrid *DBGrid1;
};
