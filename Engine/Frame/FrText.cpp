/*
 * Breaks text into lines over a font, aligns them in a y-up rect and turns them into models in a
 * frame's content. Drawing and measuring look up a style, acquire its font from the installed
 * manager, run FrameTextLayout and release the font. Layout works in two shared buffers, so it
 * must not be re-entered, and the lines of a single-line text that held newlines stay readable
 * only until the next such layout. Separately, pending decodes sit in a list keyed by frame and
 * user value, and each answer reaches its frame as FRAME_MSG_TEXT.
 */
#include "Engine/Frame/FrText.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrTextFont.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Text/TextDecode.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Must stay in ascending order: InTable searches it by halving, so an entry out of place could be
// missed.
const wchar NO_LINE_START[] = {
    0x0021, 0x0022, 0x0025, 0x0027, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D, 0x00B0, 0x00B7,
    0x2013, 0x2014, 0x2019, 0x201D, 0x2022, 0x2025, 0x2026, 0x2027, 0x2032, 0x2033, 0x3001, 0x3002, 0x3009, 0x300B,
    0x300D, 0x300F, 0x3011, 0x3015, 0x301E, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087,
    0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30FB, 0x30FC, 0xFF01,
    0xFF05, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF64, 0xFF70, 0xFF9E, 0xFF9F,
    0xFFE0,
};
static_assert(sizeof(NO_LINE_START) / sizeof(NO_LINE_START[0]) == 71);

// Ascending too. U+2019 stands in both tables, so BreakAllowed refuses a break on either side of
// it.
const wchar NO_LINE_END[] = {
    0x0024, 0x0028, 0x005B, 0x005C, 0x007B, 0x00A3, 0x00A5, 0x2018, 0x2019, 0x201C, 0x2035, 0x3008, 0x300A,
    0x300C, 0x300E, 0x3010, 0x3014, 0x301D, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFFE1, 0xFFE5, 0xFFE6,
};
static_assert(sizeof(NO_LINE_END) / sizeof(NO_LINE_END[0]) == 25);

template <size_t N>
bool InTable(const wchar (&table)[N], wchar c) {
    return std::binary_search(table, table + N, c);
}

// visible counts the characters drawn, consumed how far the next line starts after text. With room
// for 8 characters, "hello world" gives visible 5 and consumed 6, the blank being swallowed.
struct CBrokenLine {
    const wchar* text;
    uint32_t visible;
    uint32_t consumed;
    float width;
};

// Whether a line starting at p may end just before b. Reads b[-1], which is why b == p is handled
// first.
bool BreakAllowed(const wchar* p, const wchar* b) {
    // A break at the very start leaves an empty line, so it needs a blank or newline there for
    // BreakLine to consume.
    if (b == p)
        return *b <= 32;
    const wchar c = *b;
    const wchar before = b[-1];
    // Between two non-ideographic characters only a blank or control character gives a break; next
    // to an ideograph the two tables alone decide.
    if (c > 32 && !FrameTextIsIdeographic(c) && !FrameTextIsIdeographic(before))
        return false;
    return !FrameTextNoLineStart(c) && !FrameTextNoLineEnd(before);
}

// One line from p (remaining r characters) in width available less indent.
CBrokenLine BreakLine(const Frame::ITextFont& font, const wchar* p, uint32_t r, float available, float indent,
                      bool single) {
    float width = 0;
    const uint32_t f = font.Fit(p, r, available - indent, &width);
    if (single)
        return {p, f, f, width};
    // A newline inside the fitted part ends the line before the width does.
    const wchar* q = p;
    while (q < p + f && *q != u'\n')
        ++q;
    CBrokenLine line{p, 0, 0, width};
    // Everything left fits, so no break is searched and trailing blanks stay visible.
    if (!*q || static_cast<uint32_t>(q - p) == r) {
        line.visible = line.consumed = static_cast<uint32_t>(q - p);
    } else {
        const wchar* b = q;
        while (!BreakAllowed(p, b) && b > p)
            --b;
        if (BreakAllowed(p, b)) {
            // Swallows the one blank or newline at the break. Further blanks after it open the
            // next line, while those before it are trimmed from visible but still consumed.
            const wchar* next = *b && *b <= 32 ? b + 1 : b;
            const wchar* end = b;
            while (end > p && end[-1] <= 32)
                --end;
            line.visible = static_cast<uint32_t>(end - p);
            line.consumed = static_cast<uint32_t>(next - p);
        } else if (indent > 0) {
            // The word starts on the next, unindented line.
            line.visible = line.consumed = 0;
        } else {
            // No break anywhere: the word is cut where the room ends. When not even one character
            // fits, this consumes nothing and the layout loop stops.
            line.visible = line.consumed = static_cast<uint32_t>(q - p);
        }
    }
    // The first Fit measured f characters; a line cut shorter is measured again, or right and
    // centre alignment would use the wrong width.
    if (line.visible != f) {
        line.width = 0;
        if (line.visible)
            font.Fit(p, line.visible, 1e30f, &line.width);
    }
    return line;
}

TFArray<wchar> s_singleLine;
TFArray<CBrokenLine> s_broken;

}  // namespace

bool FrameTextNoLineStart(wchar c) {
    return InTable(NO_LINE_START, c);
}

bool FrameTextNoLineEnd(wchar c) {
    return InTable(NO_LINE_END, c);
}

bool FrameTextIsIdeographic(wchar c) {
    return (c >= 0x3000 && c <= 0x9FAF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFDC);
}

// Breaks the lines into s_broken first and places them afterwards, because bottom and centre
// alignment need the line count.
void FrameTextLayout(const Frame::ITextFont& font, const wchar* text, uint32_t length, const RectF& rectIn,
                     uint32_t layoutFlags, FrameTextParams* params, TFArray<FrameTextLine>* lines) {
    ASSERTMSG(text, "text");
    const bool single = (layoutFlags & FRAME_TEXT_SINGLE_LINE) != 0;
    uint32_t n = 0;
    while (n < length && text[n])
        ++n;
    const wchar* source = text;
    // Newlines become blanks in a copy, leaving the caller's text untouched. The replacement is
    // one for one, so character counts still match the source.
    if (single && std::find(text, text + n, u'\n') != text + n) {
        s_singleLine.SetCount(0);
        for (uint32_t i = 0; i < n; ++i)
            s_singleLine.Add(text[i] == u'\n' ? u' ' : text[i]);
        s_singleLine.Add(0);
        source = s_singleLine.Ptr();
    }
    if (lines)
        lines->SetCount(0);
    const float h = font.Height();
    const uint32_t mask = params ? params->mask : 0;
    RectF rect = rectIn;
    float* pen = (mask & FRAME_TEXT_OUT_PEN) && params->pen ? params->pen : nullptr;
    float indent = 0;
    // The pen carries a position from one layout to the next: pen[0] is the first line's indent
    // from the left edge, pen[1] the (negative) offset of its top from the rect's top.
    if (pen) {
        rect.y1 = std::max(rect.y0, rect.y1 + pen[1]);
        indent = pen[0];
    }
    // An inverted rect counts as zero wide and high, which still allows one line.
    const bool valid = rect.x1 >= rect.x0 && rect.y1 >= rect.y0;
    const float w = valid ? rect.x1 - rect.x0 : 0;
    const float height = valid ? rect.y1 - rect.y0 : 0;
    // No line has room: the outputs say so.
    if (h <= 0) {
        if (mask & FRAME_TEXT_OUT_CHARS)
            *params->chars = 0;
        if ((mask & FRAME_TEXT_OUT_LINES) && params->lineData)
            params->lineData->SetCount(0);
        if ((mask & FRAME_TEXT_OUT_BOUNDS) && params->bounds)
            *params->bounds = {rect.x1, rect.y1, rect.x0, rect.y0};
        // Returns before the pen is touched, so it keeps its position.
        return;
    }
    // Rounded rather than cut off: 68 units at height 20 are 3.4 rows and give 3 lines, 8 units
    // give 0 and are raised to 1.
    const float rows = std::round(height / h);
    const uint32_t limit = single ? 1 : static_cast<uint32_t>(std::clamp(rows, 1.0f, 1e6f));

    s_broken.SetCount(0);
    const wchar* p = source;
    uint32_t remaining = n;
    while (*p && remaining && s_broken.Count() < limit) {
        // Only the first line is indented. If it takes nothing, the loop goes on with an
        // unindented second line.
        const float lineIndent = s_broken.Count() ? 0 : indent;
        const CBrokenLine line = BreakLine(font, p, remaining, w, lineIndent, single);
        s_broken.Add(line);
        p += line.consumed;
        remaining -= line.consumed;
        // An unindented line that took nothing would repeat to the limit.
        if (!line.consumed && lineIndent <= 0)
            break;
    }

    if (mask & FRAME_TEXT_OUT_CHARS) {
        // Counts consumed characters, blanks and newlines at the breaks included, so it is the
        // offset where a following layout can continue.
        ASSERTMSG(params->chars, "params->chars");
        *params->chars = static_cast<uint32_t>(p - source);
    }
    // Starts inverted so that the first box replaces it; without lines it stays inverted, which
    // FrameTextMeasure reads as empty.
    RectF bounds = {rect.x1, rect.y1, rect.x0, rect.y0};
    const uint32_t count = s_broken.Count();
    // Becomes the bottom of the top line. Three lines of height 20 at the bottom of a rect from 0
    // start at 40; two lines centred in 0 to 100 start at 50.
    float y;
    if (layoutFlags & FRAME_TEXT_BOTTOM)
        y = rect.y0 + (count - 1.0f) * h;
    else if (layoutFlags & FRAME_TEXT_VCENTER)
        y = 0.5f * count * h + 0.5f * (rect.y0 + rect.y1) - h;
    else
        y = rect.y1 - h;
    y = std::min(y, rect.y1);
    if ((mask & FRAME_TEXT_OUT_LINES)) {
        ASSERTMSG(params->lineData, "params->lineData");
        params->lineData->SetCount(0);
    }
    for (uint32_t i = 0; i < count; ++i, y -= h) {
        const CBrokenLine& line = s_broken[i];
        float x = layoutFlags & FRAME_TEXT_RIGHT    ? rect.x1 - line.width
                  : layoutFlags & FRAME_TEXT_CENTER ? 0.5f * (rect.x0 + rect.x1) - 0.5f * line.width
                                                    : rect.x0;
        if (pen) {
            if (i == 0) {
                // Taken before the indent is added, so the bounds cover the indent as well.
                bounds.x0 = x;
                // Indent and text are centred as one block, which moves the text itself by only
                // half the indent.
                x += layoutFlags & FRAME_TEXT_CENTER ? 0.5f * pen[0] : pen[0];
            } else {
                pen[1] -= h;
            }
            // Leaves the pen at the end of the last line. From {30, 0}, a left-aligned "ab" 20
            // wide moves it to {50, 0}.
            pen[0] = x + line.width - rect.x0;
        }
        const FrameTextLine out{line.text, line.visible, line.consumed, {x, y, x + line.width, y + h}};
        bounds = {std::min(bounds.x0, out.box.x0), std::min(bounds.y0, out.box.y0), std::max(bounds.x1, out.box.x1),
                  std::max(bounds.y1, out.box.y1)};
        if (mask & FRAME_TEXT_OUT_LINES)
            params->lineData->Add(out);
        if (lines)
            lines->Add(out);
    }
    if (mask & FRAME_TEXT_OUT_BOUNDS) {
        ASSERTMSG(params->bounds, "params->bounds");
        *params->bounds = bounds;
    }
}

Vec2 FrameTextMeasure(const Frame::ITextFont& font, const wchar* text, uint32_t length, const RectF& rect,
                      uint32_t layoutFlags, const FrameTextParams* params) {
    // The copy protects the caller's mask, but its pointers are shared: requested outputs are
    // still written and a pen still moves.
    FrameTextParams copy = params ? *params : FrameTextParams{};
    RectF bounds;
    if (!(copy.mask & FRAME_TEXT_OUT_BOUNDS)) {
        copy.mask |= FRAME_TEXT_OUT_BOUNDS;
        copy.bounds = &bounds;
    }
    FrameTextLayout(font, text, length, rect, layoutFlags, &copy, nullptr);
    const RectF& b = *copy.bounds;
    if (b.x1 < b.x0 || b.y1 < b.y0)
        return {0, 0};
    return {b.x1 - b.x0, b.y1 - b.y0};
}

//============================================================================
// Decoding on behalf of frames
//============================================================================

namespace {

// Its address is the user data given to the decoder, so each request is allocated on its own and
// s_requests owns it until it is answered or cancelled.
struct CTextRequest {
    uint32_t frameId;
    uint32_t userValue;
};

// Few requests are pending at a time: a list searched by key.
std::vector<CTextRequest*> s_requests;

// The request must be in the list: erasing the end iterator is undefined.
void RemoveRequest(CTextRequest* request) {
    s_requests.erase(std::find(s_requests.begin(), s_requests.end(), request));
}

// The request is unlisted and freed before the message goes out, so a handler may call
// FrameDecodeText with the same user value. A frame that no longer exists gets nothing.
void OnTextDecoded(void* userData, const wchar* text) {
    CTextRequest* request = static_cast<CTextRequest*>(userData);
    FrameTextMsgRec rec = {request->userValue, text};
    const FrameId frameId = request->frameId;
    RemoveRequest(request);
    delete request;
    if (Frame::CFrame* frame = Frame::FrFind(frameId))
        Frame::FrSend(frame, FRAME_MSG_TEXT, &rec, 0);
}

// A null userValue matches every request of the frame. The walk runs backwards so that erasing
// does not shift entries still to be visited.
void CancelWhere(uint32_t frameId, const uint32_t* userValue) {
    for (size_t i = s_requests.size(); i-- > 0;) {
        CTextRequest* request = s_requests[i];
        if (request->frameId != frameId || (userValue && request->userValue != *userValue))
            continue;
        TextDecodeCancel(OnTextDecoded, request);
        s_requests.erase(s_requests.begin() + static_cast<std::ptrdiff_t>(i));
        delete request;
    }
}

}  // namespace

void FrameDecodeText(uint32_t frameId, const wchar* codedString, uint32_t userValue) {
    ASSERTMSG(codedString, "string");
    CancelWhere(frameId, &userValue);
    CTextRequest* request = new CTextRequest{frameId, userValue};
    // Listed before decoding starts, because OnTextDecoded can run inside TextDecodeCoded and
    // removes it there. The request must not be touched after that call.
    s_requests.push_back(request);
    // An empty coded string is how a control is told "no text": it is the
    // empty text at once, not a string to refuse.
    if (!codedString[0]) {
        OnTextDecoded(request, u"");
        return;
    }
    TextDecodeCoded(codedString, OnTextDecoded, request);
}

void FrameTextCancelFrame(uint32_t frameId) {
    CancelWhere(frameId, nullptr);
}

uint32_t FrameTextPendingCount() {
    return static_cast<uint32_t>(s_requests.size());
}

//============================================================================
// Text styles
//============================================================================

namespace {

// A colour with alpha 0 marks an entry as unset. The defaults are opaque, so entries created by
// growing the table count as set, with a zero font key.
struct CTextStyle {
    uint32_t value = 0;
    uint32_t styleFlags = 0;
    uint32_t color = 0xFFFFFFFFu;
    FrameFontKey fontKey = {0, 0};
};

// Calling a function here avoids depending on the order in which globals of different sources are
// built.
Frame::ITextFontManager* s_fonts = Frame::TextFontMgrFonts();
std::vector<CTextStyle> s_styleData;
int32_t s_defaultStyle = 0;

// The reference points into s_styleData and ends when FrameTextStyleSet grows the table.
const CTextStyle& StyleLookup(int32_t style) {
    static const CTextStyle s_builtIn;
    if (style < 0)
        style = s_defaultStyle;
    if (s_styleData.empty())
        return s_builtIn;
    // A style past the table takes the last entry, and a default that is itself negative takes
    // entry 0.
    size_t i = std::min(static_cast<size_t>(style < 0 ? 0 : style), s_styleData.size() - 1);
    while (i > 0 && !(s_styleData[i].color >> 24))
        --i;
    ASSERTMSG(s_styleData[i].color >> 24, "s_styleData[style].color.a != 0");
    return s_styleData[i];
}

}  // namespace

void FrameTextSetFontManager(Frame::ITextFontManager* manager) {
    s_fonts = manager ? manager : Frame::TextFontMgrFonts();
}

void FrameTextSetDefaultStyle(int32_t style) {
    s_defaultStyle = style;
}

void FrameTextStyleSet(uint32_t style, uint32_t value, uint32_t styleFlags, FrameFontKey fontKey, uint32_t argb) {
    ASSERTMSG(argb >> 24, "color.a != 0");
    if (s_styleData.size() <= style)
        s_styleData.resize(style + 1, CTextStyle{});
    s_styleData[style] = {value, styleFlags, argb, fontKey};
}

float FrameTextStyleLineHeight(int32_t style) {
    uint32_t fontFlags = 0;
    const Frame::ITextFont* font = s_fonts->Acquire(StyleLookup(style).fontKey, &fontFlags);
    const float height = font ? font->Height() : 0;
    if (font)
        s_fonts->Release(font);
    return height;
}

uint32_t FrameTextCombineStyleFlags(uint32_t flags) {
    constexpr uint32_t EXCLUSIVE[4] = {0x01, 0x08, 0x40, 0x10};
    for (uint32_t bit : EXCLUSIVE) {
        if (flags & bit)
            return (flags & ~(0x01u | 0x08u | 0x10u | 0x40u)) | bit;
    }
    return flags;
}

// frameId only has to be nonzero, and extraStyleFlags does not affect the size.
Vec2 FrameMeasureText(uint32_t frameId, const wchar* text, uint32_t length, const RectF& rect, uint32_t layoutFlags,
                      int32_t style, uint32_t extraStyleFlags, const FrameTextParams* params) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(text, "text");
    (void)extraStyleFlags;
    uint32_t fontFlags = 0;
    const Frame::ITextFont* font = s_fonts->Acquire(StyleLookup(style).fontKey, &fontFlags);
    if (!font)
        return {0, 0};
    const Vec2 size = FrameTextMeasure(*font, text, length, rect, layoutFlags, params);
    s_fonts->Release(font);
    return size;
}

// Every return after a successful Acquire has to release the font, including the one for a font
// without height.
void FrameAddText(uint32_t frameId, const wchar* text, uint32_t length, const RectF& rect, uint32_t layoutFlags,
                  int32_t style, uint32_t extraStyleFlags, uint32_t argb, const FrameTextParams* params,
                  uint32_t layer) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(text, "text");
    Frame::CFrame* frame = Frame::FrFromId(frameId);
    const CTextStyle& entry = StyleLookup(style);
    uint32_t fontFlags = 0;
    const Frame::ITextFont* font = s_fonts->Acquire(entry.fontKey, &fontFlags);
    if (!font)
        return;
    const float h = font->Height();
    // A font without height (bad font data) draws nothing.
    if (!(h > 0)) {
        LogPrintf(LOG_ERROR, "Frame: no text drawn: fontHeight %g", static_cast<double>(h));
        s_fonts->Release(font);
        return;
    }
    const uint32_t flags = FrameTextCombineStyleFlags(entry.styleFlags | fontFlags | extraStyleFlags);
    const uint32_t colour = (argb >> 24) ? argb : entry.color;
    const uint32_t mask = params ? params->mask : 0;
    const void* materialData = nullptr;
    uint32_t materialBytes = 0;
    if (mask & FRAME_TEXT_OUT_MATERIAL) {
        ASSERTMSG(params->materialData, "params->materialData");
        ASSERTMSG(params->materialByteCount, "params->materialByteCount");
        materialData = params->materialData;
        materialBytes = params->materialByteCount;
    }
    FrameTextParams copy = params ? *params : FrameTextParams{};
    TFArray<FrameTextLine> lines;
    FrameTextLayout(*font, text, length, rect, layoutFlags, &copy, &lines);
    const float pixel = Frame::FrPixelSize();
    for (const FrameTextLine& line : lines) {
        if (!line.visible)
            continue;
        // Snaps the corner to whole pixels; the 0.01 sends an exact half down. With a pixel of
        // 0.5, 0.25 gives round(0.49) = 0 and 0.35 gives round(0.69) = 1 pixel, so 0.5.
        const float x = pixel > 0 ? std::round(line.box.x0 / pixel - 0.01f) * pixel : line.box.x0;
        const float y = pixel > 0 ? std::round(line.box.y0 / pixel - 0.01f) * pixel : line.box.y0;
        const RectF box = {x, y, x + (line.box.x1 - line.box.x0), y + (line.box.y1 - line.box.y0)};
        CIGrModel* model =
            font->BuildModel(line.text, line.visible, h, {x, y}, box, colour, flags, materialBytes, materialData);
        if (!model)
            continue;
        if (mask & FRAME_TEXT_OUT_STEREO)
            Frame::FrGraphics()->GrModelSetStereoDepth(model, params->stereoDepth);
        // Hands the reference from BuildModel over to the frame, so it is not released here. 255
        // draws the model opaque.
        Frame::FrContentAddModels(frame, layer, &model, 1, Frame::CONTENT_KIND_OWNED, 255);
    }
    s_fonts->Release(font);
}
