// Database module: both connections, every shared query and the values windows hand to one another.
#pragma once
#include "platform/dataset.h"

#include <QObject>
#include <functional>
#include <memory>

class QLockFile;

// Totals of a line buffer: the sum of its quantities and of its amounts.
struct TLineTotals {
    double quantity = 0;
    double amount = 0;
};

class Tdbhouse : public QObject {
    Q_OBJECT
public:
    explicit Tdbhouse(QObject *parent = nullptr);
    ~Tdbhouse() override;

    // Connections: the shared business database and the workstation's local file.
    TConnection adoacccon{QStringLiteral("adoacccon")};
    TConnection bdado{QStringLiteral("bdado")};

    // Connection parameters of the business database for a host typed at login.
    // Tests replace the provider to reach their own database.
    std::function<ConnectionParams(const QString &host)> businessParams;
    // Opens the business database on the given host; false (with *error) on failure.
    bool ConnectBusinessDb(const QString &host, QString *error = nullptr);
    // Opens the local working database beside the program; false on failure, also when
    // the file cannot be written. The file belongs
    // to one running copy of the program: a second copy started from the same folder finds it
    // locked (localDbInUse() then tells so) and must not use it. The file must hold the
    // working tables of the schema version this program works with: an older file is carried
    // forward here with the upgrade steps of sqlFolder (it holds only working tables); a
    // newer one, or one without the working tables, is refused with a message for the
    // operator in *error (localDbRefused() then tells so).
    bool OpenLocalDb(const QString &file, QString *error = nullptr);
    bool localDbRefused() const { return m_localRefused; }
    // After ConnectBusinessDb and before anything reads it: the business database must be
    // one of the program and of the schema version it works with. Otherwise false with the
    // message for the operator in *message (naming the database, its version and the
    // command that upgrades it); the connection is closed and nothing is written.
    bool CheckBusinessDb(QString *message = nullptr);
    // The schema versions this program works with and the folder of the SQL files the local
    // file is upgraded from (beside the program); tests set their own.
    int businessSchemaVersion;
    int localSchemaVersion;
    QString sqlFolder;
    bool localDbInUse() const { return m_localInUse; }
    // What the second copy is told.
    static QString alreadyRunningMessage(const QString &folder);
    // Reopens the business database on the stored server; a failure is silent here. The
    // data layer calls it when it finds the connection lost, and tells the operator when the
    // connection stays closed. A connection that was open stays wanted when the server is
    // still away, so that the next statement tries again (TConnection::reopen).
    void ReconnectBusinessDb();

    // Shared scratch and browse queries of the business database.
    TDataSet *qcx, *qins, *qup, *qsum, *qy, *pub, *qsty, *qty, *qlsh, *qmx;
    // Scratch queries of the local database.
    TDataSet *qcxbd, *qinsbd, *qupbd, *qsumbd, *qzbd, *qybd;
    // Operators and rights.
    TDataSet *userk, *quserk, *funk, *subfunk, *yhgrant, *qed, *cx;
    // Line buffers of the local database.
    TDataSet *qrkbd, *qrkbdyhp, *qckbdyhp;
    // Print buffers of the local database, read by the report templates.
    TDataSet *qkh, *qdd, *qkdst2, *qkdstycl, *qkdstkp, *qkdstfh;
    // Browse queries of particular windows.
    TDataSet *qkhzlcx, *qpjgys, *qjsycx, *qspxxcx, *qygcx, *qclgl, *qjyzcx, *qczcx;
    TDataSet *qdckh, *qdcsp, *qzy, *qrkhzcx, *qrkmxcx, *qxy, *qck;
    TDataSet *qsrcx, *qzccx, *qqtkz, *qckhzcx, *qckmxcx, *qkhdxun, *qz;
    TDataSet *qcwhzbd, *qplhz, *qplmx;

    // Finds a dataset of the module by its name (report templates bind by name).
    TDataSet *dataset(const QString &name) const;

    // Shared values.
    QString CurrentOperatorCode = QStringLiteral("admin");
    QString CurrentOperatorId = QStringLiteral("001");
    QString CurrentOperatorName = QStringLiteral("");
    QString CurrentOperatorPassword = QStringLiteral("");
    bool LoginOk = false;
    int SelectedRecordId = 0;
    QString SelectedRowKey = QStringLiteral("");
    QString PickListKind = QStringLiteral("");
    bool PickListFlag = true;
    QString SelectedUserCode = QStringLiteral("");
    QString PasswordOld = QStringLiteral("");
    QString PasswordNew = QStringLiteral("");
    QString DialogInput = QStringLiteral("");

    // Line-buffer post handlers: before a post the line's amount, after it the buffer's
    // totals, announced by lineTotalsChanged.
    void qrkbdBeforePost(TDataSet &ds);
    void qrkbdAfterPost(TDataSet &ds);
    void qrkbdyhpBeforePost(TDataSet &ds);
    void qrkbdyhpAfterPost(TDataSet &ds);
    void qckbdyhpBeforePost(TDataSet &ds);
    void qckbdyhpAfterPost(TDataSet &ds);

    // Sums over the whole table of a line buffer (qrkbd, qrkbdyhp, qckbdyhp), by its
    // totals statement on qsumbd; 0 where there is nothing to add. The brick receipt
    // buffer has no amount total.
    TLineTotals lineTotals(TDataSet *buffer);

signals:
    // A line of a buffer was posted; the totals are those of the whole buffer. The line
    // buffer component of the open edit window passes them on to its window.
    void lineTotalsChanged(TDataSet *buffer, const TLineTotals &totals);

private:
    std::unique_ptr<QLockFile> m_localLock;
    bool m_localInUse = false;
    bool m_localRefused = false;
    TDataSet *make(const char *name, TConnection &conn);
    // Empty when the open local file is of the program's version (carried forward to it
    // when older); otherwise the message that refuses it.
    QString checkLocalSchema(const QString &file);
    void amount(TDataSet &ds, const char *qty, const char *price, const char *result);
};

extern Tdbhouse *dbhouse;
