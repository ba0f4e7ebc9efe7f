/*
 * Describes the products register as data for the stocked list window and adds an import button.
 * The button calls a function installed from elsewhere, so this code needs no knowledge of the
 * import window.
 */
#include "yhpgl.h"

#include "common/codes.h"
#include "masterdata/registers/xgyhpxx.h"
#include "masterdata/registers/xzyhp.h"

#include <QPushButton>

// Shared by all windows of this class and empty until assigned.
std::function<void(QWidget *)> TFormyhpgl::openImport;

const TStockedRegisterDef &TFormyhpgl::def()
{
    static const TStockedRegisterDef s{
        &Registers::products(),
        QStringLiteral("产品信息管理"),
        QStringLiteral("产品名称或型号"),
        {{"yhbh", QStringLiteral("产品编号"), 138},
         {"yhmc", QStringLiteral("产品名称"), 222},
         {"yhgg", QStringLiteral("规格型号"), 192},
         {"dw", QStringLiteral("单位"), 70},
         {"bzsm", QStringLiteral("备注"), 170}},
        QStringLiteral("产品编号"),
        QStringLiteral("产品名称"),
        [] { return NextProductCodeL(); },
        RecordDialogOf<TFormxzyhp>(),
        RecordDialogOf<TFormxgyhpxx>()};
    return s;
}

TFormyhpgl::TFormyhpgl(QWidget *parent) : TStockedListWindow(def(), parent)
{
    newLine();
    spSkinButton5 = addButton("spSkinButton5", QStringLiteral("导入产品"), [this] {
        // Tested at the click, not when the window is built, so the function may be assigned
        // later; until then the button does nothing.
        if (openImport)
            openImport(this);
    });
    newLine();
}

