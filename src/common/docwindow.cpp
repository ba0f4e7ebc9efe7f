#include "common/docwindow.h"

#include "data/Global.h"
#include "common/Pickdate.h"
#include "common/dialogkeys.h"
#include "common/fieldgrid.h"
#include "common/loadeddocument.h"
#include "platform/dataset.h"
#include "widgets/modalresult.h"
#include "platform/datetext.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"
#include "widgets/report.h"
#include "widgets/statusbar.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// When set, it receives the prepared report in place of the preview window.
std::function<void(TReport &)> TDocumentWindow::previewHook;

namespace {

// Without auto-default, Enter in a field does not press one of these buttons.
QPushButton *namedButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Runs the action guarded: an error shows the error box and ends it.
std::function<void()> guardedAction(std::function<void()> action)
{
    return [action] { guarded(action); };
}

// Enter in a field runs an action.
class EnterWatcher : public QObject {
public:
    // The parent owns the watcher, so it lives as long as the object it is attached to.
    EnterWatcher(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The action is guarded because an exception must not escape into Qt's event delivery.
        // Returning true afterwards swallows the key, so the dialog does not handle Enter as well.
        guarded(m_action);
        return true;
    }

private:
    std::function<void()> m_action;
};

} // namespace

TDocumentWindow::TDocumentWindow(const TDocumentSetup &setup, QWidget *owner) : QDialog(owner), m_setup(setup)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    setFont(f);
    resize(setup.clientSize);
    reportFile = TReport::templatePath(setup.templateFile);

    auto *main = new QVBoxLayout(this);
    m_header = new TFieldGrid(this);
    main->addLayout(m_header);

    auto *middle = new QHBoxLayout;
    main->addLayout(middle, 1);
    DBGrid1 = new TDocumentLineGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    middle->addWidget(DBGrid1, 1);
    m_side = new QVBoxLayout;
    middle->addLayout(m_side);
    BitBtn4 = namedButton(this, QStringLiteral("BitBtn4"), setup.newCaption);
    BitBtn5 = namedButton(this, QStringLiteral("BitBtn5"), QStringLiteral("打印预览"));
    BitBtn6 = namedButton(this, QStringLiteral("BitBtn6"), setup.saveCaption);
    BitBtn8 = namedButton(this, QStringLiteral("BitBtn8"), QStringLiteral("报表设计"));
    BitBtn9 = namedButton(this, QStringLiteral("BitBtn9"), QStringLiteral("返回"));
    for (QPushButton *b : {BitBtn4, BitBtn5, BitBtn6, BitBtn8, BitBtn9}) {
        b->setMinimumSize(130, 34);
        m_side->addWidget(b);
    }
    m_side->addStretch(1);

    ini = addHiddenButton(QStringLiteral("ini"), [this] { iniClick(); });
    ini2 = addHiddenButton(QStringLiteral("ini2"), [this] { ini2Click(); });
    btnfh = addHiddenButton(QStringLiteral("btnfh"), [this] { btnfhClick(); });
    prt = addHiddenButton(QStringLiteral("prt"), [this] { prtClick(); });

    sb1 = new TPanelStatusBar(this);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setPanels(QVector<int>(2 * setup.totalCaptions.size(), 150));
    for (int i = 0; i < setup.totalCaptions.size(); ++i)
        sb1->setPanelText(2 * i, setup.totalCaptions[i]);
    for (QLabel *l : sb1->findChildren<QLabel *>())
        if (setup.totalCaptions.contains(l->text()))
            l->setAlignment(Qt::AlignCenter);
    main->addWidget(sb1);

    connect(BitBtn4, &QPushButton::clicked, this, guardedAction([this] { BitBtn4Click(); }));
    connect(BitBtn5, &QPushButton::clicked, this, guardedAction([this] { BitBtn5Click(); }));
    connect(BitBtn6, &QPushButton::clicked, this, guardedAction([this] { BitBtn6Click(); }));
    connect(BitBtn8, &QPushButton::clicked, this, guardedAction([this] { BitBtn8Click(); }));
    connect(BitBtn9, &QPushButton::clicked, this, [this] { done(mrNo); });
    // Tab follows the fields as laid out (Escape is the window's own, below).
    new TDialogKeys(this, TDialogKeys::EscapeAsBefore);
}

// The buffer is a child of the window and still exists here; the QObject destructor deletes it
// later, so its dataset can be closed first.
TDocumentWindow::~TDocumentWindow()
{
    if (m_buffer && m_buffer->dataSet())
        m_buffer->dataSet()->close();
}

// ---------------------------------------------------------------- building

QLineEdit *TDocumentWindow::addField(int row, int column, const QString &name, const QString &label, int width, int span)
{
    return m_header->addField(row, column, name, label, width, span);
}

QComboBox *TDocumentWindow::addComboField(int row, int column, const QString &name, const QString &label, int width)
{
    return m_header->addComboField(row, column, name, label, width);
}

QPushButton *TDocumentWindow::addFieldButton(QLineEdit *field, const QString &name, bool shownWithFocus)
{
    return m_header->addFieldButton(field, name, shownWithFocus);
}

QPushButton *TDocumentWindow::addDateButton(QLineEdit *field, const QString &name, QWidget *next)
{
    return m_header->addDateButton(field, name, next);
}

// Qt calls the filter installed last first, and the watcher consumes Enter, so a second action on
// the same field hides the earlier one.
void TDocumentWindow::onEnter(QLineEdit *field, std::function<void()> action)
{
    field->installEventFilter(new EnterWatcher(field, std::move(action)));
}

void TDocumentWindow::markPickField(QLineEdit *field) { TFieldGrid::markPickField(field); }

void TDocumentWindow::markReadOnlyField(QLineEdit *field) { TFieldGrid::markReadOnlyField(field); }

QPushButton *TDocumentWindow::addHiddenButton(const QString &name, std::function<void()> action)
{
    QPushButton *b = namedButton(this, name, name);
    b->setVisible(false);
    connect(b, &QPushButton::clicked, this, guardedAction(std::move(action)));
    return b;
}

void TDocumentWindow::setupLines(const TLineBufferSetup &setup, const QList<TLineColumn> &columns,
                                 const QMap<int, TEnterStep> &walk)
{
    m_buffer = new TLineBuffer(setup, this);
    connect(m_buffer, &TLineBuffer::totalsChanged, this, [this](const TLineTotals &t) { showTotals(t); });
    DBGrid1->setLineColumns(columns);
    DBGrid1->setEnterWalk(walk);
    DBGrid1->setBuffer(m_buffer);
    // The lines on screen are sorted by a title click; the buffer keeps its order.
    DBGrid1->setSortingEnabledByTitle(m_setup.titleClickSorts);
}

// Writes picked values into a line. The row must be made current first, because setCurrentFields
// works on the current line; the cell is then chosen by the row the dataset reports afterwards.
void TDocumentWindow::takeIntoLine(int row, const QList<QPair<QString, QVariant>> &values, int column)
{
    m_buffer->dataSet()->setCurrentRow(row);
    m_buffer->setCurrentFields(values);
    DBGrid1->selectCell(m_buffer->dataSet()->currentRow(), column);
}

// ---------------------------------------------------------------- totals

void TDocumentWindow::showTotals(const TLineTotals &t)
{
    // A window with a single caption has two panels and shows the quantity only; with none,
    // neither value is written.
    if (sb1->panelCount() > 1)
        sb1->setPanelText(1, FormatGeneral(t.quantity));
    if (sb1->panelCount() > 3)
        sb1->setPanelText(3, FormatGeneral(t.amount));
}

// Reads the totals back from the panel texts, so they are as exact as the display. A value without
// a panel keeps what a new TLineTotals holds.
TLineTotals TDocumentWindow::shownTotals() const
{
    TLineTotals t;
    if (sb1->panelCount() > 1)
        ParseDecimal(sb1->panelText(1), &t.quantity);
    if (sb1->panelCount() > 3)
        ParseDecimal(sb1->panelText(3), &t.amount);
    return t;
}

// ---------------------------------------------------------------- resets

void TDocumentWindow::newBuffer(const QString &djh)
{
    m_buffer->dataSet()->close();
    // In one transaction: a failure leaves the buffer as it was.
    QList<TRowValues> blank;
    for (int i = 0; i < m_setup.blankLines; ++i)
        blank << m_buffer->setup().blankLine(djh);
    m_buffer->replaceLines(blank);
    reopenBuffer();
}

// Brings the grid and then the totals up to the table's present content.
void TDocumentWindow::reopenBuffer()
{
    m_buffer->reopen();
    m_buffer->refreshTotals();
}

// Adds to the existing lines, unlike newBuffer, which clears them first.
void TDocumentWindow::appendBlankLinesAndReopen(const QString &djh, int count)
{
    m_buffer->dataSet()->close();
    m_buffer->appendBlankLines(djh, count);
    reopenBuffer();
}

void TDocumentWindow::holdNewDocument()
{
    m_holdsNew = true;
    m_heldIid = 0;
}

void TDocumentWindow::holdStoredDocument(qint64 iid)
{
    m_holdsNew = false;
    m_heldIid = iid;
}

void TDocumentWindow::BitBtn4Click() { iniClick(); }

void TDocumentWindow::keyPressEvent(QKeyEvent *e)
{
    // Escape would throw the document away: only "返回" closes the window.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------- save

void TDocumentWindow::postForStoring()
{
    // A line that does not post ends the save or the print with its error: what the
    // operator typed is neither stored nor printed, nor dropped without a word.
    m_buffer->postCurrentOrThrow();
    reopenQuietly(true);          // the store and the print read the buffer table, not the dataset
}

// Meant for recovery: a second exception thrown while one is being handled would replace the error
// the user should see. With sameLine the cursor returns to its line; the plain form serves after
// steps that may have changed the set of lines.
void TDocumentWindow::reopenQuietly(bool sameLine)
{
    try {
        if (sameLine)
            m_buffer->reopenAtSameLine();
        else
            m_buffer->reopen();
    } catch (const std::exception &) {
        // the error being shown is the one that ended the action
    }
}

void TDocumentWindow::BitBtn6Click()
{
    if (!holdsLines() || !checkHeader())
        return;
    postForStoring();
    completeHeader();
    TSaveResult r;
    try {
        r = saveDocument();
    } catch (const StaleDocumentError &e) {
        // Deleted or changed on another workstation since it was loaded: nothing was
        // written, and the window keeps what the operator typed.
        reopenQuietly(true);
        Msg::show(QString::fromUtf8(e.what()));
        return;
    } catch (...) {
        // Nothing was stored and the buffer is as it was: the grid shows it again.
        reopenQuietly(true);
        throw;
    }
    if (r.kind == TSaveResult::NoLines) {
        if (!m_setup.noLinesMessage.isEmpty())
            Msg::show(m_setup.noLinesMessage);
        if (m_setup.noLinesKeepsDocument)
            reopenQuietly(true);
        else
            iniClick();
        return;
    }
    // Committed: whatever fails from here on, the window holds the stored document.
    holdSaved(r);
    if (!r.notice.isEmpty())
        Msg::show(r.notice);
    if (!r.afterCommitError.isEmpty()) {
        reopenQuietly(false);
        Msg::error(LoadedDocument::afterCommitMessage(r.djh, r.afterCommitError));
        return;
    }
    try {
        reopenBuffer();   // the stored lines and their totals
        if (GlobalSettings && GlobalSettings->value(QStringLiteral("str_savedy")) == QStringLiteral("是")) {
            // The document is stored: a print that fails is told, and the save goes on.
            try {
                prtClick();
            } catch (const std::exception &e) {
                Msg::show(QString::fromUtf8(e.what()));
            }
        }
        if (r.kind == TSaveResult::Replaced) {
            Msg::show(QStringLiteral("修改成功！"));
            done(mrOk);
            return;
        }
        iniClick();
    } catch (const std::exception &e) {
        // A step after the save failed: a reset that failed half-way may have drawn a new
        // number, so the window goes back to the stored document, and the grid shows what
        // the buffer holds.
        holdSaved(r);
        reopenQuietly(false);
        Msg::error(LoadedDocument::afterCommitMessage(r.djh, QString::fromUtf8(e.what())));
    }
}

void TDocumentWindow::holdSaved(const TSaveResult &r)
{
    if (!r.djh.isEmpty())
        setDocumentNo(r.djh);
    holdStoredDocument(r.iid);
}

// ---------------------------------------------------------------- printing

void TDocumentWindow::btnfhClick()
{
    if (!holdsLines())
        return;
    // The page keys are written to the table with the dataset closed; reopening makes them
    // visible. The key stem and lines per page are asked for at each call.
    m_buffer->dataSet()->close();
    m_buffer->writePageKeys(pageKeyStem(), linesPerPage());
    m_buffer->reopen();
}

// A template that does not load is not prepared. The callers then show or print nothing.
bool TDocumentWindow::prepareReport(TReport &rep) { return rep.loadFromFile(reportFile) && rep.prepare(); }

void TDocumentWindow::fillPrintBuffers()
{
    // On failure the dataset is opened again, so the grid is not left closed, and the error goes
    // on to the caller.
    try {
        m_buffer->dataSet()->close();
        m_buffer->fillPrintBuffers(pageKeyStem(), linesPerPage(), printMap());
        m_buffer->reopen();
    } catch (...) {
        reopenQuietly(false);
        throw;
    }
}

void TDocumentWindow::BitBtn5Click()
{
    if (!holdsLines() || !checkHeader())
        return;
    postForStoring();
    completeHeader();
    // The lines to print convert before the buffer changes.
    const bool noLines = m_buffer->filledLines().isEmpty();
    if (!m_setup.noLinesMessage.isEmpty() && noLines && m_setup.noLinesKeepsDocument) {
        // As the save refuses it: the window keeps its number, header and lines.
        Msg::show(m_setup.noLinesMessage);
        return;
    }
    m_buffer->dataSet()->close();
    try {
        m_buffer->dropBlankLines();
    } catch (...) {
        reopenQuietly(false);
        throw;
    }
    if (!m_setup.noLinesMessage.isEmpty() && m_buffer->lineCount() == 0) {
        Msg::show(m_setup.noLinesMessage);
        iniClick();
        return;
    }
    m_buffer->refreshTotals();
    fillPrintBuffers();
    {
        TReport rep;
        if (prepareReport(rep)) {
            if (previewHook)
                previewHook(rep);
            else
                rep.showPreview(this);
        }
    }
    appendBlankLinesAndReopen(blankLineNo(), m_setup.previewBlankLines);
}

// Prints what the buffer table holds and does not post the line being typed; the save does that
// before it comes here.
void TDocumentWindow::prtClick()
{
    fillPrintBuffers();
    TReport rep;
    if (prepareReport(rep))
        rep.print(this);
}

void TDocumentWindow::BitBtn8Click()
{
    TReport rep;
    // The result is not tested, so the designer is called whether or not a template was loaded.
    rep.loadFromFile(reportFile);
    rep.design(this);
}

// Tests for presence only; whether the text is a date is the matter of dateReads. The focus stays
// where it is.
bool TDocumentWindow::dateGiven(QLineEdit *date)
{
    if (!date->text().isEmpty())
        return true;
    Msg::show(QStringLiteral("日期不能为空！"));
    return false;
}

// With withTime the text must convert to a valid date and time, otherwise it must pass as a date.
// On failure the operator is told the format and returned to the field.
bool TDocumentWindow::dateReads(QLineEdit *date, bool withTime)
{
    if (withTime ? DateTimeFromText(date->text()).isValid() : IsDateText(date->text()))
        return true;
    Msg::show(DateFormatMessage());
    date->setFocus();
    return false;
}
