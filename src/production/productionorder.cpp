#include "production/productionorder.h"

#include "app/Global.h"
#include "common/codes.h"
#include "common/rounding.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/numformat.h"
#include "platform/report.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace ProductionOrder {

namespace {

const QString InsertBufferLine = QStringLiteral("insert into s_yhprkmxb(djh,drq,yhpmc,yhpgg,yhpbh,dw,dj,sl,je,bzsm) ");
const QString InsertBufferValues = QStringLiteral(" values(:djh,:drq,:yhpmc,:yhpgg,:yhpbh,:dw,:dj,:sl,:je,:bzsm) ");
const QString BufferTotalsSql = QStringLiteral("select sum(sl) as expr1001,sum(je) as expr1002  from s_yhprkmxb ");

// A number as the status bar shows it, read back: what the header stores as its total.
double shownNumber(double v)
{
    double out = 0;
    ParseDecimal(FormatGeneral(v), &out);
    return out;
}

// A number field of a read row; the message names the line when it is not a number.
double number(TDataSet *q, const char *field, int lineNo, const QString &title)
{
    try {
        return q->fieldByName(QLatin1String(field)).asFloat();
    } catch (const ConvertError &) {
        throw ConvertError(QStringLiteral("第 %1 行的%2“%3”不是有效的数字！")
                               .arg(lineNo)
                               .arg(title, q->fieldByName(QLatin1String(field)).asString()));
    }
}

// Other writers of the order headers and product stock rows wait until this transaction
// ends. SQLite already holds the database's write lock from the transaction's start.
void lockOrderTables(TConnection &conn)
{
    if (conn.engine() != DbEngine::PostgreSQL)
        return;
    // A lock statement cannot be prepared; it carries no values.
    QSqlQuery q(conn.database());
    if (!q.exec(QStringLiteral("lock table s_yhprkhzb, s_yhpkcb in share row exclusive mode")))
        throw DbError(q.lastError().text());
}

void addToStock(const QString &yhpbh, double quantity)
{
    TDataSet *q = dbhouse->qup;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("update s_yhpkcb set rksl=rksl+ :t0 where  yhpbh= :yhpbh   "));
    q->setParam(QStringLiteral("t0"), quantity);
    q->setParam(QStringLiteral("yhpbh"), yhpbh);
    q->execSql();
}

int countStored(const QString &djh)
{
    TDataSet *q = dbhouse->qcx;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select count(*) as expr1001 from s_yhprkhzb where djh= :djh  "));
    q->setParam(QStringLiteral("djh"), djh);
    q->open();
    const int n = int(q->fieldByName(QStringLiteral("expr1001")).asInteger());
    q->close();
    return n;
}

// The stored lines of an order: (code, quantity) in iid order.
QList<QPair<QString, double>> storedQuantities(const QString &djh)
{
    TDataSet *q = dbhouse->qcx;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select * from s_yhprkmxb where djh= :djh order by iid "));
    q->setParam(QStringLiteral("djh"), djh);
    q->open();
    QList<QPair<QString, double>> out;
    for (q->first(); !q->eof(); q->next())
        out << qMakePair(q->fieldByName(QStringLiteral("yhpbh")).asString(),
                         q->fieldByName(QStringLiteral("sl")).asFloat());
    q->close();
    return out;
}

void deleteStored(const QString &djh)
{
    TDataSet *q = dbhouse->qup;
    for (const QString &sql : {QStringLiteral("delete from s_yhprkmxb where djh= :djh "),
                               QStringLiteral("delete from s_yhprkhzb where djh= :djh ")}) {
        q->close();
        q->clearSql();
        q->addSql(sql);
        q->setParam(QStringLiteral("djh"), djh);
        q->execSql();
    }
}

// Creates the stock row of a product when there is none. The caller holds the lock.
void ensureStockRow(const Line &l)
{
    TDataSet *q = dbhouse->qcx;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral(" select count(*) as expr1001 from s_yhpkcb where yhpbh= :yhpbh  "));
    q->setParam(QStringLiteral("yhpbh"), l.yhpbh);
    q->open();
    const qint64 n = q->fieldByName(QStringLiteral("expr1001")).asInteger();
    q->close();
    if (n > 0)
        return;
    TDataSet *ins = dbhouse->qins;
    ins->close();
    ins->clearSql();
    ins->addSql(QStringLiteral("insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl)"));
    ins->addSql(QStringLiteral(" values(:yhpbh,:yhpmc,:yhpgg,:dw,:rksl,:cksl,:kcsl) "));
    ins->setParam(QStringLiteral("yhpbh"), l.yhpbh);
    ins->setParam(QStringLiteral("yhpmc"), l.yhpmc);
    ins->setParam(QStringLiteral("yhpgg"), l.yhpgg);
    ins->setParam(QStringLiteral("dw"), l.dw);
    ins->setParam(QStringLiteral("rksl"), 0.0);
    ins->setParam(QStringLiteral("cksl"), 0.0);
    ins->setParam(QStringLiteral("kcsl"), 0.0);
    ins->execSql();
}

void localExec(TDataSet *q, const QString &sql)
{
    q->close();
    q->clearSql();
    q->addSql(sql);
    q->execSql();
}

} // namespace

// ---------------------------------------------------------------- dates

QDate parseDateText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    QDate d;
    if (m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        throw ConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return d;
}

bool isDateText(const QString &text)
{
    try {
        parseDateText(text);
        return true;
    } catch (const ConvertError &) {
        return false;
    }
}

// ---------------------------------------------------------------- edit buffer

void clearBuffer() { localExec(dbhouse->qupbd, QStringLiteral("delete from s_yhprkmxb ")); }

void appendBlankLines(const QString &djh, int count)
{
    TDataSet *q = dbhouse->qinsbd;
    TTransaction tx(dbhouse->bdado);
    for (int i = 0; i < count; ++i) {
        q->close();
        q->clearSql();
        q->addSql(InsertBufferLine);
        q->addSql(InsertBufferValues);
        q->setParam(QStringLiteral("djh"), djh);
        q->setParamNull(QStringLiteral("drq"));
        for (const char *t : {"yhpmc", "yhpgg", "yhpbh", "dw", "bzsm"})
            q->setParam(QLatin1String(t), QStringLiteral(""));
        for (const char *n : {"dj", "sl", "je"})
            q->setParamNull(QLatin1String(n));
        q->execSql();
    }
    tx.commit();
}

void reopenBuffer()
{
    TDataSet *q = dbhouse->qrkbdyhp;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select * from s_yhprkmxb order by iid "));
    q->open();
}

Totals bufferTotals()
{
    TDataSet *q = dbhouse->qsumbd;
    q->close();
    q->clearSql();
    q->addSql(BufferTotalsSql);
    q->open();
    Totals t;
    t.quantity = q->fieldByName(QStringLiteral("expr1001")).asFloat();
    t.amount = q->fieldByName(QStringLiteral("expr1002")).asFloat();
    q->close();
    return t;
}

void dropBlankLines()
{
    TDataSet *q = dbhouse->qupbd;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("delete from s_yhprkmxb where sl= :sl "));
    q->setParam(QStringLiteral("sl"), 0);
    q->execSql();
    localExec(q, QStringLiteral("delete from s_yhprkmxb where  sl is null "));
}

int bufferLineCount()
{
    TDataSet *q = dbhouse->qcxbd;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select count(*) as expr1001 from s_yhprkmxb "));
    q->open();
    const int n = int(q->fieldByName(QStringLiteral("expr1001")).asInteger());
    q->close();
    return n;
}

QList<Line> readBufferLines()
{
    TDataSet *q = dbhouse->qcxbd;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select * from s_yhprkmxb  order by iid "));
    q->open();
    QList<Line> out;
    int no = 0;
    for (q->first(); !q->eof(); q->next()) {
        ++no;
        Line l;
        l.iid = int(q->fieldByName(QStringLiteral("iid")).asInteger());
        l.yhpmc = q->fieldByName(QStringLiteral("yhpmc")).asString();
        l.yhpgg = q->fieldByName(QStringLiteral("yhpgg")).asString();
        l.yhpbh = q->fieldByName(QStringLiteral("yhpbh")).asString();
        l.dw = q->fieldByName(QStringLiteral("dw")).asString();
        l.bzsm = q->fieldByName(QStringLiteral("bzsm")).asString();
        l.zdjh = q->fieldByName(QStringLiteral("zdjh")).asString();
        l.sl = number(q, "sl", no, QStringLiteral("数量"));
        l.dj = number(q, "dj", no, QStringLiteral("单价"));
        l.je = number(q, "je", no, QStringLiteral("金额"));
        out << l;
    }
    q->close();
    return out;
}

// ---------------------------------------------------------------- page keys

QString pageKey(const QString &djh, int page) { return djh + QLatin1Char('_') + QString::number(page); }

QStringList writePageKeys(const QString &djh)
{
    TDataSet *q = dbhouse->qupbd;
    TTransaction tx(dbhouse->bdado);
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("update s_yhprkmxb set zdjh= :zdjh "));
    q->setParam(QStringLiteral("zdjh"), QStringLiteral(""));
    q->execSql();

    TDataSet *r = dbhouse->qcxbd;
    r->close();
    r->clearSql();
    r->addSql(QStringLiteral("select iid from s_yhprkmxb order by iid "));
    r->open();
    QList<int> iids;
    for (r->first(); !r->eof(); r->next())
        iids << int(r->fieldByName(QStringLiteral("iid")).asInteger());
    r->close();

    QStringList keys;
    int page = 1, count = 0;
    for (int iid : iids) {
        const QString key = pageKey(djh, page);
        if (keys.isEmpty() || keys.last() != key)
            keys << key;
        q->close();
        q->clearSql();
        q->addSql(QStringLiteral("update s_yhprkmxb set zdjh= :zdjh where iid= :iid "));
        q->setParam(QStringLiteral("zdjh"), key);
        q->setParam(QStringLiteral("iid"), iid);
        q->execSql();
        if (++count == LinesPerPage) {
            ++page;
            count = 0;
        }
    }
    tx.commit();
    return keys;
}

// ---------------------------------------------------------------- printing

PrintCompany companyFromSettings()
{
    PrintCompany c;
    if (GlobalSettings) {
        c.gsmc = GlobalSettings->value(QStringLiteral("s_gsmc"));
        c.gsdh = GlobalSettings->value(QStringLiteral("s_gsdh"));
        c.gsdz = GlobalSettings->value(QStringLiteral("s_gsdz"));
    }
    return c;
}

QStringList fillPrintBuffers(const Header &h, const Totals &totals, const QString &operatorName,
                             const PrintCompany &company)
{
    const QDate drq = parseDateText(h.drq);
    dropBlankLines();
    readBufferLines();   // every number converts before the print buffers are touched
    QStringList keys = writePageKeys(h.djh);
    const QList<Line> lines = readBufferLines();
    // The keys in page order, whatever order the text of the keys gives.
    SortPageKeys(keys);

    TTransaction tx(dbhouse->bdado);
    localExec(dbhouse->qupbd, QStringLiteral("delete from tb_khb "));
    localExec(dbhouse->qupbd, QStringLiteral("delete from tb_mxb "));

    TDataSet *q = dbhouse->qinsbd;
    int ixh = 0;
    for (const Line &l : lines) {
        q->close();
        q->clearSql();
        q->addSql(QStringLiteral("insert into tb_mxb(ddbh,khbh,khmc,khdz,khpyzjh,lxr,lxdh,ywy,spbh,spmc,xhgg,sppyzjh,dw,ddsl,dj,ddje "));
        q->addSql(QStringLiteral(" ,czy,yjrq,drq,bzsm,yjsl,wjsl,ddzt,jhdj,zdjh,ixh,scrq,qx,qxdw,yxrq,ph,pzwh)"));
        q->addSql(QStringLiteral(" values(:ddbh,:khbh,:khmc,:khdz,:khpyzjh,:lxr,:lxdh,:ywy,:spbh,:spmc,:xhgg,:sppyzjh,:dw,:ddsl,:dj,:ddje"));
        q->addSql(QStringLiteral(",:czy,:yjrq,:drq,:bzsm,:yjsl,:wjsl,:ddzt,:jhdj,:zdjh,:ixh,:scrq,:qx,:qxdw,:yxrq,:ph,:pzwh )"));
        q->setParam(QStringLiteral("ddbh"), h.djh);
        q->setParam(QStringLiteral("khmc"), h.cgfs);
        for (const char *e : {"khbh", "khdz", "khpyzjh", "lxr", "lxdh", "ywy", "spbh", "sppyzjh", "ddzt", "qxdw", "ph", "pzwh"})
            q->setParam(QLatin1String(e), QStringLiteral(""));
        q->setParam(QStringLiteral("spmc"), l.yhpmc);
        q->setParam(QStringLiteral("xhgg"), l.yhpgg);
        q->setParam(QStringLiteral("dw"), l.dw);
        q->setParam(QStringLiteral("ddsl"), FormatGeneral(l.sl));
        q->setParam(QStringLiteral("dj"), l.dj);
        q->setParam(QStringLiteral("ddje"), FormatFixed2(l.je));
        q->setParam(QStringLiteral("czy"), operatorName);
        q->setParamNull(QStringLiteral("yjrq"));
        q->setParam(QStringLiteral("drq"), drq);
        q->setParam(QStringLiteral("bzsm"), l.bzsm);
        q->setParam(QStringLiteral("yjsl"), 0);
        q->setParam(QStringLiteral("wjsl"), 0);
        q->setParam(QStringLiteral("jhdj"), 0);
        q->setParam(QStringLiteral("zdjh"), l.zdjh);
        q->setParam(QStringLiteral("ixh"), ++ixh);
        q->setParamNull(QStringLiteral("scrq"));
        q->setParam(QStringLiteral("qx"), QStringLiteral("0"));
        q->setParamNull(QStringLiteral("yxrq"));
        q->execSql();
    }

    for (const QString &key : keys) {
        q->close();
        q->clearSql();
        q->addSql(QStringLiteral("insert into tb_khb(ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,ddsl,ddje,drq,czy,bzsm,htbh,ddzt,zdjh,jedx,gsmc,gsdh,gsdz)"));
        q->addSql(QStringLiteral(" values(:ddbh,:khbh,:khmc,:khdz,:pyzjh,:lxr,:lxdh,:ywy,:ddsl,:ddje,:drq,:czy,:bzsm,:htbh,:ddzt,:zdjh,:jedx,:gsmc,:gsdh,:gsdz)"));
        q->setParam(QStringLiteral("ddbh"), h.djh);
        q->setParam(QStringLiteral("khbh"), h.khbh);
        q->setParam(QStringLiteral("khmc"), h.khmc);
        for (const char *e : {"khdz", "pyzjh", "lxr", "lxdh", "htbh", "ddzt", "jedx"})
            q->setParam(QLatin1String(e), QStringLiteral(""));
        q->setParam(QStringLiteral("ywy"), h.cgfs);
        q->setParam(QStringLiteral("ddsl"), FormatGeneral(totals.quantity));
        q->setParam(QStringLiteral("ddje"), FormatFixed2(totals.amount));
        q->setParam(QStringLiteral("drq"), drq);
        q->setParam(QStringLiteral("czy"), operatorName);
        q->setParam(QStringLiteral("bzsm"), h.bzsm);
        q->setParam(QStringLiteral("zdjh"), key);
        q->setParam(QStringLiteral("gsmc"), company.gsmc);
        q->setParam(QStringLiteral("gsdh"), company.gsdh);
        q->setParam(QStringLiteral("gsdz"), company.gsdz);
        q->execSql();
    }
    tx.commit();
    dbhouse->qkh->close();
    dbhouse->qdd->close();
    return keys;
}

// ---------------------------------------------------------------- save and delete

SaveOutcome save(const Header &h, bool isNew, const QString &operatorName)
{
    SaveOutcome out;
    // Everything is converted before the first statement on the business database.
    const QDate drq = parseDateText(h.drq);
    dropBlankLines();
    const QList<Line> lines = readBufferLines();
    if (lines.isEmpty())
        return out;
    out.totals = bufferTotals();
    const double je = shownNumber(out.totals.amount);

    TConnection &conn = dbhouse->adoacccon;
    TTransaction tx(conn);
    lockOrderTables(conn);

    QString djh = h.djh;
    int n = countStored(djh);
    if (n > 0 && isNew) {
        // Another save took this number meanwhile: the new order gets a number of its own.
        out.takenNo = djh;
        out.renumbered = true;
        djh = NextProductionOrderNo();
        n = countStored(djh);
    }
    if (n > 0) {
        for (const auto &stored : storedQuantities(djh))
            addToStock(stored.first, -stored.second);
        deleteStored(djh);
    }

    TDataSet *ins = dbhouse->qins;
    for (const Line &l : lines) {
        ins->close();
        ins->clearSql();
        ins->addSql(QStringLiteral("insert into s_yhprkmxb(djh,drq,yhpmc,yhpgg,yhpbh,dw,dj,sl,je,bzsm,khbh,khmc) "));
        ins->addSql(QStringLiteral(" values(:djh,:drq,:yhpmc,:yhpgg,:yhpbh,:dw,:dj,:sl,:je,:bzsm,:khbh,:khmc)"));
        ins->setParam(QStringLiteral("djh"), djh);
        ins->setParam(QStringLiteral("drq"), drq);
        ins->setParam(QStringLiteral("yhpmc"), l.yhpmc);
        ins->setParam(QStringLiteral("yhpgg"), l.yhpgg);
        ins->setParam(QStringLiteral("yhpbh"), l.yhpbh);
        ins->setParam(QStringLiteral("dw"), l.dw);
        ins->setParam(QStringLiteral("dj"), l.dj);
        ins->setParam(QStringLiteral("sl"), l.sl);
        ins->setParam(QStringLiteral("je"), l.je);
        ins->setParam(QStringLiteral("bzsm"), l.bzsm);
        ins->setParam(QStringLiteral("khbh"), h.khbh);
        ins->setParam(QStringLiteral("khmc"), h.khmc);
        ins->execSql();
        ensureStockRow(l);
        addToStock(l.yhpbh, l.sl);
    }

    ins->close();
    ins->clearSql();
    ins->addSql(QStringLiteral("insert into s_yhprkhzb(djh,drq,cgfs,je,bzsm,czy,khbh,khmc) "));
    ins->addSql(QStringLiteral(" values(:djh,:drq,:cgfs,:je,:bzsm,:czy,:khbh,:khmc)"));
    ins->setParam(QStringLiteral("djh"), djh);
    ins->setParam(QStringLiteral("drq"), drq);
    ins->setParam(QStringLiteral("cgfs"), h.cgfs);
    ins->setParam(QStringLiteral("je"), je);
    ins->setParam(QStringLiteral("bzsm"), h.bzsm);
    ins->setParam(QStringLiteral("czy"), operatorName);
    ins->setParam(QStringLiteral("khbh"), h.khbh);
    ins->setParam(QStringLiteral("khmc"), h.khmc);
    ins->execSql();
    tx.commit();

    out.kind = n > 0 ? SaveOutcome::Replaced : SaveOutcome::Stored;
    out.djh = djh;
    return out;
}

void deleteOrder(const QString &djh)
{
    TConnection &conn = dbhouse->adoacccon;
    TTransaction tx(conn);
    lockOrderTables(conn);
    for (const auto &stored : storedQuantities(djh))
        addToStock(stored.first, -RoundToDigits(2, stored.second));
    deleteStored(djh);
    tx.commit();
}

// ---------------------------------------------------------------- list and detail query

double openOrderList(TDataSet *headers, const ListFilter &f)
{
    // Dates are converted before anything is reopened, so the grids keep their rows.
    QDate from, to;
    if (!f.from.isEmpty())
        from = parseDateText(f.from);
    if (!f.to.isEmpty())
        to = parseDateText(f.to);
    const QString like = QLatin1Char('%') + f.customer + QLatin1Char('%');
    auto prepare = [&](TDataSet *q, const QString &head) {
        q->close();
        q->clearSql();
        q->addSql(head);
        q->setParam(QStringLiteral("khbh"), like);
        q->setParam(QStringLiteral("khmc"), like);
        if (from.isValid()) {
            q->addSql(QStringLiteral(" and drq>= :rq0 "));
            q->setParam(QStringLiteral("rq0"), from);
        }
        if (to.isValid()) {
            q->addSql(QStringLiteral(" and drq<= :rq1 "));
            q->setParam(QStringLiteral("rq1"), to);
        }
    };
    TDataSet *sum = dbhouse->qsum;
    prepare(sum, QStringLiteral("select sum(je) as expr1001 from s_yhprkhzb where (khbh like :khbh or khmc like :khmc ) "));
    prepare(headers, QStringLiteral("select * from s_yhprkhzb where  (khbh like :khbh or khmc like :khmc ) "));
    headers->addSql(QStringLiteral(" order by djh "));
    headers->open();
    sum->open();
    const double total = sum->fieldByName(QStringLiteral("expr1001")).asFloat();
    sum->close();
    return total;
}

void openOrderLines(TDataSet *lines, const QString &djh)
{
    lines->close();
    lines->clearSql();
    lines->addSql(QStringLiteral("select * from s_yhprkmxb where djh= :djh order by iid "));
    lines->setParam(QStringLiteral("djh"), djh);
    lines->open();
}

Header loadOrderIntoBuffer(const QString &djh)
{
    TDataSet *q = dbhouse->qcx;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select * from s_yhprkmxb where djh= :djh order by iid "));
    q->setParam(QStringLiteral("djh"), djh);
    q->open();
    struct Stored {
        QString drq, yhpmc, yhpgg, yhpbh, dw, bzsm;
        double dj, sl, je;
    };
    QList<Stored> rows;
    for (q->first(); !q->eof(); q->next())
        rows << Stored{q->fieldByName(QStringLiteral("drq")).asString(), q->fieldByName(QStringLiteral("yhpmc")).asString(),
                       q->fieldByName(QStringLiteral("yhpgg")).asString(), q->fieldByName(QStringLiteral("yhpbh")).asString(),
                       q->fieldByName(QStringLiteral("dw")).asString(), q->fieldByName(QStringLiteral("bzsm")).asString(),
                       q->fieldByName(QStringLiteral("dj")).asFloat(), q->fieldByName(QStringLiteral("sl")).asFloat(),
                       q->fieldByName(QStringLiteral("je")).asFloat()};
    q->close();

    q->clearSql();
    q->addSql(QStringLiteral("select * from s_yhprkhzb where djh= :djh "));
    q->setParam(QStringLiteral("djh"), djh);
    q->open();
    Header h;
    h.djh = djh;
    if (!q->isEmpty()) {
        h.drq = q->fieldByName(QStringLiteral("drq")).asString().left(10);
        h.cgfs = q->fieldByName(QStringLiteral("cgfs")).asString();
        h.bzsm = q->fieldByName(QStringLiteral("bzsm")).asString();
        h.khbh = q->fieldByName(QStringLiteral("khbh")).asString();
        h.khmc = q->fieldByName(QStringLiteral("khmc")).asString();
    }
    q->close();

    TTransaction tx(dbhouse->bdado);
    clearBuffer();
    TDataSet *ins = dbhouse->qinsbd;
    for (const Stored &r : rows) {
        ins->close();
        ins->clearSql();
        ins->addSql(InsertBufferLine);
        ins->addSql(QStringLiteral(" values(:djh,:drq,:yhpmc,:yhpgg,:yhpbh,:dw,:dj,:sl,:je,:bzsm)"));
        ins->setParam(QStringLiteral("djh"), djh);
        if (r.drq.isEmpty())
            ins->setParamNull(QStringLiteral("drq"));
        else
            ins->setParam(QStringLiteral("drq"), r.drq.left(10));
        ins->setParam(QStringLiteral("yhpmc"), r.yhpmc);
        ins->setParam(QStringLiteral("yhpgg"), r.yhpgg);
        ins->setParam(QStringLiteral("yhpbh"), r.yhpbh);
        ins->setParam(QStringLiteral("dw"), r.dw);
        ins->setParam(QStringLiteral("dj"), r.dj);
        ins->setParam(QStringLiteral("sl"), r.sl);
        ins->setParam(QStringLiteral("je"), r.je);
        ins->setParam(QStringLiteral("bzsm"), r.bzsm);
        ins->execSql();
    }
    tx.commit();
    return h;
}

void openDetailQuery(TDataSet *q, const QString &from, const QString &to)
{
    QDate d0, d1;
    if (!from.isEmpty())
        d0 = parseDateText(from);
    if (!to.isEmpty())
        d1 = parseDateText(to);
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select * from s_yhprkmxb where 1=1 "));
    if (d0.isValid()) {
        q->addSql(QStringLiteral(" and drq>= :rq0 "));
        q->setParam(QStringLiteral("rq0"), d0);
    }
    if (d1.isValid()) {
        q->addSql(QStringLiteral(" and drq<= :rq1 "));
        q->setParam(QStringLiteral("rq1"), d1);
    }
    q->addSql(QStringLiteral(" order by djh "));
    q->open();
}

} // namespace ProductionOrder
