// Likely duplicates: which contacts are paired, and a merge that loses
// nothing.

#include "Fakes.h"
#include "TestDb.h"
#include "data/ContactStore.h"
#include "exchange/ContactImport.h"
#include "exchange/DuplicateReview.h"
#include "exchange/DuplicateStore.h"
#include "formats/Duplicates.h"

#include <QtTest>

namespace {

Contact contact(const QString& fam, const QString& first, const QString& mid, const QString& phone,
                const QString& mail, const QString& phoneField = "JOB_TEL1")
{
    Contact v;
    v.set("FAM", fam);
    v.set("FIRST_NAME", first);
    v.set("MID_NAME", mid);
    v.set(phoneField, phone);
    v.set("JOB_EMAIL", mail);
    return v;
}

} // namespace

Q_DECLARE_METATYPE(Contact)

class TestDuplicates : public QObject
{
    Q_OBJECT
private slots:
    void pairs_data();
    void pairs();
    void groupsPairWithTheirFirstAndOnlyNewOnes();
    void mergeLosesNothing();
    void mergeRefusedWhenNotesOverflow();
    void storedMergeIsOneChangeWithAJournalRow();
    void importMergesIntoStoredAndSkips();
};

void TestDuplicates::pairs_data()
{
    QTest::addColumn<Contact>("a");
    QTest::addColumn<Contact>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("same name and phone")
        << contact("Иванов", "Пётр", "", "+7 495 123-45-67", "")
        << contact("Иванов", "Пётр", "", "7 (495) 1234567", "", "CELLULAR") << true;
    QTest::newRow("8 and +7 alike") << contact("Иванов", "Пётр", "", "8 916 000 00 01", "")
                                    << contact("Иванов", "Пётр", "", "+79160000001", "") << true;
    QTest::newRow("case, ё, blanks, order")
        << contact("ИВАНОВ ", "Пётр", "Сергеевич", "", "p@x.ru")
        << contact("Сергеевич", " иванов", "петр", "", "P@X.RU") << true;
    QTest::newRow("same name, nothing shared")
        << contact("Иванов", "Пётр", "", "111-11-11", "a@x.ru")
        << contact("Иванов", "Пётр", "", "222-22-22", "b@x.ru") << false;
    QTest::newRow("other name, same phone")
        << contact("Иванов", "Пётр", "", "111-11-11", "")
        << contact("Петров", "Пётр", "", "111-11-11", "") << false;
    QTest::newRow("middle name differs") << contact("Иванов", "Пётр", "Ильич", "", "a@x.ru")
                                         << contact("Иванов", "Пётр", "", "", "a@x.ru") << false;
    QTest::newRow("short numbers are no match") << contact("Иванов", "Пётр", "", "12", "")
                                                << contact("Иванов", "Пётр", "", "12", "") << false;
    Contact org1, org2;
    org1.set("JOB_ORG", "ООО Ромашка");
    org1.set("JOB_TEL1", "495 111 22 33");
    org2.set("JOB_ORG", "ооо  ромашка");
    org2.set("JOB_FAX", "(495) 111-22-33");
    QTest::newRow("organisations without a person") << org1 << org2 << true;
    QTest::newRow("no name at all")
        << contact("", "", "", "111-11-11", "") << contact("", "", "", "111-11-11", "") << false;
}

void TestDuplicates::pairs()
{
    QFETCH(Contact, a);
    QFETCH(Contact, b);
    QFETCH(bool, same);
    const auto found = Duplicates::find({a, b});
    QCOMPARE(found.size(), std::size_t(same ? 1 : 0));
    if (same)
        QVERIFY(found[0].kept == 0 && found[0].other == 1);
}

void TestDuplicates::groupsPairWithTheirFirstAndOnlyNewOnes()
{
    // 0 and 1 share a phone, 1 and 3 an address: one group of three; 2 stands
    // apart. Records from 2 on are new.
    const std::vector<Contact> list{
        contact("А", "Б", "", "1111111", ""), contact("А", "Б", "", "1111111", "x@y.z"),
        contact("А", "Б", "", "5555555", ""), contact("А", "Б", "", "", "X@y.z")};
    auto all = Duplicates::find(list);
    QCOMPARE(all.size(), std::size_t(2));
    QVERIFY(all[0].kept == 0 && all[0].other == 1);
    QVERIFY(all[1].kept == 0 && all[1].other == 3);
    auto fresh = Duplicates::find(list, 2);
    QCOMPARE(fresh.size(), std::size_t(1));
    QVERIFY(fresh[0].kept == 0 && fresh[0].other == 3);
}

void TestDuplicates::mergeLosesNothing()
{
    Contact kept = contact("Иванов", "Пётр", "", "111-11-11", "p@x.ru");
    kept.set("JOB_TEL2", "333-33-33");
    kept.set("JOB_ORG", "Ромашка");
    kept.set("NOTES", "старый друг");
    kept.set("HOME_EMAIL", "home@x.ru");
    Contact other = contact("Иванов", "Пётр", "", "222-22-22", "P@X.RU");
    other.set("CELLULAR", "111 11 11"); // the kept work number again
    other.set("HOME_TEL1", "444-44-44");
    other.set("JOB_ORG", "Лютик");
    other.set("JOB_POST", "инженер");
    other.set("HOME_EMAIL", "second@x.ru"); // no empty e-mail field is left
    other.set("NOTES", "из телефона");
    QString error;
    const Contact m =
        Duplicates::merge(kept, other, &error, [](const QString& f) { return "<" + f + ">"; });
    QVERIFY(error.isEmpty());
    QCOMPARE(m.text("JOB_TEL1"), QString("111-11-11"));
    QCOMPARE(m.text("JOB_TEL2"), QString("333-33-33"));
    QCOMPARE(m.text("JOB_TEL3"), QString("222-22-22")); // the first empty telephone field
    QCOMPARE(m.text("HOME_TEL1"), QString("444-44-44"));
    QVERIFY(!m.has("CELLULAR")); // a number already there is not repeated
    QCOMPARE(m.text("JOB_EMAIL"), QString("p@x.ru"));
    QCOMPARE(m.text("JOB_ORG"), QString("Ромашка"));
    QCOMPARE(m.text("JOB_POST"), QString("инженер"));
    QCOMPARE(m.text("NOTES"), QString("старый друг\nиз телефона\n<HOME_EMAIL>: second@x.ru\n"
                                      "<JOB_ORG>: Лютик"));
}

void TestDuplicates::mergeRefusedWhenNotesOverflow()
{
    Contact kept = contact("А", "Б", "", "", "");
    Contact other = kept;
    kept.set("NOTES", QString(200, 'a'));
    other.set("NOTES", QString(60, 'b'));
    QString error;
    QVERIFY(Duplicates::merge(kept, other, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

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
    ContactStore& store = dm->contacts();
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
    DM = dm.get();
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
    ContactStore& store = dm->contacts();
    ContactImport import(store, nullptr);
    import.tellUser = false;
    import.duplicateCheck = DuplicateReview::importCheck;
    QCOMPARE(import.run(records), ContactImport::Outcome::Stored);
    DM = nullptr;

    const Contact ivanov = DuplicateStore::load(store, 101);
    QCOMPARE(ivanov.text("FAM"), QString("Иванов"));
    QCOMPARE(ivanov.text("JOB_EMAIL"), QString("p@x.ru"));
    QCOMPARE(ivanov.value("GR_NUM").toInt(), 2);
    const auto all = DuplicateStore::loadForCheck(store);
    QCOMPARE(all.size(), std::size_t(2)); // Иванов once, Сидоров once
}

QTEST_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
