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
    addRecordButtons({[this] { add(); }, [this] { modify(); }, [this] { remove(); }});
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

void TFormspxxcx::add() {
    Tformxzspxx dlg(this);
    dlg.ini->click();
    dlg.exec();
}

void TFormspxxcx::modify() {
    if (!hasRows()) return;
    TFormxgspxxz dlg(this);
    dlg.ini->click();
    dlg.Edit1->setText(current(QStringLiteral("spbh")));
    dlg.Edit2->setText(current(QStringLiteral("spmc")));
    dlg.Edit3->setText(current(QStringLiteral("xhgg")));
    dlg.cbdw->setEditText(current(QStringLiteral("dw")));
    dlg.Edit4->setText(current(QStringLiteral("bzsm")));
    if (dlg.exec() != mrYes) return;
    HiddenRegisters::updateBrickProduct({current(QStringLiteral("spbh")), dlg.Edit2->text(), dlg.Edit3->text(),
                                         dlg.cbdw->currentText(), dlg.Edit4->text()});
    Registers::reopen(dbhouse->qspxxcx);
    Registers::locatePrefix(dbhouse->qspxxcx, QStringLiteral("spbh"), dbhouse->SelectedRowKey);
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
