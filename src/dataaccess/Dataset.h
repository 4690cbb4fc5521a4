#pragma once

#include "dataaccess/Field.h"
#include "dataaccess/RowStore.h"

#include <QByteArray>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace dac {

class RowFormat;
class Statement;
class Transaction;

// A field another copy changed between this copy's reading of a row and its
// save: the value stored now and the value being saved.
struct FieldConflict
{
    int field = -1; // the field's index
    QString label;
    QVariant theirs;
    QVariant mine;
};

// Rows of one SELECT, fetched from the server as they are needed, with a
// current row, edit and insert states and events. The base of tables and
// queries.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };
    using Handler = std::function<void(Dataset&)>;
    // Answers whether the values being saved replace the other copy's (true)
    // or the other copy's values stay for those fields (false).
    using ConflictHandler = std::function<bool(Dataset&, const std::vector<FieldConflict>&)>;

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    Transaction* transaction() const { return transaction_; }
    void setTransaction(Transaction* t);

    // Declared fields; without them the dataset takes the columns of its SELECT.
    void setFieldDefs(std::vector<FieldDef> defs);
    const std::vector<FieldDef>& fieldDefs() const { return defs_; }

    void open();
    void close();
    bool active() const { return state_ != State::Inactive; }
    void setActive(bool a) { a ? open() : close(); }
    State state() const { return state_; }
    bool editing() const { return state_ == State::Edit || state_ == State::Insert; }

    int fieldCount() const { return int(fields_.size()); }
    Field* field(int i) const { return fields_.at(std::size_t(i)).get(); }
    Field* findField(const QString& name) const;
    Field* fieldByName(const QString& name) const; // throws DbError when missing

    // Rows fetched so far, and fetching more.
    int recordCount() const { return int(rows_.size()); }
    bool canFetchMore() const;
    int fetchMore(int count);
    void fetchAll();
    bool isEmpty() const { return rows_.empty(); }
    // Bytes the fetched rows take in the buffer (their packed contents).
    qint64 bufferBytes() const;

    // The current row: -1 when the dataset is empty or closed.
    int recNo() const { return cur_; }
    void setRecNo(int row);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void last();
    void next();
    void prior();
    // Makes the first row whose field equals `value` current; false when none.
    bool locate(const QString& fieldName, const QVariant& value);
    // The value of any fetched row; the current row shows its pending edits.
    QVariant valueAt(int row, int fieldIndex) const;
    // The lookup: the `resultField` of the first row whose `keyField` equals `key`.
    QVariant lookupValue(const QString& keyField, const QVariant& key, const QString& resultField);

    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Reads the rows again, staying on the same row where it still exists.
    void refresh();
    // Reads the given fetched rows again as the database holds them now,
    // after a statement of this program's own changed them; a row being
    // edited or no longer there stays as it is.
    void rereadRows(const std::vector<int>& rows);
    // Posts pending changes, or cancels an untouched insert.
    void checkBrowseMode();
    bool modified() const { return modified_; }

    // An edit or insert in progress, kept across closing and opening again
    // (a lost connection): the values typed and those the row had when read.
    struct PendingEdit
    {
        State state = State::Browse;
        std::vector<QVariant> values;
        std::vector<bool> changed;
        std::vector<QVariant> original;
    };
    PendingEdit pendingEdit() const;
    // The fields (by index) the edit or insert in progress has set.
    std::vector<int> changedFields() const;
    // Goes into the same state again on the current row (or a new one) with
    // the kept values.
    void resumeEdit(const PendingEdit& pending);

    // Reading on another thread: the SELECT and parameters the dataset runs
    // now, and taking in their result, read there on an attachment of its own:
    // the statement with its cursor (open or read to its end), the rows
    // already read from it, and what keeps that attachment (let go after the
    // statement when the dataset closes). The dataset reopens on it as open()
    // would.
    QString readSql() const { return selectSql(); }
    std::vector<QVariant> readParams() const { return selectParams(); }
    void openPrepared(std::unique_ptr<Statement> select, RowStore rows,
                      std::shared_ptr<void> owner);

    // A scan the bound windows do not show: no view signal is sent until the
    // last enableControls(), which resets the views once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabledCount_ > 0; }

    // Events. A handler may throw; the error goes to the command that caused it.
    Handler onNewRecord;
    Handler beforePost;
    Handler afterPost;
    Handler afterDelete;
    Handler afterScroll;
    Handler afterOpen;
    // A save finds fields it changes changed by another copy since the row
    // was read. Without a handler the save fails and nothing is overwritten.
    ConflictHandler onUpdateConflict;

signals:
    // For views; held back while controls are disabled. Each change of the
    // rows is announced before it is made and reported after.
    void aboutToReset();
    void layoutReset();
    void rowsAboutToBeFetched(int first, int last);
    void rowsFetched(int first, int last);
    void rowChanged(int row);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void currentRowChanged(int row);
    void stateChanged();

protected:
    // The SELECT that reads the dataset, with its parameters.
    virtual QString selectSql() const = 0;
    virtual std::vector<QVariant> selectParams() const { return {}; }

    // Writing rows; datasets that cannot write throw.
    virtual QByteArray insertRow(const std::vector<QVariant>& values);
    virtual QByteArray updateRow(const QByteArray& oldRow, const std::vector<QVariant>& values,
                                 const std::vector<bool>& changed);
    virtual void deleteRow(const QByteArray& row);
    // A fetched row as the database holds it now; empty when it is gone or
    // the dataset cannot tell.
    virtual QByteArray storedRow(const QByteArray&) { return {}; }
    // The key column of stored rows, to skip rows this dataset inserted itself
    // while its cursor was still open; -1 when there is none.
    virtual int keyColumn() const { return -1; }

    // The values of the row being edited as they were read, by column.
    const std::vector<QVariant>& originalValues() const { return editOrig_; }
    // Asks onUpdateConflict; throws a DbError naming the fields when there is
    // no handler.
    bool resolveConflict(const std::vector<FieldConflict>& conflicts);

    // Closes and opens again when active (a new filter or order).
    void reopen();
    const RowFormat& rowFormat() const;
    // Data fields in column order, for writers.
    const std::vector<Field*>& dataFields() const { return dataFields_; }

private:
    friend class Field;
    friend class Transaction;

    QVariant fieldValue(const Field& f) const;
    // The length of a text field's value as stored in the current row (0 for
    // a new row).
    int storedTextLength(const Field& f) const;
    void setFieldValue(Field& f, const QVariant& v);
    void buildFields();
    // Reads the next row of the cursor, skipping rows inserted here.
    bool readRow(QByteArray* row);
    // The part of open() after the cursor is open.
    void startBrowsing(std::unique_ptr<Statement> select, RowStore rows);
    // Fetches up to `count` rows into the buffer; returns how many came.
    int fetchRows(int count);
    void removeRow(int row);
    void beginInsert(int position);
    void setCurrent(int row, bool notify);
    void setState(State s);
    void scrolled();
    template <typename Signal, typename... Args> void notify(Signal s, Args... args);

    Transaction* transaction_ = nullptr;
    std::vector<FieldDef> defs_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<Field*> dataFields_;    // stored fields by column
    std::shared_ptr<void> selectOwner_; // what a prepared statement runs on
    std::unique_ptr<Statement> select_;
    RowStore rows_;
    std::set<qint64> skipKeys_;
    std::vector<QVariant> editBuf_;
    std::vector<bool> editChanged_;
    std::vector<QVariant> editOrig_;
    State state_ = State::Inactive;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool modified_ = false;
    bool pendingReset_ = false;
    int disabledCount_ = 0;
    bool fetching_ = false; // a fetch is telling the views of its rows
};

} // namespace dac
