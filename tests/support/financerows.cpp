/*
 * Writes rows straight into the business tables over the caller's connection: each inserting
 * function lists its columns and values, and one shared helper binds and executes them. Date texts
 * are turned into typed values by when() before the insert that needs them, so a mistyped date
 * throws with nothing written for that document. Registers are not consulted: the party names
 * stored in documents are a fixed prefix plus the code, so a document can exist without its
 * customer or supplier row. No transaction is opened here, so the rows of one document stand or
 * fall together only if the caller sees to it.
 */
#include "financerows.h"

#include "platform/dataset.h"

#include <QDateTime>
#include <stdexcept>

namespace FinanceRows {

namespace {
// An invalid QVariant means SQL NULL and is the one value sent through setParamNull(); an empty
// string is still a valid QVariant and is bound as a value.
void run(TConnection &c, const QString &sql, const QList<QPair<QString, QVariant>> &values)
{
    TDataSet q(QStringLiteral("financerows"), &c);
    q.setSql(sql);
    for (const auto &v : values) {
        if (v.second.isValid())
            q.setParam(v.first, v.second);
        else
            q.setParamNull(v.first);
    }
    q.execSql();
}
// Bound to the text columns that the callers of these functions cannot choose.
const QString E = QStringLiteral("");
} // namespace

QVariant when(const QString &text)
{
    // The length picks the type: "2024-03-05" has 10 characters and becomes a QDate, "2024-03-05
    // 15:30:00" has 19 and becomes a QDateTime.
    const QVariant v = text.size() > 10 ? QVariant(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                        : QVariant(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
    // fromString() does not fail on a bad text such as "2024-02-30", it returns an invalid date.
    // The QVariant around that date would still count as valid, so run() would not notice it
    // either.
    if (!(v.typeId() == QMetaType::QDate ? v.toDate().isValid() : v.toDateTime().isValid()))
        throw std::invalid_argument("not a fixture date: " + text.toStdString());
    return v;
}

void customer(TConnection &c, const QString &khbh, const QString &khmc)
{
    run(c, "insert into s_khmcb(khbh,khmc,lxr,lxdh,khdz,bzsm) values(:khbh,:khmc,:lxr,:lxdh,:khdz,:bzsm)",
        {{"khbh", khbh}, {"khmc", khmc}, {"lxr", E}, {"lxdh", E}, {"khdz", E}, {"bzsm", E}});
}

void gys(TConnection &c, const QString &gysbh, const QString &gysmc, const QString &lx)
{
    // A null lx has to become an empty QVariant here, since QVariant(lx) would be valid even for a
    // null string and run() would not take its NULL branch.
    run(c, "insert into w_gysmcb(gysbh,gysmc,pyzjh,lxr,lxdh,addr,bzsm,lx) values(:gysbh,:gysmc,:p,:lxr,:lxdh,:addr,:bzsm,:lx)",
        {{"gysbh", gysbh}, {"gysmc", gysmc}, {"p", E}, {"lxr", E}, {"lxdh", E}, {"addr", E}, {"bzsm", E},
         {"lx", lx.isNull() ? QVariant() : QVariant(lx)}});
}

void sale(TConnection &c, const QString &djh, const QString &drq, const QString &khbh, double ysje,
          const QStringList &products, const QString &bzsm)
{
    // Converted once and ahead of the loop, so that the lines and the header carry the same value
    // and a bad date leaves no lines behind.
    const QVariant d = when(drq);
    // Each line has quantity 1 and the whole ysje as its price and amount, not a share of it: ysje
    // 100 with two products gives two lines of 100 under a header of 100.
    for (const QString &p : products)
        run(c, "insert into s_yhpckmxb(djh,drq,yhpmc,yhpgg,yhpbh,dw,sl,bzsm,lyr,dj,je,khbh,khmc) "
               "values(:djh,:drq,:yhpmc,:yhpgg,:yhpbh,:dw,:sl,:bzsm,:lyr,:dj,:je,:khbh,:khmc)",
            {{"djh", djh}, {"drq", d}, {"yhpmc", p}, {"yhpgg", E}, {"yhpbh", "C0001"}, {"dw", "块"}, {"sl", 1.0},
             {"bzsm", E}, {"lyr", E}, {"dj", ysje}, {"je", ysje}, {"khbh", khbh}, {"khmc", "客户" + khbh}});
    // The header's sl is the number of products, which equals the sum of the line quantities, and
    // 0 for an empty list. zxsje, hjje and ysje all take the same amount while the other money
    // columns stay 0.
    run(c, "insert into s_yhpckhzb(djh,drq,lyr,sl,bzsm,khbh,khmc,lxdh,khdz,cphm,sjxm,sjdh,sjlxdz,sjyfje,khyfje,"
           "dzsjxm,dzje,qtje,zxsje,hjje,yhje,ysje,ssje,jsfs,sjdjh,czy) values(:djh,:drq,:lyr,:sl,:bzsm,:khbh,:khmc,"
           ":lxdh,:khdz,:cphm,:sjxm,:sjdh,:sjlxdz,:sjyfje,:khyfje,:dzsjxm,:dzje,:qtje,:zxsje,:hjje,:yhje,:ysje,:ssje,"
           ":jsfs,:sjdjh,:czy)",
        {{"djh", djh}, {"drq", d}, {"lyr", E}, {"sl", double(products.size())}, {"bzsm", bzsm}, {"khbh", khbh},
         {"khmc", "客户" + khbh}, {"lxdh", E}, {"khdz", E}, {"cphm", E}, {"sjxm", E}, {"sjdh", E}, {"sjlxdz", E},
         {"sjyfje", 0.0}, {"khyfje", 0.0}, {"dzsjxm", E}, {"dzje", 0.0}, {"qtje", 0.0}, {"zxsje", ysje},
         {"hjje", ysje}, {"yhje", 0.0}, {"ysje", ysje}, {"ssje", 0.0}, {"jsfs", "现金"}, {"sjdjh", E}, {"czy", "admin"}});
}

void purchase(TConnection &c, const QString &djh, const QString &drq, const QString &gysbh, double sl, double dj,
              const QString &yclmc, const QString &yclgg, const QString &dw, const QString &bzsm)
{
    const QVariant d = when(drq);
    // je is worked out from the arguments, so sl 2.5 at dj 400 stores 1000.
    run(c, "insert into s_yclrkb(djh,drq,cgr,gysbh,gysmc,yclbh,yclmc,yclgg,dw,sl,dj,je,cphm,sjxm,ysdj,ysje,czy,bzsm) "
           "values(:djh,:drq,:cgr,:gysbh,:gysmc,:yclbh,:yclmc,:yclgg,:dw,:sl,:dj,:je,:cphm,:sjxm,:ysdj,:ysje,:czy,:bzsm)",
        {{"djh", djh}, {"drq", d}, {"cgr", E}, {"gysbh", gysbh}, {"gysmc", "供货商" + gysbh}, {"yclbh", "L0001"},
         {"yclmc", yclmc}, {"yclgg", yclgg}, {"dw", dw}, {"sl", sl}, {"dj", dj}, {"je", sl * dj}, {"cphm", E},
         {"sjxm", E}, {"ysdj", 0.0}, {"ysje", 0.0}, {"czy", "admin"}, {"bzsm", bzsm}});
    // Tied to the purchase by the same djh and drq. It leaves lx and bzsm out, so these take the
    // table's defaults, whereas freight() fills both in the same table.
    run(c, "insert into s_sjgzb(djh,drq,gysbh,gysmc,yclbh,yclmc,yclgg,dw,cphm,sjxm,ysdj,ysje,sl) "
           "values(:djh,:drq,:gysbh,:gysmc,:yclbh,:yclmc,:yclgg,:dw,:cphm,:sjxm,:ysdj,:ysje,:sl)",
        {{"djh", djh}, {"drq", d}, {"gysbh", gysbh}, {"gysmc", "供货商" + gysbh}, {"yclbh", "L0001"},
         {"yclmc", yclmc}, {"yclgg", yclgg}, {"dw", dw}, {"cphm", E}, {"sjxm", E}, {"ysdj", 0.0}, {"ysje", 0.0},
         {"sl", sl}});
}

void freight(TConnection &c, const QString &djh, const QString &drq, const QString &cphm, double ysje,
             const QString &lx, const QString &yclmc, const QString &bzsm)
{
    run(c, "insert into s_sjgzb(djh,drq,cphm,sjxm,ysje,bzsm,lx,yclmc) values(:djh,:drq,:cphm,:sjxm,:ysje,:bzsm,:lx,:yclmc)",
        {{"djh", djh}, {"drq", when(drq)}, {"cphm", cphm}, {"sjxm", "司机" + cphm}, {"ysje", ysje}, {"bzsm", bzsm},
         {"lx", lx}, {"yclmc", yclmc}});
}

void movement(TConnection &c, const QString &zddh, const QString &djrq, const QString &khbh, const QString &bz,
              double hkje, const QString &zy, const QString &sjlx)
{
    // Both lists are left without their closing bracket so that an optional column can be added to
    // each; they must stay in step with v.
    QString sql = "insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs";
    QString values = " values(:zddh,:sgdh,:qkdh,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:bz,:bzsm,:khbh,:skfs";
    QList<QPair<QString, QVariant>> v{{"zddh", zddh}, {"sgdh", E},  {"qkdh", E},      {"zy", zy},   {"hkje", hkje},
                                      {"djrq", when(djrq)}, {"czy", "admin"}, {"lxdh", E}, {"khmc", "往来" + khbh},
                                      {"bz", bz},     {"bzsm", E},  {"khbh", khbh},   {"skfs", E}};
    // A null sjlx leaves the column out and the table's default applies, unlike gys(), which
    // writes an explicit NULL. An empty but non-null text is stored as given.
    if (!sjlx.isNull()) {
        sql += ",sjlx";
        values += ",:sjlx";
        v.append({"sjlx", sjlx});
    }
    run(c, sql + ")" + values + ")", v);
}

} // namespace FinanceRows
