// Record commands, the letter search and the field searches.

#include "Fixture.h"
#include "Widgets.h"
#include "dataaccess/Reader.h"
#include "lang/Language.h"
#include "lang/Texts.h"
#include "main/Main.h"
#include "search/SSearch2.h"
#include "search/Search2.h"
#include "search/SearchConditions.h"
#include "ui/DBGrid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// The tests drive the main window and the search forms by their actions and buttons, then compare
// the surnames left in TabMain. Each starts from the same six contacts and two tasks made in
// init().
class TestRecords : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void letterListsOrganisationOrSurname();
    void allKeepsTheSortAndDropsTheGroup();
    void letterCaptionWithAQuoteStaysALiteral();
    void latinLettersFindLatinNames_data();
    void latinLettersFindLatinNames();
    void addTakesTheTreesGroup();
    void deleteAsksAndDelAsksNot();
    void showAllKeepsTheLetterDown();
    void filterStripShowsWhatKeepsTheList();
    void contactSearch_data();
    void contactSearch();
    void taskSearchIsCaseSensitive();

private:
    QStringList surnames();
    QToolButton* letter(const QString& caption) const;

    TFormMain* w_ = nullptr;
};

void TestRecords::init()
{
    // Each row serves certain tests: contact 2 is found under another letter by its organisation,
    // 4 has an apostrophe and three blanks in its note, 5 has a percent sign, and 6 has neither
    // name nor organisation. The doubled quote in O''Brien is SQL for a single one.
    setUpProgram(
        {"insert into MAIN (NUM_MAIN, FAM, JOB_ORG, GR_NUM, BITHDAY) values "
         "(1, 'Кузнецов', 'Альфа', 2, '1980-01-02')",
         "insert into MAIN (NUM_MAIN, FAM, JOB_ORG, GR_NUM) values (2, 'абрамов', 'корвет', 3)",
         "insert into MAIN (NUM_MAIN, FAM, JOB_ORG, GR_NUM) values (3, 'Ёлкин', 'Еда', 3)",
         "insert into MAIN (NUM_MAIN, FAM, JOB_ORG, GR_NUM, NOTES) values "
         "(4, 'O''Brien', 'Smith & Co', 4, 'Звонить   вечером')",
         "insert into MAIN (NUM_MAIN, FAM, GR_NUM, NOTES) values (5, 'Percent', 5, '100% готово')",
         "insert into MAIN (NUM_MAIN, GR_NUM) values (6, 2)",
         "insert into SCHEDULER (\"SH_NUM\", \"Contact\", \"ContactDesc\") values "
         "(1, 'Позвонить Петрову', 'срочно')",
         "insert into SCHEDULER (\"SH_NUM\", \"Contact\") values (2, 'позвонить в банк')"});
    w_ = new TFormMain(*dm_);
    FormMain = w_;
    FormSearch = new TFormSearch(dm_->TabMain, w_);
    FormSchSearch = new TFormSchSearch(dm_->TabScheduler, w_);
    // The tree reports its first choice after 100 ms; its re-read runs away
    // from the window's thread and ends before a test clicks.
    QTest::qWait(150);
    QTRY_VERIFY(!dac::Reader::of(dm_->TabMain)->busy());
}

void TestRecords::cleanup()
{
    delete w_;
    w_ = nullptr;
    tearDown();
}

// Reads what the list holds now, in its current order. A contact without a surname gives an empty
// string, so the size is the number of contacts.
QStringList TestRecords::surnames()
{
    dac::Table& t = dm_->TabMain;
    // Re-reads run away from the window's thread: their rows come later.
    if (!QTest::qWaitFor([&t] { return !dac::Reader::of(t)->busy(); }, 5000))
        return {};
    // recordCount() is used as the loop's end, so all rows are fetched first.
    t.fetchAll();
    QStringList out;
    for (int i = 0; i < t.recordCount(); ++i)
        out << t.valueAt(i, t.fieldByName("FAM")->index()).toString();
    return out;
}

// Looks a letter up by its caption. The button for all contacts has no number in its name and is
// reached by the fallback, which also catches a caption that no numbered button has.
QToolButton* TestRecords::letter(const QString& caption) const
{
    for (QToolButton* b :
         childrenNamed<QToolButton>(child<QWidget>(w_, "dfsToolBar3"), "ToolButton\\d+"))
        if (b->text() == caption)
            return b;
    return child<QToolButton>(w_, "ToolButtonAll");
}

void TestRecords::letterListsOrganisationOrSurname()
{
    letter("К")->click();
    // "Кузнецов" matches by the surname, "абрамов" by the organisation "корвет"; the small letters
    // make no difference.
    QCOMPARE(surnames(), (QStringList{"Кузнецов", "абрамов"}));
    // "Е" and "Ё" are different letters.
    letter("Е")->click();
    // Contact 3 is found both times, but for different reasons: here by the organisation "Еда",
    // next by the surname "Ёлкин".
    QCOMPARE(surnames(), QStringList{"Ёлкин"});
    letter("Ё")->click();
    QCOMPARE(surnames(), QStringList{"Ёлкин"});
}

void TestRecords::allKeepsTheSortAndDropsTheGroup()
{
    w_->show();
    QTest::qWait(150);
    child<QAction>(w_, "acTreeFullExpand")->trigger();
    // The group's number is kept in the item's user data; 3 is the group of contacts 2 and 3,
    // hence two rows below.
    for (QTreeWidgetItemIterator it(child<QTreeWidget>(w_, "TreeViewMain")); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == 3)
            child<QTreeWidget>(w_, "TreeViewMain")->setCurrentItem(*it);
    // The tree reports a choice after 100 ms, so the wait must be longer than that before the list
    // is read.
    QTest::qWait(150);
    QCOMPARE(surnames().size(), 2);
    child<TDBGridEh>(w_, "DBGridEh1")->setFocus();
    // Emits the grid's title signal with the field's name, as a click on that title would; the
    // order has to outlast the next button.
    emit child<TDBGridEh>(w_, "DBGridEh1")->titleBtnClick("FAM");
    letter("ВСЁ")->click();
    QCOMPARE(surnames().size(), 6);
    QCOMPARE(dm_->TabMain.orderFields(), QStringList{"FAM"});
    QCOMPARE(dm_->TabMain.recNo(), 0);
    // A letter while a group is chosen lists contacts of every group.
    letter("К")->click();
    // Contacts 1 and 2 are in groups 2 and 3, so both appear only if group 3 no longer limits the
    // list.
    QCOMPARE(surnames().size(), 2);
}

void TestRecords::letterCaptionWithAQuoteStaysALiteral()
{
    // A language file's caption with a quote: the quote stays inside its literal.
    QToolButton* button = letter("Ы");
    button->setText("'");
    button->click();
    QVERIFY(dm_->TabMain.active());
    // No surname or organisation begins with an apostrophe; "O'Brien" only contains one. The
    // literal '''%' is the doubled quote and the wildcard between its two outer quotes.
    QCOMPARE(surnames(), QStringList{});
    QVERIFY(dm_->TabMain.filter().contains("Like '''%'"));
}

void TestRecords::latinLettersFindLatinNames_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("found");
    const int en = int(Language::English), de = int(Language::German);
    // Organisation or surname, either case; Ü is not U.
    QTest::newRow("S") << en << "LatinLetterS" << QStringList{"O'Brien", "Smith"};
    QTest::newRow("P") << en << "LatinLetterP" << QStringList{"Percent"};
    QTest::newRow("Ü") << de << "LatinLetterUE" << QStringList{"Übel", "übermut"};
    // "Zander" is found by the organisation "ärzte ohne Grenzen", written with a small letter.
    QTest::newRow("Ä") << de << "LatinLetterAE" << QStringList{"Zander"};
    // No contact begins with this letter, so an empty list is the right answer.
    QTest::newRow("Ö") << de << "LatinLetterOE" << QStringList{};
    QTest::newRow("U") << de << "LatinLetterU" << QStringList{"Ulm"};
}

void TestRecords::latinLettersFindLatinNames()
{
    QFETCH(int, language);
    QFETCH(QString, button);
    QFETCH(QStringList, found);
    QStringList rows;
    for (const char* row : {"(7, 'Smith', NULL)", "(8, 'Übel', NULL)", "(9, 'übermut', NULL)",
                            "(10, 'Zander', 'ärzte ohne Grenzen')", "(11, 'Ulm', NULL)"})
        rows << QStringLiteral("insert into MAIN (NUM_MAIN, FAM, JOB_ORG) values ") +
                    QString::fromUtf8(row);
    db_->exec(rows);
    // A failed check returns from the test at once; the guard still puts Russian back, so the
    // language does not reach the next test.
    const auto restore = qScopeGuard([] {
        LangFile = nullptr;
        setInterfaceLanguage(Language::Russian);
    });
    w_->applyLanguage(Language(language));
    QTRY_VERIFY(!dac::Reader::of(dm_->TabMain)->busy());
    auto* b = child<QToolButton>(w_, button);
    // isHidden() and not isVisible(): the window is not shown here, and a child of such a window
    // is never visible.
    QVERIFY(!b->isHidden());
    b->click();
    QCOMPARE(surnames(), found);
}

void TestRecords::addTakesTheTreesGroup()
{
    letter("К")->click();
    // The tree's choice is set directly, to a group different from those the letter lists, so the
    // new record can have 4 only from here.
    dm_->CurrentGroup = 4;
    // The card is closed at once with 0, and the record stays in Insert for the checks; cancel()
    // drops it afterwards.
    prompts_->onExec = [](QObject*) { return 0; };
    child<QAction>(w_, "acAdd")->trigger();
    QCOMPARE(dm_->TabMain.state(), dac::Dataset::State::Insert);
    QCOMPARE(dm_->TabMain.fieldByName("GR_NUM")->asInteger(), 4);
    dm_->TabMain.cancel();
}

void TestRecords::deleteAsksAndDelAsksNot()
{
    // The question names the contact, or the organisation when it has no
    // name; a contact with neither is the current record.
    const std::pair<int, QString> questions[] = {{1, "Удалить контакт «Кузнецов»?"},
                                                 {4, "Удалить контакт «O'Brien»?"},
                                                 {6, "Удалить текущую запись?"}};
    for (const auto& [key, question] : questions) {
        QVERIFY(dm_->TabMain.locate("NUM_MAIN", key));
        // The answer is queued before the action is triggered, because the question is asked
        // inside it.
        prompts_->answers.push_back(Prompt::No);
        child<QAction>(w_, "acDelete")->trigger();
        QCOMPARE(prompts_->messages.back().text, question);
    }
    // The loop ended on contact 6, which is still the current record. Given a first and middle
    // name but no surname, it must be named by those, with the blanks around "Анна" removed.
    dm_->TabMain.edit();
    dm_->TabMain.fieldByName("FAM")->setValue(QVariant());
    dm_->TabMain.fieldByName("FIRST_NAME")->setValue(QStringLiteral("  Анна "));
    dm_->TabMain.fieldByName("MID_NAME")->setValue(QStringLiteral("Ивановна"));
    dm_->TabMain.post();
    prompts_->answers.push_back(Prompt::No);
    child<QAction>(w_, "acDelete")->trigger();
    QCOMPARE(prompts_->messages.back().text, QStringLiteral("Удалить контакт «Анна Ивановна»?"));
    // Four questions were answered with No, so all six contacts are still there.
    QCOMPARE(surnames().size(), 6);
    prompts_->answers.push_back(Prompt::Yes);
    dm_->TabMain.first();
    child<QAction>(w_, "acDelete")->trigger();
    QCOMPARE(surnames().size(), 5);
    // The number of messages before acDel: if it is unchanged afterwards, the record went without
    // a question.
    const std::size_t asked = prompts_->messages.size();
    dm_->TabMain.first();
    child<QAction>(w_, "acDel")->trigger();
    QCOMPARE(surnames().size(), 4);
    QCOMPARE(prompts_->messages.size(), asked);
}

void TestRecords::showAllKeepsTheLetterDown()
{
    letter("К")->click();
    child<QAction>(w_, "acShowAll")->trigger();
    QCOMPARE(surnames().size(), 6);
    QVERIFY(letter("К")->isChecked());
    QVERIFY(!dm_->TabMain.filter().isEmpty()); // the text stays; only the filter is off
}

void TestRecords::filterStripShowsWhatKeepsTheList()
{
    auto* strip = child<QWidget>(w_, "FilterStrip");
    w_->show();
    letter("К")->click();
    // Called for its waiting only: the strip is looked at once the list has been read.
    surnames();
    QVERIFY(!strip->isVisible()); // the letter bar shows a letter itself
    // Stands in for the user at the search form: types the text, presses the search button and
    // returns 1 as the form's result.
    prompts_->onExec = [&](QObject* window) -> int {
        auto* dialog = qobject_cast<TFormSearch*>(window);
        child<QLineEdit>(dialog, "EditSchStr")->setText("кузн");
        child<QPushButton>(dialog, "BitBtn3")->click();
        return 1;
    };
    child<QAction>(w_, "acSearch")->trigger();
    QCOMPARE(surnames(), QStringList{"Кузнецов"});
    QVERIFY(strip->isVisible());
    QCOMPARE(child<QLabel>(w_, "FilterLabel")->text(),
             QStringLiteral("По запросу «кузн» найдено контактов: 1"));
    child<QPushButton>(w_, "FilterShowAll")->click();
    QCOMPARE(surnames().size(), 6);
    QVERIFY(!strip->isVisible());
}

void TestRecords::contactSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("lower-case Cyrillic, any case") << "кузн" << QStringList{"Кузнецов"};
    QTest::newRow("Latin, any case") << "smith" << QStringList{"O'Brien"};
    // The note is "100% готово". A literal percent sign would not match, because of the blank
    // before "готово"; as a wildcard it covers the sign and the blank.
    QTest::newRow("percent is a wildcard") << "100%гот" << QStringList{"Percent"};
    QTest::newRow("underscore is a wildcard") << "кузн_цов" << QStringList{"Кузнецов"};
    QTest::newRow("apostrophe literally") << "o'br" << QStringList{"O'Brien"};
    // Only the note of contact 4 has three blanks in a row. If the text were trimmed, this would
    // be an empty search and show everyone.
    QTest::newRow("spaces as spaces") << "   " << QStringList{"O'Brien"};
    QTest::newRow("group name not searched") << "Семья" << QStringList{};
    // Contact 1 was born in 1980 and must still not be found.
    QTest::newRow("birthday not searched") << "1980" << QStringList{};
    // The last, empty string is contact 6, which has no surname.
    QTest::newRow("empty shows everyone")
        << "" << QStringList{"Кузнецов", "абрамов", "Ёлкин", "O'Brien", "Percent", ""};
}

void TestRecords::contactSearch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    dm_->TabMain.applyFilter("GR_NUM=3"); // a group filter in force is replaced
    bool emptied = false;
    prompts_->onExec = [&](QObject* window) -> int {
        auto* dialog = qobject_cast<TFormSearch*>(window);
        dialog->show();
        // Read before the new text is typed: the "left over" set below must have been cleared by
        // the time the form is run.
        emptied = child<QLineEdit>(dialog, "EditSchStr")->text().isEmpty();
        child<QLineEdit>(dialog, "EditSchStr")->setText(text);
        child<QPushButton>(dialog, "BitBtn3")->click();
        return 1;
    };
    child<QLineEdit>(FormSearch, "EditSchStr")->setText("left over");
    child<QAction>(w_, "acSearch")->trigger();
    QVERIFY(emptied);
    QCOMPARE(surnames(), found);
    // The conditions are joined by " or ", so 40 separators mean 41 conditions. A field added to
    // or taken from the search changes this number.
    if (!text.isEmpty())
        QCOMPARE(dm_->TabMain.filter().count(" or ") + 1, 41);
}

void TestRecords::taskSearchIsCaseSensitive()
{
    // Runs one task search and gives the number of rows, or -1 when the reading does not end in
    // five seconds, which equals none of the expected counts.
    const auto search = [&](const QString& text) {
        FormSchSearch->show();
        child<QLineEdit>(FormSchSearch, "EditSchStr")->setText(text);
        child<QPushButton>(FormSchSearch, "BitBtn3")->click();
        dac::Table& t = dm_->TabScheduler;
        if (!QTest::qWaitFor([&t] { return !dac::Reader::of(t)->busy(); }, 5000))
            return -1;
        t.fetchAll();
        return t.recordCount();
    };
    // The two tasks begin with the same word, one with a capital and one without, so each spelling
    // must find just one.
    QCOMPARE(search("Позвонить"), 1);
    QCOMPARE(search("позвонить"), 1);
    QCOMPARE(search("срочно"), 1); // the description is searched too
    QCOMPARE(search(""), 2);
    QVERIFY(
        SearchConditions::taskCondition(dm_->TabScheduler, "x").contains("\"ContactDesc\" LIKE"));
}

QTEST_MAIN(TestRecords)
#include "tst_records.moc"
