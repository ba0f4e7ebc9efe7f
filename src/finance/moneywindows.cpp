/*
 * Implements the entry dialog and the journal window for money movements, both shaped by a
 * TMoneyPartySetup. The journal lists one kind of movement with its total, and opens the dialog to
 * add one. The dialog checks its fields, gathers them by widget name through
 * Money::movementFields() and hands them to Money::record. Both can produce a voucher, the dialog
 * from what is typed and the journal from the selected row. The journal's grid and the dialog's
 * setup share dbhouse->qsrcx, and the journal queries again after each add or delete.
 */
#include "finance/moneywindows.h"

#include "common/codes.h"
#include "common/fieldgrid.h"
#include "common/keyfilters.h"
#include "data/dbware.h"
#include "finance/partykinds.h"
#include "masterdata/picklists/picklists.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "widgets/gridprint.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"
#include "widgets/report.h"
#include "widgets/statusbar.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {
TSingleRowSetup entrySetup(const TMoneyPartySetup &p)
{
    TSingleRowSetup s;
    s.objectName = p.dialogName;
    s.caption = p.dialogCaption;
    s.templateFile = p.voucherTemplate;
    // The columns returned by printRow must exist in this table; it is the same buffer that
    // Money::fillVoucher writes for the journal.
    s.printTable = QStringLiteral("dd_hkbdy");
    s.printDataSet = dbhouse->qkdst2;
    s.list = dbhouse->qsrcx;
    s.printAfterSave = false;
    s.storedMessage = QStringLiteral("数据保存成功！");
    s.takenMessage = QStringLiteral("自动编号%1已被其他记录使用，本笔已改用自动编号%2保存！");
    // A stored movement is never changed: one held after its save is not stored again.
    s.replacesStored = false;
    s.storedAgainMessage = QStringLiteral("本笔已保存（自动编号%1），没有再次保存！");
    return s;
}
} // namespace

// ---------------------------------------------------------------- entry dialog

TMoneyEntryDialog::TMoneyEntryDialog(const TMoneyPartySetup &party, QWidget *owner)
    : TSingleRowDialog(entrySetup(party), owner), m_party(party)
{
    // The object names given to the fields matter: Money::movementFields() refers to edjh, Edit1
    // to Edit7 by name, so renaming a widget here means changing it there too.
    edjh = addHiddenField(QStringLiteral("edjh"));
    Edit1 = addField(0, 0, QStringLiteral("Edit1"), QStringLiteral("摘要"), 0, 2);
    BitBtn4Pick = addFieldButton(Edit1, QStringLiteral("BitBtn4"), [this] { pickSummary(); });
    BitBtn4Pick->setText(QStringLiteral("选择"));
    // Rows are counted because some lines are optional. With a summary hint, the hint takes row 1,
    // amount and date row 2, the manual number row 3, the group title row 4 and the party row 5.
    // Without it, each of these moves up by one.
    int row = 1;
    auto note = [this, &row](const QString &text, const QString &name, const QString &style, int column) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setStyleSheet(style);
        // The label spans from its column to the fourth one: column 1 covers three columns, column
        // 0 all four. Each note uses up a row.
        m_grid->addWidget(l, row++, column, 1, 4 - column);
    };
    if (!party.summaryHint.isEmpty())
        note(party.summaryHint, QStringLiteral("Label7"), QStringLiteral("color: blue;"), 1);
    Edit2 = addField(row, 0, QStringLiteral("Edit2"), QStringLiteral("收款金额"), 160);
    if (party.amountFilter)
        InstallNumericKeyFilter(Edit2);
    Edit3 = addField(row++, 2, QStringLiteral("Edit3"), QStringLiteral("登记日期"), 120);
    Edit6 = addField(row++, 0, QStringLiteral("Edit6"), QStringLiteral("手工单据号"), 160);
    note(party.partyGroup, QStringLiteral("Label8"), QStringLiteral("font-weight: bold; margin-top: 6px;"), 0);
    Edit4 = addField(row, 0, QStringLiteral("Edit4"), party.nameField, 200);
    Edit7 = addField(row++, 2, QStringLiteral("Edit7"), party.codeField, 120);
    markReadOnly(Edit7);
    // Edit5 exists only for parties with a category, which is why pickParty and required test the
    // pointer before using it.
    if (!party.categoryField.isEmpty()) {
        Edit5 = addField(row, 0, QStringLiteral("Edit5"), party.categoryField, 160);
        markReadOnly(Edit5);
    }
    setDateAndNumber(Edit3, edjh);
    BitBtn3Date = addDateButton(Edit3, QStringLiteral("BitBtn3"), Edit6);
    BitBtn5Party = addFieldButton(Edit4, QStringLiteral("BitBtn5"), [this] { pickParty(); });
    ComboBox5 = new QComboBox(this);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    // Editable, so that setCurrentText in afterReset takes effect even when the stored list lacks
    // that method. The box is hidden, but printRow still reads its text.
    ComboBox5->setEditable(true);
    ComboBox5->hide();
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), [this] { saveClick(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), [this] { reject(); });
    if (party.dialogVoucher) {
        BitBtn6 = addButton(QStringLiteral("BitBtn6"), QStringLiteral("打印预览"), [this] { previewClick(); });
        BitBtn8 = addButton(QStringLiteral("BitBtn8"), QStringLiteral("报表设计"), [this] { designClick(); });
    }
    setMinimumWidth(560);
}

QString TMoneyEntryDialog::nextNumber() { return NextMoneyMovementNo(); }

void TMoneyEntryDialog::afterReset()
{
    // Cleared first, otherwise each reset would append the methods again.
    ComboBox5->clear();
    ComboBox5->addItems(Money::settlementMethods());
    ComboBox5->setCurrentText(QStringLiteral("现金"));
}

void TMoneyEntryDialog::pickSummary()
{
    if (auto text = PickList::pickSummary(this, Edit1->text()))
        Edit1->setText(*text);
    // Closes the summary query whether or not a text was picked.
    dbhouse->qzy->close();
}

void TMoneyEntryDialog::pickParty()
{
    // An empty result leaves all party fields as they were.
    const std::optional<PickList::PickedRow> row = m_party.pick(this, Edit4->text());
    if (!row) {
        if (m_party.focusNameWhenNotFound)
            Edit4->setFocus();
        return;
    }
    // The column names come from the party kind, because the picked row has the columns of that
    // party's own register.
    const PartyKind &kind = Money::partyOf(m_party.kind);
    Edit4->setText(row->value(kind.nameColumn));
    Edit7->setText(row->value(kind.codeColumn));
    if (Edit5)
        Edit5->setText(row->value(kind.categoryColumn));
}

// Edit7 is read-only and filled by pickParty, so typing a name alone does not satisfy the check; a
// party has to be picked.
QList<TRequiredField> TMoneyEntryDialog::required(bool) const
{
    QList<TRequiredField> r{{Edit1, QStringLiteral("摘要不能为空！"), nullptr},
                            {Edit3, QStringLiteral("登记日期不能为空！"), nullptr},
                            {Edit2, QStringLiteral("收款金额不能为空！"), nullptr},
                            {Edit7, m_party.codeMissing, Edit7}};
    if (Edit5)
        r << TRequiredField{Edit5, m_party.categoryMissing, Edit4};
    return r;
}

TSingleRowResult TMoneyEntryDialog::store(bool)
{
    TSingleRowResult r;
    // Refused is the starting value, so the early returns only add a message and the field to
    // focus. It becomes Stored once Money::record has returned; an exception from there passes to
    // the caller.
    r.kind = TSingleRowResult::Refused;
    // Every field is checked before anything is written; the fields keep what was typed.
    const QString refusal = Money::amountRefusal(Edit2->text());
    if (!refusal.isEmpty()) {
        r.message = refusal;
        r.focus = Edit2;
        return r;
    }
    if (!IsDateText(Edit3->text())) {
        r.message = DateFormatMessage();
        r.focus = Edit3;
        return r;
    }
    const Money::Movement m = Describe::fromWindow(Money::movementFields(), this);
    // The lambda is the source of a fresh number, used when the one in edjh has been taken since
    // the dialog drew it.
    const Money::Recorded out = Money::record(m_party.kind, m, dbhouse->CurrentOperatorName, [] { return NextMoneyMovementNo(); });
    r.kind = TSingleRowResult::Stored;
    r.number = out.zddh;
    r.takenNumber = out.takenNo;
    return r;
}

// Prints what the fields hold now, whether saved or not. Unlike store it has no result to carry a
// refusal, so a bad amount is thrown as ConvertError after the focus is set; voucherOf throws for
// a bad day.
TRowFields TMoneyEntryDialog::printRow()
{
    const QString refusal = Money::amountRefusal(Edit2->text());
    if (!refusal.isEmpty()) {
        Edit2->setFocus();
        throw ConvertError(refusal);
    }
    const Money::Voucher v =
        Money::voucherOf(m_party.kind, Describe::fromWindow(Money::movementFields(), this), ComboBox5->currentText());
    return Money::voucherRow(v, dbhouse->CurrentOperatorName);
}

// ---------------------------------------------------------------- journal

TMoneyJournal::TMoneyJournal(const TMoneyPartySetup &party, QWidget *parent) : TListWindow(parent), m_party(party)
{
    setObjectName(party.journalName);
    setCaption(party.journalCaption);
    Edit1 = addSearchBox(QStringLiteral("Edit1"), party.nameLabel);
    addPeriod({.fromButton = QStringLiteral("BitBtn7"), .toButton = QStringLiteral("BitBtn8"),
               .monthChoice = QStringLiteral("rbsr1"), .yearChoice = QStringLiteral("rbsr2")});
    // Goes through ini, the same click that addClick and deleteClick use to refresh the list.
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询统计"), [this] { ini->click(); });
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), party.addCaption, [this] { addClick(); });
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), party.deleteCaption, [this] { deleteClick(); });
    if (!party.voucherCaption.isEmpty())
        BitBtn17 = addButton(QStringLiteral("BitBtn17"), party.voucherCaption, [this] { voucherClick(); });
    if (party.voucherDesign)
        BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("报表设计"), [this] { designClick(); });
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"), [this] { exportToXls(); });
    BitBtn23 = addButton(QStringLiteral("BitBtn23"), QStringLiteral("打印列表"), [this] { printListClick(); });
    BitBtn6 = addButton(QStringLiteral("BitBtn6"), QStringLiteral("返回"), [this] { closeWindow(); });
    newLine();
    addHint(party.addedHint, QStringLiteral("Label3"), QStringLiteral("color: red;"));
    addHint(QStringLiteral("比如可以选择2020-1-1到今天的日期，然后再点“查询统计”按钮！"), QStringLiteral("Label4"),
            QStringLiteral("color: red;"));
    addHint(party.buttonsHint, QStringLiteral("Label5"), QStringLiteral("color: red;"));
    TGridPlace place;
    place.page = party.pageCaption;
    setupGrid(QStringLiteral("DBGridEh2"), dbhouse->qsrcx, party.columns, place);
    addTotalPanel(party.totalCaption, 120);
}

void TMoneyJournal::formShow()
{
    // The base call below runs the query, so a name left from the last visit must be gone before
    // it.
    Edit1->clear();
    TListWindow::formShow();   // the current month, then the query
}

void TMoneyJournal::requery()
{
    try {
        // Fills the grid's dataset and returns the sum over the same conditions; qsum is only
        // borrowed and is closed again by openJournal.
        setTotal(Money::openJournal(dataSet(), dbhouse->qsum, m_party.kind, Edit1->text(), periodFrom(), periodTo()));
    } catch (...) {
        // No total beside a list that could not be read.
        dataSet()->close();
        // Blanks the total and rethrows, so the caller still learns of the error. This also covers
        // a mistyped date, where openJournal fails before touching the list: the old rows would
        // otherwise stand beside a period they do not belong to.
        sb1->setPanelText(1, QString());
        throw;
    }
}

void TMoneyJournal::addClick()
{
    {
        // The journal is the dialog's parent, but the unique_ptr deletes it at the end of this
        // block; otherwise every closed dialog would live as long as the journal. It is shown only
        // if iniClick succeeded.
        std::unique_ptr<TMoneyEntryDialog> dlg(m_party.entry(this));
        if (guarded([&dlg] { dlg->iniClick(); }))
            dlg->exec();
    }
    // Runs after a cancelled dialog too, once the dialog is gone.
    ini->click();
}

void TMoneyJournal::deleteClick()
{
    if (!confirmDelete(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // The row is identified by iid, not by its number, and the list is read again to drop it.
    Money::remove(currentIid());
    ini->click();
}

// Rebuilds the voucher from the stored row. Settlement method and party code are not set and print
// empty; record stores skfs as empty text as well.
void TMoneyJournal::voucherClick()
{
    if (!hasRows())
        return;
    TDataSet *q = dataSet();
    auto text = [q](const char *f) { return q->fieldByName(QLatin1String(f)).asString(); };
    Money::Voucher v;
    v.zddh = text("zddh");
    v.sgdh = text("sgdh");
    v.zy = text("zy");
    v.hkje = q->fieldByName(QStringLiteral("hkje")).asFloat();
    // Keeps only the date part: "2020-01-05 00:00:00" becomes "2020-01-05".
    v.djrq = DateFromText(text("djrq").left(10));
    v.khmc = text("khmc");
    v.bz = Money::partyOf(m_party.kind).movementKind;
    // There is no typed text for a stored movement, so the capitals are made from the formatted
    // number.
    v.amountText = FormatGeneral(v.hkje);
    // Has to precede the preview, which would otherwise show the voucher buffered before.
    Money::fillVoucher(v, dbhouse->CurrentOperatorName);
    TSingleRowDialog::previewTemplate(TReport::templatePath(m_party.voucherTemplate), this);
}

void TMoneyJournal::designClick() { TSingleRowDialog::designTemplate(TReport::templatePath(m_party.voucherTemplate), this); }

void TMoneyJournal::printListClick()
{
    if (hasRows())
        PrintGridPreview(grid(), this, m_party.listTitle, QStringLiteral("s"), 0);
}
