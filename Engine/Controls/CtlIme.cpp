/*
 * Runs two input method windows: a candidate list made of child controls and a reading window that
 * draws its own text. Update messages fill both; each keeps what it needs in a slot record and
 * then asks for a new size. In the candidate window, clicks and scrolling go back to the input
 * method as commands or page keys, and the next update brings the result. CTL_IME_MSG_SETTINGS has
 * two uses: the candidate window sends it to itself to collect its settings, while the reading
 * window receives its text drawing through it.
 */
#include "Engine/Controls/CtlIme.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Input/ImeInput.h"
#include "Engine/Input/InputApi.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// Sizes the string array of the reading record and also caps the count an update may set, so loops
// up to that count stay inside the array.
constexpr uint32_t READING_STRINGS = 20;
constexpr uint32_t ROW_STYLES = 0x230;
constexpr uint32_t PAGE_TEXT_STYLES = 0x400;
constexpr uint32_t SHADE = 0x80000000u;  // black at half opacity
// Wide enough that the width given does not limit a single line while it is measured.
constexpr float MEASURE_WIDTH = 100000.0f;

// Rows draw their numbers centred in the label column.
int32_t RowProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // Names the procedure this one is built on; whatever it does not handle reaches that one
    // through FrameDefProc.
    if (hdr.msgId == FRAME_MSG_CLASS_INFO) {
        *p1.As<FrameClassInfo>()->baseProc = CtlTextSelectableProc;
        return 0;
    }
    if (hdr.msgId == CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER && p1) {
        // The incoming record is const, so the centring flag goes into a copy, which lives until
        // the call below has returned.
        FrameTextDrawRec rec = *p1.As<const FrameTextDrawRec>();
        rec.layoutFlags |= FRAME_TEXT_CENTER;
        return FrameDefProc(hdr, &rec, p2);
    }
    return FrameDefProc(hdr, p1, p2);
}

// The label is a template argument, so each label yields a procedure of its own and the button
// needs no record to remember its text.
template <const wchar* LABEL>
int32_t PageButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CLASS_INFO) {
        *p1.As<FrameClassInfo>()->baseProc = CtlBtnDefaultLookProc;
        return 0;
    }
    // The base runs first, so the button is set up before it gets its label; the validity check
    // covers a frame that went away during that call.
    const int32_t result = FrameDefProc(hdr, p1, p2);
    if (hdr.msgId == FRAME_MSG_CREATED && FrameIsValid(hdr.frameId))
        CtlSetMsg77(hdr.frameId, LABEL);
    return result;
}

constexpr wchar NEXT_LABEL[] = u">";
constexpr wchar PREV_LABEL[] = u"<";

// What the last accepted update left behind. Notifications, measuring and layout arrive between
// updates and work from these values.
struct CandRecord {
    FrameId frame = 0;
    uint32_t pageStart = 0;
    // A child code, not a candidate index; -1 when no row is highlighted.
    int32_t highlighted = -1;
    uint32_t vertical = 0;
};

// Fills in defaults, then sends the settings message to the frame itself so that a handler may
// overwrite them. Nothing is cached: each update, measurement and layout asks again, so changed
// widths and spacings take effect the next time one of them runs.
CtlImeCandSettings Settings(FrameId frame) {
    CtlImeCandSettings s = {PageButtonProc<NEXT_LABEL>, PageButtonProc<PREV_LABEL>, RowProc, CtlScrollLookProc,
                            CtlTextProc, 2, 0, 6, 16, 60, 24};
    FrameSendMsg(frame, CTL_IME_MSG_SETTINGS, 0, &s);
    return s;
}

// The child procedures are taken from the settings only here, so a later change to them does not
// reach children that already exist.
void CreateChildren(FrameId frame) {
    const CtlImeCandSettings s = Settings(frame);
    FrameCreate(frame, 0, CTL_IME_CAND_CHILD_NEXT, s.nextProc, 0);
    FrameCreate(frame, 0, CTL_IME_CAND_CHILD_PREV, s.prevProc, 0);
    for (int32_t code = CTL_IME_CAND_CHILD_FIRST; code < CTL_IME_CAND_CHILD_TERM; ++code)
        FrameCreate(frame, ROW_STYLES, code, s.rowProc, 0);
    FrameCreate(frame, 0, CTL_IME_CAND_CHILD_SCROLL, s.scrollProc, 0);
    FrameCreate(frame, PAGE_TEXT_STYLES, CTL_IME_CAND_CHILD_PAGE_TEXT, s.pageTextProc, 0);
}

// Accepts a missing child and sends nothing when the child is already in the wanted state.
void Show(FrameId child, bool show) {
    if (child && FrameIsShown(child) != show)
        FrameShow(child, show);
}

// Brings all children in line with one candidate message: rows first, then the paging controls,
// then the highlight. The record is written last because the highlight and direction steps compare
// against its old values.
void Update(CandRecord* rec, const FrameImeCandidateMsg* c) {
    if (!c)
        return;
    // The list comes from the system's input method: a page of more rows
    // than the window has is refused, not fatal.
    const uint32_t rows = CTL_IME_CAND_CHILD_TERM - CTL_IME_CAND_CHILD_FIRST;
    // Both counts are checked before anything is touched, so a refused message leaves the previous
    // page on screen. Later steps rely on this bound when they turn a place on the page into a
    // child code.
    if (c->stringCount > rows || c->pageSize > rows) {
        LogPrintf(LOG_ERROR,
                  "CtlImeCand: a candidate page of %u rows (%u on this page) exceeds the %u rows shown; ignored",
                  c->pageSize, c->stringCount, rows);
        return;
    }
    const FrameId frame = rec->frame;
    // With a negative selection the rows cannot be selected, the buttons and the scroll bar are
    // hidden, and the page text counts pages instead of candidates.
    const bool selected = c->selected >= 0;
    // The page's strings, each zero-terminated inside the string bytes.
    const wchar* next = c->strings;
    // The size is in bytes and a unit takes two, so an odd last byte is left out.
    const wchar* const end = next ? next + c->stringBytes / 2 : nullptr;
    // Collecting the settings runs message handlers, hence the validity check before any child is
    // looked up.
    const CtlImeCandSettings settings = Settings(frame);
    if (!FrameIsValid(frame))
        return;
    const float labelWidth = c->vertical ? settings.rowLabelWidthVertical : settings.rowLabelWidthHorizontal;
    for (int32_t code = CTL_IME_CAND_CHILD_FIRST; code < CTL_IME_CAND_CHILD_TERM; ++code) {
        const FrameId row = FrameGetChild(frame, code);
        if (!row)
            continue;
        const uint32_t index = static_cast<uint32_t>(code - CTL_IME_CAND_CHILD_FIRST);
        // The page size decides how many rows are visible, the string count how many are enabled.
        // With a page size of 9 and 4 strings, rows 0 to 3 hold text and rows 4 to 8 stay visible
        // but empty and disabled, so a short last page keeps its number of rows.
        const bool shown = index < c->pageSize;
        Show(row, shown);
        if (!shown)
            continue;
        const bool enabled = index < c->stringCount;
        FrameEnable(row, enabled);
        FrameSendMsg(row, CTL_TEXT_SELECTABLE_MSG_SET_SELECTABLE, selected ? 1 : 0, 0);
        // The tenth label is shown as 0: with a first label of 1, the row at index 9 has label 10
        // and displays 0.
        const uint32_t label = c->firstLabel + index;
        CtlTextSelectableSetNumber(row, label == 10 ? 0 : static_cast<int32_t>(label), labelWidth);
        // The search stops at the end of the buffer, and a string counts only if its terminator
        // lies before that end. If one lacks it, the row is cleared and the position does not
        // advance, so the rows after it come out empty too.
        const uint32_t length = next ? Ctl::StrLenMax(next, static_cast<uint32_t>(end - next)) : 0;
        if (enabled && next && next + length < end) {
            FrameSendMsg(row, CTL_TEXT_SELECTABLE_MSG_SET_RAW_TEXT, next, 0);
            next += length + 1;
        } else {
            FrameSendMsg(row, CTL_TEXT_SELECTABLE_MSG_SET_RAW_TEXT, 0, 0);
        }
    }
    const FrameId nextButton = FrameGetChild(frame, CTL_IME_CAND_CHILD_NEXT);
    const FrameId prevButton = FrameGetChild(frame, CTL_IME_CAND_CHILD_PREV);
    const FrameId bar = FrameGetChild(frame, CTL_IME_CAND_CHILD_SCROLL);
    const FrameId pageText = FrameGetChild(frame, CTL_IME_CAND_CHILD_PAGE_TEXT);
    // A horizontal list pages with the two buttons, a vertical one with the scroll bar; without a
    // selection neither is shown.
    const bool buttons = selected && !c->vertical;
    Show(nextButton, buttons);
    Show(prevButton, buttons);
    if (buttons) {
        // For 20 candidates in pages of 9, the page starting at 9 gives 9 + 9 = 18, below 20, so
        // next is enabled; the last page gives 18 + 2 = 20 and disables it.
        FrameEnable(nextButton, c->pageStart + c->stringCount < c->total);
        FrameEnable(prevButton, c->pageStart > 0);
    }
    const bool scroll = selected && c->vertical;
    Show(bar, scroll);
    if (scroll && bar) {
        // Positions are candidate indices, so the range ends at total - 1. The test for 0 keeps
        // the unsigned subtraction from wrapping.
        CtlScrollRange range = {0, static_cast<int32_t>(c->total ? c->total - 1 : 0)};
        FrameSendMsg(bar, CTL_SCROLL_MSG_SET_RANGE, &range, 0);
        FrameSendMsg(bar, CTL_SCROLL_MSG_SET_PAGE, c->pageSize, 0);
        FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POSITION, c->pageStart, 0);
    }
    Show(pageText, !c->vertical);
    if (!c->vertical && pageText) {
        wchar text[31];
        CtlImeCandPageText(*c, text, 31);
        CtlTextSetRawText(pageText, text);
    }
    int32_t highlighted = -1;
    // The selection counts from the start of the whole list and may lie outside this page, which
    // leaves no highlight. Selection 12 on a page starting at 9 with 9 strings lands on the first
    // row's code plus 3.
    if (selected && static_cast<uint32_t>(c->selected) >= c->pageStart &&
        static_cast<uint32_t>(c->selected) < c->pageStart + c->stringCount)
        highlighted = CTL_IME_CAND_CHILD_FIRST + c->selected - static_cast<int32_t>(c->pageStart);
    // The old row is deselected before the new one is selected. A highlight that stays on the same
    // row sends neither message, even if the row's text has changed.
    if (highlighted != rec->highlighted) {
        if (rec->highlighted >= 0)
            if (const FrameId old = FrameGetChild(frame, rec->highlighted); old && CtlGetMsg75(old))
                FrameSendMsg(old, CTL_TEXT_SELECTABLE_MSG_DESELECT, 0, 0);
        if (highlighted >= 0)
            if (const FrameId row = FrameGetChild(frame, highlighted); row && CtlTextSelectableIsSelectable(row))
                FrameSendMsg(row, CTL_TEXT_SELECTABLE_MSG_SELECT, 0, 0);
        rec->highlighted = highlighted;
    }
    // A change of direction moves every row, so it asks for a new layout; this has to be tested
    // before the record takes the new value.
    if ((c->vertical != 0) != (rec->vertical != 0))
        FrameInvalidateLayout(frame);
    rec->pageStart = c->pageStart;
    rec->vertical = c->vertical;
    FrameInvalidateNativeSize(frame);
}

// Turns what the children report into requests to the input method. The record is not changed
// here: its page start moves only when the next update arrives.
void Notify(CandRecord* rec, const FrameNotifyRec* n) {
    const FrameId frame = rec->frame;
    if (n->childCode >= CTL_IME_CAND_CHILD_FIRST && n->childCode < CTL_IME_CAND_CHILD_TERM) {
        if (n->notifyId == CTL_TEXT_SELECTABLE_NOTIFY_CLICKED) {
            // The command takes an index into the whole list, so the page start is added to the
            // row's place. With a page start of 9, child code 5 gives 9 + 5 - 2 = 12. The choice
            // is sent before the list is closed.
            ImeCommand(IME_COMMAND_SELECT_CANDIDATE, rec->pageStart + static_cast<uint32_t>(n->childCode) - 2, 0);
            ImeCommand(IME_COMMAND_CLOSE_CANDIDATES, 0, 0);
        }
        return;
    }
    if (n->childCode == CTL_IME_CAND_CHILD_SCROLL) {
        const FrameId bar = n->childId;
        uint32_t page = 0;
        FrameSendMsg(bar, CTL_SCROLL_MSG_GET_PAGE, 0, &page);
        // Signed values let a step back from the start go below zero instead of wrapping.
        const int32_t start = static_cast<int32_t>(rec->pageStart), g = static_cast<int32_t>(page);
        int32_t position;
        switch (n->notifyId) {
            case 3:
                position = start + 1;
                break;
            case 4:
                position = start - 1;
                break;
            case 5:
                // A page step keeps one candidate in common with the old page: from 20 with a page
                // of 9 it goes to 28, and in the other direction to 12.
                position = start + g - 1;
                break;
            case 6:
                position = start - g + 1;
                break;
            case 7:
                position = static_cast<int32_t>(n->value);
                break;
            default:
                return;
        }
        // The position is set on the bar and then read back, so the input method is sent the value
        // the bar really holds, not the one asked for.
        FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POSITION, position, 0);
        uint32_t now = 0;
        FrameSendMsg(bar, CTL_SCROLL_MSG_GET_POSITION, 0, &now);
        ImeCommand(IME_COMMAND_SELECT_CANDIDATE_PAGE, now, 0);
        return;
    }
    // The page buttons turn the input method's own page through the keyboard.
    if (n->notifyId == CTL_BTN_NOTIFY_CLICKED && n->childCode == CTL_IME_CAND_CHILD_NEXT)
        InputSendPageDown();
    else if (n->notifyId == CTL_BTN_NOTIFY_CLICKED && n->childCode == CTL_IME_CAND_CHILD_PREV)
        InputSendPageUp();
    (void)frame;
}

// The page text, the next and previous buttons and the scroll bar, with
// their spacings, in layout order.
struct Side {
    int32_t code;
    // The gap on the left of this child, between it and whatever is placed next.
    float spacing;
};

// Gives measuring and layout the same order and gaps, so the width asked for matches the width
// used. The order runs from the right edge inwards: the page text is outermost and the scroll bar
// is nearest the rows.
void SideParts(const CtlImeCandSettings& s, Side out[4]) {
    out[0] = {CTL_IME_CAND_CHILD_PAGE_TEXT, s.spacingPageText};
    out[1] = {CTL_IME_CAND_CHILD_NEXT, 0.0f};
    out[2] = {CTL_IME_CAND_CHILD_PREV, s.spacingPrev};
    out[3] = {CTL_IME_CAND_CHILD_SCROLL, s.spacingScroll};
}

// Adds up the visible rows along the list's direction and takes their maximum across it, then adds
// the side parts. These add only width; the height comes from the rows alone.
Vec2 CandNativeSize(const CandRecord* rec, Vec2 available) {
    const FrameId frame = rec->frame;
    const CtlImeCandSettings s = Settings(frame);
    Vec2 size = {rec->vertical ? s.minWidthVertical : 0.0f, 0.0f};
    for (int32_t code = CTL_IME_CAND_CHILD_FIRST; code < CTL_IME_CAND_CHILD_TERM; ++code) {
        const FrameId row = FrameGetChild(frame, code);
        if (!row || !FrameIsShown(row))
            continue;
        const Vec2 r = FrameMeasureNativeSize(row, {available.x, 0});
        if (rec->vertical) {
            size.x = std::max(size.x, r.x);
            size.y += r.y;
        } else {
            size.x += r.x;
            size.y = std::max(size.y, r.y);
        }
    }
    Side sides[4];
    SideParts(s, sides);
    for (const Side& side : sides) {
        const FrameId child = FrameGetChild(frame, side.code);
        if (!child || !FrameIsShown(child))
            continue;
        // Each side part is measured with the width still free, held at zero once the parts before
        // it have used everything up.
        size.x += side.spacing + FrameMeasureNativeSize(child, {std::max(0.0f, available.x - size.x), 0}).x;
    }
    return size;
}

// Places the side parts first, from the right edge inwards and at full height, then gives the rows
// what is left. With a width of 200, a part 40 wide with a gap of 6 is placed at x = 160 and
// leaves 154.
void CandLayout(const CandRecord* rec, float w, float h) {
    const FrameId frame = rec->frame;
    const CtlImeCandSettings s = Settings(frame);
    Side sides[4];
    SideParts(s, sides);
    float remaining = w;
    for (const Side& side : sides) {
        const FrameId child = FrameGetChild(frame, side.code);
        if (!child || !FrameIsShown(child))
            continue;
        const float cw = FrameMeasureNativeSize(child, {remaining, h}).x;
        FrameSetPlacement(child, {remaining - cw, 0}, {cw, h});
        remaining = std::max(0.0f, remaining - cw - side.spacing);
    }
    float x = 0, y = h;
    for (int32_t code = CTL_IME_CAND_CHILD_FIRST; code < CTL_IME_CAND_CHILD_TERM; ++code) {
        const FrameId row = FrameGetChild(frame, code);
        if (!row || !FrameIsShown(row))
            continue;
        const Vec2 r = FrameMeasureNativeSize(row, {remaining, 0});
        if (rec->vertical) {
            // The y axis points up, so stacking starts at the full height and moves down, which
            // puts the first row on top.
            y -= r.y;
            FrameSetPlacement(row, {0, y}, {remaining, r.y});
        } else {
            // A row is cut to the space left and may shrink to zero width, so rows do not run into
            // the side parts.
            const float rw = std::min(r.x, std::max(0.0f, remaining - x));
            FrameSetPlacement(row, {x, 0}, {rw, h});
            x += rw;
        }
    }
}

//============================================================================
// Reading window
//============================================================================

struct ReadingRecord {
    uint32_t horizontal = 0;
    uint32_t count = 0;
    uint32_t selected = 0;
    // Each string keeps its terminating zero in the array, so a count of 1 means empty and the
    // text length is the count less one.
    TFArray<wchar> strings[READING_STRINGS];
    int32_t style = -1;
};

// An empty string measures 0 by 0 without a call to the text system.
Vec2 MeasureString(FrameId frame, const ReadingRecord* rec, uint32_t i, float lineHeight) {
    const TFArray<wchar>& s = rec->strings[i];
    if (s.Count() <= 1)
        return {0, 0};
    return FrameMeasureText(frame, s.Ptr(), s.Count() - 1, {0, 0, MEASURE_WIDTH, lineHeight}, FRAME_TEXT_SINGLE_LINE,
                            rec->style, 0, nullptr);
}

// Must agree with the margins and gaps that ReadingContent consumes: 3 at each side, 2 above and
// below, and between strings 3 across or 2 down. Three horizontal strings 10 wide need 30 + 6 + 6
// = 42.
Vec2 ReadingNativeSize(FrameId frame, const ReadingRecord* rec) {
    const float lh = FrameTextStyleLineHeight(rec->style);
    float w = 0, h = 0;
    const float n = static_cast<float>(rec->count);
    if (rec->horizontal) {
        for (uint32_t i = 0; i < rec->count; ++i) {
            const Vec2 s = MeasureString(frame, rec, i, lh);
            w += s.x;
            h = std::max(h, s.y);
        }
        // Without this test an empty reading would subtract a gap and give -3.
        w += rec->count ? 3.0f * (n - 1) : 0.0f;
        h = std::max(lh, h);
    } else {
        for (uint32_t i = 0; i < rec->count; ++i) {
            const Vec2 s = MeasureString(frame, rec, i, lh);
            w = std::max(w, s.x);
            h += s.y;
        }
        w = std::max(lh, w);
        // A vertical window keeps room for at least four lines and the three gaps between them.
        // Two strings 12 high at a line height of 12 give 24 + 24 + 6 = 54; five give 60 + 8 = 68.
        h += rec->count < 4 ? (4.0f - n) * lh + 6.0f : 2.0f * (n - 1);
    }
    return {w + 6, h + 4};
}

// Works through the strings while shrinking one rectangle: each string is measured in what
// remains, sent for drawing, and its size plus the gap is then taken off the left or the top.
void ReadingContent(FrameId frame, const ReadingRecord* rec, const FrameBuildContentRec* area) {
    RectF m = area->content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT, &m, 3);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_TOP, &m, 2);
    for (uint32_t i = 0; i < rec->count; ++i) {
        const TFArray<wchar>& s = rec->strings[i];
        const uint32_t flags = rec->horizontal ? FRAME_TEXT_SINGLE_LINE | FRAME_TEXT_VCENTER : FRAME_TEXT_SINGLE_LINE;
        RectF bounds = {0, 0, 0, 0};
        FrameTextParams params = {};
        // Asks the measurement to report where the text falls as well as its size; that rectangle
        // is what the text message carries.
        params.mask = FRAME_TEXT_OUT_BOUNDS;
        params.bounds = &bounds;
        const Vec2 size = s.Count() > 1 ? FrameMeasureText(frame, s.Ptr(), s.Count() - 1, m, flags, rec->style, 0,
                                                           &params)
                                        : Vec2{0, 0};
        // The highlight spans the full remaining width at the height of this string, and is sent
        // ahead of the text. Horizontal readings have none.
        if (!rec->horizontal && i == rec->selected) {
            const float row[4] = {m.x0, m.y1 - size.y, m.x1, m.y1};
            FrameSendContentMsg(frame, 1, 0, row, 4);
        }
        if (s.Count() > 1) {
            const float rect[4] = {bounds.x0, bounds.y0, bounds.x1, bounds.y1};
            // Comes back to CtlImeReadingProc as a message, where the text is added with the
            // record's style.
            FrameSendTextMsg(frame, CTL_IME_MSG_SETTINGS, s.Ptr(), -1, rect, flags, 0, 0, nullptr);
        }
        // Either message above may have ended the frame, and the record is freed with it, so this
        // test has to come before the record is read again.
        if (!FrameIsValid(frame))
            return;
        if (rec->horizontal)
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, size.x + 3);
        else
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, size.y + 2);
    }
}

}  // namespace

// With a selection the text is candidate number over total; without one it is page over page
// count, rounded up. A page start of 18 with 9 a page and 20 in total gives 18 / 9 + 1 = 3 and (20
// + 8) / 9 = 3, so "3/3".
void CtlImeCandPageText(const FrameImeCandidateMsg& c, wchar* out, uint32_t capacity) {
    // Two numbers of at most ten digits, a slash and the terminator take 22 characters.
    char text[32];
    if (c.selected >= 0)
        snprintf(text, sizeof(text), "%u/%u", static_cast<uint32_t>(c.selected) + 1, c.total);
    else if (c.pageSize == 0)
        snprintf(text, sizeof(text), "0/0");  // no pages to count
    else
        snprintf(text, sizeof(text), "%u/%u", c.pageStart / c.pageSize + 1, (c.total + c.pageSize - 1) / c.pageSize);
    // Widening unit by unit works because the text holds only digits and a slash. A small capacity
    // cuts the text but still ends it with a zero; a capacity of 0 writes nothing.
    uint32_t i = 0;
    for (; text[i] && i + 1 < capacity; ++i)
        out[i] = static_cast<wchar>(text[i]);
    if (capacity)
        out[i] = 0;
}

int32_t CtlImeCandProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    CandRecord* rec = hdr.param ? static_cast<CandRecord*>(*hdr.param) : nullptr;
    const FrameId frame = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATED: {
            // The record comes before the children, so that messages they cause while being
            // created find it in the slot.
            rec = Ctl::NewSlotRecord<CandRecord>(hdr);
            rec->frame = frame;
            CreateChildren(frame);
            break;
        }
        case FRAME_MSG_DESTROY:
            if (rec)
                Ctl::FreeSlotRecord(hdr, rec);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* area = p1.As<const FrameBuildContentRec>())
                Ctl::AddColorQuad(frame, area->content, SHADE, 0);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (rec && p1)
                Notify(rec, p1.As<const FrameNotifyRec>());
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* layout = p1.As<const FrameLayoutRec>(); rec && layout)
                CandLayout(rec, layout->width, layout->height);
            break;
        case FRAME_MSG_NATIVE_SIZE:
            if (!rec)
                break;
            return Ctl::AnswerNativeSize(hdr, p1, p2, [&](const FrameNativeSizeRec& query) {
                return CandNativeSize(rec, {query.availableWidth, query.availableHeight});
            });
        case CTL_IME_MSG_UPDATE:
            if (rec)
                Update(rec, p1.As<const FrameImeCandidateMsg>());
            break;
        default:
            break;
    }
    // Handling a message can end the frame, for example when a chosen candidate closes the list; a
    // frame that is gone must not reach the default procedure.
    if (!FrameIsValid(frame))
        return 0;
    return FrameDefProc(hdr, p1, p2);
}

int32_t CtlImeReadingProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    ReadingRecord* rec = hdr.param ? static_cast<ReadingRecord*>(*hdr.param) : nullptr;
    const FrameId frame = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            rec = Ctl::NewSlotRecord<ReadingRecord>(hdr);
            // Gives every string its terminator from the start, the state that measuring and
            // drawing count on.
            for (TFArray<wchar>& s : rec->strings) {
                s.SetGrowStep(128);
                s.Add(0);
            }
            break;
        }
        case FRAME_MSG_DESTROY:
            if (rec)
                Ctl::FreeSlotRecord(hdr, rec);
            break;
        case FRAME_MSG_CONTENT_PIECE: {
            const FrameContentPieceRec* piece = p1.As<const FrameContentPieceRec>();
            if (piece && (piece->piece == 0 || piece->piece == 1))
                Ctl::AddColorQuad(frame, {piece->x0, piece->y0, piece->x1, piece->y1},
                                  piece->piece == 0 ? SHADE : 0xC8C83232u, static_cast<uint32_t>(piece->layer));
            break;
        }
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* area = p1.As<const FrameBuildContentRec>(); rec && area)
                ReadingContent(frame, rec, area);
            break;
        case FRAME_MSG_NATIVE_SIZE:
            if (!rec)
                break;
            return Ctl::AnswerNativeSize(hdr, p1, p2, [&](const FrameNativeSizeRec&) {
                return ReadingNativeSize(frame, rec);
            });
        case CTL_IME_MSG_UPDATE: {
            const FrameImeReadingMsg* reading = p1.As<const FrameImeReadingMsg>();
            if (!rec || !reading)
                break;
            // One character a word, its UTF-16 unit in the low half: each
            // is a string of its own.
            rec->horizontal = reading->horizontal;
            // A character takes four bytes, so the byte size limits the count as well: a count of
            // 5 with 12 bytes yields 3 strings. A null pointer yields none.
            rec->count = reading->chars ? std::min({reading->count, reading->bytes / 4, READING_STRINGS}) : 0;
            // A negative start turns into a large unsigned value that equals no string index, so
            // no row is highlighted.
            rec->selected = static_cast<uint32_t>(reading->highlightStart);
            // All 20 strings are reset, not just those in use, so nothing of a longer earlier
            // reading stays behind.
            for (uint32_t i = 0; i < READING_STRINGS; ++i) {
                rec->strings[i].SetCount(0);
                if (i < rec->count)
                    rec->strings[i].Add(static_cast<wchar>(reading->chars[i] & 0xFFFF));
                rec->strings[i].Add(0);
            }
            FrameInvalidateContent(frame);
            FrameInvalidateNativeSize(frame);
            break;
        }
        case CTL_IME_MSG_SETTINGS: {
            // Here the message carries a text record sent by ReadingContent, not the candidate
            // window's settings.
            const FrameTextDrawRec* draw = p1.As<const FrameTextDrawRec>();
            if (rec && draw && draw->text)
                Ctl::AddText(frame, draw->text, draw->charCount, {draw->x0, draw->y0, draw->x1, draw->y1},
                             draw->layoutFlags, rec->style, draw->styleFlags, 0, 6, nullptr);
            break;
        }
        default:
            break;
    }
    // Building content sends messages that can end the frame, so it is checked again before the
    // default procedure runs.
    if (!FrameIsValid(frame))
        return 0;
    return FrameDefProc(hdr, p1, p2);
}
