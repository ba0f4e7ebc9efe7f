/*
 * Draws random new, re-save and delete operations on the business documents, registers and money
 * movements, to run against one database and be checked afterwards. A kind joins a prepare
 * function, a random step, an optional consistency check and a count by marker; kinds() and
 * mixedKind() hand these out. A step names the operation in the OpResult before it calls the
 * business code, so the caller still knows what was attempted if that call throws. Re-saves and
 * deletes also store a fingerprint of the row they start from. Lines reach a save through the
 * kind's buffer, which therefore has to be filled first.
 */
#include "documentkinds.h"

#include "common/codes.h"
#include "common/linebuffer.h"
#include "common/rounding.h"
#include "data/dbware.h"
#include "finance/incomeexpense.h"
#include "finance/moneystore.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/registers.h"
#include "production/bricks/brickreceipt.h"
#include "production/materials/materialstore.h"
#include "production/orders/productionorder.h"
#include "sales/salesout.h"

#include <QCryptographicHash>
#include <QDate>
#include <QThread>
#include <QTest>
#include <cmath>

namespace Reliability {

namespace {

// Rows of a statement on the business database as field texts.
QList<QStringList> select(const QString &sql, const QVariantMap &params = {})
{
    // Runs on the program's own connection, dbhouse->adoacccon, whereas the checks and counts take
    // the connection they are handed.
    TDataSet q(QStringLiteral("driver"), &dbhouse->adoacccon);
    q.setSql(sql);
    // The map keys are parameter names without the colon: {"djh", djh} fills :djh.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return rowTexts(q);
}

// The statement must have the one parameter :m and return a row with the count in its first
// column, as the select count(*) statements below do.
int countOf(TConnection &conn, const QString &sql, const QString &marker)
{
    TDataSet q(QStringLiteral("marker"), &conn);
    q.setSql(sql);
    q.setParam(QStringLiteral("m"), marker);
    q.open();
    return int(q.field(0).asInteger());
}

// The list must hold at least one element, which is why the steps test stored.isEmpty() before
// picking. The result refers into the list, so a value picked from a temporary list has to be
// copied within the same statement.
template <typename T>
const T &pick(QRandomGenerator &rng, const QList<T> &list)
{
    return list.at(int(rng.bounded(quint32(list.size()))));
}

// A quantity as an operator types it: whole, two decimals, or now and then three (whose
// rounding a list delete leaves on the stock total). Two workstations type no third
// decimal: a delete may meet lines that the other one saved after the residue was noted.
double quantity(QRandomGenerator &rng, bool threeDecimals)
{
    // Draws 0 to 3 give a whole number, 4 to 8 two decimals and 9 the third decimal. With n = 12
    // and a second draw of 34 the middle case yields 12.34.
    const int kind = int(rng.bounded(10u));
    const int n = 1 + int(rng.bounded(500u));
    if (kind < 4)
        return n;
    if (kind < 9)
        return n + int(rng.bounded(100u)) / 100.0;
    // Exact at two decimals, so rounding this quantity leaves no residue.
    if (!threeDecimals)
        return n + 0.25;
    // The fraction runs from .125 to .132: n = 12 and a draw of 3 give 12.128, which rounds to
    // 12.13 and leaves a residue of 0.002.
    return n + 0.125 + int(rng.bounded(8u)) / 1000.0;
}

// ---------------------------------------------------------------- production orders

const QStringList ProductCodes{"P0001", "P0002", "P0003", "P0004", "P0005", "P0006", "P0007", ""};
// The fixed numbers that the workstations contend for in the shared mode; productionPrepare()
// stores them before the steps run.
const QStringList SharedOrders{"RKSHARED01", "RKSHARED02", "RKSHARED03"};

// Gives one to four lines priced from 0.00 to 19.99. Codes are drawn independently, so one
// document can hold the same product twice.
QList<BufferLine> randomLines(QRandomGenerator &rng, bool threeDecimals)
{
    QList<BufferLine> lines;
    const int n = 1 + int(rng.bounded(4u));
    for (int i = 0; i < n; ++i)
        lines << BufferLine{pick(rng, ProductCodes), quantity(rng, threeDecimals), double(rng.bounded(2000u)) / 100.0};
    return lines;
}

// The remark carries the marker of a new document, and the count of this kind looks for it in
// bzsm. Keep the two on the same column.
ProductionOrder::Header header(const QString &djh, const QString &remark)
{
    ProductionOrder::Header h;
    h.djh = djh;
    h.drq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    h.khbh = QStringLiteral("K0001");
    h.khmc = QStringLiteral("测试客户");
    h.bzsm = remark;
    return h;
}

// Shared by the steps of all kinds in this process. Joined to the workstation's tag it makes a
// marker such as A#7, so markers differ between workstations only if their tags do. It is a plain
// int, so steps must not run on several threads at once.
int g_counter = 0;

// The numbers an operation may act on: the kind's shared documents in the shared mode,
// else every stored one (the first column of the statement).
QStringList storedNumbers(bool sharedOnly, const QStringList &shared, const QString &sql)
{
    // The fixed list is returned without a look at the database, so it can name a document that
    // another workstation has just deleted. The re-saves deal with that by building a fresh
    // header.
    if (sharedOnly)
        return shared;
    QStringList out;
    for (const QStringList &r : select(sql))
        out << r[0];
    return out;
}

// The window's load and the remembered row are two reads: the row stands for what the load
// saw only when it is the same after the load as before it (another workstation saved or
// deleted the document in between otherwise: remember and load again).
template <class Load>
auto loadAsRemembered(OpResult &out, const QString &table, const QString &column, const QString &number, Load load)
{
    // Five attempts at most: the fifth load is returned even if the row changed again, so a busy
    // document cannot hold the step for ever. A document that is missing both before and after the
    // load has two empty versions, which count as equal.
    for (int tries = 1;; ++tries) {
        // Has to come before the load. A save that falls between the two reads then shows up as a
        // different version in the comparison below, and both reads are repeated.
        remember(out, table, column, number);
        auto loaded = load();
        if (tries == 5 || versionOf(table, column, number) == out.version)
            return loaded;
    }
}

// Of ten draws, 0 to 3 make a new order, 4 to 6 re-save a stored one and 7 to 9 delete one. The
// stored numbers are read only from draw 4 on, and with none stored the step falls back to a new
// order.
void productionStep(QRandomGenerator &rng, const QString &tag, bool sharedOnly, const ResidueNote &note, OpResult &out)
{
    const int choice = int(rng.bounded(10u));
    const QStringList stored =
        choice >= 4 ? storedNumbers(sharedOnly, SharedOrders, QStringLiteral("select djh from s_yhprkhzb")) : QStringList();
    if (choice < 4 || stored.isEmpty()) {
        const QString marker = QStringLiteral("%1#%2").arg(tag).arg(++g_counter);
        const QString djh = NextProductionOrderNo();
        // Set before the save, so number and marker are known to the caller even when the save
        // throws.
        out = {QStringLiteral("new"), djh, marker};
        // The save below gets the header alone; the lines have to be waiting in the order buffer
        // by then.
        fillProductionBuffer(djh, randomLines(rng, !sharedOnly));
        // The number that save() returns replaces the one drawn before it, since the document may
        // end up under another number. The flag true goes with a freshly drawn number here and in
        // the brick and sales saves; re-saves and the fixed shared numbers pass false.
        out.number = ProductionOrder::save(header(djh, marker), true, QStringLiteral("测试员")).djh;
        return;
    }
    const QString djh = pick(rng, stored);
    if (choice < 7) {
        out = {QStringLiteral("resave"), djh, QString()};
        ProductionOrder::Header h = loadAsRemembered(out, QStringLiteral("s_yhprkhzb"), QStringLiteral("djh"), djh,
                                                     [&] { return ProductionOrder::loadOrderIntoBuffer(djh); });
        // An empty date is taken as a load that found nothing, as when a shared order was deleted
        // meanwhile. The save then stores the order again under its old number with a default
        // header.
        if (h.drq.isEmpty())
            h = header(djh, QStringLiteral("shared"));
        // Must follow the load, which uses the same buffer: filling clears it, so the random lines
        // replace the loaded ones.
        fillProductionBuffer(djh, randomLines(rng, !sharedOnly));
        ProductionOrder::save(h, false, QStringLiteral("测试员"));
        return;
    }
    out = {QStringLiteral("delete"), djh, QString()};
    // remember() returns the fields of the row as well as noting its version. Without a row there
    // is no iid, and listed becomes 0.
    const qint64 listed = remember(out, QStringLiteral("s_yhprkhzb"), QStringLiteral("djh"), djh).value("iid").toLongLong();
    // Notes for each line how far its quantity lies from two decimals, under the product whose
    // stock total the delete touches: 12.128 is noted as 0.002. This has to precede the delete, as
    // the lines can no longer be read after it.
    for (const QStringList &r : select(QStringLiteral("select yhpbh, sl from s_yhprkmxb where djh= :djh"), {{"djh", djh}}))
        note(QStringLiteral("s_yhpkcb.rksl"), r[0], std::fabs(r[1].toDouble() - RoundToDigits(2, r[1].toDouble())));
    ProductionOrder::deleteOrder(djh, listed);   // as the list deletes the row it shows
}

// Stores the shared orders with lines of 10 and 5 pieces. Whole quantities leave no rounding
// residue on the stock totals before the run begins.
void productionPrepare()
{
    for (const QString &djh : SharedOrders) {
        fillProductionBuffer(djh, {{QStringLiteral("P0001"), 10, 2}, {QStringLiteral("P0002"), 5, 3}});
        ProductionOrder::save(header(djh, QStringLiteral("shared")), false, QStringLiteral("测试员"));
    }
}

// ---------------------------------------------------------------- sales-out documents

const QStringList SharedSales{"CKSHARED01", "CKSHARED02", "CKSHARED03"};

// An amount as typed into a fee field: often nothing, else up to 500 with cents.
QString amount(QRandomGenerator &rng)
{
    // One draw in three gives "0"; the rest lie between 1.00 and 500.99. A draw of 2345 becomes 1
    // + 23.45 = "24.45", and the fixed format keeps two decimals even for "24.50".
    return rng.bounded(3u) == 0 ? QStringLiteral("0") : QString::number(1 + rng.bounded(50000u) / 100.0, 'f', 2);
}

// Takes the header by value and redraws the vehicle, the drivers and four amounts; number,
// customer, date and remark pass through, so the marker survives. Three sales in four name the
// vehicle and two in three a crane driver. The amounts are drawn independently of that.
SalesOut::Header randomSale(QRandomGenerator &rng, SalesOut::Header h)
{
    h.cphm = rng.bounded(4u) ? QStringLiteral("苏A0001") : QString("");
    h.sjxm = QStringLiteral("运输乙");
    h.sjyfje = amount(rng);
    h.dzsjxm = rng.bounded(3u) ? QStringLiteral("吊车甲") : QString("");
    h.dzje = amount(rng);
    h.khyfje = amount(rng);
    h.ssje = amount(rng);
    return h;
}

// Draws 0 to 3 make a new sale, and the other six re-save a stored one. With no delete there is no
// rounding residue to report, so the note callback goes unused.
void salesStep(QRandomGenerator &rng, const QString &tag, bool sharedOnly, const ResidueNote &, OpResult &out)
{
    const int choice = int(rng.bounded(10u));
    const QStringList stored =
        choice >= 4 ? storedNumbers(sharedOnly, SharedSales, QStringLiteral("select djh from s_yhpckhzb")) : QStringList();
    if (choice < 4 || stored.isEmpty()) {
        const QString marker = QStringLiteral("%1#%2").arg(tag).arg(++g_counter);
        const QString djh = NextSalesOutNo();
        out = {QStringLiteral("new"), djh, marker};
        fillSalesBuffer(randomLines(rng, !sharedOnly));
        // salesHeader() supplies the fixed fields and the marker. Its received amount of "0" is
        // then overwritten by the random one.
        out.number = SalesOut::save(randomSale(rng, salesHeader(djh, "0", marker)), true, QStringLiteral("测试员")).djh;
        return;
    }
    // A stored sale is changed and saved again (sales are never deleted).
    const QString djh = pick(rng, stored);
    out = {QStringLiteral("resave"), djh, QString()};
    // The load fills the sales buffer as well as returning the header, so the random lines may be
    // filled in only after it.
    SalesOut::Header h = loadAsRemembered(out, QStringLiteral("s_yhpckhzb"), QStringLiteral("djh"), djh,
                                          [&] { return SalesOut::loadIntoBuffer(djh); });
    if (h.drq.isEmpty())
        h = salesHeader(djh, "0", QStringLiteral("shared"));
    fillSalesBuffer(randomLines(rng, !sharedOnly));
    SalesOut::save(randomSale(rng, h), false, QStringLiteral("测试员"));
}

// The drivers come first because the sale headers name them.
void salesPrepare()
{
    registerSaleDrivers();
    for (const QString &djh : SharedSales) {
        fillSalesBuffer({{QStringLiteral("P0001"), 10, 2}, {QStringLiteral("P0002"), 5, 3}});
        SalesOut::save(salesHeader(djh, "0", QStringLiteral("shared")), false, QStringLiteral("测试员"));
    }
}

// ---------------------------------------------------------------- brick receipts

// Codes as the grid posts them: picked ones, one typed with blanks round it (it names the
// stock row of the trimmed code), one of no stock row yet, and none at all.
const QStringList BrickCodes{"C0001", "C0002", "C0003", " C0004 ", "C0909", ""};
// Stored by brickPrepare() and fought over in the shared mode, like the shared orders.
const QStringList SharedReceipts{"RKBSHARED01", "RKBSHARED02", "RKBSHARED03"};

// Like randomLines(), but with brick codes and prices from 0.00 to 4.99.
QList<BufferLine> randomBrickLines(QRandomGenerator &rng, bool threeDecimals)
{
    QList<BufferLine> lines;
    const int n = 1 + int(rng.bounded(4u));
    for (int i = 0; i < n; ++i)
        lines << BufferLine{pick(rng, BrickCodes), quantity(rng, threeDecimals), double(rng.bounded(500u)) / 100.0};
    return lines;
}

// bzsm takes the marker that the count looks for. The mixed run later writes its stamp into bzmc,
// so the two do not overwrite each other.
BrickReceipt::Header brickHeader(const QString &djh, const QString &remark)
{
    BrickReceipt::Header h;
    h.djh = djh;
    h.drq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    h.bzmc = QStringLiteral("一班");
    h.bzsm = remark;
    return h;
}

// Uses the same shares as productionStep(): four draws in ten for a new receipt, three for a
// re-save and three for a delete.
void brickStep(QRandomGenerator &rng, const QString &tag, bool sharedOnly, const ResidueNote &note, OpResult &out)
{
    const int choice = int(rng.bounded(10u));
    const QStringList stored =
        choice >= 4 ? storedNumbers(sharedOnly, SharedReceipts, QStringLiteral("select djh from s_yprkhzb")) : QStringList();
    if (choice < 4 || stored.isEmpty()) {
        const QString marker = QStringLiteral("%1#%2").arg(tag).arg(++g_counter);
        // The window shows the next number and keeps it while the operator types.
        const QString djh = NextWarehousingNo();
        out = {QStringLiteral("new"), djh, marker};
        fillBrickBuffer(djh, randomBrickLines(rng, !sharedOnly));
        out.number = BrickReceipt::save(brickHeader(djh, marker), true, QStringLiteral("测试员")).djh;
        return;
    }
    const QString djh = pick(rng, stored);
    if (choice < 7) {
        out = {QStringLiteral("resave"), djh, QString()};
        BrickReceipt::Header h = loadAsRemembered(out, QStringLiteral("s_yprkhzb"), QStringLiteral("djh"), djh, [&] {
            return BrickReceipt::loadReceiptIntoBuffer(djh, QStringLiteral("测试员"));
        });
        // A receipt deleted before the load comes back without a date; it is then saved again
        // under the same number, with a default header.
        if (h.drq.isEmpty())
            h = brickHeader(djh, QStringLiteral("shared"));
        fillBrickBuffer(djh, randomBrickLines(rng, !sharedOnly));
        BrickReceipt::save(h, false, QStringLiteral("测试员"));
        return;
    }
    out = {QStringLiteral("delete"), djh, QString()};
    const qint64 listed = remember(out, QStringLiteral("s_yprkhzb"), QStringLiteral("djh"), djh).value("iid").toLongLong();
    // The residue is noted under the code as stored in the line. brickCheck() requires stored
    // codes to be trimmed, so a line typed as " C0004 " is noted for the stock row C0004.
    for (const QStringList &r : select(QStringLiteral("select spbh, sl from s_yprkmxb where djh= :djh"), {{"djh", djh}}))
        note(QStringLiteral("s_ypkcb.rksl"), r[0], std::fabs(r[1].toDouble() - RoundToDigits(2, r[1].toDouble())));
    BrickReceipt::deleteReceipt(djh, listed);
}

void brickPrepare()
{
    for (const QString &djh : SharedReceipts) {
        fillBrickBuffer(djh, {{QStringLiteral("C0001"), 10, 0.5}, {QStringLiteral("C0002"), 5, 0.25}});
        BrickReceipt::save(brickHeader(djh, QStringLiteral("shared")), false, QStringLiteral("测试员"));
    }
}

// Every receipt line carries a trimmed code whose stock row exists.
QStringList brickCheck(TConnection &conn)
{
    QStringList out;
    TDataSet q(QStringLiteral("check"), &conn);
    // The left join keeps lines whose code matches no stock row, with a null second column that
    // the loop reports. Distinct keeps a code used by many lines from being reported once per
    // line.
    q.setSql(QStringLiteral("select distinct m.spbh, k.spbh from s_yprkmxb m left join s_ypkcb k on k.spbh=m.spbh"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString code = q.field(0).asString();
        if (code != code.trimmed())
            out << QStringLiteral("receipt line code '%1' was stored untrimmed").arg(code);
        if (q.field(1).isNull())
            out << QStringLiteral("receipt line code '%1' has no stock row").arg(code);
    }
    return out;
}

// ---------------------------------------------------------------- products register

const QStringList SharedProducts{"R0001", "R0002", "R0003"};

// Of ten draws, 0 to 4 add a product, 5 to 7 change one and 8 or 9 delete one. The marker is
// stored as the product's name, which is where this kind's count looks for it.
void productStep(QRandomGenerator &rng, const QString &tag, bool sharedOnly, const ResidueNote &, OpResult &out)
{
    const Registers::StockedRegister &reg = Registers::products();
    const int choice = int(rng.bounded(10u));
    if (choice < 5) {
        const QString marker = QStringLiteral("%1#%2").arg(tag).arg(++g_counter);
        // Two workstations draw the same next code at the same moment, as two operators would.
        const QString code = sharedOnly ? NextMasterCode(QStringLiteral("s_yhpmcb"), QStringLiteral("yhbh"), QStringLiteral("R"))
                                        : QStringLiteral("R%1").arg(4 + rng.bounded(400u), 4, 10, QLatin1Char('0'));
        // Outside the shared mode the code lies between R0004 and R0403, clear of the shared
        // products R0001 to R0003. A code already in the register is an expected case, answered by
        // the refused outcome below.
        out = {QStringLiteral("new"), code, marker};
        // Anything but Inserted turns the operation into a refused one without a marker, so the
        // caller is not led to look for a row of that name.
        if (Registers::addStocked(reg, {code, marker, QStringLiteral("规格"), QStringLiteral("块"), QString("")})
            != Registers::Result::Inserted)
            out = {QStringLiteral("refused"), code, QString()};
        return;
    }
    QList<QStringList> stored;
    // The shared products are looked up rather than taken from the list, because a delete needs
    // the row's iid. One that is currently deleted is left out of the choice.
    if (sharedOnly) {
        for (const QString &c : SharedProducts)
            for (const QStringList &r : select(QStringLiteral("select iid, yhbh from s_yhpmcb where yhbh= :c"), {{"c", c}}))
                stored << r;
    } else {
        stored = select(QStringLiteral("select iid, yhbh from s_yhpmcb"));
    }
    // With nothing stored the step reports none and makes no change. No table or version is set in
    // that case.
    if (stored.isEmpty()) {
        out = {QStringLiteral("none"), QString(), QString()};
        return;
    }
    const QStringList row = pick(rng, stored);
    if (choice < 8) {
        out = {QStringLiteral("resave"), row[1], QString()};
        remember(out, QStringLiteral("s_yhpmcb"), QStringLiteral("yhbh"), row[1]);
        // Changes the name among other fields. The stock row has to follow it, since
        // productCheck() compares the two names. A product renamed here is no longer found by its
        // marker.
        Registers::updateStocked(reg, {row[1], QStringLiteral("改名%1").arg(rng.bounded(1000u)), QStringLiteral("新规格"),
                                       QStringLiteral("吨"), QStringLiteral("改过")});
        return;
    }
    out = {QStringLiteral("delete"), row[1], QString()};
    remember(out, QStringLiteral("s_yhpmcb"), QStringLiteral("yhbh"), row[1]);
    Registers::deleteStocked(reg, row[0].toInt(), row[1]);
}

// The shared products are named after their code, for example 共用R0001.
void productPrepare()
{
    for (const QString &c : SharedProducts)
        Registers::addStocked(Registers::products(), {c, QStringLiteral("共用") + c, QStringLiteral("规格"), QStringLiteral("块"), QString("")});
}

// Every product has its one stock row with the same name; no stock row without its product.
QStringList productCheck(TConnection &conn)
{
    QStringList out;
    TDataSet q(QStringLiteral("check"), &conn);
    q.setSql(QStringLiteral("select yhbh, yhmc from s_yhpmcb"));
    q.open();
    // The products are read completely before the same dataset is given its second statement, so
    // the names are kept here by code.
    QHash<QString, QString> names;
    for (q.first(); !q.eof(); q.next())
        names.insert(q.field(0).asString(), q.field(1).asString());
    // Limited to codes beginning with R, so stock rows of other series, such as the P codes of the
    // orders and sales, are not reported as rows without a product.
    q.setSql(QStringLiteral("select yhpbh, yhpmc from s_yhpkcb where yhpbh like :r"));
    q.setParam(QStringLiteral("r"), QStringLiteral("R%"));
    q.open();
    QHash<QString, int> stock;
    for (q.first(); !q.eof(); q.next()) {
        const QString code = q.field(0).asString();
        ++stock[code];
        if (!names.contains(code))
            out << QStringLiteral("stock row '%1' has no product").arg(code);
        else if (names.value(code) != q.field(1).asString())
            out << QStringLiteral("stock row '%1' is named '%2', its product '%3'").arg(code, q.field(1).asString(), names.value(code));
    }
    // value() yields 0 for a code that was never counted, so this one test catches both a missing
    // stock row and a duplicate.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (stock.value(it.key()) != 1)
            out << QStringLiteral("product '%1' has %2 stock rows").arg(it.key()).arg(stock.value(it.key()));
    return out;
}

// ---------------------------------------------------------------- fuel-card top-ups

const QStringList Cards{"C01", "C02", "C03", "C04"};

// Half of the draws enter a top-up and half delete one. Nothing is re-saved in this kind.
void topUpStep(QRandomGenerator &rng, const QString &tag, bool sharedOnly, const ResidueNote &, OpResult &out)
{
    const int choice = int(rng.bounded(10u));
    QList<QStringList> stored;
    // Both statements use the parameter :s so that one parameter map fits either. The shared one
    // is ordered by iid, because the oldest row is the one taken below; the other accepts any
    // remark that is not null.
    if (choice >= 5)
        stored = select(sharedOnly ? QStringLiteral("select iid, kh, czje from w_kczb where bzsm= :s order by iid")
                                   : QStringLiteral("select iid, kh, czje from w_kczb where bzsm<> :s or bzsm= :s"),
                        {{"s", QStringLiteral("shared")}});
    if (choice < 5 || stored.isEmpty()) {
        const QString marker = QStringLiteral("%1#%2").arg(tag).arg(++g_counter);
        HiddenRegisters::TopUpInput in;
        in.drq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        in.kh = pick(rng, Cards);
        in.klb = QStringLiteral("柴油");
        // Lies between 1.00 and 1000.99.
        in.czje = QString::number(1 + rng.bounded(100000u) / 100.0, 'f', 2);
        in.jyzmc = QStringLiteral("加油站");
        // In the shared mode about half of the new top-ups get the remark "shared" and so become
        // targets for the deletes. The others keep their own marker.
        in.bzsm = sharedOnly && rng.bounded(2u) ? QStringLiteral("shared") : marker;
        // A shared remark stands on many rows and cannot identify this one, so the marker is left
        // empty then. The number of a new top-up is its card.
        out = {QStringLiteral("new"), in.kh, in.bzsm == marker ? marker : QString()};
        // A save that does not end in Done is reported as refused, with no marker to look for.
        if (HiddenRegisters::saveTopUp(in) != HiddenRegisters::TopUp::Done)
            out = {QStringLiteral("refused"), in.kh, QString()};
        return;
    }
    // In the shared mode both workstations delete the oldest shared top-up: the same row.
    const QStringList row = sharedOnly ? stored.first() : pick(rng, stored);
    // Unlike a new top-up, a delete is identified by the iid of its row, which is also the column
    // remembered in the next line.
    out = {QStringLiteral("delete"), row[0], QString()};
    remember(out, QStringLiteral("w_kczb"), QStringLiteral("iid"), row[0]);
    // Card and amount are passed as the list read them, in the order of the selected columns: iid,
    // kh, czje.
    HiddenRegisters::deleteTopUp(row[0].toInt(), row[1], row[2].toDouble());
}

// Gives each card an opening balance of 100. These are plain inserts with no look for existing
// cards, so it is meant to run once per database.
void topUpPrepare()
{
    TDataSet q(QStringLiteral("prepare"), &dbhouse->adoacccon);
    for (const QString &kh : Cards) {
        q.setSql(QStringLiteral("insert into w_kxxb(kh,klb,ye) values(:kh,:klb,:ye)"));
        q.setParam(QStringLiteral("kh"), kh);
        q.setParam(QStringLiteral("klb"), QStringLiteral("柴油"));
        q.setParam(QStringLiteral("ye"), 100.0);
        q.execSql();
    }
}

// ---------------------------------------------------------------- daily income and expense

// Entries both workstations re-save and delete, and entries that are only ever re-saved:
// a replace that is not whole loses one of these.
const QStringList SharedEntries{"ZCSHARED01", "ZCSHARED02", "ZCSHARED03"};
const QStringList KeptEntries{"ZCKEPT01", "ZCKEPT02"};

// With a null rng the entry is fixed: 运费, 收入 and an amount of 10, as incomePrepare() needs it.
// With a generator, category, kind and amount are drawn, the amount between 1.00 and 1000.99.
IncomeExpense::Entry incomeEntry(const QString &djh, const QString &summary, QRandomGenerator *rng)
{
    IncomeExpense::Entry e;
    e.djh = djh;
    e.drq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    e.fymc = rng ? pick(*rng, QStringList{"运费", "水电费", "办公用品"}) : QStringLiteral("运费");
    // The generator is tested before it is used, so a null rng takes the second kind.
    e.lx = rng && rng->bounded(2u) ? QStringLiteral("支出") : QStringLiteral("收入");
    e.zy = summary;
    e.je = rng ? QString::number(1 + rng->bounded(100000u) / 100.0, 'f', 2) : QStringLiteral("10");
    e.jbr = QStringLiteral("出纳");
    e.bzsm = QString("");
    return e;
}

// Draws 0 to 3 enter something new, 4 to 6 re-save and 7 to 9 delete, except that a delete aimed
// at a kept entry becomes a re-save.
void incomeStep(QRandomGenerator &rng, const QString &tag, bool sharedOnly, const ResidueNote &, OpResult &out)
{
    const int choice = int(rng.bounded(10u));
    QStringList stored;
    if (choice >= 4) {
        if (sharedOnly)
            stored = SharedEntries + KeptEntries;
        else
            for (const QStringList &r : select(QStringLiteral("select djh from s_rczcb")))
                stored << r[0];
    }
    if (choice < 4 || stored.isEmpty()) {
        const QString marker = QStringLiteral("%1#%2").arg(tag).arg(++g_counter);
        const QString djh = NextIncomeExpenseNo();
        out = {QStringLiteral("new"), djh, marker};
        // The flag here tells whether a loaded entry is being saved: false for a new one, true for
        // a re-save. It runs opposite to the flag of the order, receipt and sales saves.
        out.number = IncomeExpense::save(incomeEntry(djh, marker, &rng), false, QStringLiteral("测试员")).djh;
        return;
    }
    const QString djh = pick(rng, stored);
    // The kept entries have to be tested in both modes, because the unrestricted list contains
    // them too. incomeCheck() relies on their never being deleted.
    if (choice < 7 || KeptEntries.contains(djh)) {
        out = {QStringLiteral("resave"), djh, QString()};
        // The entry as the list loads it, with a new amount and kind.
        IncomeExpense::Entry e = loadAsRemembered(out, QStringLiteral("s_rczcb"), QStringLiteral("djh"), djh, [&] {
            TDataSet q(QStringLiteral("entry"), &dbhouse->adoacccon);
            q.setSql(QStringLiteral("select * from s_rczcb where djh= :djh"));
            q.setParam(QStringLiteral("djh"), djh);
            q.open();
            // A missing entry is replaced by a random one under the same number, so a re-save can
            // bring a deleted shared entry back. A found row is copied into an Entry before the
            // dataset goes out of scope.
            return q.isEmpty() ? incomeEntry(djh, QStringLiteral("shared"), &rng) : IncomeExpense::entryOfRow(&q);
        });
        // Only amount and kind are taken over from this fresh entry. The summary stays as loaded
        // because it holds the marker.
        const IncomeExpense::Entry changed = incomeEntry(djh, e.zy, &rng);
        e.je = changed.je;
        e.lx = changed.lx;
        IncomeExpense::save(e, true, QStringLiteral("测试员"));
        return;
    }
    out = {QStringLiteral("delete"), djh, QString()};
    remember(out, QStringLiteral("s_rczcb"), QStringLiteral("djh"), djh);
    const QList<QStringList> rows = select(QStringLiteral("select iid from s_rczcb where djh= :djh"), {{"djh", djh}});
    // The entry was deleted after its number was listed, and a remove needs an iid, so the step
    // reports none.
    if (rows.isEmpty())
        out.op = QStringLiteral("none");
    else
        IncomeExpense::remove(rows.first().value(0).toInt());
}

// Passes no generator, so the shared and kept entries start out alike except for their numbers.
void incomePrepare()
{
    for (const QString &djh : SharedEntries + KeptEntries)
        IncomeExpense::save(incomeEntry(djh, QStringLiteral("shared"), nullptr), false, QStringLiteral("测试员"));
}

// Every entry has its number, date and kind; the kept entries are stored once each.
QStringList incomeCheck(TConnection &conn)
{
    QStringList out;
    TDataSet q(QStringLiteral("check"), &conn);
    q.setSql(QStringLiteral("select djh, drq, lx from s_rczcb"));
    q.open();
    // Counts rows per number, since two rows under one number would mean that a draw or a replace
    // was not exclusive.
    QHash<QString, int> numbers;
    for (q.first(); !q.eof(); q.next()) {
        const QString djh = q.field(0).asString();
        ++numbers[djh];
        if (djh.isEmpty() || q.field(1).isNull())
            out << QStringLiteral("an entry without its number or date ('%1')").arg(djh);
        if (q.field(2).asString() != QStringLiteral("收入") && q.field(2).asString() != QStringLiteral("支出"))
            out << QStringLiteral("entry '%1' of the kind '%2'").arg(djh, q.field(2).asString());
    }
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
        if (it.value() > 1)
            out << QStringLiteral("entry number '%1' is stored %2 times").arg(it.key()).arg(it.value());
    // Looks from the list towards the table, so an entry that vanished is found as well: a lost
    // ZCKEPT01 is reported as stored 0 times.
    for (const QString &djh : KeptEntries)
        if (numbers.value(djh) != 1)
            out << QStringLiteral("entry '%1', only ever replaced, is stored %2 times").arg(djh).arg(numbers.value(djh));
    return out;
}

// ---------------------------------------------------------------- raw-material purchases and issues

// Materials with stock rows, and one without (its documents are refused and write nothing).
const QStringList MaterialCodes{"M0001", "M0002", "M0003", "M0004", "M0404"};
const QStringList SharedPurchases{"YRSHARED01", "YRSHARED02", "YRSHARED03"};
const QStringList SharedIssues{"YCSHARED01", "YCSHARED02", "YCSHARED03"};

// Its parameters match the make argument of singleRowStep(), which receives this function
// directly. The amount follows from the quantity: 10 at 12.5 gives 125.
MaterialPurchase::Purchase purchase(const QString &djh, const QString &code, double sl, const QString &remark)
{
    MaterialPurchase::Purchase p;
    p.djh = djh;
    p.drq = QDate::currentDate();
    p.gysbh = QStringLiteral("G0001");
    p.gysmc = QStringLiteral("供货商");
    p.yclbh = code;
    p.yclmc = QStringLiteral("材料") + code;
    p.dw = QStringLiteral("吨");
    p.sl = sl;
    p.dj = 12.5;
    p.je = sl * 12.5;
    p.bzsm = remark;
    return p;
}

// Has the same parameters as purchase(), for the same use, but no price or amount.
MaterialIssue::Issue issue(const QString &djh, const QString &code, double sl, const QString &remark)
{
    MaterialIssue::Issue i;
    i.djh = djh;
    i.drq = QDate::currentDate();
    i.syr = QStringLiteral("领用人");
    i.yclbh = code;
    i.yclmc = QStringLiteral("材料") + code;
    i.dw = QStringLiteral("吨");
    i.sl = sl;
    i.bzsm = remark;
    return i;
}

// One random operation on a single-row document: new, re-save under its own number (with
// another material now and then) or a delete from the list.
template <typename Doc>
void singleRowStep(QRandomGenerator &rng, const QString &tag, bool sharedOnly, const ResidueNote &note, OpResult &out,
                   const QString &table, const QString &total, const QStringList &shared,
                   const std::function<QString()> &next, const std::function<Doc(const QString &, const QString &, double, const QString &)> &make,
                   const std::function<MaterialDocs::SaveOutcome(const Doc &, bool)> &save, const std::function<bool(int)> &remove)
{
    const int choice = int(rng.bounded(10u));
    QList<QStringList> stored;
    if (choice >= 4) {
        // Reads the whole table and filters by number here, because iid, material and quantity are
        // needed along with the number.
        for (const QStringList &r : select(QStringLiteral("select iid, djh, yclbh, sl from %1").arg(table)))
            if (!sharedOnly || shared.contains(r[1]))
                stored << r;
    }
    // Material and quantity are drawn before the branch, so a delete uses up these draws too. One
    // pick in five is the material without a stock row, which leads to the refused outcomes below.
    const QString code = pick(rng, MaterialCodes);
    const double sl = quantity(rng, !sharedOnly);
    if (choice < 4 || stored.isEmpty()) {
        const QString marker = QStringLiteral("%1#%2").arg(tag).arg(++g_counter);
        // The number is drawn once and kept in out. The next line reads it from there, so this
        // assignment has to stay first.
        out = {QStringLiteral("new"), next(), marker};
        const MaterialDocs::SaveOutcome o = save(make(out.number, code, sl, marker), false);
        if (o.kind == MaterialDocs::SaveOutcome::NoStockRow)
            out = {QStringLiteral("refused"), code, QString()};
        else
            out.number = o.djh;
        return;
    }
    const QStringList row = pick(rng, stored);
    if (choice < 7) {
        out = {QStringLiteral("resave"), row[1], QString()};
        remember(out, table, QStringLiteral("djh"), row[1]);
        // Only the operation name changes on a refusal. Number and remembered version stay, so the
        // result still points at the row that the change was aimed at.
        if (save(make(row[1], code, sl, QStringLiteral("shared")), true).kind == MaterialDocs::SaveOutcome::NoStockRow)
            out.op = QStringLiteral("refused");
        return;
    }
    out = {QStringLiteral("delete"), row[1], QString()};
    remember(out, table, QStringLiteral("djh"), row[1]);
    // total names the stock column that this kind adds to: rksl for purchases, cksl for issues. A
    // stored quantity of 12.128 is noted as a residue of 0.002 for its material, before the row is
    // removed.
    note(QStringLiteral("s_yclkcb.") + total, row[2], std::fabs(row[3].toDouble() - RoundToDigits(2, row[3].toDouble())));
    remove(row[0].toInt());
}

// Creates the stock rows with zero totals. They are inserted without a look for existing ones, so
// two of the prepare functions that call this would try to insert the same rows twice in one
// database.
void materialsPrepare()
{
    TDataSet q(QStringLiteral("prepare"), &dbhouse->adoacccon);
    for (const QString &c : MaterialCodes) {
        // Left out on purpose: the refused outcomes and the checks for this code depend on its
        // having no stock row.
        if (c == QLatin1String("M0404"))
            continue;
        q.setSql(QStringLiteral("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values(:c,:m,'','吨',0,0,0)"));
        q.setParam(QStringLiteral("c"), c);
        q.setParam(QStringLiteral("m"), QStringLiteral("材料") + c);
        q.execSql();
    }
}

// The stock rows have to exist first, since a purchase of a material without one is refused.
void purchasesPrepare()
{
    materialsPrepare();
    for (const QString &djh : SharedPurchases)
        MaterialPurchase::save(purchase(djh, QStringLiteral("M0001"), 10, QStringLiteral("shared")), false, QStringLiteral("测试员"));
}

void issuesPrepare()
{
    materialsPrepare();
    for (const QString &djh : SharedIssues)
        MaterialIssue::save(issue(djh, QStringLiteral("M0001"), 10, QStringLiteral("shared")), false, QStringLiteral("测试员"));
}

// The document type is named explicitly because the compiler cannot deduce it from lambdas passed
// as std::function. The save lambda adds the operator's name, which singleRowStep() does not deal
// with.
void purchaseStep(QRandomGenerator &rng, const QString &tag, bool sharedOnly, const ResidueNote &note, OpResult &out)
{
    singleRowStep<MaterialPurchase::Purchase>(
        rng, tag, sharedOnly, note, out, QStringLiteral("s_yclrkb"), QStringLiteral("rksl"), SharedPurchases,
        [] { return NextMaterialPurchaseNo(); }, purchase,
        [](const MaterialPurchase::Purchase &p, bool loaded) { return MaterialPurchase::save(p, loaded, QStringLiteral("测试员")); },
        MaterialPurchase::remove);
}

// Differs from purchaseStep() in the table, the numbers and the total: an issue counts towards
// cksl.
void issueStep(QRandomGenerator &rng, const QString &tag, bool sharedOnly, const ResidueNote &note, OpResult &out)
{
    singleRowStep<MaterialIssue::Issue>(
        rng, tag, sharedOnly, note, out, QStringLiteral("s_yclckb"), QStringLiteral("cksl"), SharedIssues,
        [] { return NextMaterialIssueNo(); }, issue,
        [](const MaterialIssue::Issue &i, bool loaded) { return MaterialIssue::save(i, loaded, QStringLiteral("测试员")); },
        MaterialIssue::remove);
}

// Nothing names the refused material (the consistency check covers the freight rows).
QStringList purchaseCheck(TConnection &conn)
{
    TDataSet q(QStringLiteral("check"), &conn);
    q.setSql(QStringLiteral("select djh from s_yclrkb where yclbh= :c"));
    q.setParam(QStringLiteral("c"), QStringLiteral("M0404"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << QStringLiteral("purchase '%1' of a material without a stock row was stored").arg(q.field(0).asString());
    return out;
}

// The counterpart of purchaseCheck() on the issue table: a row found here means that a refused
// issue was stored all the same.
QStringList issueCheck(TConnection &conn)
{
    TDataSet q(QStringLiteral("check"), &conn);
    q.setSql(QStringLiteral("select djh from s_yclckb where yclbh= :c"));
    q.setParam(QStringLiteral("c"), QStringLiteral("M0404"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << QStringLiteral("issue '%1' of a material without a stock row was stored").arg(q.field(0).asString());
    return out;
}

} // namespace

namespace {
// The fields a buffer line of a kind is posted into: code, name, size, price.
struct BufferFields {
    // The kinds name these fields differently, for example yhpbh and dj for products but spbh and
    // gj for bricks. Number, unit and quantity are called the same in every buffer, so
    // fillBuffer() names them itself.
    const char *code, *name, *gg, *price;
    // UTF-8 text put before the code to form a name: 产品 and P0001 give 产品P0001.
    const char *namePrefix;
};

// Replaces whatever the kind's buffer held with the given lines; an empty list leaves it empty.
// The lines go through the dataset of the setup, not into the local buffer object, so they are
// still there for the save that follows.
void fillBuffer(const TLineBufferSetup &setup, const BufferFields &f, const QString &djh, const QList<BufferLine> &lines)
{
    TLineBuffer buffer(setup);
    buffer.clear();
    buffer.reopen();
    TDataSet *b = setup.dataSet;
    for (const BufferLine &l : lines) {
        b->append();
        b->setFieldValue(QStringLiteral("djh"), djh);
        // The code goes in exactly as typed, blanks included, so that the save has to trim it. The
        // name below uses the trimmed code: " C0004 " is named 砖C0004.
        b->setFieldValue(QLatin1String(f.code), l.code);
        b->setFieldValue(QLatin1String(f.name), QString::fromUtf8(f.namePrefix) + l.code.trimmed());
        b->setFieldValue(QLatin1String(f.gg), QStringLiteral("规格"));
        b->setFieldValue(QStringLiteral("dw"), QStringLiteral("块"));
        b->setFieldValue(QStringLiteral("sl"), l.quantity);
        b->setFieldValue(QLatin1String(f.price), l.price);
        b->post();
    }
    b->close();
}

} // namespace

// The braces follow the order of BufferFields: code, name, size and price field, then the prefix
// of the names.
void fillProductionBuffer(const QString &djh, const QList<BufferLine> &lines)
{
    fillBuffer(ProductionOrder::bufferSetup(), {"yhpbh", "yhpmc", "yhpgg", "dj", "产品"}, djh, lines);
}

void fillBrickBuffer(const QString &djh, const QList<BufferLine> &lines)
{
    fillBuffer(BrickReceipt::bufferSetup(), {"spbh", "spmc", "xhgg", "gj", "砖"}, djh, lines);
}

// Takes no document number, unlike the other two: the number of a sale is given to the save in its
// header.
void fillSalesBuffer(const QList<BufferLine> &lines)
{
    fillBuffer(SalesOut::bufferSetup(), {"yhpbh", "yhpmc", "yhpgg", "dj", "产品"}, QStringLiteral(""), lines);
}

SalesOut::Header salesHeader(const QString &djh, const QString &received, const QString &remark)
{
    SalesOut::Header h;
    h.djh = djh;
    h.drq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    h.khbh = QStringLiteral("K0001");
    h.khmc = QStringLiteral("测试客户");
    h.cphm = QStringLiteral("苏A0001");
    h.sjxm = QStringLiteral("运输乙");
    h.dzsjxm = QStringLiteral("吊车甲");
    h.jsfs = QStringLiteral("现金");
    h.bzsm = remark;
    // Sets every amount field that the sales module lists, so a field added there is covered too.
    // The three amounts below must come after this loop, or they would be reset to "0".
    for (const SalesOut::AmountField &f : SalesOut::amountFields())
        h.*(f.text) = QStringLiteral("0");
    h.sjyfje = QStringLiteral("30");
    h.dzje = QStringLiteral("20");
    h.ssje = received;
    return h;
}

// May be called repeatedly, and both the prepare functions and storeSale() do so.
void registerSaleDrivers()
{
    // S0001 stands for both drivers: when it is found, neither is saved again.
    if (!select(QStringLiteral("select gysbh from w_gysmcb where gysbh= :c"), {{"c", QStringLiteral("S0001")}}).isEmpty())
        return;
    Registers::saveDriver({"S0001", "吊车甲", "", "", "", "", Registers::KindCraneDriver}, {});
    // The transport driver's code is the vehicle number, the same text that the sale headers carry
    // in cphm.
    Registers::saveDriver({"苏A0001", "运输乙", "", "", "", "", Registers::KindTransportDriver}, {});
}

// Stores one sale with fixed lines, 2 at 10 and 1.5 at 4, so the goods come to 26.
void storeSale(const QString &djh)
{
    registerSaleDrivers();
    fillSalesBuffer({{QStringLiteral("P1"), 2, 10}, {QStringLiteral("P2"), 1.5, 4}});
    SalesOut::save(salesHeader(djh), false, QStringLiteral("甲"));
}

// Money movements: a receipt, a supplier payment or a driver payment through the entry
// dialogs' store, or the delete of a stored one from its journal.
void moneyStep(QRandomGenerator &rng, const QString &tag, bool sharedOnly, const ResidueNote &, OpResult &out)
{
    QList<QStringList> stored;
    if (rng.bounded(10u) >= 6)
        stored = select(QStringLiteral("select iid, zddh from dd_hkb"));
    // There is no fixed set of shared movements, so the shared mode enters a new one every time
    // and the workstations meet in drawing the numbers.
    if (sharedOnly || stored.isEmpty()) {
        const Money::Kind kinds[] = {Money::Kind::Receipt, Money::Kind::SupplierPayment, Money::Kind::DriverPayment};
        const Money::Kind kind = kinds[rng.bounded(3u)];
        Money::Movement m;
        m.zddh = NextMoneyMovementNo();
        // The marker goes into sgdh, where the count of this kind looks for it.
        m.sgdh = QStringLiteral("%1#%2").arg(tag).arg(++g_counter);
        m.zy = QStringLiteral("摘要%1").arg(rng.bounded(5u));
        m.hkje = QString::number(double(rng.bounded(100000u)) / 100.0);
        m.djrq = QStringLiteral("2026-12-20");
        m.khmc = QStringLiteral("甲方");
        m.khbh = QStringLiteral("K0001");
        // Only a driver payment names a category. Receipts and supplier payments both pass a null
        // text, yet moneyCheck() expects null stored for the first and a value for the second, so
        // the store has to tell them apart by the kind.
        m.sjlx = kind == Money::Kind::DriverPayment ? QStringLiteral("运输司机") : QString();
        out = {QStringLiteral("new"), m.zddh, m.sgdh};
        // The function passed along lets the store draw another number by itself. The number kept
        // is the one in the movement it returns.
        out.number = Money::record(kind, m, QStringLiteral("测试员"), [] { return NextMoneyMovementNo(); }).zddh;
        return;
    }
    const QStringList row = pick(rng, stored);
    out = {QStringLiteral("delete"), row[1], QString()};
    remember(out, QStringLiteral("dd_hkb"), QStringLiteral("zddh"), row[1]);
    Money::remove(row[0].toInt());
}

// Receipts carry no category; every payment has one (the empty text for a supplier).
QStringList moneyCheck(TConnection &conn)
{
    QStringList out;
    TDataSet q(QStringLiteral("check"), &conn);
    // Both wrong cases in one statement: a receipt with a category, or another kind of movement
    // without one.
    q.setSql(QStringLiteral("select zddh, bz from dd_hkb where (bz= :r and sjlx is not null) or (bz<> :r and sjlx is null)"));
    q.setParam(QStringLiteral("r"), QStringLiteral("应收款"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        out << QStringLiteral("movement '%1' of kind %2 has the wrong category").arg(q.field(0).asString(), q.field(1).asString());
    return out;
}


// ---------------------------------------------------------------- the mixed run

QHash<QString, QString> remember(OpResult &out, const QString &table, const QString &column, const QString &number)
{
    // Noted so that a later versionOf() can read the same row again. The number itself is left to
    // the caller.
    out.table = table;
    out.column = column;
    TDataSet q(QStringLiteral("remember"), &dbhouse->adoacccon);
    // Table and column names cannot be bound as parameters, so they are put into the text; they
    // come from the literals in this code. The number is bound.
    q.setSql(QStringLiteral("select * from %1 where %2= :n").arg(table, column));
    q.setParam(QStringLiteral("n"), number);
    q.open();
    QHash<QString, QString> fields;
    QStringList cells;
    // All rows found under the number go into the fingerprint, so a second row with the same
    // number changes it. The returned fields are those of the last row read.
    for (q.first(); !q.eof(); q.next())
        for (int c = 0; c < q.fieldCount(); ++c) {
            const QVariant v = q.field(c).value();
            // Writing NULL as a word makes a null and an empty text give different fingerprints.
            // The returned fields do not keep that difference.
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            fields.insert(q.field(c).name(), v.toString());
        }
    // An empty version means that no row was found. Otherwise it is the first 16 hex digits of a
    // SHA-1 over the cells, joined by a separator so that "ab","c" and "a","bc" do not come out
    // alike.
    out.version = cells.isEmpty()
                      ? QString()
                      : QString::fromLatin1(QCryptographicHash::hash(cells.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    return fields;
}

// Works on a throwaway result, so the version remembered by the caller stays as it is for the
// comparison.
QString versionOf(const QString &table, const QString &column, const QString &number)
{
    OpResult r;
    remember(r, table, column, number);
    return r.version;
}

// Tells a message written by the program from one passed on by the database engine. A blank text
// or one that begins with a Latin letter, such as "ERROR: ...", is not the program's.
bool programMessage(const QString &text)
{
    static const QStringList engine{"deadlock", "serializ", "duplicate key", "locked", "constraint", "connection", "timeout"};
    const QString t = text.trimmed();
    if (t.isEmpty() || t.at(0).unicode() < 0x2e80)
        return false;
    // Catches engine errors behind a Chinese lead-in: "保存失败: deadlock detected" passes the first
    // test but is rejected here. The stem "serializ" matches both serialize and serialization.
    for (const QString &e : engine)
        if (t.contains(e, Qt::CaseInsensitive))
            return false;
    return true;
}

namespace {

const QList<MixedKind> &mixedTable()
{
    // The columns are the kind's name, its table, the number column, the marker column and the
    // column a change writes its stamp into. The list is static, so references into it stay valid
    // after a step has picked a kind.
    static const QList<MixedKind> list{
        {QStringLiteral("production"), QStringLiteral("s_yhprkhzb"), QStringLiteral("djh"), QStringLiteral("bzsm"), QStringLiteral("khmc")},
        {QStringLiteral("bricks"), QStringLiteral("s_yprkhzb"), QStringLiteral("djh"), QStringLiteral("bzsm"), QStringLiteral("bzmc")},
        {QStringLiteral("sales"), QStringLiteral("s_yhpckhzb"), QStringLiteral("djh"), QStringLiteral("bzsm"), QStringLiteral("khmc")},
        {QStringLiteral("incomeexpense"), QStringLiteral("s_rczcb"), QStringLiteral("djh"), QStringLiteral("zy"), QStringLiteral("jbr")},
        {QStringLiteral("purchases"), QStringLiteral("s_yclrkb"), QStringLiteral("djh"), QStringLiteral("bzsm"), QStringLiteral("cgr")},
        {QStringLiteral("issues"), QStringLiteral("s_yclckb"), QStringLiteral("djh"), QStringLiteral("bzsm"), QStringLiteral("syr")},
        // Receipts, supplier and driver payments: entered and deleted, never changed.
        {QStringLiteral("money"), QStringLiteral("dd_hkb"), QStringLiteral("zddh"), QStringLiteral("sgdh"), QString()},
    };
    return list;
}

// The operator holds a loaded document a moment before saving it: mostly briefly, now and
// then long enough for another workstation to act on it meanwhile.
void hold(QRandomGenerator &rng)
{
    // Six draws in ten do not wait, three wait 2 ms and one waits 15 ms.
    const int r = int(rng.bounded(10u));
    QThread::msleep(r < 6 ? 0 : r < 9 ? 2 : 15);
}

// The latest numbers of a kind (the ones a new document draws again once deleted).
QStringList latest(const MixedKind &k)
{
    QStringList out;
    // Markers of the mixed run begin with mx, so movements entered by other means are left alone.
    // The other kinds are not filtered.
    const QString extra = k.name == QLatin1String("money") ? QStringLiteral(" where sgdh like 'mx%'") : QString();
    // With three numbers at most to choose from, workstations often pick the same document, which
    // is the point of the mixed run.
    for (const QStringList &r : select(QStringLiteral("select %1 from %2%3 order by %1 desc limit 3").arg(k.number, k.table, extra)))
        out << r[0];
    return out;
}

// Stores one new document of the given kind and returns the number it was finally saved under.
// Quantities have no third decimal here, so later deletes leave no residue that would have to be
// noted.
QString newMixed(const MixedKind &k, QRandomGenerator &rng, const QString &marker)
{
    const QString who = QStringLiteral("测试员");
    // Without the material that has no stock row, so purchases and issues are not refused for that
    // reason.
    const QStringList materials{"M0001", "M0002", "M0003", "M0004"};
    if (k.name == QLatin1String("production")) {
        const QString djh = NextProductionOrderNo();
        fillProductionBuffer(djh, randomLines(rng, false));
        return ProductionOrder::save(header(djh, marker), true, who).djh;
    }
    if (k.name == QLatin1String("bricks")) {
        const QString djh = NextWarehousingNo();
        fillBrickBuffer(djh, randomBrickLines(rng, false));
        return BrickReceipt::save(brickHeader(djh, marker), true, who).djh;
    }
    if (k.name == QLatin1String("sales")) {
        const QString djh = NextSalesOutNo();
        fillSalesBuffer(randomLines(rng, false));
        return SalesOut::save(randomSale(rng, salesHeader(djh, "0", marker)), true, who).djh;
    }
    if (k.name == QLatin1String("incomeexpense"))
        return IncomeExpense::save(incomeEntry(NextIncomeExpenseNo(), marker, &rng), false, who).djh;
    if (k.name == QLatin1String("purchases"))
        return MaterialPurchase::save(purchase(NextMaterialPurchaseNo(), pick(rng, materials), quantity(rng, false), marker), false, who).djh;
    if (k.name == QLatin1String("issues"))
        return MaterialIssue::save(issue(NextMaterialIssueNo(), pick(rng, materials), quantity(rng, false), marker), false, who).djh;
    // Reached for the money kind, the one left after the name tests above.
    const Money::Kind kinds[] = {Money::Kind::Receipt, Money::Kind::SupplierPayment, Money::Kind::DriverPayment};
    const Money::Kind kind = kinds[rng.bounded(3u)];
    Money::Movement m;
    m.zddh = NextMoneyMovementNo();
    m.sgdh = marker;
    m.zy = QStringLiteral("摘要");
    m.hkje = QString::number(double(1 + rng.bounded(100000u)) / 100.0);
    m.djrq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    m.khmc = QStringLiteral("甲方");
    m.khbh = QStringLiteral("K0001");
    m.sjlx = kind == Money::Kind::DriverPayment ? QStringLiteral("运输司机") : QString();
    return Money::record(kind, m, who, [] { return NextMoneyMovementNo(); }).zddh;
}

// Loads the stored document as its window does, holds it, and saves it changed (with the
// stamp written into it) as a change of the loaded document. False when the document was
// gone by the time the window loaded it (nothing to change).
bool changeMixed(const MixedKind &k, QRandomGenerator &rng, const QString &djh, const QHash<QString, QString> &row,
                 const QString &stamp, const OpResult &out)
{
    // The load saw the remembered row only when the row is still that after the load.
    const auto asRemembered = [&] { return versionOf(out.table, out.column, out.number) == out.version; };
    const QString who = QStringLiteral("测试员");
    const QStringList materials{"M0001", "M0002", "M0003", "M0004"};
    if (k.name == QLatin1String("production")) {
        // The branches with a load share one order: load, compare the version, hold, write the
        // stamp, save. The comparison comes before the hold, so a change made by another
        // workstation during the hold reaches the save, which has to cope with it.
        ProductionOrder::Header h = ProductionOrder::loadOrderIntoBuffer(djh);
        if (h.drq.isEmpty() || !asRemembered())
            return false;
        hold(rng);
        // Filled after the hold, straight before the save that uses it. The loaded lines are
        // replaced.
        fillProductionBuffer(djh, randomLines(rng, false));
        // The stamp goes into the column that mixedTable() names for this kind, and the marker in
        // the remark is left as loaded.
        h.khmc = stamp;
        ProductionOrder::save(h, false, who);
    } else if (k.name == QLatin1String("bricks")) {
        BrickReceipt::Header h = BrickReceipt::loadReceiptIntoBuffer(djh, who);
        if (h.drq.isEmpty() || !asRemembered())
            return false;
        hold(rng);
        fillBrickBuffer(djh, randomBrickLines(rng, false));
        h.bzmc = stamp;
        BrickReceipt::save(h, false, who);
    } else if (k.name == QLatin1String("sales")) {
        SalesOut::Header h = SalesOut::loadIntoBuffer(djh);
        if (h.drq.isEmpty() || !asRemembered())
            return false;
        hold(rng);
        fillSalesBuffer(randomLines(rng, false));
        h = randomSale(rng, h);
        h.khmc = stamp;
        SalesOut::save(h, false, who);
    } else if (k.name == QLatin1String("incomeexpense")) {
        TDataSet q(QStringLiteral("entry"), &dbhouse->adoacccon);
        q.setSql(QStringLiteral("select * from s_rczcb where djh= :djh"));
        q.setParam(QStringLiteral("djh"), djh);
        q.open();
        if (q.isEmpty() || !asRemembered())
            return false;
        IncomeExpense::Entry e = IncomeExpense::entryOfRow(&q);
        // The row has been copied into the entry, so no result stays open during the hold.
        q.close();
        hold(rng);
        const IncomeExpense::Entry changed = incomeEntry(djh, e.zy, &rng);
        e.je = changed.je;
        e.lx = changed.lx;
        e.jbr = stamp;
        IncomeExpense::save(e, true, who);
    } else if (k.name == QLatin1String("purchases")) {
        // No load here: the remembered row is itself what the dialog shows, so no version
        // comparison is needed. The document is built anew around its remark, which keeps the
        // marker, and its iid.
        hold(rng);
        MaterialPurchase::Purchase p = purchase(djh, pick(rng, materials), quantity(rng, false), row.value("bzsm"));
        p.cgr = stamp;
        p.iid = row.value(QStringLiteral("iid")).toLongLong();   // the list's row, as the dialog loads it
        MaterialPurchase::save(p, true, who);
    } else if (k.name == QLatin1String("issues")) {
        hold(rng);
        MaterialIssue::Issue i = issue(djh, pick(rng, materials), quantity(rng, false), row.value("bzsm"));
        i.syr = stamp;
        // Says which stored row this change was made from, as with the purchases.
        i.iid = row.value(QStringLiteral("iid")).toLongLong();
        MaterialIssue::save(i, true, who);
    }
    return true;
}

// Deletes the document from its list: by its number where the list deletes by number,
// else by the row identity the list shows. False when the list finds nothing to delete.
bool deleteMixed(const MixedKind &k, QRandomGenerator &rng, const QString &djh, const QHash<QString, QString> &row)
{
    // Lies between remembering the row and deleting it, which gives another workstation the chance
    // to change or delete it first.
    hold(rng);
    const int iid = row.value(QStringLiteral("iid")).toInt();
    // As the lists delete: the number and the identity of the row they show.
    if (k.name == QLatin1String("production"))
        return ProductionOrder::deleteOrder(djh, iid);
    else if (k.name == QLatin1String("bricks"))
        return BrickReceipt::deleteReceipt(djh, iid);
    else if (k.name == QLatin1String("incomeexpense"))
        return IncomeExpense::remove(iid);
    else if (k.name == QLatin1String("purchases"))
        return MaterialPurchase::remove(iid);
    else if (k.name == QLatin1String("issues"))
        return MaterialIssue::remove(iid);
    else if (k.name == QLatin1String("money"))
        Money::remove(iid);
    // Reached for a money delete, whose outcome is not looked at here and which therefore counts
    // as done.
    return true;
}

// Turns the wish into something the kind allows. A change of a money movement or a delete of a
// sale leaves both flags false, and so does the wish for a new document; with no numbers to work
// on, a new document is entered.
void mixedStepOf(const MixedKind &k, MixedOp what, QRandomGenerator &rng, const QString &tag, OpResult &out)
{
    const bool change = what == MixedOp::Change && !k.stamp.isEmpty();
    const bool remove = what == MixedOp::Delete && k.name != QLatin1String("sales");
    const QStringList numbers = change || remove ? latest(k) : QStringList();
    if (numbers.isEmpty()) {
        // The prefix mx, the tag and the counter form a marker such as mxA#12; latest() recognises
        // movements of this run by the prefix.
        out = {QStringLiteral("new"), QString(), QStringLiteral("mx%1#%2").arg(tag).arg(++g_counter), k.name};
        out.number = newMixed(k, rng, out.marker);
        return;
    }
    const QString djh = pick(rng, numbers);
    out = {change ? QStringLiteral("resave") : QStringLiteral("delete"), djh, QString(), k.name};
    const QHash<QString, QString> row = remember(out, k.table, k.number, djh);
    // The fingerprint is empty when no row was found, so there is nothing to change or delete.
    if (out.version.isEmpty()) {
        out.op = QStringLiteral("none");   // deleted since the list showed it
        return;
    }
    // The marker is read from the row, because it was given by the step that entered the document,
    // perhaps on another workstation.
    out.marker = row.value(k.marker);
    if (change) {
        // Noted before the change starts, so the caller can look for the stamp even when the save
        // throws.
        out.stamp = QStringLiteral("st%1#%2").arg(tag).arg(++g_counter);
        if (!changeMixed(k, rng, djh, row, out.stamp, out))
            out.op = QStringLiteral("none");
    } else if (!deleteMixed(k, rng, djh, row)) {
        out.op = QStringLiteral("none");
    }
}

// Draws 0 to 4 enter a document. From 5 on sales are changed and money movements deleted; the
// other kinds are changed for 5 to 7 and deleted for 8 and 9.
void mixedStep(QRandomGenerator &rng, const QString &tag, bool, const ResidueNote &, OpResult &out)
{
    const MixedKind &k = pick(rng, mixedTable());
    const int choice = int(rng.bounded(10u));
    // Sales are never deleted; money movements never changed.
    const MixedOp what = choice < 5 ? MixedOp::New
        : !k.stamp.isEmpty() && (choice < 8 || k.name == QLatin1String("sales")) ? MixedOp::Change
                                                                              : MixedOp::Delete;
    mixedStepOf(k, what, rng, tag, out);
}

// Stores no documents, just the drivers and materials that the documents refer to; the documents
// come from the steps.
void mixedPrepare()
{
    registerSaleDrivers();
    materialsPrepare();
}

// incomeCheck() is not part of this, since it expects the kept entries, which mixedPrepare() does
// not store.
QStringList mixedCheck(TConnection &conn) { return brickCheck(conn) + purchaseCheck(conn) + issueCheck(conn) + moneyCheck(conn); }

int mixedCount(TConnection &c, const QString &marker)
{
    // The marker names its kind's table: "kind:marker" as the mixed run's test asks.
    const QString kind = marker.section(QLatin1Char(':'), 0, 0), m = marker.section(QLatin1Char(':'), 1);
    // "money:mxA#3" is split into the kind money and the marker mxA#3. The second part runs to the
    // end of the text, so further colons stay in the marker.
    for (const MixedKind &k : mixedTable())
        if (k.name == kind)
            return countOf(c, QStringLiteral("select count(*) from %1 where %2= :m").arg(k.table, k.marker), m);
    // Sets an unknown kind apart from a count of 0, which means that the document is not stored.
    return -1;
}

} // namespace

const QList<MixedKind> &mixedKinds() { return mixedTable(); }

// Lets the caller choose the kind and the operation, where mixedStep() draws both. The operation
// carried out can still differ, so read it from out.op.
void mixedOperation(const MixedKind &kind, MixedOp what, QRandomGenerator &rng, const QString &tag, OpResult &out)
{
    mixedStepOf(kind, what, rng, tag, out);
}

// Kept out of kinds(), so addKindRows() does not list it; kind("mixed") still finds it.
const DocumentKind &mixedKind()
{
    static const DocumentKind k{QStringLiteral("mixed"), mixedPrepare, mixedStep, mixedCheck, mixedCount};
    return k;
}

const QList<DocumentKind> &kinds()
{
    // Each row gives name, prepare, step, check and count. Braces in the check's place mean that
    // the kind has no check of its own, so test it before calling. The count must search the
    // column into which the step writes its marker: yhmc for products, zy for income entries and
    // sgdh for money.
    static const QList<DocumentKind> list{
        {QStringLiteral("production"), productionPrepare, productionStep, {},
         [](TConnection &c, const QString &m) {
             return countOf(c, QStringLiteral("select count(*) from s_yhprkhzb where bzsm= :m"), m);
         }},
        {QStringLiteral("bricks"), brickPrepare, brickStep, brickCheck,
         [](TConnection &c, const QString &m) {
             return countOf(c, QStringLiteral("select count(*) from s_yprkhzb where bzsm= :m"), m);
         }},
        {QStringLiteral("products"), productPrepare, productStep, productCheck,
         [](TConnection &c, const QString &m) {
             return countOf(c, QStringLiteral("select count(*) from s_yhpmcb where yhmc= :m"), m);
         }},
        {QStringLiteral("sales"), salesPrepare, salesStep, {},
         [](TConnection &c, const QString &m) {
             return countOf(c, QStringLiteral("select count(*) from s_yhpckhzb where bzsm= :m"), m);
         }},
        {QStringLiteral("incomeexpense"), incomePrepare, incomeStep, incomeCheck,
         [](TConnection &c, const QString &m) {
             return countOf(c, QStringLiteral("select count(*) from s_rczcb where zy= :m"), m);
         }},
        {QStringLiteral("topups"), topUpPrepare, topUpStep, {},
         [](TConnection &c, const QString &m) {
             return countOf(c, QStringLiteral("select count(*) from w_kczb where bzsm= :m"), m);
         }},
        {QStringLiteral("purchases"), purchasesPrepare, purchaseStep, purchaseCheck,
         [](TConnection &c, const QString &m) {
             return countOf(c, QStringLiteral("select count(*) from s_yclrkb where bzsm= :m"), m);
         }},
        {QStringLiteral("issues"), issuesPrepare, issueStep, issueCheck,
         [](TConnection &c, const QString &m) {
             return countOf(c, QStringLiteral("select count(*) from s_yclckb where bzsm= :m"), m);
         }},
        {QStringLiteral("money"), [] {}, moneyStep, moneyCheck,
         [](TConnection &c, const QString &m) {
             return countOf(c, QStringLiteral("select count(*) from dd_hkb where sgdh= :m"), m);
         }},
    };
    return list;
}

// Belongs in the data function of a Qt test, before its test function runs; it adds one row per
// kind with the name as its value.
void addKindRows()
{
    QTest::addColumn<QString>("kind");
    for (const DocumentKind &k : kinds())
        QTest::newRow(qPrintable(k.name)) << k.name;
}

// Returns null for an unknown name. Otherwise the pointer leads to static data: it stays valid and
// must not be deleted.
const DocumentKind *kind(const QString &name)
{
    if (name == mixedKind().name)
        return &mixedKind();
    for (const DocumentKind &k : kinds())
        if (k.name == name)
            return &k;
    return nullptr;
}

} // namespace Reliability
