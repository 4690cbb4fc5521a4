#include "dataaccess/RowStore.h"

#include <algorithm>
#include <cstring>

namespace dac {

namespace {

// Blocks start small (a lookup table of ten rows keeps a few kilobytes) and
// double up to the largest size.
constexpr std::size_t kFirstBlock = 4 * 1024;
constexpr std::size_t kLargestBlock = 256 * 1024;

} // namespace

QByteArray RowStore::at(int i) const
{
    const Entry& e = index_[std::size_t(i)];
    if (e.size == 0)
        return {};
    return QByteArray::fromRawData(blocks_[e.block].data.get() + e.offset, qsizetype(e.size));
}

RowStore::Entry RowStore::store(QByteArrayView row)
{
    const auto size = std::size_t(row.size());
    if (size == 0)
        return {0, 0, 0};
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < size) {
        const std::size_t next =
            blocks_.empty() ? kFirstBlock : std::min(kLargestBlock, blocks_.back().capacity * 2);
        Block b;
        b.capacity = std::max(next, size);
        b.data.reset(new char[b.capacity]); // left uninitialised: rows are copied in
        blocks_.push_back(std::move(b));
    }
    Block& b = blocks_.back();
    std::memcpy(b.data.get() + b.used, row.data(), size);
    const Entry e{std::uint32_t(blocks_.size() - 1), std::uint32_t(b.used), std::uint32_t(size)};
    b.used += size;
    return e;
}

void RowStore::append(QByteArrayView row)
{
    staged_.clear();
    index_.push_back(store(row));
    bytes_ += row.size();
}

void RowStore::insert(int i, QByteArrayView row)
{
    staged_.clear();
    index_.insert(index_.begin() + i, store(row));
    bytes_ += row.size();
}

void RowStore::replace(int i, QByteArrayView row)
{
    staged_.clear();
    // Stored anew, never over the old bytes: a view of the old row stays valid.
    Entry& e = index_[std::size_t(i)];
    bytes_ += row.size() - qint64(e.size);
    e = store(row);
}

void RowStore::remove(int i)
{
    staged_.clear();
    bytes_ -= index_[std::size_t(i)].size;
    index_.erase(index_.begin() + i);
}

void RowStore::clear()
{
    blocks_.clear();
    blocks_.shrink_to_fit();
    index_.clear();
    index_.shrink_to_fit();
    staged_.clear();
    staged_.shrink_to_fit();
    bytes_ = 0;
}

void RowStore::stage(QByteArrayView row)
{
    staged_.push_back(store(row));
}

void RowStore::commitStaged()
{
    for (const Entry& e : staged_)
        bytes_ += e.size;
    index_.insert(index_.end(), staged_.begin(), staged_.end());
    staged_.clear();
}

} // namespace dac
