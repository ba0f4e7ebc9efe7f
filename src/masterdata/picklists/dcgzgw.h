// Work position and piece rate pick-list.
#pragma once
#include "masterdata/picklists/picklist.h"

class TFormdcgzgw : public TPickList {
    Q_OBJECT
public:
    explicit TFormdcgzgw(QWidget *owner = nullptr);
    // The member's own search (its 查询) over its query.
    static void search(TDataSet *q, const QString &text);

    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
};
