/*
 * Turns game events about the followed character into smoothed values that UI listeners can draw
 * from. Event handlers mostly set a spring's target; Advance, run with the time step, moves the
 * springs and notifies a group of listeners' values only when one of them changed. Follow moves
 * the registrations from one character to the next and restarts the springs, while Start and Stop
 * join and leave the character, chat and minipet battle contexts. Simple on/off flags bypass the
 * springs and are announced at once.
 */
#include "Game/Ui/Services/AnimController/AcController.h"

#include "Core/Common/Point3f.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Agent/Agent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharProfession.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/WorldView/WorldViewContext.h"

#include <algorithm>
#include <cmath>

namespace {

// False when there is no character or no battle context, so callers can ask at any time.
bool InMinipetBattle(CharClient::ICharacter* character) {
    MinipetBattleClient::IContext* battles = MinipetBattleClientContext();
    return character && battles && battles->FindBattleByCharacter(character);
}

// Distance from the target at which a spring is put exactly on it. The chat springs use the
// coarser value below and so settle a little earlier.
constexpr float SNAP = 0.001f;
constexpr float SNAP_CHAT = 0.005f;
constexpr float SHORT_VECTOR = 0.000001f;
// Below this the damage impulse is at rest: far under what a band can show,
// and the spring alone would stall among the smallest floats short of 0.
constexpr float IMPULSE_REST = 0.000001f;
// Compared with the length of a direction split along the view, which is 1 for usable vectors and
// 0 when either one was too short.
constexpr float DIRECTION_MIN = 0.1f;
// The combatant mode that counts as fighting.
constexpr uint32_t COMBAT_MODE = 2;
constexpr uint32_t AGENT_STATE_GROUP_MODE = 2;

Ui::CController s_controller;
Ui::CController* s_controllerForTest = nullptr;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Steps the spring and snaps it to its target within eps; true when its
// value changed.
bool StepSnap(CSpringDamper* spring, float dt, float eps) {
    // The value is compared across both the step and the snap, so the final jump onto the target
    // still counts as a change. A spring already at rest returns false, which keeps its listeners
    // quiet.
    const float before = spring->m_value;
    spring->Update(dt);
    if (std::fabs(spring->m_value - spring->m_target) <= eps) {
        spring->m_value = spring->m_target;
        spring->m_velocity = 0.0f;
    }
    return spring->m_value != before;
}

void Rest(CSpringDamper* spring, float value) {
    spring->Set(value);
}

// A horizontal unit vector, or zero for one too short.
void Horizontal(float x, float y, float out[2]) {
    const float length = std::sqrt(x * x + y * y);
    // Guards the divisions below against a zero length, for instance when two points stand
    // directly above each other.
    if (length < SHORT_VECTOR) {
        out[0] = out[1] = 0.0f;
        return;
    }
    out[0] = x / length;
    out[1] = y / length;
}

}  // namespace

// The installed controller wins; passing null to UiSetAnimController brings back the built-in one.
Ui::CController* UiGetAnimController() {
    return s_controllerForTest ? s_controllerForTest : &s_controller;
}

void UiSetAnimController(Ui::CController* service) {
    s_controllerForTest = service;
}

namespace Ui {

// Sets how quickly each spring approaches its target: 0.1 for most state changes, longer for chat,
// low health and damage, and 0.5 for the mode.
CController::CController() {
    m_combat.m_smoothTime = 0.1f;
    m_chat.m_smoothTime = 0.25f;
    m_chatInput.m_smoothTime = 0.25f;
    m_lowHealth.m_smoothTime = 0.3f;
    m_notAlive.m_smoothTime = 0.1f;
    m_dead.m_smoothTime = 0.1f;
    m_kindA.m_smoothTime = 0.1f;
    m_kindB.m_smoothTime = 0.1f;
    m_kindC.m_smoothTime = 0.1f;
    m_necromancer.m_smoothTime = 0.1f;
    m_minipetBattle.m_smoothTime = 0.1f;
    m_mode.m_smoothTime = 0.5f;
    m_impulse.m_smoothTime = 0.25f;
    m_edges.m_smoothTime = 0.1f;
}

void CController::AddNotify(IAnimControllerNotify* notify) {
    // Null and repeated listeners are ignored, so a listener is called once per event however
    // often it was added.
    if (notify && !m_notifyList.Find(notify).IsValid())
        m_notifyList.InsertAfter(notify, nullptr);
}

void CController::RemoveNotify(IAnimControllerNotify* notify) {
    m_notifyList.Remove(notify);
}

// Stores the flag and then tells the listeners through the given member function. The call is made
// even when the flag already had this value.
void CController::SetFlag(uint32_t flag, bool on, void (IAnimControllerNotify::*notify)(bool)) {
    if (on)
        m_flags |= flag;
    else
        m_flags &= ~flag;
    m_notifyList.Notify(notify, on);
}

void CController::SetMiscFlag(bool on) {
    SetFlag(FLAG_MISC, on, &IAnimControllerNotify::OnMiscFlagChanged);
}

void CController::SetAnnouncementShown(bool on) {
    SetFlag(FLAG_ANNOUNCEMENT, on, &IAnimControllerNotify::OnAnnouncementChanged);
}

void CController::SetLaunchButtonActive(bool on) {
    SetFlag(FLAG_LAUNCH_BUTTON, on, &IAnimControllerNotify::OnLaunchButtonChanged);
}

void CController::SetAlertShown(bool on) {
    SetFlag(FLAG_ALERT, on, &IAnimControllerNotify::OnAlertChanged);
}

// Unlike the other flags this one sends no notification of its own; listeners see it through the
// chat input spring as Advance moves it.
void CController::SetChatInputActive(bool on) {
    if (on)
        m_flags |= FLAG_CHAT_INPUT;
    else
        m_flags &= ~FLAG_CHAT_INPUT;
    m_chatInput.m_target = on ? 1.0f : 0.0f;
}

// Handlers use this as their gate: an event for another character asserts, and with a false result
// the handler leaves the state alone. A null character is false even while nobody is followed.
bool CController::IsFollowed(CharClient::ICharacter* character) const {
    ASSERTMSG(character == m_character, "character == m_character");
    return character && character == m_character;
}

float CController::LowHealthTarget() const {
    if (!m_character)
        return 0.0f;
    // Downed is asked before alive, so a downed character gets the full effect whatever IsAlive
    // says, while one that is neither downed nor alive gets none.
    if (m_character->IsDowned())
        return 1.0f;
    if (!m_character->IsAlive())
        return 0.0f;
    const CharClient::IHealth* health = m_character->GetHealth();
    const float maximum = health ? health->GetMaxValue() : 0.0f;
    if (maximum <= 0.0f)
        return 0.0f;
    // Zero at 85% health or more, rising evenly to 1 at 15% or less. Half health gives (0.85 -
    // 0.5) / 0.7 = 0.5.
    return Clamp01((0.85f - health->GetCurrentValue() / maximum) / 0.7f);
}

// Steps the springs and reports them group by group. The chat pair runs on realDt and the rest on
// dt. Listeners receive the addresses of the members, not copies, so a pointer taken before a step
// still shows the value after it.
void CController::Advance(float dt, float realDt) {
    const float* chat = &m_chat.m_value;
    const float* chatInput = &m_chatInput.m_value;
    const bool chatChanged = StepSnap(&m_chat, realDt, SNAP_CHAT);
    // The step stands left of the || so that it runs even when the chat spring has already
    // changed.
    if (StepSnap(&m_chatInput, realDt, SNAP_CHAT) || chatChanged)
        m_notifyList.Notify2(&IAnimControllerNotify::OnChatTweensChanged, chat, chatInput);

    // The dye fade is linear rather than sprung: it moves by dt towards 1 while previewing and
    // back towards 0 otherwise. The clamp stops it at either end, after which it equals the stored
    // value and no more calls are made.
    const float dyeFade = Clamp01(m_dyeFade + (UiGetDyeManager()->IsPreviewing() ? dt : -dt));
    if (dyeFade != m_dyeFade) {
        m_dyeFade = dyeFade;
        const float* fade = &m_dyeFade;
        m_notifyList.Notify(&IAnimControllerNotify::OnDyeFadeChanged, fade);
    }

    // Damage passes through two springs. A hit sets the impulse at once and it decays towards 0;
    // the edges chase the impulse, so what listeners see swells and fades instead of jumping. The
    // impulse must step first because its new value is the edges' target.
    m_impulse.Update(dt);
    for (uint32_t i = 0; i < ANIM_EDGES; ++i)
        if (m_impulse.m_value[i] < IMPULSE_REST && m_impulse.m_value[i] > -IMPULSE_REST) {
            m_impulse.m_value[i] = 0.0f;
            m_impulse.m_velocity[i] = 0.0f;
        }
    float edgesBefore[ANIM_EDGES];
    float distance = 0.0f;
    for (uint32_t i = 0; i < ANIM_EDGES; ++i) {
        m_edges.m_target[i] = m_impulse.m_value[i];
        edgesBefore[i] = m_edges.m_value[i];
    }
    m_edges.Update(dt);
    for (uint32_t i = 0; i < ANIM_EDGES; ++i) {
        const float d = m_edges.m_value[i] - m_edges.m_target[i];
        distance += d * d;
    }
    // The four edges snap together, once the squared distance over all of them is below SNAP
    // squared; one edge still moving holds back the others.
    if (distance < SNAP * SNAP)
        for (uint32_t i = 0; i < ANIM_EDGES; ++i) {
            m_edges.m_value[i] = m_edges.m_target[i];
            m_edges.m_velocity[i] = 0.0f;
        }
    // Recomputed on each step from the character's current health, so no health event is needed to
    // keep it up to date.
    m_lowHealth.m_target = LowHealthTarget();
    bool damageChanged = StepSnap(&m_lowHealth, dt, SNAP);
    // Low health and the edges share one notification, so a change in either sends both.
    for (uint32_t i = 0; i < ANIM_EDGES; ++i)
        damageChanged |= m_edges.m_value[i] != edgesBefore[i];
    if (damageChanged) {
        const float* lowHealth = &m_lowHealth.m_value;
        const float* edges = m_edges.m_value;
        m_notifyList.Notify2(&IAnimControllerNotify::OnDamageTweensChanged, lowHealth, edges);
    }

    bool kindsChanged = StepSnap(&m_kindA, dt, SNAP);
    // Using |= rather than || makes each spring step even after an earlier one has reported a
    // change.
    kindsChanged |= StepSnap(&m_kindB, dt, SNAP);
    kindsChanged |= StepSnap(&m_kindC, dt, SNAP);
    if (kindsChanged) {
        const float *a = &m_kindA.m_value, *b = &m_kindB.m_value, *c = &m_kindC.m_value;
        m_notifyList.Notify3(&IAnimControllerNotify::OnKindTweensChanged, a, b, c);
    }

    if (StepSnap(&m_combat, dt, SNAP)) {
        const float* combat = &m_combat.m_value;
        m_notifyList.Notify(&IAnimControllerNotify::OnCombatTweenChanged, combat);
    }

    bool lifeChanged = StepSnap(&m_dead, dt, SNAP);
    lifeChanged |= StepSnap(&m_notAlive, dt, SNAP);
    lifeChanged |= StepSnap(&m_necromancer, dt, SNAP);
    if (lifeChanged) {
        const float *dead = &m_dead.m_value, *notAlive = &m_notAlive.m_value, *necro = &m_necromancer.m_value;
        m_notifyList.Notify3(&IAnimControllerNotify::OnLifeTweensChanged, dead, notAlive, necro);
    }

    if (StepSnap(&m_minipetBattle, dt, SNAP)) {
        const float* battle = &m_minipetBattle.m_value;
        m_notifyList.Notify(&IAnimControllerNotify::OnMinipetBattleTweenChanged, battle);
    }

    if (StepSnap(&m_mode, dt, SNAP)) {
        const float* mode = &m_mode.m_value;
        m_notifyList.Notify(&IAnimControllerNotify::OnModeTweenChanged, mode);
    }
}

// Brings the springs to zero, including the chat and minipet battle ones that do not depend on the
// character. The dye fade and the flags are not touched.
void CController::ResetSprings() {
    for (CSpringDamper* spring : {&m_combat, &m_chat, &m_chatInput, &m_lowHealth, &m_notAlive, &m_dead, &m_kindA,
                                  &m_kindB, &m_kindC, &m_necromancer, &m_minipetBattle, &m_mode})
        Rest(spring, 0.0f);
    for (CSpringDamper4* spring : {&m_impulse, &m_edges})
        for (uint32_t i = 0; i < ANIM_EDGES; ++i)
            spring->m_value[i] = spring->m_target[i] = spring->m_velocity[i] = 0.0f;
}

// Makes character the followed one, or none for null. The old registrations are removed first,
// through the stored health and combatant pointers, so they come off the same objects they were
// put on.
void CController::Follow(CharClient::ICharacter* character) {
    if (m_character) {
        m_character->RemoveNotify(this);
        if (m_health)
            m_health->UnregisterNotify(this);
        if (m_combatant)
            m_combatant->UnregisterNotify(this);
    }
    m_character = character;
    m_combatant = character ? character->GetCombatant() : nullptr;
    m_health = character ? character->GetHealth() : nullptr;
    if (character) {
        character->AddNotify(this);
        if (m_health)
            m_health->RegisterNotify(this);
        if (m_combatant)
            m_combatant->RegisterNotify(this);
    }
    // Zeroed first so nothing of the previous character carries over. States the new character is
    // already in are then set directly, because the event handlers only report later changes and
    // easing in would show a change that did not happen.
    ResetSprings();
    if (character) {
        if (!character->IsAlive())
            Rest(&m_notAlive, 1.0f);
        if (character->IsDead())
            Rest(&m_dead, 1.0f);
        const CharClient::CProfession* profession = character->GetProfession();
        if (profession && ConstCharProfessionIsNecromancer(profession->GetState()))
            Rest(&m_necromancer, 1.0f);
        if (character->GetAgentStateGroup() == AGENT_STATE_GROUP_MODE)
            Rest(&m_mode, 1.0f);
    }
    // Sent last, when the new character, its registrations and its starting values are in place.
    m_notifyList.ForEach(&IAnimControllerNotify::OnCharacterChanged);
}

void CController::Start() {
    if (CharClient::CContext* context = CharClientContext()) {
        context->AddNotify(this);
        Follow(context->GetControlledCharacter());
    }
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddNotify(this);
    if (MinipetBattleClient::IContext* battles = MinipetBattleClientContext())
        battles->AddNotify(this);
    // Must come after Follow, which zeroes this spring along with the others.
    Rest(&m_minipetBattle, InMinipetBattle(m_character) ? 1.0f : 0.0f);
    m_started = true;
}

void CController::Stop() {
    // Done before the started check, so a followed character is released even if Start did not
    // run.
    Follow(nullptr);
    if (!m_started)
        return;
    if (CharClient::CContext* context = CharClientContext())
        context->RemoveNotify(this);
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->RemoveNotify(this);
    if (MinipetBattleClient::IContext* battles = MinipetBattleClientContext())
        battles->RemoveNotify(this);
    m_started = false;
}

// Puts the chat spring directly at the option's present value and the input spring at 0, without
// easing. Returns 1 when the option is on, and 0 when it is off or there is no chat context.
uint32_t CController::ResetChatTween() {
    ChatClient::IContext* chat = ChatClientContext();
    const uint32_t shown = chat && chat->GetOption0() ? 1 : 0;
    Rest(&m_chat, static_cast<float>(shown));
    Rest(&m_chatInput, 0.0f);
    return shown;
}

void CController::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    (void)previous;
    CharClient::CContext* context = CharClientContext();
    // Asks the context for the present character instead of using the argument, which is the one
    // being left.
    Follow(context ? context->GetControlledCharacter() : nullptr);
}

// Turns damage to the followed character into an impulse on the four edges. Healing, zero changes
// and damage with the character itself as source are ignored.
void CController::OnHealthDelta(CharClient::ICharacter* character, float delta, uint32_t kind,
                                const Content::CSkillDef* skill, Agent::IAgent* source, uint32_t detail) {
    (void)kind, (void)skill, (void)detail;
    if (!IsFollowed(character) || delta >= 0.0f)
        return;
    Agent::IAgent* own = character->GetAgent();
    if (source && source == own)
        return;
    const CharClient::IHealth* health = character->GetHealth();
    const float maximum = health ? health->GetMaxValue() : 0.0f;
    // The share of maximum health lost, at most 1: losing 100 of 400 gives 0.25. Without a usable
    // maximum it is 0.
    const float ratio = maximum > 0.0f ? Clamp01(-delta / maximum) : 0.0f;

    // Even weights remain when the hit has no source, the camera cannot be read or no horizontal
    // direction can be formed.
    float weights[ANIM_EDGES] = {1.0f, 1.0f, 1.0f, 1.0f};
    float camera[3] = {}, view[3] = {};
    if (source && own && WorldViewContext()->GetCamera(camera, view)) {
        Point3f from{}, to{};
        own->GetPosition(&from);
        source->GetPosition(&to);
        float forward[2], direction[2];
        Horizontal(view[0], view[1], forward);
        Horizontal(to.x - from.x, to.y - from.y, direction);
        // f is the part of the direction to the source along the view and s the part across it.
        // With forward (0, 1) and direction (0.6, 0.8), f is 0.8 and s is 0.6.
        const float f = direction[0] * forward[0] + direction[1] * forward[1];
        const float s = direction[0] * forward[1] - direction[1] * forward[0];
        if (std::sqrt(s * s + f * f) >= DIRECTION_MIN) {
            // Index 0 takes sources behind the view, 3 those ahead, and 1 and 2 the two sides. The
            // example above gives weights 0, 0, 0.6 and 0.8.
            weights[0] = std::max(-f, 0.0f);
            weights[1] = std::max(-s, 0.0f);
            weights[2] = std::max(s, 0.0f);
            weights[3] = std::max(f, 0.0f);
        }
    }
    for (uint32_t i = 0; i < ANIM_EDGES; ++i) {
        // A new hit replaces the impulse instead of adding to it, so values stay between 0 and 1.
        // Clearing the velocity lets the decay start afresh from the new value.
        m_impulse.m_value[i] = weights[i] * ratio;
        m_impulse.m_velocity[i] = 0.0f;
    }
}

void CController::OnHealthDestroyed(CharClient::ICharacter* character) {
    if (!IsFollowed(character) || !m_health)
        return;
    m_health->UnregisterNotify(this);
    // Forgotten here so that a later Follow does not unregister from a health object that is gone.
    m_health = nullptr;
}

void CController::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
    if (!IsFollowed(character))
        return;
    m_dead.m_target = 1.0f;
    m_notAlive.m_target = 1.0f;
}

void CController::OnDestroy(CharClient::ICharacter* character) {
    // Following nobody removes the remaining registrations and clears the stored pointers, so none
    // is kept to the destroyed character.
    if (IsFollowed(character))
        Follow(nullptr);
}

void CController::OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
    // Only the not-alive spring rises here; the dead one waits for OnDeath. OnRevive lowers both,
    // whichever state came before.
    if (IsFollowed(character))
        m_notAlive.m_target = 1.0f;
}

void CController::OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) {
    (void)previousGroup;
    if (IsFollowed(character))
        m_mode.m_target = character->GetAgentStateGroup() == AGENT_STATE_GROUP_MODE ? 1.0f : 0.0f;
}

void CController::OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) {
    (void)previousState;
    if (!IsFollowed(character))
        return;
    const CharClient::CProfession* profession = character->GetProfession();
    m_necromancer.m_target = profession && ConstCharProfessionIsNecromancer(profession->GetState()) ? 1.0f : 0.0f;
}

void CController::OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) {
    (void)previousLifeState, (void)value;
    if (!IsFollowed(character))
        return;
    m_dead.m_target = 0.0f;
    m_notAlive.m_target = 0.0f;
}

void CController::SetKind(uint32_t kind, float target) {
    CSpringDamper* springs[3] = {&m_kindA, &m_kindB, &m_kindC};
    // Kinds from 3 upwards have no spring and are ignored.
    if (kind < 3)
        springs[kind]->m_target = target;
}

void CController::OnStunBegin(CharClient::ICharacter* character, Agent::IAgent* source, uint32_t kind) {
    (void)source;
    if (IsFollowed(character))
        SetKind(kind, 1.0f);
}

void CController::OnStunEnd(CharClient::ICharacter* character, uint32_t kind) {
    if (IsFollowed(character))
        SetKind(kind, 0.0f);
}

void CController::OnEffectBegin(CombatClient::ICombatant* combatant, uint32_t mode) {
    ASSERTMSG(combatant && combatant->GetChar() == m_character, "combatant->GetChar() == m_character");
    // Other modes leave the combat spring as it is, both here and at the end of an effect.
    if (mode == COMBAT_MODE)
        m_combat.m_target = 1.0f;
}

void CController::OnEffectEnd(CombatClient::ICombatant* combatant, uint32_t mode) {
    ASSERTMSG(combatant && combatant->GetChar() == m_character, "combatant->GetChar() == m_character");
    if (mode == COMBAT_MODE)
        m_combat.m_target = 0.0f;
}

void CController::OnCombatantDestroyed(CombatClient::ICombatant* combatant) {
    // The whole character is let go, not just its combatant, so its springs are reset and
    // listeners hear of a character change.
    if (combatant == m_combatant)
        Follow(nullptr);
}

void CController::Option0Changed(bool value) {
    m_chat.m_target = value ? 1.0f : 0.0f;
}

void CController::OnBattleCreated(MinipetBattleClient::IMinipetBattle*) {
    // The battle in the event need not involve the followed character, so each of these battle
    // handlers looks the character up again instead of trusting the event.
    m_minipetBattle.m_target = InMinipetBattle(m_character) ? 1.0f : 0.0f;
}

void CController::OnBattleDestroyed(MinipetBattleClient::IMinipetBattle*) {
    m_minipetBattle.m_target = InMinipetBattle(m_character) ? 1.0f : 0.0f;
}

void CController::OnBattlePlayerAdded(MinipetBattleClient::IMinipetBattle*, uint32_t) {
    m_minipetBattle.m_target = InMinipetBattle(m_character) ? 1.0f : 0.0f;
}

void CController::OnBattlePlayerCharacterChanged(MinipetBattleClient::IMinipetBattle*, uint32_t,
                                                 CharClient::ICharacter*) {
    m_minipetBattle.m_target = InMinipetBattle(m_character) ? 1.0f : 0.0f;
}

}  // namespace Ui
