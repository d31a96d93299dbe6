#pragma once
// The weapon swap button beside the skill bar: its look, tooltip and
// availability by the active weapon set, the character's level and
// profession and the swap cooldown, which an overlay sweeps over it; a
// click asks the character's orders to swap (or to leave a special set).

#include "Core/Basics/Types.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharSkillbarClient.h"

struct FrameBuildContentRec;

namespace Ui {
namespace Skillbar {

// Art records of the button.
enum ESkillbarWeaponSwapArt : uint32_t {
    WEAPON_SWAP_ART_IDLE,
    WEAPON_SWAP_ART_LEVEL_LOCKED,
    WEAPON_SWAP_ART_READY,
    WEAPON_SWAP_ART_SET_2,
    WEAPON_SWAP_ART_SET_6,
};
constexpr uint32_t WEAPON_SWAP_ART_FILES[5][4] = {{111312, 111312, 111312, 111312},
                                                   {465185, 465185, 465185, 465185},
                                                   {157185, 157186, 157187, 111312},
                                                   {30515, 157180, 157181, 111312},
                                                   {157182, 157183, 157184, 111312}};
constexpr uint32_t WEAPON_SWAP_KEY = 145;
constexpr uint32_t WEAPON_SWAP_ANCHOR = 51;
constexpr uint32_t WEAPON_SWAP_CONFIG_UNLOCK_AQUATIC_B = 160;
constexpr uint32_t WEAPON_SWAP_CONFIG_UNLOCK_TERRESTRIAL_B = 161;

bool SkillbarWeaponSetIsAquatic(uint32_t weaponSet);
bool SkillbarWeaponSetIsTerrestrial(uint32_t weaponSet);
// The second set of a pair.
bool SkillbarWeaponSetIsB(uint32_t weaponSet);

// What decides the button.
struct WeaponSwapInput {
    uint32_t activeSet;
    uint32_t profession;
    uint32_t level;
    uint32_t unlockAquaticB;
    uint32_t unlockTerrestrialB;
    bool partnerHasWeapon;
    float cooldownProgress;
};
struct WeaponSwapLook {
    uint32_t art;
    uint32_t text;       // 0: none
    uint32_t textLevel;  // the level parameter of the locked text
    bool enabled;
    bool shown;
};
WeaponSwapLook SkillbarWeaponSwapLook(const WeaponSwapInput& input);

class CSkillbarWeaponSwapFrame final : public TCtlInstance<CSkillbarWeaponSwapFrame>,
                                       public CharClient::IInventoryNotify,
                                       public CharClient::ICharacterNotify,
                                       public CharClient::ICoreStatsNotify,
                                       public CharClient::IProfessionNotify,
                                       public CharClient::ISkillbarNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetCharacter(CharClient::ICharacter* character);
    void Refresh();
    void Click();

    // IInventoryNotify
    void OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) override;
    void OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) override;
    void OnServerNotice(CharClient::ICharacter* character) override;
    void OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                  uint32_t oldOffHandSlot) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    void OnOutfitChanged(CharClient::ICharacter* character, uint32_t oldOutfit) override;
    // ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) override;
    // ICoreStatsNotify
    void OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnProfessionValueChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;
    // IProfessionNotify
    void OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) override;
    void OnProfessionDestroyed(CharClient::ICharacter* character) override;
    // ISkillbarNotify
    void OnWeaponSwapTimerStarted(CharClient::ICharacter* character) override;
    void OnSkillbarDestroyed(CharClient::ICharacter* character) override;

private:
    void Unregister();

    CharClient::ICharacter* m_character = nullptr;
    // The profession whose notify list the button is in.
    CharClient::CProfession* m_registeredProfession = nullptr;
    uint32_t m_registered = 0;
    bool m_ticking = false;
};

// The sweep of the weapon swap (type 0) or pet swap (type 1) cooldown of
// the controlled character, drawn over a button.
constexpr uint32_t SKILLBAR_SWAP_COOLDOWN_WEAPON = 0;
constexpr uint32_t SKILLBAR_SWAP_COOLDOWN_PET = 1;
constexpr uint32_t SKILLBAR_SWAP_COOLDOWN_FRAME_TYPES = 2;

class CSkillbarSwapCooldownFrame final : public TCtlInstance<CSkillbarSwapCooldownFrame> {
public:
    // The create parameter points to the type.
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    // The progress drawn, 1 when nothing is.
    float Progress() const;

private:
    void BuildContent(const FrameBuildContentRec& content) const;

    uint32_t m_type = SKILLBAR_SWAP_COOLDOWN_WEAPON;
};

}  // namespace Skillbar
}  // namespace Ui
