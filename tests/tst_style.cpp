// The program's look: the entries of a drop-down list stay readable, the chosen one marked.
#include "app/style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QtTest>

namespace {

int luminance(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; }

// The colour most of a row is painted in, and how far the farthest pixel of the row (its
// text) stands from it in brightness.
struct RowLook {
    QRgb background = 0;
    int contrast = 0;
};
RowLook lookOf(const QImage &img, const QRect &row)
{
    QHash<QRgb, int> counts;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            ++counts[img.pixel(x, y) & 0xFFFFFF];
    RowLook look;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            look.background = it.key();
        }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        look.contrast = qMax(look.contrast, qAbs(luminance(it.key()) - luminance(look.background)));
    return look;
}

} // namespace

class TstStyle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Style::apply(*qApp); }

    void dropDownEntriesStayReadable_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::newRow("list to choose from") << false;
        QTest::newRow("editable") << true;
    }
    void dropDownEntriesStayReadable()
    {
        QFETCH(bool, editable);
        QWidget w;
        auto *box = new QComboBox(&w);
        box->setEditable(editable);
        box->addItems({"现款", "赊账", "预付款", "月结"});
        box->setCurrentIndex(1);
        box->resize(240, box->sizeHint().height());
        w.resize(300, 80);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        box->showPopup();
        QAbstractItemView *view = box->view();
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(view->currentIndex().row(), 1);
        const QImage img = view->viewport()->grab().toImage();
        auto rowRect = [&](int row) {
            return view->visualRect(box->model()->index(row, 0)).intersected(QRect(QPoint(0, 0), img.size()));
        };
        const RowLook chosen = lookOf(img, rowRect(1));
        const RowLook other = lookOf(img, rowRect(2));
        // the chosen entry is marked by its own colour and its text stands out of it
        QVERIFY2(chosen.background != other.background,
                 qPrintable(QString("both rows #%1").arg(chosen.background, 6, 16, QChar('0'))));
        QVERIFY2(chosen.contrast > 120, qPrintable(QString("chosen row: contrast %1").arg(chosen.contrast)));
        QVERIFY2(other.contrast > 120, qPrintable(QString("other row: contrast %1").arg(other.contrast)));
        box->hidePopup();
    }
};

QTEST_MAIN(TstStyle)
#include "tst_style.moc"
