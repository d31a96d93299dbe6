#pragma once
// The skill selection flyout: a titled grid of skill images from which the
// player picks a skill, each entry carrying its caller's value.

#include "Core/Basics/Types.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/Common/GridSelect.h"
#include "Game/Ui/Widgets/Skill/SkillImage.h"

namespace CharClient {
class ICharacter;
}

namespace Ui {

class ISkillSelectNotify {
public:
    virtual void OnSkillSelected(FrameId selectFrame, const Content::CSkillDef* skillDef, uint32_t value) = 0;

protected:
    ~ISkillSelectNotify() = default;
};

class ISkillSelect {
public:
    virtual void AddEntry(const Content::CSkillDef* skillDef, CharClient::ICharacter* character, uint32_t value,
                          bool assigned, bool locked, bool current) = 0;
    virtual void SetTitle(const wchar* codedText) = 0;

protected:
    ~ISkillSelect() = default;
};

namespace SkillSelect {

class ISkillEntry {
protected:
    ~ISkillEntry() = default;
};

class CSkillEntry final : public TFrame<CSkillEntry, ISkillEntry>, public ISkillImageNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void Setup(const Content::CSkillDef* skillDef, CharClient::ICharacter* character, uint32_t value, bool equipped,
               bool locked);
    // The skill tooltip, opened as the pointer enters the entry.
    static constexpr int32_t CHILD_TOOLTIP = 1;
    const Content::CSkillDef* GetSkill() const { return m_skillDef; }
    uint32_t GetValue() const { return m_value; }
    SkillImage::CSkillImage* Image() const;

    void OnSkillImageFlip() override {}

private:
    // Opens the tooltip anew (child 1) when there is something to show.
    void OpenTooltip();

    CharClient::ICharacter* m_character = nullptr;
    const Content::CSkillDef* m_skillDef = nullptr;
    uint32_t m_value = 0;
};

class CSkillSelect final : public TGridSelectOwner<CSkillSelect, ISkillSelect, CSkillEntry> {
public:
    void AddEntry(const Content::CSkillDef* skillDef, CharClient::ICharacter* character, uint32_t value,
                  bool assigned, bool locked, bool current) override;
    void OnGridItemSelected(FrameId gridFrame, uint32_t entryCode) override;
};

}  // namespace SkillSelect
}  // namespace Ui
