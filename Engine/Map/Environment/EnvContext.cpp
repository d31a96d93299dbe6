/*
 * Owns a map's environments and blends those around the focus point into the sky, light, haze,
 * water, wind and screen effect of each frame. The module record creates the context, imports the
 * map's data and then calls InitAppliers, which reads the global environment. Shape environments
 * are found through a spatial partition, while script environments have no place there and work
 * with weights collected and forwarded between scripts. UpdateFrame resets the appliers, queries
 * and weighs the shapes, lets the global environment fill the rest, applies the results and then
 * updates instances and spawns. The environment lists hold raw pointers to the same objects, so
 * creation and destruction have to keep them in step.
 */
#include "Engine/Map/Environment/EnvContext.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Map/Environment/CloudLayers.h"
#include "Engine/Map/Environment/EnvDevice.h"
#include "Engine/Map/Environment/EnvImport.h"
#include "Engine/Map/Environment/EnvMaterials.h"
#include "Engine/Map/Environment/ParticleField.h"
#include "Engine/Map/Environment/SkyCards.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapShape.h"
#include "Engine/PostProc/PostProcContext.h"

#include <cmath>
#include <cstring>

namespace NMap::IEnv {

namespace {

constexpr float FOCUS_SQUARE = 16.0f;
// The partition: cells of 32 x 96 units over the map's rectangle (or, with
// no map, over this one).
constexpr uint32_t PARTITION_CHUNK = 32;
constexpr float PARTITION_SCALE = 96.0f;
// 393216 units a side divided by cells of 32 x 96 = 3072 units makes 128 cells, within the limit
// of 255.
constexpr RectF PARTITION_DEFAULT_RECT = {-196608.0f, -196608.0f, 196608.0f, 196608.0f};
constexpr float HAZE_GROUND_HEIGHT = 240.0f;
// Map parameter flags the context reads.
constexpr uint32_t MAP_PARAM_FLAG_NO_GLOW = 0x2;
constexpr uint32_t MAP_PARAM_FLAG_FLATTENING = 0x8;

void SetConstant(uint32_t hash, float x, float y, float z, float w) {
    const float value[4] = {x, y, z, w};
    EnvDevice()->SetShaderConstant(hash, value);
}

}  // namespace

CEnvContext::CEnvContext(CMap* map, float farDistance, bool clientMap, uint32_t paramFlags)
    : m_map(map), m_farDistance(farDistance), m_clientMap(clientMap), m_paramFlags(paramFlags) {
    MapFileTableAcquire();
    EnvSpawnPoolInit();
    m_global = MEM_NEW(MEM_ARENA_DEFAULT, ENV_MEM_CATEGORY, CEnvGlobal)();
    // The global environment has id 0 and is kept out of m_registry and m_order, so code that
    // walks those has to handle it separately.
    m_global->Attach(0, this);
    m_found.SetGrowStep(64);
    m_scripts.SetGrowStep(64);
    m_wind.Init();
    RectF world = PARTITION_DEFAULT_RECT;
    if (map) {
        if (auto* params = map->Module<IMapParams>(MAP_MODULE_PARAMS)) {
            // The grid holds at most 255 cells a side.
            const RectF rect = params->GetParams()->rect;
            // 255 x 32 x 96 = 783360 units. The tests below are phrased so that a NaN coordinate
            // fails them and also ends up with the default rectangle.
            const float most = 255.0f * PARTITION_CHUNK * PARTITION_SCALE;
            if (rect.x1 - rect.x0 > 0 && rect.x1 - rect.x0 < most && rect.y1 - rect.y0 > 0 &&
                rect.y1 - rect.y0 < most)
                world = rect;
            else
                LogPrintf(LOG_ERROR, "Environment: the map rectangle cannot hold the partition; a default one is used");
        }
    }
    m_partition.Init(MEM_ARENA_DEFAULT, ENV_MEM_CATEGORY);
    m_partition.m_itemOffset = 0;
    m_partition.Create(world, PARTITION_CHUNK, PARTITION_SCALE);
    CIGrScene* scene = map ? map->GetScene() : nullptr;
    m_skybox.Init(this, scene);
    m_stars.Init(this, scene);
    // A new environment starts without the last one's screen effects.
    PostProcResetScreenEffects();
}

CEnvContext::~CEnvContext() {
    // Emptied first, so that destroying the environments has no old query result to search.
    m_found.SetCount(0);
    // Working from the end means RemoveAt has nothing to shift. The loop ends because
    // DestroyEnvironment takes the entry out of m_order.
    while (m_order.Count())
        DestroyEnvironment(m_order[m_order.Count() - 1]);
    // DestroyEnvironment refuses the global environment, so it is deleted here, after the others.
    MemDelete(m_global);
    m_skybox.Destroy();
    m_stars.Destroy();
    // Checked once the environments, sky box and stars are gone, as users of the shared textures
    // must have released them by this point.
    ASSERTMSG(!m_sharedTextureUsers, "m_sharedTextureUsers == 0");
    EnvSpawnPoolDestroy();
    m_partition.Clear();
    MapFileTableRelease();
}

// Separate from the constructor because the import runs in between: the appliers start from the
// global environment's records, which have to be in place first.
void CEnvContext::InitAppliers() {
    // The parameter flag says "no glow", so it is inverted here; the flattening flag below is
    // passed on as it is.
    const uint32_t glowFlag = (m_paramFlags & MAP_PARAM_FLAG_NO_GLOW) ? 0 : 1;
    const uint32_t flatteningFlag = (m_paramFlags & MAP_PARAM_FLAG_FLATTENING) ? 1 : 0;
    m_effect.Init(*m_global, glowFlag, flatteningFlag);
    m_haze.Init(*m_global, m_clientMap);
    m_ringsApplier.SetEnabled(m_clientMap);
    m_ringsApplier.CreateTexture();
    m_wind.Init();
    m_light.Init(*m_global, m_time);
}

//----------------------------------------------------------------------------
// Environments.

CIEnvironment* CEnvContext::CreateEnvironment(uint64_t id, uint32_t kind) {
    // Ids given explicitly may already occupy the next free one. If it stands at 5 and 5 and 6 are
    // taken, it moves on to 7.
    while (m_registry.count(m_nextFreeId))
        ++m_nextFreeId;
    if (!id)
        id = m_nextFreeId;
    // A duplicate id or an unknown kind gives null. The test comes before any allocation, so
    // nothing has to be undone.
    if (m_registry.count(id) || (kind != ENV_ZONE_SHAPE && kind != ENV_ZONE_SCRIPT))
        return nullptr;
    CIEnvironment* env;
    if (kind == ENV_ZONE_SHAPE) {
        env = MEM_NEW(MEM_ARENA_DEFAULT, ENV_MEM_CATEGORY, CEnvShape)();
    } else {
        CEnvScript* script = MEM_NEW(MEM_ARENA_DEFAULT, ENV_MEM_CATEGORY, CEnvScript)();
        // Scripts are listed a second time by their own type, since UpdateFrame and SortScripts
        // treat them as a group with an order of its own.
        m_scripts.Add(script);
        env = script;
    }
    env->Attach(id, this);
    env->Inherit(*m_global, MAP_ENV_DATA_PARTICLE_FIELD_CUTOUTS);
    env->SetFlags(0);
    m_registry.emplace(id, env);
    // m_order keeps the order of creation, which GetNextEnvironment follows. The partition is not
    // filled here: PartitionAdd needs a shape to place the environment.
    m_order.Add(env);
    return env;
}

void CEnvContext::DestroyEnvironment(CIEnvironment* env) {
    // Null is accepted, and the global environment is left alone because the other environments
    // are evaluated against it.
    if (!env || env == m_global)
        return;
    // The partition entry and the lists below all point at the environment, so they are cleared
    // before it is deleted.
    PartitionRemove(env);
    m_registry.erase(env->GetId());
    for (uint32_t i = 0; i < m_order.Count(); ++i)
        if (m_order[i] == env) {
            m_order.RemoveAt(i);
            break;
        }
    for (uint32_t i = 0; i < m_scripts.Count(); ++i)
        if (m_scripts[i] == env) {
            m_scripts.RemoveAt(i);
            break;
        }
    // The next UpdateFrame walks the last query result to zero the weights of environments left
    // behind, so a stale pointer here would be used after the delete.
    for (uint32_t i = 0; i < m_found.Count(); ++i)
        if (m_found[i] == env) {
            m_found.RemoveAt(i);
            break;
        }
    MemDelete(env);
}

CIEnvironment* CEnvContext::FindEnvironment(uint64_t id) const {
    // Id 0 means the global environment here, whereas a bind target of 0 means none. Callers that
    // follow bind targets therefore test for 0 first.
    if (!id)
        return m_global;
    auto found = m_registry.find(id);
    return found == m_registry.end() ? nullptr : found->second;
}

CIEnvironment* CEnvContext::GetNextEnvironment(const CIEnvironment* previous) const {
    ASSERTMSG(m_global, "prev");
    // Null or the global environment starts the walk, and the last or an unknown one ends it with
    // null. Each step searches from the front, and the previous environment has to be in the list
    // still when asking for the next.
    if (!previous || previous == m_global)
        return m_order.Count() ? m_order[0] : nullptr;
    for (uint32_t i = 0; i + 1 < m_order.Count(); ++i)
        if (m_order[i] == previous)
            return m_order[i + 1];
    return nullptr;
}

// Also serves to refresh an environment whose shape changed: the existing entry is reused with new
// bounds, and one that has no shape any more is taken out.
void CEnvContext::PartitionAdd(CIEnvironment* env) {
    const IMapShape* shape = env->QueryType() == ENV_ZONE_SHAPE ? env->GetShape(-1) : nullptr;
    if (!shape) {
        PartitionRemove(env);
        return;
    }
    // A reference into the map: a missing key creates a null slot, and the new entry is stored
    // straight into it.
    PartitionEntry*& entry = m_partitionEntries[env];
    if (!entry) {
        entry = MEM_NEW(MEM_ARENA_DEFAULT, ENV_MEM_CATEGORY, PartitionEntry)();
        entry->env = env;
    }
    RectF bounds;
    shape->GetBounds2D(&bounds);
    // Bounds from the file may be anything; an invalid rectangle is no place.
    if (!(bounds.x1 >= bounds.x0 && bounds.y1 >= bounds.y0))
        bounds = RectF{0, 0, 0, 0};
    m_partition.SetItemRect(entry, bounds);
}

void CEnvContext::PartitionRemove(CIEnvironment* env) {
    auto found = m_partitionEntries.find(env);
    if (found == m_partitionEntries.end())
        return;
    // The cells refer to the entry, so it leaves the partition before its memory goes. An
    // environment that was never placed has returned above.
    m_partition.RemoveItem(found->second);
    MemDelete(found->second);
    m_partitionEntries.erase(found);
}

// Appends to m_found without clearing it, which is the caller's job. The result is a candidate
// list by cell, and GetWeightAt later decides the actual weight.
void CEnvContext::QueryPartition(const RectF& rect) {
    // The stamp skips 0 when the counter wraps, so an entry stamped 0 never counts as already
    // seen.
    if (++m_queryStamp == 0)
        m_queryStamp = 1;
    m_partition.m_cellResults.SetCount(0);
    m_partition.CollectCells(m_partition.RectToCells(rect));
    for (PartitionCell* cell : m_partition.m_cellResults) {
        for (PartitionNode* node = cell->nodes.Head(); node; node = cell->nodes.Next(node)) {
            PartitionEntry* entry = static_cast<PartitionEntry*>(node->item);
            // An environment whose bounds span several cells turns up in each of them; the stamp
            // lets it into the result once.
            if (entry->stamp == m_queryStamp)
                continue;
            entry->stamp = m_queryStamp;
            m_found.Add(entry->env);
        }
    }
}

void CEnvContext::ResolveBindTargets() {
    // Index 0 stands for the global environment, which m_order does not contain; the others follow
    // shifted by one.
    for (uint32_t i = 0; i <= m_order.Count(); ++i) {
        CIEnvironment* env = i ? m_order[i - 1] : m_global;
        const uint64_t targetId = env->GetBindTarget();
        if (!targetId)
            continue;
        CIEnvironment* target = targetId ? FindEnvironment(targetId) : nullptr;
        const char* problem = nullptr;
        if (!target || target == m_global)
            problem = "does not exist";
        else if (target->QueryType() != ENV_ZONE_SCRIPT)
            problem = "is not a script environment";
        else {
            // Follow the chain from the target: reaching this environment
            // again (or running longer than there are environments) is a cycle.
            const CIEnvironment* walk = target;
            // With A bound to B and B to A, the walk from A starts at B, reaches A and reports the
            // cycle. A loop further along that leaves this environment out just uses up the steps;
            // it is cleared when the outer loop comes to one of its members.
            for (uint32_t steps = 0; walk && steps <= m_order.Count(); ++steps) {
                if (walk == env) {
                    problem = "closes a cycle";
                    break;
                }
                const uint64_t next = walk->GetBindTarget();
                walk = next ? FindEnvironment(next) : nullptr;
            }
        }
        if (problem) {
            LogPrintf(LOG_ERROR, "Environment: the bind target %llx of environment %llx %s; it is cleared",
                      static_cast<unsigned long long>(targetId), static_cast<unsigned long long>(env->GetId()),
                      problem);
            env->SetBindTarget(0);
            continue;
        }
        // The cast holds because the kind was checked above; other kinds were cleared and skipped.
        static_cast<CEnvScript*>(target)->AddBoundEnvironment(env->GetId());
    }
}

void CEnvContext::SortScripts() {
    // A script goes before the script it is bound to. Cycles are cleared
    // before, so repeatedly moving a script behind the one it precedes ends.
    const uint32_t n = m_scripts.Count();
    // UpdateFrame forwards weights in this order, so a bound script passes its own on before its
    // target does. For A bound to B and B to C, the list C, B, A becomes B, C, A and then A, B, C
    // in the first pass, and the second pass finds nothing to move.
    for (uint32_t pass = 0; pass < n; ++pass) {
        bool moved = false;
        for (uint32_t i = 0; i < n; ++i) {
            for (uint32_t j = i + 1; j < n; ++j) {
                if (m_scripts[i]->GetBindTarget() && m_scripts[i]->GetBindTarget() == m_scripts[j]->GetId())
                    continue;
                if (m_scripts[j]->GetBindTarget() && m_scripts[j]->GetBindTarget() == m_scripts[i]->GetId()) {
                    CEnvScript* s = m_scripts[j];
                    // j lies behind i, so removing it first leaves index i valid for the
                    // insertion.
                    m_scripts.RemoveAt(j);
                    m_scripts.InsertAt(s, i);
                    moved = true;
                }
            }
        }
        if (!moved)
            break;
    }
}

//----------------------------------------------------------------------------
// Queries.

float CEnvContext::GetGlowBrightness() const {
    // Measures how far the glow lies above its level, with channel weights that add up to 1. Glow
    // 0.8 over level 0.5 in all channels with amplify 1 gives 0.3 x 2 = 0.6. A glow below the
    // level gives a negative result.
    const MapEnvEffect& e = m_effect.Resolved();
    return ((e.glow[0] - e.glowLevel[0]) * 0.33f + (e.glow[1] - e.glowLevel[1]) * 0.34f +
            (e.glow[2] - e.glowLevel[2]) * 0.33f) *
           (1 + e.glowAmplify);
}

void CEnvContext::GetHazeColorBytes(uint8_t out[4], uint32_t type) const {
    ASSERTMSG(type < MAP_ENV_HAZE_COLORS, "type < MAP_ENV_HAZE_COLORS");
    const MapEnvHaze& haze = m_haze.Resolved();
    // The order of this table defines the type argument: 0 near, 1 far, 2 height.
    const float* colors[MAP_ENV_HAZE_COLORS] = {haze.nearColor, haze.farColor, haze.heightColor};
    EnvPackColorFloor4(colors[type], out);
}

Vec3 CEnvContext::GetSunDirection() const {
    Vec3 color, direction;
    m_light.GetSun(&color, &direction);
    return direction;
}

// Callers that ask for the same pair of rates share one value and so stay in step. The comparison
// is exact, so rates that differ by rounding get a phase of their own, starting at 0.
float* CEnvContext::GetPhase(float rate0, float rate1) {
    for (Phase& phase : m_phases)
        if (phase.rate0 == rate0 && phase.rate1 == rate1)
            return &phase.value;
    m_phases.push_back(Phase{rate0, rate1, 0});
    return &m_phases.back().value;
}

void CEnvContext::SetSkyTextures(const wchar* const names[MAP_ENV_SKY_TEXTURES]) {
    for (uint32_t i = 0; i < MAP_ENV_SKY_TEXTURES; ++i)
        m_skyTextures[i] = names[i] ? FileTableIntern(names[i]) : nullptr;
    m_stars.Invalidate();
}

void CEnvContext::AcquireSharedTextures(CIGrTexture** invalid, CIGrTexture** transparent) {
    // The first user creates both textures and later ones share them. Each call needs one matching
    // ReleaseSharedTextures.
    if (!m_sharedTextureUsers++) {
        m_invalidTexture = EnvCreateInvalidTexture();
        m_transparentTexture = EnvCreateTransparentTexture();
    }
    *invalid = m_invalidTexture;
    *transparent = m_transparentTexture;
}

void CEnvContext::ReleaseSharedTextures() {
    ASSERTMSG(m_sharedTextureUsers, "m_sharedTextureUsers");
    if (--m_sharedTextureUsers)
        return;
    for (CIGrTexture** texture : {&m_invalidTexture, &m_transparentTexture}) {
        // The pointers are cleared so that none is left to a released texture once the last user
        // has gone.
        if (*texture)
            (*texture)->Release();
        *texture = nullptr;
    }
}

// 0 is full night and 1 full day. The range matters because the value is used directly as a mixing
// share, and a NaN fails the assertion too.
void CEnvContext::SetTime(float time) {
    ASSERTMSG(time >= 0.0f && time <= 1.0f, "time >= 0.0f && time <= 1.0f");
    m_time = time;
}

float CEnvContext::GetHazeFarDistance(float height) const {
    float nearDist = m_haze.Resolved().distRange[0];
    float farDist = m_haze.Resolved().distRange[1];
    // Near the ground the distances come from the day and night ranges mixed by time, and at 240
    // from the blended record. At height 60, t is 0.25, so three quarters still come from the
    // ground values.
    if (height >= 0 && height <= HAZE_GROUND_HEIGHT) {
        const float t = height / HAZE_GROUND_HEIGHT;
        float ground[2];
        m_haze.GetDistRangeAt(m_time, ground);
        nearDist = (1 - t) * ground[0] + t * nearDist;
        farDist = (1 - t) * ground[1] + t * farDist;
    }
    // A range less than one unit wide counts as no haze limit. Otherwise near 1000 and far 5000
    // give 1000 + 4000 x 3.9 = 16600, capped at m_farDistance.
    if (farDist != 0 && farDist - nearDist >= 1)
        return std::fmin(nearDist + (farDist - nearDist) * 3.9f, m_farDistance);
    return m_farDistance;
}

void CEnvContext::ResetEnvironments() {
    for (CIEnvironment* env : m_order) {
        // The step follows the start directly, so the transition moves on here without waiting for
        // the next frame.
        env->StartTransition(0, 0);
        env->AdvanceTransition(0.01f);
    }
    m_global->StartTransition(0, 0);
    m_global->AdvanceTransition(0.01f);
}

// bit is a position, not a mask, and has to be below 32. UpdateFrame reads position 0 as the
// switch for clouds.
void CEnvContext::SetSwitch(uint32_t bit, bool on) {
    if (on)
        m_switches |= 1u << bit;
    else
        m_switches &= ~(1u << bit);
}

void CEnvContext::SetEffectEnabled(bool on) {
    const bool glow = !m_map || !(m_paramFlags & MAP_PARAM_FLAG_NO_GLOW);
    m_effect.SetEnabled(on, glow ? 1 : 0);
}

void CEnvContext::GetCurrentWater(MapEnvWaterParams* out) const {
    static_assert(sizeof(MapEnvWaterParams) == MAP_ENV_WATER_PARAM_SIZE);
    // Copies a run of bytes that starts at the flags field. The fields from there on have to stay
    // contiguous and in the order the caller expects; the assertion above checks the size of the
    // target only.
    memcpy(out->bytes, &m_water.Resolved().flags, MAP_ENV_WATER_PARAM_SIZE);
}

//----------------------------------------------------------------------------
// The per-frame blend.

void CEnvContext::Update(float frameTime, const Vec3& position, const Vec3& direction, const Vec3& focus,
                         IWater* water) {
    // A null water module, or one without a target, leaves the last target in use, so that target
    // has to outlive the updates that follow.
    if (IEnvWaterTarget* target = water ? water->GetEnvWaterTarget() : nullptr)
        m_waterTarget = target;
    UpdateFrame(frameTime, position, direction, focus, TimeGetMs());
}

void CEnvContext::UpdateFrame(float dt, const Vec3& eye, const Vec3& eyeDirection, const Vec3& focus,
                              uint32_t nowMs) {
    SetConstant(ENV_TIME_OF_DAY_HASH, m_time, m_time, m_time, m_time);
    // Transitions move first, so the records evaluated further down already belong to this frame.
    for (CIEnvironment* env : m_order)
        env->AdvanceTransition(dt);
    const bool underwater = eye.z > 0;

    // The accumulators must start empty, or the last frame's weights would count towards this
    // one's total.
    m_effect.Reset();
    m_haze.Reset();
    m_water.Reset();
    m_wind.Reset();
    m_rings.Reset();
    m_light.Reset(m_time);
    for (CEnvScript* script : m_scripts)
        script->ClearCollectedWeights();

    // A copy of the last result, needed because m_found is refilled at once and the two are
    // compared below.
    TFArray<CIEnvironment*> previous(m_found);
    m_found.SetCount(0);
    // The focus is the low corner of the square, not its centre.
    QueryPartition(RectF{focus.x, focus.y, focus.x + FOCUS_SQUARE, focus.y + FOCUS_SQUARE});
    for (CIEnvironment* old : previous) {
        bool still = false;
        for (CIEnvironment* env : m_found)
            still = still || env == old;
        if (!still) {
            // An environment that dropped out of the query is not visited by the weighing loop, so
            // without this its clouds, fields, cards and spawns would keep their last weight.
            old->SetCloudWeight(0);
            old->SetParticleFieldWeight(0);
            old->SetSkyCardWeight(0);
            old->SetSpawnWeight(0);
        }
    }

    CEnvSkyAccum skyAccum;
    MapEnvSkyDefault(&m_skyRecord);
    // The global environment's shares start at 1 and shrink by w for each environment whose setter
    // returns true. Two such environments at 0.3 and 0.2 leave it 0.5. Clouds, fields and cards
    // are counted apart, as an environment may take one and not another.
    float cloudsLeft = 1, fieldsLeft = 1, cardsLeft = 1;
    m_skyPresence = 0;
    m_currentId = 0;
    float best = 0;
    for (CIEnvironment* env : m_found) {
        float w = 0;
        if (!env->GetWeightAt(focus, &w)) {
            env->SetCloudWeight(0);
            env->SetParticleFieldWeight(0);
            env->SetSkyCardWeight(0);
            continue;
        }
        // Shapes from the map file can yield anything; weights stay in 0..1.
        w = w >= 0 ? (w <= 1 ? w : 1) : 0;
        // The current environment is the heaviest of those with at least half the weight, and a
        // tie keeps the earlier one. If none gets that far, the id stays 0, which is the global
        // environment.
        if (w >= 0.5f && (!m_currentId || w > best)) {
            m_currentId = env->GetId();
            best = w;
        }
        if (env->SetCloudWeight(w))
            cloudsLeft -= w;
        if (env->SetParticleFieldWeight(w))
            fieldsLeft -= w;
        if (env->SetSkyCardWeight(w))
            cardsLeft -= w;
        env->SetSpawnWeight(w);
        m_effect.AccumulateEnvironment(*m_global, *env, w, eye.z, m_time);
        m_haze.AccumulateEnvironment(*m_global, *env, w, eye.z, m_time);
        m_water.AccumulateEnvironment(*m_global, *env, w, eye.z, m_time);
        m_wind.AccumulateEnvironment(*m_global, *env, w, eye.z, m_time);
        // An environment without rings of its own adds nothing to them.
        if (env->Has(MAP_ENV_DATA_COLORED_LIGHT_RINGS)) {
            MapEnvColoredLightRings rings;
            env->EvaluateRings(*m_global, eye.z > 0, m_time, &rings);
            // Under water the modifier byte becomes a factor in 0..1; above it is 1, as in the
            // other appliers.
            m_rings.Accumulate(rings, eye.z > 0 ? env->GetNightMod(NIGHT_WATER_MOD_HAZE_DATA) / 255.0f : 1.0f, w);
        }
        m_light.AccumulateEnvironment(*m_global, *env, w, eye.z, m_time, env->GetId());
        MapEnvSky sky;
        float presence;
        env->EvaluateSky(*m_global, m_time, &sky, &presence);
        skyAccum.Accumulate(sky, presence, w);
    }
    m_global->SetCloudWeight(cloudsLeft);
    m_global->SetParticleFieldWeight(fieldsLeft);
    m_global->SetSkyCardWeight(cardsLeft);
    m_global->SetSpawnWeight(1);
    {
        MapEnvSky sky;
        float presence;
        m_global->EvaluateSky(*m_global, m_time, &sky, &presence);
        // The flags of the default record are put back after the resolve, so they come neither
        // from a contributor nor from the fill.
        const uint32_t flags = m_skyRecord.flags;
        skyAccum.ResolveWithFill(sky, presence, &m_skyRecord, &m_skyPresence);
        m_skyRecord.flags = flags;
    }

    // Water goes first because the effect below takes its distortion amount from the resolved
    // water record.
    m_water.Apply(*m_global, m_waterTarget, underwater ? 1 : 0, m_time);
    const uint32_t glowFlag = (m_paramFlags & MAP_PARAM_FLAG_NO_GLOW) ? 0 : 1;
    const uint32_t flatteningFlag = (m_paramFlags & MAP_PARAM_FLAG_FLATTENING) ? 1 : 0;
    m_effect.Apply(*m_global, eyeDirection, dt, m_water.Resolved().distortAmount, underwater, glowFlag,
                   flatteningFlag, m_time);
    m_haze.Apply(*m_global, underwater, m_time);
    m_light.Apply(*m_global, underwater, m_time);
    // GetGlowBrightness reads the resolved effect, so this has to follow m_effect.Apply to use
    // this frame's glow.
    m_light.RefreshPanel(GetGlowBrightness(), false);
    m_wind.Apply(*m_global, dt, underwater, m_time, nowMs);
    {
        MapEnvColoredLightRings fill;
        m_global->EvaluateRings(*m_global, underwater, m_time, &fill);
        // Only environments with rings of their own were counted, so the global ones take the
        // whole remainder, up to full weight when no one else contributed.
        if (m_rings.TotalWeight() < 1.0f)
            m_rings.Accumulate(fill, underwater ? m_global->GetNightMod(NIGHT_WATER_MOD_HAZE_DATA) / 255.0f : 1.0f,
                               1.0f - m_rings.TotalWeight());
        // The last record stands in for what rounding leaves below full weight.
        float modifier;
        m_rings.ResolveWithFill(m_ringsApplier.Previous(), &m_ringsResolved, &modifier);
        m_ringsApplier.Apply(&m_ringsResolved, modifier, underwater, m_time);
    }

    // With z growing downwards, (0, 0, -1) points up. For a view along +x this gives right = +y
    // and up = -z.
    Vec3 right = MathCross(eyeDirection, Vec3{0, 0, -1});
    MathNormalize(&right, 1e-6f);
    Vec3 up = MathCross(right, eyeDirection);
    MathNormalize(&up, 1e-6f);
    const float c40 = std::cos(40 * 0.017453292f), s40 = std::sin(40 * 0.017453292f);
    const float c30 = std::cos(30 * 0.017453292f), s30 = std::sin(30 * 0.017453292f);
    // A light direction fixed to the camera: about -0.66 along right, 0.5 along up and 0.56 along
    // the view. The squares add up to 1, so the result has unit length as long as the three axes
    // are perpendicular unit vectors.
    m_charLightDir = Vec3{-c40 * c30 * right.x + s30 * up.x + s40 * c30 * eyeDirection.x,
                          -c40 * c30 * right.y + s30 * up.y + s40 * c30 * eyeDirection.y,
                          -c40 * c30 * right.z + s30 * up.z + s40 * c30 * eyeDirection.z};
    SetConstant(ENV_CHAR_LIGHT_DIR_HASH, m_charLightDir.x, m_charLightDir.y, m_charLightDir.z, 0);
    SetConstant(ENV_CHAR_LIGHT_ONE_HASH, 1, 1, 1, 1);

    Vec3 sunColor, sunDirection;
    // Read after m_light.Apply, so the instances, sky box and stars work with this frame's light.
    m_light.GetSun(&sunColor, &sunDirection);
    const bool cloudsOn = (m_switches & 1) != 0;
    // The global environment is not part of m_found and needs its own call. Scripts are not in
    // there either, as PartitionAdd places shapes only; they follow once their weights are
    // settled.
    m_global->UpdateInstances(dt, m_skyRecord, sunDirection, sunColor, focus, cloudsOn, eye, eyeDirection, m_time);
    for (CIEnvironment* env : m_found)
        env->UpdateInstances(dt, m_skyRecord, sunDirection, sunColor, focus, cloudsOn, eye, eyeDirection, m_time);
    // Every script forwards before the first one applies, because a script may collect weights
    // from several others and has to see the full sum.
    for (CEnvScript* script : m_scripts)
        script->ForwardWeightsToTarget();
    for (CEnvScript* script : m_scripts)
        script->ApplyCollectedWeights();
    for (CEnvScript* script : m_scripts)
        script->UpdateInstances(dt, m_skyRecord, sunDirection, sunColor, focus, cloudsOn, eye, eyeDirection, m_time);
    // Runs over all environments, not just those found, so spawns of one that was left behind are
    // still updated.
    for (CIEnvironment* env : m_order)
        env->UpdateSpawns(eye, m_time, dt);
    m_global->UpdateSpawns(eye, m_time, dt);
    EnvSpawnPoolAdvance(dt);

    {
        const float f = MathClamp(m_time, 0.0f, 1.0f);
        // The form of the test turns a NaN presence into 0 as well as limiting it to 0..1.
        const float g = m_skyPresence >= 0 ? (m_skyPresence <= 1 ? m_skyPresence : 1.0f) : 0.0f;
        // Float surfaces in the post-processing pick the sky box's marked
        // material.
        m_skybox.Update(dt, f, g, PostProcGetFloatSurfaces(), m_skyRecord, sunDirection, sunColor, eye);
        m_stars.Update(m_skyRecord, focus);
    }

    // The speed moves from rate0 at night to rate1 by day. With rates 2 and 4, time 0.5 and a
    // frame of 0.1, the phase grows by 0.3. It is not wrapped.
    for (Phase& phase : m_phases)
        phase.value += dt * (phase.rate0 + (phase.rate1 - phase.rate0) * m_time);
    m_previousTime = m_time;
}

namespace {

// Creates the drawable counterpart of an environment's clouds, particle fields or sky cards. It
// holds no state, so one static object serves every context.
class CEnvGrServices final : public IEnvServices {
public:
    IEnvInstance* CreateInstance(EEnvInstanceKind kind, CIEnvironment* env) override {
        CEnvContext* context = env->Context();
        // An environment without a context gets no instance, and neither does an unknown kind, so
        // callers have to accept null. A missing map only makes the scene null.
        if (!context)
            return nullptr;
        CIGrScene* scene = context->GetMap() ? context->GetMap()->GetScene() : nullptr;
        switch (kind) {
        case ENV_INSTANCE_CLOUDS:
            return MEM_NEW(MEM_ARENA_DEFAULT, ENV_MEM_CATEGORY, CEnvClouds)(context, env, scene);
        case ENV_INSTANCE_PARTICLE_FIELDS:
            return MEM_NEW(MEM_ARENA_DEFAULT, ENV_MEM_CATEGORY, CEnvParticleFields)(context, env, scene);
        case ENV_INSTANCE_SKY_CARDS:
            return MEM_NEW(MEM_ARENA_DEFAULT, ENV_MEM_CATEGORY, CEnvSkyCards)(context, env, scene);
        default:
            return nullptr;
        }
    }
    // The cube maps are not told through this renderer.
    void MarkRegion(const IMapShape*, bool) override {}
};

}  // namespace

IEnvServices* EnvGrServices() {
    static CEnvGrServices s_services;
    return &s_services;
}

}  // namespace NMap::IEnv

//----------------------------------------------------------------------------
// The module record.

namespace NMap {

namespace {

IMapModule* CreateEnvironmentModule(CMap* map, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    // These defaults stand when there is no map. The distance also stays 0 without a terrain
    // client, and it is the cap GetHazeFarDistance applies.
    float farDistance = 0;
    bool clientMap = false;
    uint32_t paramFlags = 0;
    if (map) {
        if (auto* terrainClient = map->Module<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT))
            farDistance = terrainClient->GetBuildDistance();
        clientMap = map->GetMapType() == MAP_TYPE_CLIENT;
        if (auto* params = map->Module<IMapParams>(MAP_MODULE_PARAMS))
            paramFlags = params->GetFlags();
    }
    auto* context =
        MEM_NEW(MEM_ARENA_DEFAULT, IEnv::ENV_MEM_CATEGORY, IEnv::CEnvContext)(map, farDistance, clientMap, paramFlags);
    // Without a pack file the import is skipped and the context lives on its defaults. A failed
    // import deletes the half-filled context and returns null.
    if (packfile && !IEnv::EnvDataImport(context, packfile)) {
        MemDelete(context);
        return nullptr;
    }
    // Comes after the import, so the appliers start from the imported global records and not from
    // the constructor's.
    context->InitAppliers();
    context->SetServices(IEnv::EnvGrServices());
    if (map && map->GetScene())
        context->Light().Attach(map->GetScene());
    return context;
}

}  // namespace

const MapModuleInfo* EnvironmentModuleInfo() {
    // Static, so the returned pointer stays valid after the call.
    static const MapModuleInfo s_info = {
        MAP_MODULE_ENVIRONMENT,
        u"Environment",
        0x3,
        {MapModuleBit(21), MapModuleBit(21), MAP_MODULE_DEPS_NONE},
        CreateEnvironmentModule,
        MapModuleDestroyDefault,
        IEnv::EnvDataStrip,
    };
    return &s_info;
}

}  // namespace NMap
