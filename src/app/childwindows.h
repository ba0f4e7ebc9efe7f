// Registry of the business windows that the main window opens from its menu.
#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QMdiArea;

// One entry per window class: the menu item that opens it, how to create it, and the
// class's one window variable (empty while no window of the class is open).
struct ChildWindowClass {
    QString menuItem;                  // objectName of the QAction, e.g. "N34"
    QString className;                 // e.g. "TFormyhpxxgl"
    std::function<QWidget *()> create;
    bool normalSize = false;           // opens in normal size instead of maximised
    QPointer<QWidget> instance;        // the window variable
};

namespace ChildWindows {
void registerClass(const QString &menuItem, const QString &className, std::function<QWidget *()> create,
                   bool normalSize = false);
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

// In a window's .cpp: REGISTER_CHILD_WINDOW("N34", TFormyhpxxgl) makes the menu item open it.
#define REGISTER_CHILD_WINDOW(menuItem, Class)                                                       \
    namespace {                                                                                      \
    const bool registered_##Class = (ChildWindows::registerClass(                                    \
                                         QStringLiteral(menuItem), QStringLiteral(#Class),           \
                                         []() -> QWidget * { return new Class(); }),                 \
                                     true);                                                          \
    }
#define REGISTER_CHILD_WINDOW_NORMAL(menuItem, Class)                                                \
    namespace {                                                                                      \
    const bool registered_##Class = (ChildWindows::registerClass(                                    \
                                         QStringLiteral(menuItem), QStringLiteral(#Class),           \
                                         []() -> QWidget * { return new Class(); }, true),           \
                                     true);                                                          \
    }
