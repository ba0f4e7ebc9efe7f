/*
 * Supplies the three configurations that turn the generic money journal and entry dialog into the
 * receipts, supplier payments and driver payments windows. Each public function builds its setup
 * once and hands out a constant reference to it. The two payments setups start from shared texts
 * and then add their own kind, captions, columns and callbacks. The kind selects the stored rows,
 * while entry and pick are called later, when the user adds a movement or looks up a party.
 */
#include "finance/moneyparties.h"

#include "finance/partykinds.h"
#include "finance/xzcwzc.h"
#include "finance/xzcwzc_sj.h"
#include "finance/xzsr.h"
#include "masterdata/picklists/picklists.h"

namespace MoneyParty {
namespace {
// A journal's columns: the number, the party's code and name (and its category), the
// summary, the amount, the date and the remark.
QList<TListColumn> journalColumns(const TListColumn &code, const TListColumn &name, const QString &amountTitle,
                                  const QList<TListColumn> &category = {})
{
    // The category slots in right after the name. With the default empty list the journal has
    // seven columns (three, then four); the driver payments pass sjlx and get eight.
    return QList<TListColumn>{{"zddh", "自动编号", 120}, code, name} + category
           + QList<TListColumn>{{"zy", "摘要", 210}, {"hkje", amountTitle, 101}, {"djrq", "日期", 90}, {"bzsm", "备注", 133}};
}

template <class Dialog>
TMoneyEntryDialog *entryDialog(QWidget *owner)
{
    // Each instantiation is a plain function that can be stored in the setup's entry member, so
    // Dialog must convert to TMoneyEntryDialog. The caller takes ownership:
    // TMoneyJournal::addClick puts the result in a unique_ptr.
    return new Dialog(owner);
}

// What the two payments windows share.
TMoneyPartySetup payments()
{
    // Only a starting point: kind, names, columns, entry and pick are not set here, so each caller
    // has to fill them in.
    TMoneyPartySetup s;
    s.pageCaption = QStringLiteral("付款管理");
    s.addedHint = QStringLiteral("(如果新增付款后，没有查询到记录，这个日期段改一下)");
    s.buttonsHint = QStringLiteral("提示：收款录入请先点击“新增付款”按钮！");
    s.addCaption = QStringLiteral("新增付款");
    s.deleteCaption = QStringLiteral("删除付款");
    s.totalCaption = QStringLiteral("合计付款");
    return s;
}
} // namespace

// The static is built on the first call, not at program start, so PartyKind::customers() is not
// needed before then. Later calls return the same object.
const TMoneyPartySetup &receipts()
{
    static const TMoneyPartySetup s = [] {
        TMoneyPartySetup s;
        s.kind = Money::Kind::Receipt;
        s.journalName = QStringLiteral("Formcwszgl");
        s.journalCaption = QStringLiteral("财务收款管理(销售收款管理)");
        s.pageCaption = QStringLiteral("销售收款管理");
        s.nameLabel = QStringLiteral("客户名称");
        s.addedHint = QStringLiteral("(如果新增收入后，没有查询到记录，这个日期段改一下)");
        s.buttonsHint = QStringLiteral("提示：收款录入请先点击“新增收款”按钮！");
        s.addCaption = QStringLiteral("新增收款");
        s.deleteCaption = QStringLiteral("删除收款");
        s.totalCaption = QStringLiteral("合计收款");
        s.listTitle = QStringLiteral("应收款明细报表");
        // Customers, suppliers and drivers all use the columns khbh and khmc; only the titles and
        // widths differ.
        s.columns = journalColumns({"khbh", "客户编号", 90}, {"khmc", "客户名称", 156}, QStringLiteral("收款金额"));
        s.voucherCaption = QStringLiteral("重打印收据");
        s.voucherTemplate = QStringLiteral("report\\stpt.rmf");
        s.entry = entryDialog<TFormxzsr>;
        s.dialogName = QStringLiteral("Formxzsr");
        s.dialogCaption = QStringLiteral("新增应收款(卖砖收款)");
        s.summaryHint = QStringLiteral("(可以直接输入，输过一次会自动保存)");
        s.partyGroup = QStringLiteral("客户名称(不能为空)");
        s.nameField = QStringLiteral("客户名称");
        s.codeField = QStringLiteral("客户编号");
        s.codeMissing = PartyKind::customers().emptyCodeMessage;
        s.amountFilter = true;
        s.dialogVoucher = true;
        s.focusNameWhenNotFound = true;
        s.pick = [](QWidget *owner, const QString &text) { return PickList::pickCustomer(owner, text, false); };
        return s;
    }();
    return s;
}

const TMoneyPartySetup &supplierPayments()
{
    // The s inside the lambda is a separate local that hides the static one; its value becomes the
    // static when the lambda returns.
    static const TMoneyPartySetup s = [] {
        TMoneyPartySetup s = payments();
        s.kind = Money::Kind::SupplierPayment;
        s.journalName = QStringLiteral("Formcwzcgl");
        s.journalCaption = QStringLiteral("付款管理 (付进货原材料款)");
        s.nameLabel = QStringLiteral("供货商名");
        s.listTitle = QStringLiteral("应付款报表");
        s.columns = journalColumns({"khbh", "供货商编号", 114}, {"khmc", "供货商名称", 162}, QStringLiteral("付款金额"));
        s.entry = entryDialog<TFormxzcwzc>;
        s.dialogName = QStringLiteral("Formxzcwzc");
        s.dialogCaption = QStringLiteral("新增付款管理");
        s.partyGroup = QStringLiteral("供货商名称(不能为空)");
        s.nameField = QStringLiteral("供货商名称");
        s.codeField = QStringLiteral("供货商编号");
        s.codeMissing = PartyKind::suppliers().emptyCodeMessage;
        s.pick = [](QWidget *owner, const QString &text) { return PickList::pickSupplier(owner, text); };
        return s;
    }();
    return s;
}

const TMoneyPartySetup &driverPayments()
{
    static const TMoneyPartySetup s = [] {
        TMoneyPartySetup s = payments();
        s.kind = Money::Kind::DriverPayment;
        s.journalName = QStringLiteral("Formcwzcgl_sj");
        s.journalCaption = QStringLiteral("付款管理 (付司机款)");
        s.nameLabel = QStringLiteral("司机姓名");
        s.listTitle = QStringLiteral("付司机款明细报表");
        s.columns = journalColumns({"khbh", "司机编号", 114}, {"khmc", "司机姓名", 162}, QStringLiteral("付款金额"),
                                   {{"sjlx", "类别", 90}});
        s.voucherCaption = QStringLiteral("打印付款单");
        // Puts the report design button on the journal itself, next to the voucher button that
        // voucherCaption brings.
        s.voucherDesign = true;
        s.voucherTemplate = QStringLiteral("report\\stpt_sj.rmf");
        s.entry = entryDialog<TFormxzcwzc_sj>;
        s.dialogName = QStringLiteral("Formxzcwzc_sj");
        s.dialogCaption = QStringLiteral("新增付款管理(付司机款)");
        s.partyGroup = QStringLiteral("司机姓名和车牌号(不能为空)");
        s.nameField = QStringLiteral("司机名称");
        s.codeField = QStringLiteral("车号");
        // A non-empty categoryField makes the entry dialog create Edit5 and require it, so
        // categoryMissing must be set along with it.
        s.categoryField = QStringLiteral("司机类别");
        s.codeMissing = QStringLiteral("车号不能为空！");   // the payment dialog names the plate
        s.categoryMissing = QStringLiteral("司机类别不能为空！");
        s.pick = [](QWidget *owner, const QString &text) { return PickList::pickPaymentDriver(owner, text); };
        return s;
    }();
    return s;
}

} // namespace MoneyParty
