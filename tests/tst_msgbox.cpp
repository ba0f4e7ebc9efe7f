// Message boxes: what the recorder sees of each kind, and the buttons and answers of both questions.
#include "modal.h"

#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>
#include <functional>

namespace {
// The data tables carry these as plain int, which needs no metatype. Error has no case of its own
// in showBox and is reached through the default branch.
enum Box { Show, Hint, Ask, Confirm, Error };

// Shows the box; true when it was answered Yes or OK.
bool showBox(int box)
{
    switch (box) {
    case Show: Msg::show(QStringLiteral("保存成功！")); return false;
    case Hint: Msg::hint(QStringLiteral("请输入名称！")); return false;
    case Ask: return Msg::ask(QStringLiteral("您确定要删除吗？"));
    case Confirm: return Msg::confirm(QStringLiteral("文件名已存在，是否覆盖"), QStringLiteral("提示"));
    default: Msg::error(QStringLiteral("数据库错误")); return false;
    }
}
} // namespace

// QTest::addColumn and QFETCH pass the kind through a QVariant, so the enum has to be known to the
// meta-type system before the first table uses it.
Q_DECLARE_METATYPE(Msg::Kind)

class TstMsgBox : public QObject {
    Q_OBJECT
private slots:
    void recorderTellsTheKinds_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<Msg::Kind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("question");
        const QString title = Msg::applicationTitle();
        QTest::newRow("plain") << int(Show) << Msg::Kind::Plain << title << false;
        QTest::newRow("hint") << int(Hint) << Msg::Kind::Hint << "提示" << false;
        QTest::newRow("yes/no") << int(Ask) << Msg::Kind::Question << "询问" << true;
        QTest::newRow("ok/cancel") << int(Confirm) << Msg::Kind::OkCancel << "提示" << true;
        QTest::newRow("error") << int(Error) << Msg::Kind::Error << title << false;
    }
    void recorderTellsTheKinds()
    {
        QFETCH(int, box);
        QFETCH(Msg::Kind, kind);
        QFETCH(QString, caption);
        QFETCH(bool, question);
        Msg::Recorder rec;
        // Both answers are queued before the two calls of showBox. A question returns false and
        // then true; a plain message returns false both times, so the second result must equal the
        // question column.
        rec.answer(false);
        rec.answer(true);
        const bool first = showBox(box);
        const bool second = showBox(box);
        QCOMPARE(rec.records().size(), 2);
        QCOMPARE(rec.records().first().kind, kind);
        QCOMPARE(rec.records().first().caption, caption);
        // only questions take the answers, in their order
        QCOMPARE(first, false);
        QCOMPARE(second, question);
    }

    // The hook's answers by kind: 6/7 for a Yes/No question, 1/2 for OK/Cancel.
    void hookAnswersByKind()
    {
        // The hook has to answer in the pair of the kind it is asked about: this one refuses with
        // mrCancel or mrNo, the next one agrees with mrOk or mrYes.
        Msg::setHook([](const Msg::Record &r) { return r.kind == Msg::Kind::OkCancel ? int(mrCancel) : int(mrNo); });
        QVERIFY(!Msg::confirm("覆盖？", "提示"));
        QVERIFY(!Msg::ask("删除？"));
        Msg::setHook([](const Msg::Record &r) { return r.kind == Msg::Kind::OkCancel ? int(mrOk) : int(mrYes); });
        QVERIFY(Msg::confirm("覆盖？", "提示"));
        QVERIFY(Msg::ask("删除？"));
        // The hook is static and would otherwise go on answering boxes in the tests that run after
        // this one.
        Msg::setHook({});
    }

    void questionsOnScreen_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("press");   // index into buttons
        QTest::addColumn<bool>("answer");
        const QStringList yesNo{"是(&Y)", "否(&N)"};
        const QStringList okCancel{"确定", "取消"};
        QTest::newRow("yes") << int(Ask) << yesNo << 0 << true;
        QTest::newRow("no") << int(Ask) << yesNo << 1 << false;
        QTest::newRow("ok") << int(Confirm) << okCancel << 0 << true;
        QTest::newRow("cancel") << int(Confirm) << okCancel << 1 << false;
    }
    void questionsOnScreen()
    {
        QFETCH(int, box);
        QFETCH(QStringList, buttons);
        QFETCH(int, press);
        QFETCH(bool, answer);
        QStringList shown;
        // The handler is registered first because showBox returns only once the box is answered.
        // It fills shown and clicks the button during that call.
        onNextModal<QMessageBox>([&](QMessageBox *m) {
            QAbstractButton *target = nullptr;
            for (QAbstractButton *b : m->buttons()) {
                shown << b->text();
                if (b->text() == buttons.value(press))
                    target = b;
            }
            QVERIFY(target);
            target->click();
        });
        QCOMPARE(showBox(box), answer);
        // The order of the buttons is left out of the comparison, as it can differ by platform
        // style. The expected list may be sorted only now: press was an index into its original
        // order, 0 for "是(&Y)".
        shown.sort();
        buttons.sort();
        QCOMPARE(shown, buttons);
    }
};

QTEST_MAIN(TstMsgBox)
#include "tst_msgbox.moc"
