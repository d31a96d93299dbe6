// Animation properties applied to the model's IK.

#include "Engine/Model/ModelAnimProperties.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelIk.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace NModel {

// Order matters here: ApplyAnimProperties passes this array with a count of 2 or 4, so a biped
// takes the first two entries and a quadruped takes all four.
const uint64_t MODEL_DEFAULT_ANKLE_TOKENS[4] = {AnimPropertyId(0x18562dc1, 0), AnimPropertyId(0x24562dc1, 0),
                                                AnimPropertyId(0x1949a657, 0), AnimPropertyId(0x2549a657, 0)};

namespace {

// Radians per degree. The clamp properties arrive in degrees while the IK setters take radians, so
// 30 becomes about 0.5236.
constexpr float DEGREES = 0.0174532924f;
constexpr uint32_t LOCAL_ENTRIES = 16;
// Indexed by EAnimPropertyType, so the names must stay in the order of that enum.
const char* const TYPE_NAMES[ANIM_PROP_TYPE_COUNT] = {"bool", "float", "token64", "int", "string"};

// A list on the stack for its first entries, moved to the heap (once,
// logged) when more arrive.
template <typename T, uint32_t N>
class TLocalList {
public:
    // The move happens when the count equals N, and the count then grows past N, so it happens
    // once per list. With N = 16, the 17th Add copies the 16 local entries to the heap and then
    // appends the new one there.
    void Add(const T& value) {
        if (m_count == N) {
            LogPrintf(LOG_PERF, "%s", "Model: Local array switched to heap memory");
            m_heap.assign(m_local, m_local + N);
        }
        if (m_count >= N)
            m_heap.push_back(value);
        else
            m_local[m_count] = value;
        ++m_count;
    }
    uint32_t Count() const { return m_count; }
    // A list of exactly N entries still lives in m_local, hence > and not >=. A later Add can move
    // the entries, so the pointer should be taken after the last one.
    const T* Data() const { return m_count > N ? m_heap.data() : m_local; }

private:
    T m_local[N];
    std::vector<T> m_heap;
    uint32_t m_count = 0;
};

// Holds what the setters need as a complete set, such as the ankle list or both clamp pairs, until
// both passes of ApplyAnimProperties are done. Each call starts with a fresh one, so nothing
// carries over from an earlier call.
struct Accumulator {
    TLocalList<uint64_t, LOCAL_ENTRIES> ankles;
    TLocalList<uint64_t, LOCAL_ENTRIES> knees;
    bool clampsUsed = false;
    // Every limit starts at 10 degrees in radians, and a limit that no property sets goes out with
    // that value. Index 0 has separate lower and upper properties; index 1 gets one value for
    // both.
    float clampLower[2] = {0.17453292f, 0.17453292f};
    float clampUpper[2] = {0.17453292f, 0.17453292f};
    // Follows the last foot switch of the call. It gates the default ankles, so a call that does
    // not switch foot IK on leaves the current ankles alone.
    bool footSwitchedOn = false;
    bool quadruped = false;
};

// The float's bits sit in the low half of val, and memcpy reads them without breaking the aliasing
// rules. A numeric cast would turn the bit pattern itself into a number.
float AsFloat(uint64_t val) {
    float f;
    const uint32_t low = static_cast<uint32_t>(val);
    memcpy(&f, &low, sizeof(f));
    return f;
}

bool AsBool(uint64_t val) {
    return static_cast<uint32_t>(val) != 0;
}

// Chooses the pass in which a property runs. A property that turns a solver on belongs here,
// otherwise the settings that check for that solver could run before it and be refused.
bool IsSwitch(uint64_t id) {
    return id == ANIM_PROP_TERRAIN_ENABLE || id == ANIM_PROP_AIM_ENABLE || id == ANIM_PROP_FOOT_ENABLE;
}

void AimClamp(CModel* model, const ModelAnimProperty& p, bool horizontal) {
    if (!CheckAnimPropertyType(p, ANIM_PROP_FLOAT))
        return;
    if (!model->AimIKIsEnabled()) {
        ModelLog(model, LOG_ERROR, horizontal ? "Cannot apply AIMIKHCL: AimIk disabled"
                                              : "Cannot apply AIMIKVCL: AimIk disabled");
        return;
    }
    // Reads all four parameters and writes them back together, so the horizontal clamp leaves the
    // vertical limits and the near distance as they were, and the vertical clamp leaves the yaw.
    // One vertical value sets both lower and upper.
    float yaw, lower, upper, nearDistance;
    model->AimIKGetParams2(&yaw, &lower, &upper, &nearDistance);
    const float value = AsFloat(p.val) * DEGREES;
    if (horizontal)
        yaw = value;
    else
        lower = upper = value;
    model->AimIKSetParams2(yaw, lower, upper, nearDistance);
}

// Picks the action by id. An id that matches no branch is ignored, and a value of the wrong type
// changes nothing. Some branches act on the model at once; others just fill acc for the end of
// ApplyAnimProperties.
void ApplyAnimProperty(CModel* model, const ModelAnimProperty& p, Accumulator* acc) {
    const uint32_t low = static_cast<uint32_t>(p.id);
    const uint32_t high = static_cast<uint32_t>(p.id >> 32);
    if (p.id == ANIM_PROP_AIM_ENABLE) {
        if (CheckAnimPropertyType(p, ANIM_PROP_BOOL))
            model->AimIKEnable(AsBool(p.val), 0.25f, true);
    } else if (p.id == ANIM_PROP_AIM_PRESET) {
        if (CheckAnimPropertyType(p, ANIM_PROP_TOKEN64)) {
            model->EnsureIkComponent();
            ModelIKApplyPreset(model, p.val);
        }
    } else if (p.id == ANIM_PROP_AIM_HORIZONTAL_CLAMP) {
        AimClamp(model, p, true);
    } else if (p.id == ANIM_PROP_AIM_VERTICAL_CLAMP) {
        AimClamp(model, p, false);
    } else if (p.id == ANIM_PROP_FOOT_ENABLE) {
        if (!CheckAnimPropertyType(p, ANIM_PROP_BOOL))
            return;
        if (AsBool(p.val)) {
            model->FootIKEnable(model->m_ikc ? model->m_ikc->probe : nullptr,
                                model->m_ikc ? model->m_ikc->probeContext : nullptr);
            // Set without checking that the enable worked; ApplyAnimProperties asks
            // FootIKIsEnabled again before it uses the flag.
            acc->footSwitchedOn = true;
        } else {
            model->FootIKDisable();
            acc->footSwitchedOn = false;
        }
    } else if (p.id == ANIM_PROP_FOOT_QUADRUPED) {
        if (CheckAnimPropertyType(p, ANIM_PROP_BOOL))
            acc->quadruped = AsBool(p.val);
    } else if (low == ANIM_PROP_FOOT_LOW && (high & 0x0fffffff) == ANIM_PROP_ANKLE_HIGH && (high >> 28) >= 1 &&
               (high >> 28) <= 4) {
        // The top four bits of the high half are the leg number: 0x20000029 gives leg 2 and the
        // ankle code 0x29. The number just admits the id. Tokens are kept in order of arrival, so
        // the leg does not choose a slot.
        if (!CheckAnimPropertyType(p, ANIM_PROP_TOKEN64))
            return;
        if (!model->FootIKIsEnabled())
            ModelLog(model, LOG_ERROR, "Cannot apply FOOTIKEEx: FootIk disabled");
        else
            acc->ankles.Add(p.val);
    } else if (low == ANIM_PROP_FOOT_LOW && (high & 0x0fffffff) == ANIM_PROP_KNEE_HIGH && (high >> 28) >= 1 &&
               (high >> 28) <= 4) {
        if (!CheckAnimPropertyType(p, ANIM_PROP_TOKEN64))
            return;
        if (!model->FootIKIsEnabled())
            ModelLog(model, LOG_ERROR, "Cannot apply FOOTIKAXx: FootIk disabled");
        else
            acc->knees.Add(p.val);
    } else if (p.id == ANIM_PROP_TERRAIN_ENABLE) {
        if (!CheckAnimPropertyType(p, ANIM_PROP_BOOL))
            return;
        const bool on = AsBool(p.val);
        // The parameters are set when the call returns true, the switch is on and there is an IK
        // component to supply the probe.
        if (model->TerrainOrientEnable(on) && on && model->m_ikc)
            model->TerrainOrientSetParams(model->m_ikc->probe, Vec3{0, 0, 1}, 19.685f, 39.37f, 0.5f,
                                          model->m_ikc->probeContext, 1.0f);
    } else if (p.id == ANIM_PROP_SPINE_COUNTER) {
        if (!CheckAnimPropertyType(p, ANIM_PROP_BOOL))
            return;
        if (!model->TerrainOrientIsEnabled()) {
            ModelLog(model, LOG_ERROR, "Cannot apply IKSPINEC: TerrainOrient disabled");
        } else if (!AsBool(p.val)) {
            model->TerrainOrientSetSpineBones(0, nullptr);
        } else {
            // The bone tokens come from the model's bank files, not from the properties being
            // applied. A bone that no file names is passed as 0.
            const uint64_t tokens[3] = {ModelGetPropertyToken(model, ANIM_PROP_SPINE_BONE_1),
                                        ModelGetPropertyToken(model, ANIM_PROP_SPINE_BONE_2),
                                        ModelGetPropertyToken(model, ANIM_PROP_SPINE_BONE_3)};
            model->TerrainOrientSetSpineBones(3, tokens);
        }
    } else if (p.id == ANIM_PROP_WEIGHT_1 || p.id == ANIM_PROP_WEIGHT_2) {
        const uint32_t i = p.id == ANIM_PROP_WEIGHT_1 ? 0 : 1;
        // The first valid value wins: it clears the pending flag, and later values are dropped
        // while the flag stays clear. The type is checked first, so a wrong type is logged even
        // when the weight is no longer pending.
        if (!CheckAnimPropertyType(p, ANIM_PROP_FLOAT) || !model->m_propertyWeightPending[i])
            return;
        model->m_propertyWeights[i] = std::clamp(AsFloat(p.val), 0.0f, 1.0f);
        model->m_propertyWeightPending[i] = false;
    } else if (p.id == ANIM_PROP_TERRAIN_CLAMP_LOWER || p.id == ANIM_PROP_TERRAIN_CLAMP_UPPER ||
               p.id == ANIM_PROP_TERRAIN_CLAMP_SECOND) {
        // Unlike the aim clamps, these are dropped without a log line while terrain orientation is
        // off.
        if (!CheckAnimPropertyType(p, ANIM_PROP_FLOAT) || !model->TerrainOrientIsEnabled())
            return;
        const float value = AsFloat(p.val) * DEGREES;
        acc->clampsUsed = true;
        if (p.id == ANIM_PROP_TERRAIN_CLAMP_LOWER)
            acc->clampLower[0] = value;
        else if (p.id == ANIM_PROP_TERRAIN_CLAMP_UPPER)
            acc->clampUpper[0] = value;
        else
            acc->clampLower[1] = acc->clampUpper[1] = value;
    }
}

bool Carries(uint32_t count, const ModelAnimProperty* properties, uint64_t id) {
    for (uint32_t i = 0; i < count; ++i)
        if (properties[i].id == id)
            return true;
    return false;
}

// Returns the first match in the file, or null when there is no file, no property data or no such
// id. The pointer refers to the file's own data.
const ModelPropertyData* FindFileProperty(const CModelFile* file, uint64_t id) {
    if (!file || !file->m_propData)
        return nullptr;
    const PackArray<ModelPropertyData>& list = file->m_propData->properties;
    for (uint32_t i = 0; i < list.count; ++i)
        if (list.data[i].id == id)
            return &list.data[i];
    return nullptr;
}

}  // namespace

// An expected type outside the enum trips the assert, and the log line then has an empty type name
// instead of a read past TYPE_NAMES.
bool CheckAnimPropertyType(const ModelAnimProperty& property, uint32_t type) {
    if (property.type == type)
        return true;
    ASSERTMSG(type < ANIM_PROP_TYPE_COUNT, "propType < arrsize(propTypeNames)");
    char id[16];
    TokenToString(property.id, id, sizeof(id));
    LogPrintf(LOG_ERROR, "%s anim property value must have a %s type", id,
              type < ANIM_PROP_TYPE_COUNT ? TYPE_NAMES[type] : "");
    return false;
}

// Walks the whole bank list without stopping, so the last bank with a token64 value wins. An entry
// of another type leaves the token found so far.
uint64_t ModelGetPropertyToken(const CModel* model, uint64_t id) {
    uint64_t token = 0;
    auto look = [&](const CModelFile* file) {
        if (const ModelPropertyData* p = FindFileProperty(file, id))
            if (p->type == ANIM_PROP_TOKEN64)
                token = p->val;
    };
    for (const ModelAnimBankDirectory* bank = model->m_animationBanks; bank; bank = bank->m_next)
        look(bank->bankModelFile);
    return token;
}

void ApplyAnimProperties(CModel* model, uint32_t count, const ModelAnimProperty* properties, uint32_t resetCount,
                         const ModelAnimProperty* resetProperties) {
    TLocalList<ModelAnimProperty, 32> gathered;
    for (uint32_t i = 0; i < resetCount; ++i) {
        const uint64_t id = resetProperties[i].id;
        // A given property suppresses the default for its id, so the two cannot compete below.
        if (Carries(count, properties, id))
            continue;
        const ModelPropertyData* found = nullptr;
        // No early exit: the last bank that has the id supplies the default, as in
        // ModelGetPropertyToken.
        for (const ModelAnimBankDirectory* bank = model->m_animationBanks; bank; bank = bank->m_next)
            if (const ModelPropertyData* p = FindFileProperty(bank->bankModelFile, id))
                found = p;
        if (found) {
            gathered.Add({found->id, found->type, found->time, found->val, found->strVal});
        } else if (id == ANIM_PROP_AIM_PRESET && model->m_ikc && model->m_ikc->modelIKData) {
            // When no file gives an aim preset, the one requested on the IK data is applied again.
            // Other ids without a file default add nothing.
            gathered.Add({id, ANIM_PROP_TOKEN64, 0.0f, model->m_ikc->modelIKData->requestedPreset, nullptr});
        }
    }
    Accumulator acc;
    // Pass 0 applies the switches and pass 1 the rest, so a clamp listed before its enable still
    // finds the solver on. In each pass the gathered defaults run before the given properties.
    for (int pass = 0; pass < 2; ++pass) {
        const bool switches = pass == 0;
        for (uint32_t i = 0; i < gathered.Count(); ++i)
            if (IsSwitch(gathered.Data()[i].id) == switches)
                ApplyAnimProperty(model, gathered.Data()[i], &acc);
        for (uint32_t i = 0; i < count; ++i)
            if (IsSwitch(properties[i].id) == switches)
                ApplyAnimProperty(model, properties[i], &acc);
    }
    if (model->FootIKIsEnabled()) {
        // Given ankle tokens replace the defaults entirely. The quadruped flag is read after both
        // passes, so its place in the list does not matter.
        if (acc.ankles.Count())
            model->FootIKSetAnkleTokens(acc.ankles.Count(), acc.ankles.Data());
        else if (acc.footSwitchedOn)
            model->FootIKSetAnkleTokens(acc.quadruped ? 4 : 2, MODEL_DEFAULT_ANKLE_TOKENS);
        if (acc.knees.Count())
            model->FootIKSetKneeAxii(acc.knees.Count(), acc.knees.Data());
    }
    if (model->TerrainOrientIsEnabled() && acc.clampsUsed) {
        const Vec3 axes[2] = {{0, -1, 0}, {1, 0, 0}};
        // Both pairs are sent even when one clamp arrived: a lone lower clamp of 5 goes out with
        // an upper limit of 10 degrees, and 10 both ways on the second axis.
        model->TerrainOrientSetClamps(2, axes, acc.clampLower, acc.clampUpper);
    }
}

}  // namespace NModel
