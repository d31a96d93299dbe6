/*
 * Resolves type names in two separate ways. Names used by typed values go through a hash
 * dictionary built once from TYPE_NAME_ROWS, whose entries may carry a keyword table for their
 * values. Element names ending in "Def" go through the type-name keyword table instead. A start-up
 * step checks the field specifications and builds the dictionary early; a lookup that comes sooner
 * builds it itself.
 */
#include "Game/Content/ContentTypes.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentTokens.h"
#include "Game/Content/ContentTypeNameRows.h"

#include <iterator>
#include <mutex>

namespace {

using Content::TypeNameEntry;

constexpr uint32_t TYPE_NAMES = static_cast<uint32_t>(std::size(Content::TYPE_NAME_ROWS));
static_assert(TYPE_NAMES == 182);
// Counts the terminator, so the longest name handled has 39 characters.
constexpr uint32_t ELEMENT_NAME_CHARS = 40;

// The keyword tables of the enumerations and flag sets that values may hold,
// by their place among the content keyword tables.
struct ValueTableRow {
    const wchar* name;
    uint32_t place;
};
// Places count from 0. Enumerations not listed here keep a null valueTokenTable.
constexpr ValueTableRow VALUE_TABLES[] = {
    {u"CharProfessionType", 38},
    {u"GenderType", 228},
    {u"ItemType", 126},
    {u"SkillSlotType", 216},
    {u"WeaponType", 253},
};

struct TypeTableSlot {
    const wchar* key;
    uint32_t keyHash;
    const TypeNameEntry* value;
    uint32_t slotHash;  // 0: free
};

// Slots point into entries, which never moves, so entry pointers handed to callers outlive a
// Resize.
struct TypeTable {
    TypeNameEntry entries[TYPE_NAMES];
    TypeTableSlot* slots = nullptr;
    uint32_t capacity = 0;
    uint32_t count = 0;
};

TypeTable s_table;
std::once_flag s_tableBuilt;

// Zero marks a free slot, so a name that hashes to 0 needs a substitute.
uint32_t SlotHash(uint32_t hash) {
    return hash ? hash : DICTIONARY_HASH_FOR_ZERO;
}

// Returns the key's slot or the free slot where it belongs. The mask needs a power-of-two
// capacity, and the loop ends only if a slot is free or the key is present.
uint32_t Probe(const TypeTableSlot* slots, uint32_t capacity, const wchar* key, uint32_t hash) {
    const uint32_t slotHash = SlotHash(hash);
    const uint32_t mask = capacity - 1;
    for (uint32_t i = slotHash & mask;; i = (i + 1) & mask) {
        const TypeTableSlot& slot = slots[i];
        if (!slot.slotHash || (slot.slotHash == slotHash && slot.keyHash == hash && !StrCmp(slot.key, key)))
            return i;
    }
}

// The new memory must be zeroed, as that makes its slots free. Positions depend on the capacity,
// so each used slot is probed anew with its stored hash.
void Resize(uint32_t capacity) {
    TypeTableSlot* old = s_table.slots;
    const uint32_t oldCapacity = s_table.capacity;
    s_table.slots = static_cast<TypeTableSlot*>(
        MEM_ALLOC_ZERO(2, capacity * static_cast<uint32_t>(sizeof(TypeTableSlot)), CONTENT_MEM_CATEGORY));
    s_table.capacity = capacity;
    for (uint32_t i = 0; i < oldCapacity; ++i) {
        if (old[i].slotHash)
            s_table.slots[Probe(s_table.slots, capacity, old[i].key, old[i].keyHash)] = old[i];
    }
    MemFree(old);
}

void BuildTypeTable() {
    uint32_t capacity = 8;
    // For 182 names this doubles from 8 to 512, the first power of two not below 364.
    while (capacity < 2 * TYPE_NAMES)
        capacity *= 2;
    Resize(capacity);
    for (uint32_t i = 0; i < TYPE_NAMES; ++i) {
        TypeNameEntry& entry = s_table.entries[i];
        entry.typeStr = Content::TYPE_NAME_ROWS[i].name;
        entry.hash = ContentHashName(entry.typeStr);
        entry.type = Content::TYPE_NAME_ROWS[i].type;
        entry.valueTokenTable = nullptr;
        for (const ValueTableRow& row : VALUE_TABLES) {
            if (!StrCmp(row.name, entry.typeStr))
                entry.valueTokenTable = ContentGetTokenTable(row.place);
        }
        uint32_t index = Probe(s_table.slots, s_table.capacity, entry.typeStr, entry.hash);
        ASSERTMSG(!s_table.slots[index].slotHash, "!m_defDictionary.Contains(def[index].typeStr)");
        // Grows once the new entry would bring the table to two thirds full. At 512 slots that
        // takes a count of 341.
        if (s_table.count * 3 + 3 >= s_table.capacity * 2) {
            Resize(s_table.capacity * 2);
            // The earlier index belonged to the old slot array.
            index = Probe(s_table.slots, s_table.capacity, entry.typeStr, entry.hash);
        }
        s_table.slots[index] = {entry.typeStr, entry.hash, &entry, SlotHash(entry.hash)};
        ++s_table.count;
    }
}

}  // namespace

const Content::TypeNameEntry* ContentTypeTableFind(const wchar* typeStr) {
    if (!typeStr)
        return nullptr;
    // Threads arriving during the build wait here until it is complete.
    std::call_once(s_tableBuilt, BuildTypeTable);
    const uint32_t hash = ContentHashName(typeStr);
    const TypeTableSlot& slot = s_table.slots[Probe(s_table.slots, s_table.capacity, typeStr, hash)];
    return slot.slotHash ? slot.value : nullptr;
}

uint32_t ContentTypeTableCount() {
    std::call_once(s_tableBuilt, BuildTypeTable);
    return s_table.count;
}

uint32_t ContentTypeFromElementName(const wchar* name) {
    const uint32_t length = name ? StrLen(name) : 0;
    if (length < 3) {
        LogPrintf(LOG_ERROR, u"Content: Element name '%s' too short (3 <= strLen)", name ? name : u"");
        return Content::CONTENT_TYPE_NONE;
    }
    if (length >= ELEMENT_NAME_CHARS)
        return Content::CONTENT_TYPE_NONE;
    wchar buffer[ELEMENT_NAME_CHARS];
    StrCopy(buffer, name, ELEMENT_NAME_CHARS);
    if (StrCmp(buffer + length - 3, u"Def"))
        return Content::CONTENT_TYPE_NONE;
    buffer[length - 3] = 0;
    uint32_t type;
    // "SkillDef" is looked up as "Skill"; a bare "Def" leaves an empty name and gives no type.
    if (!buffer[0] || !TokenTableFind(ContentGetTypeNameTable(), buffer, &type))
        return Content::CONTENT_TYPE_NONE;
    return type;
}

bool ContentCheckFieldSpecs() {
    for (uint32_t i = 0; i < Content::CONTENT_TYPES; ++i) {
        const Content::TypeRecord* record = Content::ContentGetFieldSpec(i);
        ASSERTMSG(record, "fieldSpec");
        // Each record must sit at its own index, or lookups by type number would return another
        // type's fields.
        if (record->typeIndex != i) {
            char message[128];
            StrPrintf(message, arrsize(message), "%S", record->name);
            FATAL(message);
        }
    }
    return true;
}

namespace {

// Before the client runs: the field specifications are checked in place and
// the type dictionary is built (a type named twice stops here).
StartupExitFn ContentTypesStartup() {
    ContentCheckFieldSpecs();
    // Building asks for keyword tables, which are built on demand, so it does not matter which
    // start-up step of this stage runs first.
    std::call_once(s_tableBuilt, BuildTypeTable);
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_CONTENT, "Game.ContentTypes", ContentTypesStartup);

}  // namespace
