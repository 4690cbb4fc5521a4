#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <vector>

namespace dac {

// The fetched rows of a dataset, packed one after another into large blocks
// with an index of where each row lies: a million rows cost a few dozen
// allocations, not one each. A row's bytes never move once stored, so a view
// of a row stays valid until clear(); replacing or removing a row only
// changes the index.
class RowStore
{
public:
    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    int size() const { return int(index_.size()); }
    bool empty() const { return index_.empty(); }
    // A view of row `i` (no copy); valid until clear().
    QByteArray at(int i) const;
    // The bytes of the rows (their packed contents, not the blocks' slack).
    qint64 bytes() const { return bytes_; }

    void append(QByteArrayView row);
    void insert(int i, QByteArrayView row);
    void replace(int i, QByteArrayView row);
    void remove(int i);
    // Drops every row and gives the memory back.
    void clear();

    // Rows stored but not yet counted: a fetch stores what it reads, announces
    // the new rows, then counts them. Any other change drops them.
    void stage(QByteArrayView row);
    int staged() const { return int(staged_.size()); }
    void commitStaged();
    void dropStaged() { staged_.clear(); }

private:
    struct Entry
    {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct Block
    {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    Entry store(QByteArrayView row);

    std::vector<Block> blocks_;
    std::vector<Entry> index_;
    std::vector<Entry> staged_;
    qint64 bytes_ = 0;
};

} // namespace dac
