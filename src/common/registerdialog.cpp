/*
 * Builds the common frame of the register dialogs and keeps track of a proposed code. The add
 * functions create a named widget, limit its text where it can be typed in, and append it to the
 * form or button row, so the order of calls is the order on screen. Button handlers run through
 * guarded. For a new row, showDrawnCode remembers the code and its series, drawnCode hands the
 * series on while the code is untouched, and tellDrawnCode reports a replacement after the save.
 */
#include "registerdialog.h"
#include "common/textlimits.h"

#include "common/dialogkeys.h"
#include "common/fieldgrid.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TRegisterDialog::TRegisterDialog(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    // With only the title hint set the window has no close button; it is left through its own
    // buttons or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *v = new QVBoxLayout(this);
    m_form = new QFormLayout;
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->addLayout(m_form);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    v->addLayout(m_buttons);

    ini = new QPushButton(QStringLiteral("ini"), this);
    ini->setObjectName("ini");
    ini->hide();
    connect(ini, &QPushButton::clicked, this, [this] { runReset(); });
    // Esc asks before typed fields go; Tab follows the fields as laid out.
    m_keys = new TDialogKeys(this, TDialogKeys::EscapeAsks);
}

bool TRegisterDialog::runReset()
{
    const bool ok = guarded([this] { reset(); });
    // Done after a failed reset too, so what the reset had already filled in does not count as
    // typed when Esc is pressed.
    m_keys->markUntyped();
    return ok;
}

void TRegisterDialog::setCaption(const QString &caption) { setWindowTitle(caption); }

QLineEdit *TRegisterDialog::addEdit(const QString &name, const QString &label)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    TextLimits::limit(e);
    e->setMinimumWidth(260);
    m_form->addRow(label, e);
    return e;
}

QComboBox *TRegisterDialog::addCombo(const QString &name, const QString &label, bool editable,
                                     const QStringList &items)
{
    auto *c = new QComboBox(this);
    c->setObjectName(name);
    c->setEditable(editable);
    TextLimits::limit(c);
    c->setMaxVisibleItems(22);
    c->addItems(items);
    m_form->addRow(label, c);
    return c;
}

QPlainTextEdit *TRegisterDialog::addMemo(const QString &name, const QString &label)
{
    auto *m = new QPlainTextEdit(this);
    m->setObjectName(name);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Otherwise Tab would insert a tab character and hold the focus in the memo.
    m->setTabChangesFocus(true);
    TextLimits::limit(m);
    m->setFixedHeight(72);
    m_form->addRow(label, m);
    return m;
}

QPushButton *TRegisterDialog::addButton(const QString &name, const QString &text, std::function<void()> handler)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    // A QDialog makes its push buttons auto-default, and Enter in an edit box would then press
    // one.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [handler] { guarded(handler); });
    m_buttons->addWidget(b);
    return b;
}

QPushButton *TRegisterDialog::addResultButton(const QString &name, const QString &text, int result)
{
    return addButton(name, text, [this, result] { done(result); });
}

void TRegisterDialog::showDrawnCode(QLineEdit *box, const std::function<QString()> &series)
{
    // Each reset calls this again; connecting only when the box changes keeps the slots from
    // piling up.
    if (m_drawnBox != box) {
        m_drawnBox = box;
        // A key the operator presses in the box makes its code a typed one.
        connect(box, &QLineEdit::textEdited, this, [this, box] {
            // The connection to an earlier box stays, so its typing must not mark the code of the
            // current one.
            if (m_drawnBox == box)
                m_drawnEdited = true;
        });
    }
    m_series = series;
    // The draw comes before the box is written: if series() throws, the box keeps its text.
    m_drawn = series();
    m_drawnEdited = false;
    // setText emits textChanged but not textEdited, so the slot above does not take the draw for
    // typing.
    box->setText(m_drawn);
}

DrawnCode TRegisterDialog::drawnCode(const QString &column) const
{
    DrawnCode d;
    d.column = column;
    // The flag and the comparison catch different cases. A drawn "0012" whose last digit is
    // deleted and typed again has the same text but counts as typed; a text set by the program, as
    // when a stored row is filled in, raises no flag but differs from the drawn code.
    if (m_drawnBox && !m_drawnEdited && !m_drawn.isEmpty() && m_drawnBox->text() == m_drawn)
        d.next = m_series;
    return d;
}

void TRegisterDialog::tellDrawnCode(const DrawnCode &stored)
{
    // An empty `taken` means the row kept its code, and there is nothing to tell.
    if (stored.taken.isEmpty() || !m_drawnBox)
        return;
    QString label;
    if (auto *l = qobject_cast<QLabel *>(m_form->labelForField(m_drawnBox)))
        label = l->text().trimmed();
    Msg::show(QStringLiteral("%1“%2”已被其他工作站新增的资料使用，本条资料已改用新编号“%3”保存！").arg(label, stored.taken, stored.code));
}

void TRegisterDialog::markGreyed(const QList<QLineEdit *> &fields)
{
    for (QLineEdit *e : fields) {
        e->setReadOnly(true);
        e->setStyleSheet(QStringLiteral("background: #e0e0e0; color: #555555;"));
        TFieldGrid::showFromStart(e);
    }
}

void TRegisterDialog::fillCombo(QComboBox *box, const QStringList &items)
{
    box->clear();
    box->addItems(items);
    // Adding items to an empty box selects the first one; without this it would look like a choice
    // made.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void TRegisterDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_firstFocus)
        m_firstFocus->setFocus();
}
