#pragma once
// The chunked buffer: a growable byte sequence kept as a list of blocks, so
// that appending never moves bytes already written. The first block may be
// memory the caller provides; later blocks come from the heap.
//
// The builder interfaces over it: IChunkedBuilder writes, IChunkedBuilderBase
// reads back, and CChunkedBuilderBase implements both over one buffer.

#include "Core/Basics/Types.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Mem.h"

// One piece of a gathered output: length bytes at data, inside a block.
struct ChunkedSpan {
    uint32_t length;
    const uint8_t* data;
};

// A length of this value appends a zero-terminated string.
constexpr uint32_t CHUNKED_STRING = 0xFFFFFFFFu;
// Allocation size of new heap blocks when Init gets chunkSize 0 (at least).
constexpr uint32_t CHUNKED_DEFAULT_CHUNK_SIZE = 4000;
// Caller storage of this size or less is not used.
constexpr uint32_t CHUNKED_MIN_STORAGE = 20;
// The bytes AlignAppend pads with.
constexpr uint8_t CHUNKED_PAD_BYTE = 0xDD;

class CChunkedBuffer {
public:
    // Header of a block; its data bytes follow it.
    struct Block {
        TLink<Block> link;
        uint32_t reserved;  // data bytes the block can hold
        uint32_t used;      // data bytes in use

        uint8_t* Data() {
            return reinterpret_cast<uint8_t*>(this + 1);
        }
        const uint8_t* Data() const {
            return reinterpret_cast<const uint8_t*>(this + 1);
        }
        uint32_t Free() const {
            return reserved - used;
        }
        // Data bytes of a block made from bytes of memory.
        static constexpr uint32_t ReservedSize(uint32_t bytes) {
            return bytes - static_cast<uint32_t>(sizeof(Block));
        }
    };

    CChunkedBuffer();
    ~CChunkedBuffer();
    CChunkedBuffer(const CChunkedBuffer&) = delete;
    CChunkedBuffer& operator=(const CChunkedBuffer&) = delete;

    // chunkSize 0 takes the larger of uninitSize and 4000. Storage of more
    // than 20 bytes becomes the first block; it must outlive the buffer.
    void Init(uint32_t uninitSize, void* storage, uint32_t chunkSize);
    // Builds a buffer inside bytes of caller memory, the rest of which is its
    // first block; null when the memory cannot hold the buffer object.
    static CChunkedBuffer* CreateInPlace(uint32_t bytes, void* storage, uint32_t chunkSize);
    void Destroy();
    // Frees every block after the first and empties the first.
    void Clear();

    uint32_t GetCount() const {
        return m_count;
    }
    uint32_t GetCapacity() const;

    // length CHUNKED_STRING: a zero-terminated string, without its terminator.
    void Append(const void* data, uint32_t length);
    void AppendString(const char* string);
    void AppendByte(uint8_t byte);
    // Appends a copy of bytes [off, off + length) of this buffer, clamped.
    void AppendCopy(uint32_t off, uint32_t length);
    // Makes the next appended byte start at a multiple of align, with room
    // for align more bytes in the same block.
    void AlignAppend(uint32_t align);

    void Insert(uint32_t off, const void* data, uint32_t length);
    void InsertBuffer(uint32_t off, const CChunkedBuffer& other);
    void Erase(uint32_t off, uint32_t count);
    void Replace(uint32_t off, uint32_t oldLength, const void* data, uint32_t newLength);
    // Keeps the first count bytes.
    void Truncate(uint32_t count);

    // Copies bytes [off, off + length) out, clamped; returns the bytes copied.
    uint32_t Read(void* dest, uint32_t off, uint32_t length) const;
    // Count bytes at off in one piece: inside a block when the range lies in
    // one that starts at 0 or before keepLimit, else in the scratch buffer.
    const uint8_t* GetContiguous(uint32_t off, uint32_t count, uint32_t keepLimit);
    // All bytes in one piece.
    uint8_t* Flatten();
    // The pieces of [off, off + length), clamped; valid until the next change.
    const ChunkedSpan* GetSpans(uint32_t off, uint32_t length, uint32_t* pieceCount);
    // Appends the ChunkedSpan records of [off, off + length) to dest.
    void AppendSpansTo(CChunkedBuffer* dest, uint32_t off, uint32_t length) const;

    uint32_t GetChunkSize() const {
        return m_chunkSize;
    }
    // The block list, for tests and walkers.
    const Block* GetFirstBlock() const {
        return m_blocks.Head();
    }
    const Block* GetNextBlock(const Block* block) const {
        return m_blocks.Next(block);
    }

private:
    Block* Tail() const {
        return m_blocks.Tail();
    }
    Block* NewBlock(uint32_t bytes);
    Block* AddBlock(uint32_t bytes);
    void FreeBlock(Block* block);
    Block* Locate(uint32_t off, uint32_t* start) const;
    void Write(uint32_t off, const void* data, uint32_t length);
    void AppendSpans(CChunkedBuffer* dest, uint32_t off, uint32_t length) const;

    Block* m_storage = nullptr;
    uint32_t m_chunkSize = 0;
    uint8_t* m_scratch = nullptr;
    uint32_t m_scratchSize = 0;
    TList<Block> m_blocks;
    uint32_t m_count = 0;
};

//============================================================================
// Builder interfaces
//============================================================================

// The write side of a builder.
class IChunkedBuilder {
public:
    virtual void AppendByte(uint8_t byte) = 0;
    // length CHUNKED_STRING: a zero-terminated string.
    virtual void Append(const void* data, uint32_t length) = 0;
    virtual void AppendCopy(uint32_t off, uint32_t length) = 0;
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetCapacity() const = 0;
    // Destroys and frees the builder.
    virtual void Release() = 0;
    // Resets the implementer's own state, then empties the output.
    virtual void Reset() = 0;

protected:
    virtual ~IChunkedBuilder() = default;
};

// The read side of a builder.
class IChunkedBuilderBase {
public:
    virtual void Reset() = 0;
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t Read(void* dest, uint32_t off, uint32_t length) const = 0;
    virtual uint32_t Read(void* dest, uint32_t length) const = 0;
    virtual const uint8_t* Flatten() = 0;
    virtual const ChunkedSpan* GetSpans(uint32_t* pieceCount, uint32_t off, uint32_t length) = 0;
    virtual const ChunkedSpan* GetSpans(uint32_t* pieceCount) = 0;
    virtual void Release() = 0;

protected:
    virtual ~IChunkedBuilderBase() = default;
};

// Both sides over one chunked buffer. I is the write interface, derived from
// IChunkedBuilder. Release frees the builder, which destroys the buffer when
// it owns it.
template <typename I>
class CChunkedBuilderBase : public I, public IChunkedBuilderBase {
public:
    // A buffer of its own, made with the buffer's Init parameters.
    CChunkedBuilderBase(uint32_t uninitSize, void* storage, uint32_t chunkSize)
        : m_ownsBuffer(true), m_buffer(MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CChunkedBuffer)()) {
        m_buffer->Init(uninitSize, storage, chunkSize);
    }
    // Writes into the caller's buffer, which stays the caller's.
    explicit CChunkedBuilderBase(CChunkedBuffer* buffer) : m_ownsBuffer(false), m_buffer(buffer) {
    }
    CChunkedBuilderBase(const CChunkedBuilderBase&) = delete;
    CChunkedBuilderBase& operator=(const CChunkedBuilderBase&) = delete;
    ~CChunkedBuilderBase() override {
        if (m_ownsBuffer) {
            m_buffer->Destroy();
            MemDelete(m_buffer);
        }
    }

    void AppendByte(uint8_t byte) override {
        m_buffer->AppendByte(byte);
    }
    void Append(const void* data, uint32_t length) override {
        m_buffer->Append(data, length);
    }
    void AppendCopy(uint32_t off, uint32_t length) override {
        m_buffer->AppendCopy(off, length);
    }
    uint32_t GetCount() const override {
        return m_buffer->GetCount();
    }
    uint32_t GetCapacity() const override {
        return m_buffer->GetCapacity();
    }
    void Release() override {
        MemDelete(this);
    }
    void Reset() override {
        m_buffer->Clear();
    }
    uint32_t Read(void* dest, uint32_t off, uint32_t length) const override {
        return m_buffer->Read(dest, off, length);
    }
    uint32_t Read(void* dest, uint32_t length) const override {
        return m_buffer->Read(dest, 0, length);
    }
    const uint8_t* Flatten() override {
        return m_buffer->Flatten();
    }
    const ChunkedSpan* GetSpans(uint32_t* pieceCount, uint32_t off, uint32_t length) override {
        return m_buffer->GetSpans(off, length, pieceCount);
    }
    const ChunkedSpan* GetSpans(uint32_t* pieceCount) override {
        return m_buffer->GetSpans(0, m_buffer->GetCount(), pieceCount);
    }

    CChunkedBuffer* GetBuffer() const {
        return m_buffer;
    }

protected:
    bool m_ownsBuffer;
    CChunkedBuffer* m_buffer;
};
