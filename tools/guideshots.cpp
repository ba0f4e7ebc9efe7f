// Pictures of the operating guide: the program's own windows, built offscreen on a demo
// database and saved as PNG files, one for each picture that the guide shows.
//
//   QT_QPA_PLATFORM=offscreen tarvex-guideshots --dir PROGRAM_DIR --out IMAGE_DIR
//
// PROGRAM_DIR is a program folder made by tarvex-setup on SQLite (tarvex.ini, both
// databases, nothing else); the tool fills it with a year of a small works' documents (the benchmark's generator)
// and logs in as admin with the password in TARVEX_ADMIN_PASSWORD. Each window is opened as
// the operator opens it: the menu command, then the button that opens a dialog. The tool
// fails (exit 1) when a window, button or dialog of its list cannot be found, so that the
// guide's pictures follow the program. scripts/guide-shots.sh runs it.
#include "datagen.h"
#include "modal.h"

#include "app/formmain.h"
#include "app/style.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "operators/login.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"
#include "widgets/report.h"
#include "widgets/shell.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QTabWidget>
#include <QTextStream>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {
QTextStream out(stdout);
QTextStream err(stderr);

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Lets posted events, repaints and the rows read in idle time come.
void settle(int ms = 150)
{
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (t.elapsed() < ms);
}

QString plain(QString caption) { return caption.remove(QLatin1Char('&')).trimmed(); }

// The visible button of the window with this caption.
QAbstractButton *button(QWidget *window, const QString &caption)
{
    QStringList seen;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(window))
            continue;
        if (plain(b->text()) == caption)
            return b;
        seen << plain(b->text());
    }
    throw Failure(QStringLiteral("%1: no button \"%2\" (buttons: %3)")
                      .arg(window->objectName(), caption, seen.join(QStringLiteral(", ")))
                      .toStdString());
}

class Shots {
public:
    Shots(const QString &outDir) : m_out(outDir) {}

    void save(const QImage &image, const QString &name)
    {
        const QString file = QDir(m_out).filePath(name + QStringLiteral(".png"));
        if (!image.save(file))
            throw Failure(QStringLiteral("cannot write %1").arg(file).toStdString());
        out << file << "\n";
        ++m_count;
    }
    void save(QWidget *w, const QString &name)
    {
        settle();
        save(w->grab().toImage(), name);
    }
    // Runs the trigger and saves the modal dialog it opens (prepared first; no name: not
    // saved); the dialog is then closed without saving anything (the dialog's Cancel).
    void dialog(const std::function<void()> &trigger, const QString &what, const QString &name,
                const std::function<void(QDialog *)> &prepare = {})
    {
        bool seen = false;
        // Only a dialog that the trigger opens, not the one the button sits on.
        QWidget *before = QApplication::activeModalWidget();
        auto opened = [before](QWidget *w) { return w == before ? nullptr : qobject_cast<QDialog *>(w); };
        QPointer<QTimer> watch = Modal::watch(opened, [&](QDialog *d) {
            seen = true;
            settle();
            if (prepare)
                prepare(d);
            if (!name.isEmpty())
                save(d, name);
        });
        trigger();
        settle(50);
        if (watch)
            delete watch.data();
        if (!seen)
            throw Failure(QStringLiteral("%1 opened no dialog").arg(what).toStdString());
    }
    void dialog(QWidget *window, const QString &caption, const QString &name,
                const std::function<void(QDialog *)> &prepare = {})
    {
        QAbstractButton *b = button(window, caption);
        dialog([b] { b->click(); }, QStringLiteral("\"%1\"").arg(caption), name, prepare);
    }
    int count() const { return m_count; }

private:
    QString m_out;
    int m_count = 0;
};

// The rows of the demo: a small works over the last months, written as the program's saves write them.
void fillDemo(const TGlobal &settings)
{
    TConnection conn(QStringLiteral("guide_demo"));
    conn.setParams(settings.businessParams(settings.value(QStringLiteral("server_name"))));
    QString error;
    if (!conn.open(&error))
        throw Failure(error.toStdString());
    BenchData::Options o;
    o.scale = 0.002;
    o.years = 1;
    o.seed = 20260105;
    BenchData::Generate(conn, o);
    // Opening quantities of the products, as the stock window's 修改期初数据 sets them when
    // the program is put into use: the stock shown stays above nought.
    TDataSet q(QStringLiteral("guide_opening"), &conn);
    q.setSql(QStringLiteral("update s_yhpkcb set rksl = cksl + 2000 + 37 * length(yhpbh) where rksl < cksl + 2000"));
    q.execSql();
    conn.close();
}

template <class T> T *child(QWidget *window, const QString &name)
{
    T *c = window->findChild<T *>(name);
    if (!c)
        throw Failure(QStringLiteral("%1: no %2").arg(window->objectName(), name).toStdString());
    return c;
}

// Selects the first row of the window's first grid, as a click on it does.
void clickFirstRow(QWidget *window)
{
    for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>()) {
        if (!v->isVisibleTo(window) || !v->model() || v->model()->rowCount() == 0)
            continue;
        const QModelIndex i = v->model()->index(0, 1);
        v->setCurrentIndex(i);
        emit v->clicked(i);
        settle(50);
        return;
    }
}

// The main window with one of its menus open over it.
QImage withMenu(TFormmain *main, const QString &group)
{
    QMenu *menu = main->menuGroup(group);
    if (!menu)
        throw Failure(QStringLiteral("no menu %1").arg(group).toStdString());
    QAction *top = menu->menuAction();
    const QRect r = main->MainMenu1->actionGeometry(top);
    const QPoint at = main->MainMenu1->mapTo(main, r.bottomLeft());
    menu->popup(main->mapToGlobal(at));
    settle();
    QImage image = main->grab().toImage();
    const QImage m = menu->grab().toImage();
    QPainter p(&image);
    p.drawImage(at, m);
    p.end();
    menu->hide();
    return image;
}

void run(TFormmain *main, Shots &shots)
{
    auto open = [&](const QString &item) -> QWidget * {
        main->runCommand(item);
        settle(300);
        QMdiArea *area = main->MDIClient;
        QWidget *w = area && area->currentSubWindow() ? area->currentSubWindow()->widget() : nullptr;
        if (!w)
            throw Failure(QStringLiteral("the menu item %1 opened no window").arg(item).toStdString());
        return w;
    };
    auto window = [&](const QString &item, const QString &name) {
        QWidget *w = open(item);
        shots.save(main, name);
        return w;
    };

    shots.save(main, QStringLiteral("main"));
    shots.save(withMenu(main, QStringLiteral("N14")), QStringLiteral("menu"));

    // Registers.
    QWidget *w = window(QStringLiteral("N34"), QStringLiteral("yhpgl"));
    shots.dialog(w, QStringLiteral("新增"), QStringLiteral("yhpgl_new"));
    shots.dialog(w, QStringLiteral("导入产品"), QStringLiteral("dryhpxx"));
    w = window(QStringLiteral("s_khzlgl"), QStringLiteral("khzlcx"));
    window(QStringLiteral("N32"), QStringLiteral("jsygl"));
    window(QStringLiteral("N47"), QStringLiteral("yclgl"));
    window(QStringLiteral("N23"), QStringLiteral("fzglz"));
    window(QStringLiteral("N37"), QStringLiteral("pjgys"));
    window(QStringLiteral("N7"), QStringLiteral("sfxmgl"));
    window(QStringLiteral("s_qtsz"), QStringLiteral("qtcs"));

    // Purchases.
    w = window(QStringLiteral("N51"), QStringLiteral("yclrkgl"));
    clickFirstRow(w);
    shots.dialog(w, QStringLiteral("修改"), QStringLiteral("xzyclrk"));
    window(QStringLiteral("N35"), QStringLiteral("yclrkmx"));

    // Production and sales.
    w = window(QStringLiteral("N8"), QStringLiteral("rkglyhp"));
    clickFirstRow(w);
    shots.dialog(w, QStringLiteral("修改"), QStringLiteral("xzrkyhp"));
    w = window(QStringLiteral("N11"), QStringLiteral("ckglyhp"));
    clickFirstRow(w);
    shots.dialog(w, QStringLiteral("修改"), QStringLiteral("xzckyhp"));
    w = window(QStringLiteral("N38"), QStringLiteral("yhpkccx"));
    clickFirstRow(w);
    shots.dialog([w] {
        for (QAction *a : child<QMenu>(w, QStringLiteral("PopupMenu1"))->actions())
            if (plain(a->text()) == QStringLiteral("修改期初数据"))
                a->trigger();
    }, QStringLiteral("修改期初数据"), QStringLiteral("xgyhpqc"));
    window(QStringLiteral("N58"), QStringLiteral("yhprkmx"));
    window(QStringLiteral("N59"), QStringLiteral("yhpckmx"));

    // Money.
    w = window(QStringLiteral("N24"), QStringLiteral("cwszgl"));
    shots.dialog(w, QStringLiteral("新增收款"), QStringLiteral("xzsr"));
    // The statement of one customer over the last half year, then every customer's.
    w = open(QStringLiteral("N25"));
    {
        TDataSet q(QStringLiteral("guide_customer"), &dbhouse->adoacccon);
        q.setSql(QStringLiteral("select khbh, khmc from s_khmcb where khbh = 'K0013'"));
        q.open();
        child<QLineEdit>(w, QStringLiteral("Edit1"))->setText(q.fieldByName(QStringLiteral("khbh")).asString());
        child<QLineEdit>(w, QStringLiteral("Edit4"))->setText(q.fieldByName(QStringLiteral("khmc")).asString());
    }
    child<QLineEdit>(w, QStringLiteral("Edit2"))->setText(QDate::currentDate().addMonths(-6).toString(QStringLiteral("yyyy-MM-dd")));
    child<QAbstractButton>(w, QStringLiteral("BitBtn1"))->click();
    shots.save(main, QStringLiteral("cwskgl"));
    child<QTabWidget>(w, QStringLiteral("pgc"))->setCurrentIndex(1);
    child<QAbstractButton>(w, QStringLiteral("BitBtn18"))->click();
    shots.save(main, QStringLiteral("cwskgl_batch"));
    w = window(QStringLiteral("N56"), QStringLiteral("cwzcgl"));
    window(QStringLiteral("N57"), QStringLiteral("cwzcdzgl"));
    window(QStringLiteral("N6"), QStringLiteral("cwzcgl_sj"));
    window(QStringLiteral("N12"), QStringLiteral("cwzcdzgl_sj"));
    w = window(QStringLiteral("N28"), QStringLiteral("rczcgl"));
    shots.dialog(w, QStringLiteral("新增"), QStringLiteral("xzrczc"));
    window(QStringLiteral("N44"), QStringLiteral("sjyfcx"));
    window(QStringLiteral("N45"), QStringLiteral("sjyftj"));

    // Printing: the preview and the designer of the sales document.
    w = open(QStringLiteral("N11"));
    clickFirstRow(w);
    shots.dialog(w, QStringLiteral("修改"), QString(), [&](QDialog *doc) {
        // The preview and the designer as large as an operator's screen shows them.
        auto large = [](QDialog *d) {
            d->resize(1280, 800);
            settle();
        };
        shots.dialog(doc, QStringLiteral("打印预览"), QStringLiteral("preview"), large);
        shots.dialog(doc, QStringLiteral("报表设计"), QStringLiteral("designer"), large);
        // The customer pick-list of the document's customer code field, every customer listed.
        auto *code = child<QLineEdit>(doc, QStringLiteral("Edit21"));
        code->clear();
        code->setFocus();
        settle(50);
        auto *pick = child<QAbstractButton>(doc, QStringLiteral("BitBtn10"));
        shots.dialog([pick] { pick->click(); }, QStringLiteral("the customer pick-list"), QStringLiteral("dckh"));
    });
    // Export of the list: the file dialog.
    shots.dialog(w, QStringLiteral("导出Excel"), QStringLiteral("export"));

    // Operators and maintenance.
    window(QStringLiteral("s_xzczy"), QStringLiteral("user"));
    w = open(QStringLiteral("s_czysqgl"));
    {
        auto *who = child<QComboBox>(w, QStringLiteral("ComboBox1"));
        const int i = who->findText(QStringLiteral("zhangl"));
        if (i < 0)
            throw Failure("the rights window lists no operator zhangl");
        who->setCurrentIndex(i);
        emit who->activated(i);
        settle(50);
        // The registers and the production and sales commands granted, as the operator
        // grants them: a group chosen, then every command of it.
        auto *groups = child<QListWidget>(w, QStringLiteral("Look1"));
        auto *commands = child<QListWidget>(w, QStringLiteral("look3"));
        for (int row : {0, 2}) {
            groups->setFocus();
            groups->setCurrentRow(row);
            settle(50);
            commands->setFocus();
            settle(50);
            child<QAbstractButton>(w, QStringLiteral("sb2"))->click();
            settle(50);
        }
    }
    shots.save(main, QStringLiteral("yhsqgl"));
    window(QStringLiteral("s_csh"), QStringLiteral("xtcsh"));
    main->CloseOtherChildWindows();
    settle();
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QString dir, outDir;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--dir"))
            dir = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            outDir = args[i + 1];
    }
    if (dir.isEmpty() || outDir.isEmpty() || args.size() != 4) {
        err << "usage: tarvex-guideshots --dir PROGRAM_DIR --out IMAGE_DIR\n";
        return 2;
    }
    QDir().mkpath(outDir);
    Style::apply(app);
    Style::speakChinese(app);
    // Nothing leaves the tool: boxes are answered, files are not opened.
    Msg::Recorder boxes;
    Msg::showIdleReadFailures();
    Shell::setHook([](const QString &) {});

    try {
        auto settings = std::make_unique<TGlobal>(QDir(dir).filePath(QStringLiteral("tarvex.ini")));
        GlobalSettings = settings.get();
        // The demo works' header of the printed documents.
        settings->setValue(QStringLiteral("s_gsmc"), QStringLiteral("示范水泥制品有限公司"));
        settings->setValue(QStringLiteral("s_gsdz"), QStringLiteral("工业园区建材路8号"));
        settings->setValue(QStringLiteral("s_gsdh"), QStringLiteral("0795-1234567"));
        fillDemo(*settings);
        TReport::setTemplateFolder(TGlobal::programDir());   // the templates beside the tool

        auto main = std::make_unique<TFormmain>();
        auto db = std::make_unique<Tdbhouse>();
        dbhouse = db.get();
        const ConnectionParams params = settings->businessParams(settings->value(QStringLiteral("server_name")));
        db->businessParams = [params](const QString &) { return params; };
        main->resize(1280, 800);
        main->show();
        main->Timer1->stop();
        Shots shots(outDir);
        {
            auto login = std::make_unique<Tloginfm>(main.get());
            login->Edit3->setText(QStringLiteral("127.0.0.1"));
            login->Edit1->setText(QStringLiteral("admin"));
            login->show();
            shots.save(login.get(), QStringLiteral("login"));
            login->Edit2->setText(qEnvironmentVariable("TARVEX_ADMIN_PASSWORD"));
            login->BitBtn1->click();
        }
        if (!db->LoginOk)
            throw Failure("the login failed: set TARVEX_ADMIN_PASSWORD to the password given to tarvex-setup");
        settle();
        run(main.get(), shots);
        out << shots.count() << " pictures\n";
        main->close();
        main.reset();
        db.reset();
        dbhouse = nullptr;
        GlobalSettings = nullptr;
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    return 0;
}
