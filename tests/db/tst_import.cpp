// Register imports from .xls workbooks: the reader, the layout check, the four imports
// and the import window, over small workbooks kept under tests/data/import.
#include "testdb.h"

#include "common/pinyin.h"
#include "data/dbware.h"
#include "masterdata/import/drcpxx.h"
#include "masterdata/import/drkh.h"
#include "masterdata/import/drygxx.h"
#include "masterdata/import/dryhpxx.h"
#include "platform/biff8writer.h"
#include "widgets/msgbox.h"
#include "widgets/shell.h"

#include <QFile>
#include <QProgressBar>
#include <QtEndian>
#include <QPushButton>
#include <QtTest>

namespace {

// The source folder is compiled in as an absolute prefix, so the workbooks are found whatever
// folder the test is started from.
QString fixture(const QString &name) { return QStringLiteral(TARVEX_SOURCE_DIR "/tests/data/import/") + name; }

// The workbooks under tests/data/import, as this test writes them when asked
// (TARVEX_WRITE_IMPORT_FIXTURES=<folder>).
void writeFixtures(const QString &dir) {
    // Takes the captions from the layouts that the import itself checks, so rewritten workbooks
    // follow a changed layout. The workbook with swapped columns spells its captions out instead.
    auto header = [](TBiff8Workbook &wb, RegisterImport::Kind kind) {
        const QStringList caps = RegisterImport::layout(kind).captions;
        for (int c = 0; c < caps.size(); ++c) wb.setText(0, c, caps.at(c));
    };
    {   // products: Chinese text, a number in the model, blanks around texts
        TBiff8Workbook wb;
        header(wb, RegisterImport::Kind::Products);
        wb.setText(1, 0, "L0001"); wb.setText(1, 1, "水泥管"); wb.setText(1, 2, "Φ300×2000"); wb.setText(1, 3, "根"); wb.setText(1, 4, "常用");
        // The blanks around code and name are there on purpose: the reader must keep them and the
        // import must strip them. The model is a number cell that has to arrive as the text 240.
        wb.setText(2, 0, " L0002 "); wb.setText(2, 1, "  路缘石 "); wb.setNumber(2, 2, 240); wb.setText(2, 3, "块");
        wb.setText(3, 0, "L0003"); wb.setText(3, 1, "检查井盖"); wb.setNumber(3, 2, 12.5); wb.setText(3, 3, "套"); wb.setText(3, 4, "重型");
        wb.save(dir + "/products_good.xls");
    }
    {   // products with wholly blank rows between, and a row whose code cell is empty
        TBiff8Workbook wb;
        header(wb, RegisterImport::Kind::Products);
        // Rows 2 to 4 and 8 to 10 are never written, and row 6 has a name but no code. Of the
        // eleven rows below the header, four count as records.
        wb.setText(1, 0, "L0001"); wb.setText(1, 1, "一号");
        wb.setText(5, 0, "L0002"); wb.setText(5, 1, "二号");
        wb.setBlank(6, 0); wb.setText(6, 1, "没有编号");
        wb.setText(7, 0, "L0003"); wb.setText(7, 1, "三号");
        wb.setText(11, 0, "L0004"); wb.setText(11, 1, "四号");
        wb.save(dir + "/products_blank_rows.xls");
    }
    {   // columns in another order than the template's
        TBiff8Workbook wb;
        wb.setText(0, 0, "产品名称"); wb.setText(0, 1, "产品编号"); wb.setText(0, 2, "型号规格"); wb.setText(0, 3, "单位"); wb.setText(0, 4, "备注说明");
        wb.setText(1, 0, "水泥管"); wb.setText(1, 1, "L0001");
        wb.save(dir + "/products_wrong_layout.xls");
    }
    {
        TBiff8Workbook wb;
        header(wb, RegisterImport::Kind::Products);
        wb.save(dir + "/products_header_only.xls");
    }
    {   // brick products, codes with leading zeros, a code twice
        TBiff8Workbook wb;
        wb.setTextColumn(0);
        header(wb, RegisterImport::Kind::BrickProducts);
        wb.setText(1, 0, "0001"); wb.setText(1, 1, "标准砖"); wb.setText(1, 2, "240×115×53"); wb.setText(1, 3, "块");
        wb.setText(2, 0, "C0002"); wb.setText(2, 1, "多孔砖"); wb.setText(2, 2, "240×115×90"); wb.setText(2, 3, "块");
        // Repeats the code of row 1 with other values in every column but the model, so the stored
        // row shows which of the two has won.
        wb.setText(3, 0, "0001"); wb.setText(3, 1, "标准红砖"); wb.setText(3, 2, "240×115×53"); wb.setText(3, 3, "千块"); wb.setText(3, 4, "后一行为准");
        wb.save(dir + "/bricks_leading_zeros.xls");
    }
    {   // employees: wages and dates as numbers, texts, dates, nothing and nonsense
        TBiff8Workbook wb;
        wb.setTextColumn(0);
        header(wb, RegisterImport::Kind::Employees);
        wb.setText(1, 0, "0007"); wb.setText(1, 1, "张三"); wb.setText(1, 2, "13800000001"); wb.setText(1, 3, "班长");
        // Wage and date are real number and date cells here, while the next row gives the same
        // columns as text. Both forms have to import alike.
        wb.setNumber(1, 4, 3500); wb.setDate(1, 5, QDate(2023, 5, 1)); wb.setText(1, 6, "老员工");
        wb.setText(2, 0, "Y0002"); wb.setText(2, 1, "李四"); wb.setText(2, 3, "工人");
        wb.setText(2, 4, "2800.5"); wb.setText(2, 5, "2024-02-29");
        // Neither value converts: the wage is in Chinese numerals and the month is 13. The import
        // is expected to take the row all the same, with wage 0 and today's date.
        wb.setText(3, 0, "Y0003"); wb.setText(3, 1, "王五"); wb.setText(3, 4, "三千"); wb.setText(3, 5, "2024-13-01");
        wb.setText(4, 0, "Y0004"); wb.setText(4, 1, "赵六"); wb.setText(4, 5, "2024-03-05 08:30:00");
        wb.save(dir + "/employees_good.xls");
    }
    {   // vehicles: Chinese plates, a plate of digits with leading zeros
        TBiff8Workbook wb;
        wb.setTextColumn(0);
        header(wb, RegisterImport::Kind::Vehicles);
        wb.setText(1, 0, "豫A12345"); wb.setText(1, 1, "自有货车");
        // Written as text, because a number cell would lose the leading zeros.
        wb.setText(2, 0, "00123"); wb.setText(2, 1, "场内叉车");
        wb.save(dir + "/vehicles_good.xls");
    }
}

// A workbook of the products layout (5.5 KB) whose sheet claims the given size. With
// an empty size record (DIMENSIONS) the numbers stand where a reader that takes them from
// the record's place finds them: in the record before it, the sheet's BOF, whose build and
// year fields make the row count and whose history flags the column count.
QByteArray craftedWorkbook(quint32 rows, quint16 columns, bool emptyRecord)
{
    // Starts from a valid workbook, so that the altered size is the only thing a reader can object
    // to.
    TBiff8Workbook wb;
    const QStringList caps = RegisterImport::layout(RegisterImport::Kind::Products).captions;
    for (int c = 0; c < caps.size(); ++c) wb.setText(0, c, caps.at(c));
    wb.setText(1, 0, "L0001"); wb.setText(1, 1, "水泥管");
    QByteArray b = wb.toBytes();
    // the sheet's BOF (BIFF8, kind worksheet) and the size record right after it
    const int at = b.indexOf(QByteArray::fromHex("0908100000061000"));
    // A record is a type and a length of two bytes each, followed by its body. The sheet's BOF has
    // a body of 16 bytes, so 4 + 16 leads to the next record.
    const int dim = at + 4 + 16;
    // An empty result tells the caller that the records are not where they were expected. The
    // position is tested first, as the second offset means nothing without it.
    if (at < 0 || b.mid(dim, 4) != QByteArray::fromHex("00020e00")) return {};
    if (!emptyRecord) {
        // The body of the size record holds the first row and the row after the last in four bytes
        // each, then the same for the columns in two bytes each. The upper bounds therefore stand
        // at offsets 4 and 10, in little-endian order.
        qToLittleEndian<quint32>(rows, b.data() + dim + 4 + 4);
        qToLittleEndian<quint16>(columns, b.data() + dim + 4 + 10);
        return b;
    }
    // The same two offsets as above, but counted in the body of the BOF, one record earlier.
    qToLittleEndian<quint32>(rows, b.data() + at + 4 + 4);
    qToLittleEndian<quint16>(columns, b.data() + at + 4 + 10);
    // Clears the low byte of the length, which was 14; the high byte is 0 already. Removing the
    // body and adding 14 zeros at the end keeps the total size, and the sheet's BOF, lying before
    // the cut, does not move.
    b[dim + 2] = 0;             // the size record without its 14 bytes; the stream keeps
    b.remove(dim + 4, 14);      // its length with zeros after the sheet's end
    b.append(QByteArray(14, '\0'));
    return b;
}

// Peak memory of this process, in megabytes, since the last reset().
struct PeakMemory {
    // Returns the value of one line of the process status in megabytes, or -1 if the file or the
    // key is not there. A line such as "VmRSS:  20480 kB" is cut after the key, trimmed and split
    // at the blank, and 20480 / 1024 gives 20.
    static qint64 status(const char *key) {
        QFile f("/proc/self/status");
        if (!f.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong() / 1024;
        return -1;
    }
    qint64 start = 0;
    PeakMemory() {
        QFile f("/proc/self/clear_refs");   // "5" resets the peak to what is in use now
        if (f.open(QIODevice::WriteOnly)) f.write("5");
        start = status("VmRSS:");
    }
    // The highest use since the object was made less the use at that time, in whole megabytes.
    // Where /proc does not exist both readings are -1 and the growth is 0.
    qint64 growth() const { return status("VmHWM:") - start; }
};

} // namespace

// Tests run from the reader alone, through the import functions, to the window that joins them.
// The workbooks are only read by the tests, and each database test has its own fixture, so neither
// order nor selection of the tests matters.
class TstImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        const QString out = qEnvironmentVariable("TARVEX_WRITE_IMPORT_FIXTURES");
        // Runs before any test reads a workbook, and only when a folder was named. The text file
        // used as a false workbook is not among those written and has to be in the folder already.
        if (!out.isEmpty()) writeFixtures(out);
        TestDb::requireEngine();
    }

    void readerGivesTextsOfTheFirstSheet() {
        const TXlsSheet s = XlsReader::readFirstSheet(fixture("products_good.xls"));
        // Four rows, the header included; the data start at row 1.
        QCOMPARE(s.rowCount(), 4);
        QCOMPARE(s.cell(1, 1), QString("水泥管"));
        QCOMPARE(s.cell(1, 2), QString("Φ300×2000"));
        // Number cells come back as plain text without needless decimals: 240 and not 240.0, while
        // 12.5 keeps its fraction.
        QCOMPARE(s.cell(2, 2), QString("240"));
        QCOMPARE(s.cell(3, 2), QString("12.5"));
        // The reader hands the blanks on unchanged; stripping them is left to the import.
        QCOMPARE(s.cell(2, 0), QString(" L0002 "));
        // A cell outside the sheet reads as empty text, so callers need not test the bounds first.
        QCOMPARE(s.cell(9, 9), QString());
        const TXlsSheet e = XlsReader::readFirstSheet(fixture("employees_good.xls"));
        QCOMPARE(e.cell(1, 0), QString("0007"));
        // A date cell arrives as year-month-day text, the same form an operator would type into a
        // text cell.
        QCOMPARE(e.cell(1, 5), QString("2023-05-01"));
    }

    void readerRefusesWhatIsNoWorkbook_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text file") << fixture("not_a_workbook.xls") << "不是Excel 97-2003工作簿";
        QTest::newRow("missing") << fixture("missing.xls") << "文件不存在";
    }
    void readerRefusesWhatIsNoWorkbook() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        // Written out as try and catch because the text of the message matters as well as the type
        // of the exception. QFAIL covers the case that nothing is thrown.
        try {
            XlsReader::readFirstSheet(path);
            QFAIL("read");
        } catch (const XlsReadError &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }

    // A damaged workbook whose size record is empty is refused with a message; the reader
    // neither crashes nor takes more memory than such a small file could need.
    void aCraftedSizeRecordIsRefused_data() {
        QTest::addColumn<uint>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("emptyRecord");
        QTest::addColumn<QString>("reason");
        const QString incomplete = "大小记录不完整";
        // 0x90000000 is above 2147483647, so it would turn negative in a signed 32-bit row count.
        QTest::newRow("empty record, rows past the integer range") << 0x90000000u << 0 << true << incomplete;
        QTest::newRow("empty record, a billion rows") << 1000000000u << 0 << true << incomplete;
        QTest::newRow("empty record, all the reader could hold") << 16000000u << 1 << true << incomplete;
        // Ten rows by five columns would be acceptable, so this row shows that the empty record
        // itself is refused, whatever numbers could be read in its place.
        QTest::newRow("empty record, a plausible size") << 10u << 5 << true << incomplete;
        // The format ends at 65536 rows, and the next row goes past its 256 columns with 300. Here
        // the size record is complete and only its contents are wrong.
        QTest::newRow("sixteen million rows") << 16000000u << 1 << false << "超出了Excel 97-2003工作表的范围";
        QTest::newRow("more columns than a sheet has") << 10u << 300 << false << "超出了Excel 97-2003工作表的范围";
        // Both numbers are within the format's limits, but 60000 × 200 claims 12 million cells,
        // which a file of less than 6 KB cannot contain.
        QTest::newRow("more cells than the file holds") << 60000u << 200 << false << "与文件的大小不符";
    }
    void aCraftedSizeRecordIsRefused() {
        QFETCH(uint, rows);
        QFETCH(int, columns);
        QFETCH(bool, emptyRecord);
        QFETCH(QString, reason);
        DbFixture fx;
        const QByteArray bytes = craftedWorkbook(rows, quint16(columns), emptyRecord);
        // Fails here if the writer's record layout has changed and the size could not be planted.
        QVERIFY(!bytes.isEmpty());
        QVERIFY(bytes.size() < 6 * 1024);
        const QString path = fx.dir.filePath("crafted.xls");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        // Started before the first read, so the limit of 64 MB checked below covers both the
        // direct read and the one made by the window.
        PeakMemory peak;
        try {
            XlsReader::readFirstSheet(path);
            QFAIL("read");
        } catch (const XlsReadError &e) {
            QVERIFY2(e.message().startsWith("无法读取Excel文件“crafted.xls”"), qPrintable(e.message()));
            QVERIFY2(e.message().contains("文件已损坏") && e.message().contains(reason), qPrintable(e.message()));
        }
        // the import window says so, stays open and writes nothing
        Msg::Recorder rec;
        TFormdryhpxx w;
        // Stands in for the open dialog, which would otherwise wait for an operator.
        w.chooseFile = [&] { return path; };
        w.BitBtn1Click();
        QVERIFY2(peak.growth() < 64, qPrintable(QString("%1 MB").arg(peak.growth())));
        QCOMPARE(rec.records().size(), 1);
        QVERIFY2(rec.last().startsWith("无法读取Excel文件“crafted.xls”"), qPrintable(rec.last()));
        QCOMPARE(w.result(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpmcb").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpkcb").toInt(), 0);
    }

    // The seeds are two halves: a stock row L0003 without a product and a product L0001 without a
    // stock row. After the import every code must have one row in each table.
    void productsAreImportedWithTheirStockRows() {
        DbFixture fx;
        // A stock row without its product is updated, not duplicated; its totals stay.
        fx.execBusiness("insert into s_yhpkcb(yhpbh,yhpmc,rksl,cksl,kcsl) values('L0003','旧名',10,4,0)");
        fx.execBusiness("insert into s_yhpmcb(yhbh,yhmc) values('L0001','旧产品')");
        int steps = 0;
        // The callback runs once for each imported record, which is what a progress bar can count
        // on; the header does not count.
        QCOMPARE(ImportProducts(XlsReader::readFirstSheet(fixture("products_good.xls")), [&] { ++steps; }), 3);
        QCOMPARE(steps, 3);
        QCOMPARE(rows(fx, "select yhbh,yhmc,yhgg,dw,bzsm from s_yhpmcb order by yhbh"),
                 QStringList({"L0001|水泥管|Φ300×2000|根|常用", "L0002|路缘石|240|块|", "L0003|检查井盖|12.5|套|重型"}));
        // L0003 takes the new name, model and unit but keeps its 10 received and 4 shipped. The
        // other two stock rows are new and start at zero.
        QCOMPARE(rows(fx, "select yhpbh,yhpmc,yhpgg,dw,rksl,cksl from s_yhpkcb order by yhpbh"),
                 QStringList({"L0001|水泥管|Φ300×2000|根|0|0", "L0002|路缘石|240|块|0|0", "L0003|检查井盖|12.5|套|10|4"}));
        // Importing again replaces the register rows and leaves the quantities.
        const int before = fx.scalarBusiness("select max(iid) from s_yhpmcb").toInt();
        QCOMPARE(ImportProducts(XlsReader::readFirstSheet(fixture("products_good.xls"))), 3);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpmcb").toInt(), 3);
        // Even the lowest iid is above the former highest, so all register rows were deleted and
        // inserted anew. Anything that holds on to an iid loses its row when the sheet is imported
        // again.
        QVERIFY(fx.scalarBusiness("select min(iid) from s_yhpmcb").toInt() > before);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpkcb").toInt(), 3);
        QCOMPARE(fx.scalarBusiness("select rksl from s_yhpkcb where yhpbh='L0003'").toDouble(), 10.0);
    }

    void blankRowsCostNoRowsAtTheEnd() {
        DbFixture fx;
        int steps = 0;
        // Gaps neither end the import early nor count as records, and the row without a code is
        // passed over although it has a name.
        QCOMPARE(ImportProducts(XlsReader::readFirstSheet(fixture("products_blank_rows.xls")), [&] { ++steps; }), 4);
        QCOMPARE(steps, 4);
        QCOMPARE(rows(fx, "select yhbh,yhmc from s_yhpmcb order by yhbh"),
                 QStringList({"L0001|一号", "L0002|二号", "L0003|三号", "L0004|四号"}));
    }

    // The kind travels as an int in the data table and is turned back into the enum in the test.
    // Besides swapped columns, the rows feed a valid sheet of one register to the import of
    // another.
    void aSheetOfAnotherLayoutIsRefusedBeforeAnythingIsWritten_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::newRow("columns swapped") << "products_wrong_layout.xls" << int(RegisterImport::Kind::Products);
        QTest::newRow("employees as products") << "employees_good.xls" << int(RegisterImport::Kind::Products);
        QTest::newRow("products as vehicles") << "products_good.xls" << int(RegisterImport::Kind::Vehicles);
        QTest::newRow("vehicles as employees") << "vehicles_good.xls" << int(RegisterImport::Kind::Employees);
    }
    void aSheetOfAnotherLayoutIsRefusedBeforeAnythingIsWritten() {
        QFETCH(QString, file);
        QFETCH(int, kind);
        DbFixture fx;
        const TXlsSheet sheet = XlsReader::readFirstSheet(fixture(file));
        const auto k = RegisterImport::Kind(kind);
        const QString msg = RegisterImport::checkLayout(sheet, RegisterImport::layout(k));
        QVERIFY(msg.contains("格式与导入模板不符"));
        QVERIFY(msg.contains(RegisterImport::layout(k).templateFile));
        // Indexed by the numeric value of the kind, so the entries have to stand in the order of
        // the enumerators; a kind added between them needs its entry at the same place. The
        // lambdas give all four imports one signature.
        std::function<int(const TXlsSheet &)> import[] = {
            [](const TXlsSheet &s) { return ImportProducts(s); }, [](const TXlsSheet &s) { return ImportBrickProducts(s); },
            [](const TXlsSheet &s) { return ImportEmployees(s); }, [](const TXlsSheet &s) { return ImportVehicles(s); }};
        // The import has to refuse by itself, whether or not its caller has asked checkLayout
        // beforehand.
        QVERIFY_THROWS_EXCEPTION(ImportRefused, import[kind](sheet));
        // Covers the tables of all four registers and not just those of the kind under test, so a
        // stray write elsewhere would show too.
        for (const char *t : {"s_yhpmcb", "s_yhpkcb", "s_spmcb", "s_ypkcb", "jf_ygb", "w_clxxb"})
            QCOMPARE(fx.scalarBusiness(QString("select count(*) from %1").arg(t)).toInt(), 0);
    }

    void theMessageNamesTheColumnAtFault() {
        const TXlsSheet sheet = XlsReader::readFirstSheet(fixture("products_wrong_layout.xls"));
        // Columns A and B are both wrong in this sheet, but the message names only the first, with
        // the caption expected and the one found.
        QCOMPARE(RegisterImport::checkLayout(sheet, RegisterImport::layout(RegisterImport::Kind::Products)),
                 QString("所选工作表的格式与导入模板不符：第1行A列应为“产品编号”，实为“产品名称”，没有导入任何记录。"
                         "请参照导入模板“产品记录导入格式.xls”编辑后再导入！"));
        // A sheet without any cells gets a message of its own, as there is no caption to compare.
        QVERIFY(RegisterImport::checkLayout(TXlsSheet(), RegisterImport::layout(RegisterImport::Kind::Vehicles))
                    .startsWith("所选工作簿的第一个工作表是空的"));
    }

    // A workbook whose shared strings announce more than their records hold (a string
    // longer than the rest of the records, formatting runs past their end) is refused as
    // damaged before the library reads past the records.
    void sharedStringsPastTheirRecordsAreRefused_data() {
        QTest::addColumn<int>("at");        // offset in the first string: 0 its length, 2 its flags
        QTest::addColumn<QByteArray>("bytes");
        // A length of 65535 characters, far more than the whole file holds.
        QTest::newRow("a string longer than the records") << 0 << QByteArray::fromHex("ffff");
        // The flag 08 marks a string with formatting, after which two bytes give the number of
        // formatting runs. ffff thus announces 65535 of them.
        QTest::newRow("formatting runs past the records") << 2 << QByteArray::fromHex("08ffff");
    }
    void sharedStringsPastTheirRecordsAreRefused() {
        QFETCH(int, at);
        QFETCH(QByteArray, bytes);
        DbFixture fx;
        // The size claimed here is a believable one, so the refusal can only come from the shared
        // strings.
        QByteArray b = craftedWorkbook(3, 5, false);
        QVERIFY(!b.isEmpty());
        // SST: its type, length, the two counts, then the first string
        const int sst = b.indexOf(QByteArray::fromHex("fc00"));
        QVERIFY(sst > 0);
        // Four bytes of record header and eight for the two counts lead to the first string.
        // Exactly as many bytes are replaced as are put in, so nothing behind them moves.
        b.replace(sst + 4 + 8 + at, bytes.size(), bytes);
        const QString path = fx.dir.filePath("strings.xls");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(b);
        f.close();
        try {
            XlsReader::readFirstSheet(path);
            QFAIL("read");
        } catch (const XlsReadError &e) {
            QVERIFY2(e.message().contains("共享文字记录不完整"), qPrintable(e.message()));
        }
    }

    void aFailedRowRollsTheWholeImportBack() {
        DbFixture fx;
        fx.execBusiness("insert into s_yhpmcb(yhbh,yhmc) values('L0001','原有')");
        // With the stock table out of the way, the first record fails in the middle of the import,
        // when its stock row is due.
        fx.execBusiness("alter table s_yhpkcb rename to s_yhpkcb_gone");
        try {
            ImportProducts(XlsReader::readFirstSheet(fixture("products_good.xls")));
            QFAIL("imported");
        } catch (const DbError &e) {
            // Rows are counted as the operator sees them in the sheet, from 1 with the header
            // included, so the first record is row 2.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith("第2行（编号“L0001”）无法导入，没有导入任何记录"), e.what());
        }
        // The old L0001 is back under its old name, although a successful import would have
        // replaced it. Register and stock writes therefore share one transaction.
        QCOMPARE(rows(fx, "select yhbh,yhmc from s_yhpmcb"), QStringList({"L0001|原有"}));
    }

    // A value longer than its column takes refuses the sheet by its row, as a sheet off its
    // layout is refused: nothing is written, and the message shows the code's beginning.
    void aTextLongerThanItsColumnRefusesTheSheet() {
        DbFixture fx;
        const TXlsSheet good = XlsReader::readFirstSheet(fixture("products_good.xls"));
        // The good sheet is copied cell by cell into a list that can be altered, and a new sheet
        // is built from it in memory. The local name hides the rows() helper, so the table is
        // checked by a count further down.
        QVector<QStringList> rows;
        for (int r = 0; r < good.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < good.columnCount(); ++c)
                cells << good.cell(r, c);
            rows << cells;
        }
        QVERIFY(rows.size() >= 3);
        // Index 2 is the sheet's third row, the one that the message must name. The code becomes
        // 100000 characters long.
        rows[2][0] = QString(100000, QChar(0x957F));   // 长…
        try {
            ImportProducts(TXlsSheet(QStringLiteral("Sheet1"), rows, good.columnCount()));
            QFAIL("imported");
        } catch (const ImportRefused &e) {
            const QString text = QString::fromUtf8(e.what());
            // Only the first 40 characters of the code are quoted, followed by an ellipsis, which
            // keeps the message short enough to be shown.
            QVERIFY2(text.startsWith(QStringLiteral("第3行（编号“%1…”）无法导入，没有导入任何记录").arg(QString(40, QChar(0x957F)))),
                     qPrintable(text.left(200)));
            QVERIFY(text.size() < 400);
        }
        // The valid record above the faulty one has not been stored either.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpmcb").toInt(), 0);
    }

    void brickProductsWithLeadingZerosAndTheLaterRowWinning() {
        DbFixture fx;
        fx.execBusiness("insert into s_ypkcb(spbh,spmc,rksl,kpsl,cksl) values('C0002','旧',100,30,20)");
        // Three rows are counted although two of them share a code, so the result is the number of
        // rows read and not of products stored.
        QCOMPARE(ImportBrickProducts(XlsReader::readFirstSheet(fixture("bricks_leading_zeros.xls"))), 3);
        // The row of 0001 comes wholly from its second appearance, with name, unit and remark. The
        // leading zeros have survived, and jhdj, which the sheet does not give, is 0.
        QCOMPARE(rows(fx, "select spbh,spmc,xhgg,dw,bzsm,jhdj from s_spmcb order by spbh"),
                 QStringList({"0001|标准红砖|240×115×53|千块|后一行为准|0", "C0002|多孔砖|240×115×90|块||0"}));
        QCOMPARE(fx.scalarBusiness("select pyzjh from s_spmcb where spbh='C0002'").toString(), QString("dkz"));
        // The stock of C0002 keeps 100, 30 and 20 under its new name; 0001 had no stock row and
        // gets one with zeros.
        QCOMPARE(rows(fx, "select spbh,spmc,xhgg,dw,rksl,kpsl,cksl,kcsl from s_ypkcb order by spbh"),
                 QStringList({"0001|标准红砖|240×115×53|千块|0|0|0|0", "C0002|多孔砖|240×115×90|块|100|30|20|0"}));
    }

    void employeesConvertWageAndDateOfEntry() {
        DbFixture fx;
        fx.execBusiness("insert into jf_ygb(ygbh,ygxm) values('Y0002','旧名')");
        QCOMPARE(ImportEmployees(XlsReader::readFirstSheet(fixture("employees_good.xls"))), 4);
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        // The four rows cover the conversions: a number and a date cell, the same as text, values
        // that do not convert, and an empty wage with a date that carries a time. Y0003 gets wage
        // 0 and today's date; Y0004 keeps its 08:30.
        QCOMPARE(rows(fx, "select ygbh,ygxm,lxdh,zw,jbgz,rzdrq,bzsm from jf_ygb order by ygbh"),
                 QStringList({"0007|张三|13800000001|班长|3500|2023-05-01|老员工", "Y0002|李四||工人|2800.5|2024-02-29|",
                              "Y0003|王五|||0|" + today + "|", "Y0004|赵六|||0|2024-03-05 08:30:00|"}));
        QCOMPARE(fx.scalarBusiness("select pyzjh from jf_ygb where ygbh='0007'").toString(), QString("zs"));
    }

    // The expected value 2020-01-02 is the fallback passed in by the test, so wherever it appears
    // the text was not accepted as a date. This includes dates that are well formed but not in the
    // calendar, such as 29 February 2023.
    void entryDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("date") << "2024-02-29" << "2024-02-29";
        QTest::newRow("short parts") << "2024-3-5" << "2024-03-05";
        QTest::newRow("with time") << "2024-03-05 08:30:00" << "2024-03-05 08:30:00";
        QTest::newRow("thirteenth month") << "2024-13-01" << "2020-01-02";
        QTest::newRow("no leap day") << "2023-02-29" << "2020-01-02";
        QTest::newRow("empty") << "" << "2020-01-02";
        QTest::newRow("serial number") << "45000" << "2020-01-02";
    }
    void entryDates() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // A fixed fallback in place of today makes the result the same on any day. canonical gives
        // the form in which the value is stored, where a date without a time shows none.
        QCOMPARE(TDataSet::canonical(ImportedEntryDate(text, QDate(2020, 1, 2))).toString(), stored);
    }

    void vehiclesKeepTheirPlatesAsWritten() {
        DbFixture fx;
        fx.execBusiness("insert into w_clxxb(cphm,pz,bzsm) values('00123',8.5,'旧')");
        QCOMPARE(ImportVehicles(XlsReader::readFirstSheet(fixture("vehicles_good.xls"))), 2);
        // The seeded 8.5 has become 0: the import replaces the vehicle's row as a whole and keeps
        // nothing of the old one.
        QCOMPARE(rows(fx, "select cphm,pz,bzsm from w_clxxb order by cphm"),
                 QStringList({"00123|0|场内叉车", "豫A12345|0|自有货车"}));
    }

    void theTemplatesBesideTheProgramFollowTheirLayouts() {
        DbFixture fx;
        // Found relative to the test program, so the bin folder has to lie beside the folder the
        // test is built into.
        const QString folder = QCoreApplication::applicationDirPath() + "/../bin/导入模板/";
        for (RegisterImport::Kind kind : RegisterImport::allKinds()) {
            const ImportLayout &l = RegisterImport::layout(kind);
            const TXlsSheet s = XlsReader::readFirstSheet(folder + l.templateFile);
            // A template consists of the caption row alone. An empty text from checkLayout means
            // that the layout fits.
            QCOMPARE(s.rowCount(), 1);
            QCOMPARE(RegisterImport::checkLayout(s, l), QString());
        }
    }

    void theWindowImportsAndSaysHowManyRows() {
        DbFixture fx;
        Msg::Recorder rec;
        fx.db->qsty->setSql("select * from s_yhpmcb order by yhbh");
        // The list's query is opened before the import, while the table is still empty, so the
        // four rows seen later prove that the window has reloaded it.
        fx.db->qsty->open();
        TFormdryhpxx w;
        QCOMPARE(w.windowTitle(), QString("导入产品记录"));
        int asked = 0;
        w.chooseFile = [&] { ++asked; return fixture("products_blank_rows.xls"); };
        QTest::mouseClick(w.findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(rec.texts(), QStringList({"导入成功，共导入4条记录！"}));
        QCOMPARE(fx.db->qsty->recordCount(), 4);   // the list shows the imported rows
        // The progress bar is back at its start once the import has ended.
        QCOMPARE(w.findChild<QProgressBar *>("pg1")->value(), 0);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // A sheet with captions and no records is a valid import of zero rows, not an error.
    void theWindowWithHeaderOnlyStillEndsWithSuccess() {
        DbFixture fx;
        Msg::Recorder rec;
        TFormdrcpxx w;
        w.chooseFile = [] { return fixture("products_header_only.xls"); };
        w.BitBtn1Click();
        QCOMPARE(rec.texts(), QStringList({"导入成功，共导入0条记录！"}));
    }

    void theWindowRefusesAndStaysOpen_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong layout") << "products_wrong_layout.xls" << "所选工作表的格式与导入模板不符";
        QTest::newRow("no workbook") << "not_a_workbook.xls" << "无法读取Excel文件“not_a_workbook.xls”";
    }
    void theWindowRefusesAndStaysOpen() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        DbFixture fx;
        Msg::Recorder rec;
        TFormdrygxx w;
        w.chooseFile = [&] { return fixture(file); };
        w.BitBtn1Click();
        // One message only: the failed read or check must not be followed by the closing success
        // message.
        QCOMPARE(rec.records().size(), 1);
        QVERIFY2(rec.last().startsWith(message), qPrintable(rec.last()));
        QCOMPARE(w.result(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from jf_ygb").toInt(), 0);
    }

    void cancellingTheOpenDialogChangesNothing() {
        DbFixture fx;
        Msg::Recorder rec;
        TFormdrkh w;
        QCOMPARE(w.findChild<QPushButton *>("BitBtn1")->text(), QString("导入车辆记录"));
        // An empty path is what a cancelled dialog yields. The window then says nothing and stays
        // open, its result unchanged.
        w.chooseFile = [] { return QString(); };
        w.BitBtn1Click();
        QVERIFY(rec.records().isEmpty());
        QCOMPARE(w.result(), 0);
    }

    void theLinkOpensTheTemplateFolder() {
        DbFixture fx;
        QStringList opened;
        Shell::setHook([&](const QString &p) { opened << p; });
        TFormdrygxx w;
        QCOMPARE(w.Label2->text(), QString("员工记录导入格式"));
        QTest::mouseClick(w.Label2, Qt::LeftButton);
        // The hook refers to a local list and stays set until it is replaced, so it is cleared
        // before the recorded folder is examined.
        Shell::setHook({});
        QCOMPARE(opened, QStringList({RegisterImport::templateFolder()}));
        QVERIFY(opened.first().endsWith("/导入模板"));
    }
};

QTEST_MAIN(TstImport)
#include "tst_import.moc"
