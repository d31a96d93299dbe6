#pragma once
// TDictionary: small keys to small values in one flat, zero-filled table with
// open addressing and linear probing. A slot holds the key, the value and the
// key's hash; hash 0 marks a free slot. Removal shifts the rest of the probe
// run back, so there are no tombstones. The table is taken from the arena on
// the first lookup or insertion and doubles before a new key would push the
// load past two thirds.
//
// Keys and values that are trivially copyable are moved as raw bytes; other
// types are constructed in their slots, destroyed when they leave, and moved
// one by one when the table grows.
//
// Key hashing comes from the traits H: Hash(key) and Equal(a, b). The default
// traits take integers, enums and pointers by value, with the byte hash of
// their 4 or 8 bytes.

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <bit>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

constexpr uint32_t DICTIONARY_DEFAULT_CAPACITY = 8;
// Stored in place of a computed hash of 0, which marks a free slot.
constexpr uint32_t DICTIONARY_HASH_FOR_ZERO = 0x3ADE68B1u;

template <typename K>
concept DictionaryScalarKey = (std::is_integral_v<K> || std::is_enum_v<K> || std::is_pointer_v<K>)&&(sizeof(K) <= 8);

template <typename K>
struct TDictionaryKey;

template <DictionaryScalarKey K>
struct TDictionaryKey<K> {
    static uint32_t Hash(const K& key) {
        uint64_t bits;
        if constexpr (std::is_pointer_v<K>)
            bits = reinterpret_cast<uintptr_t>(key);
        else
            bits = static_cast<uint64_t>(key);
        if constexpr (sizeof(K) <= 4)
            return HashU32(static_cast<uint32_t>(bits));
        else
            return HashU64(&bits);
    }
    static bool Equal(const K& a, const K& b) {
        return a == b;
    }
};

template <typename K, typename V, bool PLAIN = std::is_trivially_copyable_v<K>&& std::is_trivially_copyable_v<V>>
struct TDictionarySlot {
    K key;
    V value;
    uint32_t hash;
};

// Slots of types with constructors: raw storage, constructed in place.
template <typename K, typename V>
struct TDictionarySlot<K, V, false> {
    union {
        K key;
    };
    union {
        V value;
    };
    uint32_t hash;
};

template <typename K, typename V, typename H = TDictionaryKey<K>>
class TDictionary {
public:
    using Slot = TDictionarySlot<K, V>;
    static constexpr bool PLAIN = std::is_trivially_copyable_v<K> && std::is_trivially_copyable_v<V>;

    class Iterator {
    public:
        Iterator(Slot* slot, Slot* end) : m_slot(slot), m_end(end) {
            Skip();
        }
        const K& Key() const {
            return m_slot->key;
        }
        V& Value() const {
            return m_slot->value;
        }
        Slot& operator*() const {
            return *m_slot;
        }
        Slot* operator->() const {
            return m_slot;
        }
        Iterator& operator++() {
            ++m_slot;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& other) const {
            return m_slot == other.m_slot;
        }
        bool operator!=(const Iterator& other) const {
            return m_slot != other.m_slot;
        }

    private:
        void Skip() {
            while (m_slot != m_end && !m_slot->hash)
                ++m_slot;
        }
        Slot* m_slot;
        Slot* m_end;
    };

    TDictionary() = default;
    // A capacity (rounded up to a power of two) for the table taken on first use.
    explicit TDictionary(uint32_t capacity, int32_t arena = MEM_ARENA_DEFAULT) : memArena(arena) {
        ASSERTMSG(capacity && capacity <= 0x80000000u, "capacity");
        if (capacity && capacity <= 0x80000000u)
            m_capacity = std::bit_ceil(capacity);
    }
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;

    ~TDictionary() {
        Clear();
        ASSERTMSG(m_count == 0, "m_count == 0");
        if (m_table)
            MemFree(m_table);
    }

    uint32_t Count() const {
        return m_count;
    }
    uint32_t Capacity() const {
        return m_capacity;
    }
    int32_t MemArena() const {
        return memArena;
    }
    const Slot* Table() const {
        return m_table;
    }

    // Stores the value under the key; an existing key keeps its slot.
    template <typename U>
    V& Set(const K& key, U&& value) {
        uint32_t hash;
        uint32_t index = FindSlot(key, &hash);
        Slot& first = m_table[index];
        if (first.hash) {
            first.value = std::forward<U>(value);
            return first.value;
        }
        if (static_cast<uint64_t>(m_count) * 3 + 3 >= static_cast<uint64_t>(m_capacity) * 2) {
            ASSERTMSG(m_capacity <= 0x40000000u, "capacity");
            SetCapacity(m_capacity * 2);
            index = FindSlot(key, &hash);
        }
        Slot& slot = m_table[index];
        if constexpr (PLAIN) {
            slot.key = key;
            slot.value = std::forward<U>(value);
        } else {
            ::new (static_cast<void*>(&slot.key)) K(key);
            ::new (static_cast<void*>(&slot.value)) V(std::forward<U>(value));
        }
        ++m_count;
        slot.hash = hash;
        return slot.value;
    }

    // The value of the key, or null.
    V* Find(const K& key) {
        if (!m_table)
            m_table = Allocate(m_capacity);
        return const_cast<V*>(Lookup(key));
    }

    // As above; a dictionary without a table finds nothing.
    const V* Find(const K& key) const {
        return m_table ? Lookup(key) : nullptr;
    }

    // The value of a key that must be present.
    V& Get(const K& key) {
        uint32_t hash;
        const uint32_t index = FindSlot(key, &hash);
        ASSERTMSG(m_table[index].hash != 0, "m_table[index].hash != 0");
        return m_table[index].value;
    }

    bool Contains(const K& key) const {
        return Find(key) != nullptr;
    }

    // Backward-shift deletion: 1 when the key was present, else 0.
    uint32_t Remove(const K& key) {
        if (!m_table)
            return 0;
        uint32_t hash;
        uint32_t i = Probe(key, &hash);
        if (!m_table[i].hash)
            return 0;
        if constexpr (!PLAIN)
            DestroyEntry(m_table[i]);
        const uint32_t mask = m_capacity - 1;
        for (uint32_t j = (i + 1) & mask; m_table[j].hash; j = (j + 1) & mask) {
            const uint32_t k = m_table[j].hash & mask;
            const bool move = j > i ? (k <= i || k > j) : (j < k && k <= i);
            if (!move)
                continue;
            if constexpr (PLAIN) {
                m_table[i].key = m_table[j].key;
                m_table[i].value = m_table[j].value;
            } else {
                ::new (static_cast<void*>(&m_table[i].key)) K(std::move(m_table[j].key));
                ::new (static_cast<void*>(&m_table[i].value)) V(std::move(m_table[j].value));
                DestroyEntry(m_table[j]);
            }
            m_table[i].hash = m_table[j].hash;
            i = j;
        }
        if constexpr (PLAIN)
            std::memset(static_cast<void*>(&m_table[i].value), 0, sizeof(V));
        m_table[i].hash = 0;
        --m_count;
        return 1;
    }

    // Frees every slot and keeps the table.
    void Clear() {
        if (m_table) {
            for (uint32_t i = 0; i < m_capacity; ++i) {
                Slot& slot = m_table[i];
                if (!slot.hash)
                    continue;
                if constexpr (PLAIN)
                    std::memset(static_cast<void*>(&slot.value), 0, sizeof(V));
                else
                    DestroyEntry(slot);
                slot.hash = 0;
            }
        }
        m_count = 0;
    }

    // Moves every entry into a new zero-filled table of the capacity (rounded
    // up to a power of two and to more slots than entries).
    void SetCapacity(uint32_t capacity) {
        ASSERTMSG(capacity && capacity <= 0x80000000u, "capacity");
        capacity = std::bit_ceil(capacity);
        while (capacity <= m_count)
            capacity *= 2;
        Slot* old = m_table;
        const uint32_t oldCapacity = m_capacity;
        m_table = Allocate(capacity);
        m_capacity = capacity;
        if (!old)
            return;
        const uint32_t mask = capacity - 1;
        for (uint32_t i = 0; i < oldCapacity; ++i) {
            Slot& from = old[i];
            if (!from.hash)
                continue;
            const uint32_t hash = from.hash;
            uint32_t index = hash & mask;
            while (m_table[index].hash)
                index = (index + 1) & mask;
            Slot& to = m_table[index];
            if constexpr (PLAIN) {
                to.key = from.key;
                to.value = from.value;
            } else {
                ::new (static_cast<void*>(&to.key)) K(std::move(from.key));
                ::new (static_cast<void*>(&to.value)) V(std::move(from.value));
                DestroyEntry(from);
                from.hash = 0;
            }
            to.hash = hash;
        }
        MemFree(old);
    }

    Iterator Begin() const {
        return Iterator(m_table, m_table + (m_table ? m_capacity : 0));
    }
    Iterator End() const {
        Slot* end = m_table + (m_table ? m_capacity : 0);
        return Iterator(end, end);
    }
    Iterator begin() const {
        return Begin();
    }
    Iterator end() const {
        return End();
    }

private:
    static uint32_t HashOf(const K& key) {
        const uint32_t hash = H::Hash(key);
        return hash ? hash : DICTIONARY_HASH_FOR_ZERO;
    }

    static void DestroyEntry(Slot& slot) {
        slot.key.~K();
        slot.value.~V();
    }

    Slot* Allocate(uint32_t capacity) {
        const uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(Slot);
        ASSERTMSG(bytes <= MAX_ALLOC, "capacity");
        return static_cast<Slot*>(MemAlloc(static_cast<uint32_t>(memArena), static_cast<uint32_t>(bytes),
                                           alignof(Slot) > 16 ? alignof(Slot) : 0, 1, __FILE__, __LINE__,
                                           MEM_CATEGORY_DICTIONARY, 0));
    }

    // Index of the key's slot, or of the free slot where it would go.
    uint32_t Probe(const K& key, uint32_t* hashOut) const {
        const uint32_t hash = HashOf(key);
        *hashOut = hash;
        const uint32_t mask = m_capacity - 1;
        uint32_t index = hash & mask;
        for (;;) {
            const Slot& slot = m_table[index];
            if (!slot.hash || (slot.hash == hash && H::Equal(slot.key, key)))
                return index;
            index = (index + 1) & mask;
        }
    }

    // Probe for a lookup: the stored hash is compared first, since a
    // sought key is more often found than not.
    const V* Lookup(const K& key) const {
        const uint32_t hash = HashOf(key);
        const uint32_t mask = m_capacity - 1;
        for (uint32_t index = hash & mask;; index = (index + 1) & mask) {
            const Slot& slot = m_table[index];
            if (slot.hash == hash && H::Equal(slot.key, key))
                return &slot.value;
            if (!slot.hash)
                return nullptr;
        }
    }

    uint32_t FindSlot(const K& key, uint32_t* hashOut) {
        if (!m_table)
            m_table = Allocate(m_capacity);
        return Probe(key, hashOut);
    }

    uint32_t m_capacity = DICTIONARY_DEFAULT_CAPACITY;
    uint32_t m_count = 0;
    Slot* m_table = nullptr;
    int32_t memArena = MEM_ARENA_DEFAULT;
};
