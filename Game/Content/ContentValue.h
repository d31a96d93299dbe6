#pragma once
// Typed parameter values: 32 bytes {value type, a zero word, 24 value bytes},
// the storage of a definition's Value fields and of the configuration
// defaults, and the type-checked reads on them.

#include "Core/Basics/Types.h"

namespace Content {

class IContentDef;
struct NameKey;

struct ParamValue {
    uint32_t type;
    uint32_t zero;
    alignas(8) uint8_t value[24];
};
static_assert(sizeof(ParamValue) == 32);

}  // namespace Content

// Builders of the 32-byte storage.
Content::ParamValue ContentVariantMakeU32(uint32_t type, uint32_t value);
Content::ParamValue ContentVariantMakeFloat(uint32_t type, float value);
Content::ParamValue ContentVariantMakeU64(uint32_t type, uint64_t value);

// Reads of one value type; any other stored type gives the fallback.
uint32_t ContentVariantGetU32(const Content::ParamValue* value);        // 116, else 0
float ContentVariantGetFloat(const Content::ParamValue* value);         // 119, else 0
uint64_t ContentVariantGetTime(const Content::ParamValue* value);       // 125, else 0
uint32_t ContentVariantGetEnum(const Content::ParamValue* value);       // 114, else 0xFFFFFFFF
void ContentVariantGetPair(const Content::ParamValue* value, int32_t out[2]);  // 117, else zeros
Content::NameKey ContentVariantGetString(const Content::ParamValue* value);    // 123, else empty
Content::NameKey ContentVariantGetVariable(const Content::ParamValue* value);  // 129, else empty
// A reference to a definition of one of the types that are read this way
// (1, 4, 5, 14, 16, 26, 31, 32, 45, 78, 85, 104); else null.
const Content::IContentDef* ContentVariantGetDef(const Content::ParamValue* value, uint32_t type);

// The coded string of a definition's text field (its text id), which the
// coded-text service shows localised; the empty string for no text (0).
const wchar* ContentTextToString(uint32_t textId);
// Milliseconds to seconds, rounded half away from zero.
int64_t ContentTimeToSeconds(int64_t ms);
// A packed time of day (hour << 24 | minute << 16 | second) as hours.
float ContentTimeOfDayToHours(uint32_t packed);
uint32_t ContentTimeOfDayToSeconds(uint32_t packed);
