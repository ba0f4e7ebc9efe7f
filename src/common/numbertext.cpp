/*
 * Funnels every number, typed or stored, through the two read overloads into check, which sets the
 * limits of range. read reports a Fault and leaves the wording to refusal; convert and
 * convertGiven join the two and throw ConvertError for callers that want an exception. The readers
 * differ on empty input: read and convert take it as 0, convertGiven refuses it.
 */
#include "common/numbertext.h"

#include "platform/dataset.h"
#include "platform/numformat.h"

#include <cmath>

namespace NumberText {

namespace {
// 10^12: the least magnitude with thirteen integer digits.
constexpr double Limit = 1e12;

} // namespace

// The finite test comes first: NaN compares false with Limit and would pass, and infinity would be
// reported as too many digits. 999999999999.5 is accepted, 1e12 and -1e12 are not.
Fault check(double value)
{
    if (!std::isfinite(value))
        return Fault::NotANumber;
    if (std::fabs(value) >= Limit)
        return Fault::TooManyDigits;
    return Fault::None;
}

Fault read(const QString &text, double *out)
{
    // A text of blanks alone counts as empty and gives 0. `out` may be null when only the verdict
    // is wanted.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (out)
            *out = 0;
        return Fault::None;
    }
    // Only digits, signs, the point and an exponent: this keeps out the words that the
    // C library reads as numbers ("inf", "nan", "infinity") and hexadecimal texts.
    for (QChar c : t)
        if (!(c.isDigit() && c.unicode() < 128) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
            return Fault::NotANumber;
    double v = 0;
    // The loop above looks at single characters, so "1-2" gets past it; whether they form a number
    // is decided here.
    if (!ParseDecimal(t, &v))
        return Fault::NotANumber;
    // The length of the text says nothing about the size: "1E13" has four characters but fourteen
    // integer digits.
    const Fault f = check(v);
    if (f == Fault::None && out)
        *out = v;
    return f;
}

Fault read(const QVariant &value, double *out)
{
    if (!value.isValid() || value.isNull()) {
        if (out)
            *out = 0;
        return Fault::None;
    }
    // A value that is already numeric is checked directly, without a detour through text.
    if (IsNumberValue(value)) {
        const double v = value.toDouble();
        const Fault f = check(v);
        if (f == Fault::None && out)
            *out = v;
        return f;
    }
    return read(value.toString(), out);
}

QString shownText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (IsNumberValue(value)) {
        const double v = value.toDouble();
        return std::isfinite(v) ? FormatGeneral(v) : QString::number(v);   // "inf", "nan"
    }
    return value.toString();
}

QString refusal(Fault fault, const QString &what, const QString &shown)
{
    switch (fault) {
    case Fault::None:
        return QString();
    case Fault::NotANumber:
        return QStringLiteral("%1“%2”不是有效的数字！").arg(what, shown);
    case Fault::TooManyDigits:
        return QStringLiteral("%1“%2”太大，整数部分最多%3位！").arg(what, shown).arg(MaxIntegerDigits);
    }
    return QString();
}

double convert(const QVariant &value, const QString &what)
{
    double v = 0;
    const Fault f = read(value, &v);
    if (f != Fault::None)
        throw ConvertError(refusal(f, what, shownText(value)));
    return v;
}

double convertGiven(const QString &text, const QString &what)
{
    // Tested before convert, which would turn the empty text into 0 and so overwrite the stored
    // number with it.
    if (text.trimmed().isEmpty())
        throw ConvertError(refusal(Fault::NotANumber, what, text));
    return convert(text, what);
}

} // namespace NumberText
