#pragma once

#include <QObject>
#include <QStringList>

#include <vector>

namespace Firebird {
class ITransaction;
}

namespace dac {

class Connection;
class Dataset;

// A transaction with an explicit parameter list ("read_committed",
// "rec_version", "nowait", ...; empty means the server's default: snapshot,
// waiting on conflicts). It starts when first needed.
class Transaction : public QObject
{
    Q_OBJECT
public:
    enum class EndAction
    {
        Commit,
        Rollback
    };

    Transaction(Connection* connection, QStringList params, EndAction onClose,
                QObject* parent = nullptr);
    ~Transaction() override;

    Connection* connection() const { return connection_; }
    const QStringList& params() const { return params_; }
    EndAction endActionOnClose() const { return onClose_; }

    void start();
    bool inTransaction() const { return handle_ != nullptr; }

    // A full commit or rollback ends the transaction and closes every dataset
    // open in it; the retaining forms keep both going.
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    void end(EndAction action);
    // Drops the transaction of a lost connection without asking the server:
    // its datasets close and the handle is let go.
    void abandon();

    // The running transaction, started when it is not.
    Firebird::ITransaction* handle();

private:
    friend class Dataset;
    void addDataset(Dataset* d);
    void removeDataset(Dataset* d);
    void closeDatasets();
    QByteArray buildTpb() const;

    Connection* connection_;
    QStringList params_;
    EndAction onClose_;
    Firebird::ITransaction* handle_ = nullptr;
    std::vector<Dataset*> datasets_;
};

} // namespace dac
