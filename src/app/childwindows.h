// The business windows that the main window opens from its menu: the table and the window variables.
#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QMdiArea;

// One row of the table of child windows: the menu item (or navigation button) that opens
// the window, the window class and how to make a window of it.
struct ChildWindowDef {
    const char *menuItem;
    const char *className;
    QWidget *(*create)();
    bool normalSize = false;           // opens in normal size instead of maximised
};

// A row of the table as the frame keeps it, with the class's one window variable (empty
// while no window of the class is open).
struct ChildWindowClass {
    QString menuItem;                  // objectName of the QAction, e.g. "N34"
    QString className;                 // e.g. "TFormyhpgl"
    std::function<QWidget *()> create;
    bool normalSize = false;
    QPointer<QWidget> instance;        // the window variable
};

namespace ChildWindows {
// The table of the program's child windows, beside the menu table (formmain.cpp). A menu
// item without a row has no window yet.
QList<ChildWindowDef> table();
// The row of a menu item or navigation button, or of a window class; null when there is none.
ChildWindowClass *find(const QString &menuItem);
ChildWindowClass *findClass(const QString &className);
QList<ChildWindowClass *> all();

// The frame in which child windows open; the main window sets its area.
void setHost(QMdiArea *area);
QMdiArea *host();
// Closes every open window of the program but the main window (mainWindow). Each child
// window clears its window variable at once when it closes.
void closeOthers(QWidget *mainWindow);
// Creates the window of the class unless its window variable holds one; the window opens
// maximised (or in normal size) as a child of the host, without caption buttons, frees
// itself on close and empties the variable at once. Returns the open window.
QWidget *open(ChildWindowClass *cls);
} // namespace ChildWindows
