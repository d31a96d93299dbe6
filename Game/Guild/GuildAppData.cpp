/*
 * Turns the portal's XML for guild keys and event lists into packed message records, and unpacks
 * such records again. Packing follows one path: parse the scope, match the name against a table,
 * check it against the row's flags, lay the fields out in a byte vector and hand that to
 * PackRecord with a schema. The schemas, the Put calls and the packed structs share one field
 * order, so a field moved in one place has to move in the others too. The tables are indexed by
 * key, which makes their row order part of the contract.
 */
#include "Game/Guild/GuildAppData.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Guild/GuildDefaults.h"
#include "Services/Msg/MsgPack.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/TokenTable/TokenTable.h"
#include "Services/Xml/RapidXml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Each row must sit at the position of its own key, because AppDataKeyPack compares the two and
// refuses a row out of place. In the last column, 6 is a plain name without a shard and 7 is a
// plain name with one (6 plus KEY_FLAG_SHARDED).
const GuildKeyDef GUILD_APP_DATA_KEY_DEFS[GUILD_APP_DATA_KEYS] = {
    {0, "build_id", KEY_INDEX_TYPE_NONE, 6},
    {1, "emblem", KEY_INDEX_TYPE_NONE, 6},
    {2, "motd", KEY_INDEX_TYPE_NONE, 6},
    {3, "tag", KEY_INDEX_TYPE_NONE, 6},
    {4, "daily_logins", KEY_INDEX_TYPE_NONE, 7},
    {5, "inf_available", KEY_INDEX_TYPE_NONE, 7},
    {6, "inf_events", KEY_INDEX_TYPE_NONE, 7},
    {7, "inf_spent", KEY_INDEX_TYPE_NONE, 7},
    {8, "tech_inventory", KEY_INDEX_TYPE_UNSIGNED, 7},
    {9, "upgrade_level", KEY_INDEX_TYPE_UNSIGNED, 7},
};

const GuildKeyDef GUILD_ROLE_APP_DATA_KEY_DEFS[GUILD_ROLE_APP_DATA_KEYS] = {
    {ROLE_APP_DATA_KEY_ICON, "icon", KEY_INDEX_TYPE_NONE, 6},
    {ROLE_APP_DATA_KEY_PERMISSIONS, "permissions", KEY_INDEX_TYPE_NONE, 6},
};

// GuildHistoryListKey indexes this table by list type, so the rows follow EGuildHistoryListType.
// The last column is the limit it hands out; the number of events packed is capped separately by
// GUILD_EVENT_LIST_MAX_EVENTS.
const GuildHistoryListDef GUILD_HISTORY_LIST_DEFS[GUILD_HISTORY_LIST_TYPES] = {
    {GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED, "inf_combined", EVENT_DATA_FLAG_SHARDED, 100},
    {GUILD_HISTORY_LIST_TYPE_INFLUENCE_SINGLE, "influence", EVENT_DATA_FLAG_SHARDED, 100},
    {GUILD_HISTORY_LIST_TYPE_MOTD, "motd", 0, 25},
    {GUILD_HISTORY_LIST_TYPE_UPGRADES, "upgrades", EVENT_DATA_FLAG_SHARDED, 50},
};

namespace {

constexpr uint32_t NAME_MAX_CHARS = 1024;
constexpr uint32_t MAX_BYTE = 0xFF;
constexpr uint32_t MAX_WORD = 0xFFFF;
// Two flag bits tell which spelling of a name a key accepts. Flags 7 masked with 6 give 6, the
// plain form, and the sharded bit drops out of the comparison.
constexpr uint32_t FLAG_NAME_FORM_MASK = 6;
constexpr uint32_t FLAG_NAME_FORM_PLAIN = 6;
constexpr uint32_t FLAG_NAME_FORM_UNDERSCORE = 4;

constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0, MsgFieldDef* ref = nullptr) {
    return MsgFieldDef{type, u"", param, ref, 0, 0};
}

// The order mirrors AppDataEntryUnindexed: type, change id, key, shard, value.
MsgFieldDef s_unindexedEntry[] = {F(MP_WORD), F(MP_DWORD), F(MP_BYTE), F(MP_WORD),
                                  F(MP_CSTRING, APP_DATA_ENTRY_VALUE_MAX_LENGTH), F(MP_END)};
// The same as the unindexed schema, with the index as a double word between key and shard.
MsgFieldDef s_indexedEntry[] = {F(MP_WORD), F(MP_DWORD), F(MP_BYTE), F(MP_DWORD), F(MP_WORD),
                                F(MP_CSTRING, APP_DATA_ENTRY_VALUE_MAX_LENGTH), F(MP_END)};
MsgFieldDef s_event[] = {F(MP_DWORD), F(MP_CSTRING, GUILD_EVENT_DATA_MAX_LENGTH), F(MP_END)};
// The array field takes two members of the record, the 16-bit event count and then the pointer to
// the events, each laid out as s_event describes.
MsgFieldDef s_eventList[] = {F(MP_WORD), F(MP_BYTE), F(MP_WORD),
                             F(MP_ARRAY_VAR_LARGE, GUILD_EVENT_LIST_MAX_EVENTS, s_event), F(MP_END)};

bool IsDigits(const char* text) {
    // An empty run does not count as digits, so a name ending in a bare underscore has no index
    // and "vlm." has no shard.
    if (!*text)
        return false;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return false;
    }
    return true;
}

// A decimal run of digits only, within max.
bool ParseUnsigned(const char* text, uint32_t max, uint32_t* value) {
    if (!IsDigits(text))
        return false;
    // The 64-bit sum cannot overflow: it is at most max, a 32-bit value, before the next digit is
    // added. With max 65535, "65536" reaches 6553 and then 65536, which fails.
    uint64_t number = 0;
    for (; *text; ++text) {
        number = number * 10 + static_cast<uint32_t>(*text - '0');
        if (number > max)
            return false;
    }
    *value = static_cast<uint32_t>(number);
    return true;
}

// "vlm" gives shard 0, "vlm.<1..65535>" that shard; anything else fails.
bool ParseScope(const char* scopeStr, uint32_t* shardId) {
    *shardId = 0;
    // A missing attribute fails as well; only the bare prefix means no shard.
    if (!scopeStr || strncmp(scopeStr, SCOPE_PREFIX, SCOPE_PREFIX_LENGTH) != 0) {
        LogPrintf(LOG_ERROR, "Guild: scope \"%s\" lacks the prefix", scopeStr ? scopeStr : "");
        return false;
    }
    const char* scopeSuffix = scopeStr + SCOPE_PREFIX_LENGTH;
    if (!scopeSuffix[0])
        return true;
    uint32_t shardIdRaw = 0;
    // Zero is refused because shard 0 already stands for an unsharded scope, so "vlm.0" is not
    // another way to write "vlm".
    if (scopeSuffix[0] != '.' || !ParseUnsigned(scopeSuffix + 1, MAX_WORD, &shardIdRaw) || shardIdRaw == 0) {
        LogPrintf(LOG_ERROR, "Guild: scope \"%s\" has no valid shard", scopeStr);
        return false;
    }
    *shardId = shardIdRaw;
    return true;
}

template <typename T>
void Put(std::vector<uint8_t>* record, const T& value) {
    // Copies the value's raw bytes without padding, which is how the packed structs lie in memory.
    // For a pointer it stores the address, not the text, so the target must live until PackRecord
    // has run.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    record->insert(record->end(), p, p + sizeof(T));
}

bool PackRecord(MsgFieldDef* schema, const std::vector<uint8_t>& record, TFArray<uint8_t>* buffer, const void** data,
                uint32_t* bytes) {
    // The buffer may already hold earlier records, so the size of this one is the growth since
    // here.
    const uint32_t start = buffer->Count();
    uint32_t wireBytes = 0;
    const uint8_t* packed =
        MsgPackToBuffer(buffer, schema, record.data(), static_cast<uint32_t>(record.size()), &wireBytes);
    if (!packed || buffer->Count() == start) {
        LogPrintf(LOG_ERROR, "Guild: a record could not be packed");
        return false;
    }
    *data = packed;
    *bytes = buffer->Count() - start;
    return true;
}

}  // namespace

uint32_t GetUnpackedAppDataEntryType(const void* appDataEntry, uint32_t appDataEntryBytes) {
    // Two bytes are enough to tell the type, as both schemas begin with it; the remaining bytes
    // are left to the unpacker.
    if (!appDataEntry || appDataEntryBytes < sizeof(uint16_t))
        return APP_DATA_ENTRY_TYPE_UNKNOWN;
    uint16_t entryType = 0;
    // Copied bytewise because the entry can start at an address not aligned for a 16-bit read.
    memcpy(&entryType, appDataEntry, sizeof(entryType));
    return entryType < APP_DATA_ENTRY_TYPES ? entryType : APP_DATA_ENTRY_TYPE_UNKNOWN;
}

const AppDataEntryUnindexed* AppDataEntryUnpackUnindexed(TFArray<uint8_t>* scratch, const void* entry,
                                                         uint32_t bytes) {
    // The type has to be checked first: the two kinds differ in layout from the index onwards, and
    // reading one by the other's schema would mix up index, shard and value.
    if (GetUnpackedAppDataEntryType(entry, bytes) != APP_DATA_ENTRY_TYPE_UNINDEXED)
        return nullptr;
    return static_cast<const AppDataEntryUnindexed*>(MsgUnpackFromBuffer(scratch, s_unindexedEntry, entry, bytes));
}

const AppDataEntryIndexed* AppDataEntryUnpackIndexed(TFArray<uint8_t>* scratch, const void* entry, uint32_t bytes) {
    if (GetUnpackedAppDataEntryType(entry, bytes) != APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED)
        return nullptr;
    return static_cast<const AppDataEntryIndexed*>(MsgUnpackFromBuffer(scratch, s_indexedEntry, entry, bytes));
}

const GuildEventListData* GuildEventListUnpack(TFArray<uint8_t>* scratch, const void* data, uint32_t bytes) {
    if (!data || !bytes)
        return nullptr;
    auto* list = static_cast<const GuildEventListData*>(MsgUnpackFromBuffer(scratch, s_eventList, data, bytes));
    // The id later serves as an index into GUILD_HISTORY_LIST_DEFS, so a list with an id beyond
    // the table is refused here.
    if (list && list->historyListId >= GUILD_HISTORY_LIST_TYPES) {
        LogPrintf(LOG_ERROR, "Guild: event list of unknown type %u", list->historyListId);
        return nullptr;
    }
    return list;
}

bool AppDataKeyPack(uint32_t changeId, const RapidXml::IXElem* xappDataKey, TFArray<uint8_t>* buffer,
                    const void** data, uint32_t* bytes, const GuildKeyDef* keyDefs, uint32_t keyDefCount) {
    if (!xappDataKey || !buffer || !data || !bytes || !keyDefs)
        return false;
    *data = nullptr;
    *bytes = 0;

    // The element name is taken by length, capped at NAME_MAX_CHARS, and copied so that the prefix
    // and index can be cut off below.
    std::string name(xappDataKey->GetName(), std::min(xappDataKey->GetNameLength(), NAME_MAX_CHARS));
    uint32_t expectedForm = FLAG_NAME_FORM_PLAIN;
    // One leading underscore selects the underscore form and is removed before the lookup. "_motd"
    // is found as "motd" but then fails the form check, since that row's flags ask for the plain
    // form.
    if (!name.empty() && name[0] == '_') {
        name.erase(0, 1);
        expectedForm = FLAG_NAME_FORM_UNDERSCORE;
    }

    uint32_t shardId = 0;
    if (!ParseScope(xappDataKey->GetAttr("scope"), &shardId))
        return false;

    uint32_t indexType = KEY_INDEX_TYPE_NONE;
    uint32_t index = 0;
    const size_t underscore = name.rfind('_');
    // Only a last part made of digits is an index. "tech_inventory_7" splits into "tech_inventory"
    // and 7, while "daily_logins" stays whole because "logins" is not a number.
    if (underscore != std::string::npos && IsDigits(name.c_str() + underscore + 1)) {
        if (!ParseUnsigned(name.c_str() + underscore + 1, 0xFFFFFFFF, &index)) {
            LogPrintf(LOG_ERROR, "Guild: key \"%s\" has an index out of range", name.c_str());
            return false;
        }
        indexType = KEY_INDEX_TYPE_UNSIGNED;
        name.resize(underscore);
    }

    const GuildKeyDef* keyDef = nullptr;
    uint32_t key = 0;
    for (; key < keyDefCount; ++key) {
        if (name == keyDefs[key].name) {
            keyDef = &keyDefs[key];
            break;
        }
    }
    // An unknown name is refused without a log line, unlike the rule breaches below.
    if (!keyDef)
        return false;
    // The index must be present exactly when the row asks for it, so "motd_5" and a bare
    // "tech_inventory" both fail.
    if (keyDef->key != key || keyDef->indexType != indexType) {
        LogPrintf(LOG_ERROR, "Guild: key \"%s\" has the wrong index form", name.c_str());
        return false;
    }
    if ((keyDef->flags & FLAG_NAME_FORM_MASK) != expectedForm)
        return false;
    const bool sharded = (keyDef->flags & KEY_FLAG_SHARDED) != 0;
    // A sharded key needs a shard and an unsharded key must have none. The key also has to fit the
    // single byte it gets in the entry.
    if (sharded != (shardId != 0) || key > MAX_BYTE) {
        LogPrintf(LOG_ERROR, "Guild: key \"%s\" has the wrong scope", name.c_str());
        return false;
    }
    // The longest value accepted is one character below the limit, that is 1023.
    if (xappDataKey->GetValueLength() >= APP_DATA_ENTRY_VALUE_MAX_LENGTH) {
        LogPrintf(LOG_ERROR, "Guild: key \"%s\" has a value too long", name.c_str());
        return false;
    }

    std::vector<uint8_t> record;
    // Only this pointer goes into the record; the text stays in the XML element until PackRecord
    // reads it.
    const char* value = xappDataKey->GetValue();
    if (indexType == KEY_INDEX_TYPE_NONE) {
        Put<uint16_t>(&record, APP_DATA_ENTRY_TYPE_UNINDEXED);
        Put<uint32_t>(&record, changeId);
        Put<uint8_t>(&record, static_cast<uint8_t>(key));
        Put<uint16_t>(&record, static_cast<uint16_t>(shardId));
        Put(&record, value);
        return PackRecord(s_unindexedEntry, record, buffer, data, bytes);
    }
    // The order of these calls must match s_indexedEntry, because the record carries no field
    // names that could reveal a mix-up.
    Put<uint16_t>(&record, APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED);
    Put<uint32_t>(&record, changeId);
    Put<uint8_t>(&record, static_cast<uint8_t>(key));
    Put<uint32_t>(&record, index);
    Put<uint16_t>(&record, static_cast<uint16_t>(shardId));
    Put(&record, value);
    return PackRecord(s_indexedEntry, record, buffer, data, bytes);
}

bool GuildPackAppDataKey(uint32_t changeId, const RapidXml::IXElem* xappDataKey, TFArray<uint8_t>* buffer,
                         const void** data, uint32_t* bytes) {
    return AppDataKeyPack(changeId, xappDataKey, buffer, data, bytes, GUILD_APP_DATA_KEY_DEFS, GUILD_APP_DATA_KEYS);
}

bool GuildPackRoleAppDataKey(uint32_t changeId, const RapidXml::IXElem* xappDataKey, TFArray<uint8_t>* buffer,
                             const void** data, uint32_t* bytes) {
    return AppDataKeyPack(changeId, xappDataKey, buffer, data, bytes, GUILD_ROLE_APP_DATA_KEY_DEFS,
                          GUILD_ROLE_APP_DATA_KEYS);
}

bool GuildPackEventList(const RapidXml::IXElem* xeventList, TFArray<uint8_t>* buffer, const void** data,
                        uint32_t* bytes, uint32_t nowSeconds) {
    if (!xeventList || !buffer || !data || !bytes)
        return false;
    *data = nullptr;
    *bytes = 0;

    const char* type = xeventList->GetAttr("type");
    uint32_t listId = 0;
    const TokenTableA* tokens = GuildHistoryListTokens();
    // The token table must have been built beforehand, otherwise all types are refused. The last
    // test makes sure the id leads to its own row in the list table.
    if (!type || !tokens->IsBuilt() || !TokenTableFind(tokens, type, &listId) || listId >= GUILD_HISTORY_LIST_TYPES ||
        GUILD_HISTORY_LIST_DEFS[listId].key != listId) {
        LogPrintf(LOG_ERROR, "Guild: event list of unknown type \"%s\"", type ? type : "");
        return false;
    }
    uint32_t shardId = 0;
    if (!ParseScope(xeventList->GetAttr("scope"), &shardId))
        return false;
    // Both sides are reduced to yes or no: "upgrades" needs a shard, "motd" must come without one.
    if (((GUILD_HISTORY_LIST_DEFS[listId].flags & EVENT_DATA_FLAG_SHARDED) != 0) != (shardId != 0)) {
        LogPrintf(LOG_ERROR, "Guild: event list \"%s\" has the wrong scope", type);
        return false;
    }

    std::vector<uint8_t> events;
    uint32_t count = 0;
    for (const RapidXml::IXElem* xevent = xeventList->GetFirstChild("Event");
         xevent && count < GUILD_EVENT_LIST_MAX_EVENTS; xevent = xevent->GetNextSibling("Event")) {
        // An event with too long a text is left out on its own; it neither fails the list nor uses
        // up one of the hundred places.
        if (xevent->GetValueLength() >= GUILD_EVENT_DATA_MAX_LENGTH)
            continue;
        const uint32_t age = static_cast<uint32_t>(xevent->GetAttrInt("age", 0));
        // A missing age counts as 0 and gives the event the current time. With nowSeconds 5000, an
        // age of 10 gives 4990.
        Put<uint32_t>(&events, nowSeconds - age);
        Put(&events, xevent->GetValue());
        ++count;
    }

    std::vector<uint8_t> record;
    // Goes into the member named zero, at the front of the list record.
    Put<uint16_t>(&record, 0);
    Put<uint8_t>(&record, static_cast<uint8_t>(listId));
    Put<uint16_t>(&record, static_cast<uint16_t>(shardId));
    Put<uint16_t>(&record, static_cast<uint16_t>(count));
    // The address is taken only now that events has stopped growing, since a later insert could
    // move its storage.
    Put(&record, events.data());
    return PackRecord(s_eventList, record, buffer, data, bytes);
}

bool GuildHistoryListKey(uint32_t historyListId, uint32_t shardId, const char** outTagName, char* outScope,
                         uint32_t outScopeChars, uint32_t* limit) {
    if (historyListId >= GUILD_HISTORY_LIST_TYPES || !outTagName || !outScope || !outScopeChars || !limit)
        return false;
    const GuildHistoryListDef& keyDef = GUILD_HISTORY_LIST_DEFS[historyListId];
    *outTagName = keyDef.tagName;
    *limit = keyDef.limit;
    // For an unsharded list the caller's shard is ignored: the message of the day with shard 12
    // still gets the scope "vlm".
    PhFormatScope(outScope, outScopeChars, (keyDef.flags & EVENT_DATA_FLAG_SHARDED) ? shardId : 0);
    return true;
}
