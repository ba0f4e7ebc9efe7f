// A new register row whose drawn code another workstation took meanwhile: the dialog drew
// the code at its reset, another workstation stored a row under it, then the operator
// saves. The other row stays as it was; the new row is stored once, under the next free
// code, and the operator is not asked whether to overwrite (the answer would be yes).
#include "suite.h"
#include "testdb.h"

#include "data/dbware.h"
#include "masterdata/registers/xzkhzl.h"
#include "masterdata/registers/xzyhp.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

struct Case {
    const char *name;
    QString table, code, nameColumn;   // the register table, its code and name columns
    QString otherRow;                  // the other workstation's insert; :code is the drawn code
    // Opens the dialog for a new row; returns it with its code edit.
    std::function<std::pair<std::shared_ptr<QWidget>, QLineEdit *>()> open;
    // Types the new row's name (and what else the save needs) and clicks save.
    std::function<void(QWidget *, const QString &name)> save;
};

const QList<Case> &cases()
{
    static const QList<Case> list{
        {"customer", "s_khmcb", "khbh", "khmc", "insert into s_khmcb(khbh,khmc,ye,zczje) values(:code,'乙的客户',5,0)",
         [] {
             auto d = std::make_shared<TFormxzkhzl>();
             d->ini->click();
             return std::make_pair(std::static_pointer_cast<QWidget>(d), d->Edit2);
         },
         [](QWidget *w, const QString &name) {
             auto *d = static_cast<TFormxzkhzl *>(w);
             d->Edit1->setText(name);
             QTest::mouseClick(d->findChild<QPushButton *>("spSkinButton4"), Qt::LeftButton);
         }},
        {"product", "s_yhpmcb", "yhbh", "yhmc", "insert into s_yhpmcb(yhbh,yhmc) values(:code,'乙的产品')",
         [] {
             auto d = std::make_shared<TFormxzyhp>();
             d->ini->click();
             return std::make_pair(std::static_pointer_cast<QWidget>(d), d->Edit1);
         },
         [](QWidget *w, const QString &name) {
             auto *d = static_cast<TFormxzyhp *>(w);
             d->Edit2->setText(name);
             d->Edit3->setText("240*115*53");
             d->cbdw->setEditText("块");
             QTest::mouseClick(d->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
         }},
    };
    return list;
}

} // namespace

class TstDrawnCodes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void codeTakenMeanwhile_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }

    void codeTakenMeanwhile()
    {
        QFETCH(int, index);
        const Case &c = cases()[index];
        DbFixture fx;
        Msg::Recorder rec;
        rec.setDefaultAnswer(true);
        auto [dialog, codeEdit] = c.open();
        const QString drawn = codeEdit->text();
        QVERIFY(!drawn.isEmpty());
        QString other = c.otherRow;
        fx.execBusiness(other.replace(":code", "'" + drawn + "'"));
        const QString before = rows(fx, QStringLiteral("select * from %1 where %2='%3'").arg(c.table, c.code, drawn)).join(';');
        c.save(dialog.get(), QStringLiteral("甲的新行"));

        QStringList findings;
        for (const Msg::Record &r : rec.records())
            if (r.kind == Msg::Kind::Question)
                findings << QStringLiteral("the operator was asked: %1").arg(r.text);
        const QString after = rows(fx, QStringLiteral("select * from %1 where %2='%3'").arg(c.table, c.code, drawn)).join(';');
        if (after != before)
            findings << QStringLiteral("the other workstation's row %1 was replaced: [%2] is now [%3]").arg(drawn, before, after);
        const QStringList mine = rows(fx, QStringLiteral("select %1 from %2 where %3='甲的新行'").arg(c.code, c.table, c.nameColumn));
        if (mine.size() != 1 || mine.value(0) == drawn)
            findings << QStringLiteral("the new row is stored under [%1], not once under a code of its own (told: %2)")
                            .arg(mine.join(", "), rec.texts().join(" / "));
        QCOMPARE(Suite::report(QString::fromLatin1(c.name), findings), 0);
    }
};

QTEST_MAIN(TstDrawnCodes)
#include "tst_drawncodes.moc"
