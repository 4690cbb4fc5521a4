// The table dataset: filters and order, editing, re-reading, text and conflicts.

#include "Fixture.h"
#include "dataaccess/DbError.h"

#include <QSignalSpy>
#include <QtTest>

// Tests the table dataset on a fresh database for each test, through the data module that init()
// opens as dm_. addContacts() fills TabMain by append and post, and surnames() reads back what the
// dataset holds, so the filter, order and text tests compare plain lists of names. The conflict
// tests open a second copy with db_->openCopy() and interleave edits, posts and commits by hand in
// one thread. There the order of the steps is the test itself: who reads the row first and who
// commits first decides the outcome.
class TestDataset : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void filterAndOrderReread();
    void filterTextWhileOffIsOnlyStored();
    void lastFilterWins();
    void quoteInsideLiteral();
    void postReadsTheRowBack();
    void insertedRowIsNotFetchedTwice();
    void cancelledInsertLeavesNothing();
    void textIsCutToTheFieldsLength();
    void cyrillicRoundTrip();
    void parameterValuesFitOrAreRefused_data();
    void parameterValuesFitOrAreRefused();
    void refusesTextOutsideCp1251_data();
    void refusesTextOutsideCp1251();
    void rowsAreFetchedAsNeeded();
    void lookupFollowsTheGroup();
    void disabledControlsHoldViewSignals();
    void updateConflictKeepsTheEdit();
    void lostUpdateIsShownAndChosen_data();
    void lostUpdateIsShownAndChosen();
    void referenceBookConflictWithoutHandlerOverwritesNothing();
    void fullCommitClosesDatasets();
    void closingTheConnectionEndsTransactionsAsOwned();
    void missingOrDamagedDatabaseGivesTheServersMessage();

private:
    void addContacts(const QStringList& surnames);
    QStringList surnames(dac::Dataset& ds);
};

// The running test is recognised by its name, so renaming refusesTextOutsideCp1251 means changing
// the string here too; otherwise it would get a Unicode database that accepts its text. The choice
// has to come before createDatabase().
void TestDataset::init()
{
    // Refusing a character is the older Windows-1251 database's part.
    databaseCharset = QByteArray(QTest::currentTestFunction()) == "refusesTextOutsideCp1251"
                          ? Schema::Charset::Windows1251
                          : Schema::Charset::Unicode;
    createDatabase();
    openDataModule();
}

void TestDataset::cleanup()
{
    tearDown();
}

// Sets the surname alone; the key comes from the new-row handler. Rows are posted one by one, so
// they stand in the order of the list, which the unsorted comparisons rely on.
void TestDataset::addContacts(const QStringList& names)
{
    for (const QString& n : names) {
        dm_->TabMain.append();
        dm_->TabMain.fieldByName("FAM")->setValue(n);
        dm_->TabMain.post();
    }
}

// Fetches everything first, because recordCount() counts the rows read so far and not those still
// waiting in the cursor. Values are then taken by row number, with no need to step through the
// dataset.
QStringList TestDataset::surnames(dac::Dataset& ds)
{
    ds.fetchAll();
    QStringList out;
    const int fam = ds.fieldByName("FAM")->index();
    for (int i = 0; i < ds.recordCount(); ++i)
        out << ds.valueAt(i, fam).toString();
    return out;
}

void TestDataset::filterAndOrderReread()
{
    addContacts({"Петров", "Иванов", "Кузнецов", "Ковалёв"});
    dac::Table& t = dm_->TabMain;
    QCOMPARE(surnames(t), (QStringList{"Петров", "Иванов", "Кузнецов", "Ковалёв"}));

    // The condition goes into the SELECT as SQL, so server functions such as upper() work in it.
    // Without an order the two matches keep the order they were added in, Кузнецов before Ковалёв.
    t.setFilter("upper(FAM) like 'К%'");
    t.setFiltered(true);
    QCOMPARE(surnames(t), (QStringList{"Кузнецов", "Ковалёв"}));

    // A new order re-reads with the filter still in force; first row current.
    t.setOrderFields({"FAM"});
    // Row numbers start at 0.
    QCOMPARE(t.recNo(), 0);
    QCOMPARE(surnames(t), (QStringList{"Ковалёв", "Кузнецов"}));

    // Switching the filter off must leave the order in force: all four names come back sorted.
    t.setFiltered(false);
    QCOMPARE(surnames(t), (QStringList{"Иванов", "Ковалёв", "Кузнецов", "Петров"}));
    QVERIFY(t.selectSql().endsWith("ORDER BY \"FAM\""));
}

void TestDataset::filterTextWhileOffIsOnlyStored()
{
    addContacts({"Петров", "Иванов"});
    dac::Table& t = dm_->TabMain;
    // A re-read is announced by layoutReset, so a count of 0 after setFilter() shows that the text
    // was stored and nothing was read.
    QSignalSpy resets(&t, &dac::Dataset::layoutReset);
    t.setFilter("FAM = 'Иванов'");
    QCOMPARE(resets.count(), 0);
    QCOMPARE(surnames(t).size(), 2);
    QVERIFY(!t.selectSql().contains("WHERE"));
    t.setFiltered(true);
    QCOMPARE(surnames(t), QStringList{"Иванов"});
    // An empty condition reads every row.
    t.setFilter("");
    QCOMPARE(surnames(t).size(), 2);
}

void TestDataset::lastFilterWins()
{
    addContacts({"Петров", "Иванов", "Сидоров"});
    dac::Table& t = dm_->TabMain;
    t.setFiltered(true);
    t.setFilter("FAM = 'Петров'");
    // The second text replaces the first. Were the two joined with AND, no row could match both
    // and the list would be empty.
    t.setFilter("FAM = 'Сидоров'");
    QCOMPARE(surnames(t), QStringList{"Сидоров"});
}

void TestDataset::quoteInsideLiteral()
{
    addContacts({"O'Brien", "Obama"});
    dac::Table& t = dm_->TabMain;
    QString typed = "O'Brien";
    // The filter text is SQL, so whoever builds it must double the quotes inside a literal:
    // O'Brien becomes 'O''Brien'. Left single, the quote would end the literal after the O.
    typed.replace("'", "''");
    t.setFilter("FAM = '" + typed + "'");
    t.setFiltered(true);
    QCOMPARE(surnames(t), QStringList{"O'Brien"});
}

void TestDataset::postReadsTheRowBack()
{
    // The journal's ID is filled by the database; after the post the row shows it.
    dac::Table& j = dm_->TabJornal;
    j.append();
    j.fieldByName("TABLE_NAME")->setValue("MAIN");
    j.fieldByName("UPDATES_DATE")->setValue(QDate(2026, 12, 15));
    // Firebird keeps times to a ten-thousandth of a second, so the 123 milliseconds must survive
    // the trip.
    j.fieldByName("UPDATES_TIME")->setValue(QTime(10, 15, 30, 123));
    // Still null before the post, which shows that the number comes from the database and not from
    // a new-row handler.
    QVERIFY(j.fieldByName("ID")->isNull());
    j.post();
    QCOMPARE(j.state(), dac::Dataset::State::Browse);
    QVERIFY(!j.fieldByName("ID")->isNull());
    QCOMPARE(j.fieldByName("UPDATES_TIME")->value().toTime(), QTime(10, 15, 30, 123));

    // An edit shows what the database holds, not what was typed: a value the
    // database would change comes back changed.
    dm_->TabMain.append();
    dm_->TabMain.fieldByName("FAM")->setValue("Иванов");
    dm_->TabMain.post();
    // Saves the new row so that the statement run outside this transaction can find it. The
    // retaining form keeps TabMain open on the row, where a full commit would close it.
    dm_->IBTrMain.commitRetaining();
    const int key = dm_->TabMain.fieldByName("NUM_MAIN")->asInteger();
    db_->exec({QString("update MAIN set NOTES = 'set elsewhere' where NUM_MAIN = %1").arg(key)});
    dm_->TabMain.edit();
    dm_->TabMain.fieldByName("FAM")->setValue("Иванова");
    dm_->TabMain.post();
    // NOTES was not set through this table, so the text can have come only from reading the row
    // again.
    QCOMPARE(dm_->TabMain.fieldByName("NOTES")->asString(), QStringLiteral("set elsewhere"));
    QCOMPARE(dm_->TabMain.fieldByName("FAM")->asString(), QStringLiteral("Иванова"));
}

void TestDataset::insertedRowIsNotFetchedTwice()
{
    QStringList many;
    // Two digits with a leading zero: "Контакт 00" to "Контакт 49".
    for (int i = 0; i < 50; ++i)
        many << QString("Контакт %1").arg(i, 2, 10, QChar('0'));
    addContacts(many);
    // The full commit closes the table, and open() starts a new cursor. Fifty rows are more than
    // it reads at first, so canFetchMore() holds and the insert below meets an unfinished cursor.
    dm_->IBTrMain.commit();
    dm_->TabMain.open();
    QVERIFY(dm_->TabMain.canFetchMore());
    // A row added while the cursor is still open is in the buffer once.
    dm_->TabMain.insert();
    dm_->TabMain.fieldByName("FAM")->setValue("Новый");
    dm_->TabMain.post();
    // Reading to the end runs the old cursor out after the new row was posted. The result must be
    // 50 + 1 = 51; a row both posted and fetched would make it 52.
    QStringList all = surnames(dm_->TabMain);
    QCOMPARE(all.size(), 51);
    QCOMPARE(all.count("Новый"), 1);
}

void TestDataset::cancelledInsertLeavesNothing()
{
    dac::Table& t = dm_->TabMain;
    t.insert();
    const int first = t.fieldByName("NUM_MAIN")->asInteger();
    t.cancel();
    QCOMPARE(t.recordCount(), 0);
    t.insert();
    const int second = t.fieldByName("NUM_MAIN")->asInteger();
    t.post();
    // A cancelled row does not give its key back, so the next row gets another one.
    QVERIFY(second != first);
    dac::Query q;
    // Runs in the table's own transaction, so it would see even an uncommitted row left under the
    // first key.
    q.setTransaction(&dm_->IBTrMain);
    q.sql = "select count(*) from MAIN where NUM_MAIN = :k";
    q.params.setValue("k", first);
    q.open();
    QCOMPARE(q.field(0)->asInteger(), 0);
    // The abandoned key is never handed out again.
    QVERIFY(dm_->IBSPMain.execFirst().toInt() > second);
}

void TestDataset::textIsCutToTheFieldsLength()
{
    dac::Table& t = dm_->TabMain;
    t.insert();
    // The surname column holds 50 characters; the program accepts 30.
    t.fieldByName("FAM")->setValue(QString(45, QChar(u'Ж')));
    QCOMPARE(t.fieldByName("FAM")->asString(), QString(30, QChar(u'Ж')));
    // Here the length is checked after the post: 100 characters in, 80 stored.
    t.fieldByName("JOB_ORG")->setValue(QString(100, 'x'));
    t.post();
    QCOMPARE(t.fieldByName("FAM")->asString().size(), 30);
    QCOMPARE(t.fieldByName("JOB_ORG")->asString().size(), 80);
    QCOMPARE(t.fieldByName("FAM")->size(), 30);
}

void TestDataset::cyrillicRoundTrip()
{
    // Ё and ё lie outside the unbroken run А to я in Unicode and in Windows-1251, and «, » and №
    // are outside the letters altogether, so a conversion that handles just the plain alphabet
    // would fail here.
    const QString name = QStringLiteral("Ёлкин-ёжиков «Щ» №1");
    addContacts({name});
    // The other copy has its own connection and sees the contact only once it is committed.
    dm_->IBTrMain.commit();
    auto other = db_->openCopy();
    QCOMPARE(surnames(other->TabMain), QStringList{name});
    dac::Table& t = other->TabMain;
    // The condition is typed in small letters and the name starts with Ё, so the match depends on
    // the server's upper() knowing ё.
    t.setFilter("upper(FAM) like upper('ёлкин%')");
    t.setFiltered(true);
    QCOMPARE(surnames(t), QStringList{name});
}

void TestDataset::parameterValuesFitOrAreRefused_data()
{
    QTest::addColumn<QString>("cast");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    // The parameter's limit is in bytes, whatever the column's character set.
    const QString text = "varchar(32765) character set none";
    QTest::newRow("empty text") << text << QVariant(QString()) << true;
    QTest::newRow("1 byte") << text << QVariant(QString("x")) << true;
    // Exactly the limit: one byte for each x.
    QTest::newRow("32765 bytes") << text << QVariant(QString(32765, 'x')) << true;
    // Ж takes two bytes in UTF-8. 16382 letters make 32764 bytes and fit; one letter more makes
    // 32766, one byte over 32765.
    QTest::newRow("32764 bytes of Cyrillic")
        << text << QVariant(QString(16382, QChar(u'Ж'))) << true;
    QTest::newRow("32766 bytes of Cyrillic")
        << text << QVariant(QString(16383, QChar(u'Ж'))) << false;
    QTest::newRow("32766 bytes") << text << QVariant(QString(32766, 'x')) << false;
    QTest::newRow("65535 bytes") << text << QVariant(QString(65535, 'x')) << false;
    // 65,541 bytes once wrapped to a 5-byte length and reached the server cut.
    QTest::newRow("65541 bytes") << text << QVariant(QString(65541, 'x')) << false;
    // This is 2^63 - 1, the top of a signed 64-bit integer. The next value still fits quint64 but
    // would turn negative in a bigint, so it must be refused.
    QTest::newRow("largest bigint")
        << "bigint" << QVariant(quint64(9223372036854775807ULL)) << true;
    QTest::newRow("beyond bigint")
        << "bigint" << QVariant(quint64(9223372036854775808ULL)) << false;
    // Firebird dates end with the year 9999, while QDate goes on, so the next day has to be caught
    // before it is sent.
    QTest::newRow("year 9999") << "date" << QVariant(QDate(9999, 12, 31)) << true;
    QTest::newRow("year 10000") << "date" << QVariant(QDate(10000, 1, 1)) << false;
    // February 2020 had 29 days, so QDate is invalid here. It must give an error and not quietly
    // pass as an empty date.
    QTest::newRow("invalid date") << "date" << QVariant(QDate(2020, 2, 30)) << false;
    QTest::newRow("infinity") << "double precision"
                              << QVariant(std::numeric_limits<double>::infinity()) << false;
}

void TestDataset::parameterValuesFitOrAreRefused()
{
    QFETCH(QString, cast);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    dac::Query q;
    q.setTransaction(&dm_->IBTrMain);
    // The cast fixes the parameter's type for the server. A type name cannot be a parameter, so it
    // is put into the text, while the value travels as v. RDB$DATABASE has a single row, so one
    // value comes back.
    q.sql = QString("select cast(:v as %1) from RDB$DATABASE").arg(cast);
    q.params.setValue("v", value);
    try {
        q.open();
        // Reaching this line means that the value was taken, which is a failure for the rows that
        // expect a refusal.
        QVERIFY2(accepted, "a value that does not fit was passed on");
        // For text the length is compared, in characters: the Cyrillic row expects 16382, not
        // 32764. A cut value would come back shorter.
        if (value.typeId() == QMetaType::QString)
            QCOMPARE(q.field(0)->asString().size(), value.toString().size());
        else
            QCOMPARE(q.field(0)->value(), value);
    } catch (const dac::DbError& e) {
        QVERIFY2(!accepted, qPrintable(e.text()));
        // The message must name the parameter, so that the user of a longer statement can tell
        // which value was refused.
        QVERIFY2(e.text().contains("\"v\""), qPrintable(e.text()));
    }
}

void TestDataset::refusesTextOutsideCp1251_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("umlaut") << QStringLiteral("Müller");
    // The emoji also takes two QChars in a QString, a surrogate pair, unlike ü.
    QTest::newRow("emoji") << QStringLiteral("Иван 😀");
}

void TestDataset::refusesTextOutsideCp1251()
{
    // An older database holds Windows-1251 text only.
    QFETCH(QString, text);
    dac::Table& t = dm_->TabMain;
    t.insert();
    t.fieldByName("FAM")->setValue("Иванов");
    try {
        // The refusal comes from setValue(), not from the post, so the user learns of it at the
        // field. The message carries the field's label, Фамилия, and not the column name.
        t.fieldByName("FAM")->setValue(text);
        QFAIL("accepted text outside Windows-1251");
    } catch (const dac::DbError& e) {
        QVERIFY2(e.text().contains("Фамилия"), qPrintable(e.text()));
    }
    // A refused value leaves the previous one in place, and the row can still be posted.
    QCOMPARE(t.fieldByName("FAM")->asString(), QStringLiteral("Иванов"));
    t.post();
    QCOMPARE(surnames(t), QStringList{"Иванов"});
}

void TestDataset::rowsAreFetchedAsNeeded()
{
    // One server-side block adds the rows: i runs from 0 to 4999, so the keys run from 100 to
    // 5099.
    db_->exec({"execute block as declare i integer = 0; begin "
               "while (i < 5000) do begin insert into MAIN (NUM_MAIN, FAM) values (:i + 100, 'x'); "
               "i = i + 1; end end"});
    // init() opened the table before these rows existed; closing and opening it runs the SELECT
    // again. The spy is set in between, so it also counts signals from open().
    dm_->TabMain.close();
    QSignalSpy fetched(&dm_->TabMain, &dac::Dataset::rowsFetched);
    dm_->TabMain.open();
    QVERIFY(dm_->TabMain.recordCount() < 100);
    QVERIFY(dm_->TabMain.canFetchMore());
    QCOMPARE(dm_->TabMain.fetchMore(100), 100);
    // One signal for the whole batch of 100 rows, and none from open().
    QCOMPARE(fetched.count(), 1);
    // 100 rows came from fetchMore(), so open() itself may have read one row at most.
    QVERIFY(dm_->TabMain.recordCount() <= 101);
    // 5099 is the last key, so the search has to fetch on until the cursor is exhausted. That is
    // why the count is then complete and a further fetch returns 0.
    QVERIFY(dm_->TabMain.locate("NUM_MAIN", 5099));
    QCOMPARE(dm_->TabMain.recordCount(), 5000);
    QCOMPARE(dm_->TabMain.fetchMore(100), 0);
    QVERIFY(!dm_->TabMain.canFetchMore());
}

void TestDataset::lookupFollowsTheGroup()
{
    dm_->CurrentGroup = 3;
    dm_->TabMain.insert();
    // The name is looked up from GR_NUM while the row is still being entered, before any post.
    QCOMPARE(dm_->TabMain.fieldByName("GROUP_NAME")->asString(), QStringLiteral("Друзья"));
    dm_->TabMain.fieldByName("GR_NUM")->setValue(999);
    // No group has this number. The lookup must become null and not keep the name of the previous
    // group.
    QVERIFY(dm_->TabMain.fieldByName("GROUP_NAME")->isNull());
    dm_->TabMain.fieldByName("GR_NUM")->setValue(4);
    dm_->TabMain.post();
    QCOMPARE(dm_->TabMain.fieldByName("GROUP_NAME")->asString(), QStringLiteral("Коллеги"));
}

void TestDataset::disabledControlsHoldViewSignals()
{
    addContacts({"А", "Б", "В"});
    dac::Table& t = dm_->TabMain;
    QSignalSpy moved(&t, &dac::Dataset::currentRowChanged);
    QSignalSpy resets(&t, &dac::Dataset::layoutReset);
    int scrolls = 0;
    t.afterScroll = [&](dac::Dataset&) { ++scrolls; };
    // From here to enableControls() the signals for the views are held back. The walk over three
    // rows would otherwise send a currentRowChanged for its moves.
    t.disableControls();
    for (t.first(); !t.eof(); t.next()) {
    }
    QCOMPARE(moved.count(), 0);
    t.enableControls();
    // One reset stands for everything the views missed; they read the dataset afresh from it.
    QCOMPARE(resets.count(), 1);
    QVERIFY(scrolls > 0); // the handlers still run; only the views wait
}

void TestDataset::updateConflictKeepsTheEdit()
{
    addContacts({"Общий"});
    dm_->IBTrMain.commit();
    // The full commit closed the tables, so they are opened again before the two copies start.
    dm_->openTables();
    auto other = db_->openCopy();

    // The first copy's change, not committed yet.
    TestDb::execIn(*dm_, "update MAIN set NOTES = 'первая копия'");

    dac::Table& t = other->TabMain;
    // The other copy still reads the old committed row here, since the first copy's change is
    // pending.
    t.edit();
    t.fieldByName("NOTES")->setValue("вторая копия");
    try {
        // The row is held by the first copy's open transaction, so the update is refused as a
        // conflict.
        t.post();
        QFAIL("the second post did not fail");
    } catch (const dac::DbError& e) {
        QVERIFY2(e.isUpdateConflict(), qPrintable(e.text()));
    }
    // The failed post must leave the row in Edit with the typed text, so that the user can try
    // again without typing it a second time.
    QCOMPARE(t.state(), dac::Dataset::State::Edit);
    QCOMPARE(t.fieldByName("NOTES")->asString(), QStringLiteral("вторая копия"));

    // Once the first copy commits, the second can save; neither change is lost
    // from the database's history, the last one stands.
    dm_->IBTrMain.commit();
    // The same edit is posted once more with nothing set again; the row is free now that the first
    // copy has committed.
    t.post();
    other->IBTrMain.commit();
    // A third copy reads only what is committed, so neither buffer can hide a lost change.
    QCOMPARE(db_->openCopy()->TabMain.fieldByName("NOTES")->asString(),
             QStringLiteral("вторая копия"));
}

void TestDataset::lostUpdateIsShownAndChosen_data()
{
    QTest::addColumn<QString>("theirField");
    QTest::addColumn<int>("answer"); // -1: not asked
    QTest::addColumn<QString>("notes");
    // The two copies change different fields, so both changes can be kept and no question is
    // needed.
    QTest::newRow("other fields: both kept") << "FIRST_NAME" << -1 << "моя";
    QTest::newRow("same field: mine chosen") << "NOTES" << int(Prompt::Yes) << "моя";
    QTest::newRow("same field: theirs kept") << "NOTES" << int(Prompt::No) << "их";
}

void TestDataset::lostUpdateIsShownAndChosen()
{
    QFETCH(QString, theirField);
    QFETCH(int, answer);
    QFETCH(QString, notes);
    // Answers the questions from a prepared list and records their texts. It is created before the
    // post that may ask.
    ScriptedPrompts prompts;
    if (answer >= 0)
        prompts.answers.push_back(answer);
    addContacts({"Общий"});
    dm_->IBTrMain.commit();
    dm_->openTables();
    dac::Table& mine = dm_->TabMain;
    // The edit starts before the other copy saves, so this row is out of date by the time it is
    // posted. Moving the line below the other copy's post would remove the conflict.
    mine.edit(); // the card reads the row

    auto other = db_->openCopy();
    other->TabMain.edit();
    other->TabMain.fieldByName(theirField)->setValue("их");
    other->TabMain.post(); // saved and committed by the other copy

    mine.fieldByName("NOTES")->setValue("моя");
    // Nobody else changes this field, so it must be stored whichever answer is given for NOTES.
    mine.fieldByName("MID_NAME")->setValue("Мой");
    mine.post();
    dm_->IBTrMain.commitRetaining();

    if (answer < 0) {
        QVERIFY(prompts.messages.empty());
    } else {
        QCOMPARE(prompts.messages.size(), std::size_t(1));
        // The question has to show both values, theirs and mine, or the user could not choose
        // between them.
        const QString text = prompts.messages[0].text;
        QVERIFY2(text.contains("«их»") && text.contains("«моя»"), qPrintable(text));
    }
    // Opened after the commit, so it shows what is stored and not what either copy has in memory.
    auto check = db_->openCopy();
    QCOMPARE(check->TabMain.fieldByName("NOTES")->asString(), notes);
    QCOMPARE(check->TabMain.fieldByName("MID_NAME")->asString(), QStringLiteral("Мой"));
    if (theirField != "NOTES")
        QCOMPARE(check->TabMain.fieldByName(theirField)->asString(), QStringLiteral("их"));
    QCOMPARE(mine.fieldByName("NOTES")->asString(), notes); // the row shows what was stored
}

void TestDataset::referenceBookConflictWithoutHandlerOverwritesNothing()
{
    db_->exec({"insert into \"JobPost\" values (1, 'Инженер')"});
    dm_->IBTrMain.commit();
    dm_->openTables();
    dac::Table& mine = dm_->TabJobPost;
    // Without a handler there is nobody to ask, so the post must fail and not pick a side.
    mine.onUpdateConflict = nullptr;
    mine.edit();
    // Changes the entry after edit() has read it, so the typed value is based on an old one.
    db_->exec({"update \"JobPost\" set \"JpDesc\" = 'Техник'"});
    mine.fieldByName("JpDesc")->setValue("Мастер");
    try {
        mine.post();
        QFAIL("the other copy's change was overwritten");
    } catch (const dac::DbError& e) {
        QVERIFY2(e.text().contains("Another user"), qPrintable(e.text()));
    }
    // As with a locked row, the edit stays open with its text.
    QCOMPARE(mine.state(), dac::Dataset::State::Edit);
    QCOMPARE(mine.fieldByName("JpDesc")->asString(), QStringLiteral("Мастер"));
}

void TestDataset::fullCommitClosesDatasets()
{
    QVERIFY(dm_->TabMain.active());
    // A retaining commit saves the work but keeps the transaction's context, so its open datasets
    // can go on reading. The full commit below ends that context, and every dataset read through
    // it has to close.
    dm_->IBTrMain.commitRetaining();
    QVERIFY(dm_->TabMain.active());
    dm_->IBTrMain.commit();
    QVERIFY(!dm_->TabMain.active());
    // The scheduler shares IBTrMain with the contacts, so it closes as well.
    QVERIFY(!dm_->TabScheduler.active());
    QVERIFY(dm_->TabJornal.active()); // another transaction's dataset stays open
}

void TestDataset::closingTheConnectionEndsTransactionsAsOwned()
{
    // IBTrMain is committed, IBTrUpdate rolled back.
    dm_->TabContactGroups.append();
    dm_->TabContactGroups.fieldByName("GROUP_NAME")->setValue("Главный");
    dm_->TabContactGroups.fieldByName("PARENT_GROUP")->setValue(1);
    dm_->TabContactGroups.post();
    // This table writes through IBTrUpdate. The new name is posted but not committed, so closing
    // the connection must drop it, while the group added above stays.
    dm_->TabTreeLngSet.edit();
    dm_->TabTreeLngSet.fieldByName("GROUP_NAME")->setValue("Переименована");
    dm_->TabTreeLngSet.post();
    dm_->IBPhones.close();
    QVERIFY(!dm_->TabMain.active());

    auto after = db_->openCopy();
    QStringList names;
    dac::Table& g = after->TabContactGroups;
    // All rows must be in the buffer before the loop counts them; otherwise the check that a name
    // is absent could pass on a partial list.
    g.fetchAll();
    for (int i = 0; i < g.recordCount(); ++i)
        names << g.valueAt(i, g.fieldByName("GROUP_NAME")->index()).toString();
    QVERIFY(names.contains("Главный"));
    QVERIFY(!names.contains("Переименована"));
}

void TestDataset::missingOrDamagedDatabaseGivesTheServersMessage()
{
    // Built by hand, because the path has to be changed between configure() and open().
    TDM dm;
    db_->configure(dm);
    dm.IBPhones.databaseName = db_->folder() + "/missing.gdb";
    try {
        dm.IBPhones.open();
        QFAIL("opened a missing database");
    } catch (const dac::DbError& e) {
        QVERIFY2(!e.text().isEmpty(), "no message");
    }

    QFile damaged(db_->folder() + "/damaged.gdb");
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    QByteArray junk(64 * 1024, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 7919) % 251);
    damaged.write(junk);
    // Closing flushes the bytes to disk before the server opens the file.
    damaged.close();
    dm.IBPhones.databaseName = damaged.fileName();
    try {
        dm.IBPhones.open();
        QFAIL("opened a damaged database");
    } catch (const dac::DbError& e) {
        QVERIFY2(!e.text().isEmpty(), "no message");
    }
    // A failed open must not leave the connection marked as connected.
    QVERIFY(!dm.IBPhones.connected());
    // Opening a table tries to connect and reports the same kind of error.
    QVERIFY_THROWS_EXCEPTION(dac::DbError, dm.TabMain.open());
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
