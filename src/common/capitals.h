// Amounts written in the capital numerals of Chinese money documents.
#pragma once
#include <QString>

// Capital of one digit character ('0' 零 .. '9' 玖); empty for any other character.
QString ChineseDigit(QChar digit);
// Unit of an integer position counted from the right (0 元, 1 拾, ... 4 万, ... 8 亿, 9 拾 ... 11 仟).
QString ChineseIntegerUnit(int position);
// Unit of a decimal place (0 角, 1 分).
QString ChineseFractionUnit(int place);

// The decimal text of an amount in capitals, "整" appended when there is no 分:
// 1234.56 壹仟贰佰叁拾肆元伍角陆分, 10.50 壹拾元伍角整, 0.5 元伍角整, "" 整.
// Texts outside the plain form are first brought to it: blanks trimmed, a leading minus
// written as 负, leading zeros dropped, a third or later decimal rounded half up into the
// second, an exponent form read as a number. Up to twelve integer digits; a longer or
// non-numeric text throws ConvertError.
QString AmountToChineseCapitals(const QString &amount);
