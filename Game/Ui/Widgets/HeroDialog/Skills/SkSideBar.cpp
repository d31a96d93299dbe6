/*
 * Shows the skill and trait points above three buttons that switch the sub-page of the skills
 * view. A click never changes the selection directly: the button tells the bar, the bar writes the
 * tab preference, and the preference notification leads back to RefreshSelection, which sets the
 * points and the buttons. The stored preference is therefore the single source of the selection,
 * whoever writes it. The buttons also listen to the core stats of the controlled character, which
 * decide whether the traits button is enabled. Their highlight is a pair of values stepped in
 * Advance and handed to the art in BuildContent.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSideBar.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharConst.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/HdFrame.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkGrid.h"

#include <algorithm>
#include <cmath>

namespace Ui::Skills {
namespace {

constexpr uint32_t TEXT_WEAPON_SKILLS = 46308;
constexpr uint32_t TEXT_SLOT_SKILLS = 49648;
constexpr uint32_t TEXT_TRAITS = 46799;
constexpr uint32_t TEXT_TRAITS_LOCKED = 48288;
constexpr uint32_t ART_BACKGROUND = 110883;
constexpr uint32_t ART_HIGHLIGHT_0 = 355998;
constexpr uint32_t ART_HIGHLIGHT_1 = 355999;
// The distance at which a spring is put exactly on its target. Advance tests for equality, so
// without it a spring could creep towards the target and cause redraws for a long time.
constexpr float SNAP = 0.01f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

class ISkillsSideBar {
protected:
    ~ISkillsSideBar() = default;
};

class CSkillsSideBar final : public TFrame<CSkillsSideBar, ISkillsSideBar>,
                             public IPrefNotify,
                             public ISkillsSideBarButtonNotify {
public:
    // Registration lasts as long as the object, so a notification can arrive while it has no
    // frame; PrefValueChanged checks for that.
    CSkillsSideBar() { PrefRegisterNotify(this); }
    ~CSkillsSideBar() { PrefUnregisterNotify(this); }
    // A copy would not be registered itself, yet its destructor would unregister it, so copying is
    // ruled out.
    CSkillsSideBar(const CSkillsSideBar&) = delete;
    CSkillsSideBar& operator=(const CSkillsSideBar&) = delete;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void Layout(const FrameLayoutRec& rec) const;
    // Nothing to do here, because the buttons report through ISkillsSideBarButtonNotify and not
    // through frame notifications.
    void ChildNotify(const FrameNotifyRec&) const {}

    // ISkillsSideBarButtonNotify
    void OnSideBarButtonClicked(int32_t childCode) override;
    // IPrefNotify
    void PrefValueChanged(uint32_t pref, uint32_t value) override;

private:
    void RefreshSelection() const;
};

//============================================================================
// Side bar
//============================================================================

void CSkillsSideBar::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The class has several bases, so the cast picks the one interface through which the buttons
    // report clicks.
    auto* notify = static_cast<ISkillsSideBarButtonNotify*>(this);
    const auto button = [&](int32_t code, uint32_t text) {
        const FrameId id = TFrame::CreateChild<CSkillsSideBarButton>(self, 0x90, code, nullptr, notify);
        CSkillsSideBarButton* object = CSkillsSideBarButton::FromFrameId(id);
        if (object)
            object->SetTitle(TextEncodeId(text));
        return object;
    };
    // This comes before RefreshSelection, so the traits button is already enabled or disabled when
    // its selection is set.
    if (CSkillsSideBarButton* traits = button(SIDE_BAR_CHILD_TRAITS, TEXT_TRAITS))
        traits->MakeTraitsButton();
    button(SIDE_BAR_CHILD_SLOT_SKILLS, TEXT_SLOT_SKILLS);
    button(SIDE_BAR_CHILD_WEAPON_SKILLS, TEXT_WEAPON_SKILLS);
    for (int32_t code : {SIDE_BAR_CHILD_SKILL_POINTS, SIDE_BAR_CHILD_TRAIT_POINTS}) {
        FrameCreate(self, 0x30, code, SkPointsProc, nullptr);
        // Both children use the same proc and differ only by this setup; the trait variant has to
        // be asked for.
        if (CSkillPoints* points = CSkillPoints::FromChild(&self, code)) {
            points->SetLarge();
            if (code == SIDE_BAR_CHILD_TRAIT_POINTS)
                points->ShowTraitPoints();
        }
    }
    // Has to come last: it finds the children by code and silently passes over those that do not
    // exist yet.
    RefreshSelection();
}

// Tab 0 stands for the slot skills, 1 for the traits and 2 for the weapon skills. With tab 2, for
// example, both point displays go dark and only the weapon button is selected. The traits button
// ignores the call while it is disabled and keeps its flags.
void CSkillsSideBar::RefreshSelection() const {
    const FrameId self = ThisFrame();
    const uint32_t tab = HeroDialogPrefGetSkillsTab();
    if (CSkillPoints* points = CSkillPoints::FromChild(&self, SIDE_BAR_CHILD_TRAIT_POINTS))
        points->SetHighlighted(tab == 1);
    if (CSkillPoints* points = CSkillPoints::FromChild(&self, SIDE_BAR_CHILD_SKILL_POINTS))
        points->SetHighlighted(tab == 0);
    if (CSkillsSideBarButton* b = CSkillsSideBarButton::FromChild(&self, SIDE_BAR_CHILD_TRAITS))
        b->SetSelected(tab == 1);
    if (CSkillsSideBarButton* b = CSkillsSideBarButton::FromChild(&self, SIDE_BAR_CHILD_SLOT_SKILLS))
        b->SetSelected(tab == 0);
    if (CSkillsSideBarButton* b = CSkillsSideBarButton::FromChild(&self, SIDE_BAR_CHILD_WEAPON_SKILLS))
        b->SetSelected(tab == 2);
}

// Only writes the preference; the selection follows when PrefValueChanged is called. A child code
// without a tab is a programming error and ends in FATAL.
void CSkillsSideBar::OnSideBarButtonClicked(int32_t childCode) {
    switch (childCode) {
        case SIDE_BAR_CHILD_WEAPON_SKILLS: PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, 2); break;
        case SIDE_BAR_CHILD_SLOT_SKILLS: PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, 0); break;
        case SIDE_BAR_CHILD_TRAITS: PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, 1); break;
        default: FATAL("No valid case for switch variable 'code'");
    }
}

void CSkillsSideBar::PrefValueChanged(uint32_t pref, uint32_t value) {
    (void)value;
    // The passed value is not needed, as RefreshSelection reads the tab through its own getter.
    if (pref == PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB && ThisFrame())
        RefreshSelection();
}

void CSkillsSideBar::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    WidgetRouteChildAndLayout(this, msgId, p1);
}

void CSkillsSideBar::Layout(const FrameLayoutRec& rec) const {
    const FrameId self = ThisFrame();
    RectF m = rec.content;
    const float middle = (m.x0 + m.x1) / 2.0f;
    const uint32_t topCentre = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER;
    // The two point displays share the top row, one centred in each half. With x from 0 to 300,
    // the halves meet at 150.
    RectF left = {m.x0, m.y0, middle, m.y1};
    SkPlace(FrameGetChild(self, SIDE_BAR_CHILD_SKILL_POINTS), topCentre, &left);
    RectF right = {middle, m.y0, m.x1, m.y1};
    SkPlace(FrameGetChild(self, SIDE_BAR_CHILD_TRAIT_POINTS), topCentre | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &right);
    // Only the trait points consume height from their rectangle, so their height alone decides
    // where the buttons begin.
    m.y1 = right.y1;
    // Each button consumes its height from m, so this order is the order from top to bottom.
    for (int32_t code : {SIDE_BAR_CHILD_WEAPON_SKILLS, SIDE_BAR_CHILD_SLOT_SKILLS, SIDE_BAR_CHILD_TRAITS})
        SkPlace(FrameGetChild(self, code),
                FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m);
}

//============================================================================
// Button
//============================================================================

void CSkillsSideBarButton::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId label = FrameCreate(self, 0x30, 0, CtlTextProc, nullptr);
    CtlTextSetStyle(label, 5);
    FrameSendMsg(label, CTL_TEXT_MSG_SET_TEXT_FORMAT, 0x10u, nullptr);
    FrameMouseEnable(self, 0x11);
    // The springs are moved only by this message; without it the highlight would stay at its
    // starting value.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    // The character is kept only if it has core stats to register with. A set m_character
    // therefore means that this button is registered.
    m_character = SkControlledCharacter();
    if (CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr)
        stats->RegisterNotify(this);
    else
        m_character = nullptr;
}

// Undoes the registration made in Create. After OnCoreStatsDestroyed the character is null and
// this does nothing, so the button is not unregistered twice.
void CSkillsSideBarButton::Teardown() {
    if (CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr)
        stats->UnregisterNotify(this);
    m_character = nullptr;
}

// A disabled button keeps its flags as they are, so a caller cannot select or deselect it.
void CSkillsSideBarButton::SetSelected(bool flag) {
    if (!FrameIsEnabled(ThisFrame()))
        return;
    m_flags = flag ? (m_flags | FLAG_SELECTED) : (m_flags & ~FLAG_SELECTED);
    UpdateHighlight();
    FrameInvalidateContent(ThisFrame());
}

void CSkillsSideBarButton::SetTitle(const wchar* codedText) {
    ASSERTMSG(codedText, "title");
    if (codedText)
        CtlTextSetText(FrameGetChild(ThisFrame(), 0), codedText);
}

void CSkillsSideBarButton::MakeTraitsButton() {
    // The flag stays set for later: it lets level changes reach this button and permits the
    // tooltip for the locked state.
    m_flags |= FLAG_TRAITS_BUTTON;
    UpdateTraitsEnabled();
}

void CSkillsSideBarButton::UpdateTraitsEnabled() {
    const CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr;
    // Enabled only when the level grants at least one trait point. Without a character or its
    // stats the button is disabled.
    FrameEnable(ThisFrame(), stats && ConstCharTraitPoints(stats->GetLevel()) != 0);
}

void CSkillsSideBarButton::OnEffectiveLevelChanged(CharClient::ICharacter* character, uint32_t previous) {
    (void)previous;
    // Every button is registered, but only the traits button depends on the level, and only on
    // that of its own character.
    if (m_character && character == m_character && (m_flags & FLAG_TRAITS_BUTTON))
        UpdateTraitsEnabled();
}

void CSkillsSideBarButton::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    if (!m_character || character != m_character)
        return;
    // Unregisters while the stats can still be reached, then forgets the character so that later
    // calls do not touch it.
    if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
        stats->UnregisterNotify(this);
    m_character = nullptr;
}

void CSkillsSideBarButton::UpdateHighlight() {
    const bool on = FrameIsEnabled(ThisFrame()) && ((m_flags & FLAG_SELECTED) || m_mouseOver);
    // Without a change the springs are left alone. Moving the mouse over a button that is already
    // selected, for example, does not restart its animation.
    if (on == ((m_flags & FLAG_HIGHLIGHTED) != 0))
        return;
    if (on) {
        m_flags |= FLAG_HIGHLIGHTED;
        // The highlight starts from what the fade has left over: a fade of 1 gives a start of 0,
        // from where the spring climbs to 1.
        m_highlight.m_value = m_fade.m_value > 0.0f ? 1.0f - m_fade.m_value : 0.0f;
        m_highlight.m_target = 1.0f;
        m_highlight.m_velocity = 0.0f;
        m_fade.m_value = m_fade.m_target = m_fade.m_velocity = 0.0f;
    } else {
        m_flags &= ~FLAG_HIGHLIGHTED;
        m_highlight.m_value = m_highlight.m_target = m_highlight.m_velocity = 0.0f;
        // Value and target are set to the same number, so Advance has nothing to move after the
        // highlight goes off.
        m_fade.m_value = m_fade.m_target = 1.0f;
        m_fade.m_velocity = 0.0f;
    }
}

void CSkillsSideBarButton::Advance(float dt) {
    bool moved = false;
    for (CSpringDamper* spring : {&m_highlight, &m_fade}) {
        if (spring->m_value == spring->m_target)
            continue;
        moved = true;
        // With a target of 1, a value of 0.992 is 0.008 away and jumps to 1; at 0.98 the spring
        // still takes a normal step.
        if (std::fabs(spring->m_target - spring->m_value) < SNAP) {
            spring->m_value = spring->m_target;
            spring->m_velocity = 0.0f;
        } else {
            spring->Update(dt);
        }
    }
    // Redraws only if a spring moved, so a button at rest costs no content rebuilds. The final
    // jump counts as a move and is drawn too.
    if (moved)
        FrameInvalidateContent(ThisFrame());
}

void CSkillsSideBarButton::BuildContent(const FrameBuildContentRec& content) const {
    const FrameId self = ThisFrame();
    if (FrameGetChildCode(self) % 2 == 0)
        SkDrawArt(self, ART_BACKGROUND, 0, 1, {256.0f, 32.0f}, content.content);
    // A spring may run past its target, so the values are limited here: 1.03 reaches the art as 1.
    // The stored values stay as they are, so the motion is not disturbed.
    const float params[4] = {Clamp01(m_highlight.m_value), Clamp01(m_fade.m_value), 0.0f, 0.0f};
    SkDrawArt(self, ART_HIGHLIGHT_0, ART_HIGHLIGHT_1, 9, {256.0f, 32.0f}, content.content, params);
}

void CSkillsSideBarButton::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_ENABLED: {
            const uint32_t color = FrameIsEnabled(self) ? 0u : SIDE_BAR_DISABLED_COLOR;
            FrameSendMsg(FrameGetChild(self, 0), CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
            // Disabling drops the highlight even with the mouse still over the button. Enabling
            // brings it back if the mouse is there or the button is selected.
            UpdateHighlight();
            break;
        }
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>())
                if (msg->button == 0 && FrameIsEnabled(self) && Owner())
                    Owner()->OnSideBarButtonClicked(FrameGetChildCode(self));
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
                m_mouseOver = msg->inside != 0;
                // The old tooltip goes on every change, both on leaving and before a new one is
                // made, so at most one exists under this code.
                SkDestroyChild(self, SIDE_BAR_BUTTON_CHILD_TOOLTIP);
                if (m_mouseOver && !FrameIsEnabled(self)) {
                    // The only tooltip text is the one about locked traits, so a disabled button
                    // of another kind would have nothing fitting to show.
                    ASSERTMSG(m_flags & FLAG_TRAITS_BUTTON, "m_flags & FLAG_TRAITS_BUTTON");
                    if (m_flags & FLAG_TRAITS_BUTTON)
                        SkTextTooltip(self, SIDE_BAR_BUTTON_CHILD_TOOLTIP,
                                      TextEncodeIdArgs(TEXT_TRAITS_LOCKED, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                                                            ConstCharTraitTierLevel(1))}));
                }
                UpdateHighlight();
                FrameInvalidateContent(self);
            }
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>())
                Advance(times[0]);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // Works on a copy, because SkMove changes the rectangle to leave a gap of 4 before
                // the label.
                RectF m = rec->content;
                SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 4.0f);
                SkPlace(FrameGetChild(self, 0), FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &m);
            }
            break;
        default:
            break;
    }
}

int32_t CSkillsSideBarButton::NativeSize(FrameParam p1) const {
    // Takes the full width on offer and the height of the label at that width plus 20, so a label
    // 16 high gives a button of 36. A longer title that wraps makes the button taller.
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {query->availableWidth,
                              SkMeasure(FrameGetChild(ThisFrame(), 0), {query->availableWidth, 0.0f}).y + 20.0f};
    return 0;
}

}  // namespace Ui::Skills

int32_t SkSideBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Skills::CSkillsSideBar::Proc(hdr, p1, p2);
}
