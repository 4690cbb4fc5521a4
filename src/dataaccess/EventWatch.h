#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <memory>

namespace dac {

class Connection;

// Listens on a connection's attachment for database events (posted by
// POST_EVENT and delivered when the posting transaction commits). Each
// delivery is handed to the thread this object lives in and the watch is
// armed again at once.
class EventWatch : public QObject
{
    Q_OBJECT
public:
    explicit EventWatch(QObject* parent = nullptr);
    ~EventWatch() override;

    // Starts listening for `names` (at most 15) on the connection's
    // attachment; a DbError when the events cannot be had (for example a
    // server whose event port cannot be reached).
    void start(Connection& connection, const QStringList& names);
    // Stops listening; with `attachmentGone` nothing is asked of the server.
    void stop(bool attachmentGone = false);
    bool active() const { return events_ != nullptr; }

signals:
    // How often each name (in the order given to start) was posted since the
    // previous delivery.
    void posted(const QVector<quint32>& counts);
    // Arming again after a delivery failed: the watch has stopped.
    void failed();

private:
    struct Shared;
    class Callback;
    void delivered(quint64 generation, const QByteArray& block);
    void arm();

    Connection* connection_ = nullptr;
    QByteArray block_;
    int names_ = 0;
    quint64 generation_ = 0;
    std::shared_ptr<Shared> shared_;
    Callback* callback_ = nullptr;
    void* events_ = nullptr; // Firebird::IEvents*
};

} // namespace dac
