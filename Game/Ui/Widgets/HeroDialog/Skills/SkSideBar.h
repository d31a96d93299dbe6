/*
 * Declares a side bar button and the two interfaces between it and its owner. The owner drives the
 * button through ISkillsSideBarButton, and the button reaches its owner through the notify pointer
 * of its frame, which has to be an ISkillsSideBarButtonNotify. A button also listens to the core
 * stats of a character.
 */
#pragma once
// The skills side bar: the three sub-tab buttons of the skills and traits
// view and the skill and trait points. It writes the sub-tab preference on
// a click and follows it to show which button is current.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharCoreStats.h"

struct FrameLayoutRec;
struct FrameBuildContentRec;

namespace Ui::Skills {

enum : int32_t {
    SIDE_BAR_CHILD_WEAPON_SKILLS = 0,
    SIDE_BAR_CHILD_SLOT_SKILLS = 1,
    SIDE_BAR_CHILD_TRAITS = 2,
    SIDE_BAR_CHILD_SKILL_POINTS = 3,
    SIDE_BAR_CHILD_TRAIT_POINTS = 4,
};
constexpr int32_t SIDE_BAR_BUTTON_CHILD_TOOLTIP = 1;
constexpr uint32_t SIDE_BAR_DISABLED_COLOR = 0xFF959595;

class ISkillsSideBarButtonNotify {
public:
    // childCode tells the owner which of its buttons was clicked, so one handler can serve them
    // all.
    virtual void OnSideBarButtonClicked(int32_t childCode) = 0;

protected:
    // Protected and not virtual: code that holds only the interface cannot delete the object
    // through it.
    ~ISkillsSideBarButtonNotify() = default;
};

class ISkillsSideBarButton {
public:
    virtual void SetSelected(bool flag) = 0;
    virtual void SetTitle(const wchar* codedText) = 0;
    virtual void MakeTraitsButton() = 0;

protected:
    ~ISkillsSideBarButton() = default;
};

class CSkillsSideBarButton final : public TFrame<CSkillsSideBarButton, ISkillsSideBarButton>,
                                   public CharClient::ICoreStatsNotify {
public:
    // Bits that are combined in m_flags, so a new flag needs the next free bit, 8.
    enum : uint32_t { FLAG_HIGHLIGHTED = 1, FLAG_SELECTED = 2, FLAG_TRAITS_BUTTON = 4 };

    void SetSelected(bool flag) override;
    void SetTitle(const wchar* codedText) override;
    void MakeTraitsButton() override;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;

    uint32_t GetFlags() const { return m_flags; }
    const CSpringDamper& GetHighlight() const { return m_highlight; }
    const CSpringDamper& GetFade() const { return m_fade; }

    // ICoreStatsNotify
    void OnEffectiveLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;

private:
    // The cast is unchecked. The pointer given at creation must already have been converted to
    // ISkillsSideBarButtonNotify, or the calls go to a wrong address.
    ISkillsSideBarButtonNotify* Owner() const { return static_cast<ISkillsSideBarButtonNotify*>(GetNotify()); }
    void UpdateTraitsEnabled();
    void UpdateHighlight();
    void Advance(float dt);
    void BuildContent(const FrameBuildContentRec& content) const;

    CSpringDamper m_highlight = {0.25f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_fade = {0.25f, 0.0f, 0.0f, 0.0f};
    uint32_t m_flags = 0;
    bool m_mouseOver = false;
    CharClient::ICharacter* m_character = nullptr;
};

}  // namespace Ui::Skills

int32_t SkSideBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
