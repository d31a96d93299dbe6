#pragma once
// Typed properties that animations and animation bank files carry, turned
// into IK settings of the model: aim, foot and terrain switches, aim
// presets and clamps, ankle and knee bones, spine bones, terrain clamps.

#include "Core/Basics/Types.h"

namespace NModel {

class CModel;

enum EAnimPropertyType : uint32_t {
    ANIM_PROP_BOOL = 0,
    ANIM_PROP_FLOAT = 1,
    ANIM_PROP_TOKEN64 = 2,
    ANIM_PROP_INT = 3,
    ANIM_PROP_STRING = 4,
    ANIM_PROP_TYPE_COUNT
};

// One property as animations give it.
struct ModelAnimProperty {
    uint64_t id;
    uint32_t type;
    float time;
    uint64_t val;
    const wchar* strVal;
};

constexpr uint64_t AnimPropertyId(uint32_t low, uint32_t high) {
    return (static_cast<uint64_t>(high) << 32) | low;
}

constexpr uint64_t ANIM_PROP_AIM_ENABLE = AnimPropertyId(0x00b4b521, 0x00000000);
constexpr uint64_t ANIM_PROP_AIM_PRESET = AnimPropertyId(0xa0b4b521, 0x0050b32c);
constexpr uint64_t ANIM_PROP_AIM_HORIZONTAL_CLAMP = AnimPropertyId(0xd0b4b521, 0x00000060);
constexpr uint64_t ANIM_PROP_AIM_VERTICAL_CLAMP = AnimPropertyId(0xecb4b521, 0x00000060);
constexpr uint64_t ANIM_PROP_FOOT_ENABLE = AnimPropertyId(0x169a3de6, 0x00000000);
constexpr uint64_t ANIM_PROP_FOOT_QUADRUPED = AnimPropertyId(0x569a3de6, 0x00000024);
constexpr uint64_t ANIM_PROP_TERRAIN_ENABLE = AnimPropertyId(0x1c54c9f4, 0x00000005);
constexpr uint64_t ANIM_PROP_SPINE_COUNTER = AnimPropertyId(0x5c984d69, 0x00000019);
constexpr uint64_t ANIM_PROP_TERRAIN_CLAMP_LOWER = AnimPropertyId(0x1c54c9f4, 0x00000b15);
constexpr uint64_t ANIM_PROP_TERRAIN_CLAMP_UPPER = AnimPropertyId(0x1c54c9f4, 0x00001735);
constexpr uint64_t ANIM_PROP_TERRAIN_CLAMP_SECOND = AnimPropertyId(0x1c54c9f4, 0x0000049d);
// The model's two property weights.
constexpr uint64_t ANIM_PROP_WEIGHT_1 = AnimPropertyId(0xe45811ec, 0x10028e28);
constexpr uint64_t ANIM_PROP_WEIGHT_2 = AnimPropertyId(0xe45811ec, 0x20028e28);
// The ankle tokens (FOOTIKEEx) and knee axes (FOOTIKAXx) of legs 1 to 4.
constexpr uint32_t ANIM_PROP_FOOT_LOW = 0x569a3de6;
constexpr uint32_t ANIM_PROP_ANKLE_HIGH = 0x00000029;
constexpr uint32_t ANIM_PROP_KNEE_HIGH = 0x000000c0;
// The spine bone tokens of the counter-rotation, model properties.
constexpr uint64_t ANIM_PROP_SPINE_BONE_1 = AnimPropertyId(0x5c984d69, 0x10000019);
constexpr uint64_t ANIM_PROP_SPINE_BONE_2 = AnimPropertyId(0x5c984d69, 0x20000019);
constexpr uint64_t ANIM_PROP_SPINE_BONE_3 = AnimPropertyId(0x5c984d69, 0x30000019);

// The default ankle tokens: two for a biped, four for a quadruped.
extern const uint64_t MODEL_DEFAULT_ANKLE_TOKENS[4];

// True when the property has the expected type; otherwise logged, false.
bool CheckAnimPropertyType(const ModelAnimProperty& property, uint32_t type);
// Applies the properties (and the defaults, from the model's bank files, of
// the reset properties that none of them carries).
void ApplyAnimProperties(CModel* model, uint32_t count, const ModelAnimProperty* properties, uint32_t resetCount,
                         const ModelAnimProperty* resetProperties);
// The token64 property of the model's files with the id, 0 when absent.
uint64_t ModelGetPropertyToken(const CModel* model, uint64_t id);

}  // namespace NModel
