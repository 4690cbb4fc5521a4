// The merge of stored contacts and the import's check against them. The
// pairing and merging of the values alone are tested in tst_duplicatelogic.

#include "Fakes.h"
#include "TestDb.h"
#include "data/ContactStore.h"
#include "exchange/ContactImport.h"
#include "exchange/DuplicateReview.h"
#include "exchange/DuplicateStore.h"
#include "formats/Duplicates.h"

#include <QtTest>

class TestDuplicates : public QObject
{
    Q_OBJECT
private slots:
    void storedMergeIsOneChangeWithAJournalRow();
    void importMergesIntoStoredAndSkips();
};

void TestDuplicates::storedMergeIsOneChangeWithAJournalRow()
{
    TestDb db;
    QVERIFY(db.valid());
    db.exec({"insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, JOB_TEL1, GR_NUM, BITHDAY) "
             "values (101, 'Иванов', 'Пётр', '8 916 111-22-33', 2, '1970-05-01')",
             "insert into MAIN (NUM_MAIN, FAM, FIRST_NAME, CELLULAR, JOB_EMAIL, NOTES) "
             "values (102, 'иванов', 'Петр', '+7 916 1112233', 'p@x.ru', 'с выставки')",
             "insert into MAIN (NUM_MAIN, FAM, FIRST_NAME) values (103, 'Сидоров', 'Ян')"});
    auto dm = db.openCopy();
    ContactStore store(*dm);
    const auto stored = DuplicateStore::loadForCheck(store);
    QCOMPARE(stored.size(), std::size_t(3));
    const auto found = Duplicates::find(stored);
    QCOMPARE(found.size(), std::size_t(1));
    const int kept = stored[std::size_t(found[0].kept)].value("NUM_MAIN").toInt();
    const int other = stored[std::size_t(found[0].other)].value("NUM_MAIN").toInt();
    QCOMPARE(kept, 101);
    QCOMPARE(other, 102);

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
    const int journalBefore = journalRows();
    QString error;
    QVERIFY(DuplicateStore::merge(store, kept, other, &error));
    QCOMPARE(journalRows(), journalBefore + 1);
    QVERIFY(DuplicateStore::load(store, other).isEmpty());
    const Contact m = DuplicateStore::load(store, kept);
    QCOMPARE(m.text("FAM"), QString("Иванов"));
    QCOMPARE(m.text("JOB_TEL1"), QString("8 916 111-22-33"));
    QVERIFY(!m.has("CELLULAR")); // the same number is not kept twice
    QCOMPARE(m.text("JOB_EMAIL"), QString("p@x.ru"));
    QCOMPARE(m.text("NOTES"), QString("с выставки"));
    QCOMPARE(m.value("BITHDAY").toDate(), QDate(1970, 5, 1));
    QCOMPARE(m.value("GR_NUM").toInt(), 2);
    QVERIFY(DuplicateStore::load(store, 103).has("FAM"));
    // A contact that is gone cannot be merged.
    QVERIFY(!DuplicateStore::merge(store, kept, other, &error));
}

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
        if (!form || form->pairs().size() != 2)
            return int(QDialog::Rejected);
        form->choosePair(0);
        form->decide(TFormDuplicates::Decision::Merge);
        form->decide(TFormDuplicates::Decision::Skip);
        return int(QDialog::Accepted);
    };
    std::vector<Contact> records(3);
    records[0].set("FAM", "иванов");
    records[0].set("FIRST_NAME", "Петр");
    records[0].set("CELLULAR", "+7 (916) 111-22-33");
    records[0].set("JOB_EMAIL", "p@x.ru");
    records[1].set("FAM", "Сидоров");
    records[1].set("JOB_EMAIL", "s@x.ru");
    records[2].set("FAM", "Сидоров");
    records[2].set("JOB_EMAIL", "S@X.RU");
    ContactStore store(*dm);
    ContactImport import(store, nullptr);
    import.tellUser = false;
    import.duplicateCheck = DuplicateReview::importCheckOn(*dm);
    QCOMPARE(import.run(records), ContactImport::Outcome::Stored);

    const Contact ivanov = DuplicateStore::load(store, 101);
    QCOMPARE(ivanov.text("FAM"), QString("Иванов"));
    QCOMPARE(ivanov.text("JOB_EMAIL"), QString("p@x.ru"));
    QCOMPARE(ivanov.value("GR_NUM").toInt(), 2);
    const auto all = DuplicateStore::loadForCheck(store);
    QCOMPARE(all.size(), std::size_t(2)); // Иванов once, Сидоров once
}

QTEST_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
