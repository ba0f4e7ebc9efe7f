// Customer pick-list.
#pragma once
#include "masterdata/picklists/picklist.h"

class TFormdckh : public TPickList {
    Q_OBJECT
public:
    explicit TFormdckh(QWidget *owner = nullptr);
    // The member's own search (its 查询) over its query.
    static void search(TDataSet *q, const QString &text);
};
