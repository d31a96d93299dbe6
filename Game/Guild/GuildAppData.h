#pragma once
// The guild's portal data in packed form: one application-data key of the
// group or of a role becomes an app data entry, one event list an event
// list record. The portal client keeps these bytes and hands them back to
// the guild context, which unpacks them with the same schemas.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

namespace RapidXml {
class IXElem;
}

constexpr uint32_t KEY_INDEX_TYPE_NONE = 0;
constexpr uint32_t KEY_INDEX_TYPE_UNSIGNED = 1;

constexpr uint32_t KEY_FLAG_SHARDED = 0x1;
constexpr uint32_t EVENT_DATA_FLAG_SHARDED = 0x1;

struct GuildKeyDef {
    uint32_t key;
    const char* name;
    uint32_t indexType;
    uint32_t flags;
};

constexpr uint32_t GUILD_APP_DATA_KEYS = 10;
constexpr uint32_t GUILD_ROLE_APP_DATA_KEYS = 2;
constexpr uint32_t ROLE_APP_DATA_KEY_ICON = 0;
constexpr uint32_t ROLE_APP_DATA_KEY_PERMISSIONS = 1;

extern const GuildKeyDef GUILD_APP_DATA_KEY_DEFS[GUILD_APP_DATA_KEYS];
extern const GuildKeyDef GUILD_ROLE_APP_DATA_KEY_DEFS[GUILD_ROLE_APP_DATA_KEYS];

enum EGuildHistoryListType : uint32_t {
    GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED = 0,
    GUILD_HISTORY_LIST_TYPE_INFLUENCE_SINGLE = 1,
    GUILD_HISTORY_LIST_TYPE_MOTD = 2,
    GUILD_HISTORY_LIST_TYPE_UPGRADES = 3,
    GUILD_HISTORY_LIST_TYPES = 4,
};

struct GuildHistoryListDef {
    EGuildHistoryListType key;
    const char* tagName;
    uint32_t flags;
    uint32_t limit;
};
extern const GuildHistoryListDef GUILD_HISTORY_LIST_DEFS[GUILD_HISTORY_LIST_TYPES];

constexpr const char SCOPE_PREFIX[] = "vlm";
constexpr uint32_t SCOPE_PREFIX_LENGTH = 3;

enum EAppDataEntryType : uint16_t {
    APP_DATA_ENTRY_TYPE_UNINDEXED = 0,
    APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED = 1,
    APP_DATA_ENTRY_TYPES = 2,
};
constexpr uint32_t APP_DATA_ENTRY_VALUE_MAX_LENGTH = 1024;
constexpr uint32_t GUILD_EVENT_DATA_MAX_LENGTH = 1024;
constexpr uint32_t GUILD_EVENT_LIST_MAX_EVENTS = 100;

// The unpacked structures, laid out as the message schemas unpack them;
// their fields are unaligned, so read them by value.
#pragma pack(push, 1)
struct AppDataEntryUnindexed {
    uint16_t type;
    uint32_t changeId;
    uint8_t key;
    uint16_t shardId;
    const char* value;
};
struct AppDataEntryIndexed {
    uint16_t type;
    uint32_t changeId;
    uint8_t key;
    uint32_t index;
    uint16_t shardId;
    const char* value;
};
struct GuildEventData {
    uint32_t time;  // seconds since 2001
    const char* data;
};
struct GuildEventListData {
    uint16_t zero;
    uint8_t historyListId;
    uint16_t shardId;
    uint16_t eventCount;
    const GuildEventData* events;
};
#pragma pack(pop)

// The entry's type word; APP_DATA_ENTRY_TYPE_UNKNOWN when the bytes are too few or the type is
// not one of the two.
constexpr uint32_t APP_DATA_ENTRY_TYPE_UNKNOWN = 0xFFFFFFFF;
uint32_t GetUnpackedAppDataEntryType(const void* appDataEntry, uint32_t appDataEntryBytes);
// The unpacked entry inside scratch, or null when the bytes are not an
// entry of that kind.
const AppDataEntryUnindexed* AppDataEntryUnpackUnindexed(TFArray<uint8_t>* scratch, const void* entry, uint32_t bytes);
const AppDataEntryIndexed* AppDataEntryUnpackIndexed(TFArray<uint8_t>* scratch, const void* entry, uint32_t bytes);
const GuildEventListData* GuildEventListUnpack(TFArray<uint8_t>* scratch, const void* data, uint32_t bytes);

// Packs one key element by a key table at the end of buffer. False, with
// data null and bytes 0, when the key is not one to pack or breaks the
// service's rules (logged).
bool AppDataKeyPack(uint32_t changeId, const RapidXml::IXElem* xappDataKey, TFArray<uint8_t>* buffer,
                    const void** data, uint32_t* bytes, const GuildKeyDef* keyDefs, uint32_t keyDefCount);
bool GuildPackAppDataKey(uint32_t changeId, const RapidXml::IXElem* xappDataKey, TFArray<uint8_t>* buffer,
                         const void** data, uint32_t* bytes);
bool GuildPackRoleAppDataKey(uint32_t changeId, const RapidXml::IXElem* xappDataKey, TFArray<uint8_t>* buffer,
                             const void** data, uint32_t* bytes);

// Packs one "Events" element; event times are nowSeconds (since 2001) less
// their "age".
bool GuildPackEventList(const RapidXml::IXElem* xeventList, TFArray<uint8_t>* buffer, const void** data,
                        uint32_t* bytes, uint32_t nowSeconds);

// The tag name, scope and limit of a history list; the scope carries the
// shard only for a sharded list. False for an unknown list.
bool GuildHistoryListKey(uint32_t historyListId, uint32_t shardId, const char** outTagName, char* outScope,
                         uint32_t outScopeChars, uint32_t* limit);
