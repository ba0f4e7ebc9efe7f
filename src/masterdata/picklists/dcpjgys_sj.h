// Driver pick-list of the payment windows (every row that is not a supplier).
#pragma once
#include "masterdata/picklists/picklist.h"

class TFormdcpjgys_sj : public TPickList {
    Q_OBJECT
public:
    explicit TFormdcpjgys_sj(QWidget *owner = nullptr);
    // The member's own search (its 查询) over its query.
    static void search(TDataSet *q, const QString &text);
};
