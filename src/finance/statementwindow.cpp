/*
 * Runs the two-page statement window: one page builds the statement of a single party, the other
 * those of the whole register. The handlers pass the typed fields to Statement, which refills the
 * local working tables, and then reopen the grids' datasets through WorkingTables; printing goes
 * through StatementPrint and ends in a template preview. Both pages work on the same tables, so a
 * run or deletion on one replaces the data behind the other. The setup given to the constructor
 * supplies titles, columns, pick list and kind, so the handlers need no branch per kind.
 */
#include "finance/statementwindow.h"
#include "common/textlimits.h"

#include "common/Pickdate.h"
#include "common/fieldbutton.h"
#include "common/singlerowdialog.h"
#include "common/xls.h"
#include "data/dbware.h"
#include "finance/partykinds.h"
#include "finance/statement.h"
#include "finance/statementprint.h"
#include "finance/workingtables.h"
#include "masterdata/picklists/picklist.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "widgets/report.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString DeleteQuestion = QStringLiteral("您确定要删除当前对账数据吗？");
const QString Deleted = QStringLiteral("数据删除成功！");
const QString NotFound = QStringLiteral("没有查询到您需要的记录！");

// Gives the yyyy-mm-dd form in which the period fields are handed to the statement run.
QString dayText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// All input fields of both pages are made here, so the text limit is applied to each of them.
QLineEdit *edit(QWidget *parent, const QString &name, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    TextLimits::limit(e);
    e->setMinimumWidth(width);
    return e;
}

QLabel *label(QWidget *parent, const QString &text, const QString &name = QString())
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QLabel *redHint(QWidget *parent, const QString &name, const QString &text)
{
    QLabel *l = label(parent, text, name);
    l->setStyleSheet(QStringLiteral("color: red;"));
    return l;
}

QProgressBar *progressBar(QWidget *parent, const QString &name)
{
    auto *p = new QProgressBar(parent);
    p->setObjectName(name);
    // A starting range only; the first progress call of a run replaces it with that run's maximum.
    p->setRange(0, 100);
    p->setValue(0);
    p->setTextVisible(false);
    p->setMinimumWidth(200);
    return p;
}

// Moves the bar, which repaints itself at once; no other event is let through meanwhile.
// A long run shows its progress some 25 times a second, its first and last steps always:
// a repaint for each of thousands of parties would cost the run a fifth of its time.
std::function<void(int, int)> progressOf(QProgressBar *bar)
{
    // std::function copies its callable, so the timer sits behind a shared pointer: all copies
    // then measure from the same last repaint. It starts out invalid, which lets the first step
    // through.
    auto shown = std::make_shared<QElapsedTimer>();
    return [bar, shown](int position, int maximum) {
        // Qt draws a bar with the range 0 to 0 as a moving busy indicator, so a maximum of 0 is
        // raised to 1.
        maximum = qMax(1, maximum);
        // A run of 250 steps on a bar still at 0 to 100 sets the new range and draws at once.
        // After that, step 7 coming 10 ms after the last repaint is dropped, while steps 0 and 250
        // are drawn however soon they come.
        const bool newRange = bar->maximum() != maximum || bar->minimum() != 0;
        if (newRange)
            bar->setRange(0, maximum);
        else if (position != 0 && position != maximum && shown->isValid() && shown->elapsed() < 40)
            return;
        bar->setValue(qBound(0, position, maximum));
        // Restarted only after a repaint, so dropped steps do not push the next one back: with
        // steps at 10, 20, 30 and 45 ms the last one is drawn.
        shown->start();
    };
}

// The day and the operator are read anew for each run, so a window left open past midnight works
// with the new day. The bar must outlive the returned context, since the callback keeps a plain
// pointer to it.
Statement::RunContext runContext(QProgressBar *bar)
{
    return {QDate::currentDate(), dbhouse->CurrentOperatorName, progressOf(bar)};
}

StatementPrint::PrintContext printContext() { return {QDate::currentDate(), dbhouse->CurrentOperatorName}; }

// Amount columns share the picture 0.00, so grids show two decimals whatever the stored value has.
TListColumn money(const char *field, const QString &title, int width = 100)
{
    return {QLatin1String(field), title, width, {}, QStringLiteral("0.00")};
}

} // namespace

// Builds the column list of a statement grid. The caller chooses the code column, so one grid can
// show khbh and another khbhxs, and the item columns of its kind go between the party and the
// amounts.
QList<TListColumn> StatementLineColumns(const QString &codeField, const QString &codeTitle, const QString &nameTitle,
                                        const QList<TListColumn> &items, const QString &debitTitle,
                                        const QString &movementTitle)
{
    QList<TListColumn> c{{"strdrq", QStringLiteral("日期"), 110}, {"djh", QStringLiteral("单据号"), 130},
                         {codeField, codeTitle, 90}, {"khmc", nameTitle, 130}};
    c << items;
    // je and yfkje carry titles given by the caller, because the debit and the movement have
    // different names for each kind; qkje and ye are titled alike for all.
    c << money("je", debitTitle, 110) << money("yfkje", movementTitle) << money("qkje", QStringLiteral("欠款"))
      << money("ye", QStringLiteral("余款")) << TListColumn{"bzsm", QStringLiteral("备注说明"), 260};
    return c;
}

// Builds the column list of the batch summary, one row per party. The order here is the order in
// the grid.
QList<TListColumn> StatementSummaryColumns(const TSummaryTitles &t)
{
    QList<TListColumn> c{{"khbh", t.code, 90}, {"khmc", t.name, 140}};
    // The lx column is shown only when the titles ask for it.
    if (t.withCategory)
        c << TListColumn{"lx", QStringLiteral("类别"), 80};
    c << TListColumn{"ksrq", QStringLiteral("开始日期"), 90} << TListColumn{"jsrq", QStringLiteral("截止日期"), 90}
      << money("sqje", QStringLiteral("上期欠款")) << money("sqye", QStringLiteral("上期余款"))
      << money("bqxsje", t.debits, 130) << money("bqfkje", t.movements) << money("bqjyje", QStringLiteral("本账期欠款"))
      << money("ye", t.credit) << TListColumn{"dzrq", QStringLiteral("对账日期"), 90}
      << TListColumn{"zdr", QStringLiteral("对账人"), 80};
    return c;
}

// Builds both pages but reads no statement for the first grid yet; the default period and the
// emptying of the working tables wait for the first show event. The setup is copied into m_setup,
// which the page builders and handlers read later.
TStatementWindow::TStatementWindow(const TStatementWindowSetup &setup, QWidget *parent) : QWidget(parent), m_setup(setup)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.kind->windowCaption);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    v->addWidget(pgc);
    TabSheet1 = buildSinglePage();
    TabSheet3 = buildBatchPage();
    pgc->addTab(TabSheet1, setup.singlePage);
    pgc->addTab(TabSheet3, setup.batchPage);
    pgc->setCurrentWidget(TabSheet1);
    // Connected after the pages are added, because a QTabWidget already reports a current page
    // when its first tab goes in.
    connect(pgc, &QTabWidget::currentChanged, this, [this](int i) { guarded([this, i] { pgcChange(i); }); });
}

TStatementWindow::~TStatementWindow() = default;

// Both pages print and design with this one template, the one named by the kind.
QString TStatementWindow::templateFile() const { return TReport::templatePath(m_setup.kind->reportTemplate); }

// Creates a button whose click runs the given member function inside guarded, as the other
// handlers of the window do. A new handler wired up without it would let its exceptions escape
// into Qt's event loop.
QPushButton *TStatementWindow::button(QWidget *parent, const QString &name, const QString &caption,
                                      void (TStatementWindow::*slot)())
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    // The slot pointer is captured by value, since the lambda is called long after this function
    // has returned.
    connect(b, &QPushButton::clicked, this, [this, slot] { guarded([this, slot] { (this->*slot)(); }); });
    return b;
}

// Makes a list grid and ties it to a dataset that need not be open yet; the handlers open it
// later. Sorting by title click affects the grid alone: the print reads the tables again in iid
// order.
TDBGrid *TStatementWindow::grid(const QString &name, TDataSet *ds, const QList<TListColumn> &columns, bool sorts,
                                bool coloured)
{
    TDBGrid *g = MakeListGrid(name, columns);
    g->setSortingEnabledByTitle(sorts);
    if (coloured) {
        // Month subtotal rows in fuchsia, total rows in red, every other row in black,
        // the selected row too.
        g->onCellStyle = [](const TDataSet &d, int row, int, TCellStyle &s) {
            // The row's kind is recognised by its strdrq text, so the marks must be the same ones
            // the statement run writes.
            const QString mark = d.value(row, d.fieldIndex(QStringLiteral("strdrq"))).toString();
            s.foreground = mark == WorkingTables::SubtotalMark ? QColor(0xFF, 0x00, 0xFF)
                : mark == WorkingTables::TotalMark             ? QColor(0xFF, 0x00, 0x00)
                                                               : QColor(Qt::black);
            // Without this the selection's own text colour would hide whether the current row is a
            // subtotal or a total.
            s.foregroundWhenSelected = true;
        };
    }
    // Attached last, once columns, sorting and cell style are set.
    g->setDataSet(ds);
    return g;
}

QWidget *TStatementWindow::buildSinglePage()
{
    // Created without a parent; the tab widget takes ownership when the constructor adds the page.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *v = new QVBoxLayout(page);
    GroupBox1 = new QGroupBox(QStringLiteral("查询账期条件"), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *g = new QGridLayout(GroupBox1);

    Edit1 = edit(GroupBox1, QStringLiteral("Edit1"), 110);
    BitBtn9 = MakeFieldButton(GroupBox1, QStringLiteral("BitBtn9"));
    ShowWithFocus(Edit1, BitBtn9);
    connect(BitBtn9, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn9Click(); }); });
    Edit4 = edit(GroupBox1, QStringLiteral("Edit4"), 200);
    Edit2 = edit(GroupBox1, QStringLiteral("Edit2"), 100);
    BitBtn7 = MakeFieldButton(GroupBox1, QStringLiteral("BitBtn7"));
    Edit3 = edit(GroupBox1, QStringLiteral("Edit3"), 100);
    BitBtn8 = MakeFieldButton(GroupBox1, QStringLiteral("BitBtn8"));
    BindDateButton(Edit2, BitBtn7, true, Edit3);
    BindDateButton(Edit3, BitBtn8, true);

    g->addWidget(label(GroupBox1, m_setup.codeLabel), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(BitBtn9, 0, 2);
    g->addWidget(label(GroupBox1, m_setup.nameLabel), 0, 3);
    g->addWidget(Edit4, 0, 4);
    g->addWidget(label(GroupBox1, QStringLiteral("账期开始日期")), 0, 5);
    g->addWidget(Edit2, 0, 6);
    g->addWidget(BitBtn7, 0, 7);
    g->addWidget(label(GroupBox1, QStringLiteral("截止日期")), 0, 8);
    g->addWidget(Edit3, 0, 9);
    g->addWidget(BitBtn8, 0, 10);
    Label4 = redHint(GroupBox1, QStringLiteral("Label4"), m_setup.pickHint);
    g->addWidget(Label4, 1, 1, 1, 2);
    pgg1 = progressBar(GroupBox1, QStringLiteral("pgg1"));
    g->addWidget(pgg1, 1, 5, 1, 6);
    // Column 11 holds no field and takes the spare width, so the fields keep their size at the
    // left when the window grows.
    g->setColumnStretch(11, 1);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = button(GroupBox1, QStringLiteral("BitBtn1"), QStringLiteral("查询统计"), &TStatementWindow::BitBtn1Click);
    BitBtn5 = button(GroupBox1, QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"), &TStatementWindow::BitBtn5Click);
    BitBtn17 = button(GroupBox1, QStringLiteral("BitBtn17"), QStringLiteral("打印"), &TStatementWindow::BitBtn17Click);
    BitBtn6 = button(GroupBox1, QStringLiteral("BitBtn6"), QStringLiteral("返回"), &TStatementWindow::closeWindow);
    BitBtn2 = button(GroupBox1, QStringLiteral("BitBtn2"), QStringLiteral("报表设计"), &TStatementWindow::designClick);
    BitBtn4 = button(GroupBox1, QStringLiteral("BitBtn4"), QStringLiteral("删除当前对账数据"), &TStatementWindow::BitBtn4Click);
    btnfh = button(GroupBox1, QStringLiteral("btnfh"), QStringLiteral("btnfh"), &TStatementWindow::btnfhClick);
    // Hidden and left out of the button row below, but still wired to its handler.
    btnfh->setVisible(false);
    for (QPushButton *b : {BitBtn1, BitBtn5, BitBtn17, BitBtn6, BitBtn2, BitBtn4})
        buttons->addWidget(b);
    Label9 = redHint(GroupBox1, QStringLiteral("Label9"), m_setup.balanceHint);
    buttons->addSpacing(16);
    buttons->addWidget(Label9);
    buttons->addStretch(1);
    g->addLayout(buttons, 2, 0, 1, 12);
    v->addWidget(GroupBox1);

    DBGridEh2 = grid(QStringLiteral("DBGridEh2"), dbhouse->qcwhzbd, m_setup.statementColumns, m_setup.sortAllGrids, true);
    v->addWidget(DBGridEh2, 1);
    return page;
}

// Builds the batch page from top to bottom: period, filter and buttons, then the summary grid,
// then the detail grid of the party chosen in it.
QWidget *TStatementWindow::buildBatchPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *v = new QVBoxLayout(page);
    GroupBox5 = new QGroupBox(m_setup.batchBox, page);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    auto *g = new QGridLayout(GroupBox5);

    Edit8 = edit(GroupBox5, QStringLiteral("Edit8"), 100);
    BitBtn23 = MakeFieldButton(GroupBox5, QStringLiteral("BitBtn23"));
    Edit9 = edit(GroupBox5, QStringLiteral("Edit9"), 100);
    BitBtn24 = MakeFieldButton(GroupBox5, QStringLiteral("BitBtn24"));
    BindDateButton(Edit8, BitBtn23, true, Edit9);
    BindDateButton(Edit9, BitBtn24, true);
    g->addWidget(label(GroupBox5, QStringLiteral("账期开始日期")), 0, 0);
    g->addWidget(Edit8, 0, 1);
    g->addWidget(BitBtn23, 0, 2);
    g->addWidget(label(GroupBox5, QStringLiteral("截止日期")), 0, 3);
    g->addWidget(Edit9, 0, 4);
    g->addWidget(BitBtn24, 0, 5);

    GroupBox7 = new QGroupBox(GroupBox5);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    auto *radios = new QHBoxLayout(GroupBox7);
    radios->setContentsMargins(6, 2, 6, 2);
    rbb1 = new QRadioButton(QStringLiteral("所有"), GroupBox7);
    rbb2 = new QRadioButton(QStringLiteral("欠款记录"), GroupBox7);
    rbb3 = new QRadioButton(QStringLiteral("结清款记录"), GroupBox7);
    int n = 1;
    // n++ numbers the object names rbb1 to rbb3 in the order of the list. toggled fires for the
    // button switched off as well as for the one switched on, so only the latter reloads;
    // otherwise one click would query twice.
    for (QRadioButton *r : {rbb1, rbb2, rbb3}) {
        r->setObjectName(QStringLiteral("rbb%1").arg(n++));
        radios->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                guarded([this] { filterClick(); });
        });
    }
    // This fires toggled and so runs filterClick while the page is still being built.
    // showSummaries then asks rbb2 and rbb3, which is why all three buttons have to exist first,
    // and it must not touch the grids, which are created further down.
    rbb1->setChecked(true);
    g->addWidget(GroupBox7, 0, 6);
    pgg2 = progressBar(GroupBox5, QStringLiteral("pgg2"));
    g->addWidget(pgg2, 0, 7);
    g->setColumnStretch(8, 1);

    auto *buttons = new QHBoxLayout;
    BitBtn18 = button(GroupBox5, QStringLiteral("BitBtn18"), QStringLiteral("查询统计"), &TStatementWindow::BitBtn18Click);
    BitBtn22 = button(GroupBox5, QStringLiteral("BitBtn22"), QStringLiteral("打印"), &TStatementWindow::BitBtn22Click);
    BitBtn19 = button(GroupBox5, QStringLiteral("BitBtn19"), QStringLiteral("导出对账汇总表"), &TStatementWindow::BitBtn19Click);
    BitBtn25 = button(GroupBox5, QStringLiteral("BitBtn25"), QStringLiteral("导出对账明细表"), &TStatementWindow::BitBtn25Click);
    BitBtn26 = button(GroupBox5, QStringLiteral("BitBtn26"), QStringLiteral("报表设计"), &TStatementWindow::designClick);
    BitBtn29 = button(GroupBox5, QStringLiteral("BitBtn29"), QStringLiteral("删除当前对账数据"), &TStatementWindow::BitBtn29Click);
    BitBtn20 = button(GroupBox5, QStringLiteral("BitBtn20"), QStringLiteral("返回"), &TStatementWindow::closeWindow);
    btnfh3 = button(GroupBox5, QStringLiteral("btnfh3"), QStringLiteral("btnfh3"), &TStatementWindow::btnfh3Click);
    btnfh3->setVisible(false);
    for (QPushButton *b : {BitBtn18, BitBtn22, BitBtn19, BitBtn25, BitBtn26, BitBtn29, BitBtn20})
        buttons->addWidget(b);
    Label12 = redHint(GroupBox5, QStringLiteral("Label12"), m_setup.balanceHint);
    buttons->addSpacing(16);
    buttons->addWidget(Label12);
    buttons->addStretch(1);
    g->addLayout(buttons, 1, 0, 1, 9);
    v->addWidget(GroupBox5);

    GroupBox6 = new QGroupBox(QStringLiteral("对账汇总记录(用鼠标点击一行记录，下面有对账明细显示)"), page);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    auto *v6 = new QVBoxLayout(GroupBox6);
    // Sorts by title whatever the setup says, unlike the two statement grids, and has no row
    // colours because its rows are parties, not marked statement lines.
    DBGridEh4 = grid(QStringLiteral("DBGridEh4"), dbhouse->qplhz, m_setup.summaryColumns, true, false);
    // The detail grid follows a click in this grid; moving the current row in another way does not
    // pass through this connection.
    connect(DBGridEh4, &TDBGrid::cellClicked, this, [this] { guarded([this] { DBGridEh4CellClick(); }); });
    v6->addWidget(DBGridEh4);
    v->addWidget(GroupBox6, 2);

    GroupBox8 = new QGroupBox(QStringLiteral("对账明细记录"), page);
    GroupBox8->setObjectName(QStringLiteral("GroupBox8"));
    auto *v8 = new QVBoxLayout(GroupBox8);
    DBGridEh5 = grid(QStringLiteral("DBGridEh5"), dbhouse->qplmx, m_setup.detailColumns, m_setup.sortAllGrids, true);
    v8->addWidget(DBGridEh5);
    v->addWidget(GroupBox8, 3);
    return page;
}

// ---------------------------------------------------------------- opening and closing

void TStatementWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the window reappears. Without the flag, hiding and showing
    // it would empty the working tables and reset the period.
    if (m_shown)
        return;
    // Set before formShow runs, so that an error in it does not make the next show event start it
    // again.
    m_shown = true;
    guarded([this] { formShow(); });
}

// Puts the window into its starting state: default period on both pages, empty working tables, and
// all datasets opened on them.
void TStatementWindow::formShow()
{
    const QDate today = QDate::currentDate();
    Edit1->clear();
    // The period reaches from 30 days ago to today, both included, which makes 31 days: opened on
    // 31 March it starts on 1 March.
    Edit2->setText(dayText(today.addDays(-30)));
    Edit8->setText(dayText(today.addDays(-30)));
    Edit3->setText(dayText(today));
    Edit9->setText(dayText(today));
    pgc->setCurrentWidget(TabSheet1);
    // Emptied before the datasets are opened, so the grids do not come up with the statement of an
    // earlier session.
    WorkingTables::Clear();
    WorkingTables::OpenStatement(dbhouse->qcwhzbd);
    showSummaries();
}

void TStatementWindow::closeEvent(QCloseEvent *e)
{
    // A busy grid refuses the close. All three are asked before anything is closed, so a refused
    // close leaves the window as it was.
    for (TDBGrid *g : {DBGridEh2, DBGridEh4, DBGridEh5}) {
        if (g->isBusy()) {
            e->ignore();
            return;
        }
    }
    // Closed only after the check above, when the window is really going away.
    dbhouse->qcwhzbd->close();
    QWidget::closeEvent(e);
}

void TStatementWindow::closeWindow()
{
    // Inside an MDI area the frame has to be closed; closing only this widget would leave an empty
    // frame behind. Outside one, the widget closes itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// Acts only on a return to the single page. With its dataset closed, hasRows is false there, so
// print, export and delete do nothing until a new run opens it again.
void TStatementWindow::pgcChange(int index)
{
    // The working tables may hold a batch run now; the statement grid waits for the next
    // single-party run.
    if (pgc->widget(index) == TabSheet1)
        dbhouse->qcwhzbd->close();
}

// active() is asked first, so a closed dataset counts as one without rows and isEmpty() is not
// called on it.
bool TStatementWindow::hasRows(TDataSet *ds) { return ds->active() && !ds->isEmpty(); }

// ---------------------------------------------------------------- the single-party page

void TStatementWindow::BitBtn9Click()
{
    // The setup supplies the dataset and the query, so the same handler picks a customer, a
    // supplier or a driver. What is typed in the code field is handed to the query.
    TDataSet *q = m_setup.pickQuery();
    m_setup.fillPick(q, Edit1->text());
    // The list is checked before the dialog is made, so no empty pick list appears; the dataset is
    // closed again on this way out.
    if (!hasRows(q)) {
        q->close();
        Msg::show(NotFound);
        if (m_setup.focusStartWhenNotFound)
            Edit2->setFocus();
        return;
    }
    // Owned here although it has a parent, so the dialog is freed at the end of each pick and not
    // only with the window.
    std::unique_ptr<TPickList> pick(m_setup.makePick(this));
    // A cancelled choice yields no row, and the code and name already in the fields stay.
    if (const std::optional<PickList::PickedRow> row = PickList::choose(pick.get(), QString())) {
        Edit1->setText(row->value(m_setup.pickCode));
        Edit4->setText(row->value(m_setup.pickName));
        Edit4->setCursorPosition(0);   // a long name shows its beginning
    }
}

void TStatementWindow::BitBtn1Click()
{
    // Only the input checks are handled here. A period text that is not a date, or a database
    // error, passes on to guarded, and the reopening below is skipped.
    try {
        Statement::BuildPartyStatement(*m_setup.kind, {Edit1->text(), Edit4->text(), Edit2->text(), Edit3->text()},
                                       runContext(pgg1));
    } catch (const Statement::InputError &e) {
        Msg::show(e.message());
        if (e.field() == Statement::InputError::Code)
            Edit1->setFocus();
        return;
    }
    // The run has rewritten the tables in the meantime, so the dataset must be opened again for
    // the grid to show the new rows.
    WorkingTables::OpenStatement(dbhouse->qcwhzbd);
}

// Writes a fresh print key into the detail rows without printing.
void TStatementWindow::btnfhClick()
{
    StatementPrint::AssignGroupKey();
    // Reopened to show the new key, but only if it was open: a dataset closed by the page change
    // stays closed.
    if (dbhouse->qcwhzbd->active())
        WorkingTables::OpenStatement(dbhouse->qcwhzbd);
}

// The key goes to all rows of the shared table, so the batch page can use the same handler.
void TStatementWindow::btnfh3Click() { btnfhClick(); }

void TStatementWindow::BitBtn17Click()
{
    // An open dataset with rows means that a single-party statement is on show; otherwise there is
    // nothing to print and no message appears.
    if (!hasRows(dbhouse->qcwhzbd))
        return;
    // The field is only checked for being filled; its text is not passed to the print.
    if (Edit1->text().isEmpty()) {
        Msg::show(m_setup.kind->emptyCodeMessage);
        Edit1->setFocus();
        return;
    }
    // The header comes from the run's summary row, not from what the fields hold now.
    if (!StatementPrint::FillPartyPrint(*m_setup.kind, printContext()))
        return;
    // The fill has written a new zdjh into the rows, so the grid is reloaded before the preview
    // opens.
    WorkingTables::OpenStatement(dbhouse->qcwhzbd);
    TSingleRowDialog::previewTemplate(templateFile(), this);
}

void TStatementWindow::BitBtn5Click() { exportGrid(DBGridEh2); }

void TStatementWindow::designClick() { TSingleRowDialog::designTemplate(templateFile(), this); }

// The question is asked only when rows are on show; an empty or closed grid ends the deletion
// without a message.
bool TStatementWindow::confirmDelete(TDataSet *shown) const { return hasRows(shown) && Msg::ask(DeleteQuestion); }

void TStatementWindow::BitBtn4Click()
{
    if (!confirmDelete(dbhouse->qcwhzbd))
        return;
    // Clears the shared working tables, so a batch result in them goes too. The dataset is then
    // reopened so that the grid shows them empty.
    WorkingTables::Clear();
    WorkingTables::OpenStatement(dbhouse->qcwhzbd);
    Msg::show(Deleted);
}

void TStatementWindow::exportGrid(TDBGrid *grid)
{
    // An empty or closed grid exports nothing and says nothing.
    if (hasRows(grid->dataSet()))
        ExportGridToXls(grid->dataSet(), grid);
}

// ---------------------------------------------------------------- the batch page

void TStatementWindow::showSummaries()
{
    // rbb1 needs no test of its own: when neither of the other two is checked, all summaries are
    // shown.
    const WorkingTables::SummaryFilter filter = rbb2->isChecked() ? WorkingTables::SummaryFilter::Owing
        : rbb3->isChecked()                                         ? WorkingTables::SummaryFilter::Settled
                                                                    : WorkingTables::SummaryFilter::All;
    WorkingTables::OpenSummaries(dbhouse->qplhz, filter);
    // The filter can drop the party that was current, so the first row is taken and its detail
    // loaded with it. The order matters, since showDetail reads the current row.
    dbhouse->qplhz->first();
    showDetail();
}

// Loads the statement lines of the current summary row's party.
void TStatementWindow::showDetail()
{
    TDataSet *s = dbhouse->qplhz;
    // Reopened also when the filter leaves no summary, so that the detail grid does not stay on
    // the party shown before.
    WorkingTables::OpenPartyRows(dbhouse->qplmx, hasRows(s) ? s->fieldByName(QStringLiteral("khbh")).asString()
                                                            : QStringLiteral(""));
}

void TStatementWindow::BitBtn18Click()
{
    // An input error leaves the tables and both grids as they were. Here the focus stays where it
    // is, because this page has no code field.
    try {
        Statement::BuildBatchStatements(*m_setup.kind, Edit8->text(), Edit9->text(), runContext(pgg2));
    } catch (const Statement::InputError &e) {
        Msg::show(e.message());
        return;
    }
    // Applies the filter that is checked at the moment, so after a run with 欠款记录 chosen only those
    // parties appear.
    showSummaries();
}

void TStatementWindow::filterClick() { showSummaries(); }

void TStatementWindow::DBGridEh4CellClick()
{
    // A click in an empty grid has no current party to load.
    if (hasRows(dbhouse->qplhz))
        showDetail();
}

void TStatementWindow::BitBtn22Click()
{
    // Takes the party from the dataset's current row, not from the detail grid, which may still
    // show another one.
    TDataSet *s = dbhouse->qplhz;
    if (!hasRows(s))
        return;
    // The party of the current summary row, header and lines alike; the detail grid then
    // shows the lines that were printed.
    const QString code = s->fieldByName(QStringLiteral("khbh")).asString();
    // False means that no summary row has this code; the detail grid is then left alone and no
    // preview opens.
    if (!StatementPrint::FillBatchPrint(*m_setup.kind, code, printContext()))
        return;
    // Opened again with the code just printed, so that the rows include the key written by the
    // fill.
    WorkingTables::OpenPartyRows(dbhouse->qplmx, code);
    dbhouse->qplmx->first();
    TSingleRowDialog::previewTemplate(templateFile(), this);
}

void TStatementWindow::BitBtn19Click() { exportGrid(DBGridEh4); }

void TStatementWindow::BitBtn25Click() { exportGrid(DBGridEh5); }

void TStatementWindow::BitBtn29Click()
{
    if (!confirmDelete(dbhouse->qplhz))
        return;
    WorkingTables::Clear();
    // Reopens the summaries and, through them, the detail, so both grids are refreshed before the
    // message appears.
    showSummaries();
    Msg::show(Deleted);
}
