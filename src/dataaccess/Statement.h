#pragma once

// A prepared SQL statement of the data-access layer: named parameters, typed
// input, and output rows packed compactly. Internal to the layer.

#include "dataaccess/FbApi.h"
#include "dataaccess/FieldType.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace dac {

class Connection;
class Transaction;

// Turns ":name" markers (outside literals, quoted names and comments) into "?"
// and lists the names in order of appearance.
struct ParsedSql
{
    QString sql;
    QStringList names;
};
ParsedSql parseNamedParams(const QString& sql);

struct Column
{
    QString name;     // the column's own name
    QString alias;    // the name the select list gives it
    QString relation; // its table, when it is a plain column
    FieldType type = FieldType::Unknown;
    unsigned sqlType = 0;
    unsigned length = 0; // bytes in the message (text: characters times bytesPerChar)
    int scale = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// The layout of a result row and its compact form: for each column one flag
// byte (0 null, 1 value), then for text a 16-bit length and the bytes, for other
// types their fixed-size value.
class RowFormat
{
public:
    void assign(std::vector<Column> columns, unsigned messageLength);
    const std::vector<Column>& columns() const { return columns_; }
    unsigned messageLength() const { return messageLength_; }

    QByteArray pack(const unsigned char* message) const;
    // The same into `row`, reusing its memory when it is large enough.
    void pack(const unsigned char* message, QByteArray* row) const;
    QVariant value(const QByteArray& row, int column) const;
    bool isNull(const QByteArray& row, int column) const;

private:
    const char* locate(const QByteArray& row, int column) const;

    std::vector<Column> columns_;
    unsigned messageLength_ = 0;
};

class Statement
{
public:
    // Prepares `sql` within `t`, which is started when it is not running.
    // With `namedParams` off the text goes to the server as it stands (DDL and
    // PSQL bodies use ":name" for their own variables).
    Statement(Transaction& t, const QString& sql, bool namedParams = true);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QStringList& paramNames() const { return paramNames_; }
    const RowFormat& output() const { return output_; }
    // The server's plan for the statement.
    QString plan() const;

    // Runs the statement; for EXECUTE PROCEDURE and RETURNING the output row is
    // put into `out` when it is given.
    void execute(Transaction& t, const std::vector<QVariant>& params, QByteArray* out = nullptr);

    // Runs the statement with the row `source` fetched last as its input, as
    // the database gave it: the server converts, nothing is read here.
    void executeWithRowOf(Transaction& t, const Statement& source);

    // The rows the last execute() inserted, changed or deleted.
    quint64 affectedRows() const;

    void openCursor(Transaction& t, const std::vector<QVariant>& params);
    // The next row, packed; false at the end of the cursor.
    bool fetch(QByteArray* row);
    // Reads the next row into the raw message buffer only (for measuring).
    bool fetchRaw();
    void closeCursor();
    bool cursorOpen() const { return cursor_.get() != nullptr; }

private:
    struct Input;
    Input bindInput(const std::vector<QVariant>& params) const;

    Connection* connection_ = nullptr;
    fb::Ref<Firebird::IStatement> stmt_;
    fb::Ref<Firebird::IMessageMetadata> inMeta_;
    fb::Ref<Firebird::IMessageMetadata> outMeta_;
    fb::Ref<Firebird::IResultSet> cursor_;
    QStringList paramNames_;
    RowFormat output_;
    std::vector<unsigned char> outBuffer_;
    // One status object serves every fetch: a million rows make no million
    // status objects.
    struct StatusDisposer
    {
        void operator()(Firebird::IStatus* s) const { s->dispose(); }
    };
    std::unique_ptr<Firebird::IStatus, StatusDisposer> fetchStatus_;
};

} // namespace dac
