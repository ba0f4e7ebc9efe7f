// Operators window and its dialogs, driven as a user would.
#include "modal.h"
#include "testdb.h"

#include "common/Dialog.h"
#include "data/dbware.h"
#include "data/passwordhash.h"
#include "operators/mmlr1fm.h"
#include "operators/operatorstore.h"
#include "operators/user.h"
#include "operators/xgxm.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {
// Types into a named line edit the way a user would. QVERIFY2 returns only from this helper, so a
// missing widget marks the test failed while the calling test function runs on.
void type(QWidget *parent, const char *name, const QString &text)
{
    auto *e = parent->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(e, name);
    e->clear();
    bool ascii = true;
    // One character above 127 sends the whole text through insert(); plain ASCII goes key by key,
    // so a validator can drop single characters.
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(e, text);
    else
        e->insert(text);  // key clicks carry Latin-1 only; insert() goes through the validator too
}

void click(QWidget *parent, const char *name)
{
    auto *b = parent->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Answers the password input dialog with a password ("确定") or with "取消" (empty text).
void answerPassword(const QString &password, bool ok = true)
{
    // Must be armed before the click that opens the dialog, because that click returns only once
    // the modal dialog has closed. The lambda captures by value since it runs after this function
    // has returned.
    onNextModal<TDialogfm>([password, ok](TDialogfm *d) {
        type(d, "Edit1", password);
        click(d, ok ? "BitBtn1" : "BitBtn2");
    });
}

// Leaves the window in adding mode with the three fields typed and nothing saved; the tests press
// BitBtn5 afterwards to save.
void fillNew(QWidget *w, const QString &code, const QString &name, const QString &id)
{
    click(w, "BitBtn1");
    type(w, "DBEdit1", code);
    type(w, "DBEdit2", name);
    type(w, "DBEdit3", id);
}

// Returns the stored password hash, not the password, so tests either pass it to
// PasswordHash::verify or compare it with an earlier reading.
QString pd(DbFixture &fx, const QString &code)
{
    return fx.scalarBusiness("select pd from userk where dm='" + code + "'").toString();
}
} // namespace

// Each test builds its own DbFixture, which starts with a single operator, admin; the expected
// record counts below include that row. The message recorder is created before the window is used,
// so that messages can be checked as lists of texts.
class TstOperatorsWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void addShowsNoPassword()
    {
        DbFixture fx;
        Msg::Recorder rec;
        Tuserfm w;
        w.show();
        fillNew(&w, "zs", "张三", "02");
        answerPassword("4321");
        click(&w, "BitBtn5");
        QVERIFY(rec.texts().isEmpty());
        QVERIFY(PasswordHash::verify("4321", pd(fx, "zs")));
        QCOMPARE(w.mode(), Tuserfm::Browse);
        auto *grid = w.findChild<TDBGrid *>("DBGrid1");
        // The admin row of the fixture plus the new zs.
        QCOMPARE(grid->dataSet()->recordCount(), 2);
        QCOMPARE(grid->columnCount(), 3);
        // An index of -1 means the grid's query does not carry the pd column at all, so no column
        // setting could bring the hash into view.
        QCOMPARE(grid->dataSet()->fieldIndex("pd"), -1);
        // Every cell is checked for both forms: the prefix of an Argon2 hash and the password as
        // it was typed.
        for (int r = 0; r < grid->dataSet()->recordCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                QVERIFY(!grid->cellText(r, c).contains("$argon2") && grid->cellText(r, c) != "4321");
        QCOMPARE(w.findChild<QLineEdit *>("DBEdit1")->text(), QString("zs"));
        QVERIFY(w.findChild<QLineEdit *>("DBEdit1")->isReadOnly());
    }

    void cancelledOrEmptyPasswordSavesNothing()
    {
        DbFixture fx;
        Msg::Recorder rec;
        Tuserfm w;
        w.show();
        fillNew(&w, "zs", "张三", "02");
        answerPassword("4321", false);
        click(&w, "BitBtn5");
        // The first cancel must leave the typed fields in place, since the next save below presses
        // BitBtn5 without filling them in again.
        QCOMPARE(fx.scalarBusiness("select count(*) from userk where dm='zs'").toInt(), 0);
        // an empty password is refused and the dialog stays until cancelled
        onNextModal<TDialogfm>([&rec](TDialogfm *d) {
            // Nothing has been typed into Edit1, so this confirms an empty password. Visibility
            // has to be checked before BitBtn2 closes the dialog.
            click(d, "BitBtn1");
            QVERIFY(d->isVisible());
            QCOMPARE(rec.last(), QString("密码不能为空！"));
            click(d, "BitBtn2");
        });
        click(&w, "BitBtn5");
        QCOMPARE(fx.scalarBusiness("select count(*) from userk where dm='zs'").toInt(), 0);
        // a modified operator whose save is cancelled keeps his password
        QVERIFY(OperatorStore::add({"ls", "李四", "03", "", 1}, "11") == OperatorStore::SaveResult::Ok);
        const QString before = pd(fx, "ls");
        // ls was written through the store while the window was already open, so FormShow is
        // called by hand before locate looks for the new row.
        w.FormShow();
        dbhouse->quserk->locate("dm", "ls");
        click(&w, "BitBtn2");
        type(&w, "DBEdit2", "李四四");
        answerPassword("99", false);
        click(&w, "BitBtn5");
        QCOMPARE(pd(fx, "ls"), before);
        // The name typed before the cancel must be dropped together with the password: the row
        // still says 李四, not 李四四.
        QCOMPARE(fx.scalarBusiness("select loginuser from userk where dm='ls'").toString(), QString("李四"));
    }

    void passwordBoxesTakeDigitsOnly()
    {
        DbFixture fx;
        TDialogfm d;
        // The letter, hyphen and dot are dropped as they are typed, leaving 12345678; the box
        // holds seven digits, so the final 8 is lost as well.
        type(&d, "Edit1", "1a2-3.45678");
        QCOMPARE(d.text(), QString("1234567"));
        Tmmlr1_fm m;
        for (const char *box : {"Edit1", "Edit2", "Edit3"}) {
            type(&m, box, "9x8");
            QCOMPARE(m.findChild<QLineEdit *>(box)->text(), QString("98"));
            QCOMPARE(m.findChild<QLineEdit *>(box)->echoMode(), QLineEdit::Password);
        }
    }

    // Each row breaks one rule and keeps the other fields acceptable, so the expected message can
    // come from that rule alone. For example, the rows with a taken code use the free ID 05.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << "" << "张三" << "02" << "请输入用户代号!";
        QTest::newRow("no name") << "zs" << "" << "02" << "请输入用户姓名!";
        QTest::newRow("no id") << "zs" << "张三" << "" << "请输入用户ID号!";
        QTest::newRow("short id") << "zs" << "张三" << "2" << "输入用户ID号长度应为2位!";
        // 01 belongs to the operator that comes with the fixture; the ls row inserted by the test
        // has 03.
        QTest::newRow("id taken") << "zs" << "张三" << "01" << "用户ID不能重复！";
        QTest::newRow("code taken") << "ls" << "张三" << "05" << "用户重复，请重新输入!";
        // Codes are compared without regard to case, so LS collides with the stored ls and, in the
        // next row, Admin with admin.
        QTest::newRow("code taken, other case") << "LS" << "张三" << "05" << "用户重复，请重新输入!";
        QTest::newRow("built-in code, other case") << "Admin" << "张三" << "05" << "用户重复，请重新输入!";
    }
    void saveRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(QString, message);
        DbFixture fx;
        fx.execBusiness("insert into userk(dm,loginuser,userid,yfjejx) values('ls','李四','03',1)");
        Msg::Recorder rec;
        Tuserfm w;
        w.show();
        fillNew(&w, code, name, id);
        bool asked = false;
        // The watcher is there to prove that no password is asked for when the fields are refused.
        // It should therefore never fire, and asked stays false.
        QPointer<QTimer> watcher = onNextModal<TDialogfm>([&asked](TDialogfm *d) { asked = true; d->reject(); });
        click(&w, "BitBtn5");
        // An unused watcher must not outlive the test row: it holds a reference to the local asked
        // and could catch a later dialog. QPointer makes the delete harmless if the timer is
        // already gone.
        delete watcher.data();
        // Comparing the whole list also proves that the check stops at the first refusal, with no
        // second message.
        QCOMPARE(rec.texts(), QStringList{message});
        QVERIFY(!asked);
        QCOMPARE(fx.scalarBusiness("select count(*) from userk").toInt(), 2);
        // The window stays in adding mode after a refusal, so the user can correct the field and
        // save again.
        QCOMPARE(w.mode(), Tuserfm::Adding);
    }

    // The save must go to the operator chosen when BitBtn2 was pressed, not to the grid's current
    // row. ls becomes ww with ID 05 while the grid already stands on zs.
    void modifySavesTheOperatorBeingModified()
    {
        DbFixture fx;
        QVERIFY(OperatorStore::add({"ls", "李四", "03", "", 1}, "11") == OperatorStore::SaveResult::Ok);
        QVERIFY(OperatorStore::add({"zs", "张三", "02", "", 1}, "22") == OperatorStore::SaveResult::Ok);
        Msg::Recorder rec;
        Tuserfm w;
        w.show();
        QVERIFY(dbhouse->quserk->locate("dm", "ls"));
        click(&w, "BitBtn2");
        QCOMPARE(w.mode(), Tuserfm::Modifying);
        type(&w, "DBEdit1", "ww");
        type(&w, "DBEdit3", "05");
        QVERIFY(dbhouse->quserk->locate("dm", "zs"));   // the grid moves on while modifying
        answerPassword("33");
        click(&w, "BitBtn5");
        QVERIFY(rec.texts().isEmpty());
        // The name was not touched, so finding 李四 under ww shows that the ls row itself was
        // renamed; the next count shows that no copy stayed behind.
        QCOMPARE(fx.scalarBusiness("select loginuser from userk where dm='ww'").toString(), QString("李四"));
        QCOMPARE(fx.scalarBusiness("select count(*) from userk where dm='ls'").toInt(), 0);
        // Had the save followed the grid, zs would now have ID 05 and the password 33.
        QCOMPARE(fx.scalarBusiness("select userid from userk where dm='zs'").toString(), QString("02"));
        QVERIFY(PasswordHash::verify("22", pd(fx, "zs")));
    }

    void modifyAdminRefused()
    {
        DbFixture fx;
        Msg::Recorder rec;
        Tuserfm w;
        w.show();
        // No locate is needed: admin is the only row, hence the current one.
        click(&w, "BitBtn2");
        QCOMPARE(rec.last(), QString("超级用户不能修改！"));
        QCOMPARE(w.mode(), Tuserfm::Browse);
    }

    void deleteWithRights()
    {
        DbFixture fx;
        QVERIFY(OperatorStore::add({"zs", "张三", "02", "", 1}, "11") == OperatorStore::SaveResult::Ok);
        // In yhqxb the column loginuser holds the operator's code, zs, whereas in userk the column
        // of the same name holds the person's name.
        fx.execBusiness("insert into yhqxb(loginuser,funcename,funccname) values('zs','N34','产品信息管理')");
        Msg::Recorder rec;
        Tuserfm w;
        w.show();
        QVERIFY(dbhouse->quserk->locate("dm", "zs"));
        // Declines one question only. The second click below has no prepared answer and is taken
        // as a yes, which deletes the operator.
        rec.answer(false);
        click(&w, "BitBtn3");
        QCOMPARE(fx.scalarBusiness("select count(*) from userk where dm='zs'").toInt(), 1);
        click(&w, "BitBtn3");
        QCOMPARE(rec.texts(), (QStringList{"您确定要删除该记录吗？!", "您确定要删除该记录吗？!"}));
        QCOMPARE(rec.records().first().kind, Msg::Kind::Question);
        QCOMPARE(rec.records().last().caption, QString("提示"));
        QCOMPARE(fx.scalarBusiness("select count(*) from userk where dm='zs'").toInt(), 0);
        // Deleting an operator must also take the rights stored under his code.
        QCOMPARE(fx.scalarBusiness("select count(*) from yhqxb where loginuser='zs'").toInt(), 0);
        // admin is refused after the question, the last operator before it
        fx.execBusiness("insert into userk(dm,loginuser,userid,yfjejx) values('ls','李四','03',1)");
        w.FormShow();
        QVERIFY(dbhouse->quserk->locate("dm", "admin"));
        rec.clear();
        click(&w, "BitBtn3");
        QCOMPARE(rec.texts(), (QStringList{"您确定要删除该记录吗？!", "超级用户，不能删除!"}));
        QCOMPARE(rec.records().first().kind, Msg::Kind::Question);
        // Now admin is the only operator left. The check for the last operator runs first, so
        // neither the question nor the admin refusal appears.
        fx.execBusiness("delete from userk where dm='ls'");
        w.FormShow();
        rec.clear();
        click(&w, "BitBtn3");
        QCOMPARE(rec.texts(), QStringList{"系统至少要有一条用户登录记录!"});
    }

    void passwordChangeAndCancel()
    {
        DbFixture fx;
        QVERIFY(OperatorStore::add({"zs", "张三", "02", "", 1}, "11") == OperatorStore::SaveResult::Ok);
        Msg::Recorder rec;
        Tuserfm w;
        w.show();
        QVERIFY(dbhouse->quserk->locate("dm", "zs"));
        const QString before = pd(fx, "zs");
        // the close box changes nothing
        onNextModal<Tmmlr1_fm>([](Tmmlr1_fm *d) { d->reject(); });
        click(&w, "BitBtn6");
        QVERIFY(rec.texts().isEmpty());
        QCOMPARE(pd(fx, "zs"), before);
        // a wrong old password changes nothing
        onNextModal<Tmmlr1_fm>([](Tmmlr1_fm *d) {
            type(d, "Edit1", "12");
            type(d, "Edit2", "77");
            type(d, "Edit3", "77");
            // Nothing after this click closes the dialog, so BitBtn1 has to end it even with a
            // wrong old password; otherwise the click on BitBtn6 would not return.
            click(d, "BitBtn1");
        });
        click(&w, "BitBtn6");
        QCOMPARE(rec.last(), QString("原密码输入不对！"));
        QCOMPARE(pd(fx, "zs"), before);
        // a confirmation that differs keeps the dialog open
        onNextModal<Tmmlr1_fm>([&rec](Tmmlr1_fm *d) {
            type(d, "Edit1", "11");
            type(d, "Edit2", "77");
            type(d, "Edit3", "78");
            click(d, "BitBtn1");
            QCOMPARE(rec.last(), QString("新密码与确认密码不相符,请重输！"));
            // Only the confirmation is typed again, so the old and new passwords must have
            // survived the refusal for the second try to succeed.
            type(d, "Edit3", "77");
            click(d, "BitBtn1");
        });
        click(&w, "BitBtn6");
        QCOMPARE(rec.last(), QString("密码成功更改！"));
        QVERIFY(PasswordHash::verify("77", pd(fx, "zs")));
        // Both passwords pass through fields of the shared data module, which must be empty again
        // once the change is done.
        QVERIFY(dbhouse->PasswordOld.isEmpty() && dbhouse->PasswordNew.isEmpty());
    }

    void renameThroughDialog()
    {
        DbFixture fx;
        QVERIFY(OperatorStore::add({"zs", "张三", "02", "", 1}, "11") == OperatorStore::SaveResult::Ok);
        Msg::Recorder rec;
        Tuserfm w;
        w.show();
        QVERIFY(dbhouse->quserk->locate("dm", "zs"));
        onNextModal<TFormxgxm>([](TFormxgxm *d) {
            // The dialog opens with the code of the grid's current row already filled in, which is
            // why locate comes first.
            QCOMPARE(d->Edit1->text(), QString("zs"));
            type(d, "Edit2", "张三丰");
            click(d, "BitBtn1");
        });
        click(&w, "BitBtn8");
        QCOMPARE(fx.scalarBusiness("select loginuser from userk where dm='zs'").toString(), QString("张三丰"));
        // The window has to show the new name right after the dialog closes, without a call to
        // FormShow.
        QCOMPARE(w.findChild<QLineEdit *>("DBEdit2")->text(), QString("张三丰"));
        onNextModal<TFormxgxm>([](TFormxgxm *d) {
            // Text is typed before cancelling so that a save by mistake would show up as the name
            // x.
            type(d, "Edit2", "x");
            click(d, "BitBtn2");
        });
        click(&w, "BitBtn8");
        QCOMPARE(fx.scalarBusiness("select loginuser from userk where dm='zs'").toString(), QString("张三丰"));
    }
};

QTEST_MAIN(TstOperatorsWindow)
#include "tst_operators_window.moc"
