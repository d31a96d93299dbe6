#pragma once
// The external device's records: fixed-size little-endian records that
// begin with a 32-bit type, with no other framing. Strings are UTF-8 and
// terminated inside 128-byte fields.

#include "Core/Basics/Types.h"

namespace ExternalDeviceContext {

constexpr uint32_t DEVICE_TEXT_BYTES = 128;
// The agent field of the controlled character.
constexpr int32_t DEVICE_AGENT_CONTROLLED = -1;
constexpr int32_t DEVICE_MARKER_CREATE = -1;
constexpr uint32_t DEVICE_MARKER_KIND_MAX = 16;

enum EDeviceRecord : uint32_t {
    DEVICE_RECORD_CHARACTER = 0,
    DEVICE_RECORD_CHARACTER_ADDED = 1,
    DEVICE_RECORD_CHARACTER_GONE = 2,
    DEVICE_RECORD_MARKER = 3,
    DEVICE_RECORD_POI = 5,
    DEVICE_RECORD_POI_FOUND = 6,
    DEVICE_RECORD_MOVE = 8,
    DEVICE_RECORD_INVENTORY = 9,
    DEVICE_RECORD_ATTRIBUTES = 10,
    DEVICE_RECORD_SKILL = 11,
    DEVICE_RECORD_ACHIEVEMENT_CATEGORY = 12,
    DEVICE_RECORD_ACHIEVEMENT = 13,
    DEVICE_RECORD_DEVICE_MARKER = 14,
    DEVICE_RECORD_RECIPE = 15,
};

#pragma pack(push, 1)
struct DeviceCharacterRecord {
    uint32_t type;
    int32_t agent;
    float x;
    float y;
    float facing;
    float healthA;
    float healthB;
    uint32_t isMonster;
    uint32_t isDead;
    uint32_t isPlayer;
    uint32_t attitude;
    char mapName[DEVICE_TEXT_BYTES];
    char playerName[DEVICE_TEXT_BYTES];
};
struct DeviceCharacterAddedRecord {
    uint32_t type;
    int32_t agent;
    float x;
    float y;
    float facing;
    uint32_t isMonster;
    uint32_t isDead;
    uint32_t isPlayer;
    uint32_t attitude;
    char mapName[DEVICE_TEXT_BYTES];
};
struct DeviceCharacterGoneRecord {
    uint32_t type;
    int32_t agent;
};
struct DeviceMoveRecord {
    uint32_t type;
    uint32_t ignored;
    uint32_t command;
};
struct DeviceSkillRecord {
    uint32_t type;
    uint32_t ignored;
    uint32_t skill;
};
// A marker of the world (type 3).
struct DeviceWorldMarkerRecord {
    uint32_t type;
    uint32_t defUid;
    uint32_t flags;
    float x;
    float y;
    char name[DEVICE_TEXT_BYTES];
    char defName[DEVICE_TEXT_BYTES];
};
struct DeviceMarkerRecord {
    uint32_t type;
    int32_t handle;
    float x;
    float y;
    uint32_t kind;
};
// A point of interest (type 5) and a newly found one (type 6): both start
// filled with 0xFF, which stays where a name ends early or x and y are unknown.
struct DevicePoiRecord {
    uint32_t type;
    int32_t state;
    float x;
    float y;
    char name[DEVICE_TEXT_BYTES];
    char defName[DEVICE_TEXT_BYTES];
};
struct DevicePoiFoundRecord {
    uint32_t type;
    char name[DEVICE_TEXT_BYTES];
};
// The request and its reply share the layout; the request carries the agent
// in place of the reply's 0.
struct DeviceInventoryRecord {
    uint32_t type;
    uint32_t slot;
    int32_t agent;
    char text[DEVICE_TEXT_BYTES];
};
struct DeviceAttributesRecord {
    uint32_t type;
    int32_t agent;
    uint32_t attributes[4];
    uint32_t derived[4];
    uint32_t core[2];
    char playerName[DEVICE_TEXT_BYTES];
};
struct DeviceAchievementCategoryRecord {
    uint32_t type;
    int32_t agent;
    uint32_t progress[3];
    uint32_t zero;
    uint32_t category;
    char name[DEVICE_TEXT_BYTES];
};
struct DeviceAchievementRecord {
    uint32_t type;
    int32_t agent;
    uint32_t progress[4];
    uint32_t category;
    char name[DEVICE_TEXT_BYTES];
};
struct DeviceRecipeRecord {
    uint32_t type;
    // The request's agent field.
    uint32_t discipline;
    uint32_t state;
    uint32_t values[2];
    char name[DEVICE_TEXT_BYTES];
};
#pragma pack(pop)
static_assert(sizeof(DeviceCharacterRecord) == 300);
static_assert(sizeof(DeviceCharacterAddedRecord) == 164);
static_assert(sizeof(DeviceCharacterGoneRecord) == 8);
static_assert(sizeof(DeviceMoveRecord) == 12);
static_assert(sizeof(DeviceSkillRecord) == 12);
static_assert(sizeof(DeviceMarkerRecord) == 20);
static_assert(sizeof(DeviceWorldMarkerRecord) == 276);
static_assert(sizeof(DevicePoiRecord) == 272);
static_assert(sizeof(DevicePoiFoundRecord) == 132);
static_assert(sizeof(DeviceInventoryRecord) == 140);
static_assert(sizeof(DeviceAttributesRecord) == 176);
static_assert(sizeof(DeviceAchievementCategoryRecord) == 156);
static_assert(sizeof(DeviceAchievementRecord) == 156);
static_assert(sizeof(DeviceRecipeRecord) == 148);

// The size of a record the device sends, 0 for a type it may not send.
uint32_t DeviceRequestSize(uint32_t type);
// The size of a record the client sends, 0 for a type it does not send.
uint32_t DeviceReplySize(uint32_t type);

// Splits received bytes into whole requests, handing each to onRecord; the
// bytes consumed. A request not yet complete is left for the next data; an
// unknown type consumes everything.
using DeviceRecordProc = void (*)(void* user, const uint8_t* record, uint32_t bytes);
uint32_t DeviceParseRequests(const uint8_t* data, uint32_t bytes, DeviceRecordProc onRecord, void* user);

// Copies UTF-16 text into a 128-byte field as UTF-8, cut to fit and
// terminated; the bytes after the terminator stay as they are.
void DeviceCopyText(char (&field)[DEVICE_TEXT_BYTES], const wchar* text);

}  // namespace ExternalDeviceContext
