// Program block: brings the program up in its fixed order and takes it down again.
#include "data/Global.h"
#include "app/formmain.h"
#include "app/style.h"
#include "data/dbware.h"
#include "platform/msgbox.h"
#include "platform/report.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    GlobalSettings = new TGlobal();
    TReport::setTemplateFolder(TGlobal::programDir());
    Msg::setApplicationTitle(QStringLiteral("Tarvex水泥制品生产销售管理软件"));
    Style::apply(app);

    // Qt's own dialogs (file dialogs, standard buttons) speak Chinese like the rest.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // The main window first, then the database module; showing the window opens the
    // local database and starts the login.
    auto *formmain = new TFormmain();
    formmain->setAttribute(Qt::WA_DeleteOnClose);
    dbhouse = new Tdbhouse(&app);
    formmain->showMaximized();
    const int rc = app.exec();
    delete GlobalSettings;
    GlobalSettings = nullptr;
    return rc;
}
