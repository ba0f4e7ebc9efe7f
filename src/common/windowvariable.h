// The one window variable of a child-window class: it refers to the window while the window
// is open and is emptied as soon as the window closes or is freed.
//
//     class TFormyclrkgl;
//     extern TFormyclrkgl *Formyclrkgl;
//     class TFormyclrkgl : public TWindowVariable<TFormyclrkgl, &Formyclrkgl, TMaterialListWindow> {
//         Q_OBJECT
//     public:
//         explicit TFormyclrkgl(QWidget *parent = nullptr);
//     };
//
// A dialog that is hidden when it closes and shown again keeps its variable until it is
// freed: TWindowVariable<TFormxzsr, &Formxzsr, TMoneyEntryDialog, TWindowHeld::UntilFreed>.
#pragma once
#include <QCloseEvent>

enum class TWindowHeld { UntilClosed, UntilFreed };

template <class W, W **Variable, class Base, TWindowHeld Held = TWindowHeld::UntilClosed>
class TWindowVariable : public Base {
public:
    // The base's own constructor: its configuration and the parent.
    template <class Setup>
    TWindowVariable(const Setup &setup, QWidget *parent) : Base(setup, parent)
    {
        *Variable = static_cast<W *>(this);
    }
    // A base without configuration.
    explicit TWindowVariable(QWidget *parent) : Base(parent) { *Variable = static_cast<W *>(this); }
    ~TWindowVariable() override { release(); }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        Base::closeEvent(e);
        if (Held == TWindowHeld::UntilClosed && e->isAccepted())
            release();
    }

private:
    void release()
    {
        if (*Variable == static_cast<W *>(this))
            *Variable = nullptr;
    }
};
