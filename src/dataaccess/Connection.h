#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace dac {

class Transaction;

// One attachment to a Firebird database. A plain path opens the file with the
// embedded engine; "host:path" reaches a Firebird server.
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // The login dialog: gets the user name to offer, returns false on Cancel
    // and otherwise the typed name and password.
    using LoginHandler = std::function<bool(QString& user, QString& password)>;

    QString databaseName;
    // "user_name=...", "password=...", "lc_ctype=..." and the like.
    QStringList params;
    bool loginPrompt = false;
    LoginHandler loginHandler;
    int sqlDialect = 3;
    // How long open() waits for the database before it reports it unreachable.
    int attachTimeoutMs = 10000;

    // The transaction of the connection's own statements.
    Transaction* defaultTransaction() const { return defaultTransaction_; }
    void setDefaultTransaction(Transaction* t) { defaultTransaction_ = t; }

    // Attaches; a database that does not answer within attachTimeoutMs is
    // reported as a DbError instead of stalling the caller.
    void open();
    // Ends every running transaction as its owner says, then detaches.
    void close();
    bool connected() const { return attachment_ != nullptr; }

    // The value of one parameter line, or empty.
    QString param(const QString& name) const;

    // Runs one statement without parameters or result in `t` (default: the
    // connection's default transaction).
    void executeImmediate(const QString& sql, Transaction* t = nullptr);

    Firebird::IAttachment* attachment() const;

    // Creates a new database file (or "host:path") with the WIN1251 default
    // character set and SQL dialect 3, and leaves this connection attached to it.
    void createDatabase(const QString& name, const QString& user, const QString& password);
    // Deletes the attached database; the connection is closed afterwards.
    void dropDatabase();

signals:
    void afterConnect();
    void beforeDisconnect();

private:
    friend class Transaction;
    void addTransaction(Transaction* t);
    void removeTransaction(Transaction* t);
    QByteArray buildDpb(const QString& user, const QString& password, bool create) const;

    Firebird::IAttachment* attachment_ = nullptr;
    Transaction* defaultTransaction_ = nullptr;
    std::vector<Transaction*> transactions_;
};

} // namespace dac
