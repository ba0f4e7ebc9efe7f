#include "numformat.h"

#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

int FormatGeneralTo(double value, char *out)
{
    if (value == 0 || std::isnan(value)) {
        out[0] = '0';
        return 1;
    }
    // printf's %.15g, which to_chars writes alike (as the C library would in the "C" locale)
    char buf[FormatGeneralRoom];
    const char *const end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr;
    const char *const e = std::find(static_cast<const char *>(buf), end, 'e');
    char *p = std::copy(static_cast<const char *>(buf), e, out);
    if (e != end) {
        // Exponent as the program writes it: 1E-5, 1.5E20.
        *p++ = 'E';
        const char *digits = e + 1;
        if (*digits == '-')
            *p++ = '-';
        if (*digits == '-' || *digits == '+')
            ++digits;
        while (end - digits > 1 && *digits == '0')
            ++digits;
        p = std::copy(digits, end, p);
    }
    return int(p - out);
}

QString FormatGeneral(double value)
{
    char buf[FormatGeneralRoom];
    return QString::fromLatin1(buf, FormatGeneralTo(value, buf));
}

int FormatFixedTo(double value, int decimals, char *out)
{
    if (!(std::fabs(value) < 1e15) || decimals < 0 || decimals > FormatFixedMostDecimals)
        return -1;
    if (value == 0)
        value = 0;                 // Qt writes no sign before a negative zero
    char *const last = out + FormatFixedRoom;
    // Digits of the exact value, as Qt writes them. A tie (0.125 to two decimals: a value
    // whose 2^(decimals+1)-fold is an odd whole number) Qt rounds away from zero, where
    // to_chars rounds it to even: its exact digits are written with one decimal more, a 5,
    // which is dropped and the rest rounded up.
    const double twice = std::ldexp(value, decimals + 1);
    if (twice != std::trunc(twice) || std::fmod(twice, 2.0) == 0)
        return int(std::to_chars(out, last, value, std::chars_format::fixed, decimals).ptr - out);
    char *start = out + 1;         // room for a carry into a new leading digit
    char *end = std::to_chars(start, last, value, std::chars_format::fixed, decimals + 1).ptr;
    --end;                         // the 5
    if (decimals == 0)
        --end;                     // and the point
    const bool negative = *start == '-';
    char *const digits = negative ? start + 1 : start;
    bool carry = true;
    for (char *p = end; carry && p > digits;) {
        --p;
        if (*p == '.')
            continue;
        carry = *p == '9';
        *p = carry ? '0' : char(*p + 1);
    }
    if (carry) {                   // 9.995 to 10.00
        --start;
        start[0] = negative ? '-' : '1';
        start[1] = negative ? '1' : start[1];
    }
    std::memmove(out, start, size_t(end - start));
    return int(end - start);
}

QString FormatFixed2(double value)
{
    QString s = QString::number(value, 'f', 2);
    // Small negatives such as -0.001 round to "-0.00"; the sign is dropped.
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}

bool ParseDecimal(const QString &text, double *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // On failure *out keeps its old value; a null out only tests the text.
    if (ok && out)
        *out = v;
    return ok;
}

bool IsNumberValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    // Booleans, numeric strings and invalid variants all end here.
    default:
        return false;
    }
}

double ShownNumber(double value)
{
    double out = 0;
    ParseDecimal(FormatGeneral(value), &out);
    return out;
}
