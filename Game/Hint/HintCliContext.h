/*
 * Implements the hint context: game code reports moments through IContext, the character module
 * reports the controlled player through CharClient::IContextNotify, and the context answers by
 * telling its observers which hint to show or close. Data-ready notices and changes of the hint
 * status lead to RefreshHints, which brings the kinds in line with the player's data. The state
 * starts as not started; until the first refresh leaves that state, pausing has no effect and
 * completions are not reported to the server.
 */
#pragma once
// The hint context (see HintContext.h).

#include "Game/Char/CharClient.h"
#include "Game/Hint/HintContext.h"
#include "Services/TagList/TagList.h"

namespace HintClient {

// The kinds are only held and returned by pointer here, so forward declarations are enough. Code
// that calls into a kind needs its full type from Game/Hint/HintKinds.h.
class CHintAdrenaline;
class CHintAttunement;
class CHintLevelUp;
class CHintLifeForce;
class CHintMovement;
class CHintDeath;
class CHintDowned;
class CHintEvent;
class CHintHeal;
class CHintInstanceLeave;
class CHintPersonalStory;
class CHintPvpCatapult;
class CHintPvpFinisher;
class CHintSkills;
class CHintSkillSwitch;
class CHintSkillUnlocking;
class CHintTraitPoints;
class CHintTvtScore;
class CHintTvtSupply;
class CHintWeaponSwap;
class CHintLoot;
class CHintMail;
class CHintMapTravel;
class CHintHoldSkills;
class CHintJumping;
class CHintStory;
class CHintUnderwater;
class CHintWeaponSkills;
class CHintWeaponSlot;

// HintClientContext() casts the slot's void pointer straight to IContext*, so the pointer put in
// the slot has to be an IContext*. One to the second base would have another address.
class CContext : public IContext, public CharClient::IContextNotify {
public:
    CContext();
    // IContext has a protected destructor, so a context cannot be deleted through that interface;
    // deletion needs a CContext pointer.
    virtual ~CContext();
    // A copy would hold the same raw kind pointers as the original.
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext
    bool CanShowHint(uint32_t hintId) override;
    void CloseHint(uint32_t hintId, bool keep) override;
    // Completing is closing with keep false: observers hear OnHintClose either way, and once
    // refreshed the server gets the completion too.
    void CompleteHint(uint32_t hintId) override { CloseHint(hintId, false); }
    void ResetHints() override {}
    // New status bits can change which hints are complete, so the kinds are gone through again.
    // Cleared bits need the same.
    void OnHintStatusReceived() override { RefreshHints(); }
    bool IsHintComplete(uint32_t hintId) override;
    // False before the first refresh as well, since that state is NOT_STARTED and not PAUSED.
    bool IsHintPaused() override { return m_state == HINT_STATE_PAUSED; }
    void PersistHintComplete(uint32_t hintId) override;
    void OnHintStatusCleared() override { RefreshHints(); }
    void ResumeHints() override;
    void PauseHints() override;
    void ShowHint(uint32_t hintId) override;
    void AddNotify(IHintContextNotify* notify) override;
    void RemoveNotify(IHintContextNotify* notify) override;
    void OnMailDialogOpened() override;
    void OnMapTravelUsed() override;
    void OnStoryMarkerFocus(bool focused) override;
    void OnAgentTargeted() override {}
    void OnTvtScoreTimerUrgent(bool urgent) override;
    void OnTvtScoreOpened() override;
    void OnTvtSupplyShown() override;
    void OnWeaponSetsShown() override;
    // Takes seconds. The attunement kind adds them up in milliseconds, so 200.0f and 100.0f within
    // a fight make 300000.
    void Advance(float seconds) override;

    // CharClient::IContextNotify
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override;
    // The player's data is ready (server message 0x98).
    void OnDataReady() override { RefreshHints(); }

    // Makes or re-activates every kind.
    void RefreshHints();
    uint32_t GetState() const { return m_state; }
    // The getters return borrowed pointers, null until the kind is made. The context keeps
    // ownership.
    CHintAttunement* GetAttunement() const { return m_attunement; }
    CHintDeath* GetDeath() const { return m_death; }
    CHintDowned* GetDowned() const { return m_downed; }
    CHintEvent* GetEvent() const { return m_event; }
    CHintHeal* GetHeal() const { return m_heal; }
    CHintInstanceLeave* GetInstanceLeave() const { return m_instanceLeave; }
    CHintPersonalStory* GetPersonalStory() const { return m_personalStory; }
    CHintLoot* GetLoot() const { return m_loot; }
    CHintMail* GetMail() const { return m_mail; }
    CHintMapTravel* GetMapTravel() const { return m_mapTravel; }
    CHintSkillSwitch* GetSkillSwitch() const { return m_skillSwitch; }
    CHintSkillUnlocking* GetSkillUnlocking() const { return m_skillUnlocking; }
    CHintTvtSupply* GetTvtSupply() const { return m_tvtSupply; }
    CHintWeaponSwap* GetWeaponSwap() const { return m_weaponSwap; }
    CHintHoldSkills* GetHoldSkills() const { return m_holdSkills; }
    CHintJumping* GetJumping() const { return m_jumping; }
    CHintStory* GetStory() const { return m_story; }
    CHintUnderwater* GetUnderwater() const { return m_underwater; }
    CHintWeaponSlot* GetWeaponSlot() const { return m_weaponSlot; }
    CHintWeaponSkills* GetWeaponSkills() const { return m_weaponSkills; }

private:
    uint32_t m_state = HINT_STATE_NOT_STARTED;
    // Observers are not owned. One that outlives the context takes itself off in
    // OnHintContextDestroy.
    TTagList<IHintContextNotify> m_notifier;
    CharClient::CContext* m_characters = nullptr;
    CHintAdrenaline* m_adrenaline = nullptr;
    CHintAttunement* m_attunement = nullptr;
    CHintLevelUp* m_levelUp = nullptr;
    CHintLifeForce* m_lifeForce = nullptr;
    CHintMovement* m_movement = nullptr;
    CHintDeath* m_death = nullptr;
    CHintDowned* m_downed = nullptr;
    CHintEvent* m_event = nullptr;
    CHintHeal* m_heal = nullptr;
    CHintInstanceLeave* m_instanceLeave = nullptr;
    CHintPersonalStory* m_personalStory = nullptr;
    CHintPvpCatapult* m_pvpCatapult = nullptr;
    CHintPvpFinisher* m_pvpFinisher = nullptr;
    CHintSkills* m_skills = nullptr;
    CHintSkillSwitch* m_skillSwitch = nullptr;
    CHintSkillUnlocking* m_skillUnlocking = nullptr;
    CHintTraitPoints* m_traitPoints = nullptr;
    CHintTvtScore* m_tvtScore = nullptr;
    CHintTvtSupply* m_tvtSupply = nullptr;
    CHintWeaponSwap* m_weaponSwap = nullptr;
    CHintLoot* m_loot = nullptr;
    CHintMail* m_mail = nullptr;
    CHintMapTravel* m_mapTravel = nullptr;
    CHintHoldSkills* m_holdSkills = nullptr;
    CHintJumping* m_jumping = nullptr;
    CHintStory* m_story = nullptr;
    CHintUnderwater* m_underwater = nullptr;
    CHintWeaponSlot* m_weaponSlot = nullptr;
    CHintWeaponSkills* m_weaponSkills = nullptr;
};

}  // namespace HintClient
