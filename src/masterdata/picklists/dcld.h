// Vehicle pick-list: own vehicles, or outside vehicles when PickListFlag is false.
#pragma once
#include "masterdata/picklists/picklist.h"

class TFormdcld : public TPickList {
    Q_OBJECT
public:
    explicit TFormdcld(QWidget *owner = nullptr);
    // The member's own search (its 查询) over its query.
    static void search(TDataSet *q, const QString &text);

    QPushButton *BitBtn3, *BitBtn1, *BitBtn2;
};
