// The tools window: its file-name fields, and the backup and restore commands
// over a real database with the embedded engine.

#include "Fixture.h"
#include "Widgets.h"
#include "data/DMUnit.h"
#include "lang/Language.h"
#include "main/Main.h"
#include "platform/AppInfo.h"
#include "tools/Tools.h"
#include "ui/FilenameEdit.h"
#include "ui/IniLang.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {
// A message as the window shows it, without its arguments.
QString misc(const char* key)
{
    // Placeholders such as %1 are left in the text, so callers fill them with arg() when they
    // compare a whole message.
    return GetMiscText(QString(), QString::fromLatin1(key));
}
// The first line of a message.
QString firstLine(const char* key)
{
    // Used for failure messages, where the first line is fixed and the rest may depend on the
    // engine.
    return misc(key).section(QStringLiteral("\r\n"), 0, 0);
}
} // namespace

// Two template databases are built once. init() then gives each test a folder of its own with a
// copy of one of them, a data module connected to that copy and a tools window on top of it;
// cleanup() takes these down in the reverse order. Tests may therefore damage or replace their
// files freely, as long as they leave the templates alone.
class TestTools : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowAsBuilt();
    void quoteRules_data();
    void quoteRules();
    void browseQuotesAndDoubleClickDoesNot();
    void backupBoxAsksForAFileToWrite();
    void backupReportsNameAndSize();
    void backupAsksBeforeReplacingAnEarlierBackup();
    void backupFailureIsReportedAndReconnects();
    void emptyFieldsCloseNothing();
    void restoreOntoOwnDatabaseIsRefused();
    void restoreAsksBeforeReplacing();
    void mainWindowOpensItAndLeavesTheServiceAlone();
    void unicodePageConvertsAnOlderDatabase();

private:
    int contacts(const QString& path);
    QString file(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }

    // Filled in initTestCase() and afterwards just copied from, so that no test sees the changes
    // of another.
    std::unique_ptr<TestDb> template_;
    std::unique_ptr<TestDb> legacyTemplate_; // an older Windows-1251 database
    std::unique_ptr<QTemporaryDir> dir_;     // a folder with a blank in its name
    // The database file of each test, a copy of the template: the program
    // connects to it by its path as at start, not to a database of the fixture.
    QString db_;
    // Built from parts of the data module, so it must be destroyed before the module is.
    std::unique_ptr<TFormTools> w_;
};

void TestTools::initTestCase()
{
    // Two rows: the tests that count contacts after a backup, restore or conversion expect this 2.
    const QStringList contacts = {
        "insert into MAIN (NUM_MAIN, FAM, GR_NUM) values (1, 'Яковлев', 2)",
        "insert into MAIN (NUM_MAIN, FAM, GR_NUM) values (2, 'Андреев', 3)"};
    template_ = std::make_unique<TestDb>();
    template_->exec(contacts);
    // The first argument false asks for the embedded engine and not the server.
    legacyTemplate_ = std::make_unique<TestDb>(false, Schema::Charset::Windows1251);
    legacyTemplate_->exec(contacts);
}

void TestTools::init()
{
    // QTemporaryDir replaces the X's with a unique ending. The blank before them puts a blank into
    // every path that file() returns.
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/tools test-XXXXXX");
    db_ = file("phones.gdb");
    // The choice of template hangs on the test's name as text: if the function is renamed, this
    // string must follow, or the test gets the Unicode database.
    const bool legacy =
        QByteArray(QTest::currentTestFunction()) == "unicodePageConvertsAnOlderDatabase";
    QFile::copy((legacy ? legacyTemplate_ : template_)->filePath(), db_);
    // QFile::copy() carries over the permissions of the source, so the copy is made writable for
    // its owner explicitly.
    QFile::setPermissions(db_, QFile::ReadOwner | QFile::WriteOwner);
    installCredentialStore();
    installPrompts();
    auto dm = std::make_unique<TDM>();
    dm->DBServer.clear();
    dm->DBPath = db_;
    dm->DBUser = QStringLiteral("SYSDBA");
    dm->DBLoginPrompt = false;
    dm->ConnectRetried = 1;
    dm->DBConnect();
    // Ownership moves to the fixture here, so from this point the module is reached through dm_
    // and the local dm is empty.
    useDataModule(std::move(dm));
    w_ = std::make_unique<TFormTools>(dm_->maintenance(), dm_->settings());
}

void TestTools::cleanup()
{
    // The window goes first because it uses the data module, and the folder last because the open
    // database lies in it.
    w_.reset();
    tearDown();
    dir_.reset();
}

int TestTools::contacts(const QString& path)
{
    // Counts through a separate data module with its own connection, so the result is what the
    // file holds and not what the program's own tables have loaded. The connection ends with the
    // function.
    TDM probe;
    probe.IBPhones.databaseName = path;
    probe.IBPhones.params = QStringList{"user_name=SYSDBA", "password=", "lc_ctype=UTF8"};
    probe.IBPhones.open();
    probe.TabMain.open();
    // All rows are fetched first so that recordCount() covers the whole table.
    probe.TabMain.fetchAll();
    return probe.TabMain.recordCount();
}

void TestTools::windowAsBuilt()
{
    QCOMPARE(w_->objectName(), QStringLiteral("FormTools"));
    QCOMPARE(w_->windowTitle(), QStringLiteral("Tools"));
    QCOMPARE(child<QTabWidget>(w_.get(), "PageControl1")->tabText(0), QStringLiteral("Backup"));
    // The blank at the end belongs to the expected caption.
    QCOMPARE(child<QTabWidget>(w_.get(), "PageControl1")->tabText(1), QStringLiteral("Restore "));
    QCOMPARE(child<QPushButton>(w_.get(), "BitBtnBackUp")->text(), QStringLiteral("Backup"));
    QCOMPARE(child<QPushButton>(w_.get(), "BitBtnRestore")->text(), QStringLiteral("Restore"));
    QCOMPARE(child<QPushButton>(w_.get(), "BitBtnClose")->text(), QStringLiteral("Close"));
    QCOMPARE(child<TFilenameEdit>(w_.get(), "edtDataBaseName")->filter,
             QStringLiteral("DataBase (*.gdb)"));
    QCOMPARE(child<TFilenameEdit>(w_.get(), "edtResBackUpName")->filter,
             QStringLiteral("DataBase backup (*.gbk)"));
    // Every box and picture-only button is named for a screen reader.
    w_->show();
    QStringList unnamed;
    // A button that has text is read out by that text, so a missing name matters for text boxes
    // and for buttons without text. Inside the loop child is the widget and hides the helper
    // child<T>() of the same name.
    for (QWidget* child : w_->findChildren<QWidget*>()) {
        const bool box = qobject_cast<QLineEdit*>(child) || qobject_cast<QPlainTextEdit*>(child);
        auto* button = qobject_cast<QAbstractButton*>(child);
        if ((box || (button && button->text().isEmpty())) && child->accessibleName().isEmpty())
            unnamed << child->objectName() + ":" + child->metaObject()->className();
    }
    // The names are collected rather than checked one by one, so a failure lists all the offenders
    // with their classes.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    QCOMPARE(child<TFilenameEdit>(w_.get(), "edtBackUpName")->accessibleName(),
             QStringLiteral("BackUp file"));
}

void TestTools::quoteRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    // Quotes come off just when they stand as a pair around the whole text; in any other place
    // they count as part of the name.
    QTest::newRow("quoted name with blanks") << "\"/a b/c.gdb\""
                                             << "/a b/c.gdb";
    QTest::newRow("typed without quotes") << "/a b/c.gdb"
                                          << "/a b/c.gdb";
    QTest::newRow("opening quote only") << "\"/a/c.gdb"
                                        << "\"/a/c.gdb";
    QTest::newRow("closing quote only") << "/a/c.gdb\""
                                        << "/a/c.gdb\"";
    // This single character is both the first and the last one, so a test of the two ends alone
    // would take it for a pair. It has to stay.
    QTest::newRow("one quote alone") << "\""
                                     << "\"";
    QTest::newRow("two quotes") << "\"\""
                                << "";
    QTest::newRow("quotes inside") << "/a/\"b\".gdb"
                                   << "/a/\"b\".gdb";
}

void TestTools::quoteRules()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(TFilenameEdit::unquoted(text), name);
}

void TestTools::browseQuotesAndDoubleClickDoesNot()
{
    // The answers are used up in order: two by the browse actions, then two by the double clicks.
    // The fifth dialog, at the end of the test, finds none left and counts as cancelled.
    prompts_->fileAnswers = {"/data/my base/phones.gdb", "/data/plain.gdb",
                             "/data/my base/phones.gdb", "/data/my base/copy"};
    child<TFilenameEdit>(w_.get(), "edtDataBaseName")->browseAction()->trigger();
    QCOMPARE(child<TFilenameEdit>(w_.get(), "edtDataBaseName")->text(),
             QStringLiteral("\"/data/my base/phones.gdb\""));
    // This path has no blank, so the browse action writes it without quotes.
    child<TFilenameEdit>(w_.get(), "edtResDataBaseName")->browseAction()->trigger();
    QCOMPARE(child<TFilenameEdit>(w_.get(), "edtResDataBaseName")->text(),
             QStringLiteral("/data/plain.gdb"));
    w_->show();
    // The window is shown first so that the click reaches a visible field. The double click puts
    // in the bare name, even over the quoted one already there.
    QTest::mouseDClick(child<TFilenameEdit>(w_.get(), "edtDataBaseName"), Qt::LeftButton);
    QCOMPARE(child<TFilenameEdit>(w_.get(), "edtDataBaseName")->text(),
             QStringLiteral("/data/my base/phones.gdb"));
    // The backup dialog adds its default extension.
    child<QTabWidget>(w_.get(), "PageControl1")->setCurrentIndex(1);
    // The field is on the second page, which had to be made current before a click could reach it.
    QTest::mouseDClick(child<TFilenameEdit>(w_.get(), "edtResBackUpName"), Qt::LeftButton);
    QCOMPARE(child<TFilenameEdit>(w_.get(), "edtResBackUpName")->text(),
             QStringLiteral("/data/my base/copy.gbk"));
    // A cancelled dialog leaves the field as it was.
    child<TFilenameEdit>(w_.get(), "edtBackUpName")->browseAction()->trigger();
    QCOMPARE(child<TFilenameEdit>(w_.get(), "edtBackUpName")->text(), QString());
}

void TestTools::backupBoxAsksForAFileToWrite()
{
    // The backup page's box takes a new name; the restore page's an existing file.
    using Mode = Prompt::FileRequest::Mode;
    prompts_->fileAnswers = {file("new backup"), file("old.gbk")};
    w_->show();
    QTest::mouseDClick(child<TFilenameEdit>(w_.get(), "edtBackUpName"), Qt::LeftButton);
    QCOMPARE(child<TFilenameEdit>(w_.get(), "edtBackUpName")->text(), file("new backup.gbk"));
    child<QTabWidget>(w_.get(), "PageControl1")->setCurrentIndex(1);
    QTest::mouseDClick(child<TFilenameEdit>(w_.get(), "edtResBackUpName"), Qt::LeftButton);
    QCOMPARE(prompts_->fileRequests.size(), std::size_t(2));
    // The mode decides whether the dialog accepts a name that does not exist yet: Save for the
    // backup to be written, Open for the one to be read.
    QCOMPARE(prompts_->fileRequests[0].mode, Mode::Save);
    QCOMPARE(prompts_->fileRequests[1].mode, Mode::Open);
}

void TestTools::backupReportsNameAndSize()
{
    // Names with blanks, as the browse button writes them.
    child<TFilenameEdit>(w_.get(), "edtDataBaseName")->setText(TFilenameEdit::quoted(db_));
    child<TFilenameEdit>(w_.get(), "edtBackUpName")
        ->setText(TFilenameEdit::quoted(file("my backup.gbk")));
    // Set far back so that the check after the backup can tell that the date was taken anew when
    // the program connected again.
    dm_->LastJornalDate = QDate(2000, 1, 1);
    child<QAction>(w_.get(), "acBackup")->trigger();
    const QFileInfo backup(file("my backup.gbk"));
    QVERIFY(backup.size() > 0);
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    const QString text = prompts_->messages[0].text;
    // The size is expected as the interface locale writes it, with its own digit grouping, so a
    // plain number would not match.
    QVERIFY2(text.contains(backup.filePath()) &&
                 text.contains(interfaceLocale().toString(backup.size())),
             qPrintable(text));
    QVERIFY(!child<QPlainTextEdit>(w_.get(), "MemoOutput")
                 ->toPlainText()
                 .isEmpty()); // the service's own lines
    // The command gives up the program's connection for the service; afterwards the database, the
    // main table and the buttons must be back in use.
    QVERIFY(dm_->IBPhones.connected());
    QVERIFY(dm_->TabMain.active());
    QVERIFY(dm_->LastJornalDate > QDate(2000, 1, 1));
    QVERIFY(child<QAction>(w_.get(), "acBackup")->isEnabled() &&
            child<QPushButton>(w_.get(), "BitBtnClose")->isEnabled());

    // The backup restores into a new file without a question.
    child<TFilenameEdit>(w_.get(), "edtResBackUpName")
        ->setText(TFilenameEdit::quoted(file("my backup.gbk")));
    child<TFilenameEdit>(w_.get(), "edtResDataBaseName")->setText(file("new.gdb"));
    child<QAction>(w_.get(), "acRestore")->trigger();
    // One message from the backup and one from the restore. A question before writing the new file
    // would have made it three.
    QCOMPARE(prompts_->messages.size(), std::size_t(2));
    QCOMPARE(prompts_->messages[1].icon, Prompt::Icon::Information);
    QCOMPARE(contacts(file("new.gdb")), 2);
}

void TestTools::backupAsksBeforeReplacingAnEarlierBackup()
{
    // The same QFile object is used to write the earlier file, to read it back after the refusal
    // and to name it for the size check.
    QFile earlier(file("my backup.gbk"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("the earlier backup");
    earlier.close();
    child<TFilenameEdit>(w_.get(), "edtDataBaseName")->setText(db_);
    child<TFilenameEdit>(w_.get(), "edtBackUpName")
        ->setText(TFilenameEdit::quoted(file("my backup.gbk")));

    prompts_->answers = {Prompt::No};
    child<QAction>(w_.get(), "acBackup")->trigger();
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    const Prompt::Message& question = prompts_->messages[0];
    QCOMPARE(question.icon, Prompt::Icon::Question);
    // No is the default, so pressing Enter without reading keeps the earlier file.
    QCOMPARE(question.defaultButton, int(Prompt::No));
    QCOMPARE(question.text, misc("M1754").arg(file("my backup.gbk")));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("the earlier backup"));
    earlier.close();

    prompts_->answers = {Prompt::Yes};
    child<QAction>(w_.get(), "acBackup")->trigger();
    // The refused question, the accepted question and the final report make three.
    QCOMPARE(prompts_->messages.size(), std::size_t(3));
    QCOMPARE(prompts_->messages[2].icon, Prompt::Icon::Information);
    // The earlier text is 18 bytes long, so a size above 1000 can only come from a real backup
    // written over it.
    QVERIFY(QFileInfo(earlier).size() > 1000);
}

void TestTools::backupFailureIsReportedAndReconnects()
{
    child<TFilenameEdit>(w_.get(), "edtDataBaseName")->setText(db_);
    // The folder in this path does not exist, so the backup file cannot be created.
    child<TFilenameEdit>(w_.get(), "edtBackUpName")->setText(file("missing folder/b.gbk"));
    child<QAction>(w_.get(), "acBackup")->trigger();
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    QCOMPARE(prompts_->messages[0].icon, Prompt::Icon::Critical);
    QVERIFY(prompts_->messages[0].text.startsWith(firstLine("M1203")));
    QVERIFY(dm_->IBPhones.connected());
    QVERIFY(dm_->TabMain.active());
    // The flag must be cleared on failure too: while it is set, the journal timer does not
    // reconnect to the database.
    QVERIFY(!dm_->ServiceRunning);

    // A file that is not a backup, over a database that exists: refused, kept.
    QFile junk(file("junk.gbk"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a backup");
    junk.close();
    QFile::copy(db_, file("other.gdb"));
    child<TFilenameEdit>(w_.get(), "edtResBackUpName")->setText(file("junk.gbk"));
    child<TFilenameEdit>(w_.get(), "edtResDataBaseName")->setText(file("other.gdb"));
    prompts_->answers = {Prompt::Yes};
    child<QAction>(w_.get(), "acRestore")->trigger();
    // The failed backup left message 0, the question about replacing is 1 and the failed restore
    // is 2.
    QCOMPARE(prompts_->messages.size(), std::size_t(3));
    QVERIFY(prompts_->messages[2].text.startsWith(firstLine("M1208")));
    QVERIFY(dm_->IBPhones.connected());
    dm_->IBPhones.close();
    // The contacts are still there, so the failed restore did not cost the existing database its
    // data even though replacing it had been confirmed.
    QCOMPARE(contacts(file("other.gdb")), 2);
}

void TestTools::emptyFieldsCloseNothing()
{
    // The backup name stays empty here, and in the second half the target database does. Each
    // command must notice this before it closes the connection.
    child<TFilenameEdit>(w_.get(), "edtDataBaseName")->setText(db_);
    child<QAction>(w_.get(), "acBackup")->trigger();
    child<TFilenameEdit>(w_.get(), "edtResBackUpName")->setText(file("b.gbk"));
    child<QAction>(w_.get(), "acRestore")->trigger();
    QCOMPARE(prompts_->messages.size(), std::size_t(2));
    QCOMPARE(prompts_->messages[0].text, misc("M1204"));
    QVERIFY(dm_->TabMain.active());
}

void TestTools::restoreOntoOwnDatabaseIsRefused()
{
    child<TFilenameEdit>(w_.get(), "edtDataBaseName")->setText(db_);
    child<TFilenameEdit>(w_.get(), "edtBackUpName")->setText(file("b.gbk"));
    child<QAction>(w_.get(), "acBackup")->trigger();
    dm_->TabMain.first();
    // Leaves the table on a row other than its first. Closing and reopening would lose that place,
    // which makes the row a witness for the check at the end.
    QVERIFY(dm_->TabMain.locate("NUM_MAIN", 2));
    // The same file reached through another spelling of its path.
    child<TFilenameEdit>(w_.get(), "edtResDataBaseName")->setText(dir_->path() + "/./phones.gdb");
    child<TFilenameEdit>(w_.get(), "edtResBackUpName")->setText(file("b.gbk"));
    child<QAction>(w_.get(), "acRestore")->trigger();
    QCOMPARE(prompts_->messages.size(), std::size_t(2));
    // The two paths must be recognised as one file although their texts differ; the message
    // repeats the path as it was typed.
    QCOMPARE(prompts_->messages[1].text, misc("M1205").arg(dir_->path() + "/./phones.gdb"));
    // Nothing was closed: the current row is where it was.
    QCOMPARE(dm_->TabMain.fieldByName("NUM_MAIN")->asInteger(), 2);
}

void TestTools::restoreAsksBeforeReplacing()
{
    child<TFilenameEdit>(w_.get(), "edtDataBaseName")->setText(db_);
    child<TFilenameEdit>(w_.get(), "edtBackUpName")->setText(file("b.gbk"));
    child<QAction>(w_.get(), "acBackup")->trigger();
    // The target: a database with no contacts.
    QFile::copy(template_->filePath(), file("target.gdb"));
    QFile::setPermissions(file("target.gdb"), QFile::ReadOwner | QFile::WriteOwner);
    {
        // The delete has to be committed, or it would be undone when the connection ends. The
        // block destroys this module, and with it the connection, before the restore needs the
        // file.
        TDM other;
        other.IBPhones.databaseName = file("target.gdb");
        other.IBPhones.params = QStringList{"user_name=SYSDBA", "password=", "lc_ctype=UTF8"};
        other.IBPhones.open();
        other.IBPhones.executeImmediate("delete from MAIN");
        other.IBTrMain.commit();
    }
    child<TFilenameEdit>(w_.get(), "edtResDataBaseName")->setText(file("target.gdb"));
    child<TFilenameEdit>(w_.get(), "edtResBackUpName")->setText(file("b.gbk"));

    prompts_->answers = {Prompt::No};
    child<QAction>(w_.get(), "acRestore")->trigger();
    // Message 0 is the report of the backup made above, message 1 the question.
    QCOMPARE(prompts_->messages.size(), std::size_t(2));
    QCOMPARE(prompts_->messages[1].icon, Prompt::Icon::Question);
    QCOMPARE(prompts_->messages[1].defaultButton, int(Prompt::No));
    // The target was emptied and the backup holds two contacts, so 0 means untouched and 2 means
    // restored.
    QCOMPARE(contacts(file("target.gdb")), 0);

    prompts_->answers = {Prompt::Yes};
    child<QAction>(w_.get(), "acRestore")->trigger();
    // The second question and the report of success bring the total from 2 to 4.
    QCOMPARE(prompts_->messages.size(), std::size_t(4));
    QCOMPARE(prompts_->messages[3].icon, Prompt::Icon::Information);
    QCOMPARE(contacts(file("target.gdb")), 2);
    QVERIFY(dm_->IBPhones.connected());
}

void TestTools::mainWindowOpensItAndLeavesTheServiceAlone()
{
    AppInfo::setProgramFolder(dir_->path());
    // The window is created without an owner and works on the fixture's data module, so it is
    // deleted by hand at the end of the test, before cleanup() destroys that module.
    auto* main = new TFormMain(*dm_);
    FormMain = main;
    // The menu command opens the window that this global points to. The fixture still owns it, so
    // the pointer is reset at the end and not deleted.
    FormTools = w_.get();
    QObject* shown = nullptr;
    // Notes the window that would have been run modally and returns at once with 0, so the test
    // does not block.
    prompts_->onExec = [&](QObject* window) {
        shown = window;
        return 0;
    };
    QVERIFY(child<QAction>(main, "acTools")->isEnabled());
    child<QAction>(main, "acTools")->trigger();
    QCOMPARE(shown, static_cast<QObject*>(w_.get()));

    // While a service runs the journal check does not attach to the database.
    dm_->IBPhones.close();
    // The same tick is sent with the flag on and off. The connection stays closed the first time
    // and is opened the second, so it is the flag that holds the check back.
    dm_->ServiceRunning = true;
    tick(child<QTimer>(main, "DataUpdateTimer"));
    QVERIFY(!dm_->IBPhones.connected());
    dm_->ServiceRunning = false;
    tick(child<QTimer>(main, "DataUpdateTimer"));
    QVERIFY(dm_->IBPhones.connected());
    QVERIFY(prompts_->messages.empty());
    delete main;
    FormMain = nullptr;
    FormTools = nullptr;
}

void TestTools::unicodePageConvertsAnOlderDatabase()
{
    w_->show();
    auto* convert = child<QPushButton>(w_.get(), "BitBtnUnicode");
    // The button is enabled because init() supplied the Windows-1251 template for this test.
    QVERIFY(convert->isEnabled());
    QCOMPARE(child<QLabel>(w_.get(), "LabelUnicode")->text(), misc("M1740"));
    convert->click();
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    QCOMPARE(prompts_->messages[0].text, misc("M1745"));
    // The program works on at once, on the converted database.
    QVERIFY(dm_->IBPhones.connected());
    QVERIFY(dm_->IBPhones.storesUnicode());
    QCOMPARE(contacts(db_), 2);
    // Once the database stores Unicode there is nothing left to convert, so the command is
    // switched off and the label changes to match.
    QVERIFY(!convert->isEnabled());
    QCOMPARE(child<QLabel>(w_.get(), "LabelUnicode")->text(), misc("M1739"));
    dm_->TabMain.open();
    dm_->TabMain.edit();
    // The letter ü does not exist in Windows-1251, so posting this surname works only if the
    // column really holds Unicode now.
    dm_->TabMain.fieldByName("FAM")->setValue(QStringLiteral("Müller"));
    dm_->TabMain.post();
}

QTEST_MAIN(TestTools)
#include "tst_tools.moc"
