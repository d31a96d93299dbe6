/*
 * Runs the modal crash dialog that shows an error report, takes the player's notes, and mails both
 * or saves them to a file. Run pumps messages until End sets m_ended; input goes through OnInput
 * to the controls, whose commands come back to OnCommand. Without a mail endpoint the Send button
 * saves; otherwise StartSend tries one endpoint after another while the timer's Tick watches the
 * thread and the deadline. Finish shows the outcome in a nested message loop, and m_notice blocks
 * the dialog's own input meanwhile. The edit keeps its text as UTF-8 with a lazily rebuilt table
 * of line starts, so code that reads m_lines must call Layout first.
 */
#include "Services/CrashDialog/CrashDialogWindow.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Window/InputRecord.h"
#include "Kits/Window/WindowMsg.h"
#include "Services/CrashDialog/CrashDialog.h"
#include "Services/CrashDialog/CrashMail.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using MessageBox::CCtl;
using MessageBox::CDrawContext;
using MessageBox::Rect;

namespace CrashDialog {

namespace {

// The flags that let a control be tabbed to, pressed or chosen as default. CCrashCtl keeps its
// starting set of these in m_activeFlags, so that Enable can take them away and give them back.
constexpr uint32_t INTERACTION_FLAGS =
    MessageBox::CTL_FLAG_PUSH_BUTTON | MessageBox::CTL_FLAG_STYLE_DEFAULT | MessageBox::CTL_FLAG_TAB_STOP;
// The passing states. A control that is hidden or disabled loses them all, so focus or a
// half-finished press cannot stay on something the player can no longer use.
constexpr uint32_t STATE_FLAGS = MessageBox::CTL_FLAG_FOCUS | MessageBox::CTL_FLAG_DEFAULT |
                                 MessageBox::CTL_FLAG_PRESSED | MessageBox::CTL_FLAG_HOT;
constexpr ColorBgra BLACK = {0, 0, 0, 255};
constexpr ColorBgra WHITE = {255, 255, 255, 255};
constexpr ColorBgra GRAY_TEXT = {109, 109, 109, 255};
// Blue comes first: these bytes are the same face colour as the 0xFFECE9D8 given to the notice's
// button.
constexpr ColorBgra FACE = {216, 233, 236, 255};
constexpr ColorBgra TRACK = {236, 241, 243, 255};
constexpr ColorBgra BORDER = {64, 64, 64, 255};
// The count of these letters, 52, is written out again where the CCrashDlg constructor measures
// them; change both together.
constexpr const char BASE_UNIT_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int32_t CHECK_BOX_SIZE = 13;
constexpr int32_t EDIT_MARGIN = 2;
// Lines scrolled for one full WINDOW_WHEEL_DELTA of wheel movement.
constexpr int32_t WHEEL_LINES = 3;

// Optional hooks, null when unset. Run calls the first once, before its loop; Finish calls the
// second for each notice, whose pointer is good only until Finish deletes it.
void (*s_openNotify)(CCrashDlg* dlg) = nullptr;
void (*s_noticeNotify)(MessageBox::CDlg* notice) = nullptr;
uint64_t s_clockOffsetMs = 0;

// The monotonic clock does not jump when the system time is set, so the send deadline and the
// keyboard settle time hold. The offset moves both at once. For example, 5 s and 250000000 ns give
// 5250, plus the offset.
uint64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u +
           s_clockOffsetMs;
}

// The application's text with its first "%<letter>" replaced by value and
// "%%" by '%': the text is not a printf format.
void FillText(char* dst, uint32_t size, const char* format, char letter, const char* value) {
    // The size must be at least 1, because the terminator is written whatever happens. Output that
    // is too long is cut to size - 1 bytes.
    uint32_t n = 0;
    bool filled = false;
    for (const char* p = format; *p && n + 1 < size; ++p) {
        // Tested before the letter, so "%%s" comes out as "%s" and is not filled in.
        if (p[0] == '%' && p[1] == '%') {
            dst[n++] = '%';
            ++p;
        } else if (p[0] == '%' && p[1] == letter && !filled) {
            // The value is copied as it is and not scanned again: a folder name with a '%' in it
            // comes through unchanged. With "Cancel send:%u" and the value "12" the result is
            // "Cancel send:12".
            for (const char* q = value; *q && n + 1 < size; ++q)
                dst[n++] = *q;
            filled = true;
            ++p;
        } else {
            // This also takes a '%' before some other letter, and a second "%<letter>" once the
            // first has been filled; both stay in the text literally.
            dst[n++] = *p;
        }
    }
    dst[n] = 0;
}

bool IsKeyboardInput(uint32_t type) {
    return type == INPUT_EVENT_KEY_DOWN || type == INPUT_EVENT_KEY_UP || type == INPUT_EVENT_CHAR ||
           type == INPUT_EVENT_IME_CHAR;
}

// Writes all of the bytes; false when the file takes fewer.
bool WriteAll(int fd, const char* bytes, uint32_t count) {
    while (count) {
        const ssize_t wrote = write(fd, bytes, count);
        // A signal can interrupt the write before a byte is taken; that is no failure, so the same
        // bytes are tried again.
        if (wrote < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, since going on without progress would loop for ever.
        if (wrote <= 0)
            return false;
        bytes += wrote;
        count -= static_cast<uint32_t>(wrote);
    }
    return true;
}

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

// UTF-8 continuation bytes have the form 10xxxxxx. Stepping over them keeps caret, line and cut
// offsets on the first byte of a character.
bool IsContinuation(char ch) {
    return (static_cast<uint8_t>(ch) & 0xC0) == 0x80;
}

// The offset after the character at offset i (of n bytes).
uint32_t NextChar(const char* text, uint32_t i, uint32_t n) {
    if (i >= n)
        return n;
    ++i;
    while (i < n && IsContinuation(text[i]))
        ++i;
    return i;
}

// Goes back at least one byte and then on to a byte that starts a character; at offset 0 it stays
// there.
uint32_t PrevChar(const char* text, uint32_t i) {
    if (!i)
        return 0;
    --i;
    while (i && IsContinuation(text[i]))
        --i;
    return i;
}

// The code point at offset i.
uint32_t CodePointAt(const char* text, uint32_t i, uint32_t n) {
    // The offset must lie below n and on a character's first byte, because the lead byte is read
    // without a check.
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    const uint32_t end = NextChar(text, i, n);
    const uint32_t count = end - i;
    if (count == 1)
        return lead;
    // The lead byte keeps 5, 4 or 3 value bits for a length of 2, 3 or 4, and each further byte
    // adds 6. E2 82 AC gives 0x02, then 0x82, then 0x20AC.
    uint32_t value = lead & (count == 2 ? 0x1F : count == 3 ? 0x0F : 0x07);
    for (uint32_t k = i + 1; k < end; ++k)
        value = (value << 6) | (static_cast<uint8_t>(text[k]) & 0x3F);
    return value;
}

// Needs room for 4 bytes in out and writes no terminator; the caller uses the returned count.
// 0x20AC becomes E2 82 AC, which CodePointAt turns back into the same value.
uint32_t EncodeUtf8(uint32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

WindowTextDraw LineDraw(uint32_t font, ColorBgra color, const Rect& rect, uint32_t flags, const char* text) {
    // The draw call takes its colour as three bytes, blue first, so the alpha of the ColorBgra is
    // dropped here.
    const uint8_t bgr[3] = {color.b, color.g, color.r};
    return WindowTextDrawInit(font, bgr, rect.left, rect.top, rect.right, rect.bottom, flags, text);
}

// Wrapped lines, one line height apart, while their tops lie inside.
void DrawWrapped(const CDrawContext& context, uint32_t font, ColorBgra color, const Rect& rect, const char* text) {
    const int32_t step = static_cast<int32_t>(context.dlg->GetFontLineHeight(font));
    WindowTextDraw draw = LineDraw(font, color, rect, WINDOW_TEXT_WRAP, text);
    for (;;) {
        // DrawText returns the part of the text that did not fit on the line; an empty rest means
        // that all of it is drawn.
        const char* next = context.dlg->DrawText(draw);
        if (!*next)
            break;
        draw.top += step;
        // Only a line's top is tested, so the last line may begin inside the rectangle and reach
        // past its bottom edge.
        if (draw.top >= rect.bottom)
            break;
        draw.text = next;
    }
}

// The end-of-sending message box.
class CNoticeDlg final : public MessageBox::CDlg {
public:
    // The text has id 0 and the button id 1, the one id that OnCommand acts on. The rectangles are
    // laid out for the fixed size of 420 by 140.
    CNoticeDlg(const char* title, const char* text) : CDlg(title, 420, 140) {
        CCtl* controls[] = {
            MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, MessageBox::CCtlText)(0, Rect{16, 16, 404, 96}, 0xFF000000u,
                                                                              MessageBox::TEXT_FLAG_WRAP, text),
            MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, MessageBox::CCtlButton)(
                1, Rect{172, 106, 248, 129}, 0xFFECE9D8u, 0xFF000000u, MessageBox::CTL_FLAG_STYLE_DEFAULT, "OK"),
            nullptr,
        };
        DlgAddControls(controls);
    }
    void OnCommand(uint32_t id) override {
        // The object must outlive this call: it only marks itself closed, and Finish, which polls
        // IsClosed, deletes it after its loop.
        if (id == 1) {
            Close();
            m_closed = true;
        }
    }
    bool IsClosed() const { return m_closed; }

private:
    bool m_closed = false;
};

}  // namespace

void CrashDialogSetOpenNotify(void (*notify)(CCrashDlg* dlg)) {
    s_openNotify = notify;
}

void CrashDialogSetNoticeNotify(void (*notify)(MessageBox::CDlg* notice)) {
    s_noticeNotify = notify;
}

void CrashDialogSetClockOffset(uint64_t ms) {
    s_clockOffsetMs = ms;
}

//============================================================================
// Controls
//============================================================================

CCrashCtl::CCrashCtl(uint32_t flags, uint32_t id, const Rect& rect, const char* text, uint32_t font)
    : CCtl(flags, id, rect, text), m_font(font), m_shownRect(rect), m_activeFlags(flags & INTERACTION_FLAGS) {}

// A hidden control gets an empty rectangle, so it covers no point, while m_shownRect keeps its
// place for the next Show(true). m_visible has to be set before Enable is called, because Enable
// works out the interaction flags from both states.
void CCrashCtl::Show(bool show) {
    m_visible = show;
    Enable(m_enabled);
    CtlSetRect(show ? m_shownRect : Rect{0, 0, 0, 0});
}

// A control takes input only when it is both visible and enabled, so enabling a hidden one just
// records the wish until it is shown. Focus lost here goes to no other control by itself; callers
// test Focused() afterwards and move it.
void CCrashCtl::Enable(bool enable) {
    m_enabled = enable;
    const bool active = m_visible && m_enabled;
    CtlSetFlags(active ? m_activeFlags : 0, INTERACTION_FLAGS);
    if (!active)
        CtlSetFlags(0, STATE_FLAGS);
}

// Drops the '&' that marks a shortcut letter and turns "&&" into a single '&': "Sho&w details >>"
// is shown as "Show details >>". A lone '&' at the end vanishes, a null text gives an empty
// string, and a text that is too long is cut.
void CCrashCtl::DisplayText(char* dst, uint32_t chars) const {
    uint32_t n = 0;
    for (const char* p = m_text ? m_text : ""; *p && n + 1 < chars; ++p) {
        if (*p == '&') {
            if (p[1] != '&')
                continue;
            ++p;
        }
        dst[n++] = *p;
    }
    dst[n] = 0;
}

CCrashStatic::CCrashStatic(uint32_t id, const Rect& rect, const char* text, uint32_t font)
    : CCrashCtl(0, id, rect, text, font) {}

void CCrashStatic::Draw(const CDrawContext& context) {
    if (!m_visible || !m_text)
        return;
    char text[ERROR_CRASH_DIALOG_TEXT_BYTES];
    DisplayText(text, arrsize(text));
    DrawWrapped(context, m_font, m_enabled ? BLACK : GRAY_TEXT, m_rect, text);
}

// styleDefault marks the button that Enter presses while the focus is on something that is not a
// push button; FocusControl moves the default flag accordingly.
CCrashButton::CCrashButton(uint32_t id, const Rect& rect, const char* text, uint32_t font, bool styleDefault)
    : CCrashCtl(MessageBox::CTL_FLAG_PUSH_BUTTON | MessageBox::CTL_FLAG_TAB_STOP |
                    (styleDefault ? MessageBox::CTL_FLAG_STYLE_DEFAULT : 0),
                id, rect, text, font) {}

void CCrashButton::Draw(const CDrawContext& context) {
    if (!m_visible || m_width < 2 || m_height < 2)
        return;
    const bool pressed = (m_flags & MessageBox::CTL_FLAG_PRESSED) != 0;
    const bool isDefault = (m_flags & MessageBox::CTL_FLAG_DEFAULT) != 0;
    Rect face = m_rect;
    // The default button's face shrinks by one pixel on each side to leave room for the black
    // frame drawn around it below.
    if (isDefault)
        face = Rect{m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1};
    context.Bevel(FACE, face, pressed && !isDefault ? 2 : 1, pressed && isDefault ? 1 : 2, pressed ? -64 : 64, -64);
    if (isDefault)
        context.Frame(BLACK, m_rect, 1);
    char text[ERROR_CRASH_DIALOG_TEXT_BYTES];
    DisplayText(text, arrsize(text));
    // While pressed, the label moves down and right with the face, which makes the button look
    // pushed in.
    const Rect area = pressed ? Rect{m_rect.left + 1, m_rect.top + 1, m_rect.right + 1, m_rect.bottom + 1}
                              : Rect{m_rect.left, m_rect.top, m_rect.right - 1, m_rect.bottom - 1};
    context.dlg->DrawText(
        LineDraw(m_font, m_enabled ? BLACK : GRAY_TEXT, area, WINDOW_TEXT_CENTER | WINDOW_TEXT_VCENTER, text));
    // The dotted frame lies 3 pixels inside the edges, so on a button of 8 pixels or less it is
    // left out.
    if ((m_flags & MessageBox::CTL_FLAG_FOCUS) && m_width > 8 && m_height > 8)
        context.DottedFrame(BLACK, Rect{m_rect.left + 3, m_rect.top + 3, m_rect.right - 3, m_rect.bottom - 3});
}

// It has a tab stop but is not a push button. Enter therefore goes to the default button while the
// box has the focus, and OnInput treats Space on it as a case of its own.
CCrashCheck::CCrashCheck(uint32_t id, const Rect& rect, const char* text, uint32_t font)
    : CCrashCtl(MessageBox::CTL_FLAG_TAB_STOP, id, rect, text, font) {}

void CCrashCheck::Draw(const CDrawContext& context) {
    if (!m_visible)
        return;
    // The box is centred on the control's height: at a height of 17 it starts (17 - 13) / 2 = 2
    // pixels below the top.
    const int32_t boxTop = m_rect.top + (m_height - CHECK_BOX_SIZE) / 2;
    const Rect box{m_rect.left, boxTop, m_rect.left + CHECK_BOX_SIZE, boxTop + CHECK_BOX_SIZE};
    context.Fill(m_enabled ? WHITE : FACE, box);
    context.Frame(BORDER, box, 1);
    if (m_checked) {
        // A tick: down to the lower third, then up to the right.
        const ColorBgra ink = m_enabled ? BLACK : GRAY_TEXT;
        for (int32_t i = 0; i < 3; ++i) {
            for (int32_t t = 0; t < 3; ++t)
                context.BlendPixel(box.left + 3 + i, box.top + 5 + i + t, ink);
        }
        for (int32_t i = 0; i < 4; ++i) {
            for (int32_t t = 0; t < 3; ++t)
                context.BlendPixel(box.left + 6 + i, box.top + 6 - i + t, ink);
        }
    }
    char text[ERROR_CRASH_DIALOG_TEXT_BYTES];
    DisplayText(text, arrsize(text));
    const Rect label{box.right + 4, m_rect.top, m_rect.right, m_rect.bottom};
    context.dlg->DrawText(LineDraw(m_font, m_enabled ? BLACK : GRAY_TEXT, label, WINDOW_TEXT_VCENTER, text));
    if (m_flags & MessageBox::CTL_FLAG_FOCUS) {
        // The focus frame goes around the label's measured text, not the whole control, whose
        // rectangle may be much wider.
        const int32_t width = static_cast<int32_t>(context.dlg->MeasureText(m_font, text));
        const int32_t lineHeight = static_cast<int32_t>(context.dlg->GetFontLineHeight(m_font));
        const int32_t top = m_rect.top + (m_height - lineHeight) / 2;
        context.DottedFrame(BLACK, Rect{label.left - 1, top, label.left + width + 1, top + lineHeight});
    }
}

//============================================================================
// The edit
//============================================================================

CCrashEdit::CCrashEdit(uint32_t id, const Rect& rect, uint32_t font, CWindow* window, bool readOnly,
                       uint32_t maxUnits)
    : CCrashCtl(MessageBox::CTL_FLAG_TAB_STOP, id, rect, nullptr, font),
      m_window(window),
      m_readOnly(readOnly),
      m_maxUnits(maxUnits) {
    // The buffer holds its terminator at all times, so the length of the text is Count() - 1.
    // SetEditText, Insert and Erase keep this rule; without it that subtraction would wrap on an
    // empty buffer.
    m_textBuffer.Add(0);
}

// The text area lies inside the one-pixel frame and a side margin, and leaves out the scroll bar
// at the right whether or not a thumb is showing. Wrapping, drawing and clicks all use this
// rectangle and so agree on where a character is.
Rect CCrashEdit::TextRect() const {
    return Rect{m_rect.left + 1 + EDIT_MARGIN, m_rect.top + 1 + 1,
                m_rect.right - 1 - CRASH_SCROLL_BAR_WIDTH - EDIT_MARGIN, m_rect.bottom - 1 - 1};
}

void CCrashEdit::SetEditText(const char* text) {
    m_textBuffer.SetCount(0);
    for (const char* p = text ? text : ""; *p; ++p) {
        // Inside the edit a line ends in '\n' alone, so the caret never stops between two bytes of
        // one line end. GetEditText puts the '\r' back.
        if (*p != '\r')
            m_textBuffer.Add(*p);
    }
    m_textBuffer.Add(0);
    // The caret and the top line are offsets into the old text, so they go back to the start. The
    // length limit is not applied here; it binds only what is typed.
    m_caret = 0;
    m_topLine = 0;
    m_layoutDirty = true;
}

// Copies the text with "\r\n" line ends and returns the bytes written, without the terminator.
// What does not fit is left off at a character boundary.
uint32_t CCrashEdit::GetEditText(char* dst, uint32_t bytes) const {
    if (!bytes)
        return 0;
    const char* text = m_textBuffer.Ptr();
    const uint32_t n = m_textBuffer.Count() - 1;
    uint32_t out = 0;
    for (uint32_t i = 0; i < n;) {
        const uint32_t next = NextChar(text, i, n);
        const uint32_t need = text[i] == '\n' ? 2 : next - i;
        // Room for the whole character, or both bytes of a line end, and for the terminator is
        // needed before anything is written, so neither can be split. With 3 bytes of space, "a\n"
        // gives just "a", because 1 + 2 + 1 is more than 3.
        if (out + need + 1 > bytes)
            break;
        if (text[i] == '\n') {
            dst[out++] = '\r';
            dst[out++] = '\n';
        } else {
            for (uint32_t k = i; k < next; ++k)
                dst[out++] = text[k];
        }
        i = next;
    }
    dst[out] = 0;
    return out;
}

// Counts as UTF-16 would, with a line end as two units. An 'a', a line end and the character
// 0x1F600 make 1 + 2 + 2 = 5. This is the measure that m_maxUnits limits.
uint32_t CCrashEdit::CountUnits() const {
    const char* text = m_textBuffer.Ptr();
    const uint32_t n = m_textBuffer.Count() - 1;
    uint32_t units = 0;
    for (uint32_t i = 0; i < n; i = NextChar(text, i, n))
        units += text[i] == '\n' ? 2 : CodePointAt(text, i, n) >= 0x10000 ? 2 : 1;
    return units;
}

// Rebuilds m_lines, the offset at which each displayed line starts, if the text has changed since
// the last call. There is at least one line, at offset 0, even for empty text. A text that ends in
// '\n' gets a last empty line for the caret: "a\n" gives the starts 0 and 2.
void CCrashEdit::Layout() {
    if (!m_layoutDirty)
        return;
    m_layoutDirty = false;
    m_lines.SetCount(0);
    m_lines.Add(0);
    const char* text = m_textBuffer.Ptr();
    const uint32_t n = m_textBuffer.Count() - 1;
    const Rect area = TextRect();
    const int32_t width = area.right - area.left;
    uint32_t start = 0;
    while (start < n) {
        uint32_t end = start;
        while (end < n && text[end] != '\n')
            ++end;
        // What fits of the paragraph.
        uint32_t fit = start;
        int32_t extent = 0;
        while (fit < end) {
            const uint32_t next = NextChar(text, fit, n);
            // Widths are added up one character at a time, as OffsetAtX also does, so both place a
            // character at the same x.
            extent += static_cast<int32_t>(m_window->GetTextWidth(m_font, text + fit, next - fit));
            if (extent > width)
                break;
            fit = next;
        }
        // The rest of the paragraph fits. At the end of the text no further line is due; otherwise
        // the next one starts after the '\n'.
        if (fit >= end) {
            if (end >= n)
                break;
            start = end + 1;
            m_lines.Add(start);
            continue;
        }
        uint32_t cut = fit;
        // Not even one character fits the width. One is taken all the same, since a line without
        // any would leave start where it is and never end the loop.
        if (cut == start) {
            cut = NextChar(text, start, n);
        } else {
            // Looks back for the last place next to a blank. For "send report" with room for "send
            // re" the search starts at 7 and stops at 5, behind the space, so "report" moves down
            // whole. With no blank on the line, cut stays at fit and the word is broken there.
            for (uint32_t p = cut; p > start; --p) {
                if (IsBlank(text[p]) || IsBlank(text[p - 1])) {
                    cut = p;
                    break;
                }
            }
        }
        // The blanks after the cut stay on this line.
        while (cut < end && IsBlank(text[cut]))
            ++cut;
        // The blanks ran to the end of the paragraph. Its '\n' is skipped here, as otherwise it
        // would make an extra empty line.
        if (cut >= end) {
            if (end >= n)
                break;
            start = end + 1;
        } else {
            start = cut;
        }
        m_lines.Add(start);
    }
}

uint32_t CCrashEdit::GetLineCount() {
    Layout();
    return m_lines.Count();
}

// Gives at least 1, even for an edit lower than one line, so that paging still moves and ShowCaret
// has a row to put the caret in.
uint32_t CCrashEdit::GetVisibleLines() const {
    const Rect area = TextRect();
    const int32_t lineHeight = static_cast<int32_t>(m_window->GetFontLineHeight(m_font));
    const int32_t lines = lineHeight > 0 ? (area.bottom - area.top) / lineHeight : 1;
    return lines > 0 ? static_cast<uint32_t>(lines) : 1u;
}

uint32_t CCrashEdit::LineOf(uint32_t offset) {
    Layout();
    uint32_t line = 0;
    while (line + 1 < m_lines.Count() && m_lines[line + 1] <= offset)
        ++line;
    return line;
}

// The offset behind the line's last character, without its '\n'. A wrapped line has none, so its
// end equals the start of the next line.
uint32_t CCrashEdit::LineEnd(uint32_t line) {
    Layout();
    const uint32_t n = m_textBuffer.Count() - 1;
    uint32_t end = line + 1 < m_lines.Count() ? m_lines[line + 1] : n;
    if (end > m_lines[line] && m_textBuffer[end - 1] == '\n')
        --end;
    return end;
}

// Finds the caret position nearest to x, counted from the left of the text. It passes a character
// once x lies beyond its middle: with widths of 10, x = 14 gives the second position and x = 16
// the third. An x past the text gives the end of the line.
uint32_t CCrashEdit::OffsetAtX(uint32_t line, int32_t x) {
    const char* text = m_textBuffer.Ptr();
    const uint32_t n = m_textBuffer.Count() - 1;
    const uint32_t end = LineEnd(line);
    uint32_t offset = m_lines[line];
    int32_t extent = 0;
    while (offset < end) {
        const uint32_t next = NextChar(text, offset, n);
        const int32_t width = static_cast<int32_t>(m_window->GetTextWidth(m_font, text + offset, next - offset));
        if (extent + width / 2 >= x)
            break;
        extent += width;
        offset = next;
    }
    return offset;
}

// Keeps the caret's x as near as the target line allows. The x is measured anew from the caret on
// each call, so passing a short line pulls the caret in for the following moves too. Line numbers
// outside the text are clamped to the first or last line.
void CCrashEdit::MoveToLine(int32_t line) {
    Layout();
    const uint32_t current = LineOf(m_caret);
    const int32_t x = static_cast<int32_t>(
        m_window->GetTextWidth(m_font, m_textBuffer.Ptr() + m_lines[current], m_caret - m_lines[current]));
    const int32_t last = static_cast<int32_t>(m_lines.Count()) - 1;
    line = line < 0 ? 0 : line > last ? last : line;
    m_caret = OffsetAtX(static_cast<uint32_t>(line), x);
}

void CCrashEdit::ShowCaret() {
    const uint32_t line = LineOf(m_caret);
    const uint32_t visible = GetVisibleLines();
    if (line < m_topLine)
        m_topLine = line;
    else if (line >= m_topLine + visible)
        m_topLine = line - visible + 1;
}

// Moves the view but not the caret; positive counts go down. The top stops where the last page is
// full: 20 lines with 5 visible allow a top of at most 15.
void CCrashEdit::Scroll(int32_t lines) {
    Layout();
    const int32_t visible = static_cast<int32_t>(GetVisibleLines());
    const int32_t count = static_cast<int32_t>(m_lines.Count());
    const int32_t maxTop = count > visible ? count - visible : 0;
    int32_t top = static_cast<int32_t>(m_topLine) + lines;
    top = top < 0 ? 0 : top > maxTop ? maxTop : top;
    m_topLine = static_cast<uint32_t>(top);
}

void CCrashEdit::Insert(const char* bytes, uint32_t count) {
    const uint32_t at = m_caret;
    const uint32_t oldCount = m_textBuffer.Count();
    // The buffer grows first, then the tail moves up to open a gap at the caret. The oldCount - at
    // bytes moved include the terminator.
    m_textBuffer.SetCount(oldCount + count);
    m_textBuffer.Move(at + count, at, oldCount - at);
    MemCopy(m_textBuffer.Ptr() + at, bytes, count);
    m_caret = at + count;
    m_layoutDirty = true;
}

// Removes the bytes from from up to to and leaves the caret at the gap. Equal offsets do nothing,
// which covers Backspace at the start and Delete at the end. The terminator moves down with the
// tail.
void CCrashEdit::Erase(uint32_t from, uint32_t to) {
    if (to <= from)
        return;
    const uint32_t count = m_textBuffer.Count();
    m_textBuffer.Move(from, to, count - to);
    m_textBuffer.SetCount(count - (to - from));
    m_caret = from;
    m_layoutDirty = true;
}

// Takes one UTF-16 unit of typed text and returns whether it was used. A character outside the
// basic plane comes as two units, so the first is kept in m_highSurrogate until the second
// arrives.
bool CCrashEdit::Char(uint32_t unit) {
    if (m_readOnly || !m_enabled)
        return false;
    uint32_t cp = unit;
    if (unit >= 0xD800 && unit < 0xDC00) {
        m_highSurrogate = unit;
        return true;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
        if (!m_highSurrogate)
            return false;
        // For example, 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        cp = 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00);
    }
    // Cleared after any other unit as well, so a first half that was never completed cannot join a
    // later second half.
    m_highSurrogate = 0;
    if (CountUnits() + (cp >= 0x10000 ? 2 : 1) > m_maxUnits)
        return false;
    char bytes[4];
    Insert(bytes, EncodeUtf8(cp, bytes));
    ShowCaret();
    return true;
}

// Returns true when the key was used up, and OnInput then does nothing more with it. False lets
// the dialog use the key for its buttons.
bool CCrashEdit::Key(uint32_t key) {
    const char* text = m_textBuffer.Ptr();
    const uint32_t n = m_textBuffer.Count() - 1;
    const bool editable = !m_readOnly && m_enabled;
    switch (key) {
        case INPUT_KEY_LEFT: m_caret = PrevChar(text, m_caret); break;
        case INPUT_KEY_RIGHT: m_caret = NextChar(text, m_caret, n); break;
        case INPUT_KEY_HOME: m_caret = m_lines[LineOf(m_caret)]; break;
        case INPUT_KEY_END: m_caret = LineEnd(LineOf(m_caret)); break;
        case INPUT_KEY_UP: MoveToLine(static_cast<int32_t>(LineOf(m_caret)) - 1); break;
        case INPUT_KEY_DOWN: MoveToLine(static_cast<int32_t>(LineOf(m_caret)) + 1); break;
        case INPUT_KEY_PAGE_UP:
            MoveToLine(static_cast<int32_t>(LineOf(m_caret)) - static_cast<int32_t>(GetVisibleLines()));
            break;
        case INPUT_KEY_PAGE_DOWN:
            MoveToLine(static_cast<int32_t>(LineOf(m_caret)) + static_cast<int32_t>(GetVisibleLines()));
            break;
        case INPUT_KEY_BACKSPACE:
            if (editable)
                Erase(PrevChar(text, m_caret), m_caret);
            break;
        case INPUT_KEY_DELETE:
            if (editable)
                Erase(m_caret, NextChar(text, m_caret, n));
            break;
        case INPUT_KEY_ENTER:
            // The read-only details leave Enter to the dialog, where it presses the default
            // button.
            if (!editable)
                return false;
            // A line end counts as two units. When the notes are full nothing is inserted, but the
            // key still counts as used, so Enter does not fall through to the Send button.
            if (CountUnits() + 2 <= m_maxUnits)
                Insert("\n", 1);
            break;
        default:
            return false;
    }
    ShowCaret();
    return true;
}

void CCrashEdit::Click(int32_t x, int32_t y) {
    Layout();
    const Rect area = TextRect();
    // The text margin is added back here, so this test is met from the left edge of the scroll
    // bar's track onwards.
    if (x >= area.right + EDIT_MARGIN) {
        // The scroll bar: a page towards the click.
        const uint32_t count = m_lines.Count();
        const int32_t trackTop = m_rect.top + 1;
        const int32_t trackHeight = m_rect.bottom - 1 - trackTop;
        const int32_t thumbTop =
            count ? trackTop + static_cast<int32_t>(m_topLine) * trackHeight / static_cast<int32_t>(count) : trackTop;
        const int32_t page = static_cast<int32_t>(GetVisibleLines());
        // A click above the thumb goes back one page; a click on it or below goes forward.
        Scroll(y < thumbTop ? -page : page);
        return;
    }
    const int32_t lineHeight = static_cast<int32_t>(m_window->GetFontLineHeight(m_font));
    // A click below the last line picks the last line, through the clamp that follows.
    int32_t line = static_cast<int32_t>(m_topLine) + (lineHeight ? (y - area.top) / lineHeight : 0);
    const int32_t last = static_cast<int32_t>(m_lines.Count()) - 1;
    line = line < 0 ? 0 : line > last ? last : line;
    m_caret = OffsetAtX(static_cast<uint32_t>(line), x - area.left);
    ShowCaret();
}

void CCrashEdit::Draw(const CDrawContext& context) {
    if (!m_visible || m_width <= 2 || m_height <= 2)
        return;
    // Must come before m_lines.Count() is read: the text may have changed since the last layout.
    Layout();
    const Rect inner{m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1};
    context.Fill(m_readOnly || !m_enabled ? FACE : WHITE, inner);
    context.Frame(BORDER, m_rect, 1);
    const Rect area = TextRect();
    const int32_t lineHeight = static_cast<int32_t>(m_window->GetFontLineHeight(m_font));
    const ColorBgra ink = m_enabled ? BLACK : GRAY_TEXT;
    const uint32_t count = m_lines.Count();
    TFArray<char> line;
    // Starts at the top line and draws rows while their tops lie inside the text area; the last
    // row is clipped to its bottom.
    for (uint32_t i = m_topLine, row = 0; i < count; ++i, ++row) {
        const int32_t top = area.top + static_cast<int32_t>(row) * lineHeight;
        if (top >= area.bottom)
            break;
        const uint32_t start = m_lines[i];
        const uint32_t end = LineEnd(i);
        line.SetCount(0);
        line.AddArray(m_textBuffer.Ptr() + start, end - start);
        line.Add(0);
        const int32_t bottom = top + lineHeight < area.bottom ? top + lineHeight : area.bottom;
        context.dlg->DrawText(LineDraw(m_font, ink, Rect{area.left, top, area.right, bottom}, 0, line.Ptr()));
    }
    line.Free();
    if ((m_flags & MessageBox::CTL_FLAG_FOCUS) && m_enabled) {
        const uint32_t caretLine = LineOf(m_caret);
        // The caret can be scrolled out of view, since Scroll does not move it; it is then not
        // drawn.
        if (caretLine >= m_topLine && caretLine - m_topLine < GetVisibleLines()) {
            const uint32_t start = m_lines[caretLine];
            const int32_t x = area.left + static_cast<int32_t>(m_window->GetTextWidth(
                                              m_font, m_textBuffer.Ptr() + start, m_caret - start));
            const int32_t top = area.top + static_cast<int32_t>(caretLine - m_topLine) * lineHeight;
            const int32_t bottom = top + lineHeight < area.bottom ? top + lineHeight : area.bottom;
            if (x < m_rect.right - 1 - CRASH_SCROLL_BAR_WIDTH)
                context.Fill(BLACK, Rect{x, top, x + 1, bottom});
        }
    }
    // The scroll bar: its track and, when there is more than one page, a
    // thumb of the visible share.
    const Rect track{m_rect.right - 1 - CRASH_SCROLL_BAR_WIDTH, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1};
    context.Fill(TRACK, track);
    const uint32_t visible = GetVisibleLines();
    if (count > visible) {
        const int32_t trackHeight = track.bottom - track.top;
        int32_t thumbHeight = trackHeight * static_cast<int32_t>(visible) / static_cast<int32_t>(count);
        if (thumbHeight < 8)
            thumbHeight = 8;
        int32_t thumbTop = track.top + trackHeight * static_cast<int32_t>(m_topLine) / static_cast<int32_t>(count);
        if (thumbTop + thumbHeight > track.bottom)
            thumbTop = track.bottom - thumbHeight;
        context.Bevel(FACE, Rect{track.left, thumbTop, track.right, thumbTop + thumbHeight}, 1, 2, 64, -64);
    }
}

//============================================================================
// The dialog
//============================================================================

CCrashDlg::CCrashDlg(const char* title, IErrorReportInfo* record, Error::Linux::CErrorReport* report)
    : CDlg(title, 4, 4), m_record(record), m_report(report) {
    // Kept because Finish gives the same title to the notice.
    StrCopy(m_title, title ? title : "", arrsize(m_title));
    m_font = AddFont(-CRASH_DLG_FONT_HEIGHT, false, false);
    m_fixedFont = AddFont(-CRASH_DETAILS_FONT_HEIGHT, false, false, WINDOW_FONT_FACE_FIXED);
    // The dialog base units: the letters' average width and the line height.
    const int32_t letters = static_cast<int32_t>(GetTextWidth(m_font, BASE_UNIT_LETTERS, 52));
    // Half of the width per 26 letters, rounded, is the average letter width: 338 pixels for the
    // 52 letters give 13, and (13 + 1) / 2 = 7.
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = static_cast<int32_t>(GetFontLineHeight(m_font));
    // Fallbacks for a font that yields no usable measure; with a unit of 0 every control would
    // have an empty rectangle.
    if (m_baseX < 1)
        m_baseX = 6;
    if (m_baseY < 1)
        m_baseY = 13;
    // The size of 4 by 4 passed to CDlg is only a start. The real size needs the base units, and
    // those need the font added above.
    Resize(static_cast<uint32_t>(DluX(CRASH_DLG_WIDTH_DLU)), static_cast<uint32_t>(DluY(CRASH_DLG_HEIGHT_DLU)));

    auto text = [](uint32_t index) { return ErrorGetCrashDialogText(index); };
    auto* notes = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCrashEdit)(CRASH_ID_NOTES, DluRect(10, 84, 399, 33),
                                                                          m_font, this, false, CRASH_NOTES_CHARS);
    auto* details = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCrashEdit)(
        CRASH_ID_DETAILS_EDIT, DluRect(10, 121, 399, 126), m_fixedFont, this, true, 0xFFFFFFFFu);
    auto* reply = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCrashCheck)(
        CRASH_ID_REPLY_BOX, DluRect(212, 64, 185, 10), text(CRASH_TEXT_REPLY_BOX), m_font);
    CCtl* controls[] = {
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCrashStatic)(CRASH_ID_EXPLAIN, DluRect(10, 3, 399, 24),
                                                                  text(CRASH_TEXT_EXPLAIN), m_font),
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCrashStatic)(CRASH_ID_ASSURE, DluRect(10, 30, 399, 16),
                                                                  text(CRASH_TEXT_ASSURE), m_font),
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCrashButton)(CRASH_ID_DETAILS, DluRect(10, 49, 66, 14),
                                                                  text(CRASH_TEXT_DETAILS), m_font, false),
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCrashButton)(CRASH_ID_SEND, DluRect(212, 49, 120, 14),
                                                                  text(CRASH_TEXT_SEND), m_font, true),
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCrashButton)(CRASH_ID_DONT_SEND, DluRect(339, 49, 70, 14),
                                                                  text(CRASH_TEXT_DONT_SEND), m_font, false),
        reply,
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCrashStatic)(CRASH_ID_NOTES_LABEL, DluRect(10, 73, 399, 8),
                                                                  text(CRASH_TEXT_NOTES_LABEL), m_font),
        notes,
        details,
        nullptr,
    };
    DlgAddControls(controls);
    // The report is put in while the details are still hidden; ShowDetails later only has to make
    // room and show them.
    details->SetEditText(report ? report->GetText() : "");
    details->Show(false);
    reply->SetChecked(true);
    FocusControl(notes);
    // Comes last because SetupSaveMode looks up the controls added above and rewrites their texts.
    if (!ErrorGetMailEndpointCount())
        SetupSaveMode();
}

// Without an endpoint nothing can be sent: the buttons and texts offer to
// save the report where the player can find it.
void CCrashDlg::SetupSaveMode() {
    // OnCommand tests this flag, so the button with the send id calls SaveReport and never
    // StartSend.
    m_saveMode = true;
    FindId(CRASH_ID_SEND)->CtlSetText(ERROR_CRASH_SAVE_DEFAULT_TEXTS[CRASH_SAVE_TEXT_SAVE]);
    FindId(CRASH_ID_DONT_SEND)->CtlSetText(ERROR_CRASH_SAVE_DEFAULT_TEXTS[CRASH_SAVE_TEXT_DONT_SAVE]);
    FindId(CRASH_ID_EXPLAIN)->CtlSetText(ERROR_CRASH_SAVE_DEFAULT_TEXTS[CRASH_SAVE_TEXT_EXPLAIN]);
    char folder[2048];
    ErrorGetReportFolder(folder, arrsize(folder));
    char where[ERROR_CRASH_DIALOG_TEXT_BYTES];
    FillText(where, arrsize(where), ERROR_CRASH_SAVE_DEFAULT_TEXTS[CRASH_SAVE_TEXT_WHERE], 's', folder);
    FindId(CRASH_ID_ASSURE)->CtlSetText(where);
    // No mail, no reply address.
    FindId(CRASH_ID_REPLY_BOX)->Show(false);
}

CCrashDlg::~CCrashDlg() {
    // Run can return with a mail thread still at work, when the window was closed or the message
    // pump stopped without a call to End.
    ErrorMailThreadKill(m_thread);
    m_thread = nullptr;
}

// Four horizontal dialog units make one base unit, and adding 2 rounds to the nearest pixel: with
// a base of 6, 3 units give (18 + 2) / 4 = 5.
int32_t CCrashDlg::DluX(int32_t x) const {
    return (x * m_baseX + 2) / 4;
}

// Eight vertical units make one line height: with a base of 13, 49 units give (637 + 4) / 8 = 80.
int32_t CCrashDlg::DluY(int32_t y) const {
    return (y * m_baseY + 4) / 8;
}

Rect CCrashDlg::DluRect(int32_t x, int32_t y, int32_t w, int32_t h) const {
    // The far edges are converted, not the width and height, so two controls that meet at the same
    // unit also meet at the same pixel.
    return Rect{DluX(x), DluY(y), DluX(x + w), DluY(y + h)};
}

// The cast holds because the constructor adds only controls derived from CCrashCtl; a control of
// another kind must not be added to this dialog. An unknown id gives null, which most callers here
// do not test for.
CCrashCtl* CCrashDlg::FindId(uint32_t id) const {
    for (uint32_t i = 0; i < GetControlCount(); ++i) {
        if (GetControl(i)->GetId() == id)
            return static_cast<CCrashCtl*>(GetControl(i));
    }
    return nullptr;
}

CCtl* CCrashDlg::Focused() const {
    return DlgFindControl(MessageBox::CTL_FLAG_FOCUS, MessageBox::CTL_FLAG_FOCUS);
}

// Moves the focus and keeps at most one default button: the focused push button itself, or else
// the first control with the default style. A hidden or disabled button has lost that style and is
// passed over. A null control clears both flags everywhere.
void CCrashDlg::FocusControl(CCtl* control) {
    CCtl* styleDefault = nullptr;
    for (uint32_t i = 0; i < GetControlCount(); ++i) {
        CCtl* c = GetControl(i);
        c->CtlSetFlags(0, MessageBox::CTL_FLAG_FOCUS | MessageBox::CTL_FLAG_DEFAULT);
        if (!styleDefault && (c->GetFlags() & MessageBox::CTL_FLAG_STYLE_DEFAULT))
            styleDefault = c;
    }
    if (control) {
        control->CtlSetFlags(MessageBox::CTL_FLAG_FOCUS, MessageBox::CTL_FLAG_FOCUS);
        if (control->GetFlags() & MessageBox::CTL_FLAG_PUSH_BUTTON)
            control->CtlSetFlags(MessageBox::CTL_FLAG_DEFAULT, MessageBox::CTL_FLAG_DEFAULT);
        else if (styleDefault)
            styleDefault->CtlSetFlags(MessageBox::CTL_FLAG_DEFAULT, MessageBox::CTL_FLAG_DEFAULT);
    }
    SetDirty();
}

void CCrashDlg::OnInput(const InputRecord& record) {
    using namespace MessageBox;
    // Finish pumps messages from inside a handler, so input can arrive here while a notice is up.
    // Dropping it prevents a second send or save from starting within the first.
    if (m_ended || m_notice)
        return;
    // 0 in m_focusedAtMs means that the dialog has no focus, and TakeKeyboard then refuses every
    // key.
    if (record.type == INPUT_EVENT_ACTIVATE_APP) {
        // Keys held across a change of focus are not the dialog's.
        m_focusedAtMs = record.a ? NowMs() : 0;
        for (uint8_t& key : m_keys)
            key = KEY_NONE;
        return;
    }
    if (IsKeyboardInput(record.type) && !TakeKeyboard(record))
        return;
    CCtl* focus = Focused();
    // Only these two ids belong to edits, which is what makes the cast right.
    CCrashEdit* edit = focus && (focus->GetId() == CRASH_ID_NOTES || focus->GetId() == CRASH_ID_DETAILS_EDIT)
                           ? static_cast<CCrashEdit*>(focus)
                           : nullptr;
    constexpr uint32_t FOCUSED_BUTTON = CTL_FLAG_FOCUS | CTL_FLAG_PUSH_BUTTON;
    constexpr uint32_t DEFAULT_BUTTON = CTL_FLAG_DEFAULT | CTL_FLAG_PUSH_BUTTON;
    constexpr uint32_t PRESSED_BUTTON = CTL_FLAG_PRESSED | CTL_FLAG_PUSH_BUTTON;
    switch (record.type) {
        case INPUT_EVENT_KEY_DOWN:
            if (record.a == INPUT_KEY_ESCAPE) {
                End(0);
                return;
            }
            if (record.a == INPUT_KEY_TAB) {
                // The focus stays put while something is pressed, so that the release still meets
                // the control that took the press.
                if (!DlgFindControl(CTL_FLAG_PRESSED, CTL_FLAG_PRESSED))
                    DlgMoveFocus(1, WindowKeyIsDown(INPUT_KEY_SHIFT) != 0);
                return;
            }
            // The edit gets the key before the buttons do: in the notes, Enter makes a new line
            // and the arrows move the caret instead of the focus.
            if (edit && edit->Key(record.a)) {
                SetDirty();
                return;
            }
            switch (record.a) {
                case INPUT_KEY_ENTER: {
                    CCtl* button = DlgFindControl(FOCUSED_BUTTON, FOCUSED_BUTTON);
                    if (!button)
                        button = DlgFindControl(DEFAULT_BUTTON, DEFAULT_BUTTON);
                    if (button)
                        DlgPress(button);
                    break;
                }
                // In an edit this finds no button and does nothing; the space itself arrives as a
                // character event.
                case INPUT_KEY_SPACE:
                    if (CCtl* button = DlgFindControl(FOCUSED_BUTTON, FOCUSED_BUTTON))
                        DlgPress(button);
                    else if (focus && focus->GetId() == CRASH_ID_REPLY_BOX)
                        DlgPress(focus);
                    break;
                case INPUT_KEY_LEFT:
                case INPUT_KEY_UP:
                case INPUT_KEY_RIGHT:
                case INPUT_KEY_DOWN:
                    if (!DlgFindControl(CTL_FLAG_PRESSED, CTL_FLAG_PRESSED))
                        DlgMoveFocus(1, record.a == INPUT_KEY_LEFT || record.a == INPUT_KEY_UP);
                    break;
                default:
                    break;
            }
            break;
        case INPUT_EVENT_KEY_UP:
            if (record.a == INPUT_KEY_ENTER || record.a == INPUT_KEY_SPACE) {
                CCtl* pressed = DlgFindControl(PRESSED_BUTTON, PRESSED_BUTTON);
                // The reply box is not a push button, so the search above misses it and its
                // release is looked up here.
                if (!pressed && record.a == INPUT_KEY_SPACE && focus && focus->GetId() == CRASH_ID_REPLY_BOX &&
                    (focus->GetFlags() & CTL_FLAG_PRESSED))
                    pressed = focus;
                if (pressed)
                    DlgRelease(pressed);
            }
            break;
        case INPUT_EVENT_CHAR:
            if (edit && edit->Char(record.a))
                SetDirty();
            break;
        case INPUT_EVENT_MOUSE_DOWN: {
            CCtl* under = DlgControlAt(record.x, record.y);
            // Hidden and disabled controls have no tab stop flag, so a click cannot give them the
            // focus.
            if (under && (under->GetFlags() & CTL_FLAG_TAB_STOP)) {
                FocusControl(under);
                if (under->GetId() == CRASH_ID_NOTES || under->GetId() == CRASH_ID_DETAILS_EDIT)
                    static_cast<CCrashEdit*>(under)->Click(record.x, record.y);
            }
            DlgPress(under);
            break;
        }
        case INPUT_EVENT_MOUSE_UP:
            DlgRelease(DlgControlAt(record.x, record.y));
            break;
        case INPUT_EVENT_MOUSE_WHEEL: {
            // The wheel scrolls the edit under the pointer, which need not be the one with the
            // focus.
            CCtl* under = DlgControlAt(record.x, record.y);
            if (under && (under->GetId() == CRASH_ID_NOTES || under->GetId() == CRASH_ID_DETAILS_EDIT)) {
                const int32_t delta = static_cast<int32_t>(record.a);
                int32_t lines = delta * WHEEL_LINES / WINDOW_WHEEL_DELTA;
                // A fine wheel step can round to 0 lines; it then moves one line in its direction,
                // so slow turning still scrolls.
                if (!lines && delta)
                    lines = delta > 0 ? 1 : -1;
                // A positive delta scrolls towards the start of the text, hence the minus sign.
                static_cast<CCrashEdit*>(under)->Scroll(-lines);
                SetDirty();
            }
            break;
        }
        case INPUT_EVENT_TIMER:
            Tick();
            break;
        default:
            break;
    }
}

// Decides whether a key event belongs to the dialog. Keys count only once the dialog has had the
// focus for CRASH_KEYS_SETTLE_MS, so what was being typed when it opened cannot press a button.
bool CCrashDlg::TakeKeyboard(const InputRecord& record) {
    const bool settled = m_focusedAtMs && NowMs() >= m_focusedAtMs + CRASH_KEYS_SETTLE_MS;
    // Codes beyond the table share one slot, which keeps the index inside m_keys.
    const uint32_t key = record.a < INPUT_KEYS ? record.a : INPUT_KEY_OTHER;
    switch (record.type) {
        case INPUT_EVENT_KEY_DOWN: {
            const bool repeat = (record.b & static_cast<uint32_t>(WINDOW_KEY_WAS_DOWN)) != 0;
            // A repeat whose first press was not taken means the key was held from before. It is
            // marked stale and refused until its release: an Enter still held when the dialog
            // opens does not press Send, even after the settle time.
            if (!settled || m_keys[key] == KEY_STALE || (repeat && m_keys[key] != KEY_TAKEN)) {
                m_keys[key] = KEY_STALE;
                // Character events carry no key of their own to check, so those that follow a
                // refused press are dropped until a press is taken.
                m_dropChars = true;
                return false;
            }
            m_keys[key] = KEY_TAKEN;
            m_dropChars = false;
            return true;
        }
        case INPUT_EVENT_KEY_UP: {
            // A release is passed on only if its press was taken, so letting go of a key held from
            // before does nothing.
            const bool taken = m_keys[key] == KEY_TAKEN;
            m_keys[key] = KEY_NONE;
            return taken && settled;
        }
        default:
            return settled && !m_dropChars;
    }
}

void CCrashDlg::OnCommand(uint32_t id) {
    if (m_ended || m_notice)
        return;
    CCrashCtl* control = FindId(id);
    // A command may still name a control that was hidden or disabled in the meantime, such as the
    // reply box once sending has begun.
    if (control && (!control->IsEnabled() || !control->IsVisible()))
        return;
    switch (id) {
        case CRASH_ID_SEND:
            // The first press sends; during sending it cancels.
            if (m_saveMode) {
                SaveReport();
            } else if (m_nextEndpoint == 0) {
                // m_nextEndpoint is 0 until the first try. StartSend raises it, and from then on a
                // press of the same button ends the dialog.
                if (!StartSend())
                    Finish(ErrorGetCrashDialogText(CRASH_TEXT_NOT_SENT));
            } else {
                End(0);
            }
            break;
        case CRASH_ID_DONT_SEND:
            End(0);
            break;
        case CRASH_ID_DETAILS:
            ShowDetails();
            break;
        case CRASH_ID_REPLY_BOX: {
            auto* box = static_cast<CCrashCheck*>(control);
            box->SetChecked(!box->IsChecked());
            SetDirty();
            break;
        }
        default:
            break;
    }
}

void CCrashDlg::ShowDetails() {
    CCrashCtl* details = FindId(CRASH_ID_DETAILS_EDIT);
    CCrashCtl* notes = FindId(CRASH_ID_NOTES);
    CCrashCtl* button = FindId(CRASH_ID_DETAILS);
    if (!details || details->IsVisible())
        return;
    // The window grows by the distance between the two bottom edges, so the margin below the
    // details matches the one that was below the notes. The shown rectangles are used because the
    // hidden details have an empty one.
    const int32_t grow = details->GetShownRect().bottom - notes->GetShownRect().bottom;
    // Must be read before the button is hidden, since hiding clears its focus flag.
    const bool buttonFocused = (button->GetFlags() & MessageBox::CTL_FLAG_FOCUS) != 0;
    Resize(GetWidth(), static_cast<uint32_t>(static_cast<int32_t>(GetHeight()) + grow));
    button->Show(false);
    details->Show(true);
    if (buttonFocused || !Focused())
        FocusControl(details);
    SetDirty();
}

// The report and the notes to a new file of the player's own in the log
// folder; the notice names it. A file that cannot be written keeps the
// dialog open.
void CCrashDlg::SaveReport() {
    char folder[2048];
    ErrorGetReportFolder(folder, arrsize(folder));
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // The folder and the file name are written in two steps, so a '%' in the folder is not taken
    // as part of the name's format.
    snprintf(m_savedPath, arrsize(m_savedPath), "%s", folder);
    const uint32_t folderLength = StrLen(m_savedPath);
    snprintf(m_savedPath + folderLength, arrsize(m_savedPath) - folderLength, CRASH_SAVE_FILE_FORMAT,
             local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    char notes[ERROR_MAIL_NOTES_BYTES];
    static_cast<CCrashEdit*>(FindId(CRASH_ID_NOTES))->GetEditText(notes, arrsize(notes));
    bool saved = false;
    // The mode given here applies only when the file is created; the fchmod below sets it for a
    // file that was there already.
    const int fd = open(m_savedPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // The report holds raw memory: the file is the player's alone.
        fchmod(fd, 0600);
        // Without a report the file holds just the notes, and that still counts as saved.
        saved = !m_report || WriteAll(fd, m_report->GetText(), m_report->GetLength());
        if (saved && notes[0]) {
            static const char s_header[] = "*--> User notes <--*\r\n";
            saved = WriteAll(fd, s_header, sizeof(s_header) - 1) && WriteAll(fd, notes, StrLen(notes)) &&
                    WriteAll(fd, "\r\n", 2);
        }
        // A write error may show up only at close, so its result counts. The close stands first in
        // the expression, so the file is closed even if a write has failed.
        saved = close(fd) == 0 && saved;
    }
    const char* format = ERROR_CRASH_SAVE_DEFAULT_TEXTS[saved ? CRASH_SAVE_TEXT_SAVED : CRASH_SAVE_TEXT_NOT_SAVED];
    char text[ERROR_CRASH_DIALOG_TEXT_BYTES];
    FillText(text, arrsize(text), format, 's', m_savedPath);
    if (!saved) {
        const uint32_t length = StrLen(text);
        // errno is still that of the failed open; after a failed write or close a later call may
        // have changed it, so a general input/output error is named instead.
        snprintf(text + length, arrsize(text) - length, ": %s", strerror(fd < 0 ? errno : EIO));
        // Left empty, so that m_savedPath names a file only when the save succeeded.
        m_savedPath[0] = 0;
    }
    Finish(text);
    if (saved)
        End(0);
}

// Starts a try at the next endpoint and returns 1, or 0 when none is left. Called by the first
// press of Send and then by Tick after each failed try, so it has to work with the controls
// already hidden and the notes already disabled.
int CCrashDlg::StartSend() {
    if (m_nextEndpoint >= ErrorGetMailEndpointCount())
        return 0;
    // The earlier try is stopped before the next begins, so there is one mail thread at a time.
    ErrorMailThreadKill(m_thread);
    m_thread = nullptr;
    const ErrorMailEndpoint* endpoint = ErrorGetMailEndpoint(m_nextEndpoint++);
    if (!m_timerStarted) {
        StartTimer(CRASH_MAIL_POLL_MS);
        m_timerStarted = true;
    }
    auto* reply = static_cast<CCrashCheck*>(FindId(CRASH_ID_REPLY_BOX));
    auto* notes = static_cast<CCrashEdit*>(FindId(CRASH_ID_NOTES));
    reply->Show(false);
    FindId(CRASH_ID_DONT_SEND)->Show(false);
    // Hiding the box leaves its tick mark alone, so this still gives the player's choice, on later
    // tries as well.
    const bool includeReply = reply->IsChecked();
    reply->Enable(false);
    char text[ERROR_MAIL_NOTES_BYTES];
    notes->GetEditText(text, arrsize(text));
    // The notes are locked once read, so each endpoint is sent the same text.
    notes->Enable(false);
    m_thread = ErrorReportMail(endpoint, m_record, m_report, text, false, includeReply);
    m_deadline = NowMs() + endpoint->timeoutMs;
    // No real count of seconds, so the Countdown call below writes the button's text even if the
    // number is the same as in the last try.
    m_secondsShown = 0xFFFFFFFFu;
    Countdown();
    // The notes or a hidden control may have had the focus and lost it; without a new one the
    // keyboard would act on nothing but the default button, which needs a focused control as well.
    if (!Focused())
        DlgMoveFocus(0, false);
    SetDirty();
    return 1;
}

void CCrashDlg::Countdown() {
    const uint64_t now = NowMs();
    // Whole seconds, rounded down: 2500 ms left show as 2, and the last second shows as 0. The
    // comparison keeps the unsigned subtraction from wrapping once the deadline has passed.
    const uint32_t seconds = m_deadline > now ? static_cast<uint32_t>((m_deadline - now) / 1000) : 0;
    if (seconds == m_secondsShown)
        return;
    m_secondsShown = seconds;
    char text[CRASH_COUNTDOWN_CHARS];
    char number[16];
    StrFromUnsigned(number, arrsize(number), seconds);
    FillText(text, arrsize(text), ErrorGetCrashDialogText(CRASH_TEXT_CANCEL_SEND), 'u', number);
    FindId(CRASH_ID_SEND)->CtlSetText(text);
    SetDirty();
}

// Follows the sending on each timer message and does nothing before the first try. Success is
// tested before the deadline, so a mail that finishes just as the time runs out counts as sent.
void CCrashDlg::Tick() {
    if (m_ended || m_notice || !m_nextEndpoint)
        return;
    Countdown();
    // Starts as a failure, so only a code reported by the thread can mean success.
    uint32_t exitCode = 1;
    const bool done = m_thread && ErrorMailThreadDone(m_thread, &exitCode);
    if (done && exitCode == 0) {
        Finish(ErrorGetCrashDialogText(CRASH_TEXT_SENT));
        End(0);
        return;
    }
    // The next endpoint is tried when no thread could be started, when it ended with an error, or
    // when its time is up.
    if (!m_thread || done || NowMs() >= m_deadline) {
        if (!StartSend())
            Finish(ErrorGetCrashDialogText(CRASH_TEXT_NOT_SENT));
    }
}

// Shows the outcome and returns when the notice is gone. It does not end the dialog: callers call
// End after a success, while after a failure the dialog stays open with its Send button hidden.
void CCrashDlg::Finish(const char* text) {
    StopTimer();
    FindId(CRASH_ID_SEND)->Show(false);
    if (!Focused())
        DlgMoveFocus(0, false);
    SetDirty();
    // Paints the dialog's new state before the notice opens over it.
    Redraw();
    auto* notice = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CNoticeDlg)(m_title, text);
    // Set before any message is pumped, which makes OnInput, OnCommand and Tick ignore what
    // arrives while the notice is up.
    m_notice = notice;
    if (s_noticeNotify)
        s_noticeNotify(notice);
    // Ends with the OK button, with the notice's window closed by other means, or when the pump
    // reports that it has stopped.
    while (!notice->IsClosed() && notice->GetWindow() && WindowPumpMessages(1)) {
    }
    // Cleared before the delete, so the member never points at a deleted notice.
    m_notice = nullptr;
    MemDelete(notice);
}

// Only marks the dialog as ended and stops the timer and the mail; the window is still there when
// this returns. Run leaves its loop at its next test, so handlers may call this and then return
// normally.
void CCrashDlg::End(uint32_t result) {
    m_result = result;
    m_ended = true;
    StopTimer();
    ErrorMailThreadKill(m_thread);
    m_thread = nullptr;
}

uint32_t CCrashDlg::Run() {
    // Above the game and with the keys; what was typed before is not taken.
    Focus();
    if (s_openNotify)
        s_openNotify(this);
    // The test comes before each pump, so an End called from the open hook takes effect without
    // waiting for another message.
    while (!m_ended) {
        // Closed from its title bar: nothing more is sent.
        if (!GetWindow())
            break;
        if (!WindowPumpMessages(1))
            break;
    }
    return m_result;
}

}  // namespace CrashDialog
