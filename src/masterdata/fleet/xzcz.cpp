/*
 * Records a top-up of a fuel card. chooseCard() copies number, kind and balance from the card
 * pick-list into the form, and save() passes the form's texts to HiddenRegisters::saveTopUp and
 * acts on its answer. A refusal leaves the form as typed, while success reloads dbhouse->qczcx and
 * empties the form for the next entry.
 */
#include "masterdata/fleet/xzcz.h"

#include "data/dbware.h"
#include "masterdata/picklists/hiddenpicklists.h"
#include "masterdata/registers/dialogrows.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/registers.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

TFormxzcz::TFormxzcz(QWidget *parent) : TRegisterDialog(parent) {
    setObjectName(QStringLiteral("Formxzcz"));
    setCaption(QStringLiteral("充值管理"));
    Edit1 = addEdit(QStringLiteral("Edit1"), QStringLiteral("卡号"));
    BitBtn3 = DialogRows::addButtonBeside(this, Edit1, QStringLiteral("BitBtn3"), QStringLiteral("选择"));
    connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded([this] { chooseCard(); }); });
    ComboBox1 = addCombo(QStringLiteral("ComboBox1"), QStringLiteral("卡类别"), true);
    eqye = addEdit(QStringLiteral("eqye"), QStringLiteral("充值前余额"));
    eqye->setReadOnly(true);
    cbjyzmc = addCombo(QStringLiteral("cbjyzmc"), QStringLiteral("加油站名称"), true);
    Edit2 = addEdit(QStringLiteral("Edit2"), QStringLiteral("充值金额"));
    Edit3 = addEdit(QStringLiteral("Edit3"), QStringLiteral("备注说明"));
    Edit4 = addEdit(QStringLiteral("Edit4"), QStringLiteral("充值日期"));
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), [this] { save(); });
    addResultButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), mrNo);
}

void TFormxzcz::reset() {
    fillCombo(cbjyzmc, HiddenRegisters::stationNames());
    Edit1->clear();
    // reset() gives list items to cbjyzmc only; the text of ComboBox1 is typed or comes from the
    // chosen card.
    ComboBox1->setEditText(QString());
    eqye->setText(QStringLiteral("0"));
    Edit4->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Edit2->clear();
    Edit3->clear();
}

void TFormxzcz::chooseCard() {
    // When no row comes back, the three fields keep what they held.
    if (auto row = PickList::pickCard(this, Edit1->text())) {
        Edit1->setText(row->value("kh"));
        ComboBox1->setEditText(row->value("klb"));
        eqye->setText(row->value("ye"));
    }
}

void TFormxzcz::save() {
    if (Edit2->text().isEmpty()) Edit2->setText(QStringLiteral("0"));
    if (eqye->text().isEmpty()) eqye->setText(QStringLiteral("0"));
    // The six values are all texts, so the compiler would not notice a swap: date, card number,
    // card kind, amount, station, remark.
    switch (HiddenRegisters::saveTopUp({Edit4->text(), Edit1->text(), ComboBox1->currentText(), Edit2->text(),
                                        cbjyzmc->currentText(), Edit3->text()})) {
    // Both refusals return before the reload and reset(), so the operator can correct the card
    // number without typing the rest again.
    case HiddenRegisters::TopUp::NoCardNumber:
        return Msg::show(QStringLiteral("卡号，不能为空！"));
    case HiddenRegisters::TopUp::NoCardRow:
        return Msg::show(QStringLiteral("卡号“%1”没有卡记录，不能充值！请先选择一张已登记的卡。").arg(Edit1->text()));
    case HiddenRegisters::TopUp::Done:
        break;
    }
    // Without a statement there is no list to reload. last() has to follow the reopening, as it
    // places the cursor within the fresh rows.
    if (!dbhouse->qczcx->sql().isEmpty()) {
        Registers::reopen(dbhouse->qczcx);
        dbhouse->qczcx->last();
    }
    reset();
    Msg::show(QStringLiteral("充值成功！"));
}
