/*
 * Converts numbers to text and back. ShownNumber joins the two directions, formatting a value and
 * parsing the result, so what it returns is exactly what was displayed.
 */
#include "numformat.h"

#include <QVariant>

#include <cmath>
#include <cstdio>

QString FormatGeneral(double value)
{
    if (value == 0 || std::isnan(value))
        return QStringLiteral("0");
    char buf[64];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3".
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString s = QString::fromLatin1(buf);
    const int e = s.indexOf('e');
    if (e >= 0) {
        // Exponent as the program writes it: 1E-5, 1.5E20.
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        bool neg = exp.startsWith('-');
        exp.remove(0, (exp.startsWith('-') || exp.startsWith('+')) ? 1 : 0);
        // Keeps at least one digit: "1e-05" becomes "1E-5" and "1e+20" becomes "1E20".
        while (exp.size() > 1 && exp.startsWith('0'))
            exp.remove(0, 1);
        s = mant + "E" + (neg ? "-" : "") + exp;
    }
    return s;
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
