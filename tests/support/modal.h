// Answering the modal dialogs that a click opens with exec().
#pragma once
#include <QDialog>
#include <QTimer>
#include <functional>
#include <type_traits>

namespace Modal {
// Waits for the next modal dialog that `accept` takes; runs `action` on it once it is the
// active window (so that the focus it sets has landed; at most a second later). A dialog
// the action leaves open is closed with Cancel (2), so that the caller's exec() returns.
QTimer *watch(std::function<QDialog *(QWidget *)> accept, std::function<void(QDialog *)> action);
} // namespace Modal

// Runs the action on the next modal dialog of class T (every dialog by default), e.g.
//   onNextModal<TPickList>([](TPickList *d) { ... });  click(w, "BitBtn1");
// Returns the watcher; deleting it stops the wait when no dialog may come.
template <class T = QDialog>
QTimer *onNextModal(std::type_identity_t<std::function<void(T *)>> action)
{
    return Modal::watch([](QWidget *w) -> QDialog * { return qobject_cast<T *>(w); },
                        [action](QDialog *d) { action(static_cast<T *>(d)); });
}
