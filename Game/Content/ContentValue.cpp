/*
 * Packs values into the 32-byte parameter storage and reads them back with a check on the stored
 * type. The builders all go through Make and the reads through Read or a plain byte copy, so the
 * type word is what ties the two sides together. A null pointer or another type yields a fallback
 * instead of reinterpreted bytes. The conversions at the end work on plain numbers and share no
 * state with the storage.
 */
#include "Game/Content/ContentValue.h"

#include "Engine/Text/Text.h"

#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentTypes.h"

#include <cstring>

using Content::ParamValue;

namespace {

// T must be trivially copyable and at most 24 bytes long. The value-initialised result keeps the
// second word and the unused value bytes zero.
template <typename T>
ParamValue Make(uint32_t type, T value) {
    ParamValue result{};
    result.type = type;
    std::memcpy(result.value, &value, sizeof(T));
    return result;
}

// Does no type check, so callers compare the type first.
template <typename T>
T Read(const ParamValue* value) {
    T result;
    std::memcpy(&result, value->value, sizeof(T));
    return result;
}

// The gate for ContentVariantGetDef: a request for type 20 gives null even if the stored type is
// 20, because 20 is not listed.
constexpr uint32_t DEF_READ_TYPES[] = {1, 4, 5, 14, 16, 26, 31, 32, 45, 78, 85, 104};

}  // namespace

ParamValue ContentVariantMakeU32(uint32_t type, uint32_t value) {
    return Make(type, value);
}

ParamValue ContentVariantMakeFloat(uint32_t type, float value) {
    return Make(type, value);
}

ParamValue ContentVariantMakeU64(uint32_t type, uint64_t value) {
    return Make(type, value);
}

uint32_t ContentVariantGetU32(const ParamValue* value) {
    return value && value->type == Content::CONTENT_TYPE_INTEGER ? Read<uint32_t>(value) : 0;
}

float ContentVariantGetFloat(const ParamValue* value) {
    return value && value->type == Content::CONTENT_TYPE_NUMBER ? Read<float>(value) : 0.0f;
}

uint64_t ContentVariantGetTime(const ParamValue* value) {
    return value && value->type == Content::CONTENT_TYPE_TIME ? Read<uint64_t>(value) : 0;
}

// The fallback differs from 0 so that a stored keyword value of 0 stays distinguishable.
uint32_t ContentVariantGetEnum(const ParamValue* value) {
    return value && value->type == Content::CONTENT_TYPE_ENUM ? Read<uint32_t>(value) : 0xFFFFFFFFu;
}

// Both elements of out are written on either path.
void ContentVariantGetPair(const ParamValue* value, int32_t out[2]) {
    if (value && value->type == Content::CONTENT_TYPE_INTEGER_PAIR) {
        std::memcpy(out, value->value, 2 * sizeof(int32_t));
    } else {
        out[0] = 0;
        out[1] = 0;
    }
}

Content::NameKey ContentVariantGetString(const ParamValue* value) {
    return value && value->type == Content::CONTENT_TYPE_STRING ? Read<Content::NameKey>(value)
                                                                : Content::NameKey{nullptr, 0};
}

Content::NameKey ContentVariantGetVariable(const ParamValue* value) {
    return value && value->type == Content::CONTENT_TYPE_VARIABLE ? Read<Content::NameKey>(value)
                                                                  : Content::NameKey{nullptr, 0};
}

const Content::IContentDef* ContentVariantGetDef(const ParamValue* value, uint32_t type) {
    bool readable = false;
    for (uint32_t t : DEF_READ_TYPES)
        readable = readable || t == type;
    if (!value || !readable || value->type != type)
        return nullptr;
    return Read<const Content::IContentDef*>(value);
}

const wchar* ContentTextToString(uint32_t textId) {
    return textId ? TextEncodeId(textId) : u"";
}

int64_t ContentTimeToSeconds(int64_t ms) {
    // Integer division truncates toward zero, so negatives are rounded on their magnitude: -1500
    // becomes -(2000 / 1000) = -2, while adding 500 directly would give -1.
    return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
}

float ContentTimeOfDayToHours(uint32_t packed) {
    // For 0x0D1E001E this adds 13, 30 / 60 and 30 / 3600, about 13.508 hours; the seconds variant
    // gives 48630.
    return static_cast<float>(packed >> 24) + static_cast<float>((packed >> 16) & 0xFF) / 60.0f +
           static_cast<float>(packed & 0xFFFF) / 3600.0f;
}

uint32_t ContentTimeOfDayToSeconds(uint32_t packed) {
    return (packed >> 24) * 3600 + ((packed >> 16) & 0xFF) * 60 + (packed & 0xFFFF);
}
