#pragma once
// The hash index over the game's command records: 1,350 slots filled once,
// in table order, each record at (hash mod 1,350) or the next free slot
// after it, wrapping from the last slot to the first. Lookups probe the
// same way and stop at an empty slot.

#include "Core/Basics/Types.h"

constexpr uint32_t CONST_INDEX_SLOTS = 1350;

// A command record: the first word is the case-insensitive hash of the alias.
struct ConstCommandRecord {
    uint32_t hash;
    const wchar* alias;
    uint32_t commandId;
    uint32_t flags;
    uint32_t kind;
};

class CConstIndex {
public:
    constexpr CConstIndex() = default;

    // Indexes the records in order; at most CONST_INDEX_SLOTS of them.
    void Build(const ConstCommandRecord* records, uint32_t count);
    // The first record in probe order with that hash for which match (may be
    // null: any) returns true, or null.
    const ConstCommandRecord* Find(uint32_t hash, bool (*match)(const ConstCommandRecord* record, const void* key),
                                   const void* key) const;
    // The record in that slot, or null.
    const ConstCommandRecord* Slot(uint32_t slot) const;

private:
    const ConstCommandRecord* m_slots[CONST_INDEX_SLOTS] = {};
};

// The chat commands: 673 aliases of 119 command ids.
constexpr uint32_t CONST_CHAT_COMMANDS = 119;

// The program's command index, built at start-up over the command table.
const CConstIndex* ConstCommandIndex();
// The first command record whose alias is that word without regard to
// letter case, or null.
const ConstCommandRecord* ConstChatCommandFind(const wchar* word);
