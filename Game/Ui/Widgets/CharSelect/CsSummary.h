#pragma once
// The account's character records as the character select screen reads
// them: the live records in server order, their names (20 characters,
// terminated only when shorter) and the 152-byte character summary inside.

#include "Game/Net/GcApi.h"

#include <cstddef>

#pragma pack(push, 1)
struct CharSummaryEquipment {
    uint32_t itemDefId;
    uint16_t dyeIds[4];
};
struct CharSummary {
    uint8_t version;
    uint16_t mapId;
    uint8_t completion;
    uint8_t level;
    uint8_t profession;
    uint8_t reserved6[27];
    uint8_t race;
    uint8_t value34;
    uint8_t sex;
    uint8_t reserved36[24];
    CharSummaryEquipment equipment[6];
    uint8_t guildId[16];
    uint8_t reserved148[4];
};
#pragma pack(pop)
static_assert(sizeof(CharSummaryEquipment) == 12, "CharSummaryEquipment");
static_assert(sizeof(CharSummary) == 152, "CharSummary");
static_assert(offsetof(CharSummary, race) == 33 && offsetof(CharSummary, equipment) == 60 &&
                  offsetof(CharSummary, guildId) == 132,
              "CharSummary offsets");

constexpr uint32_t CHAR_SUMMARY_MAX_LEVEL = 80;
constexpr uint32_t CHAR_SUMMARY_MAX_VALUE34 = 15;
constexpr uint32_t CHAR_SUMMARY_PROFESSIONS = 8;

// 0 (out untouched) when the record's summary is not 152 bytes; else the
// copy is in out and 1 only when level, race, sex, profession and the value
// at 34 are in range and the content knows the map.
int CharSelectGetSummary(const GcCharacterRecord* record, CharSummary* out);

// Live records: deleted marker 0.
bool CharSelectIsLive(const GcCharacterRecord& record);
uint32_t CharSelectCountLive();
// The k-th live record (k counted among live records); false past the last.
bool CharSelectGetLive(uint32_t k, GcCharacterRecord* out);

// The record's name bounded to its 20 characters, always terminated.
constexpr uint32_t CHAR_SELECT_NAME_CHARS = GC_CHAR_NAME_CHARS + 1;
void CharSelectCopyName(const GcCharacterRecord& record, wchar out[CHAR_SELECT_NAME_CHARS]);
// A name (at most 20 characters) as it may stand inside a text: characters
// below 10, which mark coded text, are left out (logged).
void CharSelectDisplayName(const wchar* name, wchar out[CHAR_SELECT_NAME_CHARS]);
// Whole-string comparison of the record's name (at most 20 characters) with
// a terminated name.
bool CharSelectNameEquals(const GcCharacterRecord& record, const wchar* name);
