/*
 * Attaches the program to its database and carries the open tables through a lost connection.
 * attach() takes its values from the settings and, on a first failure, runs the server program and
 * calls itself once more. A loss signalled by the connection starts a timer, whose ticks call
 * restore() until one succeeds. restore() leans on kept_: keepTables() fills it before the dead
 * connection is abandoned and reopenKeptTables() reads it back, so it is emptied only after the
 * tables are open again.
 */
#include "data/Session.h"

#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "data/Settings.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Table.h"
#include "platform/FirebirdSetup.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"
#include "platform/UiText.h"

namespace {
// Each statement sees what others have committed by then, and a row held by another transaction
// gives an error at once instead of a wait.
const QStringList kSharedTransaction{QStringLiteral("read_committed"),
                                     QStringLiteral("rec_version"), QStringLiteral("nowait")};
} // namespace

Session::Session(const Settings& settings, TableList tables, QObject* parent)
    : QObject(parent), main(&connection, kSharedTransaction, dac::Transaction::EndAction::Commit),
      update(&connection, kSharedTransaction, dac::Transaction::EndAction::Rollback),
      settings_(settings), tables_(std::move(tables))
{
    connection.setObjectName(QStringLiteral("IBPhones"));
    // The user name must stay first: login() overwrites entry 0 by its position.
    connection.params = QStringList{QStringLiteral("user_name="), QStringLiteral("password="),
                                    QStringLiteral("lc_ctype=UTF8")};
    connection.sqlDialect = 3;
    connection.setDefaultTransaction(&main);
    main.setObjectName(QStringLiteral("IBTrMain"));
    update.setObjectName(QStringLiteral("IBTrUpdate"));

    retryTimer_.setInterval(3000);
    QObject::connect(&retryTimer_, &QTimer::timeout, this, [this] { restore(); });
    QObject::connect(&connection, &dac::Connection::connectionLost, this,
                     &Session::onConnectionLost);
}

void Session::offerLocalServer()
{
    // Only an empty server means this computer. The placeholder that Settings::load() puts in for
    // a missing key is not empty, so no program is looked up then.
    if (settings_.server.isEmpty())
        serverExe = FirebirdSetup::serverProgram();
}

bool Session::login(QString& user, QString& password)
{
    Prompt::Login login;
    login.caption = UiText::get(QStringLiteral("M1800"), QStringLiteral("Вход в базу данных"));
    login.databaseName = connection.databaseName;
    login.user = user;
    if (!Prompt::login(login))
        return false;
    // The typed name replaces the user line; the password serves this
    // attachment only and is kept nowhere.
    user = login.user;
    password = login.password;
    connection.params[0] = QStringLiteral("user_name=") + login.user;
    return true;
}

void Session::attach()
{
    if (connectRetried == 1)
        serverExe.clear();
    connection.databaseName = settings_.server + settings_.path;
    connection.params = QStringList{QStringLiteral("user_name=") + settings_.user,
                                    QStringLiteral("password=") + settings_.password,
                                    QStringLiteral("lc_ctype=UTF8")};
    connection.loginPrompt = settings_.loginPrompt;
    connection.loginHandler = [this](QString& user, QString& password) {
        return login(user, password);
    };

    failure_.clear();
    if (!connection.connected()) {
        try {
            connection.open();
        } catch (const dac::DbError& e) {
            // Any refusal counts here, a wrong password as much as a silent server. The first one
            // costs a start and a wait, then the nested call opens again; setting connectRetried
            // to 1 before that call ends the recursion, as a second failure falls through to
            // failure_.
            if (connectRetried == 0) {
                runServer(serverExe);
                connectRetried = 1;
                attach();
                return;
            }
            failure_ = e.text();
            return;
        }
    }

    // A database from an earlier version gets what the schema added since;
    // whatever it refuses is logged, and the program works without it.
    if (connection.connected())
        SchemaUpgrade::run(connection, Schema::script());
}

void Session::runServer(const QString& path)
{
    // A failed start is not reported; the wait happens in every case.
    if (!path.isEmpty() && Launcher::startProgram(path, FirebirdSetup::serverArguments()))
        serverStarted_ = true;
    Launcher::wait(1000);
}

void Session::stopStartedServer()
{
    // The flag stays set when the stop fails, so a later call tries again.
    if (serverStarted_ && FirebirdSetup::stopServer(FirebirdSetup::startedServerPidFile()))
        serverStarted_ = false;
}

void Session::onConnectionLost()
{
    lostPending_ = true;
    // A further signal during the same loss only restarts the three-second countdown; lostNoticed_
    // keeps the message from being queued twice.
    retryTimer_.start();
    if (lostNoticed_)
        return;
    lostNoticed_ = true;
    // Told from the event loop, not from inside the failing command.
    QTimer::singleShot(0, this, [] {
        Prompt::show(UiText::get(QStringLiteral("M1807"),
                                 QStringLiteral("Связь с базой данных потеряна. Программа "
                                                "подключится снова, как только база данных "
                                                "ответит; набранный текст останется, и его "
                                                "можно будет сохранить.")),
                     Prompt::Icon::Warning);
    });
}

void Session::keepTables()
{
    for (dac::Table* t : tables_()) {
        KeptTable k{t, t->active(), QVariant(), t->pendingEdit()};
        // A row still being inserted has no stored row to find again, so only its values are kept,
        // in edit; the null key later means that no search is made.
        if (t->active() && t->recNo() >= 0 && k.edit.state != dac::Dataset::State::Insert)
            if (dac::Field* f = t->findField(t->keyField))
                k.key = f->value();
        kept_.push_back(k);
    }
}

void Session::reopenKeptTables()
{
    for (const KeptTable& k : kept_) {
        if (!k.active)
            continue;
        k.table->open();
        if (!k.key.isNull())
            k.table->locate(k.table->keyField, k.key);
        k.table->resumeEdit(k.edit);
    }
}

bool Session::restore()
{
    // Nothing is let go until the database answers: meanwhile the tables keep
    // their rows and the card its text.
    if (!connection.answers())
        return false;
    // Taken once per loss: after a try that failed halfway, tables may be closed or on another
    // row, and a second reading would replace the good one.
    if (kept_.empty())
        keepTables();
    try {
        connection.abandon();
        connection.open();
        reopenKeptTables();
    } catch (const dac::DbError&) {
        // Gone again halfway: what was kept waits for the next try.
        connection.abandon();
        lostPending_ = true;
        return false;
    }
    // Emptied so that the next loss reads the tables afresh, and lostNoticed_ is reset so that it
    // is told again.
    kept_.clear();
    lostPending_ = false;
    lostNoticed_ = false;
    retryTimer_.stop();
    return true;
}
