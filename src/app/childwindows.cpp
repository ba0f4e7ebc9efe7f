#include "childwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>
#include <vector>

namespace ChildWindows {
namespace {
// The rows of the table, made on first use; they live as long as the program.
std::vector<std::unique_ptr<ChildWindowClass>> &entries()
{
    static std::vector<std::unique_ptr<ChildWindowClass>> list = [] {
        std::vector<std::unique_ptr<ChildWindowClass>> rows;
        for (const ChildWindowDef &d : table()) {
            auto e = std::make_unique<ChildWindowClass>();
            e->menuItem = QString::fromLatin1(d.key());
            e->className = QString::fromLatin1(d.className);
            e->create = d.create;
            e->normalSize = d.normalSize;
            rows.push_back(std::move(e));
        }
        return rows;
    }();
    return list;
}
QPointer<QMdiArea> g_host;

// The frame of one child window. It frees itself when it closes and empties the class's
// window variable at once; a window that closes itself closes its frame as well.
class TChildSubWindow : public QMdiSubWindow {
public:
    explicit TChildSubWindow(ChildWindowClass *cls) : m_cls(cls)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("sub_") + cls->className);
    }

    ~TChildSubWindow() override
    {
        if (QWidget *w = widget())
            disconnect(w, nullptr, this, nullptr);
        release();
    }

    void adopt(QWidget *w)
    {
        setWidget(w);
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, this, [this] {
            release();
            if (!m_closing)
                close();
        });
    }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        m_closing = true;
        QMdiSubWindow::closeEvent(e);
        m_closing = false;
        if (e->isAccepted())
            release();
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The window closed (or hid) itself: its frame goes with it.
        if (o == widget() && e->type() == QEvent::Hide && !m_closing && !widget()->isVisibleTo(this)) {
            release();
            m_closing = true;
            close();
            m_closing = false;
        }
        return QMdiSubWindow::eventFilter(o, e);
    }

private:
    void release()
    {
        if (m_cls && m_cls->instance && (m_cls->instance == widget() || !widget()))
            m_cls->instance = nullptr;
        m_cls = nullptr;
    }

    ChildWindowClass *m_cls;
    bool m_closing = false;
};
} // namespace

const ChildWindowDef *commandOfButton(const QString &button)
{
    static const QList<ChildWindowDef> commands = table();
    for (const ChildWindowDef &d : commands)
        if (d.button.place > 0 && button == QLatin1String(d.button.name))
            return &d;
    return nullptr;
}

ChildWindowClass *find(const QString &menuItem)
{
    for (auto &e : entries())
        if (e->menuItem == menuItem)
            return e.get();
    return nullptr;
}

ChildWindowClass *findClass(const QString &className)
{
    for (auto &e : entries())
        if (e->className == className)
            return e.get();
    return nullptr;
}

QList<ChildWindowClass *> all()
{
    QList<ChildWindowClass *> out;
    for (auto &e : entries())
        out << e.get();
    return out;
}

void setHost(QMdiArea *area) { g_host = area; }
QMdiArea *host() { return g_host; }

void closeOthers(QWidget *mainWindow)
{
    if (g_host) {
        const QList<QMdiSubWindow *> subs = g_host->subWindowList(QMdiArea::CreationOrder);
        for (QMdiSubWindow *sub : subs)
            sub->close();
    }
    // Other open windows of the program (never the main window, menus or tool tips).
    const QList<QWidget *> tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w == mainWindow || !w->isVisible() || w->isModal())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Window || type == Qt::Dialog)
            w->close();
    }
    // A window whose variable still refers to it but that is no longer shown counts as closed.
    for (auto &e : entries())
        if (e->instance && !e->instance->isVisible())
            e->instance = nullptr;
}

QWidget *open(ChildWindowClass *cls)
{
    if (!cls)
        return nullptr;
    if (cls->instance)
        return cls->instance;
    QWidget *w = cls->create();
    if (!w)
        return nullptr;
    cls->instance = w;
    // The control the window chose for the focus; taking the window into its frame clears it.
    QPointer<QWidget> focus = w->focusWidget();
    if (!g_host) {
        // Without a frame (tools, tests) the window shows on its own.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return w;
    }
    auto *sub = new TChildSubWindow(cls);
    sub->adopt(w);
    if (cls->normalSize)
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    else
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    g_host->addSubWindow(sub);
    if (cls->normalSize) {
        sub->adjustSize();
        sub->move(0, 0);
        sub->showNormal();
    } else {
        sub->showMaximized();
    }
    sub->setFocus();
    if (focus && w->isAncestorOf(focus))
        focus->setFocus();
    return w;
}
} // namespace ChildWindows
