// The multi-line edit: the edit control wrapped into lines over its text
// box, showing the lines that fit, scrolled by lines and pages through a
// scroll bar child; Up and Down keep a remembered horizontal position.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlEditInternal.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Frame/FrameSystem.h"
#include "Engine/Gr/GrFrameGraphics.h"

#include <algorithm>
#include <new>

namespace CtlEditInt {

namespace {

constexpr int32_t CHILD_SCROLL = 0;
// Lines lays text out in a box this tall so that the real box's height plays no part in wrapping,
// then subtracts it again from the y values.
constexpr float LAYOUT_HEIGHT = 100000.0f;

// A span of display text positions. For {10, 20}, Holds(20, 50) is false because 20 starts the
// next line, but Holds(20, 20) is true because the caret may stand at the very end of the text.
struct Range {
    uint32_t min = 0;
    uint32_t max = 0;
    // [min, max): a position at max is the next line's start, held only
    // when max is the text's end.
    bool Holds(uint32_t p, uint32_t end) const { return p >= min && (p < max || (p == max && max >= end)); }
};

// One wrapped line: start and count index the text given to Lines, and the box has y values of 0
// or less, falling line by line.
struct Line {
    uint32_t start;
    uint32_t count;
    RectF box;
};

// BuildContent does the layout and works out in advance where a line or page step would lead. The
// scroll, key and notification handlers pick one of those ready ranges, or set m_pendingFirst, and
// invalidate. The ranges therefore describe the last build, and handlers clamp them to the present
// text before using them as positions.
class CCtlMultilineEdit final : public CCtlEdit {
public:
    CCtlMultilineEdit(FrameId frameId, uint32_t styles) : CCtlEdit(frameId, styles) {}

    uint32_t ObjectBytes() const override { return sizeof(CCtlMultilineEdit); }
    int32_t HitTest(Vec2 point) override;
    void SetText(const wchar* text) override;
    void BuildContent(const FrameBuildContentRec* area) override;
    void OnCreated() override;
    void OnKeyDown(const FrameKeyMsg* key) override;
    // The sign alone counts: one message moves one line, however large the delta is.
    void OnMouseWheel(int32_t delta) override { Scroll(delta < 0 ? m_lineDown : m_lineUp); }
    void OnChildNotify(const FrameNotifyRec* notify) override;
    void LayoutChildren(const FrameLayoutRec* area) override;

private:
    void Lines(const wchar* text, uint32_t count, const RectF& box, TFArray<Line>* lines, float* height) const;
    void Scroll(const Range& range);
    // After a caret move: bring the caret into view.
    void FollowCaret();
    void MoveVertically(bool down, bool shift);
    FrameId ScrollBar() const { return FrameGetChild(m_frame, CHILD_SCROLL); }

    // Ranges of characters. m_displayed is what is on screen; the others are what m_displayed
    // would become after a step, or to bring the caret into view.
    Range m_displayed, m_lineUp, m_lineDown, m_pageUp, m_pageDown, m_caretView;
    // The caret's line and its neighbours as of the last build. At the first or last line the
    // missing neighbour is a copy of m_current.
    Range m_current, m_previous, m_next;
    // The first line the scroll bar asked for, or -1 for no request. BuildContent consumes it.
    int32_t m_pendingFirst = -1;
    // Remembered distance from the text box's left edge that Up and Down aim for.
    float m_caretX = 0.0f;
    float m_lineCaretX = 0.0f;
    // Set when the caret has moved in a way that should renew m_caretX; the next completed build
    // does so and clears it.
    uint32_t m_caretXDirty = 0;
    // Set by BuildContent and reused by HitTest, which has to wrap at the same width to find the
    // same lines.
    RectF m_textBox = {0, 0, 0, 0};
};

// Wraps text to the box's width. The count of a line is what the layout consumed, so start + count
// is where the next line begins; the range arithmetic in BuildContent depends on that.
void CCtlMultilineEdit::Lines(const wchar* text, uint32_t count, const RectF& box, TFArray<Line>* lines,
                              float* height) const {
    lines->SetCount(0);
    *height = 0.0f;
    // An empty text gives no lines and height 0, so callers must cope with an empty array.
    if (!count)
        return;
    TFArray<FrameTextLine> out;
    RectF bounds = {0, 0, 0, 0};
    FrameTextParams params = {};
    params.mask = FRAME_TEXT_OUT_LINES | FRAME_TEXT_OUT_BOUNDS;
    params.lineData = &out;
    params.bounds = &bounds;
    FrameMeasureText(m_frame, text, count, {box.x0, 0, box.x1, LAYOUT_HEIGHT}, 0, m_textStyle, 0, &params);
    const float top = LAYOUT_HEIGHT;
    // A first line at 99980 to 100000 becomes -20 to 0, and the one below it -40 to -20.
    for (const FrameTextLine& l : out) {
        // Boxes measured from the box's top, y up: the first line ends at 0.
        lines->Add({static_cast<uint32_t>(l.text - text), l.consumed,
                    {l.box.x0, l.box.y0 - top, l.box.x1, l.box.y1 - top}});
    }
    if (out.Count())
        *height = bounds.y1 - bounds.y0;
}

// At the top of the text m_lineUp equals m_displayed, and at the bottom m_lineDown does, so a step
// beyond either end stops here without a redraw.
void CCtlMultilineEdit::Scroll(const Range& range) {
    if (range.min == m_displayed.min && range.max == m_displayed.max)
        return;
    m_displayed = range;
    Invalidate();
}

void CCtlMultilineEdit::SetText(const wchar* text) {
    // The base call may end with the control destroyed, so validity is tested through this copy
    // and not through m_frame.
    const FrameId frame = m_frame;
    CCtlEdit::SetText(text);
    if (!FrameIsValid(frame))
        return;
    m_cursor = m_selection = 0;
    // The old ranges index the old text. Cleared, they make the next build start from the first
    // line.
    m_displayed = m_lineUp = m_lineDown = m_pageUp = m_pageDown = m_caretView = Range{};
    m_current = m_previous = m_next = Range{};
    m_pendingFirst = -1;
    // The input method was handed the caret at the end: it starts at 0 here.
    if (ImeFollows())
        ImePassSelection();
}

// The scroll procedure is filled in beforehand, so a receiver that ignores the message leaves the
// default in place, and one that clears the entry gets the default too.
void CCtlMultilineEdit::OnCreated() {
    FrameProc scrollProc = CtlScrollLookProc;
    struct {
        FrameProc candidates, reading, scroll;
    } procs = {nullptr, nullptr, scrollProc};
    FrameSendMsg(m_frame, CTL_EDIT_MSG_GET_CHILD_PROCS, 0, &procs);
    if (!FrameIsValid(m_frame))
        return;
    // The bar is created even for the style without one and merely hidden; BuildContent then sees
    // that it is not shown and gives its width to the text.
    const FrameId bar = FrameCreate(m_frame, 0, CHILD_SCROLL, procs.scroll ? procs.scroll : scrollProc, 0);
    if (bar && Has(CTL_EDIT_STYLE_NO_SCROLL_BAR))
        FrameShow(bar, false);
    FrameMouseEnable(m_frame, 0x20 | 0x11);
    FrameSetScrollOffset(m_frame, {0, 0});
}

void CCtlMultilineEdit::LayoutChildren(const FrameLayoutRec* area) {
    if (!area)
        return;
    RectF m = {0, 0, area->width, area->height};
    if (const FrameId bar = ScrollBar())
        FramePlaceInMargins(bar, 0xC8, &m, nullptr);
}

void CCtlMultilineEdit::OnChildNotify(const FrameNotifyRec* notify) {
    // The child codes 1 to 3 belong to the input method windows and the caps-lock warning, whose
    // notifications have no meaning here.
    if (!notify || notify->childCode != CHILD_SCROLL)
        return;
    switch (notify->notifyId) {
        case 3:
            Scroll(m_lineDown);
            break;
        case 4:
            Scroll(m_lineUp);
            break;
        case 5:
            Scroll(m_pageDown);
            break;
        case 6:
            Scroll(m_pageUp);
            break;
        case CTL_SCROLL_NOTIFY_POSITION:
            ASSERTMSG(0 <= static_cast<int32_t>(notify->value), "0<=(int)msg.notifyData");
            // The bar speaks in line numbers while m_displayed holds character positions. The line
            // is only stored here, because turning it into a position needs the lines that
            // BuildContent lays out.
            m_pendingFirst = std::max(0, static_cast<int32_t>(notify->value));
            Invalidate();
            break;
        default:
            break;
    }
}

// The order matters: the text box comes first, then the lines, then the displayed range and the
// step ranges, and the drawing last. Each message sent to this frame may destroy the control,
// hence the validity test through the local copy before members are used again.
void CCtlMultilineEdit::BuildContent(const FrameBuildContentRec* area) {
    if (!area)
        return;
    const FrameId frame = m_frame;
    const float W = area->width, H = area->height;
    TFArray<wchar> display;
    BuildDisplay(&display, nullptr);
    const bool hint = HintShown();
    // Leaves out the terminator that BuildDisplay puts at the end.
    const uint32_t count = display.Count() - 1;
    // A hint is not the user's text, so caret and selection are held at 0 while it shows.
    const uint32_t p = hint ? 0 : std::min(m_cursor, count);
    const uint32_t s = hint ? 0 : std::min(m_selection, count);
    const float lineHeight = FrameTextStyleLineHeight(m_textStyle);
    // Room at the left for the input method's indicator, wanted only when a language is set.
    const float reserve = m_imeLanguage ? 1.5f * lineHeight : 0.0f;
    RectF box = {std::min(reserve, W), 0, W, H};
    const FrameId bar = ScrollBar();
    if (bar && FrameIsShown(bar)) {
        // Text ends a quarter line before the bar. Both steps clamp to the left edge, so a very
        // narrow control gets an empty box and not a negative width.
        box.x1 = std::max(box.x0, W - FrameMeasureNativeSize(bar, {W, H}).x);
        box.x1 = std::max(box.x0, box.x1 - lineHeight / 4);
    }
    m_textBox = box;
    const float boxHeight = box.y1 - box.y0;
    TFArray<Line> lines;
    float T = 0.0f;
    Lines(display.Ptr(), count, box, &lines, &T);
    const uint32_t n = lines.Count();
    auto top = [&](uint32_t i) { return -lines[i].box.y1; };
    auto bottom = [&](uint32_t i) { return -lines[i].box.y0; };
    auto cnt = [&](uint32_t i) { return lines[i].count; };
    uint32_t u0 = 0, u1 = n;
    // The whole text fits: every step range is the same as the displayed one, so scrolling has no
    // effect.
    if (T <= boxHeight) {
        if (bar) {
            FrameSendMsg(bar, CTL_SCROLL_MSG_SET_PAGE, n, 0);
            // With no lines, n - 1 would wrap, so n counts as at least 1 and the maximum is 0.
            CtlScrollRange range = {0, static_cast<int32_t>(std::max(n, 1u) - 1)};
            FrameSendMsg(bar, CTL_SCROLL_MSG_SET_RANGE, &range, 0);
        }
        m_displayed = m_lineUp = m_lineDown = m_pageUp = m_pageDown = m_caretView = Range{0, count};
        m_pendingFirst = -1;
    } else {
        uint32_t topmost = n - 1;
        for (uint32_t i = n - 1; i-- > 0;) {
            if (top(n - 1) - top(i) < boxHeight)
                topmost = i;
            else
                break;
        }
        const uint32_t maxFirst = std::min(topmost + 1, n - 1);
        const uint32_t P = lines[maxFirst].start;
        if (bar) {
            // One bar position per first line 0..maxFirst: the bar keeps its
            // positions below its maximum less its page, so with a page of
            // one line the maximum is one above the last first line.
            FrameSendMsg(bar, CTL_SCROLL_MSG_SET_PAGE, 1, 0);
            CtlScrollRange range = {0, static_cast<int32_t>(maxFirst) + 1};
            FrameSendMsg(bar, CTL_SCROLL_MSG_SET_RANGE, &range, 0);
        }
        uint32_t min;
        if (m_pendingFirst >= 0) {
            u0 = std::min(static_cast<uint32_t>(m_pendingFirst), n - 1);
            min = lines[u0].start;
            m_pendingFirst = -1;
        } else {
            u0 = 0;
            while (u0 + 1 < n && lines[u0].start + cnt(u0) <= m_displayed.min)
                ++u0;
            min = lines[u0].start;
        }
        min = std::min(min, count);
        // A request beyond the final page is pulled back to it.
        if (min > P) {
            min = P;
            u0 = maxFirst;
        }
        if (bar)
            FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POSITION, u0, 0);
        u1 = u0;
        // Counts whole lines only: lines of height 10 in a box of 35 give three, and the fourth
        // stays hidden.
        while (u1 < n && bottom(u1) - top(u0) <= boxHeight)
            ++u1;
        uint32_t max = min;
        for (uint32_t i = u0; i < u1; ++i)
            max += cnt(i);
        m_displayed = {min, max};
        m_lineUp = u0 == 0 ? m_displayed : Range{min - cnt(u0 - 1) + 1, max - cnt(u1 - 1)};
        m_lineDown = u1 < n ? Range{min + cnt(u0) + 1, max + cnt(u1)} : m_displayed;
        if (u0 == 0) {
            m_pageUp = m_displayed;
        } else {
            Range r = {min + 1, min};
            for (uint32_t i = u0; i-- > 0 && bottom(u0) - bottom(i) <= boxHeight;)
                r.min -= cnt(i);
            m_pageUp = r;
        }
        if (u1 + 1 < n) {
            Range r;
            r.min = max + cnt(u1 + 1) + 1;
            r.max = r.min - 1;
            for (uint32_t i = u1 + 1; i < n && top(i) - top(u1) <= boxHeight; ++i)
                r.max += cnt(i);
            m_pageDown = r;
        } else {
            m_pageDown = m_displayed;
        }
        // A caret at the end of the text lies in no half-open line range, so the last line is the
        // default.
        uint32_t c = n - 1;
        for (uint32_t i = 0; i < n; ++i) {
            if (p >= lines[i].start && p < lines[i].start + cnt(i)) {
                c = i;
                break;
            }
        }
        Range view = {lines[c].start, lines[c].start + cnt(c)};
        for (uint32_t k = 1; k <= c && c + k < n && bottom(c + k) - top(c - k) <= boxHeight; ++k) {
            view.min -= cnt(c - k);
            view.max += cnt(c + k);
        }
        m_caretView = view;
    }
    // The caret's line among the displayed lines.
    uint32_t current = u1 ? u1 - 1 : 0;
    for (uint32_t i = u0; i < u1; ++i) {
        if (p >= lines[i].start && p < lines[i].start + cnt(i)) {
            current = i;
            break;
        }
    }
    float caretX = 0.0f;
    if (n) {
        m_current = {lines[current].start, lines[current].start + cnt(current)};
        m_previous = current > 0 ? Range{m_current.min - cnt(current - 1), m_current.min - 1} : m_current;
        m_next = current + 1 < n ? Range{m_current.max, m_current.max + cnt(current + 1)} : m_current;
        // At the line's start caretX stays 0 and nothing needs measuring.
        if (p > m_current.min)
            caretX = MeasureWidth(display.Ptr() + m_current.min, p - m_current.min);
    } else {
        m_current = m_previous = m_next = Range{};
    }
    m_lineCaretX = caretX;
    ASSERTMSG(m_displayed.min <= display.Count(), "m_displayedChars.min <= displayText.Count()");
    ASSERTMSG(m_displayed.max <= display.Count(), "m_displayedChars.max <= displayText.Count()");
    // Both ends are clamped to the text, so the terminator is not counted among the characters to
    // draw.
    const uint32_t shown = std::min(m_displayed.max, count) - std::min(m_displayed.min, count);
    const float rect[4] = {box.x0, box.y0, box.x1, box.y1};
    FrameSendTextMsg(frame, CTL_EDIT_MSG_DRAW_TEXT, display.Ptr() + std::min(m_displayed.min, count),
                     static_cast<int32_t>(shown), rect, 0, 0, hint ? 1 : 0, nullptr);
    if (!FrameIsValid(frame))
        return;
    if (FrameHasFocus(frame) && n) {
        // Y grows upwards, so the line's distance below the first displayed line is taken away
        // from the box's top.
        const float lineTop = box.y1 - (top(current) - (u0 < n ? top(u0) : 0));
        if (p != s) {
            const uint32_t lo = std::min(p, s), hi = std::max(p, s);
            for (uint32_t i = u0; i < u1; ++i) {
                // Clips the selection to this line. Selecting 8 to 23 over lines at 0, 10 and 20
                // gives 8 to 10, 10 to 20 and 20 to 23, one rectangle each.
                const uint32_t a = std::max(lo, lines[i].start), b = std::min(hi, lines[i].start + cnt(i));
                if (a >= b)
                    continue;
                const float ly = box.y1 - (top(i) - top(u0));
                const float xa = MeasureWidth(display.Ptr() + lines[i].start, a - lines[i].start);
                const float xb = MeasureWidth(display.Ptr() + lines[i].start, b - lines[i].start);
                const float r[4] = {box.x0 + xa, ly - lineHeight, box.x0 + xb, ly};
                // Piece 13 is PIECE_SELECTION; likewise 1 below is PIECE_CARET and 12 is
                // PIECE_INDICATOR.
                FrameSendContentMsg(frame, 13, 0, r, 7);
                if (!FrameIsValid(frame))
                    return;
            }
        }
        const bool caretShown = !ReadOnly() && FrameHasWindowFocus();
        // The blink phase hides the caret half the time, and Holds keeps it from being drawn on a
        // line it does not stand on after scrolling.
        if (caretShown && (m_flags & FLAG_CARET_ON) && m_displayed.Holds(p, count)) {
            const float r[4] = {box.x0 + caretX - 1, lineTop - lineHeight, box.x0 + caretX + 1, lineTop};
            FrameSendContentMsg(frame, 1, 0, r, 7);
            if (!FrameIsValid(frame))
                return;
        }
    }
    if (m_imeLanguage) {
        // A square at the top left of the content area, at least 16 scaled units wide so that
        // small text styles do not shrink it further.
        const float side = std::max(lineHeight, 16.0f * GrFrameGraphics()->FontMgrGetUiScale());
        const float r[4] = {area->content.x0, area->content.y1 - side, area->content.x0 + side, area->content.y1};
        FrameSendContentMsg(frame, 12, 0, r, 9);
        if (!FrameIsValid(frame))
            return;
        const bool caretShownHere = n && m_displayed.Holds(p, count);
        const float lineTopY = n ? box.y1 - (top(current) - top(u0)) : box.y1;
        // The foot of the caret's line, or the bottom of the text box when the caret is scrolled
        // out of view. It must be set before ImePlaceWindows is called.
        m_imeAnchor = caretShownHere ? Vec2{box.x0 + caretX, lineTopY - lineHeight} : Vec2{box.x0 + caretX, box.y0};
        ImePlaceWindows();
    }
    // Character classes and clauses: one rect per displayed line a span touches.
    auto span = [&](uint32_t a, uint32_t b, int32_t piece, float inset) {
        for (uint32_t i = u0; i < u1; ++i) {
            const uint32_t lineStart = lines[i].start, lineEnd = lines[i].start + cnt(i);
            const uint32_t from = std::max(a, lineStart), to = std::min(b, lineEnd);
            if (from >= to)
                continue;
            const float ly = box.y1 - (top(i) - top(u0));
            float x0 = box.x0 + MeasureWidth(display.Ptr() + lineStart, from - lineStart);
            float x1 = box.x0 + MeasureWidth(display.Ptr() + lineStart, to - lineStart);
            // The inset applies at the true ends of the span alone. Where a span wraps, its pieces
            // run to the line's edge, which shows that it continues.
            if (from == a)
                x0 += inset;
            if (to == b)
                x1 -= inset;
            const float r[4] = {x0, ly - lineHeight - 1, x1, ly + 1};
            FrameSendContentMsg(frame, piece, 0, r, 4);
            if (!FrameIsValid(frame))
                return false;
        }
        return true;
    };
    if (!hint) {
        // The class array may be longer or shorter than the text, so the smaller size bounds the
        // walk.
        const uint32_t classes = std::min(m_classes.Count(), Length());
        for (uint32_t i = 0; i < classes;) {
            const uint32_t v = m_classes[i];
            uint32_t j = i + 1;
            // Joins equal neighbours into one span: classes 0, 0, 1, 1, 2 give piece 3 over 2 to 4
            // and piece 4 over 4 to 5, and nothing for the zeros.
            while (j < classes && m_classes[j] == v)
                ++j;
            if (v && !span(i, j, static_cast<int32_t>(v + 2), 0.0f))
                return;
            i = j;
        }
        for (uint32_t i = 0; i + 2 < m_clauses.Count(); i += 3) {
            // An inset of 1 at each end leaves a gap between two clauses that touch.
            if (!span(m_clauses[i], m_clauses[i + 1], static_cast<int32_t>(m_clauses[i + 2] + 5), 1.0f))
                return;
        }
    }
    // Vertical moves leave the flag alone, so passing through a short line does not lose the wider
    // column the caret came from.
    if (m_caretXDirty) {
        m_caretXDirty = 0;
        m_caretX = caretX;
    }
}

// Moves m_cursor and leaves m_selection to the caller. It lays out just the displayed characters
// again, so found positions count from min and min has to be added back.
int32_t CCtlMultilineEdit::HitTest(Vec2 point) {
    TFArray<wchar> display;
    BuildDisplay(&display, nullptr);
    const uint32_t count = display.Count() - 1;
    const uint32_t min = std::min(m_displayed.min, count), max = std::min(m_displayed.max, count);
    TFArray<Line> lines;
    float T = 0.0f;
    Lines(display.Ptr() + min, max - min, m_textBox, &lines, &T);
    const float y = point.y - m_textBox.y1;  // from the box's top, y up
    const Line* hit = nullptr;
    for (const Line& line : lines) {
        // Lines come from top to bottom, so the first whose lower edge is below the point is the
        // hit. A point above the text takes the first line; one below the last line finds none and
        // leaves the caret where it was.
        if (line.box.y0 < y) {
            hit = &line;
            break;
        }
    }
    m_caretXDirty = 1;
    if (!hit)
        return 1;
    const float x = point.x - m_textBox.x0;
    uint32_t fit = 0;
    FrameTextParams params = {};
    params.mask = FRAME_TEXT_OUT_CHARS;
    params.chars = &fit;
    const wchar* start = display.Ptr() + min + hit->start;
    FrameMeasureText(m_frame, start, hit->count, {0, 0, std::max(0.0f, x), hit->box.y1 - hit->box.y0},
                     FRAME_TEXT_SINGLE_LINE, m_textStyle, 0, &params);
    uint32_t c = std::min(fit, hit->count);
    // fit counts the characters wholly left of the point; this picks the nearer edge of the next
    // one. With edges at 20 and 30, x = 26 is 6 from the left and 4 from the right, so the caret
    // goes after it; at 25 the tie stays before it.
    if (min + hit->start + c < count && c < hit->count) {
        const float wc = MeasureWidth(start, c), wn = MeasureWidth(start, c + 1);
        if (x - wc > wn - x)
            ++c;
    }
    m_cursor = HintShown() ? 0 : DisplayToText(min + hit->start + c);
    return 1;
}

// Finds the character in the neighbouring line that lies at m_caretX. The line ranges date from
// the last build, so they are clamped to the current display text first.
void CCtlMultilineEdit::MoveVertically(bool down, bool shift) {
    const Range line = down ? m_next : m_previous;
    TFArray<wchar> display;
    BuildDisplay(&display, nullptr);
    const uint32_t count = display.Count() - 1;
    const uint32_t start = std::min(line.min, count);
    const uint32_t length = std::min(line.max, count) - start;
    uint32_t fit = 0;
    FrameTextParams params = {};
    params.mask = FRAME_TEXT_OUT_CHARS;
    params.chars = &fit;
    // An empty line is not measured; fit stays 0 and the caret lands on its start.
    if (length)
        FrameMeasureText(m_frame, display.Ptr() + start, length, {0, 0, m_caretX, LAYOUT_HEIGHT},
                         FRAME_TEXT_SINGLE_LINE, m_textStyle, 0, &params);
    uint32_t target = start + std::min(fit, length);
    // A line that ends in its line feed or wrap space keeps the caret before it.
    if (length && target == start + length && start + length < count)
        target = start + length - 1;
    m_cursor = std::min(target, count);
    if (!shift)
        m_selection = m_cursor;
    // Scrolls by one line if that reveals the caret, and otherwise jumps to the view built around
    // the caret's line.
    if (!m_displayed.Holds(m_cursor, Length())) {
        const Range& step = down ? m_lineDown : m_lineUp;
        m_displayed = step.Holds(m_cursor, Length()) ? step : m_caretView;
    }
}

// Run after the base class has handled a key. Text typed past the bottom usually needs one line
// more, so m_lineDown is tried before the larger jump to m_caretView.
void CCtlMultilineEdit::FollowCaret() {
    if (!m_displayed.Holds(m_cursor, Length()))
        m_displayed = m_lineDown.Holds(m_cursor, Length()) ? m_lineDown : m_caretView;
    else
        m_caretXDirty = 1;
}

void CCtlMultilineEdit::OnKeyDown(const FrameKeyMsg* key) {
    if (!key)
        return;
    const bool ctrl = (key->modifiers & KEY_MODIFIER_CTRL) != 0;
    const bool shift = (key->modifiers & KEY_MODIFIER_SHIFT) != 0;
    const FrameId frame = m_frame;
    switch (key->key) {
        case 20:
        case 105:
            TypeChar(10);
            // Typing may already have destroyed the control, and Notify reads m_frame, so the
            // local copy is tested first.
            if (FrameIsValid(frame))
                Notify(CTL_EDIT_NOTIFY_ENTER);
            return;
        case 23:
        case 24:
            // Going to the line's end sets the remembered column to the full box width, so later
            // vertical moves aim for the ends of lines; going to the start sets it to 0.
            m_caretX = key->key == 23 ? m_textBox.x1 - m_textBox.x0 : 0.0f;
            if (ctrl) {
                CCtlEdit::OnKeyDown(key);
                return;
            }
            // A line ending in a line feed (10) puts the caret before it: for "abc" and its line
            // feed at 10 to 14, m_text[13] is 10 and the caret goes to 13, as 14 would be the next
            // line. The length test comes first so that a stale range cannot index past the text.
            m_cursor = key->key == 23 ? (m_current.max > m_current.min && m_current.max <= Length() &&
                                                 m_current.max > 0 && m_text[m_current.max - 1] == 10
                                             ? m_current.max - 1
                                             : m_current.max)
                                      : m_current.min;
            m_cursor = std::min(m_cursor, Length());
            if (!shift)
                m_selection = m_cursor;
            break;
        case 26:
            // The range's minimum can lie past the end of the text, so the caret is held to its
            // length.
            m_cursor = std::min(m_pageDown.min, Length());
            m_displayed = m_pageDown;
            if (!shift)
                m_selection = m_cursor;
            break;
        case 27:
            if (m_cursor == 0)
                return;
            m_cursor = std::min(m_pageUp.min, Length());
            m_displayed = m_pageUp;
            if (!shift)
                m_selection = m_cursor;
            break;
        case 28:
        case 31: {
            const bool down = key->key == 28;
            // At the very start there is nowhere to go, and the parent gets no notification
            // either.
            if (!down && m_cursor == 0 && m_current.min == 0)
                return;
            MoveVertically(down, shift);
            Invalidate();
            if (ImeFollows())
                ImePassSelection();
            // Comes last because the parent may destroy the control in response; no member is used
            // afterwards.
            Notify(down ? CTL_EDIT_NOTIFY_DOWN : CTL_EDIT_NOTIFY_UP);
            return;
        }
        default:
            CCtlEdit::OnKeyDown(key);
            if (FrameIsValid(frame))
                FollowCaret();
            return;
    }
    // Reached by the cases that break, which moved the caret without going through the base class
    // and so must ask for the redraw and update the input method themselves.
    Invalidate();
    if (ImeFollows())
        ImePassSelection();
}

}  // namespace

// The class is local to this source, so other sources create it through this function. The object
// is constructed in place in MemAlloc memory, so it has to be ended by its destructor and the
// matching release, not by a plain delete.
CCtlEdit* NewMultilineEdit(FrameId frameId, uint32_t styles) {
    void* memory =
        MemAlloc(MEM_ARENA_DEFAULT, sizeof(CCtlMultilineEdit), 0, 0, __FILE__, __LINE__, MEM_CATEGORY_UI, 0);
    return ::new (memory) CCtlMultilineEdit(frameId, styles);
}

}  // namespace CtlEditInt
