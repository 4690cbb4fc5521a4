// The data module's side of the instant change notice: with every connection
// it listens for the events the change triggers post, and tells the other
// copies' changes from its own.

#include "data/DMUnit.h"

#include "data/ChangeTriggers.h"

void TDM::setUpChangeNotice()
{
    // The watch is the context of these connections: they go with it, before
    // the connection itself is destroyed.
    connect(&IBPhones, &dac::Connection::afterConnect, &ChangeWatch,
            [this] { startChangeNotice(); });
    connect(&IBPhones, &dac::Connection::beforeDisconnect, &ChangeWatch, [this] {
        noticeListening_ = false;
        ChangeWatch.stop();
    });
    connect(&IBPhones, &dac::Connection::connectionLost, &ChangeWatch, [this] {
        noticeListening_ = false;
        ChangeWatch.stop(true);
    });
    connect(&ChangeWatch, &dac::EventWatch::posted, this, &TDM::changeNoticePosted);
    connect(&ChangeWatch, &dac::EventWatch::failed, this, [this] { noticeListening_ = false; });
}

void TDM::startChangeNotice()
{
    // A watch of an attachment let go without a word to the server goes the same way.
    ChangeWatch.stop(true);
    noticeListening_ = false;
    noticeBaseline_ = false;
    if (!ListenForChanges)
        return;
    ChangeTriggers::addMissing(IBPhones);
    // Without events (a server whose event port cannot be reached, say) the
    // journal check alone tells of the other copies' changes.
    dac::Transaction tr(&IBPhones, {}, dac::Transaction::EndAction::Rollback);
    try {
        dac::Query q;
        q.setTransaction(&tr);
        q.sql = QStringLiteral("select current_connection from RDB$DATABASE");
        q.open();
        const qlonglong id = q.field(0)->value().toLongLong();
        q.close();
        ChangeWatch.start(IBPhones, {ChangeTriggers::commonEvent(), ChangeTriggers::ownEvent(id)});
        // The counts start from a notice of this attachment's own: whatever
        // the common event counted before it is the others' past.
        IBPhones.executeImmediate(QStringLiteral("execute block as begin post_event '%1'; end")
                                      .arg(ChangeTriggers::ownEvent(id)),
                                  &tr);
        tr.commit();
    } catch (const dac::DbError&) {
        ChangeWatch.stop(true);
    }
}

void TDM::changeNoticePosted(const QVector<quint32>& counts)
{
    if (counts.size() != 2)
        return;
    const quint32 all = counts[0];
    const quint32 own = counts[1];
    if (!noticeBaseline_) {
        if (own == 0)
            return;
        noticeBaseline_ = true;
        noticeListening_ = true;
        emit ChangeNoticeStarted();
        return;
    }
    if (all == 0 && own == 0)
        return; // nothing posted: not a notice
    emit ChangeNoticed(all > own ? int(all - own) : 0);
}
