// Driver pick-list by category (the category is PickListKind).
#pragma once
#include "masterdata/picklists/picklist.h"

class TFormdcjsyxx : public TPickList {
    Q_OBJECT
public:
    explicit TFormdcjsyxx(QWidget *owner = nullptr);
    // The member's own search (its 查询) over its query.
    static void search(TDataSet *q, const QString &text);
};
