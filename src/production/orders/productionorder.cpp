/*
 * Keeps a production order's lines in an edit buffer while the header travels separately as a
 * Header value. Loading reads the stored lines and header and puts the lines into the buffer;
 * saving and printing take the lines from there, so the buffer must hold the right order when they
 * are called. The field and column descriptions serve both loading and saving, which keeps the two
 * directions in step. Save and delete go through the same stock posting kind, and the list and
 * detail queries read the stored tables directly.
 */
#include "production/orders/productionorder.h"

#include "data/Global.h"
#include "common/codes.h"
#include "common/numbertext.h"
#include "common/period.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/query.h"
#include "platform/numformat.h"
#include "documents/productlines.h"
#include "documents/stockposting.h"
#include "documents/storedlist.h"
#include "documents/windowfields.h"

namespace ProductionOrder {

namespace {

// Shared by lineColumns() and bufferSetup(), so the stored columns and the edit buffer use the
// same captions.
const QString PriceCaption = QStringLiteral("单价");
const QString AmountCaption = QStringLiteral("金额");

TDataSet *statement(TDataSet *q, const QString &sql, const Query::Params &params = {}) { return Query::prepare(q, sql, params); }
// Row identity and zdjh are members of the buffer line, while the other values are looked up by
// column name; a renamed column has to be changed here too.
Line lineOf(const TBufferLine &b)
{
    Line l;
    l.iid = b.iid;
    l.yhpmc = b.text(QStringLiteral("yhpmc"));
    l.yhpgg = b.text(QStringLiteral("yhpgg"));
    // A code typed into the line rather than picked may carry blanks around it: it names
    // the same stock row as the picked code.
    l.yhpbh = b.text(QStringLiteral("yhpbh")).trimmed();
    l.dw = b.text(QStringLiteral("dw"));
    l.bzsm = b.text(QStringLiteral("bzsm"));
    l.zdjh = b.zdjh;
    l.sl = b.number(QStringLiteral("sl"));
    l.dj = b.number(QStringLiteral("dj"));
    l.je = b.number(QStringLiteral("je"));
    return l;
}

// What the line's print row shows, beyond the document's number, date and operator.
const PrintFields<Header> &linePrint()
{
    // The line row carries cgfs in its khmc column, while the page row below puts the customer
    // name in khmc and cgfs in ywy. The dj entry has no header member and names a line column
    // instead, so each line prints its own price.
    static const PrintFields<Header> f = productLinePrint<Header>() + PrintFields<Header>{
        {QStringLiteral("khmc"), &Header::cgfs},
        {QStringLiteral("dj"), nullptr, QStringLiteral("dj"), PrintFormat::Number},
    };
    return f;
}

// What a page's print row shows of the header.
const PrintFields<Header> &pagePrint()
{
    static const PrintFields<Header> f = {
        {QStringLiteral("khbh"), &Header::khbh},
        {QStringLiteral("khmc"), &Header::khmc},
        {QStringLiteral("ywy"), &Header::cgfs},
        {QStringLiteral("bzsm"), &Header::bzsm},
    };
    return f;
}

} // namespace

// ---------------------------------------------------------------- the description

const DocumentFields<Header> &headerFields()
{
    // Used by save() to build the header row and by loadOrderIntoBuffer() to read it back, so a
    // field added here takes part in both. The row identity and the total je are not in the list:
    // the identity is set on loading and the total is worked out on saving.
    static const DocumentFields<Header> f = {
        WindowFields::number(QStringLiteral("生产单号"), &Header::djh),
        WindowFields::date(&Header::drq),
        WindowFields::customerCode(&Header::khbh),
        WindowFields::customerName(&Header::khmc),
        WindowFields::remark(&Header::bzsm),
        {QStringLiteral("cgfs"), QStringLiteral("采购方式"), FieldKind::Text, QStringLiteral("ComboBox4"), &Header::cgfs},
    };
    return f;
}

// Used for storing the lines and for reading them back. lineOf() does not go through this
// description, which is why it trims the code itself.
const QList<LineColumn> &lineColumns()
{
    // A code typed into the line rather than picked may carry blanks around it: it names
    // the same stock row as the picked code.
    static const QList<LineColumn> c = productLineColumns(FieldKind::Code, PriceCaption, AmountCaption);
    return c;
}

// ---------------------------------------------------------------- edit buffer

TLineBufferSetup bufferSetup()
{
    // Built anew on each call, so dbhouse is read when the buffer is used and not when the program
    // starts.
    return productLineSetup(QStringLiteral("s_yhprkmxb"), dbhouse->qrkbdyhp, PriceCaption, AmountCaption);
}

// Each of these calls works on a temporary TLineBuffer, so the lines live in the buffer behind it
// and no object has to be kept between calls.
void clearBuffer() { TLineBuffer(bufferSetup()).clear(); }
void appendBlankLines(const QString &djh, int count) { TLineBuffer(bufferSetup()).appendBlankLines(djh, count); }
Totals bufferTotals() { return TLineBuffer(bufferSetup()).totals(); }
void dropBlankLines() { TLineBuffer(bufferSetup()).dropBlankLines(); }
int bufferLineCount() { return TLineBuffer(bufferSetup()).lineCount(); }

QList<Line> readBufferLines()
{
    QList<Line> out;
    for (const TBufferLine &b : TLineBuffer(bufferSetup()).readLines())
        out << lineOf(b);
    return out;
}

// ---------------------------------------------------------------- printing

TPrintMap printMap(const Header &h, const Totals &totals, const QString &operatorName, const PrintCompany &company)
{
    // The lambda captures by value because the map is returned and used after this function ends;
    // references to totals and company could be gone by then. The order's quantity and amount go
    // into the rows it fills, the amount with two decimals, so 100 becomes 100.00.
    return Describe::printMap(h, h.djh, ParseDateText(h.drq), operatorName, linePrint(), pagePrint(), [=](TRowValues &row) {
        company.into(row.set(QStringLiteral("ddsl"), FormatGeneral(totals.quantity))
                         .set(QStringLiteral("ddje"), FormatFixed2(totals.amount)));
    });
}

QStringList fillPrintBuffers(const Header &h, const Totals &totals, const QString &operatorName,
                             const PrintCompany &company)
{
    // The map is made first, so an exception while converting the date leaves the print buffers as
    // they were.
    const TPrintMap map = printMap(h, totals, operatorName, company);
    return TLineBuffer(bufferSetup()).fillPrintBuffers(h.djh, LinesPerPage, map);
}

// ---------------------------------------------------------------- save and delete

SaveOutcome save(const Header &h, bool isNew, const QString &operatorName)
{
    // Everything is converted before the first statement on the business database.
    SaveOutcome out;
    // The header values are an argument and are therefore computed before StoreLines starts. The
    // lines are not passed in: they come from the edit buffer named by bufferSetup(). The lambda
    // runs inside the call, once the line totals are known.
    DocumentSave::StoreLines(out, bufferSetup(), StockPosting::productionOrders(), lineColumns(),
                             {{"khbh", h.khbh}, {"khmc", h.khmc}}, QStringLiteral("s_yhprkhzb"),
                             Describe::values(headerFields(), h), [&](const TLineTotals &t) -> SavePattern::Values {
        // The header's amount comes from the line totals and not from the caller's Header. The
        // caption names the value if its conversion fails.
        return {{"je", NumberText::convert(ShownNumber(t.amount), QStringLiteral("总金额"))}, {"czy", operatorName}};
    }, h.djh, isNew, h.iid, [] { return NextProductionOrderNo(); });
    return out;
}

bool deleteOrder(const QString &djh, qint64 listedIid)
{
    return DocumentSave::Delete(StockPosting::productionOrders(), djh, listedIid);
}

// ---------------------------------------------------------------- list and detail query

double openOrderList(TDataSet *headers, const ListFilter &f)
{
    // One pattern serves both code and name. The parentheses in the condition matter: and binds
    // tighter than or, so without them a period joined on afterwards would limit only the name
    // match.
    const QString like = Query::contains(f.customer);
    return StoredList::openHeaders(headers, QStringLiteral("s_yhprkhzb"), QStringLiteral(" (khbh like :khbh or khmc like :khmc ) "),
                                   {{"khbh", like}, {"khmc", like}}, f.from, f.to, QStringLiteral("je"));
}

void openOrderLines(TDataSet *lines, const QString &djh) { StoredList::openLines(lines, QStringLiteral("s_yhprkmxb"), djh); }

Header loadOrderIntoBuffer(const QString &djh)
{
    // The stored lines and the header are read before the buffer is replaced, so a failing read
    // leaves the buffer's previous lines in place.
    const QList<TRowValues> rows = Describe::storedLineRows(QStringLiteral("s_yhprkmxb"), djh, lineColumns());
    Header h;
    // The lambda overwrites the whole of h during the call; the returned identity is assigned only
    // after that and so is not lost.
    h.iid = Describe::readStoredRow(QStringLiteral("s_yhprkhzb"), djh,
                                    [&](const TDataSet *row) { h = Describe::fromRow(headerFields(), row, h); });
    h.djh = djh;
    TLineBuffer(bufferSetup()).replaceLines(rows);
    return h;
}

void openDetailQuery(TDataSet *q, const QString &from, const QString &to)
{
    // The date texts are converted before the query is touched, so a bad date leaves the list that
    // is open unchanged.
    const TPeriod p = PeriodOfTexts(from, to);
    // The always true condition gives the period condition a where clause to attach to; the order
    // by has to be added last.
    statement(q, QStringLiteral("select * from s_yhprkmxb where 1=1 "));
    AddPeriodCondition(q, p);
    q->addSql(QStringLiteral(" order by djh "));
    q->open();
}

} // namespace ProductionOrder
