/*
 * Keeps records in a ring: the oldest lies at m_head and the record i places behind it at (m_head
 * + i) % m_capacity, so adding and taking leave the others in place. Push doubles a full block,
 * while Pop, Front and Back need at least one record. The object owns its block and cannot be
 * copied.
 */
#pragma once
// A first-in first-out ring buffer of fixed-size records in one block.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>
#include <type_traits>

template <typename T>
class TFifo {
    static_assert(std::is_trivially_copyable_v<T>, "records are moved as bytes");

public:
    explicit TFifo(int32_t arena = 2) : m_arena(arena) {}
    ~TFifo() { Free(); }
    TFifo(const TFifo&) = delete;
    TFifo& operator=(const TFifo&) = delete;

    uint32_t Count() const { return m_count; }
    uint32_t Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }

    // Copies oldest first to the start of the new block, so m_head restarts at 0. With capacity 4,
    // head 3 and 4 records, slots 3, 0, 1, 2 become 0 to 3. Slot wraps by m_capacity, which
    // therefore changes only after the copy.
    void Reserve(uint32_t capacity) {
        if (capacity <= m_capacity)
            return;
        T* block = static_cast<T*>(MEM_ALLOC(uint32_t(m_arena), capacity * uint32_t(sizeof(T)), 0));
        for (uint32_t i = 0; i < m_count; ++i)
            memcpy(&block[i], &Slot(i), sizeof(T));
        MemFree(m_block);
        m_block = block;
        m_capacity = capacity;
        m_head = 0;
    }
    void Push(const T& record) {
        if (m_count == m_capacity)
            Reserve(m_capacity ? m_capacity * 2 : 4);
        // With capacity 4, head 3 and 2 records, the new one goes to (3 + 2) % 4 = 1.
        memcpy(&m_block[(m_head + m_count) % m_capacity], &record, sizeof(T));
        ++m_count;
    }
    T Pop() {
        ASSERTMSG(m_count, "m_count");
        T record;
        memcpy(&record, &m_block[m_head], sizeof(T));
        m_head = (m_head + 1) % m_capacity;
        --m_count;
        return record;
    }
    // Oldest first.
    const T& Front() const {
        ASSERTMSG(m_count, "m_count");
        return At(0);
    }
    const T& Back() const {
        ASSERTMSG(m_count, "m_count");
        return At(m_count - 1);
    }
    const T& At(uint32_t index) const {
        ASSERTMSG(index < m_count, "index < m_count");
        return m_block[(m_head + index) % m_capacity];
    }
    // Copies the records out in order; answers the count.
    uint32_t CopyOut(T* out, uint32_t max) const {
        const uint32_t n = m_count < max ? m_count : max;
        for (uint32_t i = 0; i < n; ++i)
            memcpy(&out[i], &At(i), sizeof(T));
        return n;
    }
    // Keeps the block for reuse; after Free, the next Push starts again with room for 4.
    void Clear() {
        m_count = 0;
        m_head = 0;
    }
    void Free() {
        MemFree(m_block);
        m_block = nullptr;
        m_capacity = m_count = m_head = 0;
    }

private:
    T& Slot(uint32_t index) { return m_block[(m_head + index) % m_capacity]; }

    int32_t m_arena;
    T* m_block = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    uint32_t m_head = 0;
};
