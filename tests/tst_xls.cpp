// The .xls writer's records byte for byte, and the export of a grid to an .xls file.
#include "common/xls.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "widgets/shell.h"
#include "tst_gridfixture.h"
#include "tst_xlsreader.h"

#include <QBuffer>
#include <QDir>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <cstring>

namespace {
// Goes through fromHex because the expected records contain zero bytes: a QByteArray built
// straight from a plain literal would end at the first of them. Adjacent literals join into one
// string, so a record can be split into its parts: head, row, column, attributes, value.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// Runs f on a writer over a memory buffer and returns the bytes it produced. The writer lives only
// inside this call, so anything a test wants to ask it must be asked within f.
QByteArray written(const std::function<void(XlsWriter &)> &f)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    XlsWriter w(&b);
    f(w);
    // Must come before the return, so that bytes the writer may still hold are part of the result.
    w.flush();
    return out;
}

// A file that is missing or cannot be opened gives an empty array, the same as an empty file; the
// comparisons with "old" therefore also fail when the file has vanished.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Tests the record writer first, on memory buffers, and then the grid export with its dialogs
// replaced by hooks. The tests share one table and the three hook fields below, so each sets
// saveAs before it exports and relies on init() for an empty table.
class TestXls : public QObject {
    Q_OBJECT
private:
    GridTestDb db;
    QStringList opened;
    // The path the save dialog hook answers with; an empty one stands for a cancelled dialog.
    QString saveAs;
    // Counts the calls of the save dialog hook, which shows whether an export was turned down
    // before or after asking for a file name.
    int dialogs = 0;

private slots:
    void initTestCase()
    {
        // Inserts leave iid out: SQLite numbers an integer primary key itself, which gives "order
        // by iid" the order of insertion.
        db.exec("create table t (iid integer primary key, code text, name text, je real, qty integer, big integer)");
        Shell::setHook([this](const QString &p) { opened << p; });
        SetSaveDialogHook([this](const QString &, int, const QString &) {
            ++dialogs;
            return SaveChoice{saveAs, 1};
        });
    }
    // QtTest calls this before each test function, and again for each data row of cellRecords.
    // saveAs is not reset here.
    void init()
    {
        opened.clear();
        dialogs = 0;
        db.exec("delete from t");
    }

    // ---- the writer

    void emptyFileHoldsTheBeginningAndEof()
    {
        const QByteArray b = written([](XlsWriter &w) {
            w.writeBeginning();
            w.writeEnd();
        });
        // BOF, CODEPAGE 936 (GBK), FORMATCOUNT
        QCOMPARE(b.size(), 385 + 6);
        // Three records in 20 bytes: BOF takes 4 + 4, the other two 4 + 2 each. Numbers are stored
        // low byte first, so a803 is 0x03A8 = 936 and 1500 is 21, the number of FORMAT records
        // that follow.
        QCOMPARE(b.left(20), hex("0900040005001000" "42000200a803" "1f0002001500"));
        QCOMPARE(b.mid(20, 12), hex("1e000800") + QByteArray("\x07General"));
        // The literal is split because "\x010" would be read as the single character 0x10 instead
        // of a length byte 1 followed by the digit 0.
        QCOMPARE(b.mid(32, 6), hex("1e000200") + QByteArray("\x01" "0"));
        QCOMPARE(b.right(4), hex("0a000000"));
        // the 21 FORMAT texts as the format list has them
        const QStringList expected = {"General", "0", "0.00", "#,##0", "#,##0.00",
            "/\"$/\"#,##0_);//(/\"$/\"#,##0//)", "/\"$/\"#,##0_);[Red]//(/\"$/\"#,##0//)",
            "/\"$/\"#,##0.00_);//(/\"$/\"#,##0.00//)", "/\"$/\"#,##0.00_);[Red]//(/\"$/\"#,##0.00//)",
            "0%", "0.00%", "0.00E+00", "m/d/yy", "d//-mmm//-yy", "d//-mmm", "mmm//-yy",
            "h:mm// AM/PM", "h:mm:ss// AM/PM", "h:mm", "h:mm:ss", "m/d/yy// h:mm"};
        // Written out apart from the texts, so that a slip in one of the long format strings shows
        // up as a length mismatch.
        const QList<int> lengths = {7, 1, 4, 5, 8, 29, 34, 35, 40, 2, 5, 8, 6, 12, 7, 8, 12, 15, 4, 7, 13};
        int pos = 20;
        for (int i = 0; i < 21; ++i) {
            // A FORMAT record is identifier (2 bytes), record length (2), text length (1), then
            // the text. The record length counts the text length byte too: "General" has 7 in the
            // one and 8 in the other, and takes 12 bytes in the file.
            QCOMPARE(quint8(b[pos + 4]), quint8(lengths[i]));
            QCOMPARE(QString::fromLatin1(b.mid(pos + 5, lengths[i])), expected[i]);
            QCOMPARE(quint8(b[pos + 2]), quint8(lengths[i] + 1));
            pos += 5 + lengths[i];
        }
        // The texts add up to 262 bytes and their heads to 21 * 5 = 105, so the walk ends at 20 +
        // 262 + 105 = 387, exactly where the 4 bytes of EOF begin.
        QCOMPARE(pos, 385 + 6 - 4);
    }

    void cellRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        // The record length 0x0c is 12: row 2, column 2, attributes 3, text length 1 and 4 bytes
        // of text. The length byte counts GBK bytes, not characters, hence 4 for two characters.
        QTest::newRow("label 合计") << written([](XlsWriter &w) { w.writeLabel(1, 2, QStringLiteral("合计")); })
                                  << hex("04000c00" "0100" "0200" "000000" "04" "bacfbcc6");
        QTest::newRow("number 1.5") << written([](XlsWriter &w) { w.writeNumber(3, 0, 1.5); })
                                    << hex("03000f00" "0300" "0000" "000000" "000000000000f83f");
        // Row 0x0102 has two different bytes, so a swapped byte order would be noticed. 65535 is
        // the largest value the unsigned 16-bit field of an integer record holds.
        QTest::newRow("integer 65535") << written([](XlsWriter &w) { w.writeInteger(0x0102, 7, 65535); })
                                       << hex("02000900" "0201" "0700" "000000" "ffff");
        // One record type gives way to another here: a value outside 0..65535 is written as an
        // 8-byte double rather than wrapped, which would turn 70000 into 4464.
        QTest::newRow("integer 70000 as number") << written([](XlsWriter &w) { w.writeInteger(1, 1, 70000); })
                                                 << hex("03000f00" "0100" "0100" "000000" "000000000017f140");
        QTest::newRow("integer -1 as number") << written([](XlsWriter &w) { w.writeInteger(1, 1, -1); })
                                              << hex("03000f00" "0100" "0100" "000000" "000000000000f0bf");
        QTest::newRow("format") << written([](XlsWriter &w) { w.writeFormat("yyyy-mm-dd hh:mm:ss"); })
                                << hex("1e001400" "13") + QByteArray("yyyy-mm-dd hh:mm:ss");
    }
    void cellRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
    }

    void longTextsAreCutAtACharacterBoundary()
    {
        XlsWriter *seen = nullptr;
        int cut = 0;
        const QByteArray b = written([&](XlsWriter &w) {
            // The length byte allows 255 bytes. 127 characters take 254, and a 128th would need
            // 256, so the text ends one byte short of the limit instead of with half a character.
            w.writeLabel(0, 0, QString(200, QChar(0x5408)));      // 400 bytes of 合
            // The single-byte "a" shifts the pairs by one: 1 + 127 * 2 = 255, so here the limit is
            // reached exactly.
            w.writeLabel(0, 1, QString("a") + QString(200, QChar(0x5408)));
            w.writeLabel(0, 2, QString(255, 'x'));                // fits exactly
            seen = &w;
            cut = w.cutTexts();
        });
        Q_UNUSED(seen);
        QCOMPARE(cut, 2);
        // The writer was asked for labels only, while ReadXls accepts a stream only with BOF first
        // and EOF last, so both are put around the labels here.
        const XlsSheet s = ReadXls(hex("0900040005001000") + b + hex("0a000000"));
        QVERIFY(s.wellFormed);
        QCOMPARE(s.at(0, 0).toString(), QString(127, QChar(0x5408)));            // 254 bytes
        QCOMPARE(s.at(0, 1).toString(), "a" + QString(127, QChar(0x5408)));      // 255 bytes
        QCOMPARE(s.at(0, 2).toString(), QString(255, 'x'));
    }

    void fileRoutinesReplaceTheFileOnlyWhenComplete()
    {
        const QString path = db.dir.filePath("keep.xls");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        XlsHandle h = XlsCreate(path);
        QVERIFY(h);
        XlsWriteLabel(h, 0, 0, "x");
        QCOMPARE(readFile(path), QByteArray("old")); // not in place before the close
        XlsDiscard(h);
        QCOMPARE(readFile(path), QByteArray("old"));
        h = XlsCreate(path);
        XlsWriteInteger(h, 1, 1, 5);
        QVERIFY(XlsClose(h));
        const XlsSheet s = ReadXls(readFile(path));
        QVERIFY(s.wellFormed);
        // The 21 formats come from the file routines themselves; the test wrote nothing but one
        // integer cell.
        QCOMPARE(s.formats, 21);
        QCOMPARE(s.at(1, 1).toInt(), 5);
        QString error;
        QVERIFY(!XlsCreate(db.dir.filePath("no/such/folder/x.xls"), &error));
        QVERIFY(!error.isEmpty());
    }

    // ---- the export of a grid

    void exportWritesVisibleColumnsAtTheirGridPositions()
    {
        db.exec("insert into t (code, name, je, qty, big) values ('0012', '水泥砖', 1234.5, 3, 100000)");
        db.exec("insert into t (code, name, je, qty, big) values ('0100', null, null, null, 7)");
        auto ds = db.query("select * from t order by iid");
        TDBGrid grid;
        grid.addColumn("code", "编号");
        grid.addColumn("name", "名称").setVisible(false);
        grid.addColumn("je", "金额");
        grid.addColumn("qty", "数量");
        grid.addColumn("big", "大数");
        grid.addColumn("name", "名称二");
        grid.setDataSet(ds.get());
        // Starts the export from the second row, to show that it still covers the first and where
        // it leaves the dataset afterwards.
        ds->setCurrentRow(1);
        // Given without an extension; the file is looked for below under the name with ".xls"
        // added.
        saveAs = db.dir.filePath("导出");
        Msg::Recorder rec;
        ExportGridToXls(ds.get(), &grid);
        QCOMPARE(rec.texts(), QStringList{"数据导出完毕！"});
        QCOMPARE(rec.records().first().kind, Msg::Kind::Plain);
        QCOMPARE(opened, QStringList{db.dir.path()});
        QCOMPARE(ds->currentRow(), 0);          // left on the first row
        const XlsSheet s = ReadXls(readFile(saveAs + ".xls"));
        QVERIFY(s.wellFormed);
        // One more than the 21 of the writer's beginning: the export adds a format of its own.
        QCOMPARE(s.formats, 22);
        QCOMPARE(s.at(0, 0).toString(), QString("编号"));
        QVERIFY(!s.at(0, 1).isValid());         // the hidden column keeps its place empty
        QCOMPARE(s.at(0, 2).toString(), QString("金额"));
        QCOMPARE(s.kind(1, 0), 0x0004);         // a code with leading zeros stays text
        QCOMPARE(s.at(1, 0).toString(), QString("0012"));
        QVERIFY(!s.at(1, 1).isValid());
        QCOMPARE(s.kind(1, 2), 0x0003);         // an amount stays a number
        QCOMPARE(s.at(1, 2).toDouble(), 1234.5);
        QCOMPARE(s.kind(1, 3), 0x0002);
        QCOMPARE(s.at(1, 3).toInt(), 3);
        QCOMPARE(s.kind(1, 4), 0x0003);         // too big for an integer record
        QCOMPARE(s.at(1, 4).toDouble(), 100000.0);
        QCOMPARE(s.at(1, 5).toString(), QString("水泥砖"));
        // null fields: an empty label, 0 in number cells
        QCOMPARE(s.kind(2, 5), 0x0004);
        QCOMPARE(s.at(2, 5).toString(), QString());
        QCOMPARE(s.at(2, 2).toDouble(), 0.0);
        QCOMPARE(s.at(2, 0).toString(), QString("0100"));
    }

    void skippedCellsAreReportedNotDone()
    {
        db.exec("insert into t (code) values ('a'), ('b')");
        auto ds = db.query("select * from t");
        TDBGrid grid;
        grid.addColumn("code", "编号");
        grid.addColumn("nosuch", "没有的列");
        grid.setDataSet(ds.get());
        saveAs = db.dir.filePath("skip.xls");
        Msg::Recorder rec;
        ExportGridToXls(ds.get(), &grid);
        // The 2 matches the two data rows that have no field "nosuch"; the title cell of that
        // column is not counted.
        QCOMPARE(rec.texts(), QStringList{XlsText::incomplete(2, 0)});
        QVERIFY(!rec.contains("数据导出完毕！"));
        // The export is incomplete but still writes its file, with the second data row at sheet
        // row 2 below the title.
        QCOMPARE(ReadXls(readFile(saveAs)).at(2, 0).toString(), QString("b"));
    }

    void aFileThatCannotBeWrittenIsAnErrorAndKeepsTheOldFile()
    {
        db.exec("insert into t (code) values ('a')");
        auto ds = db.query("select * from t");
        TDBGrid grid;
        grid.addColumn("code", "编号");
        grid.setDataSet(ds.get());
        saveAs = db.dir.filePath("missing/folder/x.xls");
        Msg::Recorder rec;
        ExportGridToXls(ds.get(), &grid);
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QCOMPARE(rec.last(), XlsText::cannotWrite(saveAs, QString::fromLocal8Bit(std::strerror(ENOENT))));
        QVERIFY(opened.isEmpty());

        // a full disk: the reason is named, the earlier file stays, nothing is left behind
        const QString full = db.dir.filePath("full");
        QDir().mkpath(full);
        saveAs = full + "/x.xls";
        QFile earlier(saveAs);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("old");
        earlier.close();
        rec.clear();
        {
            // Even an empty sheet takes 391 bytes, so a limit of 100 makes the write fail partway.
            // The block confines the limit to the export.
            FileSizeLimit limit(100);
            ExportGridToXls(ds.get(), &grid);
        }
        QCOMPARE(rec.texts(), QStringList{XlsText::cannotWrite(saveAs, QString::fromLocal8Bit(std::strerror(EFBIG)))});
        QCOMPARE(readFile(saveAs), QByteArray("old"));
        // A partly written temporary file left in the folder would appear in this list.
        QCOMPARE(QDir(full).entryList(QDir::Files), QStringList{"x.xls"});
        QVERIFY(opened.isEmpty());

        // a read-only folder: the earlier file stays as it was
        const QString ro = db.dir.filePath("ro");
        QDir().mkpath(ro);
        QFile old(ro + "/x.xls");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
        // An account such as root can write in spite of the permission bits. The bits are put back
        // before QSKIP because that macro returns from the function.
        if (QFileInfo(ro).isWritable()) {
            QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("running with rights that ignore folder permissions");
        }
        saveAs = ro + "/x.xls";
        rec.clear();
        ExportGridToXls(ds.get(), &grid);
        // Restored before the checks, since a failing QCOMPARE returns at once and would leave the
        // folder read-only.
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QCOMPARE(readFile(ro + "/x.xls"), QByteArray("old"));
    }

    void cancelledDialogOrEmptyDatasetDoNothing()
    {
        auto ds = db.query("select * from t");
        TDBGrid grid;
        grid.setDataSet(ds.get());
        Msg::Recorder rec;
        // A usable path, so an export that wrongly went on with no rows would not be hidden by an
        // empty answer.
        saveAs = db.dir.filePath("never.xls");
        ExportGridToXls(ds.get(), &grid);
        QCOMPARE(dialogs, 0);
        db.exec("insert into t (code) values ('a')");
        // Runs the query again, so that the dataset has the row just inserted and the export gets
        // as far as the dialog.
        ds->open();
        saveAs.clear();
        ExportGridToXls(ds.get(), &grid);
        QCOMPARE(dialogs, 1);
        QVERIFY(rec.records().isEmpty());
        QVERIFY(opened.isEmpty());
    }

    void tooManyRowsAreRefused()
    {
        // Fills the table with 1 to 65535; the codes are padded to five digits, as in 00001.
        db.exec("with recursive n(i) as (select 1 union all select i+1 from n where i < 65535) "
                "insert into t (code, qty) select printf('%05d', i), i from n");
        auto ds = db.query("select code, qty from t");
        TDBGrid grid;
        grid.addColumn("code", "编号");
        grid.addColumn("qty", "数量");
        grid.setDataSet(ds.get());
        QWidget *window = new QWidget;
        grid.setParent(window);
        window->show();
        Msg::Recorder rec;
        saveAs = db.dir.filePath("full.xls");
        // 65535 rows and the title row fill the sheet exactly; while the export runs
        // the window refuses to close
        bool closedDuringExport = true;
        // Both flags start at the value that fails the test, so it also fails if the timer never
        // fires during the export.
        bool busyDuringExport = false;
        // The timer can fire only when events are processed, which happens inside the export; that
        // is the moment when the grid must be busy and the window must refuse to close.
        QTimer::singleShot(0, [&] {
            busyDuringExport = grid.isBusy();
            closedDuringExport = window->close();
        });
        ExportGridToXls(ds.get(), &grid);
        QVERIFY(busyDuringExport);
        QVERIFY(!closedDuringExport);
        QVERIFY(window->isVisible());
        QCOMPARE(rec.texts(), QStringList{"数据导出完毕！"});
        const XlsSheet s = ReadXls(readFile(saveAs));
        QVERIFY(s.wellFormed);
        // The title is row 0, so the last data row has index 65535, the highest a 16-bit row field
        // can hold.
        QCOMPARE(s.at(65535, 0).toString(), QString("65535"));
        QCOMPARE(s.at(65535, 1).toInt(), 65535);

        db.exec("insert into t (code) values ('one more')");
        ds->open();
        rec.clear();
        // The first export has already counted one dialog; from zero, the check below shows that
        // the refusal comes before a file name is asked for.
        dialogs = 0;
        ExportGridToXls(ds.get(), &grid);
        QCOMPARE(dialogs, 0);
        QCOMPARE(rec.texts(), QStringList{XlsText::tooManyRows(65537)}); // the data rows and the title row
        // The grid is a local variable but a child of the window, and deleting a window deletes
        // its children, so the grid must be detached first.
        grid.setParent(nullptr);
        delete window;
    }
};

QTEST_MAIN(TestXls)
#include "tst_xls.moc"
