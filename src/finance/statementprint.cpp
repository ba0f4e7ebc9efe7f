/*
 * Copies a statement from the local tables x_cwmxb and x_cwhzb into the print buffers tb_mxb and
 * tb_khb. One routine does this for a single party and for a party of a batch: it writes the group
 * key, finds the summary row, converts the detail rows in memory, and only then empties and
 * refills the buffers and commits. The steps share the datasets of dbhouse, so the key step and
 * the line step both close qcxbd when done and leave it free for reuse.
 */
#include "finance/statementprint.h"

#include "common/linebuffer.h"
#include "common/rounding.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "finance/partykinds.h"
#include "finance/workingtables.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "widgets/dbgrid.h"
#include "platform/query.h"

#include <QList>

namespace StatementPrint {
namespace {

QString text(TDataSet *q, const char *field) { return q->fieldByName(QLatin1String(field)).asString(); }

// "0.00" text of a number column, the empty text for NULL.
QVariant twoDecimals(TDataSet *q, const char *field)
{
    const TField f = q->fieldByName(QLatin1String(field));
    return f.isNull() ? QVariant(QStringLiteral("")) : QVariant(FormatNumberPicture(f.asFloat(), QStringLiteral("0.00")));
}

// Rounded to cents (halves to even), NULL for NULL.
QVariant cents(TDataSet *q, const char *field)
{
    // A half goes to the even neighbour: 0.125 becomes 0.12 and 0.375 becomes 0.38.
    const TField f = q->fieldByName(QLatin1String(field));
    return f.isNull() ? QVariant() : QVariant(RoundToDigits(2, f.asFloat()));
}

// A date column as yyyy-mm-dd text, whichever way the engine hands it over.
QString dateText(TDataSet *q, const char *field)
{
    const TField f = q->fieldByName(QLatin1String(field));
    const QVariant v = f.value();
    QDate d;
    // A text value is cut to ten characters, the length of yyyy-mm-dd, so that a time of day
    // behind the date does not reach the conversion. When no valid date results, the column's own
    // text is printed.
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else
        d = DateFromText(f.asString().left(10));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : f.asString();
}

// The printed lines of the statement rows q holds, in its order; q is closed after.
QList<TRowValues> printLines(TDataSet *q, bool batch, const QDate &today)
{
    QList<TRowValues> lines;
    // Only the first total row is forced to show a balance; a later row with the same mark is
    // treated like any other.
    bool totalSeen = false;
    for (q->first(); !q->eof(); q->next()) {
        const QString strdrq = text(q, "strdrq");
        const TField ye = q->fieldByName(QStringLiteral("ye"));
        // An invalid QVariant stands for an empty balance. A row with ye of 0 or NULL stays blank
        // on paper, while the first total row turns the same case into 0.
        QVariant yeValue;
        if (!ye.isNull() && ye.asFloat() != 0)
            yeValue = RoundToDigits(2, ye.asFloat());
        // The balance of the total row is always printed, 0 when it has none.
        if (strdrq == WorkingTables::TotalMark && !totalSeen) {
            totalSeen = true;
            if (!yeValue.isValid())
                yeValue = 0.0;
        }
        // The buffer has its own column names, for example djh goes to ddbh, sl to ddsl and je to
        // ddje. ixh is the list's size before this row is appended, plus one, so the lines count
        // from 1.
        TRowValues r;
        r.set("strdrq", strdrq)
            .set("ddbh", text(q, "djh"))
            .set("khbh", text(q, batch ? "khbhxs" : "khbh"))
            .set("khmc", text(q, "khmc"))
            .set("spmc", text(q, "spmc"))
            .set("xhgg", text(q, "xhgg"))
            .set("dw", text(q, "dw"))
            .set("ddsl", twoDecimals(q, "sl"))
            .set("dj", twoDecimals(q, "dj"))
            .set("ddje", twoDecimals(q, "je"))
            .set("drq", today)
            .set("bzsm", text(q, "bzsm"))
            .set("zdjh", text(q, "zdjh"))
            .set("ixh", int(lines.size()) + 1)
            .set("yfkje", cents(q, "yfkje"))
            .set("qkje", cents(q, "qkje"))
            .set("ye", yeValue);
        lines << r;
    }
    q->close();
    return lines;
}

// The printed header from the statement's summary row (the current row of q).
TRowValues printHeader(const PartyKind &kind, TDataSet *q, bool single, const QString &firstNumber,
                       const QString &key, const PrintContext &context)
{
    TRowValues h;
    h.set("ddbh", firstNumber)
        .set("khbh", text(q, "khbh"))
        .set("khmc", text(q, "khmc"))
        .empty({"khdz", "pyzjh", "ywy", "htbh", "ddzt", "jedx"})
        .set("lxr", text(q, "lxr"))
        .set("lxdh", text(q, "lxdh"))
        .set("ddsl", 0)
        .set("ddje", 0)
        .set("drq", context.today)
        .set("czy", context.operatorName)
        .set("bzsm", QStringLiteral("账期：%1 到 %2").arg(dateText(q, "ksrq"), dateText(q, "jsrq")))
        .set("zdjh", key);
    // Each column is read from the setting of the same name with "s_" in front, gsmc from s_gsmc.
    // Without GlobalSettings the columns get the empty text and the print goes on.
    for (const char *c : {"gsmc", "gsdh", "gsdz"})
        h.set(QLatin1String(c), GlobalSettings ? GlobalSettings->value(QStringLiteral("s_") + QLatin1String(c))
                                               : QStringLiteral(""));
    // These columns are filled for the single statement only; a batch header leaves them out of
    // the insert.
    if (single) {
        h.set("zzl", 0).set("zfs", 0).set("zxs", 0).empty({"yfdrq", "yddrq", "wlf"});
    }
    if (kind.hasCategory())
        h.set("lx", text(q, "lx"));
    return h;
}

// Opens no transaction itself, so the caller must hold one around the call. The first document in
// pxdrq order gives the key: a djh of A12 makes A12_1. The update has no condition, so all rows
// get the same key, also those of other parties in a batch.
QString assignKey()
{
    TDataSet *q = dbhouse->qcxbd;
    Query::open(q, QStringLiteral("select * from x_cwmxb where djh<> :t0   order by pxdrq,iid "),
                {{QStringLiteral("t0"), QStringLiteral("")}});
    const QString key = (q->isEmpty() ? QString() : text(q, "djh")) + QStringLiteral("_1");
    q->close();
    Query::exec(dbhouse->qupbd, QStringLiteral("update x_cwmxb set zdjh= :zdjh  "), {{QStringLiteral("zdjh"), key}});
    return key;
}

// The whole print in one transaction: the key, the lines, the header.
bool fill(const PartyKind &kind, const QString *code, const PrintContext &context)
{
    // A null code selects the single statement, which takes all rows; otherwise both queries are
    // narrowed to that khbh.
    const bool single = code == nullptr;
    TTransaction tx(dbhouse->bdado);
    // The key has to be written before the detail rows are read, because each printed line copies
    // zdjh from its row.
    const QString key = assignKey();

    TDataSet *summary = dbhouse->qsumbd;
    if (single)
        Query::open(summary, QStringLiteral("select * from x_cwhzb order by iid "));
    else
        Query::open(summary, QStringLiteral("select * from x_cwhzb where khbh= :khbh order  by iid "),
                    {{QStringLiteral("khbh"), *code}});
    // This test comes before the deletes below, so the previous print stays in the buffers.
    // Returning here also leaves the new key without a commit.
    if (summary->isEmpty()) {
        summary->close();
        return false;
    }

    TDataSet *q = dbhouse->qcxbd;
    if (single)
        Query::open(q, QStringLiteral("select * from x_cwmxb order by iid "));
    else
        Query::open(q, QStringLiteral("select * from x_cwmxb where khbh= :khbh  order by iid "),
                    {{QStringLiteral("khbh"), *code}});
    const QList<TRowValues> lines = printLines(q, !single, context.today);
    // Taken from the first line in iid order, whereas the key follows pxdrq, so the header's ddbh
    // and the number inside the key can differ.
    const QString firstNumber = lines.isEmpty() ? QString() : lines.first().value(QStringLiteral("ddbh")).toString();
    // Reads the current row of the summary dataset, which therefore must stay open until the
    // header is complete.
    const TRowValues header = printHeader(kind, summary, single, firstNumber, key, context);
    summary->close();

    // Both buffers are emptied whole, so they hold one printed document at a time.
    Query::exec(dbhouse->qupbd, QStringLiteral("delete from tb_khb "));
    Query::exec(dbhouse->qupbd, QStringLiteral("delete from tb_mxb "));
    for (const TRowValues &l : lines)
        l.insertInto(dbhouse->qinsbd, QStringLiteral("tb_mxb"));
    header.insertInto(dbhouse->qinsbd, QStringLiteral("tb_khb"));
    tx.commit();
    dbhouse->qkh->close();
    dbhouse->qdd->close();
    return true;
}

} // namespace

// Runs the key step alone in its own transaction, for callers that want the key without filling
// the print buffers.
QString AssignGroupKey()
{
    TTransaction tx(dbhouse->bdado);
    const QString key = assignKey();
    tx.commit();
    return key;
}

bool FillPartyPrint(const PartyKind &kind, const PrintContext &context) { return fill(kind, nullptr, context); }

bool FillBatchPrint(const PartyKind &kind, const QString &code, const PrintContext &context)
{
    // The address of code is used only during the call, so a reference to the caller's string is
    // enough.
    return fill(kind, &code, context);
}

} // namespace StatementPrint
