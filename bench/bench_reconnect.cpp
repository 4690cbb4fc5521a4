// Edits under a connection cut again and again: 1,000 saves of contacts with
// the attachment shut down by the server at ten random moments (while typing,
// at the save, between the save and its commit). Prints how many saved edits
// the database holds and how many typed values were lost. Needs the server
// named by TELVARI_TEST_SERVER (user and password in TELVARI_TEST_SERVER_USER
// and TELVARI_TEST_SERVER_PASSWORD).

#include "data/DMUnit.h"
#include "data/Schema.h"
#include "dataaccess/DbError.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <map>
#include <set>

namespace {

// Saves 1,000 edits to 50 contacts through one connection while a second one shuts it down at ten
// chosen edits, then checks through a third what the database holds. Each edit goes through
// locate, edit, set value and post; when a post fails on a lost connection, the loop restores it,
// checks that the typed text is still in the field and posts again. The map of expected texts is
// filled only after a successful post, and the last check compares against it.
QTextStream out(stdout);

void configure(TDM& dm, const QString& name)
{
    dm.IBPhones.databaseName = name;
    dm.IBPhones.params = {
        QStringLiteral("user_name=") +
            qEnvironmentVariable("TELVARI_TEST_SERVER_USER", QStringLiteral("SYSDBA")),
        QStringLiteral("password=") + qEnvironmentVariable("TELVARI_TEST_SERVER_PASSWORD"),
        QStringLiteral("lc_ctype=UTF8")};
    dm.IBPhones.loginPrompt = false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("TELVARI_TEST_SERVER")) {
        out << "TELVARI_TEST_SERVER is not set\n";
        return 2;
    }
    constexpr int kEdits = 1000;
    constexpr int kCuts = 10;
    constexpr int kContacts = 50;
    QTemporaryDir dir;
    // QTemporaryDir gives access to its owner only, while the database file is made by the server
    // process, which may run under another account.
    QFile::setPermissions(dir.path(), QFile::Permissions(0x7777));
    const QString file = dir.filePath(QStringLiteral("phones.gdb"));
    const QString name = qEnvironmentVariable("TELVARI_TEST_SERVER") + QLatin1Char(':') + file;
    Schema::createDatabase(name, qEnvironmentVariable("TELVARI_TEST_SERVER_USER"),
                           qEnvironmentVariable("TELVARI_TEST_SERVER_PASSWORD"));

    TDM dm;
    configure(dm, name);
    dm.IBPhones.open();
    dm.openTables();
    for (int i = 1; i <= kContacts; ++i) {
        dm.TabMain.append();
        dm.TabMain.fieldByName(QStringLiteral("FAM"))->setValue(QStringLiteral("К%1").arg(i));
        dm.TabMain.post();
    }
    TDM killer;
    configure(killer, name);
    killer.IBPhones.open();
    const auto cut = [&] {
        dac::Query q;
        q.setTransaction(&dm.IBTrJORNAL);
        // Asked over dm's own connection and afresh for each cut, because a reconnection brings a
        // new number.
        q.sql = QStringLiteral("select current_connection from RDB$DATABASE");
        q.open();
        const qlonglong id = q.field(0)->value().toLongLong();
        q.close();
        killer.IBPhones.executeImmediate(
            QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = %1").arg(id));
        // Firebird keeps one snapshot of the monitoring tables per transaction; ending it here
        // lets the next cut find the new attachment.
        killer.IBTrMain.commit();
    };

    // Ten moments at random: the edit and one of three phases.
    std::map<int, int> cuts;
    auto* rnd = QRandomGenerator::global();
    // A repeated draw only overwrites the phase of that edit, so the loop runs until ten different
    // edits are chosen.
    while (int(cuts.size()) < kCuts)
        cuts[int(rnd->bounded(kEdits))] = int(rnd->bounded(3));

    std::map<int, QString> expected;
    int restored = 0, lostTyping = 0, failedSaves = 0;
    bool cutInCommit = false;
    // Takes the place of a handler set before, so it has to call TabMainAfterPost() itself. The
    // flag is cleared before the cut, so the repeated post is not cut again.
    dm.TabMain.afterPost = [&](dac::Dataset& ds) {
        if (cutInCommit) {
            cutInCommit = false;
            cut();
        }
        dm.TabMainAfterPost(ds);
    };
    for (int n = 0; n < kEdits; ++n) {
        // Edits 0, 50, 100 and so on go to contact 1, so each contact gets 20 edits and only its
        // last saved text can be checked at the end.
        const int contact = 1 + n % kContacts;
        const QString text = QStringLiteral("правка %1").arg(n);
        const auto phase = cuts.find(n);
        try {
            // A reconnection made here is not counted in restored.
            if (dm.connectionLost() && !dm.restoreConnection())
                throw dac::DbError(QStringLiteral("not restored"));
            dm.TabMain.locate(QStringLiteral("NUM_MAIN"), contact);
            dm.TabMain.edit();
            if (phase != cuts.end() && phase->second == 0)
                cut(); // while the card is being typed
            dm.TabMain.fieldByName(QStringLiteral("NOTES"))->setValue(text);
            if (phase != cuts.end() && phase->second == 1)
                cut(); // at the save
            cutInCommit = phase != cuts.end() && phase->second == 2;
        } catch (const dac::DbError& e) {
            out << "edit " << n << ": " << e.text() << "\n";
            ++failedSaves;
            continue;
        }
        bool saved = false;
        for (int attempt = 0; attempt < 3 && !saved; ++attempt) {
            try {
                dm.TabMain.post();
                saved = true;
            } catch (const dac::DbError&) {
                // With the connection still up the error has another cause, so the save is given
                // up.
                if (!dm.connectionLost())
                    break;
                while (!dm.restoreConnection()) {
                }
                ++restored;
                // The typed text must have survived the reconnection, as the next attempt posts
                // what the field holds now.
                if (dm.TabMain.fieldByName(QStringLiteral("NOTES"))->asString() != text)
                    ++lostTyping;
            }
        }
        if (saved)
            expected[contact] = text;
        else
            ++failedSaves;
    }
    dm.IBTrMain.commit();

    // A connection of its own sees only what was committed.
    TDM check;
    configure(check, name);
    check.IBPhones.open();
    check.openTables();
    check.TabMain.fetchAll();
    int missing = 0;
    for (const auto& [contact, text] : expected) {
        if (!check.TabMain.locate(QStringLiteral("NUM_MAIN"), contact) ||
            check.TabMain.fieldByName(QStringLiteral("NOTES"))->asString() != text)
            ++missing;
    }
    // gfix needs the database to itself for a validation, so all three connections are closed
    // first.
    check.IBPhones.close();
    killer.IBPhones.close();
    dm.IBPhones.close();

    out << "edits: " << kEdits << ", connection cuts: " << kCuts << ", reconnections: " << restored
        << ", saves failed: " << failedSaves << ", typed values lost: " << lostTyping
        << ", last saved values missing: " << missing << " of " << expected.size() << "\n";
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"),
               {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                qEnvironmentVariable("TELVARI_TEST_SERVER_USER"), QStringLiteral("-password"),
                qEnvironmentVariable("TELVARI_TEST_SERVER_PASSWORD"), name});
    if (gfix.waitForFinished(120000))
        out << "gfix -v -full: exit " << gfix.exitCode() << ", output: \""
            << QString::fromLocal8Bit(gfix.readAll()).trimmed() << "\"\n";
    else
        out << "gfix could not be run\n";
    // Failed saves and the gfix result are printed but do not change the exit code.
    return missing == 0 && lostTyping == 0 ? 0 : 1;
}
