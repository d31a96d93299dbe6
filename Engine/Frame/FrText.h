#pragma once
// Frame text layout: line breaking with the East Asian line rules,
// alignment and the optional outputs, over a font behind a small interface
// until the font layer serves the frame system.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

constexpr uint32_t FRAME_TEXT_CENTER = 0x01;
constexpr uint32_t FRAME_TEXT_RIGHT = 0x02;
constexpr uint32_t FRAME_TEXT_VCENTER = 0x04;
constexpr uint32_t FRAME_TEXT_BOTTOM = 0x08;
constexpr uint32_t FRAME_TEXT_SINGLE_LINE = 0x10;

constexpr uint32_t FRAME_TEXT_OUT_BOUNDS = 0x01;
constexpr uint32_t FRAME_TEXT_OUT_CHARS = 0x02;
constexpr uint32_t FRAME_TEXT_OUT_LINES = 0x04;
constexpr uint32_t FRAME_TEXT_OUT_MATERIAL = 0x08;
constexpr uint32_t FRAME_TEXT_OUT_PEN = 0x10;
constexpr uint32_t FRAME_TEXT_OUT_STEREO = 0x20;

class CIGrModel;

namespace Frame {

// What the layout asks of a font.
class ITextFont {
public:
    virtual ~ITextFont() = default;
    virtual float Height() const = 0;
    // How many of the count characters at text fit into width, and their width.
    virtual uint32_t Fit(const wchar* text, uint32_t count, float width, float* used) const = 0;
    // A model of count characters drawn height units high with the lower-left
    // corner at origin, clipped to clip (one reference for the caller); null
    // when the font makes none.
    virtual CIGrModel* BuildModel(const wchar* text, uint32_t count, float height, Vec2 origin, const RectF& clip,
                                  uint32_t argb, uint32_t flags, uint32_t materialBytes,
                                  const void* materialData) const {
        (void)text, (void)count, (void)height, (void)origin, (void)clip, (void)argb, (void)flags;
        (void)materialBytes, (void)materialData;
        return nullptr;
    }
};

}  // namespace Frame

struct FrameTextLine {
    const wchar* text;
    uint32_t visible;
    uint32_t consumed;
    RectF box;
};

struct FrameTextParams {
    uint32_t mask;
    RectF* bounds;
    uint32_t* chars;
    TFArray<FrameTextLine>* lineData;
    const void* materialData;
    uint32_t materialByteCount;
    float* pen;
    float stereoDepth;
};

// Whether a line may begin or end with the character, and whether it is
// ideographic (a break is allowed next to it).
bool FrameTextNoLineStart(wchar c);
bool FrameTextNoLineEnd(wchar c);
bool FrameTextIsIdeographic(wchar c);

// Lays the text (at most length characters, ending at its zero) out in
// rect; the lines in order, with their boxes (y-up: the first line on top).
void FrameTextLayout(const Frame::ITextFont& font, const wchar* text, uint32_t length, const RectF& rect,
                     uint32_t layoutFlags, FrameTextParams* params, TFArray<FrameTextLine>* lines);
// The size of the laid-out text's bounds, {0, 0} when no line was laid out.
Vec2 FrameTextMeasure(const Frame::ITextFont& font, const wchar* text, uint32_t length, const RectF& rect,
                      uint32_t layoutFlags, const FrameTextParams* params);

// FRAME_MSG_TEXT's record: p1 of the message points at it.
struct FrameTextMsgRec {
    uint32_t userValue;
    const wchar* text;
};

// Decodes the coded string for the frame; the frame gets FRAME_MSG_TEXT with
// the text. A request still pending for the same frame and user value is
// cancelled first.
void FrameDecodeText(uint32_t frameId, const wchar* codedString, uint32_t userValue);
// Cancels and frees the frame's pending requests (frame destruction).
void FrameTextCancelFrame(uint32_t frameId);
// Pending requests of all frames (for tests).
uint32_t FrameTextPendingCount();

//============================================================================
// Text styles
//============================================================================

struct FrameFontKey {
    uintptr_t font;
    uint32_t param;
};

namespace Frame {

// Turns a style's font key into a font until the font layer serves it.
class ITextFontManager {
public:
    virtual ~ITextFontManager() = default;
    // The font of the key (null when there is none) and its own style flags.
    virtual const ITextFont* Acquire(const FrameFontKey& key, uint32_t* fontFlags) = 0;
    virtual void Release(const ITextFont* font) = 0;
};

}  // namespace Frame

// Installs the font manager (null: the graphics layer's font manager).
void FrameTextSetFontManager(Frame::ITextFontManager* manager);
// The style used for style -1.
void FrameTextSetDefaultStyle(int32_t style);

void FrameTextStyleSet(uint32_t style, uint32_t value, uint32_t styleFlags, FrameFontKey fontKey, uint32_t argb);
// The font height of the style's font; 0 without a font.
float FrameTextStyleLineHeight(int32_t style);
// The style flags a layout hands to the font: of 0x01, 0x08, 0x40 and 0x10
// only the first set, in that order, survives.
uint32_t FrameTextCombineStyleFlags(uint32_t flags);
// Lays the text out in the style's font and adds one text model per line to
// the frame's content layer; argb with alpha 0 takes the style's colour.
void FrameAddText(uint32_t frameId, const wchar* text, uint32_t length, const RectF& rect, uint32_t layoutFlags,
                  int32_t style, uint32_t extraStyleFlags, uint32_t argb, const FrameTextParams* params,
                  uint32_t layer);
// Lays the text out in the style's font and returns the bounds' size.
Vec2 FrameMeasureText(uint32_t frameId, const wchar* text, uint32_t length, const RectF& rect, uint32_t layoutFlags,
                      int32_t style, uint32_t extraStyleFlags, const FrameTextParams* params);
