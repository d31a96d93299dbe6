#pragma once
// One slot of a character's skill bar: its skill image kept in step with
// the character's skill bar every frame, use on click, the auto-attack
// toggle, the recharge countdown, the skill selection button and flyout of
// the utility slots, the slot's tooltip and its anchor point.

#include "Core/Basics/Types.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/Skill/SkillImage.h"
#include "Game/Ui/Widgets/SkillSelect/SkillSelect.h"

struct FrameMouseMsg;
struct FrameLayoutRec;

namespace Ui {
namespace Skillbar {

constexpr uint32_t SKILLBAR_SLOT_NONE = 17;
constexpr uint32_t SKILLBAR_BAR_INDICES = 10;

enum : uint32_t {
    SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR = 0x100,
    SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY = 0x200,
    SKILLBAR_SLOT_STYLE_SPIRIT_WALK_SKILLBAR = 0x400,
};

enum : int32_t {
    SKILLBAR_SLOT_CHILD_ATTENTION = 0,
    SKILLBAR_SLOT_CHILD_SELECT_BUTTON = 1,
    SKILLBAR_SLOT_CHILD_FLYOUT = 2,
    SKILLBAR_SLOT_CHILD_IMAGE = 3,
    SKILLBAR_SLOT_CHILD_COUNTDOWN = 4,
    SKILLBAR_SLOT_CHILD_TOOLTIP = 5,
};

enum : uint32_t {
    SKILLBAR_SLOT_MSG_SET_CHARACTER = 71,
    SKILLBAR_SLOT_MSG_SET_SLOT = 72,
};

constexpr uint32_t SKILLBAR_COUNTDOWN_TEXT = 49787;
constexpr uint32_t SKILLBAR_UNLOCK_LEVEL_TEXT = 48203;
constexpr uint32_t SKILLBAR_COUNTDOWN_TEXT_STYLE = 11;
constexpr uint32_t SKILLBAR_SELECT_BUTTON_TEXT = 48935;
constexpr uint32_t SKILLBAR_SELECT_BUTTON_ART[4] = {111784, 111783, 111785, 0};
constexpr uint32_t SKILLBAR_SELECT_BUTTON_CURSOR = 110964;

// The title of a slot type's selection flyout; 0 for a type without one.
uint32_t SkillbarFlyoutTitle(uint32_t slotType);

// Whether the ability reaches the target from the source: ground-targeted
// skills always do, a skill for foes needs a hostile or indifferent target,
// a skill without range reaches anything, others need a target within the
// range, counting the target's radius.
bool SkillbarSkillInRange(const Content::CSkillDef* skill, Agent::IAgent* source, Agent::IAgent* target,
                          const CharClient::ICharacter* controlled);
// Whether the slot is one whose skill the player chooses (0 to 4).
bool SkillbarSlotIsUtilityKind(uint32_t slot);
// The anchor point a slot publishes; 0 for a slot without one.
uint32_t SkillbarSlotAnchorPoint(uint32_t slot);
// The key id that triggers a slot; 0 for a slot without one.
uint32_t SkillbarSlotKeyId(uint32_t slot);
// The skill-bar slot of a bar index (0 to 9); SKILLBAR_SLOT_NONE beyond.
uint32_t SkillbarSlotFromBarIndex(uint32_t index);
// The countdown of a remaining time: whole seconds from 5 s, else tenths.
void SkillbarFormatCountdown(uint32_t remainingMs, wchar out[32]);
// The input icon of a slot: the gamepad's when its icons are shown, else
// that of the first key bound to the slot that has one.
uint32_t SkillbarSlotInputIcon(uint32_t slot, bool gamepadIcons);

class ISkillbarSlotFrame {
protected:
    ~ISkillbarSlotFrame() = default;
};

class CSkillbarSlotFrame final : public TFrame<CSkillbarSlotFrame, ISkillbarSlotFrame>,
                                 public CharClient::ICharacterNotify,
                                 public CharClient::ISkillbarNotify,
                                 public CharClient::ISkillMgrNotify,
                                 public CharClient::ICoreStatsNotify,
                                 public CharClient::IInventoryNotify,
                                 public ISkillSelectNotify,
                                 public ISkillImageNotify,
                                 public IPrefNotify {
public:
    enum : uint32_t {
        FLAG_CHARACTER_REGD = 0x1,
        FLAG_CORESTATS_REGD = 0x2,
        FLAG_INVENTORY_REGD = 0x8,
        FLAG_SKILLBAR_REGD = 0x20,
        FLAG_SKILLMGR_REGD = 0x40,
        FLAG_AVAILABILITY_DIRTY = 0x80,
        FLAG_FLIP_PENDING = 0x100,
        FLAG_PREF_REGD = 0x200,
    };

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetCharacter(CharClient::ICharacter* character);
    void SetSkillbarSlot(uint32_t slot);
    // The image's state from the character's skill bar.
    void Refresh();
    // Whether the selection button is offered, from the slot's skills.
    void UpdateAvailability();
    // The skills the player may choose for the slot: none below its unlock
    // level; else those of its type usable in the character's locale and,
    // unless all are counted, unlocked.
    uint32_t CountSelectableSkills(bool all) const;

    CharClient::ICharacter* GetCharacter() const { return m_character; }
    uint32_t GetSkillbarSlot() const { return m_skillbarSlot; }
    uint32_t GetFlags() const { return m_flags; }
    SkillImage::CSkillImage* GetImage() const;

    // ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) override;
    void OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) override;
    // ISkillMgrNotify
    void OnSkillProgressChanged(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill,
                                uint32_t oldProgress) override;
    void OnSkillAdded(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill, bool wasInProgress,
                      uint32_t flag) override;
    void OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) override;
    // ICoreStatsNotify
    void OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnProfessionValueChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;
    // ISkillSelectNotify
    void OnSkillSelected(FrameId selectFrame, const Content::CSkillDef* skillDef, uint32_t value) override;
    // IPrefNotify
    void PrefFlagChanged(uint32_t pref, uint32_t value) override;
    // ISkillbarNotify
    void OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                            const Content::CSkillDef* previous) override;
    void OnSkillbarDestroyed(CharClient::ICharacter* character) override;
    // IInventoryNotify
    void OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                  uint32_t oldOffHandSlot) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    // ISkillImageNotify
    void OnSkillImageFlip() override { m_flags &= ~FLAG_FLIP_PENDING; }

private:
    bool IsDowned() const;
    bool IsSelectionOnly() const;
    bool PublishesAnchor() const;
    void Unregister();
    void Flip();
    void OnMouseDown(const FrameMouseMsg& msg);
    void OnSelectButtonClicked();
    void OpenFlyout();
    bool ButtonEnabled() const;
    CharClient::CSkillMgr* SkillMgr() const;
    void Layout(const FrameLayoutRec& rec);
    uint32_t UnlockLevel() const;
    void RebuildTooltip();
    // The skill the slot shows: the assigned one while downed, else its preview.
    const Content::CSkillDef* ShownSkill() const;

    CharClient::ICharacter* m_character = nullptr;
    uint32_t m_skillbarSlot = SKILLBAR_SLOT_NONE;
    uint32_t m_flags = 0;
    bool m_hovering = false;
};

}  // namespace Skillbar
}  // namespace Ui
