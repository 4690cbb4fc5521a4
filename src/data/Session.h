#pragma once

#include "dataaccess/Connection.h"
#include "dataaccess/Dataset.h"
#include "dataaccess/Transaction.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <vector>

class Settings;

namespace dac {
class Table;
}

// The program's attachment to its database: the connection with the two
// transactions its windows share, connecting as the settings say (starting
// the local server once when the database does not answer), and keeping the
// open tables through a lost connection until the database answers again.
class Session : public QObject
{
    Q_OBJECT
public:
    // `tables` lists the tables to keep through a loss, in their order.
    using TableList = std::function<std::vector<dac::Table*>()>;
    Session(const Settings& settings, TableList tables, QObject* parent = nullptr);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Declaration order matters: the transactions go before their connection.
    dac::Connection connection;
    // Reading and changing the windows' data; the connection's default.
    dac::Transaction main;
    // Renaming groups in the tree's languages: fails at once on a row another
    // copy holds.
    dac::Transaction update;

    // The local server program to start when the database does not answer;
    // cleared once it was tried.
    QString serverExe;
    // 1 once the connection was tried again after a server start.
    int connectRetried = 0;

    // After the settings are read: a database on this computer may have its
    // local server started once.
    void offerLocalServer();
    // Names the database and attaches with the settings' user and password
    // (or the login prompt); on failure starts the local server once and tries
    // again, and failure() tells why it still failed: nothing is shown, the
    // caller tells the user. A database from an earlier version gets what the
    // schema added since.
    void attach();
    // Why the last attach() failed, as the engine said it; empty after success.
    QString failure() const { return failure_; }
    // Starts the local server program at `path` and waits a second.
    void runServer(const QString& path);
    // Stops the local server again, when this copy started it.
    void stopStartedServer();

    // After a lost connection: attaches again with the same settings and opens
    // the tables that were open at the same rows, an edit or insert in
    // progress resumed with its values. False while the database does not
    // answer (the state is kept for the next try).
    bool restore();
    // Whether the connection is lost and not restored yet.
    bool lost() const { return connection.lost() || lostPending_; }

private:
    // The connection was found lost: the user is told once and the session
    // tries again every few seconds.
    void onConnectionLost();
    bool login(QString& user, QString& password);
    void keepTables();
    void reopenKeptTables();

    const Settings& settings_;
    TableList tables_;
    struct KeptTable
    {
        dac::Table* table;
        bool active;
        QVariant key;
        dac::Dataset::PendingEdit edit;
    };
    // The tables' state between a lost connection and its restoring.
    std::vector<KeptTable> kept_;
    QTimer retryTimer_;
    bool lostPending_ = false;
    bool lostNoticed_ = false;
    QString failure_;
    // Whether this copy started the local server (stopped again at the end).
    bool serverStarted_ = false;
};
