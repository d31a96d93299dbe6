// What the chat widgets share: display-type and channel colours, the coded
// text of a log line and the chat command words.

#include "Game/Ui/Widgets/Chat/ChatWidgets.h"

#include "Core/Basics/Color.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstIndex.h"

namespace Ui::Chat {

namespace {

// These are text ids, not strings: ChatLogLineText turns them into coded text and chains them into
// one line. TEXT_COLORED takes two parameters, the colour string first and the coloured text
// second.
enum : uint32_t {
    TEXT_LINE_START = 49789,
    TEXT_SEPARATOR = 49785,
    TEXT_WRAP = 49804,
    TEXT_COLORED = 47773,
};

// Colours are 0xAARRGGBB. The tag is a text id shown in front of the line, and 0 means the type
// has none.
struct DisplayType {
    uint32_t colorA;
    uint32_t colorB;
    uint32_t tag;
};
// The row position is the display type, so rows may not be reordered or removed. Types 0 to 16
// exist, and row 0 also lends its colours to a type past the end.
constexpr DisplayType DISPLAY_TYPES[] = {
    {0xFF88FF88, 0xFFFFFFFF, 0},      {0xFFEF8CFF, 0xFFFFFFFF, 0},      {0xFFAAAAAA, 0xFFAAAAAA, 0},
    {0xFFE055E0, 0xFFFFFFFF, 0},      {0xFFFF6400, 0xFFFF6400, 0},      {0xFFAAAAAA, 0xFFAAAAAA, 0},
    {0xFFFF0000, 0xFFFF0000, 0},      {0xFFD8FE72, 0xFFD8FE72, 0},      {0xFFFFFF00, 0xFFFFFF00, 0},
    {0xFFFFBB66, 0xFFFFBA65, 48816},  {0xFF88FF88, 0xFF88FF88, 0},      {0xFF88FF88, 0xFFFFFFFF, 185880},
    {0xFF007F46, 0xFFA0A0A0, 185881}, {0xFF00DEFF, 0xFF00DEFF, 185882}, {0xFFFFFF00, 0xFFFFFF66, 185883},
    {0xFFDA1212, 0xFFFFFFFF, 185884}, {0xFFFF61F1, 0xFFFD6EF0, 185885},
};
constexpr uint32_t DISPLAY_TYPE_COUNT = sizeof(DISPLAY_TYPES) / sizeof(DISPLAY_TYPES[0]);

const DisplayType& TypeOf(uint32_t displayType) {
    return DISPLAY_TYPES[displayType < DISPLAY_TYPE_COUNT ? displayType : 0];
}

}  // namespace

uint32_t ChatDisplayColorA(uint32_t displayType) {
    return TypeOf(displayType).colorA;
}

uint32_t ChatDisplayColorB(uint32_t displayType) {
    return TypeOf(displayType).colorB;
}

// Tests the range itself instead of using TypeOf, so an unknown type gets no tag whatever row 0
// holds.
uint32_t ChatDisplayTag(uint32_t displayType) {
    return displayType < DISPLAY_TYPE_COUNT ? DISPLAY_TYPES[displayType].tag : 0;
}

// Takes the setting from the options menu, 0 to 2. A larger size maps to a lower style number, and
// 0 shares style 6 with values out of range.
int32_t ChatTextStyleForSize(uint32_t size) {
    switch (size) {
        case 1:
            return 3;
        case 2:
            return 5;
        default:
            return 6;
    }
}

// Builds the line as start, optional stamp, optional tag, one separator, then the message. The
// output is emptied first, so it stays empty when the result is false. An unknown type is logged
// but still shown.
bool ChatLogLineText(const ChatClient::Line& line, bool showTimestamps, bool showChannelNames, TFArray<wchar>* out) {
    out->SetCount(0);
    if (!line.text || !*line.text) {
        LogPrintf(LOG_ERROR, "Chat line of display type %u without text left out", line.type);
        return false;
    }
    if (line.type >= DISPLAY_TYPE_COUNT)
        LogPrintf(LOG_ERROR, "Chat line of unknown display type %u shown as type 0", line.type);
    const wchar* text = TextEncodeId(TEXT_LINE_START);
    bool stamped = false;
    if (showTimestamps) {
        TimeDesc desc = {};
        TimeFileTimeToDesc(&desc, TimeFileTimeToLocal(line.time));
        wchar stamp[16];
        StrPrintf(stamp, 16, u"[%02d:%02d]", desc.hour, desc.minute);
        text = TextAppendIdArgs(text, TEXT_COLORED, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"#808080"),
                                                     TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, stamp)});
        stamped = true;
    }
    // One separator follows the whole prefix: with both stamp and tag it comes after the tag, with
    // a stamp alone after the stamp, and with neither it is left out.
    const uint32_t tag = ChatDisplayTag(line.type);
    if (showChannelNames && tag) {
        // The tag goes in as a segment parameter because it is coded text, while the colour and
        // the stamp are plain literals.
        text = TextAppendIdArgs(text, TEXT_COLORED, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"#CCCCCC"),
                                                     TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, TextEncodeId(tag))});
        text = TextAppendId(text, TEXT_SEPARATOR);
    } else if (stamped) {
        text = TextAppendId(text, TEXT_SEPARATOR);
    }
    text = TextAppendIdArgs(text, TEXT_WRAP, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, line.text)});
    if (!text)
        return false;
    // The count includes the terminator, so the array can be read as a string.
    out->Copy(text, StrLen(text) + 1);
    return true;
}

// Each value repeats the colorA of a row in DISPLAY_TYPES, for example channel 6 and row 9, so a
// colour change has to be made in both places.
uint32_t ChatChannelColor(uint32_t channel) {
    switch (channel) {
        case 6:
            return 0xFFFFBB66;
        case 8:
            return 0xFF88FF88;
        case 9:
            return 0xFF007F46;
        case 10:
            return 0xFF00DEFF;
        case 11:
            return 0xFFFFFF00;
        case 12:
            return 0xFFDA1212;
        case 13:
            return 0xFFE055E0;
        case 14:
            return 0xFFFF61F1;
        default:
            LogPrintf(LOG_ERROR, "Chat target channel %u cannot be sent to; shown as channel 8", channel);
            return 0xFF88FF88;
    }
}

// The alpha argument replaces the alpha of the input colour. A scale of 1 keeps the saturation and
// 0 gives grey.
uint32_t ChatColorDesaturate(uint32_t argb, float saturationScale, uint32_t alpha) {
    ColorBgra bgra = {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
    float h = 0, s = 0, l = 0, a = 0;
    ColorBgraToHsla(bgra, &h, &s, &l, &a);
    bgra = ColorHslaToBgra(h, s * saturationScale, l, a);
    return (alpha & 0xFF) << 24 | uint32_t(bgra.r) << 16 | uint32_t(bgra.g) << 8 | bgra.b;
}

// Returns the command id only for ids 27 to 33. Null, a word without the slash, a lone slash, an
// unknown word and a command outside that range all give 0. The lookup gets the word without its
// slash.
uint32_t ChatCommandKind(const wchar* word) {
    if (!word || word[0] != u'/' || !word[1])
        return 0;
    const ConstCommandRecord* record = ConstChatCommandFind(word + 1);
    if (!record || record->commandId < 27 || record->commandId > 33)
        return 0;
    return record->commandId;
}

}  // namespace Ui::Chat
