/*
 * Owns the model that draws one character and keeps it in step with the host, which supplies the
 * build data, the placement and the aim target. Building, replacing and receiving a finished
 * composite model all end in SetupModel, which enables the model, hooks its ground query to this
 * object and places it. ReleaseModel undoes this and also drops the composite, the extra model and
 * the cached bone indexes, since these belong to the old model. Advance then runs once a model
 * exists: it places the model, sets its detail, updates the pose and lets UpdateAim compare the
 * wanted aim state with the flags kept from the previous call.
 */
#include "Game/AgentView/AvCharModel.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AvCharAnimChannels.h"

#include <cmath>
#include <cstring>

namespace AgentView {

namespace {

constexpr float AIM_START_BLEND = 0.25f;
// How far the debug sphere sits above a target's bone.
constexpr float AIM_DEBUG_RAISE = 10.0f;
constexpr uint32_t VIEW_FLAG_STUN = 1u << 0;
// A skill with this bit may aim even during a full-body action, and it selects the skill aim
// definition.
constexpr uint32_t SKILL_FLAG_AIM_DRIVEN = 1u << 0;
// While a skill is in use, aiming is refused unless the skill has this bit.
constexpr uint32_t SKILL_FLAG_AIMS = 1u << 2;
constexpr uint32_t EQUIP_SLOTS = 59;
constexpr uint32_t EQUIP_SLOT_UPPER = 1;
constexpr uint32_t EQUIP_SLOT_LOWER = 5;
constexpr uint32_t RACE_WITH_UPPER_DEFAULT = 1;
constexpr uint32_t MEDIUM_GROUND = 0;

// Rejects NaN and infinities in any component, so a bad bone transform never reaches a caller as a
// position.
bool IsValidPosition(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// One instance is shared by all characters and built on the first call. It is returned by
// reference, so an edit shows up in the next Advance.
AvAimTweaks& AvAimGetTweaks() {
    static AvAimTweaks s_tweaks;
    return s_tweaks;
}

// The host is not owned and is used without null checks. It must outlive this object, because the
// destructor can still call it to release the composite.
CAvCharModel::CAvCharModel(IAvCharModelHost* host) : m_host(host) {
    m_boneCache.reserve(16);
}

CAvCharModel::~CAvCharModel() {
    ReleaseModel();
}

uint32_t CAvCharModel::GetLoadPriority() {
    if (m_host->IsAgentFlag2Set())
        return AV_MODEL_PRIORITY_FLAGGED_AGENT;
    if (m_host->IsPreferHigherPriority())
        return AV_MODEL_PRIORITY_PREFERRED;
    return AV_MODEL_PRIORITY_DEFAULT;
}

// Picks the source in a fixed order: a species wins over a player-like agent, and composite data
// wins over a plain model path. The caller owns what is returned. A null copy means the
// character's own model, and player tells the caller whether default colors apply.
AvModelBuild CAvCharModel::MakeBuild(const AvModelCopy* copy, bool* player) {
    uint32_t priority = GetLoadPriority();
    AvModelSource source;
    m_host->GetModelSource(&source);
    *player = false;
    AvModelBuild build;
    if (source.hasSpecies) {
        if (source.hasCompositeData)
            build = m_host->CreateSpeciesComposite(source.compositeData, priority, copy);
        else
            build = m_host->CreateSpeciesModel(source.speciesModelPath, priority, copy);
    } else if (source.isPlayerLike) {
        *player = true;
        build = m_host->CreatePlayerComposite(priority, copy);
    } else {
        LogPrintf(LOG_ERROR, "Character model: neither a species nor a player to build from");
        return {};
    }
    if (!build.model) {
        LogPrintf(LOG_ERROR, "Character model: the build gave no model");
        // A composite can come back without a model. The caller only gets an empty result, so the
        // composite has to be released here or it would leak.
        if (build.composite)
            m_host->ReleaseComposite(build.composite);
        return {};
    }
    return build;
}

void CAvCharModel::Build() {
    // The old model goes first, so a failed build leaves the character with no model rather than
    // the previous one.
    ReleaseModel();
    bool player = false;
    AvModelBuild build = MakeBuild(nullptr, &player);
    if (!build.model)
        return;
    m_model = build.model;
    m_composite = build.composite;
    if (player)
        ApplyDefaultColors(m_composite);
    SetupModel();
    if (m_composite)
        m_host->WatchComposite(m_composite, true);
}

// Builds a second, independent model from the same source without touching the members. The caller
// owns the returned model, and also the composite if it passed compositeOut. On failure the result
// is null and neither output is written.
IAvModel* CAvCharModel::CreateModelCopy(uint32_t flags, uint32_t a, uint32_t b, uint32_t c, float* sizeOut,
                                        Composite::IComposite** compositeOut) {
    AvModelCopy copy = {flags, {a, b, c}};
    bool player = false;
    AvModelBuild build = MakeBuild(&copy, &player);
    if (!build.model)
        return nullptr;
    if (player && build.composite) {
        // A copy starts without the worn items, so slots 0 to 6 are applied by hand. The flag
        // leaves out slot 4 alone.
        for (uint32_t slot = 0; slot <= 6; ++slot) {
            if (slot == 4 && (flags & AV_MODEL_COPY_SKIP_SLOT4))
                continue;
            if (m_host->IsSlotShown(slot))
                m_host->ApplyItemParts(slot, build.composite);
        }
        ApplyDefaultColors(build.composite);
    }
    build.model->Enable();
    if (sizeOut)
        *sizeOut = m_host->GetSize();
    // Without a compositeOut nobody else would hold the composite, so its reference is given up
    // here.
    if (compositeOut)
        *compositeOut = build.composite;
    else if (build.composite)
        m_host->ReleaseComposite(build.composite);
    return build.model;
}

void CAvCharModel::Rebuild() {
    Build();
    // The channels are reset before the host hears of the change, so its handler does not meet
    // animation state from the released model. Both steps run even if the build failed.
    if (CAvCharAnimChannels* channels = m_host->GetChannels())
        channels->ResetAll();
    m_host->OnModelChanged();
}

bool CAvCharModel::IsReady() {
    // With a composite, its own readiness decides and the model's load state is not consulted.
    if (m_composite)
        return m_host->IsCompositeReady(m_composite);
    return m_model && m_model->IsLoaded();
}

void CAvCharModel::SetControlled(bool controlled) {
    if (controlled && m_composite)
        m_host->SetCompositeControlled(m_composite);
}

// The emblem is stored as well as applied, because OnModelLoaded and Advance apply it again later.
// A null guild stores sixteen zero bytes.
void CAvCharModel::ApplyEmblem(const uint8_t guild[16]) {
    if (guild)
        memcpy(m_emblem, guild, sizeof(m_emblem));
    else
        memset(m_emblem, 0, sizeof(m_emblem));
    if (m_model)
        m_model->ApplyEmblem(m_emblem);
}

void CAvCharModel::ApplyEquipmentVisuals() {
    if (!m_composite)
        return;
    AvModelSource source;
    m_host->GetModelSource(&source);
    // A transformed character does not show its own equipment, so the dyes are left alone.
    if (source.transformed)
        return;
    for (uint32_t slot = 0; slot < EQUIP_SLOTS; ++slot) {
        if (m_host->IsSlotShown(slot))
            ApplyItemColors(slot);
    }
}

void CAvCharModel::ApplyItemColors(uint32_t slot) {
    if (!m_composite || !m_host->IsSlotShown(slot))
        return;
    uint64_t part = 0;
    Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES] = {};
    // When the host has no dye for the slot, the composite part keeps its present colors.
    if (m_host->GetSlotDye(slot, m_composite, &part, colors))
        m_host->SetCompositePart(m_composite, part, colors);
}

// Takes the composite as a parameter because CreateModelCopy passes one that is not m_composite.
// The default parts only fill slots 1 and 5 when nothing is shown there, and the slot 1 default
// applies to one race only.
void CAvCharModel::ApplyDefaultColors(Composite::IComposite* composite) {
    if (!composite)
        return;
    AvModelSource source;
    m_host->GetModelSource(&source);
    Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES] = {};
    m_host->GetDefaultColors(colors);
    if (source.race == RACE_WITH_UPPER_DEFAULT && !m_host->IsSlotShown(EQUIP_SLOT_UPPER))
        m_host->SetCompositePart(composite, AV_PART_RACE1_DEFAULT, colors);
    if (!m_host->IsSlotShown(EQUIP_SLOT_LOWER))
        m_host->SetCompositePart(composite, AV_PART_SLOT5_DEFAULT, colors);
}

void CAvCharModel::SetScale(float scale) {
    // The scale comes from a transformation's content: a negative one is
    // logged and the species' scale applies.
    if (!(0.0f <= scale)) {
        LogPrintf(LOG_ERROR, "Character model: 0.0f <= scale (%f)", static_cast<double>(scale));
        scale = 0.0f;
    }
    m_scale = scale;
}

// Zero stands for "not set" at both levels. After SetScale(-2) the stored value is 0, so a species
// scale of 1.5 gives 1.5, and a missing or zero species scale gives 1.
float CAvCharModel::GetScale() {
    if (m_scale != 0.0f)
        return m_scale;
    float species = 0.0f;
    if (m_host->GetSpeciesScale(&species) && species != 0.0f)
        return species;
    return 1.0f;
}

const wchar* CAvCharModel::GetModelName() {
    if (m_composite)
        return m_host->GetCompositeModelName(m_composite);
    AvModelSource source;
    m_host->GetModelSource(&source);
    return source.hasSpecies ? source.speciesModelPath : nullptr;
}

// Returns *out, so out must not be null. The result is the unset vector when the model is not
// loaded, the bone has no index or the position is not finite; callers should test it with
// AvIsUnset.
Vec3& CAvCharModel::GetBonePosition(Vec3* out, uint64_t token) {
    int32_t index = -1;
    bool cached = false;
    for (const BoneEntry& entry : m_boneCache) {
        if (entry.token == token) {
            index = entry.index;
            cached = true;
            break;
        }
    }
    // Lookups are cached only once the model is loaded, so an early call does not record a bone as
    // missing. A negative index is cached too, which saves repeating a failed lookup.
    if (!cached && m_model && m_model->IsLoaded()) {
        index = m_model->GetBoneIndex(token);
        m_boneCache.push_back({token, index});
    }
    if (index >= 0 && m_model && m_model->IsLoaded()) {
        Vec3 position = m_model->GetBonePosition(index);
        if (IsValidPosition(position)) {
            *out = position;
            return *out;
        }
    }
    *out = AvUnsetVector();
    return *out;
}

// Needs a model; its callers check for one first. A size of exactly 1 is passed as -1, a size of
// zero or less as 1, and any other size, such as 1.3, unchanged.
void CAvCharModel::Place() {
    AvPlacement placement;
    m_host->GetPlacement(&placement);
    float size = m_host->GetSize();
    float scale = size;
    if (size == 1.0f)
        scale = -1.0f;
    else if (size <= 0.0f)
        scale = 1.0f;
    m_model->SetPlacement(placement, scale);
}

void CAvCharModel::SetupModel() {
    m_model->Enable();
    // The model keeps a raw pointer to this object, so the query must be cleared before the model
    // is let go.
    m_model->SetGroundQuery(&CAvCharModel::GroundQuery, this);
    Place();
}

void CAvCharModel::ReleaseModel() {
    if (m_composite) {
        // Watching stops while the composite is still held; after the release the pointer may no
        // longer be used.
        m_host->WatchComposite(m_composite, false);
        m_host->ReleaseComposite(m_composite);
        m_composite = nullptr;
    }
    // A pending texture change refers to the composite just dropped, so it must not carry over to
    // the next one.
    m_flags &= ~AV_MODEL_TEXTURES_CHANGED;
    if (m_model) {
        m_model->SetGroundQuery(nullptr, nullptr);
        m_model->Release();
        m_model = nullptr;
    }
    // Bone indexes are specific to one model; kept, they could point at the wrong bones of the
    // next.
    m_boneCache.clear();
    SetExtraModel(nullptr);
}

// Takes over the caller's reference and releases the previous model. Passing the model already
// held changes nothing, and null just clears it.
void CAvCharModel::SetExtraModel(IAvModel* model) {
    if (m_extraModel && m_extraModel != model)
        m_extraModel->Release();
    m_extraModel = model;
}

// Takes ownership of the given model. A null is ignored and the current model stays. The composite
// is released as well, so from here on IsReady depends on the model's own load state.
void CAvCharModel::SetReplacementModel(IAvModel* model) {
    if (!model)
        return;
    ReleaseModel();
    m_model = model;
    SetupModel();
    if (CAvCharAnimChannels* channels = m_host->GetChannels())
        channels->ResetAll();
    m_host->OnModelChanged();
}

// Swaps only the model and keeps the composite that produced it, which is why ReleaseModel is not
// used here. A null model leaves the character without one, and the host is not told of a change.
void CAvCharModel::OnCompositeModelReady(IAvModel* model) {
    if (m_model) {
        m_model->SetGroundQuery(nullptr, nullptr);
        m_model->Release();
    }
    m_boneCache.clear();
    m_model = model;
    if (!m_model)
        return;
    SetupModel();
    if (CAvCharAnimChannels* channels = m_host->GetChannels())
        channels->ResetAll();
    m_host->OnModelChanged();
}

void CAvCharModel::OnModelLoaded() {
    m_host->OnModelLoaded();
    if (m_model)
        m_model->ApplyEmblem(m_emblem);
}

void CAvCharModel::OnAnimationEvent(uint64_t token) {
    m_host->OnAnimationEvent(token);
}

void CAvCharModel::Advance(float dt, const Vec3& cameraPosition) {
    (void)dt;
    if (!m_model)
        return;
    Place();
    if (m_flags & AV_MODEL_EMBLEM_EVERY_FRAME)
        m_model->ApplyEmblem(m_emblem);

    const AvAimTweaks& tweaks = AvAimGetTweaks();
    Vec3 position = m_host->GetPosition();
    float dx = position.x - cameraPosition.x;
    float dy = position.y - cameraPosition.y;
    float dz = position.z - cameraPosition.z;
    // The thresholds are compared with the squared distance, which avoids a square root: a tweak
    // value of 100 takes effect at 10 units.
    float d2 = dx * dx + dy * dy + dz * dz;
    uint32_t detail = 0;
    if (d2 < tweaks.lodDistance[0])
        detail |= 1u;
    // The two tests are independent. Inside both distances the result is 7 (1 | 6), and outside
    // both it is 0.
    if (d2 < tweaks.lodDistance[1])
        detail |= 6u;
    m_model->SetDetailFlags(detail);
    m_model->UpdatePose(cameraPosition, 1.0f);

    UpdateAim();

    m_model->SetOnGround(m_host->GetMedium() == MEDIUM_GROUND);

    // The flag is cleared only after the composite is ready and the buffs are reapplied, so an
    // early change is tried again on each call until then.
    if (m_composite && (m_flags & AV_MODEL_TEXTURES_CHANGED) && m_host->IsCompositeReady(m_composite)) {
        m_host->OnBuffsReapply();
        m_flags &= ~AV_MODEL_TEXTURES_CHANGED;
    }
}

// Decides whether the character may aim at the point now. With no skill in use it needs a look-at
// target; with a skill, the skill's flags decide instead.
bool CAvCharModel::ShouldAim(const Vec3& point) {
    if (!m_host->CanReactToHits())
        return false;
    if (!m_host->IsPlayer() || !m_host->AreWeaponsDrawn())
        return false;
    if (m_host->GetViewFlags() & VIEW_FLAG_STUN)
        return false;
    uint32_t skill = m_host->GetCurrentSkill();
    if (skill) {
        uint32_t flags = 0;
        if (!m_host->GetSkillFlags(skill, &flags)) {
            LogPrintf(LOG_ERROR, "Character aim: skill %u has no definition", skill);
            return false;
        }
        if (!(flags & SKILL_FLAG_AIMS))
            return false;
        if (!(flags & SKILL_FLAG_AIM_DRIVEN)) {
            CAvCharAnimChannels* channels = m_host->GetChannels();
            if (channels) {
                // A pending action counts before the running one, since it is about to replace it.
                bool busy = channels->HasPendingAction() ? channels->IsPendingActionFullBody()
                                                         : channels->IsActionRunningFullBody();
                if (busy)
                    return false;
            }
        }
    }
    if (!skill && !m_host->GetLookAtTarget())
        return false;
    if (AvIsUnset(point))
        return false;
    float x = 0.0f, y = 0.0f, depth = 0.0f;
    if (!m_host->Project(point, &x, &y, &depth))
        return false;
    // The point must lie in front of the camera and on screen. The range is half open: x = -1
    // passes and x = 1 does not.
    return depth > 0.0f && x >= -1.0f && x < 1.0f && y >= -1.0f && y < 1.0f;
}

void CAvCharModel::UpdateAim() {
    const AvAimTweaks& tweaks = AvAimGetTweaks();
    Vec3 primary = AvUnsetVector();
    Vec3 secondary = AvUnsetVector();
    IAvAgent* target = m_host->GetLookAtTarget();
    const bool found = target && m_host->GetTargetBones(target, &primary, &secondary);
    if (!found) {
        // Ahead of the character and up (z grows downward) by the aim height.
        Vec3 position = m_host->GetPosition();
        Vec3 direction = m_host->GetDirection();
        float height = m_model->GetAimHeight();
        // With a level direction, a position z of 0 and an aim height of 60, the point gets z =
        // -60, which is above the character.
        primary = {position.x + direction.x * tweaks.targetDistance,
                   position.y + direction.y * tweaks.targetDistance,
                   position.z + direction.z * tweaks.targetDistance - height};
        secondary = primary;
    }
    // The second bone is only a fallback. Both can be unset even when the target was found, and
    // then the model keeps its last aim target.
    Vec3 point = AvIsUnset(primary) ? secondary : primary;
    if (!AvIsUnset(point)) {
        m_model->SetAimTarget(point);
        if (tweaks.debugAim) {
            const Vec3 shown = {point.x, point.y, found ? point.z - AIM_DEBUG_RAISE : point.z};
            m_model->ShowAimPoint(&shown);
        }
    }
    if (!tweaks.debugAim || AvIsUnset(point))
        m_model->ShowAimPoint(nullptr);

    bool aiming = ShouldAim(point);
    // Only a change in the wanted state sets the changed flag, so the model's aim is not restarted
    // or reselected on every frame.
    if (aiming != ((m_flags & AV_MODEL_AIMING) != 0)) {
        m_flags = aiming ? (m_flags | AV_MODEL_AIMING) : (m_flags & ~AV_MODEL_AIMING);
        m_flags |= AV_MODEL_AIM_CHANGED;
    }
    // The skill choice is updated only while aiming; otherwise the bit keeps its last value. That
    // is harmless on the next start, because starting to aim also marks a change and the bit is
    // checked again before use.
    if (aiming) {
        uint32_t skill = m_host->GetAimSkill();
        uint32_t flags = 0;
        bool skillAim = skill && m_host->GetSkillFlags(skill, &flags) && (flags & SKILL_FLAG_AIM_DRIVEN);
        if (skillAim != ((m_flags & AV_MODEL_SKILL_AIM) != 0)) {
            m_flags = skillAim ? (m_flags | AV_MODEL_SKILL_AIM) : (m_flags & ~AV_MODEL_SKILL_AIM);
            m_flags |= AV_MODEL_AIM_CHANGED;
        }
    }
    if (!(m_flags & AV_MODEL_AIM_CHANGED))
        return;
    if (aiming) {
        if (!m_model->IsAimRunning())
            m_model->StartAim(AIM_START_BLEND);
        if (m_flags & AV_MODEL_SKILL_AIM)
            m_model->SelectAimDefinition(AV_AIM_CONTROLLER, AV_AIM_DEFINITION_SKILL);
    } else if (m_model->IsAimRunning()) {
        // Aiming ends by switching to the empty definition rather than by a stop call.
        m_model->SelectAimDefinition(AV_AIM_CONTROLLER, AV_AIM_DEFINITION_NONE);
    }
    m_flags &= ~AV_MODEL_AIM_CHANGED;
}

void CAvCharModel::ToggleBoneDisplay(uint32_t bit) {
    // Only bits 9 to 11 may be toggled here, so other debug bits cannot be flipped by mistake. For
    // example, bit 9 flips 0x200.
    if (bit < 9 || bit > 11)
        return;
    m_debugFlags ^= 1u << bit;
    if (m_model)
        m_model->SetDebugDraw(m_debugFlags);
}

void CAvCharModel::SetFootIk(bool on) {
    m_footIk = on;
    if (m_model)
        m_model->SetFootIk(on);
}

void CAvCharModel::SetRayDisplay(bool on) {
    m_rayDisplay = on;
    if (m_model)
        m_model->SetRayDisplay(on);
}

void CAvCharModel::SetTerrainOrientation(bool on) {
    m_terrainOrientation = on;
    if (m_model)
        m_model->SetTerrainOrientation(on);
}

// Registers the three aim definitions under one controller. The tweak values are read at this
// moment, so later edits to joints or clamps need another call to reach a registry.
void CAvCharModel::RegisterAimDefinitions(IAvAimRegistry* registry) {
    const AvAimTweaks& tweaks = AvAimGetTweaks();
    AvAimDefinition definition = {};
    definition.controller = AV_AIM_CONTROLLER;
    definition.definition = AV_AIM_DEFINITION_SKILL;
    definition.jointCount = 3;
    for (uint32_t i = 0; i < 3; ++i) {
        definition.joints[i] = tweaks.joints[i];
        definition.weights[i] = tweaks.jointWeight[i];
        definition.smoothing[i] = tweaks.jointSmoothing[i];
        definition.clamps[i] = tweaks.jointClamp[i];
    }
    definition.horizontalClamp = tweaks.horizontalClamp;
    definition.verticalClamp = tweaks.verticalClamp;
    definition.pushPlane = tweaks.pushPlane;
    definition.maxTargetSpeed = tweaks.maxTargetSpeed;
    registry->RegisterAimDefinition(definition);

    // The wide definition reuses the filled structure and differs only in its id and horizontal
    // clamp, so it has to follow the first registration.
    definition.definition = AV_AIM_DEFINITION_WIDE;
    definition.horizontalClamp = tweaks.horizontalClampWide;
    registry->RegisterAimDefinition(definition);

    // A fresh structure with no joints, so that selecting it leaves nothing for the aim to turn.
    AvAimDefinition none = {};
    none.controller = AV_AIM_CONTROLLER;
    none.definition = AV_AIM_DEFINITION_NONE;
    registry->RegisterAimDefinition(none);
}

// Static callback for the model; context is the object given in SetupModel. Both outputs are
// written on a miss as well, so neither pointer may be null.
bool CAvCharModel::GroundQuery(void* context, const Vec3& from, const Vec3& to, bool requestFlag, Vec3* position,
                               Vec3* normal) {
    auto* self = static_cast<CAvCharModel*>(context);
    IAvCharModelHost* host = self->m_host;
    bool hit = false;
    // With requestFlag set, the ray is cast only for a resting agent; without it, resting does not
    // matter. In both cases the host must have ground.
    if (!(requestFlag && !host->IsAgentResting()) && host->HasGround())
        hit = host->CastGroundRay(from, to, position, normal);
    if (!hit) {
        *position = {0.0f, 0.0f, 0.0f};
        *normal = {0.0f, 0.0f, -1.0f};
    }
    return hit;
}

}  // namespace AgentView
