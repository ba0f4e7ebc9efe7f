// Registry of the business windows that the main window opens from its menu.
#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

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
