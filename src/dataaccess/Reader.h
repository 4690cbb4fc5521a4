#pragma once

// Reading a dataset's rows away from the window's thread.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace dac {

class Dataset;
class DbError;
class Table;

// Runs a dataset's SELECT on a thread and an attachment of its own (a
// read-only, read-committed transaction: it sees what is committed, as the
// program's own read transaction does), and hands the statement and the rows
// it read to the dataset when they are there. Meanwhile the dataset keeps its
// rows and the window stays answering. A new request replaces a running one,
// which is cancelled on the server; a cancelled or failed request leaves the
// dataset as it was. Where no second attachment can be made (the password
// was typed at login and is kept nowhere), requests run in place as before.
class Reader : public QObject
{
    Q_OBJECT
public:
    // The reader of `dataset`, made on first use; it lives as long as the dataset.
    static Reader* of(Dataset& dataset);
    ~Reader() override;

    struct Request
    {
        QString sql;
        std::vector<QVariant> params;
        // Read to the end, else only the first rows (the rest as the views scroll).
        bool allRows = false;
        // Called just before the rows are taken in, with the dataset closed
        // (to set the filter or order the SELECT was built for).
        std::function<void()> beforeTaking;
        // Called once the dataset holds the new rows.
        std::function<void()> afterTaking;
        // Called with an error of the request (never for a cancel).
        std::function<void(const DbError&)> onError;
    };

    // What a table is read with.
    struct TableView
    {
        QString filter;
        bool filtered = false;
        QStringList orderFields;
    };
    // The view `table` has once the request running for it is taken in; its
    // own when none runs. A command that changes one part of the view starts
    // from this, so that a letter clicked while a sort is being read keeps
    // the new order.
    static TableView viewOf(Table& table);
    // A request for `table` with another view, leaving the table's own until
    // the rows are there.
    static Request tableRequest(const Table& table, const TableView& view);
    // A request reading every row of the dataset's own SELECT.
    static Request allRowsOf(const Dataset& dataset);
    // Re-reads `table` with that filter and order.
    static void reread(Table& table, const TableView& view,
                       std::function<void(const DbError&)> onError = {});

    // Starts `request`; a running one is cancelled first.
    void start(Request request);
    // Cancels the running request; the dataset keeps its rows.
    void cancel();
    bool busy() const;
    // Rows read by the running request so far.
    int rowsRead() const;

    // While this answers true (a window shows the current row, say),
    // finished rows wait before the dataset takes them.
    static void setHold(std::function<bool()> hold);

    // The first rows a request reads before the dataset takes them.
    static constexpr int kFirstRows = 256;

signals:
    void busyChanged(bool busy);
    // Sent now and then while rows come.
    void progress(int rows);
    // The request ended: taken in, cancelled or failed.
    void finished();

private:
    struct Job;
    explicit Reader(Dataset& dataset);
    void launch(const std::shared_ptr<Job>& job);
    void jobEnded(const std::shared_ptr<Job>& job);
    void take(const std::shared_ptr<Job>& job);
    void runInPlace(Request request);
    void retire(const std::shared_ptr<Job>& job);
    void setBusy(bool on);

    Dataset& dataset_;
    std::shared_ptr<Job> current_;
    std::vector<std::shared_ptr<Job>> retired_; // cancelled, not ended yet
    // A request that ended while the dataset was being edited: run again
    // once the edit is over.
    std::unique_ptr<Request> waiting_;
    // The view of the table request running, if one is.
    std::unique_ptr<TableView> pendingView_;
    // A finished request waiting for the hold to end.
    std::shared_ptr<Job> held_;
    bool busy_ = false;
    bool inPlace_ = false;
    // How often the dataset went into edit or insert.
    int edits_ = 0;
};

} // namespace dac
