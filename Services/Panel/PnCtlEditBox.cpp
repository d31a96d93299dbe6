/*
 * Edits multi-line text in a copy of its own, m_text, and writes it out to the caller's buffer
 * after each change; RefreshValue loads it the other way. The key and character handlers change
 * the text or m_caret, and text changes go through Changed, which calls PullText and asks for a
 * repaint. Lines aren't stored: LineStart and LineEnd find them by scanning for newlines, for the
 * caret keys as well as for Paint. m_text must hold at least its terminator, because Length is its
 * count less one.
 */
#include "Services/Panel/PnCtlEditBox.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Services/Panel/PnCtlButton.h"
#include "Services/Panel/PnCtlEdit.h"
#include "Services/Panel/PnPalette.h"

#include <cstring>

namespace NPanel {
namespace IEditBox {

namespace {

const wchar EDIT_BOX_FACE[] = u"Verdana";
constexpr int EDIT_BOX_FONT_HEIGHT = 10;
constexpr int32_t EDIT_BOX_INSET = 2;

}  // namespace

CEditBox::CEditBox(uint32_t capacity, wchar* buffer, uint32_t style)
    : CControl(CONTROL_TYPE_GENERIC), m_capacity(capacity), m_style(style), m_buffer(buffer) {
    // Loads the text right away, so that m_text has its terminator before a handler asks for the
    // length.
    RefreshValue();
}

CEditBox::~CEditBox() {
    m_text.Free();
}

bool CEditBox::CanFocus() {
    return true;
}

void CEditBox::RefreshValue() {
    PanelCopyText(&m_text, m_buffer);
    // Cuts the text to capacity - 1 characters and a terminator: ten characters with capacity 8
    // become seven.
    if (m_capacity && Length() >= m_capacity) {
        m_text.SetCount(m_capacity);
        m_text[m_capacity - 1] = 0;
    }
    if (m_caret > Length())
        m_caret = Length();
    Invalidate();
}

void CEditBox::PullText() {
    if (!m_capacity)
        return;
    // Leaves room for the terminator. Zero capacity has returned above, as capacity - 1 would wrap
    // round.
    const uint32_t count = Length() < m_capacity - 1 ? Length() : m_capacity - 1;
    std::memcpy(m_buffer, m_text.Ptr(), count * sizeof(wchar));
    m_buffer[count] = 0;
    SendNotify(0);
    // Remembered until the focus is lost, when OnFocus turns it into one commit.
    m_style |= PANEL_EDIT_MODIFIED;
}

void CEditBox::Changed() {
    PullText();
    Invalidate();
}

// A newline belongs to the line it ends: in "ab\ncd" index 2 gives 0 and index 3 gives 3. LineEnd
// gives the newline's index, or the length on the last line.
uint32_t CEditBox::LineStart(uint32_t index) const {
    while (index > 0 && m_text[index - 1] != u'\n')
        --index;
    return index;
}

uint32_t CEditBox::LineEnd(uint32_t index) const {
    while (index < Length() && m_text[index] != u'\n')
        ++index;
    return index;
}

void CEditBox::OnFocus(bool gained) {
    if (gained) {
        // Here the bit stays set as long as the box has the focus.
        m_style |= PANEL_EDIT_MOUSE_FOCUS;
    } else {
        m_style &= ~PANEL_EDIT_MOUSE_FOCUS;
        if (m_style & PANEL_EDIT_MODIFIED) {
            // Cleared before the commit is posted, so gaining and losing the focus again without a
            // change posts nothing.
            m_style &= ~PANEL_EDIT_MODIFIED;
            PostNotify(1);
        }
    }
    Invalidate();
}

bool CEditBox::OnChar(int character, int modifiers) {
    if (m_style & PANEL_EDIT_READ_ONLY)
        return character == PANEL_KEY_COPY;
    if (character == PANEL_KEY_BACKSPACE) {
        if (m_caret > 0) {
            // The caret steps back first and the character it then stands on is removed.
            m_text.RemoveAt(--m_caret);
            Changed();
        }
        return true;
    }
    if (character == PANEL_KEY_ENTER)
        character = u'\n';
    if (character < 32 && character != u'\n')
        return false;
    // A wchar holds 16 bits, so larger codes are refused before the cast below.
    if (character > 0xFFFF || (modifiers & PANEL_MOD_CTRL))
        return false;
    // A full box reports the character as handled but changes nothing and tells the owner nothing.
    if (Length() + 1 >= m_capacity)
        return true;
    m_text.InsertAt(static_cast<wchar>(character), m_caret++);
    Changed();
    return true;
}

bool CEditBox::OnKeyDown(int key, int modifiers, int repeat) {
    (void)modifiers;
    (void)repeat;
    switch (key) {
        case PANEL_KEY_ESCAPE:
            if (GetFocusControl() == this)
                SetFocusControl(m_parent);
            return true;
        case PANEL_KEY_TAB:
            return false;
        case PANEL_KEY_LEFT:
            if (m_caret > 0)
                --m_caret;
            break;
        case PANEL_KEY_RIGHT:
            if (m_caret < Length())
                ++m_caret;
            break;
        case PANEL_KEY_HOME:
            m_caret = LineStart(m_caret);
            break;
        case PANEL_KEY_END:
            m_caret = LineEnd(m_caret);
            break;
        case PANEL_KEY_UP:
        case PANEL_KEY_DOWN: {
            const uint32_t start = LineStart(m_caret);
            // Up and Down keep the column in characters, not pixels, and stop at the end of a
            // shorter line. In "abcd\nxy", Down from index 3 aims at 5 + 3 = 8 and lands on 7.
            const uint32_t column = m_caret - start;
            uint32_t target;
            if (key == PANEL_KEY_UP) {
                if (!start)
                    break;
                // start - 1 is the newline ending the line above, so LineStart from there finds
                // that line's start.
                target = LineStart(start - 1);
            } else {
                const uint32_t end = LineEnd(m_caret);
                if (end >= Length())
                    break;
                target = end + 1;
            }
            const uint32_t targetEnd = LineEnd(target);
            m_caret = target + column < targetEnd ? target + column : targetEnd;
            break;
        }
        case PANEL_KEY_DELETE:
            if (m_style & PANEL_EDIT_READ_ONLY)
                return true;
            if (m_caret < Length()) {
                m_text.RemoveAt(m_caret);
                Changed();
            }
            return true;
        default:
            return true;
    }
    Invalidate();
    return true;
}

CControl* CEditBox::OnMouseDown(int button, int modifiers, Point point) {
    (void)button;
    (void)modifiers;
    (void)point;
    SetFocusControl(this);
    return this;
}

void CEditBox::Paint(IPainter* painter) {
    painter->SetFont(EDIT_BOX_FACE, EDIT_BOX_FONT_HEIGHT, 0);
    uint32_t back = 0;
    uint32_t text = 0;
    PanelGetColor(&back, 0);
    PanelGetColor(&text, 2);
    if (GetFocusControl() == this)
        PanelScaleColor(&back, 5, back, 4);
    const Rect all{0, 0, m_size.cx, m_size.cy};
    painter->FillRect(&all, back);
    painter->PushClip();
    painter->ClipRect(&all);
    m_lineHeight = painter->GetTextHeight(u"M");
    TFArray<wchar> line;
    int32_t y = EDIT_BOX_INSET;
    // Runs up to and including the length, so empty text and text ending in a newline still get a
    // last, empty line for the caret.
    for (uint32_t start = 0; start <= Length();) {
        const uint32_t end = LineEnd(start);
        line.SetCount(0);
        line.AddArray(m_text.Ptr() + start, end - start);
        line.Add(0);
        const Point at{EDIT_BOX_INSET, y};
        painter->DrawText(line.Ptr(), &at, text);
        if (GetFocusControl() == this && m_caret >= start && m_caret <= end) {
            // Cuts the line at the caret, so the width of what remains is the caret's x.
            line.SetCount(m_caret - start);
            line.Add(0);
            const int32_t x = EDIT_BOX_INSET + painter->GetTextWidth(line.Ptr());
            const Rect caret{x, y, x + 1, y + m_lineHeight};
            painter->XorRect(&caret);
        }
        y += m_lineHeight;
        // Steps over the newline.
        start = end + 1;
    }
    line.Free();
    painter->PopClip();
}

}  // namespace IEditBox
}  // namespace NPanel

NPanel::CControl* PanelEditBoxCreate(uint32_t capacity, wchar* buffer, uint32_t style) {
    return new NPanel::IEditBox::CEditBox(capacity, buffer, style);
}

void PanelEditBoxPullText(NPanel::CControl* editBox) {
    // The cast below isn't checked, so the control must come from PanelEditBoxCreate.
    ASSERTMSG(editBox, "m_window");
    static_cast<NPanel::IEditBox::CEditBox*>(editBox)->PullText();
}
