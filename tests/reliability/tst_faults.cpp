// Injected faults: statement n of every multi-statement save and delete fails, for every n,
// and the database it writes (business, or local for the edit and print buffers) must be
// exactly as before; on PostgreSQL also the connection
// lost in the middle. A run through without a fault must change the database, so that the
// case is known to reach the statements it counts.
#include "documentkinds.h"
#include "suite.h"
#include "testdb.h"

#include "data/dbware.h"
#include "common/codes.h"
#include "finance/incomeexpense.h"
#include "finance/partykinds.h"
#include "finance/statement.h"
#include "financerows.h"
#include "testpaths.h"
#include "finance/moneystore.h"
#include "maintenance/consistency.h"
#include "maintenance/xtcsh.h"
#include "masterdata/import/dryhpxx.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/registers.h"
#include "operators/operatorstore.h"
#include "operators/rightsstore.h"
#include "production/bricks/brickreceipt.h"
#include "production/materials/materialstore.h"
#include "production/orders/productionorder.h"
#include "production/stock/stockstore.h"
#include "sales/salesout.h"

#include <QtTest>

using namespace Reliability;

namespace {

// The cases fill these fields by position, so a new field belongs at the end with a default;
// elsewhere it would shift the values of the existing cases. The three functions run in the order
// arrange, beforeEach, act, and the first two may be left empty.
struct FaultCase {
    const char *name;
    std::function<void(DbFixture &)> arrange;   // once: the stored rows the action works on
    std::function<void()> beforeEach;           // before every run (the edit buffer)
    std::function<void()> act;                  // the save or delete; throws on a failure
    // This chooses the connection whose statements are counted and whose tables are compared. It
    // also keeps the case out of the runs with a lost connection.
    bool local = false;                         // it writes the local database (buffers)
    // Tables compared; empty: all. Printing writes the page keys into the edit buffer as a
    // step of its own before it fills the print buffers, which are all or nothing.
    QStringList tables = {};
    // Statements on this table may fail without failing the action: it ignores their
    // failure by design (what it stored before them stays, whole).
    QString tolerated = {};
    // The test demands at least this many injected faults. It guards against a case that passes
    // because its action no longer reaches the statements it was written for.
    int leastStatements = 2;   // a single-statement delete is run as well
};

using TestDb::today;

// Only the number differs between the cases. Whether a save is a new order or a re-save depends on
// whether that number is stored already.
ProductionOrder::Header order(const QString &djh)
{
    ProductionOrder::Header h;
    h.djh = djh;
    h.drq = today();
    h.khbh = QStringLiteral("K0001");
    h.khmc = QStringLiteral("客户");
    return h;
}

// RK1 holds P1 and P2. The re-save case replaces them with P2 and P8, so one code is dropped, one
// changes its quantity and one is new.
void storedOrder()
{
    fillProductionBuffer(QStringLiteral("RK1"), {{QStringLiteral("P1"), 5, 2}, {QStringLiteral("P2"), 3.125, 1}});
    ProductionOrder::save(order(QStringLiteral("RK1")), false, QStringLiteral("甲"));
}

// This serves as preparation in the modify, delete and import cases, and as the action itself in
// the add cases. It works for products and raw materials alike, because the register is a
// parameter.
void storedProduct(const Registers::StockedRegister &reg, const QString &code)
{
    Registers::addStocked(reg, {code, QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("块"), QString("")});
}

BrickReceipt::Header receipt(const QString &djh)
{
    BrickReceipt::Header h;
    h.djh = djh;
    h.drq = today();
    h.bzmc = QStringLiteral("一班");
    return h;
}

// A stored receipt whose second line names a code of no stock row yet (the save makes it).
void storedReceipt()
{
    fillBrickBuffer(QStringLiteral("RK1"), {{QStringLiteral("C1"), 5, 0.5}, {QStringLiteral("C2"), 3.125, 0.25}});
    BrickReceipt::save(receipt(QStringLiteral("RK1")), false, QStringLiteral("甲"));
}

// Gives the first column of the first row. The callers select without a condition, which is enough
// because their preparation stores a single row in the table concerned. A case that prepares a
// second row would need a where clause.
int iidOf(const QString &sql)
{
    TDataSet q(QStringLiteral("iid"), &dbhouse->adoacccon);
    q.setSql(sql);
    q.open();
    return int(q.field(0).asInteger());
}

// A raw-material stock row and a purchase and an issue of it, with a money movement naming the purchase.
void storedMaterials(DbFixture &fx)
{
    // Both materials get a stock row with zero totals before any document is saved. M2 stays
    // without documents, so that the re-save cases can move a purchase or an issue over to it.
    fx.execBusiness("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values('M1','水泥','','吨',0,0,0),"
                    "('M2','黄砂','','吨',0,0,0)");
    // The amount agrees with quantity and price: 3.125 * 2 = 6.25. The issue below takes 1.125, so
    // 2 of M1 remain in stock.
    MaterialPurchase::Fields p{"YR1", today(), "", "G1", "供货商", "M1", "水泥", "", "吨", "3.125", "2", "6.25", "", "", "0", "0", ""};
    MaterialPurchase::save(MaterialPurchase::convert(p), false, QStringLiteral("甲"));
    MaterialIssue::save(MaterialIssue::convert({"YC1", today(), "人", "M1", "水泥", "", "吨", "1.125", ""}), false, QStringLiteral("甲"));
    // The movement names the purchase YR1 in qkdh, so the re-save and the delete of that purchase
    // work on a document that a money row refers to.
    fx.execBusiness("insert into dd_hkb(zddh,qkdh,hkje,bz) values('CW1','YR1',6.25,'应付款')");
}

MaterialPurchase::Fields purchaseFields(const QString &djh, const QString &code)
{
    // The amount again fits: 4 * 1.5 = 6. Number and material are parameters, so the same fields
    // serve a new purchase YR2 and the move of YR1 from M1 to M2.
    return {djh, today(), "", "G1", "供货商", code, "料", "", "吨", "4", "1.5", "6", "", "", "0", "0", "改"};
}

TXlsSheet productSheet()
{
    // The heading row is taken from the import's own layout, so the sheet keeps matching when the
    // captions change. The import case stores L0002 beforehand, so the three rows cover new codes
    // as well as one that exists.
    const ImportLayout &l = RegisterImport::layout(RegisterImport::Kind::Products);
    QVector<QStringList> rows{l.captions};
    rows << QStringList{"L0001", "甲", "规格", "块", ""} << QStringList{"L0002", "乙", "", "吨", "备注"}
         << QStringList{"L0003", "丙", "", "", ""};
    return TXlsSheet(QStringLiteral("Sheet1"), rows, int(l.captions.size()));
}

IncomeExpense::Entry incomeEntry(const QString &djh, const QString &je)
{
    // The amount is passed as text, as are the other fields. Saving ZC1 again with the modify flag
    // false is the case of a number taken meanwhile; with true it modifies the stored entry.
    return {djh, today(), QStringLiteral("运费"), QStringLiteral("收入"), QStringLiteral("摘要"), je,
            QStringLiteral("出纳"), QString("")};
}

void storedEntry() { IncomeExpense::save(incomeEntry(QStringLiteral("ZC1"), QStringLiteral("10")), false, QStringLiteral("甲")); }

// Two customers with sales and receipts over several months, and the statement of another
// period already in the working tables: a run that fails must leave that one as it was.
void storedHistory(DbFixture &fx)
{
    FinanceRows::customer(fx.business(), QStringLiteral("K0001"), QStringLiteral("甲客户"));
    FinanceRows::customer(fx.business(), QStringLiteral("K0002"), QStringLiteral("乙客户"));
    for (int m = 1; m <= 4; ++m)
        for (const char *k : {"K0001", "K0002"}) {
            // The month is padded to two digits, giving 2024-01-15 to 2024-04-15, so the text
            // sorts like a date. For month 3 of K0001 the sale is CKK00013 with an amount of 300,
            // and the receipt in the next statement is SKK00013 with 150.
            const QString code = QLatin1String(k), day = QStringLiteral("2024-%1-15").arg(m, 2, 10, QLatin1Char('0'));
            FinanceRows::sale(fx.business(), QStringLiteral("CK%1%2").arg(code).arg(m), day, code, 100.0 * m,
                              {QStringLiteral("甲砖"), QStringLiteral("乙砖")});
            FinanceRows::movement(fx.business(), QStringLiteral("SK%1%2").arg(code).arg(m), day, code,
                                  QStringLiteral("应收款"), 50.0 * m);
        }
    // These statements cover January and February, while the cases build from February to
    // December. The different period makes a half-replaced working table show up as a difference.
    Statement::BuildBatchStatements(PartyKind::customers(), QStringLiteral("2024-01-01"), QStringLiteral("2024-02-28"),
                                    {QDate(2024, 7, 1), QStringLiteral("甲"), {}});
}

// A movement as an entry dialog holds it, under the number it drew.
Money::Movement movement(const QString &zddh, const QString &sjlx = QString())
{
    // The amount is text, as typed. The last field stays empty except in the driver payment case,
    // which passes the kind of driver.
    return {zddh, QStringLiteral("SG1"), QStringLiteral("收砖款"), QStringLiteral("125.5"), today(), QStringLiteral("客户"),
            QStringLiteral("K0001"), sjlx};
}

void storedMovement()
{
    // The last argument is a function that draws a number. It is passed along because the number
    // in the movement may be taken by the time of the save, as in the case that records CW1 a
    // second time.
    Money::record(Money::Kind::Receipt, movement(QStringLiteral("CW1")), QStringLiteral("甲"), [] { return NextMoneyMovementNo(); });
}

// The amount appears twice, as a number and as text, and both have to say 10.
Money::Voucher voucher()
{
    Money::Voucher v;
    v.zddh = QStringLiteral("CW1");
    v.zy = QStringLiteral("收砖款");
    v.khmc = QStringLiteral("客户");
    v.bz = QStringLiteral("应收款");
    v.hkje = 10;
    v.djrq = QDate::currentDate();
    v.amountText = QStringLiteral("10");
    return v;
}

// The list is built once, at the first call, and stays alive until the program ends, so the test
// may keep a reference to an element. The data rows carry only an index into it. The actions are
// lambdas that run later, against whichever fixture is current then.
const QList<FaultCase> &cases()
{
    static const QList<FaultCase> list{
        {"production order, new", [](DbFixture &) { storedOrder(); },
         [] { fillProductionBuffer(QStringLiteral("RK2"), {{QStringLiteral("P1"), 2, 1}, {QStringLiteral("P9"), 4, 1}}); },
         [] { ProductionOrder::save(order(QStringLiteral("RK2")), true, QStringLiteral("甲")); }},
        {"production order, re-save", [](DbFixture &) { storedOrder(); },
         [] { fillProductionBuffer(QStringLiteral("RK1"), {{QStringLiteral("P2"), 7, 1}, {QStringLiteral("P8"), 1, 1}}); },
         [] { ProductionOrder::save(order(QStringLiteral("RK1")), false, QStringLiteral("乙")); }},
        {"production order, delete", [](DbFixture &) { storedOrder(); }, {},
         [] { ProductionOrder::deleteOrder(QStringLiteral("RK1")); }},
        {"sales-out document, new", [](DbFixture &) { storeSale(QStringLiteral("CK1")); },
         [] { fillSalesBuffer({{QStringLiteral("P1"), 2, 1}, {QStringLiteral("P9"), 4, 1}}); },
         [] { SalesOut::save(salesHeader(QStringLiteral("CK2"), QStringLiteral("40")), true, QStringLiteral("甲")); }},
        {"sales-out document, re-save", [](DbFixture &) { storeSale(QStringLiteral("CK1")); },
         [] { fillSalesBuffer({{QStringLiteral("P2"), 7, 1}, {QStringLiteral("P8"), 1, 1}}); },
         [] { SalesOut::save(salesHeader(QStringLiteral("CK1"), QStringLiteral("70")), false, QStringLiteral("乙")); }},
        {"sales-out document, new under a number another save took", [](DbFixture &) { storeSale(QStringLiteral("CK1")); },
         [] { fillSalesBuffer({{QStringLiteral("P1"), 3, 1}}); },
         [] { SalesOut::save(salesHeader(QStringLiteral("CK1"), QStringLiteral("30")), true, QStringLiteral("乙")); }},
        {"sales-out document, loaded into the buffer", [](DbFixture &) { storeSale(QStringLiteral("CK1")); },
         [] { fillSalesBuffer({{QStringLiteral("P5"), 1, 1}}); }, [] { SalesOut::loadIntoBuffer(QStringLiteral("CK1")); },
         true},
        {"sales-out document, print buffers", {},
         [] {
             QList<BufferLine> lines;
             for (int i = 0; i < 15; ++i)
                 lines << BufferLine{QStringLiteral("P%1").arg(i), 1.0 + i, 2};
             // Filling belongs to beforeEach and not to arrange, because printing itself writes
             // page keys into this buffer. Each run therefore starts from the same fifteen lines.
             fillSalesBuffer(lines);
         },
         [] {
             // The 120 is the total quantity of the buffer: the fifteen lines hold 1 to 15, which
             // add up to 120. It has to follow if the number of lines changes.
             TLineBuffer(SalesOut::bufferSetup())
                 .fillPrintBuffers(QStringLiteral("CK1"), SalesOut::LinesPerPage,
                                   SalesOut::printMap(salesHeader(QStringLiteral("CK1")), 120, QStringLiteral("甲"), {}));
         },
         true, {"tb_khb", "tb_mxb"}},
        {"product, add", {}, {}, [] { storedProduct(Registers::products(), QStringLiteral("L0001")); }},
        {"product, modify", [](DbFixture &) { storedProduct(Registers::products(), QStringLiteral("L0001")); }, {},
         [] {
             // The code stays the same and the name, specification and unit change.
             Registers::updateStocked(Registers::products(), {QStringLiteral("L0001"), QStringLiteral("新名"),
                                                              QStringLiteral("新规格"), QStringLiteral("吨"), QString("")});
         }},
        {"product, delete", [](DbFixture &) { storedProduct(Registers::products(), QStringLiteral("L0001")); }, {},
         [] { Registers::deleteStocked(Registers::products(), iidOf("select iid from s_yhpmcb"), QStringLiteral("L0001")); }},
        {"raw material, add", {}, {}, [] { storedProduct(Registers::materials(), QStringLiteral("L0001")); }},
        {"brick product, add", {}, {},
         [] { HiddenRegisters::addBrickProduct({"C0001", "砖", "规格", "块", ""}); }},
        {"brick product, modify", [](DbFixture &) { HiddenRegisters::addBrickProduct({"C0001", "砖", "规格", "块", ""}); }, {},
         [] { HiddenRegisters::updateBrickProduct({"C0001", "新砖", "新规格", "吨", "改"}); }},
        {"brick product, delete", [](DbFixture &) { HiddenRegisters::addBrickProduct({"C0001", "砖", "规格", "块", ""}); }, {},
         [] { HiddenRegisters::deleteBrickProduct(iidOf("select iid from s_spmcb"), QStringLiteral("C0001")); }},
        {"fuel-card top-up, save",
         [](DbFixture &fx) { fx.execBusiness("insert into w_kxxb(kh,klb,ye) values('C01','柴油',10)"); }, {},
         [] { HiddenRegisters::saveTopUp({today(), "C01", "柴油", "12.5", "站", ""}); }},
        {"fuel-card top-up, delete",
         [](DbFixture &fx) {
             // The card must exist with a balance before the top-up is saved. The delete is then
             // given the same 12.5 that was added to the 10.
             fx.execBusiness("insert into w_kxxb(kh,klb,ye) values('C01','柴油',10)");
             HiddenRegisters::saveTopUp({today(), "C01", "柴油", "12.5", "站", ""});
         },
         {}, [] { HiddenRegisters::deleteTopUp(iidOf("select iid from w_kczb"), QStringLiteral("C01"), 12.5); }},
        {"customer, new", {}, {},
         [] { Registers::saveCustomer({"K0001", "客户", "人", "电话", "地址", ""}, {}); }},
        {"customer, modify", [](DbFixture &) { Registers::saveCustomer({"K0001", "客户", "人", "电话", "地址", ""}, {}); }, {},
         [] { Registers::saveCustomer({"K0001", "新客户", "人", "电话", "地址", ""}, {}); }},
        {"supplier, replace",
         [](DbFixture &) { Registers::saveSupplier({"G0001", "供货商", "", "", "", "", Registers::KindSupplier}, {}); }, {},
         [] { Registers::saveSupplier({"G0001", "新供货商", "人", "", "", "", Registers::KindSupplier}, {}); }},
        {"fee name, replace", [](DbFixture &) { Registers::saveFeeName(QStringLiteral("电费")); }, {},
         [] { Registers::saveFeeName(QStringLiteral("电费")); }},
        {"employee, replace",
         [](DbFixture &) { HiddenRegisters::addEmployee({"Y0001", "张三", "", "", "", today(), "工人", "100", ""}); }, {},
         [] { HiddenRegisters::addEmployee({"Y0001", "李四", "", "", "", today(), "工人", "200", ""}); }},
        {"operator, add", {}, {},
         [] {
             // The store tells a refusal by its result and not by an exception. It is turned into
             // one here, because the test recognises a failed action only by a throw; without this
             // a reported refusal would look like success.
             if (OperatorStore::add({"op2", "操作员", "02", "", 1}, QStringLiteral("123")) != OperatorStore::SaveResult::Ok)
                 throw DbError("refused");
         }},
        {"operator, modify with his rights",
         [](DbFixture &) {
             // The operator is stored first and then given a group of rights, so the action has
             // rows of both kinds to work on.
             OperatorStore::add({"op2", "操作员", "02", "", 1}, QStringLiteral("123"));
             RightsStore::grantGroup(QStringLiteral("op2"), QStringLiteral("m_jcsjgl"));
         },
         {},
         [] {
             // The operator's name changes from op2 to op3 while rights are already stored for
             // op2, and a fault must leave the operator and the rights as they were. A result
             // other than Ok becomes a throw, as in the add case.
             if (OperatorStore::modify("op2", {"op3", "操作员", "03", "", 0}, QStringLiteral("456")) != OperatorStore::SaveResult::Ok)
                 throw DbError("refused");
         }},
        {"operator, delete with his rights",
         [](DbFixture &) {
             // A group of rights is granted beforehand so that the delete has more to remove than
             // the operator's own row.
             OperatorStore::add({"op2", "操作员", "02", "", 1}, QStringLiteral("123"));
             RightsStore::grantGroup(QStringLiteral("op2"), QStringLiteral("m_jcsjgl"));
         },
         {}, [] { OperatorStore::deleteOperator(QStringLiteral("op2")); }},
        {"rights, grant a group", [](DbFixture &) { OperatorStore::add({"op2", "操作员", "02", "", 1}, QStringLiteral("123")); }, {},
         [] { RightsStore::grantGroup(QStringLiteral("op2"), QStringLiteral("m_jcsjgl")); }},
        {"rights, grant all", [](DbFixture &) { OperatorStore::add({"op2", "操作员", "02", "", 1}, QStringLiteral("123")); }, {},
         [] { RightsStore::grantAll(QStringLiteral("op2")); }},
        {"products import", [](DbFixture &) { storedProduct(Registers::products(), QStringLiteral("L0002")); }, {},
         [] { ImportProducts(productSheet()); }},
        {"raw material, modify", [](DbFixture &) { storedProduct(Registers::materials(), QStringLiteral("L0001")); }, {},
         [] {
             Registers::updateStocked(Registers::materials(), {QStringLiteral("L0001"), QStringLiteral("新名"),
                                                               QStringLiteral("新规格"), QStringLiteral("吨"), QString("")});
         }},
        {"raw material, delete", [](DbFixture &) { storedProduct(Registers::materials(), QStringLiteral("L0001")); }, {},
         [] { Registers::deleteStocked(Registers::materials(), iidOf("select iid from s_yclmcb"), QStringLiteral("L0001")); }},
        {"vehicle, replace", [](DbFixture &) { HiddenRegisters::saveVehicle("A12345", "3", ""); }, {},
         [] { HiddenRegisters::saveVehicle("A12345", "4.5", "换"); }},
        {"fuel station, replace", [](DbFixture &) { HiddenRegisters::saveStation("一站", "123"); }, {},
         [] { HiddenRegisters::saveStation("一站", "456"); }},
        {"position, add", {}, {}, [] { HiddenRegisters::addPosition("搬运", "1.5"); }},
        {"production order, loaded into the buffer", [](DbFixture &) { storedOrder(); },
         [] { fillProductionBuffer(QStringLiteral("RK9"), {{QStringLiteral("P5"), 1, 1}}); },
         [] { ProductionOrder::loadOrderIntoBuffer(QStringLiteral("RK1")); }, true},
        {"production order, print buffers", {},
         [] {
             QList<BufferLine> lines;
             for (int i = 0; i < 15; ++i)
                 lines << BufferLine{QStringLiteral("P%1").arg(i), 1.0 + i, 2};
             // The two totals belong to the buffer filled above: the quantities 1 to 15 add up to
             // 120, and at a price of 2 the amount is 240.
             fillProductionBuffer(QStringLiteral("RK1"), lines);
         },
         [] { ProductionOrder::fillPrintBuffers(order(QStringLiteral("RK1")), {120, 240}, QStringLiteral("甲"), {}); }, true,
         {"tb_khb", "tb_mxb"}},
        {"daily income or expense, new", [](DbFixture &) { storedEntry(); }, {},
         [] { IncomeExpense::save(incomeEntry(QStringLiteral("ZC2"), QStringLiteral("5")), false, QStringLiteral("甲")); }},
        {"daily income or expense, new under a number taken meanwhile", [](DbFixture &) { storedEntry(); }, {},
         [] { IncomeExpense::save(incomeEntry(QStringLiteral("ZC1"), QStringLiteral("5")), false, QStringLiteral("甲")); }},
        {"daily income or expense, modify", [](DbFixture &) { storedEntry(); }, {},
         [] { IncomeExpense::save(incomeEntry(QStringLiteral("ZC1"), QStringLiteral("7.5")), true, QStringLiteral("乙")); }},
        {"daily income or expense, delete", [](DbFixture &) { storedEntry(); }, {},
         [] { IncomeExpense::remove(iidOf("select iid from s_rczcb")); }},
        {"raw-material purchase, new", storedMaterials, {},
         [] { MaterialPurchase::save(MaterialPurchase::convert(purchaseFields("YR2", "M2")), false, QStringLiteral("甲")); }},
        {"raw-material purchase, re-save with another material", storedMaterials, {},
         [] { MaterialPurchase::save(MaterialPurchase::convert(purchaseFields("YR1", "M2")), true, QStringLiteral("乙")); }},
        {"raw-material purchase, delete", storedMaterials, {},
         [] { MaterialPurchase::remove(iidOf("select iid from s_yclrkb")); }},
        {"raw-material issue, re-save with another material", storedMaterials, {},
         [] {
             // The issue moves from 1.125 of M1 to 7 of M2, so the stock of two materials is
             // involved. M2 has no purchase, and the case counts on the save accepting an issue
             // beyond the stock.
             MaterialIssue::save(MaterialIssue::convert({"YC1", today(), "人", "M2", "黄砂", "", "吨", "7", ""}), true,
                                 QStringLiteral("乙"));
         }},
        {"raw-material issue, delete", storedMaterials, {},
         [] { MaterialIssue::remove(iidOf("select iid from s_yclckb")); }},
        {"brick receipt, new", [](DbFixture &) { storedReceipt(); },
         [] { fillBrickBuffer(QStringLiteral("RK2"), {{QStringLiteral("C1"), 2, 1}, {QStringLiteral(" C9 "), 4, 1}}); },
         [] { BrickReceipt::save(receipt(QStringLiteral("RK2")), true, QStringLiteral("甲")); }},
        {"brick receipt, new under a number taken meanwhile", [](DbFixture &) { storedReceipt(); },
         [] { fillBrickBuffer(QStringLiteral("RK1"), {{QStringLiteral("C3"), 2, 1}}); },
         [] { BrickReceipt::save(receipt(QStringLiteral("RK1")), true, QStringLiteral("甲")); }},
        {"brick receipt, re-save", [](DbFixture &) { storedReceipt(); },
         [] { fillBrickBuffer(QStringLiteral("RK1"), {{QStringLiteral("C2"), 7, 1}, {QStringLiteral("C8"), 1, 1}}); },
         [] { BrickReceipt::save(receipt(QStringLiteral("RK1")), false, QStringLiteral("乙")); }},
        {"brick receipt, delete", [](DbFixture &) { storedReceipt(); }, {},
         [] { BrickReceipt::deleteReceipt(QStringLiteral("RK1")); }},
        {"brick receipt, loaded into the buffer", [](DbFixture &) { storedReceipt(); },
         [] { fillBrickBuffer(QStringLiteral("RK9"), {{QStringLiteral("C5"), 1, 1}}); },
         [] { BrickReceipt::loadReceiptIntoBuffer(QStringLiteral("RK1"), QStringLiteral("甲")); }, true},
        {"statement of a customer", storedHistory, {},
         [] {
             // The period begins in February, so the sale and receipt of January lie before it.
             // The working tables still hold the batch of the earlier period, which a failed run
             // must not disturb.
             Statement::BuildPartyStatement(PartyKind::customers(),
                                            {QStringLiteral("K0001"), QStringLiteral("甲客户"), QStringLiteral("2024-02-01"),
                                             QStringLiteral("2024-12-31")},
                                            {QDate(2024, 7, 1), QStringLiteral("甲"), {}});
         },
         true},
        {"statements of every customer", storedHistory, {},
         [] {
             Statement::BuildBatchStatements(PartyKind::customers(), QStringLiteral("2024-02-01"), QStringLiteral("2024-12-31"),
                                             {QDate(2024, 7, 1), QStringLiteral("甲"), {}});
         },
         true},
        {"receipt, new", [](DbFixture &) { storedMovement(); }, {},
         [] { Money::record(Money::Kind::Receipt, movement(QStringLiteral("CW2")), QStringLiteral("甲"), [] { return NextMoneyMovementNo(); }); },
         false, {}, QStringLiteral("x_zyb")},
        {"receipt, new under a number taken meanwhile", [](DbFixture &) { storedMovement(); }, {},
         [] { Money::record(Money::Kind::Receipt, movement(QStringLiteral("CW1")), QStringLiteral("甲"), [] { return NextMoneyMovementNo(); }); },
         false, {}, QStringLiteral("x_zyb")},
        {"driver payment, new with a new summary", [](DbFixture &) { storedMovement(); }, {},
         [] {
             // The number is new and so is the summary text, since the stored movement uses
             // another one. The case names x_zyb as tolerated: the payment may stay stored when a
             // statement on that table fails.
             Money::Movement m = movement(QStringLiteral("CW2"), QStringLiteral("运输司机"));
             m.zy = QStringLiteral("付运费");
             Money::record(Money::Kind::DriverPayment, m, QStringLiteral("甲"), [] { return NextMoneyMovementNo(); });
         },
         false, {}, QStringLiteral("x_zyb")},
        {"money movement, delete from its journal", [](DbFixture &) { storedMovement(); }, {},
         [] { Money::remove(iidOf("select iid from dd_hkb")); }, false, {}, {}, 1},
        {"receipt voucher, print buffer", [](DbFixture &) { Money::fillVoucher(voucher(), QStringLiteral("甲")); }, {},
         [] {
             // The buffer already holds the voucher CW1 from the preparation. With another number
             // and operator, a fill that stops halfway shows up as a difference from it.
             Money::Voucher v = voucher();
             v.zddh = QStringLiteral("CW2");
             Money::fillVoucher(v, QStringLiteral("乙"));
         },
         true, {"dd_hkbdy"}},
        {"system initialisation", [](DbFixture &) { storedOrder(); storedProduct(Registers::products(), QStringLiteral("L0001")); }, {},
         [] { SystemInit::run(); }},
    };
    return list;
}

// The values travel through the test data as int, which needs no registration of the enum with
// Qt's meta-type system.
enum class Fault { Fails, ConnectionLost };

// The backend of the business connection is ended from a connection of its own.
void terminateBackend(int pid)
{
    // A separate connection is needed because the one under test is about to execute a statement.
    // The statement hook passes over anything sent here, since it compares the connection first.
    TConnection admin(QStringLiteral("terminator"));
    admin.setParams(TestDb::postgresParams());
    if (!admin.open())
        throw DbError("no admin connection");
    // PostgreSQL only signals the backend and returns at once, so the process may live on for a
    // moment after this call.
    TestDb::exec(admin, QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
    // Wait until the server has ended it, so that the next statement finds it gone.
    for (int i = 0; i < 200; ++i) {
        // The waiting is bounded: at most 200 rounds with a pause of 5 ms each, about one second
        // plus the time of the queries.
        if (TestDb::scalar(admin, QStringLiteral("select count(*) from pg_stat_activity where pid=%1").arg(pid)).toInt() == 0)
            break;
        QThread::msleep(5);
    }
}

} // namespace

class TstFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }
    // Qt Test calls this after each data row, also when a check has ended the test early. The hook
    // refers to local variables of the test function, so it must not stay installed after that
    // function has returned.
    void cleanup() { setStatementHook({}); }

    // Every case gets a row in which statements fail. A second row with a lost connection is added
    // only on PostgreSQL and only for business cases, because ending a server process has no
    // counterpart for the local SQLite file.
    void everyStatementFails_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("fault");
        for (int i = 0; i < cases().size(); ++i) {
            QTest::newRow(cases()[i].name) << i << int(Fault::Fails);
            if (TestDb::usePostgres() && !cases()[i].local)
                QTest::newRow(QByteArray(cases()[i].name) + ", connection lost") << i << int(Fault::ConnectionLost);
        }
    }

    // Statement n fails (or the connection is lost before it), n = 1, 2, ... until a run
    // goes through without reaching the fault.
    void everyStatementFails()
    {
        QFETCH(int, index);
        QFETCH(int, fault);
        const FaultCase &c = cases()[index];
        std::unique_ptr<DbFixture> fx;
        // The old fixture is destroyed before the new one is made. A plain assignment would
        // construct the second while the first still existed. The operator's name is set before
        // arrange, so the prepared rows are already stored under it.
        const auto fresh = [&] {
            fx.reset();
            fx = std::make_unique<DbFixture>();
            fx->db->CurrentOperatorName = QStringLiteral("甲");
            if (c.arrange)
                c.arrange(*fx);
        };
        // The connection is looked up at each call, because fresh replaces the fixture and a
        // reference kept from before would dangle. The return type is spelled out since a deduced
        // one would drop the reference.
        const auto target = [&]() -> TConnection & { return c.local ? fx->local() : fx->business(); };
        const auto dump = [&] {
            // When the case names tables, the others are removed from the dump, so changes to them
            // do not count. Removing inside the loop is fine because keys returns a separate list.
            Suite::Dump d = Suite::dump(target());
            if (!c.tables.isEmpty())
                for (const QString &t : d.keys())
                    if (!c.tables.contains(t))
                        d.remove(t);
            return d;
        };
        fresh();
        QStringList findings;
        int injected = 0;
        // For an action of three statements, n = 1, 2 and 3 each meet the fault, and at n = 4 only
        // three statements are counted, which ends the loop with injected at 3. A run that failed
        // cleanly leaves the database as it was, so the next n goes on with the same fixture.
        for (int n = 1;; ++n) {
            if (c.beforeEach)
                c.beforeEach();
            // Taken after the buffer is filled, so that the filling does not count as a change
            // made by the action.
            const Suite::Dump before = dump();
            // Asked again in each round, because every reconnection gets a new server process. It
            // has to happen before the hook is installed, or the query itself could be counted.
            const int pid = fault == int(Fault::ConnectionLost)
                                ? TestDb::scalar(fx->business(), QStringLiteral("select pg_backend_pid()")).toInt()
                                : 0;
            int count = 0;
            QString faultedSql;
            TConnection &conn = target();
            // The order of the condition matters: a statement on another connection is left out
            // before the counter moves. Only the statement that brings the counter to exactly n is
            // hit, so later ones, such as those that clean up after the failure, go through.
            setStatementHook([&](TConnection &on, const QString &sql) {
                if (&on != &conn || ++count != n)
                    return;
                faultedSql = sql.simplified();
                if (fault == int(Fault::Fails))
                    throw DbError(QStringLiteral("injected fault"));
                // The hook returns normally afterwards, so the statement is really sent over the
                // dead connection and the program meets a genuine driver error instead of the
                // injected one.
                terminateBackend(pid);
            });
            bool threw = false;
            try {
                // A throw is the only sign of failure that is looked at. The kind of exception
                // does not matter, as long as it derives from std::exception.
                c.act();
            } catch (const std::exception &) {
                threw = true;
            }
            // Removed before anything else is read, so that the dumps, the reconnection and the
            // consistency check run without being counted or made to fail.
            setStatementHook({});
            // Fewer statements than n means the fault was not reached, so this was an ordinary run
            // of the whole action.
            if (count < n) {
                // Ran through: the action must have succeeded and written something.
                QVERIFY2(!threw, "the action fails without a fault");
                // An action that changes nothing would pass all the comparisons above without
                // proving anything, for example one that was refused because its preparation no
                // longer fits.
                QVERIFY2(Suite::differences(before, dump()).size() > 0, "the action wrote nothing");
                break;
            }
            ++injected;
            // The test for an empty name is essential, because every text contains the empty
            // string. Without it, any failure that an action swallowed would count as tolerated in
            // the cases that name no table.
            const bool tolerated = !threw && !c.tolerated.isEmpty() && faultedSql.contains(c.tolerated);
            if (fault == int(Fault::ConnectionLost)) {
                // The old connection is dead, so it is closed and opened anew before the database
                // can be compared. What is read then is what the server kept.
                fx->business().close();
                QVERIFY(fx->db->ConnectBusinessDb(QStringLiteral("test")));
            }
            // A tolerated failure is allowed only for the side table. The main rows must still be
            // there, so an unchanged database means that the action lost its work and yet reported
            // success.
            if (tolerated && Suite::differences(before, dump()).isEmpty())
                findings << QStringLiteral("statement %1 (%2) failed, was ignored, and nothing was stored").arg(n).arg(faultedSql);
            if (tolerated || (!threw && fault == int(Fault::ConnectionLost))) {
                // The connection was opened again before a statement outside a transaction,
                // which then ran: the action is whole. Start afresh for the next statement.
                findings << Consistency::check(fx->business());
                // The action took effect, so its document is now stored. Repeating it on this
                // fixture would run a different case, such as a number already taken, and count
                // other statements.
                fresh();
            } else {
                // A lost connection without a throw was handled in the branch above, so this
                // concerns an injected failure that the action swallowed although the case does
                // not tolerate it.
                if (!threw)
                    findings << QStringLiteral("statement %1 (%2) failed, and the action reported success").arg(n).arg(faultedSql);
                // Each difference becomes a finding of its own, naming the statement that failed
                // and what was left behind.
                for (const QString &d : Suite::differences(before, dump()))
                    findings << QStringLiteral("statement %1 (%2) failed and left %3").arg(n).arg(faultedSql, d);
                // The business database is checked for the local cases too. For them this confirms
                // that work on the buffers has not upset the stored documents.
                findings << Consistency::check(fx->business());
            }
            // Later rounds would start from a database that this one has left changed, so their
            // findings would say nothing about their own statement.
            if (!findings.isEmpty())
                break;
        }
        Suite::addFigure(QStringLiteral("faults"), injected);
        // The final run without a fault is not included in the number. An action of two statements
        // gives exactly 2 and meets the default minimum.
        QVERIFY2(injected >= c.leastStatements, "not a multi-statement action");
        QCOMPARE(Suite::report(QString::fromLatin1(c.name), findings), 0);
    }
};

QTEST_MAIN(TstFaults)
#include "tst_faults.moc"
