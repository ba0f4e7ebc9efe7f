#include "production/bricks/brickreceipt.h"

#include "common/codes.h"
#include "common/loadeddocument.h"
#include "common/numbertext.h"
#include "common/period.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "documents/stockposting.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/numformat.h"
#include "platform/query.h"
#include "production/orders/productionorder.h"
#include "documents/documentsave.h"

namespace BrickReceipt {

namespace {

TDataSet *statement(TDataSet *q, const QString &sql, const Query::Params &params = {})
{
    return Query::prepare(q, sql, params);
}

const QStringList TextColumns = {QStringLiteral("spbh"), QStringLiteral("spmc"), QStringLiteral("xhgg"),
                                 QStringLiteral("dw"),   QStringLiteral("ygbh"), QStringLiteral("ygxm"),
                                 QStringLiteral("gzgw"), QStringLiteral("bzsm")};


} // namespace

TLineBufferSetup bufferSetup()
{
    TLineBufferSetup s;
    s.table = QStringLiteral("s_yprkmxb");
    s.dataSet = dbhouse->qrkbd;
    s.numberFields = {{QStringLiteral("sl"), QStringLiteral("入库数量")},
                      {QStringLiteral("gj"), QStringLiteral("工价")},
                      {QStringLiteral("gzje"), QStringLiteral("工资金额")}};
    s.blankLine = [](const QString &djh) {
        return TRowValues()
            .set(QStringLiteral("djh"), djh)
            .null({QStringLiteral("drq")})
            .empty({QStringLiteral("spbh"), QStringLiteral("spmc"), QStringLiteral("xhgg"), QStringLiteral("dw")})
            .null({QStringLiteral("sl")})
            .empty({QStringLiteral("ygbh"), QStringLiteral("ygxm"), QStringLiteral("gzgw")})
            .null({QStringLiteral("gj"), QStringLiteral("gzje")})
            .empty({QStringLiteral("bzsm")})
            .set(QStringLiteral("czy"), dbhouse->CurrentOperatorName)
            .null({QStringLiteral("nf"), QStringLiteral("yf")});
    };
    return s;
}

int linesPerPage(const QString &setting)
{
    bool ok = false;
    const int n = setting.trimmed().toInt(&ok);
    if (!ok)
        return DefaultLinesPerPage;
    return n <= 1 ? 1 : n;
}

int linesPerPageSetting()
{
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
    TPrintMap map;
    map.line = [=](const TBufferLine &l, const QString &zdjh, int ixh) {
        return PrintLineDefaults(h.djh, drq, operatorName, zdjh, ixh)
            .set(QStringLiteral("khmc"), h.bzmc)
            .set(QStringLiteral("ywy"), l.text(QStringLiteral("ygxm")))
            .set(QStringLiteral("spmc"), l.text(QStringLiteral("spmc")))
            .set(QStringLiteral("xhgg"), l.text(QStringLiteral("xhgg")))
            .set(QStringLiteral("dw"), l.text(QStringLiteral("dw")))
            .set(QStringLiteral("ddsl"), FormatGeneral(l.number(QStringLiteral("sl"))))
            .set(QStringLiteral("ddje"), FormatFixed2(l.number(QStringLiteral("gzje"))))
            .set(QStringLiteral("bzsm"), l.text(QStringLiteral("bzsm")));
    };
    map.page = [=](const QString &zdjh) {
        // A receipt has no amount.
        return PrintPageDefaults(h.djh, drq, operatorName, zdjh)
            .set(QStringLiteral("khmc"), h.bzmc)
            .set(QStringLiteral("ywy"), h.bzmc)
            .set(QStringLiteral("ddsl"), FormatGeneral(quantity))
            .set(QStringLiteral("ddje"), 0)
            .set(QStringLiteral("bzsm"), h.bzsm)
            .set(QStringLiteral("gsmc"), company.gsmc)
            .set(QStringLiteral("gsdh"), company.gsdh)
            .set(QStringLiteral("gsdz"), company.gsdz);
    };
    return map;
}

// ---------------------------------------------------------------- save and delete

SaveOutcome save(const Header &h, bool isNew, const QString &operatorName)
{
    SaveOutcome out;
    // Everything is converted before the first statement on the business database, and
    // the edit buffer keeps its lines until the receipt is stored.
    const QDate drq = ParseDateText(h.drq);
    TLineBuffer buffer(bufferSetup());
    const QList<TBufferLine> lines = buffer.filledLines();
    if (lines.isEmpty())
        return out;
    out.totals = buffer.totals();
    const double sl = NumberText::convert(ShownNumber(out.totals.quantity), QStringLiteral("总数量"));

    DocumentSave::Store(out, buffer, StockPosting::brickReceipts(), h.djh, isNew, h.iid, [] { return NextWarehousingNo(); },
                        [&](StockPosting::Posting &post, const QString &djh) {
        for (const TBufferLine &l : lines) {
            // A code typed rather than picked may carry blanks: it names the same stock row.
            const QString spbh = l.text(QStringLiteral("spbh")).trimmed();
            StockPosting::Line line;
            line.code = spbh;
            line.name = l.text(QStringLiteral("spmc"));
            line.gg = l.text(QStringLiteral("xhgg"));
            line.unit = l.text(QStringLiteral("dw"));
            line.quantity = l.number(QStringLiteral("sl"));
            line.values = {{"djh", djh}, {"drq", drq}};
            for (const QString &c : TextColumns)
                line.values.append({c, c == QStringLiteral("spbh") ? spbh : l.text(c)});
            line.values.append({{"sl", line.quantity},
                                {"gj", l.number(QStringLiteral("gj"))},
                                {"gzje", l.number(QStringLiteral("gzje"))},
                                {"czy", operatorName},
                                {"nf", drq.year()},
                                {"yf", drq.month()},
                                {"bzmc", h.bzmc}});
            post.insertLine(line, StockPosting::MissingRow::Create);
        }
        post.insert(QStringLiteral("s_yprkhzb"), {{"djh", djh}, {"drq", drq}, {"bzmc", h.bzmc}, {"sl", sl}, {"bzsm", h.bzsm}});
    });
    return out;
}

bool deleteReceipt(const QString &djh, qint64 listedIid)
{
    return DocumentSave::Delete(StockPosting::brickReceipts(), djh, listedIid);
}

// ---------------------------------------------------------------- list and detail query

double openReceiptList(TDataSet *headers, const ListFilter &f)
{
    // Dates are converted before anything is reopened, so the grids keep their rows.
    const TPeriod p = PeriodOfTexts(f.from, f.to);
    const QString like = Query::contains(f.team);
    TDataSet *sum = statement(dbhouse->qsum, QStringLiteral("select sum(sl) as expr1001 from s_yprkhzb where bzmc like :bzmc "),
                              {{"bzmc", like}});
    AddPeriodCondition(sum, p);
    statement(headers, QStringLiteral("select * from s_yprkhzb where bzmc like :bzmc "), {{"bzmc", like}});
    AddPeriodCondition(headers, p);
    headers->addSql(QStringLiteral(" order by djh "));
    headers->open();
    sum->open();
    const double total = sum->fieldByName(QStringLiteral("expr1001")).asFloat();
    sum->close();
    return total;
}

void openReceiptLines(TDataSet *lines, const QString &djh)
{
    statement(lines, QStringLiteral("select * from s_yprkmxb where djh= :djh order by iid "), {{"djh", djh}})->open();
}

Header loadReceiptIntoBuffer(const QString &djh, const QString &operatorName)
{
    TDataSet *q = statement(dbhouse->qcx, QStringLiteral("select * from s_yprkmxb where djh= :djh order by iid "),
                            {{"djh", djh}});
    q->open();
    QList<TRowValues> rows;
    for (q->first(); !q->eof(); q->next()) {
        TRowValues r;
        r.set(QStringLiteral("djh"), djh);
        const QString drq = q->fieldByName(QStringLiteral("drq")).asString().left(10);
        if (drq.isEmpty())
            r.null({QStringLiteral("drq")});
        else
            r.set(QStringLiteral("drq"), drq);
        for (const QString &c : TextColumns) {
            if (c == QStringLiteral("bzsm"))
                continue;
            r.set(c, q->fieldByName(c).asString());
            if (c == QStringLiteral("dw"))
                r.set(QStringLiteral("sl"), q->fieldByName(QStringLiteral("sl")).asFloat());
        }
        r.set(QStringLiteral("gj"), q->fieldByName(QStringLiteral("gj")).asFloat())
            .set(QStringLiteral("gzje"), q->fieldByName(QStringLiteral("gzje")).asFloat())
            .set(QStringLiteral("bzsm"), q->fieldByName(QStringLiteral("bzsm")).asString())
            .set(QStringLiteral("czy"), operatorName);
        for (const char *c : {"nf", "yf"}) {
            const TField f = q->fieldByName(QLatin1String(c));
            if (f.isNull())
                r.null({QLatin1String(c)});
            else
                r.set(QLatin1String(c), f.asInteger());
        }
        rows << r;
    }
    q->close();

    q = statement(dbhouse->qcx, QStringLiteral("select * from s_yprkhzb where djh= :djh "), {{"djh", djh}});
    q->open();
    Header h;
    h.djh = djh;
    h.iid = LoadedDocument::NothingStored;   // until the header is read
    if (!q->isEmpty()) {
        h.iid = q->fieldByName(QStringLiteral("iid")).asInteger();
        h.drq = q->fieldByName(QStringLiteral("drq")).asString().left(10);
        h.bzmc = q->fieldByName(QStringLiteral("bzmc")).asString();
        h.bzsm = q->fieldByName(QStringLiteral("bzsm")).asString();
    }
    q->close();
    TLineBuffer(bufferSetup()).replaceLines(rows);
    return h;
}

void openDetailQuery(TDataSet *q, const QString &text, const QString &from, const QString &to)
{
    const TPeriod p = PeriodOfTexts(from, to);
    const QString like = Query::contains(text);
    statement(q, QStringLiteral("select * from s_yprkmxb where (spmc like :spmc or xhgg like :xhgg ) "),
              {{"spmc", like}, {"xhgg", like}});
    AddPeriodCondition(q, p);
    q->addSql(QStringLiteral(" order by djh "));
    q->open();
}

} // namespace BrickReceipt
