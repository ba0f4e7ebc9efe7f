// Data grid: columns, serial numbers, footer, title sorting, editing, keys and hooks.
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "gridinput.h"
#include "tst_gridfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

// Drives a TDBGrid bound to a live query and checks both sides of the pair: what the grid shows,
// and where the dataset then stands or what the table then holds. Qt Test calls initTestCase
// first, which creates table t, and then the other slots; a slot with a _data partner runs once
// for each row that partner adds. The slots share the one database, so a test clears the table it
// reads and inserts its own rows before it opens a query. The test owns the dataset and the grid
// gets a plain pointer to it, so the dataset is declared before the grid and is destroyed after
// it.
class TestGrid : public QObject {
    Q_OBJECT
private:
    GridTestDb db;
    void exec(const QString &sql) { db.exec(sql); }
    std::unique_ptr<TDataSet> query(const QString &sql) { return db.query(sql); }
    // Replaces the content of t with n rows whose values follow from the row number, so the tests
    // can work out sums by hand: row 3 is '0003', 'name3', 4.5, 3. The iid values keep rising from
    // one test to the next because of autoincrement; only their order may be relied on, and "order
    // by iid" gives the order of insertion.
    void fillRows(int n)
    {
        exec("delete from t");
        for (int i = 1; i <= n; ++i)
            exec(QString("insert into t (code, name, je, qty) values ('%1', 'name%2', %3, %4)")
                     .arg(i, 4, 10, QChar('0'))
                     .arg(i)
                     .arg(i * 1.5)
                     .arg(i));
    }
    // Measures in the font of the vertical header, where the serial numbers are drawn, and not in
    // the grid's own font, which may differ.
    static int widthOf(TDBGrid &g, const QString &t)
    {
        return QFontMetrics(g.verticalHeader()->font()).horizontalAdvance(t);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(db.conn->connected());
        // Created once for the whole run. A failure in this slot makes Qt Test skip all the tests,
        // which could not work without the table.
        exec("create table t (iid integer primary key autoincrement, code text, name text, je real, qty integer)");
    }

    void columnsShowFieldsTitlesAndFormats()
    {
        fillRows(3);
        auto ds = query("select * from t order by iid");
        TDBGrid g;
        g.addColumn("code", "编号", 60);
        g.addColumn("name", "名称", 120).setVisible(false);
        g.addColumn("je", "金额", 90).setFormat("#,##0.00");
        // A column may name a field the query does not have. It still counts as a column and shows
        // empty text, as the checks on column 3 expect.
        g.addColumn("nosuch", "无", 40);
        g.setDataSet(ds.get());
        QCOMPARE(g.model()->rowCount(), 3);
        // The hidden column and the one without a field are counted too, so column numbers follow
        // the declarations and not what is visible.
        QCOMPARE(g.model()->columnCount(), 4);
        QCOMPARE(g.model()->headerData(0, Qt::Horizontal).toString(), QString("编号"));
        QVERIFY(g.isColumnHidden(1));
        QCOMPARE(g.horizontalHeader()->sectionSize(2), 90);
        QCOMPARE(g.cellText(0, 0), QString("0001"));
        // Row 1 is the second record: je is 2 * 1.5 = 3, which the picture pads to two decimals.
        QCOMPARE(g.cellText(1, 2), QString("3.00"));
        QCOMPARE(g.cellText(0, 3), QString());
        // numbers right, texts left
        QVERIFY(g.model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        QVERIFY(g.model()->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
        // a list query has no update table: nothing is editable
        QVERIFY(!(g.model()->flags(g.model()->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(FormatNumberPicture(1234567.456, "#,##0.00"), QString("1,234,567.46"));
        // A negative value that rounds to zero loses its minus sign.
        QCOMPARE(FormatNumberPicture(-0.001, "0.00"), QString("0.00"));
        // With an empty picture the number is shown as it is, without padding or grouping.
        QCOMPARE(FormatNumberPicture(2.5, ""), QString("2.5"));
    }

    // A width given in pixels of another font does not cut telephone numbers, document
    // numbers or dates: such a column is as wide as its typical content in the grid's
    // font; any other column, and one declared wider, keeps its declared width.
    void columnsOfKnownKindsFitTheirContent_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("program font") << 0;
        QTest::newRow("large font") << 20;
    }
    void columnsOfKnownKindsFitTheirContent()
    {
        QFETCH(int, pixelSize);
        // This slot runs once for each font, and the table is still there on the second run, hence
        // "if not exists" and the delete that follows.
        exec("create table if not exists p (lxdh text, djh text, drq text, gsdh text, khmc text, zddh text)");
        exec("delete from p");
        exec("insert into p values ('0571-88886666', 'RK261221010001', '2026-12-21', '13800000001', '恒达建筑工程有限公司', "
             "'CW2612210100001')");
        exec("insert into p values ('13800000001', 'CK261221010002', '2026-12-22', '0571-88886666', '青山', 'CW2612210199999')");
        auto ds = query("select * from p");
        TDBGrid g;
        // Size 0 stands for the font the grid starts with; setFont is then not called at all.
        if (pixelSize > 0) {
            QFont f = g.font();
            f.setPixelSize(pixelSize);
            g.setFont(f);
        }
        g.addColumn("lxdh", "联系电话", 60);
        g.addColumn("djh", "生产单号", 70);
        g.addColumn("drq", "日期", 40);
        g.addColumn("gsdh", "电话", 400);
        g.addColumn("khmc", "客户名称", 50);
        g.addColumn("zddh", "自动编号", 70);   // money movement numbers: one digit more
        g.setDataSet(ds.get());
        g.resize(900, 300);
        g.show();
        const QFontMetrics fm(g.font());
        // These four columns are declared narrower than their content and must have grown, with 6
        // pixels to spare around the text. Column 3 is left out because its 400 pixels are more
        // than enough, and column 4 because customer names have no typical width, so it stays at
        // 50 even though its first name may be cut.
        for (int c : {0, 1, 2, 5})
            for (int r = 0; r < 2; ++r) {
                const QString text = g.cellText(r, c);
                QVERIFY2(g.horizontalHeader()->sectionSize(c) >= fm.horizontalAdvance(text) + 6,
                         qPrintable(QString("%1 in %2 px").arg(text).arg(g.horizontalHeader()->sectionSize(c))));
            }
        QCOMPARE(g.horizontalHeader()->sectionSize(3), 400);
        QCOMPARE(g.horizontalHeader()->sectionSize(4), 50);
        QCOMPARE(g.column(0).width, 60);   // the declaration stays as it was
        // a font set later widens the columns again
        const int before = g.horizontalHeader()->sectionSize(0);
        QFont larger = g.font();
        // Derived from the height of the font in use, so the new font is clearly larger in both
        // runs, whatever size the run began with.
        larger.setPixelSize(fm.height() * 2);
        g.setFont(larger);
        QVERIFY(g.horizontalHeader()->sectionSize(0) > before);
        QVERIFY(g.horizontalHeader()->sectionSize(0) >= QFontMetrics(larger).horizontalAdvance("0571-88886666") + 6);
    }

    void withoutColumnsEveryFieldIsShown()
    {
        fillRows(2);
        auto ds = query("select code, name from t");
        TDBGrid g;
        g.setDataSet(ds.get());
        // No addColumn was called, so the grid makes its columns from the fields of the query, in
        // the order of the select list.
        QCOMPARE(g.columnCount(), 2);
        QCOMPARE(g.column(1).fieldName, QString("name"));
    }

    void serialNumberColumnIsAsWideAsTheRecordCount()
    {
        fillRows(9);
        auto ds = query("select * from t order by iid");
        TDBGrid g;
        g.addColumn("code", "编号");
        g.setDataSet(ds.get());
        // The indicator is as wide as the highest row number plus a fixed 11 pixels, which are
        // also what remains when the numbers are switched off. Going from 9 to 10 rows adds a
        // digit and so changes the width.
        QCOMPARE(g.indicatorWidth(), widthOf(g, "9") + 11);
        fillRows(10);
        // Reopening the same dataset is enough for the grid to take the new record count;
        // setDataSet is not called again.
        ds->open();
        QCOMPARE(g.indicatorWidth(), widthOf(g, "10") + 11);
        QCOMPARE(g.model()->headerData(9, Qt::Vertical).toInt(), 10);
        // a record being appended shows the count before it plus one
        ds->setUpdateTable("t");
        // The new row exists in the grid as soon as append is called, before any post, and a
        // cancel removes it again.
        ds->append();
        QCOMPARE(g.model()->rowCount(), 11);
        QCOMPARE(g.model()->headerData(10, Qt::Vertical).toInt(), 11);
        ds->cancel();
        QCOMPARE(g.model()->rowCount(), 10);
        // a closed dataset keeps the last width
        ds->close();
        QCOMPARE(g.indicatorWidth(), widthOf(g, "10") + 11);
        g.setShowSerialNo(false);
        QCOMPARE(g.indicatorWidth(), 11);
        TPlainDBGrid plain;
        QCOMPARE(plain.indicatorWidth(), 11);
        QVERIFY(!plain.hasFooter());
    }

    void titleClickSortsTheDataSetAndKeepsTheCurrentRecord()
    {
        fillRows(5);
        // Names repeat on purpose: 0002 and 0005 get 'a', 0001 and 0004 get 'b', 0003 gets 'c'.
        // The ties show what the sort does with equal keys.
        exec("update t set name='b' where code in ('0001','0004')");
        exec("update t set name='a' where code in ('0002','0005')");
        exec("update t set name='c' where code='0003'");
        auto ds = query("select * from t order by iid");
        TDBGrid g;
        g.addColumn("name", "名称");
        g.addColumn("code", "编号");
        g.setDataSet(ds.get());
        g.resize(400, 300);
        g.show();
        // The clicks below are aimed at header coordinates, which are settled only once the window
        // has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        ds->locate("code", "0004");
        QCOMPARE(g.currentIndex().row(), 3);
        QSignalSpy titleClicks(g.horizontalHeader(), &QHeaderView::sectionClicked);

        // Ten pixels into the section keeps the click off its border, where a header takes the
        // mouse for resizing instead of for a click.
        QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(g.horizontalHeader()->sectionViewportPosition(0) + 10, 5));
        QCOMPARE(titleClicks.count(), 1);
        QStringList order;
        for (int r = 0; r < 5; ++r)
            order << ds->value(r, ds->fieldIndex("code")).toString();
        // Records with equal names stay in their earlier order, 0002 before 0005 and 0001 before
        // 0004, so the sort has to be stable.
        QCOMPARE(order, QStringList({"0002", "0005", "0001", "0004", "0003"}));
        // the current record stays the same record; the view follows the dataset
        QCOMPARE(ds->fieldByName("code").asString(), QString("0004"));
        QCOMPARE(g.currentIndex().row(), ds->currentRow());
        QCOMPARE(g.currentIndex().row(), 3);
        QVERIFY(g.model()->headerData(0, Qt::Horizontal).toString().endsWith("▲"));
        // the row numbers follow the new order
        QCOMPARE(g.model()->headerData(0, Qt::Vertical).toInt(), 1);

        // a second click turns the order round; Ctrl+click adds a second key
        QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(g.horizontalHeader()->sectionViewportPosition(0) + 10, 5));
        // Descending by name puts the only 'c', record 0003, on top.
        QCOMPARE(ds->value(0, ds->fieldIndex("name")).toString(), QString("c"));
        QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint(g.horizontalHeader()->sectionViewportPosition(1) + 10, 5));
        QCOMPARE(g.sortKeys().size(), 2);
        // Replaces the keys the clicks built up. Name ascending and code descending give 0005,
        // 0002 for 'a', then 0004, 0001 for 'b', then 0003.
        g.sortByColumns({{0, Qt::AscendingOrder}, {1, Qt::DescendingOrder}});
        order.clear();
        for (int r = 0; r < 5; ++r)
            order << ds->value(r, ds->fieldIndex("code")).toString();
        QCOMPARE(order, QStringList({"0005", "0002", "0004", "0001", "0003"}));
        QCOMPARE(ds->fieldByName("code").asString(), QString("0004"));
        // In this order record 0004 stands at row 2, while it was at row 3 in the stored order and
        // after the first sort. The current index therefore has to follow the record and cannot
        // simply keep its row number.
        QCOMPARE(g.currentIndex().row(), 2);

        // moving in the view moves the dataset
        g.setCurrentCell(4, 0);
        QCOMPARE(ds->currentRow(), 4);
        // a new query drops the sort marks
        ds->open();
        QVERIFY(g.sortKeys().isEmpty());
    }

    void footerShowsSumsCountsAndTexts()
    {
        fillRows(4);
        auto ds = query("select * from t order by iid");
        ds->setUpdateTable("t");
        TDBGrid g;
        g.addColumn("code", "编号");
        g.addColumn("je", "金额").setFormat("0.00");
        g.addColumn("qty", "数量");
        g.addColumn("name", "名称");
        g.setFooterText("code", "合计：");
        g.setFooterSum("je");
        g.setFooterSum("qty");
        g.setFooterCount("name");
        // The footer cells are declared by field name before there is any data; their values are
        // worked out from the dataset that is set here.
        g.setDataSet(ds.get());
        QVERIFY(g.hasFooter());
        QCOMPARE(g.footerValue(0), QString("合计："));
        // 1.5 + 3 + 4.5 + 6 = 15, shown with the number format of its own column. The qty column
        // has no format, so its sum is a plain 10.
        QCOMPARE(g.footerValue(1), QString("15.00"));
        QCOMPARE(g.footerValue(2), QString("10"));
        QCOMPARE(g.footerValue(3), QString("4"));
        // an edited cell is posted and the footer follows
        QVERIFY(g.model()->setData(g.model()->index(0, 2), "11", Qt::EditRole));
        // Read through a second query, so the value comes from the table and not from the buffer
        // of the dataset under test.
        QCOMPARE(query("select qty from t where code='0001'")->fieldByName("qty").asInteger(), 11);
        // The first row went from 1 to 11, so the sum becomes 10 - 1 + 11 = 20.
        QCOMPARE(g.footerValue(2), QString("20"));
        g.setFooterVisible(false);
        QVERIFY(!g.hasFooter());
        QCOMPARE(g.footerRowCount(), 0);
    }

    // The row being edited or appended counts in the footer with the values it shows,
    // before it is posted; a cancel takes the stored values back.
    void footerSumsTheRowBeingEdited()
    {
        fillRows(4);
        auto ds = query("select * from t order by iid");
        ds->setUpdateTable("t");
        TDBGrid g;
        g.addColumn("code", "编号");
        g.addColumn("qty", "数量");
        g.addColumn("name", "名称");
        g.setFooterSum("qty");
        g.setFooterCount("name");
        g.setDataSet(ds.get());
        QCOMPARE(g.footerValue(1), QString("10"));
        ds->setCurrentRow(1);
        ds->edit();
        ds->setFieldValue("qty", 12);   // 2 before
        // The table still holds the old 2, which proves that the footer values below come from the
        // unposted row.
        QCOMPARE(query("select qty from t where code='0002'")->fieldByName("qty").asInteger(), 2);
        // 10 - 2 + 12 = 20: the edited value takes the place of the stored one and is not added to
        // it. The count stays at 4 because no row was added.
        QCOMPARE(g.footerValue(1), QString("20"));
        QCOMPARE(g.footerValue(2), QString("4"));
        ds->cancel();
        QCOMPARE(g.footerValue(1), QString("10"));
        ds->append();
        ds->setFieldValue("qty", 7);
        QCOMPARE(g.footerValue(1), QString("17"));
        // The appended row was given no name and still counts, so the count is one of rows and not
        // of filled cells.
        QCOMPARE(g.footerValue(2), QString("5"));
        ds->post();
        QCOMPARE(query("select sum(qty) as s from t")->fieldByName("s").asInteger(), 17);
        // The same totals as before the post: once stored, the row must not be counted both as a
        // record and as a row being edited.
        QCOMPARE(g.footerValue(1), QString("17"));
        QCOMPARE(g.footerValue(2), QString("5"));
    }

    // A sum wider than its column widens the column instead of being cut; a column whose
    // footer fits keeps its declared width.
    void footerWiderThanItsColumnWidensIt()
    {
        exec("delete from t");
        exec("insert into t (code, name, je, qty) values ('0001', 'a', 987654321.25, 1)");
        exec("insert into t (code, name, je, qty) values ('0002', 'b', 1234567.5, 2)");
        auto ds = query("select * from t order by iid");
        TDBGrid g;
        g.addColumn("code", "编号", 79);
        g.addColumn("je", "金额", 79);
        g.addColumn("qty", "数量", 79);
        g.setFooterText("code", "合计：");
        g.setFooterSum("je");
        g.setFooterSum("qty");
        g.setDataSet(ds.get());
        g.resize(500, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QString sum = g.footerValue(1);
        // 987654321.25 + 1234567.5. Each column is declared 79 pixels wide; this sum needs more,
        // while the qty sum of 3 fits and leaves its column alone.
        QCOMPARE(sum, QString("988888888.75"));
        const int text = QFontMetrics(g.font()).horizontalAdvance(sum);
        QVERIFY2(g.horizontalHeader()->sectionSize(1) >= text + 6, qPrintable(QString::number(text)));
        QCOMPARE(g.shownWidth(1), g.horizontalHeader()->sectionSize(1));
        QCOMPARE(g.horizontalHeader()->sectionSize(2), 79);
        QCOMPARE(g.column(1).width, 79);   // the declaration stays as it was
    }

    void editingPostsThroughTheDataSetHooks()
    {
        fillRows(2);
        auto ds = query("select * from t order by iid");
        ds->setUpdateTable("t");
        // Runs inside the post, after the edited value has reached the record, so je is derived
        // from the new qty and is stored by the same post.
        ds->beforePost = [](TDataSet &d) { d.setFieldValue("je", d.fieldByName("qty").asFloat() * 2); };
        TDBGrid g;
        g.addColumn("code", "编号").setReadOnly(true);
        g.addColumn("qty", "数量");
        g.addColumn("je", "金额");
        g.setDataSet(ds.get());
        QVERIFY(!(g.model()->flags(g.model()->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(g.model()->flags(g.model()->index(0, 1)) & Qt::ItemIsEditable);
        QVERIFY(g.model()->setData(g.model()->index(1, 1), "7", Qt::EditRole));
        // The hook replaced the stored 3 with 7 * 2 = 14, and the cell shows it although only qty
        // was edited.
        QCOMPARE(g.cellText(1, 2), QString("14"));
        QCOMPARE(query("select je from t where code='0002'")->fieldByName("je").asFloat(), 14.0);

        // a text that is not a number ends in the conversion error and leaves the row as it was
        Msg::Recorder rec;
        // The recorder was created just before this edit, so the single record it must hold
        // belongs to the failed conversion.
        QVERIFY(!g.model()->setData(g.model()->index(0, 1), "abc", Qt::EditRole));
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QCOMPARE(g.cellText(0, 1), QString("1"));
        // The failed edit must not leave the dataset in an editing state; otherwise the next move
        // or edit would start from a half-changed row.
        QCOMPARE(ds->state(), TDataSet::Browse);
        g.setGridReadOnly(true);
        QVERIFY(!(g.model()->flags(g.model()->index(0, 1)) & Qt::ItemIsEditable));
    }

    void enterMovesLikeTab()
    {
        fillRows(2);
        // No update table is set yet, so no cell can be edited and Enter only moves. The second
        // half of the test sets one to get an editor.
        auto ds = query("select * from t order by iid");
        TDBGrid g;
        g.addColumn("code", "编号");
        g.addColumn("name", "名称").setVisible(false);
        g.addColumn("je", "金额");
        g.setDataSet(ds.get());
        g.setEnterAsTab(true);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.setCurrentCell(0, 0);
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.currentIndex(), g.model()->index(0, 2)); // the hidden column is passed over
        QTest::keyClick(&g, Qt::Key_Return);
        // The last visible column wraps to the first column of the next row, and the dataset moves
        // along with it.
        QCOMPARE(g.currentIndex(), g.model()->index(1, 0));
        QCOMPARE(ds->currentRow(), 1);

        // in an entry grid Enter commits the typed cell and goes on to the next
        ds->setUpdateTable("t");
        g.setCurrentCell(0, 2);
        g.edit(g.currentIndex());
        // The cell editor is reached as the widget with the focus. The check that it is not the
        // grid itself makes sure an editor was really opened, since the keys below would otherwise
        // go to the grid.
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != &g);
        // Selects the present 1.5, so that the typed text replaces it instead of being added to
        // it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "8.25");
        QTest::keyClick(editor, Qt::Key_Return);
        // Waits with a timeout, because the commit and the move may finish only after the key
        // event has returned.
        QTRY_COMPARE(g.currentIndex(), g.model()->index(1, 0));
        QCOMPARE(query("select je from t where code='0001'")->fieldByName("je").asFloat(), 8.25);
        // without Enter as Tab the key goes on to the window (its default button)
        g.setEnterAsTab(false);
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.currentIndex(), g.model()->index(1, 0));
    }

    void findMovesToTheNextMatch()
    {
        fillRows(12);
        auto ds = query("select * from t order by iid");
        TDBGrid g;
        g.addColumn("code", "编号");
        g.addColumn("name", "名称");
        g.setDataSet(ds.get());
        QVERIFY(g.find("name1"));
        // The current row's name1 matches as well but is passed over, because the search begins
        // after the current row. The text may match part of a cell: name10 is the next hit, then
        // name11.
        QCOMPARE(ds->fieldByName("code").asString(), QString("0010")); // after the current row 0001
        QVERIFY(g.find("name1"));
        QCOMPARE(ds->fieldByName("code").asString(), QString("0011"));
        QVERIFY(g.find("0003", 0, true));
        // The current row is 10 at this point, so the search has to reach a row above it.
        QCOMPARE(ds->currentRow(), 2);
        QVERIFY(!g.find("nothing"));
    }

    void hooksColourRowsAndReportClicks()
    {
        fillRows(3);
        auto ds = query("select * from t order by iid");
        TDBGrid g;
        g.addColumn("code", "编号", 80);
        g.addColumn("name", "名称", 100).setEditButton(true);
        // The hook is called for whatever cell is being drawn, so it reads the row it is given;
        // fieldByName would read the current record instead. It ignores the column, which styles
        // the whole row.
        g.onCellStyle = [](const TDataSet &d, int row, int, TCellStyle &s) {
            if (d.value(row, d.fieldIndex("qty")).toInt() == 2) {
                s.foreground = Qt::red;
                s.bold = true;
            }
        };
        g.setDataSet(ds.get());
        g.resize(400, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QCOMPARE(g.model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // A row the hook leaves alone returns no colour at all, so the view falls back to its
        // palette.
        QVERIFY(!g.model()->index(0, 0).data(Qt::ForegroundRole).isValid());

        QSignalSpy clicks(&g, &TDBGrid::cellClicked);
        QSignalSpy buttons(&g, &TDBGrid::editButtonClicked);
        const QRect c = g.visualRect(g.model()->index(2, 0));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, c.center());
        QCOMPARE(clicks.count(), 1);
        // The signal's first argument is the column: the click was in row 2, column 0.
        QCOMPARE(clicks.first().first().toInt(), 0);
        QCOMPARE(ds->currentRow(), 2);
        const QRect b = g.visualRect(g.model()->index(0, 1));
        // The edit button sits at the right end of the cell, so the click goes 5 pixels inside
        // that edge. It moves the dataset to the clicked row too, here from 2 back to 0.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(b.right() - 5, b.center().y()));
        QCOMPARE(buttons.count(), 1);
        QCOMPARE(buttons.first().first().toInt(), 1);
        QCOMPARE(ds->currentRow(), 0);
    }

    // The selected row takes the highlight's text colour, unless the cell style asks that
    // its own foreground holds there too.
    void selectedRowKeepsItsOwnForegroundWhenAsked_data()
    {
        QTest::addColumn<bool>("whenSelected");
        QTest::newRow("highlight's text colour") << false;
        QTest::newRow("own colour") << true;
    }
    void selectedRowKeepsItsOwnForegroundWhenAsked()
    {
        QFETCH(bool, whenSelected);
        fillRows(3);
        auto ds = query("select * from t order by iid");
        TDBGrid g;
        g.addColumn("code", "编号", 120);
        g.onCellStyle = [whenSelected](const TDataSet &, int, int, TCellStyle &s) {
            s.foreground = QColor(0xFF, 0x00, 0xFF);
            s.foregroundWhenSelected = whenSelected;
        };
        g.setDataSet(ds.get());
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.setCurrentCell(1, 0);
        // The window may take a moment to apply the selection, and the pixel counts below make
        // sense only once the row is selected.
        QTRY_VERIFY(g.selectionModel()->isRowSelected(1, {}));
        const QColor fuchsia(0xFF, 0x00, 0xFF);
        // Row 0 is the control: it shows that the colour is painted and found at all, so a count
        // of zero in row 1 really means that the highlight's colour was used.
        QVERIFY(pixelsOfColour(&g, 0, fuchsia) > 0);   // a row not selected
        QCOMPARE(pixelsOfColour(&g, 1, fuchsia) > 0, whenSelected);
    }

    void busyGridKeepsItsWindowOpen()
    {
        fillRows(1);
        auto ds = query("select * from t");
        QWidget w;
        auto *g = new TDBGrid(&w);
        g->setDataSet(ds.get());
        w.show();
        {
            // Marks the grid busy for as long as this object lives. The inner block ends that
            // before the second half, where the same window has to close.
            TGridBusy busy(g);
            QVERIFY(g->isBusy());
            QVERIFY(!w.close());
            QVERIFY(w.isVisible());
        }
        QVERIFY(!g->isBusy());
        QVERIFY(w.close());
    }

    void twoHundredThousandRowsStaySmooth()
    {
        exec("delete from t");
        // One recursive statement builds all the rows, since fillRows would send 200,000 separate
        // inserts. The codes are padded to six digits, so sorting them as text gives the numeric
        // order and 200000 comes first when descending.
        exec("with recursive n(i) as (select 1 union all select i+1 from n where i < 200000) "
             "insert into t (code, name, je, qty) select printf('%06d', i), 'name' || i, i * 0.5, i from n");
        auto ds = query("select * from t order by iid");
        QCOMPARE(ds->recordCount(), 200000);
        TDBGrid g;
        g.addColumn("code", "编号");
        g.addColumn("name", "名称");
        g.addColumn("je", "金额");
        g.setFooterSum("je");
        g.resize(600, 400);
        QElapsedTimer t;
        // Started after the query was opened, so the limit of 5 seconds covers binding, showing,
        // scrolling and sorting, but not the reading of the rows.
        t.start();
        g.setDataSet(ds.get());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // With fixed row heights the header never measures the content of the rows, which would be
        // costly at this count.
        QCOMPARE(g.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        for (int i = 0; i < 20; ++i) {
            // Twenty stops from the top (i = 0) to the very end (i = 19), each painted by
            // processEvents before the next one.
            g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum() * i / 19);
            QCoreApplication::processEvents();
        }
        g.sortByColumns({{0, Qt::DescendingOrder}});
        QCoreApplication::processEvents();
        QCOMPARE(g.cellText(0, 0), QString("200000"));
        QCOMPARE(g.indicatorWidth(), widthOf(g, "200000") + 11);
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString("took %1 ms").arg(t.elapsed())));
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
