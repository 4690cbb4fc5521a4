/*
 * Drives backups and restores through Firebird's service manager and reads what they print. A call
 * builds a parameter block with Spb, hands it to the attached service, and then polls for output
 * until the service ends. The order is attach, start, wait, detach; runBackup and runRestore go
 * through it with a Service of their own. RestoreOutput is separate from the attachment: it is fed
 * the printed lines one at a time and keeps row counts and an end mark.
 */
#include "dataaccess/Service.h"

#include "dataaccess/FbApi.h"

#include <QByteArray>
#include <QRegularExpression>

#include <vector>

using namespace Firebird;

namespace dac {

namespace {

// How long one read of the output may wait before it returns empty, so that
// the caller gets a chance to repaint, in seconds.
constexpr int kReadTimeoutSeconds = 1;

// Owns one parameter block builder and frees it with dispose(). The kind given at construction
// must match the use of the block, attaching or starting.
class Spb
{
public:
    explicit Spb(unsigned kind)
    {
        b_ = fb::call([&](ThrowStatusWrapper* st) {
            return fb::util()->getXpbBuilder(st, kind, nullptr, 0);
        });
    }
    ~Spb() { b_->dispose(); }
    Spb(const Spb&) = delete;
    Spb& operator=(const Spb&) = delete;

    void tag(unsigned char t)
    {
        fb::call([&](ThrowStatusWrapper* st) { b_->insertTag(st, t); });
    }
    void text(unsigned char t, const QString& value)
    {
        // Held in a local so that the pointer passed below stays valid during the call.
        const QByteArray bytes = value.toUtf8();
        fb::call([&](ThrowStatusWrapper* st) { b_->insertString(st, t, bytes.constData()); });
    }
    void number(unsigned char t, int value)
    {
        fb::call([&](ThrowStatusWrapper* st) { b_->insertInt(st, t, value); });
    }
    // Copies the finished block, so the result may outlive the builder.
    QByteArray bytes()
    {
        return fb::call([&](ThrowStatusWrapper* st) {
            return QByteArray(reinterpret_cast<const char*>(b_->getBuffer(st)),
                              int(b_->getBufferLength(st)));
        });
    }

private:
    IXpbBuilder* b_ = nullptr;
};

// Reads two bytes, low one first, whatever the machine's own order: 0x2C 0x01 gives 44 + 256 =
// 300.
unsigned littleEndian16(const unsigned char* p)
{
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

} // namespace

Service::~Service()
{
    // An exception must not leave a destructor, since that would end the program.
    try {
        detach();
    } catch (const DbError&) {
        // Nothing can be reported while the owner is going away.
    }
}

// Adds the colon only where it is lacking: "db1" and "db1:" both give "db1:service_mgr".
QString Service::managerName(const QString& server)
{
    if (server.isEmpty())
        return QStringLiteral("service_mgr");
    return server.endsWith(QLatin1Char(':')) ? server + QStringLiteral("service_mgr")
                                             : server + QStringLiteral(":service_mgr");
}

void Service::attach(const QString& server, const QString& user, const QString& password)
{
    // An attachment still held is given up first, since service_ is overwritten below. If
    // attaching then fails, the object is left detached.
    detach();
    Spb spb(IXpbBuilder::SPB_ATTACH);
    // Declares the strings of the block to be UTF-8, which is how Spb::text() encodes them.
    spb.tag(isc_spb_utf8_filename);
    // An empty user or password is left out of the block, not sent as an empty string.
    if (!user.isEmpty())
        spb.text(isc_spb_user_name, user);
    if (!password.isEmpty())
        spb.text(isc_spb_password, password);
    const QByteArray block = spb.bytes();
    const QByteArray name = managerName(server).toUtf8();
    service_ = fb::call([&](ThrowStatusWrapper* st) {
        return fb::provider()->attachServiceManager(
            st, name.constData(), unsigned(block.size()),
            reinterpret_cast<const unsigned char*>(block.constData()));
    });
}

void Service::detach()
{
    if (!service_)
        return;
    // The member is cleared before the call, so even a failed detach leaves the object detached
    // and the destructor does not try again.
    IService* s = service_;
    service_ = nullptr;
    try {
        fb::call([&](ThrowStatusWrapper* st) { s->detach(st); });
    } catch (const DbError&) {
        // A successful detach releases the interface itself; after a failed one it has to be
        // released here.
        s->release();
        throw;
    }
}

// Returns once the service has been started, not when its work is done; waitForEnd() follows it
// through and reports a later failure.
void Service::start(const QByteArray& spb)
{
    if (!service_)
        throw DbError(QStringLiteral("The service manager is not attached."));
    fb::call([&](ThrowStatusWrapper* st) {
        service_->start(st, unsigned(spb.size()),
                        reinterpret_cast<const unsigned char*>(spb.constData()));
    });
}

void Service::startBackup(const Backup& b)
{
    Spb spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_backup);
    spb.text(isc_spb_dbname, b.database);
    spb.text(isc_spb_bkp_file, b.backupFile);
    if (b.verbose)
        spb.tag(isc_spb_verbose);
    spb.number(isc_spb_options, 0);
    start(spb.bytes());
}

void Service::startRestore(const Restore& r)
{
    Spb spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_restore);
    spb.text(isc_spb_bkp_file, r.backupFile);
    spb.text(isc_spb_dbname, r.database);
    if (r.verbose)
        spb.tag(isc_spb_verbose);
    // Replace and create are alternatives, so exactly one of them goes into the bit set; the space
    // option is added on top.
    int options = r.replace ? isc_spb_res_replace : isc_spb_res_create;
    if (r.useAllSpace)
        options |= isc_spb_res_use_all_space;
    spb.number(isc_spb_options, options);
    spb.number(isc_spb_res_page_size, r.pageSize);
    spb.number(isc_spb_res_buffers, r.buffers);
    start(spb.bytes());
}

// Polls in a loop, each query answering with a line, with a sign that the service is still
// working, or with neither, which means it has ended. An empty `output` is allowed: the lines are
// then read and dropped, and errors still surface.
void Service::waitForEnd(const Output& output)
{
    if (!service_)
        throw DbError(QStringLiteral("The service manager is not attached."));
    // The request: wait at most a second for a line, then answer empty.
    const unsigned char send[] = {isc_info_svc_timeout, 4, 0, kReadTimeoutSeconds, 0, 0, 0};
    // The request above is a tag, a two-byte length of 4 and a four-byte value of 1, both low byte
    // first.
    const unsigned char receive[] = {isc_info_svc_line};
    std::vector<unsigned char> buffer(32 * 1024);
    for (;;) {
        // A service that failed reports its error here, after its last line.
        fb::call([&](ThrowStatusWrapper* st) {
            service_->query(st, sizeof send, send, sizeof receive, receive, unsigned(buffer.size()),
                            buffer.data());
        });
        const unsigned char* p = buffer.data();
        const unsigned char* end = p + buffer.size();
        QString line;
        bool gotLine = false;
        bool waiting = false;
        while (p < end && *p != isc_info_end) {
            const unsigned char item = *p++;
            if (item == isc_info_svc_line && p + 2 <= end) {
                const unsigned length = littleEndian16(p);
                p += 2;
                // A length that points past the buffer ends the parsing before any text is read.
                if (p + length > end)
                    break;
                line = QString::fromUtf8(reinterpret_cast<const char*>(p), int(length));
                // An empty line is no output in itself; whether it means a pause or the end
                // depends on the timeout items.
                gotLine = length > 0;
                p += length;
            } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
                waiting = true;
            } else if (item == isc_info_truncated) {
                gotLine = true; // the rest comes with the next read
            } else {
                // The size of an unknown item is not known either, so nothing after it can be
                // read.
                break;
            }
        }
        // A line counts before a wait: an answer holding both passes the line on and asks again.
        if (gotLine) {
            if (output)
                output(line);
        } else if (waiting) {
            if (output)
                output(QString());
        } else {
            return; // an empty line without a wait: the service has ended
        }
    }
}

void Service::runBackup(const QString& server, const QString& user, const QString& password,
                        const Backup& b, const Output& output)
{
    Service s;
    s.attach(server, user, password);
    s.startBackup(b);
    s.waitForEnd(output);
    // Detaching explicitly lets an error of it reach the caller, which the destructor would
    // swallow. When a step above throws, the destructor detaches.
    s.detach();
}

void Service::runRestore(const QString& server, const QString& user, const QString& password,
                         const Restore& r, const Output& output)
{
    Service s;
    s.attach(server, user, password);
    s.startRestore(r);
    s.waitForEnd(output);
    s.detach();
}

// Keeps the current table between calls, because the count comes on a later line than the name.
// The lines must therefore arrive in the order they were printed.
void RestoreOutput::take(const QString& line)
{
    // The lines of gbak, each behind "gbak:" as the service passes them on.
    static const QRegularExpression tableData(
        QStringLiteral("^(?:gbak:)?\\s*restoring data for table (.+?)\\s*$"));
    static const QRegularExpression restored(
        QStringLiteral("^(?:gbak:)?\\s*(\\d+) records restored\\s*$"));
    if (const auto m = tableData.match(line); m.hasMatch()) {
        table_ = m.captured(1);
        // Entered with 0 at once, so a table whose count never arrives still shows up in rows().
        rows_.insert(table_, 0);
    } else if (const auto n = restored.match(line); n.hasMatch()) {
        // Counted every 10,000 rows and once more at the table's end.
        if (!table_.isEmpty())
            rows_.insert(table_, n.captured(1).toLongLong());
    } else if (line.contains(QLatin1String("finishing, closing, and going home"))) {
        reachedEnd_ = true;
    }
}

} // namespace dac
