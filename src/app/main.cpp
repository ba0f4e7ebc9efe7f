// Program block: brings the program up in its fixed order and takes it down again.
#include "app/Global.h"
#include "data/dbware.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    GlobalSettings = new TGlobal();
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvex水泥制品生产销售管理软件"));

    QMainWindow frame;
    frame.setWindowTitle(QApplication::applicationDisplayName());
    frame.resize(1024, 700);

    dbhouse = new Tdbhouse(&app);
    QTimer::singleShot(0, &frame, [&] {
        if (!dbhouse->OpenLocalDb(GlobalSettings->localDbFile())) {
            Msg::show(QStringLiteral("bddata error"));
            QApplication::exit(1);
        }
    });
    frame.showMaximized();
    const int rc = app.exec();
    delete GlobalSettings;
    GlobalSettings = nullptr;
    return rc;
}
