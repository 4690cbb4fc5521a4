#include "dataaccess/EventWatch.h"

#include "dataaccess/Connection.h"
#include "dataaccess/FbApi.h"

#include <atomic>
#include <mutex>

using namespace Firebird;

namespace dac {

// What the engine's thread shares with the watch: the watch itself while it
// lives, and the generation of its current arming.
struct EventWatch::Shared
{
    std::mutex mutex;
    EventWatch* owner = nullptr;
};

// Called by the engine on a thread of its own: the new counts are copied and
// handed to the watch's thread, nothing else is done here.
class EventWatch::Callback final : public IEventCallbackImpl<Callback, ThrowStatusWrapper>
{
public:
    Callback(std::shared_ptr<Shared> shared, quint64 generation)
        : shared_(std::move(shared)), generation_(generation)
    {
    }

    void addRef() { ++refs_; }
    int release()
    {
        if (--refs_ == 0) {
            delete this;
            return 0;
        }
        return 1;
    }

    void eventCallbackFunction(unsigned length, const unsigned char* events)
    {
        if (!events || length == 0)
            return; // a cancelled request
        const QByteArray block(reinterpret_cast<const char*>(events), int(length));
        std::lock_guard<std::mutex> lock(shared_->mutex);
        EventWatch* owner = shared_->owner;
        if (!owner)
            return;
        const quint64 generation = generation_;
        QMetaObject::invokeMethod(
            owner, [owner, generation, block] { owner->delivered(generation, block); },
            Qt::QueuedConnection);
    }

private:
    std::shared_ptr<Shared> shared_;
    const quint64 generation_;
    std::atomic<int> refs_{1};
};

namespace {

constexpr char kBlockVersion = 1; // EPB_version1

quint32 countAt(const QByteArray& block, int offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(block.constData()) + offset;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// The offsets of the counts in an event block: after the version byte, each
// name is its length, its characters and a 4-byte count.
QVector<int> countOffsets(const QByteArray& block)
{
    QVector<int> offsets;
    int at = 1;
    while (at < block.size()) {
        const int len = static_cast<unsigned char>(block[at]);
        at += 1 + len;
        if (at + 4 > block.size())
            break;
        offsets.append(at);
        at += 4;
    }
    return offsets;
}

IEvents* asEvents(void* p)
{
    return static_cast<IEvents*>(p);
}

} // namespace

EventWatch::EventWatch(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>())
{
    shared_->owner = this;
}

EventWatch::~EventWatch()
{
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->owner = nullptr;
    }
    stop(true);
}

void EventWatch::start(Connection& connection, const QStringList& names)
{
    stop();
    if (names.isEmpty() || names.size() > 15)
        throw DbError(QStringLiteral("An event watch takes from 1 to 15 names."));
    connection_ = &connection;
    block_.clear();
    block_.append(kBlockVersion);
    for (const QString& name : names) {
        const QByteArray n = name.toLatin1().left(255);
        block_.append(char(n.size()));
        block_.append(n);
        block_.append(4, '\0');
    }
    names_ = int(names.size());
    arm();
}

void EventWatch::arm()
{
    ++generation_;
    auto* callback = new Callback(shared_, generation_);
    IAttachment* att = connection_->attachment();
    try {
        events_ = fb::call([&](ThrowStatusWrapper* st) {
            return att->queEvents(st, callback, unsigned(block_.size()),
                                  reinterpret_cast<const unsigned char*>(block_.constData()));
        });
    } catch (const DbError&) {
        callback->release();
        events_ = nullptr;
        throw;
    }
    if (callback_)
        callback_->release();
    callback_ = callback;
}

void EventWatch::stop(bool attachmentGone)
{
    ++generation_; // a delivery still on its way is dropped
    if (events_) {
        IEvents* events = asEvents(events_);
        events_ = nullptr;
        if (attachmentGone) {
            events->release();
        } else {
            try {
                fb::call([&](ThrowStatusWrapper* st) { events->cancel(st); });
            } catch (const DbError&) {
                events->release();
            }
        }
    }
    if (callback_) {
        callback_->release();
        callback_ = nullptr;
    }
}

void EventWatch::delivered(quint64 generation, const QByteArray& block)
{
    if (generation != generation_ || !events_ || block.size() != block_.size())
        return;
    const QVector<int> offsets = countOffsets(block);
    QVector<quint32> counts;
    for (int offset : offsets) {
        const quint32 now = countAt(block, offset);
        const quint32 before = countAt(block_, offset);
        counts.append(now > before ? now - before : 0);
    }
    // The delivered request is spent; the next one asks for counts beyond these.
    asEvents(events_)->release();
    events_ = nullptr;
    block_ = block;
    try {
        arm();
    } catch (const DbError&) {
        stop(true);
        emit failed();
    }
    if (counts.size() == names_)
        emit posted(counts);
}

} // namespace dac
