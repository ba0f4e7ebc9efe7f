// Dates typed as text: the one reader of date texts for the whole program.
//
// The program writes dates as yyyy-MM-dd; a typed date may give the month and the day
// with one digit ("2024-3-5") and may have blanks around it. Where a time of day is kept,
// it follows the date after a blank as H:mm or H:mm:ss.
#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

// What a refused date is for, which decides the message.
enum class DateUse {
    Query,   // a filter, a print: the conversion's message "'<text>' is not a valid date and time"
    Save,    // a save's own check before anything is written: DateFormatMessage()
};

// "日期格式不正确，请按“年-月-日”输入！"
QString DateFormatMessage();
// "'<text>' is not a valid date and time"
QString NotADateMessage(const QString &text);

// The date of the text; an invalid QDate when it is not one.
QDate DateFromText(const QString &text);
// A QDate, or a QDateTime when a time of day follows; an invalid QVariant when neither.
QVariant DateTimeFromText(const QString &text);
bool IsDateText(const QString &text);

// As above, but a text that is not a date throws ConvertError with the message of its use.
QDate ParseDateText(const QString &text, DateUse use = DateUse::Query);
QVariant ParseDateTimeText(const QString &text, DateUse use = DateUse::Query);
