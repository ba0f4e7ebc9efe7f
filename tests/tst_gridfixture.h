// A throw-away SQLite database for the grid, print and export tests.
#pragma once
#include "platform/dataset.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

class GridTestDb {
public:
    GridTestDb()
    {
        const QString file = dir.filePath("grid.db");
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.close();
        conn = std::make_unique<TConnection>("gridtestdb");
        ConnectionParams p;
        p.sqliteFile = file;
        conn->setParams(p);
        conn->open();
    }
    void exec(const QString &sql)
    {
        TDataSet q("x", conn.get());
        q.setSql(sql);
        q.execSql();
    }
    std::unique_ptr<TDataSet> query(const QString &sql)
    {
        auto ds = std::make_unique<TDataSet>("qsty", conn.get());
        ds->setSql(sql);
        ds->open();
        return ds;
    }
    QTemporaryDir dir;
    std::unique_ptr<TConnection> conn;
};

#include <csignal>
#include <sys/resource.h>

// Files can grow to `bytes` at most while the object lives: a write past it fails with
// EFBIG ("File too large"), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
};
