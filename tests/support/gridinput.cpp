#include "gridinput.h"

#include "platform/dbgrid.h"

#include <QApplication>
#include <QtTest>

void typeCell(TDBGrid *g, int row, int col, const QString &text)
{
    g->setFocus();
    g->setCurrentCell(row, col);
    QTest::keyClicks(g, text.left(1));
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != g);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the editor commits and closes queued
}

QString cell(TDBGrid *g, int row, const QString &field) { return g->cellText(row, g->columnIndex(field)); }
