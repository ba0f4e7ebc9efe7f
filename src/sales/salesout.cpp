#include "sales/salesout.h"

#include "common/codes.h"
#include "common/numbertext.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/numformat.h"
#include "platform/query.h"
#include "documents/stockposting.h"
#include "documents/productlines.h"
#include "documents/windowfields.h"

namespace SalesOut {

namespace {

const QString PriceCaption = QStringLiteral("销售单价");
const QString AmountCaption = QStringLiteral("销售金额");

// The day of a document date (which may carry a time of day).
QDate dayOf(const QVariant &drq)
{
    // A value with a time, say 14:30, is reduced to its calendar day; a value that holds no date
    // gives an invalid QDate.
    return drq.typeId() == QMetaType::QDateTime ? drq.toDateTime().date() : drq.toDate();
}

// The header's stored values, every field converted in the order of the description (the
// date first, then the amounts); an amount is converted as typed without the blanks around
// it, so that its refusal names it as the window's check does.
SavePattern::Values storedValues(Header h)
{
    for (const AmountField &f : amountFields())
        h.*(f.text) = (h.*(f.text)).trimmed();
    return Describe::values(headerFields(), h);
}

// What the line's print row shows, beyond the document's number, date and operator.
const PrintFields<Header> &linePrint()
{
    static const PrintFields<Header> f = productLinePrint<Header>() + PrintFields<Header>{
        {QStringLiteral("khmc"), &Header::lyr},
        {QStringLiteral("spbh"), nullptr, QStringLiteral("yhpbh")},
        {QStringLiteral("dj"), nullptr, QStringLiteral("dj"), PrintFormat::Fixed2},
    };
    return f;
}

// The header fields a page's print row shows, each under its own column.
const PrintFields<Header> &pagePrint()
{
    static const PrintFields<Header> f = Describe::printedByColumn(
        headerFields(), {QStringLiteral("khbh"), QStringLiteral("khmc"), QStringLiteral("khdz"), QStringLiteral("lxdh"),
                         QStringLiteral("bzsm"), QStringLiteral("sjdjh"), QStringLiteral("sjyfje"), QStringLiteral("khyfje"),
                         QStringLiteral("dzsjxm"), QStringLiteral("cphm"), QStringLiteral("sjxm"), QStringLiteral("sjdh"),
                         QStringLiteral("dzje"), QStringLiteral("qtje"), QStringLiteral("hjje"), QStringLiteral("yhje"),
                         QStringLiteral("ysje"), QStringLiteral("ssje")});
    return f;
}

// The iid of the document's receipt (the first by zddh), 0 when it has none.
qint64 findReceipt(const QString &djh, QString *zddh)
{
    // The three conditions match the qkdh, xh and bz that save writes into a new receipt. If one
    // side changed alone, saving a document again would miss its receipt and insert a second one.
    TDataSet *q = Query::open(dbhouse->qcx,
                              QStringLiteral("select * from dd_hkb where qkdh= :qkdh and xh= :xh and bz= :bz  order by zddh,iid "),
                              {{"qkdh", djh}, {"xh", 1}, {"bz", ReceiptKind}});
    qint64 iid = 0;
    if (!q->isEmpty()) {
        q->first();
        // The number is handed out only together with a row found; without one the caller's text
        // stays as it was and the result 0 tells save to insert.
        iid = q->fieldByName(QStringLiteral("iid")).asInteger();
        *zddh = q->fieldByName(QStringLiteral("zddh")).asString();
    }
    q->close();
    return iid;
}

// The row goes through the posting, so it is rolled back with the rest of the document. lx tells
// the transport row from the crane row, and ysje is the amount for that driver.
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
    // The code found here goes into cphm of the crane driver's freight row, the column that holds
    // the plate number in a transport row. An unknown driver still gets a row, with an empty code.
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

} // namespace

// ---------------------------------------------------------------- fields

TLineBufferSetup bufferSetup()
{
    // The lines of a sale are product lines as those of a production order, in a buffer
    // of their own.
    return productLineSetup(QStringLiteral("s_yhpckmxb"), dbhouse->qckbdyhp, PriceCaption, AmountCaption);
}

const DocumentFields<Header> &headerFields()
{
    static const DocumentFields<Header> f = {
        WindowFields::date(&Header::drq, FieldKind::DateTime),
        WindowFields::remark(&Header::bzsm),
        WindowFields::number(QStringLiteral("销售单号"), &Header::djh),
        WindowFields::customerCode(&Header::khbh),
        WindowFields::customerName(&Header::khmc),
        {QStringLiteral("lxdh"), QStringLiteral("客户联系电话"), FieldKind::Text, QStringLiteral("Edit19"), &Header::lxdh},
        {QStringLiteral("khdz"), QStringLiteral("客户联系地址"), FieldKind::Text, QStringLiteral("Edit22"), &Header::khdz},
        {QStringLiteral("cphm"), QStringLiteral("车牌号码"), FieldKind::Text, QStringLiteral("Edit23"), &Header::cphm},
        {QStringLiteral("sjxm"), QStringLiteral("司机姓名"), FieldKind::Text, QStringLiteral("Edit24"), &Header::sjxm},
        {QStringLiteral("sjdh"), QStringLiteral("司机电话"), FieldKind::Text, QStringLiteral("Edit25"), &Header::sjdh},
        {QStringLiteral("sjlxdz"), QStringLiteral("司机地址"), FieldKind::Text, QStringLiteral("Edit26"), &Header::sjlxdz},
        {QStringLiteral("sjyfje"), QStringLiteral("司机运费"), FieldKind::Number, QStringLiteral("Edit27"), &Header::sjyfje},
        {QStringLiteral("khyfje"), QStringLiteral("客户运费"), FieldKind::Number, QStringLiteral("Edit28"), &Header::khyfje},
        {QStringLiteral("dzsjxm"), QStringLiteral("吊车司机"), FieldKind::Text, QStringLiteral("Edit29"), &Header::dzsjxm},
        {QStringLiteral("qtje"), QStringLiteral("其他费用"), FieldKind::Number, QStringLiteral("Edit30"), &Header::qtje},
        {QStringLiteral("zxsje"), QStringLiteral("销售金额"), FieldKind::Number, QStringLiteral("Edit31"), &Header::zxsje},
        {QStringLiteral("hjje"), QStringLiteral("合计金额"), FieldKind::Number, QStringLiteral("Edit32"), &Header::hjje},
        {QStringLiteral("yhje"), QStringLiteral("优惠金额"), FieldKind::Number, QStringLiteral("Edit33"), &Header::yhje},
        {QStringLiteral("ysje"), QStringLiteral("应收金额"), FieldKind::Number, QStringLiteral("Edit34"), &Header::ysje},
        {QStringLiteral("ssje"), QStringLiteral("实收金额"), FieldKind::Number, QStringLiteral("Edit36"), &Header::ssje},
        {QStringLiteral("dzje"), QStringLiteral("吊装费用"), FieldKind::Number, QStringLiteral("Edit37"), &Header::dzje},
        {QStringLiteral("jsfs"), QStringLiteral("付款方式"), FieldKind::Text, QStringLiteral("cbfkfs"), &Header::jsfs},
        {QStringLiteral("sjdjh"), QStringLiteral("收据编号"), FieldKind::Text, QStringLiteral("Edit35"), &Header::sjdjh},
        {QStringLiteral("lyr"), QStringLiteral("领用人"), FieldKind::Text, QStringLiteral("Edit17"), &Header::lyr},
    };
    return f;
}

const QList<LineColumn> &lineColumns()
{
    static const QList<LineColumn> c = productLineColumns(FieldKind::Text, PriceCaption, AmountCaption);
    return c;
}

const QList<AmountField> &amountFields()
{
    static const QList<AmountField> fields = [] {
        QList<AmountField> out;
        for (const DocumentField<Header> &f : headerFields())
            if (f.kind == FieldKind::Number)
                out.append({f.column, f.caption, f.text});
        return out;
    }();
    return fields;
}

std::optional<std::pair<QString, QString>> amountRefusal(const Header &h)
{
    for (const AmountField &f : amountFields()) {
        const QString &text = h.*(f.text);
        // The null target asks for the check alone; the value is read later by convertAmounts.
        const NumberText::Fault fault = NumberText::read(text, nullptr);
        if (fault != NumberText::Fault::None)
            return std::make_pair(f.column, NumberText::refusal(fault, f.caption, text.trimmed()));
    }
    return std::nullopt;
}

QStringList settlementMethods()
{
    return Query::column(dbhouse->qy, QStringLiteral("select * from  s_fzbz where bz= :bz order by nr "),
                         QStringLiteral("nr"), {{"bz", QStringLiteral("结算方式")}});
}

QString listDocumentNo()
{
    TDataSet *q = dbhouse->qrkhzcx;
    // The order of the tests matters: a closed query has no rows or fields to ask, and an empty
    // one has no current row. The column test covers a result without djh.
    if (!q->active() || q->isEmpty() || q->fieldIndex(QStringLiteral("djh")) < 0)
        return QStringLiteral("");
    return q->fieldByName(QStringLiteral("djh")).asString();
}

// ---------------------------------------------------------------- arithmetic

std::optional<double> documentTotal(const QString &khyfje, const QString &qtje, const QString &zxsje, const QString &dzje)
{
    double sum = 0;
    // With 100, 20, 3000 and 500 the total is 3620. The driver's freight 司机运费 is not among the
    // four, so it never raises what the customer pays. One unreadable text gives no total at all,
    // not a partial sum.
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
    // A total of 3620 with a discount of 20 leaves 3600. There is no lower limit, so a discount
    // above the total gives a negative amount.
    return total - discount;
}

// Lines named A and B give "A;B;", with the separator after the last name too. Names are not
// merged, so a product on two lines appears twice; no lines give an empty text, not a null one.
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
    const QDate drq = dayOf(Describe::valueOf(storedValues(h), QStringLiteral("drq")));
    return Describe::printMap(h, h.djh, drq, operatorName, linePrint(), pagePrint(), [=](TRowValues &row) {
        company.into(row.set(QStringLiteral("ddsl"), FormatGeneral(totalQuantity)));
    });
}

// ---------------------------------------------------------------- save

namespace {

// The receipt of the amount received: the document's receipt gets it (only the amount
// changes, also to 0; the receipt keeps its date, party and method), or without one a new
// receipt is inserted when the amount is not 0. Found and written inside the posting.
void writeReceipt(SaveOutcome &out, StockPosting::Posting &post, const QString &djh, const Header &h, double ssje,
                  const QDate &receiptDay, const QString &operatorName)
{
    QString receiptNo;
    if (const qint64 receiptIid = findReceipt(djh, &receiptNo); receiptIid > 0) {
        if (Query::exec(dbhouse->qup, QStringLiteral("update dd_hkb set hkje= :hkje where iid= :iid "),
                        {{"hkje", ssje}, {"iid", receiptIid}}) != 1)
            throw DbError(QStringLiteral("收款记录%1没有更新，销售单没有保存！").arg(receiptNo));
        out.receipt = SaveOutcome::ReceiptUpdated;
        out.receiptNo = receiptNo;
    } else if (ssje != 0) {
        // The number is drawn inside the transaction, which holds the money movements.
        const QString zddh = NextMoneyMovementNo();
        post.insert(QStringLiteral("dd_hkb"),
                    {{"zddh", zddh}, {"sgdh", QStringLiteral("")}, {"qkdh", djh}, {"zy", QStringLiteral("销售收款")},
                     {"hkje", ssje}, {"djrq", receiptDay}, {"khmc", h.khmc}, {"lxdh", h.lxdh}, {"bz", ReceiptKind},
                     {"czy", operatorName}, {"bzsm", QStringLiteral("收货款")}, {"khbh", h.khbh}, {"skfs", h.jsfs},
                     {"xh", 1}});
        out.receipt = SaveOutcome::ReceiptInserted;
        out.receiptNo = zddh;
    }
}

} // namespace

SaveOutcome save(const Header &h, bool isNew, const QString &operatorName)
{
    // Everything is converted before the first statement on the business database, and
    // the edit buffer keeps its lines until the document is stored.
    const SavePattern::Values header = storedValues(h);
    const QVariant drq = Describe::valueOf(header, QStringLiteral("drq"));
    auto amount = [&header](const char *column) { return Describe::valueOf(header, QLatin1String(column)).toDouble(); };
    TLineBuffer buffer(bufferSetup());
    const QList<TBufferLine> lines = buffer.filledLines();
    QStringList names;
    double quantity = 0;
    for (const TBufferLine &l : lines) {
        names << l.text(QStringLiteral("yhpmc"));
        quantity += l.number(QStringLiteral("sl"));
    }
    quantity = NumberText::convert(ShownNumber(quantity), QStringLiteral("总数量"));
    const QString yclmc = productNames(names);

    // The headers, lines, freight rows, stock rows and money movements are held against
    // other writers until the document is stored; a new document whose number another
    // save took meanwhile gets one of its own (the other document and its receipt stay as
    // they are). The stored version's lines, header and freight rows are taken back and
    // deleted, not its receipt.
    SaveOutcome out;
    DocumentSave::Store(out, buffer, StockPosting::salesOut(), h.djh, isNew, h.iid, [] { return NextSalesOutNo(); },
                        [&](StockPosting::Posting &post, const QString &djh) {
        // A try run again over a conflict starts from nothing: what an ended try found of
        // the receipt is forgotten.
        out.receipt = SaveOutcome::NoReceipt;
        out.receiptNo.clear();
        for (const TBufferLine &l : lines)
            post.insertLine(Describe::with(Describe::lineValues(lineColumns(), l),
                                           {{"djh", djh}, {"drq", drq}, {"lyr", h.lyr}, {"khbh", h.khbh}, {"khmc", h.khmc}}),
                            StockPosting::MissingRow::Create);
        post.insert(QStringLiteral("s_yhpckhzb"), Describe::with(header, {{"djh", djh}, {"sl", quantity}, {"czy", operatorName}}));
        if (!h.cphm.isEmpty() && amount("sjyfje") != 0)
            insertFreight(post, djh, drq, h.cphm, h.sjxm, amount("sjyfje"), TransportDriver, yclmc);
        if (!h.dzsjxm.isEmpty() && amount("dzje") != 0)
            insertFreight(post, djh, drq, craneDriverCode(h.dzsjxm), h.dzsjxm, amount("dzje"), CraneDriver, yclmc);
        writeReceipt(out, post, djh, h, amount("ssje"), dayOf(drq), operatorName);
    });
    out.lines = lines.size();
    out.quantity = quantity;
    return out;
}

// ---------------------------------------------------------------- loading

Header loadIntoBuffer(const QString &djh)
{
    QList<TRowValues> rows = Describe::storedLineRows(QStringLiteral("s_yhpckmxb"), djh, lineColumns());
    Header h;
    h.iid = Describe::readStoredRow(QStringLiteral("s_yhpckhzb"), djh,
                                    [&](const TDataSet *row) { h = Describe::fromRow(headerFields(), row, h); });
    h.djh = djh;
    h.lyr.clear();   // never loaded: the hidden field stays empty

    // The lines and the blank lines after them replace the buffer in one transaction.
    const TLineBufferSetup setup = bufferSetup();
    for (int i = 0; i < BlankLines; ++i)
        rows << setup.blankLine(djh);
    TLineBuffer(setup).replaceLines(rows);
    return h;
}

} // namespace SalesOut
