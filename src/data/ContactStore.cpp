/*
 * Reads and writes MAIN along two paths. The dataset members work in main_, and their post and
 * delete handlers pass the commit and the journal row to journal_. The bulk reads, the merge and
 * Import open transactions of their own on connection_. describe() fills a cache of column facts,
 * from which Import builds its SQL; a new connection empties it. An import resolves a group, takes
 * a key and inserts, or updates by key, and finishes with commit(). In the merge and the import
 * the journal row follows the commit, so it never announces a change that was rolled back.
 */
#include "data/ContactStore.h"

#include "data/DMFields.h"
#include "data/DatasetSetup.h"
#include "data/GroupStore.h"
#include "data/Journal.h"
#include "dataaccess/Connection.h"
#include "dataaccess/Query.h"
#include "dataaccess/Statement.h"
#include "dataaccess/Transaction.h"

namespace {

const QStringList kReadOnly{QStringLiteral("read_committed"), QStringLiteral("read")};
// With rec_version a read gets the last committed version of a row that someone else is changing;
// with nowait a lock conflict is an error at once instead of a wait.
const QStringList kWrite{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                         QStringLiteral("nowait")};

const QString kMain = QStringLiteral("MAIN");
const QString kGroupName = MainCol::groupName();

QString col(MainCol::Id id)
{
    return MainCol::name(id);
}

// Calls `row` for every row of the open query, fetching as it goes.
void eachRow(dac::Query& q, int batch, const std::function<void(int)>& row)
{
    // Row r can be read once it is below recordCount(). With 4096 rows buffered, r = 4096 asks for
    // another batch, and the loop ends when no more can be fetched or the batch comes back empty.
    for (int r = 0;; ++r) {
        if (r >= q.recordCount() && (!q.canFetchMore() || q.fetchMore(batch) == 0))
            break;
        row(r);
    }
}

} // namespace

ContactStore::ContactStore(dac::Connection& connection, dac::Transaction& main, Journal& journal,
                           GroupStore& groups)
    : source(&table), connection_(connection), main_(main), journal_(journal), groups_(groups)
{
    DatasetSetup::table(table, "TabMain", "MAIN", MainCol::column(MainCol::NUM_MAIN).name, main,
                        DMFields::mainFields(&groups.table));
    DatasetSetup::query(labelLines, "IBQueryLables", main,
                        QStringLiteral("select snvl(job_zip2, '')||' '||snvl(job_city2, '')||' '||"
                                       "snvl(job_address2, '') as addr, snvl(job_post, '')||' '||"
                                       "snvl(job_org, '') as dolgn, snvl(fam, '')||' '||"
                                       "snvl(first_name, '')||' '||snvl(mid_name, '') as nam "
                                       "from main where marked=1"));
    DatasetSetup::query(
        labelLinesShort, "IBQueryLables2", main,
        QStringLiteral("select snvl(first_name, '')||' '||snvl(fam, '') nam, "
                       "snvl(job_org, '') as job_org, snvl(job_address2, '') as job_st, "
                       "snvl(job_zip2, '')||' '||snvl(job_city2, '') as cit "
                       "from main where marked=1"));
    DatasetSetup::query(unmarkAll, "IBQueryMarked0", main,
                        QStringLiteral("update main set marked = 0 where marked = 1"));
    DatasetSetup::query(exportRows, "IBQueryExport", main, QString());
    DatasetSetup::proc(keyProc, "SETMAINPRIMARYKEY", main);
    source.setObjectName(QStringLiteral("DSMain"));

    // The handlers capture this, so the store must stay at one address; its deleted copy
    // operations see to that.
    table.onNewRecord = [this](dac::Dataset& ds) { newRecord(ds); };
    table.afterPost = [this](dac::Dataset& ds) { afterPost(ds); };
    table.afterDelete = [this](dac::Dataset& ds) { afterDelete(ds); };
    // Another attachment may be to another database: its columns are read anew.
    QObject::connect(&connection, &dac::Connection::afterConnect, &table, [this] {
        // An empty columns_ is the sign on which describe() reads again, so the group name length
        // is reset along with it.
        columns_.clear();
        groupNameLength_ = 0;
    });
}

QString ContactStore::caption(const dac::Dataset& contacts)
{
    // While the first contact is being entered the dataset may count as empty and yet have a row
    // to name, hence the check for editing.
    if (!contacts.active() || (contacts.isEmpty() && !contacts.editing()))
        return {};
    // A column the dataset does not have gives an empty text, and simplified() turns a value of
    // blanks into an empty one, so neither leaves a stray space in the caption.
    auto text = [&contacts](MainCol::Id column) {
        const dac::Field* f = contacts.findField(MainCol::name(column));
        return f ? f->asString().simplified() : QString();
    };
    QStringList parts;
    for (MainCol::Id column : {MainCol::FAM, MainCol::FIRST_NAME, MainCol::MID_NAME}) {
        const QString part = text(column);
        if (!part.isEmpty())
            parts << part;
    }
    // "Smith", an empty first name and "Lee" give "Smith Lee"; the organisation is used only when
    // all three parts are empty.
    return parts.isEmpty() ? text(MainCol::JOB_ORG) : parts.join(QLatin1Char(' '));
}

void ContactStore::newRecord(dac::Dataset& ds)
{
    DatasetSetup::takeKey(ds, MainCol::column(MainCol::NUM_MAIN).name, keyProc);
    ds.fieldByName(col(MainCol::GR_NUM))->setValue(groups_.current);
}

void ContactStore::afterPost(dac::Dataset&)
{
    journal_.commitAndWrite(main_, kMain);
}

void ContactStore::afterDelete(dac::Dataset&)
{
    journal_.commitAndWrite(main_, kMain);
}

// Fills the cache on first use in a short transaction of its own, so main_ is not touched. Later
// calls return at once until a new connection clears columns_.
void ContactStore::describe()
{
    if (!columns_.empty())
        return;
    dac::Transaction tr(&connection_, kReadOnly, dac::Transaction::EndAction::Rollback);
    const auto describeTable = [&tr](const QString& tableName) {
        dac::Query q;
        q.setTransaction(&tr);
        // The condition is never true, so the server describes the columns without sending a row.
        q.sql = QStringLiteral("select * from %1 where 1 = 0").arg(tableName);
        q.open();
        std::vector<ColumnInfo> out;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const dac::Field* f = q.field(i);
            // Names are put in upper case here because they are later compared as they stand, as
            // with kGroupName below.
            out.push_back({f->fieldName().toUpper(), f->isText() ? f->size() : 0,
                           f->dataType() == dac::FieldType::Date});
        }
        q.close();
        return out;
    };
    columns_ = describeTable(kMain);
    for (const ColumnInfo& c : describeTable(QStringLiteral("GROUPS")))
        if (c.name == kGroupName)
            groupNameLength_ = c.length;
    tr.rollback();
}

bool ContactStore::storesUnicode()
{
    return connection_.storesUnicode();
}

// The reference is to the cache itself, so its contents change when the connection is made anew;
// copy what must outlast that.
const std::vector<ContactStore::ColumnInfo>& ContactStore::columns()
{
    describe();
    return columns_;
}

int ContactStore::groupNameLength()
{
    describe();
    return groupNameLength_;
}

namespace {

// The contact of a read row whose columns are `names`, in that order.
Contact contactAt(const dac::Query& q, int row, const QStringList& names)
{
    // Values are matched by position alone: names[f] must be the f-th column of the select list.
    // Both callers build the list from the same names they pass here.
    Contact c;
    for (int f = 0; f < names.size(); ++f)
        c.set(names[f], q.valueAt(row, f));
    return c;
}

} // namespace

std::vector<Contact> ContactStore::readAll(const std::vector<MainCol::Id>& columns)
{
    const QStringList names = MainCol::names(columns);
    dac::Transaction tr(&connection_, kWrite, dac::Transaction::EndAction::Commit);
    dac::Query q;
    q.setTransaction(&tr);
    q.sql = QStringLiteral("select %1 from MAIN order by %2")
                .arg(names.join(QStringLiteral(", ")), col(MainCol::NUM_MAIN));
    q.open();
    std::vector<Contact> out;
    eachRow(q, 4096, [&](int row) { out.push_back(contactAt(q, row, names)); });
    q.close();
    tr.commit();
    return out;
}

Contact ContactStore::load(int key)
{
    std::vector<MainCol::Id> all;
    for (const MainCol::Column& c : MainCol::kTable)
        all.push_back(c.id);
    const QStringList names = MainCol::names(all);
    dac::Transaction tr(&connection_, kWrite, dac::Transaction::EndAction::Commit);
    dac::Query q;
    q.setTransaction(&tr);
    q.sql = QStringLiteral("select %1 from MAIN where %2 = :key")
                .arg(names.join(QStringLiteral(", ")), col(MainCol::NUM_MAIN));
    q.params.setValue(QStringLiteral("key"), key);
    q.open();
    Contact c;
    // When no row has the key the callback never runs and c stays as constructed, which is the
    // empty result.
    eachRow(q, 1, [&](int row) { c = contactAt(q, row, names); });
    q.close();
    tr.commit();
    return c;
}

// Streams rows through a cursor and builds one contact at a time, so a long export does not hold
// the whole table. Group and keys can both be given; a contact must then satisfy both.
bool ContactStore::forEach(std::optional<int> group, const QSet<int>* keys,
                           const std::function<bool(Contact&&)>& each)
{
    dac::Transaction tr(&connection_, kReadOnly, dac::Transaction::EndAction::Rollback);
    const QString groupKey = col(MainCol::GR_NUM);
    // The left join keeps contacts whose group key is null or matches no group; their group name
    // comes out empty.
    QString sql = QStringLiteral("select m.*, g.%1 from MAIN m left join GROUPS g "
                                 "on g.%2 = m.%2")
                      .arg(kGroupName, groupKey);
    std::vector<QVariant> params;
    if (group) {
        sql += QStringLiteral(" where m.%1 = ?").arg(groupKey);
        params.push_back(*group);
    }
    sql += QStringLiteral(" order by m.%1, m.%2, m.%3")
               .arg(col(MainCol::FAM), col(MainCol::FIRST_NAME), col(MainCol::NUM_MAIN));
    dac::Statement stmt(tr, sql, false);
    const auto& columns = stmt.output().columns();
    // The key's position is looked up by name because m.* returns the columns in the table's own
    // order.
    int keyColumn = -1;
    QStringList names;
    for (int i = 0; i < int(columns.size()); ++i) {
        names << columns[std::size_t(i)].alias.toUpper();
        if (names.last() == col(MainCol::NUM_MAIN))
            keyColumn = i;
    }
    stmt.openCursor(tr, params);
    QByteArray row;
    while (stmt.fetch(&row)) {
        // Keys are tested here and not in the SQL, so a set of any size needs no long condition;
        // the test comes before the contact is filled, sparing that work for skipped rows.
        if (keys && !keys->contains(stmt.output().value(row, keyColumn).toInt()))
            continue;
        Contact c;
        for (int i = 0; i < names.size(); ++i) {
            const QVariant v = stmt.output().value(row, i);
            if (names[i] == kGroupName)
                c.group = v.toString();
            else
                c.set(names[i], v);
        }
        // The contact is moved to the callback, so c must not be used after this call.
        if (!each(std::move(c))) {
            stmt.closeCursor();
            return false;
        }
    }
    stmt.closeCursor();
    tr.rollback();
    return true;
}

// The update and the delete share one transaction: either the kept contact has the merged values
// and the other is gone, or both stay as they were.
void ContactStore::replace(int keptKey, const Contact& merged, int otherKey)
{
    dac::Transaction tr(&connection_, kWrite, dac::Transaction::EndAction::Rollback);
    try {
        dac::Query update;
        update.setTransaction(&tr);
        QStringList sets;
        for (const MainCol::Column& c : MainCol::kTable) {
            if (c.id == MainCol::NUM_MAIN)
                continue;
            const QString name = QLatin1String(c.name);
            // Each parameter bears its column's name, so FAM becomes "FAM = :FAM" and takes the
            // value set under that name. A column called KEY would clash with the parameter of the
            // where clause.
            sets << QStringLiteral("%1 = :%1").arg(name);
            update.params.setValue(name, merged.value(name));
        }
        update.sql = QStringLiteral("update MAIN set %1 where %2 = :key")
                         .arg(sets.join(QStringLiteral(", ")), col(MainCol::NUM_MAIN));
        update.params.setValue(QStringLiteral("key"), keptKey);
        update.execSQL();
        dac::Query remove;
        remove.setTransaction(&tr);
        remove.sql = QStringLiteral("delete from MAIN where %1 = :key").arg(col(MainCol::NUM_MAIN));
        remove.params.setValue(QStringLiteral("key"), otherKey);
        remove.execSQL();
        tr.commit();
    } catch (...) {
        // Execution and commit errors both arrive here. The transaction is ended if it is still
        // open, and the rethrow skips the journal row.
        if (tr.inTransaction())
            tr.rollback();
        throw;
    }
    journal_.write(kMain);
}

// The import's prepared statements, all bound to its transaction. Insert and update use positional
// marks, so their values must come in exactly the order in which the SQL was built.
struct ContactStore::Import::Statements
{
    Statements(dac::Transaction& tr, const QString& insertSql, const QString& updateSql)
        : groupKey(tr, QStringLiteral("execute procedure SETGROUPSPRIMARYKEY")),
          groupInsert(tr, QStringLiteral("insert into GROUPS (%1, PARENT_GROUP, %2) "
                                         "values (:key, 1, :name)")
                              .arg(col(MainCol::GR_NUM), kGroupName)),
          key(tr, QStringLiteral("execute procedure SETMAINPRIMARYKEY")),
          insert(tr, insertSql, false), update(tr, updateSql, false)
    {
    }
    dac::Statement groupKey;
    dac::Statement groupInsert;
    dac::Statement key;
    dac::Statement insert;
    dac::Statement update;
};

ContactStore::Import::Import(ContactStore& store) : store_(store)
{
    for (const ColumnInfo& c : store_.columns())
        // The key, the group (set from the group's name) and the mark are
        // set by the store itself.
        if (!MainCol::isOwn(c.name))
            names_ << c.name;
    tr_ = std::make_unique<dac::Transaction>(&store_.connection_, kWrite,
                                             dac::Transaction::EndAction::Rollback);
    // The groups by name; of two groups with one name the first is taken.
    {
        dac::Query q;
        q.setTransaction(tr_.get());
        q.sql = QStringLiteral("select %1, %2 from GROUPS").arg(col(MainCol::GR_NUM), kGroupName);
        q.open();
        eachRow(q, 1024, [&](int row) {
            // Lower case makes "Work" and "WORK" one group. The query has no order, so the first
            // of such duplicates is whichever the server returns first.
            const QString name = q.valueAt(row, 1).toString().toLower();
            if (!groups_.contains(name))
                groups_.insert(name, q.valueAt(row, 0).toInt());
        });
        q.close();
    }
    // With two columns A and B the values part is (?, ?, ?, ?): key, group, A, B.
    const QString insertSql =
        QStringLiteral("insert into MAIN (%1, %2, %3) values (?, ?, %4)")
            .arg(col(MainCol::NUM_MAIN), col(MainCol::GR_NUM), names_.join(QStringLiteral(", ")),
                 QStringList(names_.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    QStringList sets;
    for (const QString& n : names_)
        sets << n + QStringLiteral(" = ?");
    const QString updateSql = QStringLiteral("update MAIN set %1 where %2 = ?")
                                  .arg(sets.join(QStringLiteral(", ")), col(MainCol::NUM_MAIN));
    // The SQL has to be complete before this, as the statements are built from it; tr_ must exist
    // already and outlive them.
    st_ = std::make_unique<Statements>(*tr_, insertSql, updateSql);
    // Insert needs the key and the group besides the columns, update only the key. Both vectors
    // are sized once and refilled for each contact.
    params_.resize(std::size_t(names_.size() + 2));
    updateParams_.resize(std::size_t(names_.size() + 1));
}

ContactStore::Import::~Import()
{
    if (tr_->inTransaction())
        tr_->rollback();
}

int ContactStore::Import::group(const QString& name, int fallback)
{
    if (name.isEmpty())
        return fallback;
    const QString low = name.toLower();
    auto it = groups_.constFind(low);
    if (it != groups_.cend())
        return *it;
    QByteArray row;
    st_->groupKey.execute(*tr_, {}, &row);
    const int key = st_->groupKey.output().value(row, 0).toInt();
    st_->groupInsert.execute(*tr_, {key, name});
    // Remembering the new group lets the next contact with that name, in whatever letter case,
    // reuse the key instead of creating a second group.
    groups_.insert(low, key);
    return key;
}

int ContactStore::Import::newKey()
{
    QByteArray row;
    st_->key.execute(*tr_, {}, &row);
    return st_->key.output().value(row, 0).toInt();
}

void ContactStore::Import::insert(int key, int group, const Contact& contact)
{
    // Slots 0 and 1 are the key and the group, so names_[0] goes to slot 2.
    params_[0] = key;
    params_[1] = group;
    for (int i = 0; i < names_.size(); ++i)
        params_[std::size_t(i + 2)] = contact.value(names_[i]);
    st_->insert.execute(*tr_, params_);
}

void ContactStore::Import::update(int key, const Contact& contact)
{
    for (int i = 0; i < names_.size(); ++i)
        updateParams_[std::size_t(i)] = contact.value(names_[i]);
    // The key goes last because its mark stands in the where clause, after those of the set list.
    updateParams_.back() = key;
    st_->update.execute(*tr_, updateParams_);
}

void ContactStore::Import::commit()
{
    // If the commit throws, committed_ stays false and no journal row is written.
    tr_->commit();
    committed_ = true;
    store_.journal_.write(kMain);
}

void ContactStore::Import::rollback()
{
    // The check lets this be called after commit() or a second time without effect.
    if (tr_->inTransaction())
        tr_->rollback();
}
