// Program settings kept in the .ini file beside the program.
#pragma once
#include <QString>
#include <QStringList>
#include <QHash>

struct ConnectionParams;

class TGlobal {
public:
    // Settings file beside the running program: its base name with ".ini".
    TGlobal();
    // Settings file at the given path (tests, tools).
    explicit TGlobal(const QString &iniFileName);
    virtual ~TGlobal();

    static QString defaultIniFileName();
    static QString programDir();

    QString IniFileName;

    void LoadSettings();
    // Writes every key to the file; throws std::runtime_error when it cannot be written.
    void SaveSettings();

    // The keys of section "judge", in the order they are read and written.
    static const QStringList &keys();
    QString value(const QString &key) const;
    void setValue(const QString &key, const QString &value);

    // The business database: our own section of the same file.
    QString dbEngine() const { return m_db.value("engine"); }          // "sqlite" or "postgresql"
    QString dbSqliteFile() const;                                       // absolute path
    int dbPort() const;
    QString dbName() const { return m_db.value("database"); }
    QString dbUser() const { return m_db.value("user"); }
    QString dbValue(const QString &key) const { return m_db.value(key); }
    void setDbValue(const QString &key, const QString &value) { m_db[key] = value; }
    // Connection parameters of the business database for the given host.
    ConnectionParams businessParams(const QString &host) const;
    // Path of the local working database beside the program.
    QString localDbFile() const;

private:
    QHash<QString, QString> m_values;
    QHash<QString, QString> m_db;
};

extern TGlobal *GlobalSettings;
