/*
 * Saves or deletes one document inside one transaction while keeping a stock total in step with
 * the stored lines. The DocumentKind constants supply table and column names, and Posting builds
 * its statements from them, so the same methods serve each kind. A replacing save runs
 * claimNumber, takeBack, deleteDocument, insertLine and commit in that order: the old quantities
 * are read from the line rows, which must still be there. The stock methods need a kind whose
 * stock is set; of them takeBack alone checks for null.
 */
#include "stockposting.h"

#include "common/loadeddocument.h"
#include "common/rounding.h"
#include "data/dbware.h"
#include "platform/query.h"


namespace StockPosting {

const StockTable &productStock()
{
    // The product kinds below keep a pointer to this object, so it has to be static and outlive
    // them.
    static const StockTable t{"s_yhpkcb", "yhpbh", "yhpmc", "yhpgg", "dw", {"rksl", "cksl", "kcsl"}};
    return t;
}

const StockTable &materialStock()
{
    static const StockTable t{"s_yclkcb", "yclbh", "yclmc", "yclgg", "dw", {"rksl", "cksl", "kcsl"}};
    return t;
}

const StockTable &brickStock()
{
    static const StockTable t{"s_ypkcb", "spbh", "spmc", "xhgg", "dw", {"rksl", "kpsl", "cksl", "kcsl"}};
    return t;
}

const DocumentKind &productionOrders()
{
    static const DocumentKind k{"s_yhprkmxb", "yhpbh", "sl", &productStock(), "rksl",
                                {"s_yhprkmxb", "s_yhprkhzb"}, "s_yhprkhzb", "djh", {}, QStringLiteral("生产单")};
    return k;
}

const DocumentKind &brickReceipts()
{
    static const DocumentKind k{"s_yprkmxb", "spbh", "sl", &brickStock(), "rksl",
                                {"s_yprkmxb", "s_yprkhzb"}, "s_yprkhzb", "djh", {}, QStringLiteral("入库单")};
    return k;
}

const DocumentKind &materialPurchases()
{
    // A delete also removes the payments entered against the purchase (dd_hkb.qkdh).
    static const DocumentKind k{"s_yclrkb", "yclbh", "sl", &materialStock(), "rksl", {"s_yclrkb", "s_sjgzb"},
                                {}, "djh", {"dd_hkb"}, QStringLiteral("进货单")};
    return k;
}

const DocumentKind &materialIssues()
{
    static const DocumentKind k{"s_yclckb", "yclbh", "sl", &materialStock(), "cksl", {"s_yclckb"}, {}, "djh", {},
                                QStringLiteral("领用单")};
    return k;
}

const DocumentKind &salesOut()
{
    static const DocumentKind k{"s_yhpckmxb", "yhpbh", "sl", &productStock(), "cksl",
                                {"s_yhpckmxb", "s_yhpckhzb", "s_sjgzb"}, "s_yhpckhzb", "djh", {"dd_hkb"},
                                QStringLiteral("销售单")};
    return k;
}

namespace {

SavePattern::Key byNumber(const DocumentKind &kind, const QString &djh) { return {{kind.number, djh}}; }

QStringList lockedTables(const DocumentKind &kind)
{
    return kind.documentTables + (kind.stock ? QStringList{kind.stock->table} : QStringList()) + kind.alsoLocked;
}

} // namespace

// The kind is kept by reference and must outlive the posting. The transaction is created here, so
// the later checks and writes run inside it.
Posting::Posting(const DocumentKind &kind) : m_kind(kind)
{
    m_tx = std::make_unique<TTransaction>(dbhouse->adoacccon, lockedTables(kind));
}

Posting::~Posting() = default;

int Posting::storedCount(const QString &djh) const
{
    return SavePattern::count(m_kind.identityTable(), byNumber(m_kind, djh));
}

bool Posting::removeListed(const QString &djh, qint64 listedIid, TakeBack rule)
{
    if (!LoadedDocument::verifyDelete(m_kind.identityTable(), m_kind.number, djh, listedIid, m_kind.noun))
        return false;
    // Nothing is committed here: after true the caller still has to call commit().
    remove(djh, rule);
    return true;
}

qint64 Posting::storedIdentity(const QString &djh) const
{
    return LoadedDocument::storedIdentity(m_kind.identityTable(), m_kind.number, djh);
}

QString Posting::claimNumber(const QString &djh, bool holdsLoaded, const std::function<QString()> &next,
                             QString *taken, qint64 loadedIid) const
{
    if (taken)
        taken->clear();
    // A loaded document returns before next is used, so taken stays empty for it.
    if (holdsLoaded) {
        LoadedDocument::verify(m_kind.identityTable(), m_kind.number, djh, loadedIid, m_kind.noun);
        return djh;
    }
    return SavePattern::claimFree(m_kind.identityTable(), m_kind.number, djh, next, taken);
}

bool Posting::hasStockRow(const QString &code) const
{
    return SavePattern::count(m_kind.stock->table, {{m_kind.stock->code, code}}) > 0;
}

QStringList Posting::missingStockRows(const QStringList &codes) const
{
    QStringList out;
    // The contains test comes first to spare a second query for a code already found missing: A,
    // B, A with only B stored gives just A.
    for (const QString &c : codes)
        if (!out.contains(c) && !hasStockRow(c))
            out << c;
    return out;
}

QList<StoredLine> Posting::takeBack(const QString &djh, TakeBack rule)
{
    if (!m_kind.stock)
        return {};
    // Read in full first: the updates run on other queries of the same connection.
    TDataSet *q = Query::open(dbhouse->qcx, QStringLiteral("select %1,%2 from %3 where %4= :djh order by iid")
                                                .arg(m_kind.lineCode, m_kind.lineQuantity, m_kind.lineTable, m_kind.number),
                              {{"djh", djh}});
    QList<StoredLine> lines;
    for (q->first(); !q->eof(); q->next()) {
        StoredLine l;
        l.code = q->fieldByName(m_kind.lineCode).asString();
        l.quantity = q->fieldByName(m_kind.lineQuantity).asFloat();
        // A stored 1.234 comes off as 1.23 under Cents and as 1.234 under Exact.
        l.takenBack = rule == TakeBack::Cents ? RoundToDigits(2, l.quantity) : l.quantity;
        lines << l;
    }
    q->close();
    for (const StoredLine &l : lines)
        add(l.code, -l.takenBack);
    return lines;
}

void Posting::deleteDocument(const QString &djh)
{
    for (const QString &table : m_kind.documentTables)
        SavePattern::remove(table, byNumber(m_kind, djh));
}

QList<StoredLine> Posting::remove(const QString &djh, TakeBack rule)
{
    // takeBack reads the line rows that deleteDocument removes, so swapping the two would leave
    // the totals unchanged.
    QList<StoredLine> lines = takeBack(djh, rule);
    deleteDocument(djh);
    return lines;
}

void Posting::ensureStockRow(const Line &line)
{
    if (hasStockRow(line.code))
        return;
    const StockTable &s = *m_kind.stock;
    SavePattern::Values row{{s.code, line.code}, {s.name, line.name}, {s.gg, line.gg}, {s.unit, line.unit}};
    // The totals start at 0 because add() computes total plus quantity in SQL, where NULL plus a
    // number stays NULL.
    for (const QString &t : s.totals)
        row << qMakePair(t, QVariant(0.0));
    SavePattern::insert(s.table, row);
}

void Posting::insertLine(const Line &line, MissingRow missing)
{
    // The stock row must exist before add() runs, because an update for an unknown code simply
    // matches no row.
    if (missing == MissingRow::Create)
        ensureStockRow(line);
    else if (!hasStockRow(line.code))
        throw DbError(QStringLiteral("No stock row of %1 in %2.").arg(line.code, m_kind.stock->table));
    // line.values is what is stored and line.quantity what moves the total; they must carry the
    // same quantity, because takeBack later subtracts the stored one.
    SavePattern::insert(m_kind.lineTable, line.values);
    add(line.code, line.quantity);
}

void Posting::insertLine(const SavePattern::Values &values, MissingRow missing)
{
    const StockTable &s = *m_kind.stock;
    Line line;
    // Columns are matched by name; one that matches none still reaches the line table through
    // values, and an absent quantity column leaves 0 to add.
    for (const auto &[column, value] : values) {
        if (column == m_kind.lineCode)
            line.code = value.toString();
        else if (column == m_kind.lineQuantity)
            line.quantity = value.toDouble();
        else if (column == s.name)
            line.name = value.toString();
        else if (column == s.gg)
            line.gg = value.toString();
        else if (column == s.unit)
            line.unit = value.toString();
    }
    line.values = values;
    insertLine(line, missing);
}

void Posting::add(const QString &code, double quantity)
{
    const StockTable &s = *m_kind.stock;
    // Table and column names go into the text, while quantity and code are bound. The database
    // adds to its current value, so calls accumulate: a total of 10, then -4 and 6, gives 12.
    Query::exec(dbhouse->qup, QStringLiteral("update %1 set %2=%2+ :t0 where  %3= :code").arg(s.table, m_kind.total, s.code),
                {{"t0", quantity}, {"code", code}});
}

void Posting::insert(const QString &table, const SavePattern::Values &values) { SavePattern::insert(table, values); }

int Posting::removeRows(const QString &table, const SavePattern::Key &key) { return SavePattern::remove(table, key); }

void Posting::commit() { m_tx->commit(); }

} // namespace StockPosting
