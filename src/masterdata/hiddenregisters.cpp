/*
 * Holds the SQL behind the hidden windows' registers. Box texts that stand for numbers or dates
 * are converted first and throw ConvertError when they do not parse, so a bad entry stops the work
 * before a write. Writes made of several statements run in one TTransaction and end with commit().
 * The list functions leave their SQL in the dataset they are given, which is what the dialogs test
 * before they reopen it. On a duplicate key, products and positions refuse, while employees,
 * vehicles and stations replace the stored row.
 */
#include "masterdata/hiddenregisters.h"

#include "common/pinyin.h"
#include "data/dbware.h"
#include "masterdata/registerimport.h"
#include "platform/dataset.h"
#include "platform/numformat.h"

#include <QDateTime>

namespace HiddenRegisters {

namespace {

using RegisterImport::count;
using RegisterImport::exec;

// The dataset is closed before its statement is exchanged, and the parameters follow the SQL
// because they belong to that statement.
void openQuery(TDataSet *q, const QString &sql, const QVariantMap &params) {
    q->close();
    q->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q->setParam(it.key(), it.value());
    q->open();
}

// Returns one field of all result rows, in the order the SQL gives. It works on the shared
// dbhouse->qcx and discards what was open there, so it must not be called while a caller is still
// reading qcx.
QStringList column(const QString &sql, const QString &field) {
    TDataSet *q = dbhouse->qcx;
    openQuery(q, sql, {});
    QStringList out;
    for (q->first(); !q->eof(); q->next()) out << q->fieldByName(field).asString();
    q->close();
    return out;
}

// Makes a LIKE pattern that matches anywhere: "ab" becomes "%ab%". An empty text becomes "%%",
// which matches each non-null value, so a blank search box lists those rows.
QString contains(const QString &t) { return QStringLiteral("%") + t + QStringLiteral("%"); }

} // namespace

// Returns a date with time, a bare date, or an invalid QVariant when nothing fits. The formats are
// tried from the longest down: a text ending in "8:30" fails the first, which wants seconds, and
// fits the second. Month, day and hour may have one digit or two.
QVariant dateTimeFromText(const QString &text) {
    const QString t = text.trimmed();
    for (const char *f : {"yyyy-M-d H:mm:ss", "yyyy-M-d H:mm"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid()) return dt;
    }
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    return d.isValid() ? QVariant(d) : QVariant();
}

// Throws instead of falling back to 0, so a mistyped amount is not stored as zero. The field name
// is there for the message.
double numberFromText(const QString &text, const QString &field) {
    double v = 0;
    if (!ParseDecimal(text, &v))
        throw ConvertError(QStringLiteral("%1：“%2”不是有效的数值！").arg(field, text));
    return v;
}

// A blank text is no valid date either and throws; callers with an optional date must test for
// blank first.
QVariant dateFromText(const QString &text, const QString &field) {
    const QVariant v = dateTimeFromText(text);
    if (!v.isValid()) throw ConvertError(QStringLiteral("%1：“%2”不是有效的日期！").arg(field, text));
    return v;
}

// ---------------------------------------------------------------- brick products

Saved addBrickProduct(const BrickProduct &p) {
    // The product and its stock row belong together, so both inserts share one transaction. The
    // duplicate check comes first, and a refusal returns before anything is written.
    TTransaction tx(dbhouse->adoacccon);
    if (count(QStringLiteral("select count(*) as expr1001 from s_spmcb where  spbh= :spbh  "), {{"spbh", p.spbh}}) > 0)
        return Saved::Refused;
    exec(dbhouse->qins,
         QStringLiteral("insert into s_spmcb(spbh,spmc,xhgg,dw,pyzjh,bzsm) values(:spbh,:spmc,:xhgg,:dw,:pyzjh,:bzsm)"),
         {{"spbh", p.spbh}, {"spmc", p.spmc}, {"xhgg", p.xhgg}, {"dw", p.dw}, {"pyzjh", PinyinInitials(p.spmc)},
          {"bzsm", p.bzsm}});
    // The stock row starts with all four quantities at 0.
    exec(dbhouse->qins,
         QStringLiteral("insert into s_ypkcb(spbh,spmc,xhgg,dw,rksl,cksl,kcsl,kpsl) "
                        "values(:spbh,:spmc,:xhgg,:dw,:rksl,:cksl,:kcsl,:kpsl)"),
         {{"spbh", p.spbh}, {"spmc", p.spmc}, {"xhgg", p.xhgg}, {"dw", p.dw}, {"rksl", 0}, {"cksl", 0}, {"kcsl", 0},
          {"kpsl", 0}});
    tx.commit();
    return Saved::Inserted;
}

// Name, specification and unit are kept in both tables, so they have to be changed in both under
// one transaction. The code is the key and is not changed itself.
void updateBrickProduct(const BrickProduct &p) {
    TTransaction tx(dbhouse->adoacccon);
    exec(dbhouse->qup, QStringLiteral("update s_spmcb set spmc= :spmc,xhgg= :xhgg,dw= :dw,bzsm= :bzsm where spbh= :spbh "),
         {{"spmc", p.spmc}, {"xhgg", p.xhgg}, {"dw", p.dw}, {"bzsm", p.bzsm}, {"spbh", p.spbh}});
    exec(dbhouse->qup, QStringLiteral("update s_ypkcb set spmc= :spmc,xhgg= :xhgg,dw= :dw where spbh= :spbh "),
         {{"spmc", p.spmc}, {"xhgg", p.xhgg}, {"dw", p.dw}, {"spbh", p.spbh}});
    tx.commit();
}

// The stock row is found by code and the product row by iid, so the caller must take both from the
// same product.
void deleteBrickProduct(int iid, const QString &spbh) {
    TTransaction tx(dbhouse->adoacccon);
    exec(dbhouse->qup, QStringLiteral("delete from s_ypkcb where spbh= :spbh "), {{"spbh", spbh}});
    exec(dbhouse->qup, QStringLiteral("delete from s_spmcb where iid= :iid "), {{"iid", iid}});
    tx.commit();
}

void openBrickProducts(TDataSet *q, const QString &name) {
    openQuery(q, QStringLiteral("select * from s_spmcb where   spmc like :spmc order by spbh,spmc  "),
              {{"spmc", contains(name)}});
}

// Applies no name filter, so a product just added appears whatever was searched for before.
void openAllBrickProductsByName(TDataSet *q) {
    openQuery(q, QStringLiteral("select * from s_spmcb   order by spmc  "), {});
}

QStringList brickProductUnits() {
    return column(QStringLiteral("select distinct dw from s_spmcb order by dw "), QStringLiteral("dw"));
}

// ---------------------------------------------------------------- employees

QString missingEmployeeField(const EmployeeInput &in) {
    // Reports the first gap in the order code, name, hire date. It tests only for blank; whether
    // the date can be read is decided later by dateFromText.
    if (in.ygbh.isEmpty()) return QStringLiteral("员工编号不能为空！");
    if (in.ygxm.isEmpty()) return QStringLiteral("员工姓名不能为空！");
    if (in.rzdrq.isEmpty()) return QStringLiteral("入职日期不能为空！");
    return QString();
}

namespace {
// The keys are the parameter names of both the insert and the update, so a renamed or added column
// has to be changed here and in both statements.
QVariantMap employeeValues(const EmployeeInput &in, const QString &wageText) {
    // Every conversion happens here, before any statement runs.
    const QVariant date = dateFromText(in.rzdrq, QStringLiteral("入职日期"));
    const double wage = numberFromText(wageText, QStringLiteral("基本工资"));
    return {{"ygbh", in.ygbh}, {"ygxm", in.ygxm}, {"pyzjh", in.pyzjh}, {"lxr", in.lxr}, {"lxdh", in.lxdh},
            {"rzdrq", date},   {"zw", in.zw},     {"jbgz", wage},      {"bzsm", in.bzsm}};
}
} // namespace

void addEmployee(const EmployeeInput &in) {
    // Done before the delete below, so an unreadable date or wage leaves a stored employee
    // untouched. A blank wage counts as 0.
    const QVariantMap v = employeeValues(in, in.jbgz.isEmpty() ? QStringLiteral("0") : in.jbgz);
    TTransaction tx(dbhouse->adoacccon);
    // Removing the code first makes this add or replace. Both statements share the transaction, so
    // the old row is not given up without the new one.
    exec(dbhouse->qup, QStringLiteral("delete from jf_ygb where ygbh= :ygbh "), {{"ygbh", in.ygbh}});
    exec(dbhouse->qins,
         QStringLiteral("insert into jf_ygb(ygbh,ygxm,pyzjh,lxr,lxdh,rzdrq,zw,jbgz,bzsm) "
                        " values(:ygbh,:ygxm,:pyzjh,:lxr,:lxdh,:rzdrq,:zw,:jbgz,:bzsm) "),
         v);
    tx.commit();
}

void updateEmployee(int iid, const EmployeeInput &in) {
    QVariantMap v = employeeValues(in, in.jbgz);
    // The insert has no use for iid, so it is added here to pick the row to update.
    v.insert(QStringLiteral("iid"), iid);
    exec(dbhouse->qup,
         QStringLiteral("update jf_ygb set ygxm= :ygxm,pyzjh= :pyzjh,lxr= :lxr,lxdh= :lxdh,rzdrq= :rzdrq,zw= :zw "
                        ",jbgz= :jbgz,bzsm= :bzsm,ygbh= :ygbh where iid= :iid  "),
         v);
}

void deleteEmployee(int iid) {
    exec(dbhouse->qup, QStringLiteral("delete from jf_ygb where iid= :iid "), {{"iid", iid}});
}

// Name and mnemonic match from the start of the text: "wa" becomes "wa%". The phone must match
// exactly.
void openEmployees(TDataSet *q, const QString &name, const QString &phone) {
    QString sql = QStringLiteral("select * from jf_ygb where  (ygxm like :ygxm or pyzjh like :pyzjh )");
    QVariantMap p{{"ygxm", name + "%"}, {"pyzjh", name + "%"}};
    // A blank phone adds no condition; comparing with an empty text would otherwise hide employees
    // who have a phone.
    if (!phone.isEmpty()) {
        sql += QStringLiteral(" and lxdh= :lxdh ");
        p.insert(QStringLiteral("lxdh"), phone);
    }
    openQuery(q, sql + QStringLiteral(" order by iid "), p);
}

QStringList employeePositions() {
    return column(QStringLiteral("select distinct zw from jf_ygb order by zw "), QStringLiteral("zw"));
}

// ---------------------------------------------------------------- vehicles

Saved saveVehicle(const QString &cphm, const QString &pz, const QString &bzsm) {
    // The tare is parsed before the transaction, so a bad number cannot cost the stored row.
    const double tare = numberFromText(pz.isEmpty() ? QStringLiteral("0") : pz, QStringLiteral("皮重"));
    TTransaction tx(dbhouse->adoacccon);
    // This has to be asked before the delete and insert, because afterwards the plate exists in
    // either case and the result could not be told apart.
    const bool existed =
        count(QStringLiteral("select count(*) as expr1001 from w_clxxb where cphm= :cphm "), {{"cphm", cphm}}) > 0;
    if (existed) exec(dbhouse->qup, QStringLiteral("delete from w_clxxb where cphm= :cphm "), {{"cphm", cphm}});
    exec(dbhouse->qins, QStringLiteral("insert into w_clxxb(cphm,pz,bzsm) values(:cphm,:pz,:bzsm) "),
         {{"cphm", cphm}, {"pz", tare}, {"bzsm", bzsm}});
    tx.commit();
    return existed ? Saved::Replaced : Saved::Inserted;
}

void deleteVehicle(int iid) {
    exec(dbhouse->qup, QStringLiteral("delete from w_clxxb where iid= :iid "), {{"iid", iid}});
}

void openVehicles(TDataSet *q, const QString &plate) {
    openQuery(q, QStringLiteral("select * from w_clxxb where cphm like :cphm order by cphm "), {{"cphm", contains(plate)}});
}

// The choices come from the kinds stored with the vehicles; there is no separate list of kinds.
QStringList vehicleKinds() {
    return column(QStringLiteral("select distinct cllx from w_clxxb order by cllx "), QStringLiteral("cllx"));
}

// ---------------------------------------------------------------- positions

Saved addPosition(const QString &gwmc, const QString &dj) {
    const double rate = numberFromText(dj.isEmpty() ? QStringLiteral("0") : dj, QStringLiteral("单价"));
    TTransaction tx(dbhouse->adoacccon);
    // The name must stay unique, so a second one is refused and the stored rate is left as it is.
    if (count(QStringLiteral("select count(*) as expr1001 from s_gwdjb where gwmc= :gwmc "), {{"gwmc", gwmc}}) > 0)
        return Saved::Refused;
    exec(dbhouse->qins, QStringLiteral("insert into s_gwdjb(gwmc,dj) values(:gwmc,:dj)"), {{"gwmc", gwmc}, {"dj", rate}});
    tx.commit();
    return Saved::Inserted;
}

// The row is found by iid, so the position can be renamed along with its rate.
void updatePosition(int iid, const QString &gwmc, const QString &dj) {
    const double rate = numberFromText(dj, QStringLiteral("单价"));
    exec(dbhouse->qup, QStringLiteral("update s_gwdjb set gwmc= :gwmc,dj= :dj where iid= :iid "),
         {{"gwmc", gwmc}, {"dj", rate}, {"iid", iid}});
}

void deletePosition(int iid) {
    exec(dbhouse->qup, QStringLiteral("delete from s_gwdjb where iid= :iid "), {{"iid", iid}});
}

void openPositions(TDataSet *q, const QString &name) {
    openQuery(q, QStringLiteral("select * from s_gwdjb where   gwmc like :gwmc  order by gwmc  "),
              {{"gwmc", contains(name)}});
}

// ---------------------------------------------------------------- fuel stations

Saved saveStation(const QString &jyzmc, const QString &lxdh) {
    // Counting, deleting and inserting run in one transaction. The count is kept because it
    // decides whether the caller hears of a replacement or an addition.
    TTransaction tx(dbhouse->adoacccon);
    const bool existed =
        count(QStringLiteral("select count(*) as expr1001 from w_jyzmcb where jyzmc= :jyzmc "), {{"jyzmc", jyzmc}}) > 0;
    if (existed) exec(dbhouse->qup, QStringLiteral("delete from w_jyzmcb where jyzmc= :jyzmc"), {{"jyzmc", jyzmc}});
    // The initials are derived from the name here, which lets openStations find a station by
    // either.
    exec(dbhouse->qins, QStringLiteral("insert into w_jyzmcb(jyzmc,pyzjh,lxdh) values(:jyzmc,:pyzjh,:lxdh) "),
         {{"jyzmc", jyzmc}, {"pyzjh", PinyinInitials(jyzmc)}, {"lxdh", lxdh}});
    tx.commit();
    return existed ? Saved::Replaced : Saved::Inserted;
}

void deleteStation(int iid) {
    exec(dbhouse->qup, QStringLiteral("delete from w_jyzmcb where iid= :iid "), {{"iid", iid}});
}

void openStations(TDataSet *q, const QString &text) {
    // Each placeholder gets its own value, though both carry the same pattern.
    openQuery(q,
              QStringLiteral("select * from w_jyzmcb where (jyzmc like :jyzmc or pyzjh like :pyzjh )  order by jyzmc "),
              {{"jyzmc", contains(text)}, {"pyzjh", contains(text)}});
}

QStringList stationNames() {
    return column(QStringLiteral("select * from w_jyzmcb order by jyzmc "), QStringLiteral("jyzmc"));
}

// ---------------------------------------------------------------- fuel-card top-ups

TopUp saveTopUp(const TopUpInput &in) {
    // The cheap checks come first: a blank card number is answered with a result value, while an
    // unreadable date or amount throws. Nothing has been written at this point.
    if (in.kh.isEmpty()) return TopUp::NoCardNumber;
    const QVariant date = dateFromText(in.drq, QStringLiteral("充值日期"));
    const double amount = numberFromText(in.czje.isEmpty() ? QStringLiteral("0") : in.czje, QStringLiteral("充值金额"));
    TTransaction tx(dbhouse->adoacccon);
    // Without a card row the balance update would touch no row and the top-up would stand alone,
    // so it is refused before the insert.
    if (count(QStringLiteral("select count(*) as expr1001 from w_kxxb where kh= :kh "), {{"kh", in.kh}}) == 0)
        return TopUp::NoCardRow;
    exec(dbhouse->qins,
         QStringLiteral("insert into w_kczb(drq,kh,klb,czje,jyzmc,bzsm) values(:drq,:kh,:klb,:czje,:jyzmc,:bzsm) "),
         {{"drq", date}, {"kh", in.kh}, {"klb", in.klb}, {"czje", amount}, {"jyzmc", in.jyzmc}, {"bzsm", in.bzsm}});
    // The amount is added to the stored balance inside the statement: a card at 300 topped up by
    // 200 ends at 500, whatever balance the dialog showed. It shares the transaction with the
    // insert so that balance and top-ups stay in step.
    exec(dbhouse->qup, QStringLiteral("update w_kxxb set ye=ye+ :t0 where kh= :kh "), {{"t0", amount}, {"kh", in.kh}});
    tx.commit();
    return TopUp::Done;
}

void deleteTopUp(int iid, const QString &kh, double czje) {
    // The reverse of saveTopUp: a card at 500 goes back to 300 when a top-up of 200 is deleted.
    // The amount and card number must be those of the row named by iid, as they are not read from
    // the table again.
    TTransaction tx(dbhouse->adoacccon);
    exec(dbhouse->qup, QStringLiteral("update w_kxxb set ye=ye- :t0 where kh= :kh "), {{"t0", czje}, {"kh", kh}});
    exec(dbhouse->qup, QStringLiteral("delete from w_kczb where iid= :iid "), {{"iid", iid}});
    tx.commit();
}

void openTopUps(TDataSet *q, const QString &kh, const QString &from, const QString &to) {
    QString sql = QStringLiteral("select * from w_kczb where kh like :kh ");
    // The card number matches from its start, unlike the search in openCards, which matches
    // anywhere.
    QVariantMap p{{"kh", kh + "%"}};
    // Each end of the range is optional, and a blank one leaves that side open. An end that is
    // filled in but unreadable throws before the dataset is touched.
    if (!from.isEmpty()) {
        sql += QStringLiteral(" and drq>= :rq0 ");
        p.insert(QStringLiteral("rq0"), dateFromText(from, QStringLiteral("充值日期从")));
    }
    if (!to.isEmpty()) {
        sql += QStringLiteral(" and drq<= :rq1 ");
        p.insert(QStringLiteral("rq1"), dateFromText(to, QStringLiteral("到")));
    }
    openQuery(q, sql + QStringLiteral(" order by iid "), p);
}

void openCards(TDataSet *q, const QString &kh) {
    // A blank number lists the cards without narrowing them, sorted by number.
    openQuery(q, QStringLiteral("select * from w_kxxb where kh like :kh order by kh "), {{"kh", contains(kh)}});
}

} // namespace HiddenRegisters
