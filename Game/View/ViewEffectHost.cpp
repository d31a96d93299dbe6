/*
 * Carries out effect requests by forwarding them to the world view camera, the post-processing
 * layer, the gamepad, models and preferences, and answers queries about the camera and the
 * controlled character. The host holds no state of its own here; each call looks up the current
 * world view or character context again, since either may be absent. Camera and character requests
 * made while their target is absent do nothing or return false, and are not queued for later.
 */
#include "Game/View/ViewEffectHost.h"

#include "Core/Common/Point3f.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Input/InputJoy.h"
#include "Engine/Model/Model.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvContext.h"

namespace View {

namespace {

// The order matters: the short circuit keeps WorldView() from being dereferenced when no world
// view exists.
bool CameraReady() {
    return WorldViewExists() && WorldView()->IsCameraAvailable();
}

// The gamepad the rumble goes to.
constexpr int32_t RUMBLE_DEVICE = 0;
constexpr uint32_t SHAKE_SIMPLE = 0;
constexpr float SHAKE_DURATION = 100000.0f;

}  // namespace

// On false, position is left unwritten, so callers must check the result before using it. The
// center and field of view are fetched because GetCameraPose fills them too, and are then
// discarded.
bool CEffectHost::CameraPosition(Vec3* position) {
    if (!CameraReady())
        return false;
    Vec3 center;
    float fov = 0.0f;
    WorldView()->GetCameraPose(0, position, &center, &fov);
    return true;
}

// Walks from context to controlled character to agent, and a null at any step ends in false with
// position untouched.
bool CEffectHost::ListenerPosition(Vec3* position) {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    Agent::IAgent* agent = character ? character->GetAgent() : nullptr;
    if (!agent)
        return false;
    Point3f p{};
    agent->GetPosition(&p);
    *position = Vec3{p.x, p.y, p.z};
    return true;
}

void CEffectHost::CameraShake(float magnitude) {
    if (CameraReady())
        WorldView()->StartCameraShake(SHAKE_SIMPLE, magnitude, 0.0f, SHAKE_DURATION, 0.0f);
}

void CEffectHost::CameraSpring(float velocity, const float direction[2], float stiffness, float damping) {
    if (CameraReady())
        WorldView()->StartCameraSpring(velocity, direction, stiffness, damping);
}

void CEffectHost::SetBloom(float amount) {
    PostProcSetFadeBloom(amount);
}

void CEffectHost::SetDistortion(float amplitude) {
    PostProcSetFadeDistortion(amplitude);
}

// The model's script is fetched only once the agent's view proves to be a character, so a null
// agent, a null model, a non-character view or a missing script all end without effect.
void CEffectHost::GiveSoundSource(Agent::IAgent* agent, NModel::IModel* model) {
    AgentView::IAvBase* view = agent && model ? AvGetFromAgent(agent) : nullptr;
    IAvCharacter* character = view ? view->AsCharacter() : nullptr;
    if (Audio::IScript* script = character ? static_cast<NModel::CModel*>(model)->GetAudioScript() : nullptr)
        character->ApplySoundParameters(script);
}

void CEffectHost::SetMotionBlur(float amount, float scale) {
    // One scale serves both entries: 1.5 becomes {1.5, 1.5}.
    const float scales[2] = {scale, scale};
    PostProcSetFadeScaledBlend(amount, scales);
}

void CEffectHost::SetFadeColors(const EffectColor& color, const EffectColor& target, float amount, float focus,
                                float saturation) {
    // Bytes are passed in blue, green, red order, so r=255, g=128, b=0 becomes {0, 128, 255}. Both
    // arrays must keep the same order.
    const uint8_t tint[3] = {color.b, color.g, color.r};
    const uint8_t key[3] = {target.b, target.g, target.r};
    PostProcSetFadeColors(tint, key, amount, focus, saturation);
}

void CEffectHost::FadeIn(float seconds) {
    PostProcFadeIn(seconds);
}

void CEffectHost::FadeOut(float seconds) {
    PostProcFadeOut(seconds);
}

void CEffectHost::EnablePostProcFlags(uint32_t flags) {
    PostProcEnableFlags(flags);
}

void CEffectHost::DisablePostProcFlags(uint32_t flags) {
    PostProcDisableFlags(flags);
}

bool CEffectHost::TestPostProcFlag(uint32_t flag) {
    return PostProcTestFlag(flag);
}

void CEffectHost::Vibrate(float low, float high) {
    InputJoyRumble(RUMBLE_DEVICE, low, high);
}

// The 64-bit token is split into its low half, then its high half: 0x0000000200000005 is passed on
// as 5 and 2. The model must not be null, and the static_cast does no type check.
void CEffectHost::SetModelConstant(NModel::IModel* model, uint64_t token, const float value[4], bool linked) {
    // Every model of the running game is the model layer's own.
    static_cast<NModel::CModel*>(model)->SetEffectConstant(static_cast<uint32_t>(token),
                                                           static_cast<uint32_t>(token >> 32), value, linked);
}

bool CEffectHost::PrefFlag(uint32_t flag) {
    return PrefGetFlag(flag) != 0;
}

// The test is one-way: it asks the controlled character's attitude toward the agent, not the
// reverse. An agent without a character, or no controlled character, counts as not an enemy.
bool CEffectHost::IsEnemy(Agent::IAgent* agent) {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* source = chars ? chars->CharacterFindByAgent(agent) : nullptr;
    CharClient::CCharacter* controlled = chars ? chars->GetControlledCharacter() : nullptr;
    // No team value is kept for characters: a hostile attitude stands in for
    // another team.
    if (!source || !controlled)
        return false;
    const uint32_t attitude = controlled->GetAttitudeTowardAgent(agent);
    // Only 1 and 2 count as hostile; an attitude of 0 or 3, for example, gives false.
    return attitude == 1 || attitude == 2;
}

}  // namespace View

// The host is built on the first call and shared by all callers, who must not delete it.
View::CEffectHost* ViewEffectHost() {
    static View::CEffectHost s_host;
    return &s_host;
}
