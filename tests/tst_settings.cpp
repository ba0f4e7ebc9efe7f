// Settings file: profile semantics and the program's keys.
#include "data/Global.h"
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstSettings : public QObject {
    Q_OBJECT
    QString write(const QTemporaryDir &d, const QByteArray &text)
    {
        const QString p = d.filePath("t.ini");
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        // f closes as it goes out of scope, so the text is completely on disk before the caller
        // opens the returned path.
        return p;
    }
    QString read(const QString &p)
    {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        // Opened without the Text flag, so line ends come back exactly as they were saved.
        return QString::fromUtf8(f.readAll());
    }

private slots:
    void readStripsBlanksAndOneQuotePair_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("k=abc") << "abc";
        QTest::newRow("blanks") << QByteArray("k =  abc  ") << "abc";
        // Blanks outside the quotes go, those inside stay: the value keeps one blank on either
        // side of abc.
        QTest::newRow("quotes") << QByteArray("k=\" abc \"") << " abc ";
        QTest::newRow("single quotes") << QByteArray("k='x'") << "x";
        // Only the outer pair is taken off: ""x"" becomes "x" with its inner quotes still there.
        QTest::newRow("one pair only") << QByteArray("k=\"\"x\"\"") << "\"x\"";
        // A key that is present but has no value gives an empty text, not the default DEF.
        QTest::newRow("empty") << QByteArray("k=") << "";
        QTest::newRow("key case") << QByteArray("K=v") << "v";
        QTest::newRow("chinese") << QByteArray("k=是") << QString::fromUtf8("是");
    }
    void readStripsBlanksAndOneQuotePair()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        QTemporaryDir d;
        // The file says [Judge] and the lookups say judge, so every row also relies on section
        // names matching in either case.
        TIniFile ini(write(d, "[Judge]\r\n" + line + "\r\n"));
        QCOMPARE(ini.readString("judge", "k", "DEF"), expected);
        QCOMPARE(ini.readString("judge", "missing", "DEF"), QString("DEF"));
        QCOMPARE(ini.readString("other", "k", "DEF"), QString("DEF"));
    }

    void lowerCaseSectionUpdatedInPlace()
    {
        QTemporaryDir d;
        const QString p = write(d, "; top comment\n[other]\na=1\n[judge]\nserver_name=db1\nunknown=keep me\n[tail]\nz=9\n");
        TIniFile ini(p);
        ini.writeString("Judge", "server_name", "db2");
        ini.writeString("Judge", "newkey", "n");
        ini.updateFile();
        const QString text = read(p);
        // A second section spelled [Judge] would raise this count to 2.
        QCOMPARE(text.count("judge", Qt::CaseInsensitive), 1);
        QVERIFY(text.contains("[judge]"));
        QVERIFY(text.contains("server_name=db2"));
        QVERIFY(text.contains("unknown=keep me"));
        QVERIFY(text.contains("; top comment"));
        // the new key stands inside the section, before the next one
        QVERIFY(text.indexOf("newkey=n") < text.indexOf("[tail]"));
        // Also catches a missing key: indexOf would give -1, which passes the check before this
        // one but fails here.
        QVERIFY(text.indexOf("newkey=n") > text.indexOf("unknown=keep me"));
        QCOMPARE(TIniFile(p).readString("tail", "z", ""), QString("9"));
    }

    void defaultsOnMissingFileAndEveryKeyWrittenInOrder()
    {
        QTemporaryDir d;
        const QString p = d.filePath("tarvex.ini");
        {
            TGlobal g(p);
            QCOMPARE(g.value("server_name"), QString("127.0.0.1"));
            QCOMPARE(g.value("strfd"), QString("01"));
            QCOMPARE(g.value("strlab3"), QString(""));
            QCOMPARE(g.value("strqy_dy"), QString("Y"));
            QCOMPARE(g.value("strfdxr"), QString("N"));
            QCOMPARE(g.value("strall"), QString("0"));
            QCOMPARE(g.value("ss_czy"), QString("admin"));
            QCOMPARE(g.value("str_savedy"), QString::fromUtf8("是"));
            QCOMPARE(g.value("ss_dyhs"), QString("6"));
            QCOMPARE(g.dbEngine(), QString("sqlite"));
            QCOMPARE(g.dbPort(), 5432);
            // Creating a TGlobal and reading defaults must not create the file; it appears only
            // with the save at the end of the block.
            QVERIFY(!QFile::exists(p));
        } // destructor saves
        const QString text = read(p);
        QVERIFY(text.startsWith("[Judge]"));
        int pos = 0;
        for (const QString &k : TGlobal::keys()) {
            // The search starts at the place of the previous key, so a key out of order is not
            // found. The line break and the equals sign keep strfd from matching inside strfdxr.
            const int at = text.indexOf("\n" + k + "=", pos);
            QVERIFY2(at > 0, qPrintable(k));
            pos = at;
        }
        QVERIFY(text.contains("[Database]"));
        QVERIFY(!text.contains("password", Qt::CaseInsensitive));
    }

    void unchangedFileRewrittenWithSameValues()
    {
        QTemporaryDir d;
        const QString p = d.filePath("tarvex.ini");
        { TGlobal g(p); g.setValue("s_gsmc", QString::fromUtf8("某某水泥制品厂")); g.SaveSettings(); }
        const QString first = read(p);
        { TGlobal g(p); }
        // The second TGlobal changes nothing but still saves when destroyed, so loading and saving
        // must give back the same text.
        QCOMPARE(read(p), first);
        TGlobal g(p);
        QCOMPARE(g.value("s_gsmc"), QString::fromUtf8("某某水泥制品厂"));
    }

    // The login saves the settings every time: a save that changes no line leaves the file
    // as it is (not written again, not synced to the disk), a changed value is written.
    void aSaveThatChangesNothingLeavesTheFileAlone()
    {
        QTemporaryDir d;
        const QString p = d.filePath("tarvex.ini");
        { TGlobal g(p); g.setValue("ss_czy", "admin"); g.SaveSettings(); }
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        {
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        const QString before = read(p);
        TGlobal g(p);
        g.setValue("ss_czy", "admin");
        g.SaveSettings();
        QCOMPARE(QFileInfo(p).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
        QCOMPARE(read(p), before);
        g.setValue("ss_czy", "0001");
        g.SaveSettings();
        QVERIFY(QFileInfo(p).lastModified() > old);
        QCOMPARE(TGlobal(p).value("ss_czy"), QString("0001"));
    }

    void settingsFileNamedAfterProgram()
    {
        const QString name = TGlobal::defaultIniFileName();
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        // completeBaseName drops only the last suffix: a program named app.v2.exe would have
        // app.v2.ini beside it.
        QCOMPARE(name, exe.absolutePath() + "/" + exe.completeBaseName() + ".ini");
    }

    void unwritableFileRaises()
    {
        QTemporaryDir d;
        QDir(d.path()).mkdir("sub");
        TIniFile ini(d.filePath("sub"));  // a folder cannot be written as a file
        // Must not raise by itself; the error is expected from updateFile, where the file is
        // written.
        ini.writeString("Judge", "k", "v");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ini.updateFile());
    }
};

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
