/*
 * Builds keys, column values and SQL for the master-data tables and hands them to two helpers:
 * SavePattern for writes and Query for lists. Products and raw materials share one set of
 * functions, steered by a StockedRegister that supplies table and column names. Suppliers and
 * drivers share one table, w_gysmcb, and are told apart by lx, so their saves go through saveParty
 * with a key that covers one side. The save functions return the SavePattern result unchanged,
 * leaving the caller to tell the operator. List functions load a dataset owned by the caller,
 * while stockedUnits and lookupEntries read through the shared query dbhouse->qcx.
 */
#include "registers.h"

#include "common/pinyin.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/query.h"

namespace Registers {
namespace {

using SavePattern::Cond;
using SavePattern::Key;
using SavePattern::Values;

using Query::contains;

// The third member of the lx condition is notEqual. For a supplier it is false and gives lx = 供货商;
// for a driver it is true and gives lx <> 供货商, which covers both driver kinds and rows whose lx is
// NULL.
Key partyKey(const QString &gysbh, bool supplier)
{
    return {{"gysbh", gysbh}, {"lx", KindSupplier, !supplier}};
}

} // namespace

const StockedRegister &products()
{
    // Initialised by position: register table with code, name and model columns, then the stock
    // table with the same three. The column names differ between the tables (yhbh against yhpbh),
    // so a swapped entry would still compile.
    static const StockedRegister r{"s_yhpmcb", "yhbh", "yhmc", "yhgg", "s_yhpkcb", "yhpbh", "yhpmc", "yhpgg"};
    return r;
}

const StockedRegister &materials()
{
    static const StockedRegister r{"s_yclmcb", "clbh", "clmc", "clgg", "s_yclkcb", "yclbh", "yclmc", "yclgg"};
    return r;
}

Result addStocked(const StockedRegister &reg, const StockedRow &row, DrawnCode *drawn)
{
    const Values values{{reg.code, row.code}, {reg.name, row.name}, {reg.model, row.model},
                        {"dw", row.unit}, {"bzsm", row.remark}};
    // The three groups are key, names and starting totals. A stock row already holding the code
    // with kcsl 40 gets the new names and keeps 40; the zeros are used only when the row is
    // inserted.
    const SavePattern::StockRow stock{reg.stockTable,
                                      {{reg.stockCode, row.code}},
                                      {{reg.stockName, row.name}, {reg.stockModel, row.model}, {"dw", row.unit}},
                                      {{"rksl", 0}, {"cksl", 0}, {"kcsl", 0}}};
    return SavePattern::refuseDuplicate(reg.table, {{reg.code, row.code}}, values, {stock}, drawn);
}

// The code is the key of both updates and is not itself written, so a product cannot be renumbered
// here. Stock totals stay untouched.
void updateStocked(const StockedRegister &reg, const StockedRow &row)
{
    SavePattern::inTransaction({reg.table, reg.stockTable}, [&] {
        SavePattern::update(reg.table, {{reg.name, row.name}, {reg.model, row.model}, {"dw", row.unit},
                                        {"bzsm", row.remark}},
                            {{reg.code, row.code}});
        SavePattern::update(reg.stockTable, {{reg.stockName, row.name}, {reg.stockModel, row.model},
                                             {"dw", row.unit}},
                            {{reg.stockCode, row.code}});
    });
}

void deleteStocked(const StockedRegister &reg, int iid, const QString &code)
{
    // Stock rows go by code but the register row by iid, so both arguments must come from the same
    // row; otherwise one product loses its stock row and another its register entry.
    SavePattern::inTransaction({reg.table, reg.stockTable}, [&] {
        SavePattern::remove(reg.stockTable, {{reg.stockCode, code}});
        SavePattern::remove(reg.table, {{"iid", iid}});
    });
}

void openStockedList(const StockedRegister &reg, TDataSet *q, const QString &text)
{
    // Each name serves as column and as placeholder. For products this becomes: where yhmc like
    // :yhmc or yhgg like :yhgg order by yhbh,yhmc.
    Query::open(q, QStringLiteral("select * from %1 where %2 like :%2 or %3 like :%3 order by %4,%2")
                       .arg(reg.table, reg.name, reg.model, reg.code),
                {{reg.name, contains(text)}, {reg.model, contains(text)}});
}

void openAllStocked(const StockedRegister &reg, TDataSet *q)
{
    Query::open(q, QStringLiteral("select * from %1 order by %2").arg(reg.table, reg.code));
}

QStringList stockedUnits(const StockedRegister &reg)
{
    return Query::column(dbhouse->qcx, QStringLiteral("select distinct dw from %1 order by dw").arg(reg.table), "dw");
}

Result saveCustomer(const CustomerRow &row, const Rules &rules)
{
    const Values values{{"khmc", row.khmc}, {"lxr", row.lxr}, {"lxdh", row.lxdh},
                        {"khdz", row.khdz}, {"bzsm", row.bzsm}};
    // The two lists differ on purpose: ye and zczje start at 0 on insert but are absent from the
    // update, so saving a stored customer again keeps its figures.
    Values insertValues = values;
    insertValues.prepend({"khbh", row.khbh});
    insertValues << qMakePair(QStringLiteral("ye"), QVariant(0)) << qMakePair(QStringLiteral("zczje"), QVariant(0));
    return SavePattern::updateOrInsertByKey("s_khmcb", {{"khbh", row.khbh}}, values, insertValues, rules);
}

void openCustomerList(TDataSet *q, const QString &name, const QString &phone)
{
    QString sql = QStringLiteral("select * from s_khmcb where khmc like :khmc");
    // Added only for a given text, because like never matches NULL and would drop customers
    // without a telephone.
    if (!phone.isEmpty())
        sql += QStringLiteral(" and lxdh like :lxdh");
    Query::open(q, sql + QStringLiteral(" order by khbh,khmc"), {{"khmc", contains(name)}, {"lxdh", contains(phone)}});
}

static Result saveParty(const PartyRow &row, const QString &pyzjh, const QString &lxr, bool supplier,
                        Rules rules)
{
    // Rules is taken by value, so the caller's copy stays as it was. The opposite side's key makes
    // a code held there end in OtherKind, except for a drawn code, which moves to a free one
    // instead.
    rules.otherKind = partyKey(row.gysbh, !supplier);
    const Values values{{"gysbh", row.gysbh}, {"gysmc", row.gysmc}, {"pyzjh", pyzjh}, {"lxr", lxr},
                        {"lxdh", row.lxdh}, {"addr", row.addr}, {"bzsm", row.bzsm}, {"lx", row.lx}};
    // The driver key ignores which driver kind is stored, so saving a 运输司机 as 吊车司机 replaces the
    // old row instead of adding a second.
    return SavePattern::replaceByKey("w_gysmcb", partyKey(row.gysbh, supplier), values, rules);
}

Result saveSupplier(const PartyRow &row, const Rules &rules)
{
    PartyRow r = row;
    r.lx = KindSupplier;
    return saveParty(r, PinyinInitials(row.gysmc), row.lxr, true, rules);
}

Result saveDriver(const PartyRow &row, const Rules &rules)
{
    // The row's lx is stored as passed, so the caller must supply a driver kind.
    return saveParty(row, QStringLiteral(""), QStringLiteral(""), false, rules);
}

void deleteParty(int iid) { SavePattern::remove("w_gysmcb", {{"iid", iid}}); }

void openSupplierList(TDataSet *q, const QString &text)
{
    // The parentheses matter: and binds tighter than or, so without them drivers with a matching
    // name would be listed too.
    Query::open(q,
                QStringLiteral("select * from w_gysmcb where (gysmc like :gysmc or pyzjh like :pyzjh)"
                               " and lx = :lx order by gysmc"),
                {{"gysmc", contains(text)}, {"pyzjh", contains(text)}, {"lx", KindSupplier}});
}

void openDriverList(TDataSet *q, const QString &text, const QString &category)
{
    const bool all = category == QStringLiteral("所有");
    QString sql = QStringLiteral("select * from w_gysmcb where (gysmc like :gysmc or gysbh like :gysbh)");
    if (!all)
        sql += QStringLiteral(" and lx = :lx");
    // Applied for every category, so asking for 供货商 here yields an empty list.
    sql += QStringLiteral(" and lx <> :t0 order by gysbh,gysmc");
    Query::open(q, sql, {{"gysmc", contains(text)}, {"gysbh", contains(text)}, {"lx", category}, {"t0", KindSupplier}});
}

void saveFeeName(const QString &name)
{
    // The name is both key and content, so saving a stored name again leaves one row, with a new
    // iid.
    SavePattern::replaceWithoutAsking("w_sfxmb", {{"xmmc", name}}, {{"xmmc", name}});
}

void deleteFeeName(int iid) { SavePattern::remove("w_sfxmb", {{"iid", iid}}); }

void openFeeNames(TDataSet *q, const QString &text)
{
    Query::open(q, QStringLiteral("select * from w_sfxmb where xmmc like :xmmc order by xmmc"), {{"xmmc", contains(text)}});
}

void addLookupEntry(const QString &bz, const QString &nr)
{
    // Both columns form the key: the same nr may stand in several lists but is replaced within
    // one.
    SavePattern::replaceWithoutAsking("s_fzbz", {{"bz", bz}, {"nr", nr}}, {{"bz", bz}, {"nr", nr}});
}

void updateLookupEntry(int iid, const QString &bz, const QString &nr)
{
    SavePattern::update("s_fzbz", {{"bz", bz}, {"nr", nr}}, {{"iid", iid}});
}

void deleteLookupEntry(int iid) { SavePattern::remove("s_fzbz", {{"iid", iid}}); }

void openLookupLists(TDataSet *q)
{
    Query::open(q, QStringLiteral("select * from s_fzbz order by bz,nr"));
}

QStringList lookupEntries(const QString &bz)
{
    return Query::column(dbhouse->qcx, QStringLiteral("select nr from s_fzbz where bz = :bz order by nr"), "nr",
                         {{"bz", bz}});
}

void reopen(TDataSet *q)
{
    q->close();
    q->open();
}

bool locatePrefix(TDataSet *q, const QString &field, const QString &text)
{
    if (text.isEmpty() || !q->active())
        return false;
    const int c = q->fieldIndex(field);
    if (c < 0)
        return false;
    // The search starts at the first row, not at the cursor, so repeating a text finds the same
    // row again. With ABC before abd, "ab" stops at ABC.
    for (int r = 0; r < q->recordCount(); ++r) {
        if (q->value(r, c).toString().startsWith(text, Qt::CaseInsensitive)) {
            q->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

} // namespace Registers
