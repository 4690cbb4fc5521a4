// The contact card, the reference books and dialing, on a real database.

#include "Fixture.h"
#include "Widgets.h"
#include "card/CardDraft.h"
#include "card/Edit.h"
#include "card/RefBook.h"
#include "card/RefBookUse.h"
#include "comm/servis.h"
#include "comm/setphone.h"
#include "dataaccess/Query.h"
#include "lang/Language.h"
#include "lang/Texts.h"
#include "main/Main.h"
#include "ui/DBControls.h"
#include "ui/DBGrid.h"
#include "ui/DBNavigator.h"
#include "ui/DateInput.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using Kind = Launcher::Request::Kind;

// Qt Test runs each private slot as a test, with init before and cleanup after it, once per data
// row where a slot of the same name ending in _data supplies rows. The tests therefore share no
// rows or windows and can run in any order. Inside a test the order matters: answers and handlers
// go into prompts_ before the click that opens a window, and results are then read from dm_,
// prompts_ or launcher_.
class TestCard : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void boxesShowAndChangeOneValue();
    void typingPutsTheRowIntoEdit();
    void draftKeepsWhatWasTypedUntilOkOrCancel();
    void namesInAnyScriptAreStoredWhole_data();
    void namesInAnyScriptAreStoredWhole();
    void refusedTextKeepsTheStoredValue();
    void longStoredValueIsShownAndSavedWhole_data();
    void longStoredValueIsShownAndSavedWhole();
    void groupDropDownSetsTheGroup();
    void photoCases();
    void photoPathIsCutTo200();
    void delPhotoThenCancelRestoresThePath();
    void copyCarriesEveryFieldButTheKey();
    void copyOfAPendingEditAsksFirst_data();
    void copyOfAPendingEditAsksFirst();
    void pickingFromABook();
    void pickingNothingChangesNothing();
    void bookEditorAddsEntries();
    void tagsReachTheirLaunchers_data();
    void tagsReachTheirLaunchers();
    void launchesOpenOnlyWhatTheyAre_data();
    void launchesOpenOnlyWhatTheyAre();
    void numberChooser();
    void ringDialsFromAFilledPhoneColumnOnly();
    void everyBoxAndPictureButtonIsNamed();
    void languageProbe_data();
    void languageProbe();
    void dateForms_data();
    void dateForms();
    void birthdayFollowsTheLanguage_data();
    void birthdayFollowsTheLanguage();
    void unreadBirthdayIsKeptAndNotSaved();

private:
    // Finds a child of the card by object name at any depth. It returns nullptr when the name or
    // the type does not match, and most callers use the result at once, so renaming a box on the
    // card means renaming it here too.
    template <typename T> T* box(const char* name) const
    {
        return card_->findChild<T*>(QString::fromLatin1(name));
    }
    void type(QLineEdit* edit, const QString& text);
    QString fieldText(const char* field) const
    {
        return dm_->TabMain.fieldByName(field)->asString();
    }
    QString writeImage(const QString& name, const char* format);

    // Created in init and deleted in cleanup. The global FormEdit points to the same object and
    // does not own it.
    TFormEdit* card_ = nullptr;
};

void TestCard::init()
{
    // Refusing a character is the older Windows-1251 database's part.
    databaseCharset = QByteArray(QTest::currentTestFunction()) == "refusedTextKeepsTheStoredValue"
                          ? Schema::Charset::Windows1251
                          : Schema::Charset::Unicode;
    // Row 1 is the filled contact: two phones, group 2, marked, born 1 May 1980. Row 2 has a
    // surname only, so moving to it must leave the other boxes empty. The second JobPost entry has
    // empty text on purpose, for pickingNothingChangesNothing.
    setUpProgram(
        {"insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, JOB_TEL1, CELLULAR, GR_NUM, MARKED, "
         "JOB_EMAIL, JOB_WWW, BITHDAY) values (1, 'Иванов', 'Пётр', '+7 (495) 123-45-67', "
         "'8 916 000', 2, 1, 'ivanov@example.org', 'https://example.org/a b', '1980-05-01')",
         "insert into MAIN (NUM_MAIN, FAM) values (2, 'Петров')",
         "insert into \"JobPost\" values (1, 'Директор')",
         "insert into \"JobPost\" values (2, '')"});
    installLauncher();
    // The card works on the tables of dm_, so it can be built only after setUpProgram and must be
    // gone before tearDown.
    card_ = new TFormEdit(*dm_);
    FormEdit = card_;
}

// Runs after a failed test as well. The three global windows are made by some tests only; deleting
// a null pointer does nothing, and setting each one to nullptr keeps the next test from meeting a
// deleted window.
void TestCard::cleanup()
{
    delete card_;
    card_ = nullptr;
    delete FormRefBookUse;
    FormRefBookUse = nullptr;
    delete FormReferenceBook;
    FormReferenceBook = nullptr;
    delete FormSelectPhone;
    FormSelectPhone = nullptr;
    tearDown();
}

void TestCard::type(QLineEdit* edit, const QString& text)
{
    // As typed by the user (the test keyboard knows no Cyrillic keys).
    edit->setFocus();
    // setText alone does not emit textEdited, which Qt keeps for changes made by the user, so the
    // signal is sent by hand. It carries the text as passed, even where maxLength has shortened
    // what the box itself holds.
    edit->setText(text);
    emit edit->textEdited(text);
}

QString TestCard::writeImage(const QString& name, const char* format)
{
    // The picture is wider and lower than the 105 by 117 area that photoCases expects, so showing
    // it needs both cutting at the sides and filling above and below.
    QImage img(300, 40, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString path = db_->folder() + "/" + name;
    img.save(path, format);
    return path;
}

void TestCard::boxesShowAndChangeOneValue()
{
    card_->show();
    QCOMPARE(box<TDBEdit>("DBEdit32")->text(), QStringLiteral("Иванов"));
    QCOMPARE(box<TDBEdit>("DBEdit38")->text(), QStringLiteral("+7 (495) 123-45-67"));
    QCOMPARE(box<TDBDateEdit>("DBDateEdit2")->text(), QStringLiteral("01.05.1980"));
    // DBEdit2, DBEdit19 and DBEdit32 are three boxes on the FAM field. Typing in one has to reach
    // the table's row and come back to the other two before anything is saved.
    type(box<TDBEdit>("DBEdit2"), "Сидоров");
    // Every box of the field shows the one value.
    QCOMPARE(box<TDBEdit>("DBEdit32")->text(), QStringLiteral("Сидоров"));
    QCOMPARE(box<TDBEdit>("DBEdit19")->text(), QStringLiteral("Сидоров"));
    box<TDBDateEdit>("DBDateEdit1")->pick(QDate(1990, 2, 3));
    QCOMPARE(box<TDBDateEdit>("DBDateEdit3")->text(), QStringLiteral("03.02.1990"));
    child<QPushButton>(card_, "BitBtn1")->click();
    QCOMPARE(dm_->TabMain.state(), dac::Dataset::State::Browse);
    // OK posts the row, and the commit makes it visible to the second opening of the database
    // below, so the check reads stored data and not the card's own buffer. The retaining form
    // keeps the tables open for the navigation that follows.
    dm_->IBTrMain.commitRetaining();
    auto other = db_->openCopy();
    QCOMPARE(other->TabMain.fieldByName("FAM")->asString(), QStringLiteral("Сидоров"));
    QCOMPARE(other->TabMain.fieldByName("BITHDAY")->value().toDate(), QDate(1990, 2, 3));
    // Navigating follows the table's current row.
    child<TDBNavigator>(card_, "DBNavigator1")->click(TDBNavigator::Next);
    QCOMPARE(box<TDBEdit>("DBEdit32")->text(), QStringLiteral("Петров"));
    // Row 2 has no JOB_TEL1, so this fails if the box keeps the phone of the previous contact.
    QVERIFY(box<TDBEdit>("DBEdit38")->text().isEmpty());
}

// The table goes from Browse to Edit by the first typed text alone, with no call to edit() here.
// Cancel then has to restore both the field and the box, since the box had already changed.
void TestCard::typingPutsTheRowIntoEdit()
{
    card_->show();
    QCOMPARE(dm_->TabMain.state(), dac::Dataset::State::Browse);
    type(box<TDBEdit>("DBEdit33"), "Павел");
    QCOMPARE(dm_->TabMain.state(), dac::Dataset::State::Edit);
    QCOMPARE(fieldText("FIRST_NAME"), QStringLiteral("Павел"));
    child<QPushButton>(card_, "BitBtn2")->click(); // "Отмена" discards
    QCOMPARE(fieldText("FIRST_NAME"), QStringLiteral("Пётр"));
    QCOMPARE(box<TDBEdit>("DBEdit33")->text(), QStringLiteral("Пётр"));
    // The surname box takes 30 characters when the stored value is no longer than that;
    // longStoredValueIsShownAndSavedWhole covers a longer one.
    QCOMPARE(box<TDBEdit>("DBEdit32")->maxLength(), 30);
}

void TestCard::draftKeepsWhatWasTypedUntilOkOrCancel()
{
    const QString file = db_->folder() + "/draft.json";
    // Sends the draft to this test's own folder. The path is global state, so it is set again at
    // the end of the test.
    CardDraft::setFile(file);
    card_->show();
    type(box<TDBEdit>("DBEdit33"), "Павел");
    std::optional<CardDraft::Draft> draft = CardDraft::read();
    QVERIFY(draft);
    QCOMPARE(draft->key.toInt(), 1);
    // The caption joins the stored surname with the first name just typed, so it comes from the
    // row as edited and not as saved.
    QCOMPARE(draft->caption, QStringLiteral("Иванов Павел"));
    QVERIFY(std::find(draft->values.begin(), draft->values.end(),
                      std::pair<QString, QVariant>("FIRST_NAME", QStringLiteral("Павел"))) !=
            draft->values.end());
    child<QPushButton>(card_, "BitBtn2")->click(); // Cancel ends the draft
    QVERIFY(!QFile::exists(file));

    // The session ends under the card: the edit is gone, the draft is not.
    card_->show();
    type(box<TDBEdit>("DBEdit33"), "Павел");
    box<TDBDateEdit>("DBDateEdit1")->pick(QDate(1990, 2, 3));
    // The card is hidden before the table cancels, so the edit ends without the Cancel button.
    // Only that button, or OK, may remove the draft file.
    card_->hide();
    dm_->TabMain.cancel();
    QVERIFY(QFile::exists(file));
    prompts_->answers.push_back(Prompt::Yes);
    // Starts as Browse so that the later check fails if the handler is never run. The handler
    // records the table's state at the moment the card is opened, which proves that the row is put
    // into Edit before that and not afterwards.
    dac::Dataset::State shownIn = dac::Dataset::State::Browse;
    prompts_->onExec = [&](QObject*) {
        shownIn = dm_->TabMain.state();
        return 1;
    };
    // Moves to the other contact first, so offerDraft has to find row 1 again by the key kept in
    // the draft.
    dm_->TabMain.last();
    card_->offerDraft();
    QCOMPARE(prompts_->messages.back().text,
             QStringLiteral("Когда программа закрылась, вы редактировали контакт «Иванов "
                            "Павел». Восстановить?"));
    QCOMPARE(shownIn, dac::Dataset::State::Edit);
    QCOMPARE(fieldText("NUM_MAIN"), QStringLiteral("1"));
    QCOMPARE(fieldText("FIRST_NAME"), QStringLiteral("Павел"));
    QCOMPARE(dm_->TabMain.fieldByName("BITHDAY")->value().toDate(), QDate(1990, 2, 3));
    // Cancelling the table leaves the draft file in place again, which gives the second offerDraft
    // something to ask about.
    dm_->TabMain.cancel();

    // Declined, the draft goes.
    prompts_->answers.push_back(Prompt::No);
    card_->offerDraft();
    QVERIFY(!QFile::exists(file));
    CardDraft::setFile(QString());
}

void TestCard::namesInAnyScriptAreStoredWhole_data()
{
    QTest::addColumn<QString>("name");
    // The names go beyond Cyrillic on purpose. The last one ends in a character outside the basic
    // plane, which takes two UTF-16 units in a QString, so a step that handles single units could
    // split it.
    for (const char* name : {"Müller", "José", "Zoë", "Łukasz", "Ελένη", "李雷", "Ёлкин 😀"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TestCard::namesInAnyScriptAreStoredWhole()
{
    QFETCH(QString, name);
    card_->show();
    type(box<TDBEdit>("DBEdit32"), name);
    child<QPushButton>(card_, "BitBtn1")->click(); // "Ok" saves
    QVERIFY2(prompts_->messages.empty(), qPrintable(prompts_->texts().join('\n')));
    dac::Query q;
    // Reads the column back with a query of its own instead of asking TabMain, whose current row
    // would still hold the typed text even if the database had changed it.
    q.setTransaction(&dm_->IBTrUpdate);
    q.sql = QStringLiteral("select FAM from MAIN where NUM_MAIN = 1");
    q.open();
    QCOMPARE(q.field(0)->asString(), name);
}

// Depends on init, which compares the running function's name with this one to choose the
// Windows-1251 database. Renaming the test without changing init would run it on a Unicode
// database, where nothing is refused.
void TestCard::refusedTextKeepsTheStoredValue()
{
    // An older database holds Windows-1251 text only.
    card_->show();
    TDBEdit* e = box<TDBEdit>("DBEdit35");
    // The letter ü has no place in Windows-1251. The whole text is refused, not stored with a
    // replacement character, and the message names the field by its label.
    type(e, QStringLiteral("Müller GmbH"));
    const QString told = prompts_->messages.back().text;
    QVERIFY2(told.contains("Организация") && told.contains("Unicode"), qPrintable(told));
    QVERIFY(fieldText("JOB_ORG").isEmpty());
    QVERIFY(e->text().isEmpty());
}

void TestCard::longStoredValueIsShownAndSavedWhole_data()
{
    // The surname box takes 30 characters; another program stored 41.
    const QString stored = QString(41, QChar(u'Щ'));
    // An empty typedName or typedSurname means that the box is left alone. With 41 characters
    // stored, the rows type 40, which stays above the limit of 30 and is kept; 42, which is cut
    // back to 41; and 6, which is kept as it is.
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedSurname");
    QTest::addColumn<QString>("saved");
    QTest::newRow("another field edited") << "Павел" << QString() << stored;
    QTest::newRow("one character removed") << QString() << stored.left(40) << stored.left(40);
    QTest::newRow("a character added") << QString() << stored + "Ж" << stored;
    QTest::newRow("replaced by short text") << QString() << "Петров"
                                            << "Петров";
}

void TestCard::longStoredValueIsShownAndSavedWhole()
{
    QFETCH(QString, typedName);
    QFETCH(QString, typedSurname);
    QFETCH(QString, saved);
    db_->exec({"update MAIN set FAM = '" + QString(41, QChar(u'Щ')) + "' where NUM_MAIN = 1"});
    // The row was changed behind the open table, so the transaction is ended and the tables are
    // opened again; otherwise the card could still show the old surname.
    dm_->IBTrMain.commit();
    dm_->openTables();
    card_->show();
    TDBEdit* surname = box<TDBEdit>("DBEdit32");
    // QLineEdit cuts text at maxLength, so 41 characters can appear only if the box's limit was
    // raised for this row. Without that, editing another field could save a shortened surname.
    QCOMPARE(surname->text().size(), 41);
    if (!typedName.isEmpty())
        type(box<TDBEdit>("DBEdit33"), typedName);
    if (!typedSurname.isEmpty())
        type(surname, typedSurname);
    child<QPushButton>(card_, "BitBtn1")->click();
    QCOMPARE(dm_->TabMain.state(), dac::Dataset::State::Browse);
    dm_->IBTrMain.commitRetaining();
    QCOMPARE(db_->openCopy()->TabMain.fieldByName("FAM")->asString(), saved);
    // New text is held to the box's own limit again.
    QCOMPARE(surname->maxLength(), qMax(30, int(saved.size())));
}

void TestCard::groupDropDownSetsTheGroup()
{
    card_->show();
    auto* groups = box<TDBLookupComboBox>("DBLookupComboBox1");
    QCOMPARE(groups->currentText(), QStringLiteral("Семья"));
    const int friends = groups->findText(QStringLiteral("Друзья"));
    groups->setCurrentIndex(friends);
    // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the user,
    // so the test sends it. The contact starts in group 2 and must end in group 3, with the second
    // drop-down following.
    emit groups->activated(friends);
    QCOMPARE(dm_->TabMain.fieldByName("GR_NUM")->asInteger(), 3);
    QCOMPARE(box<TDBLookupComboBox>("DBLookupComboBox2")->currentText(), QStringLiteral("Друзья"));
}

void TestCard::photoCases()
{
    const QString jpg = writeImage("face.jpg", "JPEG");
    const QString bmp = writeImage("face.bmp", "BMP");
    QFile notPicture(db_->folder() + "/fake.jpg");
    QVERIFY(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture at all");
    notPicture.close();
    // A folder with a picture's extension: the path exists but cannot be read as a file, and the
    // user must be told.
    QDir(db_->folder()).mkdir("folder.jpg");
    QFile vector(db_->folder() + "/vector.wmf");
    QVERIFY(vector.open(QIODevice::WriteOnly));
    vector.write(QByteArray(64, '\x01'));
    vector.close();

    // In each case shown means that the label holds a picture, and reported means that the user
    // gets a message. Both can be false: such a photo is left out silently.
    struct Case
    {
        QString path;
        bool shown;
        bool reported;
    };
    // A missing .jpg is reported, while notes.txt, which this test does not create either, is not,
    // so the extension counts before the file is looked for. Contents that cannot be decoded, as
    // in fake.jpg, leave the label empty without a message.
    const Case cases[] = {{jpg, true, false},
                          {bmp, true, false},
                          {"", false, false},
                          {db_->folder() + "/missing.jpg", false, true},
                          {db_->folder() + "/fake.jpg", false, false},
                          {db_->folder() + "/folder.jpg", false, true},
                          {db_->folder() + "/notes.txt", false, false},
                          {db_->folder() + "/vector.wmf", false, false}};
    card_->show();
    for (const Case& c : cases) {
        dm_->TabMain.edit();
        dm_->TabMain.fieldByName("FOTOLINK")->setValue(c.path);
        dm_->TabMain.post();
        // Cleared after the post and before the card is shown again, so that only messages from
        // this showing are counted. Hiding and showing makes the card load the photo of the
        // changed row.
        prompts_->messages.clear();
        card_->hide();
        card_->show();
        const QPixmap pm = child<QLabel>(card_, "ImageFoto")->pixmap();
        // Both checks compare with != because an empty pixmap must go with shown being false, and
        // an empty message list with reported being false.
        QVERIFY2(pm.isNull() != c.shown, qPrintable(c.path));
        QVERIFY2(prompts_->messages.empty() != c.reported, qPrintable(c.path));
        if (c.shown) // at its own size, centred and cut: the red band across the middle
            QCOMPARE(pm.size(), QSize(105, 117));
    }
}

void TestCard::photoPathIsCutTo200()
{
    card_->show();
    // The path has 255 characters: the slash, 250 letters and the extension. The field keeps the
    // first 200, so the extension is lost and no picture can be shown.
    const QString longPath = "/" + QString(250, 'p') + ".jpg";
    prompts_->fileAnswers.push_back(longPath);
    child<QAction>(card_, "AddPhoto1")->trigger();
    QCOMPARE(dm_->TabMain.state(), dac::Dataset::State::Edit);
    QCOMPARE(fieldText("FOTOLINK"), longPath.left(200));
    QVERIFY(child<QLabel>(card_, "ImageFoto")->pixmap().isNull());
}

void TestCard::delPhotoThenCancelRestoresThePath()
{
    // The path is written by SQL and the tables are opened again, so it counts as the stored value
    // that Cancel must bring back, not as part of the pending edit.
    db_->exec({"update MAIN set FOTOLINK = '/photos/ivanov.jpg' where NUM_MAIN = 1"});
    dm_->IBTrMain.commit();
    dm_->openTables();
    card_->show();
    child<QAction>(card_, "DelPhoto1")->trigger();
    QCOMPARE(dm_->TabMain.state(), dac::Dataset::State::Edit);
    QVERIFY(fieldText("FOTOLINK").isEmpty());
    child<QPushButton>(card_, "BitBtn2")->click();
    QCOMPARE(fieldText("FOTOLINK"), QStringLiteral("/photos/ivanov.jpg"));
}

void TestCard::copyCarriesEveryFieldButTheKey()
{
    card_->show();
    // Values are taken before the copy because the table leaves this row afterwards. The key is
    // collected too, so that positions in the vector match field numbers.
    const std::vector<QVariant> before = [&] {
        std::vector<QVariant> v;
        for (int i = 0; i < dm_->TabMain.fieldCount(); ++i)
            v.push_back(dm_->TabMain.field(i)->value());
        return v;
    }();
    child<QToolButton>(card_, "btDouble")->click();
    QVERIFY(prompts_->messages.empty()); // nothing pending: no question
    QCOMPARE(dm_->TabMain.state(), dac::Dataset::State::Insert);
    // The copy has its own key, above the two used in init, while it is still an unsaved insert.
    // The comparison below starts at field 1 to leave the key out.
    QVERIFY(dm_->TabMain.fieldByName("NUM_MAIN")->asInteger() > 2);
    for (int i = 1; i < dm_->TabMain.fieldCount(); ++i)
        QCOMPARE(dm_->TabMain.field(i)->value(), before[std::size_t(i)]);
    child<QPushButton>(card_, "BitBtn1")->click();
    dac::Query q;
    q.setTransaction(&dm_->IBTrMain);
    q.sql = "select count(*) from MAIN where FAM = 'Иванов' and GR_NUM = 2 and MARKED = 1";
    q.open();
    // Two rows match only if the original is still there and the copy took its surname, group and
    // mark.
    QCOMPARE(q.field(0)->asInteger(), 2);
}

// The answer decides only what happens to the original. In both rows the copy gets the typed
// surname, Иванова.
void TestCard::copyOfAPendingEditAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("originalAfter");
    QTest::newRow("Yes saves the original") << int(Prompt::Yes) << "Иванова";
    QTest::newRow("No leaves the original") << int(Prompt::No) << "Иванов";
}

void TestCard::copyOfAPendingEditAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(QString, originalAfter);
    card_->show();
    type(box<TDBEdit>("DBEdit32"), "Иванова");
    prompts_->answers.push_back(answer);
    child<QToolButton>(card_, "btDouble")->click();
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    QCOMPARE(prompts_->messages[0].caption, QStringLiteral("Message"));
    QCOMPARE(prompts_->messages[0].text,
             QStringLiteral("Контакт изменён. Сохранить его перед копированием?"));
    // The copy carries the values shown on the card.
    QCOMPARE(dm_->TabMain.state(), dac::Dataset::State::Insert);
    QCOMPARE(fieldText("FAM"), QStringLiteral("Иванова"));
    // Dropping the unsaved copy and going back to row 1 shows what the question did to the
    // original: saved after Yes, unchanged after No.
    dm_->TabMain.cancel();
    QVERIFY(dm_->TabMain.locate("NUM_MAIN", 1));
    QCOMPARE(fieldText("FAM"), originalAfter);
}

void TestCard::pickingFromABook()
{
    card_->show();
    auto* post = box<TDBComboEdit>("RxDBComboEdit4");
    QString caption;
    // This handler runs where the program would wait for the user in the picker. It has to do the
    // user's part, choosing an entry and double-clicking it, before it returns the window's
    // result.
    prompts_->onExec = [this, &caption](QObject* window) -> int {
        auto* picker = qobject_cast<TFormRefBookUse*>(window);
        picker->show();
        caption = picker->windowTitle();
        dm_->TabJobPost.locate("Jp_num", 1);
        emit child<TDBGridEh>(picker, "DBGridEh1")->gridDblClick();
        return 1;
    };
    post->button()->click();
    QCOMPARE(caption, QStringLiteral("Должность"));
    QCOMPARE(post->text(), QStringLiteral("Директор"));
    QCOMPARE(fieldText("JOB_POST"), QStringLiteral("Директор"));
    // The contact is saved before the entry is renamed, so the last check shows that the contact
    // holds a copy of the text and not a reference to the entry.
    child<QPushButton>(card_, "BitBtn1")->click();
    // Renaming the entry later changes no contact.
    dm_->TabJobPost.edit();
    dm_->TabJobPost.fieldByName("JpDesc")->setValue("Генеральный директор");
    dm_->TabJobPost.post();
    QCOMPARE(fieldText("JOB_POST"), QStringLiteral("Директор"));
}

void TestCard::pickingNothingChangesNothing()
{
    card_->show();
    auto* post = box<TDBComboEdit>("RxDBComboEdit4");
    // Closed by its title bar: nothing picked, but the contact is now in edit.
    prompts_->onExec = [](QObject*) { return 0; };
    post->button()->click();
    QVERIFY(post->text().isEmpty());
    QCOMPARE(dm_->TabMain.state(), dac::Dataset::State::Edit);
    // An entry with empty text picks nothing.
    prompts_->onExec = [this](QObject* window) {
        auto* picker = qobject_cast<TFormRefBookUse*>(window);
        picker->show();
        dm_->TabJobPost.locate("Jp_num", 2);
        emit child<TDBGridEh>(picker, "DBGridEh1")->gridDblClick();
        return 1;
    };
    post->button()->click();
    QVERIFY(fieldText("JOB_POST").isEmpty());
}

void TestCard::bookEditorAddsEntries()
{
    prompts_->onExec = [this](QObject* window) {
        auto* editor = qobject_cast<TFormReferenceBook*>(window);
        editor->show();
        child<TDBNavigator>(editor, "DBNavigator1")->click(TDBNavigator::Insert);
        dac::Table& t = dm_->TabBusinessLine;
        // Forty characters are set and thirty are expected back, so text that is too long is
        // shortened on its way into the book and does not make the insert fail.
        t.fieldByName("BusinessLineDesc")->setValue(QString(40, QChar(u'Т')));
        child<QPushButton>(editor, "BitBtn1")->click();
        return 1;
    };
    // The handler above runs inside this call. The window stays in FormReferenceBook afterwards,
    // which allows the checks on its title and grid; cleanup deletes it.
    RefBookShow(dm_->refBooks(), RefBook::BusinessLine);
    QCOMPARE(FormReferenceBook->windowTitle(), QStringLiteral("Род деятельности"));
    dm_->TabBusinessLine.first();
    QCOMPARE(dm_->TabBusinessLine.fieldByName("BusinessLineDesc")->asString(),
             QString(30, QChar(u'Т')));
    // The handler fills in only the text, so a positive key shows that the program numbered the
    // new entry itself.
    QVERIFY(dm_->TabBusinessLine.fieldByName("Bl_num")->asInteger() > 0);

    // Text in any script is taken by the grid.
    QAbstractItemModel* model = child<TDBGridEh>(FormReferenceBook, "DBGridEh1")->model();
    QVERIFY(model->setData(model->index(0, 0), QStringLiteral("Ελένη 😀")));
    QCOMPARE(dm_->TabBusinessLine.fieldByName("BusinessLineDesc")->asString(),
             QStringLiteral("Ελένη 😀"));
}

void TestCard::tagsReachTheirLaunchers_data()
{
    QTest::addColumn<QString>("box");
    // A kind of -1 means that a double click must launch nothing. The number opening each row's
    // name is the tag of the box. Phones are passed on with their spaces and brackets, and an
    // empty phone still sends a bare "tel:".
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");
    QTest::newRow("0: surname") << "DBEdit32" << -1 << "";
    QTest::newRow("0: pager") << "DBEdit42" << -1 << "";
    QTest::newRow("100: phone as stored")
        << "DBEdit38" << int(Kind::OpenUrl) << "tel:+7 (495) 123-45-67";
    QTest::newRow("100: empty phone") << "DBEdit39" << int(Kind::OpenUrl) << "tel:";
    QTest::newRow("200: mail") << "DBEdit40" << int(Kind::OpenUrl) << "mailto:ivanov@example.org";
    QTest::newRow("300: web") << "DBEdit16" << int(Kind::OpenUrl) << "https://example.org/a b";
    QTest::newRow("400: ICQ") << "DBEdit18" << int(Kind::StartProgram) << "/usr/bin/icq";
}

void TestCard::launchesOpenOnlyWhatTheyAre_data()
{
    QTest::addColumn<bool>("mail");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target"); // empty: nothing opened, the user told
    QTest::newRow("web address") << false << "http://firm.ru/a?b=1"
                                 << "http://firm.ru/a?b=1";
    QTest::newRow("bare host") << false << " www.firm.ru "
                               << "http://www.firm.ru";
    QTest::newRow("local program") << false << "/home/user/evil.sh"
                                   << "";
    QTest::newRow("home folder") << false << "~/.ssh/id_rsa"
                                 << "";
    QTest::newRow("file address") << false << "file:///etc/passwd"
                                  << "";
    QTest::newRow("other scheme") << false << "smb://host/share"
                                  << "";
    QTest::newRow("mail") << true << "ivanov@example.org"
                          << "mailto:ivanov@example.org";
    QTest::newRow("mail with an attachment") << true << "a@b.c?attach=/home/user/.ssh/id_rsa"
                                             << "mailto:a@b.c%3Fattach=/home/user/.ssh/id_rsa";
}

void TestCard::launchesOpenOnlyWhatTheyAre()
{
    QFETCH(bool, mail);
    QFETCH(QString, text);
    QFETCH(QString, target);
    mail ? servis::SendMailTo(text) : servis::RunPath(text);
    if (target.isEmpty()) {
        QVERIFY(launcher_->requests.empty());
        // The message has to repeat the text, so the user can see which value was not opened. The
        // early return is needed because there is no first request to look at.
        QVERIFY(prompts_->messages.back().text.contains(text));
        return;
    }
    QCOMPARE(launcher_->requests.size(), std::size_t(1));
    QCOMPARE(launcher_->requests[0].target, target);
}

void TestCard::tagsReachTheirLaunchers()
{
    QFETCH(QString, box);
    QFETCH(int, kind);
    QFETCH(QString, target);
    card_->show();
    // The fetched column is also called box and hides the helper of that name, so the child is
    // looked up directly and checked before use.
    auto* e = card_->findChild<TDBEdit*>(box);
    QVERIFY(e);
    QTest::mouseDClick(e, Qt::LeftButton);
    if (kind < 0) {
        QVERIFY(launcher_->requests.empty());
        return;
    }
    QCOMPARE(launcher_->requests.size(), std::size_t(1));
    QCOMPARE(int(launcher_->requests[0].kind), kind);
    QCOMPARE(launcher_->requests[0].target, target);
    QVERIFY(launcher_->requests[0].args.isEmpty()); // never a command line
}

void TestCard::numberChooser()
{
    TFormSelectPhone chooser(dm_->TabMain);
    chooser.show();
    // Only filled phone columns get a button, and row 1 has two: JOB_TEL1 and CELLULAR. Buttons
    // are 40 high and start 50 apart from 10, so the ninth one further down begins at 10 + 8 * 50
    // = 410.
    QCOMPARE(childrenNamed<QPushButton>(&chooser, "Phone\\d+").size(), 2);
    QCOMPARE(childrenNamed<QPushButton>(&chooser, "Phone\\d+")[0]->geometry(),
             QRect(20, 10, 200, 40));
    QCOMPARE(childrenNamed<QPushButton>(&chooser, "Phone\\d+")[1]->geometry().top(), 60);
    QCOMPARE(chooser.frameGeometry().height(), 10 + 50 * 2 + 100);
    childrenNamed<QPushButton>(&chooser, "Phone\\d+")[1]->click();
    QCOMPARE(launcher_->requests.back().target, QStringLiteral("tel:8 916 000"));
    QVERIFY(chooser.isVisible()); // stays open for the next number

    db_->exec({"update MAIN set JOB_TEL1 = '1', JOB_TEL2 = '2', JOB_TEL3 = '3', JOB_TEL4 = '4', "
               "JOB_FAX = '5', HOME_TEL1 = '6', HOME_TEL2 = '7', HOME_FAX = '8', CELLULAR = '9' "
               "where NUM_MAIN = 1"});
    dm_->TabMain.refresh();
    // The buttons are made when the window is shown, so it has to be hidden and shown again to
    // follow a changed or different row. The height is 110 plus 50 for each number: 210 for two,
    // 560 for nine and 110 for none.
    chooser.hide();
    chooser.show();
    QCOMPARE(childrenNamed<QPushButton>(&chooser, "Phone\\d+").size(), 9);
    QCOMPARE(childrenNamed<QPushButton>(&chooser, "Phone\\d+").last()->geometry().top(), 410);
    QCOMPARE(chooser.frameGeometry().height(), 560);
    dm_->TabMain.next();
    chooser.hide();
    chooser.show();
    QCOMPARE(childrenNamed<QPushButton>(&chooser, "Phone\\d+").size(), 0);
    QCOMPARE(chooser.frameGeometry().height(), 110);
}

void TestCard::ringDialsFromAFilledPhoneColumnOnly()
{
    TFormMain w(*dm_);
    FormMain = &w;
    w.show();
    w.activateWindow();
    // The ring action depends on which grid has the focus, and focus is reliable only in an active
    // window, so the test waits for activation before setting it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    TDBGridEh* g = child<TDBGridEh>(&w, "DBGridEh1");
    g->setFocus();
    QCOMPARE(w.focusedGrid(), g);
    int dialogs = 0;
    // Counts only number choosers and closes each with 0. The counter grows by one for a column
    // that is no phone, for an empty phone and for the focus being outside the grid, but not for
    // the filled phone, which is dialed directly.
    prompts_->onExec = [&](QObject* window) {
        dialogs += qobject_cast<TFormSelectPhone*>(window) ? 1 : 0;
        return 0;
    };
    dm_->TabMain.first();
    g->setCurrentIndex(g->model()->index(0, g->columnOf("JOB_TEL1")));
    child<QAction>(&w, "acRing")->trigger();
    QCOMPARE(launcher_->requests.back().target, QStringLiteral("tel:+7 (495) 123-45-67"));
    QCOMPARE(dialogs, 0);
    g->setCurrentIndex(g->model()->index(0, g->columnOf("FAM")));
    child<QAction>(&w, "acRing")->trigger();
    QCOMPARE(dialogs, 1);
    g->setCurrentIndex(g->model()->index(0, g->columnOf("JOB_TEL2"))); // empty
    child<QAction>(&w, "acRing")->trigger();
    QCOMPARE(dialogs, 2);
    child<QTreeWidget>(&w, "TreeViewMain")->setFocus();
    child<QAction>(&w, "acRing")->trigger();
    QCOMPARE(dialogs, 3);
    // The main window is a local object, so the global pointer must be cleared before it goes out
    // of scope.
    FormMain = nullptr;
}

void TestCard::everyBoxAndPictureButtonIsNamed()
{
    TFormReferenceBook editor(dm_->refBooks());
    TFormRefBookUse picker(dm_->refBooks());
    TFormSelectPhone chooser(dm_->TabMain);
    QStringList unnamed;
    for (QWidget* window : QList<QWidget*>{card_, &editor, &picker, &chooser}) {
        window->show();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // Text boxes and drop-downs need an accessible name in any case, because their
            // contents do not say what they are for. A button needs one only when it has no text,
            // since its text otherwise serves as the name.
            const bool box = qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child) ||
                             qobject_cast<QPlainTextEdit*>(child);
            auto* button = qobject_cast<QAbstractButton*>(child);
            // Qt's own inner parts (the calendar's) carry "qt_" names.
            const QWidget* owner = child->parentWidget();
            const bool qtInternal = child->objectName().startsWith("qt_") ||
                                    (owner && owner->objectName().startsWith("qt_"));
            if ((box || (button && button->text().isEmpty())) &&
                child->accessibleName().isEmpty() && !qtInternal)
                unnamed << window->objectName() + "." + child->objectName() + ":" +
                               child->metaObject()->className();
        }
    }
    // The loop gathers the widgets without a name as window.child:class and fails once at the end,
    // so a single run lists them together.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    QCOMPARE(box<TDBEdit>("DBEdit38")->accessibleName(), QStringLiteral("Рабочий тел"));
}

void TestCard::languageProbe_data()
{
    // The ids are Windows language identifiers: 1049 is Russian, 1058 Ukrainian and 1031 German.
    // Japanese stands for the languages that LangIdOf does not map, for which it returns 0.
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("id");
    QTest::newRow("Russian") << int(QLocale::Russian) << 1049;
    QTest::newRow("Ukrainian") << int(QLocale::Ukrainian) << 1058;
    QTest::newRow("German") << int(QLocale::German) << 1031;
    QTest::newRow("Japanese") << int(QLocale::Japanese) << 0;
}

void TestCard::languageProbe()
{
    QFETCH(int, language);
    QFETCH(int, id);
    QCOMPARE(servis::LangIdOf(language, QLocale::AnyTerritory), id);
    QCOMPARE(servis::LangIdOf(language, QLocale::AnyTerritory) == 1049, id == 1049);
}

void TestCard::dateForms_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: refused
    const int ru = int(Language::Russian), de = int(Language::German), en = int(Language::English);
    // A default QDate is invalid, and two invalid dates compare equal, so none serves as the
    // expected result for refused text.
    const QDate birthday(1985, 12, 20), none;
    struct Case
    {
        int language;
        const char* text;
        QDate date;
    };
    // Two-digit years are read against 2026: 26 gives 2026, while 27 and 85 would lie after it and
    // give 1927 and 1985. Bare digits work with six or eight but not seven, separators may not be
    // mixed, and the year-first form is accepted in the three languages. English text that does
    // not fit month first, such as 20/12/1985, is refused and not read again as day first.
    const Case cases[] = {
        {ru, "20.12.1985", birthday},
        {ru, "20.12.85", birthday},
        {ru, "20121985", birthday},
        {ru, "201285", birthday},
        {ru, "3.1.1990", QDate(1990, 1, 3)},
        {ru, " 03.01.05 ", QDate(2005, 1, 3)},
        {ru, "1.1.26", QDate(2026, 1, 1)}, // not after the reference year 2026
        {ru, "1.1.27", QDate(1927, 1, 1)},
        {ru, "20-12-1985", birthday},
        {ru, "1985-12-20", birthday},
        {ru, "12/20/1985", none},
        {ru, "31.02.1990", none},
        {ru, "20.12.198", none},
        {ru, "20.12-1985", none},
        {ru, "2012198", none},
        {ru, "20 декабря 1985", none},
        {ru, "1985-20-12", none},
        {de, "3.1.1990", QDate(1990, 1, 3)},
        {de, "20121985", birthday},
        {de, "20.12.85", birthday},
        {de, "1985-12-20", birthday},
        {de, "12/20/1985", none},
        {en, "12/20/1985", birthday},
        {en, "12/20/85", birthday},
        {en, "3/1/1990", QDate(1990, 3, 1)},
        {en, "12201985", birthday},
        {en, "1985-12-20", birthday},
        {en, "20.12.1985", none},
        {en, "20/12/1985", none},
        {en, "", none},
        {en, "yesterday", none},
    };
    // Indexed by the Language value, so the order must match that enum: English 0, Russian 1,
    // German 2.
    const char* names[] = {"en", "ru", "de"};
    for (const Case& c : cases)
        QTest::addRow("%s %s", names[c.language], c.text)
            << c.language << QString::fromUtf8(c.text) << c.date;
}

void TestCard::dateForms()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // The reference year is passed in and fixed, so the rows for two-digit years give the same
    // result whatever the current date is.
    QCOMPARE(DateInput::parse(text, DateInput::orderOf(Language(language)), 2026), date);
}

void TestCard::birthdayFollowsTheLanguage_data()
{
    // The three languages start from different typed forms of 20 December 1985. Leaving the box
    // must rewrite each one in the full form of the language, and the database must hold the same
    // date.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Russian ddmmyyyy")
        << int(Language::Russian) << "20121985" << QStringLiteral("дд.мм.гггг") << "20.12.1985";
    QTest::newRow("German d.m.yy") << int(Language::German) << "20.12.85"
                                   << "TT.MM.JJJJ"
                                   << "20.12.1985";
    QTest::newRow("English m/d/yyyy") << int(Language::English) << "12/20/1985"
                                      << "mm/dd/yyyy"
                                      << "12/20/1985";
    QTest::newRow("English ISO") << int(Language::English) << "1985-12-20"
                                 << "mm/dd/yyyy"
                                 << "12/20/1985";
}

void TestCard::birthdayFollowsTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, typed);
    QFETCH(QString, placeholder);
    QFETCH(QString, shown);
    // The shipped language file, as the main window applies it.
    const QString file = languageInfo(Language(language)).languageFile;
    QVERIFY(
        QFile::copy(QStringLiteral(TELVARI_PROGRAM_DIR) + '/' + file, db_->folder() + '/' + file));
    // The file is opened by its bare name, which is why it was copied into the test's folder
    // first. It is in place before the language is switched.
    LangFile = OpenLanguageFile(file);
    setInterfaceLanguage(Language(language));
    // The language is global and would carry over into later tests. A failed check returns from
    // the function at once, so a guard resets it, not code at the end.
    const auto restore = qScopeGuard([] {
        LangFile = nullptr;
        setInterfaceLanguage(Language::Russian);
    });
    card_->show();
    auto* edit = card_->findChild<QLineEdit*>("DBDateEdit1Edit");
    // Its page is brought forward.
    auto* tabs = card_->findChild<QTabWidget*>();
    // Widgets on a tab page that is not current are not visible, so the page holding the box is
    // selected before the user's typing is imitated.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(edit))
            tabs->setCurrentIndex(i);
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->placeholderText(), placeholder);
    type(edit, typed);
    // setText does not emit editingFinished either. This signal makes the box rewrite a short form
    // in full, as in 20.12.85 becoming 20.12.1985.
    emit edit->editingFinished(); // the box is left
    QCOMPARE(edit->text(), shown);
    QVERIFY(!box<TDBDateEdit>("DBDateEdit1")->marked());
    child<QPushButton>(card_, "BitBtn1")->click();
    QVERIFY2(prompts_->messages.empty(), qPrintable(prompts_->texts().join('\n')));
    dac::Query q;
    q.setTransaction(&dm_->IBTrUpdate);
    q.sql = QStringLiteral("select BITHDAY from MAIN where NUM_MAIN = 1");
    q.open();
    QCOMPARE(q.field(0)->value().toDate(), QDate(1985, 12, 20));
}

void TestCard::unreadBirthdayIsKeptAndNotSaved()
{
    card_->show();
    auto* date = box<TDBDateEdit>("DBDateEdit2");
    const QDate stored(1980, 5, 1);
    // A date read from the first part of the text does not stay behind.
    type(date->edit(), "20.12.85");
    QCOMPARE(dm_->TabMain.fieldByName("BITHDAY")->value().toDate(), QDate(1985, 12, 20));
    // One more letter makes the text unreadable, and the field must go back to the stored 1 May
    // 1980. Otherwise a date read halfway through typing could be saved.
    type(date->edit(), "20.12.85x");
    QCOMPARE(dm_->TabMain.fieldByName("BITHDAY")->value().toDate(), stored);
    type(date->edit(), "12/20/1985"); // English form while Russian is chosen
    emit date->edit()->editingFinished();
    // Kept, marked, and the box says which form it expects.
    QCOMPARE(date->text(), QStringLiteral("12/20/1985"));
    QVERIFY(date->marked());
    QVERIFY(date->edit()->palette().color(QPalette::Base) !=
            card_->palette().color(QPalette::Base));
    QVERIFY2(date->edit()->toolTip().contains(QStringLiteral("дд.мм.гггг")),
             qPrintable(date->edit()->toolTip()));
    // Typing elsewhere on the card leaves it as typed.
    type(box<TDBEdit>("DBEdit33"), "Павел");
    // Typing in another box changes the row, which refreshes the boxes from the table. A marked
    // date box must be left out of that, or the user's text would be replaced by the stored date.
    QCOMPARE(date->text(), QStringLiteral("12/20/1985"));

    // OK refuses to save, says why and shows the box, from another page too.
    auto* tabs = card_->findChild<QTabWidget*>();
    // Selects the first page that does not hold the date box, so that OK has to bring the right
    // page forward by itself.
    for (int i = 0; i < tabs->count(); ++i)
        if (!tabs->widget(i)->isAncestorOf(date)) {
            tabs->setCurrentIndex(i);
            break;
        }
    QVERIFY(!date->isVisible());
    child<QPushButton>(card_, "BitBtn1")->click();
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    QVERIFY(prompts_->messages[0].text.contains("12/20/1985"));
    QVERIFY(card_->isVisible());
    QCOMPARE(dm_->TabMain.state(), dac::Dataset::State::Edit);
    QVERIFY(date->isVisible());
    // focusWidget on the card gives the child that has the focus within that window, so the check
    // does not need the window to be active.
    QCOMPARE(card_->focusWidget(), date->edit());
    QCOMPARE(dm_->TabMain.fieldByName("BITHDAY")->value().toDate(), stored);

    // Corrected, it is read and saved.
    type(date->edit(), "20.12.1985");
    emit date->edit()->editingFinished();
    QVERIFY(!date->marked());
    child<QPushButton>(card_, "BitBtn1")->click();
    // Still the one message from the refused attempt, so the second OK saved without asking or
    // warning.
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
    QCOMPARE(dm_->TabMain.state(), dac::Dataset::State::Browse);
    QCOMPARE(dm_->TabMain.fieldByName("BITHDAY")->value().toDate(), QDate(1985, 12, 20));
    QCOMPARE(fieldText("FIRST_NAME"), QStringLiteral("Павел"));

    // Cancel drops unread text with the rest of the edit.
    type(date->edit(), "когда-то");
    // The typed word never reached the field, so Cancel has to reset the box as well as the table.
    // It shows the date saved just above, not the one from init.
    child<QPushButton>(card_, "BitBtn2")->click();
    QCOMPARE(date->text(), QStringLiteral("20.12.1985"));
    QVERIFY(!date->marked());
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestCard)
#include "tst_card.moc"
