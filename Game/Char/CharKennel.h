#pragma once
// A character's pets: four pet slots in two pairs, the slot whose pet is
// out, the pet mode, the swap cooldown and the unlocked companions. The
// server fills it; the player's pet commands go to the server.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Engine/Agent/AgentTypes.h"
#include "Game/Char/CharMsgSend.h"
#include "Services/TagList/TagList.h"

#include <string>

namespace Agent {
class IAgent;
}
namespace Content {
class IContentDef;
struct CCompanionDef;
struct CSkillDef;
}  // namespace Content

namespace CharClient {

class CCharacter;
class ICharacter;
class IKennel;

constexpr uint32_t CHAR_KENNEL_COMPANION_KIND_PET = 13;
// The longest master chain a minion test follows.
constexpr uint32_t KENNEL_MASTER_CHAIN_MAX = 32;

class IKennelNotify {
public:
    virtual void OnCompanionUnlocked(IKennel* kennel, const Content::CCompanionDef* companion) {
        (void)kennel, (void)companion;
    }
    virtual void OnKennelValueChanged(IKennel* kennel) { (void)kennel; }
    virtual void OnPetActivated(IKennel* kennel, uint32_t slot) { (void)kennel, (void)slot; }
    virtual void OnPetSlotChanged(IKennel* kennel, uint32_t slot) { (void)kennel, (void)slot; }
    virtual void OnPetDeactivated(IKennel* kennel, uint32_t previousSlot) { (void)kennel, (void)previousSlot; }
    virtual void OnKennelReserved(IKennel* kennel, uint32_t value) { (void)kennel, (void)value; }
    virtual void OnPetModeChanged(IKennel* kennel) { (void)kennel; }
    // Observers unregister in the call.
    virtual void OnKennelDestroyed(IKennel* kennel) { (void)kennel; }

protected:
    ~IKennelNotify() = default;
};

class IKennel {
public:
    virtual bool CanSwapPet() = 0;
    virtual float GetSwapCooldownFraction() = 0;
    virtual ICharacter* GetActiveDederaPetCharacter() const = 0;
    virtual const Content::CCompanionDef* GetActiveCompanionDef() const = 0;
    virtual uint32_t GetActiveSlot() const = 0;
    // The active companion's special skill at the owner's effective level;
    // null with no pet out or no special skill.
    virtual const Content::CSkillDef* GetActivePetSpecialSkill() const = 0;
    virtual ICharacter* GetOwner() const = 0;
    virtual uint32_t GetKennelValue() const = 0;
    virtual const Content::CCompanionDef* GetCompanionDef(uint32_t slot) const = 0;
    virtual const wchar* GetPetName(uint32_t slot) const = 0;
    virtual const Content::IContentDef* GetSectorDef(uint32_t slot) const = 0;
    // The companion's special skill and the three skills of its species'
    // weapon as a pet at the owner's effective level would have them; an
    // output without a skill is null. Any output may be null.
    virtual void GetCompanionSkills(const Content::CCompanionDef* companion, const Content::CSkillDef** special,
                                    const Content::CSkillDef** skill1, const Content::CSkillDef** skill2,
                                    const Content::CSkillDef** skill3) const = 0;
    virtual uint32_t GetPetMode() const = 0;
    virtual bool IsCompanionUnlocked(const Content::CCompanionDef* companion) const = 0;
    virtual void RequestPetSwap() = 0;
    virtual void RequestPetSwapUnchecked() = 0;
    virtual void TogglePetMode() = 0;
    virtual void SendPetCommand() = 0;
    virtual void SendPetTargetCommand(uint8_t command, Agent::IAgent* agent) = 0;
    virtual void RequestCompanionInSlot(uint32_t slot, const Content::CCompanionDef* companion) = 0;
    virtual void RequestPetRename(uint32_t slot, const wchar* name) = 0;
    virtual void RequestPetMode(uint32_t mode) = 0;
    virtual void RegisterNotify(IKennelNotify* notify) = 0;
    virtual void UnregisterNotify(IKennelNotify* notify) = 0;

protected:
    ~IKennel() = default;
};

// The server's changes that break the kennel's rules (a slot outside 0..3,
// an activation from one pet straight to another, a pet the character
// module does not know) are refused with an Error line.
class CKennel final : public IKennel {
public:
    CKennel(CCharacter* owner, uint32_t kennelValue, uint32_t petMode, const uint32_t* unlockedWords = nullptr,
            uint32_t unlockedWordCount = 0);
    ~CKennel();
    CKennel(const CKennel&) = delete;
    CKennel& operator=(const CKennel&) = delete;

    bool CanSwapPet() override;
    float GetSwapCooldownFraction() override;
    ICharacter* GetActiveDederaPetCharacter() const override;
    const Content::CCompanionDef* GetActiveCompanionDef() const override;
    uint32_t GetActiveSlot() const override { return m_dederaPetActiveEquipSlot; }
    const Content::CSkillDef* GetActivePetSpecialSkill() const override;
    ICharacter* GetOwner() const override;
    uint32_t GetKennelValue() const override { return m_kennelValue; }
    const Content::CCompanionDef* GetCompanionDef(uint32_t slot) const override;
    const wchar* GetPetName(uint32_t slot) const override;
    const Content::IContentDef* GetSectorDef(uint32_t slot) const override;
    void GetCompanionSkills(const Content::CCompanionDef* companion, const Content::CSkillDef** special,
                            const Content::CSkillDef** skill1, const Content::CSkillDef** skill2,
                            const Content::CSkillDef** skill3) const override;
    uint32_t GetPetMode() const override { return m_petMode; }
    bool IsCompanionUnlocked(const Content::CCompanionDef* companion) const override;
    void RequestPetSwap() override;
    void RequestPetSwapUnchecked() override;
    void TogglePetMode() override;
    void SendPetCommand() override;
    void SendPetTargetCommand(uint8_t command, Agent::IAgent* agent) override;
    void RequestCompanionInSlot(uint32_t slot, const Content::CCompanionDef* companion) override;
    void RequestPetRename(uint32_t slot, const wchar* name) override;
    void RequestPetMode(uint32_t mode) override;
    void RegisterNotify(IKennelNotify* notify) override;
    void UnregisterNotify(IKennelNotify* notify) override;

    // The server's changes; the swap cooldown is read at now (TimeGetMs by
    // default).
    void SetKennelValue(uint32_t value);
    bool ActivatePet(uint32_t slot, AgentId petAgentId);
    bool SetPetSlot(uint32_t slot, const wchar* name, const Content::CCompanionDef* companion,
                    const Content::IContentDef* sector);
    void SetPetMode(uint32_t mode);
    void StartSwapCooldown(uint32_t durationMs, uint32_t now);
    bool UnlockCompanion(const Content::CCompanionDef* companion);
    float GetSwapCooldownFractionAt(uint32_t now);

    // The pet agent the server names for the character (the pet message's
    // agent), and whether an agent is it.
    bool OwnsAgent(AgentId agentId) const { return agentId && agentId == m_petAgent; }
    // Whether a character agent's master chain leads up to the kennel's
    // owner, or a gadget agent is the active turret. A gadget the owner
    // owns otherwise is none here: the character module knows no gadget's
    // owner.
    bool IsMinion(Agent::IAgent* agent) const;
    AgentId GetPetAgent() const { return m_petAgent; }
    void SetPetAgent(AgentId agentId) { m_petAgent = agentId; }

private:
    uint32_t OwnerEffectiveLevel() const;

    struct PetSlot {
        const Content::CCompanionDef* companion = nullptr;
        const Content::IContentDef* sector = nullptr;
        std::u16string name;
        CCharacter* character = nullptr;
    };
    static bool IsSlot(uint32_t slot) { return slot < CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS; }
    template <typename F, typename... A>
    void Notify(F func, A&&... args);

    PetSlot m_slots[CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS];
    uint32_t m_dederaPetActiveEquipSlot = CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS;
    uint32_t m_kennelValue;
    uint32_t m_petMode;
    uint32_t m_swapCooldownStart = 0;
    uint32_t m_swapCooldownEnd = 0;
    TTagList<IKennelNotify> m_notifyList{MEM_ARENA_DEFAULT};
    CCharacter* m_ownerCharacter;
    TFArray<uint32_t> m_unlockedCompanions;
    AgentId m_petAgent = 0;
};

}  // namespace CharClient
