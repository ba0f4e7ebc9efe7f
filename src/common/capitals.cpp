/*
 * Turns the decimal text of an amount into Chinese capital numerals. Text in the plain form is
 * converted as it stands; other text passes through normalised first, which rounds, strips and
 * checks it or throws. The conversion then walks the integer digits from the left and the decimals
 * after them, holding back zeros until it is known whether a 零 is needed. The work is done on
 * strings, so ordinary decimal input does not pass through floating point.
 */
#include "capitals.h"

#include "platform/dataset.h"

#include <QRegularExpression>
#include <cmath>

// The digit's value is its offset in the string: '7' picks the eighth character, 柒.
QString ChineseDigit(QChar digit)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
        return QString();
    return digits.mid(digit.unicode() - '0', 1);
}

// 拾佰仟 repeat in each group of four, so position 5, the 拾 of the 万 group, is again 拾.
QString ChineseIntegerUnit(int position)
{
    static const QString units = QStringLiteral("元拾佰仟万拾佰仟亿拾佰仟");
    if (position < 0 || position >= units.size())
        return QString();
    return units.mid(position, 1);
}

QString ChineseFractionUnit(int place)
{
    static const QString units = QStringLiteral("角分");
    if (place < 0 || place >= units.size())
        return QString();
    return units.mid(place, 1);
}

namespace {

// Equals the length of the unit string in ChineseIntegerUnit; a longer number would have digits
// without a unit.
const int MaxIntegerDigits = 12;

// The written form: digits, at most one point, no leading zeros, at most nine digits
// before the point and two after it.
bool isPlainForm(const QString &text)
{
    // An empty text and one without an integer part, such as ".5", match as well.
    static const QRegularExpression plain(QStringLiteral("^(0|[1-9][0-9]{0,8})?(\\.[0-9]{0,2})?$"));
    return plain.match(text).hasMatch();
}

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    // Nines at the end turn to zero and carry: "199" becomes "200". When every digit was a nine
    // the text grows: "99" becomes "100".
    int i = digits.size() - 1;
    while (i >= 0 && digits[i] == QLatin1Char('9'))
        digits[i--] = QLatin1Char('0');
    if (i < 0)
        return QLatin1Char('1') + digits;
    digits[i] = QChar(digits[i].unicode() + 1);
    return digits;
}

// Brings a text outside the written form to it; *negative tells a leading minus.
QString normalised(const QString &amount, bool *negative)
{
    QString t = amount.trimmed();
    *negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        *negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    static const QRegularExpression decimal(QStringLiteral("^([0-9]*)(\\.([0-9]*))?$"));
    auto m = decimal.match(t);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(3).isEmpty())) {
        bool ok = false;
        // Reached by forms such as "1e3", which becomes "1000.00". Plain decimals skip this, so
        // twelve integer digits keep their exact value.
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            throw ConvertError(QStringLiteral("'%1' is not a valid amount").arg(amount));
        t = QString::number(std::fabs(v), 'f', 2);
        m = decimal.match(t);
    }
    const bool hasPoint = m.hasCaptured(2);
    QString whole = m.captured(1);
    QString frac = m.captured(3);
    if (frac.size() > 2) {
        // The third decimal alone decides. In "9.995" the joined digits "999" become "1000", which
        // splits into "10" and "00". An empty integer part counts as "0" to leave room for the
        // carry.
        const bool up = frac[2] >= QLatin1Char('5');
        frac.truncate(2);
        if (up) {
            QString joined = incremented((whole.isEmpty() ? QStringLiteral("0") : whole) + frac);
            whole = joined.left(joined.size() - 2);
            frac = joined.right(2);
        }
    }
    if (!whole.isEmpty()) {
        // The loop stops before the last digit, so "000" becomes "0" and not an empty text.
        int i = 0;
        while (i < whole.size() - 1 && whole[i] == QLatin1Char('0'))
            ++i;
        whole.remove(0, i);
    }
    // Checked after rounding, because 999999999999.995 grows to thirteen digits.
    if (whole.size() > MaxIntegerDigits)
        throw ConvertError(QStringLiteral("'%1' is not a valid amount").arg(amount));
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    // An amount that rounds to zero, such as -0.004, loses its minus.
    if (!(whole + frac).contains(nonZero))
        *negative = false;
    return hasPoint ? whole + QLatin1Char('.') + frac : whole;
}

} // namespace

QString AmountToChineseCapitals(const QString &amount)
{
    QString text = amount;
    bool negative = false;
    if (!isPlainForm(text))
        text = normalised(amount, &negative);

    const int point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString frac = point < 0 ? QString() : text.mid(point + 1);

    QString result;
    // Remembers zeros passed but not yet written. A run of them yields one 零 before the next
    // non-zero digit: 1005 gives 壹仟零伍元整.
    bool zeroMark = false;
    for (int i = 0; i < whole.size(); ++i) {
        const int position = whole.size() - 1 - i;
        const QChar d = whole[i];
        if (d != QLatin1Char('0')) {
            if (zeroMark)
                result += ChineseDigit(QLatin1Char('0'));
            result += ChineseDigit(d) + ChineseIntegerUnit(position);
            zeroMark = false;
            continue;
        }
        zeroMark = true;
        // A zero at 亿, 万 or 元 still writes the unit, because it closes its group: 100000 gives
        // 壹拾万元整. 万 is left out directly after 亿, so 100000000 gives 壹亿元整.
        if (position == 8)
            result += ChineseIntegerUnit(8);
        else if (position == 4 && !result.endsWith(ChineseIntegerUnit(8)))
            result += ChineseIntegerUnit(4);
        else if (position == 0)
            result += ChineseIntegerUnit(0);
    }
    for (int place = 0; place < frac.size() && place < 2; ++place) {
        const QChar d = frac[place];
        if (d == QLatin1Char('0')) {
            zeroMark = true;
            continue;
        }
        // 零 is written before 分 but not before 角: 1.05 gives 壹元零伍分, while 10.50 gives 壹拾元伍角整.
        if (place == 1 && zeroMark)
            result += ChineseDigit(QLatin1Char('0'));
        result += ChineseDigit(d) + ChineseFractionUnit(place);
        zeroMark = false;
    }
    if (!result.contains(ChineseFractionUnit(1)))
        result += QStringLiteral("整");
    return negative ? QStringLiteral("负") + result : result;
}
