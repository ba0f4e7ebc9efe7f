/*
 * Computes the next free identifier for register rows and documents from the values already
 * stored. The named functions at the end supply table, column and prefix; they lead through
 * NextMasterCode or NextDocumentNo to NextSeriesValue, which queries the greatest value of the
 * series and adds one. Nothing is reserved: until a row with the new identifier is stored, a
 * repeated call returns the same one.
 */
#include "codes.h"

#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/query.h"

namespace {

// Accepts the ASCII digits and refuses an empty text. It is stricter than toLongLong, which would
// also take a sign or surrounding blanks.
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The smallest text greater than every text that begins with the stem (the stem with its
// last character raised by one); empty when there is none.
QString prefixUpperBound(const QString &stem)
{
    // For "K" the bound is "L", for "RK24030507" it is "RK24030508".
    if (stem.isEmpty())
        return QString();
    QString head = stem;
    char32_t last = head.back().unicode();
    head.chop(1);
    // A character stored as a surrogate pair is joined first, so that the whole code point is
    // raised and not half of it.
    if (QChar::isLowSurrogate(last) && !head.isEmpty() && head.back().isHighSurrogate()) {
        last = QChar::surrogateToUcs4(head.back(), QChar(char16_t(last)));
        head.chop(1);
    }
    ++last;
    // The surrogate range holds no characters, so U+D7FF is followed by U+E000.
    if (last >= 0xD800 && last <= 0xDFFF)
        last = 0xE000;
    // Nothing sorts after the last code point; the caller then leaves out the upper condition.
    if (last > 0x10FFFF)
        return QString();
    return head + QString::fromUcs4(&last, 1);
}

} // namespace

QString NextSeriesValue(const QString &table, const QString &column, const QString &stem, int digits)
{
    // Only values that begin with exactly this stem and have exactly the stem's length
    // plus the sequence count: a shorter operator id must not continue a longer one's numbers.
    // The range on the column lets the database read just the stem's values through the
    // column's index instead of every stored row (numbers compare as bytes on both engines).
    const QString upper = prefixUpperBound(stem);
    // Table and column become part of the SQL text, so they must be fixed identifiers from the
    // program; the stem and the lengths are bound as parameters. The column's name also serves as
    // the name of one parameter.
    QString sql = QStringLiteral("select max(%1) as expr1000 from %2\nwhere %1 >= :t3").arg(column, table);
    Query::Params params{{"t3", stem}};
    if (!upper.isEmpty()) {
        sql += QStringLiteral("\nand %1 < :t4").arg(column);
        params << qMakePair(QStringLiteral("t4"), QVariant(upper));
    }
    sql += QStringLiteral("\nand substr(%1, 1, :t2) = :%1 and length(%1) = :t1").arg(column);
    params << qMakePair(column, QVariant(stem)) << qMakePair(QStringLiteral("t2"), QVariant(int(stem.size())))
           << qMakePair(QStringLiteral("t1"), QVariant(int(stem.size() + digits)));
    // max() over no rows is null, which reads as an empty text and starts the series.
    const QString greatest = Query::scalar(dbhouse->qlsh, sql, params).toString();
    if (greatest.isEmpty())
        return stem + QString(digits - 1, QLatin1Char('0')) + QLatin1Char('1');

    // With stem "K" and four digits, "K0041" gives the sequence "0041", next is 42, and the result
    // is "K0042".
    const QString sequence = greatest.mid(stem.size(), digits);
    if (!allDigits(sequence))
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(sequence));
    const qint64 next = sequence.toLongLong() + 1;
    // The limit is ten to the power of `digits`. After K9999 next is 10000 and is refused: one
    // digit more would break the fixed length by which the query recognises the series.
    qint64 limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    if (next >= limit)
        throw CodeExhaustedError(QStringLiteral("编号已用到%1，不能再生成新的编号！").arg(greatest));
    return stem + QStringLiteral("%1").arg(next, digits, 10, QLatin1Char('0'));
}

QString NextMasterCode(const QString &table, const QString &column, const QString &letter)
{
    return NextSeriesValue(table, column, letter, 4);
}

// Prefix RK, 5 March 2024 and operator 07 give "RK24030507"; with four digits the first number is
// "RK240305070001".
QString DocumentStem(const QString &prefix, const QDate &day, const QString &operatorId)
{
    return prefix + day.toString(QStringLiteral("yyMMdd")) + operatorId;
}

// Since the stem contains the day and the operator, each operator's sequence starts again at one
// every day. CurrentOperatorId must be set before the call.
QString NextDocumentNo(const QString &table, const QString &column, const QString &prefix,
                       int digits, const QDate &day)
{
    return NextSeriesValue(table, column, DocumentStem(prefix, day, dbhouse->CurrentOperatorId), digits);
}

// Equal letters in different tables are independent series. Suppliers and drivers share one column
// and are kept apart by G and S.
QString NextCustomerCode() { return NextMasterCode("s_khmcb", "khbh", "K"); }
QString NextProductCodeL() { return NextMasterCode("s_yhpmcb", "yhbh", "L"); }
QString NextMaterialCode() { return NextMasterCode("s_yclmcb", "clbh", "L"); }
QString NextSupplierCode() { return NextMasterCode("w_gysmcb", "gysbh", "G"); }
QString NextDriverCode() { return NextMasterCode("w_gysmcb", "gysbh", "S"); }
QString NextBrickProductCode() { return NextMasterCode("s_spmcb", "spbh", "C"); }
QString NextEmployeeCode() { return NextMasterCode("jf_ygb", "ygbh", "Y"); }

// RK and CK each serve two tables, so such a number identifies a document only together with its
// table.
QString NextProductionOrderNo(const QDate &day) { return NextDocumentNo("s_yhprkhzb", "djh", "RK", 4, day); }
QString NextWarehousingNo(const QDate &day) { return NextDocumentNo("s_yprkhzb", "djh", "RK", 4, day); }
QString NextMaterialPurchaseNo(const QDate &day) { return NextDocumentNo("s_yclrkb", "djh", "YR", 4, day); }
QString NextMaterialIssueNo(const QDate &day) { return NextDocumentNo("s_yclckb", "djh", "YC", 4, day); }
QString NextSalesOutNo(const QDate &day) { return NextDocumentNo("s_yhpckhzb", "djh", "CK", 4, day); }
QString NextBrickInvoiceNo(const QDate &day) { return NextDocumentNo("s_ypckb", "djh", "CK", 4, day); }
QString NextShippingNo(const QDate &day) { return NextDocumentNo("s_ypckbz", "djh", "FH", 4, day); }
QString NextIncomeExpenseNo(const QDate &day) { return NextDocumentNo("s_rczcb", "djh", "ZC", 4, day); }
QString NextMoneyMovementNo(const QDate &day) { return NextDocumentNo("dd_hkb", "zddh", "CW", 5, day); }
