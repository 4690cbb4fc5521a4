/*
 * Holds one server transaction and the datasets that read through it. handle() opens the
 * connection and starts the transaction on demand; end() and abandon() close the datasets before
 * the handle goes, while the retaining calls leave both in place. Datasets are listed but not
 * owned.
 */
#include "dataaccess/Transaction.h"

#include "dataaccess/Connection.h"
#include "dataaccess/Dataset.h"
#include "dataaccess/FbApi.h"

#include <algorithm>

using namespace Firebird;

namespace dac {

namespace {

struct TpbName
{
    const char* name;
    unsigned char tag;
};

constexpr TpbName kTpbNames[] = {
    {"consistency", isc_tpb_consistency},
    {"concurrency", isc_tpb_concurrency},
    {"read_committed", isc_tpb_read_committed},
    {"rec_version", isc_tpb_rec_version},
    {"no_rec_version", isc_tpb_no_rec_version},
    {"wait", isc_tpb_wait},
    {"nowait", isc_tpb_nowait},
    {"read", isc_tpb_read},
    {"write", isc_tpb_write},
};

} // namespace

// The connection must not be null and must outlive this object, which registers here and
// unregisters in its destructor.
Transaction::Transaction(Connection* connection, QStringList params, EndAction onClose,
                         QObject* parent)
    : QObject(parent), connection_(connection), params_(std::move(params)), onClose_(onClose)
{
    connection_->addTransaction(this);
}

Transaction::~Transaction()
{
    // The datasets may live on, so their pointer back to this transaction is cleared.
    for (Dataset* d : datasets_)
        d->transaction_ = nullptr;
    if (handle_) {
        handle_->release(); // the server rolls back what was never ended
        handle_ = nullptr;
    }
    connection_->removeTransaction(this);
}

QByteArray Transaction::buildTpb() const
{
    if (params_.isEmpty())
        return {};
    return fb::call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* b = fb::util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0);
        // Releases the builder on every way out, including the throw for an unknown name.
        struct Dispose
        {
            IXpbBuilder* b;
            ~Dispose() { b->dispose(); }
        } guard{b};
        for (const QString& p : params_) {
            // Case and outer blanks do not matter: " NoWait " finds "nowait". Tags are added in
            // the order of the list.
            const QString name = p.trimmed().toLower();
            const auto it =
                std::find_if(std::begin(kTpbNames), std::end(kTpbNames),
                             [&](const TpbName& n) { return name == QLatin1String(n.name); });
            if (it == std::end(kTpbNames))
                throw DbError(QStringLiteral("Unknown transaction parameter \"%1\".").arg(p));
            b->insertTag(st, it->tag);
        }
        return QByteArray(reinterpret_cast<const char*>(b->getBuffer(st)),
                          int(b->getBufferLength(st)));
    });
}

void Transaction::start()
{
    if (handle_)
        return;
    IAttachment* att = connection_->attachment();
    const QByteArray tpb = buildTpb();
    try {
        handle_ = fb::call([&](ThrowStatusWrapper* st) {
            return att->startTransaction(st, unsigned(tpb.size()),
                                         reinterpret_cast<const unsigned char*>(tpb.constData()));
        });
    } catch (const DbError& e) {
        connection_->noteError(e);
        throw;
    }
}

ITransaction* Transaction::handle()
{
    // The connection is looked at only when there is no handle yet; start() itself expects it to
    // be open.
    if (!handle_) {
        if (!connection_->connected())
            connection_->open();
        start();
    }
    return handle_;
}

void Transaction::closeDatasets()
{
    // Loops over a copy, because a removeDataset() call during close() would change the list being
    // walked.
    for (Dataset* d : std::vector<Dataset*>(datasets_))
        d->close();
}

void Transaction::end(EndAction action)
{
    if (!handle_)
        return;
    // Cursors are closed while their transaction still exists. This happens even if the commit
    // below then fails.
    closeDatasets();
    ITransaction* h = handle_;
    try {
        fb::call([&](ThrowStatusWrapper* st) {
            if (action == EndAction::Commit)
                h->commit(st);
            else
                h->rollback(st);
        });
    } catch (const DbError& e) {
        // The handle is kept after a failure, so inTransaction() stays true and the caller can
        // still roll back or abandon.
        connection_->noteError(e);
        throw;
    }
    handle_ = nullptr; // commit and rollback release the interface on success
}

void Transaction::abandon()
{
    closeDatasets();
    if (handle_)
        handle_->release();
    handle_ = nullptr;
}

void Transaction::commit()
{
    end(EndAction::Commit);
}
void Transaction::rollback()
{
    end(EndAction::Rollback);
}

void Transaction::commitRetaining()
{
    if (!handle_)
        return;
    try {
        // The handle stays valid, so the open datasets can go on reading.
        fb::call([&](ThrowStatusWrapper* st) { handle_->commitRetaining(st); });
    } catch (const DbError& e) {
        connection_->noteError(e);
        throw;
    }
}

void Transaction::rollbackRetaining()
{
    if (!handle_)
        return;
    fb::call([&](ThrowStatusWrapper* st) { handle_->rollbackRetaining(st); });
}

void Transaction::addDataset(Dataset* d)
{
    // A dataset is listed once, however often it is added.
    if (std::find(datasets_.begin(), datasets_.end(), d) == datasets_.end())
        datasets_.push_back(d);
}

void Transaction::removeDataset(Dataset* d)
{
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), d), datasets_.end());
}

} // namespace dac
