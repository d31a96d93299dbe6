#pragma once
// Token tables: case-insensitive maps from keywords to 32-bit values and back,
// built once from a static list of {keyword, value} rows and read-only after.
//
// The keywords are not copied: the rows' strings must outlive the table. Keys
// are hashed (StrHashI) on as many leading characters as the shortest key
// has. The slot array holds twice the rows rounded up to a power of two and
// is filled by linear probing in row order, so among keys sharing a hashed
// prefix, and among rows sharing a value, the first row wins.
//
// A table is constant-initialised and may be built by a start-up initialiser
// (before main) or a global's constructor:
//
//     const TokenPairA STATE_ROWS[] = {{"none", 0}, {"member", 1}};
//     TokenTableA s_states(STATE_ROWS);
//
// Building takes one block of memory; the destructor frees it.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Mem.h"

constexpr uint32_t TOKEN_TABLE_NOT_FOUND = 0xFFFFFFFFu;
// The most rows one table takes.
constexpr uint32_t TOKEN_TABLE_MAX_PAIRS = 1u << 24;

template <typename C>
struct TTokenPair {
    const C* string;
    uint32_t value;
};

template <typename C>
class TTokenTable;

// 8-bit and 16-bit tables. Lookups compare case-insensitively (ASCII letters).
void TokenTableInit(TTokenTable<char>* table, uint32_t count, const TTokenPair<char>* pairs,
                    uint32_t memArena = MEM_ARENA_DEFAULT);
void TokenTableInit(TTokenTable<wchar>* table, uint32_t count, const TTokenPair<wchar>* pairs,
                    uint32_t memArena = MEM_ARENA_DEFAULT);

template <typename C, uint32_t N>
void TokenTableInit(TTokenTable<C>* table, const TTokenPair<C> (&pairs)[N], uint32_t memArena = MEM_ARENA_DEFAULT) {
    TokenTableInit(table, N, pairs, memArena);
}

// Whole-text lookup: true and the value, or false and TOKEN_TABLE_NOT_FOUND.
// Null text is not found.
bool TokenTableFind(const TTokenTable<char>* table, const char* text, uint32_t* value);
bool TokenTableFind(const TTokenTable<wchar>* table, const wchar* text, uint32_t* value);

// Finds a key that the text at the cursor begins with; on a hit moves the
// cursor past it. Among several such keys the first row wins.
bool TokenTableMatch(const TTokenTable<wchar>* table, const wchar** cursor, uint32_t* value);

// Lookup by value: true and the first row's key, or false and null.
bool TokenTableFindName(const TTokenTable<char>* table, uint32_t value, const char** key);
bool TokenTableFindName(const TTokenTable<wchar>* table, uint32_t value, const wchar** key);

template <typename C>
class TTokenTable {
public:
    struct Slot {
        const C* key;  // null: empty
        uint32_t value;
        uint32_t hash;
        uint32_t keyLength;
    };
    struct Entry {
        const C* key;  // null: empty
        uint32_t value;
    };

    constexpr TTokenTable() = default;

    template <uint32_t N>
    explicit TTokenTable(const TTokenPair<C> (&pairs)[N], uint32_t memArena = MEM_ARENA_DEFAULT) {
        TokenTableInit(this, N, pairs, memArena);
    }

    ~TTokenTable() {
        Free();
    }

    TTokenTable(const TTokenTable&) = delete;
    TTokenTable& operator=(const TTokenTable&) = delete;

    bool IsBuilt() const {
        return m_slots != nullptr;
    }
    uint32_t SlotCount() const {
        return m_slots ? m_mask + 1 : 0;
    }
    uint32_t HashLength() const {
        return m_hashLength;
    }

    void Free() {
        if (m_slots)
            MemFree(m_slots);
        m_slots = nullptr;
        m_values = nullptr;
        m_hashLength = 0;
        m_mask = 0;
    }

private:
    template <typename T>
    friend struct TokenTableImpl;

    // One block: the slots, then as many value entries.
    Slot* m_slots = nullptr;
    Entry* m_values = nullptr;
    uint32_t m_hashLength = 0;
    uint32_t m_mask = 0;
};

using TokenTable = TTokenTable<wchar>;
using TokenTableA = TTokenTable<char>;
using TokenPair = TTokenPair<wchar>;
using TokenPairA = TTokenPair<char>;
