/*
 * Declares the entry, the overlay and the buy button, with narrow interfaces between them. An
 * owner drives the entry through ISkillFrame. Inward, each frame calls its child through that
 * child's interface, and the child asks back through a notify interface that its parent
 * implements. The skill and slot therefore live only in the entry, and the armed and pressed state
 * only in the overlay.
 */
#pragma once
// One skill of a skill grid: its icon, its highlight while it sits on the
// skill bar and, while it is locked, an overlay that shows its price and
// buys it with two clicks. Weapon skills show their unlock progress
// instead; entries of another weapon type become tray entries.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Ui/Widgets/Skill/SkillImage.h"

struct FrameLayoutRec;
struct FrameBuildContentRec;
struct FrameHoverMsg;

namespace Content {
struct CSkillDef;
struct CTraitDef;
}  // namespace Content

namespace Ui::Skills {

// Child codes count only within one parent, and each of these three enums belongs to another
// frame: 0 is the overlay in the entry, the buy button in the overlay and the armed text in the
// button.
enum : int32_t {
    SKILL_FRAME_CHILD_LOCKED = 0,
    SKILL_FRAME_CHILD_ICON = 1,
    SKILL_FRAME_CHILD_WEAPON_LABEL = 2,
    SKILL_FRAME_CHILD_TOOLTIP = 3,
};
enum : int32_t {
    SKILL_LOCKED_CHILD_BUY = 0,
    SKILL_LOCKED_CHILD_HINT = 1,
    SKILL_LOCKED_CHILD_TOOLTIP = 2,
};
enum : int32_t {
    SKILL_BUY_CHILD_ARMED = 0,
    SKILL_BUY_CHILD_COST = 1,
    SKILL_BUY_CHILD_IMAGE = 2,
};

constexpr uint32_t SKILL_BUY_COLOR_AFFORDABLE = 0xFF00C1C7;
constexpr uint32_t SKILL_BUY_COLOR_UNAFFORDABLE = 0xFFC03030;
// Replaces either of the other two colours while the mouse is on the entry, so the price does not
// show then whether it can be paid.
constexpr uint32_t SKILL_BUY_COLOR_HOVER = 0xFFFFFFFF;

// The key hint picture of a skill bar slot (21: none). A slot without a
// key action logs and has none.
uint32_t SkSkillKeyHint(uint32_t skillbarSlot);

class ISkillFrame {
public:
    virtual void SetThiefTray() = 0;
    virtual bool IsThiefTray() const = 0;
    // May be called before SetSkill or SetTrait; the entry remembers the state until it has an
    // icon.
    virtual void SetHighlighted(bool flag) = 0;
    virtual void SetSkill(const Content::CSkillDef* skillDef, uint32_t skillbarSlot, uint32_t weaponType,
                          uint32_t cost) = 0;
    virtual void SetTrait(const Content::CTraitDef* traitDef, uint32_t cost) = 0;

protected:
    // Protected and not virtual, here and in the interfaces below, so no frame can be deleted
    // through one of them.
    ~ISkillFrame() = default;
};

// What the overlay needs to know of its entry. It asks at each click and hover and stores neither
// answer.
class ISkillLockedFrameNotify {
public:
    virtual const Content::CSkillDef* GetSkillDef() const = 0;
    virtual uint32_t GetSkillbarSlot() const = 0;

protected:
    ~ISkillLockedFrameNotify() = default;
};

// Each base has its own address within the object. When this goes out as an untyped create
// parameter or notify pointer, it must first be cast to the interface that the receiver casts it
// back to.
class CSkillFrame final : public TFrame<CSkillFrame, ISkillFrame>,
                          public CharClient::ISkillbarNotify,
                          public CharClient::ISkillMgrNotify,
                          public ISkillLockedFrameNotify,
                          public ISkillImageNotify {
public:
    // Separate bits in m_flags. FLAG_TRAIT decides which class the icon has, and FLAG_WEAPON keeps
    // the overlay away, so both are set before the functions that depend on them run.
    enum : uint32_t {
        FLAG_HIGHLIGHTED = 0x1,
        FLAG_UNLOCKED = 0x2,
        FLAG_THIEF_TRAY = 0x4,
        FLAG_TRAIT = 0x8,
        FLAG_WEAPON = 0x10,
    };

    void SetThiefTray() override;
    bool IsThiefTray() const override { return (m_flags & FLAG_THIEF_TRAY) != 0; }
    void SetHighlighted(bool flag) override;
    void SetSkill(const Content::CSkillDef* skillDef, uint32_t skillbarSlot, uint32_t weaponType,
                  uint32_t cost) override;
    void SetTrait(const Content::CTraitDef* traitDef, uint32_t cost) override;

    // ISkillLockedFrameNotify
    const Content::CSkillDef* GetSkillDef() const override;
    uint32_t GetSkillbarSlot() const override { return m_skillbarSlot; }

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;
    void Layout(const FrameLayoutRec& rec) const;
    void ChildNotify(const FrameNotifyRec&) const {}

    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetWeaponType() const { return m_weaponType; }

    // ISkillbarNotify
    void OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                            const Content::CSkillDef* previous) override;
    void OnSkillbarDestroyed(CharClient::ICharacter* character) override;
    // ISkillMgrNotify: a skill learned is unlocked, one taken away locked.
    void OnSkillAdded(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill, bool wasInProgress,
                      uint32_t flag) override;
    void OnSkillRemoved(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill) override;
    void OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) override;
    // ISkillImageNotify
    void OnSkillImageFlip() override {}

private:
    // The cost matters only if setCost is true and the overlay has to be created.
    void SetUnlocked(bool unlocked, uint32_t cost, bool setCost);
    void CreateOverlay(uint32_t cost, bool setCost);
    void CreateWeaponLabel();
    void SetIconLockedLook(bool locked) const;
    void SetIconHighlight() const;

    uint32_t m_flags = 0;
    // Stays null for a trait entry, where GetSkillDef finds the skill through m_traitDef.
    const Content::CSkillDef* m_skillDef = nullptr;
    // The start value means no slot. Trait entries keep it, so no minimum level applies to them.
    uint32_t m_skillbarSlot = 0xFFFFFFFF;
    const Content::CTraitDef* m_traitDef = nullptr;
    uint32_t m_weaponType = 23;
    // Non-null only while this entry is registered with the manager; the same goes for m_character
    // and its skill bar. Each is cleared together with its registration, and the callbacks compare
    // against it to ignore other sources.
    CharClient::CSkillMgr* m_skillMgr = nullptr;
    CharClient::ICharacter* m_character = nullptr;
};

// The overlay's state as the button sees it, read afresh for each drawing and update.
class ISkillBuyButtonNotify {
public:
    virtual bool IsLevelTooLow() const = 0;
    virtual bool IsArmed() const = 0;
    virtual bool IsPressed() const = 0;

protected:
    ~ISkillBuyButtonNotify() = default;
};

class ISkillLockedFrame {
public:
    virtual void SetCost(uint32_t cost) = 0;

protected:
    ~ISkillLockedFrame() = default;
};

class CSkillLockedFrame final : public TFrame<CSkillLockedFrame, ISkillLockedFrame>, public ISkillBuyButtonNotify {
public:
    void SetCost(uint32_t cost) override;

    bool IsLevelTooLow() const override;
    // Outlasts the release of the mouse button: armed holds from the first click until the mouse
    // leaves, pressed only while the button is down.
    bool IsArmed() const override { return m_armed != 0; }
    bool IsPressed() const override { return m_pressed != 0; }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;
    void Layout(const FrameLayoutRec& rec) const;
    void ChildNotify(const FrameNotifyRec&) const {}

private:
    // Unchecked cast of the create parameter, which CreateOverlay passes as
    // ISkillLockedFrameNotify. Callers still test the result for null.
    ISkillLockedFrameNotify* Entry() const { return static_cast<ISkillLockedFrameNotify*>(GetNotify()); }
    void OnMouseDown();
    void OnHoverChanged(const FrameHoverMsg& msg);
    void RedrawButton() const;
    void OpenSkillTooltip();

    uint32_t m_armed = 0;
    uint32_t m_pressed = 0;
};

class ISkillBuyButton {
public:
    virtual bool CanAfford() const = 0;
    virtual void SetCost(uint32_t cost) = 0;
    virtual void Redraw() = 0;
    virtual void UpdateArmed() = 0;

protected:
    ~ISkillBuyButton() = default;
};

// Listens to the core stats because a new level can lift the level limit while the button is on
// screen.
class CSkillBuyButton final : public TFrame<CSkillBuyButton, ISkillBuyButton>, public CharClient::ICoreStatsNotify {
public:
    bool CanAfford() const override;
    void SetCost(uint32_t cost) override;
    void Redraw() override;
    void UpdateArmed() override;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;
    void Layout(const FrameLayoutRec& rec) const;
    void ChildNotify(const FrameNotifyRec&) const {}

    uint32_t GetCost() const { return m_cost; }
    uint32_t GetCostColor() const { return m_costColor; }

    // ICoreStatsNotify
    void OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;

private:
    ISkillBuyButtonNotify* Overlay() const { return static_cast<ISkillBuyButtonNotify*>(GetNotify()); }
    // Without an overlay to ask, the level counts as high enough.
    bool LevelTooLow() const { return Overlay() && Overlay()->IsLevelTooLow(); }
    bool IsOurs(FrameId frame) const;
    void Update();
    void SetCostColor(uint32_t color);
    void BuildContent(const FrameBuildContentRec& content) const;

    // Stays 0 until SetCost is called, and the overlay passes on only a cost other than 0.
    uint32_t m_cost = 0;
    uint32_t m_costColor = SKILL_BUY_COLOR_AFFORDABLE;
    // Set only while registered with the character's core stats, and cleared with that
    // registration.
    CharClient::ICharacter* m_character = nullptr;
};

}  // namespace Ui::Skills

// Gives access to the entry's frame procedure without naming the class or its namespace.
int32_t SkSkillProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
