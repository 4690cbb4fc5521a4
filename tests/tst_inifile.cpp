/*
 * Checks how IniFile reads and rewrites INI files, down to the exact bytes left on disk. A typical
 * test puts raw bytes at path_, works on them through an IniFile, then compares contents() or
 * opens a second IniFile, so that the result comes from the file and not from the first object's
 * memory. Encoding runs through many of the cases: a file without a byte order mark is
 * Windows-1251, one with the mark is UTF-8, and a write keeps whichever it finds. A write that
 * cannot be stored faithfully must fail and leave the file as it was.
 */
#include "platform/Cp1251.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    // Called before each data row as well as each test function. The tests that create a file, and
    // the row for a missing one, depend on nothing being left at path_.
    void init()
    {
        path_ = dir_.filePath(QStringLiteral("t.ini"));
        QFile::remove(path_);
    }

    void reading_data();
    void reading();
    void booleans_data();
    void booleans();
    void writeReplacesWhereItStands();
    void writeAppendsAtTheEndOfItsSection();
    void writeCreatesSectionAndFile();
    void writeRefusesTextOutsideCp1251();
    void writeNeverChangesTheStructure_data();
    void writeNeverChangesTheStructure();
    void byteOrderMarkMeansUtf8BothWays();
    void utf8FileWithByteOrderMark();
    void damagedFilesNeverCrash_data();
    void damagedFilesNeverCrash();

private:
    // Takes bytes, not text, so a test decides the encoding and line ends itself. The file is
    // opened without text translation, and closing it at the end of the scope flushes it for the
    // IniFile that follows.
    void put(const QByteArray& bytes);
    QByteArray contents() const;

    QTemporaryDir dir_;
    QString path_;
};

void TestIniFile::put(const QByteArray& bytes)
{
    QFile f(path_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array for a file that cannot be opened as well as for an empty one; comparisons
// with non-empty bytes fail in both cases.
QByteArray TestIniFile::contents() const
{
    QFile f(path_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestIniFile::reading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // Holds the irregular forms in one place: blanks around the equals sign and after the value,
    // an indented key, a comment that looks like a key, and the same key in two sections.
    const QByteArray base = "[DataBase]\r\nServer = host: \r\n  user=SYSDBA\r\n; x=comment\r\n"
                            "[Other]\r\nServer=other\r\n";
    QTest::newRow("blanks dropped") << base << "DataBase"
                                    << "Server"
                                    << "host:";
    QTest::newRow("names without case") << base << "dATAbASE"
                                        << "USER"
                                        << "SYSDBA";
    QTest::newRow("key of another section") << base << "Other"
                                            << "Server"
                                            << "other";
    QTest::newRow("comment is no key") << base << "DataBase"
                                       << ";x"
                                       << "<default>";
    QTest::newRow("missing key") << base << "DataBase"
                                 << "db"
                                 << "<default>";
    // A key that is present with nothing after the equals sign yields an empty string; the default
    // is only for a key that is absent.
    QTest::newRow("empty value") << QByteArray("[DataBase]\nServer=\n") << "DataBase"
                                 << "Server"
                                 << "";
    QTest::newRow("cp1251 text") << Cp1251::encode("[Language]\nName=Русский Ёё\n").value()
                                 << "Language"
                                 << "Name"
                                 << "Русский Ёё";
    QTest::newRow("missing file") << QByteArray() << "DataBase"
                                  << "Server"
                                  << "<default>";
}

void TestIniFile::reading()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Empty bytes stand for no file at all, so put() is skipped and the IniFile is opened on a
    // path that does not exist.
    if (!file.isEmpty())
        put(file);
    const IniFile ini(path_);
    QCOMPARE(ini.readString(section, key, "<default>"), expected);
}

void TestIniFile::booleans_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << "1" << false << true;
    QTest::newRow("0") << "0" << true << false;
    // A number other than zero counts as true, even a negative one. Text that is no number, or an
    // empty value, gives the caller's default.
    QTest::newRow("any other number") << "-7" << false << true;
    QTest::newRow("not a number, default true") << "yes" << true << true;
    QTest::newRow("not a number, default false") << "yes" << false << false;
    QTest::newRow("empty") << "" << true << true;
}

void TestIniFile::booleans()
{
    QFETCH(QString, value);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    put("[DataBase]\nPromt=" + value.toLatin1() + "\n");
    QCOMPARE(IniFile(path_).readBool("DataBase", "Promt", defaultValue), expected);
}

void TestIniFile::writeReplacesWhereItStands()
{
    put("; settings\r\n[DataBase]\r\nServer=old\r\nUSER = a\r\n\r\n[Path]\r\nICQPath=x\r\n");
    IniFile ini(path_);
    QVERIFY(ini.writeString("database", "user", "Пётр"));
    QVERIFY(ini.writeBool("DataBase", "Promt", false));
    // The replaced line keeps the file's spelling USER although the call said user, and loses the
    // blanks around the equals sign. The new Promt line goes before the blank line that separates
    // the sections, and the leading comment stays.
    QCOMPARE(contents(), Cp1251::encode("; settings\r\n[DataBase]\r\nServer=old\r\nUSER=Пётр\r\n"
                                        "Promt=0\r\n\r\n[Path]\r\nICQPath=x\r\n")
                             .value());
    QCOMPARE(IniFile(path_).readString("DataBase", "user", ""), QStringLiteral("Пётр"));
}

void TestIniFile::writeAppendsAtTheEndOfItsSection()
{
    put("[A]\nx=1\n[B]\ny=2\n");
    IniFile ini(path_);
    QVERIFY(ini.writeInteger("A", "z", 3));
    // The new line takes the file's own line ending, here a bare LF, and stands before the next
    // header; after it, z would belong to section B.
    QCOMPARE(contents(), QByteArray("[A]\nx=1\nz=3\n[B]\ny=2\n"));
}

void TestIniFile::writeCreatesSectionAndFile()
{
    IniFile ini(path_);
    QVERIFY(ini.writeString("DataBase", "Server", ""));
    QVERIFY(ini.writeString("Path", "ICQPath", "/opt/icq"));
    // A file made from nothing gets CRLF line ends and a blank line between sections. An empty
    // value is still written, as a key with nothing after the equals sign.
    QCOMPARE(contents(), QByteArray("[DataBase]\r\nServer=\r\n\r\n[Path]\r\nICQPath=/opt/icq\r\n"));
    QCOMPARE(IniFile(path_).sections(), (QStringList{"DataBase", "Path"}));
}

void TestIniFile::writeRefusesTextOutsideCp1251()
{
    put("[DataBase]\nuser=a\n");
    IniFile ini(path_);
    QVERIFY(!ini.writeString("DataBase", "user", "Müller"));
    // The message has to name the letter that Windows-1251 lacks, so the user can tell what to
    // change.
    QVERIFY(ini.errorString().contains("ü"));
    QCOMPARE(contents(), QByteArray("[DataBase]\nuser=a\n"));
    // Asks the same object again: a refused write must not leave the new value in memory while the
    // file holds the old one.
    QCOMPARE(ini.readString("DataBase", "user", ""), QStringLiteral("a"));
}

void TestIniFile::writeNeverChangesTheStructure_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // A CSV heading as a file may carry it, remembered by the import.
    QTest::newRow("value with a new section") << "CsvImport"
                                              << "Headings"
                                              << "Last Name\r\n[Path]\r\nICQPath=/tmp/evil.sh";
    QTest::newRow("value with LF only") << "CsvImport"
                                        << "Headings"
                                        << "a\n[Path]\nICQPath=x";
    // A lone CR is tested apart from LF and CRLF, since a reader that ends lines at CR would see a
    // new section here.
    QTest::newRow("value with CR only") << "CsvImport"
                                        << "Headings"
                                        << "a\r[Path]\rICQPath=x";
    QTest::newRow("key with a line break") << "CsvImport"
                                           << "x\n[Path]\nICQPath"
                                           << "/tmp/e";
    // Written out, this line would read back as key ICQPath with the value /tmp/e;x=1, because the
    // first equals sign ends the key.
    QTest::newRow("key with =") << "CsvImport"
                                << "ICQPath=/tmp/e;x"
                                << "1";
    QTest::newRow("key as a header") << "CsvImport"
                                     << "[Path]"
                                     << "1";
    // Such a line would be stored but read back as a comment, so the value would be lost without
    // an error.
    QTest::newRow("key as a comment") << "CsvImport"
                                      << ";x"
                                      << "1";
    QTest::newRow("empty key") << "CsvImport"
                               << " "
                               << "1";
    // The closing bracket would end the header early and turn the rest of the name into a line of
    // its own.
    QTest::newRow("section with ]") << "Path]\r\nICQPath=/tmp/e"
                                    << "k"
                                    << "1";
    QTest::newRow("section with a line break") << "A\n[Path"
                                               << "k"
                                               << "1";
}

void TestIniFile::writeNeverChangesTheStructure()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // ICQPath is the value to protect: the rows that try to add a [Path] section or an ICQPath key
    // would change what is read for it.
    const QByteArray before("[Path]\r\nICQPath=/usr/bin/icq\r\n\r\n[CsvImport]\r\nHeader=1\r\n");
    put(before);
    IniFile ini(path_);
    QVERIFY(!ini.writeString(section, key, value));
    QVERIFY(!ini.errorString().isEmpty());
    // Comparing the bytes also catches a partial write, such as a header added before the key was
    // refused.
    QCOMPARE(contents(), before);
    const IniFile again(path_);
    QCOMPARE(again.sections(), (QStringList{"Path", "CsvImport"}));
    QCOMPARE(again.readString("Path", "ICQPath", ""), QStringLiteral("/usr/bin/icq"));
    // A plain value beside them is still written.
    QVERIFY(ini.writeString("CsvImport", "Headings", "Last Name|[Path]|a=b"));
    // Brackets and equals signs are harmless inside a value, since the line starts with the key
    // and splits at the first equals sign.
    QCOMPARE(IniFile(path_).readString("CsvImport", "Headings", ""),
             QStringLiteral("Last Name|[Path]|a=b"));
}

void TestIniFile::byteOrderMarkMeansUtf8BothWays()
{
    // The last hex escape ends at the bracket. A hex digit directly after it, such as the letter
    // a, would be taken into the escape, so the literal would then have to be split.
    put("\xEF\xBB\xBF[DataBase]\r\nuser=" + QString("Ёжик").toUtf8() + "\r\n");
    IniFile ini(path_);
    QVERIFY(ini.readError().isEmpty());
    // Finding the section shows that the mark was not read as part of the first line.
    QCOMPARE(ini.readString("DataBase", "user", ""), QStringLiteral("Ёжик"));
    QVERIFY(ini.writeString("DataBase", "Server", "Дом"));
    // The mark must appear once, not be repeated by the write, and the new Cyrillic value must be
    // stored as UTF-8 like the old one.
    QCOMPARE(contents(), "\xEF\xBB\xBF[DataBase]\r\nuser=" + QString("Ёжик").toUtf8() +
                             "\r\nServer=" + QString("Дом").toUtf8() + "\r\n");
}

void TestIniFile::utf8FileWithByteOrderMark()
{
    put("\xef\xbb\xbf[Misc]\r\nM002=" + QStringLiteral("Löschen?").toUtf8() + "\r\n");
    IniFile ini(path_);
    QCOMPARE(ini.readString("misc", "m002", ""), QStringLiteral("Löschen?"));
    // A write keeps the file UTF-8, so letters outside Windows-1251 stay allowed.
    QVERIFY(ini.writeString("Misc", "M003", QStringLiteral("Größe")));
    QVERIFY(contents().startsWith("\xef\xbb\xbf[Misc]"));
    QCOMPARE(IniFile(path_).readString("Misc", "M003", ""), QStringLiteral("Größe"));
}

void TestIniFile::damagedFilesNeverCrash_data()
{
    QTest::addColumn<QByteArray>("file");
    QByteArray binary(4096, '\0');
    // 131 is odd, so each run of 256 steps produces every byte value once. The 4096 bytes thus
    // hold zeros, line ends, brackets and equals signs 16 times each.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 131) % 256);
    QTest::newRow("binary bytes") << binary;
    QTest::newRow("megabyte line") << "[DataBase]\nServer=" + QByteArray(1 << 20, 'x') + "\n";
    // The write that follows has to end this line first, or it would yield Server=abcuser=SYSDBA.
    QTest::newRow("no final newline") << QByteArray("[DataBase]\nServer=abc");
    QTest::newRow("unclosed section") << QByteArray("[DataBase\nServer=abc\n");
    QTest::newRow("only equals signs") << QByteArray("===\n[]\n=x\n");
    QTest::newRow("carriage returns only") << QByteArray("[DataBase]\rServer=x\r");
}

void TestIniFile::damagedFilesNeverCrash()
{
    QFETCH(QByteArray, file);
    put(file);
    IniFile ini(path_);
    // The results of these calls do not matter; they only have to return whatever the file holds.
    ini.readString("DataBase", "Server", "d");
    ini.readBool("DataBase", "Promt", true);
    ini.sectionKeys("DataBase");
    // Even a damaged file must accept a new value and give it back to a fresh reader.
    QVERIFY(ini.writeString("DataBase", "user", "SYSDBA"));
    QCOMPARE(IniFile(path_).readString("DataBase", "user", ""), QStringLiteral("SYSDBA"));
    // True only for the row without a final newline; the unclosed section's text ends with a line
    // feed. It checks that the old last value was not joined to the added line.
    if (file.endsWith("Server=abc"))
        QCOMPARE(IniFile(path_).readString("DataBase", "Server", ""), QStringLiteral("abc"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
