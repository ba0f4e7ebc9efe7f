// Brick product pick-list, with the remaining bricks of each product.
#pragma once
#include "masterdata/picklists/picklist.h"

class TFormdcspkcxx : public TPickList {
    Q_OBJECT
public:
    explicit TFormdcspkcxx(QWidget *owner = nullptr);
    // The member's own search (its 查询) over its query.
    static void search(TDataSet *q, const QString &text);

    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
};
