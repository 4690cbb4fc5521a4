/*
 * Keeps the rows of a cursor in a local buffer and lets callers walk, search and edit them one at
 * a time. readRow() takes rows from the cursor and fetchRows() stages them, then adds them to the
 * buffer between two signals. An edit lives in separate value buffers until post() hands it to
 * insertRow() or updateRow(), which refuse here and are meant for overriding. Moving to another
 * row first goes through checkBrowseMode(), which saves or drops the edit. Views learn of changes
 * through notify(), which holds signals back while controls are disabled. A transaction must be
 * set before opening.
 */
#include "dataaccess/Dataset.h"

#include "dataaccess/Connection.h"
#include "dataaccess/FbApi.h"
#include "dataaccess/Statement.h"
#include "dataaccess/Transaction.h"
#include "platform/Cp1251.h"

#include <QScopedValueRollback>

namespace dac {

namespace {

// Null equals only null, not zero or an empty text. Other values go through QVariant's comparison,
// so an int 5 matches a 64-bit 5, and values that cannot be compared count as different.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

} // namespace

Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::~Dataset()
{
    // Otherwise the transaction would keep a pointer to a destroyed dataset.
    if (transaction_)
        transaction_->removeDataset(this);
}

void Dataset::setTransaction(Transaction* t)
{
    if (transaction_)
        transaction_->removeDataset(this);
    transaction_ = t;
    // A closed dataset is not registered here; startBrowsing() does that when it opens.
    if (transaction_ && active())
        transaction_->addDataset(this);
}

void Dataset::setFieldDefs(std::vector<FieldDef> defs)
{
    // Takes effect at the next opening, when buildFields() reads the definitions.
    defs_ = std::move(defs);
}

// While controls are disabled the signal and its arguments are dropped and only a flag remains;
// enableControls() then makes the views reload everything.
template <typename Signal, typename... Args> void Dataset::notify(Signal s, Args... args)
{
    if (disabledCount_ > 0) {
        pendingReset_ = true;
        return;
    }
    (this->*s)(args...);
}

const RowFormat& Dataset::rowFormat() const
{
    if (!select_)
        throw DbError(QStringLiteral("Dataset \"%1\" is not open.").arg(objectName()));
    return select_->output();
}

// ---------------------------------------------------------------------------
// Opening and fetching

void Dataset::open()
{
    if (active())
        return;
    if (!transaction_)
        throw DbError(QStringLiteral("Dataset \"%1\" has no transaction.").arg(objectName()));
    // The cursor is opened before any member changes, so a statement that fails leaves the dataset
    // closed as it was.
    auto stmt = std::make_unique<Statement>(*transaction_, selectSql());
    stmt->openCursor(*transaction_, selectParams());
    startBrowsing(std::move(stmt), RowStore());
}

// Starts from a statement and rows obtained elsewhere. `owner` is held until close(), for whatever
// the statement needs to stay alive.
void Dataset::openPrepared(std::unique_ptr<Statement> select, RowStore rows,
                           std::shared_ptr<void> owner)
{
    if (!transaction_)
        throw DbError(QStringLiteral("Dataset \"%1\" has no transaction.").arg(objectName()));
    // Must come before the owner is stored, because close() resets selectOwner_.
    close();
    selectOwner_ = std::move(owner);
    startBrowsing(std::move(select), std::move(rows));
}

void Dataset::startBrowsing(std::unique_ptr<Statement> stmt, RowStore rows)
{
    notify(&Dataset::aboutToReset);
    select_ = std::move(stmt);
    buildFields();
    rows_ = std::move(rows);
    skipKeys_.clear();
    transaction_->addDataset(this);
    state_ = State::Browse;
    try {
        QByteArray first;
        // One row is read at once, so that an empty result is known right away; rows handed in by
        // openPrepared() make this needless.
        if (rows_.empty() && readRow(&first))
            rows_.append(first);
    } catch (...) {
        close();
        throw;
    }
    // The first row is current and bof is set from the start, while eof is set only for an empty
    // result, so a loop "while not eof" runs zero times on it.
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    notify(&Dataset::layoutReset);
    notify(&Dataset::stateChanged);
    if (afterOpen)
        afterOpen(*this);
    scrolled();
}

void Dataset::close()
{
    if (!active())
        return;
    notify(&Dataset::aboutToReset);
    // The statement goes before the owner it may depend on.
    select_.reset();
    selectOwner_.reset();
    rows_.clear();
    skipKeys_.clear();
    // An edit still in progress is dropped without being saved; callers who want it kept must post
    // first.
    editBuf_.clear();
    editChanged_.clear();
    modified_ = false;
    cur_ = -1;
    eof_ = bof_ = true;
    state_ = State::Inactive;
    if (transaction_)
        transaction_->removeDataset(this);
    notify(&Dataset::layoutReset);
    notify(&Dataset::stateChanged);
}

void Dataset::reopen()
{
    if (!active())
        return;
    close();
    open();
}

void Dataset::buildFields()
{
    const std::vector<Column>& cols = select_->output().columns();
    fields_.clear();
    // Maps each column to its field; a column that no definition names keeps a null.
    dataFields_.assign(cols.size(), nullptr);

    // An exact match is tried over all columns first, since quoted aliases may differ in case
    // alone; only then is case ignored.
    auto columnOf = [&](const QString& name) {
        for (std::size_t i = 0; i < cols.size(); ++i)
            if (cols[i].alias == name)
                return int(i);
        for (std::size_t i = 0; i < cols.size(); ++i)
            if (cols[i].alias.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    auto add = [&](const FieldDef& def, int column) {
        FieldType type = FieldType::String;
        int width = 0;
        if (column >= 0) {
            type = cols[std::size_t(column)].type;
            const Column& c = cols[std::size_t(column)];
            // The column length is in bytes: 200 bytes in a set of 4 bytes a character make a
            // width of 50. Other types get 0.
            width = type == FieldType::String ? int(c.length / fb::bytesPerChar(c.charset)) : 0;
        } else if (def.lookup && def.size > 0) {
            // A lookup field has no column to measure, so its width comes from the definition.
            width = def.size;
        }
        fields_.push_back(
            std::make_unique<Field>(this, int(fields_.size()), column, def, type, width));
        if (column >= 0)
            dataFields_[std::size_t(column)] = fields_.back().get();
    };

    // Without definitions each column becomes a field, in the order of the select.
    if (defs_.empty()) {
        for (std::size_t i = 0; i < cols.size(); ++i) {
            FieldDef def;
            def.name = cols[i].alias;
            add(def, int(i));
        }
        return;
    }
    for (const FieldDef& def : defs_) {
        // A lookup field gets column -1, which later code tests before touching the row or edit
        // buffers.
        const int column = def.lookup ? -1 : columnOf(def.name);
        if (!def.lookup && column < 0)
            throw DbError(
                QStringLiteral("Field \"%1\" not found in \"%2\".").arg(def.name, objectName()));
        add(def, column);
    }
}

// Gets the next row that the buffer does not hold yet. False means the end, and the cursor is then
// closed, which is also how canFetchMore() learns of it.
bool Dataset::readRow(QByteArray* row)
{
    if (!select_ || !select_->cursorOpen())
        return false;
    const int keyCol = keyColumn();
    while (select_->fetch(row)) {
        if (!skipKeys_.empty() && keyCol >= 0) {
            const auto it = skipKeys_.find(select_->output().value(*row, keyCol).toLongLong());
            if (it != skipKeys_.end()) {
                // Each key is passed over once and then forgotten, so the set shrinks as the
                // cursor catches up.
                skipKeys_.erase(it); // inserted here and already in the buffer
                continue;
            }
        }
        return true;
    }
    select_->closeCursor();
    skipKeys_.clear();
    return false;
}

int Dataset::fetchRows(int count)
{
    // Stored as read and counted once the views have been told (rows a
    // failed fetch left staged are dropped). A view that asks for more while
    // it is being told of the rows gets nothing: the staged rows stay as told.
    if (fetching_)
        return 0;
    // Restores the flag on every way out, also when a fetch throws; a flag left set would block
    // further fetching.
    const QScopedValueRollback<bool> fetching(fetching_, true);
    rows_.dropStaged();
    QByteArray row;
    while (rows_.staged() < count && readRow(&row))
        rows_.stage(row);
    const int fetched = rows_.staged();
    if (fetched == 0)
        return 0;
    // With 100 rows held and 20 staged, the views are told 100 to 119.
    const int first = recordCount();
    const int last = first + fetched - 1;
    notify(&Dataset::rowsAboutToBeFetched, first, last);
    rows_.commitStaged();
    // Rows arriving in an empty buffer give it a current row; no scroll is reported for that.
    if (cur_ < 0)
        cur_ = 0;
    notify(&Dataset::rowsFetched, first, last);
    return fetched;
}

// Leaves cur_ alone; the caller has to move it, as it may now point past the end.
void Dataset::removeRow(int row)
{
    notify(&Dataset::rowAboutToBeRemoved, row);
    rows_.remove(row);
    notify(&Dataset::rowRemoved, row);
}

bool Dataset::canFetchMore() const
{
    return select_ && select_->cursorOpen();
}

int Dataset::fetchMore(int count)
{
    return fetchRows(count);
}

qint64 Dataset::bufferBytes() const
{
    return rows_.bytes();
}

void Dataset::fetchAll()
{
    while (canFetchMore())
        fetchMore(1024);
}

// ---------------------------------------------------------------------------
// Fields

Field* Dataset::findField(const QString& name) const
{
    // Ignores case and returns null when there is no such field; fieldByName() throws instead.
    for (const auto& f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field* Dataset::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return f;
}

// A position or field out of range gives an invalid value, not an error, so an empty dataset can
// be asked too.
QVariant Dataset::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= recordCount() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    const Field& f = *fields_[std::size_t(fieldIndex)];
    if (f.isLookup()) {
        const FieldDef& d = f.definition();
        Field* key = findField(d.keyField);
        if (!key || !d.lookupDataset)
            return {};
        // The key is read through valueAt() as well, so on the row being edited a newly chosen key
        // shows its new result before it is saved.
        return d.lookupDataset->lookupValue(d.lookupKeyField, valueAt(row, key->index()),
                                            d.lookupResultField);
    }
    // The current row shows the unsaved values during an edit; other rows are decoded from their
    // stored bytes.
    if (row == cur_ && editing())
        return editBuf_[std::size_t(f.column_)];
    return select_->output().value(rows_.at(row), f.column_);
}

QVariant Dataset::fieldValue(const Field& f) const
{
    return valueAt(cur_, f.index());
}

int Dataset::storedTextLength(const Field& f) const
{
    // A row being inserted has nothing stored yet, and a lookup field never has. During an edit
    // the length is still that of the stored text, not of the typed one.
    if (f.column_ < 0 || state_ == State::Insert || cur_ < 0 || cur_ >= recordCount())
        return 0;
    return characterCount(select_->output().value(rows_.at(cur_), f.column_).toString());
}

QVariant Dataset::lookupValue(const QString& keyField, const QVariant& key,
                              const QString& resultField)
{
    if (!active() || key.isNull())
        return {};
    Field* k = findField(keyField);
    Field* r = findField(resultField);
    // A lookup field can be neither key nor result here, so lookups do not chain from dataset to
    // dataset.
    if (!k || !r || k->isLookup() || r->isLookup())
        return {};
    // The match may be on a row not yet fetched, so the whole result is read in first. The search
    // then runs from the top and the first match wins.
    fetchAll();
    const RowFormat& fmt = select_->output();
    for (int i = 0; i < recordCount(); ++i) {
        // The row being edited in the lookup dataset is matched by its unsaved key.
        const QVariant v = (i == cur_ && editing()) ? editBuf_[std::size_t(k->column_)]
                                                    : fmt.value(rows_.at(i), k->column_);
        if (sameValue(v, key))
            return valueAt(i, r->index());
    }
    return {};
}

void Dataset::setFieldValue(Field& f, const QVariant& v)
{
    if (f.isLookup())
        throw DbError(QStringLiteral("Field \"%1\" cannot be modified").arg(f.displayLabel()));
    if (!editing())
        throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    QVariant value = v;
    if (f.isText() && !v.isNull()) {
        QString text = v.toString();
        const int limit = f.acceptedLength();
        // Longer text is cut without an error: with a limit of 5, "abcdefg" becomes "abcde". A
        // limit of 0 means none.
        if (limit > 0 && characterCount(text) > limit)
            text = leftCharacters(text, limit);
        QString bad;
        // A database that stores Windows-1251 cannot hold other characters, so the text is refused
        // here, before the edit buffer is touched.
        if (!transaction_->connection()->storesUnicode() && !Cp1251::encode(text, &bad))
            throw characterRefused(f.displayLabel(), bad);
        value = text;
    }
    editBuf_[std::size_t(f.column_)] = value;
    // The flag is set even when the new value equals the old one; updateRow() gets these flags
    // along with the values.
    editChanged_[std::size_t(f.column_)] = true;
    modified_ = true;
    notify(&Dataset::rowChanged, cur_);
}

// ---------------------------------------------------------------------------
// Navigation

void Dataset::scrolled()
{
    notify(&Dataset::currentRowChanged, cur_);
    // Runs even while controls are disabled, unlike the signal above.
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::setCurrent(int row, bool notifyScroll)
{
    cur_ = row;
    if (notifyScroll)
        scrolled();
}

void Dataset::setRecNo(int row)
{
    if (!active())
        return;
    checkBrowseMode();
    // Fetches just enough to reach the row: with 10 rows held, row 12 asks for 3 more.
    if (row >= recordCount())
        fetchRows(row - recordCount() + 1);
    if (rows_.empty()) {
        eof_ = bof_ = true;
        return;
    }
    // A position outside the rows lands on the nearest one and sets the matching flag: with 10
    // rows in all, 15 gives row 9 with eof, and -1 gives row 0 with bof.
    const int target = qBound(0, row, recordCount() - 1);
    bof_ = row <= 0;
    eof_ = row >= recordCount();
    if (target != cur_)
        setCurrent(target, true);
}

void Dataset::first()
{
    setRecNo(0);
    bof_ = true;
}

void Dataset::last()
{
    if (!active())
        return;
    checkBrowseMode();
    fetchAll();
    setRecNo(recordCount() - 1);
    // setRecNo() sets eof only for a position past the end, so it is set here afterwards.
    eof_ = true;
}

void Dataset::next()
{
    if (!active())
        return;
    checkBrowseMode();
    // On the last row the position stays and only eof is set, so a loop "while not eof" handles
    // that row once and ends.
    if (cur_ + 1 >= recordCount() && fetchRows(1) == 0) {
        eof_ = true;
        return;
    }
    bof_ = false;
    eof_ = false;
    setCurrent(cur_ + 1, true);
}

void Dataset::prior()
{
    if (!active())
        return;
    checkBrowseMode();
    if (cur_ <= 0) {
        bof_ = true;
        return;
    }
    bof_ = eof_ = false;
    setCurrent(cur_ - 1, true);
}

// Searches from the first row, not from the current one, fetching as it goes. When nothing matches
// the current row stays, but an edit in progress has already been saved or dropped. An unknown
// field name throws.
bool Dataset::locate(const QString& fieldName, const QVariant& value)
{
    if (!active())
        return false;
    checkBrowseMode();
    Field* f = fieldByName(fieldName);
    for (int i = 0;; ++i) {
        if (i >= recordCount() && fetchRows(256) == 0)
            return false;
        if (sameValue(valueAt(i, f->index()), value)) {
            bof_ = eof_ = false;
            if (i != cur_)
                setCurrent(i, true);
            return true;
        }
    }
}

// ---------------------------------------------------------------------------
// Editing

void Dataset::setState(State s)
{
    if (state_ == s)
        return;
    state_ = s;
    notify(&Dataset::stateChanged);
}

void Dataset::edit()
{
    if (!active())
        throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                          .arg(objectName()));
    if (editing())
        return;
    // With no row to change, editing an empty dataset starts a new row.
    if (rows_.empty()) {
        insert();
        return;
    }
    const RowFormat& fmt = select_->output();
    editBuf_.assign(fmt.columns().size(), QVariant());
    for (std::size_t c = 0; c < editBuf_.size(); ++c)
        editBuf_[c] = fmt.value(rows_.at(cur_), int(c));
    editChanged_.assign(editBuf_.size(), false);
    // The values as first read; pendingEdit() carries them along, so a resumed edit can still be
    // checked against them.
    editOrig_ = editBuf_;
    modified_ = false;
    setState(State::Edit);
}

void Dataset::beginInsert(int position)
{
    const std::size_t columns = rowFormat().columns().size();
    notify(&Dataset::rowAboutToBeInserted, position);
    // An empty placeholder keeps the row numbers of the buffer and the views in step; its values
    // come from editBuf_.
    rows_.insert(position, {});
    editBuf_.assign(columns, QVariant());
    editChanged_.assign(columns, false);
    modified_ = false;
    cur_ = position;
    bof_ = eof_ = false;
    // Set before the signals, so a view that asks for the new row at once is answered from
    // editBuf_ and the empty placeholder is not decoded.
    state_ = State::Insert;
    notify(&Dataset::rowInserted, position);
    notify(&Dataset::stateChanged);
    try {
        // Defaults that the handler sets through setFieldValue() count as changes, so leaving the
        // row then posts it. If the handler throws, cancel() takes the placeholder out again.
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        cancel();
        throw;
    }
    notify(&Dataset::rowChanged, cur_);
    scrolled();
}

void Dataset::insert()
{
    if (!active())
        open();
    checkBrowseMode();
    // The new row goes before the current one, which moves down.
    beginInsert(cur_ < 0 ? 0 : cur_);
}

void Dataset::append()
{
    if (!active())
        open();
    checkBrowseMode();
    // After the rows fetched so far: a large table is not read to its end for
    // this, and the new row is not fetched again later.
    beginInsert(recordCount());
}

void Dataset::post()
{
    if (!editing())
        return;
    // Runs while the dataset is still in edit mode, so it can fill in fields, or throw to stop the
    // save with the edit intact.
    if (beforePost)
        beforePost(*this);
    // Copied after beforePost, so the copy includes what that handler filled in.
    const PendingEdit kept = pendingEdit();
    const bool inserting = state_ == State::Insert;
    QByteArray row;
    if (inserting) {
        row = insertRow(editBuf_);
        const int keyCol = keyColumn();
        // The open cursor may still deliver the row just inserted; its key is noted so that
        // readRow() passes over it and the row does not appear twice.
        if (keyCol >= 0 && canFetchMore() && !row.isEmpty())
            skipKeys_.insert(rowFormat().value(row, keyCol).toLongLong());
    } else {
        row = updateRow(rows_.at(cur_), editBuf_, editChanged_);
    }
    // Reached only when the database took the row: an exception from insertRow() or updateRow()
    // leaves the edit open to correct and post again.
    editBuf_.clear();
    editChanged_.clear();
    modified_ = false;
    state_ = State::Browse;
    if (row.isEmpty()) {
        // The database no longer shows the row (a trigger or another copy removed it).
        removeRow(cur_);
        // Removing the only row gives qMin(0, -1), that is -1 for no current row.
        cur_ = qMin(cur_, recordCount() - 1);
    } else {
        rows_.replace(cur_, row);
        notify(&Dataset::rowChanged, cur_);
    }
    notify(&Dataset::stateChanged);
    if (!afterPost)
        return;
    try {
        afterPost(*this);
    } catch (const DbError&) {
        // The connection went before the row was committed: the edit comes
        // back, so that it is saved again once the connection is restored.
        if (transaction_ && transaction_->connection()->lost() && !kept.values.empty()) {
            editBuf_ = kept.values;
            editChanged_ = kept.changed;
            editOrig_ = kept.original;
            modified_ = true;
            state_ = kept.state;
            notify(&Dataset::stateChanged);
        }
        throw;
    }
}

Dataset::PendingEdit Dataset::pendingEdit() const
{
    PendingEdit p;
    // Outside an edit the result has no values, and resumeEdit() does nothing for a Browse state.
    if (!editing())
        return p;
    p.state = state_;
    p.values = editBuf_;
    p.changed = editChanged_;
    p.original = editOrig_;
    return p;
}

std::vector<int> Dataset::changedFields() const
{
    std::vector<int> out;
    if (!editing())
        return out;
    for (const auto& f : fields_)
        if (f->column_ >= 0 && std::size_t(f->column_) < editChanged_.size() &&
            editChanged_[std::size_t(f->column_)])
            out.push_back(f->index_);
    return out;
}

void Dataset::resumeEdit(const PendingEdit& p)
{
    if (p.state == State::Browse)
        return;
    // An insert is taken up as a new row after those fetched, an edit on whichever row is current,
    // so the caller must first move to the right one.
    if (p.state == State::Insert)
        append();
    else
        edit();
    if (p.values.size() != editBuf_.size() || p.changed.size() != editBuf_.size())
        return; // the columns changed; nothing can be matched
    // Only the fields the user changed are laid over the row; the others keep what was just read
    // or the defaults of the new record.
    for (std::size_t c = 0; c < editBuf_.size(); ++c) {
        if (!p.changed[c])
            continue;
        editBuf_[c] = p.values[c];
        editChanged_[c] = true;
        modified_ = true;
    }
    if (p.state == State::Edit && p.original.size() == editBuf_.size())
        editOrig_ = p.original; // the save checks against what the card first read
    notify(&Dataset::rowChanged, cur_);
}

bool Dataset::resolveConflict(const std::vector<FieldConflict>& conflicts)
{
    // The handler's answer is passed back as it is. Without a handler the save stops with an
    // error, so nobody's values are overwritten unasked.
    if (onUpdateConflict)
        return onUpdateConflict(*this, conflicts);
    QStringList names;
    for (const FieldConflict& c : conflicts)
        names << c.label;
    throw DbError(QStringLiteral("Another user changed %1 after this record was read; nothing "
                                 "was saved.")
                      .arg(names.join(QStringLiteral(", "))));
}

void Dataset::cancel()
{
    if (!editing())
        return;
    const bool inserting = state_ == State::Insert;
    editBuf_.clear();
    editChanged_.clear();
    modified_ = false;
    // Leaves edit mode before any signal goes out, as valueAt() would otherwise read the emptied
    // edit buffer.
    state_ = State::Browse;
    if (inserting) {
        const int removed = cur_;
        removeRow(removed);
        // The next row takes the place of the removed one, or the last row if there is none:
        // removing row 4 of 0 to 4 makes row 3 current.
        cur_ = rows_.empty() ? -1 : qMin(removed, recordCount() - 1);
        notify(&Dataset::stateChanged);
        scrolled();
        return;
    }
    notify(&Dataset::rowChanged, cur_);
    notify(&Dataset::stateChanged);
}

void Dataset::refresh()
{
    if (!active())
        return;
    checkBrowseMode();
    const int keyCol = keyColumn();
    // Taken before reopening, because the row may come back at another position or not at all.
    const QVariant key =
        keyCol >= 0 && cur_ >= 0 ? select_->output().value(rows_.at(cur_), keyCol) : QVariant();
    const int row = cur_;
    reopen();
    // Without a key the old position is the best guess, and setRecNo() bounds it to the rows there
    // are.
    if (key.isNull()) {
        setRecNo(row);
        return;
    }
    for (int i = 0;; ++i) {
        // When the key is gone the whole result has been read and the first row stays current.
        if (i >= recordCount() && fetchRows(256) == 0)
            return;
        if (select_->output().value(rows_.at(i), keyCol) == key) {
            setRecNo(i);
            return;
        }
    }
}

void Dataset::rereadRows(const std::vector<int>& rows)
{
    for (int row : rows) {
        // The row being edited is skipped, so its stored copy does not change under the edit.
        if (row < 0 || row >= recordCount() || (editing() && row == cur_))
            continue;
        const QByteArray now = storedRow(rows_.at(row));
        // A row that cannot be read again keeps its old copy; it is not removed, so the row
        // numbers in the list stay valid.
        if (now.isEmpty())
            continue;
        rows_.replace(row, now);
        notify(&Dataset::rowChanged, row);
    }
}

void Dataset::checkBrowseMode()
{
    if (!editing())
        return;
    // If post() throws, the caller's move or reopening does not happen and the user stays on the
    // row with the edit.
    if (modified_)
        post();
    else
        cancel();
}

void Dataset::deleteRecord()
{
    if (!active() || rows_.empty())
        throw DbError(QStringLiteral("%1: Cannot perform this operation on an empty dataset")
                          .arg(objectName()));
    // A new row is not in the database yet, so dropping it from the buffer is enough.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    // The database comes first: if it refuses, the exception leaves the buffer and the position
    // untouched.
    deleteRow(rows_.at(cur_));
    const int removed = cur_;
    removeRow(removed);
    // After the last fetched row is deleted, the next one is fetched to take its place: with rows
    // 0 to 9, deleting 9 leads to a new row 9, or to row 8 at the end of the data.
    if (removed >= recordCount())
        fetchRows(1);
    cur_ = rows_.empty() ? -1 : qMin(removed, recordCount() - 1);
    eof_ = rows_.empty();
    if (afterDelete)
        afterDelete(*this);
    scrolled();
}

// The base dataset is read-only. An override returns the row as the database now holds it, or an
// empty array when it is no longer visible, which post() takes as removed.
QByteArray Dataset::insertRow(const std::vector<QVariant>&)
{
    throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

QByteArray Dataset::updateRow(const QByteArray&, const std::vector<QVariant>&,
                              const std::vector<bool>&)
{
    throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

void Dataset::deleteRow(const QByteArray&)
{
    throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

// ---------------------------------------------------------------------------

void Dataset::disableControls()
{
    // Calls nest: signals resume only after as many calls of enableControls().
    ++disabledCount_;
}

void Dataset::enableControls()
{
    // A call without a matching disableControls() is ignored, so the count cannot go below zero.
    if (disabledCount_ == 0 || --disabledCount_ > 0)
        return;
    // The held-back signals are not replayed; one full reset stands for them all, and it is sent
    // only if something was held back.
    if (pendingReset_) {
        pendingReset_ = false;
        emit aboutToReset();
        emit layoutReset();
        emit stateChanged();
        emit currentRowChanged(cur_);
    }
}

} // namespace dac
