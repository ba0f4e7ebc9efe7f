/*
 * Moves production orders between the local edit buffer, the print tables and the business
 * database. Buffer and print functions work on the local database through dbhouse's bd datasets;
 * save, deleteOrder and the lists use the business database, where the line table has the same
 * name as the buffer. A save converts the buffer, then in one locked transaction takes a stored
 * order's quantities off the stock, replaces its rows and adds the new quantities. Printing writes
 * page keys into the buffer and rebuilds tb_mxb and tb_khb from it. Datasets are shared, so rows
 * are copied into lists before further statements run.
 */
#include "production/productionorder.h"

#include "data/Global.h"
#include "common/codes.h"
#include "common/period.h"
#include "common/rounding.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/query.h"
#include "platform/numformat.h"
#include "platform/report.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ProductionOrder {

namespace {

const QString BufferTotalsSql = QStringLiteral("select sum(sl) as expr1001,sum(je) as expr1002  from s_yhprkmxb ");

using Query::exec;
// Only prepares the statement, so callers can still append SQL and set parameters before they open
// or execute it.
TDataSet *statement(TDataSet *q, const QString &sql, const Query::Params &params = {}) { return Query::prepare(q, sql, params); }
// The number of a one-row result (a count or a sum; NULL reads 0).
double single(TDataSet *q, const QString &sql, const Query::Params &params = {})
{
    return Query::scalar(q, sql, params).toDouble();
}

// A number as the status bar shows it, read back: what the header stores as its total.
double shownNumber(double v)
{
    // Going through the display text makes the stored header total equal to the number
    // FormatGeneral shows, without digits of the floating-point sum that the text leaves out.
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
        // The title and the field text go into one arg call, which replaces both places in a
        // single pass. A typed text such as "%3" is therefore shown as it is and not taken for a
        // placeholder.
        throw ConvertError(QStringLiteral("第 %1 行的%2“%3”不是有效的数字！")
                               .arg(lineNo)
                               .arg(title, q->fieldByName(QLatin1String(field)).asString()));
    }
}

// One line into the edit buffer; a blank line carries NULL in its date and numbers.
void insertBufferLine(const QString &djh, const QString &drq, const Line &l, bool blank)
{
    // The texts are bound here; the date and the numbers are bound below because they may have to
    // be NULL. For the numbers the blank flag decides, not the value: a stored line with price 0
    // keeps its 0, while a blank line gets NULL, which dropBlankLines later recognises in sl.
    TDataSet *q = statement(dbhouse->qinsbd,
                            QStringLiteral("insert into s_yhprkmxb(djh,drq,yhpmc,yhpgg,yhpbh,dw,dj,sl,je,bzsm) "),
                            {{"djh", djh}, {"yhpmc", l.yhpmc}, {"yhpgg", l.yhpgg}, {"yhpbh", l.yhpbh}, {"dw", l.dw},
                             {"bzsm", l.bzsm}});
    q->addSql(QStringLiteral(" values(:djh,:drq,:yhpmc,:yhpgg,:yhpbh,:dw,:dj,:sl,:je,:bzsm) "));
    if (drq.isEmpty())
        q->setParamNull(QStringLiteral("drq"));
    else
        q->setParam(QStringLiteral("drq"), drq);
    for (const auto &n : {std::pair<const char *, double>{"dj", l.dj}, {"sl", l.sl}, {"je", l.je}}) {
        if (blank)
            q->setParamNull(QLatin1String(n.first));
        else
            q->setParam(QLatin1String(n.first), n.second);
    }
    q->execSql();
}

// Other writers of the order headers and product stock rows wait until this transaction
// ends. SQLite already holds the database's write lock from the transaction's start.
void lockOrderTables(TConnection &conn)
{
    // PostgreSQL accepts a table lock only inside a transaction and holds it to the end, so save
    // and deleteOrder start theirs before calling this.
    if (conn.engine() != DbEngine::PostgreSQL)
        return;
    // A lock statement cannot be prepared; it carries no values.
    QSqlQuery q(conn.database());
    // This mode conflicts with itself and with the locks of insert, update and delete, but not
    // with plain selects, so lists can still be read during a save. The line table is not named
    // because save and deleteOrder take this lock before they touch it.
    if (!q.exec(QStringLiteral("lock table s_yhprkhzb, s_yhpkcb in share row exclusive mode")))
        throw DbError(q.lastError().text());
}

// The quantity is signed: positive for a saved line, negative to take a stored one back. The
// database adds it to the current value, so no total is read and written back here. An update that
// matches no row changes nothing, which is why save calls ensureStockRow before adding.
void addToStock(const QString &yhpbh, double quantity)
{
    exec(dbhouse->qup, QStringLiteral("update s_yhpkcb set rksl=rksl+ :t0 where  yhpbh= :yhpbh   "),
         {{"t0", quantity}, {"yhpbh", yhpbh}});
}

// Counts headers, not lines: an order counts as stored when its header row exists.
int countStored(const QString &djh)
{
    return int(single(dbhouse->qcx, QStringLiteral("select count(*) as expr1001 from s_yhprkhzb where djh= :djh  "),
                      {{"djh", djh}}));
}

// The stored lines of an order in iid order.
QList<Line> storedLines(const QString &djh, QStringList *dates = nullptr)
{
    // The whole result is copied and the dataset closed before returning, because qcx also serves
    // countStored, ensureStockRow and the header read of loadOrderIntoBuffer.
    TDataSet *q = statement(dbhouse->qcx, QStringLiteral("select * from s_yhprkmxb where djh= :djh order by iid "),
                            {{"djh", djh}});
    q->open();
    QList<Line> out;
    for (q->first(); !q->eof(); q->next()) {
        // iid and zdjh keep their defaults; the callers use neither.
        Line l;
        l.yhpmc = q->fieldByName(QStringLiteral("yhpmc")).asString();
        l.yhpgg = q->fieldByName(QStringLiteral("yhpgg")).asString();
        l.yhpbh = q->fieldByName(QStringLiteral("yhpbh")).asString();
        l.dw = q->fieldByName(QStringLiteral("dw")).asString();
        l.bzsm = q->fieldByName(QStringLiteral("bzsm")).asString();
        l.dj = q->fieldByName(QStringLiteral("dj")).asFloat();
        l.sl = q->fieldByName(QStringLiteral("sl")).asFloat();
        l.je = q->fieldByName(QStringLiteral("je")).asFloat();
        // One date is added per line, so dates and lines share their index. Ten characters are the
        // length of yyyy-MM-dd; a time part behind it is cut off, as in "2024-03-05 00:00:00",
        // which becomes "2024-03-05".
        if (dates)
            *dates << q->fieldByName(QStringLiteral("drq")).asString().left(10);
        out << l;
    }
    q->close();
    return out;
}

// Stock must be corrected before this call, since the quantities to take back are known only from
// the lines deleted here.
void deleteStored(const QString &djh)
{
    exec(dbhouse->qup, QStringLiteral("delete from s_yhprkmxb where djh= :djh "), {{"djh", djh}});
    exec(dbhouse->qup, QStringLiteral("delete from s_yhprkhzb where djh= :djh "), {{"djh", djh}});
}

// Creates the stock row of a product when there is none. The caller holds the lock.
void ensureStockRow(const Line &l)
{
    // Runs once per saved line. When a product stands on two lines, the second finds the row made
    // for the first, so its name, specification and unit come from the first line.
    if (single(dbhouse->qcx, QStringLiteral(" select count(*) as expr1001 from s_yhpkcb where yhpbh= :yhpbh  "),
               {{"yhpbh", l.yhpbh}}) > 0)
        return;
    // The row starts at zero because save adds the line's quantity right after; a quantity entered
    // here would count twice.
    TDataSet *q = statement(dbhouse->qins, QStringLiteral("insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl)"),
                            {{"yhpbh", l.yhpbh}, {"yhpmc", l.yhpmc}, {"yhpgg", l.yhpgg}, {"dw", l.dw},
                             {"rksl", 0.0}, {"cksl", 0.0}, {"kcsl", 0.0}});
    q->addSql(QStringLiteral(" values(:yhpbh,:yhpmc,:yhpgg,:dw,:rksl,:cksl,:kcsl) "));
    q->execSql();
}

} // namespace

// ---------------------------------------------------------------- edit buffer

void clearBuffer() { exec(dbhouse->qupbd, QStringLiteral("delete from s_yhprkmxb ")); }

void appendBlankLines(const QString &djh, int count)
{
    // One transaction makes the buffer receive either all the blank lines or none.
    TTransaction tx(dbhouse->bdado);
    for (int i = 0; i < count; ++i)
        insertBufferLine(djh, QString(), Line(), true);
    tx.commit();
}

// The grid order by iid is also the order in which readBufferLines numbers lines and writePageKeys
// fills pages.
void reopenBuffer() { statement(dbhouse->qrkbdyhp, QStringLiteral("select * from s_yhprkmxb order by iid "))->open(); }

Totals bufferTotals()
{
    // A sum over an empty table still gives one row, holding NULL, which reads as 0. The fields
    // can therefore be read without testing for a row.
    TDataSet *q = statement(dbhouse->qsumbd, BufferTotalsSql);
    q->open();
    Totals t;
    t.quantity = q->fieldByName(QStringLiteral("expr1001")).asFloat();
    t.amount = q->fieldByName(QStringLiteral("expr1002")).asFloat();
    q->close();
    return t;
}

void dropBlankLines()
{
    // Two statements are needed: in SQL a comparison with NULL is never true, so the first removes
    // only typed zeros and the second the lines whose quantity was never filled.
    exec(dbhouse->qupbd, QStringLiteral("delete from s_yhprkmxb where sl= :sl "), {{"sl", 0}});
    exec(dbhouse->qupbd, QStringLiteral("delete from s_yhprkmxb where  sl is null "));
}

int bufferLineCount() { return int(single(dbhouse->qcxbd, QStringLiteral("select count(*) as expr1001 from s_yhprkmxb "))); }

QList<Line> readBufferLines()
{
    TDataSet *q = statement(dbhouse->qcxbd, QStringLiteral("select * from s_yhprkmxb  order by iid "));
    q->open();
    QList<Line> out;
    int no = 0;
    for (q->first(); !q->eof(); q->next()) {
        // Counts rows in reading order from 1, for the error message. iid would not do, as it can
        // have gaps once lines are deleted.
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
    TTransaction tx(dbhouse->bdado);
    exec(dbhouse->qupbd, QStringLiteral("update s_yhprkmxb set zdjh= :zdjh "), {{"zdjh", QStringLiteral("")}});
    TDataSet *r = statement(dbhouse->qcxbd, QStringLiteral("select iid from s_yhprkmxb order by iid "));
    r->open();
    // The ids are collected and the query closed before the updates, so the table is not changed
    // under an open result.
    QList<int> iids;
    for (r->first(); !r->eof(); r->next())
        iids << int(r->fieldByName(QStringLiteral("iid")).asInteger());
    r->close();

    QStringList keys;
    int page = 1, count = 0;
    for (int iid : iids) {
        const QString key = pageKey(djh, page);
        // Keys arise only when a line is reached. After exactly 26 lines the page counter stands
        // at 3, but no third key is listed and no empty page is printed.
        if (keys.isEmpty() || keys.last() != key)
            keys << key;
        exec(dbhouse->qupbd, QStringLiteral("update s_yhprkmxb set zdjh= :zdjh where iid= :iid "), {{"zdjh", key}, {"iid", iid}});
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
    // A date that does not convert throws here, before the buffer or the print tables are changed.
    const QDate drq = ParseDateText(h.drq);
    dropBlankLines();
    readBufferLines();   // every number converts before the print buffers are touched
    // Keys are written only after the blank lines are gone, or blank lines would take up places on
    // the pages. The lines are then read a second time because the first reading does not hold the
    // new zdjh values.
    QStringList keys = writePageKeys(h.djh);
    const QList<Line> lines = readBufferLines();
    // The keys in page order, whatever order the text of the keys gives.
    SortPageKeys(keys);

    // Clearing and refilling belong to one transaction, so a failed insert does not leave half a
    // document in the print tables. When the buffer has no lines, both tables end up empty and the
    // key list is empty.
    TTransaction tx(dbhouse->bdado);
    exec(dbhouse->qupbd, QStringLiteral("delete from tb_khb "));
    exec(dbhouse->qupbd, QStringLiteral("delete from tb_mxb "));

    TDataSet *q = dbhouse->qinsbd;
    // Line numbers run through the whole order and do not restart on a new page: the first line of
    // page 2 is number 14.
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
        // Text columns without a source here get an empty text, while the dates without one are
        // set to NULL below.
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
        // This key ties the line to the tb_khb row of its page.
        q->setParam(QStringLiteral("zdjh"), l.zdjh);
        q->setParam(QStringLiteral("ixh"), ++ixh);
        q->setParamNull(QStringLiteral("scrq"));
        q->setParam(QStringLiteral("qx"), QStringLiteral("0"));
        q->setParamNull(QStringLiteral("yxrq"));
        q->execSql();
    }

    // Each page row repeats the full header, so every page can be printed with its own heading.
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
        // These are the totals of the whole order, the same on each page, not sums of the page's
        // lines.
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
    // Closed after the commit, so that rows fetched before the refill are not used again.
    dbhouse->qkh->close();
    dbhouse->qdd->close();
    return keys;
}

// ---------------------------------------------------------------- save and delete

SaveOutcome save(const Header &h, bool isNew, const QString &operatorName)
{
    SaveOutcome out;
    // Everything is converted before the first statement on the business database.
    const QDate drq = ParseDateText(h.drq);
    dropBlankLines();
    const QList<Line> lines = readBufferLines();
    // An order without lines writes nothing. The outcome goes back with its default kind, and no
    // transaction has been started on the business database.
    if (lines.isEmpty())
        return out;
    // Read after the blank lines are dropped, so the totals cover the same rows as the list above.
    out.totals = bufferTotals();
    const double je = shownNumber(out.totals.amount);

    TConnection &conn = dbhouse->adoacccon;
    TTransaction tx(conn);
    // The lock must come before the count. Otherwise two windows holding the same new number could
    // both count 0 and both insert it.
    lockOrderTables(conn);

    QString djh = h.djh;
    int n = countStored(djh);
    // With isNew false the stored order is the one being changed and is replaced below. If it was
    // deleted meanwhile, the count is 0, nothing is taken back and the order is inserted again
    // under its old number.
    if (n > 0 && isNew) {
        // Another save took this number meanwhile: the new order gets a number of its own.
        out.takenNo = djh;
        out.renumbered = true;
        djh = NextProductionOrderNo();
        // The count is taken again because the steps below and the outcome kind must refer to the
        // new number.
        n = countStored(djh);
    }
    // Replacing means undoing the old lines, then adding the new ones. With rksl at 100, a stored
    // quantity of 10 changed to 12 gives 90 here and 102 after the loop below. Products no longer
    // on the order are corrected by this step alone.
    if (n > 0) {
        for (const Line &stored : storedLines(djh))
            addToStock(stored.yhpbh, -stored.sl);
        deleteStored(djh);
    }

    TDataSet *ins = dbhouse->qins;
    for (const Line &l : lines) {
        ins->close();
        ins->clearSql();
        ins->addSql(QStringLiteral("insert into s_yhprkmxb(djh,drq,yhpmc,yhpgg,yhpbh,dw,dj,sl,je,bzsm,khbh,khmc) "));
        ins->addSql(QStringLiteral(" values(:djh,:drq,:yhpmc,:yhpgg,:yhpbh,:dw,:dj,:sl,:je,:bzsm,:khbh,:khmc)"));
        // The local djh is used, not h.djh, since the order may have been renumbered above.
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
        // The stock row must exist before the addition, or the update would match nothing and the
        // quantity would be lost.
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
    // The total as shownNumber reads it back, not the raw sum of the lines.
    ins->setParam(QStringLiteral("je"), je);
    ins->setParam(QStringLiteral("bzsm"), h.bzsm);
    ins->setParam(QStringLiteral("czy"), operatorName);
    ins->setParam(QStringLiteral("khbh"), h.khbh);
    ins->setParam(QStringLiteral("khmc"), h.khmc);
    ins->execSql();
    tx.commit();

    // n still holds the count from before the old rows were deleted, so it tells a replacement
    // from a first save.
    out.kind = n > 0 ? SaveOutcome::Replaced : SaveOutcome::Stored;
    out.djh = djh;
    return out;
}

void deleteOrder(const QString &djh)
{
    // The lock comes first, so the lines read are still the stored ones when their quantities are
    // taken back. A number that is not stored has no lines, and the deletes then match nothing.
    // Stock rows stay, even when their total returns to zero.
    TConnection &conn = dbhouse->adoacccon;
    TTransaction tx(conn);
    lockOrderTables(conn);
    for (const Line &stored : storedLines(djh))
        addToStock(stored.yhpbh, -RoundToDigits(2, stored.sl));
    deleteStored(djh);
    tx.commit();
}

// ---------------------------------------------------------------- list and detail query

double openOrderList(TDataSet *headers, const ListFilter &f)
{
    // Dates are converted before anything is reopened, so the grids keep their rows.
    const TPeriod p = PeriodOfTexts(f.from, f.to);
    // The customer text is searched anywhere in code or name: "12" becomes "%12%". An empty text
    // becomes "%%", which matches any value except NULL.
    const QString like = QLatin1Char('%') + f.customer + QLatin1Char('%');
    // The sum and the list must carry the same conditions, or the total shown would not belong to
    // the rows shown. The brackets keep the or together when the period condition is added behind
    // them.
    TDataSet *sum = statement(dbhouse->qsum, QStringLiteral("select sum(je) as expr1001 from s_yhprkhzb where (khbh like :khbh or khmc like :khmc ) "),
                              {{"khbh", like}, {"khmc", like}});
    AddPeriodCondition(sum, p);
    statement(headers, QStringLiteral("select * from s_yhprkhzb where  (khbh like :khbh or khmc like :khmc ) "),
              {{"khbh", like}, {"khmc", like}});
    AddPeriodCondition(headers, p);
    // The sort clause must stay last, after the period condition has been appended to the where
    // clause.
    headers->addSql(QStringLiteral(" order by djh "));
    headers->open();
    sum->open();
    const double total = sum->fieldByName(QStringLiteral("expr1001")).asFloat();
    sum->close();
    return total;
}

void openOrderLines(TDataSet *lines, const QString &djh)
{
    // The list window receives this function through its setup and calls it with the djh of an
    // order.
    statement(lines, QStringLiteral("select * from s_yhprkmxb where djh= :djh order by iid "), {{"djh", djh}})->open();
}

Header loadOrderIntoBuffer(const QString &djh)
{
    QStringList dates;
    // Lines and header are read completely before the buffer is cleared, so a failed read leaves
    // the buffer as it was.
    const QList<Line> lines = storedLines(djh, &dates);
    TDataSet *q = statement(dbhouse->qcx, QStringLiteral("select * from s_yhprkhzb where djh= :djh "), {{"djh", djh}});
    q->open();
    Header h;
    h.djh = djh;
    // Without a stored header only djh is filled; the other fields stay empty.
    if (!q->isEmpty()) {
        h.drq = q->fieldByName(QStringLiteral("drq")).asString().left(10);
        h.cgfs = q->fieldByName(QStringLiteral("cgfs")).asString();
        h.bzsm = q->fieldByName(QStringLiteral("bzsm")).asString();
        h.khbh = q->fieldByName(QStringLiteral("khbh")).asString();
        h.khmc = q->fieldByName(QStringLiteral("khmc")).asString();
    }
    q->close();

    // Clearing and copying are one transaction: the buffer holds either its former lines or the
    // complete order. The lines are inserted in stored order, each with the date of the same
    // index.
    TTransaction tx(dbhouse->bdado);
    clearBuffer();
    for (int i = 0; i < lines.size(); ++i)
        insertBufferLine(djh, dates[i], lines[i], false);
    tx.commit();
    return h;
}

void openDetailQuery(TDataSet *q, const QString &from, const QString &to)
{
    // The dates are converted before the query text is replaced, so a wrong date does not alter q
    // here.
    const TPeriod p = PeriodOfTexts(from, to);
    // The condition that is always true gives the period condition a where clause to extend, even
    // when neither date sets a bound.
    statement(q, QStringLiteral("select * from s_yhprkmxb where 1=1 "));
    AddPeriodCondition(q, p);
    q->addSql(QStringLiteral(" order by djh "));
    q->open();
}

} // namespace ProductionOrder
