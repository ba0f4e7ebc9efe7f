/*
 * Builds a window from the calls its subclass makes, and runs one shared path for querying. A
 * click on the hidden button `ini` leads through runQuery to the subclass's requery; after that,
 * or when the header's current row changes, showLines loads the lines of that row. The file-wide
 * holdings list records which window owns each shared dataset, so setting up a grid takes a query
 * over from an earlier window, and closing a window touches just what it still holds. Search
 * fields must be added before setupGrid, and setupGrid must run before setupLineGrid and
 * addTotalPanel.
 */
#include "listwindow.h"
#include "common/textlimits.h"

#include "common/Pickdate.h"
#include "common/fieldbutton.h"
#include "common/gridexport.h"
#include "common/registerdialog.h"
#include "common/xls.h"
#include "platform/dataset.h"
#include "widgets/gridprint.h"
#include "widgets/msgbox.h"
#include "widgets/modalresult.h"
#include "platform/numformat.h"
#include "widgets/statusbar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// Which list window holds each shared query it shows.
struct Holding {
    // Both are QPointers, so the entry turns null by itself when the dataset or the window is
    // destroyed.
    QPointer<TDataSet> ds;
    QPointer<TListWindow> window;
};

// One list for all windows. Dead entries are dropped on each access, so callers need not test the
// pointers they find.
QList<Holding> &holdings()
{
    static QList<Holding> list;
    list.removeIf([](const Holding &h) { return !h.ds || !h.window; });
    return list;
}

// Compares the address and does not look into the dataset; null means no living window holds it.
TListWindow *holderOf(TDataSet *ds)
{
    for (const Holding &h : holdings())
        if (h.ds == ds)
            return h.window;
    return nullptr;
}

// The old entry goes first, so a dataset has at most one holder. A null window just removes the
// entry.
void setHolder(TDataSet *ds, TListWindow *w)
{
    QList<Holding> &list = holdings();
    list.removeIf([ds](const Holding &h) { return h.ds == ds; });
    if (w)
        list.append({ds, w});
}

} // namespace

TListWindow::TListWindow(QWidget *parent) : QWidget(parent)
{
    m_main = new QVBoxLayout(this);
    m_main->setContentsMargins(4, 4, 4, 0);
    m_box = new QGroupBox(QStringLiteral("查询条件"), this);
    m_box->setObjectName("GroupBox1");
    m_boxLines = new QVBoxLayout(m_box);
    m_main->addWidget(m_box);
    // Gives m_line its first row; the add methods write to m_line without testing it.
    newLine();

    ini = new QPushButton(QStringLiteral("ini"), this);
    ini->setObjectName("ini");
    ini->hide();
    connect(ini, &QPushButton::clicked, this, [this] { guarded([this] { runQuery(); }); });
}

// Covers a window freed without a close. The child grids still exist here, so they can be
// detached; after a normal close there is nothing left to release.
TListWindow::~TListWindow() { releaseQueries(); }

bool TListWindow::hasRows() const { return m_ds && m_ds->active() && !m_ds->isEmpty(); }

QString TListWindow::current(const QString &field) const
{
    if (!hasRows() || m_ds->currentRow() < 0)
        return QString();
    return m_ds->fieldByName(field).asString();
}

// Returns 0 when there is no current row, so 0 must not be taken for a record's identity.
int TListWindow::currentIid() const
{
    if (!hasRows() || m_ds->currentRow() < 0)
        return 0;
    return int(m_ds->fieldByName("iid").asInteger());
}

QString TListWindow::periodFrom() const { return m_period.from ? m_period.from->text() : QString(""); }
QString TListWindow::periodTo() const { return m_period.to ? m_period.to->text() : QString(""); }

void TListWindow::setPeriod(const QDate &from, const QDate &to)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    if (m_period.from)
        m_period.from->setText(from.isValid() ? from.toString(format) : QString());
    if (m_period.to)
        m_period.to->setText(to.isValid() ? to.toString(format) : QString());
}

void TListWindow::setCurrentMonth()
{
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // Stepping to the next month and one day back finds the month's length: in February 2024 it
    // goes from 1 February to 1 March and back to 29 February.
    setPeriod(first, first.addMonths(1).addDays(-1));
}

void TListWindow::setCurrentYear()
{
    const int year = QDate::currentDate().year();
    setPeriod(QDate(year, 1, 1), QDate(year, 12, 31));
}

// The month choice wins over the days back. With 30 days back and today 31 March, the period runs
// from 1 March to 31 March. The period must be written before the click, because the click runs
// the query at once and requery reads the boxes.
void TListWindow::formShow()
{
    if (m_period.month) {
        setCurrentMonth();
    } else if (m_period.from) {
        const QDate today = QDate::currentDate();
        setPeriod(today.addDays(-m_daysBack), today);
    }
    ini->click();
}

void TListWindow::runQuery()
{
    // A freshly queried header gets its lines even when its key is the one shown before.
    m_linesShown = false;
    try {
        requery();
    } catch (...) {
        // The footers stay off until a query succeeds; an emptied list shows no total of
        // the rows it showed before.
        setFootersVisible(false);
        // sb1 may also be the record-count bar; m_totalPanel tells the two apart, so a count is
        // not blanked here.
        if (m_totalPanel && !hasRows())
            sb1->setPanelText(1, QString(""));
        // Nor the lines of a header it no longer shows.
        if (m_lineDs && !hasRows())
            m_lineDs->close();
        // Passed on to the guarded call around runQuery in the click handler of `ini`, which
        // reports it.
        throw;
    }
    setFootersVisible(true);
    // If requery moved the current row, followHeader may have loaded the lines already; the flag
    // saves a second load.
    if (m_lineGrid && !m_linesShown)
        showLines();
}

void TListWindow::setFootersVisible(bool on)
{
    for (TDBGrid *g : {m_grid, m_lineGrid})
        if (g)
            g->setFooterVisible(on);
}

void TListWindow::setCaption(const QString &caption) { setWindowTitle(caption); }

QLineEdit *TListWindow::addSearchBox(const QString &name, const QString &label, int width)
{
    m_line->addWidget(new QLabel(label, m_box));
    auto *e = new QLineEdit(m_box);
    e->setObjectName(name);
    TextLimits::limit(e, ColumnLengths::SearchLimit);
    e->setFixedWidth(width);
    m_line->addWidget(e);
    return e;
}

QComboBox *TListWindow::addComboBox(const QString &name, const QString &label, const QStringList &items)
{
    m_line->addWidget(new QLabel(label, m_box));
    auto *c = new QComboBox(m_box);
    c->setObjectName(name);
    c->addItems(items);
    m_line->addWidget(c);
    return c;
}

// Fills m_period, which formShow, periodFrom and periodTo read later. Widgets join the current
// line in call order: the choices, then each box followed by its button. A button without a name
// is left out and stays null.
TListPeriod TListWindow::addPeriod(const TListPeriodFields &f)
{
    auto dateButton = [this](const QString &name) -> QPushButton * {
        if (name.isEmpty())
            return nullptr;
        QPushButton *b = MakeFieldButton(m_box, name);
        m_line->addWidget(b);
        return b;
    };
    if (!f.monthChoice.isEmpty()) {
        auto choice = [this](const QString &name, const QString &text, void (TListWindow::*fill)()) {
            auto *r = new QRadioButton(text, m_box);
            r->setObjectName(name);
            connect(r, &QRadioButton::clicked, this, fill);
            m_line->addWidget(r);
            return r;
        };
        m_period.month = choice(f.monthChoice, QStringLiteral("按月"), &TListWindow::setCurrentMonth);
        m_period.year = choice(f.yearChoice, QStringLiteral("按年"), &TListWindow::setCurrentYear);
        // setChecked does not emit clicked, so the boxes stay empty here and formShow fills them
        // when the window is first shown.
        m_period.month->setChecked(true);
    }
    m_period.from = addSearchBox(f.from, QStringLiteral("日期从"), 100);
    m_period.fromButton = dateButton(f.fromButton);
    m_period.to = addSearchBox(f.to, QStringLiteral("到"), 100);
    m_period.toButton = dateButton(f.toButton);
    // Bound only now because the first button is also given the second box, which has to exist by
    // then.
    if (m_period.fromButton)
        BindDateButton(m_period.from, m_period.fromButton, true, m_period.to);
    if (m_period.toButton)
        BindDateButton(m_period.to, m_period.toButton, true);
    m_daysBack = f.daysBack;
    return m_period;
}

// The handler is copied into the connection, so the caller's function object may go away. It runs
// guarded, so an exception ends the handler and does not reach Qt's event loop.
QPushButton *TListWindow::addButton(const QString &name, const QString &text, std::function<void()> handler)
{
    auto *b = new QPushButton(text, m_box);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [handler] { guarded(handler); });
    m_line->addWidget(b);
    return b;
}

void TListWindow::addRecordButtons(const RecordActions &a)
{
    addButton(QStringLiteral("spSkinButton4"), QStringLiteral("查询"), [this] { ini->click(); });
    if (a.add)
        addButton(QStringLiteral("spSkinButton1"), QStringLiteral("新增"), a.add);
    if (a.modify)
        addButton(QStringLiteral("spSkinButton2"), QStringLiteral("修改"), a.modify);
    if (a.remove)
        addButton(QStringLiteral("spSkinButton3"), QStringLiteral("删除"), a.remove);
    addButton(QStringLiteral("spSkinButton7"), QStringLiteral("导出Excel"),
              a.exportXls ? a.exportXls : std::function<void()>([this] { exportToXls(); }));
    addButton(QStringLiteral("spSkinButton6"), QStringLiteral("返回"), [this] { closeWindow(); });
}

TListQueryButtons TListWindow::addQueryButtons(const TListQueryPrint &print)
{
    TListQueryButtons b;
    b.query = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { ini->click(); });
    b.exportFile = addButton(QStringLiteral("BitBtn4"), QStringLiteral("导出Excel"), [this] {
        if (hasRows())
            SaveGridToFile(m_grid, this);
    });
    // The print settings are captured by value, since the button outlives the caller's argument.
    // Without a title b.print stays null, so callers must test it.
    if (!print.title.isEmpty())
        b.print = addButton(QStringLiteral("BitBtn2"), QStringLiteral("打印"), [this, print] {
            if (hasRows())
                PrintGridPreview(m_grid, this, print.title, print.orientation, 0);
        });
    b.close = addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回"), [this] { closeWindow(); });
    return b;
}

TListDocumentButtons TListWindow::addDocumentButtons(const TListDocumentActions &a)
{
    TListDocumentButtons b;
    b.query = addButton(QStringLiteral("spSkinButton5"), QStringLiteral("查询"), [this] { ini->click(); });
    b.add = addButton(QStringLiteral("spSkinButton2"), QStringLiteral("新增"), a.add);
    b.modify = addButton(QStringLiteral("spSkinButton6"), QStringLiteral("修改"), a.modify);
    b.exportXls = addButton(QStringLiteral("spSkinButton3"), QStringLiteral("导出Excel"), a.exportXls);
    if (a.remove)
        b.remove = addButton(QStringLiteral("spSkinButton1"), QStringLiteral("删除"), a.remove);
    b.close = addButton(QStringLiteral("spSkinButton4"), QStringLiteral("返回"), [this] { closeWindow(); });
    b.hint = addHint(QStringLiteral("提示：请先点击“新增”按钮"), QStringLiteral("Label9"),
                     QStringLiteral("color: red; font-size: 12px;"));
    // One line as wide as its text in whatever font the system gives: a hint that wraps
    // splits “新增” across two lines.
    return b;
}

// The stretch closes the finished line and keeps its fields to the left. The last line gets its
// stretch from setupGrid.
void TListWindow::newLine()
{
    if (m_line)
        m_line->addStretch(1);
    m_line = new QHBoxLayout;
    m_boxLines->addLayout(m_line);
}

QLabel *TListWindow::addHint(const QString &text, const QString &name, const QString &style)
{
    auto *l = new QLabel(text.isEmpty() ? QStringLiteral("提示：添加记录，请点击“新增”按钮！") : text, m_box);
    l->setObjectName(name);
    l->setStyleSheet(style);
    m_line->addWidget(l);
    return l;
}

// Puts the grid into the window, a group box, a tab page, or a page inside a box, and makes it a
// child of that host. Returns the innermost layout, so that a caller can add widgets right under
// the grid. With a box, the box takes the stretch in the window and the grid fills the box.
QVBoxLayout *TListWindow::place(QWidget *grid, const TGridPlace &where, int stretch)
{
    QWidget *host = this;
    QVBoxLayout *hostLayout = m_main;
    int hostStretch = stretch;
    if (!where.box.isEmpty()) {
        auto *box = new QGroupBox(where.boxTitle, this);
        box->setObjectName(where.box);
        hostLayout = new QVBoxLayout(box);
        m_main->addWidget(box, stretch);
        host = box;
        hostStretch = 1;
    }
    if (where.page.isEmpty()) {
        grid->setParent(host);
        hostLayout->addWidget(grid, hostStretch);
        return hostLayout;
    }
    auto *pages = new QTabWidget(host);
    pages->setObjectName(where.pages);
    auto *sheet = new QWidget(pages);
    sheet->setObjectName(where.sheet);
    auto *onSheet = new QVBoxLayout(sheet);
    onSheet->setContentsMargins(0, 0, 0, 0);
    grid->setParent(sheet);
    onSheet->addWidget(grid, 1);
    pages->addTab(sheet, where.page);
    hostLayout->addWidget(pages, hostStretch);
    return onSheet;
}

// The grid is made without a parent; place() gives it one, and any other caller has to take
// ownership itself.
TDBGrid *MakeListGrid(const QString &name, const QList<TListColumn> &columns)
{
    auto *g = new TDBGrid;
    g->setObjectName(name);
    for (const TListColumn &c : columns) {
        g->addColumn(c.field, c.title, c.width).setReadOnly(true).setFormat(c.format);
        switch (c.footer.kind) {
        case TFooterKind::Text:
            g->setFooterText(c.field, c.footer.text);
            break;
        case TFooterKind::Sum:
            g->setFooterSum(c.field);
            break;
        case TFooterKind::Count:
            g->setFooterCount(c.field);
            break;
        case TFooterKind::None:
            break;
        }
    }
    g->setGridReadOnly(true);
    g->setShowSerialNo(true);
    g->setEnterAsTab(true);
    return g;
}

TDBGrid *TListWindow::setupGrid(const QString &name, TDataSet *ds, const QList<TListColumn> &columns,
                                const TGridPlace &where)
{
    // Closes the last line of the search box; a field added after this would stand to the right of
    // the stretch.
    m_line->addStretch(1);
    m_grid = MakeListGrid(name, columns);
    // The stretch of 3 here against 2 for the line grid shares the height between them in the
    // proportion 3 to 2.
    m_gridArea = place(m_grid, where, 3);
    m_ds = ds;
    // Taken over before the grid is attached, so the earlier window has let go of the dataset by
    // the time this one shows it.
    hold(ds);
    m_grid->setDataSet(ds);
    return m_grid;
}

TDBGrid *TListWindow::setupLineGrid(const QString &name, TDataSet *ds, const QList<TListColumn> &columns,
                                    const TListLines &lines)
{
    m_lineGrid = MakeListGrid(name, columns);
    place(m_lineGrid, lines.place, 2);
    m_lineDs = ds;
    m_lines = lines;
    hold(ds);
    m_lineGrid->setDataSet(ds);
    // Needs m_ds, hence setupGrid first. The window is the receiver, so letGo can cut the
    // connection. Guarded, because opening the lines may throw and an exception must not pass
    // through Qt's signal delivery.
    connect(m_ds, &TDataSet::currentRowChanged, this, [this] { guarded([this] { followHeader(); }); });
    return m_lineGrid;
}

void TListWindow::followHeader()
{
    // A closed header leaves the lines to the query that closed it (a failed one closes them).
    if (!m_ds->active())
        return;
    // Another signal for the same key, or a move to a row with an equal key, does not load the
    // lines again. runQuery clears the flag to force a load.
    if (m_linesShown && current(m_lines.keyField) == m_linesKey)
        return;
    showLines();
}

void TListWindow::showLines()
{
    if (!m_lineDs || !m_lines.open)
        return;
    // Without a current row the lines are still opened, with an empty key, so the line grid does
    // not keep those of an earlier header.
    const QString key = hasRows() && m_ds->currentRow() >= 0 ? current(m_lines.keyField) : QString("");
    m_lines.open(m_lineDs, key);
    // Noted only after open has returned, so a key whose opening threw is not recorded as shown.
    m_linesKey = key;
    m_linesShown = true;
}

TPanelStatusBar *TListWindow::addTotalPanel(const QString &caption, int width)
{
    sb1 = new TPanelStatusBar(this);
    sb1->setObjectName("sb1");
    sb1->setPanels({width, width});
    sb1->setPanelText(0, caption);
    // The panel's label is found by its text, so the caption must already be set.
    for (QLabel *l : sb1->findChildren<QLabel *>())
        if (l->text() == caption)
            l->setAlignment(Qt::AlignCenter);
    m_totalPanel = true;
    setTotal(0);
    (m_gridArea ? m_gridArea : m_main)->addWidget(sb1);
    return sb1;
}

void TListWindow::setTotal(double total)
{
    if (sb1)
        sb1->setPanelText(1, FormatGeneral(total));
}

TPanelStatusBar *TListWindow::addRecordCountBar()
{
    sb1 = new TPanelStatusBar(this);
    sb1->setObjectName("sb1");
    sb1->setPanels({300, 300});
    sb1->setPanelText(0, QStringLiteral("总记录数："));
    m_main->addWidget(sb1);
    return sb1;
}

// Shows 0 while the query is closed. runQuery does not refresh the count; the window calls this
// itself.
void TListWindow::showRecordCount()
{
    if (sb1)
        sb1->setPanelText(1, QString::number(m_ds && m_ds->active() ? m_ds->recordCount() : 0));
}

// An empty list returns false without asking.
bool TListWindow::confirmDelete(const QString &question) const { return hasRows() && Msg::ask(question); }

void TListWindow::addRecord(const TRecordDialog &dialog)
{
    // Owned here although the list is its parent: it is freed on leaving the method and does not
    // pile up until the window closes.
    std::unique_ptr<TRegisterDialog> dlg(dialog.make(this));
    // A reset that failed has shown its error: no dialog without its fresh code.
    if (dlg->runReset())
        dlg->exec();
}

void TListWindow::changeRecord(const TRecordDialog &dialog)
{
    if (!hasRows())
        return;
    // Read before the dialog opens, because a save may reload the list and move the current row.
    const int iid = currentIid();
    {
        std::unique_ptr<TRegisterDialog> dlg((dialog.makeChange ? dialog.makeChange : dialog.make)(this));
        // The reset comes before the filling, so nothing it writes can overwrite the row's values.
        if (dialog.resetChange && !dlg->runReset())
            return;
        // Each box is looked up by objectName as a line edit, then a drop-down box, then a memo. A
        // name that matches none is logged, and the dialog still opens.
        for (const TRecordField &f : dialog.fields) {
            const QString text = f.number ? FormatGeneral(m_ds->fieldByName(f.field).asFloat()) : current(f.field);
            if (auto *edit = dlg->findChild<QLineEdit *>(f.box))
                edit->setText(text);
            else if (auto *box = dlg->findChild<QComboBox *>(f.box))
                box->setCurrentText(text);
            else if (auto *memo = dlg->findChild<QPlainTextEdit *>(f.box))
                memo->setPlainText(text);
            else
                qWarning("changeRecord: the dialog has no box %s", qPrintable(f.box));
        }
        dlg->editingIid = iid;
        if (dialog.prepareChange)
            dialog.prepareChange(*dlg);
        // Other results store nothing here, but the code after the block still runs and places the
        // list.
        if (dlg->exec() == mrYes && dialog.storeChange)
            dialog.storeChange(*dlg, iid);
    }
    // The dialog is already destroyed at this point. afterChange replaces the search for the row;
    // it does not run in addition to it.
    if (dialog.afterChange)
        dialog.afterChange(iid);
    else if (m_ds->active() && !m_ds->locate(QStringLiteral("iid"), iid))
        m_ds->first();
}

void TListWindow::exportToXls()
{
    if (hasRows())
        ExportGridToXls(m_grid->dataSet(), m_grid);
}

void TListWindow::closeWindow()
{
    // In an MDI area the frame is closed, which in turn closes this window, so closeEvent can
    // still refuse.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TListWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    // Set before formShow, so a further show event arriving while the first query runs does not
    // start another. Later shows keep the period and rows as they are.
    m_shown = true;
    formShow();
}

void TListWindow::closeEvent(QCloseEvent *e)
{
    // While either grid reports that it is busy the close is refused, before any query is
    // released.
    for (TDBGrid *g : {m_grid, m_lineGrid}) {
        if (g && g->isBusy()) {
            e->ignore();
            return;
        }
    }
    setFootersVisible(false);
    releaseQueries();
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- shared queries

void TListWindow::hold(TDataSet *ds)
{
    if (!ds)
        return;
    // The former holder detaches first, then the entry changes hands. The dataset is not closed by
    // the takeover.
    TListWindow *before = holderOf(ds);
    if (before && before != this)
        before->letGo(ds);
    setHolder(ds, this);
}

// Cuts the dataset's signals to this window, so an old window does not reload lines when the new
// one moves the row, and detaches the grids that show it. m_ds and m_lineDs keep their values, so
// holderOf decides who may close a query.
void TListWindow::letGo(TDataSet *ds)
{
    disconnect(ds, nullptr, this, nullptr);
    for (TDBGrid *g : {m_grid, m_lineGrid})
        if (g && g->dataSet() == ds)
            g->setDataSet(nullptr);
}

// Safe to repeat: once released, a dataset has no holder and is skipped. A destroyed dataset has
// dropped out of holdings too, so its old pointer is compared but not followed.
void TListWindow::releaseQueries()
{
    for (TDataSet *ds : {m_lineDs, m_ds}) {
        if (ds && holderOf(ds) == this) {
            // Detached before closing, so the close does not call followHeader or reach the grids.
            letGo(ds);
            setHolder(ds, nullptr);
            ds->close();
        }
    }
}
