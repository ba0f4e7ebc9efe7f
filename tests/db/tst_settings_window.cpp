// Other settings window: each control writes its key to the settings file.
#include "testdb.h"

#include "data/Global.h"
#include "data/dbware.h"
#include "maintenance/qtcs.h"
#include "widgets/dbgrid.h"
#include "platform/inifile.h"
#include "widgets/msgbox.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// The value as the settings file holds it (read afresh from disk).
QString onDisk(const QString &key)
{
    // A second TGlobal on the same path is used instead of GlobalSettings, because a value changed
    // only in memory would look saved when read through the live object.
    TGlobal fresh(GlobalSettings->IniFileName);
    return fresh.value(key);
}

// QVERIFY2 returns from this helper only. A missing field marks the test as failed, but the
// calling test runs on to its next line.
void set(QWidget &w, const char *name, const QString &text)
{
    auto *e = w.findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(e, name);
    e->setText(text);
}

// QAbstractButton::click() needs no mouse event, so the tests can press buttons of a window that
// was never shown. A disabled button would stay silent.
void click(QWidget &w, const char *name)
{
    auto *b = w.findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    b->click();  // hidden groups' buttons too
}
} // namespace

// Every test makes its DbFixture before the window. Locals are destroyed in reverse order, so the
// window goes first, while the fixture it works on still exists.
class TstSettingsWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void headerIsWrittenOnSaveOnly()
    {
        DbFixture fx;
        Msg::Recorder rec;
        // Set before the window is built, because the constructor fills Edit5 from the settings.
        GlobalSettings->setValue("s_gsmc", "旧公司");
        TFormqtcs w;
        QCOMPARE(w.findChild<QLineEdit *>("Edit5")->text(), QString("旧公司"));
        set(w, "Edit5", "新华水泥制品厂");
        set(w, "Edit6", "城东路1号");
        set(w, "Edit7", "0571-1234567");
        click(w, "BitBtn5");
        QCOMPARE(rec.texts(), QStringList{"保存成功！"});
        QCOMPARE(onDisk("s_gsmc"), QString("新华水泥制品厂"));
        QCOMPARE(onDisk("s_gsdz"), QString("城东路1号"));
        QCOMPARE(onDisk("s_gsdh"), QString("0571-1234567"));
        // empty values are stored too
        for (const char *e : {"Edit5", "Edit6", "Edit7"})
            set(w, e, "");
        // The first save left 新华水泥制品厂 on disk, so an empty value read back here shows that the old
        // one was replaced and not merely skipped.
        click(w, "BitBtn5");
        QCOMPARE(onDisk("s_gsmc"), QString(""));
        QCOMPARE(onDisk("s_gsdh"), QString(""));
        // edits without "保存" are not written
        set(w, "Edit5", "未保存");
        // Closing comes before the read, so a window that saved its fields on close would fail
        // here.
        w.close();
        QCOMPARE(onDisk("s_gsmc"), QString(""));
    }

    void printAfterSaveIsWrittenAtOnce()
    {
        DbFixture fx;
        Msg::Recorder rec;
        GlobalSettings->setValue("str_savedy", "是");
        TFormqtcs w;
        w.show();
        auto *box = w.findChild<QCheckBox *>("rbdy");
        QVERIFY(box->isChecked());
        QCOMPARE(onDisk("str_savedy"), QString("是"));  // the tick on opening wrote the file
        // The box starts ticked, so the first click must store 否 and the second 是 again, each
        // without a save button or a message.
        box->click();
        QCOMPARE(onDisk("str_savedy"), QString("否"));
        box->click();
        QCOMPARE(onDisk("str_savedy"), QString("是"));
        QVERIFY(rec.texts().isEmpty());
    }

    void hiddenGroups_data()
    {
        QTest::addColumn<QStringList>("edits");   // name=value pairs
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("keys");    // key=value pairs expected on disk
        QTest::newRow("points") << QStringList{"Edit1=10", "Edit2=20", "Edit3=30"} << "BitBtn1" << "设置成功"
                                << QStringList{"strjfz=10", "strjfz2=20", "strjfz3=30"};
        // Edit1=10 is valid by itself, yet strjfz is expected to stay 1: one empty field refuses
        // the whole group, and nothing of it is written.
        QTest::newRow("points empty") << QStringList{"Edit1=10", "Edit2=", "Edit3=30"} << "BitBtn1" << "不能为空！"
                                      << QStringList{"strjfz=1", "strjfz3=1"};
        QTest::newRow("points zero") << QStringList{"Edit1=0", "Edit2=2", "Edit3=3"} << "BitBtn1" << "不能为0！"
                                     << QStringList{"strjfz=1"};
        QTest::newRow("port") << QStringList{"Edit43=3"} << "BitBtn41" << "设置成功！" << QStringList{"icom=3"};
        QTest::newRow("port empty") << QStringList{"Edit43="} << "BitBtn41" << "串口不能为空！" << QStringList{"icom=1"};
        QTest::newRow("advertising") << QStringList{"Edit51=欢迎"} << "BitBtn44" << "设置成功！" << QStringList{"strdxgg=欢迎"};
        QTest::newRow("domain") << QStringList{"Edit36=works.example"} << "BitBtn37" << "保存成功！"
                                << QStringList{"strfsk=works.example"};
    }
    void hiddenGroups()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(QStringList, keys);
        DbFixture fx;
        // Puts the current settings on disk before the click, so the rows that are refused read
        // back the values from before it, such as icom=1.
        GlobalSettings->SaveSettings();
        Msg::Recorder rec;
        TFormqtcs w;
        // "Edit1=10" splits into the name Edit1 and the text 10. "Edit2=" gives an empty text,
        // which is how the rows for empty fields are made.
        for (const QString &e : edits)
            set(w, qPrintable(e.section('=', 0, 0)), e.section('=', 1));
        click(w, qPrintable(button));
        QCOMPARE(rec.texts(), QStringList{message});
        for (const QString &k : keys)
            QCOMPARE(onDisk(k.section('=', 0, 0)), k.section('=', 1));
    }

    void smsSwitch()
    {
        DbFixture fx;
        TFormqtcs w;
        auto *box = w.findChild<QCheckBox *>("cbb2");
        // The box must start unticked for this order to hold: the first click stores Y, the second
        // N.
        box->click();
        QCOMPARE(onDisk("strfdxr"), QString("Y"));
        box->click();
        QCOMPARE(onDisk("strfdxr"), QString("N"));
    }

    void warehouses()
    {
        DbFixture fx;
        Msg::Recorder rec;
        TFormqtcs w;
        click(w, "BitBtn3");
        QCOMPARE(rec.last(), QString("仓库名称不能为空！"));
        set(w, "Edit4", "一号仓库");
        click(w, "BitBtn3");
        QCOMPARE(fx.scalarBusiness("select count(*) from jf_ckb where ckmc='一号仓库'").toInt(), 1);
        QCOMPARE(w.findChild<QLineEdit *>("Edit4")->text(), QString());
        auto *grid = w.findChild<TDBGrid *>("DBGrid1");
        QCOMPARE(grid->dataSet()->recordCount(), 1);
        // This No serves one question only. The click below keeps the row, and the next click,
        // with no answer prepared, counts as Yes and deletes it.
        rec.answer(false);
        click(w, "BitBtn4");
        QCOMPARE(fx.scalarBusiness("select count(*) from jf_ckb").toInt(), 1);
        click(w, "BitBtn4");
        QCOMPARE(rec.last(), QString("您确定要删除选择的这条记录吗？"));
        QCOMPARE(rec.records().last().kind, Msg::Kind::Question);
        QCOMPARE(fx.scalarBusiness("select count(*) from jf_ckb").toInt(), 0);
        QCOMPARE(grid->dataSet()->recordCount(), 0);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstSettingsWindow)
#include "tst_settings_window.moc"
