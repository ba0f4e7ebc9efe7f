/*
 * Reads and writes brick products, employees, vehicles, positions, fuel stations and fuel-card
 * top-ups for their dialogs and lists. Amounts arrive as text and are converted before the save
 * begins, so an invalid number throws with nothing written. Top-ups, and the changes and deletions
 * that touch two tables, run in one transaction so that the tables stay in step. List functions
 * open the dataset the caller passes, while the value lists for combo boxes go through one shared
 * query.
 */
#include "masterdata/stores/hiddenregisters.h"

#include <cmath>

#include "common/pinyin.h"
#include "data/dbware.h"
#include "masterdata/stores/savepatterns.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/numformat.h"
#include "platform/query.h"

#include <QDateTime>

namespace HiddenRegisters {

namespace {

// Adds a signed amount to the balance of a card.
void moveBalance(const QString &kh, double amount) {
    // The database does the addition, so no balance read earlier can overwrite a newer one: with
    // ye at 100, top-ups of 50 and 30 give 180 in either order. A negative amount takes a top-up
    // back. The callers run this in the same transaction as the matching change in w_kczb.
    Query::exec(dbhouse->qup, QStringLiteral("update w_kxxb set ye=ye+ :t0 where kh= :kh "), {{"t0", amount}, {"kh", kh}});
}

using Query::contains;

// Every value list here uses dbhouse->qcx, so callers should not count on rows they hold open in
// that query.
QStringList column(const QString &sql, const QString &field) { return Query::column(dbhouse->qcx, sql, field); }

} // namespace

double numberFromText(const QString &text, const QString &field) {
    double v = 0;
    // "inf" and "nan" read as numbers but are none an amount can be.
    if (!ParseDecimal(text, &v) || !std::isfinite(v))
        throw ConvertError(QStringLiteral("%1：“%2”不是有效的数值！").arg(field, text));
    return v;
}

// ---------------------------------------------------------------- brick products

Result addBrickProduct(const BrickProduct &p, DrawnCode *drawn) {
    // The code is the key in both tables. The s_ypkcb row repeats the name, specification and
    // unit, and its four quantities are listed apart from these with the value 0. The initials are
    // derived from the name here, as the dialog has no box for them.
    return SavePattern::refuseDuplicate(
        QStringLiteral("s_spmcb"), {{"spbh", p.spbh}},
        {{"spbh", p.spbh}, {"spmc", p.spmc}, {"xhgg", p.xhgg}, {"dw", p.dw}, {"pyzjh", PinyinInitials(p.spmc)},
         {"bzsm", p.bzsm}},
        {{QStringLiteral("s_ypkcb"),
          {{"spbh", p.spbh}},
          {{"spmc", p.spmc}, {"xhgg", p.xhgg}, {"dw", p.dw}},
          {{"rksl", 0}, {"cksl", 0}, {"kcsl", 0}, {"kpsl", 0}}}},
        drawn);
}

void updateBrickProduct(const BrickProduct &p) {
    // Both tables hold the name, specification and unit, so they change together or not at all.
    // The code only selects the rows and is not changed, and the quantities in s_ypkcb are left
    // alone.
    SavePattern::inTransaction({QStringLiteral("s_spmcb"), QStringLiteral("s_ypkcb")}, [&] {
        SavePattern::update(QStringLiteral("s_spmcb"), {{"spmc", p.spmc}, {"xhgg", p.xhgg}, {"dw", p.dw}, {"bzsm", p.bzsm}},
                            {{"spbh", p.spbh}});
        SavePattern::update(QStringLiteral("s_ypkcb"), {{"spmc", p.spmc}, {"xhgg", p.xhgg}, {"dw", p.dw}},
                            {{"spbh", p.spbh}});
    });
}

void deleteBrickProduct(int iid, const QString &spbh) {
    // The stock row is found by code but the product row by iid, so the caller must pass both from
    // the same product. With a mismatched pair, one product would lose its stock row and another
    // its product row.
    SavePattern::inTransaction({QStringLiteral("s_spmcb"), QStringLiteral("s_ypkcb")}, [&] {
        SavePattern::remove(QStringLiteral("s_ypkcb"), {{"spbh", spbh}});
        SavePattern::remove(QStringLiteral("s_spmcb"), {{"iid", iid}});
    });
}

void openBrickProducts(TDataSet *q, const QString &name) {
    Query::open(q, QStringLiteral("select * from s_spmcb where   spmc like :spmc order by spbh,spmc  "),
              {{"spmc", contains(name)}});
}

void openAllBrickProductsByName(TDataSet *q) {
    // No search text is applied, so a product just added is listed whatever name was searched for
    // before.
    Query::open(q, QStringLiteral("select * from s_spmcb   order by spmc  "), {});
}

QStringList brickProductUnits() {
    return column(QStringLiteral("select distinct dw from s_spmcb order by dw "), QStringLiteral("dw"));
}

// ---------------------------------------------------------------- employees

QString missingEmployeeField(const EmployeeInput &in) {
    // Reports only the first missing field, in the order code, name, hire date. An empty result
    // means all three are filled in, so the caller tests the text itself.
    if (in.ygbh.isEmpty()) return QStringLiteral("员工编号不能为空！");
    if (in.ygxm.isEmpty()) return QStringLiteral("员工姓名不能为空！");
    if (in.rzdrq.isEmpty()) return QStringLiteral("入职日期不能为空！");
    return QString();
}

namespace {
// The wage text is passed separately from the record because adding replaces an empty wage by "0",
// while updating passes the text as it stands.
SavePattern::Values employeeValues(const EmployeeInput &in, const QString &wageText) {
    // Every conversion happens here, before any statement runs.
    const QVariant date = ParseDateTimeText(in.rzdrq, DateUse::Save);
    const double wage = numberFromText(wageText, QStringLiteral("基本工资"));
    return {{"ygbh", in.ygbh}, {"ygxm", in.ygxm}, {"pyzjh", in.pyzjh}, {"lxr", in.lxr}, {"lxdh", in.lxdh},
            {"rzdrq", date},   {"zw", in.zw},     {"jbgz", wage},      {"bzsm", in.bzsm}};
}
} // namespace

void addEmployee(const EmployeeInput &in, DrawnCode *drawn) {
    // The values are complete before the save starts, so a wage that fails to convert leaves the
    // table untouched.
    const SavePattern::Values v = employeeValues(in, in.jbgz.isEmpty() ? QStringLiteral("0") : in.jbgz);
    SavePattern::replaceWithoutAsking(QStringLiteral("jf_ygb"), {{"ygbh", in.ygbh}}, v, drawn);
}

void updateEmployee(int iid, const EmployeeInput &in) {
    // The row is found by iid, not by code, so the employee code is an ordinary value here and can
    // be changed.
    SavePattern::update(QStringLiteral("jf_ygb"), employeeValues(in, in.jbgz), {{"iid", iid}});
}

void deleteEmployee(int iid) { SavePattern::remove(QStringLiteral("jf_ygb"), {{"iid", iid}}); }

void openEmployees(TDataSet *q, const QString &name, const QString &phone) {
    // The same text is tried against the start of the name and of the initials. The brackets are
    // needed because "and" binds tighter than "or": without them the phone condition added below
    // would limit only the matches by initials.
    QString sql = QStringLiteral("select * from jf_ygb where  (ygxm like :ygxm or pyzjh like :pyzjh )");
    Query::Params p{{"ygxm", Query::beginsWith(name)}, {"pyzjh", Query::beginsWith(name)}};
    // An empty phone means no condition. Otherwise the whole number must be equal, so 138 does not
    // find 13800. The parameter is added together with its placeholder to keep the two matched.
    if (!phone.isEmpty()) {
        sql += QStringLiteral(" and lxdh= :lxdh ");
        p << qMakePair(QStringLiteral("lxdh"), QVariant(phone));
    }
    // The add dialog moves to the last row after a save, which under this order is the row with
    // the highest iid.
    Query::open(q, sql + QStringLiteral(" order by iid "), p);
}

QStringList employeePositions() {
    return column(QStringLiteral("select distinct zw from jf_ygb order by zw "), QStringLiteral("zw"));
}

// ---------------------------------------------------------------- vehicles

Result saveVehicle(const QString &cphm, const QString &pz, const QString &bzsm) {
    // An empty tare counts as 0. The conversion stands before the save so that an invalid tare
    // leaves an existing vehicle unchanged.
    const double tare = numberFromText(pz.isEmpty() ? QStringLiteral("0") : pz, QStringLiteral("皮重"));
    return SavePattern::replaceByKey(QStringLiteral("w_clxxb"), {{"cphm", cphm}},
                                     {{"cphm", cphm}, {"pz", tare}, {"bzsm", bzsm}}, {});
}

void deleteVehicle(int iid) { SavePattern::remove(QStringLiteral("w_clxxb"), {{"iid", iid}}); }

void openVehicles(TDataSet *q, const QString &plate) {
    Query::open(q, QStringLiteral("select * from w_clxxb where cphm like :cphm order by cphm "), {{"cphm", contains(plate)}});
}

QStringList vehicleKinds() {
    return column(QStringLiteral("select distinct cllx from w_clxxb order by cllx "), QStringLiteral("cllx"));
}

// ---------------------------------------------------------------- positions

Result addPosition(const QString &gwmc, const QString &dj) {
    // An empty rate becomes 0, as in the add dialog. The name is the key, and a Refused result is
    // what the dialog reports as an existing record.
    const double rate = numberFromText(dj.isEmpty() ? QStringLiteral("0") : dj, QStringLiteral("单价"));
    return SavePattern::refuseDuplicate(QStringLiteral("s_gwdjb"), {{"gwmc", gwmc}}, {{"gwmc", gwmc}, {"dj", rate}});
}

void updatePosition(int iid, const QString &gwmc, const QString &dj) {
    // Unlike addPosition, this gives an empty rate no default and passes the text to the
    // conversion as typed. The row is found by iid, so the position can be renamed.
    const double rate = numberFromText(dj, QStringLiteral("单价"));
    SavePattern::update(QStringLiteral("s_gwdjb"), {{"gwmc", gwmc}, {"dj", rate}}, {{"iid", iid}});
}

void deletePosition(int iid) { SavePattern::remove(QStringLiteral("s_gwdjb"), {{"iid", iid}}); }

void openPositions(TDataSet *q, const QString &name) {
    Query::open(q, QStringLiteral("select * from s_gwdjb where   gwmc like :gwmc  order by gwmc  "),
              {{"gwmc", contains(name)}});
}

// ---------------------------------------------------------------- fuel stations

Result saveStation(const QString &jyzmc, const QString &lxdh) {
    // The initials are worked out from the name at each save, which lets openStations find a
    // station by either.
    return SavePattern::replaceByKey(QStringLiteral("w_jyzmcb"), {{"jyzmc", jyzmc}},
                                     {{"jyzmc", jyzmc}, {"pyzjh", PinyinInitials(jyzmc)}, {"lxdh", lxdh}}, {});
}

void deleteStation(int iid) { SavePattern::remove(QStringLiteral("w_jyzmcb"), {{"iid", iid}}); }

void openStations(TDataSet *q, const QString &text) {
    Query::open(q,
              QStringLiteral("select * from w_jyzmcb where (jyzmc like :jyzmc or pyzjh like :pyzjh )  order by jyzmc "),
              {{"jyzmc", contains(text)}, {"pyzjh", contains(text)}});
}

QStringList stationNames() {
    return column(QStringLiteral("select * from w_jyzmcb order by jyzmc "), QStringLiteral("jyzmc"));
}

// ---------------------------------------------------------------- fuel-card top-ups

TopUp saveTopUp(const TopUpInput &in) {
    // Checked before the conversions, so a missing card number is reported even if the date or
    // amount is wrong as well.
    if (in.kh.isEmpty()) return TopUp::NoCardNumber;
    // Date and amount are converted before the transaction opens, so an invalid amount throws
    // without touching either table.
    const QVariant date = ParseDateTimeText(in.drq, DateUse::Save);
    const double amount = numberFromText(in.czje.isEmpty() ? QStringLiteral("0") : in.czje, QStringLiteral("充值金额"));
    TopUp result = TopUp::Done;
    SavePattern::inTransaction({QStringLiteral("w_kxxb"), QStringLiteral("w_kczb")}, [&] {
        // Set again inside the body so that each run of it starts from Done, whatever an earlier
        // run left in result.
        result = TopUp::Done;
        // Without a card row the balance update would match nothing, and the top-up would be
        // recorded with no balance raised. The check belongs to the same transaction as the two
        // writes.
        if (SavePattern::count(QStringLiteral("w_kxxb"), {{"kh", in.kh}}) == 0) {
            result = TopUp::NoCardRow;
            // Leaves only the body of the transaction; the outcome reaches the caller through
            // result.
            return;
        }
        SavePattern::insert(QStringLiteral("w_kczb"), {{"drq", date},
                                                       {"kh", in.kh},
                                                       {"klb", in.klb},
                                                       {"czje", amount},
                                                       {"jyzmc", in.jyzmc},
                                                       {"bzsm", in.bzsm}});
        // Recorded and credited together: with ye at 200 and an amount of 50, the card ends at 250
        // and w_kczb has one more row. If the insert throws, this line is not reached.
        moveBalance(in.kh, amount);
    });
    return result;
}

void deleteTopUp(int iid, const QString &kh, double czje) {
    // The card number and amount are not read back from the row, so the caller must pass those
    // belonging to iid. Otherwise the wrong card or the wrong sum would be corrected.
    SavePattern::inTransaction({QStringLiteral("w_kxxb"), QStringLiteral("w_kczb")}, [&] {
        // A top-up another workstation deleted meanwhile leaves the balance alone: the
        // balance moves only together with the row it was raised by.
        if (SavePattern::remove(QStringLiteral("w_kczb"), {{"iid", iid}}) == 0)
            return;
        // The sign is reversed to undo the top-up: a card at 250 goes back to 200 when a top-up of
        // 50 is deleted.
        moveBalance(kh, -czje);
    });
}

void openTopUps(TDataSet *q, const QString &kh, const QString &from, const QString &to) {
    QString sql = QStringLiteral("select * from w_kczb where kh like :kh ");
    Query::Params p{{"kh", Query::beginsWith(kh)}};
    // Each bound is optional and inclusive. With only the first given, the list runs from that
    // date on; with neither, the card number alone decides.
    if (!from.isEmpty()) {
        sql += QStringLiteral(" and drq>= :rq0 ");
        p << qMakePair(QStringLiteral("rq0"), ParseDateTimeText(from));
    }
    if (!to.isEmpty()) {
        sql += QStringLiteral(" and drq<= :rq1 ");
        // The two bounds need different parameter names because both compare the same column and
        // may appear in one statement.
        p << qMakePair(QStringLiteral("rq1"), ParseDateTimeText(to));
    }
    Query::open(q, sql + QStringLiteral(" order by iid "), p);
}

} // namespace HiddenRegisters
