#pragma once

#include "Fakes.h"
#include "TestDb.h"
#include "data/DMUnit.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>

// The set-up the tests share, each part optional: a fresh database, the data
// module on it, the scripted prompts, the recording launcher, the
// credential store in memory and a set clock. A test class derives from it
// (after QObject), calls the parts it needs from init() or initTestCase(),
// and tearDown() from the matching clean-up after deleting its own windows.
// What is set up is reached through the members, by the names the tests use.
//
// Tear-down runs in the reverse order of set-up: the data module goes first,
// the fakes are removed, the clock is the system's again, and the
// database folder goes last. The destructor tears down whatever is left.
class Fixture
{
public:
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

protected:
    Fixture() = default;
    ~Fixture();

    // The usual start of a test over the program: a fresh embedded database
    // holding `rows`, its folder the program folder, the scripted prompts, and
    // the data module open on it.
    void setUpProgram(const QStringList& rows = {});

    // A fresh database created from the schema in a temporary folder: embedded,
    // or with `onServer` through the server named by TELVARI_TEST_SERVER; of
    // the kind `databaseCharset` names.
    TestDb& createDatabase(bool onServer = false);
    Schema::Charset databaseCharset = Schema::Charset::Unicode;
    // The database's folder becomes the program folder, where the settings,
    // the language files and the windows' layouts are read and written.
    void useDatabaseFolderAsProgramFolder();

    // A data module on the database with every table open.
    TDM& openDataModule();
    // Takes a data module connected some other way.
    TDM& useDataModule(std::unique_ptr<TDM> dm);
    // Closes the data module.
    void closeDataModule();

    void installPrompts();
    void installLauncher();
    void installCredentialStore();
    // Removes the prompts, the launcher and the credential store; the clock
    // stays as it is.
    void removeFakes();

    // The program's clock reads `source`, or stands at `at`, until
    // restoreClock() or tearDown().
    void installClock(std::function<QDateTime()> source);
    void installClock(const QDateTime& at);
    void restoreClock();

    // Undoes every part set up, in the reverse order.
    void tearDown();

    std::unique_ptr<TestDb> db_;
    std::unique_ptr<TDM> dm_;
    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<RecordingLauncher> launcher_;
    std::unique_ptr<MemoryCredentialStore> store_;

private:
    bool clockSet_ = false;
    bool programFolderSet_ = false;
};
