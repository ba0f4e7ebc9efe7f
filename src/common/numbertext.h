// Number texts: the one conversion of typed and buffered numbers that every save uses.
//
// A number is a decimal text written with '.' (blanks around it allowed, an exponent
// such as 1E3 too), finite, and with at most MaxIntegerDigits digits before the point.
// "inf", "nan" and anything else that is not such a number are refused, and so are
// larger magnitudes: beyond twelve integer digits a running stock total added to them
// loses its units and decimals to floating-point rounding (1000.5 + 1E20 - 1E20 is 0).
// An empty text or NULL reads as 0, as the documents treat an empty amount.
#pragma once
#include <QString>
#include <QVariant>

namespace NumberText {

constexpr int MaxIntegerDigits = 12;

enum class Fault {
    None,
    NotANumber,     // not a decimal text, or not finite
    TooManyDigits,  // more than MaxIntegerDigits integer digits
};

// Reads a text; *out is set only when the text is accepted.
Fault read(const QString &text, double *out);
// Checks a value read from a buffer or computed from accepted numbers.
Fault check(double value);
// A field value: NULL and the empty text read 0, numbers are checked, texts are read.
Fault read(const QVariant &value, double *out);

// The refusal shown to the operator; `what` names the value ("数量", "第 3 行的单价"),
// `shown` is the text as it was typed or stored.
QString refusal(Fault fault, const QString &what, const QString &shown);
// The text a stored value is shown as in a refusal.
QString shownText(const QVariant &value);

// Converts a field value or throws ConvertError carrying the refusal.
double convert(const QVariant &value, const QString &what);
// As convert, for a typed number that replaces a stored one: the empty text is refused
// like any other text that is not a number.
double convertGiven(const QString &text, const QString &what);

} // namespace NumberText
