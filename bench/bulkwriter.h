// Fast bulk loading of generated rows into the business database, on SQLite and PostgreSQL.
//
// SQLite: one prepared insert per table, bound and stepped row by row, all inside the
// caller's transaction. PostgreSQL: each table's rows are written in COPY text format to
// a temporary file as they come and loaded with one COPY per table at finish(), so that
// the rows of several tables can be produced interleaved (a document's lines beside its
// header), the way the program's saves write them.
#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TConnection;

class BulkTable {
public:
    virtual ~BulkTable() = default;
    // Values of one row in the order of the table's columns.
    virtual void text(const QString &v) = 0;
    virtual void real(double v) = 0;
    virtual void integer(qint64 v) = 0;
    virtual void date(const QDate &v) = 0;
    virtual void null() = 0;
    virtual void endRow() = 0;
    qint64 rows() const { return m_rows; }
    QString name() const { return m_name; }

protected:
    QString m_name;
    qint64 m_rows = 0;
};

class BulkWriter {
public:
    virtual ~BulkWriter() = default;
    // A table to fill, with the columns each row gives in this order.
    virtual BulkTable *table(const QString &name, const QStringList &columns) = 0;
    // Puts every row in place (PostgreSQL: the COPY of each table); throws DbError.
    virtual void finish() = 0;
    // Every table begun, in the order it was begun.
    QList<BulkTable *> tables() const;

protected:
    std::vector<std::unique_ptr<BulkTable>> m_tables;
};

// The writer for the connection's engine. The caller holds the transaction.
std::unique_ptr<BulkWriter> MakeBulkWriter(TConnection &conn);
