/*
 * Describes the raw materials register as data: its store, titles, grid columns, code generator
 * and two record dialogs. The window passes this definition to the stocked list window and adds no
 * behaviour itself.
 */
#include "yclgl.h"

#include "common/codes.h"
#include "masterdata/registers/xgclxx.h"
#include "masterdata/registers/xzclxx.h"

const TStockedRegisterDef &TFormyclgl::def()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every window.
    static const TStockedRegisterDef s{
        &Registers::materials(),
        QStringLiteral("原材料管理"),
        QStringLiteral("材料名称或型号"),
        {{"clbh", QStringLiteral("材料编号"), 138},
         {"clmc", QStringLiteral("材料名称"), 222},
         {"clgg", QStringLiteral("型号规格"), 192},
         {"dw", QStringLiteral("单位"), 70},
         {"bzsm", QStringLiteral("备注"), 170}},
        QStringLiteral("原材料编号"),
        QStringLiteral("原材料名称"),
        [] { return NextMaterialCode(); },
        RecordDialogOf<TFormxzclxx>(),
        RecordDialogOf<TFormxgclxx>()};
    return s;
}

TFormyclgl::TFormyclgl(QWidget *parent) : TStockedListWindow(def(), parent) {}

