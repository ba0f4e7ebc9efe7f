// Main window: the frame of every business window, with the main menu, the navigation panel and the status bar.
#pragma once
#include "common/mainframe.h"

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
struct ChildWindowClass;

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

class TFormmain : public QMainWindow, public TMainFrame {
    Q_OBJECT
public:
    explicit TFormmain(QWidget *parent = nullptr);
    ~TFormmain() override;

    // Components.
    QMenuBar *MainMenu1;
    QMdiArea *MDIClient = nullptr;
    TExPanel *ExPanel1;
    QWidget *Pcssz;
    TPanelStatusBar *sb1;
    QTimer *Timer1;

    // The frame as the windows below it see it.
    QWidget *frameWidget() override { return this; }
    QAction *menuItem(const QString &name) const override;
    QList<QAction *> secondLevelItems() const override;
    TPanelStatusBar *statusPanels() const override { return sb1; }
    // A top-level group by its component name.
    QMenu *menuGroup(const QString &name) const;
    // The operating guide opened by F1, in the program's folder (an HTML page whose
    // pictures lie in the folder 软件操作帮助_files beside it).
    static QString helpDocument();
    // F1: opens the guide with the desktop's program for it; a missing guide opens nothing.
    static void showHelp();

    // Closes every window of the program except this one.
    void CloseOtherChildWindows();
    // Opens a file with its default program; the result is ignored.
    static void OpenWithShell(const QString &path);

    // The command of a menu item: closes the other windows and opens the item's window.
    // A menu item whose window is not built yet says so and leaves the open windows alone.
    void runCommand(const QString &menuItemName);
    // A navigation button: refuses when its menu item is disabled, else runs its command.
    void runNavigation(const QString &buttonName);
    // What a command whose window is not built yet shows.
    static QString notBuiltText() { return QStringLiteral("该功能尚未提供。"); }
    // The frame's own caption, without the name of a child window.
    static QString caption() { return QStringLiteral("Tarvex建材生产销售管理软件"); }

    void FormShow();
    void Timer1Timer();

    // The login window while it is open.
    QPointer<Tloginfm> loginfm;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenu();
    void buildNavigation();
    void buildStatusBar();
    // Closes the other windows and opens the window of the row.
    void openChild(ChildWindowClass *cls);
    // The caption names the child window that fills the frame; Qt's own bookkeeping loses
    // the name when the window replaced is freed after the new one opened.
    void showCurrentCaption();
    bool m_shown = false;
    bool m_captioning = false;
};
