// The main window as the windows below it see it: its menu items, its status bar and the end of the program.
#pragma once
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QWidget;
class TPanelStatusBar;

// The main window implements it; the login and other windows reach the frame only through it.
class TMainFrame {
public:
    virtual ~TMainFrame();

    // The frame as a widget (the parent of the windows it opens modally).
    virtual QWidget *frameWidget() = 0;
    // A menu item (second level) or separator by its component name; null when unknown.
    virtual QAction *menuItem(const QString &name) const = 0;
    // Every second-level entry of the main menu, in every group, separators included.
    virtual QList<QAction *> secondLevelItems() const = 0;
    // The panels of the frame's status bar.
    virtual TPanelStatusBar *statusPanels() const = 0;

    // Enabled state of a menu entry. Qt reports a hidden action as disabled; the entry keeps
    // the state it was given (the hidden items can be granted all the same).
    static void setItemEnabled(QAction *action, bool enabled);
    static bool itemEnabled(const QAction *action);

    // The program's own date format: every date turned into text uses it.
    static QString shortDateFormat() { return QStringLiteral("yyyy-MM-dd"); }

    // Asks the program to end with the exit code (tests replace the request with their own hook).
    static void terminateApplication(int exitCode = 0);
    static void setTerminateHook(std::function<void()> hook);
};
