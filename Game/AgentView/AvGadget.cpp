/*
 * Presents gadgets and their attack targets: it picks a view class by gadget type, enters the view
 * in the manager's table and keeps a model in step with the gadget. Create constructs the view and
 * then calls Initialize, which registers it, subscribes to gadget and effect notices and asks for
 * a model. Advance then runs once per frame: it checks the model, does the work of the gadget's
 * kind, handles the end of loading, and updates placement, fade and selection ring. Notices
 * between frames start animations and effects. Models, content lookups, placement and ray casts go
 * through one replaceable host shared by these views.
 */
#include "Game/AgentView/AvGadget.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentObjects.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Game/AgentView/AvChar.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvUtil.h"

#include <cmath>

namespace AgentView {

namespace {

// Indexed by damage type. Types 1 and 5 to 8 share the physical effect, and a new type needs its
// own row here, or its entry would be null.
const wchar* const s_hitNames[AV_GADGET_DAMAGE_TYPES] = {
    u"Vlm.Common.Effect.Common Prop Choking HitT",   u"Vlm.Common.Effect.Common Prop Physical HitT",
    u"Vlm.Common.Effect.Common Prop Fire HitT",      u"Vlm.Common.Effect.Common Prop Ice HitT",
    u"Vlm.Common.Effect.Common Prop Lightning HitT", u"Vlm.Common.Effect.Common Prop Physical HitT",
    u"Vlm.Common.Effect.Common Prop Physical HitT",  u"Vlm.Common.Effect.Common Prop Physical HitT",
    u"Vlm.Common.Effect.Common Prop Physical HitT",
};
constexpr const wchar* SPAWN_EFFECT = u"Vlm.Common.Effect.Common Spawn";
constexpr uint32_t REQUEST_FLAGS_PLAY = 0xC;
constexpr uint32_t REQUEST_FLAGS_SPAWN = 0x14;

// Used whenever no other host is installed, so s_host is not null at any time.
IAvGadgetHost s_builtInHost;
IAvGadgetHost* s_host = &s_builtInHost;

bool IsFiniteVec(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Writes hit and normal only when it returns true. A missing collision scene counts as a miss, so
// callers need just one fallback path.
bool AvCastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal) {
    ICollideScene* scene = MapCollideScene();
    CollideRayHit result{};
    if (!scene || !scene->RayCast(from, to, mask, &result))
        return false;
    *hit = result.hitPosition;
    *normal = result.normal;
    return true;
}

// The range check belongs here because the index comes from outside. A type past the table gives
// null and not a read beyond it.
const wchar* AvGadgetHitEffectName(uint32_t damageType) {
    return damageType < AV_GADGET_DAMAGE_TYPES ? s_hitNames[damageType] : nullptr;
}

CAvCharEffect* IAvGadgetHost::GetCharacterEffects(Agent::IAgent* agent) {
    CAvCharacter* view = AvCharViewFromAgent(agent);
    return view ? view->GetEffects() : nullptr;
}

NModel::IModel* IAvGadgetHost::GetCharacterModel(Agent::IAgent* agent) {
    CAvCharacter* view = AvCharViewFromAgent(agent);
    return view ? view->GetModel() : nullptr;
}

// Fills the outputs with the origin and no rotation first, then with the agent's values, and
// judges them last. A failed call can therefore leave the refused position and angles in the
// outputs, which is what the caller's log prints.
bool IAvGadgetHost::GetAgentPlacement(Agent::IAgent* agent, AvPlacement* out, Vec3* angles) {
    *out = AvPlacement{Vec3{0.0f, 0.0f, 0.0f}, Quat{0.0f, 0.0f, 0.0f, 1.0f}};
    *angles = Vec3{0.0f, 0.0f, 0.0f};
    if (!agent)
        return false;
    Point3f position{};
    agent->GetPosition(&position);
    out->position = Vec3{position.x, position.y, position.z};
    // A static object has three angles, while other agents have just a facing about the z axis, so
    // x and y stay 0 for them.
    if (Agent::IAgentStatic* statik = agent->AsStatic())
        statik->GetRotation(angles);
    else
        angles->z = agent->GetFacingAngle();
    // The matrix is built only to test the values and is then dropped. Angles that give no valid
    // transform make the call fail before a quaternion is derived from them.
    Mat34 transform{};
    if (!IsFiniteVec(out->position) || !TransformFromAngles(&transform, out->position, *angles))
        return false;
    MathQuatFromEuler(&out->rotation, *angles);
    return true;
}

IAvGadgetHost* AvGadgetHost() {
    return s_host;
}

// Both outputs are cleared before anything can fail. The token stays 0 here, and success means
// that a static agent supplied its collision file's path.
bool AvGadgetModelSource(GadgetClient::IGadget* gadget, wchar path[FILE_ID_PATH_CHARS], uint64_t* token) {
    path[0] = 0;
    *token = 0;
    Agent::IAgent* agent = gadget ? gadget->GetAgent() : nullptr;
    Agent::IAgentStatic* statik = agent ? agent->AsStatic() : nullptr;
    return statik && statik->GetCollisionFile(path);
}

// Null puts the built-in host back.
void AvSetGadgetHost(IAvGadgetHost* host) {
    s_host = host ? host : &s_builtInHost;
}

//============================================================================
// Life cycle
//============================================================================

CAvGadget* CAvGadget::Create(GadgetClient::IGadget* gadget) {
    // This test has to come before the switch, because the view's constructor reads the agent
    // through the gadget without checking either.
    if (!gadget || !gadget->GetAgent()) {
        LogPrintf(LOG_ERROR, u"AgentView: a gadget without an agent gets no view.");
        return nullptr;
    }
    CAvGadget* view = nullptr;
    switch (gadget->GetType()) {
        case GadgetClient::GADGET_TYPE_METER:
            view = new CAvGadgetMeter(gadget);
            break;
        case GadgetClient::GADGET_TYPE_TURRET:
            view = new CAvGadgetTurret(gadget);
            break;
        case GadgetClient::GADGET_TYPE_CAPTURE_POINT:
            view = new CAvGadgetCapturePoint(gadget);
            break;
        case GadgetClient::GADGET_TYPE_PROP_BOSS:
            view = new CAvGadgetPropBoss(gadget);
            break;
        case GadgetClient::GADGET_TYPE_CONTAINER:
            view = new CAvGadgetContainer(gadget);
            break;
        case GadgetClient::GADGET_TYPE_RESOURCE_NODE:
            view = new CAvGadgetResourceNode(gadget);
            break;
        default:
            view = new CAvGadget(gadget);
            break;
    }
    // Called after construction and not from the constructor, because it is virtual: inside the
    // base constructor the meter's and container's versions would not run.
    view->Initialize();
    return view;
}

// Takes the agent and its id once, so both remain at hand after the gadget itself has gone.
CAvGadget::CAvGadget(GadgetClient::IGadget* gadget)
    : m_agent(gadget->GetAgent()), m_gadget(gadget), m_agentId(gadget->GetAgent()->GetAgentId()) {
    m_fade.m_smoothTime = 1.0f;
}

CAvGadget::~CAvGadget() {
    // The flag is false when Initialize turned the view away or when OnGadgetDestroyed has already
    // detached it. In the second case the gadget may no longer exist, and in the first the table
    // slot belongs to another view.
    if (m_registered) {
        m_gadget->RemoveNotify(this);
        AvContextGet()->GetManager()->Unregister(this);
    }
    EffectClientContext()->RemoveNotify(this);
    // The effects hosted by this view go before the model they are attached to.
    EffectClientContext()->DestroyEffectsOfHost(this);
    ReleaseModel();
    ClearRefs();
}

void CAvGadget::Initialize() {
    ASSERTMSG(!m_registered, "!m_registered");
    // One agent id has one view. A view turned away here gets no notices and no model, and its
    // destructor leaves the table alone.
    if (AvContextGet()->GetManager()->Get(m_agentId)) {
        LogPrintf(LOG_ERROR, u"AgentView: agent %u already has a view; the gadget gets none.", m_agentId);
        return;
    }
    AvContextGet()->GetManager()->Register(this);
    m_gadget->AddNotify(this);
    EffectClientContext()->AddNotify(this);
    m_registered = true;
    CreateModel();
    // This fade serves the fade-out only, so it starts at rest on 1. A model the view loads itself
    // is hidden separately, by the fade of 0 that CreateModel gives it.
    m_fade.m_value = 1.0f;
    m_fade.m_target = 1.0f;
    m_fade.m_velocity = 0.0f;
    if (m_model)
        m_model->ApplyEmblem(m_gadget->GetGuildGuid());
}

// Makes the links that point at this view read null, then forgets the chain, so that holders of a
// link do not reach a deleted object.
void CAvGadget::ClearRefs() {
    TRef<IAvAgent>::ClearChain(m_refChain);
    m_refChain = nullptr;
}

void CAvGadget::ReleaseModel() {
    if (!m_model)
        return;
    // The ring's outline leaves the model with it.
    if (NModel::IModel* engineModel = m_model->GetEngineModel())
        m_selection.RemoveOutline(&engineModel, 1);
    // The selection must forget what it has applied, and m_loaded goes back to false, because a
    // prop's view can receive a new model later and has to go through the loading step again.
    m_selection.ResetApplied();
    m_model->Release();
    m_model = nullptr;
    m_loaded = false;
}

//============================================================================
// The model
//============================================================================

void CAvGadget::CreateModel() {
    // There are two sources. A prop's model belongs to the map and is looked up by prop id; other
    // gadgets load one of their own.
    if (m_model)
        return;
    IAvGadgetHost* host = AvGadgetHost();
    if (m_gadget->IsProp()) {
        m_model = host->GetPropModel(m_gadget->GetPropId());
        if (!m_model)
            return;  // tried again next frame
        OnModelCreated();
        // A prop starts its animation at once, since OnModelLoaded leaves props out.
        PlayStateAnimation();
        return;
    }
    m_model = host->LoadModel(m_gadget);
    if (!m_model)
        return;
    OnModelCreated();
    // Hidden until OnModelLoaded raises the fade, so that a half-loaded model is not seen. It is
    // placed right away and need not wait for the next frame.
    m_model->SetFade(0.0f);
    UpdateTransform();
}

// Run at the start of each frame. For a prop it follows the map: a missing model is looked up
// again, and a model the map no longer has is dropped. After a drop the next frame starts looking
// once more.
void CAvGadget::KeepModel() {
    if (!m_gadget->IsProp()) {
        if (m_model)
            m_model->ApplyEmblem(m_gadget->GetGuildGuid());
        return;
    }
    IAvGadgetHost* host = AvGadgetHost();
    if (!m_model) {
        CreateModel();
    } else if (!host->HasPropModel(m_gadget->GetPropId(), m_model)) {
        // The map's prop went: so do the model and the effects on it.
        EffectClientContext()->DestroyEffectsOfHost(this);
        ReleaseModel();
    }
    if (m_model)
        m_model->ApplyEmblem(m_gadget->GetGuildGuid());
}

void CAvGadget::OnModelLoaded() {
    if (!m_model || m_gadget->IsProp())
        return;
    // A gadget in its spawn state tries the model's spawn animation. If that cannot be played,
    // ShowSpawn reveals the model with an effect instead. In other states the state's animation
    // starts before the model is made visible.
    if (m_gadget->GetSequence() == AV_GADGET_STATE_SPAWN) {
        if (m_model->PlayAnimation(AV_GADGET_ANIM_SPAWN, REQUEST_FLAGS_SPAWN, 0.0f))
            m_model->SetFade(1.0f);
        else
            ShowSpawn();
        return;
    }
    PlayStateAnimation();
    m_model->SetFade(1.0f);
}

void CAvGadget::PlayStateAnimation() {
    PlayAnimation(m_gadget->GetSequence(), static_cast<float>(m_gadget->GetAnimTimeMs() / 1000));
}

// The order counts. KeepModel runs first because the model may come or go, and UpdateKind runs
// even without a model, since some kinds have effects or bands of their own to keep up.
void CAvGadget::Advance(float dt, const Vec3& cameraPosition) {
    (void)cameraPosition;
    // UpdateTransform takes no time step, so the turret's version reads it from here to limit its
    // turn.
    m_frameDt = dt;
    KeepModel();
    UpdateKind(dt);
    if (!m_model)
        return;
    // The flag makes this step happen once for each model. ReleaseModel resets it.
    if (!m_loaded && m_model->IsLoaded()) {
        m_loaded = true;
        OnModelLoaded();
        if (m_model && m_model->HasController()) {
            // The controller's two values come from properties of the model, or from the defaults
            // where the model does not define them.
            m_model->SetControllerToken(AV_GADGET_VALUE_A,
                                        m_model->GetPropertyToken(AV_GADGET_VALUE_A, AV_GADGET_VALUE_A_DEFAULT));
            m_model->SetControllerToken(AV_GADGET_VALUE_B,
                                        m_model->GetPropertyToken(AV_GADGET_VALUE_B, AV_GADGET_VALUE_B_DEFAULT));
        }
    }
    if (!m_model)
        return;
    UpdateTransform();
    // A negative delay means that no fade-out is pending. The step is cut to whole milliseconds,
    // so a frame of 0.0166 s takes off 16. When the count reaches 0 or less, it returns to -1 and
    // the fade target drops to 0.
    if (m_fadeOutDelayMs >= 0) {
        m_fadeOutDelayMs -= static_cast<int32_t>(dt * 1000.0f);
        if (m_fadeOutDelayMs <= 0) {
            m_fadeOutDelayMs = -1;
            m_fade.m_target = 0.0f;
        }
    }
    // The exact comparison works because the target is assigned just two constants here, 1 and 0.
    // SetFade is virtual, so a container can hold the change back.
    if (m_fade.m_target == 0.0f) {
        m_fade.Update(dt);
        SetFade(m_fade.m_value);
    }
    // The ring is updated with the engine model if there is one, and otherwise with a count of 0,
    // so that a null model is not taken for an entry.
    if (AvGadgetHost()->PrefFlag(AV_GADGET_PREF_SELECTION_RING)) {
        NModel::IModel* engineModel = m_model->GetEngineModel();
        Vec3 position{};
        GetPosition(&position);
        m_selection.Update(m_agent, position, &engineModel, engineModel ? 1 : 0);
    }
}

// Does nothing while the host reports no change. A placement that fails its check leaves the model
// where it last stood.
void CAvGadget::UpdateTransform() {
    if (!m_model || !AvGadgetHost()->HasTransformChanged(m_agent))
        return;
    AvPlacement placement{};
    Vec3 angles{};
    if (!GetAgentPlacement(&placement, &angles))
        return;
    // A prop keeps the scale the map gave its model.
    const float scale = m_gadget->IsProp() ? m_model->GetMatrixScale() : AvGadgetHost()->GetAgentScale(m_agent);
    m_model->SetTransform(placement, scale);
}

void CAvGadget::ShowSpawn() {
    if (!m_model)
        return;
    // Raised before the effect is looked up, so the gadget becomes visible even if the content
    // lacks the effect.
    m_model->SetFade(1.0f);
    const Content::CEffectDef* definition = AvGadgetHost()->FindEffectDef(SPAWN_EFFECT);
    if (!definition) {
        LogPrintf(LOG_ERROR, u"AgentView: the content has no effect \"%s\".", SPAWN_EFFECT);
        return;
    }
    if (EffectClient::IEffect* effect = EffectClientContext()->CreateEffect(definition, 0, false, false, nullptr))
        effect->SetHost(this, m_model->GetEngineModel(), nullptr, 0, false, false);
}

// Subclasses replace this to filter or redirect requests. OnAnimationPlayed is called after the
// model has been told, which is how the meter learns what is running.
void CAvGadget::PlayAnimation(uint64_t token, float startTime) {
    if (!m_model)
        return;
    m_model->PlayAnimation(token, REQUEST_FLAGS_PLAY, startTime);
    OnAnimationPlayed(token);
}

void CAvGadget::SetFade(float value) {
    if (m_model)
        m_model->SetFade(value);
}

// Gives the unset vector when there is no loaded model, when the bone is missing and when the bone
// reports exactly the origin. Callers test for it with AvIsUnset and fall back to another
// position.
Vec3 CAvGadget::GetBonePosition(uint64_t token) {
    Vec3 position{};
    if (!m_model || !m_loaded || !m_model->GetBonePosition(token, &position))
        return AvUnsetVector();
    if (position.x == 0.0f && position.y == 0.0f && position.z == 0.0f)
        return AvUnsetVector();
    return position;
}

Vec3 CAvGadget::GetGadgetAttachmentPoint(uint32_t token, uint32_t flags) {
    (void)flags;
    return GetBonePosition(token);
}

//============================================================================
// Positions
//============================================================================

const wchar* CAvGadget::GetName() {
    return m_gadget->GetName(m_name);
}

Vec3& CAvGadget::GetPosition(Vec3* out) {
    return m_gadget->GetPosition(*out);
}

float CAvGadget::GetHeight() {
    return m_agent->GetHeight();
}

// Uses the overhead bone when the model has one and otherwise the gadget's own position, which
// also covers the time before the model is loaded.
Vec3& CAvGadget::GetOverheadPosition(Vec3* out) {
    const Vec3 bone = GetBonePosition(AV_GADGET_BONE_OVERHEAD);
    if (!AvIsUnset(bone))
        return *out = bone;
    return GetPosition(out);
}

Vec3& CAvGadget::GetDirection(Vec3* out) {
    const float facing = GetFacing();
    // The facing is an angle in the x-y plane: 0 gives (1, 0, 0) and a quarter turn gives (0, 1,
    // 0).
    return *out = Vec3{std::cos(facing), std::sin(facing), 0.0f};
}

float CAvGadget::GetFacing() {
    AvPlacement placement{};
    Vec3 angles{};
    // Asks the host directly and not through this class's GetAgentPlacement, so a bad placement
    // gives 0 here without a log line.
    if (!AvGadgetHost()->GetAgentPlacement(m_agent, &placement, &angles))
        return 0.0f;
    return angles.z;
}

bool CAvGadget::GetAgentPlacement(AvPlacement* out, Vec3* angles) {
    if (AvGadgetHost()->GetAgentPlacement(m_agent, out, angles))
        return true;
    // The placement is the server's: a bad matrix is logged, never fatal.
    LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, u"Gadget has invalid matrix: p(%f, %f, %f) e(%f, %f, %f)",
                out->position.x, out->position.y, out->position.z, angles->x, angles->y, angles->z);
    return false;
}

// Fills in a complete placement in any case: if the agent's is refused, the gadget's position is
// used with no rotation.
void CAvGadget::GetPlacement(AvPlacement* out) {
    Vec3 angles{};
    if (!GetAgentPlacement(out, &angles)) {
        Vec3 position{};
        out->position = GetPosition(&position);
        out->rotation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
    }
}

//============================================================================
// The gadget's notifications
//============================================================================

void CAvGadget::OnGadgetUpdated(GadgetClient::IGadget* gadget) {
    if (gadget != m_gadget)
        return;
    // An update restarts the state's animation from its beginning, whereas PlayStateAnimation
    // joins it at the gadget's animation time.
    PlayAnimation(m_gadget->GetSequence(), 0.0f);
}

void CAvGadget::OnGadgetAnimLoopBreak(GadgetClient::IGadget* gadget) {
    if (gadget == m_gadget && m_model)
        m_model->StopAnimations();
}

void CAvGadget::OnGadgetBeginDestroy(GadgetClient::IGadget* gadget) {
    // A second notice neither restarts a running delay nor begins another once the fade-out is
    // under way.
    if (gadget == m_gadget && m_fadeOutDelayMs < 0 && m_fade.m_target != 0.0f)
        m_fadeOutDelayMs = AV_GADGET_FADE_OUT_DELAY_MS;
}

// Works in four stages: effects on the attacker, the skill's effects on the gadget, a default
// effect if the skill lists none, and finally the hit values for the model's controller. The first
// stage needs no gadget model; the others do.
void CAvGadget::OnGadgetDamage(GadgetClient::IGadget* gadget, float damage, const Content::IContentDef* skillDef,
                               Agent::IAgent* sourceAgent, uint8_t damageType, uint8_t damageFlags,
                               uint8_t weaponType) {
    (void)damage, (void)weaponType;
    if (gadget != m_gadget)
        return;
    // Checked before anything is played, so an unknown type also suppresses the attacker's
    // effects.
    if (damageType >= AV_GADGET_DAMAGE_TYPES) {
        LogPrintf(LOG_ERROR, u"AgentView: gadget %u hit with damage type %u, beyond the %u known.", m_agentId,
                  damageType, AV_GADGET_DAMAGE_TYPES);
        return;
    }
    IAvGadgetHost* host = AvGadgetHost();
    std::vector<AvEffectListEntry> entries;
    // Without a skill there is no list to read, so the host is not asked for the attacker's
    // effects.
    if (CAvCharEffect* attacker = skillDef ? host->GetCharacterEffects(sourceAgent) : nullptr) {
        host->GetSkillEffects(skillDef, AV_GADGET_EFFECT_LIST_ATTACKER, &entries);
        for (const AvEffectListEntry& entry : entries)
            attacker->StartListEffect(entry, AV_GADGET_EFFECT_LIST_ATTACKER, sourceAgent);
        // The same list is used again for the gadget. Emptying it keeps the attacker's entries
        // from being started a second time here and from hiding that the skill has no hit effects.
        entries.clear();
    }
    if (!m_model)
        return;
    // Bit 0 marks a critical hit and selects the list. Flags of 17, for example, give critical 1,
    // FLAG1 0 and FLAG4 1 in the controller values below.
    const bool critical = (damageFlags & 1) != 0;
    if (skillDef)
        host->GetSkillEffects(skillDef, critical ? AV_GADGET_EFFECT_LIST_CRITICAL : AV_GADGET_EFFECT_LIST_HIT,
                              &entries);
    EffectClient::IContext* effects = EffectClientContext();
    // Stays unset when the attacker is unknown, and PlaceEffect then falls back to another
    // direction.
    Vec3 sourcePosition = AvUnsetVector();
    if (sourceAgent) {
        Point3f p{};
        sourceAgent->GetPosition(&p);
        sourcePosition = Vec3{p.x, p.y, p.z};
    }
    Vec3 position{};
    GetPosition(&position);
    NModel::IModel* model = m_model->GetEngineModel();
    for (const AvEffectListEntry& entry : entries) {
        if (!entry.definition)
            continue;
        EffectClient::IEffect* effect = effects->CreateEffect(entry.definition, 0, true, false, sourceAgent);
        if (!effect)
            continue;
        PlaceEffect(effect, entry.attachKind, sourcePosition, position);
        // Target 1 is the gadget's own model and 2 the attacker's. With other values the effect
        // gets no target model.
        NModel::IModel* target = nullptr;
        if (entry.attachTarget == 1)
            target = model;
        else if (entry.attachTarget == 2)
            target = host->GetCharacterModel(sourceAgent);
        AvStartListEntry(effect, this, model, target, entry);
    }
    // Depends on the list and not on what was started: entries that lack a definition or whose
    // effect could not be made still rule out the default.
    if (entries.empty()) {
        const wchar* name = AvGadgetHitEffectName(damageType);
        const Content::CEffectDef* definition = host->FindEffectDef(name);
        EffectClient::IEffect* effect =
            definition ? effects->CreateEffect(definition, 0, false, false, m_agent) : nullptr;
        if (effect) {
            PlaceEffect(effect, 2, sourcePosition, position);
            effect->SetHost(this, model, nullptr, 0, true, true);
        }
    }
    // The values are set before the trigger fires, so the controller has this hit's data when it
    // reacts.
    if (m_model->HasController()) {
        m_model->SetControllerValue(AV_GADGET_HIT_CRITICAL, critical ? 1.0f : 0.0f);
        m_model->SetControllerValue(AV_GADGET_HIT_FLAG1, (damageFlags & 2) ? 1.0f : 0.0f);
        m_model->SetControllerValue(AV_GADGET_HIT_FLAG4, (damageFlags & 16) ? 1.0f : 0.0f);
        m_model->SetControllerToken(AV_GADGET_HIT_WEAPON_KIND, skillDef ? host->GetSkillWeaponToken(skillDef) : 0);
        m_model->FireControllerTrigger(AV_GADGET_HIT_TRIGGER);
    }
}

// A view must not delete itself inside its own notice, so it detaches from gadget, effects and
// table and is handed to the context for deletion.
void CAvGadget::OnGadgetDestroyed(GadgetClient::IGadget* gadget) {
    // The gadget went without the context's word (the context deletes the
    // view first otherwise): leave the table and go at the next frame.
    if (gadget != m_gadget || !m_registered)
        return;
    m_gadget->RemoveNotify(this);
    EffectClientContext()->RemoveNotify(this);
    AvContextGet()->GetManager()->Unregister(this);
    // From here on the destructor no longer touches the gadget or the table, and OnPlayEffect
    // ignores its calls.
    m_registered = false;
    AvContextGet()->DropGadgetView(this);
}

void CAvGadget::OnGadgetGuildChanged(const uint8_t* guildGuid) {
    if (m_model && guildGuid)
        m_model->ApplyEmblem(guildGuid);
}

//============================================================================
// Effect host
//============================================================================

void CAvGadget::OnPlayEffect(Agent::IAgent* source, const Content::CEffectDef* definition, Agent::IAgent* target,
                             uint32_t timeToLiveMs, uint8_t orientType, uint64_t value) {
    (void)value;
    // A view that has left the table plays nothing more, even though it lives on until the next
    // frame.
    if (!m_model || !definition || !m_registered)
        return;
    EffectClient::IEffectHost* host = nullptr;
    NModel::IModel* model = nullptr;
    Vec3 position{};
    // Two cases concern this view. With no source and this agent as target, the effect plays on
    // the gadget itself; with this agent as source, it plays on the target's view. Other
    // combinations leave host null and end below.
    if (!source && target == m_agent) {
        host = this;
        model = m_model->GetEngineModel();
        GetPosition(&position);
    } else if (source == m_agent && target) {
        IAvBase* view = AvGetFromAgent(target);
        if (!view)
            return;
        // The agent's type and the view's own answer must agree before the cast, which is
        // unchecked. A target of another kind gets no effect.
        if (target->GetAgentType() == AGENT_TYPE_CHAR && view->AsCharacter()) {
            host = static_cast<CAvCharacter*>(view)->GetEffects();
        } else if (target->GetAgentType() == AGENT_TYPE_GADGET && view->AsGadget()) {
            host = static_cast<CAvGadget*>(view);
        }
        model = view->GetModel();
        view->GetPosition(&position);
    }
    if (!host)
        return;
    const bool controlled = AvGadgetHost()->IsControlledAgent(target);
    EffectClient::IEffect* effect = EffectClientContext()->CreateEffect(
        definition, static_cast<int32_t>(timeToLiveMs), false, controlled, m_agent);
    if (!effect)
        return;
    // Placed through the target's host, so a character applies its own placement rules. The point
    // is unset because the notice carries no direction.
    host->PlaceEffect(effect, orientType, AvUnsetVector(), position);
    effect->SetHost(host, model, nullptr, 0, true, true);
}

// Places the effect at the given position in one of three ways: along the gadget's facing, towards
// a point, or tilted to the ground. The direction is measured from the gadget's own position, not
// from where the effect sits.
void CAvGadget::PlaceEffectAsCharacter(EffectClient::IEffect* effect, uint32_t kind, const Vec3& point,
                                       const Vec3& position) {
    Vec3 origin{}, facing{};
    GetPosition(&origin);
    GetDirection(&facing);
    const Vec3 up{0.0f, 0.0f, 1.0f};
    Mat34 transform{};
    if (kind == AV_ATTACH_AT) {
        transform = AvEffectTransform(position, facing, up);
    } else if (kind == AV_ATTACH_AT_TOWARD) {
        Vec3 direction = facing;
        // An unset point keeps the facing. Otherwise, with the gadget at (0, 0, 0) and the point
        // at (0, 5, 0), the direction is (0, 1, 0).
        if (!AvIsUnset(point)) {
            direction = Vec3{0.0f, 0.0f, 0.0f};
            MathNormalizeMin(&direction, Vec3{point.x - origin.x, point.y - origin.y, point.z - origin.z}, 0.01f);
        }
        transform = AvEffectTransform(position, direction, up);
    } else {
        Vec3 hit{}, normal{};
        const Vec3 end{origin.x, origin.y, origin.z + AV_GROUND_RAY_LENGTH};
        if (AvGadgetHost()->CastRay(origin, end, AV_GROUND_RAY_MASK, &hit, &normal)) {
            Vec3 forward{0.0f, 0.0f, 0.0f};
            // The cross product is at right angles to the ground's normal, so the effect lies in
            // the surface. Facing (1, 0, 0) on level ground with normal (0, 0, 1) gives (0, -1,
            // 0).
            MathNormalizeMin(&forward, MathCross(facing, normal), 1e-6f);
            transform = AvEffectTransform(position, forward, normal);
        } else {
            // Where the ray finds no ground the effect stands upright and looks along the facing.
            transform = AvEffectTransform(position, facing, up);
        }
    }
    effect->SetTransform(transform);
}

// Three kinds go to PlaceEffectAsCharacter, and AV_ATTACH_TOWARD is handled here by a ray. For
// other kinds the effect keeps the transform it has.
void CAvGadget::PlaceEffect(EffectClient::IEffect* effect, uint32_t kind, const Vec3& point, const Vec3& position) {
    if (!effect)
        return;
    if (kind == AV_ATTACH_AT || kind == AV_ATTACH_AT_TOWARD || kind == AV_ATTACH_GROUND) {
        PlaceEffectAsCharacter(effect, kind, point, position);
        return;
    }
    if (kind != AV_ATTACH_TOWARD)
        return;
    Vec3 aim = point;
    const float dx = point.x - position.x, dy = point.y - position.y, dz = point.z - position.z;
    // A point that is not finite or lies within 1 unit of the position gives no useful direction,
    // so the camera is aimed at instead. An offset of 0.5 gives 0.25 and is replaced; an offset of
    // 3 gives 9 and is kept. Without a camera the aim is the world origin.
    if (!IsFiniteVec(point) || dx * dx + dy * dy + dz * dz <= 1.0f) {
        aim = Vec3{0.0f, 0.0f, 0.0f};
        Vec3 camera{};
        if (AvHost()->GetCameraPosition(&camera))
            aim = camera;
    }
    Vec3 from{};
    GetPosition(&from);
    Vec3 hit{}, normal{};
    Vec3 at = position, facing{};
    // On a hit the effect moves to the surface and faces along its normal. On a miss it stays at
    // the given position and takes the gadget's direction.
    if (AvGadgetHost()->CastRay(from, aim, AV_GADGET_RAY_FLAGS, &hit, &normal)) {
        at = hit;
        facing = normal;
    } else {
        GetDirection(&facing);
    }
    Mat34 m{};
    TransformFromForward(&m, at, facing);
    effect->SetTransform(m);
}

//============================================================================
// Attack target
//============================================================================

CAvGadgetAttackTarget::CAvGadgetAttackTarget(GadgetClient::IGadgetAttackTarget* target)
    : m_target(target), m_agent(target->GetAgent()), m_agentId(m_agent ? m_agent->GetAgentId() : 0) {
    CAvManager* manager = AvContextGet()->GetManager();
    // Without an agent the id is 0 and there is no slot to fill, and a slot that is taken is left
    // to its view. In both cases m_registered stays false, so the destructor does not remove
    // another view's entry.
    if (!m_agent || manager->Get(m_agentId)) {
        LogPrintf(LOG_ERROR, u"AgentView: attack target %u gets no view.", m_agentId);
        return;
    }
    manager->Register(this);
    m_registered = true;
}

CAvGadgetAttackTarget::~CAvGadgetAttackTarget() {
    if (m_registered)
        AvContextGet()->GetManager()->Unregister(this);
    ClearRefs();
}

void CAvGadgetAttackTarget::ClearRefs() {
    TRef<IAvAgent>::ClearChain(m_refChain);
    m_refChain = nullptr;
}

// The target follows a bone of its owner's model, so it moves with the animation. If the owner has
// no gadget view or the bone is unset, the target's own position is used.
Vec3& CAvGadgetAttackTarget::GetPosition(Vec3* out) {
    GadgetClient::IGadget* owner = m_target->GetOwner();
    IAvBase* view = owner ? AvGetFromAgent(owner->GetAgent()) : nullptr;
    // The table holds several kinds of view, so AsGadget has to confirm the kind before the cast.
    if (view && view->AsGadget()) {
        const Vec3 bone = static_cast<CAvGadget*>(view)->GetBonePosition(m_target->GetAttachBone());
        if (!AvIsUnset(bone))
            return *out = bone;
    }
    return m_target->GetPosition(*out);
}

Vec3& CAvGadgetAttackTarget::GetDirection(Vec3* out) {
    // The x axis stands in for a missing agent, so callers still get a vector of length 1.
    if (!m_agent)
        return *out = Vec3{1.0f, 0.0f, 0.0f};
    m_agent->GetFacing(out);
    return *out;
}

float CAvGadgetAttackTarget::GetFacing() {
    return m_agent ? m_agent->GetFacingAngle() : 0.0f;
}

Vec3& CAvGadgetAttackTarget::GetVelocity(Vec3* out) {
    *out = Vec3{0.0f, 0.0f, 0.0f};
    if (m_agent)
        m_agent->GetVelocity(out);
    return *out;
}

// The rotation is the identity whatever the facing is; callers that need the direction ask
// GetDirection.
void CAvGadgetAttackTarget::GetPlacement(AvPlacement* out) {
    Vec3 position{};
    out->position = GetPosition(&position);
    out->rotation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
}

//============================================================================
// Turret
//============================================================================

CAvGadgetTurret::CAvGadgetTurret(GadgetClient::IGadget* gadget) : CAvGadget(gadget) {}

CAvGadgetTurret::~CAvGadgetTurret() {
    ReleaseIndicator();
}

// Clearing the pointer lets this run again without a second release, as when a new image follows
// an empty one.
void CAvGadgetTurret::ReleaseIndicator() {
    if (m_indicator)
        m_indicator->Release();
    m_indicator = nullptr;
}

void CAvGadgetTurret::OnTurretImageChanged(const wchar* text) {
    if (!text || !text[0]) {
        ReleaseIndicator();
        return;
    }
    // The server names a texture of the archive, never a disk path.
    if (!FileConvertPathToId(text, nullptr)) {
        LogPrintf(LOG_ERROR, u"AgentView: turret %u's image names no archive file; its indicator stays.",
                  GetAgentId());
        return;
    }
    ReleaseIndicator();
    Vec3 position{};
    GetPosition(&position);
    m_indicator = AvGadgetHost()->CreateIndicatorModel(text, position);
    // The shown state is remembered apart from the model, so a notice that came before the image
    // still takes effect.
    if (m_indicator)
        m_indicator->Enable(m_indicatorShown);
}

void CAvGadgetTurret::OnTurretImageShown(uint32_t value) {
    m_indicatorShown = value != 0;
    if (m_indicator)
        m_indicator->Enable(m_indicatorShown);
}

// Unlike the base version it does not ask whether the agent moved, because the barrel may still be
// turning towards an angle that changed earlier.
void CAvGadgetTurret::UpdateTransform() {
    IAvGadgetModel* model = GetGadgetModel();
    if (!model)
        return;
    AvPlacement placement{};
    Vec3 angles{};
    if (!GetAgentPlacement(&placement, &angles))
        return;
    // The first valid placement sets both yaws, so a new turret starts at its angle and does not
    // turn to it from 0. The creation yaw is not changed after that.
    if (!m_haveYaw) {
        m_yaw = angles.z;
        m_creationYaw = angles.z;
        m_haveYaw = true;
    }
    // If the gadget offers no turret interface, the rate and the range are both passed as 0.
    GadgetClient::IGadgetTurret* turret = GetGadget()->AsTurret();
    const uint32_t turnMs = turret ? turret->GetRotationRateMs() : 0;
    const float range = turret ? turret->GetRotationRadians() : 0.0f;
    m_yaw = TurretTurnYaw(m_yaw, angles.z, turnMs, range, m_frameDt);
    const Vec3 turned{angles.x, angles.y, m_yaw};
    // A prop keeps the scale the map gave its model.
    const float scale = GetGadget()->IsProp() ? model->GetMatrixScale() : AvGadgetHost()->GetAgentScale(m_agent);
    Vec3 bone{};
    // With a turret bone the base keeps its creation yaw and the bone alone takes the turned
    // angles. Without one the whole model turns.
    if (model->GetBonePosition(AV_GADGET_BONE_TURRET, &bone)) {
        AvPlacement base = placement;
        MathQuatFromAxisAngle(&base.rotation, Vec3{0.0f, 0.0f, 1.0f}, m_creationYaw);
        model->SetTransform(base, scale);
        Quat rotation{};
        MathQuatFromEuler(&rotation, turned);
        model->SetBoneRotation(AV_GADGET_BONE_TURRET, rotation);
    } else {
        Mat34 transform{};
        // The yaw has been recalculated since the placement was checked, so the new angles are
        // tested again before they reach the model.
        if (!TransformFromAngles(&transform, placement.position, turned)) {
            LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, u"Gadget has invalid matrix: p(%f, %f, %f) e(%f, %f, %f)",
                        placement.position.x, placement.position.y, placement.position.z, turned.x, turned.y,
                        turned.z);
            return;
        }
        model->SetMatrix(transform, scale);
    }
    // Drawn at the agent's placement, so the indicator does not turn with the barrel.
    if (m_indicator && m_indicatorShown)
        m_indicator->Draw(placement, AV_TURRET_INDICATOR_SCALE);
}

//============================================================================
// Resource node
//============================================================================

EffectClient::IEffect* CAvGadget::StartSparkle(float scale) {
    const Content::CEffectDef* definition = AvGadgetHost()->FindEffectDef(AV_GADGET_SPARKLE_EFFECT);
    if (!definition) {
        LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, u"AgentView: the content has no effect \"%s\".",
                    AV_GADGET_SPARKLE_EFFECT);
        return nullptr;
    }
    EffectClient::IEffect* sparkle = EffectClientContext()->CreateEffect(definition, 0, false, false, m_agent);
    if (!sparkle)
        return nullptr;
    Vec3 position{}, facing{};
    GetPosition(&position);
    GetDirection(&facing);
    Mat34 transform{};
    TransformFromForward(&transform, position, facing);
    // Scales the nine axis elements and leaves out 3, 7 and 11, which hold the translation.
    // Otherwise a sparkle at x = 100 with scale 2 would appear at 200.
    if (scale != 1.0f)
        for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            transform.m[i] *= scale;
    sparkle->SetTransform(transform);
    return sparkle;
}

// The sparkle is given no host when it is started, so it is ended here and not left to the base
// class, which destroys effects by host.
CAvGadgetResourceNode::~CAvGadgetResourceNode() {
    if (EffectClient::IEffect* sparkle = m_sparkle.Get())
        EffectClientContext()->DestroyEffect(sparkle, false);
    m_sparkle.Set(nullptr);
}

void CAvGadgetResourceNode::UpdateKind(float dt) {
    (void)dt;
    // Usable: active and with something left to gather.
    if (!GetGadget()->IsUsable()) {
        if (EffectClient::IEffect* sparkle = m_sparkle.Get())
            EffectClientContext()->DestroyEffect(sparkle, false);
        m_sparkle.Set(nullptr);
        return;
    }
    // Starts one when the reference is empty. That prevents a second sparkle, and also retries on
    // the next frame if the last attempt made none.
    if (!m_sparkle.Get())
        m_sparkle.Set(StartSparkle(1.0f));
}

//============================================================================
// Container
//============================================================================

CAvGadgetContainer::~CAvGadgetContainer() {
    // The flag records that the view was added, and the context is fetched again because it may be
    // gone by now.
    if (m_lootRegistered)
        if (LootClient::IContext* loot = LootClientContext())
            loot->RemoveNotify(this);
    RemoveSparkle();
}

void CAvGadgetContainer::Initialize() {
    // The base goes first so that the view has its table entry and, where available, its model
    // before the sparkle is placed.
    CAvGadget::Initialize();
    // The loot already there is read directly, since the subscription is made afterwards.
    if (HasLoot())
        SetLootable(true);
    if (LootClient::IContext* loot = LootClientContext()) {
        loot->AddNotify(this);
        m_lootRegistered = true;
    }
}

// Needs all three: the gadget's flag bit 0, a lootable for this agent and a server state that is
// not zero. A missing loot context counts as no loot.
bool CAvGadgetContainer::HasLoot() {
    LootClient::IContext* loot = LootClientContext();
    LootClient::ILootable* lootable = loot ? loot->FindLootableByAgent(GetAgentId()) : nullptr;
    return GetGadget()->IsFlagBit0Set() && lootable && lootable->GetServerState();
}

void CAvGadgetContainer::SetLootable(bool lootable) {
    m_lootable = lootable;
    if (!lootable) {
        RemoveSparkle();
        return;
    }
    // Repeated calls with true keep the sparkle that is running. It is started at twice the size a
    // resource node uses.
    if (!m_sparkle.Get())
        m_sparkle.Set(StartSparkle(2.0f));
}

void CAvGadgetContainer::RemoveSparkle() {
    if (EffectClient::IEffect* sparkle = m_sparkle.Get())
        EffectClientContext()->DestroyEffect(sparkle, false);
    m_sparkle.Set(nullptr);
}

// A container that is neither lootable nor usable drops the request. As the method is virtual,
// this also covers the animations the base class starts.
void CAvGadgetContainer::PlayAnimation(uint64_t token, float startTime) {
    if (m_lootable || GetGadget()->IsUsable())
        CAvGadget::PlayAnimation(token, startTime);
}

// Holds back the fades that go through this method, such as the fade-out in Advance. Where the
// base sets the model's fade directly, as on loading, the container is affected like other
// gadgets.
void CAvGadgetContainer::SetFade(float value) {
    if (m_lootable)
        CAvGadget::SetFade(value);
}

void CAvGadgetContainer::OnGadgetUpdated(GadgetClient::IGadget* gadget) {
    CAvGadget::OnGadgetUpdated(gadget);
    // The gadget's flag is part of HasLoot, so the answer is worked out again after an update.
    if (gadget == GetGadget())
        SetLootable(HasLoot());
}

void CAvGadgetContainer::OnLootableStateChanged(LootClient::ILootable* lootable, uint32_t value) {
    // The notice may concern another container, so it is matched by agent id. A value of 1 makes
    // this one lootable, and other values end it.
    if (lootable && lootable->GetAgentId() == GetAgentId())
        SetLootable(value == 1);
}

void CAvGadgetContainer::OnLootableDestroyed(LootClient::ILootable* lootable) {
    if (lootable && lootable->GetAgentId() == GetAgentId())
        RemoveSparkle();
}

//============================================================================
// Capture point
//============================================================================

namespace {

constexpr uint32_t CAPTURE_STATE_HIDDEN = 4;

}  // namespace

CAvGadgetCapturePoint::~CAvGadgetCapturePoint() {
    if (m_band)
        m_band->Release();
    m_band = nullptr;
}

void CAvGadgetCapturePoint::OnCapturePointRadiusHide(GadgetClient::IGadget* gadget) {
    if (gadget == GetGadget() && m_band)
        m_band->Enable(false);
}

void CAvGadgetCapturePoint::OnCapturePointRegionChanged(GadgetClient::IGadget* gadget) {
    GadgetClient::IGadgetCapturePoint* point = GetGadget()->AsCapturePoint();
    if (gadget != GetGadget() || !point)
        return;
    // The band is made once. A repeated notice is logged and leaves the existing band as it is.
    if (m_band) {
        LogPrintf(LOG_ERROR, u"AgentView: capture point %u already has its band.", GetAgentId());
        return;
    }
    m_band = AvGadgetHost()->CreateBandModel();
    if (!m_band)
        return;
    Vec3 position{};
    GetPosition(&position);
    m_band->SetTranslation(position);
    // The same value decides visibility and colour: in state 4 the band exists but is switched
    // off.
    const uint32_t state = point->GetTeamColor();
    m_band->Enable(state != CAPTURE_STATE_HIDDEN);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_band->SetConstant(AV_CAPTURE_COLOR_CONSTANT, white);
    ApplyColor(state);
}

void CAvGadgetCapturePoint::OnCapturePointRadiusShow(GadgetClient::IGadget* gadget, uint32_t color) {
    // Without a band there is nothing to show, which is the case before the region notice and when
    // the host could make none.
    if (gadget != GetGadget() || !m_band)
        return;
    m_band->Enable(true);
    ApplyColor(color);
}

void CAvGadgetCapturePoint::OnCapturePointRadiusUpdate(GadgetClient::IGadget* gadget, uint32_t color) {
    if (gadget == GetGadget() && m_band)
        ApplyColor(color);
}

// The caller must have checked that m_band is set. The index is limited before the table is read,
// so 7 becomes 0 while 4 is still a row of its own.
void CAvGadgetCapturePoint::ApplyColor(uint32_t index) {
    // The table has five rows; any other owner shows neutral.
    if (index >= AV_CAPTURE_COLOR_ROWS)
        index = 0;
    m_band->SetShaderKey(AV_CAPTURE_SHADER_KEY, 0);
    m_band->SetConstant(AV_CAPTURE_COLOR_CONSTANT, AV_CAPTURE_COLORS[index]);
}

void CAvGadgetCapturePoint::UpdateKind(float dt) {
    GadgetClient::IGadgetCapturePoint* point = GetGadget()->AsCapturePoint();
    if (!m_band || !point)
        return;
    Vec3 agent{};
    GetPosition(&agent);
    Vec2 area{};
    point->GetTripwirePosition(area);
    // The region gives x and y, and the height comes from the gadget.
    const Vec3 position{area.x, area.y, agent.z};
    m_band->SetTranslation(position);
    // The band moves and its texture scrolls every frame, but the geometry is rebuilt only when
    // the state asks for it, because a rebuild casts rays along the whole outline.
    const bool rebuild = m_state.Advance(dt, position);
    m_band->SetTextureOffset(m_state.GetScroll());
    if (rebuild)
        Rebuild(position);
}

// Works in three steps: outline the region as a polygon or circle, drop the outline to the ground
// with rays inside the height range, and build the band from the points found.
void CAvGadgetCapturePoint::Rebuild(const Vec3& position) {
    GadgetClient::IGadgetCapturePoint* point = GetGadget()->AsCapturePoint();
    Vec2 range{};
    // The outline is a member used again on each rebuild, so the old points must go first.
    m_outline.SetCount(0);
    if (GadgetClient::IGadgetCapturePointPoly* poly = point->AsPoly()) {
        AvCapturePolygonOutline(poly->GetPoints(), poly->GetPointCount(), &m_outline);
        poly->GetHeightRange(range);
    } else if (GadgetClient::IGadgetCapturePointCylinder* cylinder = point->AsCylinder()) {
        // A radius that gives no outline ends the rebuild, and the band keeps the geometry it had.
        if (!AvCaptureCircleOutline(cylinder->GetRadius(), &m_outline))
            return;
        cylinder->GetHeightRange(range);
    } else {
        return;
    }
    const uint32_t rayFlags = point->IsCapturePointFlag0Set() ? AV_CAPTURE_RAY_FLAGS_ALTERNATE : AV_CAPTURE_RAY_FLAGS;
    TFArray<Vec3> ground;
    AvCaptureDropOutline(m_outline, position, range.x, range.y, rayFlags, &ground);
    TFArray<AvCaptureBandVertex> vertices;
    TFArray<uint16_t> indices;
    // With no ground points the pointer is passed as null along with a count of 0. The band gets
    // new geometry only if the build succeeds.
    if (AvCaptureBuildBand(ground.Count() ? ground.Ptr() : nullptr, ground.Count(), &vertices, &indices))
        m_band->SetGeometry(vertices, indices);
}

//============================================================================
// Prop boss
//============================================================================

bool CAvGadgetPropBoss::IsIdle(uint64_t token) {
    return token == ANIM_IDLE[0] || token == ANIM_IDLE[1] || token == ANIM_IDLE[2];
}

void CAvGadgetPropBoss::PlayAnimation(uint64_t token, float startTime) {
    IAvGadgetModel* model = GetGadgetModel();
    if (!model)
        return;
    // The three idle tokens share one path, so a request for one of them ends a held animation and
    // does not start a new one.
    if (IsIdle(token)) {
        ReturnToIdle();
        return;
    }
    m_holding = model->PlayHeldAnimation(token, 4, startTime);
    m_animation = token;
    // A new animation starts its list of timed effects from the top.
    m_nextEffect = 0;
    OnAnimationPlayed(token);
}

void CAvGadgetPropBoss::ReturnToIdle() {
    IAvGadgetModel* model = GetGadgetModel();
    // Does nothing when an idle is already recorded, so repeated calls do not restart it.
    if (!model || IsIdle(m_animation))
        return;
    // Calls the base version by name. The virtual one would see an idle token and come back here
    // without end. The idle starts before the held control is released.
    CAvGadget::PlayAnimation(ANIM_IDLE[0], 0.0f);
    model->ReleaseHeldControl();
    m_holding = false;
    m_animation = ANIM_IDLE[0];
}

void CAvGadgetPropBoss::UpdateKind(float dt) {
    (void)dt;
    IAvGadgetModel* model = GetGadgetModel();
    float elapsed = 0.0f, remaining = 0.0f;
    if (!model || !m_holding || !model->GetHeldControl(&elapsed, &remaining))
        return;
    // The held animation does not end by itself, so its end is noticed here and the boss goes back
    // to idle.
    if (remaining <= 0.0f) {
        ReturnToIdle();
        return;
    }
    GadgetClient::IGadgetPropBoss* boss = GetGadget()->AsPropBoss();
    const GadgetClient::PropBossSubstate* substate = boss ? boss->GetCurrentSubstate() : nullptr;
    if (!substate)
        return;
    const TFArray<GadgetClient::PropBossEffectEntry>& entries = substate->effects;
    // The index is kept between frames, so an entry is handled once and a long frame can start
    // several. The loop stops at the first entry not yet due, so the list must be in order of
    // time: with 1500 ms the entry waits at 1.2 s elapsed and starts at 1.6 s.
    for (; m_nextEffect < entries.Count(); ++m_nextEffect) {
        const GadgetClient::PropBossEffectEntry& entry = entries[m_nextEffect];
        if (static_cast<float>(entry.first) / 1000.0f > elapsed)
            break;
        const Content::CEffectDef* definition = AvGadgetHost()->FindEffectDefById(entry.effectDataId);
        // A missing effect is logged and passed over. The index moves on, so it is not logged
        // again on each frame.
        if (!definition) {
            LogPrintf(LOG_ERROR, u"AgentView: prop boss %u names effect %u, which the content does not have.",
                      GetAgentId(), entry.effectDataId);
            continue;
        }
        if (EffectClient::IEffect* effect = EffectClientContext()->CreateEffect(definition, 0, false, false, m_agent))
            effect->SetHost(this, model->GetEngineModel(), nullptr, 0, true, true);
    }
}

//============================================================================
// Meter
//============================================================================

CAvGadgetMeter::CAvGadgetMeter(GadgetClient::IGadget* gadget) : CAvGadget(gadget) {
    if (GadgetClient::IGadgetMeter* meter = gadget->AsMeter()) {
        const float progress = meter->GetProgress();
        // Limits the starting value to 0 to 1, so 1.3 becomes 1 and -0.2 becomes 0. Values that
        // are not finite become 0, because the comparisons would let a NaN through.
        m_state.shown = std::isfinite(progress) ? (progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress)) : 0.0f;
    }
}

void CAvGadgetMeter::Initialize() {
    CAvGadget::Initialize();
    // The base plays the state's animation at once only for props. If there is no model yet, this
    // call has no effect and the one on loading does the work.
    PlayAnimation(GetGadget()->GetSequence(), 0.0f);
}

void CAvGadgetMeter::OnAnimationPlayed(uint64_t token) {
    m_animation = token;
    // Follows whichever animation was played last, including one started by a gadget update, so
    // MeterUpdate knows whether the fill is still running.
    m_state.fillPlaying = token == ANIM_FILL;
}

void CAvGadgetMeter::UpdateKind(float dt) {
    IAvGadgetModel* model = GetGadgetModel();
    GadgetClient::IGadgetMeter* meter = GetGadget()->AsMeter();
    // The meter drives the model only in its own state. In others the normal state animations are
    // left alone.
    if (!model || !meter || GetGadget()->GetSequence() != STATE_METER)
        return;
    float duration = 0.0f;
    // A duration of 0 tells MeterUpdate that no single animation is there to be set to a time.
    if (!model->GetSingleControl(&duration))
        duration = 0.0f;
    const AvMeterStep step = MeterUpdate(&m_state, meter->GetProgress(), duration, dt);
    // The fill has to be started before the time is set below, which acts on the animation now
    // playing.
    if (step.play == METER_ANIMATION_FILL) {
        PlayAnimation(ANIM_FILL, 0.0f);
        m_state.fillPlaying = true;
    }
    // A negative time means that nothing is to be set this frame.
    if (step.scrubTime >= 0.0f)
        model->SetSingleControlTime(step.scrubTime);
    // The end states come last and stop the fill first, so that it does not keep playing under the
    // full or empty animation.
    switch (step.play) {
        case METER_ANIMATION_FULL:
            model->StopAnimations();
            PlayAnimation(ANIM_FULL, 0.0f);
            break;
        case METER_ANIMATION_EMPTY:
            model->StopAnimations();
            PlayAnimation(ANIM_EMPTY, 0.0f);
            break;
        case METER_ANIMATION_NONE:
        case METER_ANIMATION_FILL:
            break;
    }
}

}  // namespace AgentView
