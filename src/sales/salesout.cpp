#include "sales/salesout.h"

#include "common/codes.h"
#include "common/loadeddocument.h"
#include "common/numbertext.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/numformat.h"
#include "platform/query.h"
#include "documents/stockposting.h"
#include "documents/productlines.h"

namespace SalesOut {

namespace {

// A number as the window shows it, read back: what the header stores as its total.
double shownNumber(double v)
{
    double out = 0;
    ParseDecimal(FormatGeneral(v), &out);
    return out;
}

// The day of a document date (which may carry a time of day).
QDate dayOf(const QVariant &drq)
{
    return drq.typeId() == QMetaType::QDateTime ? drq.toDateTime().date() : drq.toDate();
}

// One line of the document, converted.
struct Line {
    QString yhpmc, yhpgg, yhpbh, dw, bzsm;
    double sl = 0, dj = 0, je = 0;
};

Line lineOf(const TBufferLine &b)
{
    Line l;
    l.yhpmc = b.text(QStringLiteral("yhpmc"));
    l.yhpgg = b.text(QStringLiteral("yhpgg"));
    l.yhpbh = b.text(QStringLiteral("yhpbh"));
    l.dw = b.text(QStringLiteral("dw"));
    l.bzsm = b.text(QStringLiteral("bzsm"));
    l.sl = b.number(QStringLiteral("sl"));
    l.dj = b.number(QStringLiteral("dj"));
    l.je = b.number(QStringLiteral("je"));
    return l;
}

// The iid of the document's receipt (the first by zddh), 0 when it has none.
qint64 findReceipt(const QString &djh, QString *zddh)
{
    TDataSet *q = Query::open(dbhouse->qcx,
                              QStringLiteral("select * from dd_hkb where qkdh= :qkdh and xh= :xh and bz= :bz  order by zddh,iid "),
                              {{"qkdh", djh}, {"xh", 1}, {"bz", ReceiptKind}});
    qint64 iid = 0;
    if (!q->isEmpty()) {
        q->first();
        iid = q->fieldByName(QStringLiteral("iid")).asInteger();
        *zddh = q->fieldByName(QStringLiteral("zddh")).asString();
    }
    q->close();
    return iid;
}

void insertFreight(StockPosting::Posting &post, const QString &djh, const QVariant &drq, const QString &cphm,
                   const QString &sjxm, double ysje, const QString &lx, const QString &names)
{
    post.insert(QStringLiteral("s_sjgzb"), {{"djh", djh}, {"drq", drq}, {"cphm", cphm}, {"sjxm", sjxm}, {"ysje", ysje},
                                            {"bzsm", QStringLiteral("")}, {"lx", lx}, {"yclmc", names}});
}

// The register code of a crane driver: that of the first register row with exactly that
// name (of any kind), the empty text when there is none.
QString craneDriverCode(const QString &name)
{
    TDataSet *q = Query::open(dbhouse->qy, QStringLiteral("select * from w_gysmcb where gysmc= :gysmc  order by iid "),
                              {{"gysmc", name}});
    QString code = QStringLiteral("");
    if (!q->isEmpty()) {
        q->first();
        code = q->fieldByName(QStringLiteral("gysbh")).asString();
    }
    q->close();
    return code;
}

QString numberText(const TDataSet *q, const char *field)
{
    return FormatGeneral(q->fieldByName(QLatin1String(field)).asFloat());
}

} // namespace

// ---------------------------------------------------------------- fields

TLineBufferSetup bufferSetup()
{
    // The lines of a sale are product lines as those of a production order, in a buffer
    // of their own.
    return productLineSetup(QStringLiteral("s_yhpckmxb"), dbhouse->qckbdyhp, QStringLiteral("销售单价"),
                            QStringLiteral("销售金额"));
}

const QList<AmountField> &amountFields()
{
    static const QList<AmountField> fields = {
        {QStringLiteral("sjyfje"), QStringLiteral("司机运费"), &Header::sjyfje},
        {QStringLiteral("khyfje"), QStringLiteral("客户运费"), &Header::khyfje},
        {QStringLiteral("qtje"), QStringLiteral("其他费用"), &Header::qtje},
        {QStringLiteral("zxsje"), QStringLiteral("销售金额"), &Header::zxsje},
        {QStringLiteral("hjje"), QStringLiteral("合计金额"), &Header::hjje},
        {QStringLiteral("yhje"), QStringLiteral("优惠金额"), &Header::yhje},
        {QStringLiteral("ysje"), QStringLiteral("应收金额"), &Header::ysje},
        {QStringLiteral("ssje"), QStringLiteral("实收金额"), &Header::ssje},
        {QStringLiteral("dzje"), QStringLiteral("吊装费用"), &Header::dzje},
    };
    return fields;
}

std::optional<std::pair<QString, QString>> amountRefusal(const Header &h)
{
    for (const AmountField &f : amountFields()) {
        const QString &text = h.*(f.text);
        const NumberText::Fault fault = NumberText::read(text, nullptr);
        if (fault != NumberText::Fault::None)
            return std::make_pair(f.column, NumberText::refusal(fault, f.caption, text.trimmed()));
    }
    return std::nullopt;
}

Amounts convertAmounts(const Header &h)
{
    if (auto refused = amountRefusal(h))
        throw ConvertError(refused->second);
    auto v = [](const QString &text) {
        double d = 0;
        NumberText::read(text, &d);
        return d;
    };
    Amounts a;
    a.sjyfje = v(h.sjyfje);
    a.khyfje = v(h.khyfje);
    a.dzje = v(h.dzje);
    a.qtje = v(h.qtje);
    a.zxsje = v(h.zxsje);
    a.hjje = v(h.hjje);
    a.yhje = v(h.yhje);
    a.ysje = v(h.ysje);
    a.ssje = v(h.ssje);
    return a;
}

QVariant documentDate(const QString &text) { return ParseDateTimeText(text); }

QStringList settlementMethods()
{
    return Query::column(dbhouse->qy, QStringLiteral("select * from  s_fzbz where bz= :bz order by nr "),
                         QStringLiteral("nr"), {{"bz", QStringLiteral("结算方式")}});
}

QString listDocumentNo()
{
    TDataSet *q = dbhouse->qrkhzcx;
    if (!q->active() || q->isEmpty() || q->fieldIndex(QStringLiteral("djh")) < 0)
        return QStringLiteral("");
    return q->fieldByName(QStringLiteral("djh")).asString();
}

// ---------------------------------------------------------------- arithmetic

std::optional<double> documentTotal(const QString &khyfje, const QString &qtje, const QString &zxsje, const QString &dzje)
{
    double sum = 0;
    for (const QString *t : {&khyfje, &qtje, &zxsje, &dzje}) {
        double v = 0;
        if (NumberText::read(*t, &v) != NumberText::Fault::None)
            return std::nullopt;
        sum += v;
    }
    return sum;
}

std::optional<double> receivable(const QString &hjje, const QString &yhje)
{
    double total = 0, discount = 0;
    if (NumberText::read(hjje, &total) != NumberText::Fault::None
        || NumberText::read(yhje, &discount) != NumberText::Fault::None)
        return std::nullopt;
    return total - discount;
}

QString productNames(const QStringList &names)
{
    QString out = QStringLiteral("");
    for (const QString &n : names)
        out += n + QLatin1Char(';');
    return out;
}

// ---------------------------------------------------------------- printing

TPrintMap printMap(const Header &h, double totalQuantity, const QString &operatorName, const PrintCompany &company)
{
    const QDate drq = dayOf(documentDate(h.drq));
    const Amounts a = convertAmounts(h);
    TPrintMap map;
    map.line = [=](const TBufferLine &l, const QString &zdjh, int ixh) {
        return PrintLineDefaults(h.djh, drq, operatorName, zdjh, ixh)
            .set(QStringLiteral("khmc"), h.lyr)
            .set(QStringLiteral("spbh"), l.text(QStringLiteral("yhpbh")))
            .set(QStringLiteral("spmc"), l.text(QStringLiteral("yhpmc")))
            .set(QStringLiteral("xhgg"), l.text(QStringLiteral("yhpgg")))
            .set(QStringLiteral("dw"), l.text(QStringLiteral("dw")))
            .set(QStringLiteral("ddsl"), FormatGeneral(l.number(QStringLiteral("sl"))))
            .set(QStringLiteral("dj"), FormatFixed2(l.number(QStringLiteral("dj"))))
            .set(QStringLiteral("ddje"), FormatFixed2(l.number(QStringLiteral("je"))))
            .set(QStringLiteral("bzsm"), l.text(QStringLiteral("bzsm")));
    };
    map.page = [=](const QString &zdjh) {
        return PrintPageDefaults(h.djh, drq, operatorName, zdjh)
            .set(QStringLiteral("khbh"), h.khbh)
            .set(QStringLiteral("khmc"), h.khmc)
            .set(QStringLiteral("khdz"), h.khdz)
            .set(QStringLiteral("lxdh"), h.lxdh)
            .set(QStringLiteral("ddsl"), FormatGeneral(totalQuantity))
            .set(QStringLiteral("bzsm"), h.bzsm)
            .set(QStringLiteral("gsmc"), company.gsmc)
            .set(QStringLiteral("gsdh"), company.gsdh)
            .set(QStringLiteral("gsdz"), company.gsdz)
            .set(QStringLiteral("sjdjh"), h.sjdjh)
            .set(QStringLiteral("sjyfje"), a.sjyfje)
            .set(QStringLiteral("khyfje"), a.khyfje)
            .set(QStringLiteral("dzsjxm"), h.dzsjxm)
            .set(QStringLiteral("cphm"), h.cphm)
            .set(QStringLiteral("sjxm"), h.sjxm)
            .set(QStringLiteral("sjdh"), h.sjdh)
            .set(QStringLiteral("dzje"), a.dzje)
            .set(QStringLiteral("qtje"), a.qtje)
            .set(QStringLiteral("hjje"), a.hjje)
            .set(QStringLiteral("yhje"), a.yhje)
            .set(QStringLiteral("ysje"), a.ysje)
            .set(QStringLiteral("ssje"), a.ssje);
    };
    return map;
}

// ---------------------------------------------------------------- save

namespace {
SaveOutcome postDocument(const Header &h, bool isNew, const QString &operatorName, const QVariant &drq, const QDate &receiptDay,
                         const Amounts &a, const QList<Line> &lines, const QStringList &names, double quantity)
{
    SaveOutcome out;
    // The headers, lines, freight rows, stock rows and money movements are held against
    // other writers until the document is stored.
    StockPosting::Posting post(StockPosting::salesOut());
    // A new document whose number another save took meanwhile gets one of its own; the
    // other document and its receipt stay as they are.
    const QString djh = post.claimNumber(h.djh, !isNew, [] { return NextSalesOutNo(); }, &out.takenNo, h.iid);
    out.renumbered = !out.takenNo.isEmpty();
    const bool stored = post.isStored(djh);
    QString receiptNo;
    const qint64 receiptIid = findReceipt(djh, &receiptNo);

    if (stored)
        post.remove(djh, StockPosting::TakeBack::Exact);   // lines, header and freight rows; not the receipt

    for (const Line &l : lines)
        post.insertLine({l.yhpbh, l.yhpmc, l.yhpgg, l.dw, l.sl,
                         {{"djh", djh}, {"drq", drq}, {"yhpmc", l.yhpmc}, {"yhpgg", l.yhpgg}, {"yhpbh", l.yhpbh},
                          {"dw", l.dw}, {"sl", l.sl}, {"bzsm", l.bzsm}, {"lyr", h.lyr}, {"dj", l.dj}, {"je", l.je},
                          {"khbh", h.khbh}, {"khmc", h.khmc}}},
                        StockPosting::MissingRow::Create);

    post.insert(QStringLiteral("s_yhpckhzb"),
                {{"djh", djh}, {"drq", drq}, {"lyr", h.lyr}, {"sl", quantity}, {"bzsm", h.bzsm}, {"khbh", h.khbh},
                 {"khmc", h.khmc}, {"lxdh", h.lxdh}, {"khdz", h.khdz}, {"cphm", h.cphm}, {"sjxm", h.sjxm},
                 {"sjdh", h.sjdh}, {"sjlxdz", h.sjlxdz}, {"sjyfje", a.sjyfje}, {"khyfje", a.khyfje},
                 {"dzsjxm", h.dzsjxm}, {"dzje", a.dzje}, {"qtje", a.qtje}, {"zxsje", a.zxsje}, {"hjje", a.hjje},
                 {"yhje", a.yhje}, {"ysje", a.ysje}, {"ssje", a.ssje}, {"jsfs", h.jsfs}, {"sjdjh", h.sjdjh},
                 {"czy", operatorName}});

    const QString yclmc = productNames(names);
    if (!h.cphm.isEmpty() && a.sjyfje != 0)
        insertFreight(post, djh, drq, h.cphm, h.sjxm, a.sjyfje, TransportDriver, yclmc);
    if (!h.dzsjxm.isEmpty() && a.dzje != 0)
        insertFreight(post, djh, drq, craneDriverCode(h.dzsjxm), h.dzsjxm, a.dzje, CraneDriver, yclmc);

    if (receiptIid > 0) {
        // Only the amount changes, also to 0; the receipt keeps its date, party and method.
        if (Query::exec(dbhouse->qup, QStringLiteral("update dd_hkb set hkje= :hkje where iid= :iid "),
                        {{"hkje", a.ssje}, {"iid", receiptIid}}) != 1)
            throw DbError(QStringLiteral("收款记录%1没有更新，销售单没有保存！").arg(receiptNo));
        out.receipt = SaveOutcome::ReceiptUpdated;
        out.receiptNo = receiptNo;
    } else if (a.ssje != 0) {
        // The number is drawn inside the transaction, which holds the money movements.
        const QString zddh = NextMoneyMovementNo();
        post.insert(QStringLiteral("dd_hkb"),
                    {{"zddh", zddh}, {"sgdh", QStringLiteral("")}, {"qkdh", djh}, {"zy", QStringLiteral("销售收款")},
                     {"hkje", a.ssje}, {"djrq", receiptDay}, {"khmc", h.khmc}, {"lxdh", h.lxdh}, {"bz", ReceiptKind},
                     {"czy", operatorName}, {"bzsm", QStringLiteral("收货款")}, {"khbh", h.khbh}, {"skfs", h.jsfs},
                     {"xh", 1}});
        out.receipt = SaveOutcome::ReceiptInserted;
        out.receiptNo = zddh;
    }
    out.iid = post.storedIdentity(djh);
    post.commit();

    out.kind = stored ? SaveOutcome::Replaced : SaveOutcome::Stored;
    out.djh = djh;
    out.lines = lines.size();
    out.quantity = quantity;
    return out;
}
} // namespace

SaveOutcome save(const Header &h, bool isNew, const QString &operatorName)
{
    // Everything is converted before the first statement on the business database, and
    // the edit buffer keeps its lines until the document is stored.
    const QVariant drq = documentDate(h.drq);
    const QDate receiptDay = dayOf(drq);
    const Amounts a = convertAmounts(h);
    TLineBuffer buffer(bufferSetup());
    QList<Line> lines;
    QStringList names;
    for (const TBufferLine &b : buffer.filledLines()) {
        lines << lineOf(b);
        names << lines.last().yhpmc;
    }
    double quantity = 0;
    for (const Line &l : lines)
        quantity += l.sl;
    quantity = NumberText::convert(shownNumber(quantity), QStringLiteral("总数量"));

    // A try that the engine ended over a conflict with another workstation left nothing
    // behind; the whole posting runs again.
    SaveOutcome out = retryOnContention(dbhouse->adoacccon, [&] {
        return postDocument(h, isNew, operatorName, drq, receiptDay, a, lines, names, quantity);
    });
    // Stored: a failure from here on is told, never taken for a save that did not happen.
    out.afterCommitError = buffer.dropBlankLinesAfterCommit();
    return out;
}

// ---------------------------------------------------------------- loading

Header loadIntoBuffer(const QString &djh)
{
    TDataSet *q = Query::open(dbhouse->qcx, QStringLiteral("select * from s_yhpckmxb where djh= :djh  order by iid "),
                              {{"djh", djh}});
    QList<TRowValues> rows;
    for (q->first(); !q->eof(); q->next()) {
        TRowValues r;
        r.set(QStringLiteral("djh"), djh);
        const QString day = q->fieldByName(QStringLiteral("drq")).asString().left(10);
        if (day.isEmpty())
            r.null({QStringLiteral("drq")});
        else
            r.set(QStringLiteral("drq"), day);
        for (const char *f : {"yhpmc", "yhpgg", "yhpbh", "dw"})
            r.set(QLatin1String(f), q->fieldByName(QLatin1String(f)).asString());
        r.set(QStringLiteral("sl"), q->fieldByName(QStringLiteral("sl")).asFloat());
        r.set(QStringLiteral("bzsm"), q->fieldByName(QStringLiteral("bzsm")).asString());
        r.set(QStringLiteral("dj"), q->fieldByName(QStringLiteral("dj")).asFloat());
        r.set(QStringLiteral("je"), q->fieldByName(QStringLiteral("je")).asFloat());
        rows << r;
    }
    q->close();

    Header h;
    h.djh = djh;
    h.iid = LoadedDocument::NothingStored;   // until the header is read
    Query::open(q, QStringLiteral("select * from s_yhpckhzb where djh= :djh "), {{"djh", djh}});
    if (!q->isEmpty()) {
        q->first();
        auto text = [q](const char *f) { return q->fieldByName(QLatin1String(f)).asString(); };
        h.iid = q->fieldByName(QStringLiteral("iid")).asInteger();
        h.drq = text("drq").left(10);
        h.bzsm = text("bzsm");
        h.khbh = text("khbh");
        h.khmc = text("khmc");
        h.lxdh = text("lxdh");
        h.khdz = text("khdz");
        h.cphm = text("cphm");
        h.sjxm = text("sjxm");
        h.sjdh = text("sjdh");
        h.sjlxdz = text("sjlxdz");
        h.dzsjxm = text("dzsjxm");
        h.jsfs = text("jsfs");
        h.sjdjh = text("sjdjh");
        h.sjyfje = numberText(q, "sjyfje");
        h.khyfje = numberText(q, "khyfje");
        h.dzje = numberText(q, "dzje");
        h.qtje = numberText(q, "qtje");
        h.zxsje = numberText(q, "zxsje");
        h.hjje = numberText(q, "hjje");
        h.yhje = numberText(q, "yhje");
        h.ysje = numberText(q, "ysje");
        h.ssje = numberText(q, "ssje");
    }
    q->close();

    // The lines and the blank lines after them replace the buffer in one transaction.
    const TLineBufferSetup setup = bufferSetup();
    for (int i = 0; i < BlankLines; ++i)
        rows << setup.blankLine(djh);
    TLineBuffer(setup).replaceLines(rows);
    return h;
}

} // namespace SalesOut
