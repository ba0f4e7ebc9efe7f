// Main window: the frame of every business window, with the main menu, the navigation panel and the status bar.
#pragma once
#include <QFrame>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QTimer;
class QToolButton;
class TPanelStatusBar;
class Tloginfm;

// The navigation panel: a caption with a roll button that folds the panel sideways.
class TExPanel : public QFrame {
    Q_OBJECT
public:
    explicit TExPanel(const QString &caption, QWidget *parent = nullptr);
    QWidget *content() const { return m_content; }
    bool rolled() const { return m_rolled; }
    void setRolled(bool rolled);
    static constexpr int kWidth = 146;
    static constexpr int kRolledWidth = 24;

private:
    QLabel *m_caption;
    QLabel *m_rolledCaption;
    QToolButton *m_roll;
    QWidget *m_content;
    bool m_rolled = false;
};

class TFormmain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormmain(QWidget *parent = nullptr);
    ~TFormmain() override;

    // Components.
    QMenuBar *MainMenu1;
    QMdiArea *MDIClient;
    TExPanel *ExPanel1;
    QWidget *Pcssz;
    TPanelStatusBar *sb1;
    QTimer *Timer1;

    // A menu item (second level) or separator by its component name; null when unknown.
    QAction *menuItem(const QString &name) const;
    // Every second-level entry of the main menu, in every group, separators included.
    QList<QAction *> secondLevelItems() const;
    // Enabled state of a menu entry. Qt reports a hidden action as disabled; the entry keeps
    // the state it was given (the hidden items can be granted all the same).
    static void setItemEnabled(QAction *action, bool enabled);
    static bool itemEnabled(const QAction *action);
    // A top-level group by its component name.
    QMenu *menuGroup(const QString &name) const;

    // The program's own date format: every date turned into text uses it.
    static QString shortDateFormat() { return QStringLiteral("yyyy-MM-dd"); }
    // The help document opened by F1, in the program's folder.
    static QString helpDocument();

    // Closes every window of the program except this one.
    void CloseOtherChildWindows();
    // Opens a file with its default program; the result is ignored.
    static void OpenWithShell(const QString &path);

    // The command of a menu item: closes the other windows and opens the item's window.
    // A menu item without a window does nothing.
    void runCommand(const QString &menuItemName);
    // A navigation button: refuses when its menu item is disabled, else runs its command.
    void runNavigation(const QString &buttonName);

    // Asks the program to end with the exit code (tests replace the request with their own hook).
    static void terminateApplication(int exitCode = 0);
    static void setTerminateHook(std::function<void()> hook);

    void FormShow();
    void Timer1Timer();

    // The login window while it is open.
    QPointer<Tloginfm> loginfm;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildMenu();
    void buildNavigation();
    void buildStatusBar();
    bool m_shown = false;
};
