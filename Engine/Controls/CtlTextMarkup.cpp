/*
 * Walks text with inline tags and hands it out piece by piece, and quotes outside text so that its
 * characters are not read as tags. Markup splits the input into text runs and tags; scoped tags go
 * on a stack from which the render state is rebuilt, while the others move the pen, place an
 * image, emit a symbol or start a literal run. The tag stack and render state are shared by the
 * whole module and reset at the start of each pass. The quoting half puts a quote tag with an
 * exact character count before the text, and Markup counts that number down.
 */
#include "Engine/Controls/CtlTextMarkup.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlTextTokens.h"
#include "Engine/Frame/FrRect.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

// A table value is a tag id with two flag bits on top: 0xC0000009, for example, is id 9 with both
// the scoped and the closing flag set. This value is compared before the flags are masked off.
constexpr uint32_t TAG_UNKNOWN = 11;
constexpr uint32_t TAG_SCOPED = 0x40000000u;
constexpr uint32_t TAG_CLOSING = 0x80000000u;
constexpr uint32_t TAG_ID_MASK = ~(TAG_SCOPED | TAG_CLOSING);
enum : uint32_t {
    TAG_BR = 0,
    TAG_BRX = 1,
    TAG_IMG = 2,
    TAG_ONOMA_OPEN = 3,
    TAG_ONOMA_CLOSE = 4,
    TAG_PG = 5,
    TAG_P = 6,
    TAG_INS = 7,
    TAG_QUOTE = 8,
    TAG_A = 9,
    TAG_C = 10,
};

// The characters of the inserted symbols, by their value in the symbol table.
constexpr wchar INSERTED_SYMBOLS[] = {0x2026, 0x2014, 0x266A};
// The longest colour name looked up after '@'.
constexpr uint32_t NAMED_COLOR_CHARS = 80;

wchar Lower(wchar c) {
    return c >= u'A' && c <= u'Z' ? static_cast<wchar>(c - u'A' + u'a') : c;
}

// The value of the table's keyword that text begins with (the first row
// wins), and the keyword's length; false when none does.
bool MatchPrefix(const TokenTable* table, const wchar* text, uint32_t* value, uint32_t* length) {
    // The table match moves the cursor past the keyword, so the distance it moved is the keyword's
    // length.
    const wchar* cursor = text;
    if (!TokenTableMatch(table, &cursor, value))
        return false;
    *length = static_cast<uint32_t>(cursor - text);
    return true;
}

// The colour of a text class named by count characters (whole word, any case).
bool NamedColor(const wchar* word, uint32_t count, uint32_t* color) {
    if (count > NAMED_COLOR_CHARS)
        return false;
    // The word sits inside longer text, so it is copied out and terminated for the lookup; the
    // extra element holds the terminator of a name of full length.
    wchar name[NAMED_COLOR_CHARS + 1];
    std::copy(word, word + count, name);
    name[count] = 0;
    return TokenTableFind(CtlTextGetClassTable(), name, color);
}

bool IsBlank(wchar c) {
    return c == u' ' || (c >= 0x09 && c <= 0x0D);
}

// One log line: the message with its context, the text from there cut after the first '>'.
void LogContext(const char* message, const wchar* context) {
    // The message is not used as a format: only its %s is replaced, by hand, and the finished line
    // is printed through a fixed "%s". Percent signs in the context therefore stay plain
    // characters.
    std::u16string line;
    for (const char* m = message; *m; ++m) {
        if (m[0] == '%' && m[1] == 's') {
            for (const wchar* c = context; *c && line.size() < 1000; ++c) {
                line += *c;
                if (*c == u'>')
                    break;
            }
            ++m;
        } else {
            line += static_cast<wchar>(*m);
        }
    }
    if (line.size() > 1023)
        line.resize(1023);
    LogPrintf(LOG_ERROR, u"%s", line.c_str());
}

// Serves both to find the end of a one-word value and to resume after a bad one. It never passes a
// '>' or the terminator, so the tag's end is still there for the caller.
const wchar* SkipToBlankOrClose(const wchar* p) {
    while (*p && !IsBlank(*p) && *p != u'>')
        ++p;
    return p;
}

// Brightens one colour channel by 30, stopping at 255, and returns it in its own bit position. A
// channel of 100 becomes 130, while 250 becomes 255 and cannot carry into its neighbour.
uint32_t RaiseChannel(uint32_t color, uint32_t shift) {
    const uint32_t channel = (color >> shift) & 0xFF;
    return (channel > 225 ? 255 : channel + 30) << shift;
}

// An open scoped tag, kept with its parsed parameters so that its effect can be applied again at
// each rebuild.
struct StackEntry {
    uint32_t tagId;
    CtlTextTagParams params;
};

// Shared by all passes, since Markup clears the stack and resets the state when it starts. A
// callback must not begin another pass, as the outer one would go on with the inner one's state.
TFArray<StackEntry> s_tagStack;
CtlTextRenderState s_state;

// Replays the open tags over the base state from the outermost to the innermost, so inner tags
// win. Closing a tag needs no undo step: with red and then green text open, removing the green
// entry and replaying gives red again.
void RebuildState(const CtlTextRenderState& base) {
    s_state = base;
    for (const StackEntry& entry : s_tagStack) {
        const CtlTextTagParams& p = entry.params;
        if (entry.tagId == TAG_A) {
            s_state.inLink = 1;
            s_state.linkId = p.Has(TAG_PARAM_UNSIGNED) ? static_cast<int32_t>(p.unnamedAsUnsigned) : -1;
            if (p.Has(TAG_PARAM_COLOR)) {
                // A link colour also supplies a hover colour with each channel raised and alpha
                // kept: 0xFF6496FA gives 0xFF82B4FF. An explicit hover colour is applied
                // afterwards and so replaces the derived one.
                s_state.linkColor = p.color;
                s_state.linkHoverColor = (p.color & 0xFF000000u) | RaiseChannel(p.color, 16) |
                                         RaiseChannel(p.color, 8) | RaiseChannel(p.color, 0);
            }
            if (p.Has(TAG_PARAM_HOVER_COLOR))
                s_state.linkHoverColor = p.hoverColor;
        } else if (entry.tagId == TAG_C) {
            // A colour tag whose value is not a number, hex colour or known name gives opaque
            // white, not the base colour.
            s_state.textColor = p.Has(TAG_PARAM_UNSIGNED) ? p.unnamedAsUnsigned : 0xFFFFFFFFu;
        }
    }
}

// Onto the frame system's pixel grid, upwards.
float RoundUpToPixel(float v) {
    const float pixel = FrameGetPixelSize();
    // The 0.01 keeps rounding noise from adding a whole pixel. With a pixel of 0.5, 10.002 gives
    // 10.0, while 10.2 gives 10.5.
    return std::ceil(v / pixel - 0.01f) * pixel;
}

// Places an image on a line of its own and moves the pen below it. Index and size are required;
// without them, or with a zero dimension, it logs the reason and leaves pen and bounds alone.
void MarkupTagImage(const CtlTextTagParams& params, float h, const RectF& rect, Vec2* pen, RectF* bounds,
                    const wchar* context, CtlTextImageFunc imageFunc, void* userData) {
    if (!params.Has(TAG_PARAM_UNSIGNED)) {
        LogContext("CtlText::MarkupTagImage() ERROR: The image index of an image tag must be specified. Example: "
                   "\"img=3\". Context: \"%s\".",
                   context);
        return;
    }
    if (!params.Has(TAG_PARAM_SIZE)) {
        LogContext("CtlText::MarkupTagImage() ERROR: The placement size of an image tag must be specified. Example: "
                   "\"size=(32,32)\". Context: \"%s\".",
                   context);
        return;
    }
    // Defaults are filled into a local copy, so the parsed parameters stay as written. The copy
    // leaves out the image index, which is therefore read from params further down.
    CtlTextTagParams p;
    p.specifiedParams = params.specifiedParams;
    p.artSize = params.artSize;
    p.halign = params.halign;
    p.size = params.size;
    p.viewPos = params.viewPos;
    p.viewSize = params.viewSize;
    if (p.Has(TAG_PARAM_VIEW_SIZE) && !p.Has(TAG_PARAM_ART_SIZE))
        LogContext("CtlText::MarkupTagImage() WARNING: It does not make sense to specify a view size without also "
                   "specifying the artwork size. Context: \"%s\".",
                   context);
    if (!p.Has(TAG_PARAM_HALIGN))
        p.halign = CTL_ALIGN_LEFT;
    if (!p.Has(TAG_PARAM_ART_SIZE))
        p.artSize = p.size;
    if (!p.Has(TAG_PARAM_VIEW_POS))
        p.viewPos = {0, 0};
    if (!p.Has(TAG_PARAM_VIEW_SIZE))
        p.viewSize = p.size;
    // Runs after the defaults are in, so it covers the values really used. The view position is
    // not tested because 0 is valid there.
    if (p.size.x <= 0 || p.size.y <= 0 || p.artSize.x <= 0 || p.artSize.y <= 0 || p.viewSize.x <= 0 ||
        p.viewSize.y <= 0) {
        LogContext("CtlText::MarkupTagImage() ERROR: All size parameters must have dimensions greater than zero. "
                   "Context: \"%s\".",
                   context);
        return;
    }
    // Text already on the line is finished first, so the image does not overlap it.
    if (pen->x > 0) {
        pen->x = 0;
        pen->y -= h;
    }
    Vec2 position;
    // Y grows upwards, the pen is an offset from the top of the rectangle, and the position is the
    // image's lower edge. With y1 = 200, pen y = -20 and a height of 32, the image spans 148 to
    // 180 and the pen ends at -52.
    position.y = rect.y1 + pen->y - p.size.y;
    position.x = p.halign == CTL_ALIGN_CENTER  ? (rect.x0 + rect.x1) / 2 - p.size.x / 2
                 : p.halign == CTL_ALIGN_RIGHT ? rect.x1 - p.size.x
                                               : 0;
    imageFunc(s_state, params.unnamedAsUnsigned, position, p.size, p.artSize, p.viewPos, p.viewSize, userData);
    *bounds = {position.x, position.y, position.x + p.size.x, position.y + p.size.y};
    pen->y -= p.size.y;
}

// Offers n characters to the callback, which draws them, moves the pen, sets the bounds and may
// lower the count to what it accepted. That count comes back in consumed and is capped at n, so
// the caller cannot step past the run.
void Snippet(const wchar* text, uint32_t n, const RectF& rect, Vec2* pen, RectF* bounds, float h,
             CtlTextSnippetFunc snippetFunc, void* userData, uint32_t* consumed) {
    uint32_t count = n;
    snippetFunc(s_state, rect, pen, bounds, &count, text, userData);
    ASSERTMSG(count <= n, "outputSnippetCharCount <= idealSnippetCharCount");
    if (count > n)
        count = n;
    // A line feed that ends the accepted part moves the pen here, by h + 2, and the bounds grow
    // downwards by the same amount. The count is tested first because text[count - 1] does not
    // exist for 0.
    if (count && text[count - 1] == u'\n') {
        pen->x = 0;
        pen->y -= h + 2;
        bounds->y0 -= h + 2;
    }
    *consumed = count;
}

}  // namespace

// Reads '#' with six hex digits, '@' with a colour name, or a decimal number, and returns the
// position after it. On failure it returns null and sets the value to 0xFFFFFFFF. "#32F00d" gives
// 0xFF32F00D, because hex colours are made opaque.
const wchar* ConvertParamUnsigned(const wchar* text, uint32_t* value, bool separatorWarning) {
    ASSERTMSG(value, "value");
    const wchar* p = text;
    if (*p == u'#') {
        uint32_t rgb = 0;
        for (uint32_t i = 1; i <= 6; ++i) {
            const wchar c = Lower(p[i]);
            const int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
            // The terminator is not a hex digit either, so a short number stops here before
            // anything past the end of the text is read.
            if (digit < 0) {
                LogContext("CtlText::ConvertParamUnsigned() ERROR: A non-hex character was found in some text that "
                           "should be a set of six hex digits. Both upper and lower case letters are accepted. "
                           "Example of a correct number: \"#32F00d\". Context: \"%s\".",
                           text);
                *value = 0xFFFFFFFFu;
                return nullptr;
            }
            rgb = rgb * 16 + static_cast<uint32_t>(digit);
        }
        *value = 0xFF000000u + rgb;
        return p + 7;
    }
    if (*p == u'@') {
        const wchar* end = p + 1;
        // The limit stops the scan after 80 characters of name, the most that NamedColor accepts.
        while (*end && *end != u' ' && *end != u'>' && end - p <= static_cast<ptrdiff_t>(NAMED_COLOR_CHARS))
            ++end;
        if (!NamedColor(p + 1, static_cast<uint32_t>(end - p - 1), value)) {
            *value = 0xFFFFFFFFu;
            return nullptr;
        }
        return end;
    }
    if (*p >= u'0' && *p <= u'9') {
        uint32_t v = 0;
        for (; *p >= u'0' && *p <= u'9'; ++p)
            v = v * 10 + static_cast<uint32_t>(*p - u'0');
        // Parsing stops at the separator, so "1,234" yields 1. Coordinates turn the warning off
        // because a comma is their normal delimiter.
        if (separatorWarning && (*p == u',' || *p == u'.'))
            LogContext("CtlText::ConvertParamUnsigned() WARNING: An unexpected digit separator was found inside of "
                       "text for an unsigned integer. If this is because of a numerical substitution being made "
                       "during text decoding, please use \"[nosep]\" to remove these digit serperators. Context: "
                       "\"%s\".",
                       text);
        *value = v;
        return p;
    }
    *value = 0xFFFFFFFFu;
    return nullptr;
}

// Parses "(a, b)" into dimensions floats: "(32, 16)" gives 32 and 16. The numbers are unsigned
// integers, so a sign or a fraction fails. Each element of out is written on failure too, with
// zeros for those not reached.
const wchar* ConvertParamCoordinateFloat(float* out, const wchar* coordinateStart, uint32_t dimensions) {
    ASSERTMSG(coordinateStart, "coordinateStart");
    const wchar* p = coordinateStart;
    if (*p != u'(') {
        LogContext("CtlText::ConvertParamCoordinateFloat() ERROR: Coordinates must begin with a left parenthesis. "
                   "Example: \"(200, 100)\". Context: \"%s\".",
                   coordinateStart);
        for (uint32_t i = 0; i < dimensions; ++i)
            out[i] = 0;
        return nullptr;
    }
    ++p;
    for (uint32_t d = 0; d < dimensions; ++d) {
        while (IsBlank(*p))
            ++p;
        uint32_t value = 0;
        const wchar* next = (*p && *p != u')' && *p != u'>') ? ConvertParamUnsigned(p, &value, false) : nullptr;
        if (!next) {
            char message[256];
            // The doubled percent sign leaves a plain %s in the message, which LogContext then
            // replaces with the context.
            snprintf(message, sizeof(message),
                     "CtlText::ConvertParamCoordinateFloat() ERROR: %u dimensions were expected, but only %u "
                     "dimension(s) could be parsed out. Context: \"%%s\".",
                     dimensions, d);
            LogContext(message, coordinateStart);
            for (uint32_t i = d; i < dimensions; ++i)
                out[i] = 0;
            return nullptr;
        }
        out[d] = static_cast<float>(value);
        p = next;
        while (IsBlank(*p))
            ++p;
        if (d + 1 < dimensions) {
            if (*p != u',') {
                LogContext("CtlText::ConvertParamCoordinateFloat() ERROR: A dimension delimeter was expected, but "
                           "could not be found. Context: \"%s\".",
                           coordinateStart);
                for (uint32_t i = d + 1; i < dimensions; ++i)
                    out[i] = 0;
                return nullptr;
            }
            ++p;
        }
    }
    // A '>' may stand in for the missing parenthesis, and is stepped over like one; the caller has
    // to move back onto it to find the end of the tag. The end of the text is accepted as well.
    if (*p == u')' || *p == u'>')
        return p + 1;
    if (!*p)
        return p;
    char message[256];
    snprintf(message, sizeof(message),
             "CtlText::ConvertParamCoordinateFloat() ERROR: %u dimensions were expected, but the coordinate's end "
             "was not found after %u dimensions were parsed out. Context: \"%%s\".",
             dimensions, dimensions);
    LogContext(message, coordinateStart);
    return nullptr;
}

// Reads a quoted string or a single word into a zero-terminated array whose count includes the
// terminator. Blanks and '>' can appear only in the quoted form. On failure the array is freed and
// null is returned.
const wchar* ConvertParamString(const wchar* text, TFArray<wchar>* value) {
    ASSERTMSG(value, "value");
    value->SetCount(0);
    value->Reserve(25);
    const wchar* p = text;
    if (*p == u'"') {
        for (++p; *p != u'"'; ++p) {
            if (!*p) {
                LogContext("CtlText::ConvertParamString() ERROR: A quoted string is missing its terminating "
                           "quotation mark. Example of a correct quoted string: \"Hello World!\". Context: \"%s\".",
                           text);
                value->Free();
                return nullptr;
            }
            // Only a backslash or a quotation mark may follow a backslash. Stepping over the first
            // one makes the escaped character be added as it is and keeps an escaped quotation
            // mark from ending the string.
            if (*p == u'\\') {
                if (p[1] != u'\\' && p[1] != u'"') {
                    LogContext("CtlText::ConvertParamString() ERROR: An invalid escape sequence was found in a "
                               "quoted string. Examples of correct escpae sequences: \"Slash: \\\\ and Quote: "
                               "\\\"\". Context: \"%s\".",
                               text);
                    value->Free();
                    return nullptr;
                }
                ++p;
            }
            value->Add(*p);
        }
        value->Add(0);
        return p + 1;
    }
    const wchar* end = SkipToBlankOrClose(p);
    if (end == p) {
        LogContext("CtlText::ConvertParamString() ERROR: A one-word string was immediately terminated by the end of "
                   "the tag or a space. More text is needed. Context: \"%s\".",
                   text);
        value->Free();
        return nullptr;
    }
    value->AddArray(p, static_cast<uint32_t>(end - p));
    value->Add(0);
    return end;
}

// Parses a tag's attributes and returns the position of its '>' or of the end of the text. A bad
// attribute is logged and skipped, and the ones around it still count; a bit in specifiedParams
// marks each value that can be used.
const wchar* ConvertParamSeries(const wchar* paramSeries, CtlTextTagParams* params) {
    ASSERTMSG(paramSeries, "paramSeries");
    params->specifiedParams = 0;
    const wchar* p = paramSeries;
    while (*p && *p != u'>') {
        if (IsBlank(*p)) {
            ++p;
            continue;
        }
        uint32_t param = 0;
        uint32_t length = 0;
        if (!MatchPrefix(CtlTextGetAttrTable(), p, &param, &length)) {
            LogContext("CtlText::ConvertParamSeries() ERROR: Invalid parameter name detected. Context: \"%s\".", p);
            // The position is at neither a blank nor a '>' here, so this skip moves on by at least
            // one character and the loop cannot stall.
            p = SkipToBlankOrClose(p);
            continue;
        }
        ASSERTMSG(param < TAG_PARAMS, "tagParam < TAG_PARAMS");
        const wchar* value = p + length;
        // The first valid value wins. An attribute that failed to parse has not set its bit, so a
        // later one of the same kind is still accepted.
        if (params->Has(param)) {
            LogContext("CtlText::ConvertParamSeries() WARNING: Redundant tag parameter found and ignored. Full "
                       "Context: \"%s\".",
                       paramSeries);
            p = SkipToBlankOrClose(value);
            continue;
        }
        const wchar* next = nullptr;
        const char* failure = nullptr;
        switch (param) {
        case TAG_PARAM_COLOR:
        case TAG_PARAM_HOVER_COLOR:
            next = ConvertParamUnsigned(value, param == TAG_PARAM_COLOR ? &params->color : &params->hoverColor, true);
            failure = "CtlText::ConvertParamSeries() ERROR: Invalid color detected. Context: \"%s\".";
            break;
        case TAG_PARAM_STRING:
            next = ConvertParamString(value, &params->unnamedAsString);
            failure = "CtlText::ConvertParamSeries() ERROR: Invalid string detected. Context: \"%s\".";
            break;
        case TAG_PARAM_HALIGN:
        case TAG_PARAM_VALIGN: {
            uint32_t align = 0;
            uint32_t alignLength = 0;
            // Centre passes for both directions; only names that belong to the other axis are
            // refused.
            if (!MatchPrefix(CtlTextGetAlignTable(), value, &align, &alignLength)) {
                failure = "CtlText::ConvertParamSeries() ERROR: Unknown alignment name detected. Context: \"%s\".";
            } else if (param == TAG_PARAM_HALIGN && (align == CTL_ALIGN_BOTTOM || align == CTL_ALIGN_TOP)) {
                failure = "CtlText::ConvertParamSeries() ERROR: A vertical alignment was detected where a horizontal "
                          "alignment was expected. Context: \"%s\".";
            } else if (param == TAG_PARAM_VALIGN &&
                       (align == CTL_ALIGN_LEFT || align == CTL_ALIGN_RIGHT)) {
                failure = "CtlText::ConvertParamSeries() ERROR: A horizontal alignment was detected where a vertical "
                          "alignment was expected. Context: \"%s\".";
            } else {
                (param == TAG_PARAM_HALIGN ? params->halign : params->valign) = align;
                next = value + alignLength;
            }
            break;
        }
        default: {
            Vec2* target = param == TAG_PARAM_ART_SIZE  ? &params->artSize
                           : param == TAG_PARAM_SIZE    ? &params->size
                           : param == TAG_PARAM_VIEW_POS ? &params->viewPos
                                                         : &params->viewSize;
            float xy[2];
            next = ConvertParamCoordinateFloat(xy, value, 2);
            failure = "CtlText::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"%s\".";
            // Dimensions from outside text must stay placeable.
            if (next && (xy[0] > SIZE_LIMIT || xy[1] > SIZE_LIMIT)) {
                LogContext("CtlText::ConvertParamSeries() ERROR: A coordinate is too large. Context: \"%s\".", p);
                next = nullptr;
                // The reason has just been logged, so the general message below is suppressed.
                failure = nullptr;
            }
            if (next) {
                *target = {xy[0], xy[1]};
                // A '>' that ended the coordinate is the tag's own.
                if (next[-1] == u'>')
                    --next;
            }
            break;
        }
        }
        if (!next) {
            if (failure)
                LogContext(failure, p);
            p = SkipToBlankOrClose(value);
            continue;
        }
        // Set only after the value has been parsed, so a reader that checks Has does not pick up
        // the leftovers of a failed attempt.
        params->specifiedParams |= 1u << param;
        p = next;
    }
    // An unnamed value is kept as a string and, when the whole of it converts, as a number too.
    // "12" sets both forms, whereas "12abc" stays a string only because characters remain after
    // the digits.
    if (params->Has(TAG_PARAM_STRING)) {
        uint32_t value = 0;
        const wchar* end = ConvertParamUnsigned(params->unnamedAsString.Ptr(), &value, true);
        if (end && !*end) {
            params->unnamedAsUnsigned = value;
            params->specifiedParams |= 1u << TAG_PARAM_UNSIGNED;
        }
    }
    return p;
}

// Lays text out from the top left of rect, with the pen starting at (0, 0) and y falling as lines
// are added. The pass ends with the text, at a page tag, or when the callback takes less than it
// was offered. unionRect may be null.
void Markup(const CtlTextRenderState& base, float h, const RectF& rect, RectF* unionRect, const wchar* text,
            CtlTextImageFunc imageFunc, CtlTextSnippetFunc snippetFunc, void* userData) {
    s_tagStack.SetCount(0);
    s_state = base;
    RectF unionOut = {0, 0, 0, 0};
    Vec2 pen = {0, 0};
    // The number of characters still to be taken literally. 0xFFFFFFFF means the rest of the text
    // and is not counted down; with noMarkup the whole text is handled that way.
    uint32_t literal = base.noMarkup ? 0xFFFFFFFFu : 0;
    bool stackChanged = false;
    const wchar* p = text;
    bool ended = false;
    while (*p && !ended) {
        // The rebuild waits until more input follows, so a tag at the very end of the text costs
        // none.
        if (stackChanged) {
            RebuildState(base);
            stackChanged = false;
        }
        RectF bounds = {0, 0, 0, 0};
        if (*p != u'<' || literal) {
            uint32_t remaining = 0;
            while (p[remaining])
                ++remaining;
            uint32_t n;
            if (literal) {
                // A quote count larger than the text left is cut to what is there, so the run
                // cannot go beyond the terminator.
                n = literal < remaining ? literal : remaining;
                if (literal != 0xFFFFFFFFu)
                    literal -= n;
            } else {
                n = 0;
                while (p[n] && p[n] != u'<')
                    ++n;
            }
            uint32_t consumed = 0;
            Snippet(p, n, rect, &pen, &bounds, h, snippetFunc, userData, &consumed);
            p += consumed;
            // The callback refused part of the run, for instance for lack of room, so nothing
            // after it may be output.
            if (consumed < n)
                ended = true;
        } else {
            uint32_t tag = TAG_UNKNOWN;
            uint32_t length = 0;
            const bool known = MatchPrefix(CtlTextGetTagTable(), p, &tag, &length);
            const wchar* context = p;
            if (!known || tag == TAG_UNKNOWN) {
                LogContext("CtlText::Markup() ERROR: Invalid tag name detected. Context: \"%s\".", context);
                // An unknown tag is dropped whole, through its '>', and shows nothing.
                while (*p && *p != u'>')
                    ++p;
                if (*p)
                    ++p;
                continue;
            }
            CtlTextTagParams params;
            p = ConvertParamSeries(p + length, &params);
            if (*p) {
                ASSERTMSG(*p == u'>', "L'>' == *text");
                ++p;
            }
            const uint32_t id = tag & TAG_ID_MASK;
            if ((tag & TAG_SCOPED) && !(tag & TAG_CLOSING)) {
                // The parameters are moved out here, so params must not be read after this branch.
                s_tagStack.Add(StackEntry{id, std::move(params)});
                stackChanged = true;
            } else if (tag & TAG_CLOSING) {
                // Searches from the innermost tag outwards and removes the nearest with this id,
                // even if it is not on top. Tags may thus overlap: opening A, then C, then closing
                // A leaves C in force. A close without a partner changes nothing.
                for (uint32_t i = s_tagStack.Count(); i-- > 0;) {
                    if (s_tagStack[i].tagId == id) {
                        s_tagStack.RemoveAt(i);
                        stackChanged = true;
                        break;
                    }
                }
            } else {
                uint32_t consumed = 0;
                switch (id) {
                case TAG_BR:
                    pen = {0, pen.y - h};
                    break;
                case TAG_BRX:
                    // One and a half lines, rounded up to the pixel grid so that the following
                    // text stays aligned; the other breaks use whole multiples of h.
                    pen = {0, pen.y - RoundUpToPixel(1.5f * h)};
                    break;
                case TAG_IMG:
                    if (imageFunc)
                        MarkupTagImage(params, h, rect, &pen, &bounds, context, imageFunc, userData);
                    break;
                case TAG_ONOMA_OPEN:
                case TAG_ONOMA_CLOSE: {
                    const wchar mark[2] = {id == TAG_ONOMA_OPEN ? wchar{0x14EC} : wchar{0x1552}, 0};
                    Snippet(mark, 1, rect, &pen, &bounds, h, snippetFunc, userData, &consumed);
                    break;
                }
                case TAG_PG:
                    // At the very start the tag has no effect, so text that begins with a page tag
                    // is still output.
                    if (pen.x != 0 || pen.y != 0)
                        ended = true;
                    break;
                case TAG_P:
                    pen = {0, pen.y - 2 * h};
                    break;
                case TAG_INS: {
                    if (!params.Has(TAG_PARAM_STRING)) {
                        LogContext("CtlText::MarkupTagInsertion() ERROR: The name of what text to insert must be "
                                   "specified. Example: \"<ins=ellipsis>\". Context: \"%s\".",
                                   context);
                        break;
                    }
                    ASSERTMSG(params.unnamedAsString.Count(), "baseParams.unnamedAsString.Count()");
                    uint32_t insertion = 0;
                    // The name must be in the symbol table and its value must also be an index
                    // into INSERTED_SYMBOLS, which is checked before the array is read.
                    if (!TokenTableFind(CtlTextGetSymbolTable(), params.unnamedAsString.Ptr(), &insertion) ||
                        insertion >= std::size(INSERTED_SYMBOLS)) {
                        LogContext("CtlText::MarkupTagInsertion() ERROR: The name of what text to insert was not "
                                   "recognized. Example: \"<ins=ellipsis>\". Context: \"%s\".",
                                   context);
                        break;
                    }
                    const wchar symbol[2] = {INSERTED_SYMBOLS[insertion], 0};
                    Snippet(symbol, 1, rect, &pen, &bounds, h, snippetFunc, userData, &consumed);
                    break;
                }
                case TAG_QUOTE:
                    // Without a number the rest of the text is literal. With <quote=3>, the next
                    // three characters go to the snippet callback even if they are "<c>"; a count
                    // of 0 leaves markup on.
                    literal = params.Has(TAG_PARAM_UNSIGNED) ? params.unnamedAsUnsigned : 0xFFFFFFFFu;
                    break;
                default:
                    break;
                }
            }
        }
        // Pieces without an area do not count. All zeros marks a union with nothing in it yet, so
        // the first bounds replace it; joining them would stretch the result to the origin.
        if (bounds.x0 < bounds.x1 && bounds.y0 < bounds.y1) {
            const bool empty = !unionOut.x0 && !unionOut.y0 && !unionOut.x1 && !unionOut.y1;
            unionOut = empty ? bounds
                             : RectF{std::fmin(unionOut.x0, bounds.x0), std::fmin(unionOut.y0, bounds.y0),
                                     std::fmax(unionOut.x1, bounds.x1), std::fmax(unionOut.y1, bounds.y1)};
        }
    }
    if (unionRect)
        *unionRect = unionOut;
}

//============================================================================
// Quoting outside text
//============================================================================

namespace {

// The characters of text that the decoder keeps, line feeds made spaces
// when the text must stay on one line. Outside text may hold the coder's
// control words (a tab among them), which no literal may carry: they show
// as spaces.
void KeptChars(const wchar* text, const wchar* end, uint32_t flags, std::u16string* out) {
    // Carriage returns vanish while other replaced characters keep their place, so the result can
    // be shorter than the input. "a\r\nb" on one line becomes "a b", which is three characters,
    // and quote counts must be taken from this result.
    for (const wchar* c = text; c < end; ++c) {
        if (*c == u'\r')
            continue;
        const bool blank = *c < STRING_CHAR_FIRST || (*c == u'\n' && (flags & MARKUP_QUOTE_ONE_LINE));
        out->push_back(blank ? u' ' : *c);
    }
}

void AppendMarker(uint32_t chars, std::u16string* out) {
    // Large enough for any count: the marker for 4294967295 takes 18 characters and a terminator.
    char marker[24];
    snprintf(marker, sizeof(marker), "<quote=%u>", chars);
    for (const char* m = marker; *m; ++m)
        out->push_back(static_cast<wchar>(*m));
}

// The copy of a valid coded text with its literals quoted; the walk follows
// the parser's grammar.
class CLiteralQuoter {
public:
    // The term pointer is exclusive and lies one past the text's terminating word, so that word is
    // walked and copied too.
    CLiteralQuoter(const wchar* term, TextBuffer* out, uint32_t flags) : m_term(term), m_out(out), m_flags(flags) {}

    // Copies items up to and including the terminator that closes this segment, and returns the
    // position after it. A segment parameter leads back here through Item, so nested segments end
    // at their own terminator and the outer walk goes on.
    const wchar* Segment(const wchar* p) {
        while (p < m_term) {
            const wchar word = *p;
            if (word == TERM_FINAL || word == TERM_INTERMEDIATE) {
                m_out->Add(word);
                return p + 1;
            }
            if (word == CONCAT_LITERAL || word == CONCAT_CODED)
                m_out->Add(word);
            if (word == CONCAT_LITERAL)
                p = Literal(p + 1);
            else
                p = Item(word == CONCAT_CODED ? p + 1 : p);
        }
        return p;
    }

private:
    // Copies one number: each word with the WORD_BIT_MORE flag is followed by another of the same
    // number, and the first without it is the last.
    const wchar* Number(const wchar* p) {
        while (p < m_term) {
            const wchar word = *p++;
            m_out->Add(word);
            if (!(word & WORD_BIT_MORE))
                break;
        }
        return p;
    }

    // Copies the leading number, a second one if the next word has its continuation flag set, and
    // then the parameters. A word not above CONCAT_LITERAL ends the item and is left for Segment.
    const wchar* Item(const wchar* p) {
        p = Number(p);
        if (p < m_term && (*p & WORD_BIT_MORE))
            p = Number(p);
        while (p < m_term && *p > CONCAT_LITERAL) {
            const wchar word = *p++;
            m_out->Add(word);
            if (IsParamNumeric(word))
                p = Number(p);
            else if (IsParamSegment(word))
                p = Segment(p);
            else
                p = Literal(p);
        }
        return p;
    }

    // Literal characters up to TERM_INTERMEDIATE, escaped as the encoder
    // escapes them; they come back quoted and escaped again.
    const wchar* Literal(const wchar* p) {
        std::u16string raw;
        for (; p < m_term && *p != TERM_INTERMEDIATE; ++p) {
            // The escape is removed so that the character is counted once. A backslash right
            // before the terminator escapes nothing and is kept.
            if (*p == u'\\' && p + 1 < m_term && p[1] != TERM_INTERMEDIATE)
                ++p;
            raw.push_back(*p);
        }
        std::u16string kept;
        KeptChars(raw.data(), raw.data() + raw.size(), m_flags, &kept);
        std::u16string quoted;
        // The count is of characters without escapes, as Markup sees them after decoding. A
        // literal a\[b holds three characters and becomes <quote=3>a\[b. An empty literal gets no
        // marker.
        if (!kept.empty())
            AppendMarker(static_cast<uint32_t>(kept.size()), &quoted);
        quoted += kept;
        for (wchar c : quoted) {
            if (c == u'[' || c == u']' || c == u'\\')
                m_out->Add(u'\\');
            m_out->Add(c);
        }
        // Written even if the input ran out first, so each literal in the output is closed.
        m_out->Add(TERM_INTERMEDIATE);
        return p < m_term ? p + 1 : p;
    }

    const wchar* m_term;
    TextBuffer* m_out;
    uint32_t m_flags;
};

}  // namespace

// Returns text with a quote tag in front, so "a<b" becomes "<quote=3>a<b" and Markup outputs the
// '<' as a character. Null or empty input gives an empty string with no tag.
std::u16string MarkupQuoted(const wchar* text, uint32_t flags) {
    std::u16string kept;
    if (text)
        KeptChars(text, text + StrLen(text), flags, &kept);
    std::u16string quoted;
    if (!kept.empty())
        AppendMarker(static_cast<uint32_t>(kept.size()), &quoted);
    return quoted + kept;
}

void MarkupQuote(const wchar* text, TFArray<wchar>* out, uint32_t flags) {
    const std::u16string quoted = MarkupQuoted(text, flags);
    out->SetCount(0);
    // The count includes the terminator, so the array holds at least one element even for empty
    // text.
    out->AddArray(quoted.c_str(), static_cast<uint32_t>(quoted.size() + 1));
}

// Passes the quoted text as the one literal argument of the coded text literalTextId. It relies on
// the encoder being done with the quoted array when it returns, since the array is freed at the
// end of this function.
const wchar* MarkupQuoteCoded(uint32_t literalTextId, const wchar* text, uint32_t flags) {
    TFArray<wchar> quoted;
    MarkupQuote(text, &quoted, flags);
    return TextEncodeIdArgs(literalTextId, {TextParamString(TEXT_PARAM_LITERAL_FIRST, quoted.Ptr())});
}

// Copies a coded text with its literals quoted, leaving its other words as they are. On false, out
// is empty. The source must not lie in out, which is cleared before the source is read.
bool MarkupQuoteCodedLiterals(const wchar* codedText, TextBuffer* out, uint32_t flags) {
    out->SetCount(0);
    // The walk detects no errors of its own, so the grammar is checked before it starts.
    if (!codedText || !TextValidateCoded(codedText))
        return false;
    const wchar* term = codedText + StrLen(codedText) + 1;
    CLiteralQuoter(term, out, flags).Segment(codedText);
    // Accepts the copy only if the walk finished on the final terminator and the longer text still
    // validates; otherwise the partial copy is discarded.
    if (!out->Count() || out->Top() != TERM_FINAL || !TextValidateCoded(out->Ptr())) {
        out->SetCount(0);
        return false;
    }
    return true;
}
