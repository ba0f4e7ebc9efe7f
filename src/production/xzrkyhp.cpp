/*
 * Edits one production order: the header lives in the edit fields, the product lines in a buffer
 * table shown through dbhouse->qrkbdyhp. iniClick starts a new order on blank lines, ini2Click
 * shows lines already in the buffer, and m_newOrder tells the save which of the two it has. A
 * typed line reaches the table only when posted, so save and preview post first. Steps here that
 * rewrite the table close the query before and reopen it after. The totals in the status bar are
 * also the input of the direct print.
 */
#include "production/xzrkyhp.h"

#include "data/Global.h"
#include "common/Pickdate.h"
#include "common/codes.h"
#include "masterdata/picklists/picklists.h"
#include "production/formparts.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/modalresult.h"
#include "platform/msgbox.h"
#include "platform/numformat.h"
#include "platform/report.h"
#include "platform/statusbar.h"


#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ProductionOrder;
using ProductionForm::button;
using ProductionForm::edit;
using ProductionForm::guardedSlot;

TFormxzrkyhp *Formxzrkyhp = nullptr;
std::function<void(TReport &)> TFormxzrkyhp::previewHook;

// ---------------------------------------------------------------- line grid

TProductionLineGrid::TProductionLineGrid(QWidget *parent) : TDBGrid(parent) { setEnterAsTab(false); }

// Handles Enter only while no cell editor is open; Enter inside an editor arrives through
// closeEditor. The key is not passed on, so the base grid cannot move the cell a second time.
void TProductionLineGrid::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
        e->accept();
        emit enterPressed();
        return;
    }
    TDBGrid::keyPressEvent(e);
}

// Qt's item delegate closes an editor with SubmitModelCache when Enter is pressed. The base class
// gets NoHint instead, and the signal follows once the editor is closed, so gridEnter can move the
// current cell. Other hints, such as those for Tab, pass unchanged and do not count as Enter.
void TProductionLineGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    TDBGrid::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        emit enterPressed();
}

// A cell editor that opens also takes the focus from the grid. That is not leaving the grid, and
// the state check keeps it from posting a line that is just being typed.
void TProductionLineGrid::focusOutEvent(QFocusEvent *e)
{
    TDBGrid::focusOutEvent(e);
    if (state() != QAbstractItemView::EditingState)
        emit gridExit();
}

// ---------------------------------------------------------------- window

TFormxzrkyhp::TFormxzrkyhp(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxzrkyhp"));
    setWindowTitle(QStringLiteral("产品生产单管理"));
    // These flags give a title bar without a close button; 返回 ends the dialog with mrNo, and
    // saving a changed order ends it with mrOk.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    setFont(f);
    resize(1121, 585);
    reportFile = TReport::templatePath(TemplateFile);

    auto *main = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    main->addLayout(head);

    Edit1 = edit(this, "Edit1", 110);
    BitBtn12 = button(this, "BitBtn12", QStringLiteral(">>>"));
    ProductionForm::fitToCaption(BitBtn12);
    Edit2 = edit(this, "Edit2", 160);
    Edit2->setReadOnly(true);
    Edit21 = edit(this, "Edit21", 110);
    Edit21->setStyleSheet(QStringLiteral("background: aqua;"));
    BitBtn10 = button(this, "BitBtn10", QStringLiteral(">>>"));
    ProductionForm::fitToCaption(BitBtn10);
    // The button shows only around the focus of the customer code; eventFilter switches it.
    BitBtn10->setVisible(false);
    Edit3 = edit(this, "Edit3", 240);
    Edit3->setReadOnly(true);
    Edit3->setStyleSheet(QStringLiteral("background: #e0e0e0;"));
    Edit20 = edit(this, "Edit20");
    ComboBox4 = new QComboBox(this);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    ComboBox4->setEditable(true);
    ComboBox4->setVisible(false);

    // Puts the label in col and the field in col + 1, so pairs start at columns 0, 2 and 4. The
    // stretch at the end keeps the field and its button together at the left.
    auto pair = [&](int row, int col, const QString &label, QWidget *w, QWidget *extra = nullptr) {
        head->addWidget(new QLabel(label, this), row, col);
        auto *box = new QHBoxLayout;
        box->setSpacing(2);
        box->addWidget(w);
        if (extra)
            box->addWidget(extra);
        box->addStretch(1);
        head->addLayout(box, row, col + 1);
    };
    pair(0, 0, QStringLiteral("日期"), Edit1, BitBtn12);
    pair(0, 2, QStringLiteral("生产单号"), Edit2);
    pair(0, 4, QStringLiteral("客户编号"), Edit21, BitBtn10);
    pair(1, 0, QStringLiteral("客户名称"), Edit3);
    head->addWidget(new QLabel(QStringLiteral("备注说明"), this), 1, 2);
    head->addWidget(Edit20, 1, 3, 1, 3);
    head->setColumnStretch(5, 1);

    auto *middle = new QHBoxLayout;
    main->addLayout(middle, 1);
    DBGrid1 = new TProductionLineGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->addColumn(QStringLiteral("yhpmc"), QStringLiteral("产品名称"), 187).setEditButton(true);
    DBGrid1->addColumn(QStringLiteral("yhpgg"), QStringLiteral("规格型号"), 128);
    DBGrid1->addColumn(QStringLiteral("yhpbh"), QStringLiteral("产品编号"), 100);
    DBGrid1->addColumn(QStringLiteral("dw"), QStringLiteral("单位"), 42);
    DBGrid1->addColumn(QStringLiteral("sl"), QStringLiteral("数量"), 80);
    DBGrid1->addColumn(QStringLiteral("dj"), QStringLiteral("单价"), 94);
    DBGrid1->addColumn(QStringLiteral("je"), QStringLiteral("金额"), 88);
    DBGrid1->addColumn(QStringLiteral("bzsm"), QStringLiteral("备注"), 131);
    DBGrid1->setShowSerialNo(true);
    DBGrid1->setSortingEnabledByTitle(false);
    DBGrid1->onCellStyle = [](const TDataSet &, int, int col, TCellStyle &s) {
        if (col == 0)
            s.background = QColor(Qt::cyan);
    };
    DBGrid1->setDataSet(dbhouse->qrkbdyhp);
    middle->addWidget(DBGrid1, 1);

    auto *right = new QVBoxLayout;
    middle->addLayout(right);
    BitBtn4 = button(this, "BitBtn4", QStringLiteral("重填入库单"));
    BitBtn5 = button(this, "BitBtn5", QStringLiteral("打印预览"));
    BitBtn6 = button(this, "BitBtn6", QStringLiteral("保存整张入库单"));
    BitBtn8 = button(this, "BitBtn8", QStringLiteral("报表设计"));
    BitBtn9 = button(this, "BitBtn9", QStringLiteral("返回"));
    for (QPushButton *b : {BitBtn4, BitBtn5, BitBtn6, BitBtn8, BitBtn9}) {
        b->setMinimumSize(130, 34);
        right->addWidget(b);
    }
    right->addStretch(1);

    // These buttons are never shown; they let the resets, the page keys and the print be started
    // by click(), through the same guarded slots as the visible buttons.
    ini = button(this, "ini", QStringLiteral("ini"));
    ini2 = button(this, "ini2", QStringLiteral("ini2"));
    btnfh = button(this, "btnfh", QStringLiteral("btnfh"));
    prt = button(this, "prt", QStringLiteral("prt"));
    for (QPushButton *b : {ini, ini2, btnfh, prt})
        b->setVisible(false);

    sb1 = new TPanelStatusBar(this);
    sb1->setObjectName(QStringLiteral("sb1"));
    // Panels 0 and 2 hold captions, 1 and 3 the numbers. panelTotals parses 1 and 3 back, so
    // nothing but a number may be put there.
    sb1->setPanels({150, 150, 150, 150});
    sb1->setPanelText(0, QStringLiteral("总数量"));
    sb1->setPanelText(2, QStringLiteral("总金额"));
    for (QLabel *l : sb1->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("总数量") || l->text() == QStringLiteral("总金额"))
            l->setAlignment(Qt::AlignCenter);
    main->addWidget(sb1);

    connect(ini, &QPushButton::clicked, this, guardedSlot(this, &TFormxzrkyhp::iniClick));
    connect(ini2, &QPushButton::clicked, this, guardedSlot(this, &TFormxzrkyhp::ini2Click));
    connect(btnfh, &QPushButton::clicked, this, guardedSlot(this, &TFormxzrkyhp::btnfhClick));
    connect(prt, &QPushButton::clicked, this, guardedSlot(this, &TFormxzrkyhp::prtClick));
    connect(BitBtn4, &QPushButton::clicked, this, guardedSlot(this, &TFormxzrkyhp::BitBtn4Click));
    connect(BitBtn5, &QPushButton::clicked, this, guardedSlot(this, &TFormxzrkyhp::BitBtn5Click));
    connect(BitBtn6, &QPushButton::clicked, this, guardedSlot(this, &TFormxzrkyhp::BitBtn6Click));
    connect(BitBtn8, &QPushButton::clicked, this, guardedSlot(this, &TFormxzrkyhp::BitBtn8Click));
    connect(BitBtn9, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(BitBtn10, &QPushButton::clicked, this, guardedSlot(this, &TFormxzrkyhp::BitBtn10Click));
    connect(BitBtn12, &QPushButton::clicked, this, guardedSlot(this, &TFormxzrkyhp::BitBtn12Click));

    connect(DBGrid1, &TDBGrid::editButtonClicked, this, [this](int col) {
        if (col == 0)
            guarded([this] { pickProduct(); });
    });
    connect(DBGrid1, &TProductionLineGrid::enterPressed, this, [this] { guarded([this] { gridEnter(); }); });
    connect(DBGrid1, &TDBGrid::cellClicked, this, [this](int) { postCurrentLine(); });
    connect(DBGrid1, &TProductionLineGrid::gridExit, this, [this] { postCurrentLine(); });
    // Posts when the column changes, for example from 数量 (4) to 单价 (5). Moving up or down within
    // one column does not post here. prev is invalid when no cell was current before.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur, const QModelIndex &prev) {
                if (prev.isValid() && cur.column() != prev.column())
                    postCurrentLine();   // leaving a column
            });

    Edit21->installEventFilter(this);
    Edit3->installEventFilter(this);

    Formxzrkyhp = this;
    dbhouse->productionOrderWindow = this;
}

TFormxzrkyhp::~TFormxzrkyhp()
{
    // A later window may have taken over the global pointer, so only the window it still points to
    // clears it.
    if (Formxzrkyhp == this)
        Formxzrkyhp = nullptr;
    // The query belongs to dbhouse and outlives this window.
    dbhouse->qrkbdyhp->close();
}

bool TFormxzrkyhp::eventFilter(QObject *o, QEvent *e)
{
    if (o == Edit21) {
        if (e->type() == QEvent::FocusIn) {
            BitBtn10->setVisible(true);
        } else if (e->type() == QEvent::FocusOut) {
            // The new focus widget is already known when FocusOut arrives. If it is BitBtn10, the
            // user is pressing that button, and hiding it now would lose the click.
            QWidget *to = QApplication::focusWidget();
            if (to != BitBtn10)
                BitBtn10->setVisible(false);
        } else if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Enter opens the customer pick. Returning true keeps the key from QDialog, which
                // would otherwise press a default button.
                BitBtn10->click();
                return true;
            }
        }
    } else if (o == Edit3 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            return true;   // Enter in the customer name does nothing
    }
    return QDialog::eventFilter(o, e);
}

bool TFormxzrkyhp::bufferOpen() const { return dbhouse->qrkbdyhp->active() && !dbhouse->qrkbdyhp->isEmpty(); }

// The date is passed as typed text, so callers check it themselves: the save with IsDateText, the
// preview with ParseDateText.
Header TFormxzrkyhp::header() const
{
    Header h;
    h.djh = Edit2->text();
    h.drq = Edit1->text();
    h.khbh = Edit21->text();
    h.khmc = Edit3->text();
    h.bzsm = Edit20->text();
    h.cgfs = ComboBox4->currentText();
    return h;
}

void TFormxzrkyhp::showTotals(const Totals &t)
{
    sb1->setPanelText(1, FormatGeneral(t.quantity));
    sb1->setPanelText(3, FormatGeneral(t.amount));
}

// Reads back what showTotals wrote, so the direct print uses the totals last shown instead of
// summing the buffer again.
Totals TFormxzrkyhp::panelTotals() const
{
    Totals t;
    ParseDecimal(sb1->panelText(1), &t.quantity);
    ParseDecimal(sb1->panelText(3), &t.amount);
    return t;
}

// Takes the current line through edit and post even if nothing was typed. If the post fails,
// cancel drops the pending changes, so the data set does not stay in edit mode and later steps can
// go on.
void TFormxzrkyhp::postCurrentLine()
{
    TDataSet *q = dbhouse->qrkbdyhp;
    if (!bufferOpen())
        return;
    try {
        q->edit();
        q->post();
    } catch (const std::exception &) {
        q->cancel();   // the line stays as it was
    }
}

void TFormxzrkyhp::postAndReopen()
{
    postCurrentLine();
    // postCurrentLine handles its own failure, so the reopen is tried even when the line could not
    // be posted.
    try {
        reopenBuffer();
    } catch (const std::exception &) {
        // errors of the post and the reopen are ignored; the save reads the buffer table
    }
}

// ---------------------------------------------------------------- resets

void TFormxzrkyhp::iniClick()
{
    Edit1->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The new number has to be in Edit2 before the blank lines are appended, because they are
    // created under it.
    Edit2->setText(NextProductionOrderNo());
    Edit3->clear();
    Edit21->clear();
    Edit20->clear();
    ComboBox4->clear();
    ComboBox4->setEditText(QString());
    // The query is closed while the table is emptied and refilled, and reopened only when the
    // blank lines are in, so the grid and the totals show the new state.
    dbhouse->qrkbdyhp->close();
    clearBuffer();
    appendBlankLines(Edit2->text(), BlankLines);
    reopenBuffer();
    showTotals(bufferTotals());
    m_newOrder = true;
}

// Leaves order number, customer and buffer lines alone, since they belong to the order being
// changed. Date, remark and ComboBox4 are reset, so values set in them before this call are lost.
void TFormxzrkyhp::ini2Click()
{
    Edit1->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Edit20->clear();
    ComboBox4->clear();
    ComboBox4->setEditText(QString());
    reopenBuffer();
    showTotals(bufferTotals());
    m_newOrder = false;
}

void TFormxzrkyhp::BitBtn4Click() { iniClick(); }

// ---------------------------------------------------------------- picks

void TFormxzrkyhp::BitBtn12Click()
{
    PickDateInto(this, Edit1, Edit21);
}

void TFormxzrkyhp::BitBtn10Click()
{
    // The typed code is handed to the pick. If nothing is chosen, code and name keep their
    // contents and the focus returns to the code field, which shows the button again.
    if (auto row = PickList::pickCustomer(this, Edit21->text(), true)) {
        Edit3->setText(row->value(QStringLiteral("khmc")));
        Edit21->setText(row->value(QStringLiteral("khbh")));
    } else {
        Edit21->setFocus();
    }
}

void TFormxzrkyhp::pickProduct()
{
    TDataSet *q = dbhouse->qrkbdyhp;
    if (!bufferOpen())
        return;
    // The row is noted before the pick dialog opens, because the data set may stand elsewhere when
    // it closes. With no current record, -1 becomes 0 and the first line is filled.
    const int row = qMax(0, DBGrid1->currentRecord());
    if (auto picked = PickList::pickProduct(this, false)) {
        if (q->currentRow() != row)
            q->setCurrentRow(row);
        q->edit();
        for (const char *f : {"yhpmc", "yhpgg", "yhpbh", "dw"})
            q->setFieldValue(QLatin1String(f), picked->value(QLatin1String(f)));
        // The quantity is the next thing to type. Coming from column 0, this move also changes the
        // column, which triggers the post of the fields just filled in.
        DBGrid1->setCurrentCell(q->currentRow(), 4);
        DBGrid1->setFocus();
    }
}

// Enter runs through a line as data entry needs it: column 0 opens the product pick, 1 to 4 step
// right, and 5 (单价) goes to the start of the next line. With 10 lines, Enter in column 5 of row 3
// leads to row 4, while in row 9 a new line is appended. In 金额 and 备注 it does nothing.
void TFormxzrkyhp::gridEnter()
{
    TDataSet *q = dbhouse->qrkbdyhp;
    if (!bufferOpen())
        return;
    const int row = qMax(0, DBGrid1->currentRecord());
    const int col = DBGrid1->currentColumn();
    switch (col) {
    case 0:
        pickProduct();
        return;
    case 1:
    case 2:
    case 3:
    case 4:
        DBGrid1->setCurrentCell(row, col + 1);
        break;
    case 5:
        if (row + 1 < q->recordCount()) {
            DBGrid1->setCurrentCell(row + 1, 0);
        } else {
            // The last line is posted before append moves the data set to a new record.
            postCurrentLine();
            q->append();
            DBGrid1->setCurrentCell(q->currentRow(), 0);
        }
        break;
    default:
        return;
    }
    DBGrid1->setFocus();
}

// ---------------------------------------------------------------- checks shared by save and preview

bool TFormxzrkyhp::checkHeader()
{
    if (Edit1->text().isEmpty()) {
        Msg::show(QStringLiteral("日期不能为空！"));
        return false;
    }
    if (Edit21->text().isEmpty()) {
        Msg::show(QStringLiteral("客户编号不能为空！"));
        Edit21->setFocus();
        return false;
    }
    if (Edit3->text().isEmpty()) {
        Msg::show(QStringLiteral("客户名称不能为空！"));
        // The name field is read-only and filled by the customer pick, so the focus goes to the
        // code field, where the pick is started.
        Edit21->setFocus();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- save

void TFormxzrkyhp::BitBtn6Click()
{
    if (!bufferOpen() || !checkHeader())
        return;
    // The date is converted before anything is dropped or written.
    if (!IsDateText(Edit1->text())) {
        Msg::show(DateFormatMessage());
        Edit1->setFocus();
        return;
    }
    // Without this, a value still being edited in the current line would be missing from the save.
    postAndReopen();
    const SaveOutcome out = save(header(), m_newOrder, dbhouse->CurrentOperatorName);
    if (out.kind == SaveOutcome::NoLines) {
        Msg::show(QStringLiteral("至少输入一条产品记录！"));
        iniClick();
        return;
    }
    showTotals(out.totals);
    // The number was taken by another order in the meantime. Edit2 gets the new one before
    // printing, since prtClick reads the header from the fields.
    if (out.renumbered) {
        Edit2->setText(out.djh);
        Msg::show(QStringLiteral("生产单号%1已被其他生产单使用，本单已改用新单号%2保存！").arg(out.takenNo, out.djh));
    }
    reopenBuffer();
    // Printing comes before the reset below, which would clear the header and totals it needs.
    // Without settings nothing is printed.
    if (GlobalSettings && GlobalSettings->value(QStringLiteral("str_savedy")) == QStringLiteral("是"))
        prtClick();
    // A replaced order closes the window; after a new one, iniClick prepares the next.
    if (out.kind == SaveOutcome::Replaced) {
        Msg::show(QStringLiteral("修改成功！"));
        done(mrOk);
        return;
    }
    iniClick();
}

// ---------------------------------------------------------------- printing

void TFormxzrkyhp::btnfhClick()
{
    TDataSet *q = dbhouse->qrkbdyhp;
    if (!bufferOpen())
        return;
    // The page keys are written to the table with the query closed; the reopen then loads the
    // lines with them.
    q->close();
    writePageKeys(Edit2->text());
    reopenBuffer();
}

bool TFormxzrkyhp::prepareReport(TReport &rep)
{
    // A template that fails to load is not prepared.
    return rep.loadFromFile(reportFile) && rep.prepare();
}

void TFormxzrkyhp::BitBtn5Click()
{
    TDataSet *q = dbhouse->qrkbdyhp;
    if (!bufferOpen() || !checkHeader())
        return;
    postAndReopen();
    // A date that is not a date stops here, before the edit buffer changes.
    ParseDateText(Edit1->text());
    readBufferLines();
    q->close();
    // Blank lines go first, so a count of 0 means that no product was entered, and the totals and
    // print buffers cover only filled lines.
    dropBlankLines();
    if (bufferLineCount() == 0) {
        Msg::show(QStringLiteral("至少输入一条产品记录！"));
        iniClick();
        return;
    }
    const Totals t = bufferTotals();
    showTotals(t);
    fillPrintBuffers(header(), t, dbhouse->CurrentOperatorName, companyFromSettings());
    reopenBuffer();
    {
        // The inner block ends the report's life before the query is closed and the buffer changes
        // again.
        TReport rep;
        if (prepareReport(rep)) {
            if (previewHook)
                previewHook(rep);
            else
                rep.showPreview(this);
        }
    }
    q->close();
    // The preview removed the blank lines, so some are added again for further typing. m_newOrder
    // is untouched, and a later save still treats the order as before.
    appendBlankLines(Edit2->text(), PreviewBlankLines);
    reopenBuffer();
    showTotals(bufferTotals());
}

// Prints with the totals in the panels, so they must be current: the save calls showTotals before
// it comes here. Header and lines are not checked again.
void TFormxzrkyhp::prtClick()
{
    dbhouse->qrkbdyhp->close();
    fillPrintBuffers(header(), panelTotals(), dbhouse->CurrentOperatorName, companyFromSettings());
    reopenBuffer();
    TReport rep;
    if (prepareReport(rep))
        rep.print(this);
}

void TFormxzrkyhp::BitBtn8Click()
{
    // Designing needs only the template, so prepareReport is not used and the print buffers stay
    // as they are.
    TReport rep;
    rep.loadFromFile(reportFile);
    rep.design(this);
}
