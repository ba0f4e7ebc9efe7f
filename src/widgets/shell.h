// Opening files and folders with the desktop's own programs.
#pragma once
#include <QString>
#include <functional>

namespace Shell {
// Opens a document (help file, exported file) with its program.
bool openDocument(const QString &path);
// Shows a folder in the file manager.
bool openFolder(const QString &folder);
// Tests replace the desktop with a hook that records what would be opened.
void setHook(std::function<void(const QString &)> hook);
}
