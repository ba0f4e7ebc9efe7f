#include "singlerowdialog.h"

#include "common/Pickdate.h"
#include "common/fieldbutton.h"
#include "common/keyfilters.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/modalresult.h"
#include "platform/msgbox.h"
#include "platform/numformat.h"
#include "platform/report.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

std::function<void(TReport &)> TSingleRowDialog::previewHook;

QString ProductText(const QString &a, const QString &b, const QString &current)
{
    if (a.isEmpty() || b.isEmpty() || a == QLatin1String("0") || b == QLatin1String("0"))
        return QStringLiteral("0");
    double x = 0, y = 0;
    if (!ParseDecimal(a, &x) || !ParseDecimal(b, &y) || !std::isfinite(x * y))
        return current;
    return FormatGeneral(x * y);
}

namespace {

// Shows a field's button while the field or the button has the focus.
class FieldButtonWatcher : public QObject {
public:
    FieldButtonWatcher(QLineEdit *field, QPushButton *button) : QObject(field), m_field(field), m_button(button)
    {
        QSizePolicy keep = button->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        button->setSizePolicy(keep);
        button->hide();
        field->installEventFilter(this);
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_button)
            return false;
        if (watched == m_field && event->type() == QEvent::FocusIn)
            m_button->show();
        else if (event->type() == QEvent::FocusOut) {
            QWidget *to = QApplication::focusWidget();
            if (to != m_button && to != m_field)
                m_button->hide();
        }
        return false;
    }

private:
    QLineEdit *m_field;
    QPointer<QPushButton> m_button;
};

} // namespace

TSingleRowDialog::TSingleRowDialog(const TSingleRowSpec &spec, QWidget *owner) : QDialog(owner), m_spec(spec)
{
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    reportFile = TReport::templatePath(spec.templateFile);

    auto *main = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(8);
    main->addLayout(m_grid);
    main->addStretch(1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    main->addLayout(m_buttons);

    prt = new QPushButton(QStringLiteral("prt"), this);
    prt->setObjectName(QStringLiteral("prt"));
    prt->setAutoDefault(false);
    prt->setVisible(false);
    connect(prt, &QPushButton::clicked, this, [this] { guarded([this] { prtClick(); }); });
}

TSingleRowDialog::~TSingleRowDialog() = default;

// ---------------------------------------------------------------- fields

QHBoxLayout *TSingleRowDialog::placeField(QWidget *field, int row, int column, const QString &label, int width, int span)
{
    if (width)
        field->setFixedWidth(width);
    auto *l = new QLabel(label, this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(l, row, column);
    auto *box = new QHBoxLayout;
    box->setSpacing(2);
    box->addWidget(field, width ? 0 : 1);
    if (width)
        box->addStretch(1);
    m_grid->addLayout(box, row, column + 1, 1, 2 * span - 1);
    field->setProperty("fieldBox", QVariant::fromValue<QObject *>(box));
    return box;
}

QLineEdit *TSingleRowDialog::addField(int row, int column, const QString &name, const QString &label, int width, int span)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    placeField(e, row, column, label, width, span);
    m_fields << e;
    return e;
}

QComboBox *TSingleRowDialog::addComboField(int row, int column, const QString &name, const QString &label,
                                           bool editable, int width)
{
    auto *c = new QComboBox(this);
    c->setObjectName(name);
    c->setEditable(editable);
    if (editable) {
        c->setCompleter(nullptr);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    placeField(c, row, column, label, width, 1);
    return c;
}

QLineEdit *TSingleRowDialog::addHiddenField(const QString &name)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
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
    m_numbers << e;
    return e;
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
    QLineEdit *e = addHiddenNumberField(name);
    addProduct(e, a, b);
    return e;
}

void TSingleRowDialog::addProduct(QLineEdit *result, QLineEdit *a, QLineEdit *b)
{
    auto recompute = [result, a, b] { result->setText(ProductText(a->text(), b->text(), result->text())); };
    connect(a, &QLineEdit::textChanged, result, recompute);
    connect(b, &QLineEdit::textChanged, result, recompute);
}

void TSingleRowDialog::setDateAndNumber(QLineEdit *date, QLineEdit *number)
{
    m_date = date;
    m_number = number;
    m_fields.removeAll(date);
    m_fields.removeAll(number);
    markReadOnly(number);
}

QPushButton *TSingleRowDialog::addFieldButton(QLineEdit *field, const QString &name, std::function<void()> pick)
{
    auto *b = new QPushButton(QStringLiteral(">>>"), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    FitFieldButton(b);
    if (auto *box = qobject_cast<QHBoxLayout *>(field->property("fieldBox").value<QObject *>()))
        box->insertWidget(box->indexOf(field) + 1, b);
    new FieldButtonWatcher(field, b);
    connect(b, &QPushButton::clicked, this, [pick] { guarded(pick); });
    return b;
}

QPushButton *TSingleRowDialog::addDateButton(QLineEdit *field, const QString &name, QWidget *next)
{
    auto *b = new QPushButton(QStringLiteral(">>>"), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    FitFieldButton(b);
    if (auto *box = qobject_cast<QHBoxLayout *>(field->property("fieldBox").value<QObject *>()))
        box->insertWidget(box->indexOf(field) + 1, b);
    BindDateButton(field, b, true, next);
    return b;
}

void TSingleRowDialog::markReadOnly(QLineEdit *field)
{
    field->setReadOnly(true);
    field->setStyleSheet(QStringLiteral("background: #e0e0e0;"));
}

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
    if (m_date)
        m_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (m_number)
        m_number->setText(nextNumber());
    for (QLineEdit *e : m_fields)
        e->clear();
    m_loaded = false;
    afterReset();
}

void TSingleRowDialog::loadFrom(TDataSet *row)
{
    reset();
    fillFrom(row);
    m_loaded = true;
}

TRowFields TSingleRowDialog::companyFields()
{
    TRowFields f;
    for (const char *key : {"gsmc", "gsdh", "gsdz"})
        f << qMakePair(QString::fromLatin1(key),
                       QVariant(GlobalSettings ? GlobalSettings->value(QStringLiteral("s_") + QLatin1String(key))
                                               : QStringLiteral("")));
    return f;
}

// ---------------------------------------------------------------- checks

void TSingleRowDialog::fillEmptyNumbers()
{
    for (QLineEdit *e : m_numbers)
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
}

bool TSingleRowDialog::checkRequired(bool forPrint)
{
    auto text = [](QWidget *field) {
        if (auto *box = qobject_cast<QComboBox *>(field))
            return box->currentText();
        auto *edit = qobject_cast<QLineEdit *>(field);
        return edit ? edit->text() : QString();
    };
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
    if (!m_spec.list)
        return;
    m_spec.list->close();
    m_spec.list->open();
}

void TSingleRowDialog::saveClick()
{
    if (!checkRequired(false))
        return;
    fillEmptyNumbers();
    const TSingleRowResult r = store(m_loaded);
    if (r.kind == TSingleRowResult::Refused) {
        Msg::show(r.message);
        if (r.focus)
            r.focus->setFocus();
        return;
    }
    // Committed: what follows can no longer undo the save.
    if (m_number && !r.number.isEmpty())
        m_number->setText(r.number);
    if (!r.takenNumber.isEmpty())
        Msg::show(m_spec.takenMessage.arg(r.takenNumber, r.number));
    const bool print = GlobalSettings && GlobalSettings->value(QStringLiteral("str_savedy")) == QStringLiteral("是");
    // A failed print or refresh is reported in the error box; the save's message follows.
    if (!m_spec.printBeforeListRefresh)
        guarded([this] { refreshList(); });
    if (print && !m_spec.printTable.isEmpty())
        guarded([this] { prtClick(); });
    if (m_spec.printBeforeListRefresh)
        guarded([this] { refreshList(); });
    if (r.kind == TSingleRowResult::Replaced) {
        Msg::show(m_spec.replacedMessage);
        done(mrOk);
        return;
    }
    reset();
    if (m_spec.list && m_spec.list->active())
        m_spec.list->last();
    Msg::show(m_spec.storedMessage);
}

// ---------------------------------------------------------------- printing

void TSingleRowDialog::fillPrintBuffer()
{
    // Every field converts before the buffer is touched.
    const TRowFields row = printRow();
    QStringList cols, params;
    for (const auto &f : row) {
        cols << f.first;
        params << QLatin1Char(':') + f.first;
    }
    {
        TTransaction tx(dbhouse->bdado);
        TDataSet *up = dbhouse->qupbd;
        up->close();
        up->setSql(QStringLiteral("delete from %1").arg(m_spec.printTable));
        up->execSql();
        TDataSet *ins = dbhouse->qinsbd;
        ins->close();
        ins->setSql(QStringLiteral("insert into %1(%2) values(%3)").arg(m_spec.printTable, cols.join(','), params.join(',')));
        for (const auto &f : row)
            ins->setParam(f.first, f.second);
        ins->execSql();
        tx.commit();
    }
    if (m_spec.printDataSet)
        m_spec.printDataSet->close();
}

bool TSingleRowDialog::prepareReport(TReport &rep) { return rep.loadFromFile(reportFile) && rep.prepare(); }

void TSingleRowDialog::previewClick()
{
    if (!checkRequired(true))
        return;
    fillEmptyNumbers();
    fillPrintBuffer();
    TReport rep;
    if (!prepareReport(rep))
        return;
    if (previewHook)
        previewHook(rep);
    else
        rep.showPreview(this);
}

void TSingleRowDialog::prtClick()
{
    if (!checkRequired(true))
        return;
    fillEmptyNumbers();
    fillPrintBuffer();
    TReport rep;
    if (prepareReport(rep))
        rep.print(this);
}

void TSingleRowDialog::designClick()
{
    TReport rep;
    rep.loadFromFile(reportFile);
    rep.design(this);
}
