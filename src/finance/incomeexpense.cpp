#include "finance/incomeexpense.h"

#include "common/codes.h"
#include "common/period.h"
#include "data/dbware.h"
#include "documents/documentsave.h"
#include "documents/stockposting.h"
#include "platform/dataset.h"
#include "platform/query.h"

namespace IncomeExpense {

namespace {

// The conditions of the list, on the rows and on the sum alike.
void addConditions(TDataSet *q, const QString &select, const Filter &f, const TPeriod &period)
{
    if (f.feeName == All) {
        // The 1=1 gives the conditions appended below a where clause to join with their "and".
        Query::prepare(q, select + QStringLiteral(" from s_rczcb where  1=1 "));
    } else {
        // An empty feeName is not All and comes here too, where rows with a null fymc do not
        // match.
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
    // Converted once, so both statements get the same bounds.
    const TPeriod period = PeriodOfTexts(f.from, f.to);
    addConditions(rows, QStringLiteral("select *"), f, period);
    rows->addSql(QStringLiteral(" order by djh "));
    rows->open();
    TDataSet *sum = dbhouse->qsum;
    // Amounts of 100 and 30 give 130 whatever their lx, unless f.kind narrows the rows. Without a
    // match the sum still returns one row, holding null.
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

const DocumentFields<Entry> &entryFields()
{
    static const DocumentFields<Entry> f = {
        {"drq", "日期", FieldKind::Date, "Edit1", &Entry::drq},
        {"djh", "自动编号", FieldKind::Text, "Edit2", &Entry::djh},
        {"fymc", "费用名称", FieldKind::Text, "cbfymc", &Entry::fymc},
        {"zy", "摘要说明", FieldKind::Text, "Edit3", &Entry::zy},
        {"je", "金额", FieldKind::Number, "Edit4", &Entry::je},
        {"jbr", "经办人", FieldKind::Text, "cbjbr", &Entry::jbr},
        {"bzsm", "备注说明", FieldKind::Text, "Edit5", &Entry::bzsm},
        {"lx", "收入还是支出", FieldKind::Text, "cblx", &Entry::lx},
    };
    return f;
}

Entry entryOfRow(TDataSet *rows)
{
    Entry e = Describe::fromRow(entryFields(), rows);
    e.iid = rows->fieldByName(QStringLiteral("iid")).asInteger();
    return e;
}

namespace {
// An entry moves no stock: its save claims the number, replaces a stored entry and writes
// its one row, with the table held against other writers.
const StockPosting::DocumentKind &entries()
{
    static const StockPosting::DocumentKind k{"s_rczcb", {}, {}, nullptr, {}, {"s_rczcb"}, {}, "djh", {},
                                              QStringLiteral("收支记录")};
    return k;
}
} // namespace

SaveOutcome save(const Entry &e, bool loaded, const QString &operatorName)
{
    // Everything is converted before the first statement.
    const SavePattern::Values row = Describe::with(Describe::values(entryFields(), e), {{"czy", operatorName}});
    // A loaded entry is replaced only while it is the one loaded; a new one whose number
    // another entry holds gets a number of its own and never replaces that entry.
    TDocumentSaveOutcome stored;
    DocumentSave::StoreRow(stored, entries(), e.djh, !loaded, e.iid, [] { return NextIncomeExpenseNo(); },
                           [&](StockPosting::Posting &post, const QString &djh) {
                               post.insert(QStringLiteral("s_rczcb"), Describe::with(row, {{"djh", djh}}));
                           });
    SaveOutcome out;
    out.kind = stored.kind == TSaveResult::Replaced ? SaveOutcome::Replaced : SaveOutcome::Stored;
    out.djh = stored.djh;
    out.iid = stored.iid;
    out.takenNo = stored.takenNo;
    out.renumbered = stored.renumbered;
    return out;
}

bool remove(int iid)
{
    return Query::exec(dbhouse->qup, QStringLiteral("delete from s_rczcb where iid= :iid "), {{"iid", iid}}) > 0;
}

} // namespace IncomeExpense
