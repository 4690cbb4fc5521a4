// The end of the session: a running copy signalled to end closes as its close
// command does and keeps what was saved and the open card's draft; a second
// signal ends it at once.

#include "TestDb.h"
#include "card/CardDraft.h"
#include "platform/AppInfo.h"

#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <csignal>

// The tests steer a separate program over its standard output: it prints a word when it has
// reached a state, and the test then sends the signal.
class TestShutdown : public QObject
{
    Q_OBJECT
private slots:
    void signalClosesAndCommits_data();
    void signalClosesAndCommits();
    void secondSignalEndsAtOnce();
    void signalKeepsTheOpenCardsDraft();

private:
    static void startPeer(QProcess& peer, const QStringList& args);
};

void TestShutdown::startPeer(QProcess& peer, const QStringList& args)
{
    // The peer inherits the test's environment plus the login, which falls back to SYSDBA and an
    // empty password when the variables are unset. The offscreen platform lets its windows open
    // without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TELVARI_PEER_USER", qEnvironmentVariable("TELVARI_TEST_SERVER_USER", "SYSDBA"));
    env.insert("TELVARI_PEER_PASSWORD", qEnvironmentVariable("TELVARI_TEST_SERVER_PASSWORD"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    peer.setProcessEnvironment(env);
    // Errors go straight to the test's own error stream, so the readAll() calls see just the
    // peer's standard output.
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(TELVARI_SHUTDOWN_PEER), args);
    QVERIFY(peer.waitForStarted(30000));
    QByteArray line;
    // The word may arrive in pieces, so the output is gathered until it is complete. The state
    // check ends the loop if the peer dies before saying it.
    while (!line.contains("ready") && peer.state() == QProcess::Running) {
        peer.waitForReadyRead(60000);
        line += peer.readAll();
    }
    QVERIFY2(line.contains("ready"), line.constData());
}

void TestShutdown::signalClosesAndCommits_data()
{
    QTest::addColumn<int>("sig");
    QTest::addColumn<QString>("mode");
    QTest::newRow("SIGTERM") << int(SIGTERM) << "close";
    QTest::newRow("SIGINT") << int(SIGINT) << "close";
    QTest::newRow("SIGHUP") << int(SIGHUP) << "close";
    QTest::newRow("SIGTERM over an open dialog") << int(SIGTERM) << "modal";
}

void TestShutdown::signalClosesAndCommits()
{
    QFETCH(int, sig);
    QFETCH(QString, mode);
    // Through the server when there is one, as the client library's own
    // handlers are in place then; otherwise with the embedded engine.
    TestDb db(TestDb::serverAvailable());
    QProcess peer;
    startPeer(peer, {mode, db.name(), db.folder(), "Оптовая торговля"});
    QCOMPARE(::kill(pid_t(peer.processId()), sig), 0);
    QVERIFY(peer.waitForFinished(60000));
    // A process killed by a signal's default action is reported as CrashExit. NormalExit with code
    // 0 therefore means that the peer caught the signal and finished by itself.
    QCOMPARE(peer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(peer.exitCode(), 0);

    auto after = db.openCopy();
    QVERIFY(after->TabBusinessLine.locate("BusinessLineDesc", "Оптовая торговля"));
}

void TestShutdown::secondSignalEndsAtOnce()
{
    QProcess peer;
    // This mode is given no database, yet the argument list keeps the same four places as in the
    // other tests.
    startPeer(peer, {"stuck", "", "", ""});
    QCOMPARE(::kill(pid_t(peer.processId()), SIGTERM), 0);
    QByteArray said;
    while (!said.contains("asked") && peer.waitForReadyRead(30000))
        said += peer.readAll();
    // 15 is the number of SIGTERM on Linux.
    QVERIFY2(said.contains("asked 15"), said.constData());
    QCOMPARE(peer.state(), QProcess::Running); // the first only asks
    QCOMPARE(::kill(pid_t(peer.processId()), SIGTERM), 0);
    QVERIFY(peer.waitForFinished(30000));
    // 128 + 15 = 143, the shell convention for a process ended by a signal.
    QCOMPARE(peer.exitCode(), 128 + SIGTERM);
}

void TestShutdown::signalKeepsTheOpenCardsDraft()
{
    TestDb db(TestDb::serverAvailable());
    // The stored surname differs from the one handed to the peer below, so finding the new one in
    // the draft shows that the edit was kept and not the row.
    db.exec({"insert into MAIN (NUM_MAIN, FAM) values (1, 'Кузнецов')"});
    QProcess peer;
    startPeer(peer, {"card", db.name(), db.folder(), "Кузнецова-Ильина"});
    QCOMPARE(::kill(pid_t(peer.processId()), SIGTERM), 0);
    QVERIFY(peer.waitForFinished(60000));
    QCOMPARE(peer.exitCode(), 0);

    // The peer kept its draft in its own (portable) folder.
    AppInfo::setProgramFolder(db.folder());
    const std::optional<CardDraft::Draft> draft = CardDraft::read();
    QVERIFY(draft);
    // The key is the NUM_MAIN of the row inserted above.
    QCOMPARE(draft->key.toInt(), 1);
    QCOMPARE(draft->caption, QStringLiteral("Кузнецова-Ильина"));
    // Field and value are compared as a pair, wherever it stands among the draft's values.
    QVERIFY(std::find(draft->values.begin(), draft->values.end(),
                      std::pair<QString, QVariant>("FAM", QStringLiteral("Кузнецова-Ильина"))) !=
            draft->values.end());
}

QTEST_GUILESS_MAIN(TestShutdown)
#include "tst_shutdown.moc"
