#pragma once
// The skill tooltip: hosts the description of one skill, given directly or
// taken from a skill-bar slot of a character, and keeps it current while
// that character's stats, endurance, skill bar and skills change.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescription.h"

namespace Ui {

class ISkillTipFrame {
public:
    virtual void SetSkill(CharClient::ICharacter* character, const Content::CSkillDef* skill) = 0;
    virtual void SetSkillbarSlot(CharClient::ICharacter* character, uint32_t slot) = 0;

protected:
    ~ISkillTipFrame() = default;
};

class ISkillTipLearningFrame {
public:
    virtual void SetSkillbarSlot(CharClient::ICharacter* character, uint32_t slot) = 0;

protected:
    ~ISkillTipLearningFrame() = default;
};

namespace Tooltip {

constexpr uint32_t SKILL_TIP_SLOT_NONE = 17;
constexpr int32_t SKILL_TIP_CHILD_DESCRIPTION = 0;

class CSkillTipFrame final : public TFrame<CSkillTipFrame, ISkillTipFrame>,
                             public CharClient::ICoreStatsNotify,
                             public CharClient::IEnduranceNotify,
                             public CharClient::ISkillbarNotify,
                             public CharClient::ISkillMgrNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // ISkillTipFrame
    void SetSkill(CharClient::ICharacter* character, const Content::CSkillDef* skill) override;
    void SetSkillbarSlot(CharClient::ICharacter* character, uint32_t slot) override;

    // The stats a description gets: the character's when both a character
    // and a skill are set, else the default record.
    static SkillDescription::CharacterStats MakeStats(const CharClient::ICharacter* character,
                                                      const Content::CSkillDef* skill);

    CharClient::ICharacter* GetCharacter() const { return m_character; }
    uint32_t GetSlot() const { return m_skillbarSlot; }
    const Content::CSkillDef* GetSkill() const { return m_skill; }

    // ICoreStatsNotify
    void OnEffectiveAttributeChanged(CharClient::ICharacter* character, uint32_t attribute,
                                     uint32_t previous) override;
    void OnEffectiveLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnProfessionValueChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;
    // IEnduranceNotify
    void OnEnduranceChanged(CharClient::ICharacter* character, uint32_t previousPoints) override;
    void OnEnduranceDestroyed(CharClient::ICharacter* character) override;
    // ISkillbarNotify
    void OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                            const Content::CSkillDef* previous) override;
    void OnSkillbarDestroyed(CharClient::ICharacter* character) override;
    // ISkillMgrNotify
    void OnSkillRemoved(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill) override;
    void OnSkillAdded(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill, bool wasInProgress,
                      uint32_t flag) override;
    void OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) override;

private:
    void Set(CharClient::ICharacter* character, uint32_t slot, const Content::CSkillDef* skill);
    void Subscribe(bool add);
    void Refresh();
    bool IsOurs(const CharClient::ICharacter* character) const;
    bool IsOurSkillMgr(const CharClient::CSkillMgr* mgr) const;

    CharClient::ICharacter* m_character = nullptr;
    uint32_t m_skillbarSlot = SKILL_TIP_SLOT_NONE;
    const Content::CSkillDef* m_skill = nullptr;
};

// One line: how far the controlled player has learned the skill in a
// weapon slot of its skill bar.
class CSkillTipLearningFrame final : public TFrame<CSkillTipLearningFrame, ISkillTipLearningFrame>,
                                     public CharClient::ISkillMgrNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetSkillbarSlot(CharClient::ICharacter* character, uint32_t slot) override;
    // The line of a skill learned to a fraction.
    static const wchar* LearningText(const Content::CSkillDef* skill, float fraction);

    CharClient::ICharacter* GetCharacter() const { return m_character; }

    // ISkillMgrNotify
    void OnSkillProgressChanged(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill,
                                uint32_t oldProgress) override;
    void OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) override;

private:
    void Refresh();

    CharClient::ICharacter* m_character = nullptr;
    uint32_t m_skillbarSlot = SKILL_TIP_SLOT_NONE;
};

}  // namespace Tooltip
}  // namespace Ui
