#pragma once
// The appearance editor's option-group bars: a main button for a group and
// one sub-button per entry of its sub-menu, laid along one arc beside the
// preview. A collapsed bar shows only its main button; the sub-buttons fan
// out along the arc as the bar's expansion spring rises.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

namespace Content {
struct CCharCreateConfigOptionGroup;
}

namespace Ui::CharAppearance {

// The arc the bars are laid on.
constexpr double ARC_RADIUS = 366.834;
constexpr double ARC_START = 0.7025169730186462;
constexpr double ARC_MAIN_STEP = 0.21721708558998346;
// A bar's native size (a group bar adds ARC_GROUP_EXTRA to the height).
float AppearanceBarWidth();
float AppearanceBarHeight();
constexpr float ARC_GROUP_EXTRA = 100.0f;
// The buttons' selection rings and hover glows, colour and wipe mask art:
// wide ones for main buttons, round ones for the others. Each covers the
// middle of its button's icon art, clear round it, so that neighbours on
// the arc, whose icon areas overlap, never draw over each other.
constexpr uint32_t ARC_ART_RING_WIDE[2] = {193590, 193582};
constexpr uint32_t ARC_ART_GLOW_WIDE[2] = {193591, 193580};
constexpr uint32_t ARC_ART_RING_ROUND[2] = {193583, 193582};
constexpr uint32_t ARC_ART_GLOW_ROUND[2] = {193584, 193580};

// Places a bar's buttons, children first (the main button) up to end - 1,
// along the arc from angle a at expansion v: sub-buttons take opacity v and
// take input only above 0.9. Returns the angle after them. The arc's
// heights count from a group bar's bottom; a bar shorter by `shorter`,
// standing against the same top edge, places its buttons that much lower
// so that every bar's buttons lie on the one arc.
double ArcPlaceButtons(FrameId bar, int32_t first, int32_t end, double a, double v, double shorter = 0.0);
// A bar button's label (child 0, hidden at first) and its place: at the
// button's vertical centre, 25 in from its left, twice the button's width.
FrameId ArcButtonMakeLabel(FrameId button);
void ArcButtonPlaceLabel(FrameId button, float width, float height);
// A bar button's frame messages: true for a left click, after its sound;
// the layout places the label.
bool ArcButtonMessage(FrameId button, uint32_t msgId, FrameParam p1, uint32_t sound);
// 256 x 64 for a main button, 64 x 64 otherwise.
int32_t ArcButtonNativeSize(FrameParam p1, bool main);

// What both kinds of bar buttons show: a selection and a hover wipe, a hint
// (child 1) while the mouse is over them, and their icon.
class CArcButtonLook {
public:
    CArcButtonLook();
    void SetSelected(bool selected);
    // hint: the coded text to show while over, or null for none.
    void OnMouseOver(FrameId button, bool over, const wchar* hint);
    void Advance(FrameId button, float seconds);
    // The icon over the rect scaled by 2 about its centre, a main button's
    // moved right by half the rect's width.
    void DrawIcon(FrameId button, const RectF& rect, bool main, const wchar* iconFile) const;
    // The selection ring (layer 2) and, while the button is enabled, the
    // hover glow (layer 3) over the icon's place, shown through the wipes.
    void DrawRings(FrameId button, const RectF& rect, bool main) const;
    void Detach();

    const CWipeTransition& Hover() const { return m_hover; }
    const CWipeTransition& Selection() const { return m_selection; }

private:
    CWipeTransition m_hover;
    CWipeTransition m_selection;
};

class ICharAppearanceGroupButtonNotify {
public:
    virtual void OnGroupButtonClicked(const Content::CCharCreateConfigOptionGroup* group, int32_t childCode) = 0;

protected:
    ~ICharAppearanceGroupButtonNotify() = default;
};

class ICharAppearanceGroupButton {
public:
    virtual bool HasSubMenu() const = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual void SetOptionGroup(const Content::CCharCreateConfigOptionGroup* group) = 0;

protected:
    ~ICharAppearanceGroupButton() = default;
};

class CCharAppearanceGroupButton final : public TFrame<CCharAppearanceGroupButton, ICharAppearanceGroupButton> {
public:
    bool HasSubMenu() const override;
    void SetSelected(bool selected) override;
    void SetOptionGroup(const Content::CCharCreateConfigOptionGroup* group) override;
    bool IsSelected() const { return m_selected; }
    const CArcButtonLook& Look() const { return m_look; }

    void Create(const FrameParam* createParam);
    void Teardown() { m_look.Detach(); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    const Content::CCharCreateConfigOptionGroup* m_optionGroup = nullptr;
    bool m_selected = false;
    CArcButtonLook m_look;
};

// The editor as a group bar sees it.
class ICharAppearanceGroupBarNotify {
public:
    virtual void OnGroupSelected(const Content::CCharCreateConfigOptionGroup* group) = 0;

protected:
    ~ICharAppearanceGroupBarNotify() = default;
};

class ICharAppearanceGroupBar {
public:
    // Places the buttons from angle a on; returns the angle after them.
    virtual double PlaceOnArc(double a) = 0;
    virtual void SetGroup(const Content::CCharCreateConfigOptionGroup* group) = 0;
    virtual void Expand(bool flag) = 0;
    virtual void Collapse(bool flag) = 0;

protected:
    ~ICharAppearanceGroupBar() = default;
};

// Children: 256 the main button, 257 on the sub-buttons.
class CCharAppearanceGroupBar final : public TFrame<CCharAppearanceGroupBar, ICharAppearanceGroupBar>,
                                      public ICharAppearanceGroupButtonNotify {
public:
    double PlaceOnArc(double a) override;
    void SetGroup(const Content::CCharCreateConfigOptionGroup* group) override;
    void Expand(bool flag) override;
    void Collapse(bool flag) override;
    void OnGroupButtonClicked(const Content::CCharCreateConfigOptionGroup* group, int32_t childCode) override;

    const CSpringDamper& GetExpansion() const { return m_expansion; }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    CCharAppearanceGroupButton* Button(int32_t code) const;

    const Content::CCharCreateConfigOptionGroup* m_lastGroup = nullptr;
    CSpringDamper m_expansion{0.25f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_second{0.25f, 0.0f, 0.0f, 0.0f};
    int32_t m_endCode = 256;
};

}  // namespace Ui::CharAppearance
