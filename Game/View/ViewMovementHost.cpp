/*
 * Answers the movement module's questions about the controlled character, the camera, the
 * preferences, the input and the selection, and turns its decisions into calls on the character's
 * order manager. Questions and orders look the controlled character up anew at each call;
 * m_character is just the one listened to, set by AttachCharacter and cleared by DetachCharacter
 * or OnDestroy. Character notices pass IsMine before they reach the movement context, while
 * preference and selection notices go straight on. Orders go through Orders(), so without a
 * controllable agent they are dropped silently. A query that returns false leaves its output
 * parameters as they were.
 */
#include "Game/View/ViewMovementHost.h"

#include "Core/Common/Point3f.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentChar.h"
#include "Engine/Frame/FrInput.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharOrderMgr.h"
#include "Game/Char/CharSkillAnimation.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Engine/Map/Map.h"
#include "Game/MinipetBattle/MinipetBattleContext.h"
#include "Game/WorldView/WvContext.h"

namespace View {

namespace {

constexpr float kEpsilon = 1e-6f;
// Compared with a squared speed: 1e-4 is 0.01 squared, so anything up to 0.01 units per second
// counts as standing.
constexpr float kZeroSq = 1e-4f;
// Compared with a squared distance: 1e-12 is 1e-6 squared, so two agents this close have no usable
// direction between them.
constexpr float kTargetZeroSq = 1e-12f;

// Null both without a character context and when nothing is controlled. This is the character of
// the moment, which may differ from m_character until the next AttachCharacter.
CharClient::CCharacter* ControlledCharacter() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

// The vector runs from the first agent to the second, height included and not normalized: from (1,
// 2, 0) to (4, 6, 0) gives (3, 4, 0). Neither pointer is tested here, so callers check both first.
Vec3 Between(Agent::IAgent* from, Agent::IAgent* to) {
    Point3f a{}, b{};
    from->GetPosition(&a);
    to->GetPosition(&b);
    return Vec3{b.x - a.x, b.y - a.y, b.z - a.z};
}

// Existence comes first, because WorldView() may be asked for its camera only once there is a
// world view. The camera methods below go through this test.
bool CameraReady() {
    return WorldViewExists() && WorldView()->IsCameraAvailable();
}

}  // namespace

// The registries and the character hold plain pointers to this object, so they must let go before
// it is gone. After an earlier detach this does nothing.
CMovementHost::~CMovementHost() {
    DetachCharacter();
}

// The cast brings m_character to the same base type as the argument, so that the two addresses can
// be compared. The null test matters while detached: without it a null argument would equal the
// null m_character and pass as ours.
bool CMovementHost::IsMine(CharClient::ICharacter* character) const {
    return character && character == static_cast<CharClient::ICharacter*>(m_character);
}

// Null as soon as one step fails: no character, no agent yet, an agent that is not a character
// agent, or one that is not the controlled one.
Agent::IAgentChar* CMovementHost::ControlledAgent() {
    CharClient::CCharacter* character = ControlledCharacter();
    Agent::IAgent* agent = character ? character->GetAgent() : nullptr;
    Agent::IAgentChar* charAgent = agent ? agent->AsChar() : nullptr;
    return charAgent && charAgent->IsControlledChar() ? charAgent : nullptr;
}

// Both sides must agree that the client is in control: the agent through ControlledAgent() and the
// order manager through IsControlled(). Null tells the callers to send nothing.
CharClient::COrderMgr* CMovementHost::Orders() {
    CharClient::CCharacter* character = ControlledCharacter();
    if (!character || !ControlledAgent())
        return nullptr;
    CharClient::COrderMgr* orders = character->GetOrderMgr();
    return orders && orders->IsControlled() ? orders : nullptr;
}

//============================================================================
// The character
//============================================================================

bool CMovementHost::HasCharacter() {
    return ControlledCharacter() != nullptr;
}

// Tests the reasons to stand still one after another, and the first that holds ends it. It changes
// nothing, so it can be asked as often as needed.
bool CMovementHost::CanMove() {
    CharClient::CCharacter* character = ControlledCharacter();
    if (!character || character->IsDead())
        return false;
    // A downed character lies still on land but may still swim, so being in the water lifts this
    // one.
    if (character->IsDowned() && !character->IsInWater())
        return false;
    // Layer 0 of the client control is the movement layer; the server can take it away while the
    // character stays the controlled one.
    Agent::IAgentChar* agent = ControlledAgent();
    if (!agent || !agent->HasClientControl(0))
        return false;
    // Manning a turret holds the character where it stands.
    if (character->GetKennelAgentId())
        return false;
    // The battle module may have no context, which counts as no battle.
    MinipetBattleClient::IContext* battles = MinipetBattleClientContext();
    if (battles && battles->FindBattleByCharacter(character))
        return false;
    return agent->GetSpeed() != 0.0f;
}

// Without a character the answer is land, so IsUnderWater is false then as well.
uint32_t CMovementHost::StateGroup() {
    CharClient::CCharacter* character = ControlledCharacter();
    return character ? character->GetAgentStateGroup() : Movement::STATE_GROUP_LAND;
}

bool CMovementHost::IsAirborne() {
    // Falling and rising; a slide keeps the feet on the ground.
    Agent::IAgentChar* agent = ControlledAgent();
    return agent && (agent->GetAgentState() == Agent::CHAR_STATE_FALLING ||
                     agent->GetAgentState() == Agent::CHAR_STATE_RISING);
}

// The agent view decides this by whether its character has a jump prepare state; no view context
// or no controlled view character means no jump.
bool CMovementHost::CanJump() {
    IAvCharacter* view = AgentViewContext() ? AgentViewContext()->GetControlledCharacter() : nullptr;
    return view && view->HasJumpPrepareState();
}

uint32_t CMovementHost::NowMs() {
    return TimeGetMs();
}

bool CMovementHost::IsUnderWater() {
    return StateGroup() == Movement::STATE_GROUP_UNDER_WATER;
}

// Takes the plain agent rather than ControlledAgent(), so facing and velocity can be read even
// while the client does not control it. A velocity of (0.003, 0.004, 0) has the squared length
// 2.5e-5 and is at rest; (0.1, 0, 0) gives 0.01 and is not.
bool CMovementHost::Agent(Vec3* facing, Vec3* velocity, bool* atRest) {
    CharClient::CCharacter* character = ControlledCharacter();
    Agent::IAgent* agent = character ? character->GetAgent() : nullptr;
    if (!agent)
        return false;
    agent->GetFacing(facing);
    agent->GetVelocity(velocity);
    *atRest = MathMagnitudeSq(*velocity) <= kZeroSq;
    return true;
}

// Detaching first makes a repeated call move the listening to the present character instead of
// registering twice. Preferences and selection are registered even when there is no character and
// the result is false, so DetachCharacter is still needed after a failure.
bool CMovementHost::AttachCharacter() {
    DetachCharacter();
    if (!m_prefRegistered) {
        PrefRegisterNotify(this);
        m_prefRegistered = true;
    }
    if (!m_selectionRegistered) {
        AgentSelectionContext()->RegisterNotify(this);
        m_selectionRegistered = true;
    }
    // Kept because later notices are matched against it and because RemoveNotify must go to this
    // same character, even if another has become the controlled one since.
    m_character = ControlledCharacter();
    if (!m_character)
        return false;
    m_character->AddNotify(this);
    return true;
}

// Each registration has its own marker, so a partial attach is undone exactly and a second call
// finds nothing to do.
void CMovementHost::DetachCharacter() {
    if (m_prefRegistered) {
        PrefUnregisterNotify(this);
        m_prefRegistered = false;
    }
    if (m_selectionRegistered) {
        AgentSelectionContext()->UnregisterNotify(this);
        m_selectionRegistered = false;
    }
    // Already null if the character was destroyed while attached, since OnDestroy has let go of
    // it.
    if (m_character) {
        m_character->RemoveNotify(this);
        m_character = nullptr;
    }
}

//============================================================================
// Preferences and key bindings
//============================================================================

bool CMovementHost::GamepadUiShown() {
    return PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN) != 0;
}

bool CMovementHost::FirstPerson() {
    return PrefGetFlag(PREF_FLAG_CAMERA_FIRST_PERSON) != 0;
}

bool CMovementHost::CameraDueling() {
    return PrefGetFlag(PREF_FLAG_CAMERA_DUELING) != 0;
}

bool CMovementHost::DoubleTapToEvade() {
    return PrefGetFlag(PREF_FLAG_DOUBLE_TAP_TO_EVADE) != 0;
}

bool CMovementHost::IsControlDown(uint32_t control) {
    return FrameKeyIsHeld(control);
}

Vec2 CMovementHost::Stick(uint32_t stick) {
    return FrameGamepadGetStick(stick);
}

//============================================================================
// The camera and the selection
//============================================================================

bool CMovementHost::CameraFrame(Vec3* position, Vec3* lookAt) {
    if (!CameraReady())
        return false;
    // The pose call hands out the field of view too; the movement has no use for it.
    float fov = 0.0f;
    WorldView()->GetCameraPose(0, position, lookAt, &fov);
    return true;
}

// Free looking: the camera's heading is its own, or the gamepad camera's
// stick turns it.
bool CMovementHost::IsCameraFreeLooking() {
    if (!CameraReady())
        return false;
    if (WorldView()->IsCameraHeadingManual() != 0)
        return true;
    // The stick turns the camera just in the gamepad camera mode, which SetCameraMode remembers
    // for this test.
    if (!m_gamepadCamera)
        return false;
    // Any deflection on either axis counts; no dead zone is applied here.
    const Vec2 stick = FrameGamepadGetStick(1);
    return stick.x != 0.0f || stick.y != 0.0f;
}

void CMovementHost::RotateCamera(float radians) {
    if (CameraReady())
        WorldView()->AddCameraYaw(radians);
}

// The gamepad mode is remembered even while no camera is ready, whereas the view hears of a mode
// only when one is.
void CMovementHost::SetCameraMode(uint32_t mode, bool on) {
    if (mode == Movement::CAMERA_MODE_GAMEPAD)
        m_gamepadCamera = on;
    if (CameraReady())
        WorldView()->SetCameraMode(mode, on ? 1 : 0);
}

void CMovementHost::SetCameraTargetToSelection() {
    // This is the target selected at the time of the call; it is read from the selection, not
    // passed in by the movement.
    if (CameraReady())
        WorldView()->SetCameraDuelingAgent(AgentSelectionContext()->GetTargetSelection());
}

// The vector goes from centre to centre, and radii is the sum of both agents' radii: 24 and 16
// give 40. The own agent as target counts as no target, as it lies in no direction.
bool CMovementHost::Target(Vec3* toTarget, float* radii) {
    Agent::IAgent* target = AgentSelectionContext()->GetTargetSelection();
    CharClient::CCharacter* character = ControlledCharacter();
    Agent::IAgent* own = character ? character->GetAgent() : nullptr;
    if (!target || !own || target == own)
        return false;
    *toTarget = Between(own, target);
    *radii = target->GetRadius() + own->GetRadius();
    return true;
}

// Like Target, but for the agent being chased, which need not be the selected one, and without the
// radii.
bool CMovementHost::ChaseTarget(Vec3* toChased) {
    Agent::IAgent* chased = AgentSelectionContext()->GetActionChaseSelection();
    CharClient::CCharacter* character = ControlledCharacter();
    Agent::IAgent* own = character ? character->GetAgent() : nullptr;
    if (!chased || !own || chased == own)
        return false;
    *toChased = Between(own, chased);
    return true;
}

// Unlike Target, this accepts the character's own agent, for which the offset is zero.
bool CMovementHost::OffsetToAgent(Agent::IAgent* agent, Vec3* offset) {
    CharClient::CCharacter* character = ControlledCharacter();
    Agent::IAgent* own = character ? character->GetAgent() : nullptr;
    if (!agent || !own)
        return false;
    *offset = Between(own, agent);
    return true;
}

bool CMovementHost::MapLocation(uint32_t index, Vec3* position, Vec3* direction) {
    NMap::CMap* map = MapThunkGetMap();
    // Indexes start at 0, so a map with three points takes 0 to 2. A missing map ends in the same
    // log line and refusal as an index out of range.
    if (!map || index >= map->GetMissionPointCount()) {
        LogPrintf(LOG_ERROR, "Movement: the map has no location %u", index);
        return false;
    }
    NMap::MapMissionPoint point{};
    map->GetMissionPoint(index, &point);
    *position = point.position;
    *direction = point.forward;
    return true;
}

void CMovementHost::SetCameraYawPitch(float yaw, float pitch) {
    if (CameraReady())
        WorldView()->SetCameraYawPitch(yaw, pitch);
}

bool CMovementHost::ScreenRay(const Vec2& point, Vec3* origin, Vec3* direction) {
    if (!CameraReady())
        return false;
    const float screen[2] = {point.x, point.y};
    WorldView()->GetWorldRay(screen, origin, direction);
    return true;
}

// False means either that there is no collision scene or that the ray met nothing; the two are not
// told apart.
bool CMovementHost::CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit) {
    ICollideScene* scene = MapCollideScene();
    CollideRayHit result{};
    if (!scene || !scene->RayCast(from, to, mask, &result))
        return false;
    *hit = result.hitPosition;
    return true;
}

void CMovementHost::ReleaseChase(bool clearAction) {
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    // With nothing chased the skill bar is left alone too, whatever clearAction says.
    if (!selection || !selection->GetActionChaseSelection())
        return;
    // The skill used out of range is what the character chased.
    CharClient::CCharacter* character = ControlledCharacter();
    // A character without a skill bar just loses the chase, and so does a caller that passes false
    // to keep the pending skill.
    if (clearAction && character && character->GetSkillbar())
        character->GetSkillbar()->ClearOutOfRangeActivation();
    selection->SetActionChaseSelection(nullptr);
}

// True while the chased agent is not the selected target, which includes a chase with no target
// selected. A null chase is never different from the target here.
bool CMovementHost::ChasesOtherThanTarget() {
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    Agent::IAgent* chased = selection ? selection->GetActionChaseSelection() : nullptr;
    return chased && chased != selection->GetTargetSelection();
}

//============================================================================
// Orders
//============================================================================

bool CMovementHost::Teleport(const Vec3& point) {
    // False when no order can go out as well as when the order manager refuses the teleport.
    CharClient::COrderMgr* orders = Orders();
    return orders && orders->MoveTeleport(Point3f{point.x, point.y, point.z, 0});
}

// Vectors off unit length by more than the tolerance are dropped, not corrected: (0.6, 0.8, 0)
// goes out, (1, 1, 0) with its length of about 1.41 does not.
void CMovementHost::MoveDir(const Vec3& move, const Vec3& facing) {
    // The agent takes unit vectors only.
    if (!MathIsUnitVector(move, 0.01f) || !MathIsUnitVector(facing, 0.01f))
        return;
    if (CharClient::COrderMgr* orders = Orders())
        orders->MoveDir(move, facing);
}

void CMovementHost::Rotate(float rate) {
    if (CharClient::COrderMgr* orders = Orders())
        orders->MoveRotate(rate);
}

void CMovementHost::MoveStop() {
    if (CharClient::COrderMgr* orders = Orders())
        orders->MoveStop();
}

void CMovementHost::Face(const Vec3& facing) {
    // A camera looking straight down leaves no level facing: nothing to face.
    if (!MathIsUnitVector(facing, 0.01f))
        return;
    if (CharClient::COrderMgr* orders = Orders())
        orders->Face(facing);
}

void CMovementHost::Jump() {
    if (CharClient::COrderMgr* orders = Orders())
        orders->Jump();
}

void CMovementHost::Evade(uint32_t direction) {
    if (CharClient::COrderMgr* orders = Orders())
        orders->Evade(direction);
}

// Entering and leaving are two separate requests, and nothing here remembers which was sent last.
void CMovementHost::EnterWalkMode() {
    if (CharClient::COrderMgr* orders = Orders())
        orders->RequestOp5();
}

void CMovementHost::LeaveWalkMode() {
    if (CharClient::COrderMgr* orders = Orders())
        orders->RequestOp12();
}

bool CMovementHost::HasQueuedOrder() {
    CharClient::COrderMgr* orders = Orders();
    return orders && orders->GetQueued();
}

// False also when nothing is queued; HasQueuedOrder tells that apart from an order that may not be
// cancelled.
bool CMovementHost::IsQueuedOrderInterruptible() {
    CharClient::COrderMgr* orders = Orders();
    const CharClient::COrder* queued = orders ? orders->GetQueued() : nullptr;
    return queued && (queued->GetFlags() & CharClient::ORDER_BASE_FLAG_CANCELABLE);
}

// Does not look at the cancelable flag itself; that question is IsQueuedOrderInterruptible.
void CMovementHost::Interrupt() {
    if (CharClient::COrderMgr* orders = Orders())
        orders->RequestCancel(0, 1);
}

//============================================================================
// Notifications
//============================================================================

void CMovementHost::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord*) {
    if (IsMine(character))
        MovementContext()->OnDeath();
}

void CMovementHost::OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord*) {
    if (IsMine(character))
        MovementContext()->OnDowned();
}

// Letting go here keeps a later DetachCharacter from calling RemoveNotify on a character that no
// longer exists. The preference and selection registrations stay until then.
void CMovementHost::OnDestroy(CharClient::ICharacter* character) {
    if (!IsMine(character))
        return;
    m_character->RemoveNotify(this);
    m_character = nullptr;
}

void CMovementHost::OnAgentControlChanged(CharClient::ICharacter* character, uint32_t kind, bool enabled) {
    if (IsMine(character))
        MovementContext()->OnAgentControlChanged(kind, enabled);
}

// The movement learns just whether the track was 0: track 0 arrives as false, any other as true.
// OnOrderStopped reports in the same way.
void CMovementHost::OnOrderStarted(CharClient::ICharacter* character, uint32_t track) {
    // An interrupted order was removed from its track.
    if (IsMine(character))
        MovementContext()->OnOrderRemoved(track != 0);
}

void CMovementHost::OnOrderStopped(CharClient::ICharacter* character, uint32_t track) {
    if (IsMine(character))
        MovementContext()->OnOrderRemoved(track != 0);
}

// A set-facing command turned the agent.
void CMovementHost::OnFacingTarget(CharClient::ICharacter* character, const Vec3& facing) {
    // The vector goes on as it came; its length is not checked here.
    if (IsMine(character))
        MovementContext()->OnAgentFacingSet(facing);
}

// A teleport placed the agent with its facing.
void CMovementHost::OnFacingChanged(CharClient::ICharacter* character, const Vec3& facing) {
    if (IsMine(character))
        MovementContext()->OnAgentTeleported(facing);
}

// The movement is told that something changed, not which agent it is now.
void CMovementHost::OnTargetChanged(CharClient::ICharacter* character, Agent::IAgent*) {
    if (IsMine(character))
        MovementContext()->OnPetChanged();
}

// An emote aimed at an agent turns the character toward it, so the movement must take over the new
// facing; one without a target changes nothing.
void CMovementHost::OnEmoteBegin(CharClient::ICharacter* character, uint32_t, Agent::IAgent* target, uint32_t) {
    if (!IsMine(character) || !target)
        return;
    Agent::IAgent* own = m_character->GetAgent();
    if (!own)
        return;
    Vec3 facing = Between(own, target);
    // At the same spot, or with the character itself as target, there is no direction to
    // normalize, so the agent's present facing is reported instead. A target at the offset (3, 4,
    // 0) gives (0.6, 0.8, 0).
    if (MathMagnitudeSq(facing) <= kTargetZeroSq || !MathNormalize(&facing, kEpsilon))
        own->GetFacing(&facing);
    MovementContext()->OnAgentFacingSet(facing);
}

void CMovementHost::OnAgentStateChanged(CharClient::ICharacter* character, const void*) {
    if (IsMine(character))
        MovementContext()->OnAgentStateChanged();
}

// The movement is told of the step even when there is no animation record; it then gets a null
// list with a count of 0.
void CMovementHost::OnSkillAnimationBegin(CharClient::ICharacter* character, Agent::IAgent*,
                                          const Content::IContentDef*, uint32_t, uint32_t step,
                                          const CharCommon::ISkillAnimationData* data) {
    if (!IsMine(character))
        return;
    const CharCommon::AbilityAnimationRecord* record = data ? data->GetAnimationRecord() : nullptr;
    MovementContext()->OnSkillStep(record ? record->steps : nullptr, record ? record->stepCount : 0, step);
}

// Any nonzero value counts as on. This arrives while attached, with or without a character.
void CMovementHost::PrefFlagChanged(uint32_t pref, uint32_t value) {
    MovementContext()->PrefFlagChanged(pref, value != 0);
}

// The earlier target is not passed on: what matters is the new selection, which
// ChasesOtherThanTarget compares with the chase.
void CMovementHost::OnTargetSelectionChanged(Agent::IAgent*) {
    MovementContext()->OnSelectionChanged();
}

}  // namespace View

// Created at the first call and kept to the end of the program, so the pointer stays valid for
// whoever holds it.
View::CMovementHost* ViewMovementHost() {
    static View::CMovementHost s_host;
    return &s_host;
}
