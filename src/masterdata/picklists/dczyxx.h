// Summary-text pick-list: remembered summaries of receipts and payments, edited and deleted in place.
#pragma once
#include "masterdata/picklists/picklist.h"

class TFormdczyxx : public TPickList {
    Q_OBJECT
public:
    explicit TFormdczyxx(QWidget *owner = nullptr);
    // The member's own search: summaries that begin with the text.
    static void search(TDataSet *q, const QString &text);
    // 删除: deletes the current summary without a question and reopens the query.
    void deleteClick();

    QPushButton *BitBtn3;   // 删除
};
