/*
 * Holds the program's settings in memory and copies them from and to an .ini file. Construction
 * fills two hashes by way of the key tables below, one for the program's own keys and one for the
 * database keys; destruction writes both back. The setters change only the hashes, so a new value
 * reaches the file with SaveSettings() or the destructor. Connection parameters are built from the
 * database hash on request, with a relative database path taken from the folder of the .ini file.
 */
#include "Global.h"

#include "platform/dataset.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TGlobal *GlobalSettings = nullptr;

namespace {
const QString kSection = QStringLiteral("judge");
const QString kSectionWrite = QStringLiteral("Judge");
const QString kDbSection = QStringLiteral("Database");

struct Def {
    const char *key;
    const char *def;
};

// Loading, saving and keys() all walk this table. A key given to setValue() but not listed here
// stays in memory and is not written by SaveSettings().
const Def kDefs[] = {
    {"server_name", "127.0.0.1"},
    {"strfd", "01"},
    {"strlab1", ""},
    {"strlab2", ""},
    {"strlab3", ""},
    {"strlab4", ""},
    {"strlab5", ""},
    {"strjfz", "1"},
    {"stryjezjf", "1"},
    {"strjfz2", "1"},
    {"strjfz3", "1"},
    {"strqy_dy", "Y"},
    {"strfdxr", "N"},
    {"strdxgg", "欢迎惠顾，质量可靠，送货及时。"},
    {"icom", "1"},
    {"strdxnr", ""},
    {"strall", "0"},
    {"strfsk", ""},
    {"s_gsmc", ""},
    {"s_gsdh", ""},
    {"s_gsdz", ""},
    {"ss_czy", "admin"},
    {"str_savedy", "是"},
    {"ss_dyhs", "6"},
};

const Def kDbDefs[] = {
    {"engine", "sqlite"},
    {"sqlite_file", "dat/khjfdb.db"},
    {"port", "5432"},
    {"database", "khjfdb"},
    {"user", "tarvex"},
};
} // namespace

TGlobal::TGlobal() : TGlobal(defaultIniFileName()) {}

TGlobal::TGlobal(const QString &iniFileName) : IniFileName(iniFileName) { LoadSettings(); }

TGlobal::~TGlobal()
{
    // Destructors are noexcept by default, so an exception from SaveSettings() that left this one
    // would end the process through std::terminate.
    try {
        SaveSettings();
    } catch (...) {
        // At exit the process still ends when the file cannot be written.
    }
}

QString TGlobal::programDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString TGlobal::defaultIniFileName()
{
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                     : QDir::current().filePath("tarvex");
    const QFileInfo fi(exe);
    // completeBaseName() drops only the last suffix: app.v2.exe gives app.v2.ini.
    return fi.absolutePath() + '/' + fi.completeBaseName() + ".ini";
}

const QStringList &TGlobal::keys()
{
    static const QStringList list = [] {
        QStringList l;
        for (const Def &d : kDefs)
            l << QString::fromLatin1(d.key);
        return l;
    }();
    return list;
}

void TGlobal::LoadSettings()
{
    TIniFile ini(IniFileName);
    for (const Def &d : kDefs)
        m_values[d.key] = ini.readString(kSection, d.key, QString::fromUtf8(d.def));
    for (const Def &d : kDbDefs)
        m_db[d.key] = ini.readString(kDbSection, d.key, QString::fromUtf8(d.def));
}

void TGlobal::SaveSettings()
{
    TIniFile ini(IniFileName);
    for (const Def &d : kDefs)
        ini.writeString(kSectionWrite, d.key, m_values.value(d.key));
    for (const Def &d : kDbDefs)
        ini.writeString(kDbSection, d.key, m_db.value(d.key));
    ini.updateFile();
}

QString TGlobal::value(const QString &key) const { return m_values.value(key); }

void TGlobal::setValue(const QString &key, const QString &value) { m_values[key] = value; }

QString TGlobal::dbSqliteFile() const
{
    const QString f = m_db.value("sqlite_file");
    if (QDir::isAbsolutePath(f))
        return f;
    // With /opt/app/x.ini the default dat/khjfdb.db becomes /opt/app/dat/khjfdb.db, whatever the
    // current directory is.
    return QDir(QFileInfo(IniFileName).absolutePath()).filePath(f);
}

int TGlobal::dbPort() const
{
    bool ok = false;
    const int p = m_db.value("port").trimmed().toInt(&ok);
    // Text that is not a number or lies outside 1..65535 gives 5432: 70000, 0 and an empty value
    // fall back, while 6000 with blanks around it is accepted.
    return ok && p > 0 && p < 65536 ? p : 5432;
}

ConnectionParams TGlobal::businessParams(const QString &host) const
{
    ConnectionParams p;
    // Any engine name other than postgresql, compared without regard to case, selects SQLite, and
    // the host is then not used.
    if (dbEngine().compare("postgresql", Qt::CaseInsensitive) == 0) {
        p.engine = DbEngine::PostgreSQL;
        p.host = host;
        p.port = dbPort();
        p.database = dbName();
        p.user = dbUser();
    } else {
        p.engine = DbEngine::SQLite;
        p.sqliteFile = dbSqliteFile();
    }
    return p;
}

QString TGlobal::localDbFile() const
{
    return QDir(QFileInfo(IniFileName).absolutePath()).filePath("dat/dpnvfwv.afq");
}
