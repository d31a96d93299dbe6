#pragma once
// The kit's memory: every block goes through the installed callbacks and is
// counted by kind.

#include "Core/Basics/Types.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace AudioKit {

void* KitAlloc(size_t bytes, uint32_t kind);
void* KitRealloc(void* block, size_t bytes, uint32_t kind);
void KitFree(void* block);

// A growable array of trivially copyable items in kit memory.
template <typename T>
class TKitArray {
public:
    TKitArray() = default;
    TKitArray(const TKitArray&) = delete;
    TKitArray& operator=(const TKitArray&) = delete;
    ~TKitArray() { KitFree(m_items); }

    uint32_t Count() const { return m_count; }
    T& operator[](uint32_t index) { return m_items[index]; }
    const T& operator[](uint32_t index) const { return m_items[index]; }
    // False when memory ran out; the array is unchanged then.
    bool Add(const T& item) {
        if (m_count == m_capacity) {
            const uint32_t capacity = m_capacity ? m_capacity * 2 : 4;
            void* grown = KitRealloc(m_items, sizeof(T) * capacity, 0x1);
            if (!grown)
                return false;
            m_items = static_cast<T*>(grown);
            m_capacity = capacity;
        }
        m_items[m_count++] = item;
        return true;
    }
    void RemoveAt(uint32_t index) {
        std::memmove(static_cast<void*>(m_items + index), m_items + index + 1, sizeof(T) * (m_count - index - 1));
        --m_count;
    }
    // Removes the first item equal to item; false when there is none.
    bool Remove(const T& item) {
        for (uint32_t i = 0; i < m_count; ++i) {
            if (m_items[i] == item) {
                RemoveAt(i);
                return true;
            }
        }
        return false;
    }
    void Clear() { m_count = 0; }
    void Swap(TKitArray& other) {
        std::swap(m_items, other.m_items);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    T* m_items = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
};

}  // namespace AudioKit
