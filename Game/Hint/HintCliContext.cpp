/*
 * Owns one object per kind of hint and passes show and close notices from them to registered
 * observers. The kinds are made on the first change of the controlled player and activated again
 * on later ones, so until then the forwarding methods do nothing. Whether a hint may be shown
 * depends on its definition, the controlled character and the account flags of completed hints.
 * The startup entry at the end registers creation and destruction for the module's slot.
 */
#include "Game/Hint/HintCliContext.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Hint/HintKinds.h"

namespace HintClient {

namespace {

// The profession value that accepts every profession.
constexpr uint32_t HINT_ANY_PROFESSION = 10;

CharClient::CPlayer* ControlledPlayer() {
    CharClient::CContext* characters = CharClientContext();
    return characters ? characters->GetControlledPlayer() : nullptr;
}

// The first call constructs the kind and later calls only activate it, so a kind keeps its state
// and address from one controlled player to the next.
template <typename T>
void Make(T*& kind, CContext* context) {
    if (kind)
        kind->Activate();
    else
        kind = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, T)(context);
}

template <typename T>
void Free(T*& kind) {
    if (kind)
        MemDelete(kind);
    kind = nullptr;
}

}  // namespace

CContext::CContext() : m_characters(CharClientContext()) {
    if (m_characters)
        m_characters->AddNotify(this);
}

// The character context is left first, so a player change can no longer run RefreshHints and
// create kinds while they are being freed. Observers are told while the kinds still exist and are
// expected to remove themselves; any that remain are unlinked here.
CContext::~CContext() {
    if (m_characters)
        m_characters->RemoveNotify(this);
    m_notifier.ForEach(&IHintContextNotify::OnHintContextDestroy);
    if (!m_notifier.IsEmpty()) {
        LogPrintf(LOG_ERROR, "Hint: observers left after the context's destruction notice (m_notifier.IsEmpty()).");
        while (!m_notifier.IsEmpty())
            m_notifier.Erase(m_notifier.Head());
    }
    Free(m_adrenaline);
    Free(m_attunement);
    Free(m_levelUp);
    Free(m_lifeForce);
    Free(m_movement);
    Free(m_death);
    Free(m_downed);
    Free(m_event);
    Free(m_heal);
    Free(m_instanceLeave);
    Free(m_personalStory);
    Free(m_pvpCatapult);
    Free(m_pvpFinisher);
    Free(m_skills);
    Free(m_skillSwitch);
    Free(m_skillUnlocking);
    Free(m_traitPoints);
    Free(m_tvtScore);
    Free(m_tvtSupply);
    Free(m_weaponSwap);
    Free(m_loot);
    Free(m_mail);
    Free(m_mapTravel);
    Free(m_holdSkills);
    Free(m_jumping);
    Free(m_story);
    Free(m_underwater);
    Free(m_weaponSlot);
    Free(m_weaponSkills);
    m_state = HINT_STATE_NOT_STARTED;
}

// Tests prerequisites only. It does not ask whether the hint is already complete, which is what
// IsHintComplete answers. An unknown hint id is refused.
bool CContext::CanShowHint(uint32_t hintId) {
    Content::IContext* content = ContentContext();
    const auto* def = content ? Content::ContentDefCast<Content::CHintDef>(content->GetHintDef(hintId)) : nullptr;
    if (!def)
        return false;
    const int32_t level = def->GetPrereqLevel();
    const uint32_t profession = def->GetPrereqProf();
    if (level != 0 || profession != HINT_ANY_PROFESSION) {
        CharClient::CCharacter* character = m_characters ? m_characters->GetControlledCharacter() : nullptr;
        const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
        // Without a character or its stats, the level and profession requirements are not applied
        // and the hint can still pass.
        if (stats) {
            // A level of 0 means no requirement. With a required level of 10, a level 9 character
            // is refused and a level 10 one passes. The signed 64-bit compare keeps a negative
            // requirement from turning into a huge unsigned number.
            if (level != 0 && static_cast<int64_t>(stats->GetLevel()) < level)
                return false;
            if (profession != HINT_ANY_PROFESSION && stats->GetProfessionValue() != profession)
                return false;
        }
    }
    // Every prerequisite that resolves to a definition must be flagged on the account: with
    // prerequisites 3 and 4 and only 3 flagged, the hint is refused. Entries that do not resolve
    // are skipped, and without a controlled player the whole test is.
    if (def->GetPrereqHintCount() != 0)
        if (CharClient::CPlayer* player = ControlledPlayer())
            for (uint32_t i = 0; i < def->GetPrereqHintCount(); ++i) {
                const auto* prereq = Content::ContentDefCast<Content::CHintDef>(def->GetPrereqHint(i));
                if (prereq && !player->GetAccountMgr()->IsAccountFlagSet(prereq->GetDataId()))
                    return false;
            }
    return true;
}

// With keep set, the hint is closed on screen but not recorded as complete, so it can be offered
// again. Observers are told in both cases.
void CContext::CloseHint(uint32_t hintId, bool keep) {
    if (!keep)
        PersistHintComplete(hintId);
    m_notifier.ForEach(&IHintContextNotify::OnHintClose, hintId);
}

bool CContext::IsHintComplete(uint32_t hintId) {
    CharClient::CPlayer* player = ControlledPlayer();
    return player && player->GetAccountMgr()->IsAccountFlagSet(hintId);
}

// Sends nothing before the first refresh or without a controlled player. Paused is not excluded,
// so a hint closed during a pause is still recorded.
void CContext::PersistHintComplete(uint32_t hintId) {
    if (m_state == HINT_STATE_NOT_STARTED)
        return;
    if (CharClient::CPlayer* player = ControlledPlayer())
        player->GetAccountMgr()->SendAccountValue(static_cast<uint8_t>(hintId));
}

void CContext::ResumeHints() {
    if (m_state == HINT_STATE_PAUSED)
        m_state = HINT_STATE_RUNNING;
}

// Works only from the running state. A pause asked for before the first refresh is not remembered,
// and that refresh then starts the hints running.
void CContext::PauseHints() {
    if (m_state == HINT_STATE_RUNNING)
        m_state = HINT_STATE_PAUSED;
}

// Passes the id on as it is; neither CanShowHint nor the paused state is consulted here.
void CContext::ShowHint(uint32_t hintId) {
    m_notifier.ForEach(&IHintContextNotify::OnHintShow, hintId);
}

// Adding the same observer again has no effect, so it gets each notice once.
void CContext::AddNotify(IHintContextNotify* notify) {
    if (!m_notifier.Find(notify).IsValid())
        m_notifier.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IHintContextNotify* notify) {
    m_notifier.Remove(notify);
}

// This and the following forwarders can be called at any time: the kind's pointer is null before
// the first refresh and after Free.
void CContext::OnMailDialogOpened() {
    if (m_mail)
        m_mail->OnMailDialogOpened();
}

void CContext::OnMapTravelUsed() {
    if (m_mapTravel)
        m_mapTravel->OnMapTravelUsed();
}

void CContext::OnStoryMarkerFocus(bool focused) {
    if (m_story)
        m_story->OnStoryMarkerFocus(focused);
}

void CContext::OnWeaponSetsShown() {
    if (m_weaponSlot)
        m_weaponSlot->OnWeaponSetsShown();
}

void CContext::OnTvtScoreTimerUrgent(bool urgent) {
    if (m_tvtScore)
        m_tvtScore->OnTvtScoreTimerUrgent(urgent);
}

void CContext::OnTvtScoreOpened() {
    if (m_tvtScore)
        m_tvtScore->OnTvtScoreOpened();
}

void CContext::OnTvtSupplyShown() {
    if (m_tvtSupply)
        m_tvtSupply->OnTvtSupplyShown();
}

// Of all the kinds, only attunement is given the elapsed time.
void CContext::Advance(float seconds) {
    if (m_attunement)
        m_attunement->Advance(seconds);
}

// The new player is not passed on; the refresh runs whatever the argument is.
void CContext::OnControlledPlayerChanged(CharClient::CPlayer*) {
    RefreshHints();
}

void CContext::RefreshHints() {
    // The kinds in their refresh order. Bundles has no kind: the bundle
    // state it tests is kept by no module.
    Make(m_adrenaline, this);
    Make(m_attunement, this);
    Make(m_death, this);
    Make(m_downed, this);
    Make(m_event, this);
    Make(m_heal, this);
    Make(m_holdSkills, this);
    Make(m_instanceLeave, this);
    Make(m_jumping, this);
    Make(m_levelUp, this);
    Make(m_lifeForce, this);
    Make(m_loot, this);
    Make(m_mail, this);
    Make(m_mapTravel, this);
    Make(m_movement, this);
    Make(m_personalStory, this);
    Make(m_pvpCatapult, this);
    Make(m_pvpFinisher, this);
    Make(m_skillSwitch, this);
    Make(m_skills, this);
    Make(m_skillUnlocking, this);
    Make(m_story, this);
    Make(m_traitPoints, this);
    Make(m_underwater, this);
    Make(m_weaponSkills, this);
    Make(m_weaponSlot, this);
    Make(m_weaponSwap, this);
    Make(m_tvtScore, this);
    Make(m_tvtSupply, this);
    // Only the first refresh starts the hints. A player change during a pause leaves them paused.
    if (m_state == HINT_STATE_NOT_STARTED)
        m_state = HINT_STATE_RUNNING;
}

}  // namespace HintClient

void* HintClientContextCreate() {
    auto* context = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, HintClient::CContext)();
    // The void pointer is made from IContext, and HintClientContextDestroy goes back through the
    // same type. CContext has more than one base, so casting the void pointer straight to CContext
    // could give a wrong address.
    return static_cast<HintClient::IContext*>(context);
}

void HintClientContextDestroy(void* context) {
    MemDelete(static_cast<HintClient::CContext*>(static_cast<HintClient::IContext*>(context)));
}

namespace {

// Only stores the two functions for the slot; no context is created here. The null return means
// there is no exit function to run.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_HINT_CLIENT, HintClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_HINT_CLIENT, HintClientContextDestroy);
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_HINT, "Game.Hint.Client", Startup);

}  // namespace
