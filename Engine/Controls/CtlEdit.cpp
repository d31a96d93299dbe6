/*
 * Implements the single-line edit control: a zero-terminated buffer, a cursor and a selection
 * anchor, changed by keys, mouse, clipboard, on-screen keyboard, input method and messages.
 * CtlEditProc creates the object and hands messages to Message, which routes them to the handlers.
 * Edits change the buffer, then run Normalise to filter, shorten, tell the input method and drop
 * unused impostors. BuildContent maps text to display positions, scrolls and sends draw messages
 * to its own frame, so a derived proc can change the look. Notices to the parent may destroy the
 * control, hence the FrameIsValid checks before members are used again.
 */
#include "Engine/Controls/CtlEdit.h"

#include "Engine/Controls/CtlEditInternal.h"
#include "Engine/Controls/CtlIme.h"
#include "Engine/Input/ImeInput.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Frame/FrameSystem.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Input/InputApi.h"
#include "Kits/Window/InputRecord.h"
#include "Engine/Input/InputOsk.h"
#include "Kits/Window/Clipboard.h"
#include "Services/Unicode/UnicodeCharClass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace CtlEditInt {

// The frame id of the edit that owns the input method.
FrameId s_imeOwner;

// The buffer starts as a lone terminator and keeps one from then on. Reads at the cursor and the
// Truncate(1) calls that empty the text depend on that first unit being there.
CCtlEdit::CCtlEdit(FrameId frameId, uint32_t styles) : m_frame(frameId), m_styles(styles) {
    m_text.SetGrowStep(128);
    m_classes.SetGrowStep(64);
    m_text.Add(0);
    m_device = InputOskGetDevice();
}

// Destruction can come while the control still has focus, so the input method is shut down here
// too: cancel first, then disable, then publish the closed state. The owner id is cleared just
// when it is this frame, since another edit may have taken over. A password is wiped over the
// whole capacity, because units past the count may still hold old characters.
CCtlEdit::~CCtlEdit() {
    if (m_flags & FLAG_IME_ENABLED) {
        if (Composing())
            ImeCommand(IME_COMMAND_CANCEL_COMPOSITION, 0, 0);
        ImeCommand(IME_COMMAND_DISABLE, 0, 0);
        ImePublishState(0);
    }
    if (s_imeOwner == m_frame)
        s_imeOwner = 0;
    if (Has(CTL_EDIT_STYLE_PASSWORD) && m_text.Capacity())
        Ctl::WipeChars(m_text.Ptr(), m_text.Capacity());
    m_impostors.Clear();
}

//============================================================================
// Text storage
//============================================================================

void CCtlEdit::Reserve(uint32_t count) {
    // Growth asks for the larger of the need and one step more than the present capacity. With
    // capacity 128 and step 128, a need of 129 asks for 256 and a need of 300 asks for 300.
    // Pointers into the buffer must be fetched again afterwards.
    if (count <= m_text.Capacity())
        return;
    if (!Has(CTL_EDIT_STYLE_PASSWORD)) {
        m_text.SetCapacity(std::max(count, m_text.Capacity() + m_text.GrowStep()), m_text.Count());
        return;
    }
    // Move through a fresh block so that the old one is wiped before it goes.
    TFArray<wchar> grown;
    // The grow step travels with the block, because the fresh array replaces m_text as a whole.
    grown.SetGrowStep(m_text.GrowStep());
    grown.SetCapacity(std::max(count, m_text.Capacity() + m_text.GrowStep()), 0);
    grown.AddArray(m_text.Ptr(), m_text.Count());
    Ctl::WipeChars(m_text.Ptr(), m_text.Capacity());
    m_text = static_cast<TFArray<wchar>&&>(grown);
}

// The tail that moves includes the terminator, so the text stays terminated without a separate
// write. Inserting 2 units at index 1 of "abc" moves the 3 units b, c and zero to index 3. The
// index must not pass the terminator, and chars must not point into m_text, which may move in
// Reserve. The maximum length is not checked here; Normalise enforces it afterwards.
void CCtlEdit::InsertChars(uint32_t index, const wchar* chars, uint32_t n) {
    if (!n)
        return;
    const uint32_t old = m_text.Count();
    Reserve(old + n);
    m_text.SetCount(old + n);
    wchar* p = m_text.Ptr();
    std::memmove(p + index + n, p + index, (old - index) * sizeof(wchar));
    std::memcpy(p + index, chars, n * sizeof(wchar));
}

// Closes the gap by moving the rest, terminator included, to the left. The range must end at or
// before the terminator, or the unsigned tail length would wrap. In a password field the n units
// left over at the end still hold copies of the moved tail, so they are wiped before the count
// drops.
void CCtlEdit::RemoveChars(uint32_t index, uint32_t n) {
    if (!n)
        return;
    wchar* p = m_text.Ptr();
    const uint32_t old = m_text.Count();
    std::memmove(p + index, p + index + n, (old - index - n) * sizeof(wchar));
    if (Has(CTL_EDIT_STYLE_PASSWORD))
        Ctl::WipeChars(p + old - n, n);
    m_text.SetCount(old - n);
}

// Can shorten but not lengthen, and writes no terminator: the caller has to put a zero in the last
// unit that remains.
void CCtlEdit::Truncate(uint32_t count) {
    if (count >= m_text.Count())
        return;
    if (Has(CTL_EDIT_STYLE_PASSWORD))
        Ctl::WipeChars(m_text.Ptr() + count, m_text.Count() - count);
    m_text.SetCount(count);
}

//============================================================================
// Editing
//============================================================================

void CCtlEdit::Normalise(bool limited, bool update) {
    // Brings the buffer back to its rules after an edit. A limited pass skips the filter unless a
    // case or multiword style is set, as there a character's fate depends on its neighbours and
    // one edit can affect others. With update set, the input method hears of the text even if
    // nothing was altered here. The closing CleanImpostors notifies the parent, so callers must
    // check the frame before they touch members again.
    bool refiltered = false;
    const bool filterAll = !limited || Has(CTL_EDIT_STYLE_LOWER_CASE | CTL_EDIT_STYLE_UPPER_CASE |
                                           CTL_EDIT_STYLE_MULTIWORD);
    // Composition text belongs to the input method until it is committed, so the filter leaves it
    // alone.
    if (!Composing() && filterAll) {
        refiltered = true;
        // The filtered text is written over the buffer it comes from, so reading needs a copy. The
        // previous character is the last one kept and the next one is still unfiltered. With
        // letters and multiword set, "a", two spaces and "b" lose the first space, because white
        // space follows it, and keep the second.
        TFArray<wchar> original;
        original.AddArray(m_text.Ptr(), Length());
        uint32_t kept = 0;
        wchar* p = m_text.Ptr();
        for (uint32_t i = 0; i < original.Count(); ++i) {
            const wchar prev = kept ? p[kept - 1] : 0;
            const wchar next = i + 1 < original.Count() ? original[i + 1] : 0;
            const wchar c = CtlEditFilterChar(m_styles, original[i], prev, next);
            if (c) {
                p[kept++] = c;
                continue;
            }
            // A dropped character that stood before the cursor pulls it left by one, so it stays
            // beside the same text. In the case of "a", two spaces and "b", a cursor at 4 moves to
            // 3, the new end.
            if (kept < m_cursor)
                --m_cursor;
            if (kept < m_selection)
                --m_selection;
        }
        if (Has(CTL_EDIT_STYLE_PASSWORD))
            Ctl::WipeChars(original.Ptr(), original.Capacity());
        p[kept] = 0;
        Truncate(kept + 1);
    }
    bool cut = false;
    // The maximum counts the terminator, so a maximum of 5 holds four characters. During a
    // composition the selected part is left out of the count, so the text is not cut for its sake.
    const uint32_t n = Composing() ? Count() - SelLength() : Count();
    if (m_maxChars < n) {
        cut = true;
        Truncate(m_maxChars);
        m_text[m_maxChars - 1] = 0;
        m_cursor = std::min(m_cursor, Length());
        m_selection = std::min(m_selection, Length());
    }
    m_cursor = std::min(m_cursor, Length());
    m_selection = std::min(m_selection, Length());
    if ((cut || refiltered || update) && ImeFollows()) {
        ImePassText();
        ImePassSelection();
    }
    CleanImpostors();
}

// Forgets impostors whose character no longer stands in the text and tells the parent about each.
// The keys are gathered first, since removing them during the walk would disturb the iterator. The
// list and the frame id are locals, so the validity test works even after the object is gone.
void CCtlEdit::CleanImpostors() {
    if (!m_impostors.Count())
        return;
    TFArray<wchar> gone;
    for (auto it = m_impostors.begin(); it != m_impostors.end(); ++it) {
        const wchar c = it.Key();
        bool found = false;
        for (uint32_t i = 0; i < Length() && !found; ++i)
            found = m_text[i] == c;
        if (!found)
            gone.Add(c);
    }
    const FrameId frame = m_frame;
    for (wchar c : gone) {
        m_impostors.Remove(c);
        // The parent may destroy the control in answer: stop then.
        FrameNotifyParent(frame, CTL_EDIT_NOTIFY_IMPOSTOR_REMOVED, c, nullptr);
        if (!FrameIsValid(frame))
            return;
    }
}

// The cursor may stand on either side of the anchor, so the range is sorted first. Both are set to
// its start before Normalise runs, which adjusts them further if the joined text loses characters.
// No change notice is sent; that is left to the caller, who must also check that the frame
// survived.
void CCtlEdit::DeleteSelection() {
    if (m_cursor == m_selection)
        return;
    const uint32_t lo = std::min(m_cursor, m_selection), hi = std::max(m_cursor, m_selection);
    RemoveChars(lo, hi - lo);
    m_cursor = m_selection = lo;
    const FrameId frame = m_frame;
    Normalise(true, true);
    if (FrameIsValid(frame))
        Invalidate();
}

// Enters one typed character in place of the selection and sends the change notice. The filter
// runs before anything is deleted, so a refused character leaves the selection as it was. A
// running composition is completed before the buffer is touched.
void CCtlEdit::TypeChar(wchar c) {
    if (ReadOnly())
        return;
    const FrameId frame = m_frame;
    CapsWarning(false);
    if (!FrameIsValid(frame))
        return;
    if (!Room())
        return;
    const wchar prev = m_cursor ? m_text[m_cursor - 1] : 0;
    const wchar next = m_text[m_cursor];
    c = CtlEditFilterChar(m_styles, c, prev, next);
    if (!c)
        return;
    ImeComplete();
    DeleteSelection();
    if (!FrameIsValid(frame))
        return;
    InsertChars(m_cursor, &c, 1);
    m_cursor = m_selection = m_cursor + 1;
    Normalise(true, true);
    if (!FrameIsValid(frame))
        return;
    Invalidate();
    Notify(CTL_EDIT_NOTIFY_CHANGED);
}

// Replaces the selection with as much of the text as there is room for. Normalise gets a full pass
// here, as none of the inserted characters has been filtered yet. The caller sends any change
// notice. A false result can mean refusal, no room or a destroyed control, so the frame has to be
// tested before members are used.
bool CCtlEdit::InsertText(const wchar* text) {
    if (ReadOnly() || Has(CTL_EDIT_STYLE_NO_INSERT))
        return false;
    ImeComplete();
    const uint32_t room = Room();
    if (!room)
        return false;
    const FrameId frame = m_frame;
    DeleteSelection();
    if (!FrameIsValid(frame))
        return false;
    const uint32_t n = Ctl::StrLenMax(text, room);
    InsertChars(m_cursor, text, n);
    m_cursor = m_selection = m_cursor + n;
    Normalise(false, true);
    if (!FrameIsValid(frame))
        return false;
    Invalidate();
    return true;
}

// Replaces the whole text and puts the cursor at its end. The length limit and filter come
// afterwards in Normalise, which also drops impostors that the new text does not contain. The
// source must not be the control's own buffer, since that is emptied before the copy. No change
// notice goes out, so a parent may call this while it handles one.
void CCtlEdit::SetText(const wchar* text) {
    ASSERTMSG(text, "text");
    if (!text)
        return;
    const uint32_t length = StrLen(text);
    Truncate(1);
    m_text[0] = 0;
    InsertChars(0, text, length);
    m_cursor = m_selection = Length();
    ImeComplete();
    const FrameId frame = m_frame;
    Normalise(false, true);
    if (FrameIsValid(frame))
        Invalidate();
}

// Impostor characters have meaning only inside this control, so the copy takes their display text
// instead. The display arrays carry their own terminator, which is left out at each join and added
// once at the end.
void CCtlEdit::CopySelectionDisplay(TFArray<wchar>* out) const {
    out->SetCount(0);
    const uint32_t lo = std::min(m_cursor, m_selection), hi = std::max(m_cursor, m_selection);
    for (uint32_t i = lo; i < hi; ++i) {
        const wchar c = m_text[i];
        const Impostor* impostor = IsImpostorChar(c) ? const_cast<TDictionary<wchar, Impostor>&>(m_impostors).Find(c)
                                                     : nullptr;
        if (impostor)
            out->AddArray(impostor->display.Ptr(), impostor->display.Count() - 1);
        else
            out->Add(c);
    }
    out->Add(0);
}

// Refuses a password and an empty selection before it touches the clipboard, so the earlier
// clipboard content survives.
void CCtlEdit::Copy(bool* copied) {
    *copied = false;
    if (Has(CTL_EDIT_STYLE_PASSWORD) || m_cursor == m_selection)
        return;
    TFArray<wchar> text;
    CopySelectionDisplay(&text);
    ClipboardSetText(text.Ptr());
    *copied = true;
}

// The selection goes only after a successful copy. In a password field Copy refuses, so Cut
// removes nothing there.
void CCtlEdit::Cut() {
    if (ReadOnly())
        return;
    bool copied = false;
    Copy(&copied);
    if (copied)
        DeleteSelection();
}

// Asks for one unit more than the room to leave space for the terminator, and a count above 1
// means that at least one character came. The local copy is wiped for a password field, whether or
// not it was inserted.
bool CCtlEdit::Paste() {
    const uint32_t room = Room();
    if (!room)
        return false;
    TFArray<wchar> text;
    ClipboardGetText(room + 1, &text);
    const bool inserted = text.Count() > 1 && InsertText(text.Ptr());
    if (Has(CTL_EDIT_STYLE_PASSWORD) && text.Capacity())
        Ctl::WipeChars(text.Ptr(), text.Capacity());
    return inserted;
}

// Skips white space to the left, then goes on to the start of that word. Ctrl with key 29 passes
// the cursor less one, so that a cursor already at a word start goes on to the word before: in "ab
// cd", 3 becomes WordLeft(2), which gives 0.
uint32_t CCtlEdit::WordLeft(uint32_t i) const {
    while (i > 0 && IsWhite(m_text[i]))
        --i;
    while (i > 0 && !IsWhite(m_text[i - 1]))
        --i;
    return i;
}

// Runs to the end of the current word and over the white space behind it, so the result is the
// start of the next word or the end of the text. In "ab cd", WordRight(1) gives 3.
uint32_t CCtlEdit::WordRight(uint32_t i) const {
    const uint32_t end = Length();
    i = std::min(i, end);
    while (i < end && !IsWhite(m_text[i]))
        ++i;
    while (i < end && IsWhite(m_text[i]))
        ++i;
    return i;
}

// The cases set three flags that the tail acts on: changed sends the notice, edited or moved
// redraws, and moved alone passes the selection on, since edits have already done so through
// Normalise. Cases with nothing to redraw return directly. Combinations with Alt are ignored.
void CCtlEdit::OnKeyDown(const FrameKeyMsg* key) {
    if (!key || (key->modifiers & KEY_MODIFIER_ALT))
        return;
    const bool ctrl = (key->modifiers & KEY_MODIFIER_CTRL) != 0;
    const bool shift = (key->modifiers & KEY_MODIFIER_SHIFT) != 0;
    const FrameId frame = m_frame;
    bool edited = false, moved = false, changed = false;
    switch (key->key) {
        case INPUT_KEY_CAPS_LOCK:
            CapsWarningByState();
            return;
        case 9:
            Notify(CTL_EDIT_NOTIFY_ESCAPE);
            return;
        case 18:
        case 19: {
            if (ReadOnly())
                return;
            // With a selection both keys do the same and remove just that. Otherwise 18 takes the
            // character before the cursor and 19 the one after it, and either does nothing at its
            // end of the text.
            if (m_cursor != m_selection) {
                DeleteSelection();
            } else if (key->key == 18) {
                if (m_cursor == 0)
                    return;
                RemoveChars(m_cursor - 1, 1);
                m_cursor = m_selection = m_cursor - 1;
            } else {
                if (m_cursor >= Length())
                    return;
                RemoveChars(m_cursor, 1);
            }
            if (!FrameIsValid(frame))
                return;
            // Removing a character joins its neighbours, which can break the multiword rule.
            // Taking "b" out of "a b c" leaves two spaces in a row, and this pass drops one of
            // them.
            Normalise(true, true);
            edited = changed = true;
            break;
        }
        case 20:
        case 105:
            Notify(CTL_EDIT_NOTIFY_ENTER);
            return;
        case 22:
            Notify(CTL_EDIT_NOTIFY_TAB, shift ? 1 : 0);
            return;
        case 23:
        case 24:
            // The cursor is the end that moves and m_selection the anchor. Shift leaves the anchor
            // in place and so extends the selection; without Shift the anchor follows and the
            // selection collapses.
            m_cursor = key->key == 23 ? Length() : 0;
            if (!shift)
                m_selection = m_cursor;
            moved = true;
            break;
        case 28:
            Notify(CTL_EDIT_NOTIFY_DOWN);
            return;
        case 31:
            Notify(CTL_EDIT_NOTIFY_UP);
            return;
        case 29:
            if (ctrl) {
                if (m_cursor > 0)
                    m_cursor = WordLeft(m_cursor - 1);
            } else if (m_cursor != m_selection && !shift) {
                // A plain step with a selection does not move on from the cursor: it collapses to
                // the left edge, as key 30 collapses to the right edge.
                m_cursor = std::min(m_cursor, m_selection);
            } else if (m_cursor > 0) {
                --m_cursor;
            }
            if (!shift)
                m_selection = m_cursor;
            moved = true;
            break;
        case 30:
            if (ctrl) {
                if (m_cursor < Length())
                    m_cursor = WordRight(m_cursor + 1);
            } else if (m_cursor != m_selection && !shift) {
                m_cursor = std::max(m_cursor, m_selection);
            } else if (m_cursor < Length()) {
                ++m_cursor;
            }
            if (!shift)
                m_selection = m_cursor;
            moved = true;
            break;
        case 67:
            if (ctrl) {
                bool copied = false;
                Copy(&copied);
            }
            return;
        case 86:
            if (!ctrl)
                return;
            {
                const bool inserted = Paste();
                if (!FrameIsValid(frame))
                    return;
                changed = inserted;
                edited = true;
            }
            break;
        case 88:
            if (!ctrl)
                return;
            {
                // Cut returns nothing and may refuse, so a difference in count tells whether text
                // was removed and a notice is due.
                const uint32_t before = Count();
                Cut();
                if (!FrameIsValid(frame))
                    return;
                changed = Count() != before;
                edited = true;
            }
            break;
        default:
            return;
    }
    if (!FrameIsValid(frame))
        return;
    // The parent hears of the change before the redraw. If Notify returns false, the handler ends
    // without touching the object again.
    if (changed && !Notify(CTL_EDIT_NOTIFY_CHANGED))
        return;
    if (edited || moved)
        Invalidate();
    if (moved && ImeFollows())
        ImePassSelection();
}

// Focus comes first, and its notices can destroy the control, hence the check right after it. A
// click during a composition just completes it and does not move the cursor.
void CCtlEdit::OnMouseDown(const FrameMouseMsg* mouse) {
    FrameSetFocus(m_frame);
    if (!FrameIsValid(m_frame) || !mouse)
        return;
    if (Composing()) {
        ImeComplete();
        return;
    }
    if (mouse->button != 0)
        return;
    // Message compares later mouse moves with this point to tell a drag from a slightly unsteady
    // click.
    m_press = {mouse->x, mouse->y};
    if (mouse->doubleClick & 1) {
        // The cursor still stands where the first click put it. In "ab cd" with the cursor at 1
        // the selection becomes 0 to 3, so the space behind the word is included.
        const uint32_t at = m_cursor;
        m_selection = WordLeft(at);
        m_cursor = WordRight(at);
    } else {
        HitTest(m_press);
        // With Shift the old anchor stays, so the click extends the selection to the point hit.
        if (!(mouse->modifiers & KEY_MODIFIER_SHIFT))
            m_selection = m_cursor;
    }
    Invalidate();
    if (ImeFollows())
        ImePassSelection();
}

namespace {

// Tab forward, Tab back and the on-screen keyboard, while the control has focus.
constexpr uint32_t GAMEPAD_BUTTONS[] = {17, 16, 2};

}  // namespace

// On gain, ownership is taken before anything else, since the input method calls depend on it. On
// loss the order is reversed: ownership, warning, input method, then selection and caret timer,
// with the parent told last. Several of these steps can reach the parent or a derived proc, so the
// frame is tested between them.
void CCtlEdit::FocusChanged(bool gained) {
    const FrameId frame = m_frame;
    if (gained) {
        s_imeOwner = frame;
        CapsWarningByState();
        if (!FrameIsValid(frame))
            return;
        // Gaining focus selects the whole text, anchor at 0 and cursor at the end, so that typing
        // replaces it.
        if (!ReadOnly() && !Has(CTL_EDIT_STYLE_KEEP_SELECTION)) {
            m_selection = 0;
            m_cursor = Length();
        }
        Invalidate();
        // The caret starts in its visible phase. The timer handler toggles this flag and arms the
        // next tick itself, until the loss of focus kills the timer.
        m_flags |= FLAG_CARET_ON;
        FrameTimerSet(frame, TIMER_CARET, CARET_SECONDS);
        if (!Notify(CTL_EDIT_NOTIFY_FOCUS_GAINED))
            return;
        if (Has(CTL_EDIT_STYLE_ENABLE_IME))
            ImeEnable();
        if (!FrameIsValid(frame))
            return;
        for (uint32_t button : GAMEPAD_BUTTONS)
            FrameGamepadRegister(frame, button);
    } else {
        for (uint32_t button : GAMEPAD_BUTTONS)
            FrameGamepadUnregister(frame, button);
        // The next edit may already have made itself the owner, and its claim must not be erased.
        if (s_imeOwner == frame)
            s_imeOwner = 0;
        CapsWarning(false);
        if (!FrameIsValid(frame))
            return;
        ImeRelease();
        if (!FrameIsValid(frame))
            return;
        if (!Has(CTL_EDIT_STYLE_KEEP_SELECTION))
            m_selection = m_cursor;
        Invalidate();
        FrameTimerKill(frame, TIMER_CARET);
        Notify(CTL_EDIT_NOTIFY_FOCUS_LOST);
    }
}

// Button 2 opens the on-screen keyboard unless a request is still pending, and a timer then polls
// for the result. Buttons 16 and 17 send the Tab notice with 1 and 0, the same values that the Tab
// case in OnKeyDown sends with and without Shift.
void CCtlEdit::Gamepad(uint32_t button) {
    if (button == 2) {
        if (!m_oskRequest && m_device->IsReady()) {
            m_oskRequest = m_device->Show(m_text.Ptr(), m_hint.Coded(), 0, Has(CTL_EDIT_STYLE_PASSWORD) ? 1 : 0);
            FrameTimerSet(m_frame, TIMER_OSK, OSK_SECONDS);
        }
    } else if (button == 16 || button == 17) {
        if (Notify(CTL_EDIT_NOTIFY_TAB, button == 16 ? 1 : 0))
            Invalidate();
    }
}

// Runs from the timer that Gamepad starts. While the device is busy it arms the timer again; once
// the result is in, the request is cleared so that the keyboard can be opened anew.
void CCtlEdit::OskPoll() {
    if (!m_oskRequest)
        return;
    if (!m_device->IsReady()) {
        FrameTimerSet(m_frame, TIMER_OSK, OSK_SECONDS);
        return;
    }
    const uint32_t length = m_device->GetResultLength();
    TFArray<wchar> result;
    result.SetCount(length + 1);
    m_device->GetResult(result.Ptr(), length + 1);
    result[length] = 0;
    m_oskRequest = 0;
    // The result is not filtered, but it is held to the maximum so that the
    // room never goes negative.
    const uint32_t kept = std::min(length, m_maxChars - 1);
    Truncate(1);
    m_text[0] = 0;
    InsertChars(0, result.Ptr(), Ctl::StrLenMax(result.Ptr(), kept));
    if (Has(CTL_EDIT_STYLE_PASSWORD))
        Ctl::WipeChars(result.Ptr(), result.Capacity());
    m_cursor = m_selection = Length();
    Invalidate();
    // The result is the user's own entry, so unlike SetText this path reports the change.
    Notify(CTL_EDIT_NOTIFY_CHANGED);
}

//============================================================================
// Impostors and hint
//============================================================================

wchar CCtlEdit::InsertImpostor(const wchar* coded) {
    // Stands one private-use character in the text for a piece of coded text whose display form
    // arrives later. The characters are numbered upwards per control, so a late decode answer for
    // a removed impostor cannot land on a newer one. The result is 0 if the text is null, the
    // range is used up or the control was destroyed on the way.
    ASSERTMSG(coded, "codedText");
    if (!coded || m_nextImpostor > CHAR_PRIVATE_USE_MAX) {
        // Every impostor character was handed out; none is reused.
        if (coded)
            LogPrintf(LOG_ERROR, "%s", "CtlEdit: no impostor character is left in this control");
        return 0;
    }
    const wchar c = static_cast<wchar>(m_nextImpostor++);
    const FrameId frame = m_frame;
    // The selection must go before the entry is registered. Deleting runs CleanImpostors, which
    // would throw out an entry whose character is not in the text yet.
    DeleteSelection();
    if (!FrameIsValid(frame))
        return 0;
    Impostor& entry = m_impostors.Set(c, Impostor{});
    SetString(&entry.coded, coded);
    // Placeholder shown until TextArrived puts the decoded text in its place.
    SetString(&entry.display, u"...");
    const wchar one[2] = {c, 0};
    InsertText(one);
    if (!FrameIsValid(frame))
        return 0;
    Invalidate();
    // The character less the base is the user value by which TextArrived finds the entry again.
    // Value 0 is taken by the hint.
    FrameDecodeText(frame, coded, c - CTL_EDIT_IMPOSTOR_USER_BASE);
    return c;
}

// A coded hint is decoded through a text message, and TextArrived redraws when the answer comes.
// The reload message is registered so that Reload can decode the hint again. A null or empty text
// removes the hint and redraws at once.
void CCtlEdit::SetHint(const wchar* coded) {
    if (coded && *coded) {
        FrameRegisterMsg(m_frame, FRAME_MSG_TEXT_RELOAD);
        m_hint.SetCoded(coded);
        FrameDecodeText(m_frame, coded, 0);
    } else {
        m_hint.Clear();
        Invalidate();
    }
}

// Takes the answers to FrameDecodeText: user value 0 is the hint, others name an impostor. Answers
// can come after their target is gone, so a cleared hint or an unknown impostor is passed over.
void CCtlEdit::TextArrived(const FrameTextMsgRec* msg) {
    if (!msg)
        return;
    const wchar* text = msg->text ? msg->text : u"";
    if (msg->userValue == 0) {
        if (!m_hint.IsCoded())
            return;
        // Cuts off an earlier decoded text first, so that a reload replaces it instead of adding a
        // second one.
        m_hint.CutToCoded();
        m_hint.AppendDecoded(text);
        if (Length() == 0)
            Invalidate();
        return;
    }
    // Keeps the sum with the base inside the private-use range, so that the narrowing cast cannot
    // turn a large value into some other character.
    if (msg->userValue > CHAR_PRIVATE_USE_MAX - CTL_EDIT_IMPOSTOR_USER_BASE)
        return;
    const wchar c = static_cast<wchar>(msg->userValue + CTL_EDIT_IMPOSTOR_USER_BASE);
    if (Impostor* impostor = m_impostors.Find(c)) {
        SetString(&impostor->display, text);
        Invalidate();
    }
}

// Requests the hint and the impostors again with their former user values, so the answers find
// their places through TextArrived. The old impostor texts stay on display until then.
void CCtlEdit::Reload() {
    if (m_hint.CutToCoded())
        FrameDecodeText(m_frame, m_hint.Coded(), 0);
    for (auto it = m_impostors.begin(); it != m_impostors.end(); ++it)
        FrameDecodeText(m_frame, it.Value().coded.Ptr(), it.Key() - CTL_EDIT_IMPOSTOR_USER_BASE);
}

//============================================================================
// Display
//============================================================================

bool CCtlEdit::HintShown() const {
    return !FrameHasFocus(m_frame) && Length() == 0 && !Composing() && m_hint.Shown();
}

// Builds the string to draw and, on request, the map from text index to display index. The map has
// one entry per character plus one for the end. For "a", an impostor showing "Sword" and "b", the
// display is "aSwordb" and the positions are 0, 1, 6, 7.
void CCtlEdit::BuildDisplay(TFArray<wchar>* display, TFArray<uint32_t>* positions) const {
    display->SetCount(0);
    if (positions)
        positions->SetCount(0);
    if (HintShown()) {
        display->AddArray(m_hint.Shown(), m_hint.ShownLength());
        display->Add(0);
        // For the hint the map holds a single 0, so callers must test HintShown before they index
        // it by character.
        if (positions)
            positions->Add(0);
        return;
    }
    for (uint32_t i = 0; i < Length(); ++i) {
        if (positions)
            positions->Add(display->Count());
        const wchar c = m_text[i];
        if (Has(CTL_EDIT_STYLE_PASSWORD)) {
            // One star per character, impostors included, so positions equal text indices and the
            // display tells nothing but the length.
            display->Add(u'*');
            continue;
        }
        const Impostor* impostor =
            IsImpostorChar(c) ? const_cast<TDictionary<wchar, Impostor>&>(m_impostors).Find(c) : nullptr;
        if (impostor)
            display->AddArray(impostor->display.Ptr(), impostor->display.Count() - 1);
        else
            display->Add(c);
    }
    if (positions)
        positions->Add(display->Count());
    display->Add(0);
}

// Inverse of the position map. An impostor cannot be entered: a position in its first half goes
// before it, otherwise behind it. If one covers display 1 to 6, position 2 gives its own index and
// position 3 the next.
uint32_t CCtlEdit::DisplayToText(uint32_t displayPos) const {
    TFArray<wchar> display;
    TFArray<uint32_t> positions;
    BuildDisplay(&display, &positions);
    if (HintShown())
        return 0;
    for (uint32_t i = 0; i < Length(); ++i) {
        const uint32_t start = positions[i], end = positions[i + 1];
        if (displayPos <= start)
            return i;
        if (displayPos < end) {
            const uint32_t length = end - start;
            return displayPos - start < length / 2 ? i : i + 1;
        }
    }
    return Length();
}

// Measures on a single line of a large fixed width, so that the control's own width does not limit
// the result.
float CCtlEdit::MeasureWidth(const wchar* text, uint32_t count) const {
    if (!count)
        return 0.0f;
    return FrameMeasureText(m_frame, text, count, {0, 0, MEASURE_WIDTH, 1}, FRAME_TEXT_SINGLE_LINE, m_textStyle, 0,
                            nullptr)
        .x;
}

// Puts the cursor at the character boundary nearest to the point and leaves the anchor to the
// caller. The x is first taken relative to the text's scrolled origin. Left of the text gives 0,
// and right of the control gives the end of the text.
int32_t CCtlEdit::HitTest(Vec2 point) {
    const float x = point.x - m_origin;
    const RectF own = Ctl::OwnRect(m_frame);
    if (x <= 0.0f) {
        m_cursor = 0;
        return 1;
    }
    if (point.x > own.x1) {
        m_cursor = HintShown() ? 0 : Length();
        return 1;
    }
    TFArray<wchar> display;
    BuildDisplay(&display, nullptr);
    const uint32_t count = display.Count() - 1;
    uint32_t chars = 0;
    FrameTextParams params = {};
    params.mask = FRAME_TEXT_OUT_CHARS;
    params.chars = &chars;
    FrameMeasureText(m_frame, display.Ptr(), count, {0, 0, x, 1}, FRAME_TEXT_SINGLE_LINE, m_textStyle, 0, &params);
    uint32_t c = std::min(chars, count);
    if (c + 1 < count + 1 && c < count) {
        // The measure yields the characters that fit before the point; this picks the nearer side
        // of the next one. With boundaries at 30 and 40, x = 36 is 6 from the left and 4 from the
        // right, so the cursor goes behind it.
        const float wc = MeasureWidth(display.Ptr(), c), wn = MeasureWidth(display.Ptr(), c + 1);
        if (x - wc > wn - x)
            ++c;
    }
    m_cursor = HintShown() ? 0 : DisplayToText(c);
    return 1;
}

Vec2 CCtlEdit::NativeSize(const FrameNativeSizeRec* query) const {
    TFArray<wchar> display;
    BuildDisplay(&display, nullptr);
    if (display.Count() <= 1) {
        // With nothing to show, the size is a square of one line height, so an empty control
        // without a hint does not collapse.
        const float h = FrameTextStyleLineHeight(m_textStyle);
        return {h, h};
    }
    return FrameMeasureText(m_frame, display.Ptr(), display.Count() - 1,
                            {0, 0, query->availableWidth, query->availableHeight}, FRAME_TEXT_SINGLE_LINE,
                            m_textStyle, 0, nullptr);
}

void CCtlEdit::OnCreated() {
    FrameSetScrollOffset(m_frame, {0, 0});
}

// Lays out one drawing of the control in this order: text, selection, caret, language indicator,
// composition clauses, character classes. Each part is sent to the control's own frame as a
// message, which lets a derived proc draw it differently. Such a handler may destroy the control,
// so the frame is tested after each send. The scroll origin is settled first, as the rects are
// built from it.
void CCtlEdit::BuildContent(const FrameBuildContentRec* area) {
    if (!area)
        return;
    const FrameId frame = m_frame;
    const float W = area->width, H = area->height;
    TFArray<wchar> display;
    TFArray<uint32_t> positions;
    BuildDisplay(&display, &positions);
    const bool hint = HintShown();
    const uint32_t count = display.Count() - 1;
    // Outside a composition both focus positions are the cursor.
    uint32_t drawnCursor = m_cursor, drawnSelection = m_selection, primary = m_cursor, secondary = m_cursor;
    bool selectionBlinks = false, caretHidden = false;
    if (Composing())
        CompositionPositions(&drawnCursor, &drawnSelection, &primary, &secondary, &selectionBlinks, &caretHidden);
    // Maps a text index to a display index. The clamp matters for composition clauses, whose
    // positions come from the input method and may lie past the end of a shortened text.
    auto at = [&](uint32_t index) { return hint ? 0u : positions[std::min(index, Length())]; };
    const uint32_t cursorPos = at(drawnCursor);
    const uint32_t selectionPos = at(drawnSelection);
    const float E = MeasureWidth(display.Ptr(), count);
    const float xc = MeasureWidth(display.Ptr(), cursorPos);
    const float xs = MeasureWidth(display.Ptr(), selectionPos);
    const float xPrimary = MeasureWidth(display.Ptr(), at(primary));
    const float xSecondary = MeasureWidth(display.Ptr(), at(secondary));
    const float lineHeight = FrameTextStyleLineHeight(m_textStyle);
    // Space at the left for the language indicator, reserved while an input method language is
    // set.
    const float R = m_imeLanguage ? 1.5f * lineHeight : 0.0f;
    float o = m_origin;
    // Text that fits beside the reserved space is not scrolled and starts right behind it.
    if (W - R > E) {
        o = R;
    } else {
        // The secondary position is brought into view first and the primary second, so the primary
        // wins if both do not fit. Moves are whole steps: with a step of 20, an overshoot of 30
        // scrolls by 40, so the text does not shift at each character typed.
        const float x2 = xSecondary, x1 = xPrimary;
        if (o + x2 > W)
            o -= std::ceil((o + x2 - W) / CTL_EDIT_SCROLL_STEP) * CTL_EDIT_SCROLL_STEP;
        else if (R - (o + x2) > 0)
            o += std::floor((R - o - x2) / CTL_EDIT_SCROLL_STEP) * CTL_EDIT_SCROLL_STEP;
        if (o + x1 > W)
            o -= std::ceil((o + x1 - W) / CTL_EDIT_SCROLL_STEP) * CTL_EDIT_SCROLL_STEP;
        else if (R - (o + x1) > 0)
            o += std::ceil((R - o - x1) / CTL_EDIT_SCROLL_STEP) * CTL_EDIT_SCROLL_STEP;
        // Leaves no gap behind the end of the text and none beyond the reserved space at the left.
        // With W = 100, E = 150 and R = 0, the origin stays between -50 and 0.
        o = std::max(o, W - E);
        o = std::min(o, R);
    }
    m_origin = o;
    if (m_imeLanguage) {
        m_imeAnchor = {o + xc, 0};
        ImePlaceWindows();
    }
    const float textRect[4] = {o, 0, W, H};
    FrameSendTextMsg(frame, CTL_EDIT_MSG_DRAW_TEXT, display.Ptr(), -1, textRect, SINGLE_LINE_FLAGS, 0, hint ? 1 : 0,
                     nullptr);
    if (!FrameIsValid(frame))
        return;
    if (FrameHasFocus(frame)) {
        // An ordinary selection is drawn steadily, while a composition block shares the caret's
        // blink flag.
        if (cursorPos != selectionPos && (!selectionBlinks || (m_flags & FLAG_CARET_ON))) {
            const float lo = std::min(xc, xs), hi = std::max(xc, xs);
            const float rect[4] = {std::max(0.0f, o + lo), 0, std::min(W, o + hi), H};
            FrameSendContentMsg(frame, PIECE_SELECTION, 0, rect, 7);
            if (!FrameIsValid(frame))
                return;
        }
        const bool caretShown = !ReadOnly() && FrameHasWindowFocus();
        if (caretShown && !caretHidden && (m_flags & FLAG_CARET_ON)) {
            // The caret is two scaled units wide and centred on the cursor. At an edge of the
            // content it is pushed inwards by half its width: with a scale of 1 and the cursor at
            // 0, the span -1 to 1 becomes 0 to 2.
            const float s = GrFrameGraphics()->FontMgrGetUiScale();
            float x0 = o + xc - s, x1 = o + xc + s;
            if (x0 < area->content.x0) {
                x0 += s;
                x1 += s;
            } else if (x1 > area->content.x1) {
                x0 -= s;
                x1 -= s;
            }
            const float rect[4] = {x0, 0, x1, H};
            FrameSendContentMsg(frame, PIECE_CARET, 0, rect, 7);
            if (!FrameIsValid(frame))
                return;
        }
    }
    if (m_imeLanguage) {
        const float side = std::max(lineHeight, 16.0f * GrFrameGraphics()->FontMgrGetUiScale());
        // Centres the indicator vertically. With a height of 30 and a side of 20 it starts at 5.
        const float y0 = 0.5f * (H - side);
        const float rect[4] = {area->content.x0 + 1, y0, area->content.x0 + 1 + side, y0 + side};
        FrameSendContentMsg(frame, PIECE_INDICATOR, 0, rect, 9);
        if (!FrameIsValid(frame))
            return;
    }
    // Composition clauses, moved in by 1 at their ends.
    for (uint32_t i = 0; i + 2 < m_clauses.Count() && !hint; i += 3) {
        const float a = MeasureWidth(display.Ptr(), at(m_clauses[i]));
        const float b = MeasureWidth(display.Ptr(), at(m_clauses[i + 1]));
        const float rect[4] = {o + a + 1, -1, o + b - 1, H + 1};
        FrameSendContentMsg(frame, static_cast<int32_t>(m_clauses[i + 2] + 5), 0, rect, 4);
        if (!FrameIsValid(frame))
            return;
    }
    // Character classes: one rect per run of one non-zero class.
    const uint32_t classes = std::min(m_classes.Count(), Length());
    for (uint32_t i = 0; i < classes && !hint;) {
        // Equal neighbours are merged, so classes 0, 1, 1, 2 give one rect over characters 1 and 2
        // and another over character 3. Characters past the end of the class list stay unmarked.
        // The piece number is the class plus 2.
        const uint32_t v = m_classes[i];
        uint32_t j = i + 1;
        while (j < classes && m_classes[j] == v)
            ++j;
        if (v) {
            const float a = MeasureWidth(display.Ptr(), positions[i]);
            const float b = MeasureWidth(display.Ptr(), positions[j]);
            const float rect[4] = {o + a, -1, o + b, H + 1};
            FrameSendContentMsg(frame, static_cast<int32_t>(v + 2), 0, rect, 4);
            if (!FrameIsValid(frame))
                return;
        }
        i = j;
    }
}

// Paints the default look of a piece. The table is indexed by piece number, and a zero entry means
// that nothing is drawn. Piece numbers are computed from clause types and classes that come from
// outside, so the range test before the lookup is needed.
void CCtlEdit::PaintPiece(const FrameContentPieceRec* piece) {
    static const uint32_t colours[14] = {
        0,           0xFFF0F0F0u, 0,           0x80FA3232u, 0,           0x80C8C832u, 0xFF64C864u,
        0x8064C864u, 0xFF32C8C8u, 0x80FA3232u, 0x4032C8C8u, 0x40C8C832u, 0,           0x60A096DCu,
    };
    if (!piece)
        return;
    ASSERTMSG(piece->piece != 2, "piece != 2");
    RectF rect = {piece->x0, piece->y0, piece->x1, piece->y1};
    uint32_t colour;
    if (piece->piece == PIECE_BACKGROUND) {
        // The background is brighter while the control can take input, and is drawn 1 unit inside
        // its rect on all sides.
        colour = (!FrameHasFocus(m_frame) || ReadOnly()) ? 0xFF464646u : 0xFF555555u;
        rect = {rect.x0 + 1, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1};
    } else if (piece->piece > 0 && piece->piece < 14 && colours[piece->piece]) {
        colour = colours[piece->piece];
    } else {
        return;
    }
    Ctl::AddColorQuad(m_frame, rect, colour, static_cast<uint32_t>(piece->layer));
}

//============================================================================
// Messages
//============================================================================

int32_t CCtlEdit::Message(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // Copied at the start because handlers may destroy the object, after which m_frame can no
    // longer be read.
    const FrameId frame = m_frame;
    // The styles are taken afresh from each message, so a change of the frame's styles takes
    // effect with the next one.
    m_styles = hdr.styles;
    switch (hdr.msgId) {
        case FRAME_MSG_CONTENT_PIECE:
            PaintPiece(p1.As<const FrameContentPieceRec>());
            return 0;
        case FRAME_MSG_CHAR: {
            const uint32_t* rec = p1.As<const uint32_t>();
            if (rec)
                TypeChar(static_cast<wchar>(rec[0]));
            return 0;
        }
        case FRAME_MSG_BUILD_CONTENT:
            BuildContent(p1.As<const FrameBuildContentRec>());
            return 0;
        case FRAME_MSG_CREATED:
            OnCreated();
            return 0;
        case FRAME_MSG_GAMEPAD_DOWN: {
            const uint32_t* rec = p1.As<const uint32_t>();
            if (rec)
                Gamepad(rec[0]);
            return 0;
        }
        case FRAME_MSG_KEY_DOWN:
            OnKeyDown(p1.As<const FrameKeyMsg>());
            // Returns 1 for every key, including those that OnKeyDown passes over.
            return 1;
        case FRAME_MSG_IME_CANDIDATES_CHANGED:
            if (const FrameId child = FrameGetChild(frame, CHILD_IME_CANDIDATES))
                FrameSendMsg(child, CTL_IME_MSG_UPDATE, p1, 0);
            return 0;
        case FRAME_MSG_IME_CANDIDATES_CLOSED:
            if (const FrameId child = FrameGetChild(frame, CHILD_IME_CANDIDATES))
                FrameDestroy(child);
            return 0;
        case FRAME_MSG_IME_CANDIDATES_OPENED:
        case FRAME_MSG_IME_READING: {
            const bool candidates = hdr.msgId == FRAME_MSG_IME_CANDIDATES_OPENED;
            const int32_t code = candidates ? CHILD_IME_CANDIDATES : CHILD_IME_READING;
            FrameId child = FrameGetChild(frame, code);
            if (!child) {
                // The record starts out with the default procs. This control's own handler leaves
                // it unchanged, so a derived proc has to fill in just what it wants to replace.
                CtlEditChildProcs procs = {CtlImeCandProc, CtlImeReadingProc, nullptr};
                FrameSendMsg(frame, CTL_EDIT_MSG_GET_CHILD_PROCS, 0, &procs);
                if (!FrameIsValid(frame))
                    return 0;
                child = FrameCreate(frame, 0x14, code, candidates ? procs.candidates : procs.reading, 0);
            }
            if (child)
                FrameSendMsg(child, CTL_IME_MSG_UPDATE, p1, 0);
            return 0;
        }
        case FRAME_MSG_IME_READING_END:
            if (const FrameId child = FrameGetChild(frame, CHILD_IME_READING))
                FrameDestroy(child);
            return 0;
        case FRAME_MSG_IME_STATE: {
            const uint32_t* words = p1.As<const uint32_t>();
            if (words)
                ImeState(words[0], static_cast<int32_t>(words[1]));
            return 0;
        }
        case FRAME_MSG_IME_SELECTION: {
            const uint32_t* words = p1.As<const uint32_t>();
            if (!words)
                return 0;
            // The first value is the cursor, and the anchor is whichever of the other two differs
            // from it. Values 5, 2, 5 give cursor 5 and anchor 2; values 2, 2, 5 give cursor 2 and
            // anchor 5.
            m_cursor = std::min(words[0], Length());
            m_selection = std::min(words[2] == words[0] ? words[1] : words[2], Length());
            Invalidate();
            return 0;
        }
        case FRAME_MSG_IME_COMPOSITION:
            ImeComposition(p1.As<const FrameImeCompositionMsg>());
            return 0;
        case FRAME_MSG_FOCUS:
            FocusChanged(p1.Value() != 0);
            return 0;
        case FRAME_MSG_MOUSE_DOWN:
            OnMouseDown(p1.As<const FrameMouseMsg>());
            return 0;
        case FRAME_MSG_MOUSE_MOVE: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (!mouse || Composing() || !(mouse->buttonState & 1))
                return 0;
            // Moves within two scaled units of the press are ignored, so an unsteady click does
            // not start a selection. Both sides are squared, which spares the square root.
            const float limit = 2.0f * GrFrameGraphics()->FontMgrGetUiScale();
            const float dx = mouse->x - m_press.x, dy = mouse->y - m_press.y;
            if (dx * dx + dy * dy > limit * limit) {
                HitTest({mouse->x, mouse->y});
                Invalidate();
                if (ImeFollows())
                    ImePassSelection();
            }
            return 0;
        }
        case FRAME_MSG_MOUSE_WHEEL: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            OnMouseWheel(mouse ? mouse->button : 0);
            return 0;
        }
        case FRAME_MSG_CHILD_NOTIFY:
            OnChildNotify(p1.As<const FrameNotifyRec>());
            return 0;
        case FRAME_MSG_LAYOUT:
            LayoutChildren(p1.As<const FrameLayoutRec>());
            PlaceCapsWarning(p1.As<const FrameLayoutRec>());
            return 0;
        case FRAME_MSG_NATIVE_SIZE: {
            const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
            if (query && query->nativeSize)
                *query->nativeSize = NativeSize(query);
            return 0;
        }
        case FRAME_MSG_TEXT:
            TextArrived(p1.As<const FrameTextMsgRec>());
            return 0;
        case FRAME_MSG_TIMER: {
            const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>();
            if (!timer)
                return 0;
            // Each caret tick flips the phase and arms the next one, so the blinking lasts until
            // the timer is killed.
            if (timer->timerId == TIMER_CARET) {
                m_flags ^= FLAG_CARET_ON;
                FrameInvalidateContent(frame);
                FrameTimerSet(frame, TIMER_CARET, CARET_SECONDS);
            } else if (timer->timerId == TIMER_OSK) {
                OskPoll();
            }
            return 0;
        }
        case FRAME_MSG_TEXT_RELOAD:
            Reload();
            return 0;
        default:
            break;
    }
    // Answers a query through p2. A null target is asserted but tolerated, so the message then has
    // no effect.
    auto out32 = [&](uint32_t value, const char* what) {
        ASSERTMSG(p2.As<void>(), what);
        if (uint32_t* out = p2.As<uint32_t>())
            *out = value;
    };
    switch (hdr.msgId) {
        case CTL_EDIT_MSG_GET_DISPLAY_TEXT:
        case CTL_EDIT_MSG_GET_TEXT: {
            wchar* dest = p2.As<wchar>();
            ASSERTMSG(dest, "text");
            if (!dest || !p1.U32())
                return 0;
            if (hdr.msgId == CTL_EDIT_MSG_GET_TEXT) {
                // The raw text keeps its impostor characters. The display text is what is drawn:
                // impostors spelled out, stars for a password, and the hint while that shows.
                StrCopy(dest, m_text.Ptr(), p1.U32());
            } else {
                TFArray<wchar> display;
                BuildDisplay(&display, nullptr);
                StrCopy(dest, display.Ptr(), p1.U32());
            }
            // Multiword text can end in a single space while the next word has not been typed.
            // Readers get the text without it.
            if (Has(CTL_EDIT_STYLE_MULTIWORD)) {
                const uint32_t n = StrLen(dest);
                if (n && IsWhite(dest[n - 1]))
                    dest[n - 1] = 0;
            }
            return 0;
        }
        case CTL_EDIT_MSG_IS_READ_ONLY:
            out32(ReadOnly() ? 1 : 0, "readOnly");
            return 0;
        case CTL_EDIT_MSG_GET_TEXT_STYLE:
            out32(static_cast<uint32_t>(m_textStyle), "textStyle");
            return 0;
        case CTL_EDIT_MSG_GET_TEXT_LENGTH: {
            uint32_t length = Length();
            // Must trim exactly as the text query does, because CtlEditGetTextToArray sizes its
            // array by this answer. "ab" followed by a space counts as 2.
            if (Has(CTL_EDIT_STYLE_MULTIWORD) && length && IsWhite(m_text[length - 1]))
                --length;
            out32(length, "textLen");
            return 0;
        }
        case CTL_EDIT_MSG_INSERT_IMPOSTOR: {
            const wchar c = InsertImpostor(p1.As<const wchar>());
            // After the control is destroyed the caller's target is not written to, as it may have
            // gone as well.
            if (FrameIsValid(frame)) {
                if (wchar* out = p2.As<wchar>())
                    *out = c;
            }
            return c;
        }
        case CTL_EDIT_MSG_INSERT_TEXT: {
            const wchar* text = p1.As<const wchar>();
            ASSERTMSG(text, "text");
            return text && InsertText(text) ? 1 : 0;
        }
        case CTL_EDIT_MSG_SET_CHAR_CLASSES: {
            const CtlEditCharClasses* rec = p1.As<const CtlEditCharClasses>();
            if (!rec)
                return 0;
            const uint32_t n = rec->classes ? rec->count : 0;
            // An identical class list is dropped here, so a parent can send its classes after each
            // change without causing redraws. A null list counts as empty and clears the marks.
            if (n == m_classes.Count() && (!n || std::memcmp(m_classes.Ptr(), rec->classes, n * 4) == 0))
                return 0;
            m_classes.SetCount(0);
            if (n)
                m_classes.AddArray(rec->classes, n);
            FrameInvalidateContent(frame);
            return 0;
        }
        case CTL_EDIT_MSG_SET_MAX_CHARS: {
            const uint32_t count = p1.U32();
            ASSERTMSG(count >= 1, "charCount >= 1");
            // The count includes the terminator, so 1 is the smallest usable value and means an
            // empty text. Text over a new, lower maximum is cut at once.
            m_maxChars = std::max<uint32_t>(count, 1);
            if (Count() > m_maxChars) {
                Normalise(true, true);
                if (FrameIsValid(frame))
                    Invalidate();
            }
            return 0;
        }
        case CTL_EDIT_MSG_SET_READ_ONLY:
            // A composition has to be completed before the flag is set, because ImeComposition
            // ignores its messages in a read-only control.
            ImeComplete();
            if (p1.Value())
                m_flags |= FLAG_READ_ONLY;
            else
                m_flags &= ~FLAG_READ_ONLY;
            Invalidate();
            return 0;
        case CTL_EDIT_MSG_SET_HINT:
            SetHint(p1.As<const wchar>());
            return 0;
        case CTL_EDIT_MSG_SET_SELECTION: {
            const CtlEditSelection* sel = p1.As<const CtlEditSelection>();
            if (!sel)
                return 0;
            // Bad indices are asserted and then clamped as well, so the cursor stays inside the
            // text.
            ASSERTMSG(sel->cursorIndex < Count(), "selection.cursorIndex < m_text.Count()");
            ASSERTMSG(sel->selectionIndex < Count(), "selection.selectionIndex < m_text.Count()");
            m_cursor = std::min(sel->cursorIndex, Length());
            m_selection = std::min(sel->selectionIndex, Length());
            Invalidate();
            if (FrameIsValid(frame) && ImeFollows())
                ImePassSelection();
            return 0;
        }
        case CTL_EDIT_MSG_SET_TEXT_STYLE:
            m_textStyle = p1.I32();
            Invalidate();
            return 0;
        case CTL_EDIT_MSG_SET_TEXT:
            SetText(p1.As<const wchar>());
            return 0;
        case CTL_EDIT_MSG_DRAW_TEXT: {
            // Default drawing of the text that BuildContent sends. A derived proc that handles the
            // message itself replaces it.
            const FrameTextDrawRec* draw = p1.As<const FrameTextDrawRec>();
            if (draw && draw->text)
                Ctl::AddText(frame, draw->text, draw->charCount, {draw->x0, draw->y0, draw->x1, draw->y1},
                             draw->layoutFlags, -1, draw->styleFlags, 0, 6,
                             static_cast<const FrameTextParams*>(draw->textParams));
            return 0;
        }
        case CTL_EDIT_MSG_GET_WARNING_CHILD:
        case CTL_EDIT_MSG_GET_CHILD_PROCS:
            // No answer is needed: the records in these messages already hold the defaults. For
            // the warning the default create parameter is 0, which means that no warning is made.
            return 0;
        default:
            return 0;
    }
}

//============================================================================
// Caps-lock warning
//============================================================================

void CCtlEdit::CapsWarning(bool show) {
    // Fades the password warning in or out. The flag is set while the warning is wanted, and
    // cleared as soon as it starts to fade out, though the child lives on until the fade ends.
    if (!Has(CTL_EDIT_STYLE_PASSWORD))
        return;
    const FrameId frame = m_frame;
    FrameId child = FrameGetChild(frame, CHILD_CAPS_LOCK_WARNING);
    if (!show) {
        // Typing keeps asking for the fade; one that runs is not restarted.
        if (child && (m_flags & FLAG_CAPS_WARNING))
            FrameFadeOpacity(child, FRAME_FADE_DESTROY, 1.0f, 0.0f, CAPS_WARNING_FADE_SECONDS);
        m_flags &= ~FLAG_CAPS_WARNING;
        return;
    }
    if (!child) {
        CtlEditWarningChild answer = {0, CtlTextProc};
        // Asks the derived proc for the warning's content. Without a create parameter there is
        // nothing to show, so no child is created.
        FrameSendMsg(frame, CTL_EDIT_MSG_GET_WARNING_CHILD, 0, &answer);
        if (!FrameIsValid(frame) || !answer.createParam)
            return;
        child = FrameCreate(frame, 0x14, CHILD_CAPS_LOCK_WARNING, answer.proc ? answer.proc : CtlTextProc,
                            answer.createParam);
        if (!FrameIsValid(frame) || !child)
            return;
        // Made invisible before the fade starts, so that it does not flash at full opacity first.
        FrameSetOpacity(child, 0.0f);
    } else if (m_flags & FLAG_CAPS_WARNING) {
        // Already shown or fading in. A child that is fading out has its flag cleared and goes on
        // to the fade-in below, so it is reused.
        return;
    }
    m_flags |= FLAG_CAPS_WARNING;
    FrameFadeOpacity(child, 0, 0.0f, 1.0f, CAPS_WARNING_FADE_SECONDS);
}

void CCtlEdit::CapsWarningByState() {
    if (Has(CTL_EDIT_STYLE_PASSWORD))
        CapsWarning(InputIsCapsLockOn(INPUT_KEY_CAPS_LOCK));
}

void CCtlEdit::PlaceCapsWarning(const FrameLayoutRec* area) {
    const FrameId child = area ? FrameGetChild(m_frame, CHILD_CAPS_LOCK_WARNING) : 0;
    if (!child)
        return;
    // Left of the control, just below its bottom edge.
    const Vec2 size = FrameMeasureNativeSize(child, {200.0f, 0.0f});
    // Coordinates start at the control's bottom left corner with y upwards. A warning of 100 by 20
    // is placed at (-116, -20), which leaves a gap of 16 to the control and puts its top level
    // with the bottom edge.
    FrameSetPlacement(child, {-size.x - 16.0f, -size.y}, size);
}

//============================================================================
// Input method
//============================================================================

bool CCtlEdit::ImeOwner() const {
    return s_imeOwner == m_frame;
}

void CCtlEdit::ImePassText() const {
    ImeSetEditText(m_text.Ptr(), Length());
}

void CCtlEdit::ImePassSelection() const {
    ImeSetEditSelection(m_cursor, m_cursor, m_selection);
}

void CCtlEdit::ImePublishState(uint32_t mode) const {
    EvtOsSetImeState({(m_flags & FLAG_IME_OPEN) ? 1u : 0u, mode});
}

// The enable command and the state go out once per focus period, guarded by the flag. Text and
// selection are passed on each call, since they may have changed meanwhile.
void CCtlEdit::ImeEnable() {
    if (!(m_flags & FLAG_IME_ENABLED)) {
        m_flags |= FLAG_IME_ENABLED;
        ImeCommand(IME_COMMAND_ENABLE, 0, 0);
        ImePublishState(5);
    }
    ImePassText();
    ImePassSelection();
}

// Undoes ImeEnable and removes the input method's child windows. It does not test for ownership,
// because FocusChanged has already given that up. The composing flag and clauses are cleared
// before the cancel command, so that nothing handled during the command still sees a composition.
void CCtlEdit::ImeRelease() {
    if (!(m_flags & FLAG_IME_ENABLED))
        return;
    const FrameId frame = m_frame;
    if (Composing()) {
        m_flags &= ~FLAG_COMPOSING;
        m_clauses.SetCount(0);
        ImeCommand(IME_COMMAND_CANCEL_COMPOSITION, 0, 0);
    }
    if (const FrameId candidates = FrameGetChild(frame, CHILD_IME_CANDIDATES)) {
        FrameDestroy(candidates);
        ImeCommand(IME_COMMAND_CLOSE_CANDIDATES, 0, 0);
    }
    if (const FrameId reading = FrameGetChild(frame, CHILD_IME_READING))
        FrameDestroy(reading);
    m_flags &= ~FLAG_IME_ENABLED;
    ImeCommand(IME_COMMAND_DISABLE, 0, 0);
    m_imeLanguage = 0;
    ImePublishState(0);
    if (FrameIsValid(frame))
        Invalidate();
}

// Does nothing unless this control owns an enabled input method with a composition in progress, so
// editing paths can call it without checks of their own.
void CCtlEdit::ImeComplete() {
    if (ImeOwner() && (m_flags & FLAG_IME_ENABLED) && Composing())
        ImeCommand(IME_COMMAND_COMPLETE_COMPOSITION, 0, 0);
}

// Ignores a repeated state to save a redraw. The redraw is needed on a change of language, as that
// shows or hides the indicator and shifts the text beside it. Language 0 also makes ImeComposition
// ignore its messages.
void CCtlEdit::ImeState(uint32_t open, int32_t language) {
    const bool wasOpen = (m_flags & FLAG_IME_OPEN) != 0;
    if (wasOpen == (open != 0) && language == m_imeLanguage)
        return;
    if (open)
        m_flags |= FLAG_IME_OPEN;
    else
        m_flags &= ~FLAG_IME_OPEN;
    m_imeLanguage = language;
    Invalidate();
}

// The message carries the complete text rather than just the composed part, so the buffer is
// replaced and cursor, anchor and clauses are positions in the whole text. It is ignored in a
// read-only control or with no language set.
void CCtlEdit::ImeComposition(const FrameImeCompositionMsg* rec) {
    if (!rec || ReadOnly() || m_imeLanguage == 0)
        return;
    m_flags = rec->composing ? m_flags | FLAG_COMPOSING : m_flags & ~FLAG_COMPOSING;
    m_flags = rec->korean ? m_flags | FLAG_IME_BLOCK : m_flags & ~FLAG_IME_BLOCK;
    Truncate(1);
    m_text[0] = 0;
    if (rec->text && rec->textUnits)
        InsertChars(0, rec->text, Ctl::StrLenMax(rec->text, rec->textUnits));
    m_cursor = std::min(rec->start, Length());
    m_selection = std::min(rec->end, Length());
    m_clauses.SetCount(0);
    for (uint32_t i = 0; rec->clauses && i < rec->clauseCount; ++i) {
        const FrameImeClause& clause = rec->clauses[i];
        // Clauses are kept as flat groups of start, end and type, which BuildContent and
        // CompositionPositions walk in steps of three.
        m_clauses.Add(clause.start);
        m_clauses.Add(clause.end);
        m_clauses.Add(clause.type);
    }
    const FrameId frame = m_frame;
    // The text just came from the input method, so it is not sent back unless Normalise had to
    // filter or cut it.
    Normalise(true, false);
    if (!FrameIsValid(frame))
        return;
    Invalidate();
    Notify(CTL_EDIT_NOTIFY_CHANGED);
}

// Chooses what BuildContent draws as selection and caret during a composition, and which two
// positions it scrolls into view. Outputs that are not set keep the caller's values, so the caller
// must fill in the ordinary cursor and selection first.
void CCtlEdit::CompositionPositions(uint32_t* cursor, uint32_t* selection, uint32_t* primary, uint32_t* secondary,
                                    bool* selectionBlinks, bool* caretHidden) const {
    if (m_flags & FLAG_IME_BLOCK) {
        // The composed syllable is a blinking block.
        *cursor = m_selection;
        *selection = m_cursor;
        *primary = m_selection;
        *secondary = m_cursor;
        *selectionBlinks = true;
        *caretHidden = true;
        return;
    }
    bool found = false;
    for (uint32_t i = 0; i + 2 < m_clauses.Count(); i += 3) {
        // The span runs from the start of the first clause of type 1 or 3 to the end of the last.
        // Clauses 0 to 2 of type 2, 2 to 4 of type 1 and 4 to 6 of type 3 give 2 to 6.
        const uint32_t attribute = m_clauses[i + 2];
        if (attribute != 1 && attribute != 3)
            continue;
        if (!found)
            *cursor = m_clauses[i];
        found = true;
        *selection = m_clauses[i + 1];
    }
    *primary = found ? *cursor : m_cursor;
    *secondary = found ? *selection : m_selection;
}

// Sets the reading window below the anchor and the candidate window to the right of it, both kept
// within the control's width. With a width of 200 and an anchor at 150, a reading window 40 wide
// goes to 150; candidates 80 wide would start at 190 and are moved back to 120. A window wider
// than the control starts at 0.
void CCtlEdit::ImePlaceWindows() {
    const float width = Ctl::OwnRect(m_frame).x1;
    float x = m_imeAnchor.x;
    for (int32_t code : {CHILD_IME_READING, CHILD_IME_CANDIDATES}) {
        const FrameId child = FrameGetChild(m_frame, code);
        if (!child)
            continue;
        const Vec2 size = FrameMeasureNativeSize(child, {0, 0});
        const float cx = std::max(0.0f, std::min(x, width - size.x));
        FrameSetPlacement(child, {cx, m_imeAnchor.y - size.y}, size);
        x = cx + size.x;
    }
    if (!ImeFollows())
        return;
    // The area to keep free, in window pixels from the top left: from the
    // anchor to the control's top right corner.
    const Vec2 a = FrameClientToScreen(m_frame, {m_imeAnchor.x, Ctl::OwnRect(m_frame).y1});
    const Vec2 b = FrameClientToScreen(m_frame, {width, m_imeAnchor.y});
    const float scale = GrFrameGraphics()->FontMgrGetUiScale();
    // Frame coordinates grow upwards, window pixels downwards, so y is taken from the root height
    // before it is divided by the scale.
    const float rootHeight = FrameGetRootSize().y;
    auto px = [&](float v) { return static_cast<int32_t>(v / scale); };
    ImeSetCandidateArea(px(a.x), px(rootHeight - a.y), px(b.x), static_cast<int32_t>((rootHeight - b.y) / scale + 0.5f));
}

}  // namespace CtlEditInt

using namespace CtlEditInt;

// Returns the character to store, perhaps altered, or 0 to drop it. The neighbours matter for the
// case and multiword rules, and 0 stands for the edge of the text. Control characters turn into
// spaces first and so fall under the white space rules that follow; a line feed stays as it is in
// a multiline edit.
wchar CtlEditFilterChar(uint32_t styles, wchar c, wchar prev, wchar next) {
    if (c < 32 || c == 127) {
        if (!(c == 10 && (styles & CTL_EDIT_STYLE_MULTILINE)))
            c = 32;
    }
    const bool lower = (styles & CTL_EDIT_STYLE_LOWER_CASE) != 0, upper = (styles & CTL_EDIT_STYLE_UPPER_CASE) != 0;
    // Both case styles together capitalise words: the first letter after white space or the start
    // goes up, the others down, so "hELLO wORLD" becomes "Hello World". Only the letters a to z
    // are converted.
    if (lower && upper) {
        const bool start = prev == 0 || IsWhite(prev);
        if (start && c >= u'a' && c <= u'z')
            c = static_cast<wchar>(c - 32);
        else if (!start && c >= u'A' && c <= u'Z')
            c = static_cast<wchar>(c + 32);
    } else if (lower && c >= u'A' && c <= u'Z') {
        c = static_cast<wchar>(c + 32);
    } else if (upper && c >= u'a' && c <= u'z') {
        c = static_cast<wchar>(c - 32);
    }
    const uint32_t checked = CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_NO_NEWLINE |
                             CTL_EDIT_STYLE_NO_WHITESPACE | CTL_EDIT_STYLE_NUMERIC;
    if (!(styles & checked))
        return c;
    if ((styles & CTL_EDIT_STYLE_NO_NEWLINE) && c == 10)
        return 0;
    if ((styles & CTL_EDIT_STYLE_NO_WHITESPACE) && IsWhite(c))
        return 0;
    // Permits one space between words, none at the start and none beside another. Accepted white
    // space returns here as a plain space, because the letter and digit test below would drop it.
    if ((styles & CTL_EDIT_STYLE_MULTIWORD) && IsWhite(c)) {
        if (prev == 0 || IsWhite(prev) || IsWhite(next))
            return 0;
        return 32;
    }
    if (styles & (CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_NUMERIC)) {
        // With both styles set a character needs to pass just one of the two tests, so letters and
        // digits mix.
        const bool letter = (styles & CTL_EDIT_STYLE_ALPHA) && CharIsLetter(c);
        const bool digit = (styles & CTL_EDIT_STYLE_NUMERIC) && c >= u'0' && c <= u'9';
        if (!letter && !digit)
            return 0;
    }
    return c;
}

// The object pointer lives in the slot that hdr.param points to: filled on create, emptied on
// destroy. Messages that arrive while the slot is empty are answered with 0. A multiline style
// makes a different object, which is used through the same class.
int32_t CtlEditProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    CCtlEdit* edit = hdr.param ? static_cast<CCtlEdit*>(*hdr.param) : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO: {
            const FrameClassInfo* info = p1.As<const FrameClassInfo>();
            const uint32_t styles = info && info->styles ? *info->styles : 0;
            ASSERTMSG(!((styles & CTL_EDIT_STYLE_ENABLE_IME) && (styles & CTL_EDIT_STYLE_PASSWORD)),
                      "!( (*msg.styles & CTL_EDIT_STYLE_ENABLE_IME) && (*msg.styles & CTL_EDIT_STYLE_PASSWORD) )");
            // Multiword would let a space through that the whitespace style drops first, so the
            // two exclude each other.
            ASSERTMSG(!((styles & CTL_EDIT_STYLE_MULTIWORD) &&
                        !(styles & (CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_NUMERIC))),
                      "!( (*msg.styles & CTL_EDIT_STYLE_MULTIWORD) && !(*msg.styles & (CTL_EDIT_STYLE_ALPHA | "
                      "CTL_EDIT_STYLE_NUMERIC)) )");
            ASSERTMSG(!((styles & CTL_EDIT_STYLE_MULTIWORD) && (styles & CTL_EDIT_STYLE_NO_WHITESPACE)),
                      "!( (*msg.styles & CTL_EDIT_STYLE_MULTIWORD) && (*msg.styles & CTL_EDIT_STYLE_NO_WHITESPACE) )");
            return 0;
        }
        case FRAME_MSG_CREATE: {
            ASSERTMSG(hdr.param && !*hdr.param, "!obj");
            if (hdr.styles & CTL_EDIT_STYLE_MULTILINE) {
                *hdr.param = NewMultilineEdit(hdr.frameId, hdr.styles);
            } else {
                void* memory =
                    MemAlloc(MEM_ARENA_DEFAULT, sizeof(CCtlEdit), 0, 0, __FILE__, __LINE__, MEM_CATEGORY_UI, 0);
                *hdr.param = ::new (memory) CCtlEdit(hdr.frameId, hdr.styles);
            }
            FrameMouseEnable(hdr.frameId, 0x11);
            return 0;
        }
        case FRAME_MSG_DESTROY:
            ASSERTMSG(edit, "obj");
            if (edit) {
                // The size must be read while the object is alive. It depends on which kind was
                // created, and the memory is released after the destructor has run.
                const uint32_t bytes = edit->ObjectBytes();
                edit->~CCtlEdit();
                FrameFreeObject(edit, bytes);
                *hdr.param = nullptr;
            }
            return 0;
        default:
            return edit ? edit->Message(hdr, p1, p2) : 0;
    }
}

//============================================================================
// Flat wrappers
//============================================================================

int32_t CtlEditGetText(FrameId frameId, uint32_t destChars, wchar* dest) {
    ASSERTMSG(dest, "dest");
    return dest ? FrameSendMsg(frameId, CTL_EDIT_MSG_GET_TEXT, destChars, dest) : 0;
}

int32_t CtlEditGetDisplayText(FrameId frameId, uint32_t destChars, wchar* dest) {
    ASSERTMSG(dest, "dest");
    return dest ? FrameSendMsg(frameId, CTL_EDIT_MSG_GET_DISPLAY_TEXT, destChars, dest) : 0;
}

void CtlEditGetTextToArray(FrameId frameId, TFArray<wchar>* array) {
    ASSERTMSG(array, "dest");
    if (!array)
        return;
    // The length starts at 0 and the terminator is written in advance, so the array holds an empty
    // string if the frame does not answer. The size passed on counts the terminator. Impostors
    // come out as their private-use characters, not as display text.
    uint32_t length = 0;
    FrameSendMsg(frameId, CTL_EDIT_MSG_GET_TEXT_LENGTH, 0, &length);
    array->SetCount(length + 1);
    (*array)[length] = 0;
    FrameSendMsg(frameId, CTL_EDIT_MSG_GET_TEXT, length + 1, array->Ptr());
}

int32_t CtlEditSetText(FrameId frameId, const wchar* text) {
    ASSERTMSG(text, "text");
    return text ? FrameSendMsg(frameId, CTL_EDIT_MSG_SET_TEXT, text, 0) : 0;
}

wchar CtlEditInsertImpostor(FrameId frameId, const wchar* codedText) {
    wchar c = 0;
    FrameSendMsg(frameId, CTL_EDIT_MSG_INSERT_IMPOSTOR, codedText, &c);
    return c;
}

int32_t CtlEditSetSelection(FrameId frameId, uint32_t cursorIndex, uint32_t selectionIndex) {
    CtlEditSelection sel = {cursorIndex, selectionIndex};
    return FrameSendMsg(frameId, CTL_EDIT_MSG_SET_SELECTION, &sel, 0);
}

int32_t CtlEditSetTextStyle(FrameId frameId, int32_t textStyle) {
    return FrameSendMsg(frameId, CTL_EDIT_MSG_SET_TEXT_STYLE, textStyle, 0);
}

uint32_t CtlEditIsReadOnly(FrameId frameId) {
    uint32_t value = 0;
    FrameSendMsg(frameId, CTL_EDIT_MSG_IS_READ_ONLY, 0, &value);
    return value;
}

int32_t CtlEditGetTextStyle(FrameId frameId) {
    uint32_t value = 0;
    FrameSendMsg(frameId, CTL_EDIT_MSG_GET_TEXT_STYLE, 0, &value);
    return static_cast<int32_t>(value);
}
