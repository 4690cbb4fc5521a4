// A lost connection: the attachment is shut down under a card being typed;
// the program attaches again and the card's text is saved.

#include "Fixture.h"
#include "Widgets.h"
#include "card/Edit.h"
#include "dataaccess/DbError.h"
#include "ui/DBControls.h"

#include <QPushButton>
#include <QtTest>

// Each test loses the connection at another moment: before a card is saved, between a write and
// its commit, and before a plain refresh.
class TestReconnect : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lostUnderTheCardIsSavedAfterReconnecting();
    void lostBeforeTheCommitKeepsTheEdit();
    void updateAllReconnects();

private:
    // Shuts this copy's attachment down from another connection, as a server
    // going away does.
    void cutConnection();
};

void TestReconnect::init()
{
    createDatabase(TestDb::serverAvailable());
    useDatabaseFolderAsProgramFolder();
    db_->exec({"insert into MAIN (NUM_MAIN, FAM, FIRST_NAME) values (1, 'Аксёнов', 'Иван')",
               "insert into MAIN (NUM_MAIN, FAM) values (2, 'Белов')"});
    installPrompts();
    openDataModule();
}

void TestReconnect::cleanup()
{
    tearDown();
}

// Asks for the connection's number through the program's own transaction, since current_connection
// names whichever connection runs the query. db_ then deletes that entry from MON$ATTACHMENTS, by
// which Firebird closes the attachment. The program itself learns of it at its next use of the
// database.
void TestReconnect::cutConnection()
{
    dac::Query q;
    q.setTransaction(&dm_->IBTrJORNAL);
    q.sql = "select current_connection from RDB$DATABASE";
    q.open();
    const qlonglong id = q.field(0)->value().toLongLong();
    q.close();
    db_->exec({QString("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = %1").arg(id)});
}

void TestReconnect::lostUnderTheCardIsSavedAfterReconnecting()
{
    dm_->TabMain.locate("NUM_MAIN", 2);
    auto* card = new TFormEdit(*dm_);
    FormEdit = card;
    card->show();
    auto* surname = card->findChild<TDBEdit*>("DBEdit32");
    QCOMPARE(surname->text(), QStringLiteral("Белов"));
    surname->setFocus();
    surname->setText("Белоусов");
    // setText() does not emit textEdited, which Qt keeps for changes by the user, so the test
    // emits it to look like typing.
    emit surname->textEdited("Белоусов");
    cutConnection();

    child<QPushButton>(card, "BitBtn1")->click();
    QCOMPARE(card->result(), int(QDialog::Accepted));
    QVERIFY(!dm_->connectionLost());
    QCOMPARE(dm_->TabMain.fieldByName("NUM_MAIN")->asInteger(), 2); // at the same contact
    // Read through a second copy: the first one would see its own uncommitted change too.
    auto other = db_->openCopy();
    QVERIFY(other->TabMain.locate("NUM_MAIN", 2));
    QCOMPARE(other->TabMain.fieldByName("FAM")->asString(), QStringLiteral("Белоусов"));
    delete card;
    FormEdit = nullptr;
}

void TestReconnect::lostBeforeTheCommitKeepsTheEdit()
{
    // The contact's update is written, then the connection goes before its
    // commit: the edit comes back and is saved after reconnecting.
    dac::Table& t = dm_->TabMain;
    t.edit();
    t.fieldByName("NOTES")->setValue("набрано");
    // Replaces the module's handler so that the loss falls between the two steps: post() has
    // written the update when this runs, and the commit then meets a closed connection.
    t.afterPost = [this](dac::Dataset&) {
        cutConnection();
        dm_->IBTrMain.commitRetaining();
    };
    // The error must come out of post(), and the table must be back in Edit with the typed value.
    QVERIFY_THROWS_EXCEPTION(dac::DbError, t.post());
    QVERIFY(dm_->connectionLost());
    QCOMPARE(t.state(), dac::Dataset::State::Edit);
    // The module's own handler goes back in before the next post(), which would otherwise cut the
    // connection again.
    t.afterPost = [this](dac::Dataset& ds) { dm_->TabMainAfterPost(ds); };
    QVERIFY(dm_->restoreConnection());
    QCOMPARE(t.state(), dac::Dataset::State::Edit);
    QCOMPARE(t.fieldByName("NOTES")->asString(), QStringLiteral("набрано"));
    t.post();
    auto other = db_->openCopy();
    QCOMPARE(other->TabMain.fieldByName("NOTES")->asString(), QStringLiteral("набрано"));
}

void TestReconnect::updateAllReconnects()
{
    cutConnection();
    // Nothing has noticed the loss so far; this failing call is what sets connectionLost().
    QVERIFY_THROWS_EXCEPTION(dac::DbError, dm_->TabMain.refresh());
    QVERIFY(dm_->connectionLost());
    dm_->ReConnect();
    QVERIFY(!dm_->connectionLost());
    for (dac::Table* t : dm_->tables())
        QVERIFY(t->active());
    // The message may come a little later, so it is waited for.
    QTRY_COMPARE(prompts_->messages.size(), std::size_t(1)); // told once
    QVERIFY(prompts_->texts()[0].contains("Связь с базой данных потеряна"));
}

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
