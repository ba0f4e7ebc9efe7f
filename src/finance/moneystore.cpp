/*
 * Reads and writes money movements in dd_hkb and prepares the voucher row that the report prints.
 * The kind is first mapped to a PartyKind, whose movement kind and category rule then steer both
 * the journal's conditions and the stored row. Recording converts the fields, claims a number and
 * inserts within one transaction on the business connection, and only then remembers the summary.
 * Vouchers take a separate path: they are built from an entry or a journal row and written to a
 * one-row buffer on another connection.
 */
#include "finance/moneystore.h"

#include "common/capitals.h"
#include "common/numbertext.h"
#include "common/period.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "finance/partykinds.h"
#include "masterdata/stores/savepatterns.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/query.h"

namespace Money {

const PartyKind &partyOf(Kind kind)
{
    switch (kind) {
    case Kind::SupplierPayment: return PartyKind::suppliers();
    case Kind::DriverPayment: return PartyKind::drivers();
    // Receipt leaves the switch for the return below, so every path returns a party. There is no
    // default label, which lets a compiler warn about a new Kind without a case; without one it
    // would count as customers.
    case Kind::Receipt: break;
    }
    return PartyKind::customers();
}

QString amountRefusal(const QString &text)
{
    double v = 0;
    // Empty text is refused here without being read, although a required-field check may have
    // caught it earlier; v is only needed by the call and is dropped.
    const NumberText::Fault f = text.isEmpty() ? NumberText::Fault::NotANumber : NumberText::read(text, &v);
    return f == NumberText::Fault::None ? QString() : NumberText::refusal(f, QStringLiteral("金额"), text);
}

namespace {
// Expects a statement that already has a where clause, since the text added here starts with
// "and". Both the list and the sum go through it, which keeps the total in step with the rows
// shown.
void addConditions(TDataSet *q, const PartyKind &r, const TPeriod &period)
{
    AddPeriodCondition(q, period, QStringLiteral("djrq"));
    q->addSql(QStringLiteral(" and bz= :bz "));
    q->setParam(QStringLiteral("bz"), r.movementKind);
    // The sjlx parameter is bound only when the condition that belongs to it has been added.
    if (!r.movementCategoryCondition.isEmpty()) {
        q->addSql(r.movementCategoryCondition);
        q->setParam(QStringLiteral("sjlx"), QStringLiteral(""));
    }
}
} // namespace

double openJournal(TDataSet *list, TDataSet *sum, Kind kind, const QString &name, const QString &from,
                   const QString &to)
{
    const TPeriod period = PeriodOfTexts(from, to);
    const PartyKind &r = partyOf(kind);
    const Query::Params party{{QStringLiteral("khmc"), Query::contains(name)}};
    Query::prepare(list, QStringLiteral("select * from dd_hkb where khmc like :khmc "), party);
    addConditions(list, r, period);
    // Ordering has to come after addConditions, because nothing can be added to the where clause
    // once it is there.
    list->addSql(QStringLiteral(" order by zddh"));
    list->open();
    Query::prepare(sum, QStringLiteral("select sum(hkje) as expr1001 from dd_hkb where  khmc like :khmc  "), party);
    addConditions(sum, r, period);
    sum->open();
    const double total = sum->fieldByName(QStringLiteral("expr1001")).asFloat();
    sum->close();
    return total;
}

const DocumentFields<Movement> &movementFields()
{
    // The amount converts before the day, as the dialogs check them.
    static const DocumentFields<Movement> f = {
        {"zddh", "自动编号", FieldKind::Text, "edjh", &Movement::zddh},
        {"sgdh", "手工单据号", FieldKind::Text, "Edit6", &Movement::sgdh},
        {"zy", "摘要", FieldKind::Text, "Edit1", &Movement::zy},
        {"hkje", "金额", FieldKind::Number, "Edit2", &Movement::hkje},
        {"djrq", "登记日期", FieldKind::Date, "Edit3", &Movement::djrq},
        {"khmc", "名称", FieldKind::Text, "Edit4", &Movement::khmc},
        {"khbh", "编号", FieldKind::Text, "Edit7", &Movement::khbh},
        {"sjlx", "类别", FieldKind::Text, "Edit5", &Movement::sjlx},
    };
    return f;
}

Recorded record(Kind kind, const Movement &m, const QString &operatorName, const std::function<QString()> &next)
{
    const PartyKind &r = partyOf(kind);
    // A day that is none is refused with the save's own message, as the dialogs refuse it.
    SavePattern::Values row = Describe::values(movementFields(), m, DateUse::Save);
    // Receipts leave the category null.
    if (!r.movementWritesCategory)
        row.removeIf([](const auto &v) { return v.first == QLatin1String("sjlx"); });
    // These columns have no field in the entry dialog, so they are written as empty text; czy and
    // bz come from the operator and the party kind.
    const QString empty = QStringLiteral("");
    row = Describe::with(row, {{"qkdh", empty}, {"czy", operatorName}, {"lxdh", empty}, {"bz", r.movementKind},
                               {"bzsm", empty}, {"skfs", empty}});
    Recorded out;
    // The block may run more than once, so it only assigns to out and builds on row, which stays
    // unchanged. Field conversion happened above, so a bad amount or day fails before a
    // transaction starts.
    retryOnContention(dbhouse->adoacccon, [&] {
        // The movements are held against other writers until this one is stored, so that
        // the number claimed stays free until the commit.
        TTransaction tx(dbhouse->adoacccon, {QStringLiteral("dd_hkb")});
        out.zddh = SavePattern::claimFree(QStringLiteral("dd_hkb"), QStringLiteral("zddh"), m.zddh, next, &out.takenNo);
        // The row still carries the number the dialog drew; the claimed one overrides it here, so
        // the stored number and the one reported in out agree.
        SavePattern::insert(QStringLiteral("dd_hkb"), Describe::with(row, {{"zddh", out.zddh}}));
        tx.commit();
    });
    // Runs after the commit, so failing to remember the summary cannot undo the movement.
    learnSummary(m.zy);
    return out;
}

QStringList settlementMethods()
{
    return Query::column(dbhouse->qcx, QStringLiteral("select * from s_fzb where bz= :bz order by nr "), QStringLiteral("nr"),
                         {{QStringLiteral("bz"), QStringLiteral("结账方式")}});
}

void remove(int iid)
{
    Query::exec(dbhouse->qup, QStringLiteral("delete from dd_hkb where iid= :iid "), {{QStringLiteral("iid"), iid}});
}

void learnSummary(const QString &text)
{
    try {
        const Query::Params p{{QStringLiteral("zymc"), QString(text + "")}};
        // A text is inserted only at count 0; entering it a second time finds count 1 and adds
        // nothing.
        if (Query::scalar(dbhouse->qcx, QStringLiteral("select count(*) as expr1001 from x_zyb where zymc= :zymc "), p).toInt() == 0)
            Query::exec(dbhouse->qins, QStringLiteral("insert into x_zyb(zymc) values(:zymc)"), p);
    } catch (const DbError &) {
        // The movement is stored; a summary that could not be remembered is only not offered.
    }
}

QList<QPair<QString, QVariant>> voucherRow(const Voucher &v, const QString &operatorName)
{
    // Settings keys are the column name with "s_" in front, so gsmc is read from s_gsmc. Without
    // GlobalSettings the company fields are empty.
    auto company = [](const char *key) {
        return QVariant(QString((GlobalSettings ? GlobalSettings->value(QStringLiteral("s_") + QLatin1String(key)) : QString()) + ""));
    };
    return {{QStringLiteral("zddh"), QString(v.zddh + "")},
            {QStringLiteral("sgdh"), QString(v.sgdh + "")},
            {QStringLiteral("qkdh"), QStringLiteral("")},
            {QStringLiteral("zy"), QString(v.zy + "")},
            {QStringLiteral("hkje"), v.hkje},
            {QStringLiteral("djrq"), v.djrq},
            {QStringLiteral("czy"), QString(operatorName + "")},
            {QStringLiteral("lxdh"), QStringLiteral("")},
            {QStringLiteral("khmc"), QString(v.khmc + "")},
            {QStringLiteral("bz"), QString(v.bz + "")},
            {QStringLiteral("bzsm"), QStringLiteral("")},
            {QStringLiteral("khbh"), QStringLiteral("")},
            {QStringLiteral("skfs"), QString(v.skfs + "")},
            {QStringLiteral("jedx"), AmountToChineseCapitals(v.amountText)},
            {QStringLiteral("gsmc"), company("gsmc")},
            {QStringLiteral("gsdh"), company("gsdh")},
            {QStringLiteral("gsdz"), company("gsdz")}};
}

Voucher voucherOf(Kind kind, const Movement &m, const QString &settlement)
{
    Voucher v;
    v.zddh = m.zddh;
    v.sgdh = m.sgdh;
    v.zy = m.zy;
    v.hkje = m.hkje.trimmed().toDouble();
    v.djrq = ParseDateText(m.djrq, DateUse::Save);
    v.khmc = m.khmc;
    v.bz = partyOf(kind).movementKind;
    v.skfs = settlement;
    v.amountText = m.hkje;
    return v;
}

void fillVoucher(const Voucher &v, const QString &operatorName)
{
    const QList<QPair<QString, QVariant>> row = voucherRow(v, operatorName);
    QStringList cols, params;
    // Columns and placeholders come from the same row in the same order: zddh and sgdh give
    // "zddh,sgdh" and ":zddh,:sgdh". A new voucher column therefore needs adding in voucherRow
    // only, provided the table has it.
    for (const auto &f : row) {
        cols << f.first;
        params << QLatin1Char(':') + f.first;
    }
    TTransaction tx(dbhouse->bdado);
    Query::exec(dbhouse->qupbd, QStringLiteral("delete from dd_hkbdy "));
    Query::exec(dbhouse->qinsbd, QStringLiteral("insert into dd_hkbdy(%1) values(%2)").arg(cols.join(','), params.join(',')), row);
    tx.commit();
    // Closed so that the next open reads the row just written instead of rows fetched earlier.
    dbhouse->qkdst2->close();
}

} // namespace Money
