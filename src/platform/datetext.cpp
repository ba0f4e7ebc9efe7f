/*
 * Turns typed text of the form year-month-day, optionally with a time, into Qt date values.
 * DateTimeFromText does the parsing and signals failure with an invalid QVariant; the Parse
 * functions build on it and throw ConvertError instead, with a message chosen by DateUse.
 */
#include "datetext.h"

#include "dataset.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
// Only ASCII digits: a full-width "２０２４" is no date to the program.
const QRegularExpression &pattern()
{
    // Accepts 2024-3-5 and 2024-03-05 8:30, with spaces around them; minutes need two digits and
    // seconds may be missing.
    static const QRegularExpression re(QStringLiteral(
        "^\\s*([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:\\s+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?\\s*$"));
    return re;
}

[[noreturn]] void refuse(const QString &text, DateUse use)
{
    throw ConvertError(use == DateUse::Save ? DateFormatMessage() : NotADateMessage(text));
}
} // namespace

QString DateFormatMessage() { return QStringLiteral("日期格式不正确，请按“年-月-日”输入！"); }

QString NotADateMessage(const QString &text) { return QStringLiteral("'%1' is not a valid date and time").arg(text); }

QVariant DateTimeFromText(const QString &text)
{
    const QRegularExpressionMatch m = pattern().match(text);
    if (!m.hasMatch())
        return QVariant();
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks just the shape, so 2024-02-30 gets this far and is refused here.
    if (!d.isValid())
        return QVariant();
    if (m.captured(4).isEmpty())
        return d;
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    if (!t.isValid())
        return QVariant();
    return QDateTime(d, t);
}

QDate DateFromText(const QString &text)
{
    const QVariant v = DateTimeFromText(text);
    // A text with a time is no plain date, even at 00:00.
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate();
}

bool IsDateText(const QString &text) { return DateFromText(text).isValid(); }

QDate ParseDateText(const QString &text, DateUse use)
{
    const QDate d = DateFromText(text);
    if (!d.isValid())
        refuse(text, use);
    return d;
}

QVariant ParseDateTimeText(const QString &text, DateUse use)
{
    const QVariant v = DateTimeFromText(text);
    if (!v.isValid())
        refuse(text, use);
    return v;
}
