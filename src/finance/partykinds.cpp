/*
 * Builds the customer, supplier and driver descriptions once, at first use, and hands them out by
 * constant reference, so a caller may keep the reference. The supplier and driver builders start
 * from one shared register description and add their own debit columns and texts. A column name
 * left unset stays empty, which the statement code reads as "no such column". The late label is
 * derived last, from the finished payment label.
 */
#include "finance/partykinds.h"

namespace {

// A late payment row is labelled as a payment, with a full stop.
PartyKind withLateLabel(PartyKind k)
{
    // Needs paymentLabel already set, so the builders call this in their return statement: "客户付款"
    // becomes "客户付款.".
    k.lateLabel = k.paymentLabel + QStringLiteral(".");
    return k;
}

PartyKind makeCustomers()
{
    PartyKind k;
    k.id = PartyKindId::Customer;
    k.registerTable = QStringLiteral("s_khmcb");
    k.codeColumn = QStringLiteral("khbh");
    k.nameColumn = QStringLiteral("khmc");
    // readRegister sorts by code first, so the name only orders rows sharing a code and thereby
    // decides which of them is kept.
    k.listByName = true;
    k.debitTable = QStringLiteral("s_yhpckhzb");
    k.debitPartyColumn = QStringLiteral("khbh");
    k.debitAmountColumn = QStringLiteral("ysje");
    // A non-empty lines table makes the statement gather the item text from the document's lines:
    // names A and B give "A;B;".
    k.itemLinesTable = QStringLiteral("s_yhpckmxb");
    k.itemLinesColumn = QStringLiteral("yhpmc");
    k.batchKeepsRemarks = true;
    k.movementKind = QStringLiteral("应收款");
    k.paymentLabel = QStringLiteral("客户付款");
    k.lateNote = QStringLiteral("所在月份没有销售明细记录,财务对账放到最后了");
    k.emptyCodeMessage = QStringLiteral("客户编号不能为空！");
    k.windowCaption = QStringLiteral("财务应收账期对账管理 (销售应收款对账)");
    k.debitTitle = QStringLiteral("销售应收金额");
    k.movementTitle = QStringLiteral("收款金额");
    k.reportTemplate = QStringLiteral("report\\sdgck2w_dz.rmf");
    return withLateLabel(k);
}

// Suppliers and drivers share the register w_gysmcb, told apart by its column lx: a
// supplier's row holds "供货商" (kindIs "="), a driver's another kind ("<>"); their
// payments are told apart alike by the category sjlx, empty for a supplier.
PartyKind makeGysRegister(PartyKindId id, const QString &kindIs)
{
    PartyKind k;
    k.id = id;
    k.registerTable = QStringLiteral("w_gysmcb");
    k.codeColumn = QStringLiteral("gysbh");
    k.nameColumn = QStringLiteral("gysmc");
    // "=" gives "lx= :lx" and "<>" gives "lx<> :lx"; readRegister binds registerKind to :lx
    // whenever this condition is not empty.
    k.registerCondition = QStringLiteral("lx%1 :lx").arg(kindIs);
    k.registerKind = QStringLiteral("供货商");
    k.listByName = false;
    k.itemColumn = QStringLiteral("yclmc");
    k.unitColumn = QStringLiteral("dw");
    k.movementKind = QStringLiteral("应付款");
    k.movementCategoryCondition = QStringLiteral(" and sjlx%1 :sjlx ").arg(kindIs);
    k.movementWritesCategory = true;
    k.lateNote = QStringLiteral("所在月份没有购货明细记录,财务对账放到最后了");
    k.emptyCodeMessage = QStringLiteral("供货商编号不能为空！");
    k.movementTitle = QStringLiteral("已付款金额");
    return k;
}

PartyKind makeSuppliers()
{
    PartyKind k = makeGysRegister(PartyKindId::Supplier, QStringLiteral("="));
    k.debitTable = QStringLiteral("s_yclrkb");
    k.debitPartyColumn = QStringLiteral("gysbh");
    k.debitAmountColumn = QStringLiteral("je");
    k.ggColumn = QStringLiteral("yclgg");
    k.quantityColumn = QStringLiteral("sl");
    k.priceColumn = QStringLiteral("dj");
    // Has no default and is not set by makeGysRegister, so both of its callers must set it.
    k.batchKeepsRemarks = true;
    k.paymentLabel = QStringLiteral("付购货款项");
    k.windowCaption = QStringLiteral("财务应付款对账管理 (原材料进货款项对账)");
    k.debitTitle = QStringLiteral("购货金额");
    k.reportTemplate = QStringLiteral("report\\sdgck2w_dzc.rmf");
    return withLateLabel(k);
}

PartyKind makeDrivers()
{
    PartyKind k = makeGysRegister(PartyKindId::Driver, QStringLiteral("<>"));
    // Makes hasCategory() true: the register query then reads lx as well, and the summary row
    // stores it instead of NULL.
    k.categoryColumn = QStringLiteral("lx");
    k.debitTable = QStringLiteral("s_sjgzb");
    // Freight rows are matched by plate, so a driver's gysbh in the register must equal cphm.
    k.debitPartyColumn = QStringLiteral("cphm");
    k.debitAmountColumn = QStringLiteral("ysje");
    k.ggText = QStringLiteral("运费(或吊装费)");
    k.batchGgText = QStringLiteral("运费款项(或吊装费)");
    k.batchKeepsRemarks = false;
    k.paymentLabel = QStringLiteral("付运费款项(或吊装费)");
    k.windowCaption = QStringLiteral("财务应付款对账管理 (付司机费用)");
    k.debitTitle = QStringLiteral("司机运费(费用)");
    k.reportTemplate = QStringLiteral("report\\sdgck2w_dzcsj.rmf");
    return withLateLabel(k);
}

} // namespace

const PartyKind &PartyKind::customers()
{
    static const PartyKind k = makeCustomers();
    return k;
}

const PartyKind &PartyKind::suppliers()
{
    static const PartyKind k = makeSuppliers();
    return k;
}

const PartyKind &PartyKind::drivers()
{
    static const PartyKind k = makeDrivers();
    return k;
}

const PartyKind &PartyKind::of(PartyKindId id)
{
    // A customer, or a value outside the enum, falls through to the return below.
    switch (id) {
    case PartyKindId::Supplier:
        return suppliers();
    case PartyKindId::Driver:
        return drivers();
    case PartyKindId::Customer:
        break;
    }
    return customers();
}
