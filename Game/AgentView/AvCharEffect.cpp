/*
 * Plays a character's visual effects and acts as their host: the effect client calls back to place
 * them, attach models, play sounds and rank materials. Update runs the per-frame part, while state
 * changes and animation events start single effects. Effects attached to the model name this
 * object as their host, so the destructor has them destroyed before the members go. The table of
 * built-in effects and the two water scenes are shared by all characters; the constructor fills
 * the table, and the scenes play for the controlled character. z grows downwards, so a larger z
 * lies deeper in the water.
 */
#include "Game/AgentView/AvCharEffect.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Basics/Str.h"
#include "Engine/Map/MapModules.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>
#include <cmath>
#include <string>

using EffectClient::IEffect;

namespace AgentView {

// Appends to out without clearing it, so several lists can be gathered in one vector; a null skill
// adds nothing.
void AvSkillEffectList(const Content::CSkillDef* skill, uint32_t list, std::vector<AvEffectListEntry>* out) {
    // The skill keeps one list of effects, each naming its list; its
    // orientation is both how it is placed and how it is attached.
    for (uint32_t i = 0; skill && i < skill->GetEffectCount(); ++i) {
        const Content::CSkillEffect* effect = skill->GetEffect(i);
        if (!effect || effect->GetType() != list)
            continue;
        out->push_back(AvEffectListEntry{Content::ContentDefCast<Content::CEffectDef>(effect->GetName()),
                                         effect->GetOrient(), effect->GetOrient(), effect->GetObstacleAttach(),
                                         effect->GetObstacleBone()});
    }
}

namespace {

// One built-in effect. The first field repeats the row's index, which lets GetCommonEffectDef
// assert that the table is still in id order.
struct CommonEffect {
    uint32_t effect;
    const wchar* name;
    const Content::CEffectDef* definition;
};

// Indexed directly by effect id, so a new row must stand at the position of its id and
// AV_EFFECT_COMMON_COUNT must grow with it. The definitions stay null until a CAvCharEffect is
// constructed.
CommonEffect s_effectLookupTable[AV_EFFECT_COMMON_COUNT] = {
    {0, u"Vlm.Common.Effect.Common.Common Cold Air Breath", nullptr},
    {1, u"Vlm.Common.Effect.Common Footfall Dirt", nullptr},
    {2, u"Vlm.Common.Effect.Common Land", nullptr},
    {3, u"Vlm.Common.Effect.Common LandHard", nullptr},
    {4, u"Vlm.Common.Effect.Common Footfall Mud", nullptr},
    {5, u"Vlm.Common.Effect.Common Footfall Sand", nullptr},
    {6, u"Vlm.Common.Effect.Common Footfall Snow", nullptr},
    {7, u"Vlm.Common.Effect.Common Footfall Water", nullptr},
    {8, u"Vlm.Common.Effect.Common Land Water", nullptr},
    {9, u"Vlm.Common.Effect.Common LandHard Water", nullptr},
    {10, u"Vlm.Common.Effect.Common Footfall Water Prop", nullptr},
    {11, u"Vlm.Common.Effect.Diruzo.Diruzo Shatter", nullptr},
    {12, u"Vlm.Common.Effect.Common Underwater Breath", nullptr},
    {13, u"Vlm.Common.Effect.Common Water Hand Splash", nullptr},
    {14, u"Vlm.Common.Effect.Common Underwater Mask Breath", nullptr},
    {15, u"Vlm.Common.Effect.Common Water Rings", nullptr},
    {16, u"Vlm.Common.Effect.Common Water Rings Standing", nullptr},
    {17, u"Vlm.Common.Effect.Common Water Splash", nullptr},
    {18, u"Vlm.Common.Effect.Common Water Splash Medium", nullptr},
    {19, u"Vlm.Common.Effect.Common Water Wake", nullptr},
    {20, u"Vlm.Common.Effect.Common Water Wake Running", nullptr},
};
bool s_effectLookupInitialized = false;

// State of the camera's passage through the water surface, one set for the whole process. depth is
// the value of the frame before, and -1 stands for out of the water. exitPlayed tells a first exit
// from one at time 0, which lastExitMs alone could not.
struct WaterScenes {
    IAvScene* exit = nullptr;
    IAvScene* underwater = nullptr;
    Vec3 cameraPosition = {0.0f, 0.0f, 0.0f};
    float depth = -1.0f;
    bool exitPlayed = false;
    uint32_t lastExitMs = 0;
};
WaterScenes s_water;

constexpr uint32_t MEDIUM_GROUND = 0;
constexpr uint32_t MEDIUM_WATER = 2;
constexpr uint32_t MATERIAL_KIND_ACTIVE = 2;
constexpr float MORPH_SPEED = 210.0f;
constexpr float MORPH_STRENGTH = 0.1f;
// Must stay equal to the water row of s_footfallSurfaces: that row picks the effect, and this
// constant moves it to the water's surface.
constexpr uint64_t SURFACE_WATER = 19095;
constexpr uint32_t MACHINE_STATE_SHATTER = 38;
constexpr uint32_t PROFESSION_BLUR = 5;

struct FootfallSurface {
    uint32_t surface;
    uint32_t effect;
} const s_footfallSurfaces[] = {
    {4781, AV_EFFECT_FOOTFALL_MUD},     {4563, AV_EFFECT_FOOTFALL_SAND}, {19095, AV_EFFECT_FOOTFALL_WATER},
    {21060, AV_EFFECT_FOOTFALL_DIRT},   {24019, AV_EFFECT_FOOTFALL_SNOW},
};

const Vec2 s_footprintExtents[] = {{4.5f, 4.5f}, {9.0f, 9.0f}, {6.0f, 6.0f}, {9.0f, 9.0f}, {6.0f, 6.0f}};
const uint64_t s_ankleBones[] = {AV_BONE_ANKLE0, AV_BONE_ANKLE1};
const uint64_t s_ballBones[] = {AV_BONE_BALL0, AV_BONE_BALL1};
const uint64_t s_handBones[] = {AV_BONE_HAND0, AV_BONE_HAND1};
const Vec2 s_textureOffsets[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}};

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// A built-in effect the content lacks, logged once per id.
void ReportMissing(uint32_t effect) {
    // One bit per effect id. Ids must stay below 32, the width of the mask; the table's 0 to 20
    // fit.
    static uint32_t s_reported = 0;
    if (s_reported & (1u << effect))
        return;
    s_reported |= 1u << effect;
    LogPrintf(LOG_ERROR, "Character effects: the built-in effect %u is missing from the content", effect);
}

// The groups of states overlap: 7 is both resting and on the surface, 5 both resting and under
// water. A character in state 7 therefore gets water rings, one in state 8 a wake.
bool IsResting(uint32_t state) {
    return state == 0 || state == 5 || state == 7;
}

bool IsSurfaceState(uint32_t state) {
    return state == 7 || state == 8;
}

bool IsUnderState(uint32_t state) {
    return state == 5 || state == 6;
}

}  // namespace

AvEffectTweaks& AvEffectGetTweaks() {
    static AvEffectTweaks s_tweaks;
    return s_tweaks;
}

// Builds three rows of four whose columns are forward, side, up and position. Forward (1, 0, 0)
// with up (0, 0, 1) gives side (0, 1, 0), the unturned axes. Nothing is normalised here, so the
// result is a pure rotation only for unit vectors at right angles to each other.
Mat34 AvEffectTransform(const Vec3& position, const Vec3& forward, const Vec3& up) {
    Vec3 side = MathCross(up, forward);
    return Mat34{{forward.x, side.x, up.x, position.x, forward.y, side.y, up.y, position.y, forward.z, side.z, up.z,
                  position.z}};
}

CAvCharEffect::CAvCharEffect(IAvCharEffectHost* host) : m_host(host) {
    // Set back by one full interval, so the first UpdateFootfall already finds the interval over
    // and need not wait.
    m_lastFootfallMs = m_host->GetTimeMs() - AV_FOOTFALL_INTERVAL_MS;
    m_placed.reserve(2);
    // Looked up again for every view: a view made before the content was
    // there must not leave the table empty for all later ones.
    for (CommonEffect& row : s_effectLookupTable)
        row.definition = m_host->FindEffectDef(row.name);
    s_effectLookupInitialized = true;
    m_morpher = m_host->CreateMorpher();
}

// The host must outlive this object, since it is still asked for the skillbar, the morpher and its
// control state here. Effects hosted by this object are destroyed first, while the members their
// callbacks use still exist.
CAvCharEffect::~CAvCharEffect() {
    if (m_host->IsControlled()) {
        for (uint32_t slot = 0; slot < AV_SKILLBAR_SLOTS; ++slot) {
            if (uint32_t skill = m_host->GetSkillbarSkill(slot))
                ReleaseSkillEffects(skill);
        }
    }
    EffectClient::IContext* effects = EffectClientContext();
    effects->DestroyEffectsOfHost(this);
    m_armor.clear();
    for (PlaceRecord* record : m_placed) {
        if (record->effect)
            StopEffect(record->effect, false);
    }
    m_placed.clear();
    if (m_morpher)
        m_host->DestroyMorpher(m_morpher);
    m_morpher = nullptr;
    if (m_host->IsPlayer() && m_host->IsControlled()) {
        // Walks the addresses of the shared pointers, so each is nulled as well as released.
        // HasWaterScenes then reports false until PrepareWaterScenes makes new scenes. Views of
        // other characters leave the scenes alone.
        for (IAvScene** scene : {&s_water.exit, &s_water.underwater}) {
            if (*scene) {
                (*scene)->Stop();
                (*scene)->Release();
                *scene = nullptr;
            }
        }
    }
}

// Needs a constructed CAvCharEffect, as the asserts check. The result is null when the content
// lacks the effect, so callers test it.
const Content::CEffectDef* CAvCharEffect::GetCommonEffectDef(uint32_t effect) {
    ASSERT(s_effectLookupInitialized);
    ASSERT(effect < AV_EFFECT_COMMON_COUNT);
    ASSERT(s_effectLookupTable[effect].effect == effect);
    return s_effectLookupTable[effect].definition;
}

const Content::CEffectDef* CAvCharEffect::GetFootfallEffectDef(uint64_t surface) {
    if (surface >> 32)
        return nullptr;
    for (const FootfallSurface& row : s_footfallSurfaces) {
        if (row.surface == surface)
            return GetCommonEffectDef(row.effect);
    }
    return nullptr;
}

bool CAvCharEffect::IsResting() {
    // Qualified because the member hides the free function of the same name; a plain call would
    // look for a member that takes a state.
    return AgentView::IsResting(m_host->GetAgentState());
}

void CAvCharEffect::SetEnabled(bool enable) {
    if (enable)
        m_flags &= ~1u;
    else
        m_flags |= 1u;
}

// A null definition gives a null effect, so callers may pass on a failed lookup. controlled can
// only take the mark of a controlled character away: false keeps it off even for the player's own.
// Callers here use duration 0 without loop for a single run, and -1 with loop for effects they
// stop themselves.
IEffect* CAvCharEffect::CreateEffect(const Content::CEffectDef* definition, int32_t duration, bool loop,
                                     Agent::IAgent* source, bool controlled) {
    if (!definition)
        return nullptr;
    return EffectClientContext()->CreateEffect(definition, duration, loop, controlled && m_host->IsControlled(),
                                               source);
}

void CAvCharEffect::AttachToModel(IEffect* effect, bool flag1, bool flag2) {
    if (effect)
        effect->SetHost(this, m_host->GetModel(), nullptr, 0, flag1, flag2);
}

// Takes the reference itself so that it is emptied along with the effect. The reference is dropped
// last, which keeps the effect held during DestroyEffect.
void CAvCharEffect::StopEffect(TRef<IEffect>& reference, bool immediately) {
    if (IEffect* effect = reference.Get())
        EffectClientContext()->DestroyEffect(effect, immediately);
    reference.Set(nullptr);
}

void CAvCharEffect::PlayCameraShake(uint32_t preset) {
    m_host->ShakeCamera(preset);
}

void CAvCharEffect::OnModelChanged() {
    EffectClientContext()->RetargetEffectsOfHost(this, m_host->GetModel());
}

void CAvCharEffect::OnModelReloaded() {
    for (const auto& entry : m_buffs) {
        if (entry->effect)
            entry->effect->Reapply();
    }
}

//----------------------------------------------------------------------------
// The effect host
//----------------------------------------------------------------------------

void CAvCharEffect::PlaceEffect(IEffect* effect, uint32_t kind, const Vec3& point, const Vec3& position) {
    Vec3 origin = m_host->GetPosition();
    Vec3 facing = m_host->GetFacingDirection();
    auto toward = [&](const Vec3& target) {
        if (AvIsUnset(target))
            return facing;
        Vec3 direction = {0.0f, 0.0f, 0.0f};
        MathNormalizeMin(&direction, Sub(target, origin), 0.01f);
        return direction;
    };
    const Vec3 up = {0.0f, 0.0f, 1.0f};
    Mat34 transform;
    switch (kind) {
    // Puts the effect on the edge of the agent, on the side of the target. With the centre at (0,
    // 0, 0), direction (1, 0, 0), a radius of 40 and a boundsOffset of 10 it stands at (50, 0, 0).
    // An unset target means straight ahead.
    case AV_ATTACH_TOWARD: {
        Vec3 direction = toward(point);
        Vec3 center = m_host->GetAgentCenter();
        float reach = m_host->GetAgentRadius() + AvEffectGetTweaks().boundsOffset;
        Vec3 at = {center.x + direction.x * reach, center.y + direction.y * reach, center.z + direction.z * reach};
        transform = AvEffectTransform(at, direction, up);
        break;
    }
    case AV_ATTACH_AT:
        transform = AvEffectTransform(position, facing, up);
        break;
    case AV_ATTACH_AT_TOWARD:
        transform = AvEffectTransform(position, toward(point), up);
        break;
    // Tilts the effect to the ground found by a ray from the character. The normal becomes up, and
    // the cross product with it gives a forward that lies in the ground plane, as
    // AvEffectTransform needs. The hit point is not used: the effect stays at the given position,
    // and without a hit it stands upright.
    case AV_ATTACH_GROUND: {
        Vec3 hit, normal;
        Vec3 end = {origin.x, origin.y, origin.z + AV_GROUND_RAY_LENGTH};
        if (m_host->CastRay(origin, end, AV_GROUND_RAY_MASK, &hit, &normal)) {
            Vec3 forward = {0.0f, 0.0f, 0.0f};
            MathNormalizeMin(&forward, MathCross(facing, normal), 1e-6f);
            transform = AvEffectTransform(position, forward, normal);
        } else {
            transform = AvEffectTransform(position, facing, up);
        }
        break;
    }
    default:
        return;
    }
    effect->SetTransform(transform);
}

void CAvCharEffect::PlaySound(uint32_t tokenLow, uint32_t tokenHigh) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    m_host->PlaySoundEvent(uint64_t{tokenHigh} << 32 | tokenLow);
}

void CAvCharEffect::AttachModel(IEffect* effect, uint32_t tokenLow, uint32_t tokenHigh) {
    m_host->AttachEquipmentModel(effect, uint64_t{tokenHigh} << 32 | tokenLow, true);
}

void CAvCharEffect::DetachModel(IEffect* effect, uint32_t tokenLow, uint32_t tokenHigh) {
    m_host->AttachEquipmentModel(effect, uint64_t{tokenHigh} << 32 | tokenLow, false);
}

bool CAvCharEffect::IsTopMaterial(IEffect* effect) {
    // AddMaterial keeps the list sorted by rising priority, so the front entry is the one with the
    // lowest number, and that one counts as the top.
    return !m_materials.empty() && m_materials.front()->effect.Get() == effect;
}

bool CAvCharEffect::IsActiveMaterial(IEffect* effect) {
    ASSERT(effect);
    uint32_t kind = 0;
    int32_t priority = 0;
    if (effect->GetType() != EffectClient::EFFECT_TYPE_MATERIAL || !effect->GetMaterial(&kind, &priority) ||
        kind != MATERIAL_KIND_ACTIVE)
        return false;
    for (const auto& entry : m_materials) {
        if (entry->effect.Get() == effect)
            return true;
    }
    return false;
}

void CAvCharEffect::AddMaterial(IEffect* effect) {
    ASSERT(effect);
    uint32_t kind = 0;
    int32_t priority = 0;
    if (!effect->GetDef() || !effect->GetMaterial(&kind, &priority)) {
        LogPrintf(LOG_ERROR, "Character effects: a material effect without its material data is left out");
        return;
    }
    // lower_bound finds the first entry that is not below the new priority, so among equals the
    // newest goes in front. With 1, 3, 3 in the list a new 3 lands at index 1, while a new 1 lands
    // at index 0 and becomes the top material.
    auto at = std::lower_bound(m_materials.begin(), m_materials.end(), priority,
                               [](const std::unique_ptr<MaterialEntry>& entry, int32_t value) {
                                   return entry->priority < value;
                               });
    auto entry = std::make_unique<MaterialEntry>();
    entry->effect.Set(effect);
    entry->priority = priority;
    m_materials.insert(at, std::move(entry));
}

void CAvCharEffect::RemoveMaterial(IEffect* effect) {
    for (auto it = m_materials.begin(); it != m_materials.end(); ++it) {
        if ((*it)->effect.Get() == effect) {
            m_materials.erase(it);
            break;
        }
    }
    // Removing an entry can make another one the top material, so those left are applied again to
    // take their new rank into account.
    for (const auto& entry : m_materials) {
        if (entry->effect)
            entry->effect->Reapply();
    }
}

//----------------------------------------------------------------------------
// Per frame
//----------------------------------------------------------------------------

void CAvCharEffect::Update(float dt) {
    // UpdateWater runs before UpdatePlaced, so rings or a wake created in this frame get their
    // position in the same frame; CreateEffect itself gives them none. Breath is not handled here
    // but in OnAgentStateChanged.
    UpdateMorpher(dt);
    UpdateFootfall();
    UpdateWaterScenes();
    UpdateWater();
    UpdatePlaced();
    UpdateSelection();
}

void CAvCharEffect::UpdateSelection() {
    Agent::IAgent* agent = m_host->GetAgent();
    NModel::IModel* model = m_host->GetModel();
    if (!agent || !model)
        return;
    // The ring and outline take the character's model and its equipment's.
    m_selectionModels.assign(1, model);
    m_host->GetEquipmentModels(&m_selectionModels);
    m_selection.Update(agent, m_host->GetPosition(), m_selectionModels.data(),
                       static_cast<uint32_t>(m_selectionModels.size()));
}

void CAvCharEffect::UpdateMorpher(float dt) {
    if (!m_morpher)
        return;
    uint32_t medium = m_host->GetMedium();
    if (IsResting() || (medium != MEDIUM_GROUND && medium != MEDIUM_WATER)) {
        m_morpher->Clear();
        return;
    }
    const AvEffectTweaks& tweaks = AvEffectGetTweaks();
    Vec3 position = m_host->GetPosition();
    Vec3 velocity = m_host->GetVelocity();
    float speed = MathMagnitude(velocity);
    // Steps back along the velocity to where the character was a frame ago: at x = 10 with
    // velocity 100 and dt 0.05 that is x = 5.
    Vec3 previous = {position.x - velocity.x * dt, position.y - velocity.y * dt, position.z - velocity.z * dt};
    float radius = m_host->GetAgentScale() * tweaks.morphCollisionScale;
    // Strength grows with speed: at a morphTimeScale of 1, a speed of 105 gives 105 / 210 * 0.1 =
    // 0.05.
    float strength = tweaks.morphTimeScale * (speed / MORPH_SPEED) * MORPH_STRENGTH;
    m_morpher->Set(position, previous, radius, strength);
}

void CAvCharEffect::UpdateFootfall() {
    if (m_host->GetMedium() != MEDIUM_GROUND || IsResting() || m_host->IsFootfallSuppressed())
        return;
    // A fallback to the footfalls that come from animation events. Those also go through
    // PlayFootfall, which restarts the time, so this one plays after an interval without any. On a
    // surface that has no effect PlayFootfall returns before it sets the time, and the attempt is
    // repeated in the next frame.
    if (m_host->GetTimeMs() - m_lastFootfallMs >= AV_FOOTFALL_INTERVAL_MS)
        PlayFootfall(m_host->GetPosition());
}

void CAvCharEffect::PlayFootfall(const Vec3& where) {
    if (AvIsUnset(where))
        return;
    Vec3 position = where;
    const Content::CEffectDef* definition;
    if (m_host->IsInWaterOnProp()) {
        definition = GetCommonEffectDef(AV_EFFECT_FOOTFALL_WATER_PROP);
    } else {
        uint64_t surface = m_host->GetSurfaceToken();
        definition = GetFootfallEffectDef(surface);
        if (surface == SURFACE_WATER)
            position.z = 0.0f;
    }
    if (!definition)
        return;
    if (IEffect* effect = CreateEffect(definition, 0, false, nullptr))
        PlaceEffect(effect, AV_ATTACH_AT, position, position);
    m_lastFootfallMs = m_host->GetTimeMs();
}

// Scenes that exist are kept, so repeated calls create no second pair. A depth of -1 makes the
// next positive depth count as a new dive.
void CAvCharEffect::PrepareWaterScenes() {
    s_water.cameraPosition = {0.0f, 0.0f, 0.0f};
    s_water.depth = -1.0f;
    if (!s_water.exit)
        s_water.exit = m_host->CreateScene(AV_SCENE_WATER_EXIT);
    if (!s_water.underwater)
        s_water.underwater = m_host->CreateScene(AV_SCENE_UNDERWATER);
}

bool CAvCharEffect::HasWaterScenes() {
    return s_water.exit && s_water.underwater;
}

void CAvCharEffect::UpdateWaterScenes() {
    if (!m_host->IsControlled() || !HasWaterScenes())
        return;
    Vec3 camera;
    float depth = 0.0f;
    if (!m_host->GetCamera(&camera, &depth))
        return;
    // The sign change between two frames tells the direction. From -3 to 12 the camera dives, and
    // the exit scene is stopped and replaced by a fresh one; from 12 to -3 it surfaces, and the
    // exit scene plays.
    float previous = s_water.depth;
    if (previous <= 0.0f && depth > 0.0f) {
        s_water.exit->Stop();
        s_water.exit->Release();
        s_water.exit = m_host->CreateScene(AV_SCENE_WATER_EXIT);
    } else if (previous > 0.0f && depth <= 0.0f) {
        uint32_t now = m_host->GetTimeMs();
        // Keeps a camera bobbing at the surface from replaying the scene each time. The unsigned
        // difference also holds when the millisecond clock wraps around.
        if (s_water.exit && (!s_water.exitPlayed || now - s_water.lastExitMs >= AV_WATER_EXIT_INTERVAL_MS)) {
            s_water.exit->Play(0.0f);
            s_water.exitPlayed = true;
            s_water.lastExitMs = now;
        }
    }
    if (depth >= 0.0f) {
        if (!s_water.underwater->IsPlaying())
            s_water.underwater->Play(0.0f);
        s_water.underwater->SetParameter(AV_SCENE_DEPTH, depth);
    } else {
        s_water.underwater->Stop();
    }
    s_water.cameraPosition = camera;
    s_water.depth = depth;
}

// Stops what the slot holds and takes its address off the list that UpdatePlaced walks. An empty
// slot passes through unchanged, so UpdateWater can call this in each frame.
void CAvCharEffect::ClearSlot(PlaceRecord& slot) {
    if (slot.effect)
        StopEffect(slot.effect, false);
    m_placed.erase(std::remove(m_placed.begin(), m_placed.end(), &slot), m_placed.end());
}

// Keeps at most one of two looping effects alive: rings while the character rests, a wake while it
// moves. Swimming or wading picks the variant. The other slot is cleared first, and an effect
// already in the wanted slot is kept, not started anew.
void CAvCharEffect::UpdateWater() {
    bool swimming = IsSurfaceState(m_host->GetViewAgentState());
    bool wading = m_host->GetSurfaceToken() == AV_SURFACE_WADING && m_host->GetMedium() == MEDIUM_GROUND;
    if (!swimming && !wading) {
        ClearSlot(m_rings);
        ClearSlot(m_wake);
        return;
    }
    bool resting = IsResting();
    PlaceRecord& wanted = resting ? m_rings : m_wake;
    ClearSlot(resting ? m_wake : m_rings);
    if (wanted.effect)
        return;
    uint32_t id = resting ? (swimming ? AV_EFFECT_WATER_RINGS : AV_EFFECT_WATER_RINGS_STANDING)
                          : (swimming ? AV_EFFECT_WATER_WAKE : AV_EFFECT_WATER_WAKE_RUNNING);
    const Content::CEffectDef* definition = GetCommonEffectDef(id);
    if (!definition) {
        ReportMissing(id);
        return;
    }
    IEffect* effect = CreateEffect(definition, -1, true, nullptr);
    if (!effect)
        return;
    wanted.effect.Set(effect);
    wanted.bone = effect->GetAttachBone();
    // Each slot may stand in the list once, or UpdatePlaced would place its effect twice in a
    // frame.
    if (std::find(m_placed.begin(), m_placed.end(), &wanted) == m_placed.end())
        m_placed.push_back(&wanted);
}

void CAvCharEffect::UpdatePlaced() {
    Vec3 origin = m_host->GetPosition();
    for (PlaceRecord* record : m_placed) {
        if (!record->effect)
            continue;
        Vec3 position = origin;
        if (record->bone) {
            position = m_host->GetBonePosition(record->bone);
            if (AvIsUnset(position))
                position = origin;
        }
        PlaceEffect(record->effect.Get(), AV_ATTACH_AT, origin, position);
    }
}

//----------------------------------------------------------------------------
// Breath and water transitions
//----------------------------------------------------------------------------

void CAvCharEffect::UpdateBreath() {
    Vec3 position = m_host->GetPosition();
    // z grows downwards, so the difference is the depth below the surface: position 5 with the
    // surface at 0 is under water, position -5 is above it.
    bool underWater = position.z - m_host->GetWaterSurfaceHeight() >= 0.0f;
    if (!underWater) {
        StopEffect(m_breath, false);
        StopEffect(m_maskBreath, false);
        return;
    }
    // Starts no further breath during the buff, but leaves one that already plays.
    if (m_host->HasBreathBuff())
        return;
    auto start = [&](TRef<IEffect>& reference, uint32_t id) {
        if (reference)
            return;
        const Content::CEffectDef* definition = GetCommonEffectDef(id);
        if (!definition) {
            ReportMissing(id);
            return;
        }
        IEffect* effect = CreateEffect(definition, -1, true, nullptr);
        reference.Set(effect);
        AttachToModel(effect, true, true);
    };
    start(m_breath, AV_EFFECT_UNDERWATER_BREATH);
    if (m_host->IsWearingBreathingMask())
        start(m_maskBreath, AV_EFFECT_MASK_BREATH);
}

void CAvCharEffect::PlayAt(uint32_t commonEffect, const Vec3& position, uint32_t kind) {
    const Content::CEffectDef* definition = GetCommonEffectDef(commonEffect);
    if (!definition) {
        ReportMissing(commonEffect);
        return;
    }
    PlayEffectAt(definition, position, kind);
}

// Compares the states and levels from before and after the change. Going between levels 1 and 2
// splashes in either direction, and a jump from 0 to 2 makes the medium splash. Passing between a
// surface state and an under-water state adds a medium splash of its own, so one call can play
// two.
void CAvCharEffect::OnAgentStateChanged(uint32_t previousState, uint32_t previousLevel, uint32_t newState,
                                        uint32_t newLevel) {
    UpdateBreath();
    Vec3 position = m_host->GetPosition();
    Vec3 surface = {position.x, position.y, 0.0f};
    if (previousLevel == 2 && newLevel == 1)
        PlayAt(AV_EFFECT_WATER_SPLASH, surface, AV_ATTACH_AT);
    else if (newLevel == 2 && previousLevel == 1)
        PlayAt(AV_EFFECT_WATER_SPLASH, surface, AV_ATTACH_AT);
    else if (newLevel == 2 && previousLevel == 0)
        PlayAt(AV_EFFECT_WATER_SPLASH_MEDIUM, surface, AV_ATTACH_AT);
    if ((IsSurfaceState(previousState) && IsUnderState(newState)) ||
        (IsUnderState(previousState) && IsSurfaceState(newState))) {
        // One unit below the surface at z = 0, since larger z is deeper.
        Vec3 below = {position.x, position.y, 1.0f};
        PlayAt(AV_EFFECT_WATER_SPLASH_MEDIUM, below, AV_ATTACH_AT);
    }
}

//----------------------------------------------------------------------------
// Animation events
//----------------------------------------------------------------------------

void CAvCharEffect::OnAnimationEvent(uint64_t token) {
    switch (token) {
    case AV_EVENT_SHATTER:
        // The event counts only in this machine state. A time scale of 0 then freezes the body in
        // its pose while the effect plays.
        if (m_host->GetMachineState() == MACHINE_STATE_SHATTER) {
            PlayEffect(GetCommonEffectDef(AV_EFFECT_SHATTER), 17, nullptr);
            m_host->SetAnimationTimeScale(0.0f);
        }
        break;
    case AV_EVENT_HAND_SPLASH0:
        HandSplash(0);
        break;
    case AV_EVENT_HAND_SPLASH1:
        HandSplash(1);
        break;
    case AV_EVENT_FOOTFALL_BALL1:
        PlayFootfall(m_host->GetBonePosition(AV_BONE_BALL1));
        break;
    case AV_EVENT_FOOTFALL_BALL0:
        PlayFootfall(m_host->GetBonePosition(AV_BONE_BALL0));
        break;
    case AV_EVENT_FOOTPRINT1:
        Footprint(1);
        break;
    case AV_EVENT_FOOTPRINT0:
        Footprint(0);
        break;
    case AV_EVENT_BLUR:
        if (m_host->GetProfessionValue() == PROFESSION_BLUR && !IsSuppressed()) {
            const Content::CEffectDef* blur = m_host->FindEffectDef(u"Vlm.Common.Effect.Thief Blur");
            // The last argument keeps the effect from being created as a controlled one.
            // AttachToModel ignores null, so content without this effect needs no test here.
            AttachToModel(CreateEffect(blur, 0, false, nullptr, false), true, true);
        }
        break;
    default:
        break;
    }
}

void CAvCharEffect::HandSplash(uint32_t hand) {
    ASSERT(hand < arrsize(s_handBones));
    if (IsResting())
        return;
    Vec3 velocity = m_host->GetVelocity();
    // 0.0001 is a squared length, so the hand splashes at speeds above 0.01 alone. That also
    // leaves a velocity long enough to normalise for the direction below.
    if (MathMagnitudeSq(velocity) <= 0.0001f || m_host->GetViewAgentState() != 8)
        return;
    const Content::CEffectDef* definition = GetCommonEffectDef(AV_EFFECT_HAND_SPLASH);
    if (!definition) {
        ReportMissing(AV_EFFECT_HAND_SPLASH);
        return;
    }
    Vec3 position = m_host->GetBonePosition(s_handBones[hand]);
    if (AvIsUnset(position))
        return;
    Vec3 direction;
    MathNormalizeMin(&direction, velocity, 1e-6f);
    PlayEffectOriented(definition, position, direction);
}

namespace {

// The footprint files as set.
using FootprintFiles = AvMaterialFiles<AV_FOOTPRINT_RACES>;
FootprintFiles& Footprints() {
    static FootprintFiles s_files;
    return s_files;
}

}  // namespace

void AvSetFootprintFiles(const wchar* material, const wchar* const textures[AV_FOOTPRINT_RACES]) {
    Footprints().Set(material, textures);
}

// Returns false and leaves out untouched when no material is set, the race is out of range or the
// race has no texture. The race is tested before it serves as an index.
bool AvFootprintDecalRecord(const AvFootprintDecal& decal, NMap::MapDecalRecord* out) {
    const FootprintFiles& files = Footprints();
    if (files.material.empty() || decal.race >= AV_FOOTPRINT_RACES || files.textures[decal.race].empty())
        return false;
    const wchar* texture = files.textures[decal.race].c_str();
    *out = NMap::MapDecalRecord{};
    out->position = decal.position;
    out->extents = Vec3{decal.size.x, decal.size.y, AV_FOOTPRINT_DEPTH};
    out->rotationZ = decal.rotation;
    out->material = NMap::CMaterialData(files.material.c_str(), &texture, 1, nullptr, nullptr, 0);
    out->uvScale0 = decal.textureScale;
    out->uvOffset0 = decal.textureOffset;
    out->lifetime = decal.lifetime;
    return true;
}

void CAvCharEffect::Footprint(uint32_t foot) {
    ASSERT(foot < arrsize(m_lastFootprintPos));
    if (!m_host->IsPlayer() || !m_host->IsControlled() || IsResting())
        return;
    Vec3 ball = m_host->GetBonePosition(s_ballBones[foot]);
    if (AvIsUnset(ball))
        return;
    // Measured from this foot's last recorded print, not from its last event. Steps too short for
    // a print leave that point alone, so a slow shuffle adds up until the spacing is reached.
    Vec3 moved = Sub(ball, m_lastFootprintPos[foot]);
    if (MathMagnitudeSq(moved) < AV_FOOTPRINT_SPACING_SQ)
        return;
    LayFootprint(foot);
    m_lastFootprintPos[foot] = ball;
}

void CAvCharEffect::LayFootprint(uint32_t foot) {
    ASSERT(foot < std::min(arrsize(s_ankleBones), arrsize(s_ballBones)));
    ASSERT(foot < arrsize(s_textureOffsets));
    Vec3 ankle = m_host->GetBonePosition(s_ankleBones[foot]);
    Vec3 ball = m_host->GetBonePosition(s_ballBones[foot]);
    if (AvIsUnset(ankle) || AvIsUnset(ball))
        return;
    uint32_t race = m_host->GetRace();
    if (race >= arrsize(s_footprintExtents))
        return;
    // The angle of the line from ball to ankle. The decal is turned by a quarter circle less this
    // angle: an ankle on the +y side of the ball has heading 1.57 and rotation 0, one on the +x
    // side has heading 0 and rotation 1.57.
    float heading = std::atan2(ankle.y - ball.y, ankle.x - ball.x);
    float scale = m_host->GetViewScale();
    AvFootprintDecal decal;
    decal.position = ball;
    decal.rotation = 1.5707964f - heading;
    decal.race = race;
    decal.size = {s_footprintExtents[race].x * scale, s_footprintExtents[race].y * scale};
    decal.textureScale = {1.0f, 1.0f};
    decal.textureOffset = s_textureOffsets[foot];
    decal.lifetime = 1000.0f;
    decal.fade = 20.0f;
    m_host->AddFootprintDecal(decal);
}

}  // namespace AgentView
