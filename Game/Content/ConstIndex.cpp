/*
 * Builds a fixed open-addressing hash table over the chat command aliases and looks commands up by
 * word without regard to case. BuildCommandIndex turns each alias row into a record with its hash,
 * flags and kind, and CConstIndex stores pointers to those records, which therefore must outlive
 * it and stay in place. Access goes through Index(), so a lookup made before the start-up step
 * builds the table itself.
 */
#include "Game/Content/ConstIndex.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Content/ConstCommandRows.h"

#include <mutex>

namespace {

ConstCommandRecord s_commandRecords[CONST_COMMAND_ALIAS_COUNT];

// Constant initialisation means no constructor runs at start-up that could clear an index already
// built by an early lookup.
constinit CConstIndex s_commandIndex;

uint32_t CommandFlags(uint32_t id) {
    if (id <= 94 || id == 117 || id == 118)
        return 0x1;
    // Must precede the range below, which also contains 102.
    if (id == 102)
        return 0x4000;
    if (id >= 95 && id <= 113)
        return 0x2000;
    return 0x400;  // 114..116
}

uint32_t CommandKind(uint32_t id) {
    if (id < 34 || id >= 95)
        return 4;
    // Only ids 34 to 94 get here.
    switch (id) {
        case 35: case 41: case 50: case 54: case 55: case 59: case 61: case 70: case 77: case 79: case 91:
            return 13;
        case 51:
            return 15;
        default:
            return 12;
    }
}

bool AliasMatches(const ConstCommandRecord* record, const void* key) {
    return record->alias && StrCmpI(record->alias, static_cast<const wchar*>(key)) == 0;
}

void BuildCommandIndex() {
    for (uint32_t i = 0; i < CONST_COMMAND_ALIAS_COUNT; ++i) {
        const ConstCommandAlias& alias = CONST_COMMAND_ALIASES[i];
        s_commandRecords[i] = {StrHashI(alias.alias), alias.alias, alias.commandId, CommandFlags(alias.commandId),
                               CommandKind(alias.commandId)};
    }
    s_commandIndex.Build(s_commandRecords, CONST_COMMAND_ALIAS_COUNT);
}

// Built once: by the start-up initialiser, or by the first lookup before it.
const CConstIndex& Index() {
    static std::once_flag s_built;
    std::call_once(s_built, BuildCommandIndex);
    return s_commandIndex;
}

StartupExitFn ConstIndexStartup() {
    Index();
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_CONST, "Game.ConstIndex", ConstIndexStartup);

}  // namespace

void CConstIndex::Build(const ConstCommandRecord* records, uint32_t count) {
    ASSERTMSG(count <= CONST_INDEX_SLOTS, "count <= CONST_INDEX_SLOTS");
    for (const ConstCommandRecord*& slot : m_slots)
        slot = nullptr;
    // With count no larger than the number of slots, a free slot is left for every record and the
    // inner loop ends. Of two records with equal hashes the earlier one comes first in probe
    // order, so Find returns the first of duplicate aliases.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t slot = records[i].hash % CONST_INDEX_SLOTS;
        while (m_slots[slot])
            slot = slot + 1 == CONST_INDEX_SLOTS ? 0 : slot + 1;
        m_slots[slot] = &records[i];
    }
}

const ConstCommandRecord* CConstIndex::Find(uint32_t hash,
                                            bool (*match)(const ConstCommandRecord* record, const void* key),
                                            const void* key) const {
    uint32_t slot = hash % CONST_INDEX_SLOTS;
    // A full index has no empty slot to stop at: one round at most.
    for (uint32_t step = 0; step < CONST_INDEX_SLOTS && m_slots[slot]; ++step) {
        const ConstCommandRecord* record = m_slots[slot];
        // Equal hashes do not prove equal words, so match makes the final decision.
        if (record->hash == hash && (!match || match(record, key)))
            return record;
        slot = slot + 1 == CONST_INDEX_SLOTS ? 0 : slot + 1;
    }
    return nullptr;
}

const ConstCommandRecord* CConstIndex::Slot(uint32_t slot) const {
    return slot < CONST_INDEX_SLOTS ? m_slots[slot] : nullptr;
}

const CConstIndex* ConstCommandIndex() {
    return &Index();
}

const ConstCommandRecord* ConstChatCommandFind(const wchar* word) {
    if (!word)
        return nullptr;
    return Index().Find(StrHashI(word), AliasMatches, word);
}
