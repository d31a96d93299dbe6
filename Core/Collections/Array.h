#pragma once
// The growable array and its allocation policy.
//
// TArray holds the storage (arena, block, capacity, count); TFArray adds a
// growth step and every operation that changes the size. The policy copies
// plain types with one memory copy and never constructs them; other types are
// constructed, copied and destroyed one by one.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <new>
#include <type_traits>
#include <utility>

// Memory category of array and buffer storage.
constexpr uint32_t ARRAY_MEM_CATEGORY = MEM_CATEGORY_UNCATEGORIZED;

// The capacity to take when an array of the capacity needs room for need
// elements; may double the growth step.
uint32_t ArrayGrowCapacity(uint32_t need, uint32_t capacity, uint32_t& growStep);

// The default growth step: 256 bytes' worth of elements, at least one.
template <typename T>
constexpr uint32_t ArrayDefaultGrowStep() {
    return sizeof(T) >= 256 ? 1u : static_cast<uint32_t>(256 / sizeof(T));
}

//============================================================================
// Allocation policy
//============================================================================

template <typename T>
constexpr bool ARRAY_IS_BYTEWISE = std::is_trivial_v<T>;

// Fails when two ranges of count elements overlap.
template <typename T>
inline void ArrayCheckOverlap(const T* dest, const T* source, uint32_t count) {
    ASSERTMSG((dest + count <= source) || (source + count <= dest),
              "(dest + count <= source) || (source + count <= dest)");
}

// The policy's only state is its arena.
template <typename T, bool BYTEWISE = ARRAY_IS_BYTEWISE<T>>
class TArrayAlloc {
public:
    int32_t memArena = MEM_ARENA_DEFAULT;

    // A block for capacity elements holding the count live elements of data,
    // which is freed when the block moves. Null for a capacity of 0.
    T* Reallocate(T* data, uint32_t count, uint32_t capacity) {
        ASSERTMSG(capacity <= MAX_ALLOC / sizeof(T), "capacity <= MAX_ALLOC / sizeof(T)");
        const uint32_t bytes = capacity * static_cast<uint32_t>(sizeof(T));
        if (!bytes) {
            if (data) {
                Destroy(data, count);
                MemFree(data);
            }
            return nullptr;
        }
        if (data && MemResizeInPlace(data, bytes))
            return data;
        T* block = static_cast<T*>(MemAlloc(static_cast<uint32_t>(memArena), bytes, alignof(T) > 16 ? alignof(T) : 0,
                                            0, __FILE__, __LINE__, ARRAY_MEM_CATEGORY, 0));
        if (data) {
            MoveConstruct(block, data, count < capacity ? count : capacity);
            Destroy(data, count);
            MemFree(data);
        }
        return block;
    }

    static void Construct(T* dest, uint32_t count) {
        if constexpr (!BYTEWISE) {
            for (uint32_t i = 0; i < count; ++i)
                ::new (static_cast<void*>(dest + i)) T();
        } else {
            (void)dest;
            (void)count;
        }
    }

    static void Destroy(T* dest, uint32_t count) {
        if constexpr (!BYTEWISE) {
            for (uint32_t i = 0; i < count; ++i)
                dest[i].~T();
        } else {
            (void)dest;
            (void)count;
        }
    }

    // Constructs count elements at dest as copies of source (raw storage).
    static void CopyConstruct(T* dest, const T* source, uint32_t count) {
        ArrayCheckOverlap(dest, source, count);
        if constexpr (BYTEWISE) {
            if (count)
                MemCopy(dest, source, count * static_cast<uint32_t>(sizeof(T)));
        } else {
            for (uint32_t i = 0; i < count; ++i)
                ::new (static_cast<void*>(dest + i)) T(source[i]);
        }
    }

    // Constructs count elements at dest from source, which stays to be destroyed.
    static void MoveConstruct(T* dest, T* source, uint32_t count) {
        ArrayCheckOverlap<T>(dest, source, count);
        if constexpr (BYTEWISE) {
            if (count)
                MemCopy(dest, source, count * static_cast<uint32_t>(sizeof(T)));
        } else {
            for (uint32_t i = 0; i < count; ++i)
                ::new (static_cast<void*>(dest + i)) T(std::move(source[i]));
        }
    }

    // Copies count live elements inside one block; the ranges may overlap.
    static void MoveLive(T* dest, T* source, uint32_t count) {
        if (dest == source || !count)
            return;
        if constexpr (BYTEWISE) {
            MemMove(dest, source, count * static_cast<uint32_t>(sizeof(T)));
        } else if (dest < source) {
            for (uint32_t i = 0; i < count; ++i)
                dest[i] = std::move(source[i]);
        } else {
            for (uint32_t i = count; i-- > 0;)
                dest[i] = std::move(source[i]);
        }
    }
};

//============================================================================
// TArray: fixed capacity
//============================================================================

template <typename T, typename A = TArrayAlloc<T>>
class TArray : public A {
public:
    using ElementType = T;

    TArray() = default;

    explicit TArray(uint32_t count) {
        ConstructCount(count);
    }

    TArray(const TArray& source) : A(source) {
        CopyConstruct(source);
    }

    ~TArray() {
        if (m_data) {
            A::Destroy(m_data, m_count);
            MemFree(m_data);
        }
    }

    TArray& operator=(const TArray&) = delete;

    T& At(uint32_t index) {
        ASSERT(index < m_count);
        return m_data[index];
    }
    const T& At(uint32_t index) const {
        ASSERT(index < m_count);
        return m_data[index];
    }
    T& operator[](uint32_t index) {
        return At(index);
    }
    const T& operator[](uint32_t index) const {
        return At(index);
    }

    uint32_t Count() const {
        return m_count;
    }
    uint32_t Capacity() const {
        return m_alloc;
    }
    uint32_t Bytes() const {
        return m_count * static_cast<uint32_t>(sizeof(T));
    }
    T* Ptr() {
        return m_data;
    }
    const T* Ptr() const {
        return m_data;
    }
    T* Term() {
        return m_data + m_count;
    }
    const T* Term() const {
        return m_data + m_count;
    }
    T* begin() {
        return m_data;
    }
    T* end() {
        return m_data + m_count;
    }
    const T* begin() const {
        return m_data;
    }
    const T* end() const {
        return m_data + m_count;
    }

    T& Top() {
        ASSERT(m_count);
        return m_data[m_count - 1];
    }
    const T& Top() const {
        ASSERT(m_count);
        return m_data[m_count - 1];
    }

protected:
    // One exact block of count elements in arena 2.
    void ConstructCount(uint32_t count) {
        this->memArena = MEM_ARENA_DEFAULT;
        m_data = A::Reallocate(nullptr, 0, count);
        A::Construct(m_data, count);
        m_alloc = count;
        m_count = count;
    }

    // One exact block of the source's count in the source's arena.
    void CopyConstruct(const TArray& source) {
        this->memArena = source.memArena;
        m_data = A::Reallocate(nullptr, 0, source.m_count);
        A::CopyConstruct(m_data, source.m_data, source.m_count);
        m_alloc = source.m_count;
        m_count = source.m_count;
    }

    T* m_data = nullptr;
    uint32_t m_alloc = 0;
    uint32_t m_count = 0;
};

//============================================================================
// TFArray: the growable array
//============================================================================

template <typename T, typename A = TArrayAlloc<T>>
class TFArray : public TArray<T, A> {
    using Base = TArray<T, A>;

public:
    TFArray() = default;

    explicit TFArray(uint32_t count) {
        Base::ConstructCount(count);
    }

    TFArray(const TFArray& source) : Base(), m_growStep(source.m_growStep) {
        Base::CopyConstruct(source);
    }

    TFArray(TFArray&& source) noexcept : Base(), m_growStep(source.m_growStep) {
        this->memArena = source.memArena;
        this->m_data = source.m_data;
        this->m_alloc = source.m_alloc;
        this->m_count = source.m_count;
        source.m_data = nullptr;
        source.m_alloc = 0;
        source.m_count = 0;
    }

    TFArray& operator=(const TFArray& source) {
        return Assign(source);
    }

    TFArray& operator=(TFArray&& source) noexcept {
        if (&source != this) {
            Free();
            this->m_data = source.m_data;
            this->m_alloc = source.m_alloc;
            this->m_count = source.m_count;
            m_growStep = source.m_growStep;
            source.m_data = nullptr;
            source.m_alloc = 0;
            source.m_count = 0;
        }
        return *this;
    }

    uint32_t GrowStep() const {
        return m_growStep;
    }
    void SetGrowStep(uint32_t growStep) {
        m_growStep = growStep ? growStep : 1;
    }

    // The primitive of every size change: lowers the count, moves the
    // storage, then raises the count.
    void SetCapacity(uint32_t capacity, uint32_t count) {
        ASSERT(capacity >= count);
        ShrinkCount(count);
        SetStorage(capacity);
        if (this->m_count < count) {
            A::Construct(this->m_data + this->m_count, count - this->m_count);
            this->m_count = count;
        }
    }

    // Grows to hold count; a smaller count keeps the storage.
    void SetCount(uint32_t count) {
        if (count < this->m_count)
            ShrinkCount(count);
        else
            GrowTo(count, count);
    }

    void Truncate(uint32_t count) {
        ASSERTMSG(count <= (this->Count()), "count <= (TFArray<T,A>::Count())");
        ShrinkCount(count);
    }

    // Appends a copy of value; returns its index.
    uint32_t Add(const T& value) {
        const uint32_t index = this->m_count;
        if (index < this->m_alloc) {
            ::new (static_cast<void*>(this->m_data + index)) T(value);
        } else if (&value >= this->m_data && &value < this->m_data + this->m_count) {
            T copy(value);
            Reserve(index + 1);
            ::new (static_cast<void*>(this->m_data + index)) T(std::move(copy));
        } else {
            Reserve(index + 1);
            ::new (static_cast<void*>(this->m_data + index)) T(value);
        }
        this->m_count = index + 1;
        return index;
    }

    uint32_t Add(T&& value) {
        if (&value >= this->m_data && &value < this->m_data + this->m_count)
            return Add(static_cast<const T&>(value));
        const uint32_t index = this->m_count;
        Reserve(index + 1);
        ::new (static_cast<void*>(this->m_data + index)) T(std::move(value));
        this->m_count = index + 1;
        return index;
    }

    // Appends copies of count elements from source; returns the old count.
    uint32_t AddArray(const T* source, uint32_t count) {
        const uint32_t oldCount = this->m_count;
        if (!count)
            return oldCount;
        ASSERTMSG(count <= MAX_ALLOC - oldCount, "count <= MAX_ALLOC - m_count");
        // A source inside this array's own elements is found again after the block moves.
        const bool inside = source >= this->m_data && source < this->m_data + this->m_count;
        const size_t offset = inside ? static_cast<size_t>(source - this->m_data) : 0;
        Reserve(oldCount + count);
        if (inside)
            source = this->m_data + offset;
        A::CopyConstruct(this->m_data + oldCount, source, count);
        this->m_count = oldCount + count;
        return oldCount;
    }

    uint32_t Append(const TFArray& other) {
        return AddArray(other.m_data, other.m_count);
    }

    // Inserts a copy of value at index (at most the count), moving the rest up.
    T& InsertAt(const T& value, uint32_t index) {
        const uint32_t oldCount = this->m_count;
        ASSERTMSG(index <= oldCount, "index < m_count");
        T copy(value);
        Reserve(oldCount + 1);
        T* data = this->m_data;
        if (index < oldCount) {
            ::new (static_cast<void*>(data + oldCount)) T(std::move(data[oldCount - 1]));
            A::MoveLive(data + index + 1, data + index, oldCount - 1 - index);
            data[index] = std::move(copy);
        } else {
            ::new (static_cast<void*>(data + oldCount)) T(std::move(copy));
        }
        this->m_count = oldCount + 1;
        return data[index];
    }

    // Removes the element at index, keeping the order.
    void RemoveAt(uint32_t index) {
        ASSERTMSG(index < (this->Count()), "index < (TFArray<T,A>::Count())");
        const uint32_t last = this->m_count - 1;
        if (index < last)
            A::MoveLive(this->m_data + index, this->m_data + index + 1, last - index);
        A::Destroy(this->m_data + last, 1);
        this->m_count = last;
    }

    // Removes the element at index by putting the last one in its place.
    void DeleteUnordered(uint32_t index) {
        ASSERTMSG(index < (this->Count()), "index < (TFArray<T,A>::Count())");
        const uint32_t last = this->m_count - 1;
        if (index != last)
            this->m_data[index] = std::move(this->m_data[last]);
        A::Destroy(this->m_data + last, 1);
        this->m_count = last;
    }

    // Removes and returns the last element.
    T Pop() {
        ASSERTMSG((this->Count()), "(TFArray<T,A>::Count())");
        const uint32_t last = this->m_count - 1;
        T value(std::move(this->m_data[last]));
        A::Destroy(this->m_data + last, 1);
        this->m_count = last;
        return value;
    }

    // Copies count elements inside the array; the ranges may overlap.
    void Move(uint32_t destIndex, uint32_t sourceIndex, uint32_t count) {
        ASSERTMSG(destIndex + count <= (this->Count()), "destIndex + count <= (TFArray<T,A>::Count())");
        ASSERTMSG(sourceIndex + count <= (this->Count()), "sourceIndex + count <= (TFArray<T,A>::Count())");
        A::MoveLive(this->m_data + destIndex, this->m_data + sourceIndex, count);
    }

    // Replaces the contents with copies of count elements from source.
    void Copy(const T* source, uint32_t count) {
        if (count && source >= this->m_data && source < this->m_data + this->m_count) {
            // From this array's own elements: keep them in place.
            ArrayCheckOverlap<T>(this->m_data, source, count);
            ASSERTMSG(source + count <= this->m_data + this->m_count, "source + count <= m_data + m_count");
            A::MoveLive(this->m_data, const_cast<T*>(source), count);
            ShrinkCount(count);
            return;
        }
        ShrinkCount(0);
        Reserve(count);
        A::CopyConstruct(this->m_data, source, count);
        this->m_count = count;
    }

    // Replaces the contents with a copy of other, taking its growth step.
    TFArray& Assign(const TFArray& other) {
        if (&other == this)
            return *this;
        m_growStep = other.m_growStep;
        ShrinkCount(0);
        SetStorage(this->m_alloc > other.m_count ? this->m_alloc : other.m_count);
        A::CopyConstruct(this->m_data, other.m_data, other.m_count);
        this->m_count = other.m_count;
        return *this;
    }

    // Takes ownership of a block from MemAlloc holding count live elements.
    void Attach(T* block, uint32_t count) {
        Free();
        this->m_data = block;
        this->m_alloc = block ? MemSize(block) / static_cast<uint32_t>(sizeof(T)) : 0;
        this->m_count = count;
        ASSERTMSG(this->m_alloc >= this->m_count, "m_alloc >= m_count");
    }

    // Gives up the storage without freeing it.
    T* Detach() {
        T* block = this->m_data;
        this->m_data = nullptr;
        this->m_alloc = 0;
        this->m_count = 0;
        return block;
    }

    // Exchanges the blocks; each capacity is taken from its block's real size.
    void Swap(TFArray& other) {
        const uint32_t count = this->m_count;
        const uint32_t otherCount = other.m_count;
        T* block = Detach();
        T* otherBlock = other.Detach();
        Attach(otherBlock, otherCount);
        other.Attach(block, count);
    }

    // Destroys the elements and frees the storage.
    void Free() {
        if (this->m_data) {
            A::Destroy(this->m_data, this->m_count);
            MemFree(this->m_data);
        }
        this->m_data = nullptr;
        this->m_alloc = 0;
        this->m_count = 0;
    }

    // Makes room for need elements; the count and the raw slots stay as they are.
    void Reserve(uint32_t need) {
        if (this->m_alloc < need)
            SetStorage(ArrayGrowCapacity(need, this->m_alloc, m_growStep));
    }

protected:
    // Destroys the elements from count on.
    void ShrinkCount(uint32_t count) {
        if (count < this->m_count) {
            A::Destroy(this->m_data + count, this->m_count - count);
            this->m_count = count;
        }
    }

    // Moves the live elements into storage for capacity elements.
    void SetStorage(uint32_t capacity) {
        ASSERT(capacity >= this->m_count);
        if (capacity != this->m_alloc) {
            this->m_data = A::Reallocate(this->m_data, this->m_count, capacity);
            this->m_alloc = capacity;
        }
    }

    // Grows to hold need elements and sets the count to count.
    void GrowTo(uint32_t need, uint32_t count) {
        const uint32_t capacity = this->m_alloc < need ? ArrayGrowCapacity(need, this->m_alloc, m_growStep)
                                                       : this->m_alloc;
        SetCapacity(capacity, count);
    }

    uint32_t m_growStep = ArrayDefaultGrowStep<T>();
};

//============================================================================
// Relatives
//============================================================================

// Grows a byte array by count uninitialised bytes; returns the first.
template <typename A>
inline uint8_t* ByteArrayAppend(TFArray<uint8_t, A>& array, uint32_t count) {
    const uint32_t oldCount = array.Count();
    array.SetCount(oldCount + count);
    return array.Ptr() + oldCount;
}

// Opens an uninitialised slot at index; an index at or past the end gives
// the new last slot.
template <typename T, typename A>
inline T* ArrayInsert32(TFArray<T, A>& array, uint32_t index) {
    static_assert(ARRAY_IS_BYTEWISE<T>, "ArrayInsert32 leaves the slot raw");
    const uint32_t oldCount = array.Count();
    array.SetCount(oldCount + 1);
    if (index >= oldCount)
        return array.Ptr() + oldCount;
    array.Move(index + 1, index, oldCount - index);
    return array.Ptr() + index;
}

// The index of the first of count elements whose key is not less than key;
// keys compare as unsigned values.
template <typename T, typename TKeyOf, typename K>
inline uint32_t ArrayLowerBound(const T* data, uint32_t count, K key) {
    int64_t low = -1;
    int64_t high = count;
    for (;;) {
        const int64_t probe = low + (high - low) / 2;
        if (probe == low)
            break;
        if (!(TKeyOf::Get(data[probe]) < key))
            high = probe;
        else
            low = probe;
    }
    return static_cast<uint32_t>(high);
}

// Keys of sorted arrays: a pointer by its value, any other entry by the
// unsigned 64-bit word in its first 8 bytes.
template <typename T>
struct TArrayKey {
    using Arg = uint64_t;
    static uint64_t ToKey(Arg key) {
        return key;
    }
    static uint64_t Get(const T& entry) {
        static_assert(sizeof(T) >= 8 && std::is_trivially_copyable_v<T>);
        uint64_t key;
        __builtin_memcpy(&key, &entry, sizeof(key));
        return key;
    }
};
template <typename T>
struct TArrayKey<T*> {
    using Arg = const void*;
    static uintptr_t ToKey(Arg key) {
        return reinterpret_cast<uintptr_t>(key);
    }
    static uintptr_t Get(T* entry) {
        return reinterpret_cast<uintptr_t>(entry);
    }
};

template <typename T, typename TKeyOf = TArrayKey<T>, typename A = TArrayAlloc<T>>
class TSortedArray : public TFArray<T, A> {
public:
    using KeyArg = typename TKeyOf::Arg;

    // Writes the lower-bound index of key; the entry when its key equals key.
    T* Find(KeyArg keyArg, uint32_t* index) {
        const auto key = TKeyOf::ToKey(keyArg);
        const uint32_t i = ArrayLowerBound<T, TKeyOf>(this->m_data, this->m_count, key);
        *index = i;
        if (i < this->m_count && TKeyOf::Get(this->m_data[i]) == key)
            return this->m_data + i;
        return nullptr;
    }
    const T* Find(KeyArg keyArg, uint32_t* index) const {
        return const_cast<TSortedArray*>(this)->Find(keyArg, index);
    }
};

// Lower bound in a sorted array of pointers; the pointer when it equals key.
template <typename T, typename A>
inline T* PtrArrayLowerBound(const TFArray<T*, A>& array, const void* key, uint32_t* index) {
    const uintptr_t k = reinterpret_cast<uintptr_t>(key);
    const uint32_t i = ArrayLowerBound<T*, TArrayKey<T*>>(array.Ptr(), array.Count(), k);
    *index = i;
    if (i < array.Count() && reinterpret_cast<uintptr_t>(array.Ptr()[i]) == k)
        return array.Ptr()[i];
    return nullptr;
}

//============================================================================
// Bit arrays: bit i is bit (i mod 32) of word (i / 32)
//============================================================================

using CBitArray = TFArray<uint32_t>;

// Grows the array to hold the bit (new words zero), sets it; returns its mask.
uint32_t BitArraySetBit(CBitArray& array, uint32_t bit);

// Bit position of the first set bit from the word index on, the first word
// masked with firstMask; -1 when there is none.
uint32_t BitArrayFindNextSet(const CBitArray& array, uint32_t wordIndex, uint32_t firstMask);

// Fills the array from bytes of source: (bytes x 8 + 31) / 32 words, zeroed,
// then the bytes copied in.
void BitArrayFromBytes(CBitArray& array, const void* source, uint32_t bytes);

//============================================================================
// Bare buffers of 16-bit characters (an arena and a pointer)
//============================================================================

// Replaces the buffer's contents with count characters from source; the block
// is resized in place when it can be, else replaced. A count of 0 leaves none.
void BufAssignW(int32_t memArena, wchar** buffer, const wchar* source, uint32_t count);
