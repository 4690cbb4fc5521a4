#include "dataaccess/Reader.h"

#include "dataaccess/Connection.h"
#include "dataaccess/Dataset.h"
#include "dataaccess/DbError.h"
#include "dataaccess/FbApi.h"
#include "dataaccess/Statement.h"
#include "dataaccess/Table.h"
#include "dataaccess/Transaction.h"

#include <QTimer>

#include <algorithm>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace dac {

namespace {
constexpr std::intptr_t kCancelled = 335544794; // isc_cancelled
constexpr int kProgressMs = 100;
constexpr int kHoldRetryMs = 200;

std::function<bool()>& hold()
{
    static std::function<bool()> h;
    return h;
}
} // namespace

// One request on its own thread and attachment. The attachment, transaction
// and statement are made and let go on the window's thread; between the
// start and the end of the thread only the thread uses them, except for the
// cancel, which is what the server's cancelOperation is for.
struct Reader::Job
{
    Request request;
    // Declared in the order they depend on each other, so they go in reverse.
    std::unique_ptr<Connection> connection;
    std::unique_ptr<Transaction> transaction;
    std::unique_ptr<Statement> statement;
    RowStore rows;
    std::optional<DbError> error;
    bool attached = false;
    // The dataset's edits counted when the request started: an edit begun
    // after it may be saved before the rows arrive, and the rows, read
    // before that save, would hide it.
    int editsAtStart = 0;
    std::atomic<bool> cancelled{false};
    std::atomic<int> rowsRead{0};
    std::mutex mutex; // guards `attachment` against the cancel
    Firebird::IAttachment* attachment = nullptr;
    std::thread thread;

    ~Job()
    {
        statement.reset();
        transaction.reset();
        try {
            if (connection)
                connection->close();
        } catch (const DbError&) {
            // A cancelled or lost attachment is let go all the same.
        }
    }

    void run()
    {
        try {
            connection->open();
            {
                std::lock_guard<std::mutex> lock(mutex);
                attachment = connection->attachment();
                attached = true;
            }
            if (cancelled)
                return;
            statement = std::make_unique<Statement>(*transaction, request.sql);
            statement->openCursor(*transaction, request.params);
            QByteArray row;
            bool atEnd = false;
            while (!cancelled) {
                if (!request.allRows && rows.size() >= kFirstRows)
                    break;
                if (!statement->fetch(&row)) {
                    atEnd = true;
                    break;
                }
                rows.append(row);
                rowsRead.store(rows.size(), std::memory_order_relaxed);
            }
            if (atEnd)
                statement->closeCursor();
        } catch (const DbError& e) {
            error = e;
        }
    }

    void cancel()
    {
        cancelled = true;
        std::lock_guard<std::mutex> lock(mutex);
        if (!attachment)
            return;
        try {
            fb::call([&](Firebird::ThrowStatusWrapper* st) {
                attachment->cancelOperation(st, fb_cancel_raise);
            });
        } catch (const DbError&) {
            // Nothing was running any more; the job ends on its own.
        }
    }
};

void Reader::setHold(std::function<bool()> h)
{
    hold() = std::move(h);
}

Reader* Reader::of(Dataset& dataset)
{
    if (auto* r = dataset.findChild<Reader*>(QString(), Qt::FindDirectChildrenOnly))
        return r;
    return new Reader(dataset);
}

Reader::Reader(Dataset& dataset) : QObject(&dataset), dataset_(dataset)
{
    if (Transaction* t = dataset.transaction()) {
        // Nothing reads on while the program lets go of its database (a
        // backup, a restore, the end).
        connect(t->connection(), &Connection::beforeDisconnect, this, &Reader::cancel);
        connect(t->connection(), &Connection::afterConnect, this, [this] { inPlace_ = false; });
    }
    connect(&dataset, &Dataset::stateChanged, this, [this] {
        if (dataset_.editing())
            ++edits_;
        if (!waiting_ || dataset_.editing())
            return;
        // A save tells of its end before it commits: read once it is over.
        QTimer::singleShot(0, this, [this] {
            if (waiting_ && !dataset_.editing()) {
                std::unique_ptr<Request> r = std::move(waiting_);
                start(std::move(*r));
            }
        });
    });
    auto* timer = new QTimer(this);
    timer->setInterval(kProgressMs);
    connect(timer, &QTimer::timeout, this, [this] {
        if (current_)
            emit progress(rowsRead());
    });
    connect(this, &Reader::busyChanged, timer,
            [timer](bool on) { on ? timer->start() : timer->stop(); });
}

Reader::~Reader()
{
    if (current_)
        retired_.push_back(std::exchange(current_, nullptr));
    for (const auto& job : retired_) {
        job->cancel();
        if (job->thread.joinable())
            job->thread.join();
    }
}

bool Reader::busy() const
{
    return busy_;
}

int Reader::rowsRead() const
{
    return current_ ? current_->rowsRead.load(std::memory_order_relaxed) : 0;
}

void Reader::setBusy(bool on)
{
    if (busy_ == on)
        return;
    busy_ = on;
    emit busyChanged(on);
}

Reader::TableView Reader::viewOf(Table& table)
{
    const Reader* r = of(table);
    if (r->pendingView_ && r->busy())
        return *r->pendingView_;
    return TableView{table.filter(), table.filtered(), table.orderFields()};
}

Reader::Request Reader::tableRequest(const Table& table, const TableView& view)
{
    // The SELECT of a closed twin with the new filter and order.
    Table twin;
    twin.tableName = table.tableName;
    twin.keyField = table.keyField;
    twin.setFieldDefs(table.fieldDefs());
    twin.setFilter(view.filter);
    twin.setFiltered(view.filtered);
    twin.setOrderFields(view.orderFields);
    Request r;
    r.sql = twin.selectSql();
    return r;
}

Reader::Request Reader::allRowsOf(const Dataset& dataset)
{
    Request r;
    r.sql = dataset.readSql();
    r.params = dataset.readParams();
    r.allRows = true;
    return r;
}

void Reader::reread(Table& table, const TableView& view,
                    std::function<void(const DbError&)> onError)
{
    Request r = tableRequest(table, view);
    r.beforeTaking = [&table, view] {
        table.setFilter(view.filter);
        table.setFiltered(view.filtered);
        table.setOrderFields(view.orderFields);
    };
    r.onError = std::move(onError);
    Reader* reader = of(table);
    reader->start(std::move(r));
    if (reader->busy())
        reader->pendingView_ = std::make_unique<TableView>(view);
}

void Reader::start(Request request)
{
    waiting_.reset();
    held_.reset();
    pendingView_.reset();
    if (current_)
        retire(std::exchange(current_, nullptr));
    Transaction* t = dataset_.transaction();
    if (!t)
        return;
    if (inPlace_) {
        runInPlace(std::move(request));
        return;
    }
    Connection& main = *t->connection();
    auto job = std::make_shared<Job>();
    job->request = std::move(request);
    job->editsAtStart = edits_;
    job->connection = std::make_unique<Connection>();
    job->connection->databaseName = main.databaseName;
    job->connection->params = main.params;
    job->connection->sqlDialect = main.sqlDialect;
    job->connection->attachTimeoutMs = main.attachTimeoutMs;
    job->transaction = std::make_unique<Transaction>(
        job->connection.get(),
        QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                    QStringLiteral("nowait"), QStringLiteral("read")},
        Transaction::EndAction::Rollback);
    current_ = job;
    setBusy(true);
    launch(job);
}

void Reader::launch(const std::shared_ptr<Job>& job)
{
    Job* raw = job.get();
    job->thread = std::thread([this, raw, job] {
        raw->run();
        // Back on the window's thread; dropped when the reader is gone.
        QMetaObject::invokeMethod(
            this, [this, job] { jobEnded(job); }, Qt::QueuedConnection);
    });
}

void Reader::retire(const std::shared_ptr<Job>& job)
{
    job->cancel();
    retired_.push_back(job);
}

void Reader::cancel()
{
    waiting_.reset();
    if (held_) {
        held_.reset();
        pendingView_.reset();
        setBusy(false);
        emit finished();
        return;
    }
    pendingView_.reset();
    if (!current_)
        return;
    retire(std::exchange(current_, nullptr));
    setBusy(false);
    emit finished();
}

void Reader::jobEnded(const std::shared_ptr<Job>& job)
{
    if (job->thread.joinable())
        job->thread.join();
    const auto retired = std::find(retired_.begin(), retired_.end(), job);
    if (retired != retired_.end()) {
        retired_.erase(retired); // cancelled or replaced: let go here
        return;
    }
    if (job != current_)
        return;
    current_.reset();
    if (job->error) {
        const DbError error = *job->error;
        if (!job->attached && !job->cancelled) {
            // No attachment of its own (a password typed at login and kept
            // nowhere): this request and the next ones read in place.
            inPlace_ = true;
            runInPlace(std::move(job->request));
            return;
        }
        setBusy(false);
        if (!error.hasCode(kCancelled) && job->request.onError)
            job->request.onError(error);
        emit finished();
        return;
    }
    take(job);
}

void Reader::take(const std::shared_ptr<Job>& job)
{
    Transaction* t = dataset_.transaction();
    if (!t || !t->connection()->connected()) {
        setBusy(false);
        emit finished();
        return;
    }
    if (dataset_.editing()) {
        // Taking the rows now would drop the edit: read again once it ends.
        waiting_ = std::make_unique<Request>(std::move(job->request));
        return;
    }
    if (job->editsAtStart != edits_) {
        // An edit came and went while the rows were read: they may predate
        // its save, so they are read again.
        start(std::move(job->request));
        return;
    }
    if (hold() && hold()()) {
        held_ = job;
        QTimer::singleShot(kHoldRetryMs, this, [this, job] {
            if (held_ == job) {
                held_.reset();
                take(job);
            }
        });
        return;
    }
    Request& r = job->request;
    try {
        dataset_.close();
        if (r.beforeTaking)
            r.beforeTaking();
        dataset_.openPrepared(std::move(job->statement), std::move(job->rows), job);
        if (r.afterTaking)
            r.afterTaking();
    } catch (const DbError& e) {
        if (r.onError)
            r.onError(e);
    }
    setBusy(false);
    emit finished();
}

void Reader::runInPlace(Request r)
{
    setBusy(false);
    try {
        dataset_.close();
        if (r.beforeTaking)
            r.beforeTaking();
        dataset_.open();
        if (r.allRows)
            dataset_.fetchAll();
        if (r.afterTaking)
            r.afterTaking();
    } catch (const DbError& e) {
        if (r.onError)
            r.onError(e);
    }
    emit finished();
}

} // namespace dac
