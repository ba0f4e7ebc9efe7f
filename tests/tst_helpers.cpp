// Rounding, amounts in capitals, number texts, key filters and pinyin initials.
#include "common/capitals.h"
#include "common/keyfilters.h"
#include "common/numbertext.h"
#include "common/pinyin.h"
#include "common/pinyin_table.h"
#include "common/rounding.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/numformat.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

// Runs the small converters for amounts, typed numbers, dates, key input and pinyin against fixed
// inputs and expected results. Most tests come in pairs: a slot ending in _data fills a table, and
// Qt Test calls its partner once for each row, which fetches the columns by name. The class has no
// fields and the tests make their own values and widgets, so no test depends on another having
// run. Converters refuse input by throwing ConvertError, the key filters by clearing the
// character, and the pinyin functions by giving an empty text.
class TstHelpers : public QObject {
    Q_OBJECT
private slots:
    // An exact tie goes to the even neighbour: 0.125 becomes 0.12 but 0.375 becomes 0.38. The
    // value as stored decides, not as written: 2.675 is held as slightly less than that, so it is
    // no tie and gives 2.67.
    void roundToDigits_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.125") << 2 << 0.125 << 0.12;
        QTest::newRow("0.375") << 2 << 0.375 << 0.38;
        QTest::newRow("2.5 whole") << 0 << 2.5 << 2.0;
        QTest::newRow("3.5 whole") << 0 << 3.5 << 4.0;
        QTest::newRow("2.675 stored below") << 2 << 2.675 << 2.67;
        QTest::newRow("12.3456") << 2 << 12.3456 << 12.35;
        QTest::newRow("-0.125") << 2 << -0.125 << -0.12;
        QTest::newRow("-2.5 whole") << 0 << -2.5 << -2.0;
        // A negative digit count works like 0 and does not round to thousands: 7.5 is a tie
        // between 7 and 8 and goes to the even 8.
        QTest::newRow("negative n") << -3 << 7.5 << 8.0;
        QTest::newRow("1.005 stored below") << 2 << 1.005 << 1.0;
        // The sum is stored as about 0.30000000000000004, and rounding has to remove that tail.
        QTest::newRow("quantity sum") << 2 << 0.1 + 0.2 << 0.3;
        QTest::newRow("three decimals") << 3 << 1.0005 << 1.0;
        QTest::newRow("large n") << 12 << 0.1 << 0.1;
        // A double of this size has no fraction digits, so rounding must hand it back unchanged.
        QTest::newRow("huge value") << 2 << 1e300 << 1e300;
    }

    void roundToDigits()
    {
        QFETCH(int, n);
        QFETCH(double, x);
        QFETCH(double, expected);
        QCOMPARE(RoundToDigits(n, x), expected);   // exact: the nearest double to the written decimal
    }

    // Zeros inside the number are written as one 零, as in 1010 or 100010000, while zeros at the
    // end of the integer part are left out. An amount without 分 ends in 整. An integer part of zero
    // writes no digit but keeps 元, so 0.5 reads 元伍角整.
    void capitals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The amount text serves as the row's name too, so a failure report shows the input
        // itself.
        const auto row = [](const char *t, const char *e) { QTest::newRow(t) << QString::fromUtf8(t) << QString::fromUtf8(e); };
        row("1234.56", "壹仟贰佰叁拾肆元伍角陆分");
        // A missing 角 before a 分 is filled with 零; in 10.50 the missing 分 is closed with 整
        // instead.
        row("10.05", "壹拾元零伍分");
        row("10.50", "壹拾元伍角整");
        row("1010", "壹仟零壹拾元整");
        row("105000", "壹拾万零伍仟元整");
        row("100000", "壹拾万元整");
        // The 万 group is all zeros here, so its unit is dropped and 亿 is followed directly by 元.
        row("200000000", "贰亿元整");
        row("100010000", "壹亿零壹万元整");
        row("0.5", "元伍角整");
        row("3000.07", "叁仟元零柒分");
        // Empty text differs from "0": it loses even the 元 and leaves only 整.
        row("", "整");
        row("0", "元整");
        row("0.00", "元整");
        row("0.01", "元零壹分");
        row("1.05", "壹元零伍分");
        row("1.10", "壹元壹角整");
        row("1234.5", "壹仟贰佰叁拾肆元伍角整");
        row("999999999.99", "玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
        // Outside the written form.
        row("-12.5", "负壹拾贰元伍角整");
        row("007", "柒元整");
        // More than two decimals are rounded before the digits are written, and the carry can
        // reach the integer part: 9.999 becomes 10.00 and is written as ten.
        row("12.345", "壹拾贰元叁角伍分");
        row("9.999", "壹拾元整");
        row(" 8 ", "捌元整");
        row("1E3", "壹仟元整");
        row("1000000000", "壹拾亿元整");
        row("1005000000", "壹拾亿零伍佰万元整");
        row("-0", "元整");
    }

    void capitals()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(AmountToChineseCapitals(text), expected);
    }

    // Letters are refused, and so is a number of thirteen integer digits.
    void capitalsRefuseWhatIsNoAmount()
    {
        QVERIFY_THROWS_EXCEPTION(ConvertError, AmountToChineseCapitals("abc"));
        QVERIFY_THROWS_EXCEPTION(ConvertError, AmountToChineseCapitals("1234567890123"));
    }

    // Integer units are indexed from the ones place leftwards: 0 is 元, 4 is 万, and 5 starts over
    // with 拾 for the tens of 万. Fraction units run the other way, from the point to the right. A
    // character that is no digit gives an empty text.
    void capitalLookups()
    {
        QCOMPARE(ChineseDigit('7'), QString::fromUtf8("柒"));
        QCOMPARE(ChineseDigit('x'), QString());
        QCOMPARE(ChineseIntegerUnit(0), QString::fromUtf8("元"));
        QCOMPARE(ChineseIntegerUnit(4), QString::fromUtf8("万"));
        QCOMPARE(ChineseIntegerUnit(5), QString::fromUtf8("拾"));
        QCOMPARE(ChineseIntegerUnit(8), QString::fromUtf8("亿"));
        QCOMPARE(ChineseFractionUnit(0), QString::fromUtf8("角"));
        QCOMPARE(ChineseFractionUnit(1), QString::fromUtf8("分"));
    }

    // The general form keeps up to 15 significant digits, which hides the tail of 0.1 + 0.2, and
    // it has no thousands separators. The two-decimal form rounds the stored value, so 2.675 reads
    // 2.675 in one and 2.67 in the other.
    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("fixed2");
        QTest::newRow("1234.5") << 1234.5 << "1234.5" << "1234.50";
        QTest::newRow("zero") << 0.0 << "0" << "0.00";
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.3" << "0.30";
        QTest::newRow("no separator") << 1234567.0 << "1234567" << "1234567.00";
        QTest::newRow("15 digits") << 123456789012.345 << "123456789012.345" << "123456789012.35";
        QTest::newRow("negative") << -2.5 << "-2.5" << "-2.50";
        QTest::newRow("2.675") << 2.675 << "2.675" << "2.67";
        // A very small value switches the general form to an exponent without padding zeros, while
        // the fixed form shows plain zero.
        QTest::newRow("tiny") << 0.00001 << "1E-5" << "0.00";
        // A negative value that rounds to zero loses its minus sign in the fixed form.
        QTest::newRow("small negative") << -0.001 << "-0.001" << "0.00";
    }

    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, general);
        QFETCH(QString, fixed2);
        QCOMPARE(FormatGeneral(value), general);
        QCOMPARE(FormatFixed2(value), fixed2);
    }

    // What every save accepts as a number, and the refusals the operator reads.
    void numberConverter_data()
    {
        // The value column is a QVariant so that typed texts, stored doubles and NULL go through
        // the same reader.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("fault");   // NumberText::Fault
        QTest::addColumn<double>("number");
        const int ok = int(NumberText::Fault::None), no = int(NumberText::Fault::NotANumber),
                  big = int(NumberText::Fault::TooManyDigits);
        QTest::newRow("text") << QVariant("2.5") << ok << 2.5;
        QTest::newRow("blanks around") << QVariant(" -3 ") << ok << -3.0;
        QTest::newRow("exponent") << QVariant("1E3") << ok << 1000.0;
        // A field left blank and a database NULL both count as 0 and are not refused.
        QTest::newRow("empty text reads 0") << QVariant("") << ok << 0.0;
        QTest::newRow("NULL reads 0") << QVariant() << ok << 0.0;
        // The limit concerns the integer part alone: twelve digits pass whatever the decimals, and
        // 1000000000000 is the first whole number refused.
        QTest::newRow("twelve integer digits") << QVariant("999999999999.99") << ok << 999999999999.99;
        QTest::newRow("stored number") << QVariant(7.25) << ok << 7.25;
        QTest::newRow("inf") << QVariant("inf") << no << 0.0;
        QTest::newRow("INF") << QVariant("INF") << no << 0.0;
        QTest::newRow("-infinity") << QVariant("-infinity") << no << 0.0;
        QTest::newRow("nan") << QVariant("nan") << no << 0.0;
        // Values that are doubles already are checked like typed ones, so infinity, NaN and -1E13
        // can't slip through by their type.
        QTest::newRow("stored infinity") << QVariant(qInf()) << no << 0.0;
        QTest::newRow("stored nan") << QVariant(qQNaN()) << no << 0.0;
        QTest::newRow("hexadecimal") << QVariant("0x10") << no << 0.0;
        QTest::newRow("comma") << QVariant("1,5") << no << 0.0;
        QTest::newRow("letters") << QVariant("4x") << no << 0.0;
        QTest::newRow("full-width digit") << QVariant(QString::fromUtf8("１")) << no << 0.0;
        QTest::newRow("thirteen integer digits") << QVariant("1000000000000") << big << 0.0;
        QTest::newRow("1E20") << QVariant("1E20") << big << 0.0;
        QTest::newRow("stored -1E13") << QVariant(-1e13) << big << 0.0;
    }
    void numberConverter()
    {
        QFETCH(QVariant, value);
        QFETCH(int, fault);
        QFETCH(double, number);
        // No accepted row has the value -1, so a reader that reports success without storing a
        // number is noticed.
        double v = -1;
        QCOMPARE(int(NumberText::read(value, &v)), fault);
        if (fault == int(NumberText::Fault::None)) {
            QCOMPARE(v, number);
            QCOMPARE(NumberText::convert(value, "数量"), number);
        } else {
            QCOMPARE(v, -1.0);   // a refused value is not read
            // The refusal must come as a ConvertError; if the call returns normally, QFAIL ends
            // the test.
            try {
                NumberText::convert(value, QString::fromUtf8("第 2 行的数量"));
                QFAIL("accepted");
            } catch (const ConvertError &e) {
                const QString text = QString::fromUtf8(e.what());
                // The message opens with the caller's caption and the refused value in Chinese
                // quotation marks. For the comma row that is 第 2 行的数量“1,5”.
                QVERIFY2(text.startsWith(QString::fromUtf8("第 2 行的数量“") + NumberText::shownText(value) + QString::fromUtf8("”")),
                         qPrintable(text));
                QVERIFY(text.endsWith(QString::fromUtf8("！")));
                // The two faults need different words: one names the limit of 12 digits, the other
                // says that the text is no valid number.
                QVERIFY(text.contains(fault == int(NumberText::Fault::TooManyDigits) ? QString::fromUtf8("12位")
                                                                                     : QString::fromUtf8("不是有效的数字")));
            }
        }
    }

    // One reader of typed dates: what it takes, what it refuses and with which message.
    void dateTexts_data()
    {
        // The type of the expected value carries meaning: a QDate where only a date was typed, a
        // QDateTime where a time followed, and an invalid QVariant for a refusal.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("read");   // invalid: refused
        QTest::newRow("canonical") << "2024-03-05" << QVariant(QDate(2024, 3, 5));
        QTest::newRow("one-digit month and day") << "2024-3-5" << QVariant(QDate(2024, 3, 5));
        QTest::newRow("blanks around") << " 2024-03-05 " << QVariant(QDate(2024, 3, 5));
        QTest::newRow("leap day") << "2024-02-29" << QVariant(QDate(2024, 2, 29));
        // The hour may have a single digit, and missing seconds count as 0.
        QTest::newRow("with time") << "2024-03-05 8:07" << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 7)));
        QTest::newRow("with seconds") << "2024-03-05 18:07:09"
                                      << QVariant(QDateTime(QDate(2024, 3, 5), QTime(18, 7, 9)));
        QTest::newRow("empty") << "" << QVariant();
        // The form is right here but the calendar has no such day, so checking the pattern alone
        // would not be enough.
        QTest::newRow("30 February") << "2026-02-30" << QVariant();
        QTest::newRow("month 13") << "2024-13-05" << QVariant();
        QTest::newRow("slashes") << "2024/03/05" << QVariant();
        QTest::newRow("two-digit year") << "24-03-05" << QVariant();
        QTest::newRow("full-width digits") << QString::fromUtf8("２０２４-03-05") << QVariant();
        QTest::newRow("hour 25") << "2024-03-05 25:00" << QVariant();
        QTest::newRow("trailing text") << "2024-03-05x" << QVariant();
    }

    void dateTexts()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, read);
        QCOMPARE(DateTimeFromText(text), read);
        // False both for refused texts and for a date with a time. The two date-only functions
        // must then answer no and a null QDate, even though "2024-03-05 8:07" can be read as a
        // date and time.
        const bool dateOnly = read.typeId() == QMetaType::QDate;
        QCOMPARE(IsDateText(text), dateOnly);
        QCOMPARE(DateFromText(text), dateOnly ? read.toDate() : QDate());
        // Rows that can be read end here; the message checks below are for refused texts only.
        if (read.isValid()) {
            QCOMPARE(ParseDateTimeText(text, DateUse::Save), read);
            return;
        }
        // A query reports the conversion's own text, a save its format hint.
        auto messageOf = [&](DateUse use) {
            // If nothing is thrown, the result is an empty text, which matches neither expected
            // message.
            try {
                ParseDateTimeText(text, use);
            } catch (const ConvertError &e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        };
        // The query message quotes the text as it was typed, blanks and full-width digits
        // included; an empty text gives just the two quotes.
        QCOMPARE(messageOf(DateUse::Query), QStringLiteral("'%1' is not a valid date and time").arg(text));
        QCOMPARE(messageOf(DateUse::Save), QStringLiteral("日期格式不正确，请按“年-月-日”输入！"));
        QVERIFY_THROWS_EXCEPTION(ConvertError, ParseDateText(text));
    }

    // Both filters pass digits, the point and backspace. The numeric one also passes the minus
    // sign and escape, and neither passes enter.
    void keyRoutines_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("decimalPasses");
        QTest::addColumn<QString>("numericPasses");
        QTest::newRow("digits") << "0123456789" << "0123456789" << "0123456789";
        QTest::newRow("point and minus") << ".-" << "." << ".-";
        QTest::newRow("backspace") << "\b" << "\b" << "\b";
        QTest::newRow("escape") << "\x1b" << "" << "\x1b";
        QTest::newRow("enter") << "\r" << "" << "";
        QTest::newRow("letters and signs") << "aZ+ ,e" << "" << "";
    }

    void keyRoutines()
    {
        QFETCH(QString, keys);
        QFETCH(QString, decimalPasses);
        QFETCH(QString, numericPasses);
        QString dec, num;
        for (QChar c : keys) {
            // A filter changes its argument, setting it to null when it refuses the key, so each
            // one gets a fresh copy of the character.
            QChar k = c;
            FilterDecimalKey(k);
            if (!k.isNull()) {
                // A key that passes must come through unchanged, not replaced by another
                // character.
                QCOMPARE(k, c);
                dec += k;
            }
            k = c;
            FilterNumericKey(k);
            if (!k.isNull()) {
                QCOMPARE(k, c);
                num += k;
            }
        }
        QCOMPARE(dec, decimalPasses);
        QCOMPARE(num, numericPasses);
    }

    void keyFiltersOnEdits()
    {
        QLineEdit decimal, numeric;
        InstallDecimalKeyFilter(&decimal);
        InstallNumericKeyFilter(&numeric);
        // The a, the minus and the x are dropped one by one as they are typed, and the rest is
        // entered as usual.
        QTest::keyClicks(&decimal, "1a2.-3.x");
        QCOMPARE(decimal.text(), QString("12.3."));   // several points are not refused
        // A minus is accepted at any place, since the filter judges single keys and not the number
        // they form.
        QTest::keyClicks(&numeric, "-1a2.-3");
        QCOMPARE(numeric.text(), QString("-12.-3"));
        QTest::keyClick(&numeric, Qt::Key_Backspace);
        QCOMPARE(numeric.text(), QString("-12.-"));
        // Left puts the cursor before the last minus, so Delete removes that minus.
        QTest::keyClick(&numeric, Qt::Key_Left);       // keys without a character pass
        QTest::keyClick(&numeric, Qt::Key_Delete);
        QCOMPARE(numeric.text(), QString("-12."));
        // X11 gives Delete the character DEL: it deletes all the same.
        numeric.setText("123");
        // With the cursor after the 1, Delete takes away the 2. The release event sent after the
        // press must not delete the 3 too.
        numeric.setCursorPosition(1);
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent del(t, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
            QApplication::sendEvent(&numeric, &del);
        }
        QCOMPARE(numeric.text(), QString("13"));

        // Enter is swallowed: returnPressed does not fire.
        int returns = 0;
        connect(&decimal, &QLineEdit::returnPressed, this, [&] { ++returns; });
        QTest::keyClick(&decimal, Qt::Key_Return);
        QCOMPARE(returns, 0);

        // A window's own Enter handler, installed after the filter, still sees Enter first.
        struct EnterWatcher : QObject {
            int seen = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Return)
                    ++seen;
                // False lets the event go on to the key filter, which is why returnPressed still
                // does not fire below.
                return false;
            }
        } watcher;
        decimal.installEventFilter(&watcher);
        QTest::keyClick(&decimal, Qt::Key_Return);
        QCOMPARE(watcher.seen, 1);
        QCOMPARE(returns, 0);
        decimal.removeEventFilter(&watcher);

        // Text committed by an input method counts as typed.
        numeric.clear();
        QInputMethodEvent ime;
        // Only the ASCII 2 and the minus remain: the full-width １ is no digit to the filter, and 三
        // is a letter.
        ime.setCommitString(QString::fromUtf8("１2三-"));
        QApplication::sendEvent(&numeric, &ime);
        QCOMPARE(numeric.text(), QString("2-"));

        // Pasted text is not filtered.
        decimal.clear();
        decimal.insert("ab-1");
        QCOMPARE(decimal.text(), QString("ab-1"));
        // The letter A alone would be refused, as the first typing showed; together with Ctrl it
        // is a shortcut and must reach the edit.
        QTest::keyClick(&decimal, Qt::Key_A, Qt::ControlModifier);   // select all passes
        QCOMPARE(decimal.selectedText(), QString("ab-1"));
    }

    // Tab leaves a filtered box for the next one, as from any other box.
    void tabLeavesAFilteredEdit()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The boxes are children of the window and are deleted with it. The order in which they
        // are created is also their tab order.
        auto *numeric = new QLineEdit(&window);
        auto *next = new QLineEdit(&window);
        layout->addWidget(numeric);
        layout->addWidget(next);
        InstallNumericKeyFilter(numeric);
        window.show();
        QApplication::setActiveWindow(&window);
        // focusWidget gives null while no window of the application is active, so the focus checks
        // have to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        numeric->setFocus();
        QTest::keyClick(numeric, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
        // Going back lands in the filtered box again, so it can be entered as well as left by
        // keyboard.
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), numeric);
    }

    // Many of these characters have more than one reading, and the rows fix the one that the table
    // gives: 长 is zhang and not chang. The ü of 绿 is written as v. 〇 takes two bytes in GBK but
    // has no reading, so an empty text is expected.
    void pinyinTellingRows_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("reading");
        const char *rows[][2] = {
            {"长", "zhang"}, {"重", "zhong"}, {"行", "hang"}, {"曾", "ceng"}, {"朝", "chao"},
            {"传", "chuan"}, {"藏", "cang"}, {"查", "cha"}, {"仇", "chou"}, {"参", "can"},
            {"解", "jie"}, {"给", "gei"}, {"会", "hui"}, {"厦", "sha"}, {"省", "sheng"},
            {"石", "shi"}, {"调", "tiao"}, {"便", "bian"}, {"单", "dan"}, {"乐", "le"},
            {"区", "qu"}, {"翟", "zhai"}, {"砖", "zhuan"}, {"〇", ""}, {"张", "zhang"},
            {"三", "san"}, {"绿", "lv"},
        };
        for (auto &r : rows)
            QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]);
    }

    void pinyinTellingRows()
    {
        QFETCH(QString, character);
        QFETCH(QString, reading);
        const QByteArray gbk = ToGbk(character);
        // The byte functions below are told to read exactly one two-byte character.
        QCOMPARE(gbk.size(), 2);
        QCOMPARE(GetPinyin(gbk.constData(), 2), reading);
        // The initial is the first letter of the full reading, and empty where the reading is
        // empty. The same must hold when starting from the Unicode text.
        QCOMPARE(GetPinyinInitial(gbk.constData(), 2), reading.left(1));
        QCOMPARE(PinyinInitials(character), reading.left(1));
    }

    // Chinese characters give the first letter of their reading, and ASCII characters are either
    // kept as they are, case included, or dropped.
    void pinyinInitials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *t, const char *e) {
            QTest::newRow(name) << QString::fromUtf8(t) << QString::fromUtf8(e);
        };
        row("name", "张三", "zs");
        row("zhang sha", "长沙", "zs");
        row("ascii kept", "A型砖2", "Axz2");
        row("space", "李 四", "ls");
        // The underscore, the comma and the slash vanish without leaving a gap, like the space
        // above.
        row("separators", "李_四,王/五", "lsww");
        row("other dropped ascii", "'=\\;`{|}~", "");
        row("kept ascii", "!\"#$%&()*+-.:<>?@[]^", "!\"#$%&()*+-.:<>?@[]^");
        row("full width", "ＡＢ１", "AB1");
        // Full-width signs are treated as their ASCII counterparts: brackets stay, while the comma
        // and the underscore are dropped as in the row of separators.
        row("full width others", "（ａ）［］，＿", "(a)[]");
        row("circled", "①号", "1h");
        // A number sign gives only its first digit, so twelve becomes 1 and twenty becomes 2.
        row("parenthesised twelve", "⑿", "1");
        row("full stop twenty", "⒛", "2");
        // The signs stand for 1, 10 and 12, and each gives its leading 1.
        row("roman", "ⅰⅩⅫ", "111");
        row("chinese numeral", "㈤", "5");
        // Greek letters of either case give the first Latin letter of their name: alpha, beta,
        // theta, omega, phi.
        row("greek", "ΑβΘωΦ", "abtop");
        row("other symbol rows", "、※→ā", "");
        // A character that GBK can't express adds nothing, and the text after it is still read.
        row("not in GBK", "😀张", "z");
        // 重 gives z because its fixed reading is zhong, although the city's name is spoken with
        // chong.
        row("company", "重庆建材有限公司", "zqjcyxgs");
        row("empty", "", "");
    }

    void pinyinInitials()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PinyinInitials(text), expected);
    }

    void pinyinBytes()
    {
        // A lone byte above 128 at the end gives nothing.
        QCOMPARE(PinyinInitialsGbk(QByteArray("A\xd5", 2)), QString("A"));
        // 0x80 starts no pair, so it is passed alone and the B after it survives. The literal is
        // split because a hex escape would otherwise take the B as another of its digits.
        QCOMPARE(PinyinInitialsGbk(QByteArray("\x80" "B", 2)), QString("B"));
        // A second byte below 0x40: the first byte alone, which gives nothing; both are passed.
        QCOMPARE(PinyinInitialsGbk(QByteArray("\xd5" "1x", 3)), QString("x"));
        // 0xFF lies outside the reading index.
        QCOMPARE(PinyinInitialsGbk(QByteArray("\xff\xa1" "\xd5\xc5", 4)), QString("z"));
        QCOMPARE(GetPinyin("\xd5\xc5", 2), QString("zhang"));
        QCOMPARE(GetPinyin("a", 1), QString("a"));
        QCOMPARE(GetPinyin("_", 1), QString());
        // A null pointer with length 0 is a valid call and gives an empty text.
        QCOMPARE(GetPinyin(nullptr, 0), QString());
    }

    // Walks all 126 * 191 = 24066 byte pairs of the index and makes sure that the characters of
    // GB2312 have a reading.
    void readingTableCoversGb2312()
    {
        int missing = 0, withReading = 0;
        for (int b1 = 0x81; b1 <= 0xFE; ++b1)
            for (int b2 = 0x40; b2 <= 0xFE; ++b2) {
                const char c[2] = {char(b1), char(b2)};
                // The table is one flat array with a row for each first byte from 0x81 and a
                // column for each second byte from 0x40. An entry of 0 means no reading.
                const bool has = PinyinTable::Index[(b1 - 0x81) * PinyinTable::Columns + (b2 - 0x40)] != 0;
                withReading += has;
                // The Chinese characters of GB2312 have first bytes B0 to F7 and second bytes from
                // A1. Row D7 ends at F9, so its last five places are not expected to have a
                // reading.
                const bool gb2312 = b1 >= 0xB0 && b1 <= 0xF7 && b2 >= 0xA1
                    && (b1 != 0xD7 || b2 <= 0xF9);
                // This goes through GetPinyin and not the index, so the lookup itself is tested
                // along with the table.
                if (gb2312 && GetPinyin(c, 2).isEmpty())
                    ++missing;
            }
        QCOMPARE(missing, 0);
        // A lower bound for the whole index: it would fail if the readings outside GB2312 were
        // lost, which the count of missing ones can't show.
        QVERIFY(withReading > 20000);
    }
};

// The edits need a QApplication, which QTEST_MAIN creates before it runs the slots.
QTEST_MAIN(TstHelpers)
#include "tst_helpers.moc"
