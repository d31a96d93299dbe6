#pragma once
// The token tables of one file, built together: by the first lookup or by the
// file's start-up initialiser, whichever comes first, and freed at exit.
//
//     TokenTableA s_state;
//     TokenTable s_kind;
//     constinit const CTokenTableEntry s_rows[] = {{&s_state, STATE_ROWS}, {&s_kind, KIND_ROWS}};
//     constinit CTokenTableSet s_tables(s_rows);
//     TOKEN_TABLE_SET_STARTUP(STARTUP_..., "Module.Tokens", s_tables);
//
//     const TokenTableA* GetStateTable() { return s_tables.Built(&s_state); }
//
// Everything is constant-initialised, so a lookup from another file's global
// constructor finds the tables built.

#include "Core/Common/Startup.h"
#include "Services/TokenTable/TokenTable.h"

#include <cstddef>
#include <mutex>

// One table and the rows it is built from.
class CTokenTableEntry {
public:
    constexpr CTokenTableEntry() = default;
    template <typename C, uint32_t N>
    constexpr CTokenTableEntry(TTokenTable<C>* table, const TTokenPair<C> (&rows)[N])
        : CTokenTableEntry(table, N, rows) {}
    constexpr CTokenTableEntry(TokenTableA* table, uint32_t count, const TokenPairA* rows)
        : m_narrow(table), m_narrowRows(rows), m_count(count) {}
    constexpr CTokenTableEntry(TokenTable* table, uint32_t count, const TokenPair* rows)
        : m_wide(table), m_wideRows(rows), m_count(count) {}

    void Build() const {
        if (m_narrow)
            TokenTableInit(m_narrow, m_count, m_narrowRows);
        else if (m_wide)
            TokenTableInit(m_wide, m_count, m_wideRows);
    }
    void Free() const {
        if (m_narrow)
            m_narrow->Free();
        else if (m_wide)
            m_wide->Free();
    }

private:
    TokenTableA* m_narrow = nullptr;
    const TokenPairA* m_narrowRows = nullptr;
    TokenTable* m_wide = nullptr;
    const TokenPair* m_wideRows = nullptr;
    uint32_t m_count = 0;
};

class CTokenTableSet {
public:
    template <size_t N>
    constexpr explicit CTokenTableSet(const CTokenTableEntry (&entries)[N]) : CTokenTableSet(entries, N) {}
    constexpr CTokenTableSet(const CTokenTableEntry* entries, size_t count) : m_entries(entries), m_count(count) {}
    CTokenTableSet(const CTokenTableSet&) = delete;
    CTokenTableSet& operator=(const CTokenTableSet&) = delete;

    // Builds every table, once.
    void Build() {
        std::call_once(m_built, [this] {
            for (size_t i = 0; i < m_count; ++i)
                m_entries[i].Build();
        });
    }
    // At exit.
    void Free() {
        for (size_t i = 0; i < m_count; ++i)
            m_entries[i].Free();
    }
    // table, one of the set's, built.
    template <typename T>
    const T* Built(const T* table) {
        Build();
        return table;
    }

private:
    const CTokenTableEntry* m_entries;
    size_t m_count;
    std::once_flag m_built;
};

// Registers the start-up initialiser that builds the set (a CTokenTableSet at
// namespace scope) and frees it at exit.
#define TOKEN_TABLE_SET_STARTUP(order, name, set)      \
    STARTUP_INIT(order, name, []() -> StartupExitFn { \
        (set).Build();                                 \
        return [] { (set).Free(); };                   \
    })
