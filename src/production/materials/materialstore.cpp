#include "production/materials/materialstore.h"

#include "common/codes.h"
#include "common/numbertext.h"
#include "common/period.h"
#include "data/dbware.h"
#include "documents/stockposting.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/query.h"

#include <optional>

using StockPosting::MissingRow;
using StockPosting::Posting;
using StockPosting::TakeBack;

namespace MaterialDocs {

QString noStockRowMessage(const QString &code)
{
    return QStringLiteral("原材料编号%1没有库存记录，不能保存！请先在原材料管理中登记该原材料。").arg(code);
}

namespace {

// The row identity's number, read in the posting's transaction; none when it is gone.
std::optional<QString> numberOf(const QString &table, int iid)
{
    TDataSet *q = Query::open(dbhouse->qcx, QStringLiteral("select djh from %1 where iid= :iid").arg(table), {{"iid", iid}});
    std::optional<QString> djh;
    if (!q->isEmpty())
        djh = q->fieldByName(QStringLiteral("djh")).asString();
    q->close();
    return djh;
}

// One stock posting of a single-row document: claims the number (a loaded one only while
// its row is the one loaded), refuses a material without a stock row, takes a stored document of the number back exactly, inserts the
// row and adds its quantity; `more` writes further rows of the document.
SaveOutcome postOnce(const StockPosting::DocumentKind &kind, const QString &djh, bool holdsLoaded, qint64 loadedIid,
                     const std::function<QString()> &next, const QString &code, double quantity,
                     const std::function<SavePattern::Values(const QString &djh)> &row,
                     const std::function<void(Posting &, const QString &djh)> &more)
{
    SaveOutcome out;
    Posting p(kind);
    // A loaded document deleted or changed elsewhere is told first (StaleDocumentError).
    out.djh = p.claimNumber(djh, holdsLoaded, next, &out.takenNo, loadedIid);
    if (!p.hasStockRow(code)) {
        out = SaveOutcome{};
        out.kind = SaveOutcome::NoStockRow;
        return out;   // rolled back: nothing was written
    }
    const bool stored = p.isStored(out.djh);
    if (stored)
        p.remove(out.djh, TakeBack::Exact);
    p.insertLine({code, {}, {}, {}, quantity, row(out.djh)}, MissingRow::Refuse);
    if (more)
        more(p, out.djh);
    out.iid = p.storedIdentity(out.djh);
    p.commit();
    out.kind = stored ? SaveOutcome::Replaced : SaveOutcome::Stored;
    return out;
}

// The posting, run again from its start when the engine ended it over a conflict with
// another workstation.
SaveOutcome post(const StockPosting::DocumentKind &kind, const QString &djh, bool holdsLoaded, qint64 loadedIid,
                 const std::function<QString()> &next, const QString &code, double quantity,
                 const std::function<SavePattern::Values(const QString &djh)> &row,
                 const std::function<void(Posting &, const QString &djh)> &more = {})
{
    return retryOnContention(dbhouse->adoacccon, [&] {
        return postOnce(kind, djh, holdsLoaded, loadedIid, next, code, quantity, row, more);
    });
}

// Opens a list: the party condition given, the period, the material condition, by number.
void openList(TDataSet *q, const QString &sql, const Query::Params &party, const ListFilter &f)
{
    // Dates are converted before the query is touched.
    const TPeriod period = PeriodOfTexts(f.from, f.to);
    Query::prepare(q, sql, party);
    AddPeriodCondition(q, period);
    if (!f.material.isEmpty()) {
        q->addSql(QStringLiteral(" and (yclmc like :yclmc or yclgg like :yclgg ) "));
        q->setParam(QStringLiteral("yclmc"), Query::contains(f.material));
        q->setParam(QStringLiteral("yclgg"), Query::contains(f.material));
    }
    q->addSql(QStringLiteral(" order by djh "));
    q->open();
}

} // namespace
} // namespace MaterialDocs

using namespace MaterialDocs;

// ---------------------------------------------------------------- purchases

namespace MaterialPurchase {

Purchase convert(const Fields &f)
{
    Purchase p;
    p.drq = ParseDateText(f.drq);
    p.dj = NumberText::convert(f.dj, QStringLiteral("采购单价"));
    p.je = NumberText::convert(f.je, QStringLiteral("采购金额"));
    p.ysdj = NumberText::convert(f.ysdj, QStringLiteral("运输单价"));
    p.ysje = NumberText::convert(f.ysje, QStringLiteral("运费金额"));
    p.sl = NumberText::convert(f.sl, QStringLiteral("数量"));
    p.djh = f.djh;
    p.cgr = f.cgr;
    p.gysbh = f.gysbh;
    p.gysmc = f.gysmc;
    p.yclbh = f.yclbh;
    p.yclmc = f.yclmc;
    p.yclgg = f.yclgg;
    p.dw = f.dw;
    p.cphm = f.cphm;
    p.sjxm = f.sjxm;
    p.bzsm = f.bzsm;
    return p;
}

SaveOutcome save(const Purchase &p, bool holdsLoaded, const QString &operatorName)
{
    auto row = [&](const QString &djh) {
        return SavePattern::Values{{"djh", djh},        {"drq", p.drq},       {"cgr", p.cgr},   {"gysbh", p.gysbh},
                                   {"gysmc", p.gysmc},  {"yclbh", p.yclbh},   {"yclmc", p.yclmc}, {"yclgg", p.yclgg},
                                   {"dw", p.dw},        {"sl", p.sl},         {"dj", p.dj},     {"je", p.je},
                                   {"cphm", p.cphm},    {"sjxm", p.sjxm},     {"ysdj", p.ysdj}, {"ysje", p.ysje},
                                   {"czy", operatorName}, {"bzsm", p.bzsm}};
    };
    // The freight row is written for every purchase, also without driver and freight.
    auto freight = [&](Posting &post, const QString &djh) {
        post.insert(QStringLiteral("s_sjgzb"),
                    {{"djh", djh}, {"drq", p.drq}, {"gysbh", p.gysbh}, {"gysmc", p.gysmc}, {"yclbh", p.yclbh},
                     {"yclmc", p.yclmc}, {"yclgg", p.yclgg}, {"dw", p.dw}, {"cphm", p.cphm}, {"sjxm", p.sjxm},
                     {"ysdj", p.ysdj}, {"ysje", p.ysje}, {"sl", p.sl}});
    };
    return post(StockPosting::materialPurchases(), p.djh, holdsLoaded, p.iid, [] { return NextMaterialPurchaseNo(); },
                p.yclbh, p.sl, row, freight);
}

bool remove(int iid)
{
    return retryOnContention(dbhouse->adoacccon, [&] {
        // The kind holds the money movements too: the delete writes them in the lock order.
        Posting post(StockPosting::materialPurchases());
        const std::optional<QString> djh = numberOf(QStringLiteral("s_yclrkb"), iid);
        if (!djh)
            return false;
        post.removeRows(QStringLiteral("dd_hkb"), {{"qkdh", *djh}});
        post.remove(*djh, TakeBack::Cents);   // the freight rows and the purchase
        post.commit();
        return true;
    });
}

void openList(TDataSet *q, const ListFilter &f)
{
    MaterialDocs::openList(q, QStringLiteral("select * from s_yclrkb where (gysmc like :gysmc or gysbh like :gysbh ) "),
                           {{"gysmc", Query::contains(f.party)}, {"gysbh", Query::contains(f.party)}}, f);
}

SavePattern::Values printRow(const Purchase &p, const QString &operatorName)
{
    return {{"djh", p.djh},   {"drq", p.drq},     {"cgr", p.cgr},     {"gysbh", p.gysbh}, {"gysmc", p.gysmc},
            {"yclbh", p.yclbh}, {"yclmc", p.yclmc}, {"yclgg", p.yclgg}, {"dw", p.dw},      {"sl", p.sl},
            {"dj", p.dj},     {"je", p.je},       {"cphm", p.cphm},   {"sjxm", p.sjxm},   {"ysdj", p.ysdj},
            {"ysje", p.ysje}, {"czy", operatorName}, {"bzsm", p.bzsm}};
}

} // namespace MaterialPurchase

// ---------------------------------------------------------------- issues

namespace MaterialIssue {

Issue convert(const Fields &f)
{
    Issue i;
    i.drq = ParseDateText(f.drq);
    i.sl = NumberText::convert(f.sl, QStringLiteral("使用数量"));
    i.djh = f.djh;
    i.syr = f.syr;
    i.yclbh = f.yclbh;
    i.yclmc = f.yclmc;
    i.yclgg = f.yclgg;
    i.dw = f.dw;
    i.bzsm = f.bzsm;
    return i;
}

SaveOutcome save(const Issue &i, bool holdsLoaded, const QString &operatorName)
{
    auto row = [&](const QString &djh) {
        return SavePattern::Values{{"djh", djh},     {"drq", i.drq}, {"syr", i.syr},         {"yclmc", i.yclmc},
                                   {"yclbh", i.yclbh}, {"yclgg", i.yclgg}, {"dw", i.dw},      {"sl", i.sl},
                                   {"czy", operatorName}, {"bzsm", i.bzsm}};
    };
    return post(StockPosting::materialIssues(), i.djh, holdsLoaded, i.iid, [] { return NextMaterialIssueNo(); }, i.yclbh,
                i.sl, row);
}

bool remove(int iid)
{
    return retryOnContention(dbhouse->adoacccon, [&] {
        Posting post(StockPosting::materialIssues());
        const std::optional<QString> djh = numberOf(QStringLiteral("s_yclckb"), iid);
        if (!djh)
            return false;
        post.remove(*djh, TakeBack::Cents);
        post.commit();
        return true;
    });
}

void openList(TDataSet *q, const ListFilter &f)
{
    MaterialDocs::openList(q, QStringLiteral("select * from s_yclckb where (syr like :syr  ) "), {{"syr", Query::contains(f.party)}}, f);
}

SavePattern::Values printRow(const Issue &i, const QString &operatorName)
{
    const QString none = QStringLiteral("");
    return {{"djh", i.djh},   {"drq", i.drq},     {"cgr", i.syr},     {"gysbh", none},   {"gysmc", none},
            {"yclbh", i.yclbh}, {"yclmc", i.yclmc}, {"yclgg", i.yclgg}, {"dw", i.dw},      {"sl", i.sl},
            {"dj", 0.0},      {"je", 0.0},        {"cphm", none},     {"sjxm", none},    {"ysdj", 0.0},
            {"ysje", 0.0},    {"czy", operatorName}, {"bzsm", i.bzsm}};
}

} // namespace MaterialIssue
