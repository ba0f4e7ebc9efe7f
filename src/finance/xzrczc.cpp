/*
 * Builds the entry form for one income or expense record and connects it to the IncomeExpense
 * functions. The single-row base dialog drives the work and calls the overrides here for the next
 * number, the lists, the required fields, loading and storing. Loading and storing go through the
 * same field description, IncomeExpense::entryFields(), so a field added there needs its widget in
 * the constructor.
 */
#include "finance/xzrczc.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "finance/incomeexpense.h"
#include "platform/dataset.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormxzrczc *Formxzrczc = nullptr;

namespace {
TSingleRowSetup setup()
{
    TSingleRowSetup s;
    s.objectName = QStringLiteral("Formxzrczc");
    s.caption = QStringLiteral("编辑收支管理");
    s.list = dbhouse->qsty;
    s.printAfterSave = false;   // the entry has no printed form
    s.storedMessage = QStringLiteral("新增成功！");
    s.takenMessage = QStringLiteral("编号%1已被其他收支记录使用，本条已改用新编号%2保存！");
    return s;
}

} // namespace

TFormxzrczc::TFormxzrczc(QWidget *owner) : TWindowVariable(setup(), owner)
{
    Edit1 = addField(0, 0, QStringLiteral("Edit1"), QStringLiteral("日期"), 120);
    Edit2 = addField(1, 0, QStringLiteral("Edit2"), QStringLiteral("自动编号"), 180);
    setDateAndNumber(Edit1, Edit2);
    cbfymc = addComboField(2, 0, QStringLiteral("cbfymc"), QStringLiteral("费用名称"), true, 220);
    cbfymc->setMaxVisibleItems(22);
    // The call takes cbfymc as an argument, so that combo has to be created first; its pointer is
    // uninitialised until then.
    BitBtn3 = addDateButton(Edit1, QStringLiteral("BitBtn3"), cbfymc);
    cblx = addComboField(3, 0, QStringLiteral("cblx"), QStringLiteral("收入还是支出"), false, 120);
    cblx->addItems({QStringLiteral("收入"), QStringLiteral("支出")});
    Edit3 = addField(4, 0, QStringLiteral("Edit3"), QStringLiteral("摘要说明"), 300);
    Edit4 = addNumberField(5, 0, QStringLiteral("Edit4"), QStringLiteral("金额"), 120, false);
    cbjbr = addComboField(6, 0, QStringLiteral("cbjbr"), QStringLiteral("经办人"), true, 160);
    cbjbr->setMaxVisibleItems(22);
    Edit5 = addField(7, 0, QStringLiteral("Edit5"), QStringLiteral("备注说明"), 300);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), [this] { saveClick(); });
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), [this] { done(mrNo); });
    ini = new QPushButton(QStringLiteral("ini"), this);
    ini->setObjectName(QStringLiteral("ini"));
    ini->setVisible(false);
    connect(ini, &QPushButton::clicked, this, [this] { guarded([this] { reset(); }); });
}

QString TFormxzrczc::nextNumber() { return NextIncomeExpenseNo(); }

void TFormxzrczc::afterReset()
{
    // The lists are read again at each reset. Adding items to an empty combo box makes the first
    // one current, so the edit text is blanked afterwards; otherwise a new entry would start with
    // the first fee name or employee filled in.
    cbfymc->clear();
    cbfymc->addItems(IncomeExpense::feeNames());
    cbfymc->setEditText(QString());
    cbjbr->clear();
    cbjbr->addItems(IncomeExpense::employees());
    cbjbr->setEditText(QString());
    // Index -1 leaves neither kind chosen, so the required check stops a save until the user picks
    // one.
    cblx->setCurrentIndex(-1);
}

QList<TRequiredField> TFormxzrczc::required(bool) const
{
    return {{Edit1, QStringLiteral("日期不能为空！"), Edit1},
            {cbfymc, QStringLiteral("费用名称不能为空！"), nullptr},
            {cblx, QStringLiteral("收入还是支出不能为空！"), cblx}};
}

void TFormxzrczc::fillFrom(TDataSet *row)
{
    Describe::toWindow(IncomeExpense::entryFields(), IncomeExpense::entryOfRow(row), this);
}

TSingleRowResult TFormxzrczc::store(bool holdsLoaded)
{
    IncomeExpense::Entry e = Describe::fromWindow(IncomeExpense::entryFields(), this);
    // The row identity has no field in the window and must be added by hand before the save.
    e.iid = loadedIdentity();
    const IncomeExpense::SaveOutcome out = IncomeExpense::save(e, holdsLoaded, dbhouse->CurrentOperatorName);
    TSingleRowResult r;
    r.kind = out.kind == IncomeExpense::SaveOutcome::Replaced ? TSingleRowResult::Replaced : TSingleRowResult::Stored;
    // The number comes from the save, not from Edit2, because it differs from the shown one when
    // that was already taken.
    r.number = out.djh;
    r.iid = out.iid;
    r.takenNumber = out.takenNo;
    return r;
}
