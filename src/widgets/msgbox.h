// Message boxes and questions, with one hook through which tests answer and record them.
#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <exception>

class QWidget;

namespace Msg {

// Question is the Yes/No question; OkCancel the question answered with OK or Cancel.
enum class Kind { Plain, Hint, Question, OkCancel, Error, Other };

struct Record {
    Kind kind;
    QString caption;
    QString text;
};

// The plain box: the application title as caption, one OK button.
void show(const QString &text);
// A box captioned "提示" with one OK button.
void hint(const QString &text);
// A box with the given caption and one OK button.
void info(const QString &text, const QString &caption);
// A Yes/No question captioned "询问" (or the given caption); true on Yes.
bool ask(const QString &text, const QString &caption = QString());
// An OK/Cancel question with the given caption and an information icon; true on OK.
// The test hook sees it as Kind::OkCancel and answers 1 (OK) or 2 (Cancel); 6 counts as OK.
bool confirm(const QString &text, const QString &caption);
// The error box that reports a failed action (database or conversion error);
// captioned with the application title unless a caption is given.
void error(const QString &text, const QString &caption = QString());

// Application title used as the caption of plain boxes. It is kept here rather than
// as Qt's display name, which Qt would append to every window caption.
QString applicationTitle();
void setApplicationTitle(const QString &title);

// When set, every box goes to the hook instead of the screen; the hook's result
// answers a question (6 Yes, 7 No; 1 OK, 2 Cancel). Pass an empty function to restore the screen.
using Hook = std::function<int(const Record &)>;
void setHook(Hook hook);

// A dataset's read in idle time has no caller to throw to: from this call on, the error
// that ends one is shown in the error box (through the hook when one is set). The program
// calls it at its start, before any dataset opens.
void showIdleReadFailures();

// Test helper: records every box and answers questions of both kinds from a queue (Yes
// or OK when empty).
class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    void answer(bool yes) { m_answers << yes; }
    void setDefaultAnswer(bool yes) { m_default = yes; }
    const QList<Record> &records() const { return m_records; }
    QStringList texts() const;
    QString last() const { return m_records.isEmpty() ? QString() : m_records.last().text; }
    bool contains(const QString &text) const { return texts().contains(text); }
    void clear() { m_records.clear(); }

private:
    QList<Record> m_records;
    QList<bool> m_answers;
    bool m_default = true;
};

} // namespace Msg

// Runs an action; an exception it throws is shown in the error box and ends it.
// Returns true when the action ran to its end.
bool guarded(const std::function<void()> &action);
