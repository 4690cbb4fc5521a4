#include "data/ChangeNotice.h"

#include "data/ChangeTriggers.h"
#include "dataaccess/Connection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Query.h"
#include "dataaccess/Transaction.h"

ChangeNotice::ChangeNotice(dac::Connection& connection, QObject* parent)
    : QObject(parent), connection_(connection)
{
    // The watch is the context of these connections: they go with it, before
    // the connection itself is destroyed.
    connect(&connection_, &dac::Connection::afterConnect, &watch, [this] { start(); });
    connect(&connection_, &dac::Connection::beforeDisconnect, &watch, [this] {
        listening_ = false;
        watch.stop();
    });
    connect(&connection_, &dac::Connection::connectionLost, &watch, [this] {
        listening_ = false;
        watch.stop(true);
    });
    connect(&watch, &dac::EventWatch::posted, this, &ChangeNotice::posted);
    connect(&watch, &dac::EventWatch::failed, this, [this] { listening_ = false; });
}

void ChangeNotice::start()
{
    // A watch of an attachment let go without a word to the server goes the same way.
    watch.stop(true);
    listening_ = false;
    baseline_ = false;
    if (!listen)
        return;
    ChangeTriggers::addMissing(connection_);
    // Without events (a server whose event port cannot be reached, say) the
    // journal check alone tells of the other copies' changes.
    dac::Transaction tr(&connection_, {}, dac::Transaction::EndAction::Rollback);
    try {
        dac::Query q;
        q.setTransaction(&tr);
        q.sql = QStringLiteral("select current_connection from RDB$DATABASE");
        q.open();
        const qlonglong id = q.field(0)->value().toLongLong();
        q.close();
        watch.start(connection_, {ChangeTriggers::commonEvent(), ChangeTriggers::ownEvent(id)});
        // The counts start from a notice of this attachment's own: whatever
        // the common event counted before it is the others' past.
        connection_.executeImmediate(QStringLiteral("execute block as begin post_event '%1'; end")
                                         .arg(ChangeTriggers::ownEvent(id)),
                                     &tr);
        tr.commit();
    } catch (const dac::DbError&) {
        watch.stop(true);
    }
}

void ChangeNotice::posted(const QVector<quint32>& counts)
{
    if (counts.size() != 2)
        return;
    const quint32 all = counts[0];
    const quint32 own = counts[1];
    if (!baseline_) {
        if (own == 0)
            return;
        baseline_ = true;
        listening_ = true;
        emit started();
        return;
    }
    if (all == 0 && own == 0)
        return; // nothing posted: not a notice
    emit noticed(all > own ? int(all - own) : 0);
}
