#pragma once

#include "dataaccess/EventWatch.h"

#include <QObject>
#include <QVector>

namespace dac {
class Connection;
}

// Instant change notice: listens, on the connection, for the events of
// committed changes of contacts, groups, tasks and reference books (adding
// the triggers that post them to an older database first), and tells the
// other copies' changes from this one's own. It starts with every connection
// and stops with it; the journal check goes on beside it and alone when the
// events cannot be had.
class ChangeNotice : public QObject
{
    Q_OBJECT
public:
    explicit ChangeNotice(dac::Connection& connection, QObject* parent = nullptr);

    dac::EventWatch watch;
    // Whether to listen at all (read before connecting).
    bool listen = true;
    // Listening, with the counts of this connection's start known.
    bool listening() const { return listening_; }

signals:
    // Listening has started on this connection.
    void started();
    // A notice of committed changes: `foreignChanges` rows were changed by
    // other copies; 0 when all were this copy's own.
    void noticed(int foreignChanges);

private:
    void start();
    void posted(const QVector<quint32>& counts);

    dac::Connection& connection_;
    bool listening_ = false;
    bool baseline_ = false;
};
