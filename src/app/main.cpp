// Program block: brings the program up in its fixed order and takes it down again.
#include "data/Global.h"
#include "app/formmain.h"
#include "app/style.h"
#include "data/dbware.h"
#include "widgets/msgbox.h"
#include "widgets/report.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    GlobalSettings = new TGlobal();
    TReport::setTemplateFolder(TGlobal::programDir());
    Msg::setApplicationTitle(QStringLiteral("Tarvex水泥制品生产销售管理软件"));
    Msg::showIdleReadFailures();
    Style::apply(app);
    Style::speakChinese(app);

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
