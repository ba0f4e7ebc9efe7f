// Number texts shared by the data layer and the windows.
#pragma once
#include <QString>

class QVariant;

// General decimal text of a floating-point value: at most 15 significant digits,
// no thousands separator, no trailing zeros, "0" for zero.
QString FormatGeneral(double value);
// Fixed text with two decimals ("0.00").
QString FormatFixed2(double value);
// Reads a decimal text written with '.' (blanks around it allowed); false when it is not a number.
bool ParseDecimal(const QString &text, double *out);
// A number as a status bar shows it (general format), read back: what a document stores
// as the total it showed.
double ShownNumber(double value);
// The value holds a number (floating-point or integer), not a text.
bool IsNumberValue(const QVariant &value);
