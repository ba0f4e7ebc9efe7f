// Products register list window.
#pragma once
#include "masterdata/registers/stockedregister.h"

#include <functional>

class TFormyhpgl : public TStockedListWindow {
    Q_OBJECT
public:
    explicit TFormyhpgl(QWidget *parent = nullptr);
    static const TStockedRegisterDef &def();

    QPushButton *spSkinButton5;   // 导入产品
    // Opens the product import window owned by the list (set by the import unit).
    static std::function<void(QWidget *owner)> openImport;
};
