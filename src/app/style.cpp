/*
 * Gives the whole application one look and sets its language. apply() settles the icon theme, then
 * the widget style, then a palette built on that style, and last the style sheet, so the later
 * layers refine the earlier ones. Both apply() and speakChinese() need an existing QApplication,
 * and main() calls them before it builds the main window.
 */
#include "style.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

namespace Style {

// Where two rules of equal weight match, the later one wins, so their order matters: a QToolButton
// gets the padding 2px 3px although the shared button rule above it says 4px 12px, and a pressed
// button shows #c5daf0 although it is hovered too. Rules starting with # match object names, so
// renaming such a widget silently drops its look.
QString styleSheet()
{
    return QStringLiteral(R"(
QMainWindow, QDialog { background: #eef3f9; }
QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7fafd, stop:1 #dce7f3);
           border-bottom: 1px solid #a9bfd8; }
QMenuBar::item { padding: 4px 10px; background: transparent; }
QMenuBar::item:selected { background: #c5daf0; border-radius: 3px; }
QMenu { background: #fbfdff; border: 1px solid #8aa6c6; }
QMenu::item { padding: 5px 24px 5px 20px; }
QMenu::item:selected { background: #3d7ab8; color: white; }
QMenu::item:disabled { color: #9aa5b1; }
QMenu::separator { height: 1px; background: #c9d6e4; margin: 3px 6px; }
QStatusBar { background: #dce7f3; border-top: 1px solid #a9bfd8; }
QStatusBar QLabel { padding: 1px 4px; }
QPushButton, QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dbe6f2);
           border: 1px solid #8aa6c6; border-radius: 4px; padding: 4px 12px; min-height: 18px; }
QToolButton { padding: 2px 3px; }
QPushButton:hover, QToolButton:hover { background: #e3eefa; border-color: #3d7ab8; }
QPushButton:pressed, QToolButton:pressed { background: #c5daf0; }
QPushButton:disabled, QToolButton:disabled { color: #9aa5b1; border-color: #c3cfdc; }
QPushButton:default { border: 2px solid #3d7ab8; }
QLineEdit, QComboBox, QDateEdit, QSpinBox, QDoubleSpinBox, QTextEdit, QPlainTextEdit {
           background: white; border: 1px solid #9fb5cc; border-radius: 3px; padding: 2px 4px; }
QLineEdit:focus, QComboBox:focus, QDateEdit:focus { border-color: #3d7ab8; }
QComboBox QAbstractItemView { background: white; color: black; border: 1px solid #8aa6c6; outline: 0;
           selection-background-color: #3d7ab8; selection-color: white; }
QComboBox QAbstractItemView::item { padding: 3px 6px; }
QComboBox QAbstractItemView::item:selected { background: #3d7ab8; color: white; }
QComboBox::item { color: black; background: white; }
QComboBox::item:selected { color: white; background: #3d7ab8; }
QLineEdit:read-only { background: #f2f5f8; }
QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7fafd, stop:1 #d5e2ef);
           border: 0; border-right: 1px solid #b5c7da; border-bottom: 1px solid #b5c7da; padding: 3px 4px; }
QTableView { gridline-color: #d3dde8; selection-background-color: #3d7ab8; alternate-background-color: #f4f8fc; }
QGroupBox { border: 1px solid #a9bfd8; border-radius: 4px; margin-top: 10px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: #1f4e7a; }
QMdiSubWindow { background: #eef3f9; }
#ExPanel1 { background: #e2ebf5; border-right: 1px solid #a9bfd8; }
#ExPanel1Caption { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4f8ac4, stop:1 #2d6399);
           color: white; font-weight: bold; padding: 4px; }
#ExPanel1Roll { background: transparent; border: 0; color: white; padding: 0 4px; min-height: 0; font-weight: bold; }
#ExPanel1Roll:hover { background: #6a9fd4; }
#Pcssz { background: transparent; }
#Pcssz QToolButton { text-align: left; font-weight: bold; padding: 3px 2px; border-radius: 5px; }
)");
}

void apply(QApplication &app)
{
    // Icons that are looked up by name (the file dialogs' list, Qt's own dialogs) come
    // from the desktop's icon theme; where the desktop names none, or only the bare
    // hicolor theme, they come from Adwaita, which the installation brings.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    // The fallback is consulted for icons the current theme lacks, so it also helps on desktops
    // that name a theme of their own.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // create() returns null when the style is not available, and the application then keeps the
    // style it has. setStyle() takes ownership of the new one.
    if (QStyle *s = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(s);
    // Read after setStyle(), so colours not set below are those of the style now in use. The sheet
    // repeats several of these values, such as #eef3f9 for windows and #3d7ab8 for selections;
    // change both together, or widgets drawn from the palette will differ from styled ones.
    QPalette p = app.style()->standardPalette();
    p.setColor(QPalette::Window, QColor(0xee, 0xf3, 0xf9));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf4, 0xf8, 0xfc));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xb8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Button, QColor(0xe3, 0xec, 0xf6));
    app.setPalette(p);
    app.setStyleSheet(styleSheet());
}

void speakChinese(QApplication &app)
{
    // Affects QLocale objects built without arguments and widgets created afterwards, so it has to
    // come before the first window.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto *qtTranslator = new QTranslator(&app);
    // The names tried follow the locale, such as qtbase_zh_CN. If no file loads, nothing is
    // installed and Qt's own texts stay untranslated.
    if (qtTranslator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTranslator);
}

} // namespace Style
