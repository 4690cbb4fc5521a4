// Two copies sharing one database through the Firebird server on 127.0.0.1.

#include "TestDb.h"
#include "dataaccess/DbError.h"

#include <QtTest>

class TestServer : public QObject
{
    Q_OBJECT
private slots:
    void twoCopiesShareOneDatabase();
};

void TestServer::twoCopiesShareOneDatabase()
{
    if (!TestDb::serverAvailable())
        QSKIP("TELVARI_TEST_SERVER is not set");
    TestDb db(true);
    QVERIFY(db.name().startsWith(qEnvironmentVariable("TELVARI_TEST_SERVER") + ":"));
    auto a = db.openCopy();
    auto b = db.openCopy();

    // Keys taken at once differ; a committed change reaches the other copy.
    a->TabMain.append();
    b->TabMain.append();
    const int keyA = a->TabMain.fieldByName("NUM_MAIN")->asInteger();
    QVERIFY(keyA != b->TabMain.fieldByName("NUM_MAIN")->asInteger());
    a->TabMain.fieldByName("FAM")->setValue("Сервер");
    a->TabMain.post();
    b->TabMain.cancel();
    a->IBTrMain.commitRetaining();

    b->IBTrMain.commit();
    b->TabMain.open();
    QVERIFY(b->TabMain.locate("NUM_MAIN", keyA));
    QCOMPARE(b->TabMain.fieldByName("FAM")->asString(), QStringLiteral("Сервер"));

    // The nowait conflict reaches the second poster at once, while the first
    // copy's change is not committed.
    TestDb::execIn(*a, QString("update MAIN set NOTES = 'a' where NUM_MAIN = %1").arg(keyA));
    b->TabMain.edit();
    b->TabMain.fieldByName("NOTES")->setValue("b");
    QVERIFY_THROWS_EXCEPTION(dac::DbError, b->TabMain.post());
    QCOMPARE(b->TabMain.state(), dac::Dataset::State::Edit);
}

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
