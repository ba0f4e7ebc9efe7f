/*
 * Keeps the granted state of a menu entry in a property beside Qt's own flag, and ends the program
 * through a replaceable hook or a queued exit.
 */
#include "mainframe.h"

#include <QAction>
#include <QCoreApplication>
#include <QVariant>

namespace {
std::function<void()> g_terminateHook;
} // namespace

TMainFrame::~TMainFrame() = default;

void TMainFrame::setItemEnabled(QAction *action, bool enabled)
{
    action->setProperty("itemEnabled", enabled);
    action->setEnabled(enabled);
}

bool TMainFrame::itemEnabled(const QAction *action)
{
    const QVariant v = action->property("itemEnabled");
    // An entry never set through setItemEnabled has no such property, so Qt's own state answers
    // for it.
    return v.isValid() ? v.toBool() : action->isEnabled();
}

void TMainFrame::terminateApplication(int exitCode)
{
    if (g_terminateHook) {
        g_terminateHook();
        return;
    }
    // Queued: the request holds also when it comes before the message loop runs.
    QMetaObject::invokeMethod(qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

void TMainFrame::setTerminateHook(std::function<void()> hook) { g_terminateHook = std::move(hook); }
