#include "picklists.h"

#include "data/dbware.h"
#include "masterdata/picklists/dcjsyxx.h"
#include "masterdata/picklists/dckh.h"
#include "masterdata/picklists/dcpjgys.h"
#include "masterdata/picklists/dcpjgys_sj.h"
#include "masterdata/picklists/dcyclxx.h"
#include "masterdata/picklists/dcyhpxx.h"
#include "masterdata/picklists/dczyxx.h"
#include "masterdata/picklists/picklistsearch.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"

namespace PickList {
namespace {
const QString NotFound = QStringLiteral("没有查询到您需要的记录！");

// Suppliers and drivers are rows of one table told apart by lx: "=" keeps the rows marked 供货商,
// "<>" keeps the others. A null lx matches neither, since an SQL comparison with null is not true.
// The operator goes into the statement text because only values can be bound, so kindOp must stay
// a constant of this code.
void fillParties(TDataSet *q, const QString &text, bool codeBegins, const char *kindOp)
{
    QString sql = QStringLiteral("select * from w_gysmcb where ");
    // The brackets are needed because "and" binds tighter than "or"; without them a matching name
    // would come back whatever its lx. With the text 12 and codeBegins, a row qualifies by a name
    // containing 12 or a code beginning with 12.
    sql += codeBegins ? QStringLiteral("(gysmc like :gysmc or gysbh like :gysbh)") : QStringLiteral("gysmc like :gysmc");
    sql += QStringLiteral(" and lx%1 :lx order by gysmc").arg(QLatin1String(kindOp));
    // The new statement starts without parameters, so this must come before the setParam() calls.
    setSearch(q, sql);
    q->setParam("gysmc", contains(text));
    if (codeBegins)
        q->setParam("gysbh", beginsWith(text));
    q->setParam("lx", QStringLiteral("供货商"));
    q->open();
}
} // namespace

void fillCustomers(TDataSet *q, const QString &text, bool byCode)
{
    setSearch(q, byCode ? QStringLiteral("select * from s_khmcb where khmc like :khmc or khbh like :khbh order by khmc")
                        : QStringLiteral("select * from s_khmcb where khmc like :khmc order by khmc"));
    q->setParam("khmc", contains(text));
    if (byCode)
        q->setParam("khbh", contains(text));
    q->open();
}

void fillMaterials(TDataSet *q, const QString &text, bool withStock)
{
    // With stock the row has only five fields, so asking the chosen row for another one gives an
    // empty text. The database computes kcsl2: rksl 100 and cksl 30 give 70.
    setSearch(q, withStock ? QStringLiteral("select yclbh,yclmc,yclgg,dw,(rksl-cksl) as kcsl2 from s_yclkcb"
                                            " where yclbh like :yclbh or yclmc like :yclmc order by yclbh,yclmc")
                           : QStringLiteral("select * from s_yclkcb where yclbh like :yclbh or yclmc like :yclmc"
                                            " order by yclbh,yclmc"));
    q->setParam("yclbh", contains(text));
    q->setParam("yclmc", contains(text));
    q->open();
}

void fillDriversOfKind(TDataSet *q, const QString &text, const QString &kind)
{
    setSearch(q, QStringLiteral("select * from w_gysmcb where gysmc like :gysmc and lx = :lx order by gysmc"));
    q->setParam("gysmc", contains(text));
    q->setParam("lx", kind);
    q->open();
}

void fillSuppliers(TDataSet *q, const QString &text, bool codeBegins) { fillParties(q, text, codeBegins, "="); }

void fillPaymentDrivers(TDataSet *q, const QString &text, bool codeBegins) { fillParties(q, text, codeBegins, "<>"); }

void fillSummaries(TDataSet *q, const QString &text)
{
    setSearch(q, QStringLiteral("select * from x_zyb where zymc like :zymc order by zymc"));
    q->setParam("zymc", contains(text));
    q->open();
}

std::optional<PickedRow> pickCustomer(QWidget *owner, const QString &text, bool byCode)
{
    fillCustomers(dbhouse->qdckh, text, byCode);
    TFormdckh pick(owner);
    // The row holds its own strings, so it stays usable after the query is closed and pick is
    // destroyed. Nothing found and nothing chosen look the same to the caller.
    return choose(&pick, NotFound);
}

std::optional<PickedRow> pickProduct(QWidget *owner, bool showStock)
{
    TFormdcyhpxx pick(owner);
    // Set before the window is shown, so the column does not appear or vanish in front of the
    // operator.
    pick.DBGrid1->setColumnVisible("kcsl2", showStock);
    return chooseSelfFilled(&pick);
}

std::optional<QList<QPair<QString, QVariant>>> pickProductLine(QWidget *owner, bool showStock)
{
    const std::optional<PickedRow> picked = pickProduct(owner, showStock);
    if (!picked)
        return std::nullopt;
    QList<QPair<QString, QVariant>> values;
    for (const char *f : {"yhpmc", "yhpgg", "yhpbh", "dw"})
        values.append({QLatin1String(f), picked->value(QLatin1String(f))});
    return values;
}

std::optional<PickedRow> pickMaterial(QWidget *owner, const QString &text, bool withStock)
{
    fillMaterials(dbhouse->qdcsp, text, withStock);
    TFormdcyclxx pick(owner);
    return choose(&pick, QStringLiteral("没有您需要查询的记录！"));
}

std::optional<PickedRow> pickDriverOfKind(QWidget *owner, const QString &text, const QString &kind, bool keepOpen)
{
    // Must be set before the window opens, because a further search inside the pick-list reads the
    // kind from here. The value stays set after the return.
    dbhouse->PickListKind = kind;
    fillDriversOfKind(dbhouse->qty, text, kind);
    TFormdcjsyxx pick(owner);
    return choose(&pick, NotFound, keepOpen);
}

std::optional<PickedRow> pickSupplier(QWidget *owner, const QString &text, bool codeBegins)
{
    fillSuppliers(dbhouse->qty, text, codeBegins);
    TFormdcpjgys pick(owner);
    return choose(&pick, NotFound);
}

std::optional<PickedRow> pickPaymentDriver(QWidget *owner, const QString &text, bool codeBegins)
{
    fillPaymentDrivers(dbhouse->qty, text, codeBegins);
    TFormdcpjgys_sj pick(owner);
    return choose(&pick, NotFound);
}

std::optional<QString> pickSummary(QWidget *owner, const QString &text)
{
    TDataSet *q = dbhouse->qzy;
    fillSummaries(q, text);
    // No row ends here without a message, unlike the other pick functions.
    if (q->isEmpty()) {
        q->close();
        return std::nullopt;
    }
    // A single match needs no choice: one row returns its zymc at once, while three rows go on to
    // the pick-list.
    if (q->recordCount() == 1)
        return q->fieldByName("zymc").asString();
    TFormdczyxx pick(owner);
    // The message is empty because the query is already known to hold rows.
    if (auto row = choose(&pick, QString()))
        return row->value("zymc");
    return std::nullopt;
}

} // namespace PickList
