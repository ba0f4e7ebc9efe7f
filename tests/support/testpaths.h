// Paths and dates the tests share: files of the checkout, and days as the stores write them.
#pragma once
#include <QDate>
#include <QString>

namespace TestDb {
// A file of the checkout by its path from the top folder ("report/sdg_yhpr.rmf").
inline QString sourcePath(const QString &rel) { return QStringLiteral(TARVEX_SOURCE_DIR "/") + rel; }
// Today moved by the days, as yyyy-MM-dd.
inline QString today(int days = 0) { return QDate::currentDate().addDays(days).toString(QStringLiteral("yyyy-MM-dd")); }
// The day so many days before today, as yyyy-MM-dd.
inline QString day(int daysBack) { return today(-daysBack); }
} // namespace TestDb
