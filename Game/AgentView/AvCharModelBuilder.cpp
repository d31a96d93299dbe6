/*
 * Connects the character view's model interfaces to the engine's model runtime. The builder
 * creates a model from a species file or takes one from a composite, then wraps it with one
 * reference of its own; a copy gets no observer and stays out of the map scene. The wrapper
 * forwards placement, aim, foot placement and emblem calls, many of which do nothing until the
 * model is ready, and passes load and animation events back to the view. Plays hold a control id
 * instead of a pointer and look the control up on each use. Installing and removing the builder
 * switches one shared instance in and out.
 */
#include "Game/AgentView/AvCharModelBuilder.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimCompound.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelIk.h"
#include "Game/AgentView/AvEngineAnimControl.h"
#include "Game/AgentView/AvVisualizer.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Pref/Pref.h"

#include <cstring>

namespace AgentView {

namespace {

// Mode 1 of the runtime's ground probe asks for the feet.
constexpr uint32_t PROBE_MODE_FOOT = 1;
// The aim's debug sphere: radius, colour (ARGB) and rings.
constexpr float AIM_SPHERE_RADIUS = 4.0f;
constexpr uint32_t AIM_SPHERE_COLOR = 0xFF00FF00u;
constexpr uint32_t AIM_SPHERE_RINGS = 6;
// A request flag of the runtime: the play loops until replaced or stopped.
constexpr uint32_t MODEL_ANIM_REQUEST_LOOP = 4;

// A lower number is more urgent: the preferred (2) and flagged-agent (3) priorities become normal,
// while the default 10 and anything above it become low.
uint32_t CompositePriority(uint32_t priority) {
    return priority >= AV_MODEL_PRIORITY_DEFAULT ? Composite::COMPOSITE_PRIORITY_LOW
                                                 : Composite::COMPOSITE_PRIORITY_NORMAL;
}

uint32_t CompositeFlags(const AvModelCopy* copy) {
    return copy ? copy->flags : 0;
}

// The view's own model hears its model's events; a copy's does not.
CAvCharModel* ObserverOf(CAvCharacter* view, const AvModelCopy* copy) {
    return copy || !view ? nullptr : view->GetCharModel();
}

// The composite's model wrapped, or nothing (logged) when it has none.
AvModelBuild Wrap(Composite::IComposite* composite, CAvCharacter* view, const AvModelCopy* copy) {
    // The composite's reference passes in here: it goes on to the caller inside the build, or is
    // released when there is no model, so callers have nothing to clean up after an empty result.
    if (!composite)
        return {};
    NModel::CModel* model = composite->GetModel();
    if (!model) {
        LogPrintf(LOG_ERROR, "AgentView: the composite of agent %u has no model (model)",
                  view ? view->GetAgentId() : 0);
        composite->Release();
        return {};
    }
    // This reference belongs to the wrapper and is given back in CAvEngineModel::Release,
    // separately from the composite's own reference.
    model->AddRef();
    return {new CAvEngineModel(model, ObserverOf(view, copy), !copy), composite};
}

}  // namespace

//============================================================================
// Plays
//============================================================================

NModel::IAnimationControl* CAvEngineAnimation::Control() const {
    // Looked up by id on every call, so a play the runtime has already dropped gives null instead
    // of a stale pointer. Id 0 stands for no play.
    return m_control ? m_model->FindAnimationControl(m_control) : nullptr;
}

float CAvEngineAnimation::GetCurrentTime() {
    return AvWithAnimControl(Control(), 0.0f, [](auto* c) { return c->GetLocalClock(true); });
}

float CAvEngineAnimation::GetRemainingTime() {
    return AvWithAnimControl(Control(), 0.0f, [](auto* c) { return c->GetDurationLeft(); });
}

float CAvEngineAnimation::GetRate() {
    return AvWithAnimControl(Control(), 0.0f, [](auto* c) { return c->GetSpeed(); });
}

void CAvEngineAnimation::SetSpeed(float speed) {
    AvWithAnimControl(Control(), false, [speed](auto* c) {
        c->SetSpeed(speed);
        return true;
    });
}

void CAvEngineAnimation::FadeOut(float seconds) {
    AvWithAnimControl(Control(), false, [seconds](auto* c) {
        c->EaseOut(seconds, 0);
        return true;
    });
}

// True is handed in for a missing control, so a play the runtime has dropped counts as finished
// and PlayAnimation can sweep it out.
bool CAvEngineAnimation::IsFinished() {
    return AvWithAnimControl(Control(), true, [](auto* c) { return c->IsReleased() || c->IsComplete(); });
}

// The two control kinds keep their speed in different places. A null control fails both casts and
// ends at 0, as does a standard play without an animation.
float CAvEngineAnimation::GetMoveSpeed() {
    NModel::IAnimationControl* control = Control();
    if (auto* standard = dynamic_cast<NModel::CModelAnimControl*>(control))
        return standard->m_animation ? float{standard->m_animation->moveSpeed} : 0.0f;
    if (auto* compound = dynamic_cast<NModel::CModelAnimCompound*>(control))
        return compound->GetMoveSpeed();
    return 0.0f;
}

// Looks first for a time set on this play, then for the trigger stored in the animation. Where the
// set time lives depends on the control kind, mirroring SetMarkerTime.
bool CAvEngineAnimation::GetMarkerTime(uint32_t marker, float* seconds) {
    NModel::IAnimationControl* control = Control();
    if (auto* standard = dynamic_cast<NModel::CModelAnimControl*>(control)) {
        // A time set on the play, else the animation's own trigger.
        float time = 0.0f;
        bool fromEnd = false;
        // An event may be counted from the end: 0.5 on a play lasting 2.0 seconds is reported as
        // 1.5 from the start.
        if (standard->GetEvent(marker, &time, &fromEnd)) {
            *seconds = fromEnd ? standard->GetLocalDuration() - time : time;
            return true;
        }
        return NModel::ModelAnimationFindTrigger(standard->m_animation, marker, seconds);
    }
    // Reached for compound plays and for plays whose control is gone; a time kept here wins over
    // the compound's own trigger.
    auto found = m_markers.find(marker);
    if (found != m_markers.end()) {
        *seconds = found->second;
        return true;
    }
    auto* compound = dynamic_cast<NModel::CModelAnimCompound*>(control);
    return compound && NModel::ModelAnimationFindTrigger(compound->GetAnimationPart(), marker, seconds);
}

// When the control is already gone the cast fails too, so the time lands in m_markers and
// GetMarkerTime can still answer with it.
void CAvEngineAnimation::SetMarkerTime(uint32_t marker, float seconds) {
    // The play fires a marker it holds as an animation event; a compound
    // play holds none, its times stay here.
    if (auto* standard = dynamic_cast<NModel::CModelAnimControl*>(Control()))
        standard->SetEvent(marker, seconds, false);
    else
        m_markers[marker] = seconds;
}

//============================================================================
// The engine model
//============================================================================

CAvEngineModel::CAvEngineModel(NModel::CModel* model, CAvCharModel* observer, bool inWorld)
    : m_model(model), m_observer(observer), m_inWorld(inWorld) {
    // Registered only with an observer; Release tests the same condition, so the two calls stay
    // paired.
    if (m_observer)
        m_model->RegisterNotifier(this);
}

// Everything that refers to this object or uses the model goes before the model's reference is
// dropped, and the object deletes itself last. Plays handed out by PlayAnimation die here as well.
void CAvEngineModel::Release() {
    m_animations.clear();
    if (m_aimSphere)
        m_aimSphere->Release();
    m_aimSphere = nullptr;
    if (m_observer)
        m_model->UnregisterNotifier(this);
    // The runtime holds this object as the probe's context, and the model can outlive the wrapper
    // through other references, so the probe must be unhooked first.
    if (m_groundQuery)
        m_model->IKSetGroundProbe(nullptr, nullptr);
    m_model->Release();
    delete this;
}

// Appends to the caller's list without clearing it, and leaves out controls that are not active.
void CAvEngineModel::GetActiveAnimations(std::vector<AvActiveAnimation>* out) {
    TFArray<NModel::IAnimationControl*> controls;
    m_model->GetAnimationControls(&controls);
    for (NModel::IAnimationControl* control : controls)
        if (control && control->IsActive())
            out->push_back({control->GetId(), control->GetName(), control->GetWeight()});
}

// The returned play is owned by m_animations. A later call erases finished plays, so a caller must
// not keep using a pointer once its play has finished; growth of the list does not move the plays,
// since each is allocated separately.
IAvAnimInstance* CAvEngineModel::PlayAnimation(uint32_t layer, const AvAnimPlayRequest& request) {
    std::erase_if(m_animations, [](const std::unique_ptr<CAvEngineAnimation>& play) { return play->IsFinished(); });
    NModel::CModelAnimRequest play;
    // The low half of the token goes first, then the high half: 0x0000000200000001 is passed as 1
    // and 2.
    play.Set(static_cast<uint32_t>(request.token), static_cast<uint32_t>(request.token >> 32));
    play.flags = request.flags | (request.loop ? MODEL_ANIM_REQUEST_LOOP : 0u);
    play.easeIn = request.blendIn;
    play.easeOut = request.blendOut;
    // The runtime loops a play of no length; a held play runs to its end
    // once and stays there (a death lies on its last pose).
    if ((request.flags & AV_PLAY_FLAG_HOLD) && !request.loop)
        play.length = 0.0f;
    // A negative start means none was given: start -1 with startOffset 0.25 begins at 0.25, while
    // start 0 begins at 0 whatever the offset.
    play.offset = request.start >= 0.0f ? request.start : request.startOffset;
    // Declared outside the condition because the request keeps a pointer to it until the play call
    // below. An identity rotation leaves that pointer alone.
    Mat34 root;
    const Quat& q = request.rotation;
    if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f) {
        MathMat34FromQuat(&root, q);
        play.rootTransform = &root;
    }
    uint32_t id = 0;
    m_model->PlayAnimationGetId(layer, &play, &id);
    if (!id)
        return nullptr;
    m_animations.push_back(std::make_unique<CAvEngineAnimation>(m_model, id));
    return m_animations.back().get();
}

void CAvEngineModel::ResetLayer(uint32_t layer, uint64_t blendToken) {
    // The runtime has no blend by token: the layer's plays end at once.
    (void)blendToken;
    m_model->EaseOutLayer(layer, 0.0f, 0);
}

void CAvEngineModel::GetProperties(std::vector<AvModelProperty>* out) {
    std::vector<NModel::ModelProperty> properties;
    m_model->GetProperties(&properties);
    for (const NModel::ModelProperty& property : properties)
        out->push_back({property.key, property.type, property.value});
}

bool CAvEngineModel::IsLoaded() {
    return m_model->IsReady();
}

void CAvEngineModel::Enable() {
    m_model->SetVisible(true);
    JoinMapScene();
}

// Does nothing for a model that already has a scene. Without a map or a scene it simply returns,
// and because Enable and SetPlacement both come through here, a model made before the map joins on
// a later call.
void AvModelJoinMapScene(NModel::CModel* model) {
    if (model->GetSharedRenderObject())
        return;
    NMap::CMap* map = MapThunkGetMap();
    if (CIGrScene* scene = map ? map->GetScene() : nullptr)
        model->SetSharedRenderObject(scene);
}

void CAvEngineModel::JoinMapScene() {
    if (m_inWorld)
        AvModelJoinMapScene(m_model);
}

void CAvEngineModel::SetPlacement(const AvPlacement& placement, float scale) {
    // Negative keeps the model's present scale, and a result that is not positive becomes 1: -1 on
    // a model at 1.2 stays 1.2, and 0 gives 1. This keeps the transform from collapsing to
    // nothing.
    const float s = scale < 0.0f ? m_model->GetScale() : scale;
    Mat34 transform;
    MathMat34FromQuatScaleTranslation(&transform, s > 0.0f ? s : 1.0f, placement.position, placement.rotation);
    m_model->SetTransform(&transform);
    JoinMapScene();
}

// While the model is loading the answer is -1 as well, so -1 means a missing bone only once the
// model is ready.
int32_t CAvEngineModel::GetBoneIndex(uint64_t token) {
    return m_model->IsReady() ? m_model->GetBoneIndex(token) : -1;
}

Vec3 CAvEngineModel::GetBonePosition(int32_t index) {
    // The sign is tested before the cast, so the -1 from GetBoneIndex ends in the unset vector and
    // never becomes a huge unsigned index.
    if (index < 0 || static_cast<uint32_t>(index) >= m_model->GetBoneCount())
        return AvUnsetVector();
    return m_model->GetWorldBonePosition(index);
}

// What this drives is the level of detail for the camera position; no bones are posed here.
void CAvEngineModel::UpdatePose(const Vec3& cameraPosition, float weight) {
    m_model->UpdateLod(cameraPosition, weight);
}

float CAvEngineModel::GetAimHeight() {
    return m_model->IsReady() ? m_model->AimIKGetEyeHeight() : 0.0f;
}

// A target given before the model is ready is dropped, not stored, so it has to be set again after
// loading.
void CAvEngineModel::SetAimTarget(const Vec3& target) {
    if (m_model->IsReady())
        m_model->AimIKSetTargetPoint(target);
}

bool CAvEngineModel::IsAimRunning() {
    return m_model->IsReady() && m_model->AimIKIsEnabled();
}

void CAvEngineModel::StartAim(float blendTime) {
    if (m_model->IsReady())
        m_model->AimIKEnable(true, blendTime, false);
}

void CAvEngineModel::SelectAimDefinition(uint32_t controller, uint32_t definition) {
    // The runtime has one aim controller a model: the definition is its preset.
    (void)controller;
    if (!m_model->IsReady())
        return;
    // The aim component has to exist before a preset can be set on it. The definition number is
    // the key under which CAimRegistry registered the preset.
    m_model->EnsureIkComponent();
    m_model->AimIKSetPreset(definition);
}

// Shares one suspend switch with SetFootIk, so whichever is called last decides. Both leave a
// model without enabled foot placement untouched.
void CAvEngineModel::SetOnGround(bool onGround) {
    if (m_model->IsReady() && m_model->FootIKIsEnabled())
        m_model->FootIKSuspend(!onGround);
}

void CAvEngineModel::SetGroundQuery(AvGroundQueryFn query, void* context) {
    m_groundQuery = query;
    m_groundContext = context;
    // The runtime receives the static GroundProbe with this object as context; the caller's own
    // query and context stay in the members, where GroundProbe finds them.
    m_model->IKSetGroundProbe(query ? &CAvEngineModel::GroundProbe : nullptr, query ? this : nullptr);
}

int CAvEngineModel::GroundProbe(const Vec3& from, const Vec3& to, Vec3* hitPosition, Vec3* hitNormal, uint32_t mode,
                                void* context) {
    auto* self = static_cast<CAvEngineModel*>(context);
    if (!self || !self->m_groundQuery)
        return 0;
    // Turns the runtime's mode into the query's request flag, true for mode 1 alone, and the
    // query's bool into the 1 or 0 the runtime expects.
    return self->m_groundQuery(self->m_groundContext, from, to, mode == PROBE_MODE_FOOT, hitPosition, hitNormal) ? 1
                                                                                                             : 0;
}

void CAvEngineModel::ApplyEmblem(const uint8_t guild[16]) {
    // Applied again only when the guild changed or the model has become
    // ready since: the same textures again change nothing.
    const bool ready = m_model->IsReady();
    // An emblem applied during loading is applied once more when the model is ready, even for the
    // same guild, because the remembered ready state then differs.
    if (m_emblemApplied && m_emblemAppliedReady == ready && memcmp(m_emblem, guild, sizeof(m_emblem)) == 0)
        return;
    memcpy(m_emblem, guild, sizeof(m_emblem));
    m_emblemApplied = true;
    m_emblemAppliedReady = ready;
    EmblemApplyToModel(m_emblem, m_model);
}

void CAvEngineModel::ShowAimPoint(const Vec3* point) {
    if (!point) {
        if (m_aimSphere)
            m_aimSphere->SetVisible(false);
        return;
    }
    // The sphere is created on first use and afterwards only hidden or redrawn. If creation fails
    // nothing is shown, and the next call tries again.
    if (!m_aimSphere && !(m_aimSphere = GrDebugModelCreate()))
        return;
    m_aimSphere->Clear();
    m_aimSphere->AddWireSphere(*point, AIM_SPHERE_RADIUS, AIM_SPHERE_COLOR, AIM_SPHERE_RINGS);
    m_aimSphere->Commit();
    m_aimSphere->SetVisible(true);
    // Drawn in the character model's scene, following it to another.
    if (CIGrModel* drawn = m_aimSphere->GetModel())
        GrModelSetScene(drawn, m_model->GetSharedRenderObject());
}

void CAvEngineModel::SetDebugDraw(uint32_t flags) {
    m_model->SetDebugVis(flags);
}

void CAvEngineModel::SetFootIk(bool on) {
    if (m_model->IsReady() && m_model->FootIKIsEnabled())
        m_model->FootIKSuspend(!on);
}

void CAvEngineModel::SetTerrainOrientation(bool on) {
    if (m_model->IsReady())
        m_model->TerrainOrientEnable(on);
}

void CAvEngineModel::OnModelLoaded(NModel::IModel* model) {
    if (m_observer && model == m_model)
        m_observer->OnModelLoaded();
}

void CAvEngineModel::OnModelDestroyed(NModel::IModel* model) {
    // Never while this holds its reference.
    (void)model;
}

void CAvEngineModel::OnAnimationEvent(NModel::IModel* model, uint64_t token) {
    if (m_observer && model == m_model)
        m_observer->OnAnimationEvent(token);
}

//============================================================================
// The builder
//============================================================================

AvModelBuild CAvCharModelBuilder::CreateSpeciesModel(CAvCharacter* view, const wchar* path, uint32_t priority,
                                                     const AvModelCopy* copy) {
    // The runtime loads every model in request order: the priority only
    // orders composites.
    (void)priority;
    const Content::CSpeciesDef* species = view ? view->GetSpeciesDef() : nullptr;
    const uint64_t permutation = species ? species->GetPermutation() : 0;
    // Only a copy can ask to load without levels of detail; the view's own model always loads with
    // no flags.
    const uint32_t flags =
        copy && (copy->flags & Composite::COMPOSITE_FLAG_MODEL_8) ? NModel::MODEL_LOAD_NO_LOD : 0;
    // The trace push and pop must stay paired around the load, which is why the null check waits
    // until after the pop.
    ModelFileTracePush(__FILE__, __LINE__);
    NModel::CModel* model = ModelCreate(path ? path : AV_CHAR_DEFAULT_MODEL_PATH, flags, permutation, nullptr,
                                        AV_CHAR_MODEL_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ModelFileTracePop();
    if (!model)
        return {};
    // The reference from ModelCreate passes straight to the wrapper, so there is no AddRef here,
    // unlike in Wrap.
    return {new CAvEngineModel(model, ObserverOf(view, copy), !copy), nullptr};
}

AvModelBuild CAvCharModelBuilder::CreateSpeciesComposite(CAvCharacter* view, const uint64_t data[3],
                                                         uint32_t priority, const AvModelCopy* copy) {
    Composite::IComposite* composite = CompositeContext()->CreateCompositeFromTokens(
        data[0], data[1], data[2], CompositeFlags(copy), CompositePriority(priority));
    return Wrap(composite, view, copy);
}

AvModelBuild CAvCharModelBuilder::CreatePlayerComposite(CAvCharacter* view, uint32_t priority,
                                                        const AvModelCopy* copy) {
    CharClient::CCharacter* character = view ? view->GetClientCharacter() : nullptr;
    if (!character || !(character->IsPlayer() || character->IsMonsterPlayerClone())) {
        LogPrintf(LOG_ERROR,
                  "AgentView: agent %u is built as a player but is none "
                  "(character->IsPlayer() || character->IsMonsterPlayerClone())",
                  view ? view->GetAgentId() : 0);
        return {};
    }
    // A character was found, so the view cannot be null from here on.
    const CharClient::CCoreStats* stats = character->GetCoreStats();
    if (!stats) {
        LogPrintf(LOG_ERROR, "AgentView: player agent %u has no core stats to build its model from",
                  view->GetAgentId());
        return {};
    }
    Composite::CompositeAppearanceData appearance;
    ConstCharExpandAppearance(stats->GetAppearanceData(), &appearance);
    Composite::IComposite* composite = CompositeContext()->CreateCharacterComposite(
        appearance, CompositeFlags(copy), CompositePriority(priority));
    return Wrap(composite, view, copy);
}

// Wraps the model of a composite the caller already holds. It takes a reference to the model only
// and leaves the composite's reference alone; a composite without a model gives null, with nothing
// logged.
IAvModel* CAvCharModelBuilder::AdoptCompositeModel(CAvCharacter* view, Composite::IComposite* composite) {
    NModel::CModel* model = composite ? composite->GetModel() : nullptr;
    if (!model)
        return nullptr;
    model->AddRef();
    return new CAvEngineModel(model, ObserverOf(view, nullptr), true);
}

namespace {

// The aim definitions become presets of the model runtime's aim.
class CAimRegistry final : public IAvAimRegistry {
public:
    void RegisterAimDefinition(const AvAimDefinition& definition) override {
        // The definitions' clamps are degrees; the runtime turns in radians.
        constexpr float RADIANS_PER_DEGREE = 3.14159265f / 180.0f;
        // The preset refers to this array and to the definition's arrays, so all of them must live
        // until the register call returns. A 30 degree clamp becomes about 0.524 radians.
        float clamps[3];
        for (uint32_t i = 0; i < 3; ++i)
            clamps[i] = definition.clamps[i] * RADIANS_PER_DEGREE;
        NModel::ModelIKPresetDesc preset = {};
        // Keyed by the definition number alone; the controller number is not passed on, matching
        // SelectAimDefinition, which ignores it.
        preset.key = definition.definition;
        preset.coneAngle = definition.horizontalClamp * RADIANS_PER_DEGREE;
        preset.pitchLimit = definition.verticalClamp * RADIANS_PER_DEGREE;
        // The runtime takes this distance with its sign turned: a push plane of 1968.5 is passed
        // as -1968.5.
        preset.negatedNearDistance = -definition.pushPlane;
        preset.maxTargetSpeed = definition.maxTargetSpeed;
        preset.limits = clamps;
        preset.weights = definition.weights;
        preset.blends = definition.smoothing;
        // A definition with joints aims; the empty one turns the aim off.
        preset.flags = definition.jointCount ? 1u : 0u;
        NModel::ModelIKRegisterPreset(definition.jointCount, definition.joints, preset);
    }
};

CAvCharModelBuilder s_builder;

}  // namespace

// Tests m_preferencesRead first, so the preference is not queried before AvCharInstallEngineModels
// or after AvCharRemoveEngineModels.
bool CAvCharModelBuilder::IsPreferHigherPriority() {
    return m_preferencesRead && PrefGetFlag(PREF_FLAG_COMPOSITE_HIGH_RES) != 0;
}

CAvCharModelBuilder* AvCharEngineModelBuilder() {
    return &s_builder;
}

void AvCharRegisterEngineAims() {
    CAimRegistry registry;
    CAvCharModel::RegisterAimDefinitions(&registry);
}

void AvCharInstallEngineModels() {
    // Preferences are switched on before the builder is published, so whoever picks it up gets the
    // real setting from the first build.
    s_builder.SetPreferencesRead(true);
    AvCharSetModelBuilder(&s_builder);
}

void AvCharRemoveEngineModels() {
    // Clears the slot only while it still holds this builder; one that another caller has
    // installed since stays in place.
    if (AvCharGetModelBuilder() == &s_builder)
        AvCharSetModelBuilder(nullptr);
    s_builder.SetPreferencesRead(false);
}

}  // namespace AgentView
