/*
 * Makes a database in a temporary folder and connects data modules to it. The constructors settle
 * the name and login and create the database; configure() copies those values into a TDM, and
 * openCopy() and exec() both go through it, so their connections agree. The folder is deleted with
 * the object, so connections must be closed first.
 */
#include "TestDb.h"

#include <QFile>
#include <QtTest>

TestDb::TestDb(bool onServer, Schema::Charset charset)
{
    filePath_ = dir_.filePath(QStringLiteral("phones.gdb"));
    if (onServer) {
        // The server runs as its own user: it must be able to write the folder.
        QFile::setPermissions(dir_.path(), QFile::Permissions(0x7777));
        // The name has the form server:path, such as localhost:/tmp/t/phones.gdb, and the path is
        // one on the server's machine.
        name_ = qEnvironmentVariable("TELVARI_TEST_SERVER") + QLatin1Char(':') + filePath_;
        user_ = qEnvironmentVariable("TELVARI_TEST_SERVER_USER", QStringLiteral("SYSDBA"));
        password_ = qEnvironmentVariable("TELVARI_TEST_SERVER_PASSWORD");
    } else {
        name_ = filePath_;
        user_ = QStringLiteral("SYSDBA");
    }
    Schema::createDatabase(name_, user_, password_, charset);
    valid_ = true;
}

TestDb::TestDb(const QString& server, const QString& user, const QString& password,
               Schema::Charset charset)
    : user_(user), password_(password)
{
    filePath_ = dir_.filePath(QStringLiteral("phones.gdb"));
    QFile::setPermissions(dir_.path(), QFile::Permissions(0x7777));
    name_ = server + QLatin1Char(':') + filePath_;
    Schema::createDatabase(name_, user_, password_, charset);
    valid_ = true;
}

bool TestDb::serverAvailable()
{
    return !qEnvironmentVariableIsEmpty("TELVARI_TEST_SERVER");
}

void TestDb::configure(TDM& dm) const
{
    dm.IBPhones.databaseName = name_;
    dm.IBPhones.params =
        QStringList{QStringLiteral("user_name=") + user_, QStringLiteral("password=") + password_,
                    QStringLiteral("lc_ctype=UTF8")};
    dm.IBPhones.loginPrompt = false;
}

std::unique_ptr<TDM> TestDb::openCopy() const
{
    auto dm = std::make_unique<TDM>();
    configure(*dm);
    dm->IBPhones.open();
    dm->openTables();
    return dm;
}

void TestDb::exec(const QStringList& statements) const
{
    TDM dm;
    configure(dm);
    dm.IBPhones.open();
    for (const QString& s : statements)
        dm.IBPhones.executeImmediate(s);
    // One commit ends the whole list; a statement that throws leaves it unreached.
    dm.IBTrMain.commit();
}

void TestDb::execIn(TDM& dm, const QString& statement)
{
    // Nothing is committed here, so other connections don't see the change until the caller
    // commits.
    dm.IBPhones.executeImmediate(statement);
}
