// The business windows that the main window opens from its menu: the table and the window variables.
#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <functional>

class QMdiArea;

// The navigation button of a command: its place in the panel (from 1; 0: the command has
// no button), objectName, caption, picture and whether it shows.
struct NavigationButtonDef {
    int place = 0;
    const char *name = "";
    const char *caption = "";
    QStyle::StandardPixmap picture = QStyle::SP_CustomBase;
    bool visible = true;
};

// One command of the program: the menu item that opens the window ("" for a command of a
// navigation button alone), its navigation button, the window class and how to make a
// window of it. The right the command asks is its menu item's: the operator's rights
// enable the items, and the button opens the window only while the item is enabled.
struct ChildWindowDef {
    const char *menuItem;
    const char *className;
    QWidget *(*create)();
    bool normalSize = false;           // opens in normal size instead of maximised
    NavigationButtonDef button = {};
    // The component the command is known by: its menu item, else its button.
    const char *key() const { return *menuItem ? menuItem : button.name; }
};

// A row of the table as the frame keeps it, with the class's one window variable (empty
// while no window of the class is open).
struct ChildWindowClass {
    QString menuItem;                  // objectName of the QAction, e.g. "N34" (of the button without one)
    QString className;                 // e.g. "TFormyhpgl"
    std::function<QWidget *()> create;
    bool normalSize = false;
    QPointer<QWidget> instance;        // the window variable
};

namespace ChildWindows {
// The table of the program's commands, beside the menu table (formmain.cpp). A menu item
// without a row has no window yet.
QList<ChildWindowDef> table();
// The command of a navigation button; null when there is none.
const ChildWindowDef *commandOfButton(const QString &button);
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
