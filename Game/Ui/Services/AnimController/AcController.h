/*
 * Character, combat, chat and battle callbacks set targets here, and Advance moves the springs
 * towards them and tells the listeners. A hit takes a longer way: it sets a four-part impulse at
 * once, the impulse decays, and the damage edges chase it, so a flash swells and fades instead of
 * jumping. Start takes up the controlled character and puts the tweens at rest at values matching
 * its state; Stop ends that, and a Stop followed by a Start takes the state up afresh. The dye
 * fade is a plain ramp, and the HUD flags switch at once without waiting for Advance.
 */
#pragma once
// The UI animation controller: the controlled character's state turned into
// smooth values between 0 and 1 (tweens) that HUD effects draw from — the
// low-health vignette, screen-edge flashes of damage from a direction, the
// downed and defeated fades, the chat fade, the dye preview fade — and a few
// flags HUD widgets set for each other. Tweens follow critically damped
// springs stepped once per frame; listeners hear each change.

#include "Core/Basics/SpringDamper.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCombatant.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharNotify.h"
#include "Game/MinipetBattle/MinipetBattleContext.h"
#include "Services/TagList/TagList.h"

namespace Ui {

// The damage edges: with f and s a hit's direction along the camera's
// forward and sideways axes, the weights max(-f, 0), max(-s, 0), max(s, 0)
// and max(f, 0).
constexpr uint32_t ANIM_EDGES = 4;

// The bodies are empty so that a listener overrides just what it draws. Tweens are told in groups:
// a move of the chat input tween alone still calls OnChatTweensChanged with both values, so a call
// does not say which of them moved.
class IAnimControllerNotify {
public:
    virtual void OnCombatTweenChanged(const float* combat) { (void)combat; }
    virtual void OnChatTweensChanged(const float* chat, const float* chatInput) { (void)chat, (void)chatInput; }
    virtual void OnCharacterChanged() {}
    virtual void OnReserved4() {}
    virtual void OnDamageTweensChanged(const float* lowHealth, const float* edges) { (void)lowHealth, (void)edges; }
    virtual void OnLifeTweensChanged(const float* dead, const float* notAlive, const float* necromancer) {
        (void)dead, (void)notAlive, (void)necromancer;
    }
    virtual void OnDyeFadeChanged(const float* dyeFade) { (void)dyeFade; }
    virtual void OnReserved8() {}
    virtual void OnMiscFlagChanged(bool on) { (void)on; }
    virtual void OnAnnouncementChanged(bool on) { (void)on; }
    virtual void OnLaunchButtonChanged(bool on) { (void)on; }
    virtual void OnMinipetBattleTweenChanged(const float* minipetBattle) { (void)minipetBattle; }
    virtual void OnAlertChanged(bool on) { (void)on; }
    virtual void OnKindTweensChanged(const float* kindA, const float* kindB, const float* kindC) {
        (void)kindA, (void)kindB, (void)kindC;
    }
    virtual void OnModeTweenChanged(const float* mode) { (void)mode; }

protected:
    // Protected and not virtual: deleting a listener through this interface does not compile, so
    // its lifetime stays with whoever made it.
    ~IAnimControllerNotify() = default;
};

class IAnimController {
public:
    virtual ~IAnimController() = default;
    virtual float GetCombatTween() const = 0;
    virtual float GetChatTween() const = 0;
    virtual float GetChatInputTween() const = 0;
    virtual float GetLowHealthTween() const = 0;
    virtual float GetKindTweenA() const = 0;
    virtual float GetDeadTween() const = 0;
    virtual float GetNotAliveTween() const = 0;
    virtual float GetDyeFade() const = 0;
    virtual float GetKindTweenB() const = 0;
    // Four values in the order behind, left, right, ahead. The pointer leads to the controller's
    // own array, so a caller that keeps it sees the values change as the controller runs.
    virtual const float* GetDamageEdges() const = 0;
    virtual float GetMinipetBattleTween() const = 0;
    virtual float GetNecromancerTween() const = 0;
    virtual float GetKindTweenC() const = 0;
    virtual float GetModeTween() const = 0;
    virtual bool IsAnnouncementShown() const = 0;
    virtual bool IsLaunchButtonActive() const = 0;
    virtual bool IsAlertShown() const = 0;
    virtual void SetMiscFlag(bool on) = 0;
    virtual void SetAnnouncementShown(bool on) = 0;
    virtual void SetLaunchButtonActive(bool on) = 0;
    virtual void SetAlertShown(bool on) = 0;
    virtual void SetChatInputActive(bool on) = 0;
    virtual void AddNotify(IAnimControllerNotify* notify) = 0;
    virtual void RemoveNotify(IAnimControllerNotify* notify) = 0;
    // Both times are in seconds. The two chat tweens move by realDt, the other tweens and the dye
    // fade by dt, so the chat keeps its pace when game time runs differently.
    virtual void Advance(float dt, float realDt) = 0;
    virtual void Start() = 0;
    // Takes the chat tween back to the chat's state at once; returns that
    // state (1 shown, 0 hidden).
    virtual uint32_t ResetChatTween() = 0;
    virtual void Stop() = 0;
};

// Three of the bases are named IContextNotify and differ only by namespace, so they must be
// written qualified. Copying is off because the object holds a listener list and plain pointers to
// the one character it follows.
class CController : public IAnimController,
                    public CharClient::IContextNotify,
                    public CharClient::IHealthNotify,
                    public CharClient::ICharacterNotify,
                    public CombatClient::ICombatantNotify,
                    public ChatClient::IContextNotify,
                    public MinipetBattleClient::IContextNotify {
public:
    CController();
    CController(const CController&) = delete;
    CController& operator=(const CController&) = delete;

    float GetCombatTween() const override { return m_combat.m_value; }
    float GetChatTween() const override { return m_chat.m_value; }
    float GetChatInputTween() const override { return m_chatInput.m_value; }
    float GetLowHealthTween() const override { return m_lowHealth.m_value; }
    float GetKindTweenA() const override { return m_kindA.m_value; }
    float GetDeadTween() const override { return m_dead.m_value; }
    float GetNotAliveTween() const override { return m_notAlive.m_value; }
    float GetDyeFade() const override { return m_dyeFade; }
    float GetKindTweenB() const override { return m_kindB.m_value; }
    const float* GetDamageEdges() const override { return m_edges.m_value; }
    float GetMinipetBattleTween() const override { return m_minipetBattle.m_value; }
    float GetNecromancerTween() const override { return m_necromancer.m_value; }
    float GetKindTweenC() const override { return m_kindC.m_value; }
    float GetModeTween() const override { return m_mode.m_value; }
    bool IsAnnouncementShown() const override { return (m_flags & FLAG_ANNOUNCEMENT) != 0; }
    bool IsLaunchButtonActive() const override { return (m_flags & FLAG_LAUNCH_BUTTON) != 0; }
    bool IsAlertShown() const override { return (m_flags & FLAG_ALERT) != 0; }
    // This flag has no getter in the interface; OnMiscFlagChanged is how others learn of it.
    void SetMiscFlag(bool on) override;
    void SetAnnouncementShown(bool on) override;
    void SetLaunchButtonActive(bool on) override;
    void SetAlertShown(bool on) override;
    // Unlike the other setters this one gives a tween its target: the chat input tween glides to 1
    // over the following Advance calls.
    void SetChatInputActive(bool on) override;
    void AddNotify(IAnimControllerNotify* notify) override;
    void RemoveNotify(IAnimControllerNotify* notify) override;
    void Advance(float dt, float realDt) override;
    void Start() override;
    uint32_t ResetChatTween() override;
    void Stop() override;

    CharClient::ICharacter* GetCharacter() const { return m_character; }
    // The damage impulse's four values (for tests).
    const float* GetDamageImpulse() const { return m_impulse.m_value; }

    // CharClient::IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    // CharClient::IHealthNotify
    void OnHealthDelta(CharClient::ICharacter* character, float delta, uint32_t kind, const Content::CSkillDef* skill,
                       Agent::IAgent* source, uint32_t detail) override;
    // One of three destroy callbacks, for the health, the character and the combatant; each marks
    // the end of an object that a member below points to.
    void OnHealthDestroyed(CharClient::ICharacter* character) override;
    // CharClient::ICharacterNotify
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) override;
    void OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) override;
    // Kinds 0, 1 and 2 drive the kind tweens A, B and C; another value, such as 3, moves none of
    // them.
    void OnStunBegin(CharClient::ICharacter* character, Agent::IAgent* source, uint32_t kind) override;
    void OnStunEnd(CharClient::ICharacter* character, uint32_t kind) override;
    // CombatClient::ICombatantNotify
    void OnEffectBegin(CombatClient::ICombatant* combatant, uint32_t mode) override;
    // Mode 2 is the one that drives the combat tween; beginning mode 1 leaves it alone.
    void OnEffectEnd(CombatClient::ICombatant* combatant, uint32_t mode) override;
    void OnCombatantDestroyed(CombatClient::ICombatant* combatant) override;
    // ChatClient::IContextNotify
    void Option0Changed(bool value) override;
    // MinipetBattleClient::IContextNotify: the tween follows whether the
    // controlled character takes part in a battle.
    void OnBattleCreated(MinipetBattleClient::IMinipetBattle* battle) override;
    void OnBattleDestroyed(MinipetBattleClient::IMinipetBattle* battle) override;
    void OnBattlePlayerAdded(MinipetBattleClient::IMinipetBattle* battle, uint32_t playerId) override;
    void OnBattlePlayerCharacterChanged(MinipetBattleClient::IMinipetBattle* battle, uint32_t playerId,
                                        CharClient::ICharacter* character) override;

private:
    // One bit each in m_flags, so the values must stay distinct powers of two.
    static constexpr uint32_t FLAG_MISC = 1u << 0;
    static constexpr uint32_t FLAG_ANNOUNCEMENT = 1u << 1;
    static constexpr uint32_t FLAG_LAUNCH_BUTTON = 1u << 2;
    static constexpr uint32_t FLAG_ALERT = 1u << 3;
    static constexpr uint32_t FLAG_CHAT_INPUT = 1u << 4;

    // On a change of character the springs are reset before OnCharacterChanged goes out, so a
    // listener that reads the getters inside that call finds the new character's values and no
    // leftover flash.
    void Follow(CharClient::ICharacter* character);
    void ResetSprings();
    // The member pointer names the listener method that belongs to the bit, which lets setters for
    // different flags share one body.
    void SetFlag(uint32_t flag, bool on, void (IAnimControllerNotify::*notify)(bool));
    void SetKind(uint32_t kind, float target);
    bool IsFollowed(CharClient::ICharacter* character) const;
    // While alive, the target falls from 1 at 15% health to 0 at 85%: at 50 of 100 it is (0.85 -
    // 0.5) / 0.7 = 0.5. Downed gives 1 and dead gives 0 whatever the health; with no character, no
    // health or a maximum of 0 it is 0.
    float LowHealthTarget() const;

    TTagList<IAnimControllerNotify> m_notifyList;
    // Each spring has its own smooth time, for example 0.1 s for combat, 0.25 s for chat, 0.3 s
    // for low health and 0.5 s for mode. Within a small margin of the target, 0.005 for the chat
    // pair and 0.001 for those others, the value snaps and its notifications stop.
    CSpringDamper m_combat, m_chat, m_chatInput, m_lowHealth, m_notAlive, m_dead, m_kindA, m_kindB, m_kindC,
        m_necromancer, m_minipetBattle, m_mode;
    // A hit writes m_impulse, which then decays to 0; m_edges follows it with a lag and is what
    // listeners are given.
    CSpringDamper4 m_impulse, m_edges;
    // Moves by dt itself, one unit per second, and is clamped to 0..1.
    float m_dyeFade = 0.0f;
    uint32_t m_flags = 0;
    // Not owned. These are plain pointers, valid only until the matching destroy callback.
    CharClient::ICharacter* m_character = nullptr;
    CombatClient::ICombatant* m_combatant = nullptr;
    CharClient::CHealth* m_health = nullptr;
    bool m_started = false;
};

}  // namespace Ui

// The process's animation controller (a test may install its own).
Ui::CController* UiGetAnimController();
void UiSetAnimController(Ui::CController* service);
