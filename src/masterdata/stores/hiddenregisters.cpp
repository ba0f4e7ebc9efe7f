#include "masterdata/stores/hiddenregisters.h"

#include <cmath>

#include "common/pinyin.h"
#include "data/dbware.h"
#include "masterdata/stores/savepatterns.h"
#include "platform/dataset.h"
#include "platform/numformat.h"

#include <QDateTime>

namespace HiddenRegisters {

namespace {

// Adds a signed amount to the balance of a card.
void moveBalance(const QString &kh, double amount) {
    TDataSet *q = dbhouse->qup;
    q->close();
    q->setSql(QStringLiteral("update w_kxxb set ye=ye+ :t0 where kh= :kh "));
    q->setParam(QStringLiteral("t0"), amount);
    q->setParam(QStringLiteral("kh"), kh);
    q->execSql();
}

void openQuery(TDataSet *q, const QString &sql, const QVariantMap &params) {
    q->close();
    q->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q->setParam(it.key(), it.value());
    q->open();
}

QStringList column(const QString &sql, const QString &field) {
    TDataSet *q = dbhouse->qcx;
    openQuery(q, sql, {});
    QStringList out;
    for (q->first(); !q->eof(); q->next()) out << q->fieldByName(field).asString();
    q->close();
    return out;
}

QString contains(const QString &t) { return QStringLiteral("%") + t + QStringLiteral("%"); }

} // namespace

QVariant dateTimeFromText(const QString &text) {
    const QString t = text.trimmed();
    for (const char *f : {"yyyy-M-d H:mm:ss", "yyyy-M-d H:mm"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid()) return dt;
    }
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    return d.isValid() ? QVariant(d) : QVariant();
}

double numberFromText(const QString &text, const QString &field) {
    double v = 0;
    // "inf" and "nan" read as numbers but are none an amount can be.
    if (!ParseDecimal(text, &v) || !std::isfinite(v))
        throw ConvertError(QStringLiteral("%1：“%2”不是有效的数值！").arg(field, text));
    return v;
}

QVariant dateFromText(const QString &text, const QString &field) {
    const QVariant v = dateTimeFromText(text);
    if (!v.isValid()) throw ConvertError(QStringLiteral("%1：“%2”不是有效的日期！").arg(field, text));
    return v;
}

// ---------------------------------------------------------------- brick products

Result addBrickProduct(const BrickProduct &p) {
    return SavePattern::refuseDuplicate(
        QStringLiteral("s_spmcb"), {{"spbh", p.spbh}},
        {{"spbh", p.spbh}, {"spmc", p.spmc}, {"xhgg", p.xhgg}, {"dw", p.dw}, {"pyzjh", PinyinInitials(p.spmc)},
         {"bzsm", p.bzsm}},
        {{QStringLiteral("s_ypkcb"),
          {{"spbh", p.spbh}, {"spmc", p.spmc}, {"xhgg", p.xhgg}, {"dw", p.dw}, {"rksl", 0}, {"cksl", 0}, {"kcsl", 0},
           {"kpsl", 0}}}});
}

void updateBrickProduct(const BrickProduct &p) {
    SavePattern::inTransaction([&] {
        SavePattern::update(QStringLiteral("s_spmcb"), {{"spmc", p.spmc}, {"xhgg", p.xhgg}, {"dw", p.dw}, {"bzsm", p.bzsm}},
                            {{"spbh", p.spbh}});
        SavePattern::update(QStringLiteral("s_ypkcb"), {{"spmc", p.spmc}, {"xhgg", p.xhgg}, {"dw", p.dw}},
                            {{"spbh", p.spbh}});
    });
}

void deleteBrickProduct(int iid, const QString &spbh) {
    SavePattern::inTransaction([&] {
        SavePattern::remove(QStringLiteral("s_ypkcb"), {{"spbh", spbh}});
        SavePattern::remove(QStringLiteral("s_spmcb"), {{"iid", iid}});
    });
}

void openBrickProducts(TDataSet *q, const QString &name) {
    openQuery(q, QStringLiteral("select * from s_spmcb where   spmc like :spmc order by spbh,spmc  "),
              {{"spmc", contains(name)}});
}

void openAllBrickProductsByName(TDataSet *q) {
    openQuery(q, QStringLiteral("select * from s_spmcb   order by spmc  "), {});
}

QStringList brickProductUnits() {
    return column(QStringLiteral("select distinct dw from s_spmcb order by dw "), QStringLiteral("dw"));
}

// ---------------------------------------------------------------- employees

QString missingEmployeeField(const EmployeeInput &in) {
    if (in.ygbh.isEmpty()) return QStringLiteral("员工编号不能为空！");
    if (in.ygxm.isEmpty()) return QStringLiteral("员工姓名不能为空！");
    if (in.rzdrq.isEmpty()) return QStringLiteral("入职日期不能为空！");
    return QString();
}

namespace {
SavePattern::Values employeeValues(const EmployeeInput &in, const QString &wageText) {
    // Every conversion happens here, before any statement runs.
    const QVariant date = dateFromText(in.rzdrq, QStringLiteral("入职日期"));
    const double wage = numberFromText(wageText, QStringLiteral("基本工资"));
    return {{"ygbh", in.ygbh}, {"ygxm", in.ygxm}, {"pyzjh", in.pyzjh}, {"lxr", in.lxr}, {"lxdh", in.lxdh},
            {"rzdrq", date},   {"zw", in.zw},     {"jbgz", wage},      {"bzsm", in.bzsm}};
}
} // namespace

void addEmployee(const EmployeeInput &in) {
    const SavePattern::Values v = employeeValues(in, in.jbgz.isEmpty() ? QStringLiteral("0") : in.jbgz);
    SavePattern::replaceWithoutAsking(QStringLiteral("jf_ygb"), {{"ygbh", in.ygbh}}, v);
}

void updateEmployee(int iid, const EmployeeInput &in) {
    SavePattern::update(QStringLiteral("jf_ygb"), employeeValues(in, in.jbgz), {{"iid", iid}});
}

void deleteEmployee(int iid) { SavePattern::remove(QStringLiteral("jf_ygb"), {{"iid", iid}}); }

void openEmployees(TDataSet *q, const QString &name, const QString &phone) {
    QString sql = QStringLiteral("select * from jf_ygb where  (ygxm like :ygxm or pyzjh like :pyzjh )");
    QVariantMap p{{"ygxm", name + "%"}, {"pyzjh", name + "%"}};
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

Result saveVehicle(const QString &cphm, const QString &pz, const QString &bzsm) {
    const double tare = numberFromText(pz.isEmpty() ? QStringLiteral("0") : pz, QStringLiteral("皮重"));
    return SavePattern::replaceByKey(QStringLiteral("w_clxxb"), {{"cphm", cphm}},
                                     {{"cphm", cphm}, {"pz", tare}, {"bzsm", bzsm}}, {});
}

void deleteVehicle(int iid) { SavePattern::remove(QStringLiteral("w_clxxb"), {{"iid", iid}}); }

void openVehicles(TDataSet *q, const QString &plate) {
    openQuery(q, QStringLiteral("select * from w_clxxb where cphm like :cphm order by cphm "), {{"cphm", contains(plate)}});
}

QStringList vehicleKinds() {
    return column(QStringLiteral("select distinct cllx from w_clxxb order by cllx "), QStringLiteral("cllx"));
}

// ---------------------------------------------------------------- positions

Result addPosition(const QString &gwmc, const QString &dj) {
    const double rate = numberFromText(dj.isEmpty() ? QStringLiteral("0") : dj, QStringLiteral("单价"));
    return SavePattern::refuseDuplicate(QStringLiteral("s_gwdjb"), {{"gwmc", gwmc}}, {{"gwmc", gwmc}, {"dj", rate}});
}

void updatePosition(int iid, const QString &gwmc, const QString &dj) {
    const double rate = numberFromText(dj, QStringLiteral("单价"));
    SavePattern::update(QStringLiteral("s_gwdjb"), {{"gwmc", gwmc}, {"dj", rate}}, {{"iid", iid}});
}

void deletePosition(int iid) { SavePattern::remove(QStringLiteral("s_gwdjb"), {{"iid", iid}}); }

void openPositions(TDataSet *q, const QString &name) {
    openQuery(q, QStringLiteral("select * from s_gwdjb where   gwmc like :gwmc  order by gwmc  "),
              {{"gwmc", contains(name)}});
}

// ---------------------------------------------------------------- fuel stations

Result saveStation(const QString &jyzmc, const QString &lxdh) {
    return SavePattern::replaceByKey(QStringLiteral("w_jyzmcb"), {{"jyzmc", jyzmc}},
                                     {{"jyzmc", jyzmc}, {"pyzjh", PinyinInitials(jyzmc)}, {"lxdh", lxdh}}, {});
}

void deleteStation(int iid) { SavePattern::remove(QStringLiteral("w_jyzmcb"), {{"iid", iid}}); }

void openStations(TDataSet *q, const QString &text) {
    openQuery(q,
              QStringLiteral("select * from w_jyzmcb where (jyzmc like :jyzmc or pyzjh like :pyzjh )  order by jyzmc "),
              {{"jyzmc", contains(text)}, {"pyzjh", contains(text)}});
}

QStringList stationNames() {
    return column(QStringLiteral("select * from w_jyzmcb order by jyzmc "), QStringLiteral("jyzmc"));
}

// ---------------------------------------------------------------- fuel-card top-ups

TopUp saveTopUp(const TopUpInput &in) {
    if (in.kh.isEmpty()) return TopUp::NoCardNumber;
    const QVariant date = dateFromText(in.drq, QStringLiteral("充值日期"));
    const double amount = numberFromText(in.czje.isEmpty() ? QStringLiteral("0") : in.czje, QStringLiteral("充值金额"));
    TopUp result = TopUp::Done;
    SavePattern::inTransaction([&] {
        if (SavePattern::count(QStringLiteral("w_kxxb"), {{"kh", in.kh}}) == 0) {
            result = TopUp::NoCardRow;
            return;
        }
        SavePattern::insert(QStringLiteral("w_kczb"), {{"drq", date},
                                                       {"kh", in.kh},
                                                       {"klb", in.klb},
                                                       {"czje", amount},
                                                       {"jyzmc", in.jyzmc},
                                                       {"bzsm", in.bzsm}});
        moveBalance(in.kh, amount);
    });
    return result;
}

void deleteTopUp(int iid, const QString &kh, double czje) {
    SavePattern::inTransaction([&] {
        // A top-up another workstation deleted meanwhile leaves the balance alone: the
        // balance moves only together with the row it was raised by.
        if (SavePattern::remove(QStringLiteral("w_kczb"), {{"iid", iid}}) == 0)
            return;
        moveBalance(kh, -czje);
    });
}

void openTopUps(TDataSet *q, const QString &kh, const QString &from, const QString &to) {
    QString sql = QStringLiteral("select * from w_kczb where kh like :kh ");
    QVariantMap p{{"kh", kh + "%"}};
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

} // namespace HiddenRegisters
