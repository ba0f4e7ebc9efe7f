/*
 * Runs a dialog that edits one document held in a single row: the derived dialog declares its
 * fields and supplies store, printRow and required, and this code drives them. The add functions
 * enter each edit in lists: m_fields is cleared by a reset, m_numbers gets "0" for empty text,
 * m_products recomputes the products. m_loaded and m_loadedIid tell whether the fields stand for a
 * stored row; reset clears them, loadFrom and holdStored set them. A save goes from the checks
 * through store to print, list refresh and reset, and printing passes through a one-row table that
 * the report reads.
 */
#include "singlerowdialog.h"
#include "common/textlimits.h"

#include "common/dialogkeys.h"
#include "common/fieldgrid.h"
#include "common/keyfilters.h"
#include "common/linebuffer.h"
#include "common/loadeddocument.h"
#include "common/numbertext.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"
#include "platform/query.h"
#include "widgets/report.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

// Shared by all these dialogs: when set, it receives the prepared report in place of the preview
// window.
std::function<void(TReport &)> TSingleRowDialog::previewHook;

// An empty or "0" operand gives "0" before the other one is read, even if that is no number. "3"
// and "2.5" give 7.5; "3" and "2x" give back `current`, so the result stands still while an
// operand is half typed.
QString ProductText(const QString &a, const QString &b, const QString &current)
{
    if (a.isEmpty() || b.isEmpty() || a == QLatin1String("0") || b == QLatin1String("0"))
        return QStringLiteral("0");
    double x = 0, y = 0;
    if (NumberText::read(a, &x) != NumberText::Fault::None || NumberText::read(b, &y) != NumberText::Fault::None
        || !std::isfinite(x * y))
        return current;
    return FormatGeneral(x * y);
}

TSingleRowDialog::TSingleRowDialog(const TSingleRowSetup &setup, QWidget *owner) : QDialog(owner), m_setup(setup)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    reportFile = TReport::templatePath(setup.templateFile);

    auto *main = new QVBoxLayout(this);
    m_grid = new TFieldGrid(this);
    m_grid->setHorizontalSpacing(8);
    main->addLayout(m_grid);
    main->addStretch(1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    main->addLayout(m_buttons);

    // Never shown, but a click() from code still runs the print.
    prt = new QPushButton(QStringLiteral("prt"), this);
    prt->setObjectName(QStringLiteral("prt"));
    prt->setAutoDefault(false);
    prt->setVisible(false);
    connect(prt, &QPushButton::clicked, this, [this] { guarded([this] { prtClick(); }); });    // Esc asks before typed fields go; Tab follows the fields as laid out.
    m_keys = new TDialogKeys(this, TDialogKeys::EscapeAsks);
}

TSingleRowDialog::~TSingleRowDialog() = default;

// ---------------------------------------------------------------- fields

QLineEdit *TSingleRowDialog::addField(int row, int column, const QString &name, const QString &label, int width, int span)
{
    QLineEdit *e = m_grid->addField(row, column, name, label, width, span);
    // Membership in m_fields is what makes reset() clear the edit.
    m_fields << e;
    return e;
}

QLineEdit *TSingleRowDialog::addHiddenField(const QString &name)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    TextLimits::limit(e);
    e->setVisible(false);
    m_fields << e;
    return e;
}

QLineEdit *TSingleRowDialog::addNumberField(int row, int column, const QString &name, const QString &label, int width,
                                            bool keyFilter)
{
    QLineEdit *e = addField(row, column, name, label, width);
    if (keyFilter)
        InstallNumericKeyFilter(e);
    // Membership in m_numbers turns an empty text into "0" before a save or print; the key filter
    // is independent of it.
    m_numbers << e;
    return e;
}

QComboBox *TSingleRowDialog::addComboField(int row, int column, const QString &name, const QString &label,
                                           bool editable, int width)
{
    // The box does not enter m_fields, so reset() leaves its choice alone; a dialog that wants it
    // emptied can do so in afterReset().
    QComboBox *c = m_grid->addComboField(row, column, name, label, width);
    c->setEditable(editable);
    return c;
}

QLineEdit *TSingleRowDialog::addHiddenNumberField(const QString &name)
{
    QLineEdit *e = addHiddenField(name);
    m_numbers << e;
    return e;
}

QLineEdit *TSingleRowDialog::addComputedField(int row, int column, const QString &name, const QString &label,
                                              QLineEdit *a, QLineEdit *b, int width)
{
    QLineEdit *e = addField(row, column, name, label, width);
    markReadOnly(e);
    m_numbers << e;
    addProduct(e, a, b);
    return e;
}

QLineEdit *TSingleRowDialog::addHiddenComputedField(const QString &name, QLineEdit *a, QLineEdit *b)
{
    // Registered as a number first, so it is cleared, zero-filled and recomputed like a visible
    // product.
    QLineEdit *e = addHiddenNumberField(name);
    addProduct(e, a, b);
    return e;
}

void TSingleRowDialog::addProduct(QLineEdit *result, QLineEdit *a, QLineEdit *b)
{
    // Passes the present result along as the text to keep when an operand cannot be read.
    auto recompute = [result, a, b] { result->setText(ProductText(a->text(), b->text(), result->text())); };
    // textChanged also fires for texts set by the program, so loading a row recomputes too, and a
    // product can be an operand of another product. With `result` as context the connection ends
    // when that edit is destroyed.
    connect(a, &QLineEdit::textChanged, result, recompute);
    connect(b, &QLineEdit::textChanged, result, recompute);
    // Kept as well for reset(), which has to run it without any operand changing.
    m_products << recompute;
}

void TSingleRowDialog::setDateAndNumber(QLineEdit *date, QLineEdit *number)
{
    m_date = date;
    m_number = number;
    // Both are taken out of m_fields because reset() gives them their values before it clears that
    // list; left in, they would end up empty. So the call belongs after the two fields are added.
    m_fields.removeAll(date);
    m_fields.removeAll(number);
    markReadOnly(number);
}

QPushButton *TSingleRowDialog::addFieldButton(QLineEdit *field, const QString &name, std::function<void()> pick)
{
    QPushButton *b = m_grid->addFieldButton(field, name, true);
    connect(b, &QPushButton::clicked, this, [pick] { guarded(pick); });
    return b;
}

QPushButton *TSingleRowDialog::addDateButton(QLineEdit *field, const QString &name, QWidget *next)
{
    return m_grid->addDateButton(field, name, next, true);
}

void TSingleRowDialog::markReadOnly(QLineEdit *field) { TFieldGrid::markReadOnlyField(field); }

QPushButton *TSingleRowDialog::addButton(const QString &name, const QString &caption, std::function<void()> action)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumSize(88, 30);
    connect(b, &QPushButton::clicked, this, [action] { guarded(action); });
    m_buttons->addWidget(b);
    return b;
}

void TSingleRowDialog::addStandardButtons()
{
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("重填"), [this] { reset(); });
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("打印预览"), [this] { previewClick(); });
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("保存"), [this] { saveClick(); });
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("返回"), [this] { done(mrNo); });
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("报表设计"), [this] { designClick(); });
}

// ---------------------------------------------------------------- reset and load

void TSingleRowDialog::reset()
{
    // The number is drawn before any field changes: a draw that fails leaves them.
    const QString number = m_number ? nextNumber() : QString();
    if (m_date)
        m_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The new number is already in hand here; from this point on the old contents are given up.
    if (m_number)
        m_number->setText(number);
    for (QLineEdit *e : m_fields)
        e->clear();
    // A computed field cleared after its operands shows what they give again ("0").
    for (const auto &recompute : m_products)
        recompute();
    m_loaded = false;
    m_loadedIid = 0;
    // Runs before the fields are marked untyped, so defaults filled in here do not make Esc ask.
    afterReset();
    m_keys->markUntyped();
}

void TSingleRowDialog::loadFrom(TDataSet *row)
{
    // Comes first because it clears m_loaded and m_loadedIid, which are set again only once
    // fillFrom has succeeded. A row that fails to fill therefore leaves a dialog that counts as
    // new.
    reset();
    fillFrom(row);
    m_loaded = true;
    // A query without an iid column gives 0, with which LoadedDocument::verify checks nothing.
    m_loadedIid = row->fieldIndex(QStringLiteral("iid")) >= 0 ? row->fieldByName(QStringLiteral("iid")).asInteger() : 0;
    m_keys->markUntyped();
}

void TSingleRowDialog::holdStored(const TSingleRowResult &r)
{
    // The stored number can differ from the one shown when that was taken meanwhile; an empty one
    // leaves the box as it is.
    if (m_number && !r.number.isEmpty())
        m_number->setText(r.number);
    m_loaded = true;
    // The save wrote the row under this identity, so the next save has to compare with it and not
    // with the one loaded earlier.
    m_loadedIid = r.iid;
    m_keys->markUntyped();   // what is shown is stored
}

TRowFields TSingleRowDialog::companyFields()
{
    TRowFields f;
    // Each key is looked up with "s_" in front, gsmc as s_gsmc; without GlobalSettings the values
    // are empty texts.
    for (const char *key : {"gsmc", "gsdh", "gsdz"})
        f << qMakePair(QString::fromLatin1(key),
                       QVariant(GlobalSettings ? GlobalSettings->value(QStringLiteral("s_") + QLatin1String(key))
                                               : QStringLiteral("")));
    return f;
}

// ---------------------------------------------------------------- checks

void TSingleRowDialog::fillEmptyNumbers()
{
    // Only a truly empty text is replaced; blanks stay as typed. Setting an operand here also
    // recomputes its product.
    for (QLineEdit *e : m_numbers)
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
}

bool TSingleRowDialog::checkRequired(bool forPrint)
{
    // A field that is neither a combo box nor a line edit, or is null, reads as empty and so
    // counts as missing.
    auto text = [](QWidget *field) {
        if (auto *box = qobject_cast<QComboBox *>(field))
            return box->currentText();
        auto *edit = qobject_cast<QLineEdit *>(field);
        return edit ? edit->text() : QString();
    };
    // Stops at the first missing field, so the order of the list decides which message appears and
    // where the focus goes.
    for (const TRequiredField &r : required(forPrint)) {
        if (!text(r.field).isEmpty())
            continue;
        Msg::show(r.message);
        if (r.focus)
            r.focus->setFocus();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- save

void TSingleRowDialog::refreshList()
{
    // Only the list that opened the dialog has given the query its statement.
    if (!m_setup.list || m_setup.list->sql().isEmpty())
        return;
    // Closing and opening runs the statement again, which brings the saved row into the list.
    m_setup.list->close();
    m_setup.list->open();
}

void TSingleRowDialog::saveClick()
{
    if (!checkRequired(false))
        return;
    // For documents that are stored once and not changed: after a save whose reset failed,
    // m_loaded is set, and a second press ends here instead of storing the document twice.
    if (m_loaded && !m_setup.replacesStored) {
        Msg::show(m_setup.storedAgainMessage.arg(m_number ? m_number->text() : QString()));
        return;
    }
    // Must follow checkRequired: a required number left empty would otherwise become "0" and pass
    // as filled in.
    fillEmptyNumbers();
    TSingleRowResult r;
    // Only the stale case is handled here. Other errors leave the function before holdStored, so
    // the dialog keeps its state, and go to the guarded call around the button.
    try {
        r = store(m_loaded);
    } catch (const StaleDocumentError &e) {
        // Deleted or changed on another workstation since it was loaded: nothing was
        // written; the fields keep what was typed.
        Msg::show(QString::fromUtf8(e.what()));
        return;
    }
    // A refusal returns before holdStored, so m_loaded and the identity still describe what was
    // there before the save.
    if (r.kind == TSingleRowResult::Refused) {
        Msg::show(r.message);
        if (r.focus)
            r.focus->setFocus();
        return;
    }
    // Committed: what follows can no longer undo the save, and the dialog holds the
    // stored document until its reset has run to its end.
    holdStored(r);
    if (!r.takenNumber.isEmpty())
        Msg::show(m_setup.takenMessage.arg(r.takenNumber, r.number));
    // Printing needs both the dialog's setup and the operator's setting, whose value must be
    // exactly "是"; without GlobalSettings nothing is printed.
    const bool print = m_setup.printAfterSave && GlobalSettings && GlobalSettings->value(QStringLiteral("str_savedy")) == QStringLiteral("是");
    // A failed print or refresh is reported in the error box; the save's message follows.
    if (!m_setup.printBeforeListRefresh)
        guarded([this] { refreshList(); });
    // Has to happen before reset(), since prtClick reads the fields. Print and refresh each have
    // their own guarded call, so a failure in one does not keep the other from running.
    if (print)
        guarded([this] { prtClick(); });
    if (m_setup.printBeforeListRefresh)
        guarded([this] { refreshList(); });
    // A changed document closes the dialog; a new one keeps it open and goes on to the reset for
    // the next entry.
    if (r.kind == TSingleRowResult::Replaced) {
        Msg::show(m_setup.replacedMessage);
        done(mrOk);
        return;
    }
    try {
        reset();
    } catch (const std::exception &e) {
        // The reset may have failed after it had put in a new number or cleared m_loaded. Holding
        // the stored row again makes the next save change that row instead of adding a second one.
        holdStored(r);
        Msg::error(LoadedDocument::afterCommitMessage(r.number, QString::fromUtf8(e.what())));
        return;
    }
    // A list whose refresh failed is not active and is passed over.
    if (m_setup.list && m_setup.list->active())
        m_setup.list->last();
    Msg::show(m_setup.storedMessage);
}

// ---------------------------------------------------------------- printing

void TSingleRowDialog::fillPrintBuffer()
{
    // Every field converts before the buffer is touched.
    TRowValues row;
    // A conversion that throws here leaves the previous print row in place.
    for (const auto &f : printRow())
        row.set(f.first, f.second);
    {
        // Delete and insert are committed together, so the table holds exactly this one row for
        // the report.
        TTransaction tx(dbhouse->bdado);
        Query::exec(dbhouse->qupbd, QStringLiteral("delete from %1").arg(m_setup.printTable));
        row.insertInto(dbhouse->qinsbd, m_setup.printTable);
        tx.commit();
    }
    // A data set still open would show the row of an earlier print; once closed, it has to be
    // opened again and reads the new one.
    if (m_setup.printDataSet)
        m_setup.printDataSet->close();
}

bool TSingleRowDialog::loadTemplate(TReport &rep, const QString &file)
{
    if (!QFileInfo::exists(file)) {
        Msg::show(QStringLiteral("找不到报表模板文件：%1").arg(QDir::toNativeSeparators(file)));
        return false;
    }
    return rep.loadFromFile(file);
}

// The order matters: prepare runs only on a template that was loaded, and a missing file has been
// reported by then.
bool TSingleRowDialog::prepareReport(TReport &rep) { return loadTemplate(rep, reportFile) && rep.prepare(); }

void TSingleRowDialog::previewTemplate(const QString &file, QWidget *owner)
{
    TReport rep;
    if (!loadTemplate(rep, file) || !rep.prepare())
        return;
    if (previewHook)
        previewHook(rep);
    else
        rep.showPreview(owner);
}

void TSingleRowDialog::designTemplate(const QString &file, QWidget *owner)
{
    TReport rep;
    // A missing template is no error here: the designer opens with an empty report, so a new one
    // can be drawn.
    if (QFileInfo::exists(file))
        rep.loadFromFile(file);
    rep.design(owner);
}

void TSingleRowDialog::previewClick()
{
    if (!checkRequired(true))
        return;
    fillEmptyNumbers();
    // Must precede the preview, because the report takes its data from the print table and not
    // from the fields.
    fillPrintBuffer();
    previewTemplate(reportFile, this);
}

void TSingleRowDialog::prtClick()
{
    // saveClick comes through here as well, so a field required only for printing can stop the
    // print of a document that is already stored.
    if (!checkRequired(true))
        return;
    fillEmptyNumbers();
    fillPrintBuffer();
    TReport rep;
    if (prepareReport(rep))
        rep.print(this);
}

void TSingleRowDialog::designClick() { designTemplate(reportFile, this); }
