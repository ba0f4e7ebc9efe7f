/*
 * Reads the stock totals of products, raw materials and bricks into a dataset and overwrites the
 * totals of one code. table() maps the kind to its table and column names, which the other
 * functions build their statements from.
 */
#include "production/stock/stockstore.h"

#include "common/numbertext.h"
#include "documents/stockposting.h"
#include "platform/dataset.h"
#include "platform/query.h"


namespace StockQuery {
namespace {

const StockPosting::StockTable &table(Kind kind)
{
    switch (kind) {
    case Kind::Products:
        return StockPosting::productStock();
    case Kind::Materials:
        return StockPosting::materialStock();
    case Kind::Bricks:
        // Bricks leave the switch for the return below it, which gives the function a result on
        // every path.
        break;
    }
    return StockPosting::brickStock();
}


} // namespace

QString codeColumn(Kind kind) { return table(kind).code; }

void open(Kind kind, TDataSet *q, const QString &text)
{
    const StockPosting::StockTable &t = table(kind);
    QString sql;
    // The balance of bricks is invoiced minus out: kpsl 100 and cksl 30 show 70, whatever rksl
    // says.
    if (kind == Kind::Bricks) {
        sql = QStringLiteral("select spbh,spmc,xhgg,dw,rksl,cksl,kpsl,kpsl-cksl as kcslz from s_ypkcb "
                             "where spmc like :t1 or xhgg like :t2 order by spbh,spmc");
    } else {
        // Rows alike in code, name, size and unit are shown as one: 10 in, 4 out and 5 in, 1 out
        // become 15, 5 and a balance of 10.
        sql = QStringLiteral("select %1,%2,%3,%4,sum(rksl) as rksl,sum(cksl) as cksl,sum(rksl-cksl) as kcslz from %5 "
                             "where %2 like :t1 or %3 like :t2 group by %1,%2,%3,%4 order by %1,%2")
                  .arg(t.code, t.name, t.gg, t.unit, t.table);
    }
    Query::open(q, sql, {{"t1", Query::contains(text)}, {"t2", Query::contains(text)}});
}

int setOpening(Kind kind, const QString &code, const Opening &o)
{
    // An emptied field is no quantity: it is refused, never written as 0.
    SavePattern::Values values{{"rksl", NumberText::convertGiven(o.rksl, QStringLiteral("入库数量"))},
                               {"cksl", NumberText::convertGiven(o.cksl, QStringLiteral("出库数量"))}};
    if (kind == Kind::Bricks)
        values << qMakePair(QStringLiteral("kpsl"), QVariant(NumberText::convertGiven(o.kpsl, QStringLiteral("开票数量"))));
    int n = 0;
    // All quantities are converted by now, so a bad text ends the call before the transaction
    // starts. n stays 0 when the update finds no row of the code.
    SavePattern::inTransaction({table(kind).table}, [&] { n = SavePattern::update(table(kind).table, values, {{table(kind).code, code}}); });
    return n;
}

} // namespace StockQuery
