// The instant change notice: the time from one copy's commit to the other
// copy's notice, median over 100 changes, with the two copies in two
// processes on the embedded engine and, when TELVARI_TEST_SERVER names one,
// through the server. The program runs itself as the changing copy.

#include "data/DMUnit.h"
#include "data/Schema.h"
#include "dataaccess/DbError.h"
#include "platform/FirebirdSetup.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Times how long a commit made in one process takes to reach another as a change notice. main()
// creates a database and calls measure(), which opens it, starts this same program again as the
// peer and drives it one line at a time over its standard input. For each line the peer commits
// one update and prints the clock reading from just before the commit, while measure() takes its
// own reading when the notice signal arrives. The first line goes out only once listening is
// confirmed.
constexpr int kChanges = 100;

// Readings from two processes are subtracted from each other, so the clock must count from the
// same start in both, as the steady clock does on one Linux machine.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void configure(TDM& dm, const QString& name, const QString& user, const QString& password)
{
    dm.IBPhones.databaseName = name;
    dm.IBPhones.params = {QStringLiteral("user_name=") + user,
                          QStringLiteral("password=") + password, QStringLiteral("lc_ctype=UTF8")};
    dm.IBPhones.loginPrompt = false;
}

// The changing copy: one committed change per line read, answered with the
// moment its commit began.
int runPeer(const QString& name)
{
    TDM dm;
    dm.ListenForChanges = false;
    configure(dm, name, qEnvironmentVariable("TELVARI_PEER_USER"),
              qEnvironmentVariable("TELVARI_PEER_PASSWORD"));
    dm.IBPhones.open();
    std::string line;
    int n = 0;
    // Ends at end of input, when measure() closes the write channel.
    while (std::getline(std::cin, line)) {
        // The update runs before the clock is read, so only the commit is timed.
        dm.IBPhones.executeImmediate(
            QStringLiteral("update MAIN set NOTES = '%1' where NUM_MAIN = 1").arg(++n));
        const qint64 start = nowNs();
        dm.IBTrMain.commit();
        // endl flushes: output to a pipe is buffered, and the parent would otherwise wait for a
        // line still held here.
        std::cout << start << std::endl;
    }
    return 0;
}

// The listening copy: the median milliseconds from the peer's commit to the notice here.
double measure(const QString& name, const QString& user, const QString& password)
{
    TDM dm;
    configure(dm, name, user, password);
    dm.IBPhones.open();
    // The peer updates this contact, so it has to be committed before the first change.
    dm.IBPhones.executeImmediate(
        QStringLiteral("insert into MAIN (NUM_MAIN, FAM) values (1, 'Б')"));
    dm.IBTrMain.commit();
    if (!dm.ChangeNoticeListening()) {
        QEventLoop wait;
        QObject::connect(&dm, &TDM::ChangeNoticeStarted, &wait, &QEventLoop::quit);
        QTimer::singleShot(10000, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // The wait also ends after ten seconds, so the state is asked again to tell a start from a
    // timeout.
    if (!dm.ChangeNoticeListening())
        throw dac::DbError(QStringLiteral("No events from %1").arg(name));

    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TELVARI_PEER_USER"), user);
    env.insert(QStringLiteral("TELVARI_PEER_PASSWORD"), password);
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peer"), name});
    if (!peer.waitForStarted())
        throw dac::DbError(QStringLiteral("The peer did not start"));

    std::vector<double> times;
    qint64 noticedAt = 0;
    QEventLoop loop;
    // A notice with a count of zero is passed over and the wait goes on.
    QObject::connect(&dm, &TDM::ChangeNoticed, &loop, [&](int foreign) {
        if (foreign > 0) {
            noticedAt = nowNs();
            loop.quit();
        }
    });
    for (int i = 0; i < kChanges; ++i) {
        noticedAt = 0;
        // The line is only buffered here and goes out once loop.exec() runs, so the notice finds
        // the loop already waiting.
        peer.write("x\n");
        // Made anew for each change, so that a timer left from one change cannot end the wait for
        // the next.
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(10000);
        loop.exec();
        // The peer prints after its commit returns, so the notice can come before the line does.
        while (!peer.canReadLine() && peer.waitForReadyRead(10000)) {
        }
        const qint64 committedAt = peer.readLine().trimmed().toLongLong();
        // Zero marks a missing notice or a missing line; an error text printed by the peer also
        // converts to 0.
        if (noticedAt == 0 || committedAt == 0)
            throw dac::DbError(QStringLiteral("Change %1 was not noticed").arg(i + 1));
        times.push_back(double(noticedAt - committedAt) / 1e6);
    }
    peer.closeWriteChannel();
    peer.waitForFinished();
    std::sort(times.begin(), times.end());
    // With 100 times this is index 50, the upper of the two middle values.
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const bool peer = argc == 3 && QByteArray(argv[1]) == "--peer";
    if (!peer) {
        // Several processes on one file, sharing a lock folder of their own.
        FirebirdSetup::usePrivateConfiguration(QStringLiteral(TELVARI_PROGRAM_DIR "/firebird"));
    }
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        if (peer)
            return runPeer(QString::fromLocal8Bit(argv[2]));
        QTemporaryDir dir;
        FirebirdSetup::useLockFolder(dir.filePath(QStringLiteral("lock")));
        const QString file = dir.filePath(QStringLiteral("phones.gdb"));
        Schema::createDatabase(file, QStringLiteral("SYSDBA"), QString());
        out << "commit to notice, embedded, median of " << kChanges << ": "
            << measure(file, QStringLiteral("SYSDBA"), QString()) << " ms" << Qt::endl;

        if (qEnvironmentVariableIsEmpty("TELVARI_TEST_SERVER")) {
            out << "through the server: skipped (TELVARI_TEST_SERVER is not set)" << Qt::endl;
            return 0;
        }
        QTemporaryDir serverDir;
        QFile::setPermissions(serverDir.path(), QFile::Permissions(0x7777));
        const QString name = qEnvironmentVariable("TELVARI_TEST_SERVER") + QLatin1Char(':') +
                             serverDir.filePath(QStringLiteral("phones.gdb"));
        const QString user = qEnvironmentVariable("TELVARI_TEST_SERVER_USER", "SYSDBA");
        const QString password = qEnvironmentVariable("TELVARI_TEST_SERVER_PASSWORD");
        Schema::createDatabase(name, user, password);
        out << "commit to notice, through the server, median of " << kChanges << ": "
            << measure(name, user, password) << " ms" << Qt::endl;
    } catch (const dac::DbError& e) {
        out << e.text() << Qt::endl;
        return 1;
    }
    return 0;
}
