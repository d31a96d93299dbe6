/*
 * Makes, draws and places the buttons of an option-group bar. SetGroup creates a main button and
 * one button per sub-menu entry. A click goes from the button to its bar and on to the editor,
 * which answers by calling Expand or Collapse on the bars. Those set only the target of the
 * m_expansion spring; the advance message moves its value, and ArcPlaceButtons turns the value
 * into positions, opacity and the enabled state. CArcButtonLook and the ArcButton functions hold
 * the drawing, label and mouse handling and know nothing of option groups.
 */
#include "Game/Ui/Widgets/CharAppearance/CaGroupBar.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/CharSelect/CsList.h"

#include <cmath>

namespace {

using Content::CCharCreateConfigOptionGroup;

// A bar's buttons have the codes from here up to, but not including, m_endCode: the main button
// first, then the sub-buttons in sub-menu order.
constexpr int32_t CHILD_MAIN = 256;
constexpr int32_t CHILD_LABEL = 0;
constexpr int32_t LABEL_STYLE = 48;
constexpr uint32_t MOUSE_BUTTONS = 23;
constexpr uint32_t SOUND_GROUP = 19;
constexpr float LABEL_INDENT = 25.0f;
constexpr int32_t CHILD_HINT = 1;
constexpr float WIPE_SECONDS = 0.3f;
constexpr uint32_t ICON_LAYER = 1;
constexpr uint32_t RING_LAYER = 2;
constexpr uint32_t GLOW_LAYER = 3;

constexpr double MAIN_WIDTH = 256.0;
constexpr double BUTTON_WIDTH = 128.0;
constexpr double BUTTON_HEIGHT = 128.0;
// The angle in radians, about 0.2172, that one sub-button takes up when the bar is fully unfolded.
constexpr double SUB_STEP = 0.702517 / 3.23417;
constexpr double MAIN_OFFSET_X = 25.0;
constexpr double OFFSET_X = 10.5528;
constexpr double OFFSET_Y = -94.97489;
constexpr float ENABLE_ABOVE = 0.9f;

// The x of a main button at the start of the arc, subtracted from every button so that the first
// main button comes out at 0 before the fixed offsets.
double BaseX() {
    return (Ui::CharAppearance::ARC_RADIUS - 64.0) * std::cos(Ui::CharAppearance::ARC_START);
}

double BaseY() {
    return 64.0 + Ui::CharAppearance::ARC_RADIUS * std::sin(Ui::CharAppearance::ARC_START) + 100.0;
}

}  // namespace

namespace Ui::CharAppearance {

// From the left edge of a main button at ARC_START to the point where the arc reaches furthest
// right, at angle 0, plus 64 units for half a button.
float AppearanceBarWidth() {
    return static_cast<float>((64.0 + ARC_RADIUS) - std::cos(ARC_START) * (ARC_RADIUS - 64.0));
}

// The arc runs from ARC_START to the same angle below zero, hence twice the sine, and 128 more
// units leave room for the buttons at both ends.
float AppearanceBarHeight() {
    return static_cast<float>(2.0 * ARC_RADIUS * std::sin(ARC_START) + 128.0);
}

//============================================================================
// Group button
//============================================================================

FrameId ArcButtonMakeLabel(FrameId button) {
    const FrameId label = FrameCreate(button, FRAME_STYLE_PARENT_LAYOUT, CHILD_LABEL, CtlTextProc, nullptr);
    // The label takes no mouse input itself, so it cannot keep clicks from the button it lies on.
    FrameMouseEnable(label, 0);
    CtlTextSetStyle(label, LABEL_STYLE);
    // Hidden until the button's owner has a text for it; sub-buttons of a group bar never show
    // theirs.
    FrameShow(label, false);
    FrameMouseEnable(button, MOUSE_BUTTONS);
    return label;
}

// Centres the label vertically and lets it run past the button's right edge. For a button of 128 x
// 64 and a label 20 high, the rectangle is 25, 22 to 281, 42.
void ArcButtonPlaceLabel(FrameId button, float width, float height) {
    const FrameId label = FrameGetChild(button, CHILD_LABEL);
    const Vec2 size = FrameMeasureNativeSize(label, {width * 2.0f, height});
    const float mid = height * 0.5f;
    FrameSetRect(label, {LABEL_INDENT, mid - size.y * 0.5f, LABEL_INDENT + width * 2.0f, mid + size.y * 0.5f});
}

namespace {

// The button's rect scaled by 2 about its centre, a main button's moved
// right by half the rect's width.
RectF IconRect(const RectF& rect, bool main) {
    // Buttons are laid out at half the size of their art. A main button of 128 x 64 at 0, 0 gives
    // 0 to 256 by -32 to 96, with its left edge kept; one of 64 x 64 gives -32 to 96 both ways.
    const float w = rect.x1 - rect.x0;
    const float h = rect.y1 - rect.y0;
    const float shift = main ? w * 0.5f : 0.0f;
    return {rect.x0 - w * 0.5f + shift, rect.y0 - h * 0.5f, rect.x1 + w * 0.5f + shift, rect.y1 + h * 0.5f};
}

}  // namespace

CArcButtonLook::CArcButtonLook() {
    m_hover.Init();
    m_hover.Setup(WIPE_SECONDS, WIPE_SECONDS, nullptr);
    m_selection.Init();
    m_selection.Setup(WIPE_SECONDS, WIPE_SECONDS, nullptr);
}

void CArcButtonLook::SetSelected(bool selected) {
    m_selection.SetState(selected ? WIPE_STATE_IN : WIPE_STATE_OUT);
}

// The glow follows the mouse whether or not there is a hint. The lookup of the hint's child keeps
// a repeated mouse-over from creating a second one, and a leave without a hint from destroying
// nothing.
void CArcButtonLook::OnMouseOver(FrameId button, bool over, const wchar* hint) {
    m_hover.SetState(over ? WIPE_STATE_IN : WIPE_STATE_OUT);
    const FrameId shown = FrameGetChild(button, CHILD_HINT);
    if (over && hint && !shown)
        CtlDialogCreateDefault(button, CHILD_HINT, 0, CtlTextProc, hint);
    else if (!over && shown)
        FrameDestroy(shown);
}

void CArcButtonLook::Advance(FrameId button, float seconds) {
    m_hover.Update(seconds);
    m_selection.Update(seconds);
    // The wipes are drawn as part of the button's content, so the content has to be rebuilt for
    // their progress to be seen.
    FrameInvalidateContent(button);
}

void CArcButtonLook::DrawIcon(FrameId button, const RectF& rect, bool main, const wchar* iconFile) const {
    // A missing file name or material leaves out the icon only; the rings are drawn separately.
    if (!iconFile || !*iconFile)
        return;
    CIGrMaterial* icon = UiGetMaterialCache()->GetMaterial(iconFile, UI_SHADER_TEXTURED);
    if (!icon)
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(ICON_LAYER);
    content.SetMaterial(icon, {main ? 256.0f : 128.0f, 128.0f});
    content.SetModelRect(IconRect(rect, main));
    FrameAddContent(button, content);
    // Gives back the reference obtained from the cache. The early returns above hold none.
    RefCountPtrRelease(icon);
}

void CArcButtonLook::DrawRings(FrameId button, const RectF& rect, bool main) const {
    const Vec2 size = {main ? 256.0f : 128.0f, 128.0f};
    CharSelectDrawWipe(button, main ? ARC_ART_RING_WIDE : ARC_ART_RING_ROUND, m_selection, RING_LAYER, size,
                       IconRect(rect, main));
    // A disabled button, such as one in a folded bar, gets no hover glow but still shows its
    // selection ring.
    if (FrameIsEnabled(button))
        CharSelectDrawWipe(button, main ? ARC_ART_GLOW_WIDE : ARC_ART_GLOW_ROUND, m_hover, GLOW_LAYER, size,
                           IconRect(rect, main));
}

// Cuts the notify links of both wipes; the owning button calls it when it is torn down.
void CArcButtonLook::Detach() {
    m_hover.ClearNotify();
    m_selection.ClearNotify();
}

void CCharAppearanceGroupButton::SetSelected(bool selected) {
    m_selected = selected;
    m_look.SetSelected(selected);
}

void CCharAppearanceGroupButton::Create(const FrameParam* createParam) {
    (void)createParam;
    ArcButtonMakeLabel(ThisFrame());
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// This is also how a button tells that it is a main button: it chooses the wide art, the width and
// the visible label.
bool CCharAppearanceGroupButton::HasSubMenu() const {
    return m_optionGroup && m_optionGroup->m_SubMenu;
}

void CCharAppearanceGroupButton::SetOptionGroup(const CCharCreateConfigOptionGroup* group) {
    // A button takes its group once. To show another group the bar destroys its buttons and makes
    // new ones.
    ASSERTMSG(!m_optionGroup, "!m_optionGroup");
    m_optionGroup = group;
    const FrameId label = FrameGetChild(ThisFrame(), CHILD_LABEL);
    if (HasSubMenu()) {
        CtlTextSetText(label, TextEncodeId(group->m_TextTitle));
        FrameShow(label, true);
    } else {
        FrameShow(label, false);
    }
}

// True only for a press of mouse button 0, which the caller then treats as a click. The layout
// message is handled on the way but still returns false.
bool ArcButtonMessage(FrameId button, uint32_t msgId, FrameParam p1, uint32_t sound) {
    if (msgId == FRAME_MSG_MOUSE_DOWN) {
        const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
        if (!mouse || mouse->button != 0)
            return false;
        AuPlayUiSound(sound);
        return true;
    }
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            ArcButtonPlaceLabel(button, rec->width, rec->height);
    return false;
}

int32_t ArcButtonNativeSize(FrameParam p1, bool main) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {main ? 256.0f : 64.0f, 64.0f};
    return 0;
}

void CCharAppearanceGroupButton::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (msgId == FRAME_MSG_MOUSE_OVER) {
        // Only buttons without a sub-menu get a hint, as a main button already shows its title in
        // the label.
        const bool hint = p1.Value() != 0 && m_optionGroup && !HasSubMenu() && m_optionGroup->m_TextTooltip;
        m_look.OnMouseOver(id, p1.Value() != 0, hint ? TextEncodeId(m_optionGroup->m_TextTooltip) : nullptr);
    } else if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* times = p1.As<const float>())
            m_look.Advance(id, times[1]);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
            m_look.DrawIcon(id, rec->content, HasSubMenu(), m_optionGroup ? m_optionGroup->m_FileIcon.str : nullptr);
            m_look.DrawRings(id, rec->content, HasSubMenu());
        }
    }
    // Every message passes through here, including those handled above, because this call also
    // places the label on layout.
    if (!ArcButtonMessage(id, msgId, p1, SOUND_GROUP))
        return;
    if (auto* notify = static_cast<ICharAppearanceGroupButtonNotify*>(GetNotify()))
        notify->OnGroupButtonClicked(m_optionGroup, FrameGetChildCode(ThisFrame()));
}

int32_t CCharAppearanceGroupButton::NativeSize(FrameParam p1) {
    return ArcButtonNativeSize(p1, HasSubMenu());
}

//============================================================================
// Group bar
//============================================================================

void CCharAppearanceGroupBar::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

CCharAppearanceGroupButton* CCharAppearanceGroupBar::Button(int32_t code) const {
    return CCharAppearanceGroupButton::FromFrameId(FrameGetChild(ThisFrame(), code));
}

void CCharAppearanceGroupBar::SetGroup(const CCharCreateConfigOptionGroup* group) {
    const FrameId id = ThisFrame();
    // Uses the end code of the previous group, so it has to run before m_endCode is set anew.
    for (int32_t code = CHILD_MAIN; code < m_endCode; ++code)
        if (const FrameId old = FrameGetChild(id, code))
            FrameDestroy(old);
    // The main button is made even for a null group, so the end is at least 257. A sub-menu of two
    // entries gives codes 256, 257 and 258 and an end of 259.
    m_endCode = CHILD_MAIN + 1;
    auto* notify = static_cast<ICharAppearanceGroupButtonNotify*>(this);
    auto make = [&](int32_t code, const CCharCreateConfigOptionGroup* g) {
        const FrameId button =
            CreateChild<CCharAppearanceGroupButton>(id, FRAME_STYLE_NOTIFY_PARAM, code, FrameParam(notify), notify);
        if (CCharAppearanceGroupButton* b = CCharAppearanceGroupButton::FromFrameId(button))
            b->SetOptionGroup(g);
    };
    make(CHILD_MAIN, group);
    const Content::CCharCreateConfigSubMenu* menu = group ? group->m_SubMenu : nullptr;
    for (uint32_t i = 0; menu && i < menu->m_OptionGroup.count; ++i)
        make(m_endCode++, menu->m_OptionGroup.Get(i));
    // Lights the first entry in advance; the main button is lit only when the bar is expanded.
    if (CCharAppearanceGroupButton* first = Button(CHILD_MAIN + 1))
        first->SetSelected(true);
}

void CCharAppearanceGroupBar::OnGroupButtonClicked(const CCharCreateConfigOptionGroup* group, int32_t childCode) {
    m_lastGroup = group;
    // Clearing comes before the notification: for a main button the editor calls Expand in return,
    // which selects the main button and the first entry, and a later clearing would undo that.
    for (int32_t code = CHILD_MAIN; code < m_endCode; ++code)
        if (CCharAppearanceGroupButton* b = Button(code))
            b->SetSelected(false);
    if (auto* notify = static_cast<ICharAppearanceGroupBarNotify*>(GetNotify()))
        notify->OnGroupSelected(group);
    // A sub-button causes no Expand, so the bar marks it itself.
    if (group && !group->m_SubMenu)
        if (CCharAppearanceGroupButton* clicked = Button(childCode))
            clicked->SetSelected(true);
}

void CCharAppearanceGroupBar::Expand(bool flag) {
    (void)flag;
    if (CCharAppearanceGroupButton* first = Button(CHILD_MAIN + 1))
        first->SetSelected(true);
    // Sets the goal only. The buttons spread out as the advance message moves the spring's value
    // towards it.
    m_expansion.m_target = 1.0f;
    if (CCharAppearanceGroupButton* main = Button(CHILD_MAIN))
        main->SetSelected(true);
}

// The sub-buttons keep their selection while they fade out; the next click in this bar clears it.
void CCharAppearanceGroupBar::Collapse(bool flag) {
    (void)flag;
    m_expansion.m_target = 0.0f;
    if (CCharAppearanceGroupButton* main = Button(CHILD_MAIN))
        main->SetSelected(false);
}

// Places the buttons first to end - 1 from the offset a, counted from ARC_START, and returns the
// offset for the next bar. v is the expansion: at 0 the sub-buttons share one spot and take no
// angle, at 1 each takes SUB_STEP. With a = 0, v = 0.5 and two sub-buttons the result is about
// -0.2172 - 2 x 0.1086 = -0.4344.
double ArcPlaceButtons(FrameId bar, int32_t first, int32_t end, double a, double v, double shorter) {
    double e = a + ARC_START;
    const double subStep = v * SUB_STEP;
    const double baseX = BaseX();
    const double baseY = BaseY() - shorter;
    for (int32_t code = first; code < end; ++code) {
        const FrameId button = FrameGetChild(bar, code);
        const bool main = code == first;
        const double w = main ? MAIN_WIDTH : BUTTON_WIDTH;
        const double h = BUTTON_HEIGHT;
        // A button is laid out at w / 2 by h / 2, so w / 4 and h / 4 are half its size and its
        // centre lies on the arc before the offsets. The main button at a = 0 gets x = 0 + 25 +
        // 10.5528 = 35.5528.
        double x = (ARC_RADIUS - w / 4.0) * std::cos(e) - baseX;
        double y = ARC_RADIUS * std::sin(e) + baseY - h / 4.0;
        if (main)
            x += MAIN_OFFSET_X;
        x += OFFSET_X;
        y += OFFSET_Y;
        if (button) {
            FrameSetPlacement(button, {static_cast<float>(x), static_cast<float>(y)},
                              {static_cast<float>(w / 2.0), static_cast<float>(h / 2.0)});
            // The main button stays opaque and enabled so that a folded bar can be opened again.
            // Sub-buttons fade with v and take clicks only above 0.9, when they have nearly
            // reached their places.
            if (!main) {
                FrameSetOpacity(button, static_cast<float>(v));
                FrameEnable(button, v > ENABLE_ABOVE);
            }
        }
        // The step is taken even when a button's frame is missing, so the others keep their
        // places.
        e -= main ? ARC_MAIN_STEP : subStep;
    }
    return e - ARC_START;
}

// Called by the editor, which knows where the previous bar ended. It moves the buttons but leaves
// the springs alone, so repeating it with the same angle gives the same result.
double CCharAppearanceGroupBar::PlaceOnArc(double a) {
    return ArcPlaceButtons(ThisFrame(), CHILD_MAIN, m_endCode, a, m_expansion.m_value);
}

void CCharAppearanceGroupBar::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* times = p1.As<const float>()) {
            // Only the springs move here; the buttons follow when the editor next places its bars.
            m_expansion.Update(times[1]);
            m_second.Update(times[1]);
        }
    }
}

int32_t CCharAppearanceGroupBar::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    // The size is the same for every group bar and does not depend on how many buttons it has or
    // how far it is unfolded.
    if (query && query->nativeSize)
        *query->nativeSize = {AppearanceBarWidth(), AppearanceBarHeight() + ARC_GROUP_EXTRA};
    return 0;
}

}  // namespace Ui::CharAppearance
