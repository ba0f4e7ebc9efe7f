/*
 * Polls with a timer, because the nested event loop of exec() keeps timers firing while the caller
 * is blocked.
 */
#include "modal.h"

#include <QApplication>
#include <QPointer>
#include <memory>

namespace Modal {
QTimer *watch(std::function<QDialog *(QWidget *)> accept, std::function<void(QDialog *)> action)
{
    auto *timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, accept, action, ticks] {
        QWidget *modal = QApplication::activeModalWidget();
        QDialog *d = modal ? accept(modal) : nullptr;
        // Only ticks with an accepted but inactive dialog count; the 101st goes ahead regardless.
        if (!d || !(d->isActiveWindow() || ++*ticks > 100))
            return;
        // Stopped first, so that a dialog opened by the action cannot trigger it again.
        timer->stop();
        timer->deleteLater();
        QPointer<QDialog> dialog(d);
        action(d);
        if (dialog && dialog->isVisible())   // a failed check left it open
            dialog->done(2);
    });
    timer->start();
    return timer;
}
} // namespace Modal
