/*
 * Drives a grid with real key events and reads it back, either as cell text or as pixels of a
 * fresh grab.
 */
#include "gridinput.h"

#include "widgets/dbgrid.h"

#include <QApplication>
#include <QtTest>

void typeCell(TDBGrid *g, int row, int col, const QString &text)
{
    g->setFocus();
    g->setCurrentCell(row, col);
    QTest::keyClicks(g, text.left(1));
    // The first key has to move the focus off the grid, since the rest of the text and Enter go to
    // the widget holding it.
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != g);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the editor commits and closes queued
}

QString cell(TDBGrid *g, int row, const QString &field) { return g->cellText(row, g->columnIndex(field)); }

int pixelsOfColour(TDBGrid *g, int row, const QColor &colour)
{
    const QImage shot = g->viewport()->grab().toImage();
    QRect r = g->visualRect(g->model()->index(row, 0));
    r.setLeft(0);
    r.setRight(shot.width() - 1);
    int n = 0;
    for (int y = qMax(0, r.top()); y <= qMin(shot.height() - 1, r.bottom()); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Each channel may be off by up to 47: a wanted red of 200 takes 153 to 247.
            n += qAbs(c.red() - colour.red()) < 48 && qAbs(c.green() - colour.green()) < 48
                && qAbs(c.blue() - colour.blue()) < 48;
        }
    return n;
}
