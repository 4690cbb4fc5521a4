/*
 * Rebuilds a database as a new one made by the schema code, with its text in Unicode, and puts
 * that in the old one's place. run() hands over to Run::convert(), which keeps a fixed order: make
 * the new database beside the old, copy(), check(), and only then drop the old. copy() stores the
 * table plan and the row total that check() reads, so a check has to follow its copy. A local file
 * is then renamed, while on a server the copy and the check run a second time into the old path.
 * Refusals and differences leave as dac::DbError.
 */
#include "data/UnicodeConversion.h"

#include "data/Schema.h"
#include "dataaccess/Connection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Field.h"
#include "dataaccess/Query.h"
#include "dataaccess/Table.h"
#include "dataaccess/TableCopy.h"
#include "dataaccess/Transaction.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace UnicodeConversion {

namespace {

// Snapshot isolation: the queries of one transaction see the same committed state, so a row count
// and the rows read after it agree even if others write meanwhile.
const QStringList kSnapshot{QStringLiteral("read"), QStringLiteral("concurrency"),
                            QStringLiteral("nowait")};
const QStringList kWriting{QStringLiteral("write"), QStringLiteral("concurrency"),
                           QStringLiteral("nowait")};

// The suffix of the new database while it is made beside the old one.
const QString kNewSuffix = QStringLiteral(".unicode");

std::unique_ptr<dac::Connection> attach(const Target& target, const QString& path)
{
    auto c = std::make_unique<dac::Connection>();
    c->databaseName = target.server + path;
    c->params = QStringList{QStringLiteral("user_name=") + target.user,
                            QStringLiteral("password=") + target.password};
    c->open();
    return c;
}

// Gives the first field of every row. SQL that takes a parameter must call it :p; an invalid
// QVariant means that it takes none.
QList<QVariant> column(dac::Transaction& t, const QString& sql, const QVariant& param = {})
{
    dac::Query q;
    q.setTransaction(&t);
    q.sql = sql;
    if (param.isValid())
        q.params.setValue(QStringLiteral("p"), param);
    q.open();
    QList<QVariant> out;
    for (; !q.eof(); q.next())
        out << q.field(0)->value();
    return out;
}

QStringList names(dac::Transaction& t, const QString& sql, const QString& param = {})
{
    QStringList out;
    for (const QVariant& v : column(t, sql, param.isEmpty() ? QVariant() : QVariant(param)))
        out << v.toString();
    return out;
}

QStringList tables(dac::Transaction& t)
{
    return names(t, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                   "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                   "ORDER BY 1"));
}

QStringList columns(dac::Transaction& t, const QString& table)
{
    return names(t,
                 QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                "RDB$RELATION_NAME = :p ORDER BY RDB$FIELD_POSITION"),
                 table);
}

// The primary key's columns, else every column: one order both databases share.
QStringList keyOrder(dac::Transaction& t, const QString& table, const QStringList& all)
{
    // The columns come in the order of the key, not of the table: a key on (B, A) gives B, A.
    const QStringList key = names(
        t,
        QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c "
                       "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                       "WHERE c.RDB$RELATION_NAME = :p AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "ORDER BY s.RDB$FIELD_POSITION"),
        table);
    return key.isEmpty() ? all : key;
}

QStringList sequences(dac::Transaction& t)
{
    return names(t, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE "
                                   "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
}

qint64 sequenceValue(dac::Transaction& t, const QString& name)
{
    // GEN_ID with a step of 0 reads the sequence without advancing it.
    return column(
               t,
               QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(dac::quoteName(name)))
        .value(0)
        .toLongLong();
}

// The indexes that no constraint owns: switched off while the rows go in and
// built once at the end, which is much faster than row by row.
QStringList plainIndexes(dac::Transaction& t)
{
    return names(t, QStringLiteral("SELECT TRIM(i.RDB$INDEX_NAME) FROM RDB$INDICES i WHERE "
                                   "COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 "
                                   "FROM RDB$RELATION_CONSTRAINTS c WHERE c.RDB$INDEX_NAME = "
                                   "i.RDB$INDEX_NAME) ORDER BY 1"));
}

qint64 rowCount(dac::Transaction& t, const QString& table)
{
    return column(t, QStringLiteral("SELECT COUNT(*) FROM %1").arg(dac::quoteName(table)))
        .value(0)
        .toLongLong();
}

class Run
{
public:
    Run(const Target& target, const Progress& progress, bool* cancelled)
        : target_(target), progress_(progress), cancelled_(cancelled)
    {
    }

    void convert();

private:
    // The tables to copy, with their columns and order, as the new database
    // has them; refuses when the old one holds a table or column it lacks.
    std::vector<dac::TableRows> plan(dac::Transaction& from, dac::Transaction& to);
    void copy(dac::Connection& from, dac::Connection& to, Step step);
    void check(dac::Connection& from, dac::Connection& to, Step step);
    void makeNew(const QString& path);
    void drop(const QString& path);
    bool report(Step step, qint64 done, qint64 total);
    dac::RowProgress rows(Step step, qint64 before, qint64 total);

    const Target& target_;
    const Progress& progress_;
    bool* cancelled_;
    std::vector<dac::TableRows> tables_;
    qint64 totalRows_ = 0;
};

bool Run::report(Step step, qint64 done, qint64 total)
{
    // Without a callback the work goes on. A callback that returns false is the cancel: the
    // caller's flag is set, and the false is handed on to whoever reported.
    if (!progress_ || progress_(step, done, total))
        return true;
    if (cancelled_)
        *cancelled_ = true;
    return false;
}

dac::RowProgress Run::rows(Step step, qint64 before, qint64 total)
{
    // Turns a count within one table into one over all of them: with 10 rows in the earlier tables
    // and 15 in total, 3 rows done are reported as 13 of 15.
    return [this, step, before, total](qint64 done) { return report(step, before + done, total); };
}

std::vector<dac::TableRows> Run::plan(dac::Transaction& from, dac::Transaction& to)
{
    // Names are gathered from all tables before anything is refused, so the message lists every
    // one, a column as TABLE.COLUMN. copy() calls this before it deletes or copies a row.
    const QStringList known = tables(to);
    QStringList unknown;
    for (const QString& t : tables(from))
        if (!known.contains(t))
            unknown << t;
    std::vector<dac::TableRows> out;
    for (const QString& table : known) {
        const QStringList cols = columns(to, table);
        for (const QString& c : columns(from, table))
            if (!cols.contains(c))
                unknown << table + QLatin1Char('.') + c;
        out.push_back({table, cols, keyOrder(to, table, cols)});
    }
    if (!unknown.isEmpty())
        throw dac::DbError(QStringLiteral("The database holds what the program does not know "
                                          "and could not convert it without loss: %1.")
                               .arg(unknown.join(QStringLiteral(", "))));
    return out;
}

void Run::copy(dac::Connection& from, dac::Connection& to, Step step)
{
    dac::Transaction read(&from, kSnapshot, dac::Transaction::EndAction::Rollback);
    dac::Transaction write(&to, kWriting, dac::Transaction::EndAction::Rollback);
    tables_ = plan(read, write);
    // The same Run copies twice for a server's database, so the total starts again from 0.
    totalRows_ = 0;
    for (const dac::TableRows& t : tables_)
        totalRows_ += rowCount(read, t.table);

    // The new database starts empty of rows: the script's own (the built-in
    // groups) come over with the rest.
    for (const dac::TableRows& t : tables_)
        to.executeImmediate(QStringLiteral("DELETE FROM %1").arg(dac::quoteName(t.table)), &write);
    const QStringList indexes = plainIndexes(write);
    for (const QString& i : indexes)
        to.executeImmediate(QStringLiteral("ALTER INDEX %1 INACTIVE").arg(dac::quoteName(i)),
                            &write);
    // Structure changes take effect at the commit, so the indexes are off before the first row
    // arrives.
    write.commit();

    qint64 done = 0;
    for (const dac::TableRows& t : tables_)
        done += dac::copyRows(read, write, t, rows(step, done, totalRows_));
    // Sequence values are not rows and are carried over apart; a sequence that only the new
    // database has keeps the value it was created with.
    for (const QString& s : sequences(write))
        if (sequences(read).contains(s))
            to.executeImmediate(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2")
                                    .arg(dac::quoteName(s))
                                    .arg(sequenceValue(read, s)),
                                &write);
    write.commit();
    read.rollback();

    for (int i = 0; i < indexes.size(); ++i) {
        // The rows are all in, so progress stands at the total; the call is there for the cancel,
        // which can come between two indexes but not within one.
        if (!report(step, totalRows_, totalRows_))
            throw dac::DbError(QStringLiteral("Cancelled."));
        to.executeImmediate(QStringLiteral("ALTER INDEX %1 ACTIVE").arg(dac::quoteName(indexes[i])),
                            &write);
        // An index is built when its activation commits, so a commit for each one splits the long
        // work into steps.
        write.commit();
    }
}

void Run::check(dac::Connection& from, dac::Connection& to, Step step)
{
    // Both snapshots begin after copy() has committed, so the comparison reads what the new
    // database really stored, not what was sent to it.
    dac::Transaction a(&from, kSnapshot, dac::Transaction::EndAction::Rollback);
    dac::Transaction b(&to, kSnapshot, dac::Transaction::EndAction::Rollback);
    qint64 done = 0;
    for (const dac::TableRows& t : tables_) {
        const QString difference = dac::compareRows(a, b, t, rows(step, done, totalRows_));
        if (!difference.isEmpty())
            throw dac::DbError(
                QStringLiteral("The converted copy differs from the database: %1").arg(difference));
        done += rowCount(a, t.table);
    }
    for (const QString& s : sequences(b))
        if (sequences(a).contains(s) && sequenceValue(a, s) != sequenceValue(b, s))
            throw dac::DbError(
                QStringLiteral("The converted copy differs from the database: sequence %1.")
                    .arg(s));
}

void Run::makeNew(const QString& path)
{
    // A leftover of an earlier run that stopped half-way goes first.
    if (target_.server.isEmpty())
        QFile::remove(path);
    else
        try {
            // A server's file is out of QFile's reach, so a leftover is dropped through an
            // attachment. When there is none to attach to, the error is ignored and the creation
            // goes ahead.
            drop(path);
        } catch (const dac::DbError&) {
        }
    Schema::createDatabase(target_.server + path, target_.user, target_.password);
}

void Run::drop(const QString& path)
{
    attach(target_, path)->dropDatabase();
}

void Run::convert()
{
    const QString path = target_.path;
    // For "db/phones.gdb" this is "db/phones.gdb.unicode": the same folder, so a local conversion
    // can end with a mere rename.
    const QString beside = path + kNewSuffix;
    {
        // The enclosing block ends this attachment's life before the file is renamed.
        const std::unique_ptr<dac::Connection> old = attach(target_, path);
        if (old->storesUnicode())
            throw dac::DbError(QStringLiteral("The database stores Unicode text already."));
        if (const int others = otherAttachments(*old); others > 0)
            throw dac::DbError(QStringLiteral("Another copy of the program has the database "
                                              "open (%1 attachments). Close it and try again.")
                                   .arg(others));
        report(Step::Copy, 0, 0);
        makeNew(beside);
        try {
            const std::unique_ptr<dac::Connection> copy = attach(target_, beside);
            this->copy(*old, *copy, Step::Copy);
            check(*old, *copy, Step::Check);
            // Counted again because the copy was read from a snapshot: what another attachment
            // committed since would be in the old database only, and lost with it.
            if (otherAttachments(*old) > 0)
                throw dac::DbError(QStringLiteral("Another copy of the program opened the "
                                                  "database meanwhile. Close it and try again."));
            copy->close();
            // The old database goes only now; the server refuses while anybody
            // else has it open.
            old->dropDatabase();
        } catch (...) {
            // Leaving the try block has already destroyed the copy's connection, so the new
            // database can be dropped through an attachment of its own. An error in this tidying
            // is caught, so that the first error is the one passed on.
            try {
                drop(beside);
            } catch (const dac::DbError&) {
                QFile::remove(beside);
            }
            throw;
        }
    }
    if (target_.server.isEmpty()) {
        // QFile::rename() does not overwrite an existing file, so this counts on the old database
        // being gone.
        if (!QFile::rename(beside, path))
            throw dac::DbError(
                QStringLiteral("The converted database could not be renamed from %1 to %2.")
                    .arg(beside, path));
        return;
    }
    // A server's files cannot be renamed: the checked copy is copied once more
    // into the old database's place, and goes once that copy is checked too.
    try {
        // From here the database beside is the only one that holds the data, so it is dropped
        // last, after the fresh one has passed check() and is closed.
        Schema::createDatabase(target_.server + path, target_.user, target_.password);
        const std::unique_ptr<dac::Connection> copy = attach(target_, beside);
        const std::unique_ptr<dac::Connection> fresh = attach(target_, path);
        this->copy(*copy, *fresh, Step::Place);
        check(*copy, *fresh, Step::Place);
        fresh->close();
        copy->dropDatabase();
    } catch (const dac::DbError& e) {
        // The text gains the place where the data still is; the error codes are passed on
        // unchanged.
        throw dac::DbError(e.text() + QStringLiteral("\nThe converted database is kept as %1.")
                                          .arg(target_.server + beside),
                           e.codes());
    }
}

} // namespace

// Counts everybody but this one attachment, the program's own other connections included, so those
// must be closed before a conversion.
int otherAttachments(dac::Connection& connection)
{
    // Firebird freezes the MON$ tables at their first reading in a transaction; a new transaction
    // for each call shows who is attached now.
    dac::Transaction t(&connection, kSnapshot, dac::Transaction::EndAction::Rollback);
    return column(t, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE "
                                    "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                                    "COALESCE(MON$SYSTEM_FLAG, 0) = 0"))
        .value(0)
        .toInt();
}

void run(const Target& target, const Progress& progress, bool* cancelled)
{
    // Cleared first, so that true afterwards means a cancel in this run; the pointer may be null.
    if (cancelled)
        *cancelled = false;
    Run(target, progress, cancelled).convert();
}

} // namespace UnicodeConversion
