// Hostile input through every search, code, name, amount and date path of the stores:
// quotes, wildcards, backslashes, NUL, control characters, emoji, very long texts and
// texts that look like numbers or dates. Nothing may crash or show an SQL error as a
// success: a search runs and finds the stored text, a save stores exactly what was typed
// or refuses it clearly (ConvertError), an amount is a finite number or refused, a date
// that is not a date is refused.
#include "documentkinds.h"
#include "suite.h"
#include "testdb.h"

#include "common/linebuffer.h"
#include "data/dbware.h"
#include "finance/freight.h"
#include "common/codes.h"
#include "finance/incomeexpense.h"
#include "finance/partykinds.h"
#include "finance/statement.h"
#include "financerows.h"
#include "finance/moneystore.h"
#include "masterdata/picklists/picklists.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/registers.h"
#include "platform/query.h"
#include "production/bricks/brickreceipt.h"
#include "production/materials/materialstore.h"
#include "production/orders/productionorder.h"
#include "production/stock/stockstore.h"
#include "sales/saleslist.h"
#include "sales/salesout.h"

#include <QtTest>
#include <cmath>

using namespace Reliability;

namespace {

// A daily income or expense entry with one field typed.
IncomeExpense::Entry incomeEntry(const QString &fymc, const QString &zy, const QString &je, const QString &drq)
{
    // The braces fill Entry by position, so the order of the values matters. The number ZC1 and
    // the kind are fixed, while amount and date stay text so that a hostile value reaches
    // IncomeExpense::save unconverted.
    return {"ZC1", drq, fymc, "收入", zy, je, "出纳", ""};
}

// A freight row as a purchase or sale writes it, with the plate and the driver's name.
void freightRow(const QString &cphm, const QString &sjxm, const QString &drq)
{
    // Writes the row by plain SQL instead of saving a whole sale or purchase, so the freight
    // searches can be tried on their own. Plate, name and date are bound as parameters: the quote
    // in O'Brien stays data and cannot end the SQL literal.
    TDataSet q("freight", &dbhouse->adoacccon);
    q.setSql("insert into s_sjgzb(djh,drq,cphm,sjxm,ysje,lx) values('CK1',:drq,:cphm,:sjxm,10,'运输司机')");
    q.setParam("drq", drq);
    q.setParam("cphm", cphm);
    q.setParam("sjxm", sjxm);
    q.execSql();
}

// The texts shared by the four tests, each with the label that ends its row name. The date test
// and the start and end cases of the statement test demand a refusal for each of them, so a real
// date such as 2026-03-01 must not be added here. Texts that read as finite numbers are fine,
// because the amount test compares them with what was stored.
QList<QPair<const char *, QString>> hostileTexts()
{
    // The NUL text is built with an explicit length of 3; without it fromUtf16 would stop at the
    // NUL and give just "a". The long text is 10000 UTF-16 units, which is 30000 bytes in UTF-8.
    // 2026-02-30 has the shape of a date but names no calendar day, so a check of the shape alone
    // would let it through.
    return {
        {"quote", QStringLiteral("O'Brien")},
        {"injection", QStringLiteral("x'); delete from s_khmcb; --")},
        {"percent", QStringLiteral("100%")},
        {"underscore", QStringLiteral("a_b")},
        {"backslash", QStringLiteral("a\\b")},
        {"backslash percent", QStringLiteral("50\\%")},
        {"NUL", QString::fromUtf16(u"a\u0000b", 3)},
        {"control characters", QStringLiteral("a\x01\x1b[2J\t\r\nb")},
        {"emoji", QStringLiteral("砖🧱😀")},
        {"10000 characters", QString(10000, QChar(u'长'))},
        {"1e308", QStringLiteral("1e308")},
        {"-0", QStringLiteral("-0")},
        {"inf", QStringLiteral("inf")},
        {"nan", QStringLiteral("nan")},
        {"14 digits", QStringLiteral("99999999999999")},
        {"2026-02-30", QStringLiteral("2026-02-30")},
        {"0000-00-00", QStringLiteral("0000-00-00")},
    };
}

// A raw-material stock row of the code, and a purchase of it as the dialog gives it.
void storeMaterial(const QString &code)
{
    // Puts the stock row in directly, with received, issued and current quantity all 0. The paths
    // that go on to save a purchase or issue call this first, with the same code that the document
    // then carries.
    TDataSet q("material", &dbhouse->adoacccon);
    q.setSql("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values(:c,'水泥','','吨',0,0,0)");
    q.setParam("c", code);
    q.execSql();
}

// Quantity, price and date are passed as text, as a dialog would hold them.
// MaterialPurchase::convert turns the fields into values before save is called, so a refusal there
// means that save never starts.
MaterialPurchase::Fields purchase(const QString &djh, const QString &code, const QString &sl, const QString &drq,
                                  const QString &supplier)
{
    return {djh, drq, "", "G1", supplier, code, "水泥", "", "吨", sl, "2", "0", "", "", "0", "0", ""};
}

// A brick receipt of one line as the window saves it.
void saveReceipt(const QString &drq, const QString &team, const QString &code)
{
    // The line has to be in the buffer before save, because save is given only the header. The
    // number RK1 appears in both calls and must stay the same in both.
    fillBrickBuffer("RK1", {{code, 1, 1}});
    BrickReceipt::save({"RK1", drq, team, ""}, false, "甲");
}

// The grid posts the typed text into a field of a buffer line; a text it cannot take is
// refused there and the line is dropped.
void postTyped(const TLineBufferSetup &setup, const QList<QPair<QString, QVariant>> &fields)
{
    // The buffer object is a temporary each time; the state lives in setup.dataSet, which is
    // shared. Clearing it first drops lines left by an earlier case, so the buffer holds just the
    // one line appended below.
    TLineBuffer(setup).clear();
    TLineBuffer(setup).reopen();
    TDataSet *b = setup.dataSet;
    b->append();
    for (const auto &f : fields)
        b->setFieldValue(f.first, f.second);
    // On a refusal the half-entered line is cancelled, since the shared dataset would otherwise
    // stay in insert state for the next case. The error is thrown on so that the calling path
    // skips its save and the test counts a refusal.
    try {
        b->post();
    } catch (const ConvertError &) {
        b->cancel();
        throw;
    }
}

// A sale of one line with one header text typed.
void saleTyped(QString SalesOut::Header::*field, const QString &t)
{
    // The buffer gets one plain line, so the header text is the only unusual value. The field
    // comes as a pointer to member: with &SalesOut::Header::khmc and the text 100%, a plain header
    // is built first and then only its khmc is replaced.
    fillSalesBuffer({{"P1", 1, 1}});
    SalesOut::Header h = salesHeader("CK1", "0");
    h.*field = t;
    SalesOut::save(h, false, "甲");
}

// A movement as an entry dialog saves it: one field typed, the others plain.
Money::Recorded saveMovement(Money::Kind kind, const QString &field, const QString &t)
{
    // Positional initialisation, so the values must follow the member order of Movement. Only a
    // driver payment carries a party type text; the other kinds leave it empty.
    Money::Movement m{NextMoneyMovementNo(), "SG1", "收砖款", "10", "2026-03-01", "甲方", "K0001",
                      kind == Money::Kind::DriverPayment ? "运输司机" : ""};
    // Maps a field name to the member it replaces. A name that is not in this table changes
    // nothing, so a misspelt name in a path would store just the plain values and the hostile text
    // would never be used.
    const std::pair<const char *, QString *> fields[] = {{"sgdh", &m.sgdh}, {"zy", &m.zy},     {"hkje", &m.hkje},
                                                         {"djrq", &m.djrq}, {"khmc", &m.khmc}, {"khbh", &m.khbh}};
    for (const auto &[name, into] : fields)
        if (field == QLatin1String(name))
            *into = t;
    // The amount is still text here, so the refusal of a bad number is expected from record
    // itself. It is also given the number generator as a callback, next to the number already
    // drawn for the movement.
    return Money::record(kind, m, "甲", [] { return NextMoneyMovementNo(); });
}

void openMovements(TDataSet *q, Money::Kind kind, const QString &name, const QString &from = "", const QString &to = "")
{
    // The journal needs a second dataset besides the one the test reads, and dbhouse->qsum serves
    // for that. Callers that test only the name leave from and to empty.
    Money::openJournal(q, dbhouse->qsum, kind, name, from, to);
}

// One search path: stores a row whose searched text is t, then searches for t.
struct SearchPath {
    // Used as the first half of the row name, as in "products: quote".
    const char *name;
    // May throw ConvertError, which the test takes as a refusal of the whole text. A DbError from
    // here fails the case.
    std::function<void(const QString &t)> store;
    // Opens q on the rows to look through. Some paths ignore t and list everything, for instance
    // those for codes and manual numbers; there the test checks only that the text comes back
    // unchanged.
    std::function<void(TDataSet *q, const QString &t)> search;
    // The field of the opened dataset that must equal the text. It is looked up by name in q, so
    // it has to be a column the search returns.
    const char *column;
};

// The list is built once and returned by reference. addRows puts the index into the test data and
// the test uses it to look the path up again, so both must see the same order, and references into
// the list stay valid after the call.
const QList<SearchPath> &searchPaths()
{
    static const QList<SearchPath> list{
        {"products", [](const QString &t) { Registers::addStocked(Registers::products(), {"L0001", t, "", "", ""}); },
         [](TDataSet *q, const QString &t) { Registers::openStockedList(Registers::products(), q, t); }, "yhmc"},
        {"product codes", [](const QString &t) { Registers::addStocked(Registers::products(), {t, "名称", "", "", ""}); },
         [](TDataSet *q, const QString &) { Registers::openAllStocked(Registers::products(), q); }, "yhbh"},
        {"customer codes", [](const QString &t) { Registers::saveCustomer({t, "客户", "", "", "", ""}, {}); },
         [](TDataSet *q, const QString &) { Registers::openCustomerList(q, "", ""); }, "khbh"},
        {"raw materials", [](const QString &t) { Registers::addStocked(Registers::materials(), {"L0001", t, "", "", ""}); },
         [](TDataSet *q, const QString &t) { Registers::openStockedList(Registers::materials(), q, t); }, "clmc"},
        {"customers", [](const QString &t) { Registers::saveCustomer({"K0001", t, "", "", "", ""}, {}); },
         [](TDataSet *q, const QString &t) { Registers::openCustomerList(q, t, ""); }, "khmc"},
        {"suppliers", [](const QString &t) { Registers::saveSupplier({"G0001", t, "", "", "", "", Registers::KindSupplier}, {}); },
         [](TDataSet *q, const QString &t) { Registers::openSupplierList(q, t); }, "gysmc"},
        {"drivers", [](const QString &t) { Registers::saveDriver({"A12345", t, "", "", "", "", Registers::KindTransportDriver}, {}); },
         [](TDataSet *q, const QString &t) { Registers::openDriverList(q, t, QStringLiteral("所有")); }, "gysmc"},
        {"fee names", [](const QString &t) { Registers::saveFeeName(t); },
         [](TDataSet *q, const QString &t) { Registers::openFeeNames(q, t); }, "xmmc"},
        {"brick products", [](const QString &t) { HiddenRegisters::addBrickProduct({"C0001", t, "", "", ""}); },
         [](TDataSet *q, const QString &t) { HiddenRegisters::openBrickProducts(q, t); }, "spmc"},
        {"employees", [](const QString &t) { HiddenRegisters::addEmployee({"Y0001", t, "", "", "", "", "", "", ""}); },
         [](TDataSet *q, const QString &t) { HiddenRegisters::openEmployees(q, t, ""); }, "ygxm"},
        {"vehicles", [](const QString &t) { HiddenRegisters::saveVehicle(t, "", ""); },
         [](TDataSet *q, const QString &t) { HiddenRegisters::openVehicles(q, t); }, "cphm"},
        {"positions", [](const QString &t) { HiddenRegisters::addPosition(t, ""); },
         [](TDataSet *q, const QString &t) { HiddenRegisters::openPositions(q, t); }, "gwmc"},
        {"fuel stations", [](const QString &t) { HiddenRegisters::saveStation(t, ""); },
         [](TDataSet *q, const QString &t) { HiddenRegisters::openStations(q, t); }, "jyzmc"},
        {"production orders by customer",
         [](const QString &t) {
             // The order lines go into the buffer before the header is saved. Only the customer
             // name is hostile; the code stays K0001, so a hit in the search can come only from
             // the name.
             fillProductionBuffer("RK1", {{"P1", 1, 1}});
             ProductionOrder::Header h;
             h.djh = "RK1";
             h.drq = "2026-03-01";
             h.khbh = "K0001";
             h.khmc = t;
             ProductionOrder::save(h, false, "甲");
         },
         [](TDataSet *q, const QString &t) { ProductionOrder::openOrderList(q, {t, "", ""}); }, "khmc"},
        // A sale's crane row takes the code of the register row with exactly that name.
        {"crane drivers of a sale by name",
         [](const QString &t) { Registers::saveDriver({"S0001", t, "", "", "", "", Registers::KindCraneDriver}, {}); },
         [](TDataSet *q, const QString &t) {
             // Here the search half also saves a sale. The store half registered code S0001 under
             // the name t, and the sale names only t, so a crane row with S0001 appears only if
             // the name was looked up exactly. A lookup that failed on a quote or a backslash
             // would leave nothing for the query below.
             fillSalesBuffer({{"P1", 1, 1}});
             SalesOut::Header h = salesHeader("CK1", "0");
             h.dzsjxm = t;
             SalesOut::save(h, false, "甲");
             // Searches by the code and not by the text, so a row that carries the right name but
             // no code from the register is not taken for a success.
             Query::open(q, "select * from s_sjgzb where cphm= :c", {{"c", QStringLiteral("S0001")}});
         },
         "sjxm"},
        {"sales list by customer name", [](const QString &t) { saleTyped(&SalesOut::Header::khmc, t); },
         [](TDataSet *q, const QString &t) { SalesList::openHeaders(q, {t, "", ""}); }, "khmc"},
        {"sales list by customer code", [](const QString &t) { saleTyped(&SalesOut::Header::khbh, t); },
         [](TDataSet *q, const QString &t) { SalesList::openHeaders(q, {t, "", ""}); }, "khbh"},
        {"sales detail by product name",
         [](const QString &t) {
             // The typed name enters through the buffer, as from the grid, so a text may already
             // be refused at post. Price and quantity are 1, because a line with quantity 0 counts
             // as blank and would not be stored.
             postTyped(SalesOut::bufferSetup(), {{"yhpbh", "P1"}, {"yhpmc", t}, {"dj", 1}, {"sl", 1}});
             SalesOut::save(salesHeader("CK1", "0"), false, "甲");
         },
         [](TDataSet *q, const QString &t) { SalesList::openDetail(q, {t, "", "", ""}); }, "yhpmc"},
        {"sales detail by product size",
         [](const QString &t) {
             // The size is searched through the same first criterion as the product name. This
             // line has no name set, so the row can be found only by its size.
             postTyped(SalesOut::bufferSetup(), {{"yhpbh", "P1"}, {"yhpgg", t}, {"dj", 1}, {"sl", 1}});
             SalesOut::save(salesHeader("CK1", "0"), false, "甲");
         },
         [](TDataSet *q, const QString &t) { SalesList::openDetail(q, {t, "", "", ""}); }, "yhpgg"},
        {"sales detail by customer name", [](const QString &t) { saleTyped(&SalesOut::Header::khmc, t); },
         [](TDataSet *q, const QString &t) { SalesList::openDetail(q, {"", t, "", ""}); }, "khmc"},
        {"income and expense by fee name",
         [](const QString &t) { IncomeExpense::save(incomeEntry(t, "摘要", "1", "2026-03-01"), false, "甲"); },
         [](TDataSet *q, const QString &t) { IncomeExpense::openList(q, {t, "", "", IncomeExpense::All}); }, "fymc"},
        {"income and expense summaries",
         [](const QString &t) { IncomeExpense::save(incomeEntry("运费", t, "1", "2026-03-01"), false, "甲"); },
         [](TDataSet *q, const QString &) { IncomeExpense::openList(q, {}); }, "zy"},
        {"freight by plate", [](const QString &t) { freightRow(t, "张三", "2026-03-01"); },
         [](TDataSet *q, const QString &t) { Freight::openDetail(q, {t, "", ""}); }, "cphm"},
        {"freight statistics by driver", [](const QString &t) { freightRow("A12345", t, "2026-03-01"); },
         [](TDataSet *q, const QString &t) { Freight::openStatistics(q, {t, "", ""}); }, "sjxm"},
        {"raw-material purchases by supplier",
         [](const QString &t) {
             // The stock row must come before the purchase of the same code M1. Only the supplier
             // is hostile here; quantity and date are plain so that convert has no other reason to
             // refuse.
             storeMaterial("M1");
             MaterialPurchase::save(MaterialPurchase::convert(purchase("YR1", "M1", "1", "2026-03-01", t)), false, "甲");
         },
         [](TDataSet *q, const QString &t) { MaterialPurchase::openList(q, {t, "", "", ""}); }, "gysmc"},
        {"raw-material purchases by material",
         [](const QString &t) {
             // Stock row and purchase share the code M1, but only the purchase gets the hostile
             // name; the stock row keeps its own. The search therefore has to match the name held
             // in the purchase.
             storeMaterial("M1");
             auto f = purchase("YR1", "M1", "1", "2026-03-01", "供货商");
             f.yclmc = t;
             MaterialPurchase::save(MaterialPurchase::convert(f), false, "甲");
         },
         [](TDataSet *q, const QString &t) { MaterialPurchase::openList(q, {"", "", "", t}); }, "yclmc"},
        {"raw-material purchases by material code",
         [](const QString &t) {
             // The hostile code goes into both the stock row and the purchase, so saving has to
             // match the two by that text. The list is then opened without a filter and checked
             // for the code.
             storeMaterial(t);
             MaterialPurchase::save(MaterialPurchase::convert(purchase("YR1", t, "1", "2026-03-01", "供货商")), false, "甲");
         },
         [](TDataSet *q, const QString &) { MaterialPurchase::openList(q, {"", "", "", ""}); }, "yclbh"},
        {"raw-material issues by receiver",
         [](const QString &t) {
             // Receiver is the only hostile value. The issue is for 1 of M1, the code of the stock
             // row just put in.
             storeMaterial("M1");
             MaterialIssue::save(MaterialIssue::convert({"YC1", "2026-03-01", t, "M1", "水泥", "", "吨", "1", ""}), false, "甲");
         },
         [](TDataSet *q, const QString &t) { MaterialIssue::openList(q, {t, "", "", ""}); }, "syr"},
        {"brick receipts by team", [](const QString &t) { saveReceipt("2026-03-01", t, "C1"); },
         [](TDataSet *q, const QString &t) { BrickReceipt::openReceiptList(q, {t, "", ""}); }, "bzmc"},
        {"brick receipt product codes", [](const QString &t) { saveReceipt("2026-03-01", "一班", t); },
         [](TDataSet *q, const QString &) { BrickReceipt::openReceiptLines(q, "RK1"); }, "spbh"},
        {"brick receipt lines by product", [](const QString &t) {
             // fillBrickBuffer takes a code and two numbers but no product name, so the name is
             // written into the first line afterwards. The dataset is opened, edited, posted and
             // closed again before save runs.
             fillBrickBuffer("RK1", {{"C1", 1, 1}});
             TDataSet *b = dbhouse->qrkbd;
             b->open();
             b->first();
             b->edit();
             b->setFieldValue("spmc", t);
             b->post();
             b->close();
             BrickReceipt::save({"RK1", "2026-03-01", "一班", ""}, false, "甲");
         },
         [](TDataSet *q, const QString &t) { BrickReceipt::openDetailQuery(q, t, "", ""); }, "spmc"},
        {"brick receipt stock codes", [](const QString &t) { saveReceipt("2026-03-01", "一班", t); },
         [](TDataSet *q, const QString &) { StockQuery::open(StockQuery::Kind::Bricks, q, ""); }, "spbh"},
        {"receipts by customer name", [](const QString &t) { saveMovement(Money::Kind::Receipt, "khmc", t); },
         [](TDataSet *q, const QString &t) { openMovements(q, Money::Kind::Receipt, t); }, "khmc"},
        {"supplier payments by name", [](const QString &t) { saveMovement(Money::Kind::SupplierPayment, "khmc", t); },
         [](TDataSet *q, const QString &t) { openMovements(q, Money::Kind::SupplierPayment, t); }, "khmc"},
        {"driver payments by name", [](const QString &t) { saveMovement(Money::Kind::DriverPayment, "khmc", t); },
         [](TDataSet *q, const QString &t) { openMovements(q, Money::Kind::DriverPayment, t); }, "khmc"},
        {"movement party codes", [](const QString &t) { saveMovement(Money::Kind::DriverPayment, "khbh", t); },
         [](TDataSet *q, const QString &) { openMovements(q, Money::Kind::DriverPayment, ""); }, "khbh"},
        {"movement manual numbers", [](const QString &t) { saveMovement(Money::Kind::Receipt, "sgdh", t); },
         [](TDataSet *q, const QString &) { openMovements(q, Money::Kind::Receipt, ""); }, "sgdh"},
        {"remembered summary texts", [](const QString &t) { saveMovement(Money::Kind::SupplierPayment, "zy", t); },
         [](TDataSet *q, const QString &t) { PickList::fillSummaries(q, t); }, "zymc"},
        {"raw-material stock",
         [](const QString &t) { Registers::addStocked(Registers::materials(), {"L0001", t, "", "", ""}); },
         [](TDataSet *q, const QString &t) { StockQuery::open(StockQuery::Kind::Materials, q, t); }, "yclmc"},
    };
    return list;
}

// Tables the paths write, emptied before each case.
const QStringList WrittenTables{"s_yhpmcb", "s_yhpkcb", "s_yclmcb", "s_yclkcb", "s_khmcb", "w_gysmcb", "w_sfxmb",
                                "s_spmcb",  "s_ypkcb",  "jf_ygb",   "w_clxxb",  "s_gwdjb", "w_jyzmcb", "s_yhprkhzb",
                                "s_yhprkmxb", "w_kczb", "w_kxxb", "s_yclrkb", "s_yclckb", "s_sjgzb", "s_yprkhzb", "s_yprkmxb",
                                "s_yhpckhzb", "s_yhpckmxb", "dd_hkb", "s_rczcb", "x_zyb"};

// An amount path: the typed text reaches the store; what it stored is read back.
struct AmountPath {
    const char *name;
    // Carries the text through the same steps as an entry by hand. ConvertError is the one refusal
    // the amount test accepts.
    std::function<void(const QString &t)> save;
    // The statement has no key: it relies on init() having emptied the table, so that the one row
    // found is the one this case stored.
    const char *readBack;   // statement of the stored number (no row: nothing stored)
    bool zeroIsBlank = false;   // a buffer line whose quantity reads 0 is blank: not stored
};

// Saves a receipt whose single line has one field replaced by the text. With field "gj" and text
// 1e308 the line posted is RK1, C1, quantity 1 and rate "1e308".
void receiptTyped(const QString &field, const QString &t)
{
    // Quantity and rate start at 1, so a hostile rate sits on a line that is not blank. The
    // replacement is by name, and a name not listed here would leave the line plain.
    QList<QPair<QString, QVariant>> fields{{"djh", "RK1"}, {"spbh", "C1"}, {"sl", 1}, {"gj", 1}};
    for (auto &f : fields)
        if (f.first == field)
            f.second = t;
    // If post refuses the text, postTyped throws and save is not reached, which is why the test
    // may expect no stored row after a refusal.
    postTyped(BrickReceipt::bufferSetup(), fields);
    BrickReceipt::save({"RK1", "2026-03-01", "一班", ""}, false, "甲");
}

// Several paths read the same table back, such as the three that look at hkje in dd_hkb. That
// works because each case runs one path on emptied tables. A new path needs its table in
// WrittenTables, and zeroIsBlank set if its text is the quantity of a buffer line.
const QList<AmountPath> &amountPaths()
{
    static const QList<AmountPath> list{
        {"fuel-card top-up amount",
         [](const QString &t) { HiddenRegisters::saveTopUp({"2026-03-01", "C01", "柴油", t, "", ""}); },
         "select czje from w_kczb"},
        {"employee wage",
         [](const QString &t) { HiddenRegisters::addEmployee({"Y0001", "张三", "", "", "", "2026-03-01", "", t, ""}); },
         "select jbgz from jf_ygb"},
        {"position piece rate", [](const QString &t) { HiddenRegisters::addPosition("搬运", t); },
         "select dj from s_gwdjb"},
        {"vehicle tare weight", [](const QString &t) { HiddenRegisters::saveVehicle("A12345", t, ""); },
         "select pz from w_clxxb"},
        {"raw-material purchase quantity",
         [](const QString &t) {
             storeMaterial("M1");
             MaterialPurchase::save(MaterialPurchase::convert(purchase("YR1", "M1", t, "2026-03-01", "供货商")), false, "甲");
         },
         "select sl from s_yclrkb"},
        {"raw-material purchase price",
         [](const QString &t) {
             // The quantity stays 1 and only the price is replaced, so this case differs from the
             // quantity path in a single field.
             storeMaterial("M1");
             auto f = purchase("YR1", "M1", "1", "2026-03-01", "供货商");
             f.dj = t;
             MaterialPurchase::save(MaterialPurchase::convert(f), false, "甲");
         },
         "select dj from s_yclrkb"},
        {"raw-material issue quantity",
         [](const QString &t) {
             storeMaterial("M1");
             MaterialIssue::save(MaterialIssue::convert({"YC1", "2026-03-01", "人", "M1", "水泥", "", "吨", t, ""}), false, "甲");
         },
         "select sl from s_yclckb"},
        {"production order quantity",
         [](const QString &t) {
             // The quantity is posted into the buffer as text, so it can be refused at post or
             // later in save. For -0 the line reads as zero and is blank, which is why this path
             // sets zeroIsBlank.
             postTyped(ProductionOrder::bufferSetup(), {{"yhpbh", "P1"}, {"dj", 1}, {"sl", t}});
             ProductionOrder::Header h;
             h.djh = "RK1";
             h.drq = "2026-03-01";
             h.khbh = h.khmc = "K";
             ProductionOrder::save(h, false, "甲");
         },
         "select sl from s_yhprkmxb", true},
        {"brick receipt quantity", [](const QString &t) { receiptTyped("sl", t); }, "select sl from s_yprkmxb", true},
        {"brick receipt piece rate", [](const QString &t) { receiptTyped("gj", t); }, "select gj from s_yprkmxb"},
        {"brick receipt stock total", [](const QString &t) { receiptTyped("sl", t); }, "select rksl from s_ypkcb", true},
        {"sales-out quantity",
         [](const QString &t) {
             postTyped(SalesOut::bufferSetup(), {{"yhpbh", "P1"}, {"dj", 1}, {"sl", t}});
             SalesOut::save(salesHeader("CK1", "0"), false, "甲");
         },
         "select sl from s_yhpckmxb", true},
        {"sales-out amount received",
         [](const QString &t) {
             // The line is plain and the hostile amount sits in the header, so the refusal has to
             // come from save and not from the buffer.
             fillSalesBuffer({{"P1", 1, 1}});
             SalesOut::save(salesHeader("CK1", t), false, "甲");
         },
         "select ssje from s_yhpckhzb"},
        {"sales-out crane fee",
         [](const QString &t) {
             // The amount received is a plain 0 and only the crane fee is typed, so a refusal can
             // be put down to the fee.
             fillSalesBuffer({{"P1", 1, 1}});
             SalesOut::Header h = salesHeader("CK1", "0");
             h.dzje = t;
             SalesOut::save(h, false, "甲");
         },
         "select dzje from s_yhpckhzb"},
        {"receipt amount", [](const QString &t) { saveMovement(Money::Kind::Receipt, "hkje", t); }, "select hkje from dd_hkb"},
        {"supplier payment amount", [](const QString &t) { saveMovement(Money::Kind::SupplierPayment, "hkje", t); },
         "select hkje from dd_hkb"},
        {"driver payment amount", [](const QString &t) { saveMovement(Money::Kind::DriverPayment, "hkje", t); },
         "select hkje from dd_hkb"},
        {"income or expense amount",
         [](const QString &t) { IncomeExpense::save(incomeEntry("运费", "摘要", t, "2026-03-01"), false, "甲"); },
         "select je from s_rczcb"},
    };
    return list;
}

// One place that takes a date text. It may save a document or open a list for a period; either way
// the call has to end in ConvertError, so no statement to read back is needed.
struct DatePath {
    const char *name;
    std::function<void(const QString &t)> use;
};

// Saves and list openings are mixed, since a period text needs the same refusal as a document
// date. The place of the date among the criteria differs: the purchase list gets it second, the
// issue list third. A text put in the wrong place would be searched for as a name and not be
// refused.
const QList<DatePath> &datePaths()
{
    static const QList<DatePath> list{
        {"production order date",
         [](const QString &t) {
             fillProductionBuffer("RK1", {{"P1", 1, 1}});
             ProductionOrder::Header h;
             h.djh = "RK1";
             h.drq = t;
             h.khbh = h.khmc = "K";
             ProductionOrder::save(h, false, "甲");
         }},
        {"sales-out date",
         [](const QString &t) {
             fillSalesBuffer({{"P1", 1, 1}});
             SalesOut::Header h = salesHeader("CK1");
             h.drq = t;
             SalesOut::save(h, false, "甲");
         }},
        {"raw-material purchase date",
         [](const QString &t) {
             // No stock row is put in first, unlike in the amount paths, because the purchase is
             // meant to be refused for its date before any stock could matter.
             MaterialPurchase::save(MaterialPurchase::convert(purchase("YR1", "M1", "1", t, "供货商")), false, "甲");
         }},
        {"raw-material issue date",
         [](const QString &t) {
             MaterialIssue::save(MaterialIssue::convert({"YC1", t, "人", "M1", "水泥", "", "吨", "1", ""}), false, "甲");
         }},
        {"raw-material purchase list period", [](const QString &t) { MaterialPurchase::openList(dbhouse->qsty, {"", t, "", ""}); }},
        {"raw-material issue list period", [](const QString &t) { MaterialIssue::openList(dbhouse->qsty, {"", "", t, ""}); }},
        {"production order list period",
         [](const QString &t) { ProductionOrder::openOrderList(dbhouse->qrkhzcx, {"", t, ""}); }},
        {"production detail period", [](const QString &t) { ProductionOrder::openDetailQuery(dbhouse->qrkmxcx, "", t); }},
        {"brick receipt date", [](const QString &t) { saveReceipt(t, "一班", "C1"); }},
        {"brick receipt list period", [](const QString &t) { BrickReceipt::openReceiptList(dbhouse->qsty, {"", t, ""}); }},
        {"brick receipt list period end", [](const QString &t) { BrickReceipt::openReceiptList(dbhouse->qsty, {"", "", t}); }},
        {"brick detail period", [](const QString &t) { BrickReceipt::openDetailQuery(dbhouse->qsty, "", t, ""); }},
        {"sales list period", [](const QString &t) { SalesList::openHeaders(dbhouse->qrkhzcx, {"", t, ""}); }},
        {"sales list period end", [](const QString &t) { SalesList::openHeaders(dbhouse->qrkhzcx, {"", "", t}); }},
        {"sales detail period", [](const QString &t) { SalesList::openDetail(dbhouse->qsty, {"", "", t, ""}); }},
        {"sales detail period end", [](const QString &t) { SalesList::openDetail(dbhouse->qsty, {"", "", "", t}); }},
        {"fuel-card top-up date", [](const QString &t) { HiddenRegisters::saveTopUp({t, "C01", "柴油", "10", "", ""}); }},
        {"top-up list period", [](const QString &t) { HiddenRegisters::openTopUps(dbhouse->qczcx, "", t, ""); }},
        {"employee entry date",
         [](const QString &t) { HiddenRegisters::addEmployee({"Y0001", "张三", "", "", "", t, "", "1", ""}); }},
        {"income or expense date",
         [](const QString &t) { IncomeExpense::save(incomeEntry("运费", "摘要", "1", t), false, "甲"); }},
        {"income and expense period",
         [](const QString &t) { IncomeExpense::openList(dbhouse->qsty, {IncomeExpense::All, t, "", IncomeExpense::All}); }},
        {"receipt date", [](const QString &t) { saveMovement(Money::Kind::Receipt, "djrq", t); }},
        {"driver payment date", [](const QString &t) { saveMovement(Money::Kind::DriverPayment, "djrq", t); }},
        {"receipts journal period", [](const QString &t) { openMovements(dbhouse->qsrcx, Money::Kind::Receipt, "", t, ""); }},
        {"supplier payments journal period end",
         [](const QString &t) { openMovements(dbhouse->qsrcx, Money::Kind::SupplierPayment, "", "", t); }},
        {"freight detail period", [](const QString &t) { Freight::openDetail(dbhouse->qsty, {"", "", t}); }},
        {"freight statistics period", [](const QString &t) { Freight::openStatistics(dbhouse->qsty, {"", t, ""}); }},
    };
    return list;
}

// A test's data rows: every path with every hostile text.
template <typename Path>
void addRows(const QList<Path> &paths)
{
    // The path travels as an index because test data columns need a type known to the meta-type
    // system, which int is and a struct of functions is not. The rows are the product of both
    // lists: 18 amount paths with 17 texts give 306 cases.
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("text");
    for (int p = 0; p < paths.size(); ++p)
        for (const auto &h : hostileTexts())
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(paths[p].name, h.first))) << p << h.second;
}

} // namespace

// Four data-driven tests share one database fixture. For each data row QtTest calls init(), which
// empties the tables, and then the test, which looks its path up by index. The cases are kept
// apart only by that emptying, so no test may count on rows from an earlier one.
class TstHostile : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> m_fx;
    // Counts the calls of init(), one for each data row run over the four tests, and is reported
    // at the end as the figure "hostile".
    int m_inputs = 0;

    // A path that writes to a table outside WrittenTables would leave its rows to later cases,
    // where a statement without a key could read an old number back.
    void emptyTables()
    {
        for (const QString &t : WrittenTables)
            m_fx->execBusiness("delete from " + t);
        // Must follow the deletes, since w_kxxb is among the emptied tables. The top-up paths name
        // this card, C01 with its fuel, and it starts each case with a balance of 0.
        m_fx->execBusiness("insert into w_kxxb(kh,klb,ye) values('C01','柴油',0)");
    }

private slots:
    void initTestCase()
    {
        // Comes before the fixture, which needs the engine. The fixture is then kept for the whole
        // run instead of being built again for each of the many rows.
        TestDb::requireEngine();
        m_fx = std::make_unique<DbFixture>();
    }
    void cleanupTestCase()
    {
        Suite::addFigure(QStringLiteral("hostile"), m_inputs);
        m_fx.reset();
    }
    void init()
    {
        // Emptied before the case and not after it, because a failing check returns early and
        // would skip any cleaning at the end of the test.
        emptyTables();
        ++m_inputs;
    }

    void searchesFindWhatWasStored_data() { addRows(searchPaths()); }

    // The text is stored as typed (or refused as a whole), and a search for it runs
    // without an SQL error and shows the stored row.
    void searchesFindWhatWasStored()
    {
        QFETCH(int, path);
        QFETCH(QString, text);
        const SearchPath &sp = searchPaths()[path];
        bool stored = true;
        try {
            sp.store(text);
        } catch (const ConvertError &) {
            stored = false;   // a clear refusal (a NUL in a text among them)
        } catch (const DbError &e) {
            // The message is cut to 300 characters, since an SQL error may repeat the text and one
            // of the texts is 10000 characters long.
            QFAIL(qPrintable(QStringLiteral("an SQL error while storing: %1").arg(QString::fromUtf8(e.what()).left(300))));
        }
        TDataSet *q = dbhouse->qsty;
        // The search runs even if the text was refused for storing, because a user can still type
        // it into the search box. A refusal by the search is then in order, but it is a failure
        // for a text that was stored. Any other exception fails the case.
        try {
            sp.search(q, text);
        } catch (const ConvertError &) {
            QVERIFY2(!stored, "a text that was stored cannot be searched for");
            return;
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("the search failed: %1").arg(QString::fromUtf8(e.what()).left(300))));
        }
        if (!stored)
            return;
        // All rows are collected and one must equal the text exactly. Paths that list everything,
        // or a search that also returns other rows, pass as long as the stored text is among them
        // unchanged.
        QStringList found;
        for (q->first(); !q->eof(); q->next())
            found << q->fieldByName(QLatin1String(sp.column)).asString();
        QVERIFY2(found.contains(text), qPrintable(QStringLiteral("found %1 rows, none with the text as typed").arg(found.size())));
        // qsty is shared with the other cases and paths, so it is not left open on these rows.
        q->close();
    }

    void amountsAreFiniteOrRefused_data() { addRows(amountPaths()); }

    // A typed amount is stored as the number it reads as, and only when that is a finite
    // number; anything else is refused with a message and stores nothing.
    void amountsAreFiniteOrRefused()
    {
        QFETCH(int, path);
        QFETCH(QString, text);
        const AmountPath &ap = amountPaths()[path];
        bool refused = false;
        try {
            ap.save(text);
        } catch (const ConvertError &) {
            refused = true;
        } catch (const DbError &e) {
            QFAIL(qPrintable(QStringLiteral("an SQL error: %1").arg(QString::fromUtf8(e.what()).left(300))));
        }
        // Read back after a refusal as well as after a success. An invalid QVariant stands for no
        // row, which is how the checks below tell "nothing stored" from a stored 0.
        const QVariant v = m_fx->scalarBusiness(QLatin1String(ap.readBack));
        if (refused) {
            QVERIFY2(!v.isValid(), "refused, but a row was stored");
            return;
        }
        // A buffer line whose quantity reads 0 is a blank line: dropped, not stored.
        if (ap.zeroIsBlank && text.trimmed().toDouble() == 0) {
            QVERIFY2(!v.isValid(), "a blank line was stored");
            return;
        }
        // Without this, an amount that was silently dropped would pass for a stored one: the save
        // must either throw or leave a row.
        QVERIFY2(v.isValid(), "neither refused nor stored");
        bool ok = false;
        const double typed = text.trimmed().toDouble(&ok);
        const double stored = v.toDouble();
        QVERIFY2(ok && std::isfinite(typed), qPrintable(QStringLiteral("'%1' was stored as %2").arg(text, v.toString())));
        // QCOMPARE on doubles allows a relative difference of about one part in 10^12. For
        // 99999999999999 that is a little under 100, while a value rounded or cut more coarsely
        // fails.
        QCOMPARE(stored, typed);
    }

    void statementFieldsAreTakenAsTyped_data()
    {
        // One field is hostile in each row and the other three keep their defaults, so four fields
        // with 17 texts give 68 rows.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        for (const char *field : {"code", "name", "start", "end"})
            for (const auto &h : hostileTexts())
                QTest::newRow(qPrintable(QStringLiteral("statement %1: %2").arg(QLatin1String(field), QLatin1String(h.first))))
                    << QString::fromLatin1(field) << h.second;
    }

    // The statement of a customer takes the typed code and name as they stand (the code
    // finds the customer's sale, the rows hold both as typed) or refuses them clearly, and
    // refuses a period text that is not a date. The business database is never changed;
    // a refused run leaves the working tables as they were (the previous case's statement).
    void statementFieldsAreTakenAsTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        // Only the field named by the row takes the text. The default period, the whole of 2026,
        // encloses the sale of 2026-03-01 stored below, so a run with a hostile code or name must
        // still find that sale.
        const QString code = field == QLatin1String("code") ? text : QStringLiteral("K0001");
        const QString name = field == QLatin1String("name") ? text : QStringLiteral("客户");
        const QString start = field == QLatin1String("start") ? text : QStringLiteral("2026-01-01");
        const QString end = field == QLatin1String("end") ? text : QStringLiteral("2026-12-31");
        bool stored = true;
        try {
            // Customer and sale are stored under the same typed code, so the statement has to find
            // the sale through that code. In the start and end cases both texts are plain.
            FinanceRows::customer(m_fx->business(), code, name);
            FinanceRows::sale(m_fx->business(), QStringLiteral("CK1"), QStringLiteral("2026-03-01"), code, 12.5,
                              {QStringLiteral("甲砖")});
        } catch (const ConvertError &) {
            stored = false;   // a NUL
        }
        // Both dumps are taken after the rows are stored and before the statement is built, so any
        // difference later comes from the statement alone.
        const Suite::Dump business = Suite::dump(m_fx->business());
        const Suite::Dump local = Suite::dump(m_fx->local());
        Statement::Figures f;
        bool refused = false;
        try {
            // A refusal may come as InputError or as ConvertError, and both count the same. A
            // DbError means that the text got as far as the SQL and broke there, which fails the
            // case.
            f = Statement::BuildPartyStatement(PartyKind::customers(), {code, name, start, end},
                                               {QDate(2026, 7, 1), QStringLiteral("甲"), {}});
        } catch (const Statement::InputError &) {
            refused = true;
        } catch (const ConvertError &) {
            refused = true;
        } catch (const DbError &e) {
            QFAIL(qPrintable(QStringLiteral("an SQL error: %1").arg(QString::fromUtf8(e.what()).left(300))));
        }
        // Checked before the outcome is looked at, so it holds for a refused run and for a
        // finished one.
        QCOMPARE(Suite::differences(business, Suite::dump(m_fx->business())), QStringList());
        if (refused) {
            // The working tables are compared only after a refusal, because a finished run is
            // expected to replace the previous statement in them.
            QCOMPARE(Suite::differences(local, Suite::dump(m_fx->local())), QStringList());
            // A refusal is in order for a period text, or for a code or name that could not be
            // stored either. A refused O'Brien, which can be stored, fails here.
            QVERIFY2(!stored || field == QLatin1String("start") || field == QLatin1String("end"),
                     "a code or name that could be stored was refused");
            return;
        }
        // None of the hostile texts is a date, so a run that finished with one of them as start or
        // end must have misread it.
        QVERIFY2(field != QLatin1String("start") && field != QLatin1String("end"), "a text that is not a date was taken for one");
        QVERIFY2(stored, "a code or name that cannot be stored was taken");
        // The only sale of this customer is the one for 12.5. A code that matched nothing would
        // give 0 here, and one treated as a pattern could bring in other documents, which the
        // count of 1 would show.
        QCOMPARE(f.debits, 12.5);
        QCOMPARE(f.documents, 1);
        // Code and name are joined so that one comparison covers both: a hostile code a_b gives
        // "a_b|客户", a hostile name 100% gives "K0001|100%". Comparing with a list of one element
        // also fails if the sale was entered twice or not at all.
        const QStringList row = Query::column(dbhouse->qcxbd, QStringLiteral("select khbh||'|'||khmc as r from x_cwmxb where djh= :djh"),
                                              QStringLiteral("r"), {{QStringLiteral("djh"), QStringLiteral("CK1")}});
        QCOMPARE(row, QStringList{code + QLatin1Char('|') + name});
    }

    void datesThatAreNotDatesAreRefused_data() { addRows(datePaths()); }

    // Saves and list openings are held to the same rule: ConvertError is the only accepted
    // outcome, and the business database must be the same afterwards as before.
    void datesThatAreNotDatesAreRefused()
    {
        QFETCH(int, path);
        QFETCH(QString, text);
        // Taken after init(), so it shows the emptied tables with the one fuel card.
        const Suite::Dump before = Suite::dump(m_fx->business());
        try {
            // Returning normally is the failure here. The empty catch for ConvertError is the
            // passing way out, and it leads on to the comparison below.
            datePaths()[path].use(text);
            QFAIL("a text that is not a date was taken for one");
        } catch (const ConvertError &) {
        } catch (const DbError &e) {
            QFAIL(qPrintable(QStringLiteral("an SQL error: %1").arg(QString::fromUtf8(e.what()).left(300))));
        }
        // Catches a save that wrote part of its document, say the header or a stock total, before
        // it came to the date and refused it.
        QCOMPARE(Suite::differences(before, Suite::dump(m_fx->business())), QStringList());
    }
};

// Supplies main() with an application object and runs the private slots in the order of their
// declaration. The moc include has to stay below the class, since the Q_OBJECT class is defined in
// this source file and the generated code needs its full definition.
QTEST_MAIN(TstHostile)
#include "tst_hostile.moc"
