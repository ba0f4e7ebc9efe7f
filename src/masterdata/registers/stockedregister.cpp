#include "stockedregister.h"

#include "data/dbware.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TStockedDialog::TStockedDialog(const TStockedRegisterDef &def, bool modify, QWidget *parent)
    : TRegisterDialog(parent), m_def(def), m_modify(modify)
{
    Edit1 = addEdit("Edit1", def.codeLabel);
    Edit2 = addEdit("Edit2", def.nameLabel);
    Edit3 = addEdit("Edit3", QStringLiteral("型号规格"));
    cbdw = addCombo("cbdw", QStringLiteral("单位"), true);
    Edit4 = addEdit("Edit4", QStringLiteral("备注说明"));
    if (modify) {
        Edit1->setReadOnly(true);
        Edit1->setEnabled(false);
        BitBtn1 = addResultButton("BitBtn1", QStringLiteral("确定"), mrYes);
        BitBtn2 = addResultButton("BitBtn2", QStringLiteral("返回"), mrNo);
    } else {
        BitBtn1 = addButton("BitBtn1", QStringLiteral("保存"), [this] { save(); });
        BitBtn2 = addResultButton("BitBtn2", QStringLiteral("返回"), mrNo);
    }
    setFirstFocus(Edit2);
}

Registers::StockedRow TStockedDialog::row() const
{
    return {Edit1->text(), Edit2->text(), Edit3->text(), cbdw->currentText(), Edit4->text()};
}

void TStockedDialog::reset()
{
    showDrawnCode(Edit1, m_def.nextCode);
    Edit2->clear();
    Edit3->clear();
    fillCombo(cbdw, Registers::stockedUnits(*m_def.reg));
    Edit4->clear();
}

void TStockedDialog::save()
{
    const Registers::StockedRow r = row();
    if (r.code.isEmpty()) {
        Msg::show(QStringLiteral("产品编号不能为空！"));
        return;
    }
    if (r.name.isEmpty()) {
        Msg::show(QStringLiteral("产品名称不能为空！"));
        return;
    }
    DrawnCode drawn = drawnCode(m_def.reg->code);
    if (Registers::addStocked(*m_def.reg, r, m_modify ? nullptr : &drawn) == Registers::Result::Refused) {
        Msg::show(QStringLiteral("存在相同记录！"));
        return;
    }
    tellDrawnCode(drawn);
    // The list shows every row by code after an add; a failure here is not reported.
    runIgnoringErrors(dbhouse->adoacccon, [this] { Registers::openAllStocked(*m_def.reg, dbhouse->qsty); });
    ini->click();
}

TStockedListWindow::TStockedListWindow(const TStockedRegisterDef &def, QWidget *parent)
    : TListWindow(parent), m_def(def)
{
    setCaption(def.listCaption);
    Edit1 = addSearchBox("Edit1", def.searchLabel);
    addRecordButtons({[this] { addRecord(dialog()); }, [this] { changeRecord(dialog()); }, [this] { remove(); }});
    addHint();
    setupGrid("dbgrid1", dbhouse->qsty, def.columns);
    connect(grid(), &TDBGrid::cellClicked, this, [this] { guarded([this] { cellClick(); }); });
}

void TStockedListWindow::requery() { Registers::openStockedList(*m_def.reg, dataSet(), Edit1->text()); }

void TStockedListWindow::cellClick()
{
    if (hasRows())
        dbhouse->SelectedRowKey = current(m_def.reg->code);
}

TRecordDialog TStockedListWindow::dialog() const
{
    const Registers::StockedRegister &reg = *m_def.reg;
    return {m_def.addDialog,
            m_def.modifyDialog,
            {{"Edit1", reg.code}, {"Edit2", reg.name}, {"Edit3", reg.model}, {"cbdw", "dw"}, {"Edit4", "bzsm"}},
            true,
            {},
            [this](TRegisterDialog &d, int) {
                Registers::updateStocked(*m_def.reg, static_cast<TStockedDialog &>(d).row());
                Registers::reopen(dataSet());
            }};
}

void TStockedListWindow::remove()
{
    if (!confirmDelete(QStringLiteral("您确定要删除选择的这条记录吗？")))
        return;
    Registers::deleteStocked(*m_def.reg, currentIid(), current(m_def.reg->code));
    requery();
}
