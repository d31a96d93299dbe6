#pragma once
// The skill image: the square icon of one skill with its border, recharge
// sweep, lock, hover, press and activation states, the key that triggers it
// and its badges. Its owner sets a small state record; the picture is
// rebuilt from it every frame.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;

namespace Content {
struct CSkillDef;
}

namespace Ui {

constexpr uint32_t SKILL_IMAGE_INPUT_ICON_NONE = 0;
constexpr uint32_t SKILL_IMAGE_INPUT_ICON_LAST = 26;

// The owner's listener of the flip animation.
class ISkillImageNotify {
public:
    // Every update of a running flip once its folded half is over.
    virtual void OnSkillImageFlip() = 0;

protected:
    ~ISkillImageNotify() = default;
};

class ISkillImage {
public:
    virtual void SetBorderStyle(uint32_t style) = 0;
    virtual void SetEnergyIsNeeded(bool flag) = 0;
    virtual void StartFlip(bool flag) = 0;
    virtual void SetInputIcon(uint32_t icon) = 0;
    virtual void SetInputIsHovering(bool flag) = 0;
    virtual void SetInputIsPressed(bool flag) = 0;
    virtual void SetSlotIsSelectable(bool flag) = 0;
    virtual void SetSkillIsUnavailable(bool flag) = 0;
    virtual void SetInputIsOutOfRange(bool flag) = 0;
    virtual void SetPressInsets(bool flag) = 0;
    virtual void SetRecharge(bool active, float ratio, float rate) = 0;
    virtual void SetSkill(const Content::CSkillDef* skillDef, uint32_t variant) = 0;
    virtual void SetSkillIsActivating(bool flag) = 0;
    virtual void SetSkillIsEquipped(bool flag) = 0;
    virtual void SetSkillIsLocked(bool flag) = 0;
    // Whether the unlock sweep runs (0 < ratio < 1).
    virtual bool SetUnlockRatio(float ratio) = 0;
    virtual void SetSlotIsLocked(bool flag) = 0;
    virtual void SetWarriorStage(uint32_t stage) = 0;

protected:
    ~ISkillImage() = default;
};

namespace SkillImage {

enum : uint32_t {
    FLAG_ENERGY_IS_NEEDED = 0x1,
    FLAG_INPUT_IS_HOVERING = 0x2,
    FLAG_INPUT_IS_PRESSED = 0x4,
    FLAG_SLOT_IS_SELECTABLE = 0x8,
    FLAG_SKILL_IS_UNAVAILABLE = 0x10,
    FLAG_INPUT_IS_OUT_OF_RANGE = 0x20,
    FLAG_PRESS_INSETS = 0x40,
    FLAG_RECHARGE_IS_ACTIVE = 0x80,
    FLAG_FLIP_IS_ACTIVE = 0x100,
    FLAG_SKILL_IS_ACTIVATING = 0x200,
    FLAG_SKILL_IS_EQUIPPED = 0x400,
    FLAG_SKILL_IS_LOCKED = 0x800,
    FLAG_SKILL_IS_UNLOCKING = 0x1000,
    FLAG_SLOT_IS_LOCKED = 0x2000,
    FLAG_SKILL_VARIANT = 0x4000,
};

// Art of the image (file ids).
enum : uint32_t {
    SKILL_IMAGE_ART_ICON_MASK = 111792,
    SKILL_IMAGE_ART_NO_ICON = 111790,
    SKILL_IMAGE_ART_SWEEP = 111794,
    SKILL_IMAGE_ART_SWEEP_MASK = 111795,
    SKILL_IMAGE_ART_SLOT_LOCKED = 111446,
    SKILL_IMAGE_ART_ENERGY_NEEDED = 111793,
    SKILL_IMAGE_ART_READY = 111800,
    SKILL_IMAGE_ART_UNAVAILABLE = 356969,
    SKILL_IMAGE_ART_PRESSED = 111798,
    SKILL_IMAGE_ART_HOVER = 111791,
    SKILL_IMAGE_ART_ACTIVATION = 111796,
    SKILL_IMAGE_ART_EQUIPPED = 356967,
    SKILL_IMAGE_ART_INPUT_ICONS = 111779,
    SKILL_IMAGE_ART_GROUND_TARGET = 111775,
    SKILL_IMAGE_ART_SKILL_LOCKED = 356970,
    SKILL_IMAGE_ART_UNLOCK_COVER = 356994,
    SKILL_IMAGE_ART_UNLOCK_GLOW = 356968,
};
constexpr uint32_t SKILL_IMAGE_ART_BORDER[3] = {111788, 111786, 111787};
constexpr uint32_t SKILL_IMAGE_ART_WARRIOR_FILL[3] = {111196, 111197, 111198};
constexpr uint32_t SKILL_IMAGE_ART_WARRIOR_GLOW[3] = {111199, 111200, 111201};

// Sweep colours (0xAARRGGBB) by recharge rate.
constexpr uint32_t SKILL_IMAGE_SWEEP_SLOW = 0xFFBCF4F1;
constexpr uint32_t SKILL_IMAGE_SWEEP_FAST = 0xFF3AA105;
constexpr uint32_t SKILL_IMAGE_SWEEP_NORMAL = 0xFF0D0D0D;

// The sweep colour of a recharge rate.
uint32_t SkillImageSweepColor(float rate);
// The atlas cell of an input icon (1 to 26); -1 for any other.
int32_t SkillImageInputIconCell(uint32_t icon);
// The alpha of the warrior glow at a millisecond clock.
uint32_t SkillImageWarriorGlowAlpha(uint32_t ms);

class CSkillImage final : public TFrame<CSkillImage, ISkillImage> {
public:
    void SetBorderStyle(uint32_t style) override { m_borderStyle = style; }
    void SetEnergyIsNeeded(bool flag) override { SetFlag(FLAG_ENERGY_IS_NEEDED, flag); }
    void StartFlip(bool flag) override;
    void SetInputIcon(uint32_t icon) override;
    void SetInputIsHovering(bool flag) override { SetFlag(FLAG_INPUT_IS_HOVERING, flag); }
    void SetInputIsPressed(bool flag) override { SetFlag(FLAG_INPUT_IS_PRESSED, flag); }
    void SetSlotIsSelectable(bool flag) override { SetFlag(FLAG_SLOT_IS_SELECTABLE, flag); }
    void SetSkillIsUnavailable(bool flag) override { SetFlag(FLAG_SKILL_IS_UNAVAILABLE, flag); }
    void SetInputIsOutOfRange(bool flag) override { SetFlag(FLAG_INPUT_IS_OUT_OF_RANGE, flag); }
    void SetPressInsets(bool flag) override { SetFlag(FLAG_PRESS_INSETS, flag); }
    void SetRecharge(bool active, float ratio, float rate) override;
    void SetSkill(const Content::CSkillDef* skillDef, uint32_t variant) override;
    void SetSkillIsActivating(bool flag) override { SetFlag(FLAG_SKILL_IS_ACTIVATING, flag); }
    void SetSkillIsEquipped(bool flag) override { SetFlag(FLAG_SKILL_IS_EQUIPPED, flag); }
    void SetSkillIsLocked(bool flag) override { SetFlag(FLAG_SKILL_IS_LOCKED, flag); }
    bool SetUnlockRatio(float ratio) override;
    void SetSlotIsLocked(bool flag) override;
    void SetWarriorStage(uint32_t stage) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetFlags() const { return m_flags; }
    const Content::CSkillDef* GetSkill() const { return m_skillDef; }
    // The sweep colour drawn now.
    uint32_t GetRechargeColor() const;
    float GetFlipValue() const { return m_flip.m_value; }
    uint32_t GetBorderStyle() const { return m_borderStyle; }
    uint32_t GetInputIcon() const { return m_inputIcon; }

private:
    void SetFlag(uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    ISkillImageNotify* Notify() const { return static_cast<ISkillImageNotify*>(GetNotify()); }
    void Update(float dt);
    void BuildContent(const FrameBuildContentRec& content) const;
    void BuildNormal(const FrameBuildContentRec& content) const;
    void BuildLocked(const FrameBuildContentRec& content) const;
    void BuildUnlocking(const FrameBuildContentRec& content) const;
    void DrawIcon(uint32_t layer, const RectF& rect) const;
    void DrawBorder(const FrameBuildContentRec& content, const RectF& rect) const;
    void DrawInputIcon(const RectF& artRect) const;
    RectF Folded(const RectF& rect) const;

    uint32_t m_borderStyle = 0;
    float m_activationTime = 0.0f;
    uint32_t m_flags = FLAG_PRESS_INSETS;
    uint32_t m_inputIcon = SKILL_IMAGE_INPUT_ICON_NONE;
    uint32_t m_rechargeColorFrom = SKILL_IMAGE_SWEEP_NORMAL;
    uint32_t m_rechargeColorTo = SKILL_IMAGE_SWEEP_NORMAL;
    float m_rechargeBlend = 1.0f;
    float m_rechargeRate = 1.0f;
    float m_rechargeRatio = 0.0f;
    const Content::CSkillDef* m_skillDef = nullptr;
    CSpringDamper m_flip = {0.2f, 0.0f, 1.0f, 0.0f};
    float m_unlockRatio = 0.0f;
    uint32_t m_warriorStage = 0;
    // Whether the skill's animation has a loop start step (the badge),
    // looked up once per skill and variant.
    bool m_hasLoopBadge = false;
};

}  // namespace SkillImage
}  // namespace Ui
