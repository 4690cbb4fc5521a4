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

class DbError;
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
    // "user_name=...", "password=...", "lc_ctype=..." and the like. Without
    // "lc_ctype" the texts travel as UTF-8.
    QStringList params;
    bool loginPrompt = false;
    LoginHandler loginHandler;
    int sqlDialect = 3;
    // How long open() waits for the database before it reports it
    // unreachable; while that attach stays unanswered, a new open() of the
    // same database is refused at once.
    int attachTimeoutMs = 8000;

    // The transaction of the connection's own statements.
    Transaction* defaultTransaction() const { return defaultTransaction_; }
    void setDefaultTransaction(Transaction* t) { defaultTransaction_ = t; }

    // Attaches; a database that does not answer within attachTimeoutMs is
    // reported as a DbError instead of stalling the caller.
    void open();
    // Ends every running transaction as its owner says, then detaches.
    void close();
    bool connected() const { return attachment_ != nullptr; }
    // The attachment is there but the server no longer answers it.
    bool lost() const { return lost_; }
    // Called with each error of a statement or transaction of this
    // connection: an error of a lost connection marks it lost (once).
    void noteError(const DbError& e);
    // Lets go of a lost attachment without asking the server: transactions
    // and datasets are dropped, nothing is committed or rolled back here.
    void abandon();
    // Whether the database takes a new attachment with these settings now
    // (tried and let go at once, waiting no longer than open() does; true when
    // the login prompt is on, which the real attachment asks).
    bool answers() const;

    // The value of one parameter line, or empty.
    QString param(const QString& name) const;
    // The character set texts travel in ("lc_ctype", UTF8 when not given).
    QString charset() const;
    bool textIsUtf8() const;
    // Whether the attached database stores any Unicode text (its default
    // character set is UTF8), read once per attachment. An older database
    // stores Windows-1251 text only.
    bool storesUnicode();

    // Runs one statement without parameters or result in `t` (default: the
    // connection's default transaction).
    void executeImmediate(const QString& sql, Transaction* t = nullptr);

    Firebird::IAttachment* attachment() const;

    // Creates a new database file (or "host:path") with the default
    // character set `charset` and SQL dialect 3, and leaves this connection
    // attached to it.
    void createDatabase(const QString& name, const QString& user, const QString& password,
                        const QString& charset = QStringLiteral("UTF8"));
    // Deletes the attached database; the connection is closed afterwards.
    void dropDatabase();

signals:
    void afterConnect();
    // The connection was found lost (sent once per loss).
    void connectionLost();
    void beforeDisconnect();

private:
    friend class Transaction;
    void addTransaction(Transaction* t);
    void removeTransaction(Transaction* t);
    QByteArray buildDpb(const QString& user, const QString& password,
                        const QString& createCharset = QString()) const;

    Firebird::IAttachment* attachment_ = nullptr;
    bool lost_ = false;
    int storesUnicode_ = -1; // unknown until asked
    Transaction* defaultTransaction_ = nullptr;
    std::vector<Transaction*> transactions_;
};

} // namespace dac
