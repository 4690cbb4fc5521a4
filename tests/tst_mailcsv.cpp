// The comma-separated file for a mail client, byte for byte.

#include "Fixture.h"
#include "Widgets.h"
#include "formats/MailCsv.h"
#include "main/Main.h"
#include "output/ExportU.h"
#include "platform/AppInfo.h"
#include "platform/Cp1251.h"
#include "ui/IniLang.h"

#include <QAction>
#include <QDir>
#include <QLocale>
#include <QToolButton>
#include <QtTest>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a failed export
// shows up in the caller's comparison and not here.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The order here is the column order of the file, and the spaces count too: "Имя " ends with one
// and some "другой адрес" headings hold two in a row. The 38 entries must stay in step with the 38
// cells that line() builds.
const QStringList kHeadings{"Имя ",
                            "Отчество",
                            "Фамилия",
                            "Организация",
                            "Категории",
                            "Отдел",
                            "Должность",
                            "Улица (раб. адрес)",
                            "Город (раб. адрес)",
                            "Область (раб. адрес)",
                            "Индекс (раб. адрес)",
                            "Страна (раб. адрес)",
                            "Улица (дом. адрес)",
                            "Город (дом. адрес)",
                            "Область (дом. адрес)",
                            "Почтовый код (дом.)",
                            "Страна (дом. адрес)",
                            "Улица (другой адрес)",
                            "Город  (другой адрес)",
                            "Область  (другой адрес)",
                            "Индекс  (другой адрес)",
                            "Страна  (другой адрес)",
                            "Рабочий факс",
                            "Рабочий телефон",
                            "Телефон раб. 2",
                            "Основной телефон организации",
                            "Домашний факс",
                            "Домашний телефон",
                            "Телефон дом. 2",
                            "Телефон переносной",
                            "Пейджер",
                            "Основной телефон",
                            "Web-страница",
                            "День рождения",
                            "Почтовый ящик",
                            "Адрес эл. почты",
                            "Краткое имя эл. почты",
                            "Заметки"};

// A line of 38 values with the given ones at their columns (1-based).
QString line(const QMap<int, QString>& values)
{
    // A column missing from the map becomes an empty cell, so a line has 37 commas whatever is
    // passed: {{3, "Ёлкин"}} gives two commas, the name, then 35 commas. Values go in unquoted, so
    // a comma inside one would shift the cells after it.
    QStringList cells;
    for (int c = 1; c <= 38; ++c)
        cells << values.value(c);
    return cells.join(',') + "\r\n";
}

} // namespace

// Each test runs on a fresh program and export window from init(). The fixture supplies the
// database, the data module and the scripted prompts; exportTo() presses the real button, and the
// tests then compare the file on disk and the messages that were recorded.
class TestMailCsv : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void threeContactsGiveFourLines();
    void exportTwiceReplacesTheFile();
    void failuresSayExportError();
    void nameWithoutWindows1251LetterAsksForUtf8_data();
    void nameWithoutWindows1251LetterAsksForUtf8();
    void exportCommandShowsTheWindow();

private:
    QString exportTo(const QString& name);

    std::unique_ptr<TFormExport> form_;
};

void TestMailCsv::init()
{
    // The rows carry the awkward input for the export: a comma and a line break in NOTES, a comma
    // in JOB_ORG, an apostrophe in FAM, and a HOME_FAX text that no expected cell contains.
    setUpProgram(
        {"insert into MAIN (NUM_MAIN, FIRST_NAME, FAM, GR_NUM, BITHDAY, NOTES, COUNTRY, "
         "CELLULAR, JOB_TEL4, HOME_FAX) values (1, 'Пётр', 'Кузнецов', 2, '1980-01-02', "
         "'звонить, но'||ascii_char(13)||ascii_char(10)||'вечером', 'Россия', '+7 900', "
         "'факс', 'не выгружается')",
         "insert into MAIN (NUM_MAIN, FAM, JOB_ORG, GR_NUM) values (2, 'Ёлкин', 'Smith, Co', 3)",
         "insert into MAIN (NUM_MAIN, FAM, JOB_EMAIL, GR_NUM) values (3, 'O''Brien', "
         "'ob@example.com', 4)"});
    // The window is built on the data module's query, so the program must be set up first.
    // FormExport is a plain pointer to the same window; form_ keeps the ownership.
    form_ = std::make_unique<TFormExport>(dm_->IBQueryExport);
    FormExport = form_.get();
}

void TestMailCsv::cleanup()
{
    // The window goes before tearDown() because it was built on a query that belongs to the data
    // module.
    form_.reset();
    tearDown();
}

// The file name is queued before the click, since the click asks for it at once. The returned path
// is the one given as the answer, so for "plain" it lacks the suffix that the written file gets.
QString TestMailCsv::exportTo(const QString& name)
{
    const QString path = QDir(db_->folder()).filePath(name);
    prompts_->fileAnswers.push_back(path);
    child<QToolButton>(form_.get(), "BitBtnExport")->click();
    return path;
}

void TestMailCsv::threeContactsGiveFourLines()
{
    const QString path = exportTo("book.csv");
    QCOMPARE(prompts_->texts(), QStringList{GetMiscText("M003", "M003")});
    QCOMPARE(prompts_->messages[0].icon, Prompt::Icon::None);
    QCOMPARE(prompts_->messages[0].caption, AppInfo::title());

    // Sorted by group name: Друзья, Коллеги, Семья.
    const QString birthday = QLocale::system().toString(QDate(1980, 1, 2), QLocale::ShortFormat);
    // The expected lines show how values are changed: "Smith, Co" loses its comma, and the notes
    // lose both the comma and the line break, giving "звонить новечером". COUNTRY fills columns
    // 12, 17 and 22, and CELLULAR fills 30 and 32.
    const QString expected = kHeadings.join(',') + "\r\n" +
                             line({{3, "Ёлкин"}, {4, "Smith Co"}, {5, "Друзья"}}) +
                             line({{3, "O'Brien"}, {5, "Коллеги"}, {35, "ob@example.com"}}) +
                             line({{1, "Пётр"},
                                   {3, "Кузнецов"},
                                   {5, "Семья"},
                                   {12, "Россия"},
                                   {17, "Россия"},
                                   {22, "Россия"},
                                   {27, "факс"},
                                   {30, "+7 900"},
                                   {32, "+7 900"},
                                   {34, birthday},
                                   {38, "звонить новечером"}});
    const QByteArray bytes = readFile(path);
    // Comparing hex text makes a mismatch readable in the log, including spaces and line ends. The
    // encoded result is dereferenced unchecked, so the expected text must stay within
    // Windows-1251.
    QCOMPARE(QString::fromLatin1(bytes.toHex()),
             QString::fromLatin1(Cp1251::encode(expected)->toHex()));
    // One heading line and three contacts make four line ends; a break left inside the notes would
    // make five.
    QCOMPARE(bytes.count("\r\n"), 4);
}

void TestMailCsv::exportTwiceReplacesTheFile()
{
    const QString path = exportTo("twice.csv");
    const QByteArray first = readFile(path);
    db_->exec({"delete from MAIN where NUM_MAIN = 3"});
    // The deletion is committed before the second export, so that the export does not depend on a
    // change still pending in this transaction.
    dm_->IBTrMain.commit();
    exportTo("twice.csv");
    const QByteArray second = readFile(path);
    // The heading and the two remaining contacts make three lines. Appending to the first file
    // would have left seven.
    QCOMPARE(second.count("\r\n"), 3);
    // The first line of the second file must equal the start of the first one, so the headings are
    // written again when the file is replaced.
    QVERIFY(first.startsWith(second.left(second.indexOf("\r\n"))));
    // A name without a suffix takes ".csv".
    exportTo("plain");
    QVERIFY(QFile::exists(QDir(db_->folder()).filePath("plain.csv")));
}

void TestMailCsv::failuresSayExportError()
{
    // Cancelled at once: no file name yet.
    child<QToolButton>(form_.get(), "BitBtnExport")->click();
    // The message is a fixed text followed by the file name. With no name yet, only the text and
    // its trailing space remain.
    QCOMPARE(prompts_->texts(), QStringList{"Export Error "});
    // Cancelled after an earlier export: the earlier name.
    const QString earlier = exportTo("earlier.csv");
    // The queued name was used up by the export before, so this click finds no answer and counts
    // as cancelled.
    child<QToolButton>(form_.get(), "BitBtnExport")->click();
    QCOMPARE(prompts_->texts().last(), "Export Error " + earlier);
    // A folder that does not exist.
    const QString bad = exportTo("none/x.csv");
    // The message names the full path that was asked for, though nothing could be created there.
    QCOMPARE(prompts_->texts().last(), "Export Error " + bad);
    QVERIFY(!QFile::exists(bad));
}

void TestMailCsv::nameWithoutWindows1251LetterAsksForUtf8_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(Prompt::Yes);
    QTest::newRow("no") << int(Prompt::No);
}

void TestMailCsv::nameWithoutWindows1251LetterAsksForUtf8()
{
    QFETCH(int, answer);
    // Windows-1251 has no "ü", so this one name is enough to bring up the question about the
    // encoding.
    db_->exec({"update MAIN set FAM = 'Müller' where NUM_MAIN = 3"});
    dm_->IBTrMain.commit();
    prompts_->answers.push_back(answer);
    const QString path = exportTo("mixed.csv");
    // The first message is taken because a successful export may add its own message after the
    // question.
    const QString asked = prompts_->messages.front().text;
    QVERIFY2(asked.contains("ü") && asked.contains("UTF-8"), qPrintable(asked));
    if (answer == Prompt::No) {
        // Nothing written, and nothing more said.
        QVERIFY(!QFile::exists(path));
        // The single message is the question itself, so answering No is not reported as an export
        // error.
        QCOMPARE(prompts_->messages.size(), std::size_t(1));
        return;
    }
    const QByteArray bytes = readFile(path);
    // These three bytes are the UTF-8 byte order mark. They are cut off below so that the text can
    // be compared from its first heading.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    QVERIFY(text.startsWith(kHeadings.join(',') + "\r\n"));
    // The commas on both sides make each match a whole cell. "Ёлкин" would fit Windows-1251, but
    // it must be readable as UTF-8 too, as the file has one encoding throughout.
    QVERIFY(text.contains(",Müller,") && text.contains(",Ёлкин,"));
    QCOMPARE(bytes.count("\r\n"), 4);
}

void TestMailCsv::exportCommandShowsTheWindow()
{
    TFormMain main(*dm_);
    QObject* shown = nullptr;
    // The hook receives the window that would be run as a dialog and returns at once, so the test
    // does not wait for a user.
    prompts_->onExec = [&](QObject* w) {
        shown = w;
        return 0;
    };
    child<QAction>(&main, "acExport")->trigger();
    // Comparing pointers shows that the command opens the existing window that init() stored in
    // FormExport, not a new one.
    QCOMPARE(shown, form_.get());
    // Named by what it writes, whatever program reads it.
    QCOMPARE(form_->windowTitle(), QStringLiteral("CSV для почтовых программ"));
}

QTEST_MAIN(TestMailCsv)
#include "tst_mailcsv.moc"
