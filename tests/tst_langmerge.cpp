// The build step that merges the language fragments into the shipped files.

#include "lang/LangMerge.h"
#include "platform/IniFile.h"

#include <QTemporaryDir>
#include <QtTest>

// Merges language fragments into one set of sections and checks what is made of them: the INI
// text, the source of the built-in texts and the encoded bytes. addFragment takes the fragments
// one by one, in order, into the same Merged and reports a bad one through the error string, with
// the fragment's name and line.
class TestLangMerge : public QObject
{
    Q_OBJECT
private slots:
    void sectionsMergeAcrossFragments();
    void badFragments_data();
    void badFragments();
    void encodings();
};

void TestLangMerge::sectionsMergeAcrossFragments()
{
    LangMerge::Merged m;
    QString error;
    // The comment line is dropped, and so are the spaces around the equals sign and after the
    // value.
    QVERIFY(LangMerge::addFragment(m, "a.ini",
                                   "; main window\n[FormMain]\nFormMain.Caption = Телвари \n"
                                   "[Misc]\nM002=Удалить?\n",
                                   &error));
    // This fragment starts with a UTF-8 byte order mark, uses CRLF and spells the section [misc].
    // Its key still joins the existing section, which keeps its first spelling, [Misc].
    QVERIFY(LangMerge::addFragment(m, "b.ini", "\xef\xbb\xbf[misc]\r\nM1001=Задача\r\n", &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(m.sections.size(), 2);
    QCOMPARE(LangMerge::render(m), QStringLiteral("[FormMain]\r\nFormMain.Caption=Телвари\r\n\r\n"
                                                  "[Misc]\r\nM002=Удалить?\r\nM1001=Задача\r\n"));
    // The built-in source takes the message texts and leaves the window texts out.
    const QString source = LangMerge::builtinSource(m);
    QVERIFY(source.contains("QStringLiteral(\"M1001\")"));
    QVERIFY(!source.contains("FormMain"));
}

void TestLangMerge::badFragments_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::newRow("same key in two fragments") << "[MISC]\nm002=again"
                                               << "b.ini:2: the key m002";
    QTest::newRow("value before a section") << "M003=x"
                                            << "b.ini:1: a value before";
    // The blank line counts, which puts the bad line at 3.
    QTest::newRow("not an ini line") << "[Misc]\n\nnonsense"
                                     << "b.ini:3: not a";
}

void TestLangMerge::badFragments()
{
    QFETCH(QString, second);
    QFETCH(QString, message);
    LangMerge::Merged m;
    QString error;
    QVERIFY(LangMerge::addFragment(m, "a.ini", "[Misc]\nM002=Удалить?", &error));
    QVERIFY(!LangMerge::addFragment(m, "b.ini", second, &error));
    QVERIFY2(error.startsWith(message), qPrintable(error));
}

void TestLangMerge::encodings()
{
    QString error;
    const QByteArray ru = LangMerge::encode("[Misc]\r\nM031=Семья\r\n", "cp1251", &error);
    QVERIFY(error.isEmpty());
    // These five bytes are "Семья" in Windows-1251, one byte per letter.
    QVERIFY(ru.contains("\xd1\xe5\xec\xfc\xff"));
    // Windows-1251 has no "ö", so the result is empty and the error names the letter.
    QVERIFY(LangMerge::encode("M002=Löschen", "cp1251", &error).isEmpty());
    QVERIFY(error.contains(QStringLiteral("ö")));

    // German ships in UTF-8 and reads back through the INI reader.
    QTemporaryDir dir;
    QFile f(dir.filePath("German.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    error.clear();
    f.write(LangMerge::encode("[Misc]\r\nM002=Löschen?\r\n", "utf-8", &error));
    // Closing writes out what QFile still buffers, so the reader below sees the whole file.
    f.close();
    QCOMPARE(IniFile(f.fileName()).readString("Misc", "M002", ""), QStringLiteral("Löschen?"));
}

QTEST_MAIN(TestLangMerge)
#include "tst_langmerge.moc"
