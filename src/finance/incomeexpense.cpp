#include "finance/incomeexpense.h"

#include "common/codes.h"
#include "common/loadeddocument.h"
#include "common/numbertext.h"
#include "common/period.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/numformat.h"
#include "platform/query.h"

namespace IncomeExpense {

namespace {

int countStored(const QString &djh)
{
    return Query::scalar(dbhouse->qcx, QStringLiteral("select count(*) as expr1001 from s_rczcb where djh= :djh "),
                         {{"djh", djh}})
        .toInt();
}

// The conditions of the list, on the rows and on the sum alike.
void addConditions(TDataSet *q, const QString &select, const Filter &f, const TPeriod &period)
{
    if (f.feeName == All) {
        Query::prepare(q, select + QStringLiteral(" from s_rczcb where  1=1 "));
    } else {
        Query::prepare(q, select + QStringLiteral(" from s_rczcb where fymc like :fymc "),
                       {{"fymc", Query::beginsWith(f.feeName)}});
    }
    AddPeriodCondition(q, period);
    if (f.kind != All) {
        q->addSql(QStringLiteral(" and lx= :lx "));
        q->setParam(QStringLiteral("lx"), f.kind);
    }
}

} // namespace

double openList(TDataSet *rows, const Filter &f)
{
    const TPeriod period = PeriodOfTexts(f.from, f.to);
    addConditions(rows, QStringLiteral("select *"), f, period);
    rows->addSql(QStringLiteral(" order by djh "));
    rows->open();
    TDataSet *sum = dbhouse->qsum;
    addConditions(sum, QStringLiteral("select sum(je) as expr1001"), f, period);
    sum->open();
    const double total = sum->fieldByName(QStringLiteral("expr1001")).asFloat();
    sum->close();
    return total;
}

QStringList feeNames()
{
    return Query::column(dbhouse->qcx, QStringLiteral("select * from w_sfxmb order by xmmc "), QStringLiteral("xmmc"));
}

QStringList employees()
{
    return Query::column(dbhouse->qcx, QStringLiteral("select * from jf_ygb  order by ygxm "), QStringLiteral("ygxm"));
}

Entry entryOfRow(TDataSet *rows)
{
    auto text = [rows](const char *field) { return rows->fieldByName(QLatin1String(field)).asString(); };
    Entry e;
    e.drq = text("drq").left(10);
    e.djh = text("djh");
    e.fymc = text("fymc");
    e.zy = text("zy");
    e.je = FormatGeneral(rows->fieldByName(QStringLiteral("je")).asFloat());
    e.jbr = text("jbr");
    e.bzsm = text("bzsm");
    e.lx = text("lx");
    e.iid = rows->fieldByName(QStringLiteral("iid")).asInteger();
    return e;
}

namespace {
SaveOutcome saveOnce(const Entry &e, bool loaded, const QString &operatorName, const QDate &drq, double je)
{
    SaveOutcome out;
    out.djh = e.djh;
    // Other saves of entries wait until this one ends, so that a number cannot be taken
    // between the check and the insert.
    TTransaction tx(dbhouse->adoacccon, {QStringLiteral("s_rczcb")});
    // A loaded entry is replaced only while it is the one loaded.
    if (loaded)
        LoadedDocument::verify(QStringLiteral("s_rczcb"), QStringLiteral("djh"), e.djh, e.iid, QStringLiteral("收支记录"));
    const bool stored = countStored(out.djh) > 0;
    const bool replace = stored && loaded;
    if (stored && !loaded) {
        // Another entry holds this number: the new entry gets a number of its own.
        out.takenNo = out.djh;
        out.renumbered = true;
        out.djh = NextIncomeExpenseNo();
    }
    if (replace)
        Query::exec(dbhouse->qup, QStringLiteral("delete from s_rczcb where djh= :djh "), {{"djh", out.djh}});
    Query::exec(dbhouse->qins,
                QStringLiteral("insert into s_rczcb(djh,drq,fymc,zy,je,jbr,czy,bzsm,lx )"
                               " values(:djh,:drq,:fymc,:zy,:je,:jbr,:czy,:bzsm,:lx )"),
                {{"djh", out.djh}, {"drq", drq}, {"fymc", e.fymc}, {"zy", e.zy}, {"je", je}, {"jbr", e.jbr},
                 {"czy", operatorName}, {"bzsm", e.bzsm}, {"lx", e.lx}});
    out.iid = LoadedDocument::storedIdentity(QStringLiteral("s_rczcb"), QStringLiteral("djh"), out.djh);
    tx.commit();
    out.kind = replace ? SaveOutcome::Replaced : SaveOutcome::Stored;
    return out;
}
} // namespace

SaveOutcome save(const Entry &e, bool loaded, const QString &operatorName)
{
    // Everything is converted before the first statement.
    const QDate drq = ParseDateText(e.drq);
    const double je = NumberText::convert(e.je, QStringLiteral("金额"));
    return retryOnContention(dbhouse->adoacccon, [&] { return saveOnce(e, loaded, operatorName, drq, je); });
}

bool remove(int iid)
{
    return Query::exec(dbhouse->qup, QStringLiteral("delete from s_rczcb where iid= :iid "), {{"iid", iid}}) > 0;
}

} // namespace IncomeExpense
