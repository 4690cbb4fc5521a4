// A real Firebird server stopped and started again under a contact card being
// typed: OK saves the card once, the user hears of the loss once, and no
// contact is doubled. A server back on its port but frozen does not hold the
// window: OK gives up and the card stays open.

#include "Fixture.h"
#include "Widgets.h"
#include "card/Edit.h"
#include "dataaccess/Query.h"
#include "ui/DBControls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {

const QString kServerProgram = QStringLiteral("/usr/sbin/firebird");
const QString kPasswordFile = QStringLiteral("/etc/firebird/3.0/SYSDBA.password");
const QString kSecurityDatabase = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");

// The folder of the server's plugins, character sets and messages:
// /usr/lib/<architecture>/firebird/3.0, or empty.
QString serverRoot()
{
    const QDir lib(QStringLiteral("/usr/lib"));
    for (const QString& arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString root = lib.filePath(arch + QStringLiteral("/firebird/3.0"));
        if (QFileInfo::exists(root + QStringLiteral("/plugins")))
            return root;
    }
    return {};
}

// A Firebird server of the test's own on a free loopback port, with its own
// configuration and lock folders, stopped and started by its process id.
class PrivateServer
{
public:
    PrivateServer() = default;
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;
    ~PrivateServer() { stop(SIGKILL); }

    // Writes the server's folders; empty when it can run here, otherwise why not.
    QString prepare();
    // Starts the server and waits (a bounded while) until its port answers.
    bool start();
    // Sends `signal` to the server; one that outlives a SIGTERM for a few
    // seconds is killed, as the guard does.
    void stop(int signal);
    // Freezes the server and lets it go on: it keeps its port and answers no call.
    void pause() { ::kill(pid(), SIGSTOP); }
    void resume() { ::kill(pid(), SIGCONT); }
    pid_t pid() const { return pid_t(process_.processId()); }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // The server part of a database name: "127.0.0.1/port".
    QString name() const { return QStringLiteral("127.0.0.1/%1").arg(port_); }
    QString output() { return QString::fromLocal8Bit(process_.readAll()); }

    QString user = QStringLiteral("SYSDBA");
    QString password;

private:
    bool readPassword();
    bool pickPort();

    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};

bool PrivateServer::readPassword()
{
    QFile file(kPasswordFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const auto unquoted = [](QString v) {
        v = v.trimmed();
        if (v.size() >= 2 && (v.startsWith('"') || v.startsWith('\'')) && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        return v;
    };
    while (!file.atEnd()) {
        const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("ISC_USER=")))
            user = unquoted(line.mid(9));
        else if (line.startsWith(QLatin1String("ISC_PASSWORD=")))
            password = unquoted(line.mid(13));
    }
    return !password.isEmpty();
}

bool PrivateServer::pickPort()
{
    for (quint16 port = 3057; port < 3157; ++port) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port)) {
            port_ = port;
            return true;
        }
    }
    return false;
}

QString PrivateServer::prepare()
{
    const QString programs = serverRoot();
    if (!QFileInfo(kServerProgram).isExecutable() || programs.isEmpty())
        return QStringLiteral("No Firebird 3 server installed (") + kServerProgram +
               QStringLiteral(" and its plugins)");
    if (!readPassword())
        return QStringLiteral("The server's password cannot be read from ") + kPasswordFile;
    if (!dir_.isValid() || !pickPort())
        return QStringLiteral("No folder or no free loopback port for a server of the test's own");
    const QDir root(dir_.path());
    root.mkpath(QStringLiteral("conf"));
    root.mkpath(QStringLiteral("lock"));
    const QDir conf(root.filePath(QStringLiteral("conf")));
    // A copy of the system's users: this server never opens a file the
    // machine's own server may hold.
    const QString security = conf.filePath(QStringLiteral("security3.fdb"));
    if (!QFile::copy(kSecurityDatabase, security))
        return QStringLiteral("The security database cannot be read from ") + kSecurityDatabase;
    QFile::setPermissions(security, QFile::ReadOwner | QFile::WriteOwner);
    for (const char* part : {"intl", "plugins", "firebird.msg"})
        QFile::link(QDir(programs).filePath(QLatin1String(part)),
                    conf.filePath(QLatin1String(part)));
    QFile config(conf.filePath(QStringLiteral("firebird.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Text))
        return QStringLiteral("The server's configuration cannot be written");
    config.write(QStringLiteral("RemoteServicePort = %1\n"
                                "RemoteBindAddress = 127.0.0.1\n"
                                "ServerMode = Super\n"
                                "SecurityDatabase = %2\n")
                     .arg(port_)
                     .arg(security)
                     .toLocal8Bit());
    config.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), conf.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root.filePath(QStringLiteral("lock")));
    process_.setProcessEnvironment(env);
    process_.setProgram(kServerProgram);
    process_.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_LINUX
    // The server does not outlive a test that ends abruptly.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    return {};
}

bool PrivateServer::start()
{
    process_.start();
    if (!process_.waitForStarted(5000))
        return false;
    for (int tries = 0; tries < 100 && running(); ++tries) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port_);
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(100);
    }
    return false;
}

void PrivateServer::stop(int signal)
{
    if (!running())
        return;
    resume();
    ::kill(pid(), signal);
    if (!process_.waitForFinished(3000)) {
        ::kill(pid(), SIGKILL);
        process_.waitForFinished(5000);
    }
}

} // namespace

class TestServerRestart : public QObject, public Fixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cardIsSavedOnce_data();
    void cardIsSavedOnce();
    void serverThatDoesNotAnswerLeavesTheCardOpen();

private:
    // Opens the card on contact 2 (or a new one) with its surname typed over.
    void openCardAndType(bool newContact);
    TDBEdit* surname() const { return child<TDBEdit>(card_, "DBEdit32"); }
    QPushButton* ok() const { return child<QPushButton>(card_, "BitBtn1"); }
    // The rows of MAIN meeting `condition`, read through a connection of their own.
    int contacts(const QString& condition = QStringLiteral("1 = 1")) const;

    PrivateServer server_;
    TFormEdit* card_ = nullptr;
};

void TestServerRestart::initTestCase()
{
    const QString unavailable = server_.prepare();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    QVERIFY2(server_.start(), qPrintable(server_.output()));
}

void TestServerRestart::init()
{
    db_ = std::make_unique<TestDb>(server_.name(), server_.user, server_.password);
    useDatabaseFolderAsProgramFolder();
    db_->exec({"insert into MAIN (NUM_MAIN, FAM, FIRST_NAME) values (1, 'Аксёнов', 'Иван')",
               "insert into MAIN (NUM_MAIN, FAM) values (2, 'Белов')"});
    installPrompts();
    openDataModule();
}

void TestServerRestart::cleanup()
{
    delete card_;
    card_ = nullptr;
    FormEdit = nullptr;
    tearDown();
    // A test that failed with the server down or frozen leaves it running for
    // the next.
    if (server_.running())
        server_.resume();
    else
        QVERIFY2(server_.start(), qPrintable(server_.output()));
}

int TestServerRestart::contacts(const QString& condition) const
{
    TDM other;
    db_->configure(other);
    other.IBPhones.open();
    dac::Query q;
    q.setTransaction(&other.IBTrMain);
    q.sql = QStringLiteral("select count(*) from MAIN where ") + condition;
    q.open();
    const int n = q.field(0)->value().toInt();
    q.close();
    return n;
}

void TestServerRestart::openCardAndType(bool newContact)
{
    if (newContact)
        dm_->TabMain.append();
    else
        QVERIFY(dm_->TabMain.locate("NUM_MAIN", 2));
    card_ = new TFormEdit(*dm_);
    FormEdit = card_;
    card_->show();
    surname()->setFocus();
    surname()->setText("Белоусов");
    emit surname()->textEdited("Белоусов");
}

void TestServerRestart::cardIsSavedOnce_data()
{
    // `when` the server goes: "typing" while the card is typed, started again
    // before OK; "down" likewise, with OK pressed while it is down and again
    // after the start; "waiting" as "down", the program attaching again by
    // itself before the second OK; "saving" between the row being written and
    // its commit, OK pressed again after the start.
    QTest::addColumn<int>("sig");
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("newContact");
    QTest::newRow("stopped and started, then OK") << int(SIGTERM) << "typing" << false;
    QTest::newRow("killed, OK while down and again") << int(SIGKILL) << "down" << false;
    QTest::newRow("killed under a new contact") << int(SIGKILL) << "down" << true;
    QTest::newRow("killed, attached again unasked") << int(SIGKILL) << "waiting" << true;
    QTest::newRow("killed before the commit") << int(SIGKILL) << "saving" << true;
}

void TestServerRestart::cardIsSavedOnce()
{
    QFETCH(int, sig);
    QFETCH(QString, when);
    QFETCH(bool, newContact);
    const int before = contacts();
    dac::Table& t = dm_->TabMain;
    openCardAndType(newContact);

    if (when == "saving") {
        auto killed = std::make_shared<bool>(false);
        t.afterPost = [this, sig, killed, commit = t.afterPost](dac::Dataset& ds) {
            if (!*killed)
                server_.stop(sig);
            *killed = true;
            commit(ds);
        };
    } else {
        server_.stop(sig);
    }
    if (when != "typing") {
        ok()->click();
        QVERIFY(card_->isVisible()); // the card stays with its text
        QCOMPARE(surname()->text(), QStringLiteral("Белоусов"));
        QVERIFY(dm_->connectionLost());
    }
    QVERIFY2(server_.start(), qPrintable(server_.output()));
    if (when == "waiting") {
        QTRY_VERIFY_WITH_TIMEOUT(!dm_->connectionLost(), 10000);
        QCOMPARE(surname()->text(), QStringLiteral("Белоусов"));
    }
    ok()->click();

    QCOMPARE(card_->result(), int(QDialog::Accepted));
    QVERIFY(!dm_->connectionLost());
    QCOMPARE(contacts(), before + (newContact ? 1 : 0));
    QCOMPARE(contacts(QStringLiteral("FAM = 'Белоусов'")), 1);
    QTRY_COMPARE(prompts_->messages.size(), std::size_t(1)); // told once
    QVERIFY(prompts_->texts()[0].contains("Связь с базой данных потеряна"));
    QCoreApplication::processEvents();
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
}

void TestServerRestart::serverThatDoesNotAnswerLeavesTheCardOpen()
{
    // The server is back on its port but answers no call: OK gives up after
    // the attachment's wait and the card stays open, rather than the window
    // waiting for the server. The server goes on only once OK has returned,
    // or after a long while should OK not return.
    dm_->IBPhones.attachTimeoutMs = 500;
    openCardAndType(false);
    server_.stop(SIGKILL);
    QVERIFY2(server_.start(), qPrintable(server_.output()));
    server_.pause();
    std::mutex mutex;
    std::condition_variable okReturned;
    bool returned = false;
    std::thread resumer([&, pid = server_.pid()] {
        std::unique_lock<std::mutex> lock(mutex);
        okReturned.wait_for(lock, std::chrono::seconds(20), [&] { return returned; });
        ::kill(pid, SIGCONT);
    });
    ok()->click();
    const bool cardStayed = card_->isVisible();
    {
        std::lock_guard<std::mutex> lock(mutex);
        returned = true;
    }
    okReturned.notify_all();
    resumer.join();
    QVERIFY(cardStayed);
    QVERIFY(dm_->connectionLost());

    QTRY_VERIFY_WITH_TIMEOUT(!dm_->connectionLost(), 15000); // attached again unasked
    ok()->click();
    QCOMPARE(card_->result(), int(QDialog::Accepted));
    QCOMPARE(contacts(QStringLiteral("FAM = 'Белоусов'")), 1);
    QCOMPARE(prompts_->messages.size(), std::size_t(1));
}

QTEST_MAIN(TestServerRestart)
#include "tst_serverrestart.moc"
