#include "childwindows.h"

#include <memory>
#include <vector>

namespace ChildWindows {
namespace {
std::vector<std::unique_ptr<ChildWindowClass>> &entries()
{
    static std::vector<std::unique_ptr<ChildWindowClass>> list;
    return list;
}
} // namespace

void registerClass(const QString &menuItem, const QString &className, std::function<QWidget *()> create,
                   bool normalSize)
{
    auto e = std::make_unique<ChildWindowClass>();
    e->menuItem = menuItem;
    e->className = className;
    e->create = std::move(create);
    e->normalSize = normalSize;
    entries().push_back(std::move(e));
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
} // namespace ChildWindows
