/*
 * Manages the life of one Firebird attachment, from the parameter block through attaching to
 * ending the transactions and detaching. open() and answers() attach through attachWithin(), which
 * leaves the engine call to a detached thread and waits a limited time; names whose attach timed
 * out stay in a process-wide map until that attach ends. createDatabase() calls the engine
 * directly, with no such limit. Transactions are kept in a list that close(), dropDatabase() and
 * abandon() walk before the attachment goes. Once noteError() has marked the connection lost,
 * close() turns into abandon() and asks the server nothing.
 */
#include "dataaccess/Connection.h"

#include "dataaccess/FbApi.h"
#include "dataaccess/Statement.h"
#include "dataaccess/Transaction.h"
#include "platform/UiText.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using namespace Firebird;

namespace dac {

namespace {

// The parameter block carries its texts (and the database name) in UTF-8, as
// isc_dpb_utf8_filename announces; the data itself travels in lc_ctype.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// One attach on a thread of its own, so that an engine stuck on a lock held by
// another process cannot stall the caller for longer than the time-out. An
// attach that answers after the caller gave up is detached at once.
struct PendingAttach
{
    // Guards all the fields below, which the caller and the attaching thread share.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // Set by the caller when it gives up; from then on the thread must dispose of whatever
    // attachment it gets.
    bool abandoned = false;
    IAttachment* attachment = nullptr;
    std::optional<DbError> error;
};

// Databases with an attach still unanswered after its caller gave up: a new
// attach would only queue behind it, so it is refused at once. Never
// destroyed, as a stuck attach may end after the program's own objects.
std::mutex& stuckMutex()
{
    static auto* m = new std::mutex;
    return *m;
}
// Holds a count and not a mere flag: two callers may start on the same name before either gives
// up, and the name stays refused until both attaches have ended.
std::map<QByteArray, int>& stuckNames()
{
    static auto* names = new std::map<QByteArray, int>;
    return *names;
}

DbError unreachable(const QByteArray& name, int timeoutMs)
{
    // Rounds up to whole seconds, so a short wait never reads as 0: 8000 ms gives 8, 500 ms gives
    // 1.
    return DbError(UiText::get(QStringLiteral("M1814"),
                               QStringLiteral("База данных %1 не ответила за %2 с. Возможно, её "
                                              "держит другая программа или не отвечает сервер."))
                       .arg(QString::fromUtf8(name))
                       .arg((timeoutMs + 999) / 1000));
}

IAttachment* attachWithin(const QByteArray& name, const QByteArray& dpb, int timeoutMs)
{
    {
        std::lock_guard<std::mutex> lock(stuckMutex());
        if (stuckNames().count(name))
            throw unreachable(name, timeoutMs);
    }
    auto pending = std::make_shared<PendingAttach>();
    // Everything is captured by value, as the thread may outlive this call and its stack; the
    // shared pointer keeps the state alive for whichever side finishes last.
    std::thread([pending, name, dpb] {
        IAttachment* att = nullptr;
        std::optional<DbError> error;
        try {
            att = fb::call([&](ThrowStatusWrapper* st) {
                return fb::provider()->attachDatabase(
                    st, name.constData(), unsigned(dpb.size()),
                    reinterpret_cast<const unsigned char*>(dpb.constData()));
            });
        } catch (const DbError& e) {
            // An exception cannot pass from one thread to another, so the error is stored and the
            // waiting caller throws it.
            error = e;
        }
        // Both sides decide under this mutex: either the thread sets `finished` in time and the
        // caller takes the attachment, or it finds `abandoned` set and keeps it. The attachment
        // thus has exactly one owner.
        std::lock_guard<std::mutex> lock(pending->mutex);
        if (pending->abandoned) {
            {
                // Taken while pending->mutex is held, in the same order as on the caller's side
                // below; reversing one of them could deadlock.
                std::lock_guard<std::mutex> stuckLock(stuckMutex());
                if (--stuckNames()[name] <= 0)
                    stuckNames().erase(name);
            }
            if (att) {
                try {
                    fb::call([&](ThrowStatusWrapper* st) { att->detach(st); });
                } catch (const DbError&) {
                    // A successful detach releases the interface itself; after a failed one the
                    // reference is still held and has to be dropped here.
                    att->release();
                }
            }
            return;
        }
        pending->attachment = att;
        pending->error = error;
        pending->finished = true;
        pending->done.notify_all();
    }).detach();

    std::unique_lock<std::mutex> lock(pending->mutex);
    // The condition is tested before waiting too, so an attach that ended before the wait began is
    // not missed, and a spurious wake-up does not count as an answer.
    if (!pending->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return pending->finished; })) {
        // wait_for returns with the mutex held, so the flag and the count are both set before the
        // thread can look at them.
        pending->abandoned = true;
        std::lock_guard<std::mutex> stuckLock(stuckMutex());
        ++stuckNames()[name];
        throw unreachable(name, timeoutMs);
    }
    if (pending->error)
        throw *pending->error;
    return pending->attachment;
}

} // namespace

Connection::Connection(QObject* parent) : QObject(parent) {}

Connection::~Connection()
{
    try {
        close();
    } catch (const DbError&) {
        // Nothing can be reported while the owner is going away.
    }
}

// The first line with that name wins, whatever its case. The name is trimmed but the value is
// returned as written: "user_name= bob" gives " bob". Lines without "=" or with nothing before it
// are passed over.
QString Connection::param(const QString& name) const
{
    for (const QString& line : params) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

QString Connection::charset() const
{
    const QString set = param(QStringLiteral("lc_ctype")).trimmed();
    return set.isEmpty() ? QStringLiteral("UTF8") : set.toUpper();
}

bool Connection::textIsUtf8() const
{
    const QString set = charset();
    return set == QLatin1String("UTF8") || set == QLatin1String("UTF-8");
}

bool Connection::storesUnicode()
{
    // Negative means not asked yet. If the query throws, the value stays negative and the next
    // call asks again.
    if (storesUnicode_ < 0) {
        // A short transaction of its own, so the question neither needs nor disturbs the default
        // transaction.
        Transaction t(this,
                      {QStringLiteral("read"), QStringLiteral("read_committed"),
                       QStringLiteral("rec_version"), QStringLiteral("nowait")},
                      Transaction::EndAction::Rollback);
        // The system column is a blank-padded CHAR; without TRIM the comparison with "UTF8" below
        // would fail.
        Statement stmt(t, QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"));
        QByteArray row;
        stmt.execute(t, {}, &row);
        storesUnicode_ = stmt.output().value(row, 0).toString() == QLatin1String("UTF8") ? 1 : 0;
        t.rollback();
    }
    return storesUnicode_ == 1;
}

// Serves both attaching and creating: with an empty `createCharset` the tags that matter only for
// a new database are left out. Empty user, password and role are left out as well.
QByteArray Connection::buildDpb(const QString& user, const QString& password,
                                const QString& createCharset) const
{
    return fb::call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* b = fb::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        // Disposes of the builder on every way out, including an insert that throws.
        struct Dispose
        {
            IXpbBuilder* b;
            ~Dispose() { b->dispose(); }
        } guard{b};
        b->insertTag(st, isc_dpb_utf8_filename);
        if (!user.isEmpty())
            b->insertString(st, isc_dpb_user_name, utf8(user).constData());
        if (!password.isEmpty())
            b->insertString(st, isc_dpb_password, utf8(password).constData());
        b->insertString(st, isc_dpb_lc_ctype, charset().toLatin1().constData());
        const QString role = param(QStringLiteral("sql_role_name"));
        if (!role.isEmpty())
            b->insertString(st, isc_dpb_sql_role_name, utf8(role).constData());
        b->insertInt(st, isc_dpb_sql_dialect, sqlDialect);
        if (!createCharset.isEmpty()) {
            b->insertString(st, isc_dpb_set_db_charset, createCharset.toLatin1().constData());
            b->insertInt(st, isc_dpb_page_size, 8192);
        }
        // Copies the bytes, since the buffer belongs to the builder, which the guard disposes of
        // on return.
        return QByteArray(reinterpret_cast<const char*>(b->getBuffer(st)),
                          int(b->getBufferLength(st)));
    });
}

void Connection::open()
{
    if (connected())
        return;
    QString user = param(QStringLiteral("user_name"));
    QString password = param(QStringLiteral("password"));
    if (loginPrompt) {
        // The typed password serves this attachment only; it is kept nowhere.
        password.clear();
        // The handler gets the configured name to offer and changes both strings in place. With
        // the prompt on and no handler set, opening fails as if cancelled.
        if (!loginHandler || !loginHandler(user, password))
            throw DbError(QStringLiteral("Database login cancelled"));
    }
    const QByteArray dpb = buildDpb(user, password);
    const QByteArray name = utf8(databaseName);
    // The name may point to another database than last time, so the cached answer is forgotten.
    storesUnicode_ = -1;
    attachment_ = attachWithin(name, dpb, attachTimeoutMs);
    emit afterConnect();
}

void Connection::noteError(const DbError& e)
{
    // One loss can make many calls fail; the flag lets only the first through. It is set before
    // the signal, so a slot that causes another error does not trigger a second one.
    if (!connected() || lost_ || !e.isConnectionLost())
        return;
    lost_ = true;
    emit connectionLost();
}

void Connection::abandon()
{
    // Walks a copy, so that a transaction leaving the list meanwhile does not upset the loop.
    for (Transaction* t : std::vector<Transaction*>(transactions_))
        t->abandon();
    // Only drops the reference; a detach would have to talk to the server.
    if (attachment_)
        attachment_->release();
    attachment_ = nullptr;
    lost_ = false;
}

bool Connection::answers() const
{
    if (loginPrompt)
        return true;
    try {
        const QByteArray dpb =
            buildDpb(param(QStringLiteral("user_name")), param(QStringLiteral("password")));
        // Asked as open() asks: a server that takes the call and never answers
        // holds the caller no longer than the attachment's wait.
        IAttachment* att = attachWithin(utf8(databaseName), dpb, attachTimeoutMs);
        try {
            fb::call([&](ThrowStatusWrapper* st) { att->detach(st); });
        } catch (const DbError&) {
            // The server took the attachment but failed to let it go, which counts as not
            // answering.
            att->release();
            return false;
        }
        return true;
    } catch (const DbError&) {
        return false;
    }
}

void Connection::createDatabase(const QString& name, const QString& user, const QString& password,
                                const QString& charset)
{
    close();
    const QByteArray dpb = buildDpb(user, password, charset);
    storesUnicode_ = -1;
    const QByteArray path = utf8(name);
    attachment_ = fb::call([&](ThrowStatusWrapper* st) {
        return fb::provider()->createDatabase(
            st, path.constData(), unsigned(dpb.size()),
            reinterpret_cast<const unsigned char*>(dpb.constData()));
    });
    // Set only after success, so a failed creation leaves the former name in place, though the
    // former attachment is already closed.
    databaseName = name;
    emit afterConnect();
}

void Connection::close()
{
    if (!connected())
        return;
    if (lost_) {
        abandon(); // the server no longer knows the attachment
        return;
    }
    // Sent while the attachment and its transactions still work, so listeners can make their last
    // use of them.
    emit beforeDisconnect();
    // End every transaction first; should one fail, the attachment still goes.
    std::optional<DbError> firstError;
    for (Transaction* t : std::vector<Transaction*>(transactions_)) {
        try {
            // Commits or rolls back as the transaction's own setting says. An error is kept and
            // the loop goes on, so one failure does not leave the others running.
            if (t->inTransaction())
                t->end(t->endActionOnClose());
        } catch (const DbError& e) {
            if (!firstError)
                firstError = e;
        }
    }
    IAttachment* att = attachment_;
    // Cleared before the detach, so connected() is false afterwards even when the detach fails.
    // The first error is thrown only at the very end.
    attachment_ = nullptr;
    try {
        fb::call([&](ThrowStatusWrapper* st) { att->detach(st); });
    } catch (const DbError& e) {
        att->release();
        if (!firstError)
            firstError = e;
    }
    if (firstError)
        throw *firstError;
}

// Unfinished work is rolled back whatever the transactions' own settings say, as the data is about
// to go. Unlike in close(), the first error stops the process and leaves the connection attached.
void Connection::dropDatabase()
{
    IAttachment* att = attachment();
    for (Transaction* t : std::vector<Transaction*>(transactions_))
        if (t->inTransaction())
            t->end(Transaction::EndAction::Rollback);
    fb::call([&](ThrowStatusWrapper* st) { att->dropDatabase(st); });
    attachment_ = nullptr; // dropDatabase releases the interface on success
}

IAttachment* Connection::attachment() const
{
    if (!attachment_)
        throw DbError(QStringLiteral("The database is not connected."));
    return attachment_;
}

void Connection::executeImmediate(const QString& sql, Transaction* t)
{
    // An explicit transaction takes precedence over the default one; with neither, nothing is run.
    Transaction* tr = t ? t : defaultTransaction_;
    if (!tr)
        throw DbError(QStringLiteral("No transaction to run the statement in."));
    Statement stmt(*tr, sql, false);
    stmt.execute(*tr, {});
}

void Connection::addTransaction(Transaction* t)
{
    transactions_.push_back(t);
}

void Connection::removeTransaction(Transaction* t)
{
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), t),
                        transactions_.end());
}

} // namespace dac
