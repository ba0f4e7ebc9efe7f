// The benchmark's bare side: runs a file of SQL statements straight through the engine's own
// library (sqlite3, libpq) and reads every column of every row, printing nothing of them, so
// that what it costs is the engine's work and the reading, not a client's formatting.
//
//   tarvex-bareclient --sqlite FILE --sql STATEMENTS [--first N] [--csv OUT]
//   tarvex-bareclient --postgresql CONNINFO --sql STATEMENTS [--first N] [--csv OUT]
//
// Statements end with ";" at the end of a line. The time printed (`ms=`) runs from the first
// statement to the last row read; the connection is not in it. With --first N the time of a
// statement stops at its N-th row (the first screen of a list); the rows after it are still
// read, untimed, and counted. With --csv every row is written to OUT as CSV (an export's
// bare side; the writing is timed). `rows=` counts every row that the statements returned.
// With --write-into LOCAL --write-table T --write-rows N, after the statements the table T of
// the SQLite file LOCAL is emptied and N rows are written into it through one prepared insert
// in one transaction (what writing a statement's working rows costs at the least; timed).
// With --verify-password COLUMN, the password in the environment variable
// TARVEX_ADMIN_PASSWORD is checked against the Argon2 hash in that column of the first row
// of the first statement by libsodium's crypto_pwhash_str_verify, as a login checks it
// (timed); a password that does not match is an error.
#include <libpq-fe.h>
#include <sodium.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

std::vector<std::string> statementsOf(const std::string &text)
{
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t end = line.find_last_not_of(" \t");
        cur += line;
        cur += '\n';
        if (end != std::string::npos && line[end] == ';') {
            if (cur.find_first_not_of(" \t\n;") != std::string::npos)
                out.push_back(cur);
            cur.clear();
        }
    }
    if (cur.find_first_not_of(" \t\n;") != std::string::npos)
        out.push_back(cur);
    return out;
}

// Where the rows go: nowhere but a checksum, or a CSV file.
class Sink {
public:
    explicit Sink(const std::string &csvPath)
    {
        if (!csvPath.empty()) {
            m_file = std::fopen(csvPath.c_str(), "wb");
            if (m_file)
                std::fwrite("\xEF\xBB\xBF", 1, 3, m_file);
        }
    }
    ~Sink()
    {
        if (m_file)
            std::fclose(m_file);
    }
    bool ok(const std::string &csvPath) const { return csvPath.empty() || m_file; }
    void value(int column, const char *text, size_t length)
    {
        m_sum += length + (length ? unsigned(text[0]) : 0);
        if (!m_file)
            return;
        if (column > 0)
            std::fputc(',', m_file);
        const bool quote = std::memchr(text, ',', length) || std::memchr(text, '"', length) || std::memchr(text, '\n', length);
        if (!quote) {
            std::fwrite(text, 1, length, m_file);
            return;
        }
        std::fputc('"', m_file);
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == '"')
                std::fputc('"', m_file);
            std::fputc(text[i], m_file);
        }
        std::fputc('"', m_file);
    }
    void number(int column, double v)
    {
        m_sum += size_t(v);
        if (!m_file)
            return;
        if (column > 0)
            std::fputc(',', m_file);
        std::fprintf(m_file, "%.15g", v);
    }
    void endRow()
    {
        if (m_file)
            std::fputc('\n', m_file);
    }
    size_t checksum() const { return m_sum; }

private:
    std::FILE *m_file = nullptr;
    size_t m_sum = 0;
};

struct Run {
    double ms = 0;
    long rows = 0;
    std::string error;
    std::string kept;   // the value of the column asked for, of the first row of the first statement
};

// Checks the password against the hash as a login does; false with the reason.
bool verifyPassword(const std::string &hash, double *ms, std::string *error)
{
    const auto start = Clock::now();
    const char *typed = std::getenv("TARVEX_ADMIN_PASSWORD");
    const std::string password = typed ? typed : "";
    bool ok = sodium_init() >= 0;
    if (!ok)
        *error = "the password library could not be initialised";
    else if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES
             || crypto_pwhash_str_verify(hash.c_str(), password.c_str(), password.size()) != 0) {
        ok = false;
        *error = "the password does not match the stored hash";
    }
    *ms += msSince(start);
    return ok;
}

Run runSqlite(const std::string &file, const std::vector<std::string> &statements, long first, Sink &sink,
              const std::string &keep)
{
    Run r;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        r.error = db ? sqlite3_errmsg(db) : "cannot open the database";
        sqlite3_close(db);
        return r;
    }
    sqlite3_busy_timeout(db, 10000);
    for (const std::string &text : statements) {
        sqlite3_stmt *st = nullptr;
        const auto start = Clock::now();
        if (sqlite3_prepare_v2(db, text.c_str(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            r.error = sqlite3_errmsg(db);
            break;
        }
        long n = 0;
        bool timing = true;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(st);
            if (n == 0 && &text == &statements.front() && !keep.empty())
                for (int c = 0; c < columns; ++c)
                    if (keep == sqlite3_column_name(st, c) && sqlite3_column_text(st, c))
                        r.kept.assign(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                      size_t(sqlite3_column_bytes(st, c)));
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: sink.number(c, double(sqlite3_column_int64(st, c))); break;
                case SQLITE_FLOAT: sink.number(c, sqlite3_column_double(st, c)); break;
                case SQLITE_NULL: sink.value(c, "", 0); break;
                default: {
                    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                    sink.value(c, t ? t : "", size_t(sqlite3_column_bytes(st, c)));
                }
                }
            }
            sink.endRow();
            if (++n == first && timing) {
                r.ms += msSince(start);
                timing = false;
            }
        }
        if (timing)
            r.ms += msSince(start);
        r.rows += n;
        if (rc != SQLITE_DONE) {
            r.error = sqlite3_errmsg(db);
            sqlite3_finalize(st);
            break;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return r;
}

void readPgRow(const PGresult *res, int row, Sink &sink)
{
    const int columns = PQnfields(res);
    for (int c = 0; c < columns; ++c)
        sink.value(c, PQgetvalue(res, row, c), size_t(PQgetlength(res, row, c)));
    sink.endRow();
}

Run runPostgres(const std::string &conninfo, const std::vector<std::string> &statements, long first, Sink &sink,
                const std::string &keep)
{
    Run r;
    PGconn *pg = PQconnectdb(conninfo.c_str());
    if (PQstatus(pg) != CONNECTION_OK) {
        r.error = PQerrorMessage(pg);
        PQfinish(pg);
        return r;
    }
    for (const std::string &text : statements) {
        const auto start = Clock::now();
        if (!PQsendQuery(pg, text.c_str())) {
            r.error = PQerrorMessage(pg);
            break;
        }
        // The first screen needs the rows one by one, as the program reads them; the whole
        // result is read in one piece otherwise, the cheapest way libpq has.
        if (first > 0)
            PQsetSingleRowMode(pg);
        long n = 0;
        bool timing = true;
        while (PGresult *res = PQgetResult(pg)) {
            const ExecStatusType status = PQresultStatus(res);
            if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
                const int rows = PQntuples(res);
                const int keepAt = keep.empty() ? -1 : PQfnumber(res, keep.c_str());
                if (n == 0 && rows > 0 && keepAt >= 0 && &text == &statements.front())
                    r.kept.assign(PQgetvalue(res, 0, keepAt), size_t(PQgetlength(res, 0, keepAt)));
                for (int i = 0; i < rows; ++i) {
                    readPgRow(res, i, sink);
                    if (++n == first && timing) {
                        r.ms += msSince(start);
                        timing = false;
                    }
                }
            } else if (status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY && r.error.empty()) {
                r.error = PQresultErrorMessage(res);
            }
            PQclear(res);
        }
        if (timing)
            r.ms += msSince(start);
        r.rows += n;
        if (!r.error.empty())
            break;
    }
    PQfinish(pg);
    return r;
}

// N rows into every column but iid of the table, each value bound by position.
std::string writeRows(const std::string &file, const std::string &table, long n, double *ms)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string e = db ? sqlite3_errmsg(db) : "cannot open the local database";
        sqlite3_close(db);
        return e;
    }
    std::vector<std::pair<std::string, bool>> columns;   // name, numeric
    {
        sqlite3_stmt *st = nullptr;
        const std::string info = "pragma table_info(" + table + ")";
        sqlite3_prepare_v2(db, info.c_str(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const std::string name = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
            const std::string type = reinterpret_cast<const char *>(sqlite3_column_text(st, 2));
            if (name != "iid")
                columns.emplace_back(name, type == "REAL" || type == "INTEGER");
        }
        sqlite3_finalize(st);
    }
    std::string names, marks;
    for (const auto &c : columns) {
        names += (names.empty() ? "" : ",") + c.first;
        marks += marks.empty() ? "?" : ",?";
    }
    const std::string insert = "insert into " + table + " (" + names + ") values (" + marks + ")";
    const std::string empty = "delete from " + table;
    const auto start = Clock::now();
    std::string error;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, empty.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
    }
    static const char text[] = "K0001\xE5\xAE\xA2\xE6\x88\xB7";   // a code and a short name
    for (long i = 0; error.empty() && i < n; ++i) {
        for (size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].second)
                sqlite3_bind_double(st, int(c + 1), double(i) * 1.5);
            else
                sqlite3_bind_text(st, int(c + 1), text, int(sizeof text - 1), SQLITE_STATIC);
        }
        if (sqlite3_step(st) != SQLITE_DONE)
            error = sqlite3_errmsg(db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (error.empty() && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        error = sqlite3_errmsg(db);
    *ms += msSince(start);
    sqlite3_close(db);
    return error;
}

int usage()
{
    std::fprintf(stderr, "usage: tarvex-bareclient (--sqlite FILE | --postgresql CONNINFO) --sql FILE [--first N] [--csv OUT]\n"
                         "                         [--write-into LOCAL --write-table TABLE --write-rows N]\n"
                         "                         [--verify-password COLUMN]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    std::string sqlite, pg, sqlFile, csv, writeInto, writeTable, passwordColumn;
    long first = 0, write = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return usage();
        const std::string v = argv[++i];
        if (a == "--sqlite") sqlite = v;
        else if (a == "--postgresql") pg = v;
        else if (a == "--sql") sqlFile = v;
        else if (a == "--first") first = std::stol(v);
        else if (a == "--csv") csv = v;
        else if (a == "--write-into") writeInto = v;
        else if (a == "--write-table") writeTable = v;
        else if (a == "--write-rows") write = std::stol(v);
        else if (a == "--verify-password") passwordColumn = v;
        else return usage();
    }
    if (sqlFile.empty() || sqlite.empty() == pg.empty())
        return usage();
    std::ifstream in(sqlFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", sqlFile.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> statements = statementsOf(text.str());
    Sink sink(csv);
    if (!sink.ok(csv)) {
        std::fprintf(stderr, "cannot write %s\n", csv.c_str());
        return 1;
    }
    Run r = sqlite.empty() ? runPostgres(pg, statements, first, sink, passwordColumn)
                           : runSqlite(sqlite, statements, first, sink, passwordColumn);
    if (r.error.empty() && !passwordColumn.empty())
        verifyPassword(r.kept, &r.ms, &r.error);
    if (r.error.empty() && !writeInto.empty() && !writeTable.empty())
        r.error = writeRows(writeInto, writeTable, write, &r.ms);
    if (!r.error.empty()) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return 1;
    }
    std::printf("ms=%.4f rows=%ld check=%zu\n", r.ms, r.rows, sink.checksum());
    return 0;
}
