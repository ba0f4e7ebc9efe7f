/*
 * Shows the program's message boxes and turns the button pressed into a modal result. The public
 * calls meet in run(), which hands a record to the hook if one is set and otherwise builds a
 * QMessageBox, so with a hook no widget is created. The hook and the application title are state
 * shared by the whole program. Recorder occupies the hook for its lifetime, and guarded() reports
 * exceptions through the same error box.
 */
#include "msgbox.h"
#include "modalresult.h"
#include "platform/dataset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QStringList>
#include <stdexcept>

namespace Msg {
namespace {
Hook g_hook;
constexpr int kCaptionReserve = 140;   // icon, caption buttons and margins of the title bar

// The box is made wide enough for its whole caption: window managers draw the title in
// their own (often bold) font beside the icon and the caption buttons.
void fitCaption(QMessageBox &box)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kCaptionReserve;
    // A spacer without height in a new last row, across all columns, forces the width and leaves
    // the rest of the box as it was. A caption 300 pixels wide asks for 440.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

// The buttons carry the program's own texts, whatever the language of Qt's translations.
void labelButton(QMessageBox &box, QMessageBox::StandardButton button, const QString &text)
{
    // The button exists only after setStandardButtons(), so labels are set after that call.
    if (QAbstractButton *b = box.button(button))
        b->setText(text);
}

int exec(QMessageBox &box)
{
    fitCaption(box);
    return box.exec();
}

int run(Kind kind, const QString &caption, const QString &text)
{
    if (g_hook)
        return g_hook(Record{kind, caption, text});
    QWidget *parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    if (kind == Kind::OkCancel) {
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        labelButton(box, QMessageBox::Ok, QStringLiteral("确定"));
        labelButton(box, QMessageBox::Cancel, QStringLiteral("取消"));
        // Qt's button codes are not the mr values, hence the mapping. Closing the box without
        // pressing OK counts as Cancel.
        return exec(box) == QMessageBox::Ok ? mrOk : mrCancel;
    }
    switch (kind) {
    case Kind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        labelButton(box, QMessageBox::Yes, QStringLiteral("是(&Y)"));
        labelButton(box, QMessageBox::No, QStringLiteral("否(&N)"));
        return exec(box) == QMessageBox::Yes ? mrYes : mrNo;
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Kind::Hint:
        box.setIcon(QMessageBox::Information);
        break;
    // Plain and Other boxes carry no icon.
    default:
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    labelButton(box, QMessageBox::Ok, QStringLiteral("确定"));
    exec(box);
    return mrOk;
}
} // namespace

namespace {
// Built at first use, so the title can be read or set even while other globals are being
// constructed.
QString &titleStore()
{
    static QString t = QStringLiteral("Tarvex水泥制品生产销售管理软件");
    return t;
}
} // namespace

QString applicationTitle() { return titleStore(); }
void setApplicationTitle(const QString &title) { titleStore() = title; }

void show(const QString &text) { run(Kind::Plain, applicationTitle(), text); }
void hint(const QString &text) { run(Kind::Hint, QStringLiteral("提示"), text); }
void info(const QString &text, const QString &caption) { run(Kind::Other, caption, text); }
bool ask(const QString &text, const QString &caption)
{
    // Only mrYes counts: a hook that answers mrOk here means no, whereas confirm() accepts both.
    return run(Kind::Question, caption.isEmpty() ? QStringLiteral("询问") : caption, text) == mrYes;
}
bool confirm(const QString &text, const QString &caption)
{
    const int answer = run(Kind::OkCancel, caption, text);
    return answer == mrOk || answer == mrYes;
}
void error(const QString &text, const QString &caption)
{
    run(Kind::Error, caption.isEmpty() ? applicationTitle() : caption, text);
}

void setHook(Hook hook) { g_hook = std::move(hook); }

void showIdleReadFailures()
{
    TDataSet::setIdleFailureHandler([](const QString &message) { error(message); });
}

Recorder::Recorder()
{
    // The hook keeps a pointer to this object, so the Recorder must stay where it is until its
    // destructor empties the hook.
    setHook([this](const Record &r) {
        m_records << r;
        if (r.kind != Kind::Question && r.kind != Kind::OkCancel)
            return int(mrOk);
        // Only questions reach this line, so other boxes use up no answer. With a single queued
        // no, the first question gets no and the next gets the default.
        const bool yes = m_answers.isEmpty() ? m_default : m_answers.takeFirst();
        if (r.kind == Kind::OkCancel)
            return int(yes ? mrOk : mrCancel);
        return int(yes ? mrYes : mrNo);
    });
}

// Leaves no hook at all; one set before this Recorder does not come back.
Recorder::~Recorder() { setHook({}); }

QStringList Recorder::texts() const
{
    QStringList out;
    for (const Record &r : m_records)
        out << r.text;
    return out;
}

} // namespace Msg

bool guarded(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const std::exception &e) {
        // The text of what() is taken as UTF-8. An empty action also ends here, as calling it
        // throws std::bad_function_call.
        Msg::error(QString::fromUtf8(e.what()));
    } catch (...) {
        Msg::error(QStringLiteral("Unknown error"));
    }
    return false;
}
