/*
 * Each part of the set-up sits behind a unique_ptr or a flag, so tearDown() works after whatever
 * subset of it ran, and a second run from the destructor finds nothing left to undo. The two flags
 * cover AppInfo and Clock, whose settings live outside this object and would otherwise reach the
 * next test.
 */
#include "Fixture.h"

#include "platform/AppInfo.h"
#include "platform/Clock.h"

#include <utility>

Fixture::~Fixture()
{
    tearDown();
}

void Fixture::setUpProgram(const QStringList& rows)
{
    createDatabase();
    useDatabaseFolderAsProgramFolder();
    // The rows are committed through a connection of their own before the data module opens its
    // tables.
    if (!rows.isEmpty())
        db_->exec(rows);
    installPrompts();
    openDataModule();
}

TestDb& Fixture::createDatabase(bool onServer)
{
    db_ = std::make_unique<TestDb>(onServer, databaseCharset);
    return *db_;
}

void Fixture::useDatabaseFolderAsProgramFolder()
{
    AppInfo::setProgramFolder(db_->folder());
    programFolderSet_ = true;
}

TDM& Fixture::openDataModule()
{
    return useDataModule(db_->openCopy());
}

TDM& Fixture::useDataModule(std::unique_ptr<TDM> dm)
{
    dm_ = std::move(dm);
    return *dm_;
}

void Fixture::closeDataModule()
{
    dm_.reset();
}

void Fixture::installPrompts()
{
    prompts_ = std::make_unique<ScriptedPrompts>();
}

void Fixture::installLauncher()
{
    launcher_ = std::make_unique<RecordingLauncher>();
}

void Fixture::installCredentialStore()
{
    store_ = std::make_unique<MemoryCredentialStore>();
}

void Fixture::removeFakes()
{
    store_.reset();
    launcher_.reset();
    prompts_.reset();
}

void Fixture::installClock(std::function<QDateTime()> source)
{
    Clock::setSource(std::move(source));
    clockSet_ = true;
}

void Fixture::installClock(const QDateTime& at)
{
    installClock([at] { return at; });
}

void Fixture::restoreClock()
{
    if (clockSet_)
        Clock::setSource({});
    clockSet_ = false;
}

void Fixture::tearDown()
{
    // The data module must let go of the database before db_ removes the temporary folder.
    closeDataModule();
    removeFakes();
    restoreClock();
    if (programFolderSet_)
        AppInfo::setProgramFolder(QString());
    programFolderSet_ = false;
    db_.reset();
}
