// Raw materials register list window.
#pragma once
#include "masterdata/registers/stockedregister.h"

class TFormyclgl : public TStockedListWindow {
    Q_OBJECT
public:
    explicit TFormyclgl(QWidget *parent = nullptr);
    static const TStockedRegisterDef &def();
};
