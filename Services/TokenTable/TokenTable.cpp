/*
 * Builds and searches hash tables over the caller's keyword rows, for both character widths
 * through one template. Init fills two arrays in one block, one placed by key hash and one by
 * value, and the lookups walk the same probe chains until they meet a match or an empty place.
 * Init leaves at least half of the places empty, and the unbounded probe loops rely on that to
 * end.
 */
#include "Services/TokenTable/TokenTable.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"

template <typename C>
struct TokenTableImpl {
    using Table = TTokenTable<C>;
    using Slot = typename Table::Slot;
    using Entry = typename Table::Entry;

    static void Init(Table* table, uint32_t count, const TTokenPair<C>* pairs, uint32_t memArena) {
        ASSERTMSG(table, "table");
        ASSERTMSG(count, "count");
        ASSERTMSG(count <= TOKEN_TABLE_MAX_PAIRS, "count <= TOKEN_TABLE_MAX_PAIRS");
        ASSERTMSG(pairs, "pairs");
        // Releases the block of an earlier build, so a table can be built again with other rows.
        table->Free();

        // A text at a cursor runs on past its keyword, so only a prefix that every key has can be
        // hashed alike on both sides. With "none" and "member" the length is 4, and "memb" is what
        // gets hashed.
        uint32_t hashLength = 0xFFFFFFFFu;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t length = pairs[i].string ? StrLen(pairs[i].string) : 0;
            if (length < hashLength)
                hashLength = length;
        }
        // A null or empty keyword ends here. A null key could not be stored anyway, since it marks
        // an empty slot.
        ASSERTMSG(hashLength, "m_hashLength");

        // Three rows need at least 6 slots and get 8, with mask 7. The most rows allowed, 2^24,
        // give 2^25 slots, so the shift cannot overflow.
        uint32_t slotCount = 1;
        while (slotCount < 2 * count)
            slotCount <<= 1;
        const uint32_t mask = slotCount - 1;

        const uint64_t bytes = uint64_t{slotCount} * (sizeof(Slot) + sizeof(Entry));
        ASSERTMSG(bytes <= MAX_ALLOC, "bytes <= MAX_ALLOC");
        // The zero fill is what makes every slot and entry start out empty.
        void* block = MEM_ALLOC_ZERO(memArena, static_cast<uint32_t>(bytes), MEM_CATEGORY_SERVICES);
        Slot* slots = static_cast<Slot*>(block);
        Entry* values = reinterpret_cast<Entry*>(slots + slotCount);

        for (uint32_t i = 0; i < count; ++i) {
            const TTokenPair<C>& pair = pairs[i];
            const uint32_t hash = StrHashI(pair.string, hashLength);
            uint32_t index = hash & mask;
            // A repeated key is not rejected: it lands further along the chain, behind the earlier
            // row that lookups meet first.
            while (slots[index].key)
                index = (index + 1) & mask;
            slots[index] = Slot{pair.string, pair.value, hash, StrLen(pair.string)};
        }
        for (uint32_t i = 0; i < count; ++i) {
            const TTokenPair<C>& pair = pairs[i];
            // The value serves as its own hash. With mask 7, values 1 and 9 both start at place 1,
            // and the later row moves on to place 2.
            uint32_t index = pair.value & mask;
            while (values[index].key)
                index = (index + 1) & mask;
            values[index] = Entry{pair.string, pair.value};
        }

        table->m_slots = slots;
        table->m_values = values;
        table->m_hashLength = hashLength;
        table->m_mask = mask;
    }

    // The first slot of the text's probe chain that accepts the text.
    template <typename MATCH>
    static const Slot* Lookup(const Table* table, const C* text, MATCH&& match) {
        ASSERTMSG(table && table->m_slots, "table->IsBuilt()");
        if (!text)
            return nullptr;
        const uint32_t hash = StrHashI(text, table->m_hashLength);
        for (uint32_t index = hash & table->m_mask;; index = (index + 1) & table->m_mask) {
            const Slot& slot = table->m_slots[index];
            if (!slot.key)
                return nullptr;
            // Keys with different hashes can share a chain, so the stored hash is compared first
            // and the text only when it agrees.
            if (slot.hash == hash && match(slot))
                return &slot;
        }
    }

    static bool Find(const Table* table, const C* text, uint32_t* value) {
        const Slot* slot = Lookup(table, text, [text](const Slot& s) { return StrCmpI(s.key, text) == 0; });
        if (value)
            *value = slot ? slot->value : TOKEN_TABLE_NOT_FOUND;
        return slot != nullptr;
    }

    // A null cursor makes the text null, which Lookup reports as not found, so the cursor is
    // written only when there is one. If "red" stands in a row before "redder", the text "redder"
    // matches "red" and the cursor is left at "der"; the longer keyword must come first to be
    // found.
    static bool Match(const Table* table, const C** cursor, uint32_t* value) {
        const C* text = cursor ? *cursor : nullptr;
        // StrCmpI stops at the text's terminator, so a key longer than the
        // rest of the text does not match.
        const Slot* slot =
            Lookup(table, text, [text](const Slot& s) { return StrCmpI(s.key, text, s.keyLength) == 0; });
        if (slot)
            *cursor = text + slot->keyLength;
        if (value)
            *value = slot ? slot->value : TOKEN_TABLE_NOT_FOUND;
        return slot != nullptr;
    }

    // Starts at the place Init started from for this value and compares values along the way, as
    // neighbours with other values may sit in the same chain.
    static bool FindName(const Table* table, uint32_t value, const C** key) {
        ASSERTMSG(table && table->m_slots, "table->IsBuilt()");
        const C* found = nullptr;
        for (uint32_t index = value & table->m_mask;; index = (index + 1) & table->m_mask) {
            const Entry& entry = table->m_values[index];
            if (!entry.key)
                break;
            if (entry.value == value) {
                found = entry.key;
                break;
            }
        }
        if (key)
            *key = found;
        return found != nullptr;
    }
};

// TTokenTable befriends TokenTableImpl and not these functions, so they only choose the width and
// pass on.
void TokenTableInit(TTokenTable<char>* table, uint32_t count, const TTokenPair<char>* pairs, uint32_t memArena) {
    TokenTableImpl<char>::Init(table, count, pairs, memArena);
}
void TokenTableInit(TTokenTable<wchar>* table, uint32_t count, const TTokenPair<wchar>* pairs, uint32_t memArena) {
    TokenTableImpl<wchar>::Init(table, count, pairs, memArena);
}

bool TokenTableFind(const TTokenTable<char>* table, const char* text, uint32_t* value) {
    return TokenTableImpl<char>::Find(table, text, value);
}
bool TokenTableFind(const TTokenTable<wchar>* table, const wchar* text, uint32_t* value) {
    return TokenTableImpl<wchar>::Find(table, text, value);
}

bool TokenTableMatch(const TTokenTable<wchar>* table, const wchar** cursor, uint32_t* value) {
    return TokenTableImpl<wchar>::Match(table, cursor, value);
}

bool TokenTableFindName(const TTokenTable<char>* table, uint32_t value, const char** key) {
    return TokenTableImpl<char>::FindName(table, value, key);
}
bool TokenTableFindName(const TTokenTable<wchar>* table, uint32_t value, const wchar** key) {
    return TokenTableImpl<wchar>::FindName(table, value, key);
}
