// Transport-bill pick-list, with a registration date range and a vehicle sub-pick.
#pragma once
#include "masterdata/picklists/picklist.h"

class TFormdcysxx : public TPickList {
    Q_OBJECT
public:
    explicit TFormdcysxx(QWidget *owner = nullptr);
    // The member's own search: bill lines whose plate or number contains the text,
    // registered within the dates given (an empty date drops its bound).
    static void search(TDataSet *q, const QString &text, const QString &from, const QString &to);

    QLineEdit *Edit2, *Edit3;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
    QPushButton *BitBtn4, *BitBtn5, *BitBtn6;   // ">>>" of Edit1 (vehicle), Edit2 and Edit3 (dates)

    // ">>>" of Edit1: own vehicles whose plate contains the text; the chosen plate goes into Edit1.
    void pickVehicle();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};
