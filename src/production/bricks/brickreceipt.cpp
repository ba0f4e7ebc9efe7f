/*
 * Describes a receipt document as tables of fields and columns, and hands them to shared helpers
 * that save, delete, print, list and load it. Headers are stored in s_yprkhzb and lines in
 * s_yprkmxb, tied together by the document number djh. Loading a receipt replaces the edit
 * buffer's lines, and saving is given the same buffer setup, so the two agree on the table, the
 * dataset and the columns. The code relies on the global dbhouse for its datasets and the current
 * operator.
 */
#include "production/bricks/brickreceipt.h"

#include "common/codes.h"
#include "common/numbertext.h"
#include "common/period.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "documents/printcompany.h"
#include "documents/stockposting.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/numformat.h"
#include "platform/query.h"
#include "documents/storedlist.h"
#include "documents/windowfields.h"

namespace BrickReceipt {

namespace {

// What the line's print row shows, beyond the document's number, date and operator.
const PrintFields<Header> &linePrint()
{
    // An entry with a member pointer shows a header value; one with nullptr names a line column
    // instead. The print names differ from the stored ones: the line's sl prints as ddsl and its
    // gzje as ddje.
    static const PrintFields<Header> f = {
        {QStringLiteral("khmc"), &Header::bzmc},
        {QStringLiteral("ywy"), nullptr, QStringLiteral("ygxm")},
        {QStringLiteral("spmc"), nullptr, QStringLiteral("spmc")},
        {QStringLiteral("xhgg"), nullptr, QStringLiteral("xhgg")},
        {QStringLiteral("dw"), nullptr, QStringLiteral("dw")},
        {QStringLiteral("ddsl"), nullptr, QStringLiteral("sl"), PrintFormat::General},
        {QStringLiteral("ddje"), nullptr, QStringLiteral("gzje"), PrintFormat::Fixed2},
        {QStringLiteral("bzsm"), nullptr, QStringLiteral("bzsm")},
    };
    return f;
}

// What a page's print row shows of the header (a receipt has no amount).
const PrintFields<Header> &pagePrint()
{
    // Here ywy shows the team, as khmc does, whereas in a line's print row it shows the employee
    // ygxm.
    static const PrintFields<Header> f = {
        {QStringLiteral("khmc"), &Header::bzmc},
        {QStringLiteral("ywy"), &Header::bzmc},
        {QStringLiteral("bzsm"), &Header::bzsm},
    };
    return f;
}

// The columns a buffer line carries beyond the stored line's: the operator, and the year
// and month of the stored line (NULL when none).
void loadedLineExtras(TRowValues &row, const TDataSet *stored, const QString &operatorName)
{
    row.set(QStringLiteral("czy"), operatorName);
    // A NULL year or month is passed on as NULL, so that it stays distinct from a stored 0.
    for (const char *c : {"nf", "yf"}) {
        const TField f = stored->fieldByName(QLatin1String(c));
        if (f.isNull())
            row.null({QLatin1String(c)});
        else
            row.set(QLatin1String(c), f.asInteger());
    }
}

} // namespace

// ---------------------------------------------------------------- the description

const DocumentFields<Header> &headerFields()
{
    // save converts the header through this list and loadReceiptIntoBuffer reads it back through
    // the same one. The row's iid is not in it and is carried separately.
    static const DocumentFields<Header> f = {
        WindowFields::number(QStringLiteral("入库单号"), &Header::djh),
        WindowFields::date(&Header::drq),
        {QStringLiteral("bzmc"), QStringLiteral("班组名称"), FieldKind::Text, QStringLiteral("ComboBox4"), &Header::bzmc},
        WindowFields::remark(&Header::bzsm),
    };
    return f;
}

// This one list drives the buffer's number fields, the blank line, the save and the loading, so a
// change here reaches all four; the print rows have their own lists.
const QList<LineColumn> &lineColumns()
{
    // A code typed rather than picked may carry blanks: it names the same stock row.
    static const QList<LineColumn> c = {
        {QStringLiteral("spbh"), QStringLiteral("产品编号"), FieldKind::Code}, {QStringLiteral("spmc"), QStringLiteral("产品名称")},
        {QStringLiteral("xhgg"), QStringLiteral("规格型号")}, {QStringLiteral("dw"), QStringLiteral("单位")},
        {QStringLiteral("sl"), QStringLiteral("入库数量"), FieldKind::Number}, {QStringLiteral("ygbh"), QStringLiteral("员工编号")},
        {QStringLiteral("ygxm"), QStringLiteral("员工姓名")}, {QStringLiteral("gzgw"), QStringLiteral("岗位")},
        {QStringLiteral("gj"), QStringLiteral("工价"), FieldKind::Number}, {QStringLiteral("gzje"), QStringLiteral("工资金额"), FieldKind::Number},
        {QStringLiteral("bzsm"), QStringLiteral("备注")},
    };
    return c;
}

// ---------------------------------------------------------------- edit buffer

TLineBufferSetup bufferSetup()
{
    TLineBufferSetup s;
    s.table = QStringLiteral("s_yprkmxb");
    s.dataSet = dbhouse->qrkbd;
    s.numberFields = Describe::numberFields(lineColumns());
    // The operator's name is looked up when a line is made, not when the setup is built. Year and
    // month start as NULL; save supplies them from the receipt's date.
    s.blankLine = [](const QString &djh) {
        return Describe::blankLine(lineColumns(), djh)
            .set(QStringLiteral("czy"), dbhouse->CurrentOperatorName)
            .null({QStringLiteral("nf"), QStringLiteral("yf")});
    };
    return s;
}

// Unreadable, empty or overflowing text gives the default, and a number below 1 gives 1: " 12 "
// gives 12, "0" and "-3" give 1, "abc" gives DefaultLinesPerPage.
int linesPerPage(const QString &setting)
{
    // toInt also returns 0 on failure, so only ok tells bad text from a typed 0.
    bool ok = false;
    const int n = setting.trimmed().toInt(&ok);
    if (!ok)
        return DefaultLinesPerPage;
    return n <= 1 ? 1 : n;
}

int linesPerPageSetting()
{
    // Without settings the empty text fails to convert, which leads to the default.
    return linesPerPage(GlobalSettings ? GlobalSettings->value(QStringLiteral("ss_dyhs")) : QString());
}

QStringList teamNames()
{
    return Query::column(dbhouse->qcx, QStringLiteral("select * from s_fzbz where bz= :bz order by bz,nr "),
                         QStringLiteral("nr"), {{"bz", QStringLiteral("班组名称")}});
}

// ---------------------------------------------------------------- printing

TPrintMap printMap(const Header &h, double quantity, const QString &operatorName)
{
    const QDate drq = ParseDateText(h.drq);
    const PrintCompany company = companyFromSettings();
    // The quantity is the caller's figure, not summed here. The callback captures by value, so it
    // holds its own copies of the quantity and company.
    return Describe::printMap(h, h.djh, drq, operatorName, linePrint(), pagePrint(), [=](TRowValues &row) {
        company.into(row.set(QStringLiteral("ddsl"), FormatGeneral(quantity)).set(QStringLiteral("ddje"), 0));
    });
}

// ---------------------------------------------------------------- save and delete

SaveOutcome save(const Header &h, bool isNew, const QString &operatorName)
{
    // Everything is converted before the first statement on the business database.
    const SavePattern::Values header = Describe::values(headerFields(), h);
    // Year and month come from the converted header date, so the lines agree with the header:
    // 2024-03-05 gives nf 2024 and yf 3.
    const QDate day = Describe::valueOf(header, QStringLiteral("drq")).toDate();
    SaveOutcome out;
    // The team name is also written to each line. NextWarehousingNo is passed as a function, so no
    // number is drawn at this point.
    DocumentSave::StoreLines(out, bufferSetup(), StockPosting::brickReceipts(), lineColumns(),
                             {{"czy", operatorName}, {"nf", day.year()}, {"yf", day.month()}, {"bzmc", h.bzmc}},
                             QStringLiteral("s_yprkhzb"), header, [](const TLineTotals &t) -> SavePattern::Values {
        // The header's sl is the lines' total, passed through ShownNumber before it is converted.
        return {{"sl", NumberText::convert(ShownNumber(t.quantity), QStringLiteral("总数量"))}};
    }, h.djh, isNew, h.iid, [] { return NextWarehousingNo(); });
    return out;
}

bool deleteReceipt(const QString &djh, qint64 listedIid)
{
    return DocumentSave::Delete(StockPosting::brickReceipts(), djh, listedIid);
}

// ---------------------------------------------------------------- list and detail query

double openReceiptList(TDataSet *headers, const ListFilter &f)
{
    return StoredList::openHeaders(headers, QStringLiteral("s_yprkhzb"), QStringLiteral("bzmc like :bzmc "),
                                   {{"bzmc", Query::contains(f.team)}}, f.from, f.to, QStringLiteral("sl"));
}

void openReceiptLines(TDataSet *lines, const QString &djh) { StoredList::openLines(lines, QStringLiteral("s_yprkmxb"), djh); }

Header loadReceiptIntoBuffer(const QString &djh, const QString &operatorName)
{
    const QList<TRowValues> rows = Describe::storedLineRows(QStringLiteral("s_yprkmxb"), djh, lineColumns(),
                                                            [&](TRowValues &row, const TDataSet *stored) {
        loadedLineExtras(row, stored, operatorName);
    });
    Header h;
    // The callback replaces h as a whole; iid is assigned after it returns and so is not
    // overwritten.
    h.iid = Describe::readStoredRow(QStringLiteral("s_yprkhzb"), djh,
                                    [&](const TDataSet *row) { h = Describe::fromRow(headerFields(), row, h); });
    // Set after the read, so the header carries the number asked for.
    h.djh = djh;
    // Comes last, so an exception from either read is thrown before the buffer's lines are
    // replaced.
    TLineBuffer(bufferSetup()).replaceLines(rows);
    return h;
}

void openDetailQuery(TDataSet *q, const QString &text, const QString &from, const QString &to)
{
    const TPeriod p = PeriodOfTexts(from, to);
    const QString like = Query::contains(text);
    // The brackets keep the two alternatives together, so that a condition added behind them
    // applies to both.
    Query::prepare(q, QStringLiteral("select * from s_yprkmxb where (spmc like :spmc or xhgg like :xhgg ) "),
                   {{"spmc", like}, {"xhgg", like}});
    AddPeriodCondition(q, p);
    // The order clause has to follow the period condition, which still belongs to the where part.
    q->addSql(QStringLiteral(" order by djh "));
    q->open();
}

} // namespace BrickReceipt
