// The embedded engine's own lock folder and the reach of a database: two
// processes share one database file through the program's engine
// configuration, and a database that does not answer is reported in time.

#include "TestDb.h"
#include "dataaccess/Connection.h"
#include "dataaccess/DbError.h"
#include "platform/FirebirdSetup.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

class TestEngineLock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void twoProcessesShareOneDatabaseFile();
    void unansweredDatabaseIsReported();

private:
    QTemporaryDir lockParent_;
    QString lockFolder_;
};

void TestEngineLock::initTestCase()
{
    // As the program starts: its engine configuration (several processes on
    // one file) and a lock folder of its own, before the first database call.
    qunsetenv("FIREBIRD_LOCK");
    qunsetenv("FIREBIRD");
    FirebirdSetup::usePrivateConfiguration(QStringLiteral(TELVARI_PROGRAM_DIR "/firebird"));
    QVERIFY(qEnvironmentVariableIsSet("FIREBIRD"));
    lockFolder_ = lockParent_.filePath(QStringLiteral("lock"));
    QCOMPARE(FirebirdSetup::useLockFolder(lockFolder_), lockFolder_);
    QVERIFY(QDir(lockFolder_).exists());
    // A lock folder already chosen by a parent process stays.
    QCOMPARE(FirebirdSetup::useLockFolder(lockParent_.filePath(QStringLiteral("other"))),
             lockFolder_);
}

void TestEngineLock::twoProcessesShareOneDatabaseFile()
{
    TestDb db;
    auto mine = db.openCopy();
    QCOMPARE(mine->TabMain.recordCount(), 0);

    // A second copy in its own process adds a contact while this one stays attached.
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TELVARI_PEER_USER", "SYSDBA");
    peer.setProcessEnvironment(env);
    peer.start(QStringLiteral(TELVARI_JOURNAL_PEER), {db.name(), "Соседов"});
    QVERIFY(peer.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(peer.readAllStandardError()), QString());
    QCOMPARE(peer.exitCode(), 0);

    mine->IBTrMain.commit();
    mine->TabMain.open();
    QVERIFY(mine->TabMain.locate("FAM", "Соседов"));
    // Both engines kept their locks in the program's folder, not the machine's.
    QVERIFY(!QDir(lockFolder_).entryList(QDir::Files).isEmpty());
}

void TestEngineLock::unansweredDatabaseIsReported()
{
    // A server that accepts the connection and never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    dac::Connection c;
    c.databaseName = QStringLiteral("127.0.0.1/%1:/nowhere.gdb").arg(silent.serverPort());
    c.params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=x")};
    c.attachTimeoutMs = 1500;
    QString text;
    try {
        c.open();
    } catch (const dac::DbError& e) {
        text = e.text();
    }
    QVERIFY(!c.connected());
    QVERIFY2(text.contains(QStringLiteral("не ответила за 2 с")), qPrintable(text));

    // While that attach hangs, another one is refused at once, not after its
    // own (here endless) wait.
    dac::Connection again;
    again.databaseName = c.databaseName;
    again.params = c.params;
    again.attachTimeoutMs = 24 * 3600 * 1000;
    QVERIFY_THROWS_EXCEPTION(dac::DbError, again.open());
    silent.close();
}

QTEST_MAIN(TestEngineLock)
#include "tst_enginelock.moc"
