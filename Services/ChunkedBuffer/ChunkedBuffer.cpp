/*
 * Keeps a growable byte sequence in a linked list of blocks and finds an offset by adding up the
 * used bytes from the first block on. Init has to run first, because appends, edits and reads rely
 * on the list having a block. Appends fill the tail and add a block when it is full, while edits
 * in the middle touch only the blocks around the range. m_count must stay equal to the sum of the
 * used counts, since the range checks and walks rest on it. Pointers handed out lead into a block
 * or into one shared scratch buffer.
 */
#include "Services/ChunkedBuffer/ChunkedBuffer.h"

#include "Core/Platform/Common/Error.h"

#include <new>

using Block = CChunkedBuffer::Block;

static_assert(sizeof(Block) % alignof(Block) == 0, "block data follows the header");

namespace {

constexpr uint32_t Min(uint32_t a, uint32_t b) {
    return a < b ? a : b;
}

Block* MakeBlock(void* memory, uint32_t bytes) {
    Block* block = ::new (memory) Block;
    block->reserved = Block::ReservedSize(bytes);
    // The size is an unsigned subtraction, so memory smaller than the header wraps: 10 bytes less
    // a 32-byte header gives 4294967274, which this check catches.
    ASSERTMSG(block->reserved < bytes, "reserved < uninitSize");
    block->used = 0;
    return block;
}

// Copies [first, last) of the bytes of a block with data inserted at pos.
void CopyCombined(uint8_t* dst, uint32_t first, uint32_t last, const uint8_t* bytes, uint32_t pos,
                  const uint8_t* data, uint32_t length) {
    for (uint32_t i = first; i < last;) {
        uint32_t take;
        const uint8_t* src;
        if (i < pos) {
            take = Min(pos, last) - i;
            src = bytes + i;
        } else if (i < pos + length) {
            take = Min(pos + length, last) - i;
            src = data + (i - pos);
        } else {
            take = last - i;
            // Past the inserted data the source lags by length: with pos 10 and length 50,
            // combined offset 70 reads bytes[20].
            src = bytes + (i - length);
        }
        MemCopy(dst, src, take);
        dst += take;
        i += take;
    }
}

}  // namespace

CChunkedBuffer::CChunkedBuffer() : m_blocks(ListLinkOffset(&Block::link)) {
}

CChunkedBuffer::~CChunkedBuffer() {
    if (!m_blocks.IsEmpty())
        Destroy();
}

void CChunkedBuffer::Init(uint32_t uninitSize, void* storage, uint32_t chunkSize) {
    ASSERT(m_blocks.IsEmpty());
    m_count = 0;
    m_scratch = nullptr;
    m_scratchSize = 0;
    m_storage = nullptr;
    // The chunk size includes the block header. With 0 given, an uninitSize of 100 yields 4000 and
    // one of 6000 yields 6000.
    if (!chunkSize)
        chunkSize = uninitSize > CHUNKED_DEFAULT_CHUNK_SIZE ? uninitSize : CHUNKED_DEFAULT_CHUNK_SIZE;
    ASSERT(chunkSize > sizeof(Block));
    m_chunkSize = chunkSize;

    if (storage && uninitSize > CHUNKED_MIN_STORAGE) {
        // Block headers hold pointers: start the block at an aligned address.
        const uintptr_t address = reinterpret_cast<uintptr_t>(storage);
        // Negating the address gives the distance to the next multiple: with an alignment of 8, an
        // address 3 past a multiple skips 5 bytes. If no data byte would remain after the skip and
        // the header, the first block comes from the heap.
        const uint32_t skip = static_cast<uint32_t>(-address & (alignof(Block) - 1));
        if (uninitSize > skip + sizeof(Block)) {
            m_storage = MakeBlock(static_cast<uint8_t*>(storage) + skip, uninitSize - skip);
            m_blocks.InsertTail(m_storage);
        }
    }
    if (!m_storage)
        AddBlock(m_chunkSize);
}

CChunkedBuffer* CChunkedBuffer::CreateInPlace(uint32_t bytes, void* storage, uint32_t chunkSize) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(storage);
    const uint32_t skip = static_cast<uint32_t>(-address & (alignof(CChunkedBuffer) - 1));
    if (!storage || bytes < skip + sizeof(CChunkedBuffer))
        return nullptr;
    uint8_t* at = static_cast<uint8_t*>(storage) + skip;
    CChunkedBuffer* buffer = ::new (at) CChunkedBuffer;
    // What is left behind the object may be too little for a block. The first block is then on the
    // heap, so the buffer must be destroyed before the memory is reused.
    buffer->Init(bytes - skip - static_cast<uint32_t>(sizeof(CChunkedBuffer)), at + sizeof(CChunkedBuffer),
                 chunkSize);
    return buffer;
}

void CChunkedBuffer::Destroy() {
    if (!m_blocks.IsEmpty()) {
        // Clear keeps the first block, so that one is freed separately. m_storage must still be
        // set here, as FreeBlock compares against it to leave the caller's memory alone.
        Clear();
        FreeBlock(m_blocks.Head());
    }
    m_storage = nullptr;
    if (m_scratch)
        MemFree(m_scratch);
    m_scratch = nullptr;
    m_scratchSize = 0;
}

void CChunkedBuffer::Clear() {
    Block* first = m_blocks.Head();
    ASSERT(first);
    while (Block* block = m_blocks.Next(first))
        FreeBlock(block);
    first->used = 0;
    m_count = 0;
}

uint32_t CChunkedBuffer::GetCapacity() const {
    return m_count + Tail()->Free();
}

Block* CChunkedBuffer::NewBlock(uint32_t bytes) {
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, bytes, 0, 0, __FILE__, __LINE__, MEM_CATEGORY_COLLECTIONS, 0);
    return MakeBlock(memory, bytes);
}

Block* CChunkedBuffer::AddBlock(uint32_t bytes) {
    Block* block = NewBlock(bytes);
    m_blocks.InsertTail(block);
    return block;
}

void CChunkedBuffer::FreeBlock(Block* block) {
    // Destroying the header has to unlink the block; the loop in Clear ends only because of that.
    block->~Block();
    if (block != m_storage)
        MemFree(block);
}

// The block holding off: the first whose running end is at or past it, so an
// offset on a boundary belongs to the earlier block.
Block* CChunkedBuffer::Locate(uint32_t off, uint32_t* start) const {
    // With blocks of 100 and 50 bytes, offset 100 gives the first block and position 100, so an
    // insert there can use its free room. A walk from there takes 0 bytes and moves on. An offset
    // past the end gives the last block.
    uint32_t begin = 0;
    Block* block = m_blocks.Head();
    for (;;) {
        Block* next = m_blocks.Next(block);
        if (begin + block->used >= off || !next)
            break;
        begin += block->used;
        block = next;
    }
    *start = begin;
    return block;
}

void CChunkedBuffer::Append(const void* data, uint32_t length) {
    if (length == CHUNKED_STRING) {
        AppendString(static_cast<const char*>(data));
        return;
    }
    if (!length)
        return;
    m_count += length;
    const uint8_t* src = static_cast<const uint8_t*>(data);
    Block* block = Tail();
    for (;;) {
        const uint32_t take = Min(block->Free(), length);
        if (take) {
            MemCopy(block->Data() + block->used, src, take);
            block->used += take;
            src += take;
            length -= take;
        }
        if (!length)
            break;
        block = AddBlock(m_chunkSize);
    }
}

void CChunkedBuffer::AppendString(const char* string) {
    Block* block = Tail();
    for (; *string; ++string) {
        if (!block->Free())
            block = AddBlock(m_chunkSize);
        block->Data()[block->used++] = static_cast<uint8_t>(*string);
        ++m_count;
    }
}

void CChunkedBuffer::AppendByte(uint8_t byte) {
    Block* block = Tail();
    if (block->Free()) {
        block->Data()[block->used++] = byte;
        ++m_count;
    } else {
        Append(&byte, 1);
    }
}

void CChunkedBuffer::AppendCopy(uint32_t off, uint32_t length) {
    if (off >= m_count)
        return;
    // Subtracting first keeps off + length from overflowing. The range is also fixed before the
    // appends raise m_count, so the copy does not read its own output.
    length = Min(length, m_count - off);
    uint32_t start;
    Block* block = Locate(off, &start);
    uint32_t pos = off - start;
    // Appends only add bytes behind the range, so the walk stays valid.
    while (length) {
        const uint32_t take = Min(block->used - pos, length);
        if (take)
            Append(block->Data() + pos, take);
        length -= take;
        pos = 0;
        block = m_blocks.Next(block);
    }
}

void CChunkedBuffer::AlignAppend(uint32_t align) {
    // The padding is less than align, so padding plus align bytes fit in any fresh block; without
    // this the loop could add blocks forever.
    ASSERTMSG(2 * align < Block::ReservedSize(m_chunkSize), "2 * align < Block::ReservedSize(m_chunkSize)");
    if (align < 2)
        return;
    uint32_t pad;
    for (;;) {
        const Block* last = Tail();
        const uintptr_t next = reinterpret_cast<uintptr_t>(last->Data() + last->used);
        pad = static_cast<uint32_t>((align - next % align) % align);
        // Room left in a block that is too full is skipped and not counted. The padding is worked
        // out again for the new block's address.
        if (last->Free() >= pad + align)
            break;
        AddBlock(m_chunkSize);
    }
    Block* last = Tail();
    MemSet(last->Data() + last->used, CHUNKED_PAD_BYTE, pad);
    last->used += pad;
    m_count += pad;
}

void CChunkedBuffer::Insert(uint32_t off, const void* data, uint32_t length) {
    ASSERTMSG(off <= m_count, "off <= m_count");
    if (!length)
        return;
    m_count += length;
    const uint8_t* src = static_cast<const uint8_t*>(data);
    uint32_t start;
    Block* block = Locate(off, &start);
    const uint32_t pos = off - start;
    uint8_t* bytes = block->Data();

    if (block->Free() >= length) {
        MemMove(bytes + pos + length, bytes + pos, block->used - pos);
        MemCopy(bytes + pos, src, length);
        block->used += length;
        return;
    }

    // Split: a new block after this one, the combined content spread over
    // both in proportion to their capacities.
    const uint32_t missing = length - block->Free();
    const uint32_t needed = missing + static_cast<uint32_t>(sizeof(Block));
    Block* added = NewBlock(m_chunkSize > needed ? m_chunkSize : needed);
    m_blocks.InsertAfter(added, block);
    const uint32_t total = block->used + length;
    // Both blocks together can hold total, and rounding moved down still leaves kept within
    // block->reserved. With 80 of 100 bytes used, 50 inserted and a new block of 300, total is
    // 130: 130 * 300 / 400 = 97 move and 33 stay. The product needs 64 bits.
    const uint32_t moved = static_cast<uint32_t>(static_cast<uint64_t>(total) * added->reserved /
                                                 (static_cast<uint64_t>(block->reserved) + added->reserved));
    const uint32_t kept = total - moved;
    // This must come before the moves below, as it reads old bytes that they overwrite.
    CopyCombined(added->Data(), kept, total, bytes, pos, src, length);
    added->used = moved;
    // If kept is not past pos, what stays is an untouched prefix. With pos 10 and kept 33, 23
    // inserted bytes stay here; old bytes follow them only when the whole insert fits.
    if (kept > pos) {
        const uint32_t fromData = Min(length, kept - pos);
        const uint32_t tailKept = kept - pos - fromData;
        if (tailKept)
            MemMove(bytes + pos + length, bytes + pos, tailKept);
        MemCopy(bytes + pos, src, fromData);
    }
    block->used = kept;
}

void CChunkedBuffer::InsertBuffer(uint32_t off, const CChunkedBuffer& other) {
    ASSERT(&other != this);
    // Advancing off by each block's bytes keeps their order. Inserting a buffer into itself would
    // change the list during the walk.
    for (const Block* block = other.m_blocks.Head(); block; block = other.m_blocks.Next(block)) {
        Insert(off, block->Data(), block->used);
        off += block->used;
    }
}

void CChunkedBuffer::Erase(uint32_t off, uint32_t count) {
    ASSERTMSG(off <= m_count && count <= m_count - off, "off + count <= m_count");
    m_count -= count;
    if (!count)
        return;
    uint32_t start;
    Block* block = Locate(off, &start);
    const uint32_t pos = off - start;

    if (pos + count <= block->used) {
        // A block emptied completely is freed, unless it is the caller's storage or the only
        // block, because the list must keep one.
        if (count == block->used && block != m_storage && m_blocks.Next(m_blocks.Head())) {
            FreeBlock(block);
            return;
        }
        MemMove(block->Data() + pos, block->Data() + pos + count, block->used - pos - count);
        block->used -= count;
        return;
    }

    // With blocks of 100, 50 and 80 bytes, erasing 100 at offset 90 trims the first to 90, frees
    // the second and moves the last 40 bytes of the third to its front. The first block stays even
    // if it ends up empty.
    uint32_t remaining = count - (block->used - pos);
    block->used = pos;
    block = m_blocks.Next(block);
    while (remaining) {
        ASSERT(block);
        if (block->used <= remaining) {
            remaining -= block->used;
            Block* next = m_blocks.Next(block);
            FreeBlock(block);
            block = next;
        } else {
            MemMove(block->Data(), block->Data() + remaining, block->used - remaining);
            block->used -= remaining;
            remaining = 0;
        }
    }
}

void CChunkedBuffer::Write(uint32_t off, const void* data, uint32_t length) {
    const uint8_t* src = static_cast<const uint8_t*>(data);
    uint32_t start;
    Block* block = Locate(off, &start);
    uint32_t pos = off - start;
    while (length) {
        ASSERT(block);
        const uint32_t take = Min(block->used - pos, length);
        MemCopy(block->Data() + pos, src, take);
        src += take;
        length -= take;
        pos = 0;
        block = m_blocks.Next(block);
    }
}

void CChunkedBuffer::Replace(uint32_t off, uint32_t oldLength, const void* data, uint32_t newLength) {
    ASSERTMSG(off <= m_count && oldLength <= m_count - off, "off + oldLength <= m_count");
    // Only the difference in length shifts bytes: replacing 5 by 8 overwrites 5 and inserts 3 at
    // off + 5; replacing 5 by 3 overwrites 3 and erases 2.
    const uint32_t common = Min(oldLength, newLength);
    if (common)
        Write(off, data, common);
    if (newLength > oldLength)
        Insert(off + oldLength, static_cast<const uint8_t*>(data) + common, newLength - oldLength);
    else if (oldLength > newLength)
        Erase(off + newLength, oldLength - newLength);
}

void CChunkedBuffer::Truncate(uint32_t count) {
    ASSERTMSG(count <= m_count, "count <= m_count");
    uint32_t drop = m_count - count;
    Block* first = m_blocks.Head();
    Block* last = Tail();
    // The comparison is strict, so a last block whose bytes are all dropped stays, empty. Cutting
    // 100, 50 and 20 bytes to 120 frees the third block and leaves 20 in the second.
    while (last != first && last->used < drop) {
        drop -= last->used;
        Block* prev = m_blocks.Prev(last);
        FreeBlock(last);
        last = prev;
    }
    ASSERT(last->used >= drop);
    last->used -= drop;
    m_count = count;
}

uint32_t CChunkedBuffer::Read(void* dest, uint32_t off, uint32_t length) const {
    if (off >= m_count)
        return 0;
    length = Min(length, m_count - off);
    const uint32_t copied = length;
    uint8_t* dst = static_cast<uint8_t*>(dest);
    uint32_t start;
    const Block* block = Locate(off, &start);
    uint32_t pos = off - start;
    while (length) {
        const uint32_t take = Min(block->used - pos, length);
        MemCopy(dst, block->Data() + pos, take);
        dst += take;
        length -= take;
        pos = 0;
        block = m_blocks.Next(block);
    }
    return copied;
}

const uint8_t* CChunkedBuffer::GetContiguous(uint32_t off, uint32_t count, uint32_t keepLimit) {
    ASSERTMSG(off <= m_count && count <= m_count - off, "off + count <= m_count");
    if (!count)
        return Tail()->Data();
    const uint32_t end = off + count;
    uint32_t blockEnd = m_count;
    Block* block = Tail();
    uint32_t start = blockEnd - block->used;
    // count is above 0, so the walk stops at the first block at the latest. The block found holds
    // the end of the range: with blocks of 100 and 50, 20 bytes at offset 90 begin before it and
    // need the scratch copy.
    while (start >= end) {
        blockEnd = start;
        block = m_blocks.Prev(block);
        start = blockEnd - block->used;
    }
    if (off >= start && (start == 0 || start < keepLimit))
        return block->Data() + (off - start);
    // The scratch buffer is shared and only grows, so a later call may overwrite or free an
    // earlier result.
    if (m_scratchSize < count) {
        if (m_scratch)
            MemFree(m_scratch);
        m_scratch = static_cast<uint8_t*>(
            MemAlloc(MEM_ARENA_DEFAULT, count, 0, 0, __FILE__, __LINE__, MEM_CATEGORY_COLLECTIONS, 0));
        m_scratchSize = count;
    }
    Read(m_scratch, off, count);
    return m_scratch;
}

uint8_t* CChunkedBuffer::Flatten() {
    Block* holder = nullptr;
    uint32_t holders = 0;
    for (Block* block = m_blocks.Head(); block; block = m_blocks.Next(block)) {
        if (block->used) {
            holder = block;
            ++holders;
        }
    }
    if (holders <= 1)
        return holder ? holder->Data() : m_blocks.Head()->Data();

    const uint32_t count = m_count;
    Block* whole = NewBlock(count + static_cast<uint32_t>(sizeof(Block)));
    // The bytes must be read out before Clear, which drops them and zeroes m_count. The caller's
    // storage stays at the head as an empty block, while a heap block there is freed.
    Read(whole->Data(), 0, count);
    whole->used = count;
    Clear();
    if (m_blocks.Head() != m_storage)
        FreeBlock(m_blocks.Head());
    m_blocks.InsertTail(whole);
    m_count = count;
    return whole->Data();
}

void CChunkedBuffer::AppendSpans(CChunkedBuffer* dest, uint32_t off, uint32_t length) const {
    if (off >= m_count)
        return;
    length = Min(length, m_count - off);
    uint32_t start;
    const Block* block = Locate(off, &start);
    uint32_t pos = off - start;
    // dest may be this buffer: the walk ends before the records appended.
    while (length) {
        const uint32_t take = Min(block->used - pos, length);
        if (take) {
            ChunkedSpan span{};
            span.length = take;
            span.data = block->Data() + pos;
            dest->Append(&span, sizeof(span));
        }
        length -= take;
        pos = 0;
        block = m_blocks.Next(block);
    }
}

void CChunkedBuffer::AppendSpansTo(CChunkedBuffer* dest, uint32_t off, uint32_t length) const {
    ASSERT(dest);
    AppendSpans(dest, off, length);
}

const ChunkedSpan* CChunkedBuffer::GetSpans(uint32_t off, uint32_t length, uint32_t* pieceCount) {
    // The records are built in this buffer's own free room and cut off again.
    const uint32_t count = m_count;
    // The range is clamped before AlignAppend, whose padding raises m_count; AppendSpans alone
    // would let the range run into that padding.
    if (off > count)
        off = count;
    length = Min(length, count - off);
    AlignAppend(alignof(ChunkedSpan));
    const uint32_t first = m_count;
    AppendSpans(this, off, length);
    // The old count as keepLimit allows a direct pointer only into a block that starts at 0 or
    // before the records' area, because Truncate can free later blocks. It merely lowers the used
    // count of a block it keeps, so the records there stay readable.
    const uint8_t* result = GetContiguous(first, m_count - first, count);
    *pieceCount = (m_count - first) / static_cast<uint32_t>(sizeof(ChunkedSpan));
    Truncate(count);
    return reinterpret_cast<const ChunkedSpan*>(result);
}
