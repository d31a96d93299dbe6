#pragma once
// THash: the intrusive hash table. Nodes are the owners' own objects: each
// derives from a key class and embeds a THashNode, the stored hash and two
// links. The table owns no nodes and allocates nothing per node; it keeps every
// node on one list in insertion order and on the list of its slot (hash masked
// with the slot count - 1). A slot count is a power of two; a table doubles
// when a node would make its chain hold five distinct hashes, up to its
// maximum slot count.
//
//     class CEntry : public THashKeyStrPtr<char, THashKeyStrCmpI> {
//         ...
//         THashNode<CEntry> m_hashNode;
//     };
//     THash<CEntry> table;
//     table.Init(ListLinkOffset(&CEntry::m_hashNode), nullptr, 64);
//     table.Add(entry, CEntry::KeyHash(name));
//     CEntry* found = table.Find(name);
//
// Key classes give the node its key: KeyArg (the type Find takes), KeyHash
// (the hash of a key) and KeyEquals (the node's key equals a key). A node
// leaves the table by unlinking its links (Remove, or its destructor).

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

constexpr uint32_t HASH_MIN_SLOTS = 8;
constexpr uint32_t HASH_DEFAULT_MAX_SLOTS = 1024;
// Distinct hashes on one chain that make the table double.
constexpr uint32_t HASH_GROW_DISTINCT = 5;

//============================================================================
// The hash part of a node
//============================================================================

template <typename T>
struct THashNode {
    uint32_t hash = 0;
    TLink<T> m_linkToFull;
    TLink<T> m_linkToSlot;
};

// Makes both links of a node's hash part lone (for storage never constructed
// as a THashNode).
template <typename T>
inline void HashNodeInit(THashNode<T>* node) {
    ::new (static_cast<void*>(&node->m_linkToFull)) TLink<T>();
    ::new (static_cast<void*>(&node->m_linkToSlot)) TLink<T>();
}

//============================================================================
// Key classes
//============================================================================

// Case-sensitive strings.
struct THashKeyStrCmp {
    template <typename C>
    static uint32_t Hash(const C* str) {
        return StrHash(str);
    }
    template <typename C>
    static int Compare(const C* a, const C* b) {
        return StrCmp(a, b);
    }
    // Equality alone does not depend on the order of signed and unsigned
    // characters, so 8-bit strings take the C library's comparison.
    static bool Equal(const char* a, const char* b) {
        return std::strcmp(a, b) == 0;
    }
    static bool Equal(const wchar* a, const wchar* b) {
        for (;; ++a, ++b) {
            if (*a != *b)
                return false;
            if (!*a)
                return true;
        }
    }
};

// Strings with ASCII letters folded.
struct THashKeyStrCmpI {
    template <typename C>
    static uint32_t Hash(const C* str) {
        return StrHashI(str);
    }
    template <typename C>
    static int Compare(const C* a, const C* b) {
        return StrCmpI(a, b);
    }
    template <typename C>
    static bool Equal(const C* a, const C* b) {
        return StrCmpI(a, b) == 0;
    }
};

// A zero-terminated string key of char or wchar.
template <typename C, typename Cmp>
class THashKeyStr {
public:
    using KeyArg = const C*;

    virtual ~THashKeyStr() = default;

    static uint32_t KeyHash(const C* key) {
        return Cmp::Hash(key);
    }
    bool KeyEquals(const C* key) const {
        return Cmp::Equal(m_str, key);
    }
    const C* GetString() const {
        return m_str;
    }

protected:
    THashKeyStr() = default;
    explicit THashKeyStr(const C* str) : m_str(str) {
    }
    THashKeyStr(const THashKeyStr&) = default;
    THashKeyStr& operator=(const THashKeyStr&) = default;

    const C* m_str = nullptr;
};

// Points at a string held elsewhere; also serves as a lookup key.
template <typename C, typename Cmp>
class THashKeyStrPtr : public THashKeyStr<C, Cmp> {
public:
    THashKeyStrPtr() = default;
    explicit THashKeyStrPtr(const C* str) : THashKeyStr<C, Cmp>(str) {
    }
    void SetString(const C* str) {
        this->m_str = str;
    }
};

// Holds its own copy of the string.
template <typename C, typename Cmp>
class THashKeyStrCopy : public THashKeyStr<C, Cmp> {
public:
    THashKeyStrCopy() = default;
    explicit THashKeyStrCopy(const C* str) {
        SetString(str);
    }
    THashKeyStrCopy(const THashKeyStrCopy& other) : THashKeyStr<C, Cmp>() {
        SetString(other.m_str);
    }
    THashKeyStrCopy& operator=(const THashKeyStrCopy& other) {
        if (&other != this)
            SetString(other.m_str);
        return *this;
    }
    ~THashKeyStrCopy() override {
        MemFree(const_cast<C*>(this->m_str));
    }
    // Replaces the copy; null leaves none.
    void SetString(const C* str) {
        C* copy = str ? StrDup(str) : nullptr;
        MemFree(const_cast<C*>(this->m_str));
        this->m_str = copy;
    }
};

// A value key: 32-bit and 64-bit values and function pointers, hashed over
// their bytes.
template <typename T>
class THashKeyVal {
    static_assert(std::is_trivially_copyable_v<T> && (sizeof(T) == 4 || sizeof(T) == 8), "value keys are 4 or 8 bytes");

public:
    using KeyArg = T;

    THashKeyVal() = default;
    explicit THashKeyVal(T value) : m_value(value) {
    }
    virtual ~THashKeyVal() = default;

    static uint32_t KeyHash(T key) {
        if constexpr (sizeof(T) == 4) {
            return HashU32Bytes(&key);
        } else {
            return HashU64Bytes(&key);
        }
    }
    bool KeyEquals(T key) const {
        return m_value == key;
    }
    T GetValue() const {
        return m_value;
    }
    void SetValue(T value) {
        m_value = value;
    }

protected:
    T m_value{};
};

//============================================================================
// Slot storage: lists are built in place and never moved
//============================================================================

template <typename T>
class THashSlotAlloc {
public:
    int32_t memArena = MEM_ARENA_DEFAULT;

    // A new block for capacity lists; the old block (whose lists are empty
    // and destroyed) is freed.
    TList<T>* Reallocate(TList<T>* data, uint32_t count, uint32_t capacity) {
        if (data) {
            Destroy(data, count);
            MemFree(data);
        }
        if (!capacity)
            return nullptr;
        ASSERTMSG(capacity <= MAX_ALLOC / sizeof(TList<T>), "capacity <= MAX_ALLOC / sizeof(T)");
        return static_cast<TList<T>*>(MemAlloc(static_cast<uint32_t>(memArena),
                                               capacity * static_cast<uint32_t>(sizeof(TList<T>)), 0, 0, __FILE__,
                                               __LINE__, MEM_CATEGORY_HASHTABLE, 0));
    }
    static void Construct(TList<T>* dest, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            ::new (static_cast<void*>(dest + i)) TList<T>();
    }
    static void Destroy(TList<T>* dest, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            dest[i].~TList<T>();
    }
};

//============================================================================
// THash
//============================================================================

template <typename T>
class THash {
public:
    using KeyArg = typename T::KeyArg;
    using SlotArray = TFArray<TList<T>, THashSlotAlloc<T>>;

    THash() = default;
    explicit THash(uint32_t maxSlots) : m_maxSlots(maxSlots) {
    }
    THash(const THash&) = delete;
    THash& operator=(const THash&) = delete;
    ~THash() {
        Destroy();
    }

    // Starts an empty table: hashOffset is the byte offset of the node's
    // THashNode; the slot count is rounded up to a power of two, at least 8.
    // storage, when given, is a block from MemAlloc with room for that many
    // lists, which the table adopts.
    void Init(int32_t hashOffset, void* storage, uint32_t count) {
        ASSERT(!m_fullList.Head());
        ASSERT(!m_slotListArray.Count());
        ASSERT(!m_slotMask);
        ASSERT(count <= 0x80000000u);
        m_hashOffset = hashOffset;
        m_fullList.SetLinkOffset(hashOffset + static_cast<int32_t>(offsetof(THashNode<T>, m_linkToFull)));
        count = std::bit_ceil(count < HASH_MIN_SLOTS ? HASH_MIN_SLOTS : count);
        Resize(count, storage);
    }

    // Rebuilds the slot lists for a new slot count; chains keep insertion order.
    void Resize(uint32_t count, void* storage) {
        ASSERT(!(count & (count - 1)));
        ASSERT(count >= 2);
        if (count == m_slotListArray.Count())
            return;
        m_slotMask = count - 1;
        TList<T>::DestroyArray(m_slotListArray.Count(), m_slotListArray.Ptr());
        if (storage) {
            TList<T>* lists = static_cast<TList<T>*>(storage);
            THashSlotAlloc<T>::Construct(lists, count);
            m_slotListArray.Attach(lists, count);
        } else {
            m_slotListArray.Free();
            m_slotListArray.SetCapacity(count, count);
        }
        const int32_t slotOffset = m_hashOffset + static_cast<int32_t>(offsetof(THashNode<T>, m_linkToSlot));
        for (uint32_t i = 0; i < count; ++i)
            m_slotListArray[i].SetLinkOffset(slotOffset);
        for (T* node = m_fullList.Head(); node; node = m_fullList.Next(node))
            m_slotListArray[Part(node)->hash & m_slotMask].InsertTail(node);
    }

    // Stores the hash in the node and links it at the tail of both lists.
    void Add(T* node, uint32_t hash) {
        Part(node)->hash = hash;
        TList<T>* slot = &m_slotListArray[hash & m_slotMask];
        const uint32_t newCount = 2 * (m_slotMask + 1);
        if (newCount <= m_maxSlots) {
            uint32_t distinct = 1;
            for (T* other = slot->Head(); other && distinct < HASH_GROW_DISTINCT; other = slot->Next(other))
                distinct += Part(other)->hash != hash;
            if (distinct >= HASH_GROW_DISTINCT) {
                Resize(newCount, nullptr);
                slot = &m_slotListArray[hash & m_slotMask];
            }
        }
        m_fullList.InsertTail(node);
        slot->InsertTail(node);
    }

    // The first node added whose hash and key equal the key's; null when none.
    T* Find(KeyArg key) const {
        const uint32_t hash = T::KeyHash(key);
        const TList<T>& slot = m_slotListArray[hash & m_slotMask];
        return slot.FindFirst([&](const T* node) { return Part(node)->hash == hash && node->KeyEquals(key); });
    }

    // Takes a node out of the table.
    void Remove(T* node) {
        THashNode<T>* part = Part(node);
        part->m_linkToFull.Unlink();
        part->m_linkToSlot.Unlink();
    }

    // Moves a node to the tail of the insertion order, so that the order
    // serves as least-recently-used.
    void MoveToTail(T* node) {
        ASSERTMSG(Part(node)->m_linkToFull.IsLinked(), "link.m_linkToFull.IsLinked()");
        m_fullList.InsertTail(node);
    }

    // Unlinks every node and frees the slots.
    void Destroy() {
        TList<T>::DestroyArray(m_slotListArray.Count(), m_slotListArray.Ptr());
        m_slotListArray.Free();
        m_slotMask = 0;
        if (m_fullList.Head())
            m_fullList.UnlinkAll();
    }

    // The nodes in insertion order.
    T* Head() const {
        return m_fullList.Head();
    }
    T* Tail() const {
        return m_fullList.Tail();
    }
    T* Next(const T* node) const {
        return m_fullList.Next(node);
    }

    uint32_t GetHash(const T* node) const {
        return Part(node)->hash;
    }
    uint32_t SlotCount() const {
        return m_slotListArray.Count();
    }
    uint32_t MaxSlots() const {
        return m_maxSlots;
    }
    uint32_t SlotMask() const {
        return m_slotMask;
    }
    const TList<T>& Slot(uint32_t index) const {
        return m_slotListArray[index];
    }
    int32_t HashOffset() const {
        return m_hashOffset;
    }

private:
    THashNode<T>* Part(const T* node) const {
        return reinterpret_cast<THashNode<T>*>(reinterpret_cast<unsigned_ptr>(node) + m_hashOffset);
    }

    TList<T> m_fullList;
    int32_t m_hashOffset = 0;
    SlotArray m_slotListArray;
    uint32_t m_slotMask = 0;
    uint32_t m_maxSlots = HASH_DEFAULT_MAX_SLOTS;
};
