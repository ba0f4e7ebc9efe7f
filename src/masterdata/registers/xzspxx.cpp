/*
 * Takes in new brick products and keeps the dialog ready for the next one. Resetting proposes a
 * code and reloads the units; saving checks the code and name, stores the product, refreshes the
 * product list and resets again. In modify mode the confirming button just closes with Yes, so
 * save() is not involved and the caller has to write the change.
 */
#include "masterdata/registers/xzspxx.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "masterdata/stores/hiddenregisters.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLineEdit>

Tformxzspxx::Tformxzspxx(QWidget *parent) : Tformxzspxx(parent, false) {}

Tformxzspxx::Tformxzspxx(QWidget *parent, bool modify) : TRegisterDialog(parent) {
    setObjectName(QStringLiteral("formxzspxx"));
    setCaption(QStringLiteral("新增产品"));
    Edit1 = addEdit(QStringLiteral("Edit1"), QStringLiteral("产品编号"));
    Edit2 = addEdit(QStringLiteral("Edit2"), QStringLiteral("产品名称"));
    Edit3 = addEdit(QStringLiteral("Edit3"), QStringLiteral("型号规格"));
    cbdw = addCombo(QStringLiteral("cbdw"), QStringLiteral("单位"), true);
    Edit4 = addEdit(QStringLiteral("Edit4"), QStringLiteral("备注说明"));
    if (modify)
        addResultButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), mrYes);
    else
        addButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), [this] { save(); });
    addResultButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), mrNo);
}

void Tformxzspxx::reset() {
    showDrawnCode(Edit1, [] { return NextBrickProductCode(); });
    Edit2->clear();
    Edit3->clear();
    // The units are read from the stored products at every reset, so a unit first used by the
    // product just saved is offered for the next one.
    fillCombo(cbdw, HiddenRegisters::brickProductUnits());
    Edit4->clear();
}

void Tformxzspxx::save() {
    if (Edit1->text().isEmpty()) return Msg::show(QStringLiteral("产品编号不能为空！"));
    if (Edit2->text().isEmpty()) return Msg::show(QStringLiteral("产品名称不能为空！"));
    DrawnCode drawn = drawnCode(QStringLiteral("spbh"));
    // A refused code returns before reset(), so the typed values stay in the boxes and the
    // operator can change the code.
    if (HiddenRegisters::addBrickProduct({Edit1->text(), Edit2->text(), Edit3->text(), cbdw->currentText(),
                                          Edit4->text()}, &drawn) == HiddenRegisters::Result::Refused)
        return Msg::show(QStringLiteral("存在相同记录！"));
    tellDrawnCode(drawn);
    // The product is already stored here. A failing list query is therefore ignored, and the
    // dialog still resets for the next product.
    try {
        HiddenRegisters::openAllBrickProductsByName(dbhouse->qspxxcx);
    } catch (const std::exception &) {
    }
    reset();
}
