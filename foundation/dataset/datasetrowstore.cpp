// The rows behind a dataset: each row's block of values, and the store that datasets and their
// clones share, with its load order and the sequence numbers that keep it.

#include "foundation/dataset/datasetprivate.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace {

// Row ids are unique across every dataset and every load.
std::atomic<quint64> s_nextRowId{1};

// The gap left between neighbouring sequence numbers. A gap of 2^20 can be halved 20 times at the
// same spot before seqBefore() has to renumber.
constexpr quint64 SeqStep = quint64(1) << 20;

} // namespace

Row *Row::construct(void *block, size_t count)
{
    Row *row = new (block) Row();
    row->m_count = quint32(count);
    std::uninitialized_value_construct_n(row->first(), count);
    return row;
}

void Row::destroy()
{
    std::destroy_n(first(), m_count);
    this->~Row();
}

void Row::Free::operator()(Row *row) const
{
    row->destroy();
    ::operator delete(static_cast<void *>(row));
}

std::unique_ptr<Row, Row::Free> Row::create(size_t count)
{
    // The values sit behind the Row in the same raw block, so the pointer needs Row::Free: it
    // destroys the values and the Row, then returns the block.
    void *block = ::operator new(bytesFor(count));
    return std::unique_ptr<Row, Free>(construct(block, count));
}

RowStore::~RowStore()
{
    releaseStorage();
}

// Finds a place but does not claim it; taken() moves the used mark once the row is built. If
// building throws, releaseStorage() therefore never walks over a half-made row.
void *RowStore::room(size_t count)
{
    const size_t bytes = Row::bytesFor(count);
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < bytes) {
        // From 16 rows, doubling up to about a megabyte (or one row when rows are larger).
        const size_t previous = m_blocks.empty() ? 16 * bytes : m_blocks.back().size * 2;
        // With rows of 100 bytes the blocks are 1600, 3200, 6400 bytes and so on, up to 1048576.
        const size_t size = std::max(bytes, std::min<size_t>(previous, size_t(1) << 20));
        m_blocks.push_back(Block{std::make_unique_for_overwrite<char[]>(size), size, 0});
    }
    Block &block = m_blocks.back();
    return block.bytes.get() + block.used;
}

Row *RowStore::taken(Row *row)
{
    m_blocks.back().used += Row::bytesFor(row->values().size());
    return row;
}

Row *RowStore::allocate(size_t count)
{
    return taken(Row::construct(room(count), count));
}

Row *RowStore::allocate(std::span<QVariant> values)
{
    // Moves the values out of the caller's span, so the caller must not count on their contents
    // afterwards.
    return taken(Row::construct(room(values.size()), values.size(), [&](size_t i, QVariant *place) {
        new (place) QVariant(std::move(values[i]));
    }));
}

void RowStore::releaseStorage()
{
    for (Block &block : m_blocks) {
        size_t offset = 0;
        while (offset < block.used) {
            Row *row = std::launder(reinterpret_cast<Row *>(block.bytes.get() + offset));
            // The step comes from the row's own count, so it is read before destroy() ends the
            // row. It must equal the step made in taken(), or the walk loses the row boundaries.
            offset += Row::bytesFor(row->values().size());
            row->destroy();
        }
    }
    m_blocks.clear();
}

Row *RowStore::addRow(std::span<QVariant> values, quint64 seq)
{
    return placeRow(allocate(values), seq);
}

Row *RowStore::placeRow(Row *row, quint64 seq)
{
    // Ids only grow, so appending keeps m_byId sorted for the binary searches in findById() and
    // removeRow().
    row->id = s_nextRowId++;
    row->seq = seq;
    row->loadPosition = m_nextLoadPosition++;
    m_byId.push_back(row);
    if (natural.empty() || natural.back()->seq < seq) {
        natural.push_back(row); // loading: always at the end
        return row;
    }
    // A row with a sequence number already present goes after its equals, and natural stays
    // ascending.
    const auto at = std::upper_bound(natural.begin(), natural.end(), seq,
                                     [](quint64 s, const Row *r) { return s < r->seq; });
    natural.insert(at, row);
    return row;
}

Row *RowStore::appendLoadedRow(std::span<QVariant> values)
{
    return placeLoadedRow(allocate(values));
}

Row *RowStore::placeLoadedRow(Row *row)
{
    // After clear() the first row gets 2^20, the second 2 * 2^20 and so on.
    if (!backward)
        return placeRow(row,
                        natural.empty() ? m_firstSeq + SeqStep : natural.back()->seq + SeqStep);
    // Each row read goes before the ones read so far; placeFetchedFirst() puts it in its place.
    if (natural.empty())
        m_firstSeq = quint64(1) << 62;
    row->id = s_nextRowId++;
    // The first row read backwards gets 2^62 - 2^20, the next 2^62 - 2 * 2^20. Until
    // placeFetchedFirst() runs, natural is out of order and must not be searched by sequence
    // number.
    row->seq = (m_firstSeq -= SeqStep);
    m_byId.push_back(row);
    natural.push_back(row);
    return row;
}

void RowStore::placeFetchedFirst(size_t before)
{
    if (natural.size() > before) {
        // With A, B present and D, then C read backwards, A B D C becomes A B C D by the reversal
        // and C D A B by the rotation, which is ascending again.
        std::reverse(natural.begin() + qsizetype(before), natural.end());
        std::rotate(natural.begin(), natural.begin() + qsizetype(before), natural.end());
    }
}

// The row's place in storage stays taken until the next load; only its values are freed.
void RowStore::removeRow(Row *row)
{
    const auto inNatural = std::lower_bound(natural.begin(), natural.end(), row->seq,
                                            [](const Row *r, quint64 s) { return r->seq < s; });
    // The search is by number, so the pointer is compared too: a row that is not in the list
    // removes no other row.
    if (inNatural != natural.end() && *inNatural == row)
        natural.erase(inNatural);
    const auto byId = std::lower_bound(m_byId.begin(), m_byId.end(), row->id,
                                       [](const Row *r, quint64 id) { return r->id < id; });
    if (byId != m_byId.end() && *byId == row)
        m_byId.erase(byId);
    for (QVariant &value : row->values())
        value = QVariant();
}

void RowStore::startAround()
{
    // Starts the numbering in the middle: rows loaded forwards go up from 2^62 + 2^20, rows read
    // backwards go down from 2^62 - 2^20, so the two never meet.
    m_firstSeq = quint64(1) << 62;
}

void RowStore::clear()
{
    fetcher.reset();
    fetcherBefore.reset();
    m_firstSeq = 0;
    // Both lists point into the blocks, so they are emptied before the storage goes.
    natural.clear();
    m_byId.clear();
    releaseStorage();
    m_nextLoadPosition = 0;
    backward = false;
    // Rows added from here on have ids no lower than this.
    firstId = s_nextRowId;
}

void RowStore::reshape(
    size_t count, const std::function<void(std::span<QVariant> from, std::span<QVariant> to)> &fill)
{
    // The old blocks are set aside but kept alive, because fill reads the old values while
    // allocate() starts on new blocks. Only rows in natural are carried over, with their id,
    // sequence number and load position; pointers to the old rows are dead once this returns.
    std::vector<Block> old = std::move(m_blocks);
    m_blocks.clear();
    for (Row *&row : natural) {
        Row *moved = allocate(count);
        moved->id = row->id;
        moved->seq = row->seq;
        moved->loadPosition = row->loadPosition;
        fill(row->values(), moved->values());
        row = moved;
    }
    m_byId = natural;
    std::sort(m_byId.begin(), m_byId.end(),
              [](const Row *a, const Row *b) { return a->id < b->id; });
    // releaseStorage() works on m_blocks, so the old blocks are swapped in to be destroyed and the
    // new ones put back after.
    std::swap(old, m_blocks);
    releaseStorage();
    m_blocks = std::move(old);
}

Row *RowStore::findById(quint64 id) const
{
    const auto found =
        std::lower_bound(m_byId.begin(), m_byId.end(), id,
                         [](const Row *r, quint64 wanted) { return r->id < wanted; });
    return found != m_byId.end() && (*found)->id == id ? *found : nullptr;
}

Row *RowStore::findByLoadPosition(int loadPosition) const
{
    for (Row *row : m_byId) {
        if (row->loadPosition == loadPosition)
            return row;
    }
    return nullptr;
}

// Gives the number for a row to stand just before next, or at the end when next is null. Nothing
// is reserved: the row must be placed before the next call, or the same number comes out again.
quint64 RowStore::seqBefore(const Row *next)
{
    if (!next || natural.empty())
        return natural.empty() ? SeqStep : natural.back()->seq + SeqStep;
    auto at = std::lower_bound(natural.begin(), natural.end(), next->seq,
                               [](const Row *r, quint64 s) { return r->seq < s; });
    const quint64 previous = at == natural.begin() ? 0 : (*(at - 1))->seq;
    if (next->seq - previous < 2) {
        // As next is in natural, renumbering leaves at least 2^20 before it, so the second call
        // finds room. Numbers read before this point are stale.
        renumber();
        return seqBefore(next);
    }
    // Between 2^20 and 2 * 2^20 this gives 1.5 * 2^20.
    return previous + (next->seq - previous) / 2;
}

void RowStore::renumber()
{
    quint64 seq = 0;
    for (Row *row : natural)
        row->seq = (seq += SeqStep);
}
