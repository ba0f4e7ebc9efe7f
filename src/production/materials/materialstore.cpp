#include "production/materials/materialstore.h"

#include "common/codes.h"
#include "common/period.h"
#include "data/dbware.h"
#include "documents/documentsave.h"
#include "documents/stockposting.h"
#include "platform/dataset.h"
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
    // A table name cannot be a bound parameter, so it goes into the text with arg(); the callers
    // pass literals, and the identity itself is bound.
    TDataSet *q = Query::open(dbhouse->qcx, QStringLiteral("select djh from %1 where iid= :iid").arg(table), {{"iid", iid}});
    std::optional<QString> djh;
    if (!q->isEmpty())
        djh = q->fieldByName(QStringLiteral("djh")).asString();
    // qcx is a query shared through dbhouse, so it is closed before the result is returned and
    // left free for the next user.
    q->close();
    return djh;
}

// One stock posting of a single-row document: claims the number (a loaded one only while
// its row is the one loaded), refuses a material without a stock row before anything is
// written, takes a stored document of the number back exactly, inserts the row under the
// number claimed and adds its quantity; `more` writes further rows of the document.
SaveOutcome post(const StockPosting::DocumentKind &kind, const QString &djh, bool holdsLoaded, qint64 loadedIid,
                 const std::function<QString()> &next, const SavePattern::Values &row,
                 const std::function<void(Posting &, const QString &djh)> &more = {})
{
    const QString code = Describe::valueOf(row, kind.lineCode).toString();
    TDocumentSaveOutcome stored;
    DocumentSave::StoreRow(stored, kind, djh, !holdsLoaded, loadedIid, next,
                           [&](Posting &p, const QString &claimed) {
                               p.insertLine(Describe::with(row, {{"djh", claimed}}), MissingRow::Refuse);
                               if (more)
                                   more(p, claimed);
                           },
                           [&](const Posting &p) { return p.hasStockRow(code); });
    SaveOutcome out;
    if (stored.kind == TSaveResult::Refused) {
        out.kind = SaveOutcome::NoStockRow;
        return out;
    }
    out.kind = stored.kind == TSaveResult::Replaced ? SaveOutcome::Replaced : SaveOutcome::Stored;
    out.djh = stored.djh;
    out.iid = stored.iid;
    out.takenNo = stored.takenNo;
    return out;
}

// The delete of a list row: the row identity's number read in the posting's transaction
// (false when the row is gone), `first` then writes what goes before the document, whose
// quantity comes off its stock row rounded to two decimals.
bool removeRow(const StockPosting::DocumentKind &kind, int iid,
               const std::function<void(Posting &, const QString &djh)> &first = {})
{
    return retryOnContention(dbhouse->adoacccon, [&] {
        Posting post(kind);
        const std::optional<QString> djh = numberOf(kind.lineTable, iid);
        if (!djh)
            return false;
        if (first)
            first(post, *djh);
        post.remove(*djh, TakeBack::Cents);
        post.commit();
        return true;
    });
}

// Opens a list: the party condition given, the period, the material condition, by number.
void openList(TDataSet *q, const QString &sql, const Query::Params &party, const ListFilter &f)
{
    // Dates are converted before the query is touched.
    const TPeriod period = PeriodOfTexts(f.from, f.to);
    // The text handed in must already hold a where clause, because the material condition below is
    // joined to it with "and".
    Query::prepare(q, sql, party);
    AddPeriodCondition(q, period);
    if (!f.material.isEmpty()) {
        // The brackets keep the two alternatives together. Since "and" binds tighter than "or",
        // without them a match on yclgg alone would pass regardless of party and period.
        q->addSql(QStringLiteral(" and (yclmc like :yclmc or yclgg like :yclgg ) "));
        q->setParam(QStringLiteral("yclmc"), Query::contains(f.material));
        q->setParam(QStringLiteral("yclgg"), Query::contains(f.material));
    }
    // The sort order has to be appended last, as SQL accepts no further condition after it.
    q->addSql(QStringLiteral(" order by djh "));
    q->open();
}

} // namespace
} // namespace MaterialDocs

using namespace MaterialDocs;

// ---------------------------------------------------------------- purchases

namespace MaterialPurchase {

namespace {
// The columns of the purchase that its freight row (s_sjgzb) carries.
const QStringList FreightColumns{"djh", "drq", "gysbh", "gysmc", "yclbh", "yclmc", "yclgg", "dw",
                                 "cphm", "sjxm", "ysdj", "ysje", "sl"};
} // namespace

const RowFields<Fields, Purchase> &fields()
{
    static const RowFields<Fields, Purchase> f = {
        {"drq", "日期", FieldKind::Date, "Edit1", &Fields::drq, &Purchase::drq},
        {"djh", "入库单号", FieldKind::Text, "Edit2", &Fields::djh, &Purchase::djh},
        {"cgr", "采购人", FieldKind::Text, "Edit3", &Fields::cgr, &Purchase::cgr},
        {"gysmc", "供货商名称", FieldKind::Text, "Edit4", &Fields::gysmc, &Purchase::gysmc},
        {"gysbh", "供货商编号", FieldKind::Text, "Edit5", &Fields::gysbh, &Purchase::gysbh},
        {"yclmc", "原材料名称", FieldKind::Text, "Edit6", &Fields::yclmc, &Purchase::yclmc},
        {"yclgg", "原材料规格", FieldKind::Text, "Edit7", &Fields::yclgg, &Purchase::yclgg},
        {"yclbh", "原材料编号", FieldKind::Text, "Edit8", &Fields::yclbh, &Purchase::yclbh},
        {"dw", "单位", FieldKind::Text, "Edit9", &Fields::dw, &Purchase::dw},
        {"dj", "采购单价", FieldKind::Number, "Edit10", &Fields::dj, &Purchase::dj},
        {"sl", "数量", FieldKind::Number, "Edit17", &Fields::sl, &Purchase::sl},
        {"je", "采购金额", FieldKind::Number, "Edit11", &Fields::je, &Purchase::je},
        {"cphm", "车牌号码", FieldKind::Text, "Edit12", &Fields::cphm, &Purchase::cphm},
        {"sjxm", "司机姓名", FieldKind::Text, "Edit13", &Fields::sjxm, &Purchase::sjxm},
        {"ysdj", "运输单价", FieldKind::Number, "Edit14", &Fields::ysdj, &Purchase::ysdj},
        {"ysje", "运费金额", FieldKind::Number, "Edit15", &Fields::ysje, &Purchase::ysje},
        {"bzsm", "备注说明", FieldKind::Text, "Edit16", &Fields::bzsm, &Purchase::bzsm},
    };
    return f;
}

Purchase convert(const Fields &f) { return Describe::convert(fields(), f); }

SaveOutcome save(const Purchase &p, bool holdsLoaded, const QString &operatorName)
{
    const SavePattern::Values row = Describe::with(Describe::values(fields(), p), {{"czy", operatorName}});
    // The freight row is written for every purchase, also without driver and freight.
    auto freight = [&](Posting &post, const QString &djh) {
        post.insert(QStringLiteral("s_sjgzb"), Describe::with(Describe::only(row, FreightColumns), {{"djh", djh}}));
    };
    return post(StockPosting::materialPurchases(), p.djh, holdsLoaded, p.iid, [] { return NextMaterialPurchaseNo(); },
                row, freight);
}

bool remove(int iid)
{
    // The kind holds the money movements too: the delete writes them in the lock order.
    return removeRow(StockPosting::materialPurchases(), iid, [](Posting &post, const QString &djh) {
        post.removeRows(QStringLiteral("dd_hkb"), {{"qkdh", djh}});
    });
}

void openList(TDataSet *q, const ListFilter &f)
{
    MaterialDocs::openList(q, QStringLiteral("select * from s_yclrkb where (gysmc like :gysmc or gysbh like :gysbh ) "),
                           {{"gysmc", Query::contains(f.party)}, {"gysbh", Query::contains(f.party)}}, f);
}

SavePattern::Values printRow(const Purchase &p, const QString &operatorName)
{
    return Describe::with(Describe::printValues(fields(), p), {{"czy", operatorName}});
}

} // namespace MaterialPurchase

// ---------------------------------------------------------------- issues

namespace MaterialIssue {

const RowFields<Fields, Issue> &fields()
{
    // An issue prints in the purchase's print buffer: the receiver as its buyer.
    static const RowFields<Fields, Issue> f = {
        {"drq", "日期", FieldKind::Date, "Edit1", &Fields::drq, &Issue::drq},
        {"djh", "领用单号", FieldKind::Text, "Edit2", &Fields::djh, &Issue::djh},
        {"syr", "领用人", FieldKind::Text, "Edit3", &Fields::syr, &Issue::syr, "cgr"},
        {"yclmc", "原材料名称", FieldKind::Text, "Edit6", &Fields::yclmc, &Issue::yclmc},
        {"yclgg", "原材料规格", FieldKind::Text, "Edit7", &Fields::yclgg, &Issue::yclgg},
        {"yclbh", "原材料编号", FieldKind::Text, "Edit8", &Fields::yclbh, &Issue::yclbh},
        {"dw", "单位", FieldKind::Text, "Edit9", &Fields::dw, &Issue::dw},
        {"sl", "使用数量", FieldKind::Number, "Edit17", &Fields::sl, &Issue::sl},
        {"bzsm", "备注说明", FieldKind::Text, "Edit16", &Fields::bzsm, &Issue::bzsm},
    };
    return f;
}

Issue convert(const Fields &f) { return Describe::convert(fields(), f); }

SaveOutcome save(const Issue &i, bool holdsLoaded, const QString &operatorName)
{
    return post(StockPosting::materialIssues(), i.djh, holdsLoaded, i.iid, [] { return NextMaterialIssueNo(); },
                Describe::with(Describe::values(fields(), i), {{"czy", operatorName}}));
}

bool remove(int iid) { return removeRow(StockPosting::materialIssues(), iid); }

void openList(TDataSet *q, const ListFilter &f)
{
    MaterialDocs::openList(q, QStringLiteral("select * from s_yclckb where (syr like :syr  ) "), {{"syr", Query::contains(f.party)}}, f);
}

SavePattern::Values printRow(const Issue &i, const QString &operatorName)
{
    // What a purchase has beyond an issue prints empty, its prices and freight zero.
    const QString none = QStringLiteral("");
    return Describe::with(Describe::printValues(fields(), i),
                          {{"gysbh", none}, {"gysmc", none}, {"dj", 0.0}, {"je", 0.0}, {"cphm", none},
                           {"sjxm", none}, {"ysdj", 0.0}, {"ysje", 0.0}, {"czy", operatorName}});
}

} // namespace MaterialIssue
