/*
 * Holds the settings of map environments and works out what applies at a place and time of day.
 * Per-kind records are read through the Evaluate functions, which fall back to a global
 * environment and mix in a bind target by the current transition fraction. Weights run alongside:
 * the setters create or delete runtime instances, and UpdateInstances splits each weight with the
 * bind target before updating them. Shape environments add an owned region and register with the
 * context's partition. Script environments gather the weights sent to them, then forward and apply
 * them in separate steps.
 */
#include "Engine/Map/Environment/Environment.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/CubeMap/CubeMapManager.h"
#include "Engine/Map/Environment/EnvAccum.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapShape.h"
#include "Engine/Map/Polygon.h"

#include <cmath>

namespace NMap::IEnv {

namespace {

// Bind targets are checked for cycles on import; this bounds the walk in
// any case.
constexpr uint32_t MAX_BIND_DEPTH = 16;

// Two records blended through their accumulator.
void Blend(const MapEnvEffect& a, float wa, const MapEnvEffect& b, float wb, MapEnvEffect* out) {
    // The first record doubles as the fill for the resolve, so callers pass their own or day
    // record first. The modifier that comes back is not needed here.
    CEnvEffectAccum acc;
    acc.Accumulate(a, 1, wa);
    acc.Accumulate(b, 1, wb);
    float mod;
    acc.ResolveWithFill(a, out, &mod);
}
void Blend(const MapEnvHaze& a, float wa, const MapEnvHaze& b, float wb, MapEnvHaze* out) {
    CEnvHazeAccum acc;
    // Distance ranges are not blended on this path. Zeros go in and the resolved ranges are
    // dropped, while GetHazeDistRanges computes the real ones separately.
    const float ranges[4] = {};
    acc.Accumulate(a, 1, ranges, wa);
    acc.Accumulate(b, 1, ranges, wb);
    float mod, outRanges[4];
    acc.ResolveWithFill(a, ranges, out, &mod, outRanges);
}
void Blend(const MapEnvLighting& a, float wa, const MapEnvLighting& b, float wb, MapEnvLighting* out) {
    CEnvLightingAccum acc;
    acc.Accumulate(a, 1, wa);
    acc.Accumulate(b, 1, wb);
    float mod;
    acc.ResolveWithFill(a, out, &mod);
}
void Blend(const MapEnvWind& a, float wa, const MapEnvWind& b, float wb, MapEnvWind* out) {
    CEnvWindAccum acc;
    acc.Accumulate(a, wa);
    acc.Accumulate(b, wb);
    acc.ResolveWithFill(a, out);
}
void Blend(const MapEnvWater& a, float wa, const MapEnvWater& b, float wb, MapEnvWater* out) {
    CEnvWaterAccum acc;
    acc.Accumulate(a, wa);
    acc.Accumulate(b, wb);
    acc.ResolveWithFill(a, out);
}
void Blend(const MapEnvColoredLightRings& a, float wa, const MapEnvColoredLightRings& b, float wb,
           MapEnvColoredLightRings* out) {
    CEnvRingsAccum acc;
    acc.Accumulate(a, 1, wa);
    acc.Accumulate(b, 1, wb);
    float mod;
    acc.ResolveWithFill(a, out, &mod);
}

// A non-template overload wins over the template below for water records. Both are plain
// assignments, so pointers inside a record are copied as they are.
void Copy(const MapEnvWater& from, MapEnvWater* to) {
    *to = from;
}
template <typename R>
void Copy(const R& from, R* to) {
    *to = from;
}

// Setters pass texture names through here so that a stored record holds the file table's pointer
// rather than the caller's. A null name stays null.
const wchar* Pool(const wchar* name) {
    return name ? FileTableIntern(name) : nullptr;
}

}  // namespace

// Every group starts with default records even though no data flag is set for them. Evaluate
// depends on this when the global environment itself lacks a kind of data, because it then reads
// these records.
CIEnvironment::CIEnvironment(uint32_t kind) : m_kind(kind) {
    for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g) {
        MapEnvColoredLightRingsDefault(&m_rings[g]);
        MapEnvEffectDefault(&m_effect[g]);
        MapEnvHazeDefault(&m_haze[g]);
        MapEnvLightingDefault(&m_lighting[g]);
        MapEnvWindDefault(&m_wind[g]);
        MapEnvWaterDefault(&m_water[g]);
    }
    MapEnvLightingCharDefault(&m_lightingChar[0]);
    MapEnvLightingCharDefault(&m_lightingChar[1]);
    MapEnvSkyDefault(&m_sky);
    m_clouds.SetGrowStep(2);
    m_cutouts.SetGrowStep(5);
    m_particleFields.SetGrowStep(1);
    m_skyCards.SetGrowStep(2);
}

// The spawn lists hold a raw pointer to m_spawnHost, so they are released here in the body, while
// the host member is still alive whatever the declaration order.
CIEnvironment::~CIEnvironment() {
    for (uint32_t k = 0; k < ENV_INSTANCES; ++k)
        DeleteInstance(static_cast<EEnvInstanceKind>(k));
    for (std::unique_ptr<CEnvModelList>& list : m_spawnLists)
        list.reset();
}

// Until a context is attached, bind targets do not resolve and no instances can be created.
void CIEnvironment::Attach(uint64_t id, CEnvContext* context) {
    m_id = id;
    m_context = context;
}

void CIEnvironment::GetInfo(EnvInfo* out) const {
    // Index -1 asks for the whole shape rather than one child of a compound.
    const IMapShape* shape = GetShape(-1);
    *out = EnvInfo{m_id, m_kind, shape ? static_cast<uint32_t>(shape->QueryType()) : ENV_INFO_NO_SHAPE};
}

CIEnvironment* CIEnvironment::BindEnvironment() const {
    // The target is kept as an id, with 0 meaning none, and looked up on each call. Callers must
    // handle null, since the id may no longer resolve.
    if (!m_bindTarget || !m_context)
        return nullptr;
    return m_context->FindEnvironment(m_bindTarget);
}

// Sets only the goal and the speed; m_fraction moves later in AdvanceTransition. The region is
// marked with true when the new goal is above the old goal, whatever the fraction has reached so
// far.
void CIEnvironment::StartTransition(float time, float fraction) {
    const float previous = m_goal;
    m_goal = MathClamp(fraction, 0.0f, 1.0f);
    // The lower bound keeps the division by m_transitionTime in AdvanceTransition finite.
    m_transitionTime = MathClamp(time, 0.0001f, 100.0f);
    const IMapShape* shape = GetShape(-1);
    if (shape && m_context && m_context->Services())
        m_context->Services()->MarkRegion(shape, m_goal > previous);
    if (shape && m_context)
        CubeMapMarkShape(m_context->GetMap(), shape, m_goal > previous);
}

void CIEnvironment::AdvanceTransition(float dt) {
    if (!m_bindTarget)
        return;
    const float gap = m_goal - m_fraction;
    // The transition time covers the full range from 0 to 1, so a shorter gap finishes sooner.
    // With a time of 2 and dt of 0.5 the step is 0.25; from 0.9 towards 1 the gap of 0.1 is
    // smaller, so the fraction lands on the goal without passing it.
    const float step = std::fmin(std::fabs(gap), dt / m_transitionTime);
    m_fraction += MathSign(gap) * step;
}

// The base environment has no region. CEnvShape supplies one, and callers treat null as having no
// place on the map.
IMapShape* CIEnvironment::GetShape(int32_t) const {
    return nullptr;
}

void CIEnvironment::SetShape(IMapShape*, bool) {
    // Giving a shape to an environment that cannot hold one is a programming error, not a request
    // to ignore.
    FATAL("false");
}

bool CIEnvironment::GetWeightAt(const Vec3&, float* weight) const {
    *weight = 0;
    return false;
}

bool CIEnvironment::IsInsideRect(const RectF&) const {
    return false;
}

//----------------------------------------------------------------------------
// Weights and instances.

void CIEnvironment::DeleteInstance(EEnvInstanceKind kind) {
    MemDelete(m_instances[kind]);
    // The cleared slot is what lets EnsureInstance create a new instance later.
    m_instances[kind] = nullptr;
}

// Creates on first need and keeps the instance afterwards. If there is no context or service, or
// creation gives null, the slot stays empty and the next call tries again.
bool CIEnvironment::EnsureInstance(EEnvInstanceKind kind) {
    if (!m_instances[kind] && m_context && m_context->Services())
        m_instances[kind] = m_context->Services()->CreateInstance(kind, this);
    return m_instances[kind] != nullptr;
}

// Returns whether this environment carries cloud data. The weight is stored even when it does not,
// but any instance is dropped then. An empty layer list forces the stored weight to 0.
bool CIEnvironment::BaseSetCloudWeight(float w) {
    m_cloudWeight = m_clouds.Count() ? w : 0.0f;
    if (!Has(MAP_ENV_DATA_CLOUDS)) {
        DeleteInstance(ENV_INSTANCE_CLOUDS);
        return false;
    }
    if (w > 0 && m_clouds.Count())
        EnsureInstance(ENV_INSTANCE_CLOUDS);
    else if (w <= 0)
        DeleteInstance(ENV_INSTANCE_CLOUDS);
    return true;
}

bool CIEnvironment::BaseSetParticleFieldWeight(float w) {
    // Unlike the cloud and sky card weights, this one is clamped to 0..1, and the clamped value
    // decides below. An empty field list therefore always leads to deletion of the instance.
    m_particleFieldWeight = m_particleFields.Count() ? MathClamp(w, 0.0f, 1.0f) : 0.0f;
    if (!Has(MAP_ENV_DATA_PARTICLE_FIELDS)) {
        DeleteInstance(ENV_INSTANCE_PARTICLE_FIELDS);
        return false;
    }
    if (m_particleFieldWeight > 0)
        EnsureInstance(ENV_INSTANCE_PARTICLE_FIELDS);
    else
        DeleteInstance(ENV_INSTANCE_PARTICLE_FIELDS);
    return true;
}

bool CIEnvironment::BaseSetSkyCardWeight(float w) {
    m_skyCardWeight = m_skyCards.Count() ? w : 0.0f;
    if (!Has(MAP_ENV_DATA_SKY_CARDS)) {
        DeleteInstance(ENV_INSTANCE_SKY_CARDS);
        return false;
    }
    if (w > 0 && m_skyCards.Count())
        EnsureInstance(ENV_INSTANCE_SKY_CARDS);
    else if (w <= 0)
        DeleteInstance(ENV_INSTANCE_SKY_CARDS);
    return true;
}

bool CIEnvironment::BaseSetSpawnWeight(float w) {
    m_spawnWeight = w;
    // Spawned models are switched rather than faded, and the comparison is strict: a weight of 0.5
    // disables the lists, 0.6 enables them.
    for (std::unique_ptr<CEnvModelList>& list : m_spawnLists)
        if (list)
            list->SetEnabled(w > 0.5f);
    return true;
}

CEnvModelList* CIEnvironment::GetSpawnList(uint32_t mode) const {
    return mode < MAP_ENV_SPAWN_MODES ? m_spawnLists[mode].get() : nullptr;
}

CEnvModelList* CIEnvironment::EnsureSpawnList(uint32_t mode) {
    if (mode >= MAP_ENV_SPAWN_MODES)
        return nullptr;
    // One host is created on first use and shared by the lists of all modes.
    if (!m_spawnHost)
        m_spawnHost = EnvSpawnHostCreate(m_context);
    if (!m_spawnLists[mode]) {
        m_spawnLists[mode] = std::make_unique<CEnvModelList>(m_spawnHost.get(), mode);
        // A list made late takes on the current weight at once, since BaseSetSpawnWeight reaches
        // only the lists that exist when it runs.
        m_spawnLists[mode]->SetEnabled(m_spawnWeight > 0.5f);
    }
    return m_spawnLists[mode].get();
}

void CIEnvironment::UpdateSpawns(const Vec3& camera, float time, float dt) {
    for (std::unique_ptr<CEnvModelList>& list : m_spawnLists) {
        if (!list)
            continue;
        list->Update(camera, time);
        list->Advance(dt);
    }
}

bool CIEnvironment::SetCloudWeight(float w) {
    return BaseSetCloudWeight(w);
}
bool CIEnvironment::SetParticleFieldWeight(float w) {
    return BaseSetParticleFieldWeight(w);
}
bool CIEnvironment::SetSkyCardWeight(float w) {
    return BaseSetSkyCardWeight(w);
}
bool CIEnvironment::SetSpawnWeight(float w) {
    return BaseSetSpawnWeight(w);
}

void CIEnvironment::UpdateInstances(float dt, const MapEnvSky& sky, const Vec3& sunDirection, const Vec3& sunColor,
                                    const Vec3& focus, bool cloudsOn, const Vec3& eye, const Vec3& eyeDirection,
                                    float time) {
    // The target is resolved once, so all four weights in this call are split against the same
    // environment and the same fraction.
    CIEnvironment* target = BindEnvironment();
    const float f = m_fraction;
    // The bind target takes its share of each weight; this one keeps the rest.
    auto share = [&](float weight, bool (CIEnvironment::*op)(float)) {
        // With a weight of 0.8 and a fraction of 0.25, the target is set to 0.2 and 0.6 is
        // returned for this environment. Without a target the whole weight stays here. The stored
        // member weight is not changed, so the split starts from the full value on each call.
        if (!target)
            return weight;
        (target->*op)(weight * f);
        return weight * (1 - f);
    };
    EnvInstanceFrame frame{dt, &sky, 0, sunDirection, sunColor, focus, eye, eyeDirection, time};
    // The split happens before the cloudsOn test and before the instance check, so the target
    // receives its share even when this environment draws no clouds.
    frame.weight = share(m_cloudWeight, &CIEnvironment::SetCloudWeight);
    if (!cloudsOn)
        frame.weight = 0;
    if (m_instances[ENV_INSTANCE_CLOUDS])
        m_instances[ENV_INSTANCE_CLOUDS]->Update(frame);
    frame.weight = share(m_particleFieldWeight, &CIEnvironment::SetParticleFieldWeight);
    if (m_instances[ENV_INSTANCE_PARTICLE_FIELDS])
        m_instances[ENV_INSTANCE_PARTICLE_FIELDS]->Update(frame);
    frame.weight = share(m_skyCardWeight, &CIEnvironment::SetSkyCardWeight);
    if (m_instances[ENV_INSTANCE_SKY_CARDS])
        m_instances[ENV_INSTANCE_SKY_CARDS]->Update(frame);
    // Called only for its effect on the target. The remainder is dropped because spawn lists have
    // no frame to update, and this environment's own lists keep their state.
    share(m_spawnWeight, &CIEnvironment::SetSpawnWeight);
}

//----------------------------------------------------------------------------
// Records.

#define ENV_GROUP_ACCESS(Name, member, Type)                                \
    void CIEnvironment::Get##Name(uint32_t group, Type* out) const {        \
        ASSERTMSG(group < MAP_ENV_GROUP_TYPES, "group < MAP_ENV_GROUP_TYPES"); \
        Copy(member[group], out);                                           \
    }                                                                       \
    void CIEnvironment::Set##Name(uint32_t group, const Type& record) {     \
        ASSERTMSG(group < MAP_ENV_GROUP_TYPES, "group < MAP_ENV_GROUP_TYPES"); \
        Copy(record, &member[group]);                                       \
    }
// These accessors work on the environment's own records: getters do not check the data flags or
// fall back to the global environment, and setters do not raise a flag. Use the Evaluate functions
// for the values in effect.
ENV_GROUP_ACCESS(Effect, m_effect, MapEnvEffect)
ENV_GROUP_ACCESS(Haze, m_haze, MapEnvHaze)
ENV_GROUP_ACCESS(Lighting, m_lighting, MapEnvLighting)
ENV_GROUP_ACCESS(Wind, m_wind, MapEnvWind)
ENV_GROUP_ACCESS(Water, m_water, MapEnvWater)
ENV_GROUP_ACCESS(ColoredLightRings, m_rings, MapEnvColoredLightRings)
#undef ENV_GROUP_ACCESS

const MapEnvLightingChar& CIEnvironment::GetLightingChar(uint32_t index) const {
    ASSERTMSG(index < 2, "group < arrsize(m_lightingChar)");
    return m_lightingChar[index];
}

void CIEnvironment::SetLightingChar(uint32_t index, const MapEnvLightingChar& record) {
    ASSERTMSG(index < 2, "group < arrsize(m_lightingChar)");
    m_lightingChar[index] = record;
}

void CIEnvironment::SetCloudLayers(const MapEnvCloudLayer* layers, uint32_t count) {
    // The stored list is emptied before the input is read, so layers must not point into m_clouds.
    m_clouds.SetCount(0);
    for (uint32_t i = 0; i < count; ++i) {
        MapEnvCloudLayer layer = layers[i];
        layer.texture = Pool(layer.texture);
        m_clouds.Add(layer);
    }
}

void CIEnvironment::SetParticleFields(const MapEnvParticleField* fields, uint32_t count) {
    m_particleFields.SetCount(0);
    for (uint32_t i = 0; i < count; ++i) {
        MapEnvParticleField field = fields[i];
        field.texPath = Pool(field.texPath);
        m_particleFields.Add(field);
    }
}

void CIEnvironment::SetParticleFieldCutouts(const MapEnvParticleFieldCutout* cutouts, uint32_t count) {
    m_cutouts.SetCount(0);
    // An empty input may come with a null pointer, so AddArray is skipped and the list just stays
    // cleared.
    if (count)
        m_cutouts.AddArray(cutouts, count);
}

void CIEnvironment::SetSkyCards(const MapEnvSkyCard* cards, uint32_t count) {
    m_skyCards.SetCount(0);
    for (uint32_t i = 0; i < count; ++i) {
        MapEnvSkyCard card = cards[i];
        // A card has separate day and night textures, and both names must be pooled before it is
        // stored.
        card.day.texture = Pool(card.day.texture);
        card.night.texture = Pool(card.night.texture);
        m_skyCards.Add(card);
    }
}

// Copies the kinds of data that source has, except those flagged in mask. With clouds and sky in
// source and sky in mask, only the clouds are taken. Flags are added and never removed, so kinds
// that source lacks keep their present records here.
void CIEnvironment::Inherit(const CIEnvironment& source, uint32_t mask) {
    auto take = [&](uint32_t flag) {
        // The test looks at source and mask only, not at the flags already set here. That is why
        // asking again for the same flag inside the group loops still succeeds for each group.
        if (!(source.m_flags & flag) || (mask & flag))
            return false;
        m_flags |= flag;
        return true;
    };
    if (take(MAP_ENV_DATA_CLOUDS))
        SetCloudLayers(source.m_clouds.Ptr(), source.m_clouds.Count());
    for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g) {
        if (take(MAP_ENV_DATA_COLORED_LIGHT_RINGS))
            m_rings[g] = source.m_rings[g];
        if (take(MAP_ENV_DATA_EFFECT))
            m_effect[g] = source.m_effect[g];
        if (take(MAP_ENV_DATA_HAZE))
            m_haze[g] = source.m_haze[g];
        if (take(MAP_ENV_DATA_LIGHTING))
            m_lighting[g] = source.m_lighting[g];
    }
    if (take(MAP_ENV_DATA_PARTICLE_FIELDS))
        SetParticleFields(source.m_particleFields.Ptr(), source.m_particleFields.Count());
    if (take(MAP_ENV_DATA_PARTICLE_FIELD_CUTOUTS))
        SetParticleFieldCutouts(source.m_cutouts.Ptr(), source.m_cutouts.Count());
    if (take(MAP_ENV_DATA_SKY))
        m_sky = source.m_sky;
    if (take(MAP_ENV_DATA_SKY_CARDS))
        SetSkyCards(source.m_skyCards.Ptr(), source.m_skyCards.Count());
    for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g) {
        if (take(MAP_ENV_DATA_WATER))
            m_water[g] = source.m_water[g];
        if (take(MAP_ENV_DATA_WIND))
            m_wind[g] = source.m_wind[g];
    }
    if (take(MAP_ENV_DATA_LIGHTING_CHAR)) {
        m_lightingChar[0] = source.m_lightingChar[0];
        m_lightingChar[1] = source.m_lightingChar[1];
    }
}

//----------------------------------------------------------------------------
// Evaluation.

template <typename R, typename F>
void CIEnvironment::Evaluate(const CIEnvironment& global, bool inWater, float time, uint32_t flag, R* out,
                             F records, uint32_t depth) const {
    // Data missing here comes from the global environment, including the global one's own bind
    // target. The comparison with this ends the recursion: a global environment without the flag
    // uses its stored records instead of calling itself again.
    if (!Has(flag) && this != &global) {
        global.Evaluate(global, inWater, time, flag, out, records, depth + 1);
    } else {
        // The accessor is applied to whichever environment is being evaluated, so one template
        // serves each record type.
        const R* groups = records(*this);
        // Water takes precedence over time of day. Otherwise time is the day share: 1 and 0 copy a
        // record exactly, and 0.25 blends day at 0.25 with night at 0.75.
        if (inWater)
            Copy(groups[MAP_ENV_GROUP_WATER], out);
        else if (time == 1.0f)
            Copy(groups[MAP_ENV_GROUP_DAY], out);
        else if (time == 0.0f)
            Copy(groups[MAP_ENV_GROUP_NIGHT], out);
        else
            Blend(groups[MAP_ENV_GROUP_DAY], time, groups[MAP_ENV_GROUP_NIGHT], 1 - time, out);
    }
    // At the depth limit the binding is ignored and the result so far stands.
    const CIEnvironment* target = depth < MAX_BIND_DEPTH ? BindEnvironment() : nullptr;
    // A target without this kind of data must not take part. Evaluating it would fall back to the
    // global record and pull the result towards that.
    if (!target || !target->Has(flag))
        return;
    R theirs;
    // The target resolves its own binding first, so chains work from the far end. If this
    // environment and its target both stand at 0.5, the weights come to 0.5 here, 0.25 for the
    // target and 0.25 for the target's target.
    target->Evaluate(global, inWater, time, flag, &theirs, records, depth + 1);
    const float f = m_fraction;
    if (f > 0 && f < 1) {
        R own;
        // out is both an input and the destination of the blend, so the own value is set aside
        // first.
        Copy(*out, &own);
        Blend(own, 1 - f, theirs, f, out);
    } else if (m_goal != 0) {
        // Nothing is mixed outside the open range. With fraction and goal both at 1 the target's
        // record replaces the own one, and with both at 0 the own record stays.
        Copy(theirs, out);
    }
}

void CIEnvironment::EvaluateEffect(const CIEnvironment& global, bool inWater, float time, MapEnvEffect* out) const {
    // The lambda's return type decays from array to pointer, so no records are copied to reach the
    // groups.
    Evaluate(global, inWater, time, MAP_ENV_DATA_EFFECT, out, [](const CIEnvironment& e) { return e.m_effect; }, 0);
}
void CIEnvironment::EvaluateHaze(const CIEnvironment& global, bool inWater, float time, MapEnvHaze* out) const {
    Evaluate(global, inWater, time, MAP_ENV_DATA_HAZE, out, [](const CIEnvironment& e) { return e.m_haze; }, 0);
}
void CIEnvironment::EvaluateLighting(const CIEnvironment& global, bool inWater, float time,
                                     MapEnvLighting* out) const {
    Evaluate(global, inWater, time, MAP_ENV_DATA_LIGHTING, out, [](const CIEnvironment& e) { return e.m_lighting; },
             0);
}
void CIEnvironment::EvaluateWind(const CIEnvironment& global, bool inWater, float time, MapEnvWind* out) const {
    Evaluate(global, inWater, time, MAP_ENV_DATA_WIND, out, [](const CIEnvironment& e) { return e.m_wind; }, 0);
}
void CIEnvironment::EvaluateWater(const CIEnvironment& global, bool inWater, float time, MapEnvWater* out) const {
    Evaluate(global, inWater, time, MAP_ENV_DATA_WATER, out, [](const CIEnvironment& e) { return e.m_water; }, 0);
}
void CIEnvironment::EvaluateRings(const CIEnvironment& global, bool inWater, float time,
                                  MapEnvColoredLightRings* out) const {
    Evaluate(global, inWater, time, MAP_ENV_DATA_COLORED_LIGHT_RINGS, out,
             [](const CIEnvironment& e) { return e.m_rings; }, 0);
}

void CIEnvironment::EvaluateSky(const CIEnvironment& global, float time, MapEnvSky* out, float* presence) const {
    EvaluateSkyAt(global, time, out, presence, 0);
}

void CIEnvironment::EvaluateSkyAt(const CIEnvironment& global, float time, MapEnvSky* out, float* presence,
                                  uint32_t depth) const {
    (void)time;
    // Follows the same fallback and binding steps as Evaluate, but a sky is a single record
    // without groups, so neither time nor water selects anything. Presence is 1 when the sky has
    // any flag set and 0 otherwise, and is blended along with the record.
    if (!Has(MAP_ENV_DATA_SKY) && this != &global) {
        global.EvaluateSkyAt(global, time, out, presence, depth + 1);
    } else {
        *out = m_sky;
        *presence = m_sky.flags ? 1.0f : 0.0f;
    }
    const CIEnvironment* target = depth < MAX_BIND_DEPTH ? BindEnvironment() : nullptr;
    if (!target || !target->Has(MAP_ENV_DATA_SKY))
        return;
    MapEnvSky theirs;
    float theirPresence;
    target->EvaluateSkyAt(global, time, &theirs, &theirPresence, depth + 1);
    const float f = m_fraction;
    if (f > 0 && f < 1) {
        CEnvSkyAccum acc;
        acc.Accumulate(*out, *presence, 1 - f);
        acc.Accumulate(theirs, theirPresence, f);
        // The resolve writes to out while also needing the own sky as fill, hence the copy.
        const MapEnvSky own = *out;
        acc.ResolveWithFill(own, *presence, out, presence);
    } else if (m_goal != 0) {
        *out = theirs;
        *presence = theirPresence;
    }
}

// Fills out with the day pair, then the night pair. Only the direct target is considered, through
// its stored records: its own binding and the global fallback play no part.
void CIEnvironment::GetHazeDistRanges(float out[4]) const {
    out[0] = m_haze[MAP_ENV_GROUP_DAY].distRange[0];
    out[1] = m_haze[MAP_ENV_GROUP_DAY].distRange[1];
    out[2] = m_haze[MAP_ENV_GROUP_NIGHT].distRange[0];
    out[3] = m_haze[MAP_ENV_GROUP_NIGHT].distRange[1];
    const CIEnvironment* target = BindEnvironment();
    if (!target || !target->Has(MAP_ENV_DATA_HAZE))
        return;
    const float f = m_fraction;
    const float theirs[4] = {target->m_haze[MAP_ENV_GROUP_DAY].distRange[0],
                             target->m_haze[MAP_ENV_GROUP_DAY].distRange[1],
                             target->m_haze[MAP_ENV_GROUP_NIGHT].distRange[0],
                             target->m_haze[MAP_ENV_GROUP_NIGHT].distRange[1]};
    // Plain linear mix: 100 here and 300 in the target at a fraction of 0.25 give 150.
    for (uint32_t i = 0; i < 4; ++i)
        out[i] = out[i] * (1 - f) + theirs[i] * f;
}

//----------------------------------------------------------------------------
// Shape environments.

CEnvShape::~CEnvShape() {
    // The environment owns its shape, whether it was adopted or cloned in SetShape.
    MapShapeDestroy(m_shape);
}

IMapShape* CEnvShape::GetShape(int32_t index) const {
    if (index == -1)
        return m_shape;
    CMapCompound* compound = AsCompound(m_shape);
    // Child indices make sense only for a compound; other shapes must be asked for with -1.
    ASSERTMSG(compound, "compound");
    ASSERTMSG(index >= 0 && static_cast<uint32_t>(index) < compound->ChildCount(), "index < m_count");
    return compound->Child(static_cast<uint32_t>(index));
}

// With adopt the environment takes ownership of the pointer; otherwise it stores a clone and the
// caller keeps the original. The old shape is destroyed first, so shape must not be the one
// already held.
void CEnvShape::SetShape(IMapShape* shape, bool adopt) {
    MapShapeDestroy(m_shape);
    // The triangles are a cache built from the old outline, and GetTriangles rebuilds only when
    // the list is empty.
    m_triangles.clear();
    m_triangleArea = 0;
    m_shape = (shape && !adopt) ? shape->Clone() : shape;
    NotifyChanged();
}

// Appends the polygon's triangles to list and returns their total area. Returns false, with list
// untouched and total 0, when the shape is not a polygon or cannot be triangulated.
bool CEnvShape::GetTriangles(std::vector<EnvTriangle>* list, float* total) {
    *total = 0;
    const CMapPoly* poly = AsPolygon(m_shape);
    if (!poly)
        return false;
    if (m_triangles.empty()) {
        const TFArray<Vec2>& points = poly->Vertices();
        std::vector<uint16_t> indices;
        // Indices are 16 bits wide, which limits the vertex count, and fewer than three points
        // enclose no area.
        if (points.Count() < 3 || points.Count() > 0xFFFF ||
            !PolygonTriangulate(points.Ptr(), points.Count(), &indices) || indices.size() % 3)
            return false;
        float running = 0;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            EnvTriangle t;
            for (uint32_t k = 0; k < 3; ++k)
                t.corners[k] = points[indices[i + k]];
            const auto sq = [](const Vec2& p, const Vec2& q) {
                return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
            };
            // Heron's formula over the squared edge lengths.
            const float a = sq(t.corners[0], t.corners[1]), b = sq(t.corners[1], t.corners[2]),
                        c = sq(t.corners[2], t.corners[0]);
            // A triangle with sides 3, 4 and 5 has squared edges 9, 16 and 25, so h is 2500 - 1924
            // = 576, and its root 24 over 4 gives the area 6. Rounding can push h below zero for
            // very thin triangles, so those count as zero area.
            const float h = (a + b + c) * (a + b + c) - 2 * (a * a + b * b + c * c);
            running += h > 0 ? std::sqrt(h) / 4 : 0.0f;
            // Each triangle stores the area up to and including itself. A value between 0 and the
            // total can thus be mapped to a triangle in proportion to its size. The sums start
            // again at 0 for each shape, even when list already has entries.
            t.runningArea = running;
            m_triangles.push_back(t);
        }
        m_triangleArea = running;
    }
    list->insert(list->end(), m_triangles.begin(), m_triangles.end());
    *total = m_triangleArea;
    return true;
}

// Must follow any change of the shape, so that the partition learns of the new region.
void CEnvShape::NotifyChanged() {
    if (Context())
        Context()->PartitionAdd(this);
}

bool CEnvShape::GetWeightAt(const Vec3& position, float* weight) const {
    *weight = 0;
    return m_shape && m_shape->GetWeight(position, weight);
}

bool CEnvShape::IsInsideRect(const RectF& rect) const {
    if (!m_shape)
        return false;
    RectF own;
    m_shape->GetBounds2D(&own);
    // The whole bounding box must lie within rect, and touching edges count as inside. Overlap
    // alone is not enough.
    return own.x0 >= rect.x0 && own.y0 >= rect.y0 && own.x1 <= rect.x1 && own.y1 <= rect.y1;
}

// Turns each child of a compound into a zone environment of its own that carries this one's data,
// and leaves the compound empty.
void CEnvShape::SplitCompound() {
    CMapCompound* compound = AsCompound(m_shape);
    if (!compound || !Context())
        return;
    while (compound->ChildCount()) {
        // Detaching shrinks the compound, so the next child is always at index 0. It also ends the
        // compound's hold on the child, which is needed before another owner takes it.
        IMapShape* child = compound->Child(0);
        const bool found = compound->DetachChild(child);
        ASSERTMSG(found, "found");
        CIEnvironment* env = Context()->CreateEnvironment(0, ENV_ZONE_SHAPE);
        if (!env) {
            // A detached child has no owner, so it is destroyed here when no environment could be
            // made for it.
            MapShapeDestroy(child);
            continue;
        }
        // Adopting avoids a clone. Inherit with mask 0 then copies every kind of data this
        // environment has.
        env->SetShape(child, true);
        env->Inherit(*this, 0);
    }
    NotifyChanged();
}

//----------------------------------------------------------------------------
// Script environments.

void CEnvScript::SetShape(IMapShape* shape, bool) {
    // A script environment has no region, so clearing is the only request it accepts.
    ASSERTMSG(shape == nullptr, "shape == NULL");
}

bool CEnvScript::SetCloudWeight(float w) {
    // Several environments may bind to this one, and the strongest request wins: 0.3 and 0.7 give
    // 0.7, not 1.0. False is returned because nothing is applied until ApplyCollectedWeights.
    m_collected[0] = std::fmax(m_collected[0], w);
    return false;
}
bool CEnvScript::SetParticleFieldWeight(float w) {
    m_collected[1] = std::fmax(m_collected[1], w);
    return false;
}
bool CEnvScript::SetSkyCardWeight(float w) {
    m_collected[2] = std::fmax(m_collected[2], w);
    return false;
}
bool CEnvScript::SetSpawnWeight(float w) {
    m_collected[3] = std::fmax(m_collected[3], w);
    return false;
}

// Must run before a new round of collecting, because a maximum can otherwise only rise.
void CEnvScript::ClearCollectedWeights() {
    for (float& w : m_collected)
        w = 0;
}

void CEnvScript::ForwardWeightsToTarget() {
    CIEnvironment* target = BindEnvironment();
    if (!target)
        return;
    const float f = GetFraction();
    target->SetCloudWeight(m_collected[0] * f);
    target->SetParticleFieldWeight(m_collected[1] * f);
    target->SetSkyCardWeight(m_collected[2] * f);
    target->SetSpawnWeight(m_collected[3] * f);
    for (float& w : m_collected)
        w *= 1 - f;
}

void CEnvScript::ApplyCollectedWeights() {
    // The Base versions are used because this class's own setters would only collect the values
    // again.
    BaseSetCloudWeight(m_collected[0]);
    BaseSetParticleFieldWeight(m_collected[1]);
    BaseSetSkyCardWeight(m_collected[2]);
    BaseSetSpawnWeight(m_collected[3]);
}

void CEnvScript::AddBoundEnvironment(uint64_t id) {
    m_bound.SetGrowStep(32);
    m_bound.Add(id);
    TFArray<MapEnvParticleFieldCutout> cutouts;
    // The cutout list is rebuilt from all bound environments rather than extended, so it reflects
    // their cutouts at the time of this call. Ids that do not resolve are skipped but stay in
    // m_bound for the next rebuild.
    for (uint64_t bound : m_bound) {
        const CIEnvironment* env = Context() ? Context()->FindEnvironment(bound) : nullptr;
        if (env && env->GetParticleFieldCutouts().Count())
            cutouts.AddArray(env->GetParticleFieldCutouts().Ptr(), env->GetParticleFieldCutouts().Count());
    }
    SetParticleFieldCutouts(cutouts.Ptr(), cutouts.Count());
}

}  // namespace NMap::IEnv
