#include "shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace Shell {
namespace {
std::function<void(const QString &)> g_hook;
bool openUrl(const QString &path)
{
    if (g_hook) {
        g_hook(path);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
} // namespace

bool openDocument(const QString &path) { return openUrl(path); }
bool openFolder(const QString &folder) { return openUrl(folder); }
void setHook(std::function<void(const QString &)> hook) { g_hook = std::move(hook); }
} // namespace Shell
