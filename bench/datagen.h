// Generator of a works' business data over years: registers, production orders, sales,
// purchases, raw-material issues, brick receipts, freight rows, money movements and daily
// income and expense.
//
// Fills a business database made by the project's setup (schema and seed rows, nothing
// else) on SQLite or PostgreSQL. Rows are written the way the program's saves write them:
// document numbers of the program's series per day and operator, dates as the data layer
// stores them, empty texts as '', amounts as quantity times price, header totals as the
// window shows them, stock totals equal to the sum of the documents. The same seed and
// scale give the same rows. Scale 1 is ten years of a works with about 3,000 products,
// 2,000 customers, 100,000 production orders and 500,000 sales.
#pragma once
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

class TConnection;

namespace BenchData {

struct Options {
    double scale = 1.0;
    quint64 seed = 20240601;
    QDate lastDay = QDate::currentDate();   // the newest documents are of this day
    int years = 10;
    int months = 0;   // when set, the history's length in months instead of years: the same
                      // documents a day as ten years give, over the shorter history
};

struct Operator {
    QString code, name, id;
};
// The operators whose documents the data holds (the built-in admin among them).
const QList<Operator> &Operators();

// Rows written per table.
using Counts = QMap<QString, qint64>;

// Fills the database in one transaction (PostgreSQL: and analyses it). Throws DbError (nothing is
// written then) or std::runtime_error when the database holds rows beyond the seed.
Counts Generate(TConnection &conn, const Options &options,
                const std::function<void(const QString &)> &progress = {});

// First day of the generated period.
QDate FirstDay(const Options &options);

} // namespace BenchData
