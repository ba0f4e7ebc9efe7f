#include "masterdata/registers/spxxcx.h"

#include "data/dbware.h"
#include "masterdata/import/drcpxx.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/registers.h"
#include "masterdata/registers/xgspxxz.h"
#include "masterdata/registers/xzspxx.h"
#include "widgets/dbgrid.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include "widgets/statusbar.h"

TFormspxxcx::TFormspxxcx(QWidget *parent) : TListWindow(parent) {
    setObjectName(QStringLiteral("Formspxxcx"));
    setCaption(QStringLiteral("产品信息管理"));
    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("产品名称"));
    addRecordButtons({[this] { addRecord(dialog()); }, [this] { changeRecord(dialog()); }, [this] { remove(); }});
    newLine();
    addButton(QStringLiteral("spSkinButton5"), QStringLiteral("导入产品"), [this] { import(); });
    addHint();
    setupGrid(QStringLiteral("dbgrid1"), dbhouse->qspxxcx,
              {{"spbh", "产品编号", 138}, {"spmc", "产品名称", 222}, {"xhgg", "型号规格", 192}, {"dw", "单位", 70},
               {"bzsm", "备注", 170}});
    addRecordCountBar();
    sb1->setPanels({120, 120});
    sb1->setPanelText(0, QStringLiteral("总记录数："));
    connect(grid(), &TDBGrid::cellClicked, this, [this] {
        if (hasRows()) dbhouse->SelectedRowKey = current(QStringLiteral("spbh"));
    });
}

void TFormspxxcx::requery() {
    HiddenRegisters::openBrickProducts(dbhouse->qspxxcx, Edit1->text());
    showRecordCount();
}

// A change goes to the row whose code begins with the key last clicked.
TRecordDialog TFormspxxcx::dialog() {
    return {RecordDialogOf<Tformxzspxx>(),
            RecordDialogOf<TFormxgspxxz>(),
            {{"Edit1", "spbh"}, {"Edit2", "spmc"}, {"Edit3", "xhgg"}, {"cbdw", "dw"}, {"Edit4", "bzsm"}},
            true,
            {},
            [this](TRegisterDialog &d, int) {
                auto &x = static_cast<TFormxgspxxz &>(d);
                HiddenRegisters::updateBrickProduct({current(QStringLiteral("spbh")), x.Edit2->text(), x.Edit3->text(),
                                                     x.cbdw->currentText(), x.Edit4->text()});
                Registers::reopen(dbhouse->qspxxcx);
                Registers::locatePrefix(dbhouse->qspxxcx, QStringLiteral("spbh"), dbhouse->SelectedRowKey);
            },
            [](int) {}};
}

void TFormspxxcx::remove() {
    if (!hasRows()) return;
    if (!Msg::ask(QStringLiteral("您确定要删除选择的这条记录吗？"))) return;
    HiddenRegisters::deleteBrickProduct(currentIid(), current(QStringLiteral("spbh")));
    ini->click();
}

void TFormspxxcx::import() {
    TFormdrcpxx w(this);
    w.exec();
}
