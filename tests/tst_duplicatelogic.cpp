// Likely duplicates without a window or a database: which contacts are
// paired, and a merge that loses nothing.

#include "formats/Duplicates.h"

#include <QtTest>

namespace {

// Builds the small records from which the tests check duplicate search and merging, all in memory.
// A contact gets three name parts, one telephone number and one e-mail address; phoneField puts
// the number into another field, to show that numbers are compared across fields. The pair tests
// pass lists to Duplicates::find(), which answers with positions in the list: the record to keep
// and the other one. The merge tests pass two contacts to Duplicates::merge() and check where each
// value went.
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

// Lets a Contact travel in a QVariant, which the data columns and QFETCH use. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Contact)

class TestDuplicateLogic : public QObject
{
    Q_OBJECT
private slots:
    void pairs_data();
    void pairs();
    void groupsPairWithTheirFirstAndOnlyNewOnes();
    void mergeLosesNothing();
    void mergeRefusedWhenNotesOverflow();
};

void TestDuplicateLogic::pairs_data()
{
    QTest::addColumn<Contact>("a");
    QTest::addColumn<Contact>("b");
    QTest::addColumn<bool>("same");
    // Numbers are compared by their digits, here 74951234567 both times, even though one is a work
    // number and the other a mobile.
    QTest::newRow("same name and phone")
        << contact("Иванов", "Пётр", "", "+7 495 123-45-67", "")
        << contact("Иванов", "Пётр", "", "7 (495) 1234567", "", "CELLULAR") << true;
    // The leading 8 counts as the country code 7, so 89160000001 equals +79160000001.
    QTest::newRow("8 and +7 alike") << contact("Иванов", "Пётр", "", "8 916 000 00 01", "")
                                    << contact("Иванов", "Пётр", "", "+79160000001", "") << true;
    // The name parts match as a set: letter case, outer blanks, ё against е and the field they
    // stand in make no difference. The shared address, again without regard to case, completes the
    // pair.
    QTest::newRow("case, ё, blanks, order")
        << contact("ИВАНОВ ", "Пётр", "Сергеевич", "", "p@x.ru")
        << contact("Сергеевич", " иванов", "петр", "", "P@X.RU") << true;
    // A name alone is not enough; a number or an address must agree too.
    QTest::newRow("same name, nothing shared")
        << contact("Иванов", "Пётр", "", "111-11-11", "a@x.ru")
        << contact("Иванов", "Пётр", "", "222-22-22", "b@x.ru") << false;
    QTest::newRow("other name, same phone")
        << contact("Иванов", "Пётр", "", "111-11-11", "")
        << contact("Петров", "Пётр", "", "111-11-11", "") << false;
    // A missing middle name does not stand for any middle name, even with the same address.
    QTest::newRow("middle name differs") << contact("Иванов", "Пётр", "Ильич", "", "a@x.ru")
                                         << contact("Иванов", "Пётр", "", "", "a@x.ru") << false;
    // Two digits, such as an extension, say too little to identify anyone.
    QTest::newRow("short numbers are no match") << contact("Иванов", "Пётр", "", "12", "")
                                                << contact("Иванов", "Пётр", "", "12", "") << false;
    // With no person's name the organisation takes its place, compared without regard to case or
    // extra blanks. The shared number is 4951112233, a telephone in one record and a fax in the
    // other.
    Contact org1, org2;
    org1.set("JOB_ORG", "ООО Ромашка");
    org1.set("JOB_TEL1", "495 111 22 33");
    org2.set("JOB_ORG", "ооо  ромашка");
    org2.set("JOB_FAX", "(495) 111-22-33");
    QTest::newRow("organisations without a person") << org1 << org2 << true;
    // With neither name nor organisation a shared number must not join two records.
    QTest::newRow("no name at all")
        << contact("", "", "", "111-11-11", "") << contact("", "", "", "111-11-11", "") << false;
}

void TestDuplicateLogic::pairs()
{
    QFETCH(Contact, a);
    QFETCH(Contact, b);
    QFETCH(bool, same);
    const auto found = Duplicates::find({a, b});
    QCOMPARE(found.size(), std::size_t(same ? 1 : 0));
    // The earlier record is the one kept, so the pair is 0 and 1.
    if (same)
        QVERIFY(found[0].kept == 0 && found[0].other == 1);
}

void TestDuplicateLogic::groupsPairWithTheirFirstAndOnlyNewOnes()
{
    // 0 and 1 share a phone, 1 and 3 an address: one group of three; 2 stands
    // apart. Records from 2 on are new.
    const std::vector<Contact> list{
        contact("А", "Б", "", "1111111", ""), contact("А", "Б", "", "1111111", "x@y.z"),
        contact("А", "Б", "", "5555555", ""), contact("А", "Б", "", "", "X@y.z")};
    auto all = Duplicates::find(list);
    // Record 3 shares nothing with 0 directly, only the address with 1, yet it is paired with 0,
    // the first of its group. Three records give two pairs, both with the same kept record.
    QCOMPARE(all.size(), std::size_t(2));
    QVERIFY(all[0].kept == 0 && all[0].other == 1);
    QVERIFY(all[1].kept == 0 && all[1].other == 3);
    // With new records starting at 2, the pair 0 and 1 is left out, since both were there before.
    // Record 3 is new and is still matched against the old ones.
    auto fresh = Duplicates::find(list, 2);
    QCOMPARE(fresh.size(), std::size_t(1));
    QVERIFY(fresh[0].kept == 0 && fresh[0].other == 3);
}

void TestDuplicateLogic::mergeLosesNothing()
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
    // The last argument turns a field name into the label written in the notes; the angle brackets
    // make those labels easy to tell apart in the expected text.
    const Contact m =
        Duplicates::merge(kept, other, &error, [](const QString& f) { return "<" + f + ">"; });
    QVERIFY(error.isEmpty());
    QCOMPARE(m.text("JOB_TEL1"), QString("111-11-11"));
    QCOMPARE(m.text("JOB_TEL2"), QString("333-33-33"));
    QCOMPARE(m.text("JOB_TEL3"), QString("222-22-22")); // the first empty telephone field
    QCOMPARE(m.text("HOME_TEL1"), QString("444-44-44"));
    QVERIFY(!m.has("CELLULAR")); // a number already there is not repeated
    QCOMPARE(m.text("JOB_EMAIL"), QString("p@x.ru"));
    // A field that is filled in both keeps the kept record's value; the other value goes to the
    // notes. JOB_POST was empty, so it is simply taken over.
    QCOMPARE(m.text("JOB_ORG"), QString("Ромашка"));
    QCOMPARE(m.text("JOB_POST"), QString("инженер"));
    // The order is fixed: the kept notes, the other's notes, then one labelled line for each value
    // that found no field.
    QCOMPARE(m.text("NOTES"), QString("старый друг\nиз телефона\n<HOME_EMAIL>: second@x.ru\n"
                                      "<JOB_ORG>: Лютик"));
}

void TestDuplicateLogic::mergeRefusedWhenNotesOverflow()
{
    Contact kept = contact("А", "Б", "", "", "");
    // Copied before any notes are set, so the two records differ in their notes alone.
    Contact other = kept;
    kept.set("NOTES", QString(200, 'a'));
    // Joined with a line break the notes would be 200 + 1 + 60 = 261 characters, more than the
    // field takes.
    other.set("NOTES", QString(60, 'b'));
    QString error;
    // An empty contact together with an error text means refusal. A caller must check for it
    // before storing the result, or it would replace a contact with nothing.
    QVERIFY(Duplicates::merge(kept, other, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestDuplicateLogic)
#include "tst_duplicatelogic.moc"
