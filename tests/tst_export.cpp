// Export of a grid to xls, txt, csv, htm and rtf files: golden files, what LibreOffice
// reads out of each, texts that spreadsheet programs would run as formulas, the
// file-name rule, the overwrite question, messages and failures.
#include "common/gridexport.h"
#include "common/xls.h"
#include "officetable.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "widgets/shell.h"
#include "tst_gridfixture.h"
#include "tst_xlsreader.h"

#include <QBuffer>
#include <QtTest>
#include <cerrno>
#include <cstring>

namespace {
// A missing file and an empty one both give an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The file is closed, and so fully written, by the time this returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QString goldenPath(const QString &name) { return QStringLiteral(TARVEX_SOURCE_DIR "/tests/data/") + name; }
// The UTF-8 byte-order mark, three bytes long.
const QByteArray kBom("\xEF\xBB\xBF");
} // namespace

// The tests share one database, dataset and grid, built once in initTestCase. A test that changes
// the shared grid has to put it back; those needing other columns or rows build a grid of their
// own.
class TestExport : public QObject {
    Q_OBJECT
private:
    // Declared before the dataset and the grid, hence destroyed after them.
    GridTestDb db;
    std::unique_ptr<TDataSet> ds;
    std::unique_ptr<TDBGrid> grid;
    QStringList log;          // messages and opened folders, in order
    // What the save dialog hook answers: a path and a 1-based file type, 1 xls, 2 txt, 3 csv, 4
    // htm, 5 rtf. An empty path stands for a cancelled dialog.
    SaveChoice choice;
    // Dialogs asked for since init, which lets a test prove that none was shown.
    int dialogs = 0;
    QString lastFilter;

    // A grid of one text column and one amount column over the given rows.
    struct SmallGrid {
        // The grid points at this dataset, so the dataset comes first and is destroyed last.
        std::unique_ptr<TDataSet> ds;
        TDBGrid grid;
    };
    // The select has to yield columns called name and je, the two that the grid looks up.
    std::unique_ptr<SmallGrid> smallGrid(const QString &select)
    {
        auto g = std::make_unique<SmallGrid>();
        g->ds = db.query(select);
        g->grid.addColumn("name", "名称");
        g->grid.addColumn("je", "金额").setFormat("#,##0.00");
        g->grid.setDataSet(g->ds.get());
        return g;
    }

private slots:
    void initTestCase()
    {
        db.exec("create table t (iid integer primary key, code text, name text, je real, qty integer)");
        // The five rows carry the cases that the tests look for: codes with leading zeros, quotes,
        // null cells, HTML characters, and texts beginning with =, - and @. The footer sums follow
        // from them: 1234.5 + 0.25 - 20.5 + 0 = 1214.25 for je and 3 + 10 - 2 + 0 = 11 for qty.
        // Changing a row changes these sums and the golden files.
        db.exec("insert into t (code, name, je, qty) values ('0012', '水泥砖 \"A\"', 1234.5, 3)");
        db.exec("insert into t (code, name, je, qty) values ('0100', null, null, 10)");
        db.exec("insert into t (code, name, je, qty) values ('K0003', '砌块,灰色<1>', 0.25, null)");
        db.exec("insert into t (code, name, je, qty) values ('0004', '=1+1', -20.5, -2)");
        db.exec("insert into t (code, name, je, qty) values ('-7', '@用户', 0, 0)");
        ds = db.query("select * from t order by iid");
        grid = std::make_unique<TDBGrid>();
        grid->addColumn("code", "产品编号", 80);
        // Hidden, so the export has to skip it: je is the grid's column 3 but column 2 of a file.
        grid->addColumn("iid", "序号", 40).setVisible(false);
        grid->addColumn("name", "产品名称", 140);
        grid->addColumn("je", "金额", 90).setFormat("#,##0.00");
        grid->addColumn("qty", "数量", 60);
        grid->setFooterText("code", "合计：");
        grid->setFooterSum("je");
        grid->setFooterSum("qty");
        grid->setDataSet(ds.get());
        // Folders and files to be opened are logged instead, so no window of the desktop appears.
        Shell::setHook([this](const QString &p) { log << "open " + p; });
        SetSaveDialogHook([this](const QString &filter, int index, const QString &ext) {
            ++dialogs;
            lastFilter = filter;
            // Checks, in builds with assertions, that the dialog is always asked for with the
            // first type selected and no default extension.
            Q_ASSERT(index == 1 && ext.isEmpty());
            return choice;
        });
    }
    void cleanupTestCase()
    {
        // The hook captures this object and must not outlast it. The grid goes while its dataset
        // still exists.
        Msg::setHook({});
        grid.reset();
    }
    // Runs before every test and every data row. The message hook is set again each time, because
    // a Msg::Recorder in a test takes the messages in place of the log.
    void init()
    {
        log.clear();
        dialogs = 0;
        Msg::setHook([this](const Msg::Record &r) {
            log << r.caption + "|" + r.text;
            // This answer lets an overwrite go ahead: aFullDiskIsReportedWithItsReason gets past
            // the question with it.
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
    // The RTF page: portrait A4 for a table that fits it, landscape for a wider one, and a
    // table wider than landscape narrowed to the page, never beyond its margins.
    void rtfPageFitsTheTable_data()
    {
        // Every column is 120 wide, so the count alone decides the width of the table: 240, 960
        // and 2400.
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("two columns") << 2 << false;
        QTest::newRow("eight columns") << 8 << true;
        QTest::newRow("twenty columns") << 20 << true;
    }
    void rtfPageFitsTheTable()
    {
        QFETCH(int, columns);
        QFETCH(bool, landscape);
        auto ds = db.query("select * from t order by iid");
        TDBGrid g;
        for (int i = 0; i < columns; ++i)
            g.addColumn(i % 2 ? "name" : "code", QString("列%1").arg(i), 120);
        g.setDataSet(ds.get());
        const QString path = db.dir.filePath("wide.rtf");
        // Called directly, without dialog, messages or folder, so the log and choice play no part.
        QVERIFY(WriteGridFile(GridExportSource(&g), GridFileFormat::Rtf, path, nullptr));
        const QString rtf = QString::fromLatin1(readFile(path));
        QCOMPARE(rtf.contains("\\landscape"), landscape);
        // Paper sizes in twips, 1440 to the inch; landscape swaps the two sides.
        QVERIFY(rtf.contains(landscape ? "\\paperw16838\\paperh11906" : "\\paperw11906\\paperh16838"));
        int last = 0;
        const QRegularExpression cell("\\\\cellx(\\d+)");
        // \cellx gives the right edge of a cell, so the largest value found is the right edge of
        // the table.
        for (auto it = cell.globalMatch(rtf); it.hasNext();)
            last = qMax(last, it.next().captured(1).toInt());
        // With 1134 twips of margin on each side, 11906 - 2268 leaves 9638 in portrait, and 16838
        // - 2268 leaves 14570 in landscape.
        QVERIFY2(last <= (landscape ? 16838 : 11906) - 2 * 1134, qPrintable(QString::number(last)));
        // Without any \cellx in the file, last would stay 0 and the check above would pass for
        // nothing.
        QVERIFY(last > 0);
    }

    // A name the file system would cut at a NUL is refused, and no other file is written.
    void aFileNameWithNulIsRefused()
    {
        // A folder of its own, so that the listing at the end shows only what this test created.
        QTemporaryDir dir;
        QString error;
        // System calls end a path at the NUL and would create "list" without its extension; the
        // empty listing proves that this did not happen.
        TExportFile f(dir.filePath(QStringLiteral("list")) + QChar(0) + QStringLiteral(".csv"));
        QVERIFY(!f.open(&error));
        QCOMPARE(error, QStringLiteral("文件名中含有无效的字符！"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void goldenFiles()
    {
        QFETCH(int, index);
        QFETCH(QString, golden);
        // The name has no extension; the export must add the one that belongs to the index.
        choice = {db.dir.filePath("fixture"), index};
        SaveGridToFile(grid.get());
        // replace changes golden itself, "export_fixture.xls" becoming "fixture.xls", which is why
        // "export_" is put in front again below.
        const QString path = db.dir.filePath(golden.replace("export_", ""));
        // The exact log also fixes the order, message before folder, and shows that no overwrite
        // question came up.
        QCOMPARE(log, QStringList({"提示|导出成功  ", "open " + db.dir.path()}));
        QCOMPARE(lastFilter, SaveGridFilter());
        const QByteArray bytes = readFile(path);
        QVERIFY(!bytes.isEmpty());
        // With this variable set, the golden file is rewritten from the current output. It is
        // closed at the end of the block, so the comparison below then reads the new bytes and
        // checks nothing else.
        if (qEnvironmentVariableIsSet("TARVEX_WRITE_GOLDEN")) {
            QFile out(goldenPath("export_" + golden));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        // Compared byte by byte, so an export must not contain anything that differs between runs,
        // such as a time or a path.
        QCOMPARE(bytes, readFile(goldenPath("export_" + golden)));
    }

    // Every byte of each format for texts and numbers that need care: quotes, commas,
    // line breaks and tabs inside a text, the characters HTML and RTF escape, Chinese
    // text and a character beyond the 16-bit range, empty and null cells, negative and
    // fractional amounts under a picture and without one, a whole number too large for
    // the plain digits, and a footer of a count and a sum.
    void awkwardValuesKeepTheirBytes_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("xls") << int(GridFileFormat::Xls);
        QTest::newRow("txt") << int(GridFileFormat::Txt);
        QTest::newRow("csv") << int(GridFileFormat::Csv);
        QTest::newRow("htm") << int(GridFileFormat::Htm);
        QTest::newRow("rtf") << int(GridFileFormat::Rtf);
    }
    void awkwardValuesKeepTheirBytes()
    {
        QFETCH(int, format);
        // Runs once per format on the same database, so the table may exist already and is emptied
        // before it is filled again.
        db.exec("create table if not exists awk (iid integer primary key, code text, name text, je real, qty integer, "
                "rate real, note text)");
        db.exec("delete from awk");
        // -0.005 lies halfway between two values of a two-decimal picture. The line break is made
        // with char(10), as SQLite does not read \n in a text.
        db.exec("insert into awk (code, name, je, qty, rate, note) values ('0012', 'say \"hi\", then go', -0.005, -3, "
                "0.1, 'line1' || char(10) || 'line2')");
        db.exec("insert into awk (code, name, je, qty, rate, note) values ('A&B', '<b>粗</b> & {x} \\path\\', "
                "1234567.891, 0, -2.5, '')");
        db.exec("insert into awk (code, name, je, qty, rate, note) values (null, '水泥砖，灰色', null, null, null, null)");
        // -0.004 rounds to zero at two decimals, which puts the minus sign to the test. 70000 is
        // too large for 16 bits.
        db.exec("insert into awk (code, name, je, qty, rate, note) values (char(9) || 'Tab', 'curly {} and \\ alone', "
                "-0.004, 70000, 1e15, 'cr' || char(13) || char(10) || 'lf')");
        // The first character of the name needs two QChar units, and -123456789012 does not fit in
        // 32 bits.
        db.exec("insert into awk (code, name, je, qty, rate, note) values ('=SUM(A1)', '𠀀 and é', 0.00001, -123456789012, "
                "123456.789, '\"')");
        // 65535 is the largest unsigned 16-bit number, and ' 12.5 ' is a text that only looks like
        // a number.
        db.exec("insert into awk (code, name, je, qty, rate, note) values ('-7', ' 12.5 ', -1e-9, 65535, -0.0, '@x')");
        // long texts: cut in a sheet, written in pieces elsewhere
        db.exec("insert into awk (code, name, je, qty, rate, note) values (replace(hex(zeroblob(150)), '00', '号'), "
                "replace(hex(zeroblob(700)), '00', 'a\"<&{\\中' || char(10)), 0.125, 1, 2.675, "
                "replace(hex(zeroblob(400)), '00', 'x,y'))");
        // In the last row hex(zeroblob(n)) makes n pairs of zeros, and replace turns each pair
        // into a piece of text: 150 characters for the code, 700 pieces of 8, that is 5600, for
        // the name, and 400 pieces of 3, that is 1200, for the note.
        auto rows = db.query("select * from awk order by iid");
        TDBGrid g;
        g.addColumn("code", "编号", 70);
        g.addColumn("name", "名称 \"A\", <b>", 150);
        g.addColumn("je", "金额", 90).setFormat("#,##0.00");
        g.addColumn("qty", "数量", 60);
        g.addColumn("rate", "比率", 60);
        g.addColumn("note", "备注{}", 80);
        g.setFooterText("code", "合计：");
        g.setFooterCount("name");
        g.setFooterSum("je");
        g.setFooterSum("qty");
        g.setDataSet(rows.get());
        // The same number picks the extension here and the GridFileFormat below, so the
        // enumerators must keep the numbering of the dialog's file types.
        const QString name = "export_awkward." + SaveGridExtension(format);
        const QString path = db.dir.filePath(name);
        QString error;
        QVERIFY2(WriteGridFile(GridExportSource(&g), GridFileFormat(format), path, &error), qPrintable(error));
        const QByteArray bytes = readFile(path);
        if (qEnvironmentVariableIsSet("TARVEX_WRITE_GOLDEN")) {
            QFile out(goldenPath(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QCOMPARE(bytes, readFile(goldenPath(name)));
    }

    void xlsReadsBackWithTextsNumbersAndFooter()
    {
        // Reads the golden file rather than a new export; goldenFiles is what ties the program's
        // output to it.
        const QByteArray bytes = readFile(goldenPath("export_fixture.xls"));
        // Numbers are stored low byte first: a8 03 is 0x03A8, or 3 * 256 + 168 = 936.
        QCOMPARE(bytes.mid(8, 6), QByteArray::fromHex("42000200a803")); // code page 936 after BOF
        const XlsSheet s = ReadXls(bytes);
        QVERIFY(s.wellFormed);
        QCOMPARE(s.at(0, 0).toString(), QString("产品编号"));
        QCOMPARE(s.at(0, 1).toString(), QString("产品名称"));   // hidden columns are left out
        // The kind shows how a cell was stored: 0x0004 for the text 0012, 0x0003 for the fraction
        // 1234.5 and 0x0002 for the whole number 3. A code stored as a number would lose its
        // leading zeros.
        QCOMPARE(s.kind(1, 0), 0x0004);
        QCOMPARE(s.at(1, 0).toString(), QString("0012"));
        QCOMPARE(s.kind(1, 2), 0x0003);
        QCOMPARE(s.at(1, 2).toDouble(), 1234.5);
        QCOMPARE(s.kind(1, 3), 0x0002);
        QVERIFY(!s.at(2, 1).isValid());                          // empty cells stay empty
        QVERIFY(!s.at(2, 2).isValid());
        QCOMPARE(s.at(4, 2).toDouble(), -20.5);
        QCOMPARE(s.at(6, 0).toString(), QString("合计："));
        QCOMPARE(s.at(6, 2).toDouble(), 1214.25);
        QCOMPARE(s.at(6, 3).toDouble(), 11.0);
    }

    void textFilesAreUtf8WithAByteOrderMark()
    {
        const QByteArray csv = readFile(goldenPath("export_fixture.csv"));
        QVERIFY(csv.startsWith(kBom + "\"产品编号\",\"产品名称\",\"金额\",\"数量\"\r\n"));
        // The cell's content is ="0012", which makes a spreadsheet keep the zeros; inside a quoted
        // field each of its quotes is doubled. The amount is unquoted and has no thousands
        // separator.
        QVERIFY(csv.contains("\"=\"\"0012\"\"\",\"水泥砖 \"\"A\"\"\",1234.50,3\r\n"));
        // The name column has no footer, hence the two commas in a row.
        QVERIFY(csv.endsWith("\"合计：\",,1214.25,11\r\n"));
        const QByteArray txt = readFile(goldenPath("export_fixture.txt"));
        QVERIFY(txt.startsWith(kBom + "产品编号\t"));
        // The null quantity still gets its place: the line ends in a tab with nothing after it.
        QVERIFY(txt.contains("\r\nK0003\t砌块,灰色<1>\t0.25\t\r\n"));
        const QByteArray htm = readFile(goldenPath("export_fixture.htm"));
        QVERIFY(htm.contains("charset=utf-8"));
        QVERIFY(htm.contains(">砌块,灰色&lt;1&gt;</td>"));
        const QByteArray rtf = readFile(goldenPath("export_fixture.rtf"));
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // RTF writes a character as a signed 16-bit decimal, so codes above 32767 turn negative:
        // 0x8BA1 is 35745, and 35745 - 65536 = -29791. The question mark is what a reader without
        // Unicode shows.
        QVERIFY(rtf.contains("\\u21512?\\u-29791?\\u-230?")); // 合计：
    }

    // What LibreOffice shows of each file, cell by cell: "s:" texts, "n:" numbers.
    void opensInLibreOffice_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("inFilter");
        QTest::addColumn<bool>("asText");
        // .xls as the spreadsheet detects it; .csv and .txt in UTF-8, as LibreOffice's
        // import dialog takes it from the byte-order mark (headless, it has no dialog),
        // the first column of .txt as text, as chosen in that dialog (a text file carries
        // no types); .htm through the spreadsheet; .rtf as LibreOffice opens it, in the
        // word processor
        QTest::newRow("xls") << 1 << QString() << false;
        // The filter options give the separator (9 is the tab, 44 in the next row the comma), the
        // quote character 34, 76 for UTF-8 and the first line to read. The final 1/2 sets column 1
        // to text, without which 0012 would be read as 12.
        QTest::newRow("txt") << 2 << "Text - txt - csv (StarCalc):9,34,76,1,1/2" << false;
        QTest::newRow("csv") << 3 << "Text - txt - csv (StarCalc):44,34,76,1" << false;
        QTest::newRow("htm") << 4 << "HTML (StarCalc)" << false;
        QTest::newRow("rtf") << 5 << QString() << true;
    }
    void opensInLibreOffice()
    {
        QFETCH(int, index);
        QFETCH(QString, inFilter);
        QFETCH(bool, asText);
        if (!OfficeTable::available())
            QSKIP("LibreOffice (soffice) is not installed");
        // Each format has its own file name, so no overwrite question comes before the success
        // message checked below.
        const QString path = db.dir.filePath("lo." + SaveGridExtension(index));
        choice = {path, index};
        SaveGridToFile(grid.get());
        QCOMPARE(log.first(), QString("提示|导出成功  "));
        // texts of .txt and .csv that a spreadsheet program would run carry an apostrophe
        const QString guard = index == 2 || index == 3 ? "'" : "";
        // A spreadsheet returns the stored value, the word processor only what is displayed: -20.5
        // is expected as "n:-20.5" from the one and "s:-20.50" from the other.
        auto num = [&](const char *value, const char *shown) { return asText ? QString("s:") + shown : QString("n:") + value; };
        // The guard stands only before =1+1, -7 and @用户. The numbers -20.5 and -2 also begin with
        // a minus but stay numbers.
        const QVector<QStringList> expected = {
            {"s:产品编号", "s:产品名称", "s:金额", "s:数量"},
            {"s:0012", "s:水泥砖 \"A\"", num("1234.5", "1234.50"), num("3", "3")},
            {"s:0100", "", "", num("10", "10")},
            {"s:K0003", "s:砌块,灰色<1>", num("0.25", "0.25")},
            {"s:0004", "s:" + guard + "=1+1", num("-20.5", "-20.50"), num("-2", "-2")},
            {"s:" + guard + "-7", "s:" + guard + "@用户", num("0", "0.00"), num("0", "0")},
            {"s:合计：", "", num("1214.25", "1214.25"), num("11", "11")},
        };
        QString error;
        const QVector<QStringList> rows = OfficeTable::read(path, inFilter, asText, &error);
        QVERIFY2(!rows.isEmpty(), qPrintable(error));
        // A different row count ends the test here, which keeps expected[r] in range below.
        QCOMPARE(rows.size(), expected.size());
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(rows[r], expected[r]);
    }

    // Spreadsheet programs run a cell of a .csv or .txt file that begins with = + - or @
    // as a formula: such texts are shown, never run; numbers stay numbers.
    void spreadsheetFormulasAreShownNotRun_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("txt");
        QTest::newRow("=") << "=HYPERLINK(\"http://x\",\"点击\")" << "\"'=HYPERLINK(\"\"http://x\"\",\"\"点击\"\")\""
                           << "'=HYPERLINK(\"http://x\",\"点击\")";
        QTest::newRow("+") << "+86 138" << "\"'+86 138\"" << "'+86 138";
        QTest::newRow("-") << "-5" << "\"'-5\"" << "'-5";
        QTest::newRow("@") << "@SUM(A1)" << "\"'@SUM(A1)\"" << "'@SUM(A1)";
        // The tab separates fields in a .txt file, so it becomes a space there, and the text then
        // needs no apostrophe. In a quoted .csv field the tab stays and the apostrophe goes before
        // it.
        QTest::newRow("tab") << "\t=1" << "\"'\t=1\"" << " =1";
        // Only the first character counts; signs further inside are left alone.
        QTest::newRow("inside") << "a=b-c" << "\"a=b-c\"" << "a=b-c";
        // Codes and dates take the ="..." form in .csv, so that a spreadsheet does not turn them
        // into numbers; in .txt they are written as they are.
        QTest::newRow("code 0012") << "0012" << "\"=\"\"0012\"\"\"" << "0012";
        QTest::newRow("date") << "2024-01-05" << "\"=\"\"2024-01-05\"\"\"" << "2024-01-05";
        QTest::newRow("chinese") << "水泥" << "\"水泥\"" << "水泥";
    }
    void spreadsheetFormulasAreShownNotRun()
    {
        QFETCH(QString, name);
        QFETCH(QString, csv);
        QFETCH(QString, txt);
        QString literal = name;
        // Doubles apostrophes, so that a name containing one remains a single SQL text.
        literal.replace("'", "''");
        auto g = smallGrid("select '" + literal + "' as name, -1234.5 as je");
        const GridExportSource src(&g->grid);
        for (bool asCsv : {true, false}) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // The bytes are read while the sink still exists, so the writers have to pass on
            // everything before they return.
            TByteSink sink(&buffer);
            QVERIFY(asCsv ? WriteGridCsv(src, sink) : WriteGridTxt(src, sink));
            const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
            QCOMPARE(lines.value(1), (asCsv ? csv + "," : txt + "\t") + "-1234.50"); // a negative amount stays a number
        }
    }

    // Files hold the numbers as the grid shows them, without thousands separators.
    void numbersAreWrittenAsTheGridShowsThem_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("picture");
        // Chosen for rounding and size: both zeros, 2.675 and 0.1 + 0.2, which binary fractions
        // cannot hold exactly, a negative that vanishes at two decimals, and numbers of 15 digits
        // and more.
        const QList<double> values = {0.0, -0.0, 2.675, -0.004, 1234567.125, -20.5, 1e15, 123456789012345.0,
                                      1e-5, 0.1 + 0.2, 3.0, -7.0, 1.5e20};
        // Five pictures times 13 values give 65 rows. With 17 digits in the name even close values
        // stay apart.
        for (const QString picture : {"", "0", "0.00", "#,##0.00", "0.0000"})
            for (double v : values)
                QTest::newRow(qPrintable(QString("%1 %2").arg(v, 0, 'g', 17).arg(picture))) << v << picture;
    }
    void numbersAreWrittenAsTheGridShowsThem()
    {
        QFETCH(double, value);
        QFETCH(QString, picture);
        // 17 significant digits bring a double through the SQL text unchanged: 0.1 + 0.2 goes in
        // as 0.30000000000000004.
        auto g = smallGrid(QString("select 'x' as name, %1 as je").arg(value, 0, 'g', 17));
        g->grid.column(1).setFormat(picture);
        const GridExportSource src(&g->grid);
        QVector<GridExportCell> cells;
        src.readRow(0, cells);
        QByteArray text;
        cells[1].appendNumberText(text);
        // The expected text comes from the grid's own formatter with the commas taken out of the
        // picture, "#,##0.00" becoming "###0.00". The commas are removed from a copy.
        QCOMPARE(QString::fromLatin1(text), FormatNumberPicture(value, QString(picture).remove(',')));
    }

    void fileNameRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("月报 xls") << "月报" << 1 << "月报.xls";
        QTest::newRow("月报.XLS") << "月报.XLS" << 1 << "月报.XLS";
        // Ends in "xlsx", not "xls", so the extension is added even though the name already has
        // one.
        QTest::newRow("xlsx") << "月报.xlsx" << 1 << "月报.xlsx.xls";
        // The ending is compared without its point: this name already ends in "xls" and stays as
        // it is.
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
        writeFile(path, "old");
        choice = {path, 3};
        // While the recorder exists the messages go to it, so the log holds only opened folders.
        Msg::Recorder rec;
        rec.answer(false);
        SaveGridToFile(grid.get());
        QCOMPARE(rec.texts(), QStringList{"文件名已存在，是否覆盖   "});
        QCOMPARE(rec.records().first().kind, Msg::Kind::OkCancel);
        QCOMPARE(rec.records().first().caption, QString("提示"));
        // Declining must neither touch the old file nor open its folder.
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
        // Both dialogs were really shown, so the empty log comes from their answers and not from
        // an earlier exit.
        QCOMPARE(dialogs, 2);
        QVERIFY(log.isEmpty());

        // a file that cannot be written: the error box with the reason, no success, no folder
        const QString path = db.dir.filePath("no/such/dir/x.txt");
        choice = {db.dir.filePath("no/such/dir/x"), 2};
        SaveGridToFile(grid.get());
        // The message names the path with its extension already added. The reason is taken from
        // strerror, so the check holds for the system's own wording.
        QCOMPARE(log, QStringList{"错误|" + XlsText::cannotWrite(path, QString::fromLocal8Bit(std::strerror(ENOENT)))});
        QVERIFY(!QFile::exists(path));

        // an empty dataset: the message before any dialog
        log.clear();
        dialogs = 0;
        // An open dataset without rows. The grid over it has no columns either, yet the message is
        // about the data.
        auto empty = db.query("select * from t where 1=0");
        TDBGrid g;
        g.setDataSet(empty.get());
        SaveGridToFile(&g);
        QCOMPARE(log, QStringList{"提示|没有可导出的数据"});
        QCOMPARE(dialogs, 0);
    }

    void aFullDiskIsReportedWithItsReason_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 1; i <= 5; ++i)
            QTest::newRow(qPrintable(SaveGridExtension(i))) << i;
    }
    void aFullDiskIsReportedWithItsReason()
    {
        QFETCH(int, index);
        // One folder per format, so that the listing at the end can hold only this test's file.
        const QString folder = db.dir.filePath("full" + SaveGridExtension(index));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/full." + SaveGridExtension(index);
        writeFile(path, "old");
        choice = {path, index};
        {
            // Stands in for a full disk: writes past 100 bytes fail with EFBIG. The limit covers
            // just this block; the old file is written before it.
            FileSizeLimit limit(100);
            SaveGridToFile(grid.get());
        }
        // The question, answered with consent by the hook from init, and then the error; no
        // success message and no folder.
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.first(), QString("提示|文件名已存在，是否覆盖   "));
        QCOMPARE(log.last(), "错误|" + XlsText::cannotWrite(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
        // The old content survives although the overwrite was agreed to, so the export may replace
        // the file only once everything has been written.
        QCOMPARE(readFile(path), QByteArray("old"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"full." + SaveGridExtension(index)}); // no temporary file left
    }

    // The sheet holds 65536 lines: the titles, the data rows and the footer.
    void tooManyLinesForASheetAreRefusedBeforeTheOverwriteQuestion()
    {
        db.exec("create table big (name text, je real)");
        // Counts from 1 to 65534. With the titles and the footer that makes 65536 lines, exactly
        // the limit.
        db.exec("with recursive n(i) as (select 1 union all select i+1 from n where i < 65534) "
                "insert into big (name, je) select printf('%05d', i), i from n");
        auto g = smallGrid("select * from big");
        g->grid.setFooterSum("je");
        const QString path = db.dir.filePath("big.xls");
        writeFile(path, "old");
        choice = {path, 1};
        Msg::Recorder rec;
        // The question alone proves that the line count was accepted; declining it saves writing
        // the large file here.
        rec.answer(false);
        SaveGridToFile(&g->grid);              // 65534 rows, titles and footer fit exactly
        QCOMPARE(rec.texts(), QStringList{"文件名已存在，是否覆盖   "});

        db.exec("insert into big (name, je) values ('one more', 1)");
        // Runs the query again, so that the dataset sees the added row.
        g->ds->open();
        rec.clear();
        SaveGridToFile(&g->grid);
        // 65535 rows, titles and footer make 65537. The refusal is the only message: nobody is
        // asked to overwrite a file that could not be written anyway.
        QCOMPARE(rec.texts(), QStringList{XlsText::tooManyRows(65537)});
        QCOMPARE(readFile(path), QByteArray("old"));
        g->grid.setFooterVisible(false);       // without the footer they fit again
        rec.clear();
        rec.answer(true);
        SaveGridToFile(&g->grid);
        QCOMPARE(rec.texts(), QStringList({"文件名已存在，是否覆盖   ", "导出成功  "}));
        const XlsSheet s = ReadXls(readFile(path));
        QVERIFY(s.wellFormed);
        // Without the footer the added row is the last of the 65536 lines, which has index 65535.
        QCOMPARE(s.at(65535, 0).toString(), QString("one more"));
        db.exec("drop table big");
    }

    void plainGridExportWritesTheVisibleColumnsSideBySide();
    void sortedGridExportsInItsOrder()
    {
        grid->sortByColumns({{0, Qt::DescendingOrder}});
        const GridExportSource src(grid.get());
        QVector<GridExportCell> cells;
        src.readRow(0, cells);
        // The codes sort as texts: K0003 comes first in descending order, and -7 last, as the
        // minus sign precedes the digits.
        QCOMPARE(cells.first().text, QString("K0003"));
        // rowCount leaves out the footer, so its last index is a data row.
        src.readRow(src.rowCount() - 1, cells);
        QCOMPARE(cells.first().text, QString("-7"));
        QVERIFY(src.hasFooter());
        grid->setFooterVisible(false);
        QVERIFY(!GridExportSource(grid.get()).hasFooter());
        // The other tests use the same grid and dataset, so the footer is shown again and the
        // dataset reopened.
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
    // A leftover file would bring up the overwrite question.
    QFile::remove(path + ".xls");
    choice = {path, 1};
    SaveGridToFile(nullptr); // no grid: nothing
    QVERIFY(log.isEmpty());
    ExportGridToExcelApp(&plain);
    // Unlike SaveGridToFile, this export shows no success message and opens the file itself rather
    // than its folder.
    QCOMPARE(log, QStringList{"open " + path + ".xls"});
    const XlsSheet s = ReadXls(readFile(path + ".xls"));
    QVERIFY(s.wellFormed);
    QCOMPARE(s.at(0, 0).toString(), QString("员工编号"));
    QCOMPARE(s.at(0, 1).toString(), QString("工资"));
    QCOMPARE(s.at(1, 0).toString(), QString("0012"));
    QCOMPARE(s.at(1, 1).toDouble(), 1234.5);
    QCOMPARE(s.at(5, 0).toString(), QString("-7"));
    QVERIFY(!s.at(6, 0).isValid()); // no footer row
    // an existing name asks Yes/No; No leaves it alone
    Msg::Recorder rec;
    rec.answer(false);
    // The path already has its extension and has to be used as it stands, so that it meets the
    // existing file.
    choice = {path + ".xls", 1};
    // The first export is kept for comparison before "old" replaces it on disk; after Yes, the new
    // export must equal it byte for byte.
    const QByteArray before = readFile(path + ".xls");
    writeFile(path + ".xls", "old");
    ExportGridToExcelApp(&plain);
    QCOMPARE(rec.texts(), QStringList{"该文件已经存在，要覆盖吗？"});
    // A Yes/No question here, where SaveGridToFile asks with OK and Cancel and another text.
    QCOMPARE(rec.records().first().kind, Msg::Kind::Question);
    QCOMPARE(readFile(path + ".xls"), QByteArray("old"));
    rec.answer(true);
    ExportGridToExcelApp(&plain);
    QCOMPARE(readFile(path + ".xls"), before);
}

// The Q_OBJECT class is defined in this source file, so its generated code is included below,
// after the class.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
