// Number texts shared by the data layer and the windows.
#pragma once
#include <QString>

class QVariant;

// General decimal text of a floating-point value: at most 15 significant digits,
// no thousands separator, no trailing zeros, "0" for zero.
QString FormatGeneral(double value);
// The same text written to out, which has room for FormatGeneralRoom characters; its length.
constexpr int FormatGeneralRoom = 32;
int FormatGeneralTo(double value, char *out);
// The fixed text with `decimals` decimals as QString::number(value, 'f', decimals) writes
// it (a tie such as 0.125 rounds away from zero), written to out, which has room for
// FormatFixedRoom characters; its length, or -1 for a value of 10^15 or more or more than
// FormatFixedMostDecimals decimals (left to QString::number).
constexpr int FormatFixedMostDecimals = 20;
constexpr int FormatFixedRoom = 24 + FormatFixedMostDecimals;
int FormatFixedTo(double value, int decimals, char *out);
// Fixed text with two decimals ("0.00").
QString FormatFixed2(double value);
// Reads a decimal text written with '.' (blanks around it allowed); false when it is not a number.
bool ParseDecimal(const QString &text, double *out);
// A number as a status bar shows it (general format), read back: what a document stores
// as the total it showed.
double ShownNumber(double value);
// The value holds a number (floating-point or integer), not a text.
bool IsNumberValue(const QVariant &value);
