// Export of a grid to xls, txt, csv, htm and rtf files: golden files, the file-name
// rule, the overwrite question, messages and failures.
#include "common/gridexport.h"
#include "common/xls.h"
#include "platform/dbgrid.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "tst_gridfixture.h"
#include "tst_xlsreader.h"

#include <QtTest>

namespace {
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
QString goldenPath(const QString &name) { return QStringLiteral(TARVEX_SOURCE_DIR "/tests/data/") + name; }
} // namespace

class TestExport : public QObject {
    Q_OBJECT
private:
    GridTestDb db;
    std::unique_ptr<TDataSet> ds;
    std::unique_ptr<TDBGrid> grid;
    QStringList log;          // messages and opened folders, in order
    SaveChoice choice;
    int dialogs = 0;
    QString lastFilter;

private slots:
    void initTestCase()
    {
        db.exec("create table t (iid integer primary key, code text, name text, je real, qty integer)");
        db.exec("insert into t (code, name, je, qty) values ('0012', '水泥砖 \"A\"', 1234.5, 3)");
        db.exec("insert into t (code, name, je, qty) values ('0100', null, null, 10)");
        db.exec("insert into t (code, name, je, qty) values ('K0003', '砌块,灰色<1>', 0.25, null)");
        ds = db.query("select * from t order by iid");
        grid = std::make_unique<TDBGrid>();
        grid->addColumn("code", "产品编号", 80);
        grid->addColumn("iid", "序号", 40).setVisible(false);
        grid->addColumn("name", "产品名称", 140);
        grid->addColumn("je", "金额", 90).setFormat("#,##0.00");
        grid->addColumn("qty", "数量", 60);
        grid->setFooterText("code", "合计：");
        grid->setFooterSum("je");
        grid->setFooterSum("qty");
        grid->setDataSet(ds.get());
        Shell::setHook([this](const QString &p) { log << "open " + p; });
        SetSaveDialogHook([this](const QString &filter, int index, const QString &ext) {
            ++dialogs;
            lastFilter = filter;
            Q_ASSERT(index == 1 && ext.isEmpty());
            return choice;
        });
    }
    void cleanupTestCase()
    {
        Msg::setHook({});
        grid.reset();
    }
    void init()
    {
        log.clear();
        dialogs = 0;
        Msg::setHook([this](const Msg::Record &r) {
            log << r.caption + "|" + r.text;
            return 6;
        });
    }

    void goldenFiles_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("golden");
        QTest::newRow("xls") << 1 << "export_fixture.xls";
        QTest::newRow("txt") << 2 << "export_fixture.txt";
        QTest::newRow("csv") << 3 << "export_fixture.csv";
        QTest::newRow("htm") << 4 << "export_fixture.htm";
        QTest::newRow("rtf") << 5 << "export_fixture.rtf";
    }
    // A name the file system would cut at a NUL is refused, and no other file is written.
    void aFileNameWithNulIsRefused()
    {
        QTemporaryDir dir;
        GridTable t;
        t.titles = QStringList{"编号"};
        t.widths = {60};
        QString error;
        const QString path = dir.filePath(QStringLiteral("list")) + QChar(0) + QStringLiteral(".csv");
        QVERIFY(!WriteGridFile(t, GridFileFormat::Csv, path, &error));
        QCOMPARE(error, QStringLiteral("文件名中含有无效的字符！"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void goldenFiles()
    {
        QFETCH(int, index);
        QFETCH(QString, golden);
        choice = {db.dir.filePath("fixture"), index};
        SaveGridToFile(grid.get());
        const QString path = db.dir.filePath(golden.replace("export_", ""));
        QCOMPARE(log, QStringList({"提示|导出成功  ", "open " + db.dir.path()}));
        QCOMPARE(lastFilter, SaveGridFilter());
        const QByteArray bytes = readFile(path);
        QVERIFY(!bytes.isEmpty());
        if (qEnvironmentVariableIsSet("TARVEX_WRITE_GOLDEN")) {
            QFile out(goldenPath("export_" + golden));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QCOMPARE(bytes, readFile(goldenPath("export_" + golden)));
    }

    void xlsReadsBackWithTextsNumbersAndFooter()
    {
        const XlsSheet s = ReadXls(readFile(goldenPath("export_fixture.xls")));
        QVERIFY(s.wellFormed);
        QCOMPARE(s.at(0, 0).toString(), QString("产品编号"));
        QCOMPARE(s.at(0, 1).toString(), QString("产品名称"));   // hidden columns are left out
        QCOMPARE(s.kind(1, 0), 0x0004);
        QCOMPARE(s.at(1, 0).toString(), QString("0012"));
        QCOMPARE(s.kind(1, 2), 0x0003);
        QCOMPARE(s.at(1, 2).toDouble(), 1234.5);
        QCOMPARE(s.kind(1, 3), 0x0002);
        QVERIFY(!s.at(2, 1).isValid());                          // empty cells stay empty
        QVERIFY(!s.at(2, 2).isValid());
        QCOMPARE(s.at(4, 0).toString(), QString("合计："));
        QCOMPARE(s.at(4, 2).toDouble(), 1234.75);
        QCOMPARE(s.at(4, 3).toDouble(), 13.0);
    }

    void textFormatsKeepCodesAndNumbers()
    {
        QStringDecoder gbk("GBK");
        const QString csv = gbk.decode(readFile(goldenPath("export_fixture.csv")));
        QVERIFY(csv.startsWith("\"产品编号\",\"产品名称\",\"金额\",\"数量\"\r\n"));
        QVERIFY(csv.contains("\"0012\",\"水泥砖 \"\"A\"\"\",1234.50,3\r\n"));
        QVERIFY(csv.contains("\"0100\",,,10\r\n"));
        QVERIFY(csv.endsWith("\"合计：\",,1234.75,13\r\n"));
        const QString txt = gbk.decode(readFile(goldenPath("export_fixture.txt")));
        QVERIFY(txt.contains("K0003\t砌块,灰色<1>\t0.25\t\r\n"));
        const QString htm = QString::fromUtf8(readFile(goldenPath("export_fixture.htm")));
        QVERIFY(htm.contains("<td class=\"t\">0012</td>"));
        QVERIFY(htm.contains("<td class=\"t\">砌块,灰色&lt;1&gt;</td>"));
        QVERIFY(htm.contains("<td class=\"n\">1234.75</td>"));
        const QByteArray rtf = readFile(goldenPath("export_fixture.rtf"));
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.contains("\\u21512?\\u-29791?\\u-230?")); // 合计：
        QVERIFY(rtf.contains("0012\\cell"));
    }

    void fileNameRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("月报 xls") << "月报" << 1 << "月报.xls";
        QTest::newRow("月报.XLS") << "月报.XLS" << 1 << "月报.XLS";
        QTest::newRow("xlsx") << "月报.xlsx" << 1 << "月报.xlsx.xls";
        QTest::newRow("no point") << "月报xls" << 1 << "月报xls";
        QTest::newRow("txt as csv") << "月报.txt" << 3 << "月报.txt.csv";
        QTest::newRow("report csv") << "report" << 3 << "report.csv";
        QTest::newRow("REPORT.CSV") << "REPORT.CSV" << 3 << "REPORT.CSV";
        QTest::newRow("html") << "report.html" << 4 << "report.html.htm";
        QTest::newRow("rtf") << "report" << 5 << "report.rtf";
        QTest::newRow("txt") << "report" << 2 << "report.txt";
    }
    void fileNameRule()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, expected);
        QCOMPARE(SaveGridFileName(name, index), expected);
    }

    void existingFileIsReplacedOnlyOnOk()
    {
        const QString path = db.dir.filePath("exists.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        choice = {path, 3};
        Msg::Recorder rec;
        rec.answer(false);
        SaveGridToFile(grid.get());
        QCOMPARE(rec.texts(), QStringList{"文件名已存在，是否覆盖   "});
        QCOMPARE(rec.records().first().kind, Msg::Kind::OkCancel);
        QCOMPARE(rec.records().first().caption, QString("提示"));
        QCOMPARE(readFile(path), QByteArray("old"));
        QVERIFY(log.isEmpty());
        rec.clear();
        rec.answer(true);
        SaveGridToFile(grid.get());
        QCOMPARE(rec.texts(), QStringList({"文件名已存在，是否覆盖   ", "导出成功  "}));
        QCOMPARE(readFile(path), readFile(goldenPath("export_fixture.csv")));
        QCOMPARE(log, QStringList{"open " + db.dir.path()});
    }

    void cancelEmptyAndFailure()
    {
        // cancelled dialog or blank name: nothing
        choice = {QString(), 1};
        SaveGridToFile(grid.get());
        choice = {"   ", 1};
        SaveGridToFile(grid.get());
        QCOMPARE(dialogs, 2);
        QVERIFY(log.isEmpty());

        // a file that cannot be written: the error box, no success, no folder
        choice = {db.dir.filePath("no/such/dir/x"), 2};
        SaveGridToFile(grid.get());
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().startsWith("错误|"));
        QVERIFY(!QFile::exists(db.dir.filePath("no/such/dir/x.txt")));

        // an empty dataset: the message before any dialog
        log.clear();
        dialogs = 0;
        auto empty = db.query("select * from t where 1=0");
        TDBGrid g;
        g.setDataSet(empty.get());
        SaveGridToFile(&g);
        QCOMPARE(log, QStringList{"提示|没有可导出的数据"});
        QCOMPARE(dialogs, 0);
    }

    void plainGridExportWritesTheVisibleColumnsSideBySide();
    void sortedGridExportsInItsOrder()
    {
        grid->sortByColumns({{0, Qt::DescendingOrder}});
        const GridTable t = GridTableOf(grid.get());
        QCOMPARE(t.rows.first().first().text, QString("K0003"));
        QCOMPARE(t.rows.last().first().text, QString("0012"));
        grid->setFooterVisible(false);
        QVERIFY(GridTableOf(grid.get()).footers.isEmpty());
        grid->setFooterVisible(true);
        ds->open();
    }
};

void TestExport::plainGridExportWritesTheVisibleColumnsSideBySide()
{
    auto emp = db.query("select * from t order by iid");
    TPlainDBGrid plain;
    plain.addColumn("code", "员工编号");
    plain.addColumn("name", "姓名").setVisible(false);
    plain.addColumn("je", "工资");
    plain.setDataSet(emp.get());
    const QString path = db.dir.filePath("员工");
    QFile::remove(path + ".xls");
    choice = {path, 1};
    SaveGridToFile(nullptr); // no grid: nothing
    QVERIFY(log.isEmpty());
    ExportGridToExcelApp(&plain);
    QCOMPARE(log, QStringList{"open " + path + ".xls"});
    const XlsSheet s = ReadXls(readFile(path + ".xls"));
    QVERIFY(s.wellFormed);
    QCOMPARE(s.at(0, 0).toString(), QString("员工编号"));
    QCOMPARE(s.at(0, 1).toString(), QString("工资"));
    QCOMPARE(s.at(1, 0).toString(), QString("0012"));
    QCOMPARE(s.at(1, 1).toDouble(), 1234.5);
    QVERIFY(!s.at(4, 0).isValid()); // no footer row
    // an existing name asks; No leaves it alone
    Msg::Recorder rec;
    rec.answer(false);
    choice = {path + ".xls", 1};
    const QByteArray before = readFile(path + ".xls");
    QFile::remove(path + ".xls");
    QFile f(path + ".xls");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    ExportGridToExcelApp(&plain);
    QCOMPARE(rec.texts(), QStringList{"该文件已经存在，要覆盖吗？"});
    QCOMPARE(rec.records().first().kind, Msg::Kind::Question);
    QCOMPARE(readFile(path + ".xls"), QByteArray("old"));
    rec.answer(true);
    ExportGridToExcelApp(&plain);
    QCOMPARE(readFile(path + ".xls"), before);
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
