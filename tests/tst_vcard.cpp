// Contacts out to vCards and in again, cards written by phones and mail
// clients, and the import's all-or-nothing storing.

#include "Fixture.h"
#include "Widgets.h"
#include "data/ContactStore.h"
#include "data/DMUnit.h"
#include "dataaccess/Query.h"
#include "exchange/ContactImport.h"
#include "exchange/VCardExchange.h"
#include "formats/VCardReader.h"
#include "lang/Texts.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTableView>
#include <QtTest>

namespace {

// The folder's path is compiled in by the build. It holds the sample cards and the Python script
// that reads an export.
const QString kFixtures = QStringLiteral(TELVARI_VCARD_FIXTURES);

using Row = QMap<QString, QVariant>;

// A file that cannot be opened gives an empty array, the same as an empty file; there is no
// separate error.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes the same way in as a real import, but from memory. The data is set before the buffer is
// opened, because QBuffer ignores setData() while it is open.
std::vector<Contact> readCards(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    std::vector<Contact> out;
    VCardExchange::read(&buffer, out);
    return out;
}

// A picture of that size, drawn so that it does not compress to nothing.
QImage picture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    // The colours depend on the position alone, so a size gives the same picture each time. The
    // pixel at x 3, y 2 gets red 21, green 26 and blue 1, which is 3 xor 2.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    return image;
}

QByteArray pngBytes(const QSize& size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name from which Qt could tell the format, so it is named here.
    picture(size).save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Each test starts from three contacts and a real picture file laid down by init(). exportAll()
// turns them into a card file, readCards() turns bytes into contacts, and ContactImport stores
// those; rows() and count() then look at the tables directly, past the store that is being tested.
// Messages and dialogs go to the scripted prompts of the fixture, where the tests read them.
class TestVCard : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void roundTripGivesEqualContacts_data();
    void roundTripGivesEqualContacts();
    void exportReadsInPythonVobject();
    void cardsOfPhonesAndMailClients_data();
    void cardsOfPhonesAndMailClients();
    void textTheDatabaseCannotHoldStoresNothing_data();
    void textTheDatabaseCannotHoldStoresNothing();
    void namesInAnyScriptAreImportedWhole();
    void cancelledImportStoresNothing();
    void importStoresAllAndJournalsOnce();
    void fileNamedByACardIsNeverExported();
    void picturesFromFilesFitOrAreLeftOut_data();
    void picturesFromFilesFitOrAreLeftOut();
    void importCommandPreviewsThenStores_data();
    void importCommandPreviewsThenStores();

private:
    std::vector<Row> rows(const QString& sql) const;
    // Takes the first column of the first row, so the query has to return one; "select count(*)"
    // does so even for an empty table.
    int count(const QString& sql) const { return rows(sql).front().first().toInt(); }
    QByteArray exportAll(VCardWriter::Version version) const;
};

void TestVCard::init()
{
    // Only the row tagged "windows-1251" gets an older database. Tests without data rows have no
    // tag and so get a Unicode one.
    databaseCharset = QByteArray(QTest::currentDataTag()) == "windows-1251"
                          ? Schema::Charset::Windows1251
                          : Schema::Charset::Unicode;
    createDatabase();
    useDatabaseFolderAsProgramFolder();
    // A genuine picture, because the export puts nothing into a card for a link to any other kind
    // of file.
    QVERIFY(picture(QSize(40, 30)).save(db_->folder() + QStringLiteral("/face.png")));
    // Every column filled, with the characters a vCard escapes, a long
    // Cyrillic note folded across its letters, a contact with only its second
    // work telephone, and a group whose name holds a comma.
    const QString note =
        QString(QStringLiteral("Заметка; с запятой, \\ и строкой\r\n")).repeated(6);
    // The path and the note are filled in by one arg() call with both values, so a percent sign in
    // the path cannot be taken for the second place marker. The number of contacts, three, is
    // relied on by exportAll() and by the round trip.
    db_->exec(
        {"insert into GROUPS (GR_NUM, PARENT_GROUP, GROUP_NAME) values (40, 1, 'Друзья, старые')",
         QStringLiteral(
             "insert into MAIN (NUM_MAIN, JOB_ORG, FAM, FIRST_NAME, MID_NAME, JOB_POST, NICKNAME, "
             "DEPARTAMENT, OCCUPATION, JOBRIGHTFORM, BITHDAY, FOTOLINK, COUNTRY, JOB_ADDRESS, "
             "HOME_ADDRESS, AREA_CODE, JOB_TEL1, JOB_TEL2, JOB_TEL3, JOB_TEL4, JOB_FAX, HOME_TEL1, "
             "HOME_TEL2, HOME_FAX, CELLULAR, PAGER, JOB_EMAIL, HOME_EMAIL, JOB_WWW, HOME_WWW, "
             "JOB_ICQ, HOME_ICQ, OTHER_COMMUN, NOTES, GR_NUM, JOB_CITY, JOB_ST, JOB_ZIP, "
             "HOME_CITY, HOME_ST, HOME_ZIP, JOB_CITY2, JOB_ST2, JOB_ZIP2, JOB_ADDRESS2) values "
             "(1, 'ООО \"Ромашка; и Ко\"', 'Кузнецов', 'Пётр', 'Ильич', 'Директор', 'Петя', "
             "'Сбыт, опт', 'Торговля', 'ООО', '1980-01-02', '%1', 'Россия', 'ул. Ленина, 5', "
             "'пр. Мира, 1', '495', '111-11-11', '222-22-22', '333-33-33', '444-44-44', "
             "'555-55-55', '666-66-66', '777-77-77', '888-88-88', '+7 900 000-00-00', '12345', "
             "'petr@firm.ru', 'petr@home.ru', 'http://firm.ru', 'http://petr.ru', '1111', "
             "'2222', 'Skype: petr', '%2', 40, 'Москва', 'Моск. обл.', '101000', 'Химки', "
             "'МО', '141400', 'Тверь', 'Тверская', '170000', 'наб. Волги; 3')")
             .arg(db_->folder() + QStringLiteral("/face.png"), note),
         "insert into MAIN (NUM_MAIN, FAM, JOB_TEL2, GR_NUM) values (2, 'Ёлкин', '12-34', 1)",
         "insert into MAIN (NUM_MAIN, JOB_ORG, JOB_EMAIL, GR_NUM) values (3, 'Smith, Co', "
         "'a@b.c', 3)"});
    // The prompts come before the data module, so that a message shown while the database opens is
    // caught too.
    installPrompts();
    openDataModule();
}

void TestVCard::cleanup()
{
    tearDown();
}

std::vector<Row> TestVCard::rows(const QString& sql) const
{
    // A new transaction for each query sees what an import has committed by then. It is only read
    // from, so it ends in a rollback.
    dac::Transaction tr(&dm_->IBPhones, {QStringLiteral("read_committed")},
                        dac::Transaction::EndAction::Rollback);
    dac::Query q;
    q.setTransaction(&tr);
    q.sql = sql;
    q.open();
    // The rows arrive in portions of up to 1024. All are fetched first, because recordCount() is
    // the limit of the loop below.
    while (q.canFetchMore() && q.fetchMore(1024) > 0) {
    }
    std::vector<Row> out;
    for (int r = 0; r < q.recordCount(); ++r) {
        Row row;
        // The column names become keys in capitals, so the tests can look up "FAM" however the
        // query spelt it. A null stays a null QVariant here.
        for (int f = 0; f < q.fieldCount(); ++f)
            row.insert(q.field(f)->fieldName().toUpper(), q.valueAt(r, f));
        out.push_back(row);
    }
    q.close();
    return out;
}

// Gives an empty array unless exactly the three contacts of init() were written, so it must be
// called before a test stores more. Callers see a wrong count as a missing export.
QByteArray TestVCard::exportAll(VCardWriter::Version version) const
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // A Selection left as it is stands for all contacts, as the count checked below confirms.
    VCardExchange::Selection all;
    ContactStore& store = dm_->contacts();
    const int written = VCardExchange::write(store, all, &out, version);
    return written == 3 ? out.data() : QByteArray();
}

void TestVCard::roundTripGivesEqualContacts_data()
{
    QTest::addColumn<VCardWriter::Version>("version");
    QTest::newRow("3.0") << VCardWriter::Version::V30;
    QTest::newRow("4.0") << VCardWriter::Version::V40;
}

void TestVCard::roundTripGivesEqualContacts()
{
    QFETCH(VCardWriter::Version, version);
    const QByteArray file = exportAll(version);
    QVERIFY(!file.isEmpty());
    // The limit counts bytes, and so does QByteArray::size(). A Cyrillic letter takes two bytes in
    // UTF-8, so the long note reaches the limit after about half as many letters.
    for (const QByteArray& line : file.split('\n'))
        QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR

    ContactStore& store = dm_->contacts();
    ContactImport import(store, nullptr);
    import.tellUser = false;
    import.photoFolder = db_->folder() + QStringLiteral("/photos");
    // The cards go back into the database they came from, so each contact is then there twice and
    // can be compared with its own copy.
    QCOMPARE(import.run(readCards(file)), ContactImport::Outcome::Stored);
    QCOMPARE(import.storedCount(), 3);

    // The order by key puts the originals first, since the copies get later numbers. The search
    // below depends on that.
    const std::vector<Row> all = rows(QStringLiteral("select * from MAIN order by NUM_MAIN"));
    QCOMPARE(int(all.size()), 6);
    // The export writes in name order: Ёлкин, Кузнецов, then the one without a surname.
    const auto original = [&all](const QString& fam, const QString& org, bool copy) {
        // Counts the matches so far; it goes up only when both name and firm agree, as the
        // conditions before it are tested first. With copy false the match at count 0 is returned,
        // the original; with copy true the one at count 1. A null column reads as an empty text,
        // which is how the contact without a surname is found.
        int seen = 0;
        for (const Row& r : all)
            if (r.value("FAM").toString() == fam && r.value("JOB_ORG").toString() == org &&
                seen++ == int(copy))
                return r;
        return Row();
    };
    for (const auto& [fam, org] : {std::pair<QString, QString>{"Кузнецов", "ООО \"Ромашка; и Ко\""},
                                   {"Ёлкин", ""},
                                   {"", "Smith, Co"}}) {
        const Row before = original(fam, org, false);
        const Row after = original(fam, org, true);
        QVERIFY2(!after.isEmpty(), qPrintable(fam + org));
        // Walks through all columns of the original, empty ones too, so a value that turned up in
        // the wrong column is noticed as well as a lost one. The group number is among them: the
        // card carries the group's name, comma included, and the import must find group 40 again.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // The key and the picture's path have to differ between a contact and its copy; the
            // picture is compared by its bytes below.
            if (it.key() == "NUM_MAIN" || it.key() == "FOTOLINK")
                continue;
            QVERIFY2(after.value(it.key()) == it.value(),
                     qPrintable(it.key() + ": " + after.value(it.key()).toString() + " / " +
                                it.value().toString()));
        }
        // The picture comes back as a file of its own with the same bytes.
        if (!before.value("FOTOLINK").isNull()) {
            // Two contacts sharing one picture file would lose it together when either is changed,
            // so the import has to write a new one.
            QVERIFY(after.value("FOTOLINK").toString() != before.value("FOTOLINK").toString());
            QCOMPARE(readFile(after.value("FOTOLINK").toString()),
                     readFile(before.value("FOTOLINK").toString()));
        }
    }
}

// Has an independent reader judge the export, so that a mistake made alike in this program's
// writer and reader does not go unnoticed.
void TestVCard::exportReadsInPythonVobject()
{
    for (VCardWriter::Version version : {VCardWriter::Version::V30, VCardWriter::Version::V40}) {
        const QString path = db_->folder() + QStringLiteral("/out.vcf");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(exportAll(version));
        // Closed before the script starts, so that the bytes are on the disk and not still in the
        // buffer of QFile.
        f.close();
        QProcess python;
        // The Debian interpreter, which has the Debian package of vobject.
        python.start(QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                       : QStringLiteral("python3"),
                     {kFixtures + QStringLiteral("/check_vobject.py"), path});
        // Also fails when the interpreter cannot be started. The minute is an upper limit, not a
        // wait.
        QVERIFY(python.waitForFinished(60000));
        const QString out = QString::fromUtf8(python.readAllStandardOutput());
        QVERIFY2(python.exitCode() == 0, qPrintable(python.readAllStandardError()));
        // In 3.0 the script decodes the picture and prints its size, which must be that of
        // face.png. In 4.0 a picture is a data URI, and the script prints "data" for it.
        const QString photo = version == VCardWriter::Version::V30
                                  ? QString::number(QFileInfo(db_->folder() + "/face.png").size())
                                  : QStringLiteral("data");
        QVERIFY2(out.contains(QStringLiteral("Пётр Ильич Кузнецов|10|ООО \"Ромашка; и Ко\";Сбыт, "
                                             "опт|") +
                              photo),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Smith, Co|0|Smith, Co|0")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("cards 3")), qPrintable(out));
    }
}

void TestVCard::cardsOfPhonesAndMailClients_data()
{
    QTest::addColumn<QString>("file");
    // Counts from 0 within the file, so 1 is the second card.
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("group");
    // The complete list of filled columns: the test fails on a missing one and also on one that is
    // not named here.
    QTest::addColumn<Row>("expected");
    const QDate none;
    QTest::newRow("2.1 phone, quoted-printable Cyrillic")
        << "phone21.vcf" << 0 << ""
        << Row{{"FAM", "Иванов"},
               {"FIRST_NAME", "Пётр"},
               {"MID_NAME", "Сергеевич"},
               {"JOB_ORG", "ООО Ромашка"},
               {"DEPARTAMENT", "Сбыт"},
               {"CELLULAR", "+7 916 123-45-67"},
               {"JOB_FAX", "+7 495 111-22-33"},
               {"HOME_TEL1", "+7 495 765-43-21"},
               {"HOME_ADDRESS", "ул. Ленина, д. 5"},
               {"HOME_CITY", "Москва"},
               {"HOME_ZIP", "101000"},
               {"COUNTRY", "Россия"},
               {"NOTES", "Звонить\r\nпосле 18:00, warm"},
               {"JOB_EMAIL", "petr@example.ru"},
               {"BITHDAY", QDate(1980, 1, 2)}};
    // Two work telephones take JOB_TEL1 and JOB_TEL2, and the private address and the work address
    // stay apart. The folded note has to come back as one text, with just the line break that
    // belongs to it.
    QTest::newRow("3.0 mail client, folded")
        << "client30.vcf" << 0 << "Work"
        << Row{{"FAM", "Doe"},
               {"FIRST_NAME", "John"},
               {"JOB_ORG", "Example.com Inc."},
               {"DEPARTAMENT", "Sales"},
               {"JOB_POST", "Imaginary test person"},
               {"NICKNAME", "Johnny"},
               {"JOB_EMAIL", "jdoe@example.org"},
               {"HOME_EMAIL", "john@home.example"},
               {"JOB_TEL1", "+1 617 555 1212"},
               {"JOB_TEL2", "+1 617 555 1213"},
               {"CELLULAR", "+1 781 555 1212"},
               {"HOME_TEL1", "+1 202 555 1212"},
               {"JOB_ADDRESS", "2 Example Avenue"},
               {"JOB_CITY", "Anytown"},
               {"JOB_ST", "NY"},
               {"JOB_ZIP", "01111"},
               {"HOME_ADDRESS", "3 Home Street"},
               {"HOME_CITY", "Hometown"},
               {"HOME_ST", "MA"},
               {"HOME_ZIP", "02222"},
               {"COUNTRY", "USA"},
               {"JOB_WWW", "http://www.example.com/"},
               {"NOTES", "This is a long note that is folded over several lines, with a comma; "
                         "a semicolon\nand a line break."},
               {"BITHDAY", QDate(1970, 1, 31)}};
    // A card with several middle names keeps them in the one column, with the comma between them.
    // Reading the second card also shows that the first ended where it should.
    QTest::newRow("3.0 second card") << "client30.vcf" << 1 << ""
                                     << Row{{"FAM", "Stevenson"},
                                            {"FIRST_NAME", "John"},
                                            {"MID_NAME", "Philip,Paul"},
                                            {"JOB_FAX", "+1 617 555 1214"}};
    // The card gives the suite and the street as separate parts of the address; there is one
    // column for both, so they are joined by a comma.
    QTest::newRow("4.0 RFC example") << "rfc40.vcf" << 0 << ""
                                     << Row{{"FAM", "Perreault"},
                                            {"FIRST_NAME", "Simon"},
                                            {"JOB_ORG", "Viagenie"},
                                            {"JOB_ADDRESS", "Suite D2-630, 2875 Laurier"},
                                            {"JOB_CITY", "Quebec"},
                                            {"JOB_ST", "QC"},
                                            {"JOB_ZIP", "G1V 2M2"},
                                            {"COUNTRY", "Canada"},
                                            {"JOB_TEL1", "+1-418-656-9254"},
                                            {"CELLULAR", "+1-418-262-6501"},
                                            {"JOB_EMAIL", "simon.perreault@viagenie.ca"},
                                            {"HOME_WWW", "http://nomis80.org"}};
    // A NUL byte inside a value ends neither the value nor the card.
    QTest::newRow("2.1 card with a NUL byte") << "nul21.vcf" << 0 << ""
                                              << Row{{"FAM", "Нулев"},
                                                     {"FIRST_NAME", "Пётр"},
                                                     {"NOTES", "передпосле"},
                                                     {"CELLULAR", "+7 900 000-00-01"}};
    Q_UNUSED(none);
}

void TestVCard::cardsOfPhonesAndMailClients()
{
    QFETCH(QString, file);
    QFETCH(int, card);
    QFETCH(QString, group);
    QFETCH(Row, expected);
    const std::vector<Contact> cards = readCards(readFile(kFixtures + '/' + file));
    // Checked before the access below, which would read past the end if the file gave fewer cards.
    QVERIFY(card < int(cards.size()));
    const Contact& r = cards[std::size_t(card)];
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(r.values().value(it.key()) == it.value(),
                 qPrintable(it.key() + ": " + r.text(it.key())));
    // The other half of the comparison: the loop above finds missing or wrong values, this one
    // finds columns that should have stayed empty.
    for (auto it = r.values().cbegin(); it != r.values().cend(); ++it)
        QVERIFY2(expected.contains(it.key()), qPrintable("unexpected " + it.key()));
    QCOMPARE(r.group, group);
}

void TestVCard::textTheDatabaseCannotHoldStoresNothing_data()
{
    // Repeats for the test what the tag tells init(), so the two have to agree in each row.
    QTest::addColumn<bool>("unicode");
    // The row's tag chooses the database in init().
    QTest::newRow("unicode") << true;
    QTest::newRow("windows-1251") << false;
}

void TestVCard::textTheDatabaseCannotHoldStoresNothing()
{
    QFETCH(bool, unicode);
    const int before = count(QStringLiteral("select count(*) from MAIN"));
    // One record that fits, one with a name outside Windows-1251 and one with a text too long for
    // its column. The first shows that good records are not stored when others are refused.
    std::vector<Contact> records(3);
    records[0].set("FAM", QStringLiteral("Годится"));
    records[1].set("FAM", QStringLiteral("山田"));
    // Where the record came from, in words for the user; the message puts it before the column's
    // name.
    records[1].origin = QStringLiteral("карточка 2");
    // 21 digits are too many for this column in both kinds of database, so at least one problem is
    // found in either row of the test.
    records[2].set("JOB_TEL1", QString(21, QLatin1Char('1')));
    records[2].origin = QStringLiteral("карточка 3");
    ContactStore& store = dm_->contacts();
    ContactImport import(store, nullptr);
    QCOMPARE(import.run(records), ContactImport::Outcome::Refused);
    QCOMPARE(count(QStringLiteral("select count(*) from MAIN")), before);
    // Only an older database refuses the Japanese name.
    QCOMPARE(int(import.problems().size()), unicode ? 1 : 2);
    if (!unicode) {
        // The index counts records from 0, so 1 is the second record. The detail is the first
        // character that does not fit, not the whole name.
        QCOMPARE(import.problems()[0].index, 1);
        QCOMPARE(import.problems()[0].detail, QStringLiteral("山"));
    }
    // Problems are listed in the order of the records. The telephone's is the last in both cases:
    // the only one in a Unicode database, the second in an older one.
    QCOMPARE(import.problems().back().kind, ContactImport::Problem::Kind::TooLong);
    // The user is told which card holds what.
    const QString told = prompts_->texts().join('\n');
    QVERIFY2(told.contains("карточка 3, JOB_TEL1"), qPrintable(told));
    // Comparing with !unicode checks both ways: the line must be there for an older database and
    // must be absent for a Unicode one.
    QCOMPARE(told.contains("карточка 2, FAM"), !unicode);
    // An older database's user is told how to store them.
    QCOMPARE(told.contains(GetMiscText(QString(), "M1750")), !unicode);
}

void TestVCard::namesInAnyScriptAreImportedWhole()
{
    // The last name ends in a character that takes two QChar units and four bytes in UTF-8, so a
    // length counted in the wrong unit would cut it.
    const QStringList names{"Müller", "José", "Zoë", "Łukasz", "Ελένη", "李雷", "Ёлкин 😀"};
    std::vector<Contact> records(std::size_t(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        records[std::size_t(i)].set("FAM", names[i]);
        // The note is the key for reading the record back. The query can then find a row without
        // using the name that is being tested, so a damaged name shows up as a difference and not
        // as a missing row.
        records[std::size_t(i)].set("NOTES", QStringLiteral("№%1").arg(i));
    }
    ContactImport import(dm_->contacts(), nullptr);
    QCOMPARE(import.run(records), ContactImport::Outcome::Stored);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(rows(QStringLiteral("select FAM from MAIN where NOTES = '№%1'").arg(i))
                     .front()
                     .first()
                     .toString(),
                 names[i]);
}

void TestVCard::cancelledImportStoresNothing()
{
    const int before = count(QStringLiteral("select count(*) from MAIN"));
    // The journal is counted as well, because a cancelled import must leave no entry about itself.
    const int journal = count(QStringLiteral("select count(*) from JORNAL"));
    std::vector<Contact> records(5);
    for (int i = 0; i < 5; ++i) {
        records[std::size_t(i)].set("FAM", QStringLiteral("Новый %1").arg(i));
        // The group does not exist yet, so the import has to create it. After a cancel it must be
        // gone together with the contacts.
        records[std::size_t(i)].group = QStringLiteral("Новая группа");
    }
    ContactStore& store = dm_->contacts();
    ContactImport import(store, nullptr);
    import.progress = [](int done) { return done < 3;
};
// The progress function answers true for 0, 1 and 2 and false from 3 on, so the import is stopped
// after work on some of the five records has been done.
QCOMPARE(import.run(records), ContactImport::Outcome::Cancelled);
QCOMPARE(count(QStringLiteral("select count(*) from MAIN")), before);
QCOMPARE(count(QStringLiteral("select count(*) from GROUPS where GROUP_NAME = 'Новая группа'")), 0);
QCOMPARE(count(QStringLiteral("select count(*) from JORNAL")), journal);
}

void TestVCard::importStoresAllAndJournalsOnce()
{
    const int journal = count(QStringLiteral("select count(*) from JORNAL"));
    // Four records go in and three are stored, because the duplicate check set below removes the
    // last. The first has no group, the second an existing one and the third a new one.
    std::vector<Contact> records(4);
    for (int i = 0; i < 4; ++i)
        records[std::size_t(i)].set("FAM", QStringLiteral("Новый %1").arg(i));
    records[1].group = QStringLiteral("друзья"); // an existing group, by name in any case
    records[2].group = QStringLiteral("Новая группа");
    // A picture's type from the file never leads its file out of the folder.
    records[0].photo = pngBytes(QSize(8, 8));
    records[0].photoType = QStringLiteral("../../evil");
    ContactStore& store = dm_->contacts();
    ContactImport import(store, nullptr);
    import.tellUser = false;
    import.photoFolder = db_->folder() + QStringLiteral("/photos");
    // The duplicate check sees the records first and may drop some.
    import.duplicateCheck = [](std::vector<Contact> & r, QWidget*) { r.pop_back();
    return true;
};
QCOMPARE(import.run(records), ContactImport::Outcome::Stored);
// Counts what was stored, not what was handed over: 4 less the 1 dropped by the duplicate check.
QCOMPARE(import.storedCount(), 3);
// The join brings the group's name and parent along. Sorting by surname puts the records in the
// order in which they were made, 0 to 2.
const std::vector<Row> stored = rows(QStringLiteral(
    "select m.FAM, m.GR_NUM, g.GROUP_NAME, g.PARENT_GROUP from MAIN m join GROUPS g on "
    "g.GR_NUM = m.GR_NUM where m.FAM starting with 'Новый' order by m.FAM"));
QCOMPARE(int(stored.size()), 3);
// A record without a group goes to the current group, which is 1 here as the test has not chosen
// another.
QCOMPARE(stored[0].value("GR_NUM").toInt(), 1);
// The name was given in small letters and still finds group 3, so no second group is created for
// it.
QCOMPARE(stored[1].value("GR_NUM").toInt(), 3);
QCOMPARE(stored[2].value("GROUP_NAME").toString(), QStringLiteral("Новая группа"));
// A group that the import creates is placed under group 1.
QCOMPARE(stored[2].value("PARENT_GROUP").toInt(), 1);
// One entry for the whole import, however many contacts it stored.
QCOMPARE(count(QStringLiteral("select count(*) from JORNAL")), journal + 1);
QCOMPARE(rows(QStringLiteral("select first 1 TABLE_NAME from JORNAL order by ID desc"))
             .front()
             .value("TABLE_NAME")
             .toString(),
         QStringLiteral("MAIN"));
}

void TestVCard::fileNamedByACardIsNeverExported()
{
    // A card names a private file of this computer as its picture.
    const QString secret = db_->folder() + QStringLiteral("/secret-notes.txt");
    QFile f(secret);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray secretText("the safe's code is 4711, the bank's password is hunter2\n");
    f.write(secretText.repeated(20));
    f.close();
    // A link to a file that is no picture, however it got there (another copy
    // of the program, an older one), puts none of its bytes into an export.
    db_->exec({QStringLiteral("update MAIN set FOTOLINK = '%1' where NUM_MAIN = 1").arg(secret)});
    for (auto version : {VCardWriter::Version::V30, VCardWriter::Version::V40}) {
        const QByteArray out = exportAll(version);
        // The contact itself must still be exported. This also rules out an empty export, for
        // which the three checks below would hold without proving anything.
        QVERIFY(out.contains("Кузнецов"));
        QVERIFY(!out.contains("PHOTO"));
        // The file's contents could also appear in Base64, as pictures do. 40 characters of it
        // stand for the first 30 bytes of the file.
        QVERIFY(!out.contains(secretText.repeated(20).toBase64().left(40)));
        QVERIFY(!out.contains("hunter2"));
    }

    // A link given by a file is never stored.
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Шпионов;Яков;;;\r\nFN:Яков "
                            "Шпионов\r\nX-TELVARI-FOTOLINK:" +
                            secret.toUtf8() + "\r\nEND:VCARD\r\n";
    ContactStore& store = dm_->contacts();
    ContactImport import(store, nullptr);
    import.tellUser = false;
    import.photoFolder = db_->folder() + QStringLiteral("/photos");
    // The contact is stored as usual; just the link from the card is dropped.
    QCOMPARE(import.run(readCards(card)), ContactImport::Outcome::Stored);
    const std::vector<Row> stored =
        rows(QStringLiteral("select FOTOLINK from MAIN where FAM = 'Шпионов'"));
    QCOMPARE(int(stored.size()), 1);
    // Holds for a null and for an empty text alike, since both read as an empty string.
    QVERIFY(stored[0].value("FOTOLINK").toString().isEmpty());
}

void TestVCard::picturesFromFilesFitOrAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("photo");
    QTest::addColumn<QSize>("storedSize"); // empty: no picture stored
    // A piece of the closing message that must appear; empty when there is nothing to tell the
    // user.
    QTest::addColumn<QString>("told");
    QTest::newRow("small, kept as it is") << pngBytes(QSize(40, 30)) << QSize(40, 30) << QString();
    // The longer side is brought down to 512 and the other follows: 1200 * 512 / 1600 = 384.
    QTest::newRow("large, made smaller")
        << pngBytes(QSize(1600, 1200)) << QSize(512, 384) << QStringLiteral("512");
    // Here the height is the longer side: 300 * 512 / 900 = 170.67, which is cut to 170 and not
    // rounded up.
    QTest::newRow("tall, made smaller")
        << pngBytes(QSize(300, 900)) << QSize(170, 512) << QStringLiteral("512");
    QTest::newRow("not a picture")
        << QByteArray("#!/bin/sh\nrm -rf ~\n") << QSize() << QStringLiteral("20");
    // The bytes begin with a complete picture, which a reader could still show. It is therefore
    // the size that keeps it out, not a failure to read it.
    QByteArray huge = pngBytes(QSize(64, 64));
    huge.append(QByteArray(21 * 1024 * 1024, 'x'));
    QTest::newRow("over 20 MB") << huge << QSize() << QStringLiteral("20");
}

void TestVCard::picturesFromFilesFitOrAreLeftOut()
{
    QFETCH(QByteArray, photo);
    QFETCH(QSize, storedSize);
    QFETCH(QString, told);
    std::vector<Contact> records(1);
    records[0].set("FAM", QStringLiteral("Фотографов"));
    records[0].photo = photo;
    // The type says "png" for all rows, even for the one that is no picture, so the outcome has to
    // come from the bytes.
    records[0].photoType = QStringLiteral("png");
    ContactStore& store = dm_->contacts();
    ContactImport import(store, nullptr);
    import.photoFolder = db_->folder() + QStringLiteral("/photos");
    // A picture that is left out does not hold up its contact: the import counts as stored in
    // every row.
    QCOMPARE(import.run(records), ContactImport::Outcome::Stored);
    const QString link = rows(QStringLiteral("select FOTOLINK from MAIN where FAM = 'Фотографов'"))
                             .front()
                             .value("FOTOLINK")
                             .toString();
    if (storedSize.isEmpty()) {
        QVERIFY(link.isEmpty());
    } else {
        // The link is stored with the separators of the platform, so the folder is converted
        // before the two are compared.
        QVERIFY(link.startsWith(QDir::toNativeSeparators(import.photoFolder)));
        QCOMPARE(QImage(link).size(), storedSize);
        // With nothing to tell, the file must hold the very bytes of the card, not a picture saved
        // again.
        if (told.isEmpty())
            QCOMPARE(readFile(link), photo);
    }
    // The closing message counts what was made smaller or left out.
    const QString message = prompts_->messages.back().text;
    // The message is a single line when all went in unchanged. What was made smaller or left out
    // adds one line, and so one line break.
    QCOMPARE(message.count(QLatin1Char('\n')), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty())
        QVERIFY2(message.contains(told), qPrintable(message));
}

void TestVCard::importCommandPreviewsThenStores_data()
{
    // What the preview dialog returns, in place of the user's click.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("added");
    QTest::newRow("stored") << int(QDialog::Accepted) << 2;
    QTest::newRow("cancelled") << int(QDialog::Rejected) << 0;
}

void TestVCard::importCommandPreviewsThenStores()
{
    QFETCH(int, answer);
    QFETCH(int, added);
    Contact a, b;
    a.set("FAM", "Новиков");
    a.set("CELLULAR", "+7 901 111-11-11");
    b.set("FAM", "Орлова");
    b.set("JOB_EMAIL", "o@x.ru");
    const QString path = db_->folder() + "/two.vcf";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A file may hold several cards one after the other; there is nothing between them but the end
    // of the first.
    file.write(VCardWriter::card(a, VCardWriter::Version::V30) +
               VCardWriter::card(b, VCardWriter::Version::V30));
    file.close();
    // The contacts of init() are in groups 40, 1 and 3, so whatever is found in group 4 at the end
    // was put there by this import.
    dm_->groups().current = 4;
    prompts_->fileAnswers.push_back(path);
    QStringList shown;
    int previewRows = 0;
    QString previewName;
    // Runs in place of the dialog's event loop: it looks at the finished preview and returns the
    // row's answer. It writes to the local variables above, which outlive the import call below.
    prompts_->onExec = [&](QObject* w) {
        shown << w->objectName();
        auto* grid = child<QTableView>(w, "GridPreview");
        previewRows = grid->model()->rowCount();
        previewName = grid->accessibleName();
        return answer;
    };
    const int before = count("select count(*) from MAIN");
    // The result tells the caller whether contacts were added, so it is false after a cancel.
    QCOMPARE(VCardExchange::importContacts(*dm_, nullptr), added > 0);
    QCOMPARE(shown, QStringList{"FormImportPreview"});
    QCOMPARE(previewRows, 2);
    // The table's accessible name tells a screen reader how many contacts will be created; the 2
    // must agree with the rows shown.
    QCOMPARE(previewName, QString("Будут созданы контакты: 2"));
    QCOMPARE(count("select count(*) from MAIN"), before + added);
    // Cards without a category go to the current group.
    QCOMPARE(count("select count(*) from MAIN where GR_NUM = 4"), added);
}

// The tests use table views and dialogs, so they need the full QApplication that this macro
// creates.
QTEST_MAIN(TestVCard)
#include "tst_vcard.moc"
