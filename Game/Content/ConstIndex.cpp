#include "Game/Content/ConstIndex.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"

namespace {

// The command table arrives with the chat commands; until then it is empty.
const ConstCommandRecord* const s_commandRecords = nullptr;
constexpr uint32_t COMMAND_RECORDS = 0;

constinit CConstIndex s_commandIndex;

bool AliasMatches(const ConstCommandRecord* record, const void* key) {
    return record->alias && StrCmpI(record->alias, static_cast<const wchar*>(key)) == 0;
}

StartupExitFn ConstIndexStartup() {
    s_commandIndex.Build(s_commandRecords, COMMAND_RECORDS);
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_CONST, "Game.ConstIndex", ConstIndexStartup);

}  // namespace

void CConstIndex::Build(const ConstCommandRecord* records, uint32_t count) {
    ASSERTMSG(count <= CONST_INDEX_SLOTS, "count <= CONST_INDEX_SLOTS");
    for (const ConstCommandRecord*& slot : m_slots)
        slot = nullptr;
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
    return &s_commandIndex;
}

const ConstCommandRecord* ConstCommandFind(const wchar* word) {
    if (!word)
        return nullptr;
    return s_commandIndex.Find(StrHashI(word), AliasMatches, word);
}
