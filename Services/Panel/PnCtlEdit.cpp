/*
 * Edits a zero-terminated string in place in the caller's buffer. Key, character and mouse
 * handlers change the text through the insert and delete helpers, which mark the table of x
 * positions stale, and move the caret through SetCaret, which scrolls, places the visible caret
 * and asks for a repaint. The selection is the span between m_anchor and m_caret, in either order,
 * and is empty when they are equal. SetCaret leaves the anchor alone, so a handler that wants no
 * selection copies the caret into it afterwards. The table is rebuilt on demand with the painter
 * noted last, so a painter must be noted before an x is asked for.
 */
#include "Services/Panel/PnCtlEdit.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Kits/Window/Clipboard.h"
#include "Services/Panel/PnPalette.h"

#include <cstring>

namespace NPanel {
namespace IEdit {

namespace {

// With none of these bits set Accepts takes every character, and a paste goes in as one block
// instead of character by character.
constexpr uint32_t PANEL_EDIT_FILTERS = PANEL_EDIT_LETTERS | PANEL_EDIT_DIGITS | PANEL_EDIT_TOKEN;
constexpr int PANEL_EDIT_INSET = 2;

}  // namespace

// The buffer is kept by pointer, not copied, so it must stay valid while the field is in use and
// have room for capacity characters, the terminator included. The unpainted bit makes the first
// Paint do its one-time caret setup.
CEdit::CEdit(uint32_t capacity, wchar* buffer, uint32_t style)
    : CControl(CONTROL_TYPE_GENERIC), m_buffer(buffer), m_capacity(capacity), m_style(style | PANEL_EDIT_UNPAINTED) {}

CEdit::~CEdit() {
    m_xs.Free();
}

uint32_t CEdit::Length() const {
    return StrLen(m_buffer);
}

//============================================================================
// Text layout: x positions from the font's advances
//============================================================================

void CEdit::Analyse() {
    // Widths come from the painter, so NotePainter must have run before the first measurement.
    ASSERTMSG(m_painter, "m_painter");
    const uint32_t length = Length();
    // One entry more than there are characters: the last one is the x of the end of the text.
    // Advances of 6, 7 and 5 give 0, 6, 13, 18.
    m_xs.SetCount(length + 1);
    m_xs[0] = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const wchar one[2] = {m_buffer[i], 0};
        m_xs[i + 1] = m_xs[i] + m_painter->GetTextWidth(one);
    }
    m_stale = false;
}

// An index past the end entry gives 0, so TrailingX of the end position is 0 as well and can't be
// used for scrolling.
int CEdit::LeadingX(uint32_t index) {
    if (m_stale)
        Analyse();
    return index < m_xs.Count() ? m_xs[index] : 0;
}

int CEdit::TrailingX(uint32_t index) {
    return LeadingX(index + 1);
}

// Takes x from the start of the text, not from the field's edge. With the table 0, 6, 13, 18, x =
// 10 falls in character 1 and past its middle, (6 + 13) / 2 = 9, so trailingHalf is true; x = 18
// or more gives 3, the end position, with trailingHalf false.
uint32_t CEdit::IndexAt(int x, bool* trailingHalf) {
    if (m_stale)
        Analyse();
    *trailingHalf = false;
    // Empty text has a table of one entry and leaves no character to hit.
    if (x < 0 || m_xs.Count() < 2)
        return 0;
    for (uint32_t i = 0; i + 1 < m_xs.Count(); ++i) {
        if (x < m_xs[i + 1]) {
            *trailingHalf = x >= (m_xs[i] + m_xs[i + 1]) / 2;
            return i;
        }
    }
    return m_xs.Count() - 1;
}

bool CEdit::Insert(uint32_t index, wchar character) {
    const uint32_t count = Length();
    ASSERTMSG(index <= count, "index <= count");
    // One place is kept for the terminator: a capacity of 4 holds three characters and refuses the
    // fourth.
    if (count + 1 >= m_capacity)
        return false;
    // The extra element moved is the terminator, so inserting at the end shifts just that.
    std::memmove(m_buffer + index + 1, m_buffer + index, (count - index + 1) * sizeof(wchar));
    m_buffer[index] = character;
    m_stale = true;
    return true;
}

// Inserts all of the text or none of it: with capacity 8 and five characters present, two more fit
// and three are refused. The caret isn't moved; that is left to the caller.
bool CEdit::InsertText(uint32_t index, const wchar* text) {
    const uint32_t count = Length();
    const uint32_t length = StrLen(text);
    ASSERTMSG(index <= count, "index <= count");
    if (count + length >= m_capacity)
        return false;
    std::memmove(m_buffer + index + length, m_buffer + index, (count - index + 1) * sizeof(wchar));
    std::memcpy(m_buffer + index, text, length * sizeof(wchar));
    m_stale = true;
    return true;
}

bool CEdit::Delete(uint32_t index) {
    const uint32_t count = Length();
    if (!count || index >= count)
        return false;
    // Moves the tail with its terminator: deleting index 1 of "abc" moves two elements, the c and
    // the zero.
    std::memmove(m_buffer + index, m_buffer + index + 1, (count - index) * sizeof(wchar));
    m_stale = true;
    return true;
}

// Returns false when nothing is selected, which lets Delete and Backspace fall back to a single
// character.
bool CEdit::DeleteSelection() {
    if (m_anchor == m_caret)
        return false;
    const uint32_t lo = m_anchor < m_caret ? m_anchor : m_caret;
    const uint32_t hi = m_anchor < m_caret ? m_caret : m_anchor;
    const uint32_t count = Length();
    // Closes the gap from lo to hi, terminator included. Removing 2 to 4 of "abcdef" moves three
    // elements and leaves "abef".
    std::memmove(m_buffer + lo, m_buffer + hi, (count - hi + 1) * sizeof(wchar));
    m_stale = true;
    m_anchor = lo;
    // Comes after the move, since SetCaret checks the position and lays out against the shortened
    // text. Anchor and caret both end at lo, so the selection is empty.
    SetCaret(lo);
    return true;
}

bool CEdit::Accepts(uint32_t character) const {
    // The filters add up: a character passes if one of the set filters takes it.
    if (!(m_style & PANEL_EDIT_FILTERS))
        return true;
    if ((m_style & PANEL_EDIT_LETTERS) &&
        ((character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z')))
        return true;
    if ((m_style & PANEL_EDIT_DIGITS) && character >= '0' && character <= '9')
        return true;
    const uint32_t low = character & 0xFF;
    return (m_style & PANEL_EDIT_TOKEN) && low >= 'a' && low <= 'z';
}

void CEdit::NotePainter(IPainter* painter) {
    m_painter = painter;
    // Another painter may measure differently, so the positions found with the previous one are
    // dropped.
    m_stale = true;
}

// Takes the window's painter with the control's font for the layout.
void CEdit::BorrowPainter() {
    IPainter* painter = BeginPaint();
    SetupFont(painter);
    NotePainter(painter);
    EndPaint(painter);
}

// Moves the caret and scrolls so that the character at it is fully visible.
void CEdit::SetCaret(uint32_t position) {
    // The position is checked against the text as it stands, so a handler that inserts must do so
    // before it moves the caret past the old end.
    ASSERTMSG(position <= Length(), "pos <= StrLen(m_buffer)");
    m_caret = position;
    // A caret left of the view pulls the view back to start at the caret.
    if (m_caret < m_firstVisible)
        m_firstVisible = m_caret;
    BorrowPainter();
    m_firstX = LeadingX(m_firstVisible);
    m_stale = true;
    // At the end there is no character to show after the caret, and TrailingX would give 0 there,
    // so the caret's own x stands for both edges.
    const bool atEnd = m_caret >= Length();
    int lead = LeadingX(m_caret);
    int trail = atEnd ? lead : TrailingX(m_caret);
    if (lead < m_firstX) {
        m_firstVisible = m_caret;
    } else {
        // The width without the inset of 2 on either side.
        const int visible = m_size.cx - 4;
        if (trail > m_firstX + visible) {
            bool half = false;
            // Finds the first character to show so that the one at the caret ends inside the view.
            // With characters 10 wide, a view of 25 and the caret at 3, trail is 40 and the view
            // must start at 15 or later; IndexAt(15) gives 1, whose x of 10 is too far left, so
            // the view starts at index 2.
            uint32_t first = IndexAt(trail - visible, &half);
            if (LeadingX(first) < trail - visible)
                ++first;
            m_firstVisible = first;
        }
    }
    // The first visible character may have changed above, and the caret is placed relative to its
    // x.
    m_firstX = LeadingX(m_firstVisible);
    lead = LeadingX(m_caret);
    CControl::SetCaretPos(Point{lead - m_firstX + PANEL_EDIT_INSET, PANEL_EDIT_INSET});
    Invalidate();
}

//============================================================================
// Notifications and focus
//============================================================================

bool CEdit::CanFocus() {
    return true;
}

// Tracks uncommitted changes by watching the field's own notifications: 0 sets the modified bit
// and 1 clears it. A commit already told by Enter or a paste is therefore not told again when the
// focus leaves.
void CEdit::PostNotify(int argument) {
    CControl::PostNotify(argument);
    if (argument == 0)
        m_style |= PANEL_EDIT_MODIFIED;
    else if (argument == 1)
        m_style &= ~PANEL_EDIT_MODIFIED;
}

// Keeps the modified bit in step in the same way for notifications that are sent instead of
// posted.
void CEdit::SendNotify(int argument) {
    CControl::SendNotify(argument);
    if (argument == 0)
        m_style |= PANEL_EDIT_MODIFIED;
    else if (argument == 1)
        m_style &= ~PANEL_EDIT_MODIFIED;
}

void CEdit::OnFocus(bool gained) {
    m_focus = gained;
    if (gained) {
        CreateCaret(Size{1, m_size.cy - 4});
        CControl::SetCaretPos(Point{PANEL_EDIT_INSET, PANEL_EDIT_INSET});
        // Focus that doesn't come from a click selects the whole text. A click sets the mouse bit
        // first, because it puts the caret at the clicked point itself.
        if (!(m_style & PANEL_EDIT_MOUSE_FOCUS)) {
            m_anchor = 0;
            SetCaret(Length());
        }
    } else {
        DestroyCaret();
        m_anchor = m_caret;
        // Leaving the field commits pending changes; sending 1 also clears the modified bit.
        if (m_style & PANEL_EDIT_MODIFIED)
            SendNotify(1);
    }
    Invalidate();
}

//============================================================================
// Keys and characters
//============================================================================

bool CEdit::OnKeyDown(int key, int modifiers, int repeat) {
    (void)repeat;
    const bool readOnly = (m_style & PANEL_EDIT_READ_ONLY) != 0;
    const bool shift = (modifiers & PANEL_MOD_SHIFT) != 0;
    const uint32_t length = Length();
    // With Shift the anchor stays behind and the selection grows or shrinks; without it the anchor
    // follows and the selection collapses. From anchor 3 and caret 3, Shift+Left gives anchor 3
    // and caret 2.
    auto move = [&](uint32_t position) {
        SetCaret(position);
        if (!shift)
            m_anchor = m_caret;
        Invalidate();
        return true;
    };
    switch (key) {
        case PANEL_KEY_ESCAPE:
            if (GetFocusControl() == this)
                SetFocusControl(nullptr);
            return false;
        case PANEL_KEY_TAB:
            return false;
        case PANEL_KEY_DELETE:
            if (readOnly)
                return false;
            // A selection goes first; otherwise the character after the caret is removed. At the
            // end of the text nothing is removed, yet 0 is still posted.
            if (!DeleteSelection())
                Delete(m_caret);
            Invalidate();
            PostNotify(0);
            return true;
        case PANEL_KEY_END:
            return move(length);
        case PANEL_KEY_HOME:
            return move(0);
        case PANEL_KEY_LEFT:
            if (m_caret > 0)
                return move(m_caret - 1);
            break;
        case PANEL_KEY_RIGHT:
            if (m_caret < length)
                return move(m_caret + 1);
            break;
        default:
            break;
    }
    // Reached by keys not handled above and by Left or Right at the ends of the text. A writable
    // field reports them as handled unless Ctrl is held.
    return !readOnly && !(modifiers & PANEL_MOD_CTRL);
}

void CEdit::CopySelection() {
    const uint32_t lo = m_anchor < m_caret ? m_anchor : m_caret;
    const uint32_t hi = m_anchor < m_caret ? m_caret : m_anchor;
    // The selected part has no terminator of its own inside the buffer, so a terminated copy is
    // built for the clipboard.
    TFArray<wchar> text;
    text.AddArray(m_buffer + lo, hi - lo);
    text.Add(0);
    ClipboardSetText(text.Ptr());
    text.Free();
}

bool CEdit::OnChar(int character, int modifiers) {
    const bool readOnly = (m_style & PANEL_EDIT_READ_ONLY) != 0;
    switch (character) {
        case PANEL_KEY_BACKSPACE:
            if (readOnly)
                return false;
            if (DeleteSelection()) {
                SendNotify(0);
            } else if (m_caret > 0) {
                // Steps back first, then deletes the character now at the caret: with the caret at
                // 3 in "abc", it moves to 2 and the c goes.
                SetCaret(m_caret - 1);
                m_anchor = m_caret;
                Delete(m_caret);
                PostNotify(0);
            }
            Invalidate();
            return true;
        case PANEL_KEY_ENTER:
            if (m_style & PANEL_EDIT_MODIFIED)
                PostNotify(1);
            // Enter selects the whole text, and returning false reports the key as unhandled even
            // though the change was committed.
            m_anchor = 0;
            SetCaret(Length());
            return false;
        case PANEL_KEY_COPY:
            CopySelection();
            return true;
        case PANEL_KEY_CUT:
            // Copying comes before the read-only check, so Cut in a read-only field acts as Copy.
            CopySelection();
            if (!readOnly) {
                DeleteSelection();
                PostNotify(0);
            }
            return true;
        case PANEL_KEY_PASTE: {
            if (readOnly)
                return false;
            DeleteSelection();
            TFArray<wchar> text;
            ClipboardGetText(m_capacity, &text);
            // With filters each character is tested and inserted by itself: "a1b2" into an empty
            // digit field leaves "12" and the caret at 2. A refused character doesn't advance the
            // caret.
            if (m_style & PANEL_EDIT_FILTERS) {
                uint32_t caret = m_caret;
                for (uint32_t i = 0; text[i] && Length() < m_capacity; ++i) {
                    if (Accepts(text[i]) && Insert(caret, text[i]))
                        ++caret;
                }
                const uint32_t length = Length();
                SetCaret(caret < length ? caret : length);
            } else {
                // Without filters the paste goes in whole or not at all, and the caret stays in
                // front of it. Setting the caret to its own position lays out and scrolls for the
                // new text.
                InsertText(m_caret, text.Ptr());
                SetCaret(m_caret);
            }
            m_anchor = m_caret;
            text.Free();
            // A paste counts as a commit, so it leaves the modified bit clear.
            PostNotify(1);
            Invalidate();
            return true;
        }
        default:
            break;
    }
    // Refused characters return before the selection is deleted, so they leave it intact.
    if (readOnly || (modifiers & PANEL_MOD_CTRL) || !Accepts(static_cast<uint32_t>(character)))
        return false;
    DeleteSelection();
    // The selection is already gone here, so typing over selected text works in a full buffer.
    // With nothing selected a full buffer keeps its text, but 0 is posted all the same.
    if (Insert(m_caret, static_cast<wchar>(character))) {
        SetCaret(m_caret + 1);
        m_anchor = m_caret;
    }
    PostNotify(0);
    Invalidate();
    return true;
}

//============================================================================
// Mouse
//============================================================================

void CEdit::TakeFocusByMouse() {
    // The bit is set just around the focus change, for OnFocus to see and skip selecting
    // everything.
    m_style |= PANEL_EDIT_MOUSE_FOCUS;
    SetFocusControl(this);
    m_style &= ~PANEL_EDIT_MOUSE_FOCUS;
}

void CEdit::CaretToPoint(Point point) {
    // IndexAt measures text, so a painter has to be noted first.
    BorrowPainter();
    bool half = false;
    // Turns a point in the field into an x in the text: with the view scrolled by 20, a click at
    // 15 is 15 + 20 - 2 = 33.
    uint32_t index = IndexAt(point.x + m_firstX - PANEL_EDIT_INSET, &half);
    // A hit on the right half of a character puts the caret after it.
    if (half && index < Length())
        ++index;
    SetCaret(index);
}

CControl* CEdit::OnMouseDown(int button, int modifiers, Point point) {
    (void)button;
    (void)modifiers;
    TakeFocusByMouse();
    m_mouseSelect = true;
    SetCapture(true);
    CaretToPoint(point);
    // Set after the caret has moved, so the press starts with an empty selection; moves during the
    // drag shift the caret alone and so extend it.
    m_anchor = m_caret;
    return this;
}

void CEdit::OnMouseMove(int modifiers, Point point) {
    (void)modifiers;
    if (m_mouseSelect)
        CaretToPoint(point);
}

void CEdit::OnMouseUp(int button, int modifiers, Point point) {
    (void)button;
    (void)modifiers;
    (void)point;
    if (!m_mouseSelect)
        return;
    m_mouseSelect = false;
    SetCapture(false);
}

void CEdit::OnMouseDoubleClick(int button, int modifiers, Point point) {
    (void)button;
    (void)modifiers;
    (void)point;
    TakeFocusByMouse();
    m_anchor = 0;
    SetCaret(Length());
}

//============================================================================
// Painting
//============================================================================

void CEdit::Paint(IPainter* painter) {
    NotePainter(painter);
    if (m_style & PANEL_EDIT_UNPAINTED) {
        m_style &= ~PANEL_EDIT_UNPAINTED;
        // Done at the first paint, when there is a painter to measure with and the caret can be
        // scrolled into view.
        if (m_style & PANEL_EDIT_CARET_AT_END) {
            m_anchor = Length();
            SetCaret(Length());
        }
        // SetCaret above has noted a borrowed painter; this one must be noted again for the
        // selection below.
        NotePainter(painter);
    }
    uint32_t back = 0;
    uint32_t text = 0;
    PanelGetColor(&back, 0);
    PanelGetColor(&text, 2);
    const Rect all{0, 0, m_size.cx, m_size.cy};
    painter->DrawBevel(&all, back, false, false);
    uint32_t inside = back;
    if (m_focus)
        PanelScaleColor(&inside, 5, back, 4);
    const Rect inner{1, 1, m_size.cx - 1, m_size.cy - 1};
    painter->FillRect(&inner, inside);
    painter->PushClip();
    painter->ClipRect(&inner);
    // Scrolled text starts left of the field and the clip cuts it off. It is centred vertically: a
    // height of 20 and text 12 high give y = 4.
    const Point at{PANEL_EDIT_INSET - m_firstX, (m_size.cy - painter->GetTextHeight(m_buffer)) / 2};
    painter->DrawText(m_buffer, &at, text);
    if (m_anchor != m_caret) {
        const uint32_t lo = m_anchor < m_caret ? m_anchor : m_caret;
        const uint32_t hi = m_anchor < m_caret ? m_caret : m_anchor;
        const Rect selection{LeadingX(lo) - m_firstX + PANEL_EDIT_INSET, PANEL_EDIT_INSET,
                             LeadingX(hi) - m_firstX + PANEL_EDIT_INSET, m_size.cy - PANEL_EDIT_INSET};
        // Drawn after the text, so that the XOR inverts both the characters and the background.
        painter->XorRect(&selection);
    }
    painter->PopClip();
}

// Adapts to a buffer whose contents were replaced from outside. A caret beyond the new end goes to
// the end or to 0, depending on the style, and an existing selection becomes the whole text, since
// its old indices may no longer fit.
void CEdit::RefreshValue() {
    m_xs.Free();
    m_stale = true;
    const uint32_t length = Length();
    if (m_anchor == m_caret) {
        if (m_caret > length)
            m_caret = (m_style & PANEL_EDIT_CARET_AT_END) ? length : 0;
        m_anchor = m_caret;
    } else {
        m_anchor = 0;
        m_caret = length;
    }
    if (m_firstVisible > length)
        m_firstVisible = 0;
    Invalidate();
}

}  // namespace IEdit
}  // namespace NPanel

NPanel::CControl* PanelEditCreate(uint32_t capacity, wchar* buffer, uint32_t style) {
    return new NPanel::IEdit::CEdit(capacity, buffer, style);
}
