// Period filter of the lists and queries: the dates of a "日期从 … 到" pair and their condition.
//
// Stores add the condition with AddPeriodCondition, so that every list reads a period the
// same way: the first day from its start and the last day to its end. A stored date may
// carry a time of day (SQLite text 'yyyy-MM-dd HH:mm:ss', PostgreSQL timestamp); the upper
// bound is therefore the day after the last day, exclusive:
//
//     q->addSql("select * from s_yhprkmxb where 1=1 ");
//     AddPeriodCondition(q, {from, to});             // " and drq>= :rq0 " " and drq< :rq1 "
//     q->addSql(" order by djh ");
#pragma once
#include <QDate>
#include <QString>

class TDataSet;

struct TPeriod {
    QDate from;   // first day; invalid: no lower bound
    QDate to;     // last day, included whole; invalid: no upper bound
};

// The period of a "日期从 … 到" pair as typed: an empty text leaves that side open; a text
// that is not a date throws ConvertError (the one date reader's message).
TPeriod PeriodOfTexts(const QString &from, const QString &to);

// Appends " and <column>>= :rq0 " when the period has a first day and " and <column>< :rq1 "
// (rq1 the day after the last day) when it has a last day, and binds both.
void AddPeriodCondition(TDataSet *q, const TPeriod &period, const QString &column = QStringLiteral("drq"));
