// The import-template writer: it writes the template workbooks into the folder it is given and
// takes an option for no folder, so that "--help" prints the usage instead of making a folder.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TstImportTemplates : public QObject {
    Q_OBJECT
private slots:
    void arguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("files");   // workbooks written into the folder "out"
        QTest::newRow("a folder") << QStringList{"out"} << 0 << 4;
        QTest::newRow("--help") << QStringList{"--help"} << 0 << 0;
        QTest::newRow("-h") << QStringList{"-h"} << 0 << 0;
        QTest::newRow("unknown option") << QStringList{"--out"} << 2 << 0;
        QTest::newRow("no argument") << QStringList{} << 2 << 0;
        QTest::newRow("two folders") << QStringList{"out", "more"} << 2 << 0;
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(int, files);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/tarvex-importtemplates"), args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), exitCode);
        const QStringList made = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (files == 0) {
            QVERIFY2(made.isEmpty(), qPrintable(made.join(", ")));
            QVERIFY(!p.readAllStandardError().isEmpty() || !p.readAllStandardOutput().isEmpty());
        } else {
            QCOMPARE(made, QStringList{"out"});
            QCOMPARE(QDir(dir.filePath("out")).entryList({"*.xls"}, QDir::Files).size(), files);
        }
    }
};

QTEST_MAIN(TstImportTemplates)
#include "tst_importtemplates.moc"
