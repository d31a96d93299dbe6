/*
 * Presents one game character: it owns the parts that animate, draw, sound and equip it and feeds
 * them from the game's notifications. The constructor creates the parts around a shared host,
 * registers the view with each source of events and then builds the model; the destructor undoes
 * this. Between those, event handlers pass what happened to the state machine, effects, equipment
 * and sound, and keep the skill, transformation and flag state that queries read. Advance moves
 * the parts on each frame, but only once the model is ready.
 */
#include "Game/AgentView/AvChar.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentChar.h"
#include "Game/AgentView/AvCharEquipment.h"
#include "Game/AgentView/AvCharHost.h"
#include "Game/AgentView/AvCharOrientation.h"
#include "Game/AgentView/AvCharShadow.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CombatBuff.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DebugInfo/DebugInfoClientContext.h"
#include "Game/Item/ItemClientInt.h"

#include <cmath>

namespace AgentView {

namespace {

// Not owned: nothing here deletes it. While it is null, FinishConstruction skips building the
// model.
IAvCharModelBuilder* s_modelBuilder = nullptr;

// Skills and other content definitions travel on to the parts as plain ids, with 0 standing for
// none.
uint32_t SkillIdOf(const Content::IContentDef* skill) {
    return skill ? skill->GetUid() : 0;
}

IAvAgent* ViewOf(Agent::IAgent* agent) {
    return AvGetFromAgent(agent);
}

const Content::CSpeciesDef* SpeciesOf(const Content::CTransformationDef* definition) {
    if (!definition || !definition->GetModel())
        return nullptr;
    return reinterpret_cast<const Content::CSpeciesDef*>(definition->GetModel()->GetSpecies());
}

// A transformation's model gives the character's size and its model's
// animation scale.
float SizeOf(const Content::CTransformationDef* definition) {
    // The 0 for a missing model doubles as "no override" in m_sizeOverride, so GetSize then falls
    // through to its other sources.
    return definition && definition->GetModel() ? definition->GetModel()->GetScale() : 0.0f;
}

// Gives 0 for a missing model, the same value ClearTransformation passes to SetScale when a
// transformation ends.
float AnimationScaleOf(const Content::CTransformationDef* definition) {
    return definition && definition->GetModel() ? definition->GetModel()->GetAnimationScale() : 0.0f;
}

}  // namespace

// The parts are created before any registration, so a notification that arrives early finds them
// in place. Each source's pointer is kept, because the destructor must unregister from the same
// object it was registered with.
CAvCharacter::CAvCharacter(CContext* context, CharClient::CCharacter* character)
    : m_context(context), m_character(character), m_agent(character->GetAgent()),
      m_agentId(character->GetAgentId()) {
    ASSERTMSG(m_agent, "agent");
    // The host comes first because the other parts are handed its raw pointer; it therefore also
    // has to be the last one destroyed.
    m_host = std::make_unique<CAvCharHost>(this);
    m_channels = std::make_unique<CAvCharAnimChannels>(m_host.get());
    m_effect = std::make_unique<CAvCharEffect>(m_host.get());
    m_equipment = std::make_unique<CAvCharEquipment>();
    m_equipment->EquipmentSetEffects(m_host.get());
    m_machine = std::make_unique<CAvCharMachine>(m_host.get());
    m_model = std::make_unique<CAvCharModel>(m_host.get());
    m_orientation = std::make_unique<CAvCharOrientation>(m_host.get());
    m_sound = std::make_unique<CAvCharSound>(m_host.get());
    m_shadow = std::make_unique<CAvCharShadow>(m_agent, m_context->GetShadowManager());

    m_context->GetManager()->Register(this);
    m_character->AddNotify(this);
    m_coreStats = m_character->GetCoreStats();
    if (m_coreStats)
        m_coreStats->RegisterNotify(this);
    m_combatant = m_character->GetCombatant();
    if (m_combatant)
        m_combatant->RegisterNotify(this);
    m_effectContext = EffectClientContext();
    if (m_effectContext)
        m_effectContext->AddNotify(this);
    m_agentSelection = AgentSelectionContext();
    // Used without a null check here, in GetLookAtTarget and in the destructor, so the selection
    // context must exist for the view's whole life.
    m_agentSelection->RegisterNotify(this);
    m_lootContext = LootClientContext();
    if (m_lootContext)
        m_lootContext->AddNotify(this);
    // A character that has an owner follows the owner's player, and through that player the
    // owner's guild. Without an owner its own player counts, and that may be null.
    CharClient::ICharacter* owner = m_character->GetOwner();
    m_registeredPlayer = (owner ? owner : m_character)->GetPlayer();
    if (m_registeredPlayer) {
        m_registeredPlayer->RegisterNotify(this);
        AttachGuild();
    }
    FinishConstruction();
}

namespace {

// The debug shape's position: where the view's agent stands.
Vec3 DebugShapePosition(const void* owner) {
    // The pointer must be the CAvCharacter address that FinishConstruction registers as this. A
    // void pointer taken from one of the base classes could cast back to a wrong address.
    Agent::IAgent* agent = const_cast<CAvCharacter*>(static_cast<const CAvCharacter*>(owner))->GetAgent();
    Point3f at{};
    if (agent)
        agent->GetPosition(&at);
    return Vec3{at.x, at.y, at.z};
}

// Blue, green, red, alpha.
constexpr uint8_t DEBUG_SHAPE_COLOUR[4] = {0, 255, 255, 64};

}  // namespace

// Does the steps that need all parts and registrations in place. Their order matters:
// transformation state before the model is built, the built model before equipment and emblem, and
// the readiness check last.
void CAvCharacter::FinishConstruction() {
    if (!m_context->IsLoadPhaseEnded()) {
        // The flag records that this view owes the context one CompleteLoad. It is paid by
        // CompleteModelLoad, or by the destructor if the view goes first.
        m_viewFlags |= AV_CHAR_FLAG_MODEL_PENDING;
        m_context->AnnounceLoad();
    }
    DebugInfoClientContext()->AddAgentShape(this, DEBUG_SHAPE_COLOUR, m_agent->GetRadius(), m_agent->GetHeight(),
                                            DebugShapePosition);
    // A transformation already active sets species, size and animation scale here, so the first
    // build can use them and no reload is needed.
    AttachTransformationMgr();
    // The line between shallow and deep water for UpdateSurface: 35 units for an agent 100 units
    // tall.
    m_deepWaterDepth = m_agent->GetHeight() * 0.35f;
    m_orientation->OrientationReset();
    if (AvCharGetModelBuilder())
        m_model->Build();
    // Must follow Build, as the equipment is given the model that exists at this moment.
    m_equipment->EquipmentSetModel(m_model->GetModel());
    m_channels->ResetAll();
    if (CharClient::CInventory* inventory = m_character->GetInventory())
        m_equipment->EquipmentAttach(inventory, m_character->IsControlled());
    m_effect->Initialize();
    m_sound->ReadScript();
    m_machine->LoadStateMachine();
    // The guild was attached in the constructor, but its emblem has to wait until the model has
    // been built.
    if (m_guild)
        ApplyGuildEmblem();
    // A model that is ready at once, or that could not be built at all, ends its load here;
    // otherwise Advance asks again each frame.
    if ((m_viewFlags & AV_CHAR_FLAG_MODEL_PENDING) && IsModelReady())
        CompleteModelLoad();
}

// First stops the incoming notifications, then leaves the manager and settles a load still owed,
// and only then takes the parts down. Pointers already cleared by the destroyed-notifications are
// skipped, so no call goes to an object that has ended.
CAvCharacter::~CAvCharacter() {
    m_character->RemoveNotify(this);
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
    if (m_combatant)
        m_combatant->UnregisterNotify(this);
    m_combatant = nullptr;
    if (m_effectContext)
        m_effectContext->RemoveNotify(this);
    m_effectContext = nullptr;
    m_agentSelection->UnregisterNotify(this);
    if (m_lootContext)
        m_lootContext->RemoveNotify(this);
    m_lootContext = nullptr;
    if (m_registeredPlayer)
        m_registeredPlayer->UnregisterNotify(this);
    m_registeredPlayer = nullptr;
    if (m_guild)
        m_guild->RemoveNotify(this);
    m_guild = nullptr;
    if (m_skillbar)
        m_skillbar->UnregisterNotify(this);
    m_skillbar = nullptr;
    if (m_transformationMgr)
        m_transformationMgr->UnregisterNotify(this);
    m_transformationMgr = nullptr;
    m_context->GetManager()->Unregister(this);
    if (m_viewFlags & AV_CHAR_FLAG_MODEL_PENDING)
        m_context->CompleteLoad();
    DebugInfoClientContext()->RemoveAgentShapes(this);
    m_lookAt.Set(nullptr);
    // The equipment lets go of the character's model while it is there.
    m_equipment->EquipmentDetach();
    m_equipment->EquipmentSetModel(nullptr);
    // The parts go in reverse order of creation, with the host last because the others were given
    // a raw pointer to it.
    m_shadow.reset();
    m_sound.reset();
    m_orientation.reset();
    m_model.reset();
    m_machine.reset();
    m_equipment.reset();
    m_effect.reset();
    m_channels.reset();
    m_host.reset();
    // Comes last, so references to this view stay linked while the parts are being destroyed.
    ClearRefs();
}

// Guards the character handlers: the view is registered with a single character, so a callback
// that names another one is a programming error.
void CAvCharacter::CheckCharacter(const CharClient::ICharacter* character) const {
    ASSERTMSG(character == m_character, "character == m_character");
}

bool CAvCharacter::IsModelReady() {
    // A character whose model could not be built has nothing to wait for.
    if (!m_model->GetModel() && !m_model->GetComposite())
        return true;
    return m_model->IsReady();
}

// Call only while the pending flag is set. Clearing the flag keeps the destructor from completing
// the same load a second time.
void CAvCharacter::CompleteModelLoad() {
    m_viewFlags &= ~AV_CHAR_FLAG_MODEL_PENDING;
    m_context->CompleteLoad();
}

void CAvCharacter::SetFlag(uint32_t bit, bool on) {
    if (on)
        m_viewFlags |= bit;
    else
        m_viewFlags &= ~bit;
}

// Reports the timing of the running action against the marker syncKey. The output is reset first,
// so a false return leaves default values and not those of an earlier query; hasEvent stays false
// when the animation lacks the marker.
bool CAvCharacter::GetActionSync(uint32_t syncKey, AvActionSync* out) {
    *out = AvActionSync{};
    const AnimChannel& action = m_channels->GetAction();
    IAvAnimInstance* instance = action.instance.Get();
    if (!instance)
        return false;
    out->playing = true;
    // -1 (no start of its own, as a charging skill's loop) is a start time
    // too: only an action played from 0 is timed against its event.
    out->startTime = action.start;
    out->currentTime = instance->GetCurrentTime();
    out->hasEvent = instance->GetMarkerTime(syncKey, &out->eventTime);
    return true;
}

void CAvCharacter::ClearRefs() {
    TRef<IAvAgent>::ClearChain(m_refChain);
    m_refChain = nullptr;
}

const wchar* CAvCharacter::GetName() {
    return m_character->GetDecoratedName();
}

// Answers with the position the orientation part keeps for the model, not with the agent's own.
Vec3& CAvCharacter::GetPosition(Vec3* out) {
    *out = m_orientation->GetModelPosition();
    return *out;
}

// Prefers the overhead bone. Without it the height is estimated: at z = -10, with height 80 and
// size 1.5, the result is -10 - 120 = -130.
Vec3& CAvCharacter::GetOverheadPosition(Vec3* out) {
    m_model->GetBonePosition(out, AV_CHAR_OVERHEAD_BONE);
    if (!AvIsUnset(*out))
        return *out;
    // Heights grow toward -z.
    GetPosition(out);
    out->z -= m_agent->GetHeight() * GetSize();
    return *out;
}

Vec3& CAvCharacter::GetDirection(Vec3* out) {
    *out = m_orientation->GetFacingVector();
    return *out;
}

// The heading in the ground plane in radians, from +x towards +y: a direction of (0, 1) gives
// pi/2. The vertical part is ignored.
float CAvCharacter::GetFacing() {
    Vec3 direction{};
    GetDirection(&direction);
    return atan2f(direction.y, direction.x);
}

Vec3& CAvCharacter::GetVelocity(Vec3* out) {
    *out = m_orientation->OrientationVelocity();
    return *out;
}

// While the model is pending, no part advances. In the frame in which it becomes ready, the load
// is completed and the normal update follows at once.
void CAvCharacter::Advance(float dt, const Vec3& cameraPosition) {
    if (m_viewFlags & AV_CHAR_FLAG_MODEL_PENDING) {
        if (!IsModelReady())
            return;
        CompleteModelLoad();
    }
    m_orientation->OrientationUpdate(dt);
    // Follows the orientation update because it reads the model position kept there.
    UpdateSurface();
    m_channels->Update(dt);
    m_machine->Advance(dt);
    m_sound->Advance(dt);
    m_model->Advance(dt, cameraPosition);
    m_channels->StartRequests();
    m_equipment->EquipmentUpdate(dt);
    m_effect->Update(dt);
    m_shadow->Place();
}

void CAvCharacter::GetActiveAnimations(std::vector<AvActiveAnimation>* out) const {
    m_model->GetActiveAnimations(out);
}

// Chooses the surface under the character from its height. z grows downwards and 0 is the water
// level here, so a positive z is a depth. With m_deepWaterDepth at 35, z = 40 is deep water, z =
// 10 shallow, and z = -5 asks the host about the ground.
void CAvCharacter::UpdateSurface() {
    uint32_t medium = m_agent->GetMedium();
    uint32_t state = m_character->GetAgentState();
    // In these media and states the last surface token and the wading flag stay as they were.
    if (medium == 1 || medium == 2 || state == 0 || state == 5 || state == 7)
        return;
    // Cleared before each decision, so only the map's own water ground can set it again; depth
    // below the water level does not.
    m_viewFlags &= ~AV_CHAR_FLAG_WADING;
    Vec3 position{};
    float depth = GetPosition(&position).z;
    if (depth > m_deepWaterDepth)
        m_surfaceToken = AV_SURFACE_DEEP_WATER;
    else if (depth > 0.0f)
        m_surfaceToken = AV_SURFACE_SHALLOW_WATER;
    else {
        m_surfaceToken = AvHost()->GetSurfaceToken(position);
        // Ground that the map marks as water: wading.
        if (m_surfaceToken == AV_SURFACE_SHALLOW_WATER)
            m_viewFlags |= AV_CHAR_FLAG_WADING;
    }
}

void CAvCharacter::GetPlacement(AvPlacement* out) {
    GetPosition(&out->position);
    out->rotation = m_orientation->GetFacingQuat();
}

Vec3 CAvCharacter::GetMovingVector() {
    return m_orientation->GetMovingVector();
}

EAgentType CAvCharacter::GetAgentType() {
    return m_agent->GetAgentType();
}

float CAvCharacter::GetHeight() {
    return m_agent->GetHeight();
}

uint32_t CAvCharacter::GetWaterState() {
    return m_character->GetAgentStateGroup();
}

// A missing bone shows up as the unset position, which is turned into a false return here. The
// output is written in either case.
bool CAvCharacter::GetAttachmentPosition(uint64_t token, Vec3* position) {
    GetBonePosition(position, token);
    return !AvIsUnset(*position);
}

Vec3& CAvCharacter::GetBonePosition(Vec3* out, uint64_t token) {
    return m_model->GetBonePosition(out, token);
}

CharClient::ICharacter* CAvCharacter::GetCharacter() {
    return m_character;
}

NModel::IModel* CAvCharacter::GetModel() {
    // m_model is null until the constructor reaches it and again once the destructor has reset it,
    // while other parts already or still hold the host.
    IAvModel* model = m_model ? m_model->GetModel() : nullptr;
    return model ? model->GetEngineModel() : nullptr;
}

Composite::IComposite* CAvCharacter::GetComposite() {
    return m_model->GetComposite();
}

void CAvCharacter::GetModelSource(AvModelSource* out) {
    m_host->GetModelSource(out);
}

bool CAvCharacter::HasJumpPrepareState() {
    return m_machine->HasJumpPrepareState();
}

void CAvCharacter::ApplySoundParameters(Audio::IScript* script) {
    ASSERTMSG(script, "script");
    m_sound->ApplyScriptParameters(script);
}

IAvModel* CAvCharacter::CreateModelCopy(uint32_t flags, uint32_t a, uint32_t b, uint32_t c, float* sizeOut,
                                        Composite::IComposite** compositeOut) {
    return m_model->CreateModelCopy(flags, a, b, c, sizeOut, compositeOut);
}

uint32_t CAvCharacter::GetMachineRequestTag() {
    return m_machine->GetRequestTag();
}

// The first source that applies wins: a transformation's size, then the species' scale, then the
// character's own. With an override of 1.5 and a species scale of 1.2 the result is 1.5.
float CAvCharacter::GetSize() {
    if (m_sizeOverride != 0.0f)
        return m_sizeOverride;
    const Content::CSpeciesDef* species = GetSpeciesDef();
    if (species)
        return species->m_Scale;
    return m_character->GetScale();
}

// A transformation's species hides the character's own. Players and monster clones of players have
// none otherwise, so callers must expect null, as GetSize does.
const Content::CSpeciesDef* CAvCharacter::GetSpeciesDef() {
    if (m_transformSpecies)
        return m_transformSpecies;
    if (!m_character->IsPlayer() && !m_character->IsMonsterPlayerClone())
        return reinterpret_cast<const Content::CSpeciesDef*>(m_character->GetSpeciesDef());
    return nullptr;
}

// 0 while a transformation supplies the species, -1 otherwise. A transformation without a species
// of its own counts as none.
int32_t CAvCharacter::GetTransformModelVariant() {
    return m_transformSpecies ? 0 : -1;
}

// Tests the character's state, whereas IsSwimming tests the agent's medium, so the two answers
// come from separate sources.
bool CAvCharacter::IsAtWaterSurface() {
    uint32_t state = m_character->GetAgentState();
    return state == 7 || state == 8;
}

bool CAvCharacter::IsSwimming() {
    return m_agent->GetMedium() == 2;
}

bool CAvCharacter::IsInLifeForceState() {
    return m_host->GetProfessionValue() == 5;
}

// Knocked, splatted and dead characters do not react. A downed one does only while swimming, and
// being stunned makes no difference.
bool CAvCharacter::CanReactToHits() {
    if (m_character->IsDead() || (m_viewFlags & (AV_CHAR_FLAG_KNOCKED | AV_CHAR_FLAG_LAND_SPLAT)))
        return false;
    return !m_character->IsDowned() || IsSwimming();
}

// The target of the running skill comes first. Only the controlled character falls back to the
// player's selection; other characters look at nothing.
IAvAgent* CAvCharacter::GetLookAtTarget() {
    if (IAvAgent* target = m_lookAt.Get())
        return target;
    if (m_character->IsControlled())
        return ViewOf(m_agentSelection->GetTargetSelection());
    return nullptr;
}

// The id moves to m_previousSkillId before it is cleared. Two calls with no skill in between
// therefore leave the previous id at 0 as well.
void CAvCharacter::ResetSkillState() {
    m_previousSkillId = m_skillId;
    m_skillValue = AV_CHAR_SKILL_VALUE_NONE;
    m_skillId = 0;
    m_skillAnimation = 0;
    m_lookAt.Set(nullptr);
    m_viewFlags &= ~AV_CHAR_FLAG_SKILL_PHASE;
}

void CAvCharacter::ReloadModel() {
    m_model->Rebuild();
    m_sound->ReadScript();
}

// Transformations.

void CAvCharacter::AttachTransformationMgr() {
    m_transformationMgr = m_character->GetTransformationMgr();
    if (!m_transformationMgr)
        return;
    m_transformationMgr->RegisterNotify(this);
    const Content::CTransformationDef* definition = m_transformationMgr->GetActiveTransformation(nullptr);
    if (definition) {
        m_sizeOverride = SizeOf(definition);
        m_transformSpecies = SpeciesOf(definition);
        m_model->SetScale(AnimationScaleOf(definition));
    }
}

// Compares the old and new transformation and does only the work needed: nothing if they are the
// same, a full reset if none is left, and a model reload only when the species differs.
void CAvCharacter::OnTransformationChanged(CharClient::CTransformationMgr* transformationMgr,
                                           const Content::CTransformationDef* previous) {
    ASSERTMSG(transformationMgr == m_transformationMgr, "m_transformationMgr == transformMgr");
    const Content::CTransformationDef* current = transformationMgr->GetActiveTransformation(nullptr);
    if (current == previous)
        return;
    if (!current) {
        ClearTransformation();
        return;
    }
    const Content::CSpeciesDef* species = SpeciesOf(current);
    // Two transformations can share a species. Then the model stays and only size and animation
    // scale change.
    if (species != SpeciesOf(previous)) {
        // If the new transformation brings no species, the character returns to its own look, with
        // a reload only if a foreign species was shown.
        if (species)
            SetTransformSpecies(species);
        else if (m_transformSpecies)
            ChangeTransformSpecies(nullptr);
    }
    // Both scales are set after a possible reload, so the animation scale lands on the rebuilt
    // model.
    m_sizeOverride = SizeOf(current);
    m_model->SetScale(AnimationScaleOf(current));
}

// Only the registration ends here. Size override and species keep their last values.
void CAvCharacter::OnTransformationMgrDestroyed(CharClient::CTransformationMgr* transformationMgr) {
    ASSERTMSG(transformationMgr == m_transformationMgr, "m_transformationMgr == transformationMgr");
    m_transformationMgr->UnregisterNotify(this);
    m_transformationMgr = nullptr;
}

// The override goes first, so GetSize already gives the character's normal size when the model is
// rebuilt. The reload is skipped when the transformation had left the species alone.
void CAvCharacter::ClearTransformation() {
    m_sizeOverride = 0.0f;
    if (m_transformSpecies)
        ChangeTransformSpecies(nullptr);
    m_model->SetScale(0.0f);
}

void CAvCharacter::SetTransformSpecies(const Content::CSpeciesDef* species) {
    ASSERTMSG(species, "speciesDef");
    if (species != m_transformSpecies)
        ChangeTransformSpecies(species);
}

void CAvCharacter::ChangeTransformSpecies(const Content::CSpeciesDef* species) {
    // Stored before the reload because GetSpeciesDef, and through it GetSize, answers from this
    // member.
    m_transformSpecies = species;
    ReloadModel();
    // The species' look carries none of the items' visual effects.
    m_equipment->EquipmentRefreshItemEffects();
    m_orientation->OrientationStartBlend();
}

// Character events.

void CAvCharacter::OnAttitudeChanged(CharClient::ICharacter* character, uint32_t) {
    CheckCharacter(character);
    m_sound->UpdateAudioAgent();
}

void CAvCharacter::OnBlock(CharClient::ICharacter* character, const Content::IContentDef*, Agent::IAgent* source) {
    CheckCharacter(character);
    m_effect->OnBlock(source);
}

// Blowouts and knockdowns share one flag, which CanReactToHits reads to suppress hit reactions
// until an end or recover event clears it.
void CAvCharacter::OnBlowoutBegin(CharClient::ICharacter* character, Agent::IAgent*, float) {
    CheckCharacter(character);
    m_viewFlags |= AV_CHAR_FLAG_KNOCKED;
    m_machine->BeginBlowout();
}

void CAvCharacter::OnBlowoutEnd(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_viewFlags &= ~AV_CHAR_FLAG_KNOCKED;
    m_machine->EndBlowout();
}

// Clears the flag itself, so hit reactions return even if no separate end event comes. In place of
// EndBlowout the machine plays the get-up.
void CAvCharacter::OnBlowoutRecover(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_viewFlags &= ~AV_CHAR_FLAG_KNOCKED;
    m_machine->PlayGetUp();
}

void CAvCharacter::OnBlowoutKnockdown(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_effect->OnKnockdown();
}

// The skillbar is followed only while the character is controlled. The assert catches a second
// "controlled" without a release between, which would register twice. A controlled character may
// have no skillbar, and the release then has nothing to undo.
void CAvCharacter::OnControlledChanged(CharClient::ICharacter* character, uint32_t flag) {
    CheckCharacter(character);
    bool controlled = flag != 0;
    if (controlled) {
        ASSERTMSG(!m_skillbar, "!m_skillbar");
        m_skillbar = m_character->GetSkillbar();
        if (m_skillbar)
            m_skillbar->RegisterNotify(this);
    } else if (m_skillbar) {
        m_skillbar->UnregisterNotify(this);
        m_skillbar = nullptr;
    }
    m_model->SetControlled(controlled);
    m_effect->OnControlledChanged(controlled);
    m_equipment->SetControlled(controlled);
    m_sound->SetControlled(controlled);
}

// Machine and sound receive the view of the attacker, the effects its agent. The view can be null
// when the attacker has none.
void CAvCharacter::OnDamage(CharClient::ICharacter* character, const CharClient::CharDamage& damage) {
    CheckCharacter(character);
    const uint32_t skill = SkillIdOf(damage.skill);
    // The result bytes: the damage type, the flags (bit 0 critical) and a
    // third value nothing here reads.
    const uint32_t damageType = damage.bytes[0];
    const uint32_t flags = damage.bytes[1];
    IAvAgent* source = ViewOf(damage.source);
    m_machine->PlayHit(skill, static_cast<uint32_t>(damage.syncId), source, damageType, flags);
    m_effect->OnDamage(skill, damage.source, damageType, flags);
    m_sound->PlayHit(skill, source, damageType, flags);
}

void CAvCharacter::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    CheckCharacter(character);
    ResetSkillState();
    // Has to come after ResetSkillState, which has just copied the interrupted skill's id into
    // this member. After a death no previous skill remains.
    m_previousSkillId = 0;
    // The record's first three values: the life state the character died
    // from (2 downed), the damage type and the damage flags. Without one the
    // damage type is none.
    const uint32_t kind = record ? record->previousLifeState : 0;
    const uint32_t damageType = record ? record->value : AV_DAMAGE_TYPES;
    const uint32_t flags = record ? record->other : 0;
    m_machine->PlayDeath(kind, damageType, flags);
    m_effect->OnDeath(damageType);
    m_equipment->EquipmentHideAll();
    m_sound->OnDeath();
}

void CAvCharacter::OnPersonalityActivated(CharClient::ICharacter* character, uint32_t choice) {
    CheckCharacter(character);
    m_effect->OnPersonalityActivated(choice);
}

// Hides the equipment as a death does, but leaves the skill state alone. The cue plays for the
// controlled character only.
void CAvCharacter::OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord*) {
    CheckCharacter(character);
    m_machine->PlayDowned();
    m_effect->OnDowned(0);
    m_equipment->EquipmentHideAll();
    if (m_character->IsControlled())
        m_sound->PlayCue(49);
}

void CAvCharacter::OnEmoteCancel(CharClient::ICharacter* character, uint32_t value) {
    OnEmoteEnd(character, value);
}

// Also serves as the handling for a cancelled emote. The equipment is told whether the character
// lives, so an emote ended by death does not bring it back.
void CAvCharacter::OnEmoteEnd(CharClient::ICharacter* character, uint32_t) {
    CheckCharacter(character);
    m_machine->StopAction();
    m_effect->OnEmoteEnd();
    m_sound->StopVoiceUnlessHeld();
    m_equipment->EquipmentShowIfAlive(m_character->IsAlive());
}

void CAvCharacter::OnEmoteBegin(CharClient::ICharacter* character, uint32_t emote, Agent::IAgent*,
                                uint32_t startOffset) {
    CheckCharacter(character);
    m_machine->PlayEmote(emote, startOffset);
    m_effect->OnEmoteBegin(emote);
    // The emote id is enough for machine and effects, but the equipment needs the definition. It
    // is told about the emote even when no content context can supply one.
    Content::IContext* content = ContentContext();
    m_equipment->EquipmentEmoteStarted(
        content ? reinterpret_cast<const Content::CEmoteDef*>(content->GetEmoteDef(emote)) : nullptr);
}

void CAvCharacter::OnEnterCombatStanceCancel(CharClient::ICharacter* character) {
    CheckCharacter(character);
    // Breaking off the entry returns to stance 0; breaking off the exit, further down, returns to
    // 8. Each cancel plays the value that the opposite begin uses.
    m_machine->PlayStanceChange(0);
}

void CAvCharacter::OnEnterCombatStanceBegin(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_sound->RefreshWeaponParameters();
    m_machine->PlayStanceChange(8);
}

void CAvCharacter::OnEnterCombatStanceEnd(CharClient::ICharacter* character) {
    CheckCharacter(character);
}

void CAvCharacter::OnFloatBegin(CharClient::ICharacter* character, Agent::IAgent*) {
    CheckCharacter(character);
    m_machine->BeginFloat();
}

void CAvCharacter::OnFloatEnd(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_machine->EndFloat();
}

// Bit 3 says whether the weapons are drawn, bit 0 whether the change is animated. A value of 9
// draws them with a stance change, 8 draws them without one, and 1 puts them away with one.
void CAvCharacter::OnWeaponsDrawnChanged(CharClient::ICharacter* character, uint32_t value) {
    CheckCharacter(character);
    m_equipment->EquipmentCombatStanceChanged((value & 8u) != 0);
    m_effect->OnWeaponsDrawnChanged((value & 8u) != 0);
    if (value & 1u)
        m_machine->PlayStanceChange(value);
}

void CAvCharacter::OnJumpPrepare(CharClient::ICharacter* character) {
    CheckCharacter(character);
}

void CAvCharacter::OnKnockbackBegin(CharClient::ICharacter* character, Agent::IAgent* source, float distance) {
    CheckCharacter(character);
    m_machine->BeginKnockback(ViewOf(source), distance);
    m_effect->OnKnockback();
}

void CAvCharacter::OnKnockbackEnd(CharClient::ICharacter* character) {
    CheckCharacter(character);
}

// Sets the same flag as a blowout; the end and recover handlers below both clear it, so either one
// restores hit reactions.
void CAvCharacter::OnKnockdownBegin(CharClient::ICharacter* character, Agent::IAgent* source, uint32_t value) {
    CheckCharacter(character);
    m_viewFlags |= AV_CHAR_FLAG_KNOCKED;
    m_machine->BeginKnockdown(ViewOf(source), value);
    m_effect->OnKnockdown();
}

void CAvCharacter::OnKnockdownEnd(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_viewFlags &= ~AV_CHAR_FLAG_KNOCKED;
    m_machine->EndKnockdown();
}

void CAvCharacter::OnKnockdownRecover(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_viewFlags &= ~AV_CHAR_FLAG_KNOCKED;
    m_machine->PlayKnockdownRecover();
}

void CAvCharacter::OnLandSplatBegin(CharClient::ICharacter* character) {
    CheckCharacter(character);
    // A flag of its own, so the end of a knockdown does not clear a landing still in progress, or
    // the other way round.
    m_viewFlags |= AV_CHAR_FLAG_LAND_SPLAT;
    m_machine->BeginLandSplat();
    m_effect->OnLandSplat();
}

void CAvCharacter::OnLandSplatEnd(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_viewFlags &= ~AV_CHAR_FLAG_LAND_SPLAT;
    m_machine->EndLandSplat();
}

void CAvCharacter::OnLeaveCombatStanceCancel(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_machine->PlayStanceChange(8);
}

void CAvCharacter::OnLeaveCombatStanceBegin(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_sound->RefreshWeaponParameters();
    m_machine->PlayStanceChange(0);
}

void CAvCharacter::OnLeaveCombatStanceEnd(CharClient::ICharacter* character) {
    CheckCharacter(character);
}

void CAvCharacter::OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) {
    CheckCharacter(character);
    m_machine->OnStateGroupChanged();
    m_equipment->EquipmentStateGroupChanged(previousGroup);
}

void CAvCharacter::OnAgentStateChanged(CharClient::ICharacter* character, const void* stateRecord) {
    CheckCharacter(character);
    // The media are the water levels of the effects' water transitions.
    const auto* record = static_cast<const Agent::AgentStateRecord*>(stateRecord);
    // Without a record the old and new states are unknown, so the effects hear nothing.
    if (record)
        m_effect->OnAgentStateChanged(record->oldState, record->oldMedium, record->newState, record->newMedium);
}

void CAvCharacter::OnInventoryRefresh(CharClient::ICharacter* character) {
    CheckCharacter(character);
    // An inventory made after the view is followed once it is ready.
    if (CharClient::CInventory* inventory = m_character->GetInventory())
        m_equipment->EquipmentAttach(inventory, m_character->IsControlled());
}

void CAvCharacter::OnGatheringChanged(CharClient::ICharacter* character, uint32_t value) {
    CheckCharacter(character);
    m_equipment->EquipmentGatheringChanged(value != 0);
}

void CAvCharacter::OnPositionSnap(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_orientation->OrientationReset();
}

void CAvCharacter::OnLurkBegin(CharClient::ICharacter* character, const Content::IContentDef* def) {
    CheckCharacter(character);
    uint32_t lurk = SkillIdOf(def);
    m_machine->PlayLurk(lurk);
    m_effect->OnLurkBegin(lurk);
}

void CAvCharacter::OnUnlurkBegin(CharClient::ICharacter* character, const Content::IContentDef* def) {
    CheckCharacter(character);
    uint32_t lurk = SkillIdOf(def);
    m_machine->PlayUnlurk(lurk);
    m_effect->OnLurkBegin(lurk);
}

void CAvCharacter::OnEvadeBegin(CharClient::ICharacter* character, uint32_t evadeType) {
    CheckCharacter(character);
    // Directions beyond 0..7 come from the server and are dropped.
    if (evadeType < CHAR_EVADE_DIRECTIONS)
        m_machine->BeginEvade(evadeType);
}

void CAvCharacter::OnEvadeEnd(CharClient::ICharacter* character) {
    CheckCharacter(character);
}

void CAvCharacter::OnLand(CharClient::ICharacter* character, const void* fallRecord) {
    CheckCharacter(character);
    // The fall's record: its time, its drop, and the first fall's two.
    if (const auto* fall = static_cast<const CharClient::CharFallRecord*>(fallRecord))
        m_machine->OnLand(fall->values[1]);
}

// Follows the agent to its item agent, item and definition to find the item's type. A gap anywhere
// in that chain still starts the pickup, with type 0.
void CAvCharacter::OnPickupBegin(CharClient::ICharacter* character, Agent::IAgent* item) {
    CheckCharacter(character);
    ItemClient::IContext* items = item ? ItemClientContext() : nullptr;
    ItemClient::CItemAgent* itemAgent = items ? items->GetItemAgentByAgentId(item->GetAgentId()) : nullptr;
    const ItemClient::IItem* picked = itemAgent ? itemAgent->GetItem() : nullptr;
    const Content::CItemDef* def = picked ? picked->GetDef() : nullptr;
    m_machine->BeginPickup(def ? def->GetType() : 0);
}

void CAvCharacter::OnPlaySoundEvent(CharClient::ICharacter* character, uint32_t first, uint32_t second) {
    CheckCharacter(character);
    m_sound->PlayScriptEvent(first, second);
}

void CAvCharacter::OnModelRefresh(CharClient::ICharacter* character) {
    CheckCharacter(character);
    ReloadModel();
}

// State 5 hides the equipment while it lasts. Coming from 5 shows it again; otherwise the current
// state is asked, so a change between two other states does nothing. Only the controlled character
// hears the cues, 68 on entry and 69 on leaving.
void CAvCharacter::OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) {
    CheckCharacter(character);
    bool controlled = m_character->IsControlled();
    if (previousState == 5) {
        if (controlled)
            m_sound->PlayCue(69);
        m_equipment->EquipmentShowOnRequest();
    } else if (IsInLifeForceState()) {
        m_equipment->EquipmentHideOnRequest();
        if (controlled)
            m_sound->PlayCue(68);
    }
}

// Shows the equipment again that OnDowned and OnDeath hid.
void CAvCharacter::OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t) {
    CheckCharacter(character);
    m_machine->PlayRevive(previousLifeState);
    m_equipment->EquipmentShowAll();
    if (m_character->IsControlled())
        m_sound->PlayCue(62);
}

void CAvCharacter::OnSoundEvent(CharClient::ICharacter* character, uint32_t first, uint32_t second) {
    CheckCharacter(character);
    m_sound->SetScriptValue(first, second);
}

void CAvCharacter::OnSinkBegin(CharClient::ICharacter* character, Agent::IAgent*) {
    CheckCharacter(character);
    m_machine->BeginSink();
}

void CAvCharacter::OnSinkEnd(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_machine->EndSink();
}

// Differs from OnSkillEnd in cutting the action off instead of letting it finish, and in not
// telling the sound part.
void CAvCharacter::OnSkillCancel(CharClient::ICharacter* character, Agent::IAgent*, const Content::IContentDef*) {
    CheckCharacter(character);
    ResetSkillState();
    m_machine->CancelAction();
    m_equipment->EquipmentSkillEnded(m_character->IsAlive());
    m_effect->OnSkillCancel();
}

void CAvCharacter::OnSkillStepActivate(CharClient::ICharacter* character, const Content::IContentDef*) {
    CheckCharacter(character);
    m_machine->ContinueAction();
}

// Keeps only the slot. The skill's id is stored by OnSkillClientBegin or OnSkillAnimationBegin, so
// m_skillId may still be 0 after this.
void CAvCharacter::OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent* target,
                                const Content::IContentDef* skill, uint32_t slot,
                                const CharCommon::ISkillAnimationData*) {
    CheckCharacter(character);
    m_skillValue = slot;
    m_effect->OnSkillBegin(SkillIdOf(skill), target);
}

void CAvCharacter::OnSkillStepEffect(CharClient::ICharacter* character, const Content::IContentDef* def) {
    CheckCharacter(character);
    m_effect->OnSkillStepEffect(SkillIdOf(def));
}

void CAvCharacter::OnSkillStepEffectEnd(CharClient::ICharacter* character, const Content::IContentDef*) {
    CheckCharacter(character);
    // The step's lasting effects end their own way, as at the skill's end.
    m_effect->OnSkillEnd();
}

void CAvCharacter::OnSkillEnd(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef*,
                              uint32_t, const CharCommon::ISkillAnimationData*) {
    CheckCharacter(character);
    ResetSkillState();
    m_machine->FinishAction();
    m_equipment->EquipmentSkillEnded(m_character->IsAlive());
    m_effect->OnSkillEnd();
    m_sound->OnSkillEnd(ViewOf(target));
}

// Only the final phase raises the flag, and ResetSkillState lowers it when the skill ends, is
// cancelled or the character dies.
void CAvCharacter::OnSkillStepPhase(CharClient::ICharacter* character, const Content::IContentDef*, uint32_t,
                                    uint32_t final) {
    CheckCharacter(character);
    if (final)
        m_viewFlags |= AV_CHAR_FLAG_SKILL_PHASE;
}

void CAvCharacter::OnSkillClientBegin(CharClient::ICharacter* character, const Content::IContentDef* skill) {
    CheckCharacter(character);
    m_skillId = SkillIdOf(skill);
}

void CAvCharacter::OnSkillClientEnd(CharClient::ICharacter* character) {
    CheckCharacter(character);
    ResetSkillState();
}

void CAvCharacter::OnSkillFizzle(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_effect->OnSkillFizzle();
}

// Stores skill, step and target before the machine starts the animation, so queries made from
// there see the new skill. The target stays the look-at target until ResetSkillState drops it.
void CAvCharacter::OnSkillAnimationBegin(CharClient::ICharacter* character, Agent::IAgent* target,
                                         const Content::IContentDef* skill, uint32_t, uint32_t step,
                                         const CharCommon::ISkillAnimationData*) {
    CheckCharacter(character);
    m_skillId = SkillIdOf(skill);
    m_skillAnimation = step;
    m_lookAt.Set(ViewOf(target));
    m_machine->PlaySkillAnimation(m_skillId, m_skillAnimation);
    const Content::CSkillDef* skillDef = Content::ContentDefCast<Content::CSkillDef>(skill);
    // A definition that is not a skill still reaches the equipment, with flags 0, so the flags of
    // the skill before it do not linger.
    m_equipment->EquipmentApplyContentFlags(skillDef ? skillDef->GetFlags() : 0);
}

void CAvCharacter::OnSkillbarRefresh(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_effect->OnSkillbarRefresh();
}

void CAvCharacter::OnVoiceStop(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_sound->StopVoice();
}

void CAvCharacter::OnSkillStreakBegin(CharClient::ICharacter* character, const Content::IContentDef* def,
                                      uint32_t index) {
    CheckCharacter(character);
    m_effect->OnSkillStreakBegin(SkillIdOf(def), index);
}

void CAvCharacter::OnSkillStreakEnd(CharClient::ICharacter* character, const Content::IContentDef*,
                                    uint32_t index) {
    CheckCharacter(character);
    m_effect->OnSkillStreakEnd(index);
}

void CAvCharacter::OnStunBegin(CharClient::ICharacter* character, Agent::IAgent* source, uint32_t value) {
    CheckCharacter(character);
    // Only kind 1 sets the flag, and only the end of kind 1 clears it; other kinds pass straight
    // to the machine and the effects.
    if (value == 1)
        m_viewFlags |= AV_CHAR_FLAG_STUNNED;
    m_machine->BeginStun(value);
    m_effect->OnStunBegin(source, value);
}

void CAvCharacter::OnStunEnd(CharClient::ICharacter* character, uint32_t value) {
    CheckCharacter(character);
    if (value == 1)
        m_viewFlags &= ~AV_CHAR_FLAG_STUNNED;
    m_machine->EndStun(value);
    m_effect->OnStunEnd();
}

void CAvCharacter::OnFacingChanged(CharClient::ICharacter* character, const Vec3&) {
    CheckCharacter(character);
    // Applies to player characters in general, not just the controlled one.
    if (m_character->IsPlayer())
        m_sound->PlayCue(13);
}

void CAvCharacter::OnSkillStepStowWeapons(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_equipment->EquipmentHideAll();
}

void CAvCharacter::OnSkillStepDrawWeapons(CharClient::ICharacter* character) {
    CheckCharacter(character);
    m_equipment->EquipmentShowAll();
}

// Dropping the pointer keeps the destructor from unregistering from stats that no longer exist.
// The check allows for a character that never had any.
void CAvCharacter::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    CheckCharacter(character);
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
}

void CAvCharacter::OnAppearanceChanged(CharClient::ICharacter* character, const uint8_t*) {
    CheckCharacter(character);
    ReloadModel();
}

void CAvCharacter::OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                                      const Content::CSkillDef* previous) {
    CheckCharacter(character);
    // An empty slot before the change is reported as skill id 0.
    m_effect->OnSlotSkillChanged(slot, previous ? previous->m_header.GetUid() : 0);
}

void CAvCharacter::OnSkillbarDestroyed(CharClient::ICharacter* character) {
    CheckCharacter(character);
    ASSERTMSG(m_skillbar, "m_skillbar");
    m_skillbar->UnregisterNotify(this);
    // Must be cleared, or the destructor and a later loss of control would both use the destroyed
    // skillbar. It also lets the assert in OnControlledChanged pass next time.
    m_skillbar = nullptr;
}

// Takes effect for characters created afterwards; views that were constructed without a builder
// are not visited again.
void AvCharSetModelBuilder(IAvCharModelBuilder* builder) {
    s_modelBuilder = builder;
}

IAvCharModelBuilder* AvCharGetModelBuilder() {
    return s_modelBuilder;
}

void CAvCharacter::OnDisplayOptionsChanged(CharClient::ICharacter* character) {
    CheckCharacter(character);
    RefreshPlayerModels();
}

// Refreshes this character's equipment visuals. If it is the controlled one, the visuals of all
// other player characters in the context are refreshed as well.
void CAvCharacter::RefreshPlayerModels() {
    m_model->ApplyEquipmentVisuals();
    if (!m_character->IsControlled())
        return;
    TFArray<IAvCharacter*> views;
    m_context->GetCharacters(&views);
    for (uint32_t i = 0; i < views.Count(); ++i) {
        // The list holds interface pointers; the cast picks out views of this class, whose model
        // is reachable here. This view is skipped because it was refreshed above.
        CAvCharacter* view = dynamic_cast<CAvCharacter*>(views[i]);
        if (view && view != this && view->m_character->IsPlayer())
            view->m_model->ApplyEquipmentVisuals();
    }
}

// Ends only the player registration. The guild is followed on its own and stays until it is
// destroyed, or this view is.
void CAvCharacter::OnPlayerDestroyed(CharClient::CPlayer* player) {
    ASSERTMSG(player == m_registeredPlayer, "m_registeredPlayer == player");
    m_registeredPlayer->UnregisterNotify(this);
    m_registeredPlayer = nullptr;
}

// Expects m_registeredPlayer to be set and an earlier guild to be released already, since m_guild
// is overwritten. The emblem is left to the caller, because the constructor gets here before the
// model is built.
void CAvCharacter::AttachGuild() {
    GuildClient::IContext* guilds = GuildClientContext();
    m_guild = guilds ? guilds->GetGuildOfPlayer(m_registeredPlayer) : nullptr;
    if (m_guild)
        m_guild->AddNotify(this);
}

void CAvCharacter::ApplyGuildEmblem() {
    // The emblem is the guild's, by its group id; none shows the default.
    m_model->ApplyEmblem(m_guild ? reinterpret_cast<const uint8_t*>(&m_guild->GetGroupId()) : nullptr);
}

void CAvCharacter::OnGuildChanged(CharClient::CPlayer* player, const Guid*) {
    ASSERTMSG(player == m_registeredPlayer, "m_registeredPlayer == player");
    // The old guild has to be released before AttachGuild replaces the pointer, or this view would
    // stay on its notify list with no way left to unregister.
    if (m_guild)
        m_guild->RemoveNotify(this);
    AttachGuild();
    ApplyGuildEmblem();
}

void CAvCharacter::OnGuildEmblemChanged(GuildClient::IGuild* guild) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    ApplyGuildEmblem();
}

void CAvCharacter::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
    // With m_guild now null this puts the default emblem back.
    ApplyGuildEmblem();
}

void CAvCharacter::OnPlayEffect(Agent::IAgent* source, const Content::CEffectDef* definition, Agent::IAgent* target,
                                uint32_t timeToLiveMs, uint8_t orientType, uint64_t value) {
    const EffectClient::EffectRequest request{definition, source, target, static_cast<int32_t>(timeToLiveMs),
                                              orientType, value};
    // Each effect belongs to its source's view. The target's view takes it only when there is no
    // source, so an effect from A on B plays through A and is not started a second time by B.
    if ((!request.source && request.target == m_agent) || request.source == m_agent)
        m_effect->OnServerEffect(request);
}

void CAvCharacter::OnTargetSelectionChanged(Agent::IAgent* previous) {
    m_sound->OnTargetChanged(ViewOf(previous));
}

// Checks the combatant's kind first, then that its character is the one this view shows.
void CAvCharacter::CheckCombatant(CombatClient::ICombatant* combatant) {
    ASSERTMSG(combatant->GetCombatantType() == CombatClient::COMBATANT_TYPE_CHARACTER,
              "combatant->GetCombatantType() == COMBATANT_TYPE_CHARACTER");
    CharClient::ICharacter* character = combatant->GetChar();
    ASSERTMSG(character, "character");
    CheckCharacter(character);
}

void CAvCharacter::OnBuffAdded(CombatClient::ICombatant* combatant, const CombatClient::BuffData* buff) {
    CheckCombatant(combatant);
    // A buff without a skill definition gets skill id 0. OnBuffRemoved forms the same pair of ids,
    // so the effects can match a removal to its start.
    m_effect->OnBuffAdded(AvBuff{buff->buffId, buff->skillDef ? buff->skillDef->m_header.GetUid() : 0});
}

void CAvCharacter::OnBuffRemoved(CombatClient::ICombatant* combatant, const CombatClient::BuffData* buff) {
    CheckCombatant(combatant);
    m_effect->OnBuffRemoved(AvBuff{buff->buffId, buff->skillDef ? buff->skillDef->m_header.GetUid() : 0});
}

// The loot context reports on lootables in general, so the handlers below use this to keep only
// the one that shares this character's agent id. Null is never the character's own.
bool CAvCharacter::IsOwnLootable(const LootClient::ILootable* lootable) {
    return lootable && lootable->GetAgentId() == m_agentId;
}

void CAvCharacter::OnLootableStateChanged(LootClient::ILootable* lootable, uint32_t value) {
    if (IsOwnLootable(lootable))
        m_effect->OnLootStateChanged(value != 0);
}

// A lootable that disappears counts as having no loot left, which ends the loot display without a
// separate state change.
void CAvCharacter::OnLootableDestroyed(LootClient::ILootable* lootable) {
    if (IsOwnLootable(lootable))
        m_effect->OnLootStateChanged(false);
}

void CAvCharacter::OnLootItemRemoved(LootClient::ILootable* lootable, LootClient::LootEntry) {
    if (IsOwnLootable(lootable))
        m_effect->OnLootRemoved();
}

IAvCharacter* AvCharGetFromAgent(Agent::IAgent* agent) {
    IAvBase* view = AvGetFromAgent(agent);
    return view ? view->AsCharacter() : nullptr;
}

// Unlike AvCharGetFromAgent this gives the concrete class, so it returns null for a view of
// another kind and also for a null agent.
CAvCharacter* AvCharViewFromAgent(Agent::IAgent* agent) {
    IAvBase* view = agent ? AvGetFromAgent(agent) : nullptr;
    return view ? dynamic_cast<CAvCharacter*>(view) : nullptr;
}

// Looks the view up by agent id, so it finds one only between the constructor's registration with
// the manager and the destructor's removal.
CAvCharacter* AvCharGetFromCharacter(const CharClient::ICharacter* character) {
    if (!character)
        return nullptr;
    IAvBase* view = AvContextGet()->GetManager()->Get(character->GetAgentId());
    return view ? dynamic_cast<CAvCharacter*>(view) : nullptr;
}

}  // namespace AgentView
