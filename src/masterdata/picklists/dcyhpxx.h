// Product pick-list (searches on its own when shown).
#pragma once
#include "masterdata/picklists/picklist.h"

class TFormdcyhpxx : public TPickList {
    Q_OBJECT
public:
    explicit TFormdcyhpxx(QWidget *owner = nullptr);
    // The member's own search (its 查询) over its query.
    static void search(TDataSet *q, const QString &text);
};
