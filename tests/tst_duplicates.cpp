// The duplicate review: its window, the merge of stored contacts and the
// import's check against them. The pairing and merging of the values alone
// are tested in tst_duplicatelogic.

#include "Fakes.h"
#include "TestDb.h"
#include "Widgets.h"
#include "data/ContactStore.h"
#include "exchange/ContactImport.h"
#include "exchange/DuplicateReview.h"
#include "exchange/DuplicateStore.h"
#include "formats/Duplicates.h"
#include "lang/Texts.h"
#include "platform/IniFile.h"

#include <QAccessible>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Only these three fields are filled, so comparing a pair gives three rows, the number
// accessibleActionsDecideAsClicks expects.
Contact person(const QString& fam, const QString& first, const QString& phone)
{
    Contact v;
    v.set("FAM", fam);
    v.set("FIRST_NAME", first);
    v.set("JOB_TEL1", phone);
    return v;
}

// Three pairs, each of a contact with its twin.
const std::vector<Contact> kTwins{
    person("Иванов", "Пётр", "111-11-11"),  person("иванов", "петр", "1111111"),
    person("Сидоров", "Ян", "222-22-22"),   person("Сидоров", "Ян", "2222222"),
    person("Петрова", "Анна", "333-33-33"), person("ПЕТРОВА", "Анна", "333 33 33")};

// The review window over kTwins, while importing.
void showTwins(TFormDuplicates& form)
{
    const auto pairs = Duplicates::find(kTwins);
    // QCOMPARE leaves only this helper when it fails. The calling test goes on with a form that
    // got no pairs, so it checks the list's count itself before using the rows.
    QCOMPARE(pairs.size(), std::size_t(3));
    // A pair holds two positions, not two contacts. Both sides are looked up in kTwins here, so
    // the same function serves twice; an import would have one side in the records and the other
    // in the store.
    const auto values = [](int index) { return kTwins[std::size_t(index)]; };
    form.setPairs(pairs, values, values, true);
}

} // namespace

class TestDuplicates : public QObject
{
    Q_OBJECT
private slots:
    void accessibleActionsDecideAsClicks_data();
    void accessibleActionsDecideAsClicks();
    void listsNamedInTheChosenLanguage_data();
    void listsNamedInTheChosenLanguage();
    void storedMergeIsOneChangeWithAJournalRow();
    void importMergesIntoStoredAndSkips();
};

void TestDuplicates::accessibleActionsDecideAsClicks_data()
{
    // The decision travels as an int, so the enum needs no meta-type declaration to be a test
    // column.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("decision");
    QTest::addColumn<QString>("mark");
    QTest::newRow("merge") << "BitBtnMerge" << int(TFormDuplicates::Decision::Merge)
                           << "[объединены]";
    QTest::newRow("skip") << "BitBtnSkip" << int(TFormDuplicates::Decision::Skip) << "[пропущен]";
    QTest::newRow("keep both") << "BitBtnKeepBoth" << int(TFormDuplicates::Decision::KeepBoth)
                               << "[оставлены оба]";
}

// Works through the three pairs in order: the click decides row 0 and moves to row 1, the
// accessible press decides row 1 and moves to row 2, which stays open. Run once for each of the
// three buttons.
void TestDuplicates::accessibleActionsDecideAsClicks()
{
    QFETCH(QString, button);
    QFETCH(int, decision);
    QFETCH(QString, mark);
    TFormDuplicates form(Duplicates::defaultLabel);
    showTwins(form);
    auto* list = child<QListWidget>(&form, "ListPairs");
    auto* compare = child<QTableWidget>(&form, "GridCompare");
    QCOMPARE(list->count(), 3);
    QCOMPARE(compare->rowCount(), 3); // surname, first name, telephone

    // The first pair by a click, the second through the button's accessible
    // face: each is decided alike and the next undecided pair is chosen.
    auto* b = child<QPushButton>(&form, button);
    b->click();
    QCOMPARE(list->currentRow(), 1);
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(b);
    QVERIFY(face && face->actionInterface());
    QCOMPARE(face->text(QAccessible::Name), b->text());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A pressed button shows itself pressed a moment before it acts.
    QTRY_COMPARE(list->currentRow(), 2);
    // The mark is looked for only at the end of the row's text, so the wording before it may
    // change freely.
    for (int row : {0, 1}) {
        QCOMPARE(int(form.decisions()[std::size_t(row)]), decision);
        QVERIFY2(list->item(row)->text().endsWith(mark), qPrintable(list->item(row)->text()));
    }
    // Reaching the last pair does not decide it, and the button stays enabled while a pair is
    // still open.
    QCOMPARE(form.decisions()[2], TFormDuplicates::Decision::Undecided);
    QVERIFY(b->isEnabled());
}

void TestDuplicates::listsNamedInTheChosenLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QString>("compare");
    QTest::newRow("built-in") << false << "Вероятные дубликаты"
                              << "Сравнение контактов";
    QTest::newRow("English") << true << "Likely duplicates"
                             << "Comparison of the contacts";
}

// The language file is written for both data rows, but only the English row puts it into LangFile;
// the other shows that the built-in names appear without it.
void TestDuplicates::listsNamedInTheChosenLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, pairs);
    QFETCH(QString, compare);
    QTemporaryDir dir;
    const QString file = dir.filePath("English.ini");
    IniFile lang(file);
    // The expected name is "Likely duplicates": the mnemonic's ampersand and the closing colon
    // belong to the visible label and must not be read out.
    QVERIFY(lang.writeString("FormDuplicates", "FormDuplicates.LabelPairs.Caption",
                             "&Likely duplicates:"));
    QVERIFY(lang.writeString("Misc", "M1646", "Comparison of the contacts"));
    if (english)
        LangFile = std::make_shared<const IniFile>(file);
    // The form takes its names while it is constructed. LangFile is cleared before the
    // comparisons, because a failing one returns at once and would leave English set for the tests
    // after it.
    TFormDuplicates form(Duplicates::defaultLabel);
    LangFile = nullptr;
    QCOMPARE(child<QListWidget>(&form, "ListPairs")->accessibleName(), pairs);
    QCOMPARE(child<QTableWidget>(&form, "GridCompare")->accessibleName(), compare);
}

// Follows a merge through the store itself: finding the pair, merging by key, then reading back
// what is left of both contacts and of the journal.
void TestDuplicates::storedMergeIsOneChangeWithAJournalRow()
{
    TestDb db;
    QVERIFY(db.valid());
    // 101 and 102 are one person: the names differ in case and in ё against е, and the numbers, 8
    // 916 111-22-33 and +7 916 1112233, in prefix, punctuation and field. 103 has no twin and
    // shows that others are left alone.
    db.exec({"insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, JOB_TEL1, GR_NUM, BITHDAY) "
             "values (101, 'Иванов', 'Пётр', '8 916 111-22-33', 2, '1970-05-01')",
             "insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, CELLULAR, JOB_EMAIL, NOTES) "
             "values (102, 'иванов', 'Петр', '+7 916 1112233', 'p@x.ru', 'с выставки')",
             "insert into MAIN (NUM_MAIN, FAM, FIRST_NAME) values (103, 'Сидоров', 'Ян')"});
    auto dm = db.openCopy();
    ContactStore& store = dm->contacts();
    const auto stored = DuplicateStore::loadForCheck(store);
    QCOMPARE(stored.size(), std::size_t(3));
    const auto found = Duplicates::find(stored);
    QCOMPARE(found.size(), std::size_t(1));
    // The pair gives positions in stored, while merge() and load() take the NUM_MAIN key, so the
    // positions are turned into keys first.
    const int kept = stored[std::size_t(found[0].kept)].value("NUM_MAIN").toInt();
    const int other = stored[std::size_t(found[0].other)].value("NUM_MAIN").toInt();
    QCOMPARE(kept, 101);
    QCOMPARE(other, 102);

    // Committing ends the transaction, so the next call counts in a new one and sees what was
    // committed in between.
    auto journalRows = [&] {
        dac::Query q;
        q.setTransaction(&dm->IBTrJORNAL);
        q.sql = "select count(*) from JORNAL";
        q.open();
        const int n = q.valueAt(0, 0).toInt();
        q.close();
        dm->IBTrJORNAL.commit();
        return n;
    };
    // Only the difference counts, since the journal may already hold rows from the preparation.
    const int journalBefore = journalRows();
    QString error;
    QVERIFY(DuplicateStore::merge(store, kept, other, &error));
    QCOMPARE(journalRows(), journalBefore + 1);
    QVERIFY(DuplicateStore::load(store, other).isEmpty());
    // The kept contact wins where both have a value, as with the surname, and takes over what it
    // lacked: the e-mail and the notes come from 102.
    const Contact m = DuplicateStore::load(store, kept);
    QCOMPARE(m.text("FAM"), QString("Иванов"));
    QCOMPARE(m.text("JOB_TEL1"), QString("8 916 111-22-33"));
    QVERIFY(!m.has("CELLULAR")); // the same number is not kept twice
    QCOMPARE(m.text("JOB_EMAIL"), QString("p@x.ru"));
    QCOMPARE(m.text("NOTES"), QString("с выставки"));
    // Fields that only the kept contact had, the birthday and the group, survive the merge.
    QCOMPARE(m.value("BITHDAY").toDate(), QDate(1970, 5, 1));
    QCOMPARE(m.value("GR_NUM").toInt(), 2);
    QVERIFY(DuplicateStore::load(store, 103).has("FAM"));
    // A contact that is gone cannot be merged.
    QVERIFY(!DuplicateStore::merge(store, kept, other, &error));
}

// Runs a whole import with the duplicate window answered by a script; the outcome is judged by
// what the store holds afterwards.
void TestDuplicates::importMergesIntoStoredAndSkips()
{
    TestDb db;
    QVERIFY(db.valid());
    db.exec({"insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, JOB_TEL1, GR_NUM) "
             "values (101, 'Иванов', 'Пётр', '8 916 111-22-33', 2)"});
    auto dm = db.openCopy();
    ScriptedPrompts prompts;
    // The new Иванов merges into the stored one; the second new Сидоров
    // repeats the first and is skipped.
    prompts.onExec = [](QObject* w) {
        auto* form = qobject_cast<TFormDuplicates*>(w);
        // An unexpected window or number of pairs is rejected, so the scripted decisions never
        // land on the wrong pairs.
        if (!form || form->pairs().size() != 2)
            return int(QDialog::Rejected);
        form->choosePair(0);
        // Deciding moves on to the next undecided pair, so the second call applies to the pair at
        // index 1 without choosing it.
        form->decide(TFormDuplicates::Decision::Merge);
        form->decide(TFormDuplicates::Decision::Skip);
        return int(QDialog::Accepted);
    };
    // The first record matches stored contact 101 although its number stands in CELLULAR and not
    // in JOB_TEL1. The last two match each other by surname and by an e-mail that differs only in
    // case.
    std::vector<Contact> records(3);
    records[0].set("FAM", "иванов");
    records[0].set("FIRST_NAME", "Петр");
    records[0].set("CELLULAR", "+7 (916) 111-22-33");
    records[0].set("JOB_EMAIL", "p@x.ru");
    records[1].set("FAM", "Сидоров");
    records[1].set("JOB_EMAIL", "s@x.ru");
    records[2].set("FAM", "Сидоров");
    records[2].set("JOB_EMAIL", "S@X.RU");
    ContactStore& store = dm->contacts();
    ContactImport import(store, nullptr);
    import.tellUser = false;
    import.duplicateCheck = DuplicateReview::importCheckOn(*dm);
    QCOMPARE(import.run(records), ContactImport::Outcome::Stored);

    // Loading by the old key shows that the merge went into the stored contact: surname and group
    // are the stored ones, the e-mail is new.
    const Contact ivanov = DuplicateStore::load(store, 101);
    QCOMPARE(ivanov.text("FAM"), QString("Иванов"));
    QCOMPARE(ivanov.text("JOB_EMAIL"), QString("p@x.ru"));
    QCOMPARE(ivanov.value("GR_NUM").toInt(), 2);
    // One stored and three imported make four; one is merged and one skipped, which leaves two.
    const auto all = DuplicateStore::loadForCheck(store);
    QCOMPARE(all.size(), std::size_t(2)); // Иванов once, Сидоров once
}

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
