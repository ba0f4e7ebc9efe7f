/*
 * Builds the module that owns the business and the local connection with their named datasets, and
 * decides whether each database may be used. ConnectBusinessDb() opens the business side and
 * CheckBusinessDb() then closes it again unless its schema version is the expected one;
 * OpenLocalDb() locks, opens, probes and if needed upgrades the local file. The line buffers work
 * through hooks set in the constructor: posting a row first computes its amount, then sums the
 * table and signals the new totals.
 */
#include "dbware.h"

#include "data/Global.h"
#include "data/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

// The constructor does not set this pointer. The name lookup reads it at each call, so it gives
// nullptr while no module is current.
Tdbhouse *dbhouse = nullptr;

Tdbhouse::Tdbhouse(QObject *parent)
    : QObject(parent), businessSchemaVersion(BusinessSchemaVersion), localSchemaVersion(LocalSchemaVersion),
      sqlFolder(QDir(TGlobal::programDir()).filePath(QStringLiteral("db")))
{
    setObjectName(QStringLiteral("dbhouse"));
    // Report templates name the module's datasets; they reach the module that is current.
    TDataSet::setNameLookup([](const QString &name) { return dbhouse ? dbhouse->dataset(name) : nullptr; });
    // Held as a replaceable function, which ConnectBusinessDb() and ReconnectBusinessDb() both
    // call, so that the two take their parameters from one source. Without settings only the host
    // is filled in and the rest keeps its defaults.
    businessParams = [](const QString &host) {
        if (GlobalSettings)
            return GlobalSettings->businessParams(host);
        ConnectionParams p;
        p.host = host;
        return p;
    };

    // A business connection that the server dropped is opened again on the stored server.
    adoacccon.reconnect = [this] {
        // ReconnectBusinessDb() returns nothing, so the outcome is read from the connection
        // itself.
        ReconnectBusinessDb();
        return adoacccon.connected();
    };

    TConnection &b = adoacccon;
    TConnection &l = bdado;
    // The string becomes the dataset's object name, by which dataset() finds it, so it has to
    // match the member's name. The second argument decides which database its statements run on: b
    // is the business one, l the local one.
    qcx = make("qcx", b); qins = make("qins", b); qup = make("qup", b); qsum = make("qsum", b);
    qy = make("qy", b); pub = make("pub", b); qsty = make("qsty", b); qty = make("qty", b);
    qlsh = make("qlsh", b); qmx = make("qmx", b);
    qcxbd = make("qcxbd", l); qinsbd = make("qinsbd", l); qupbd = make("qupbd", l);
    qsumbd = make("qsumbd", l); qzbd = make("qzbd", l); qybd = make("qybd", l);
    userk = make("userk", b); quserk = make("quserk", b); funk = make("funk", b);
    subfunk = make("subfunk", b); yhgrant = make("yhgrant", b); qed = make("qed", b); cx = make("cx", b);
    qrkbd = make("qrkbd", l); qrkbdyhp = make("qrkbdyhp", l); qckbdyhp = make("qckbdyhp", l);
    qkh = make("qkh", l); qdd = make("qdd", l); qkdst2 = make("qkdst2", l);
    qkdstycl = make("qkdstycl", l); qkdstkp = make("qkdstkp", l); qkdstfh = make("qkdstfh", l);
    qkhzlcx = make("qkhzlcx", b); qpjgys = make("qpjgys", b); qjsycx = make("qjsycx", b);
    qspxxcx = make("qspxxcx", b); qygcx = make("qygcx", b); qclgl = make("qclgl", b);
    qjyzcx = make("qjyzcx", b); qczcx = make("qczcx", b);
    qdckh = make("qdckh", b); qdcsp = make("qdcsp", b); qzy = make("qzy", b);
    qrkhzcx = make("qrkhzcx", b); qrkmxcx = make("qrkmxcx", b); qxy = make("qxy", b); qck = make("qck", b);
    qsrcx = make("qsrcx", b); qzccx = make("qzccx", b); qqtkz = make("qqtkz", b);
    qckhzcx = make("qckhzcx", b); qckmxcx = make("qckmxcx", b); qkhdxun = make("qkhdxun", b); qz = make("qz", b);
    qcwhzbd = make("qcwhzbd", l); qplhz = make("qplhz", l); qplmx = make("qplmx", l);

    // The fixed statements of the print buffers.
    qkh->setSql(QStringLiteral("select * from tb_khb"));
    // Ordering by zdjh first keeps the rows of one zdjh together, and iid fixes their order within
    // it.
    qdd->setSql(QStringLiteral("select * from tb_mxb order by zdjh,iid"));
    qkdst2->setSql(QStringLiteral("select * from dd_hkbdy"));
    qkdstycl->setSql(QStringLiteral("select * from s_yclrkbdy order by iid"));
    qkdstkp->setSql(QStringLiteral("select * from s_ypckbdy order by iid"));
    qkdstfh->setSql(QStringLiteral("select * from s_ypckbdyz"));

    // The line buffers and their post handlers.
    qrkbd->setUpdateTable(QStringLiteral("s_yprkmxb"));
    qrkbdyhp->setUpdateTable(QStringLiteral("s_yhprkmxb"));
    qckbdyhp->setUpdateTable(QStringLiteral("s_yhpckmxb"));
    // The hooks capture this, which holds because the datasets are deleted in the module's
    // destructor. The amount is set before the post so that it is stored with the row; the totals
    // come after it because they are summed from the table, not from the dataset.
    qrkbd->beforePost = [this](TDataSet &ds) { qrkbdBeforePost(ds); };
    qrkbd->afterPost = [this](TDataSet &ds) { qrkbdAfterPost(ds); };
    qrkbdyhp->beforePost = [this](TDataSet &ds) { qrkbdyhpBeforePost(ds); };
    qrkbdyhp->afterPost = [this](TDataSet &ds) { qrkbdyhpAfterPost(ds); };
    qckbdyhp->beforePost = [this](TDataSet &ds) { qckbdyhpBeforePost(ds); };
    qckbdyhp->afterPost = [this](TDataSet &ds) { qckbdyhpAfterPost(ds); };
}

// QObject would delete the children only after the connection members are already gone, so the
// datasets have to be deleted here, while their connections still exist.
Tdbhouse::~Tdbhouse()
{
    // Datasets are children of the module; close the connections after them.
    qDeleteAll(findChildren<TDataSet *>(QString(), Qt::FindDirectChildrenOnly));
    adoacccon.close();
    bdado.close();
    // Another module may have become the current one meanwhile; its pointer must survive this
    // destructor.
    if (dbhouse == this)
        dbhouse = nullptr;
}

TDataSet *Tdbhouse::make(const char *name, TConnection &conn)
{
    // Passing the module as parent gives it ownership of the dataset and makes it a direct child,
    // which dataset() and the destructor rely on.
    return new TDataSet(QString::fromLatin1(name), &conn, this);
}

TDataSet *Tdbhouse::dataset(const QString &name) const
{
    return findChild<TDataSet *>(name, Qt::FindDirectChildrenOnly);
}

bool Tdbhouse::ConnectBusinessDb(const QString &host, QString *error)
{
    // The old connection is closed before its parameters change. Opening says nothing about the
    // schema; that is left to CheckBusinessDb().
    adoacccon.close();
    adoacccon.setParams(businessParams(host));
    return adoacccon.open(error);
}

namespace {
QString quotedArgument(const QString &text)
{
    // A path such as C:\My Data would otherwise be split into two arguments when the operator runs
    // the command shown.
    return text.contains(QLatin1Char(' ')) ? QStringLiteral("\"%1\"").arg(text) : text;
}

// The command that sets this workstation up again and upgrades its databases: the setup
// beside the program, on the folder of the settings, for the business database given.
QString setupCommand(const ConnectionParams &business)
{
    const QString folder = QDir::toNativeSeparators(
        GlobalSettings ? QFileInfo(GlobalSettings->IniFileName).absolutePath() : TGlobal::programDir());
    QString cmd = QStringLiteral("%1 --dir %2")
                      .arg(quotedArgument(QDir::toNativeSeparators(QDir(TGlobal::programDir()).filePath(QStringLiteral("tarvex-setup")))),
                           quotedArgument(folder));
    // For SQLite the command ends after --dir; the server options are added for PostgreSQL only.
    if (business.engine == DbEngine::PostgreSQL)
        cmd += QStringLiteral(" --postgresql --host %1 --port %2 --database %3 --user %4")
                   .arg(quotedArgument(business.host), QString::number(business.port), quotedArgument(business.database),
                        quotedArgument(business.user));
    return cmd;
}

// The business database of the settings (the local file is opened before the login).
QString setupCommand()
{
    ConnectionParams p;
    if (GlobalSettings)
        p = GlobalSettings->businessParams(GlobalSettings->value(QStringLiteral("server_name")));
    return setupCommand(p);
}

// The business database as the operator knows it: its file, or its name on its server.
QString businessDbName(const ConnectionParams &p)
{
    if (p.engine == DbEngine::PostgreSQL)
        return QStringLiteral("%1（服务器%2，端口%3）").arg(p.database, p.host).arg(p.port);
    return QDir::toNativeSeparators(p.sqliteFile);
}

QString newerMessage(const QString &which, const QString &name, int stored, int expected)
{
    return QStringLiteral("%1“%2”的版本（%3）比本程序使用的版本（%4）新，是更新版本的程序建立或升级的，"
                          "本程序不能使用它。请安装新版本的程序！")
        .arg(which, name)
        .arg(stored)
        .arg(expected);
}
} // namespace

// Needs an open business connection, which stays open on true and is closed on false. With version
// 5 expected, a stored 5 passes, 0 means the program's tables are absent, 6 asks for a newer
// program and 4 shows the setup command. The business database is not upgraded here, because the
// operator is to back it up first.
bool Tdbhouse::CheckBusinessDb(QString *message)
{
    const ConnectionParams p = adoacccon.params();
    const QString name = businessDbName(p);
    QString m;
    try {
        const int stored = StoredSchemaVersion(adoacccon, SchemaDb::Business);
        if (stored == businessSchemaVersion)
            return true;
        if (stored == 0)
            m = QStringLiteral("“%1”不是本程序的业务数据库（其中没有本程序的数据表），不能使用。"
                               "请检查设置中的业务数据库，或从备份恢复！")
                    .arg(name);
        else if (stored > businessSchemaVersion)
            m = newerMessage(QStringLiteral("业务数据库"), name, stored, businessSchemaVersion);
        else
            m = QStringLiteral("业务数据库“%1”是旧版本的数据库（版本%2），本程序需要版本%3，不能使用。\n"
                               "请先备份业务数据库，然后运行下面的命令升级它，再重新启动本程序：\n%4")
                    .arg(name)
                    .arg(stored)
                    .arg(businessSchemaVersion)
                    .arg(setupCommand(p));
    } catch (const DbError &e) {
        m = QStringLiteral("业务数据库“%1”不能读取，不能使用：\n%2").arg(name, QString::fromUtf8(e.what()));
    }
    // Each refusal, a failed read included, ends up here, so no statement can go on using a
    // database that was turned down.
    adoacccon.close();
    if (message)
        *message = m;
    return false;
}

namespace {
// The program's folder: the local file lies in its folder dat.
QString programFolderOf(const QString &localFile)
{
    // For C:/app/dat/work.db the file's directory is C:/app/dat, and one step up gives C:/app.
    QDir d = QFileInfo(localFile).absoluteDir();
    d.cdUp();
    return d.absolutePath();
}
} // namespace

QString Tdbhouse::alreadyRunningMessage(const QString &folder)
{
    return QStringLiteral("本程序已经从文件夹“%1”运行，同一个文件夹中不能同时运行两份程序！")
        .arg(QDir::toNativeSeparators(folder));
}

bool Tdbhouse::OpenLocalDb(const QString &file, QString *error)
{
    // The file opened before is closed while its lock is still held; the lock is given up only
    // afterwards.
    bdado.close();
    // The working tables hold the lines of the document being edited: two copies of the
    // program on one file would mix them. The lock goes with the process, also when it dies.
    m_localInUse = false;
    // Both flags describe the latest attempt: m_localInUse for another running copy,
    // m_localRefused for a schema that cannot be used. With both false, a failure came from
    // locking, opening or the write probe.
    m_localRefused = false;
    m_localLock.reset();
    auto lock = std::make_unique<QLockFile>(file + QStringLiteral(".lock"));
    // By default QLockFile takes a lock older than 30 seconds for stale, and the program runs far
    // longer than that. Zero switches off the judgement by age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // Only LockFailedError means that somebody else holds the lock; a folder without write
        // permission, for example, gets the general message instead.
        m_localInUse = lock->error() == QLockFile::LockFailedError;
        if (error)
            *error = m_localInUse ? alreadyRunningMessage(programFolderOf(file))
                                  : QStringLiteral("Cannot lock %1").arg(file);
        return false;
    }
    // Held from here on, also when a later step fails, until the next call or the end of the
    // module.
    m_localLock = std::move(lock);
    ConnectionParams p;
    p.engine = DbEngine::SQLite;
    p.sqliteFile = file;
    bdado.setParams(p);
    if (!bdado.open(error))
        return false;
    // The working tables are written from the first line typed: a file that cannot be
    // written (read-only) is refused here, with a write that is rolled back.
    try {
        TDataSet q(QStringLiteral("probe"), &bdado);
        q.setSql(QStringLiteral("pragma user_version"));
        q.open();
        const qint64 version = q.field(0).asInteger();
        TTransaction tx(bdado);
        execUnprepared(bdado, QStringLiteral("pragma user_version = %1").arg(version));
    } catch (const DbError &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        bdado.close();
        return false;
    }
    // Comes after the write probe because this check may upgrade the file, which needs write
    // access.
    const QString refusal = checkLocalSchema(file);
    if (!refusal.isEmpty()) {
        m_localRefused = true;
        if (error)
            *error = refusal;
        bdado.close();
        return false;
    }
    return true;
}

// Returns an empty string when the file can be used, possibly after upgrading it, and otherwise
// the refusal to show to the operator. OpenLocalDb() closes the connection on a refusal.
QString Tdbhouse::checkLocalSchema(const QString &file)
{
    const QString name = QDir::toNativeSeparators(file);
    StoredSchema kept;
    try {
        // Read in a try block of its own, so that an unreadable file is not reported as a failed
        // upgrade. The result is also the starting point handed to UpgradeSchema().
        kept = ReadStoredSchema(bdado, SchemaDb::Local);
    } catch (const DbError &e) {
        return QStringLiteral("本地工作数据库“%1”不能读取，不能使用：\n%2").arg(name, QString::fromUtf8(e.what()));
    }
    const int stored = kept.version;
    try {
        if (stored == localSchemaVersion)
            return QString();
        if (stored == 0)
            return QStringLiteral("“%1”不是本程序的本地工作数据库（其中没有本程序的数据表），不能使用。"
                                  "请把它移走，然后运行下面的命令重新建立它：\n%2")
                .arg(name, setupCommand());
        if (stored > localSchemaVersion)
            return newerMessage(QStringLiteral("本地工作数据库"), name, stored, localSchemaVersion);
        // Only working tables: the program carries the file forward itself, with the steps
        // of the program's own version.
        const int newest = NewestSchemaVersion(sqlFolder, SchemaDb::Local, DbEngine::SQLite);
        // The steps in the folder must end at exactly the version this program expects. If it
        // expects 7 and the folder leads to 8, the throw comes before UpgradeSchema() touches the
        // file, and the catch below shows it as the reason.
        if (newest != localSchemaVersion)
            throw DbError(QStringLiteral("升级文件夹“%1”中的升级步骤是数据库版本%2的，不是本程序的版本%3")
                              .arg(QDir::toNativeSeparators(QDir(sqlFolder).filePath(QStringLiteral("upgrades"))))
                              .arg(newest)
                              .arg(localSchemaVersion));
        UpgradeSchema(bdado, SchemaDb::Local, sqlFolder, kept);
        return QString();
    } catch (const DbError &e) {
        return QStringLiteral("本地工作数据库“%1”是旧版本的（版本%2），本程序需要版本%3，升级没有成功，不能使用：\n%4\n"
                              "请运行下面的命令重新设置本机：\n%5")
            .arg(name)
            .arg(stored)
            .arg(localSchemaVersion)
            .arg(QString::fromUtf8(e.what()), setupCommand());
    }
}

void Tdbhouse::ReconnectBusinessDb()
{
    // The host is read from the settings again, so a server changed there takes effect on the next
    // reconnect; without settings the present host is kept.
    const QString host = GlobalSettings ? GlobalSettings->value(QStringLiteral("server_name")) : adoacccon.params().host;
    // The connection stays the one the program works on when the server is still away:
    // the next statement tries again.
    adoacccon.setParams(businessParams(host));
    adoacccon.reopen();
}

// ---------------------------------------------------------------- line buffers

void Tdbhouse::amount(TDataSet &ds, const char *qty, const char *price, const char *result)
{
    // Quantity 3 at price 2.5 stores 7.5. The product is not rounded, and it replaces whatever the
    // result field held.
    const double sl = ds.fieldByName(QLatin1String(qty)).asFloat();
    const double dj = ds.fieldByName(QLatin1String(price)).asFloat();
    ds.setFieldValue(QLatin1String(result), sl * dj);
}

// Sums the whole working table without a condition, since it holds just the lines of the document
// being edited. A dataset other than the three listed leaves the totals at their defaults.
TLineTotals Tdbhouse::lineTotals(TDataSet *buffer)
{
    struct Statement {
        TDataSet *buffer;
        const char *sql;
        // False for a statement that selects no expr1002; reading that field is then skipped and
        // the amount keeps its default.
        bool amount;
    };
    const Statement statements[] = {
        {qrkbd, "select sum(sl) as expr1001 from s_yprkmxb ", false},
        {qrkbdyhp, "select sum(sl) as expr1001,sum(je) as expr1002 from s_yhprkmxb ", true},
        {qckbdyhp, "select sum(sl) as expr1001,sum(je) as expr1002  from s_yhpckmxb ", true},
    };
    TLineTotals t;
    for (const Statement &st : statements) {
        if (st.buffer != buffer)
            continue;
        // qsumbd is shared by the three buffers, so an earlier result and its text are cleared
        // first.
        qsumbd->close();
        qsumbd->clearSql();
        qsumbd->addSql(QString::fromLatin1(st.sql));
        qsumbd->open();
        t.quantity = qsumbd->fieldByName(QStringLiteral("expr1001")).asFloat();
        if (st.amount)
            t.amount = qsumbd->fieldByName(QStringLiteral("expr1002")).asFloat();
        qsumbd->close();
    }
    return t;
}

// This buffer stores its product in gzje, yet lineTotals() reports only a quantity for it.
void Tdbhouse::qrkbdBeforePost(TDataSet &ds) { amount(ds, "sl", "gj", "gzje"); }
void Tdbhouse::qrkbdAfterPost(TDataSet &) { emit lineTotalsChanged(qrkbd, lineTotals(qrkbd)); }
void Tdbhouse::qrkbdyhpBeforePost(TDataSet &ds) { amount(ds, "sl", "dj", "je"); }
void Tdbhouse::qrkbdyhpAfterPost(TDataSet &) { emit lineTotalsChanged(qrkbdyhp, lineTotals(qrkbdyhp)); }
void Tdbhouse::qckbdyhpBeforePost(TDataSet &ds) { amount(ds, "sl", "dj", "je"); }
void Tdbhouse::qckbdyhpAfterPost(TDataSet &) { emit lineTotalsChanged(qckbdyhp, lineTotals(qckbdyhp)); }
