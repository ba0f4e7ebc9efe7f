/*
 * Takes in employee records and serves as the base of the modify dialog. Typing a name fills in
 * its pinyin initials, input() gathers the boxes into one record, and saving checks it, stores it
 * and resets the dialog for the next employee. In modify mode the caller reads input() after the
 * dialog returns Yes and writes the change itself.
 */
#include "masterdata/staff/xzyg.h"

#include "common/Pickdate.h"
#include "common/codes.h"
#include "common/pinyin.h"
#include "data/dbware.h"
#include "masterdata/registers/dialogrows.h"
#include "masterdata/stores/registers.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormxzyg::TFormxzyg(QWidget *parent) : TFormxzyg(parent, false) {}

TFormxzyg::TFormxzyg(QWidget *parent, bool modify) : TRegisterDialog(parent) {
    setObjectName(QStringLiteral("Formxzyg"));
    setCaption(QStringLiteral("编辑员工信息"));
    Edit5 = addEdit(QStringLiteral("Edit5"), QStringLiteral("员工编号"));
    Edit1 = addEdit(QStringLiteral("Edit1"), QStringLiteral("员工姓名"));
    Edit2 = addEdit(QStringLiteral("Edit2"), QStringLiteral("拼音助记符"));
    Edit6 = addEdit(QStringLiteral("Edit6"), QStringLiteral("联系人"));
    Edit3 = addEdit(QStringLiteral("Edit3"), QStringLiteral("联系方式"));
    Edit7 = addEdit(QStringLiteral("Edit7"), QStringLiteral("入职日期"));
    Edit8 = addEdit(QStringLiteral("Edit8"), QStringLiteral("基本工资"));
    cbzw = addCombo(QStringLiteral("cbzw"), QStringLiteral("    职务"), true);
    Edit4 = addEdit(QStringLiteral("Edit4"), QStringLiteral("备注说明"));
    // Each change of the name overwrites the initials, including ones corrected by hand, so a
    // correction has to be typed after the name.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &name) {
        Edit2->setText(name.isEmpty() ? QString() : PinyinInitials(name));
    });
    if (modify) {
        addResultButton(QStringLiteral("BitBtn2"), QStringLiteral("确定"), mrYes);
        addResultButton(QStringLiteral("BitBtn3"), QStringLiteral("返回"), mrNo);
    } else {
        // The contact box is hidden but must still exist, because reset() and input() use it. As
        // reset() empties it, a new employee is stored without a contact.
        DialogRows::setRowVisible(this, Edit6, false);
        BitBtn1 = DialogRows::addButtonBeside(this, Edit7, QStringLiteral("BitBtn1"), QStringLiteral(">>>"));
        BindDateButton(Edit7, BitBtn1, true, Edit8);
        addButton(QStringLiteral("BitBtn4"), QStringLiteral("重填"), [this] { ini->click(); });
        addButton(QStringLiteral("BitBtn2"), QStringLiteral("保存"), [this] { save(); });
        addResultButton(QStringLiteral("BitBtn3"), QStringLiteral("返回"), mrNo);
    }
    setFirstFocus(Edit1);
}

HiddenRegisters::EmployeeInput TFormxzyg::input() const {
    // The values are matched by position, not by name: code, name, initials, contact, phone, hire
    // date, position, wage, note. Nearly all of them come from similar text boxes, so a swapped
    // pair would still compile and end up in the wrong columns.
    return {Edit5->text(), Edit1->text(), Edit2->text(), Edit6->text(), Edit3->text(),
            Edit7->text(), cbzw->currentText(), Edit8->text(), Edit4->text()};
}

void TFormxzyg::reset() {
    showDrawnCode(Edit5, [] { return NextEmployeeCode(); });
    // Clearing the name empties the initials through the signal above, but an already empty name
    // sends no signal, so Edit2 is cleared explicitly too.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit6, Edit7, Edit8, Edit4}) e->clear();
    fillCombo(cbzw, HiddenRegisters::employeePositions());
}

void TFormxzyg::save() {
    const HiddenRegisters::EmployeeInput in = input();
    // The wage is not among the checked fields, which is why it gets a default below.
    const QString missing = HiddenRegisters::missingEmployeeField(in);
    if (!missing.isEmpty()) return Msg::show(missing);
    if (Edit8->text().isEmpty()) Edit8->setText(QStringLiteral("0"));
    // Taken before reset(), which puts the next proposed code into Edit5.
    DrawnCode drawn = drawnCode(QStringLiteral("ygbh"));
    // The boxes are read again because the earlier copy was made before the wage was set to 0.
    // There is no result to test: an invalid wage arrives as an exception, which skips the reset
    // and the success message.
    HiddenRegisters::addEmployee(input(), &drawn);
    if (!dbhouse->qygcx->sql().isEmpty()) {
        Registers::reopen(dbhouse->qygcx);
        // The employee list is ordered by iid, so its last row is the one with the highest iid.
        dbhouse->qygcx->last();
    }
    reset();
    tellDrawnCode(drawn);
    Msg::show(QStringLiteral("保存成功！"));
}
