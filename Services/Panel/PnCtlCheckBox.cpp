/*
 * Turns presses of the space bar or the left mouse button into a state change on release, and
 * carries the new state to the bound int, the radio variable and the rest of a radio group. The
 * handlers set m_pressed and end in Toggle, which does all of that and then posts the
 * notification. The face is a cached image that depends on size, palette, m_on and m_pressed, so
 * code that changes one of them drops it and Paint builds it again.
 */
#include "Services/Panel/PnCtlCheckBox.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Panel/PnCtlButton.h"
#include "Services/Panel/PnPalette.h"

namespace NPanel {
namespace ICheckBox {

namespace {

constexpr int32_t CHECK_BOX_CROSS_INSET = 4;

CCheckBox* AsCheckBox(CControl* control) {
    return control && control->GetType() == CONTROL_TYPE_CHECK_BOX ? static_cast<CCheckBox*>(control) : nullptr;
}

}  // namespace

CCheckBox::CCheckBox(uint32_t style, int* value, int mask, bool on)
    : CControl(CONTROL_TYPE_CHECK_BOX), m_mask(mask), m_style(style), m_on(on), m_value(value) {}

CCheckBox::~CCheckBox() {
    PanelImageDestroy(m_face);
}

void CCheckBox::DropFace() {
    PanelImageDestroy(m_face);
    m_face = nullptr;
}

void CCheckBox::SetPressed(bool pressed) {
    m_pressed = pressed;
    DropFace();
    Invalidate();
}

// Changes no bits outside the mask: with mask 4, a bound 3 becomes 7 and goes back to 3. The
// cached face stays, so callers must drop it and invalidate.
void CCheckBox::SetOn(bool on) {
    m_on = on;
    if (m_value) {
        if (on)
            *m_value |= m_mask;
        else
            *m_value &= ~m_mask;
    }
}

void CCheckBox::SetRadio(int* variable, int value) {
    m_radioVariable = variable;
    m_radioValue = value;
    if (!variable)
        return;
    // The variable decides the state here; a box that already agrees keeps its face and its bound
    // bits.
    const bool on = *variable == value;
    if (on == (m_on != 0))
        return;
    SetOn(on);
    DropFace();
    Invalidate();
}

// Walks back over the siblings to the first radio button of the group. Other kinds of control are
// skipped, a plain check box ends the group, and a button with the start style belongs to it.
CCheckBox* CCheckBox::FindGroupStart() {
    CCheckBox* first = this;
    if (!m_parent || (m_style & CHECK_BOX_GROUP_START))
        return first;
    for (CControl* sibling = m_parent->GetRelative(CONTROL_PREV_SIBLING, this); sibling;
         sibling = m_parent->GetRelative(CONTROL_PREV_SIBLING, sibling)) {
        CCheckBox* box = AsCheckBox(sibling);
        if (!box)
            continue;
        if (!box->IsRadio())
            break;
        first = box;
        if (box->m_style & CHECK_BOX_GROUP_START)
            break;
    }
    return first;
}

void CCheckBox::Toggle() {
    // A radio button that is on stays on, so a click cannot leave its group with none on.
    if (IsRadio() && m_on)
        return;
    SetOn(!m_on);
    if (IsRadio()) {
        if (m_radioVariable)
            *m_radioVariable = m_radioValue;
        CCheckBox* first = FindGroupStart();
        for (CControl* member = first; member && m_parent;
             member = m_parent->GetRelative(CONTROL_NEXT_SIBLING, member)) {
            CCheckBox* box = AsCheckBox(member);
            if (!box || box == this)
                continue;
            // The start style ends the walk only past the first button, which may carry it itself.
            if (!box->IsRadio() || (box != first && (box->m_style & CHECK_BOX_GROUP_START)))
                break;
            if (box->m_on) {
                box->SetOn(false);
                box->DropFace();
                box->Invalidate();
            }
        }
    }
    PostNotify(1);
}

bool CCheckBox::OnKeyDown(int key, int modifiers, int repeat) {
    (void)modifiers;
    (void)repeat;
    if (key != PANEL_KEY_SPACE)
        return false;
    SetPressed(true);
    return true;
}

bool CCheckBox::OnKeyUp(int key, int modifiers) {
    (void)modifiers;
    if (key != PANEL_KEY_SPACE)
        return false;
    m_pressed = false;
    DropFace();
    Toggle();
    Invalidate();
    return true;
}

CControl* CCheckBox::OnMouseDown(int button, int modifiers, Point point) {
    (void)modifiers;
    (void)point;
    if (button != PANEL_BUTTON_LEFT)
        return nullptr;
    SetCapture(true);
    SetFocusControl(this);
    SetPressed(true);
    return this;
}

void CCheckBox::OnMouseDoubleClick(int button, int modifiers, Point point) {
    OnMouseDown(button, modifiers, point);
}

void CCheckBox::OnMouseUp(int button, int modifiers, Point point) {
    (void)modifiers;
    // A release without a press before it must not toggle.
    if (button != PANEL_BUTTON_LEFT || !m_pressed)
        return;
    SetCapture(false);
    // Releasing outside cancels the click. The far edges are excluded: a box 16 wide accepts x
    // from 0 to 15.
    if (point.x >= 0 && point.x < m_size.cx && point.y >= 0 && point.y < m_size.cy)
        Toggle();
    SetPressed(false);
}

void CCheckBox::Paint(IPainter* painter) {
    const Rect all{0, 0, m_size.cx, m_size.cy};
    uint32_t off = 0;
    uint32_t highlight = 0;
    PanelGetColor(&off, 0);
    PanelGetColor(&highlight, 4);
    if (!(m_style & CHECK_BOX_FLAT)) {
        // Built on demand. For a size too small for a face this stays null and nothing is drawn.
        if (!m_face)
            m_face = PanelButtonFaceCreate(m_size, m_on ? highlight : off, m_pressed);
        if (m_face)
            painter->DrawImage(&all, m_face);
        return;
    }
    painter->DrawBevel(&all, off, false, true);
    if (!m_on)
        return;
    const int32_t i = CHECK_BOX_CROSS_INSET;
    const int32_t w = m_size.cx;
    const int32_t h = m_size.cy;
    // Two diagonals, each drawn three times a pixel apart for thickness. In a 16 by 16 box the
    // first runs from 4,4 to 12,12, with neighbours 4,5 to 11,12 and 5,4 to 12,11.
    const Point lines[6][2] = {
        {{i, i}, {w - i, h - i}},         {{i, h - i}, {w - i, i}},
        {{i, i + 1}, {w - i - 1, h - i}}, {{i + 1, i}, {w - i, h - i - 1}},
        {{i + 1, h - i}, {w - i, i + 1}}, {{i, h - i - 1}, {w - i - 1, i}},
    };
    for (const auto& line : lines)
        painter->DrawLine(&line[0], &line[1], highlight);
}

void CCheckBox::OnPaletteChanged() {
    DropFace();
}

void CCheckBox::OnSize(Size size) {
    (void)size;
    DropFace();
}

void CCheckBox::RefreshValue() {
    // All bits of the mask must be set: mask 6 with value 2 reads as off.
    if (m_value)
        m_on = (*m_value & m_mask) == m_mask;
    DropFace();
    Invalidate();
}

}  // namespace ICheckBox
}  // namespace NPanel

NPanel::CControl* PanelCheckBoxCreate(uint32_t style, int* value) {
    return new NPanel::ICheckBox::CCheckBox(style, value, 1, value && *value);
}

NPanel::CControl* PanelCheckBoxCreateMask(uint32_t style, int* value, int mask) {
    ASSERT(value);
    return new NPanel::ICheckBox::CCheckBox(style, value, mask, (*value & mask) == mask);
}

void CheckBoxSetRadio(NPanel::CControl* control, int* variable, int value) {
    ASSERTMSG(control->GetType() == NPanel::CONTROL_TYPE_CHECK_BOX,
              "control->GetType() == CONTROL_TYPE_CHECK_BOX");
    static_cast<NPanel::ICheckBox::CCheckBox*>(control)->SetRadio(variable, value);
}
