/*
 * Decides when the game's tutorial hints are shown, hidden and marked complete, with one class per
 * hint. A kind's constructor calls Activate, which looks up the hint definition and, in most
 * kinds, registers as an observer on the controlled character, one of its parts or a client
 * context. The events that follow start a delay timer through HintSchedule or go straight to Show,
 * Hide or Complete in CHintBase, which pass the definition's id to the shared context. Timer
 * handlers commonly test for a pause and schedule themselves again. Observed sources are
 * remembered in pointer members, so Deactivate has to unregister and clear them before the kind or
 * the source goes away.
 */
#include "Game/Hint/HintKinds.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentChar.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCommon.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharSkillAnimation.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentPool.h"
#include "Game/Hint/HintCliContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/WorldMapModel/WmmMarker.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Services/Token/Token.h"

namespace HintClient {

namespace {

// Compared with the profession's GetState in CHintAttunement, which completes its hint on a state
// change that leaves any other value: 0 or 2 completes it, 1 does not.
constexpr uint32_t PROFESSION_STATE_ATTUNED = 1;

// Looked up afresh at the time of use and possibly null. Kinds that register on the character keep
// their own pointer as well, so later events are matched against the character they registered on
// and not against whichever one is controlled by then.
CharClient::CCharacter* ControlledCharacter() {
    CharClient::CContext* characters = CharClientContext();
    return characters ? characters->GetControlledCharacter() : nullptr;
}

CharClient::CPlayer* ControlledPlayer() {
    CharClient::CContext* characters = CharClientContext();
    return characters ? characters->GetControlledPlayer() : nullptr;
}

constexpr const wchar* HINT_EVENT_OBJECTIVES_KEY = u"Vlm.Common.Hint.Event Objectives";

// Gives null without a content context, and callers also handle a name that yields no hint
// definition. The lookup key holds the name together with the hash of that same name, so both have
// to come from one string.
const Content::CHintDef* FindHintDef(const wchar* key) {
    Content::IContext* content = ContentContext();
    if (!content)
        return nullptr;
    const Content::NameKey name = {key, ContentHashName(key)};
    return Content::ContentDefCast<Content::CHintDef>(content->FindByName(Content::CHintDef::TYPE, name));
}

// Leaves the output point untouched when it returns false, so callers must test the result before
// they use the position.
bool ControlledAgentPosition(Point3f* out) {
    CharClient::CCharacter* character = ControlledCharacter();
    Agent::IAgent* agent = character ? character->GetAgent() : nullptr;
    if (!agent)
        return false;
    agent->GetPosition(out);
    return true;
}

}  // namespace

// Common gate for the timers of most kinds. Without an agent world the request is logged and
// dropped, not kept for later, so a kind whose timer was refused waits for its next event to try
// again. The key comes back in OnQueuedTimer, where kinds with several timers use it to tell them
// apart.
void HintSchedule(Agent::CAgentTimerQueue* queue, uint32_t key, uint32_t delayMs) {
    if (!AgentWorldGet()) {
        LogPrintf(LOG_ERROR, "Hint: a timer of %u ms without an agent world; not scheduled.", delayMs);
        return;
    }
    queue->Schedule(key, delayMs, nullptr);
}

//============================================================================
// The common part
//============================================================================

uint32_t CHintBase::HintId() const {
    // 0 stands for a definition that was not found. Kinds that register only after FindDef
    // succeeded can pass this id on without testing m_def again.
    return m_def ? m_def->GetDataId() : 0;
}

bool CHintBase::FindDef() {
    // A definition once found is kept, and the Deactivate methods here do not clear it, so a later
    // Activate skips the lookup. A failed lookup leaves m_def null and is tried again on the next
    // call.
    if (!m_def)
        m_def = FindHintDef(m_key);
    return m_def != nullptr;
}

bool CHintBase::IsComplete() const {
    // False without a definition, so a missing hint reads as not complete. That is why the
    // Activate methods test FindDef before they ask this.
    return m_def && m_context->IsHintComplete(m_def->GetDataId());
}

bool CHintBase::CanShow() const {
    // Also false without a definition, so a handler that begins with this test stops there when
    // m_def is null.
    return m_def && m_context->CanShowHint(m_def->GetDataId());
}

void CHintBase::Show() {
    // Tests neither pause, permission nor completion; the handlers that call it make whichever of
    // those tests they need first.
    if (m_def)
        m_context->ShowHint(m_def->GetDataId());
}

// Records completion, then stops observing. Deactivate clears members such as m_character or
// m_quest, so a handler should not use them after calling this. Kinds that must go on observing
// call CompleteHint on the context instead.
void CHintBase::Complete() {
    if (!m_def)
        return;
    m_context->CompleteHint(m_def->GetDataId());
    Deactivate();
}

// Closes the hint without completing it. The kind stays registered, so a later event can show the
// hint again.
void CHintBase::Hide() {
    if (m_def)
        m_context->CloseHint(m_def->GetDataId(), true);
}

constexpr uint32_t HINT_RETRY_SHOW_MS = 5000;

void CHintBase::RetryShow(Agent::CAgentTimerQueue* queue) {
    // Scheduled before the tests so that the early return below leaves another try in the queue, 5
    // seconds on. Reaching Show cancels it again, which ends the retries. Moved below the tests,
    // the first pause would end them.
    HintSchedule(queue, 0, HINT_RETRY_SHOW_MS);
    if (m_context->IsHintPaused() || !CanShow())
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    Show();
    queue->CancelAll();
}

//============================================================================
// Map Travel
//============================================================================

CHintMapTravel::CHintMapTravel(CContext* context) : CHintBase(context, u"Vlm.Common.Hint.Map Travel") {
    Activate();
}

CHintMapTravel::~CHintMapTravel() {
    Deactivate();
}

// Deactivate comes first so that a repeated call cannot register twice. The context is observed
// for OnHintClose. The core stats are observed only while the hint may not be shown yet, to catch
// the level or attribute change that allows it.
void CHintMapTravel::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    m_context->AddNotify(this);
    m_observingContext = true;
    CharClient::CCharacter* character = ControlledCharacter();
    if (!character)
        return;
    if (CanShow()) {
        Arm();
        return;
    }
    if (CharClient::CCoreStats* stats = character->GetCoreStats()) {
        stats->RegisterNotify(this);
        m_coreStats = stats;
        m_statsOwner = character;
    }
}

// Works from any partly activated state: each registration is tested before it is removed, and its
// pointer or flag is then cleared, so a second call finds nothing to undo. The destructor relies
// on this to leave no registration pointing at a destroyed object.
void CHintMapTravel::Deactivate() {
    CancelAll();
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
    m_statsOwner = nullptr;
    if (m_observingContext)
        m_context->RemoveNotify(this);
    m_observingContext = false;
}

void CHintMapTravel::Arm() {
    // Fixes the start point for the distance test. Without an agent nothing is scheduled, and a
    // later stat change or hint close has to arm the kind again.
    if (!ControlledAgentPosition(&m_start))
        return;
    HintSchedule(this, 0, HINT_MAP_TRAVEL_POLL_MS);
}

void CHintMapTravel::StatChanged(CharClient::ICharacter* character) {
    if (character != m_statsOwner)
        return;
    // Arming again moves the start point to where the character stands now, so ground covered
    // before the change no longer counts.
    if (CanShow())
        Arm();
}

void CHintMapTravel::OnLevelChanged(CharClient::ICharacter* character, uint32_t) {
    StatChanged(character);
}

void CHintMapTravel::OnAttributeChanged(CharClient::ICharacter* character, uint32_t, uint32_t) {
    StatChanged(character);
}

void CHintMapTravel::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    if (character == m_statsOwner)
        Deactivate();
}

void CHintMapTravel::OnQueuedTimer(uint32_t key, IParam*) {
    Point3f now{};
    if (!ControlledAgentPosition(&now))
        return;
    // Measures the straight line from m_start, not the path walked: dx 3, dy 4 and dz 0 give 25
    // however the character got there, and walking back lowers the value. Comparing squares spares
    // a square root.
    const float dx = now.x - m_start.x, dy = now.y - m_start.y, dz = now.z - m_start.z;
    CharClient::CCharacter* character = ControlledCharacter();
    // A character that is far enough away while hints are paused or the flag is set falls through
    // to the next poll, so the hint is put off, not lost. Once shown, polling stops until
    // OnHintClose arms it again.
    if (dx * dx + dy * dy + dz * dz >= HINT_MAP_TRAVEL_DISTANCE_SQ && !m_context->IsHintPaused() && character &&
        !character->IsFlag4()) {
        if (key == 0)
            Show();
        return;
    }
    HintSchedule(this, 0, HINT_MAP_TRAVEL_POLL_MS);
}

void CHintMapTravel::OnHintClose(uint32_t hintId) {
    // Closing the hint without completing it begins a new measurement from the present position.
    if (m_def && hintId == m_def->GetDataId() && !IsComplete() && CanShow())
        Arm();
}

//============================================================================
// Raravaderudu Attunement
//============================================================================

CHintAttunement::CHintAttunement(CContext* context)
    : CHintBase(context, u"Vlm.Common.Hint.Raravaderudu Attunement") {
    Activate();
}

CHintAttunement::~CHintAttunement() {
    Deactivate();
}

// Registers on the skillbar alone, and only for an elemental profession. The character and the
// profession are followed later, when an attunement slot receives a skill, or at once if the first
// such slot is already filled.
void CHintAttunement::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    CharClient::CCharacter* character = ControlledCharacter();
    if (!character)
        return;
    CharClient::CProfession* profession = character->GetProfession();
    if (!profession || !profession->AsElemental())
        return;
    CharClient::CSkillbar* skillbar = character->GetSkillbar();
    if (!skillbar)
        return;
    skillbar->RegisterNotify(this);
    m_skillbar = skillbar;
    // Kept apart from m_character, which stays null until FollowCharacterAndProfession runs;
    // skillbar events have to be matched to their character before that.
    m_skillbarOwner = character;
    if (CanShow() && skillbar->GetSlotSkillDef(HINT_ATTUNEMENT_SLOT_FIRST))
        FollowCharacterAndProfession();
}

void CHintAttunement::FollowCharacterAndProfession() {
    // The character and the profession are registered together, so one pointer tells whether both
    // are done. Without this guard every further change to an attunement slot would register the
    // kind again.
    if (m_character)
        return;
    CharClient::CCharacter* character = ControlledCharacter();
    CharClient::CProfession* profession = character ? character->GetProfession() : nullptr;
    if (!profession)
        return;
    character->AddNotify(this);
    m_character = character;
    profession->RegisterNotify(this);
    m_profession = profession;
}

void CHintAttunement::Deactivate() {
    CancelAll();
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = nullptr;
    if (m_profession)
        m_profession->UnregisterNotify(this);
    m_profession = nullptr;
    if (m_skillbar)
        m_skillbar->UnregisterNotify(this);
    m_skillbar = nullptr;
    m_skillbarOwner = nullptr;
}

void CHintAttunement::OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                                         const Content::CSkillDef*) {
    if (character != m_skillbarOwner)
        return;
    // Both ends of the slot range count. The event's skill argument is not looked at, so any
    // change to one of these slots starts the following.
    if (CanShow() && slot >= HINT_ATTUNEMENT_SLOT_FIRST && slot <= HINT_ATTUNEMENT_SLOT_LAST)
        FollowCharacterAndProfession();
}

// Combat time adds up over several fights. Entering combat sets the flag that Advance needs, and
// leaving it compares the total with the threshold: two fights that each give half of
// HINT_ATTUNEMENT_COMBAT_MS show the hint at the end of the second.
void CHintAttunement::OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) {
    if (character != m_character)
        return;
    m_inCombat = value != 0;
    if (m_inCombat || m_combatTime < HINT_ATTUNEMENT_COMBAT_MS)
        return;
    // During a pause the collected time is kept, and the timer takes over both the showing and the
    // reset.
    if (m_context->IsHintPaused()) {
        HintSchedule(this, 0, HINT_ATTUNEMENT_PAUSE_RETRY_MS);
        return;
    }
    Show();
    m_combatTime = 0;
}

void CHintAttunement::OnQueuedTimer(uint32_t, IParam*) {
    Show();
    m_combatTime = 0;
    CancelAll();
}

void CHintAttunement::Advance(float seconds) {
    // Time counts only in combat, once the character is followed and while the hint may be shown.
    // Zero and negative steps are refused, which also keeps the conversion to an unsigned value
    // below within range.
    if (!m_inCombat || !m_character || seconds <= 0.0f || !CanShow())
        return;
    // Whole milliseconds, with the fraction cut off: 0.25 seconds adds 250, 0.0005 seconds adds
    // nothing.
    m_combatTime += static_cast<uint32_t>(seconds * 1000.0f);
}

void CHintAttunement::OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t) {
    if (character != m_character || !m_profession)
        return;
    // Reads the state from the profession itself. The hint need not have been shown for this to
    // complete it.
    if (m_profession->GetState() != PROFESSION_STATE_ATTUNED)
        Complete();
}

void CHintAttunement::OnDestroy(CharClient::ICharacter* character) {
    // Either pointer may hold the character going away, since m_character can still be null while
    // its skillbar is already followed.
    if (character == m_character || character == m_skillbarOwner)
        Deactivate();
}

void CHintAttunement::OnProfessionDestroyed(CharClient::ICharacter* character) {
    if (character == m_character)
        Deactivate();
}

//============================================================================
// Kinds of the controlled character
//============================================================================

void CHintCharacterBase::Activate() {
    // Leaves m_character null when the definition is missing, the hint is complete or no character
    // is controlled. Derived kinds test that pointer to learn whether activation went through.
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    if (CharClient::CCharacter* character = ControlledCharacter()) {
        character->AddNotify(this);
        m_character = character;
    }
}

// Shared teardown of timers and character. Derived kinds with further registrations or state
// release those in their own version and end with a call to this one.
void CHintCharacterBase::Deactivate() {
    CancelAll();
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = nullptr;
}

void CHintCharacterBase::OnDestroy(CharClient::ICharacter* character) {
    // The pointer has to be cleared while the character can still be unregistered from; events for
    // other characters are ignored.
    if (character == m_character)
        Deactivate();
}

CHintDeath::CHintDeath(CContext* context) : CHintCharacterBase(context, u"Vlm.Common.Hint.Death") {
    Activate();
}

CHintDeath::~CHintDeath() {
    Deactivate();
}

void CHintDeath::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord*) {
    // The hint waits for a delay instead of appearing at once, and a revive within that delay lets
    // OnRevive cancel or complete it before it is seen.
    if (character != m_character || !CanShow())
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    HintSchedule(this, 0, HINT_DEATH_DELAY_MS);
}

// Coming back for the reason the hint is about completes it. Any other reason hides it and drops
// the pending timer, so the next death starts over.
void CHintDeath::OnRevive(CharClient::ICharacter* character, uint32_t, uint32_t reason) {
    if (character != m_character)
        return;
    if (IsComplete()) {
        Deactivate();
    } else if (reason == HINT_REVIVE_REASON_DEATH) {
        Complete();
    } else {
        Hide();
        CancelAll();
    }
}

void CHintDeath::OnQueuedTimer(uint32_t, IParam*) {
    // Keeps trying at the same delay for as long as hints are paused; OnRevive is what ends the
    // loop when the character comes back first.
    if (m_context->IsHintPaused())
        HintSchedule(this, 0, HINT_DEATH_DELAY_MS);
    else
        Show();
}

CHintDowned::CHintDowned(CContext* context) : CHintCharacterBase(context, u"Vlm.Common.Hint.Downed") {
    Activate();
}

CHintDowned::~CHintDowned() {
    Deactivate();
}

// The pause is tested here and again when the timer fires, and neither place schedules another
// try. This differs from CHintDeath, which waits for the pause to end.
void CHintDowned::OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord*) {
    if (character != m_character || m_context->IsHintPaused() || !CanShow())
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    HintSchedule(this, 0, HINT_DOWNED_DELAY_MS);
}

void CHintDowned::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord*) {
    if (character != m_character)
        return;
    // Death ends the downed state without the recovery this hint is about, so the hint is closed
    // but not completed and can return the next time.
    if (IsComplete())
        Deactivate();
    else
        Hide();
}

void CHintDowned::OnRevive(CharClient::ICharacter* character, uint32_t, uint32_t reason) {
    if (character != m_character)
        return;
    // Only a revive for the downed reason completes the hint; another reason, such as a revive
    // after death, just closes it.
    if (IsComplete())
        Deactivate();
    else if (reason == HINT_REVIVE_REASON_DOWNED)
        Complete();
    else
        Hide();
}

void CHintDowned::OnQueuedTimer(uint32_t, IParam*) {
    if (m_context->IsHintPaused() || !CanShow())
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    // Pause, permission and completion may all have changed during the delay, so they are checked
    // above before the hint appears.
    Show();
    CancelAll();
}

//============================================================================
// Healing
//============================================================================

constexpr uint32_t HINT_HEAL_SLOT = 0;

CHintHeal::CHintHeal(CContext* context) : CHintCharacterBase(context, u"Vlm.Common.Hint.Healing") {
    Activate();
}

// Calls Deactivate here because a base destructor runs after this part of the object is gone and
// could no longer release the health registration.
CHintHeal::~CHintHeal() {
    Deactivate();
}

void CHintHeal::Activate() {
    CHintCharacterBase::Activate();
    // The cast holds because CHintCharacterBase::Activate fills m_character only from
    // ControlledCharacter. The pointer is null if activation stopped early, and then the health is
    // not followed.
    CharClient::CCharacter* character = static_cast<CharClient::CCharacter*>(m_character);
    if (CharClient::CHealth* health = character ? character->GetHealth() : nullptr) {
        health->RegisterNotify(this);
        m_health = health;
    }
}

void CHintHeal::Deactivate() {
    if (m_health)
        m_health->UnregisterNotify(this);
    m_health = nullptr;
    CHintCharacterBase::Deactivate();
}

void CHintHeal::OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent*, const Content::IContentDef*,
                             uint32_t slot, const CharCommon::ISkillAnimationData*) {
    // Using the skill in slot 0 completes the hint even if it has not been shown yet, provided it
    // may be shown at all.
    if (character != m_character || slot != HINT_HEAL_SLOT || !CanShow())
        return;
    if (IsComplete())
        Deactivate();
    else
        Complete();
}

void CHintHeal::OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) {
    if (character == m_character && value == 0)
        Hide();
}

// Shows the hint when a followed character that is not downed drops below half health. There is no
// timer: if hints are paused at that moment, the next loss of health gets another chance.
void CHintHeal::OnHealthDelta(CharClient::ICharacter* character, float delta, uint32_t, const Content::CSkillDef*,
                              Agent::IAgent*, uint32_t) {
    if (character != m_character || !m_health || !CanShow())
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    const float maximum = m_health->GetMaxValue();
    // A positive delta is healing and is ignored. A maximum of zero or less is turned away here,
    // before the division below.
    if (m_character->IsDowned() || delta > 0.0f || maximum <= 0.0f)
        return;
    // Strictly below half: 4900 of 10000 gives 0.49 and shows the hint, 5000 of 10000 gives 0.5
    // and does not.
    if (m_health->GetCurrentValue() / maximum < 0.5f && !m_context->IsHintPaused())
        Show();
}

void CHintHeal::OnHealthDestroyed(CharClient::ICharacter* character) {
    if (character == m_character)
        Deactivate();
}

//============================================================================
// Pvp Catapult and TvT Score
//============================================================================

CHintPvpCatapult::CHintPvpCatapult(CContext* context)
    : CHintCharacterBase(context, u"Vlm.Common.Hint.Pvp Catapult") {
    Activate();
}

CHintPvpCatapult::~CHintPvpCatapult() {
    Deactivate();
}

// Acts only inside a PvP game. A target shows the hint; the loss of the target records completion
// through PersistHintComplete, not CompleteHint, and ends the kind.
void CHintPvpCatapult::OnTargetChanged(CharClient::ICharacter* character, Agent::IAgent* pet) {
    PvpClient::IContext* pvp = PvpClientContext();
    if (character != m_character || !pvp || !pvp->IsInGame())
        return;
    if (pet) {
        Show();
        return;
    }
    m_context->PersistHintComplete(HintId());
    Deactivate();
}

CHintTvtScore::CHintTvtScore(CContext* context) : CHintCharacterBase(context, u"Vlm.Common.Hint.TvT Score") {
    Activate();
}

CHintTvtScore::~CHintTvtScore() {
    Deactivate();
}

void CHintTvtScore::OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) {
    // Entering combat closes the hint. It stays incomplete, so the next urgent timer event can
    // bring it back.
    if (character == m_character && value != 0)
        Hide();
}

void CHintTvtScore::OnTvtScoreTimerUrgent(bool urgent) {
    if (!CanShow())
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    // This event names no character, so the followed one is checked here. While its flag is set,
    // the hint is neither shown nor hidden.
    if (!m_character || m_character->IsFlag4())
        return;
    if (!urgent)
        Hide();
    else if (!m_context->IsHintPaused())
        Show();
}

void CHintTvtScore::OnTvtScoreOpened() {
    if (!CanShow())
        return;
    // A hint that is already complete is not completed a second time, but both cases stop the
    // observing.
    if (!IsComplete())
        m_context->CompleteHint(HintId());
    Deactivate();
}

//============================================================================
// Warrior Adrenaline
//============================================================================

CHintAdrenaline::CHintAdrenaline(CContext* context)
    : CHintCharacterBase(context, u"Vlm.Common.Hint.Warrior Adrenaline") {
    Activate();
}

CHintAdrenaline::~CHintAdrenaline() {
    Deactivate();
}

// Does not go through the base Activate, which would register on the character before its
// profession is known. Here nothing is registered unless the profession is a warrior, and then
// character and profession are followed together.
void CHintAdrenaline::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    CharClient::CCharacter* character = ControlledCharacter();
    CharClient::CProfession* profession = character ? character->GetProfession() : nullptr;
    if (!profession || !profession->AsWarrior())
        return;
    character->AddNotify(this);
    m_character = character;
    profession->RegisterNotify(this);
    m_profession = profession;
}

void CHintAdrenaline::Deactivate() {
    if (m_profession)
        m_profession->UnregisterNotify(this);
    m_profession = nullptr;
    CHintCharacterBase::Deactivate();
}

void CHintAdrenaline::OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent*, const Content::IContentDef*,
                                   uint32_t slot, const CharCommon::ISkillAnimationData*) {
    // Using the profession slot completes the hint without asking CanShow, so a player who already
    // knows the skill does not get the hint later.
    if (character == m_character && slot == HINT_PROFESSION_SLOT)
        Complete();
}

void CHintAdrenaline::OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t) {
    if (character != m_character || !m_profession)
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    if (!CanShow())
        return;
    // The state has to last for the whole delay. Leaving it earlier takes the other branch, which
    // cancels the timer, so a short spell in this state shows nothing.
    if (m_profession->GetState() == HINT_ADRENALINE_STATE) {
        HintSchedule(this, 0, HINT_ADRENALINE_DELAY_MS);
    } else {
        Hide();
        CancelAll();
    }
}

void CHintAdrenaline::OnProfessionDestroyed(CharClient::ICharacter* character) {
    if (character == m_character)
        Deactivate();
}

void CHintAdrenaline::OnQueuedTimer(uint32_t key, IParam*) {
    if (key != 0)
        return;
    Show();
    CancelAll();
}

//============================================================================
// Leveling Up
//============================================================================

CHintLevelUp::CHintLevelUp(CContext* context) : CHintBase(context, u"Vlm.Common.Hint.Leveling Up") {
    Activate();
}

CHintLevelUp::~CHintLevelUp() {
    Deactivate();
}

void CHintLevelUp::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    CharClient::CCharacter* character = ControlledCharacter();
    // Only the core stats are followed, not the character, so OnCoreStatsDestroyed is the event
    // that clears these pointers.
    if (CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr) {
        stats->RegisterNotify(this);
        m_coreStats = stats;
        m_statsOwner = character;
    }
}

void CHintLevelUp::Deactivate() {
    CancelAll();
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
    m_statsOwner = nullptr;
}

void CHintLevelUp::OnLevelChanged(CharClient::ICharacter* character, uint32_t) {
    if (character == m_statsOwner)
        HintSchedule(this, 0, HINT_LEVEL_UP_DELAY_MS);
}

void CHintLevelUp::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    if (character != m_statsOwner)
        return;
    // Releases the stats but leaves the timers running, unlike Deactivate, so a hint already
    // scheduled by a level gain still appears and completes.
    m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
    m_statsOwner = nullptr;
}

void CHintLevelUp::OnQueuedTimer(uint32_t key, IParam*) {
    // Two timers in a row: key 0 shows the hint and starts key 1, which completes it
    // HINT_LEVEL_UP_DONE_MS later. No action of the player is needed for completion.
    if (key == 1) {
        Complete();
        return;
    }
    // The hint is put off until the pause ends. Key 1 is not started yet, so the time for reading
    // it is counted from the actual showing.
    if (m_context->IsHintPaused()) {
        HintSchedule(this, 0, HINT_LEVEL_UP_DELAY_MS);
        return;
    }
    Show();
    Cancel(0);
    HintSchedule(this, 1, HINT_LEVEL_UP_DONE_MS);
}

//============================================================================
// Movement
//============================================================================

CHintMovement::CHintMovement(CContext* context) : CHintBase(context, u"Vlm.Common.Hint.Movement") {
    Activate();
}

CHintMovement::~CHintMovement() {
    Deactivate();
}

void CHintMovement::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete() || !ControlledCharacter())
        return;
    // The first showing is scheduled below even without a movement context; in that case no idle
    // event arrives to complete the hint.
    if ((m_movement = MovementContext()) != nullptr)
        m_movement->AddNotify(this);
    if (CanShow())
        HintSchedule(this, 0, HINT_MOVEMENT_DELAY_MS);
}

void CHintMovement::Deactivate() {
    CancelAll();
    if (m_movement)
        m_movement->RemoveNotify(this);
    m_movement = nullptr;
}

void CHintMovement::OnIdleChanged(bool idle) {
    if (!CanShow())
        return;
    if (idle) {
        // A timer already pending keeps its time, so repeated idle events do not push the hint
        // further away.
        if (!HasKey(0))
            HintSchedule(this, 0, HINT_MOVEMENT_DELAY_MS);
        return;
    }
    // Moving completes the hint even before it was shown: a player who moves during the first
    // delay does not see it.
    Complete();
}

void CHintMovement::OnQueuedTimer(uint32_t key, IParam*) {
    if (m_context->IsHintPaused())
        HintSchedule(this, 0, HINT_MOVEMENT_RETRY_MS);
    else if (key == 0)
        Show();
}

//============================================================================
// Trait Points
//============================================================================

CHintTraitPoints::CHintTraitPoints(CContext* context) : CHintBase(context, u"Vlm.Common.Hint.Trait Points") {
    Activate();
}

CHintTraitPoints::~CHintTraitPoints() {
    Deactivate();
}

void CHintTraitPoints::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    CharClient::CPlayer* player = ControlledPlayer();
    if (!player)
        return;
    m_traitMgr = player->GetTraitMgr();
    m_traitMgr->AddNotify(this);
    // Points left over from before activation bring no change event, so they are checked by hand.
    // At least two must be unspent, as in OnTraitPointsChanged.
    if (m_traitMgr->GetUnspentTraitPoints() > 1)
        HintSchedule(this, 0, HINT_TRAIT_POINTS_DELAY_MS);
}

void CHintTraitPoints::Deactivate() {
    CancelAll();
    if (m_traitMgr)
        m_traitMgr->RemoveNotify(this);
    m_traitMgr = nullptr;
}

void CHintTraitPoints::OnTraitPointsChanged(CharClient::CTraitMgr* mgr, uint32_t previousUnspent) {
    if (mgr != m_traitMgr || !CanShow())
        return;
    const uint32_t unspent = mgr->GetUnspentTraitPoints();
    // A falling count means points were spent. From 5 to 3 completes the hint, from 1 to 2
    // schedules it, and from 0 to 1 does neither.
    if (unspent < previousUnspent)
        Complete();
    else if (unspent > 1)
        HintSchedule(this, 0, HINT_TRAIT_POINTS_DELAY_MS);
}

void CHintTraitPoints::OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) {
    if (mgr != m_traitMgr)
        return;
    // Lets go of the manager but keeps a pending timer, which needs nothing from the manager to
    // show the hint.
    m_traitMgr->RemoveNotify(this);
    m_traitMgr = nullptr;
}

void CHintTraitPoints::OnQueuedTimer(uint32_t key, IParam*) {
    if (key != 0)
        return;
    if (m_context->IsHintPaused()) {
        HintSchedule(this, 0, HINT_TRAIT_POINTS_DELAY_MS);
        return;
    }
    Show();
    Cancel(0);
}

//============================================================================
// Necromancer Life Force
//============================================================================

CHintLifeForce::CHintLifeForce(CContext* context)
    : CHintCharacterBase(context, u"Vlm.Common.Hint.Necromancer Life Force") {
    Activate();
}

CHintLifeForce::~CHintLifeForce() {
    Deactivate();
}

void CHintLifeForce::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    // Observed before the profession is known, for OnHintClose. That handler tests m_character, so
    // for a character that is not a necromancer it does nothing.
    m_context->AddNotify(this);
    m_observingContext = true;
    CharClient::CCharacter* character = ControlledCharacter();
    CharClient::CProfession* profession = character ? character->GetProfession() : nullptr;
    if (!profession || !profession->AsNecro())
        return;
    character->AddNotify(this);
    m_character = character;
    // The meter is polled under key 1. Key 0 is kept for the wait between a full meter and the
    // hint.
    HintSchedule(this, 1, HINT_LIFE_FORCE_POLL_MS);
}

void CHintLifeForce::Deactivate() {
    if (m_observingContext)
        m_context->RemoveNotify(this);
    m_observingContext = false;
    CHintCharacterBase::Deactivate();
}

// Writes both outputs only when it returns true. It looks the profession up on each call, so a
// character without the necromancer part ends the polling instead of giving stale values.
bool CHintLifeForce::Meter(float* current, float* maximum) const {
    CharClient::CCharacter* character = static_cast<CharClient::CCharacter*>(m_character);
    CharClient::CProfession* profession = character ? character->GetProfession() : nullptr;
    CharClient::IProfessionNecro* necro = profession ? profession->AsNecro() : nullptr;
    if (!necro)
        return false;
    *current = necro->GetLifeForce();
    *maximum = necro->GetLifeForceMax();
    return true;
}

void CHintLifeForce::OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent*, const Content::IContentDef*,
                                  uint32_t slot, const CharCommon::ISkillAnimationData*) {
    if (character == m_character && slot == HINT_PROFESSION_SLOT)
        Complete();
}

// Key 1 polls until the meter is full and then hands over to key 0. Key 0 checks the meter again
// after its delay and either goes back to polling, waits out a pause, or shows the hint and stops.
// At most stages one timer drives the next, so a branch that schedules nothing ends the cycle.
void CHintLifeForce::OnQueuedTimer(uint32_t key, IParam*) {
    if (IsComplete()) {
        Complete();
        return;
    }
    float current = 0.0f, maximum = 0.0f;
    if (!Meter(&current, &maximum))
        return;
    // An exact comparison: 99.5 of 100 is not full.
    const bool full = current == maximum;
    if (key == 1) {
        if (full) {
            // A wait that is already running keeps its time. Polling is not renewed in this
            // branch, since key 0 now carries the cycle on.
            if (!HasKey(0))
                HintSchedule(this, 0, HINT_LIFE_FORCE_FULL_MS);
        } else {
            // Closes a hint that may still be open from an earlier full meter, then goes on
            // polling.
            Hide();
            HintSchedule(this, 1, HINT_LIFE_FORCE_POLL_MS);
        }
        return;
    }
    // The meter dropped during the wait, so the whole cycle begins again with polling.
    if (!full) {
        CancelAll();
        HintSchedule(this, 1, HINT_LIFE_FORCE_POLL_MS);
    } else if (!CanShow()) {
        CancelAll();
    } else if (m_context->IsHintPaused()) {
        HintSchedule(this, 0, HINT_LIFE_FORCE_PAUSE_MS);
    } else {
        Show();
        CancelAll();
    }
}

void CHintLifeForce::OnHintClose(uint32_t hintId) {
    // Showing the hint cancelled the timers, so a hint closed without completion needs the polling
    // started again here.
    if (m_def && hintId == m_def->GetDataId() && !IsComplete() && m_character)
        HintSchedule(this, 1, HINT_LIFE_FORCE_POLL_MS);
}

//============================================================================
// Skills
//============================================================================

CHintSkills::CHintSkills(CContext* context) : CHintCharacterBase(context, u"Vlm.Common.Hint.Skills") {
    Activate();
}

CHintSkills::~CHintSkills() {
    Deactivate();
}

void CHintSkills::Activate() {
    CHintCharacterBase::Activate();
    if (!m_character)
        return;
    // Selection is followed only together with a character, because the handler judges the target
    // by that character's attitude.
    if ((m_selection = AgentSelectionContext()) != nullptr)
        m_selection->RegisterNotify(this);
}

void CHintSkills::StopSelection() {
    // Separate from Deactivate so that the timer can stop following targets while the character
    // stays registered for OnSkillEnd.
    if (m_selection)
        m_selection->UnregisterNotify(this);
    m_selection = nullptr;
}

void CHintSkills::Deactivate() {
    StopSelection();
    CHintCharacterBase::Deactivate();
}

void CHintSkills::OnTargetSelectionChanged(Agent::IAgent*) {
    if (!m_character || !m_selection || !CanShow())
        return;
    // Every change of target drops the pending hint first. Moving from a hostile target to a
    // friendly one or to none therefore cancels it, and a new hostile target starts the full delay
    // again.
    Cancel(0);
    Agent::IAgent* target = m_selection->GetTargetSelection();
    if (target && m_character->GetAttitudeTowardAgent(target) == HINT_ATTITUDE_HOSTILE)
        HintSchedule(this, 0, HINT_SKILLS_DELAY_MS);
}

void CHintSkills::OnSkillEnd(CharClient::ICharacter* character, Agent::IAgent*, const Content::IContentDef*, uint32_t,
                             const CharCommon::ISkillAnimationData*) {
    if (character != m_character)
        return;
    // The id is still available after this call, because Deactivate leaves m_def in place.
    Deactivate();
    m_context->CompleteHint(HintId());
}

void CHintSkills::OnQueuedTimer(uint32_t key, IParam*) {
    if (key != 0 || !m_character)
        return;
    const CharClient::CSkillbar* skillbar = static_cast<CharClient::CCharacter*>(m_character)->GetSkillbar();
    // A pause, a missing skillbar and an empty skill slot are handled alike: the hint waits, since
    // it is about a skill the character must have in that slot.
    if (m_context->IsHintPaused() || !skillbar || !skillbar->GetSlotSkillDef(HINT_SKILLS_SLOT)) {
        HintSchedule(this, 0, HINT_SKILLS_DELAY_MS);
        return;
    }
    Show();
    // The hint has been shown, so target changes should not schedule it again. The character
    // registration stays, and the end of a skill can still complete the hint.
    StopSelection();
}

//============================================================================
// Looting
//============================================================================

CHintLoot::CHintLoot(CContext* context) : CHintBase(context, u"Vlm.Common.Hint.Looting") {
    Activate();
}

CHintLoot::~CHintLoot() {
    Deactivate();
}

void CHintLoot::Activate() {
    Deactivate();
    if (!FindDef())
        return;
    // Registered before the completion test, unlike most kinds, so the context is observed even
    // for a complete hint. The loot context is followed only while the hint is incomplete.
    m_context->AddNotify(this);
    m_observingContext = true;
    if (IsComplete())
        return;
    if ((m_loot = LootClientContext()) != nullptr)
        m_loot->AddNotify(this);
}

void CHintLoot::Deactivate() {
    if (m_loot)
        m_loot->RemoveNotify(this);
    m_loot = nullptr;
    if (m_observingContext)
        m_context->RemoveNotify(this);
    m_observingContext = false;
}

void CHintLoot::OnLootableStateChanged(LootClient::ILootable*, uint32_t value) {
    // A state of 0 completes the hint whether or not it was shown. Other values count towards
    // showing it.
    if (value == 0) {
        Complete();
        return;
    }
    if (IsComplete()) {
        Deactivate();
        return;
    }
    if (!CanShow())
        return;
    // Once the threshold is reached, each further change shows the hint again until OnHintClose
    // sets the count back.
    if (++m_count >= HINT_LOOT_SHOW_COUNT)
        Show();
}

void CHintLoot::OnLootItemRemoved(LootClient::ILootable*, LootClient::LootEntry entry) {
    CharClient::CPlayer* player = ControlledPlayer();
    // Loot taken by other players raises this event too, so the entry's player is compared with
    // the controlled one.
    if (player && entry.playerId == player->GetPlayerId())
        Complete();
}

void CHintLoot::OnLootTakeAll(LootClient::ILootable*) {
    Complete();
}

void CHintLoot::OnHintClose(uint32_t hintId) {
    // After a close the full number of state changes is needed again before the hint returns.
    if (m_def && hintId == m_def->GetDataId() && !IsComplete())
        m_count = 0;
}

//============================================================================
// Mail
//============================================================================

CHintMail::CHintMail(CContext* context) : CHintBase(context, u"Vlm.Common.Hint.Mail") {
    Activate();
}

CHintMail::~CHintMail() {
    Deactivate();
}

void CHintMail::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    if ((m_mail = MailClientContext()) == nullptr)
        return;
    m_mail->AddNotify(this);
    // Parcels that arrived before the registration bring no event, so the mailbox is searched
    // once. One unread parcel is enough, as the timer is not tied to a particular parcel.
    for (uint32_t i = 0; i < m_mail->GetParcelCount(); ++i) {
        const MailClient::IParcel* parcel = m_mail->GetParcelByIndex(i);
        if (parcel && IsUnread(parcel)) {
            HintSchedule(this, 0, HINT_MAIL_DELAY_MS);
            break;
        }
    }
}

void CHintMail::Deactivate() {
    CancelAll();
    if (m_mail)
        m_mail->RemoveNotify(this);
    m_mail = nullptr;
}

void CHintMail::ParcelAdded(MailClient::IParcel* parcel) {
    if (!parcel) {
        LogPrintf(LOG_ERROR, "Hint: a parcel added without its parcel (parcel)");
        return;
    }
    if (!IsUnread(parcel) || !CanShow())
        return;
    if (IsComplete())
        Deactivate();
    else
        HintSchedule(this, 0, HINT_MAIL_DELAY_MS);
}

void CHintMail::OnQueuedTimer(uint32_t key, IParam*) {
    if (key != 0 || !CanShow())
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    const CharClient::CCharacter* character = ControlledCharacter();
    // A pause or the character's flag puts the hint off; the retry then repeats every check above,
    // including whether the hint was completed in the meantime.
    if ((character && character->IsFlag4()) || m_context->IsHintPaused())
        HintSchedule(this, 0, HINT_MAIL_RETRY_MS);
    else
        Show();
}

void CHintMail::OnMailDialogOpened() {
    // Opening an empty mailbox does not count, so the hint stays available until there is mail to
    // look at.
    if (m_mail && CanShow() && m_mail->GetParcelCount() != 0)
        Complete();
}

//============================================================================
// Events and Event Objectives
//============================================================================

CHintEvent::CHintEvent(CContext* context) : CHintBase(context, u"Vlm.Common.Hint.Events") {
    Activate();
}

CHintEvent::~CHintEvent() {
    Deactivate();
}

void CHintEvent::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    if ((m_events = EventClientContext()) != nullptr)
        m_events->AddNotify(this);
}

// The kind owns two queues. Its own holds the KEY_ stages, and m_eventTimers holds one key per
// game event, so an event key cannot be mistaken for a stage. Both have to be emptied to stop it.
void CHintEvent::CancelTimers() {
    CancelAll();
    m_eventTimers.CancelAll();
}

void CHintEvent::Deactivate() {
    CancelTimers();
    if (m_events)
        m_events->RemoveNotify(this);
    m_events = nullptr;
}

void CHintEvent::OnEventStateChanged(EventClient::IEvent* event, uint32_t, uint32_t newState) {
    if (!event || !CanShow() || IsComplete())
        return;
    const uint32_t eventKey = event->GetEventKey();
    // Each event gets its own delay. One that leaves the active state before its delay ends
    // cancels only its own timer, and other active events can still bring the hint.
    if (newState == EventClient::EVENT_STATE_ACTIVE)
        HintSchedule(&m_eventTimers, eventKey, HINT_EVENT_DELAY_MS);
    else
        m_eventTimers.Cancel(eventKey);
}

void CHintEvent::OnEventNotice2(uint32_t) {
    // The first notice only counts; the second completes the hint.
    if (++m_count >= 2)
        Complete();
}

void CHintEvent::EventsDue() {
    // However many events are waiting, they lead to a single showing, so all other timers are
    // dropped first. During a pause the try moves to KEY_EVENTS, which OnQueuedTimer sends back
    // here.
    CancelTimers();
    if (m_context->IsHintPaused()) {
        HintSchedule(this, KEY_EVENTS, HINT_EVENT_PAUSE_RETRY_MS);
        return;
    }
    Show();
    HintSchedule(this, KEY_OBJECTIVES, HINT_EVENT_OBJECTIVES_POLL_MS);
}

void CHintEvent::OnQueuedTimer(uint32_t key, IParam*) {
    // After the Events hint, this stage waits until the Event Objectives hint may be shown, then
    // shows it. That second hint has its own definition, so the methods of CHintBase, which work
    // on m_def, cannot be used for it.
    if (key == KEY_OBJECTIVES) {
        const Content::CHintDef* objectives = FindHintDef(HINT_EVENT_OBJECTIVES_KEY);
        if (!objectives)
            return;
        const uint32_t id = objectives->GetDataId();
        if (!m_context->IsHintPaused() && m_context->CanShowHint(id)) {
            m_context->ShowHint(id);
            // Has to come before the schedule below: Deactivate cancels every timer of the kind
            // and would take the completion timer with it.
            Deactivate();
            HintSchedule(this, KEY_OBJECTIVES_DONE, HINT_EVENT_OBJECTIVES_DONE_MS);
        } else {
            // Paused or not yet allowed: the objectives stage polls until both change.
            HintSchedule(this, KEY_OBJECTIVES, HINT_EVENT_OBJECTIVES_POLL_MS);
        }
        return;
    }
    if (key == KEY_OBJECTIVES_DONE) {
        // Completes the objectives hint by its own id. The definition is looked up again, since
        // nothing keeps it between the stages.
        Deactivate();
        if (const Content::CHintDef* objectives = FindHintDef(HINT_EVENT_OBJECTIVES_KEY))
            m_context->CompleteHint(objectives->GetDataId());
        return;
    }
    EventsDue();
}

//============================================================================
// Kinds of the inventory
//============================================================================

void CHintInventoryBase::Activate() {
    CHintCharacterBase::Activate();
    CharClient::CCharacter* character = static_cast<CharClient::CCharacter*>(m_character);
    if (CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr) {
        // The same name has to be given when unregistering, so both calls read it from
        // m_notifyName.
        inventory->RegisterNotify(this, m_notifyName);
        m_inventory = inventory;
    }
}

void CHintInventoryBase::Deactivate() {
    // The inventory is released before the base part clears the character it was taken from.
    if (m_inventory)
        m_inventory->UnregisterNotify(this, m_notifyName);
    m_inventory = nullptr;
    CHintCharacterBase::Deactivate();
}

void CHintInventoryBase::OnInventoryDestroyed(CharClient::ICharacter* character) {
    if (character == m_character)
        Deactivate();
}

//============================================================================
// TvT Supply
//============================================================================

CHintTvtSupply::CHintTvtSupply(CContext* context)
    : CHintInventoryBase(context, u"Vlm.Common.Hint.TvT Supply", u"HintTvtSupply") {
    Activate();
}

CHintTvtSupply::~CHintTvtSupply() {
    Deactivate();
}

void CHintTvtSupply::OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) {
    if (character == m_character && value == 0)
        Hide();
}

void CHintTvtSupply::OnTvtSupplyChanged(CharClient::ICharacter* character, uint32_t supply) {
    // Completes through the context and not through Complete, so the kind stays registered and a
    // hint still on screen can be hidden when combat ends.
    if (character == m_character && supply != 0 && m_def)
        m_context->CompleteHint(HintId());
}

void CHintTvtSupply::OnTvtSupplyShown() {
    if (!CanShow())
        return;
    // Shown directly, with no delay and no pause test, as an answer to the supply display
    // appearing.
    if (IsComplete())
        Deactivate();
    else
        Show();
}

//============================================================================
// Weapon Swap
//============================================================================

namespace {

// The equipment slots of the second weapon set.
constexpr uint32_t HINT_SECOND_SET_SLOTS[] = {25, 31, 32};

bool IsSecondSetSlot(uint32_t equipSlot) {
    for (uint32_t slot : HINT_SECOND_SET_SLOTS)
        if (slot == equipSlot)
            return true;
    return false;
}

}  // namespace

CHintWeaponSwap::CHintWeaponSwap(CContext* context)
    : CHintInventoryBase(context, u"Vlm.Common.Hint.Weapon Swap", u"HintWeaponSwap") {
    Activate();
}

CHintWeaponSwap::~CHintWeaponSwap() {
    Deactivate();
}

void CHintWeaponSwap::Activate() {
    CHintInventoryBase::Activate();
    if (!m_inventory)
        return;
    // Weapons equipped before activation bring no event, so the slots are read once. One filled
    // slot of the second set is enough; OnItemEquipped sets the flag later if they are all empty
    // now.
    for (uint32_t slot : HINT_SECOND_SET_SLOTS)
        if (m_inventory->GetEquipmentSlotItem(slot))
            m_hasSecondSet = true;
}

void CHintWeaponSwap::OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) {
    if (character == m_character && IsSecondSetSlot(equipSlot))
        m_hasSecondSet = true;
}

void CHintWeaponSwap::OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t, uint32_t) {
    if (character == m_character)
        Complete();
}

void CHintWeaponSwap::OnLeaveCombatStanceEnd(CharClient::ICharacter* character) {
    if (character != m_character || !m_hasSecondSet || !CanShow())
        return;
    // The first time the character leaves the combat stance only counts, and from the second time
    // on the hint is shown. Times before a second weapon set exists are not counted, because of
    // the test above.
    if (++m_count > 1)
        Show();
}

//============================================================================
// Skill Unlocking
//============================================================================

CHintSkillUnlocking::CHintSkillUnlocking(CContext* context) : CHintBase(context, u"Vlm.Common.Hint.Skill Unlocking") {
    Activate();
}

CHintSkillUnlocking::~CHintSkillUnlocking() {
    Deactivate();
}

void CHintSkillUnlocking::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    CharClient::CPlayer* player = ControlledPlayer();
    if (!player)
        return;
    // The player's skill manager tells of unlocks and the skillbar tells when the new skill is put
    // to use. Without a skillbar the hint can still be scheduled but has no slot event to complete
    // it.
    m_skillMgr = player->GetSkillMgr();
    m_skillMgr->AddNotify(this);
    CharClient::CCharacter* character = ControlledCharacter();
    if (CharClient::CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr) {
        skillbar->RegisterNotify(this);
        m_skillbar = skillbar;
        m_skillbarOwner = character;
    }
}

void CHintSkillUnlocking::Deactivate() {
    CancelAll();
    if (m_skillMgr)
        m_skillMgr->RemoveNotify(this);
    m_skillMgr = nullptr;
    if (m_skillbar)
        m_skillbar->UnregisterNotify(this);
    m_skillbar = nullptr;
    m_skillbarOwner = nullptr;
    // Forgotten so that, after a new activation, a slot change cannot match a skill unlocked
    // earlier.
    m_unlockedSkill = nullptr;
}

void CHintSkillUnlocking::OnSkillAdded(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill, bool wasInProgress,
                                       uint32_t) {
    // Skills that were not in progress are ignored, which keeps skills added in other ways from
    // raising the hint.
    if (mgr != m_skillMgr || !skill || !wasInProgress)
        return;
    HintSchedule(this, 0, HINT_SKILL_UNLOCKING_DELAY_MS);
    m_unlockedSkill = skill;
}

void CHintSkillUnlocking::OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                                             const Content::CSkillDef*) {
    if (character != m_skillbarOwner || !m_skillbar || !m_unlockedSkill)
        return;
    // Compares what the slot holds now with the last unlocked skill. Putting in any other skill
    // leaves the hint open.
    if (m_skillbar->GetSlotSkillDef(slot) == m_unlockedSkill)
        Complete();
}

void CHintSkillUnlocking::OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) {
    if (mgr == m_skillMgr)
        Deactivate();
}

void CHintSkillUnlocking::OnSkillbarDestroyed(CharClient::ICharacter* character) {
    if (character == m_skillbarOwner)
        Deactivate();
}

//============================================================================
// Switching Skills
//============================================================================

CHintSkillSwitch::CHintSkillSwitch(CContext* context) : CHintBase(context, u"Vlm.Common.Hint.Switching Skills") {
    Activate();
}

CHintSkillSwitch::~CHintSkillSwitch() {
    Deactivate();
}

void CHintSkillSwitch::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    if (CharClient::CPlayer* player = ControlledPlayer()) {
        // Only the manager is followed at first. The skillbar joins once the hint is shown or a
        // second skill has been counted, and a character joins only to wait for the end of combat.
        m_skillMgr = player->GetSkillMgr();
        m_skillMgr->AddNotify(this);
    }
}

void CHintSkillSwitch::Deactivate() {
    CancelAll();
    UnfollowSkillMgr();
    UnfollowWaitChar();
    if (m_skillbar)
        m_skillbar->UnregisterNotify(this);
    m_skillbar = nullptr;
    m_skillbarOwner = nullptr;
}

void CHintSkillSwitch::UnfollowSkillMgr() {
    if (m_skillMgr)
        m_skillMgr->RemoveNotify(this);
    m_skillMgr = nullptr;
}

void CHintSkillSwitch::UnfollowWaitChar() {
    if (m_waitChar)
        m_waitChar->RemoveNotify(this);
    m_waitChar = nullptr;
}

void CHintSkillSwitch::FollowSkillbar(CharClient::CCharacter* character) {
    CharClient::CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr;
    // A skillbar already followed is kept, so repeated calls do not register twice.
    if (m_skillbar || !skillbar)
        return;
    skillbar->RegisterNotify(this);
    m_skillbar = skillbar;
    m_skillbarOwner = character;
}

void CHintSkillSwitch::ShowOrRetry() {
    if (m_context->IsHintPaused())
        HintSchedule(this, 0, HINT_SKILL_SWITCH_RETRY_MS);
    else
        Show();
}

// If slot 1 already has a skill, switching is possible and the hint is shown, at once or after
// combat. If it is empty, new skills are counted: the second one starts following the skillbar,
// and OnSlotSkillChanged takes over from there. A pending wait character blocks further skills.
void CHintSkillSwitch::OnSkillAdded(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill, bool, uint32_t) {
    if (mgr != m_skillMgr || !skill || m_waitChar || !CanShow() ||
        mgr->GetSkillPaletteKind(skill) != HINT_SKILL_SWITCH_PALETTE_KIND)
        return;
    CharClient::CCharacter* character = ControlledCharacter();
    const CharClient::CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr;
    if (skillbar && skillbar->GetSlotSkillDef(1)) {
        // With this flag set the showing is left to OnInCombatChanged, which runs when this
        // character's combat value drops to 0.
        if (character->GetFlags() & CharClient::CHAR_FLAG_4) {
            m_waitChar = character;
            m_waitChar->AddNotify(this);
            return;
        }
        ShowOrRetry();
        FollowSkillbar(character);
        // The hint needs no more unlocks from here on; only slot changes matter, and those arrive
        // through the skillbar.
        UnfollowSkillMgr();
        return;
    }
    ++m_count;
    if (!m_skillbar && m_count > 1)
        FollowSkillbar(character);
}

void CHintSkillSwitch::OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) {
    if (character != m_waitChar || value)
        return;
    if (m_context->IsHintPaused()) {
        HintSchedule(this, 0, HINT_SKILL_SWITCH_RETRY_MS);
        return;
    }
    Show();
    // Uses m_waitChar, so it has to run before UnfollowWaitChar below clears it.
    FollowSkillbar(m_waitChar);
    UnfollowSkillMgr();
    UnfollowWaitChar();
}

void CHintSkillSwitch::OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                                          const Content::CSkillDef*) {
    // Slots above 4 are outside this hint and neither schedule nor complete it.
    if (character != m_skillbarOwner || slot > 4)
        return;
    // Two skills were collected while slot 1 was empty, so the first slot change is the initial
    // placing, not a switch: it schedules the hint and resets the count. With a count of 2, the
    // first change schedules and the next one completes.
    if (m_count > 1) {
        HintSchedule(this, 0, HINT_SKILL_SWITCH_RETRY_MS);
        m_count = 0;
        return;
    }
    Complete();
}

void CHintSkillSwitch::OnQueuedTimer(uint32_t key, IParam*) {
    if (key == 0)
        ShowOrRetry();
}

void CHintSkillSwitch::OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) {
    // Only the manager is dropped. The skillbar and any timer stay, so a hint already under way
    // can still finish.
    if (mgr == m_skillMgr)
        UnfollowSkillMgr();
}

void CHintSkillSwitch::OnSkillbarDestroyed(CharClient::ICharacter* character) {
    if (character != m_skillbarOwner || !m_skillbar)
        return;
    // Clears the skillbar alone and leaves timers and other registrations as they are.
    m_skillbar->UnregisterNotify(this);
    m_skillbar = nullptr;
    m_skillbarOwner = nullptr;
}

void CHintSkillSwitch::OnDestroy(CharClient::ICharacter* character) {
    if (character == m_waitChar)
        UnfollowWaitChar();
}

//============================================================================
// Pvp Finisher
//============================================================================

CHintPvpFinisher::CHintPvpFinisher(CContext* context) : CHintBase(context, u"Vlm.Common.Hint.Pvp Finisher") {
    Activate();
}

CHintPvpFinisher::~CHintPvpFinisher() {
    Deactivate();
}

void CHintPvpFinisher::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    if ((m_selection = AgentSelectionContext()) != nullptr)
        m_selection->RegisterNotify(this);
}

void CHintPvpFinisher::Deactivate() {
    CancelAll();
    if (m_selection)
        m_selection->UnregisterNotify(this);
    m_selection = nullptr;
}

void CHintPvpFinisher::OnHostileTargetSelectionChanged(Agent::IAgent*) {
    Agent::IAgent* target = m_selection ? m_selection->GetHostileTargetSelection() : nullptr;
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* targetCharacter = target && characters ? characters->CharacterFindByAgent(target) : nullptr;
    CharClient::CCharacter* controlled = ControlledCharacter();
    // The target must be a downed character; a hostile target still on its feet schedules nothing.
    if (!targetCharacter || !controlled || !targetCharacter->IsDowned())
        return;
    const uint32_t attitude = controlled->GetAttitudeTowardAgent(target);
    // Indifferent targets count as well as hostile ones; any other attitude leaves the timer
    // alone.
    if (attitude == HINT_ATTITUDE_HOSTILE || attitude == HINT_ATTITUDE_INDIFFERENT)
        HintSchedule(this, 0, HINT_PVP_FINISHER_DELAY_MS);
}

}  // namespace HintClient

//============================================================================
// The quest-following kinds
//============================================================================

namespace HintClient {

namespace {

uint32_t GoalMapId(const Content::CQuestGoal* goal) {
    const auto* map = Content::ContentDefCast<Content::CMapDef>(goal ? goal->GetMap() : nullptr);
    // 0 stands for a missing goal or a goal without a map, so callers can compare ids without
    // testing the goal first.
    return map ? map->GetDataId() : 0;
}

bool OnInstance() {
    return MissionGetCurrentMapType() == MISSION_MAP_TYPE_INSTANCE;
}

}  // namespace

bool CHintQuestBase::FollowQuests() {
    // Observers may join only once the server has reported the quests.
    CharClient::CPlayer* player = ControlledPlayer();
    CharClient::CQuestMgr* mgr = player && player->IsQuestMgrReported() ? player->GetQuestMgr() : nullptr;
    if (!mgr)
        return false;
    m_questMgr = mgr;
    m_questMgr->RegisterNotify(this);
    // The quest that is already active brings no change event, so it is picked up here. It may be
    // null: true means only that the manager is followed, and callers that need a quest test
    // m_quest as well.
    FollowQuest(m_questMgr->GetActiveQuest());
    return true;
}

void CHintQuestBase::FollowQuest(CharClient::CQuest* quest) {
    // Nothing to do for the same quest, which keeps it from being registered twice. Passing null
    // just lets go of the current one.
    if (quest == m_quest)
        return;
    if (m_quest)
        m_quest->UnregisterNotify(this);
    m_quest = quest;
    if (m_quest)
        m_quest->RegisterNotify(this);
}

void CHintQuestBase::Unfollow() {
    // The quest goes first and the manager after it; both pointers end up null, so a repeated call
    // does nothing.
    FollowQuest(nullptr);
    if (m_questMgr)
        m_questMgr->UnregisterNotify(this);
    m_questMgr = nullptr;
}

void CHintQuestBase::OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest*) {
    if (questMgr == m_questMgr)
        FollowQuest(questMgr->GetActiveQuest());
}

void CHintQuestBase::OnQuestMgrReset(CharClient::CQuestMgr* questMgr) {
    if (questMgr != m_questMgr)
        return;
    FollowQuest(nullptr);
    m_questMgr->UnregisterNotify(this);
    m_questMgr = nullptr;
}

void CHintQuestBase::OnQuestDestroyed(CharClient::CQuest* quest) {
    if (quest == m_quest)
        FollowQuest(nullptr);
}

//----------------------------------------------------------------------------
// Personal Story
//----------------------------------------------------------------------------

CHintPersonalStory::CHintPersonalStory(CContext* context)
    : CHintQuestBase(context, u"Vlm.Common.Hint.Personal Story") {
    Activate();
}

CHintPersonalStory::~CHintPersonalStory() {
    Deactivate();
}

void CHintPersonalStory::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    FollowQuests();
}

void CHintPersonalStory::Deactivate() {
    CancelAll();
    Unfollow();
    m_goal = nullptr;
}

void CHintPersonalStory::OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal* previousGoal) {
    if (quest != m_quest)
        return;
    // The goal before the new one was completed.
    if (previousGoal && previousGoal == m_goal) {
        Complete();
        return;
    }
    if (const Content::CQuestGoal* goal = quest->GetActiveGoal()) {
        HintSchedule(this, 0, HINT_PERSONAL_STORY_DELAY_MS);
        // Remembers which goal the scheduled hint belongs to, for the comparison above and for
        // OnQuestComplete.
        m_goal = goal;
    }
}

void CHintPersonalStory::OnQuestComplete(CharClient::CQuest* quest) {
    // The quest's end completes its last goal, the one announced.
    if (quest == m_quest && m_goal)
        Complete();
}

//----------------------------------------------------------------------------
// Exiting Story Maps
//----------------------------------------------------------------------------

CHintInstanceLeave::CHintInstanceLeave(CContext* context)
    : CHintQuestBase(context, u"Vlm.Common.Hint.Exiting Story Maps") {
    Activate();
}

CHintInstanceLeave::~CHintInstanceLeave() {
    Deactivate();
}

void CHintInstanceLeave::Activate() {
    Deactivate();
    // The kind is of use only on an instance map; elsewhere it stays inactive and follows no
    // quest.
    if (!FindDef() || !OnInstance() || IsComplete())
        return;
    FollowQuests();
}

void CHintInstanceLeave::Deactivate() {
    Cancel();
    Unfollow();
}

void CHintInstanceLeave::OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest*) {
    // A change to no active quest is ignored on purpose of the finish: the old quest stays
    // followed, so OnQuestDestroyed can still check whether its last goal was on this map.
    if (questMgr == m_questMgr && questMgr->GetActiveQuest())
        FollowQuest(questMgr->GetActiveQuest());
}

void CHintInstanceLeave::OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal*) {
    if (quest != m_quest)
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    if (!OnInstance()) {
        LogPrintf(LOG_ERROR, "Hint: a quest change off an instance map (mapDef->GetMapType() == MAP_TYPE_INSTANCE).");
        return;
    }
    const uint32_t here = MissionGetCurrentMap();
    const Content::CQuestGoal* goal = quest->GetActiveGoal();
    // Schedules when the present goal is on this map and the next one is not. With map 12 here, a
    // goal on 12 followed by one on 40 schedules the hint, and 12 followed by 12 does not. A
    // missing next goal gives 0 and counts as elsewhere.
    if (quest->IsComplete() || !goal || GoalMapId(goal) != here || GoalMapId(quest->GetNextGoal()) == here)
        return;
    // This timer does not go through HintSchedule, so the agent world it needs is tested here.
    if (AgentWorldGet())
        Schedule(HINT_INSTANCE_LEAVE_DELAY_MS);
}

void CHintInstanceLeave::OnQuestDestroyed(CharClient::CQuest* quest) {
    if (quest != m_quest)
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    const Content::CQuestDef* def = quest->GetQuestDef();
    const uint32_t goals = def ? def->GetGoalCount() : 0;
    // For a completed quest the last goal decides: with 3 goals, GetGoal(2) is compared with this
    // map. Testing goals for zero first keeps goals - 1 from wrapping around.
    if (quest->IsComplete() && goals && GoalMapId(def->GetGoal(goals - 1)) == MissionGetCurrentMap() &&
        AgentWorldGet())
        Schedule(HINT_INSTANCE_LEAVE_DELAY_MS);
    // Runs after the tests above, which still read from the quest, and clears the pointer before
    // the quest is gone.
    FollowQuest(nullptr);
}

}  // namespace HintClient

//============================================================================
// The body: jumping, under water, held skills
//============================================================================

namespace HintClient {

CHintJumping::CHintJumping(CContext* context) : CHintCharacterBase(context, u"Vlm.Common.Hint.Jumping") {
    Activate();
}

CHintJumping::~CHintJumping() {
    Deactivate();
}

// A jump clears the character's jump-preparing flag: the jump has ended.
void CHintJumping::OnJump(CharClient::ICharacter* character) {
    if (character != m_character)
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    // Two jumps complete the hint if it was not shown. After a showing the count is already 2, so
    // the next jump raises it to 3 and completes the hint.
    if (++m_count >= 2) {
        m_count = 0;
        Complete();
    }
}

void CHintJumping::OnLandSplatBegin(CharClient::ICharacter* character) {
    if (character != m_character || !CanShow() || m_context->IsHintPaused())
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    Show();
    // Set high enough for a single jump to complete the hint now that it has been shown.
    m_count = 2;
}

void CHintJumping::OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t) {
    if (character != m_character || m_context->IsHintPaused() || !CanShow())
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    // Going under water shows the hint too, with the same rule that one jump then completes it.
    if (CharStateGroupIsUnderwater(character->GetAgentStateGroup())) {
        Show();
        m_count = 2;
    }
}

CHintUnderwater::CHintUnderwater(CContext* context) : CHintCharacterBase(context, u"Vlm.Common.Hint.Underwater") {
    Activate();
}

CHintUnderwater::~CHintUnderwater() {
    Deactivate();
}

void CHintUnderwater::Activate() {
    Deactivate();
    // Does not test for completion, unlike the base version, so the character is followed even for
    // a complete hint; the handlers make that test later.
    if (!FindDef())
        return;
    if (CharClient::CCharacter* character = ControlledCharacter()) {
        character->AddNotify(this);
        m_character = character;
    }
}

void CHintUnderwater::OnAgentStateChanged(CharClient::ICharacter* character, const void* stateRecord) {
    const auto* state = static_cast<const Agent::AgentStateRecord*>(stateRecord);
    if (character != m_character || !state)
        return;
    // Reacts to crossing the surface only. Moving from water to water takes neither branch, so the
    // running delay is not restarted.
    if (state->newMedium == HINT_MEDIUM_WATER && state->oldMedium != HINT_MEDIUM_WATER) {
        m_submerged = true;
        HintSchedule(this, 0, HINT_UNDERWATER_DELAY_MS);
    } else if (state->oldMedium == HINT_MEDIUM_WATER && state->newMedium != HINT_MEDIUM_WATER) {
        // Leaving the water stops the pending timer and closes the hint without completing it; the
        // next dive starts the delay again.
        CancelAll();
        Hide();
        m_submerged = false;
    }
}

void CHintUnderwater::OnDamage(CharClient::ICharacter* character, const CharClient::CharDamage&) {
    // Damage under water shows the hint without waiting for the delay.
    if (character != m_character || !m_submerged || m_context->IsHintPaused() || !CanShow())
        return;
    if (IsComplete())
        Deactivate();
    else
        Show();
}

void CHintUnderwater::OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent*, const Content::IContentDef*,
                                   uint32_t, const CharCommon::ISkillAnimationData*) {
    if (character != m_character || !m_submerged)
        return;
    if (IsComplete())
        Deactivate();
    else if (m_def)
        m_context->CompleteHint(m_def->GetDataId());  // the kind stays registered
}

void CHintUnderwater::OnQueuedTimer(uint32_t, IParam*) {
    if (!m_submerged)
        return;
    // Scheduled before the tests so that a pause or a missing permission leaves another try
    // pending. Showing the hint cancels it, which ends the retries.
    HintSchedule(this, 0, HINT_UNDERWATER_RETRY_MS);
    if (m_context->IsHintPaused() || !CanShow())
        return;
    if (IsComplete()) {
        Deactivate();
        return;
    }
    Show();
    CancelAll();
}

CHintHoldSkills::CHintHoldSkills(CContext* context) : CHintCharacterBase(context, u"Vlm.Common.Hint.Hold Skills") {
    Activate();
}

CHintHoldSkills::~CHintHoldSkills() {
    Deactivate();
}

void CHintHoldSkills::Deactivate() {
    m_pending = false;
    CHintCharacterBase::Deactivate();
}

void CHintHoldSkills::OnSkillEnd(CharClient::ICharacter* character, Agent::IAgent*, const Content::IContentDef* skill,
                                 uint32_t chargeStage, const CharCommon::ISkillAnimationData* data) {
    // A pending showing blocks further skills until combat ends, so one held skill is handled at a
    // time.
    if (character != m_character || m_pending || !CanShow())
        return;
    const auto* skillDef = Content::ContentDefCast<Content::CSkillDef>(skill);
    const Content::CSkillAbility* ability = skillDef ? skillDef->GetSkillAbility() : nullptr;
    if (!ability)
        return;
    // The order's variant picks the hold range: its loop step counts on land
    // or under water.
    const bool underwater = data && data->GetVariant() != 0;
    const int32_t* range = underwater ? ability->GetLoopStepCountUnderwater() : ability->GetLoopStepCount();
    // Only an ability whose loop step count can vary is a held skill: a range of 1 to 3 goes on, 1
    // to 1 stops here.
    if (!(range[0] < range[1]))
        return;
    // Without animation data the charge stages cannot be read, so the tokens are logged and the
    // skill is skipped. The variant text starts empty and is filled only if there is a variant.
    if (!data) {
        wchar token[32], variant[32];
        TokenToStringW(underwater ? ability->GetAnimationUnderwater() : ability->GetAnimation(), token, 32);
        const uint64_t variantToken =
            underwater ? ability->GetAnimationUnderwaterVariant() : ability->GetAnimationVariant();
        variant[0] = 0;
        if (variantToken)
            TokenToStringW(variantToken, variant, 32);
        LogPrintf(LOG_ERROR, u"GetSkillAnimationData could not find animation with token '%s' variant '%s'", token,
                  variant);
        return;
    }
    const CharCommon::AbilityAnimationRecord* record = data->GetAnimationRecord();
    // With a single charge stage there is nothing to gain by holding the skill.
    if (!record || record->chargeStageCount <= 1)
        return;
    const uint8_t* last = data->GetChargeStage(record->chargeStageCount - 1);
    // The last stage has index count - 1, so 4 stages are read at 3. A skill held at least to that
    // stage's mark shows the player knows how, which completes the hint; one let go earlier leads
    // to showing it.
    if (last && chargeStage >= last[2]) {
        Complete();
        return;
    }
    if (!character->IsFlag4() && !m_context->IsHintPaused())
        Show();
    else
        m_pending = true;
}

void CHintHoldSkills::OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) {
    if (character != m_character || value || !m_pending || m_context->IsHintPaused())
        return;
    Show();
    m_pending = false;
}

//============================================================================
// Weapon Skills
//============================================================================

namespace {

// The weapon slots of both loadouts, the bundle, the toy and the off-land
// pairs left out.
constexpr uint32_t HINT_WEAPON_SLOTS[] = {24, 25, 29, 30, 31, 32, 48, 49, 50, 51, 52, 53};

uint32_t WeaponTypeOf(const Content::CItemDef* def) {
    // Anything that is not a weapon, a null definition included, gives CHAR_WEAPON_TYPE_ANY, so
    // empty equipment slots can be passed in without a test.
    const Content::CItemWeapon* weapon =
        def && def->GetType() == CHAR_ITEM_TYPE_WEAPON ? def->GetItemWeapon() : nullptr;
    return weapon ? weapon->m_Type : CHAR_WEAPON_TYPE_ANY;
}

}  // namespace

CHintWeaponSkills::CHintWeaponSkills(CContext* context)
    : CHintInventoryBase(context, u"Vlm.Common.Hint.Weapon Skills", u"HintWeaponSwap") {
    Activate();
}

CHintWeaponSkills::~CHintWeaponSkills() {
    Deactivate();
}

void CHintWeaponSkills::OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item,
                                    uint32_t locationType, uint32_t, uint32_t) {
    if (character != m_character || !m_inventory)
        return;
    if (!item) {
        LogPrintf(LOG_ERROR, "Hint: an item added without its item (item).");
        return;
    }
    if (locationType != ConstItem::LOCATION_INVENTORY || !CanShow())
        return;
    const uint32_t type = WeaponTypeOf(item->GetDef());
    // Must come before the loop: an empty slot also gives this type, and an item that is no weapon
    // would match it there.
    if (type == CHAR_WEAPON_TYPE_ANY)
        return;
    bool fits = false;
    for (uint32_t slot : HINT_WEAPON_SLOTS) {
        // Once one slot accepts the item the later slots are not asked, but the loop runs on,
        // because every slot still has to be checked for a weapon of the same type.
        fits = fits || m_inventory->CanEquipItemDef(item->GetDef(), slot);
        if (WeaponTypeOf(m_inventory->GetEquipmentSlotItemDef(slot)) == type)
            return;  // a weapon of that type is equipped already
    }
    // Reached only for a weapon type that is not equipped in any listed slot and that the
    // character can put on.
    if (fits)
        HintSchedule(this, 0, HINT_WEAPON_SKILLS_DELAY_MS);
}

void CHintWeaponSkills::OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) {
    if (character != m_character)
        return;
    // Equipping into one of these weapon sets completes the hint, whether or not the item is the
    // one that scheduled it.
    switch (ConstCharSlotWeaponSet(equipSlot)) {
        case 0: case 1: case 4: case 5: case 7: case 8: case 9: case 10:
            Complete();
            break;
        default:
            break;  // the bundle, the toy, the off-land pair and other slots
    }
}

void CHintWeaponSkills::OnQueuedTimer(uint32_t, IParam*) {
    CharClient::CCharacter* character = ControlledCharacter();
    // A pause or the character's flag puts the hint off by the same delay until both are clear.
    if (m_context->IsHintPaused() || (character && character->IsFlag4()))
        HintSchedule(this, 0, HINT_WEAPON_SKILLS_DELAY_MS);
    else
        Show();
}

//============================================================================
// The second weapon slot
//============================================================================

CHintWeaponSlot::CHintWeaponSlot(CContext* context) : CHintBase(context, u"Vlm.Common.Hint.Weapon Slot") {
    Activate();
}

CHintWeaponSlot::~CHintWeaponSlot() {
    Deactivate();
}

void CHintWeaponSlot::Activate() {
    Deactivate();
    // This kind registers on nothing, so the definition is all it needs; OnWeaponSetsShown does
    // the work when it is called.
    FindDef();
}

void CHintWeaponSlot::OnWeaponSetsShown() {
    CharClient::CCharacter* character = ControlledCharacter();
    CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    if (!m_def || !inventory || !inventory->IsWeaponSetUnlocked(HINT_WEAPON_SLOT_SET))
        return;
    // A weapon already in the slot completes the hint at once, and an empty slot schedules it.
    // While the set is locked neither happens, because of the test above.
    if (inventory->GetEquipmentSlotItem(HINT_WEAPON_SLOT_EQUIP_SLOT))
        m_context->CompleteHint(m_def->GetDataId());
    else
        HintSchedule(this, 0, HINT_WEAPON_SLOT_DELAY_MS);
}

//============================================================================
// Story
//============================================================================

bool HintStoryMarkerPresent() {
    WorldMapModel::IWorldMapModelContext* model = WorldMapModelGet();
    if (!model)
        return false;
    uint32_t index = 0;
    // GetNextMarker moves the index on by itself, and a null item ends the search. Markers without
    // a client marker, and hidden ones, are passed over; the first visible quest marker is enough.
    while (WorldMapModel::IWorldMapMarker* item = model->GetNextMarker(&index))
        if (const MarkerClient::IMarker* marker = item->GetClientMarker();
            marker && marker->IsQuestMarker() && !marker->IsHidden())
            return true;
    return false;
}

CHintStory::CHintStory(CContext* context) : CHintQuestBase(context, u"Vlm.Common.Hint.Story") {
    Activate();
}

CHintStory::~CHintStory() {
    Deactivate();
}

void CHintStory::Activate() {
    Deactivate();
    if (!FindDef() || IsComplete())
        return;
    if ((m_events = EventClientContext()) != nullptr)
        m_events->AddNotify(this);
    // FollowQuests also returns true when no quest is active, so m_quest is tested separately
    // before anything is scheduled.
    if (FollowQuests() && m_quest && CanShow())
        HintSchedule(this, KEY_SHOW, HINT_STORY_DELAY_MS);
}

void CHintStory::Deactivate() {
    CancelAll();
    Unfollow();
    if (m_events)
        m_events->RemoveNotify(this);
    m_events = nullptr;
}

void CHintStory::OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) {
    if (questMgr != m_questMgr)
        return;
    // The base version moves the registration to the new quest first, so goal events for it are
    // already matched when the timer runs.
    CHintQuestBase::OnActiveQuestChanged(questMgr, previousQuest);
    if (CanShow())
        HintSchedule(this, KEY_SHOW, HINT_STORY_DELAY_MS);
}

void CHintStory::OnQuestMgrReset(CharClient::CQuestMgr* questMgr) {
    // Ends the whole kind, timers and event context included, where the base version lets go of
    // the quest and the manager only.
    if (questMgr == m_questMgr)
        Deactivate();
}

void CHintStory::OnQuestDestroyed(CharClient::CQuest* quest) {
    if (quest == m_quest)
        Deactivate();
}

void CHintStory::OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal* previousGoal) {
    // A new active goal after another one: that goal was completed.
    if (previousGoal)
        GoalCompleted(quest);
}

void CHintStory::OnQuestComplete(CharClient::CQuest* quest) {
    GoalCompleted(quest);
}

void CHintStory::GoalCompleted(CharClient::CQuest* quest) {
    if (quest != m_quest || !CanShow())
        return;
    // A goal completed while a quest marker is visible completes the hint, since the player
    // evidently followed the story. Otherwise the hint is scheduled, and the timer looks for a
    // marker again.
    if (HintStoryMarkerPresent())
        Complete();
    else
        HintSchedule(this, KEY_SHOW, HINT_STORY_DELAY_MS);
}

void CHintStory::OnEventNotice2(uint32_t) {
    if (IsComplete())
        Deactivate();
    else if (CanShow())
        HintSchedule(this, KEY_SHOW, HINT_STORY_DELAY_MS);
}

void CHintStory::OnStoryMarkerFocus(bool focused) {
    if (IsComplete()) {
        Deactivate();
        return;
    }
    // The marker has to keep the focus for HINT_STORY_FOCUS_MS. Losing it earlier cancels only
    // this timer, and a pending showing stays scheduled.
    if (!focused)
        Cancel(KEY_FOCUS);
    else if (CanShow())
        HintSchedule(this, KEY_FOCUS, HINT_STORY_FOCUS_MS);
}

void CHintStory::OnQueuedTimer(uint32_t key, IParam*) {
    if (IsComplete()) {
        Deactivate();
        return;
    }
    if (key == KEY_FOCUS) {
        Complete();
        return;
    }
    // Without a visible marker there is nothing to point at, so the timer ends here without
    // another try; a later quest or event notice schedules it again.
    if (!HintStoryMarkerPresent())
        return;
    CharClient::CCharacter* character = ControlledCharacter();
    if (m_context->IsHintPaused() || (character && character->IsFlag4()))
        HintSchedule(this, KEY_SHOW, HINT_STORY_RETRY_MS);
    else
        Show();
}

}  // namespace HintClient
