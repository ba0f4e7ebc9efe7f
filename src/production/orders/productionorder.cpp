#include "production/orders/productionorder.h"

#include "data/Global.h"
#include "common/codes.h"
#include "common/loadeddocument.h"
#include "common/numbertext.h"
#include "common/period.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/query.h"
#include "platform/numformat.h"
#include "widgets/report.h"
#include "documents/productlines.h"
#include "documents/stockposting.h"
#include "documents/documentsave.h"


namespace ProductionOrder {

namespace {

TDataSet *statement(TDataSet *q, const QString &sql, const Query::Params &params = {}) { return Query::prepare(q, sql, params); }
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

// The stored lines of an order in iid order.
QList<Line> storedLines(const QString &djh, QStringList *dates = nullptr)
{
    TDataSet *q = statement(dbhouse->qcx, QStringLiteral("select * from s_yhprkmxb where djh= :djh order by iid "),
                            {{"djh", djh}});
    q->open();
    QList<Line> out;
    for (q->first(); !q->eof(); q->next()) {
        Line l;
        l.yhpmc = q->fieldByName(QStringLiteral("yhpmc")).asString();
        l.yhpgg = q->fieldByName(QStringLiteral("yhpgg")).asString();
        l.yhpbh = q->fieldByName(QStringLiteral("yhpbh")).asString();
        l.dw = q->fieldByName(QStringLiteral("dw")).asString();
        l.bzsm = q->fieldByName(QStringLiteral("bzsm")).asString();
        l.dj = q->fieldByName(QStringLiteral("dj")).asFloat();
        l.sl = q->fieldByName(QStringLiteral("sl")).asFloat();
        l.je = q->fieldByName(QStringLiteral("je")).asFloat();
        if (dates)
            *dates << q->fieldByName(QStringLiteral("drq")).asString().left(10);
        out << l;
    }
    q->close();
    return out;
}

} // namespace

// ---------------------------------------------------------------- edit buffer

TLineBufferSetup bufferSetup()
{
    return productLineSetup(QStringLiteral("s_yhprkmxb"), dbhouse->qrkbdyhp, QStringLiteral("单价"),
                            QStringLiteral("金额"));
}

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
    const QDate drq = ParseDateText(h.drq);
    TPrintMap map;
    map.line = [=](const TBufferLine &l, const QString &zdjh, int ixh) {
        return PrintLineDefaults(h.djh, drq, operatorName, zdjh, ixh)
            .set(QStringLiteral("khmc"), h.cgfs)
            .set(QStringLiteral("spmc"), l.text(QStringLiteral("yhpmc")))
            .set(QStringLiteral("xhgg"), l.text(QStringLiteral("yhpgg")))
            .set(QStringLiteral("dw"), l.text(QStringLiteral("dw")))
            .set(QStringLiteral("ddsl"), FormatGeneral(l.number(QStringLiteral("sl"))))
            .set(QStringLiteral("dj"), l.number(QStringLiteral("dj")))
            .set(QStringLiteral("ddje"), FormatFixed2(l.number(QStringLiteral("je"))))
            .set(QStringLiteral("bzsm"), l.text(QStringLiteral("bzsm")));
    };
    map.page = [=](const QString &zdjh) {
        return PrintPageDefaults(h.djh, drq, operatorName, zdjh)
            .set(QStringLiteral("khbh"), h.khbh)
            .set(QStringLiteral("khmc"), h.khmc)
            .set(QStringLiteral("ywy"), h.cgfs)
            .set(QStringLiteral("ddsl"), FormatGeneral(totals.quantity))
            .set(QStringLiteral("ddje"), FormatFixed2(totals.amount))
            .set(QStringLiteral("bzsm"), h.bzsm)
            .set(QStringLiteral("gsmc"), company.gsmc)
            .set(QStringLiteral("gsdh"), company.gsdh)
            .set(QStringLiteral("gsdz"), company.gsdz);
    };
    return map;
}

QStringList fillPrintBuffers(const Header &h, const Totals &totals, const QString &operatorName,
                             const PrintCompany &company)
{
    const TPrintMap map = printMap(h, totals, operatorName, company);
    return TLineBuffer(bufferSetup()).fillPrintBuffers(h.djh, LinesPerPage, map);
}

// ---------------------------------------------------------------- save and delete

SaveOutcome save(const Header &h, bool isNew, const QString &operatorName)
{
    SaveOutcome out;
    // Everything is converted before the first statement on the business database, and
    // the edit buffer keeps its lines until the order is stored.
    const QDate drq = ParseDateText(h.drq);
    TLineBuffer buffer(bufferSetup());
    QList<Line> lines;
    for (const TBufferLine &b : buffer.filledLines())
        lines << lineOf(b);
    if (lines.isEmpty())
        return out;
    out.totals = buffer.totals();
    const double je = NumberText::convert(ShownNumber(out.totals.amount), QStringLiteral("总金额"));

    DocumentSave::Store(out, buffer, StockPosting::productionOrders(), h.djh, isNew, h.iid, [] { return NextProductionOrderNo(); },
                        [&](StockPosting::Posting &post, const QString &djh) {
        for (const Line &l : lines)
            post.insertLine({l.yhpbh, l.yhpmc, l.yhpgg, l.dw, l.sl,
                             {{"djh", djh}, {"drq", drq}, {"yhpmc", l.yhpmc}, {"yhpgg", l.yhpgg}, {"yhpbh", l.yhpbh},
                              {"dw", l.dw}, {"dj", l.dj}, {"sl", l.sl}, {"je", l.je}, {"bzsm", l.bzsm},
                              {"khbh", h.khbh}, {"khmc", h.khmc}}},
                            StockPosting::MissingRow::Create);
        post.insert(QStringLiteral("s_yhprkhzb"), {{"djh", djh}, {"drq", drq}, {"cgfs", h.cgfs}, {"je", je}, {"bzsm", h.bzsm},
                                                  {"czy", operatorName}, {"khbh", h.khbh}, {"khmc", h.khmc}});
    });
    return out;
}

bool deleteOrder(const QString &djh, qint64 listedIid)
{
    return DocumentSave::Delete(StockPosting::productionOrders(), djh, listedIid);
}

// ---------------------------------------------------------------- list and detail query

double openOrderList(TDataSet *headers, const ListFilter &f)
{
    // Dates are converted before anything is reopened, so the grids keep their rows.
    const TPeriod p = PeriodOfTexts(f.from, f.to);
    const QString like = QLatin1Char('%') + f.customer + QLatin1Char('%');
    TDataSet *sum = statement(dbhouse->qsum, QStringLiteral("select sum(je) as expr1001 from s_yhprkhzb where (khbh like :khbh or khmc like :khmc ) "),
                              {{"khbh", like}, {"khmc", like}});
    AddPeriodCondition(sum, p);
    statement(headers, QStringLiteral("select * from s_yhprkhzb where  (khbh like :khbh or khmc like :khmc ) "),
              {{"khbh", like}, {"khmc", like}});
    AddPeriodCondition(headers, p);
    headers->addSql(QStringLiteral(" order by djh "));
    headers->open();
    sum->open();
    const double total = sum->fieldByName(QStringLiteral("expr1001")).asFloat();
    sum->close();
    return total;
}

void openOrderLines(TDataSet *lines, const QString &djh)
{
    statement(lines, QStringLiteral("select * from s_yhprkmxb where djh= :djh order by iid "), {{"djh", djh}})->open();
}

Header loadOrderIntoBuffer(const QString &djh)
{
    QStringList dates;
    const QList<Line> lines = storedLines(djh, &dates);
    TDataSet *q = statement(dbhouse->qcx, QStringLiteral("select * from s_yhprkhzb where djh= :djh "), {{"djh", djh}});
    q->open();
    Header h;
    h.djh = djh;
    h.iid = LoadedDocument::NothingStored;   // until the header is read
    if (!q->isEmpty()) {
        h.iid = q->fieldByName(QStringLiteral("iid")).asInteger();
        h.drq = q->fieldByName(QStringLiteral("drq")).asString().left(10);
        h.cgfs = q->fieldByName(QStringLiteral("cgfs")).asString();
        h.bzsm = q->fieldByName(QStringLiteral("bzsm")).asString();
        h.khbh = q->fieldByName(QStringLiteral("khbh")).asString();
        h.khmc = q->fieldByName(QStringLiteral("khmc")).asString();
    }
    q->close();

    QList<TRowValues> rows;
    for (int i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        TRowValues r;
        r.set(QStringLiteral("djh"), djh);
        if (dates[i].isEmpty())
            r.null({QStringLiteral("drq")});
        else
            r.set(QStringLiteral("drq"), dates[i]);
        rows << r.set(QStringLiteral("yhpmc"), l.yhpmc)
                    .set(QStringLiteral("yhpgg"), l.yhpgg)
                    .set(QStringLiteral("yhpbh"), l.yhpbh)
                    .set(QStringLiteral("dw"), l.dw)
                    .set(QStringLiteral("dj"), l.dj)
                    .set(QStringLiteral("sl"), l.sl)
                    .set(QStringLiteral("je"), l.je)
                    .set(QStringLiteral("bzsm"), l.bzsm);
    }
    TLineBuffer(bufferSetup()).replaceLines(rows);
    return h;
}

void openDetailQuery(TDataSet *q, const QString &from, const QString &to)
{
    const TPeriod p = PeriodOfTexts(from, to);
    statement(q, QStringLiteral("select * from s_yhprkmxb where 1=1 "));
    AddPeriodCondition(q, p);
    q->addSql(QStringLiteral(" order by djh "));
    q->open();
}

} // namespace ProductionOrder
