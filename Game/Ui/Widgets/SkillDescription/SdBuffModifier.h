#pragma once
// The buff modifier: one stat modification granted by a trait or buff (an
// evaluation type, a value and, for profession stats, a profession). The
// compact form shows an icon and a short signed number and opens a detailed
// form, which names the stat, as its tooltip.

#include "Engine/Controls/CtlInstance.h"

namespace Ui {

constexpr uint32_t BUFF_MODIFIER_COMPACT = 0;
constexpr uint32_t BUFF_MODIFIER_DETAILED = 1;
constexpr uint32_t BUFF_MODIFIER_EVAL_TYPES = 50;
constexpr uint32_t BUFF_MODIFIER_EVAL_NONE = 50;
constexpr uint32_t BUFF_MODIFIER_PROFESSION_NONE = 10;

bool BuffModifierIsPercentage(uint32_t evalType);
// The stat text id of an evaluation type (0 for a type without one).
uint32_t BuffModifierStatText(uint32_t evalType, uint32_t profession);
// The icon's id path of an evaluation type (false for a type without one).
bool BuffModifierIconPath(uint32_t evalType, uint32_t profession, wchar path[4]);
// The template the text takes, and its number.
uint32_t BuffModifierTemplate(uint32_t mode, uint32_t evalType, float value);
uint32_t BuffModifierNumber(float value);

// The create record of a modifier made for a tooltip (optional).
struct BuffModifierInit {
    uint32_t mode;
    uint32_t evalType;
    float value;
    uint32_t profession;
};

class ISkillDescriptionBuffModifier {
public:
    virtual void SetDisplayMode(uint32_t mode) = 0;
    virtual void SetModifier(uint32_t evalType, float value, uint32_t profession) = 0;

protected:
    ~ISkillDescriptionBuffModifier() = default;
};

class CSkillDescriptionBuffModifier final
    : public TFrame<CSkillDescriptionBuffModifier, ISkillDescriptionBuffModifier> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetDisplayMode(uint32_t mode) override;
    void SetModifier(uint32_t evalType, float value, uint32_t profession) override;

    uint32_t GetDisplayMode() const { return m_displayMode; }

private:
    void UpdateIcon();
    void UpdateMouse();
    void UpdateText();
    void RefreshTooltip();

    uint32_t m_displayMode = BUFF_MODIFIER_DETAILED;
    uint32_t m_evalType = BUFF_MODIFIER_EVAL_NONE;
    float m_value = 0.0f;
    uint32_t m_profession = BUFF_MODIFIER_PROFESSION_NONE;
};

}  // namespace Ui
