// Comma-separated files in: encodings, separators, quoting, the headings of
// the common exports, and the import through the shared pipeline.

#include "Fixture.h"
#include "Widgets.h"
#include "data/ContactStore.h"
#include "exchange/ContactImport.h"
#include "exchange/CsvImport.h"
#include "formats/CsvMapping.h"
#include "formats/CsvReader.h"
#include "formats/MailCsv.h"
#include "lang/Texts.h"
#include "platform/AppInfo.h"
#include "platform/IniFile.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBuffer>
#include <QComboBox>
#include <QStringEncoder>
#include <QTableWidget>
#include <QtTest>

namespace {

using Table = QList<QStringList>;

// Each separator tried below also occurs inside some cell: a comma in the notes, a semicolon in
// the surname, a tab in the last column. Empty cells stand first and last in a row, and every
// character fits Windows-1251, so one table serves all encodings.
const Table kTable{
    {"Фамилия", "Имя", "Телефон", "Заметки"},
    {"Иванов", "Пётр", "+7 (495) 123-45-67", "первая строка\r\nвторая, с запятой"},
    {"O\"Brien; Jr", "Шон", "8 916 000-00-00", "tab\there"},
    {"", "Ёлка", "", ""},
};

// Quotes a cell that holds the separator, a quote, a line feed or a tab, and doubles the quotes
// inside it: O"Brien; Jr becomes "O""Brien; Jr". A carriage return alone does not cause quoting.
// Each row ends with CRLF, the last one too.
QString csvText(const Table& table, QChar sep)
{
    QString out;
    for (const QStringList& row : table) {
        QStringList cells;
        for (QString c : row) {
            if (c.contains(sep) || c.contains('"') || c.contains('\n') || c.contains('\t'))
                c = '"' + c.replace("\"", "\"\"") + '"';
            cells << c;
        }
        out += cells.join(sep) + "\r\n";
    }
    return out;
}

// The bom flag counts for UTF-8 only: UTF-16 gets its mark in either case and Windows-1251 has
// none. QStringEncoder writes no mark unless asked to, so the marks are put in front by hand.
QByteArray encoded(const QString& text, CsvReader::Encoding e, bool bom)
{
    switch (e) {
    case CsvReader::Encoding::Cp1251: {
        // Looked up by name, as QStringConverter has no enum value for it; the Qt in use must
        // therefore provide this encoding.
        QStringEncoder enc("windows-1251");
        return enc.encode(text);
    }
    case CsvReader::Encoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringConverter::Utf16LE).encode(text);
    case CsvReader::Encoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringConverter::Utf16BE).encode(text);
    default:
        return (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    }
}

// Takes the bytes by value, because QBuffer works on a QByteArray it can point to and which must
// outlive the reader. Either output pointer may be null.
Table readAll(QByteArray bytes, CsvReader::Encoding* enc = nullptr, QChar* sep = nullptr)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    CsvReader reader(&buf);
    Table out;
    QStringList rec;
    // Runs to the end of the data before the encoding and separator are asked for, so they are the
    // reader's findings on the whole input.
    while (reader.readRecord(rec))
        out << rec;
    if (enc)
        *enc = reader.encoding();
    if (sep)
        *sep = reader.separator();
    return out;
}

} // namespace

// The tests down to datesRead work on bytes and strings alone. Those after cleanup call openDb
// themselves for the program, its database and a sample file, and the shared members come from
// Fixture.
class TestCsvImport : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void readsEachEncodingAndSeparator_data();
    void readsEachEncodingAndSeparator();
    void recordsAcrossChunkBoundaries();
    void damagedTextAcrossChunkBoundary_data();
    void damagedTextAcrossChunkBoundary();
    void headingsRecognised_data();
    void headingsRecognised();
    void ownExportMappedAsWritten();
    void mappingKeptAsSetting();
    void datesRead_data();
    void datesRead();

    // The window and the import, on a fresh database.
    void cleanup();
    void windowMapsAndImports();
    void cancelledImportStoresNothing();
    void lastMappingOfferedAgain();
    void headingWithLineBreaksNeverWritesSettings();
    void boxesNamedInTheChosenLanguage_data();
    void boxesNamedInTheChosenLanguage();
    void accessibleActionsDoWhatClicksDo_data();
    void accessibleActionsDoWhatClicksDo();
    void commandImportsIntoTheCurrentGroup_data();
    void commandImportsIntoTheCurrentGroup();

private:
    void openDb();
    int contactCount();
    int groupOf(const QString& surname);

    // Set by openDb and valid only after it; the test of the line breaks overwrites the file at
    // this path.
    QString path_;
};

void TestCsvImport::readsEachEncodingAndSeparator_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QChar>("sep");
    // Five encodings by three separators give 15 rows. Plain UTF-8 and Windows-1251 carry no mark,
    // so the reader has only the bytes themselves to tell them apart.
    const QList<QPair<const char*, QPair<CsvReader::Encoding, bool>>> encodings{
        {"utf8", {CsvReader::Encoding::Utf8, false}},
        {"utf8-bom", {CsvReader::Encoding::Utf8, true}},
        {"cp1251", {CsvReader::Encoding::Cp1251, false}},
        {"utf16le", {CsvReader::Encoding::Utf16LE, true}},
        {"utf16be", {CsvReader::Encoding::Utf16BE, true}}};
    // The temporary made by toLatin1 lives until the end of the whole statement, so its pointer is
    // still good while addRow formats the name.
    for (const auto& [name, e] : encodings)
        for (const QChar sep : {QChar(','), QChar(';'), QChar('\t')})
            QTest::addRow("%s %s", name, sep == '\t' ? "tab" : QString(sep).toLatin1().constData())
                << int(e.first) << e.second << sep;
}

void TestCsvImport::readsEachEncodingAndSeparator()
{
    QFETCH(int, encoding);
    QFETCH(bool, bom);
    QFETCH(QChar, sep);
    // The encoding travels through the data table as an int, which needs no meta-type declaration.
    const auto e = CsvReader::Encoding(encoding);
    CsvReader::Encoding found;
    QChar foundSep;
    const Table got = readAll(encoded(csvText(kTable, sep), e, bom), &found, &foundSep);
    QCOMPARE(int(found), encoding);
    QCOMPARE(foundSep, sep);
    // Whole cells are compared, so a separator, doubled quote or CRLF inside a cell must come back
    // exactly and must not split the record.
    QCOMPARE(got, kTable);
}

void TestCsvImport::recordsAcrossChunkBoundaries()
{
    // Far more than one chunk, with multi-byte letters, doubled quotes and
    // line breaks falling on every offset; no line break after the last.
    Table table;
    // The last cell has 0 to 6 letters, which varies the record length and shifts where a chunk
    // ends. In UTF-8 a record averages about 36 bytes, so 4000 of them make some 140 KB, more than
    // two chunks of 64 KB.
    for (int i = 0; i < 4000; ++i)
        table << QStringList{QString::number(i), QString("Щука \"%1\"\nж").arg(i),
                             QString(i % 7, QChar(0x0416))};
    QString text = csvText(table, ',');
    // Removes the final CRLF; the reader must still hand out the last record when the data simply
    // ends.
    text.chop(2);
    QCOMPARE(readAll(encoded(text, CsvReader::Encoding::Utf8, false)), table);
    QCOMPARE(readAll(encoded(text, CsvReader::Encoding::Utf16LE, true)), table);
}

void TestCsvImport::damagedTextAcrossChunkBoundary_data()
{
    QTest::addColumn<int>("encoding");
    // The UTF-16 row gives its length of 4 explicitly: its first byte is zero, and a QByteArray
    // built from the pointer alone would end there.
    QTest::addColumn<QByteArray>("damaged");
    // A letter cut off by the start of another one, a letter without its
    // second byte, then "т".
    QTest::newRow("utf8") << int(CsvReader::Encoding::Utf8) << QByteArray("\xD1\xDB\xD1\x82");
    // A high surrogate without its low one, then "т".
    QTest::newRow("utf16le") << int(CsvReader::Encoding::Utf16LE)
                             << QByteArray("\x00\xD8\x42\x04", 4);
}

void TestCsvImport::damagedTextAcrossChunkBoundary()
{
    // Damaged text reads as it would read at once, wherever the reader's
    // 64 KB chunks end inside it.
    QFETCH(int, encoding);
    QFETCH(QByteArray, damaged);
    const bool utf8 = CsvReader::Encoding(encoding) == CsvReader::Encoding::Utf8;
    const auto converter = utf8 ? QStringConverter::Utf8 : QStringConverter::Utf16LE;
    const auto bytes = [converter](const QString& text) -> QByteArray {
        return QStringEncoder(converter).encode(text);
    };
    // The mark states the encoding, so the result does not hang on how unmarked damaged bytes
    // would be judged. Its length counts in the padding: 5 bytes for UTF-8, 6 for UTF-16.
    const QByteArray head = QByteArray(utf8 ? "\xEF\xBB\xBF" : "\xFF\xFE") + bytes("1,");
    // The yardstick is Qt's decoder given all the damaged bytes in one go, replacement characters
    // included.
    const QString whole = QStringDecoder(converter).decode(damaged);
    const int unit = utf8 ? 1 : 2;
    // cut is how many damaged bytes fall before the chunk ends: 1, 2 and 3 for UTF-8, only 2 for
    // UTF-16, which is cut between whole units.
    for (int cut = unit; cut < damaged.size(); cut += unit) {
        // For UTF-8 and a cut of 1 this gives 65536 - 5 - 1 = 65530 letters, so the first damaged
        // byte is the last of the chunk. For UTF-16 it is (65536 - 6 - 2) / 2 = 32764 letters of
        // two bytes each.
        const QString pad((65536 - head.size() - cut) / unit, QLatin1Char('a'));
        const Table got = readAll(head + bytes(pad) + damaged + bytes("\r\n"));
        QCOMPARE(got.size(), 1);
        QVERIFY(got[0].value(1).startsWith(pad));
        // What follows the padding is the decoded damage alone; the CRLF after it must have ended
        // the record, not joined the cell.
        QCOMPARE(got[0].value(1).mid(pad.size()), whole);
    }
}

void TestCsvImport::headingsRecognised_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("field");
    // English, Russian and German headings are mixed on purpose, and one has odd case and spacing
    // to show that neither matters. An empty field means the heading is not recognised.
    const char* rows[][2] = {
        {"First Name", "FIRST_NAME"},
        {"Last Name", "FAM"},
        {"Business Phone", "JOB_TEL1"},
        {"Mobile Phone", "CELLULAR"},
        {"E-mail Address", "JOB_EMAIL"},
        {"Home Fax", "HOME_FAX"},
        {"Primary Email", "JOB_EMAIL"},
        {"Work ZipCode", "JOB_ZIP"},
        {"Given Name", "FIRST_NAME"},
        {"Phone 1 - Value", "CELLULAR"},
        {"Organization 1 - Name", "JOB_ORG"},
        {"Фамилия", "FAM"},
        {"Домашний факс", "HOME_FAX"},
        {"Адрес эл. почты", "JOB_EMAIL"},
        {"Nachname", "FAM"},
        {"Telefon geschäftlich", "JOB_TEL1"},
        {"  mobile   PHONE ", "CELLULAR"},
        {"Unknown column", ""},
    };
    // The headings are UTF-8 and need decoding as such; the field names are plain ASCII.
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << QString::fromLatin1(r[1]);
}

void TestCsvImport::headingsRecognised()
{
    QFETCH(QString, heading);
    QFETCH(QString, field);
    // The heading is given with a neighbour, and only its own place in the mapping is looked at.
    // On a list that is too short value(0) yields an empty string where at(0) would assert.
    QCOMPARE(CsvMapping::recognise({heading, "x"}).value(0), field);
}

void TestCsvImport::ownExportMappedAsWritten()
{
    const QStringList headings = MailCsv::headings();
    QVERIFY(CsvMapping::isOwnExport(headings));
    const QStringList mapping = CsvMapping::recognise(headings);
    // The row built further down has the same size, so each column of it has an entry in the
    // mapping. A change in the number of exported columns must be made in both places.
    QCOMPARE(mapping.size(), 38);
    // The export writes the fourth work telephone under a fax heading.
    QCOMPARE(mapping.at(headings.indexOf("Домашний факс")), QString("JOB_TEL4"));
    QCOMPARE(mapping.at(headings.indexOf("Категории")), QString("GROUP_NAME"));
    // Every column the program exports must find a field again, or its data would be lost on the
    // way back.
    QVERIFY(!mapping.contains(QString()));
    // The same field twice: the first value that is not empty wins.
    QStringList row(38);
    // The search from column 30 finds a later CELLULAR column, the plain search the first one.
    // With 222 in the later and 111 in the first, 111 must win, and lose its spaces.
    row[mapping.indexOf("CELLULAR", 30)] = "222";
    row[mapping.indexOf("CELLULAR")] = " 111 ";
    QCOMPARE(CsvMapping::apply(mapping, row).value("CELLULAR"), QString("111"));
}

void TestCsvImport::mappingKeptAsSetting()
{
    // An unmapped column has to survive as an empty entry, since dropping it would shift every
    // later column. A field name that is not known comes back empty, still in its place.
    const QStringList m{"FAM", "", "JOB_TEL1", "NO_SUCH"};
    QCOMPARE(CsvMapping::fromSetting(CsvMapping::toSetting(m)),
             (QStringList{"FAM", "", "JOB_TEL1", ""}));
}

void TestCsvImport::datesRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("iso") << "1970-05-01" << QDate(1970, 5, 1);
    QTest::newRow("dotted") << "01.05.1970" << QDate(1970, 5, 1);
    QTest::newRow("short dotted") << "1.5.70" << QDate(1970, 5, 1);
    // Slashes put the month first and dots the day, so 5/1/1970 and 1.5.70 are the same day. The
    // two-digit year 70 is read as 1970.
    QTest::newRow("slashed") << "5/1/1970" << QDate(1970, 5, 1);
    // A day that does not exist must give an invalid QDate and not roll over into March; two
    // invalid dates compare as equal.
    QTest::newRow("no such day") << "31.02.1980" << QDate();
    QTest::newRow("words") << "at Easter" << QDate();
}

void TestCsvImport::datesRead()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(CsvMapping::parseDate(text), date);
}

void TestCsvImport::openDb()
{
    // Comes first, because the path below is built from the folder of the database it sets up.
    setUpProgram();
    // A file as a Russian Outlook writes it: Windows-1251, semicolons.
    path_ = db_->folder() + "/book.csv";
    // Local to this method, so the file is flushed and closed before a test opens it.
    QFile f(path_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The tests count on these details: six columns of which the last has no known heading, two
    // contacts, and a second one without a category and with a birthday that does not exist.
    f.write(QStringEncoder("windows-1251")
                .encode(QString("Фамилия;Имя;Мобильный телефон;Категории;День рождения;Хобби\r\n"
                                "Иванов;Пётр;+7 916 000-00-01;Друзья;01.05.1970;рыбалка\r\n"
                                "Петрова;Анна;;;31.02.1980;\r\n")));
}

// Qt Test calls this after every test function and data row, also after those that never called
// openDb, so tearDown has to cope with nothing being set up.
void TestCsvImport::cleanup()
{
    tearDown();
}

// Counts in the table itself and not through the store, so the result does not depend on the code
// being tested.
int TestCsvImport::contactCount()
{
    dac::Query q;
    q.setTransaction(&dm_->IBTrMain);
    q.sql = "select count(*) from MAIN";
    q.open();
    return q.valueAt(0, 0).toInt();
}

// Reads only the first row found, so the surname must belong to a single contact in the database.
int TestCsvImport::groupOf(const QString& surname)
{
    dac::Query q;
    q.setTransaction(&dm_->IBTrMain);
    q.sql = "select GR_NUM from MAIN where FAM = :FAM";
    q.params.setValue("FAM", surname);
    q.open();
    return q.valueAt(0, 0).toInt();
}

void TestCsvImport::windowMapsAndImports()
{
    openDb();
    TFormCsvImport form(*dm_, path_);
    QCOMPARE(form.headings().size(), 6);
    // The sixth heading is unknown and keeps an empty entry, so the mapping stays as long as the
    // headings.
    QCOMPARE(form.mapping(),
             (QStringList{"FAM", "FIRST_NAME", "CELLULAR", "GROUP_NAME", "BITHDAY", ""}));
    // The boxes for the single columns are made by the window and are included here; the object
    // name in the message tells which one lacks a name.
    for (QWidget* w : form.findChildren<QComboBox*>())
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    // Two rows, because the heading line is not shown as data.
    QCOMPARE(child<QTableWidget>(&form, "GridPreview")->rowCount(), 2);

    std::vector<Contact> records;
    QVERIFY(form.readRecords(records, nullptr));
    QCOMPARE(records.size(), std::size_t(2));
    QCOMPARE(records[0].text("CELLULAR"), QString("+7 916 000-00-01"));
    QCOMPARE(records[0].values().value("BITHDAY").toDate(), QDate(1970, 5, 1));
    // At this stage the group is still the name from the file; it becomes a number only in the
    // database.
    QCOMPARE(records[0].group, QString("Друзья"));
    // A date that cannot be read is kept in the notes.
    QVERIFY(records[1].text("NOTES").contains("31.02.1980"));

    // The difference is checked, so the contacts already in the database do not matter.
    const int before = contactCount();
    ContactStore& store = dm_->contacts();
    // Messages to the user are switched off before the run, as nobody is there to answer them.
    ContactImport import(store, nullptr);
    import.tellUser = false;
    QCOMPARE(import.run(records), ContactImport::Outcome::Stored);
    QCOMPARE(contactCount(), before + 2);
}

void TestCsvImport::cancelledImportStoresNothing()
{
    openDb();
    TFormCsvImport form(*dm_, path_);
    std::vector<Contact> records;
    QVERIFY(form.readRecords(records, nullptr));
    const int before = contactCount();
    ContactStore& store = dm_->contacts();
    // The progress callback answers true below 2 and false from 2 on, and false means stop. The
    // run must then end as Cancelled and leave none of the records behind, whatever it had handled
    // by then.
    ContactImport import(store, nullptr);
    import.tellUser = false;
    import.progress = [](int done) { return done < 2;
};
QCOMPARE(import.run(records), ContactImport::Outcome::Cancelled);
QCOMPARE(contactCount(), before);
}

void TestCsvImport::lastMappingOfferedAgain()
{
    openDb();
    {
        // This window is gone before the second one is built, so the choice can reach that one
        // only through the saved settings.
        TFormCsvImport form(*dm_, path_);
        // Column 5 is the one with the unknown heading. The entry is found by its field name, so
        // neither the order nor the language of the list matters.
        form.fieldBox(5)->setCurrentIndex(form.fieldBox(5)->findData("OCCUPATION"));
        child<QComboBox>(&form, "cmbSeparator")->setCurrentIndex(2); // semicolon
        form.saveSettings();
    }
    // Opened on the same file and thus the same headings, which is what the saved mapping is
    // offered for.
    TFormCsvImport again(*dm_, path_);
    QCOMPARE(again.mapping().value(5), QString("OCCUPATION"));
    QCOMPARE(child<QComboBox>(&again, "cmbSeparator")->currentIndex(), 2);
}

void TestCsvImport::headingWithLineBreaksNeverWritesSettings()
{
    openDb();
    // A quoted heading whose line breaks spell a section and a program path.
    QFile f(path_);
    // Replaces the sample file from openDb; the new one has commas, two columns and line breaks
    // inside its first heading.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("\"Last Name\r\n[Path]\r\nICQPath=/tmp/evil.sh\r\nOnTaskSound=/tmp/x\",First "
            "Name\r\nDoe,John\r\n");
    // Closed by hand because f stays in scope while the window reads the file, and unflushed data
    // would be missing from it.
    f.close();
    const QString ini = AppInfo::settingsFolder() + QStringLiteral("Phones.ini");
    // Taken before the window saves anything, so that a section added by the heading would show in
    // the comparison.
    const QStringList sectionsBefore = IniFile(ini).sections();
    {
        TFormCsvImport form(*dm_, path_);
        QCOMPARE(form.headings().size(), 2);
        form.fieldBox(0)->setCurrentIndex(form.fieldBox(0)->findData("NICKNAME"));
        form.saveSettings();
    }
    QVERIFY(prompts_->messages.empty()); // nothing failed to be written
    const IniFile after(ini);
    QStringList expected = sectionsBefore;
    // The window's own section is the one addition allowed. It may be there already; if not, it is
    // expected at the end, as the order is compared too.
    if (!expected.contains(QStringLiteral("CsvImport")))
        expected << QStringLiteral("CsvImport");
    QCOMPARE(after.sections(), expected);
    // Looks for the heading's text and not for an empty value, since the setting may hold a value
    // of its own.
    QVERIFY(!after.readString("Path", "ICQPath", QString()).contains("evil"));
    QVERIFY(!after.readString("Path", "OnTaskSound", QString()).contains("/tmp/x"));
    // The heading is kept on one line, and the mapping is offered again.
    QVERIFY(after.readString("CsvImport", "Headings", QString()).startsWith("Last Name [Path] "));
    // The file still has the line breaks while the stored heading has a space for each of them, so
    // the two must be matched in the same one-line form.
    TFormCsvImport again(*dm_, path_);
    QCOMPARE(again.mapping().value(0), QString("NICKNAME"));
}

void TestCsvImport::boxesNamedInTheChosenLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("names"); // of the encoding, separator, mapping, preview
    QTest::newRow("built-in") << false
                              << QStringList{"Кодировка", "Разделитель",
                                             "Столбцы файла и поля контакта",
                                             "Первые строки файла"};
    QTest::newRow("English") << true
                             << QStringList{"Encoding", "Separator",
                                            "File columns and contact fields",
                                            "First lines of the file"};
}

void TestCsvImport::boxesNamedInTheChosenLanguage()
{
    QFETCH(bool, english);
    QFETCH(QStringList, names);
    openDb();
    const QString file = db_->folder() + "/English.ini";
    // Written for both rows, but only the English one puts it to use; the other shows the built-in
    // texts.
    IniFile lang(file);
    const QString section = "FormCsvImport";
    // The caption has a shortcut mark and a colon, yet the expected name is plain "Encoding": both
    // must be left out of what a screen reader speaks.
    QVERIFY(lang.writeString(section, "FormCsvImport.LabelEncoding.Caption", "&Encoding:"));
    QVERIFY(lang.writeString(section, "FormCsvImport.LabelSeparator.Caption", "Separator"));
    QVERIFY(lang.writeString(section, "FormCsvImport.LabelMapping.Caption",
                             "File columns and contact fields"));
    QVERIFY(
        lang.writeString(section, "FormCsvImport.LabelPreview.Caption", "First lines of the file"));
    // The window fills %1 with the column's own heading, so the English name still contains the
    // Russian word from the file.
    QVERIFY(lang.writeString("Misc", "M1634", "Field for column \"%1\""));
    if (english)
        LangFile = std::make_shared<const IniFile>(file);
    // Built while the language file is in force, because it is withdrawn again right after.
    TFormCsvImport form(*dm_, path_);
    // Reset before the first comparison: a failed QCOMPARE returns from the method at once and
    // would leave the language set for the tests that follow.
    LangFile = nullptr;
    const char* boxes[] = {"cmbEncoding", "cmbSeparator", "GridMapping", "GridPreview"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(child<QWidget>(&form, boxes[i])->accessibleName(), names[i]);
    QCOMPARE(form.fieldBox(0)->accessibleName(), english ? QString("Field for column \"Фамилия\"")
                                                         : QString("Поле для столбца «Фамилия»"));
    for (QWidget* w : form.findChildren<QComboBox*>())
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
}

void TestCsvImport::accessibleActionsDoWhatClicksDo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("previewRows");
    // The window stays open here. Rejected is 0, the result a QDialog starts with, so it only says
    // that nothing has been decided. The preview has 3 rows because the heading line now counts as
    // data.
    QTest::newRow("no headings") << "CheckHeader" << QAccessibleActionInterface::toggleAction()
                                 << true << int(QDialog::Rejected) << 3;
    QTest::newRow("import") << "BitBtnOk" << QAccessibleActionInterface::pressAction() << false
                            << int(QDialog::Accepted) << 2;
    QTest::newRow("cancel") << "BitBtnCancel" << QAccessibleActionInterface::pressAction() << false
                            << int(QDialog::Rejected) << 2;
}

void TestCsvImport::accessibleActionsDoWhatClicksDo()
{
    QFETCH(QString, name);
    QFETCH(QString, action);
    QFETCH(bool, shown);
    QFETCH(int, result);
    QFETCH(int, previewRows);
    openDb();
    // The same window clicked, and worked through its accessible face.
    for (bool clicked : {true, false}) {
        // A new window for each way of working, so the second starts from the same state and must
        // reach the same end.
        TFormCsvImport form(*dm_, path_);
        // Has to be visible first, as the wait below goes by visibility: a window never shown
        // would pass as closed.
        form.show();
        auto* button = child<QAbstractButton>(&form, name);
        if (clicked) {
            button->click();
        } else {
            // Qt keeps and frees this interface itself, so it must not be deleted here.
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
            QVERIFY(face && face->actionInterface());
            // The spoken name has to match the visible caption.
            QCOMPARE(face->text(QAccessible::Name), button->text());
            QVERIFY(face->actionInterface()->actionNames().contains(action));
            face->actionInterface()->doAction(action);
        }
        // A pressed button shows itself pressed a moment before it acts.
        QTRY_COMPARE(form.isVisible(), shown);
        QCOMPARE(form.result(), result);
        QCOMPARE(child<QTableWidget>(&form, "GridPreview")->rowCount(), previewRows);
    }
}

void TestCsvImport::commandImportsIntoTheCurrentGroup_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("added");
    QTest::newRow("imported") << int(QDialog::Accepted) << 2;
    QTest::newRow("cancelled") << int(QDialog::Rejected) << 0;
}

void TestCsvImport::commandImportsIntoTheCurrentGroup()
{
    QFETCH(int, answer);
    QFETCH(int, added);
    openDb();
    dm_->groups().current = 4; // Коллеги
    // Answers the command's question for a file, so no file dialog has to be worked.
    prompts_->fileAnswers.push_back(path_);
    QStringList shown;
    // Takes the place of running the window: it notes which one was to be shown and returns the
    // row's answer as if the user had given it.
    prompts_->onExec = [&](QObject* w) {
        shown << w->objectName();
        return answer;
    };
    const int before = contactCount();
    // The command tells whether contacts were added, so a cancelled window must give false.
    QCOMPARE(CsvImportExecute(*dm_, nullptr), added > 0);
    // Holds for both rows: the window comes up exactly once, also when it is then cancelled.
    QCOMPARE(shown, QStringList{"FormCsvImport"});
    QCOMPARE(contactCount(), before + added);
    if (added) {
        // Without a category of its own a contact goes to the chosen group.
        QCOMPARE(groupOf("Петрова"), 4);
        QCOMPARE(groupOf("Иванов"), 3); // Друзья, found by its name
    }
}

// Needs a full application and not the guiless one, because the tests build widgets.
QTEST_MAIN(TestCsvImport)
#include "tst_csvimport.moc"
