#pragma once
// The markup language of displayed texts: tags in angle brackets for breaks,
// pages, insertions, images, literal spans, colour spans and links. The pass
// walks a text once and hands its runs and images to the caller's callbacks;
// markup errors are logged and skipped.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Text/Text.h"

#include <string>

struct CtlTextRenderState {
    uint32_t noMarkup;
    uint32_t inLink;
    int32_t linkId;
    uint32_t linkColor;
    uint32_t linkFormat;
    uint32_t linkHoverColor;
    uint32_t textColor;
    uint32_t textFormat;
};
static_assert(sizeof(CtlTextRenderState) == 32);

constexpr uint32_t TAG_PARAMS = 10;
enum : uint32_t {
    TAG_PARAM_HALIGN,
    TAG_PARAM_VALIGN,
    TAG_PARAM_ART_SIZE,
    TAG_PARAM_COLOR,
    TAG_PARAM_SIZE,
    TAG_PARAM_HOVER_COLOR,
    TAG_PARAM_VIEW_POS,
    TAG_PARAM_VIEW_SIZE,
    TAG_PARAM_STRING,
    TAG_PARAM_UNSIGNED,
};
enum : uint32_t { CTL_ALIGN_BOTTOM, CTL_ALIGN_CENTER, CTL_ALIGN_LEFT, CTL_ALIGN_RIGHT, CTL_ALIGN_TOP };

struct CtlTextTagParams {
    uint32_t specifiedParams = 0;
    Vec2 artSize = {};
    uint32_t halign = 0;
    uint32_t valign = 0;
    uint32_t color = 0;
    Vec2 size = {};
    uint32_t hoverColor = 0;
    Vec2 viewPos = {};
    Vec2 viewSize = {};
    TFArray<wchar> unnamedAsString;
    uint32_t unnamedAsUnsigned = 0;

    bool Has(uint32_t param) const { return (specifiedParams >> param) & 1; }
};

// Lays out up to *count characters of text at the pen; sets *count to the
// characters consumed and bounds to the rect of the run.
using CtlTextSnippetFunc = void (*)(const CtlTextRenderState& state, const RectF& rect, Vec2* pen, RectF* bounds,
                                    uint32_t* count, const wchar* text, void* userData);
using CtlTextImageFunc = void (*)(const CtlTextRenderState& state, uint32_t index, Vec2 position, Vec2 size,
                                  Vec2 artSize, Vec2 viewPos, Vec2 viewSize, void* userData);

// The pass. The pen starts at (0, 0) from the rect's left and top edges.
void Markup(const CtlTextRenderState& base, float lineHeight, const RectF& rect, RectF* unionRect, const wchar* text,
            CtlTextImageFunc imageFunc, CtlTextSnippetFunc snippetFunc, void* userData);

// The parameter converters; each returns where reading stopped, or null.
const wchar* ConvertParamSeries(const wchar* paramSeries, CtlTextTagParams* params);
const wchar* ConvertParamUnsigned(const wchar* text, uint32_t* value, bool separatorWarning);
const wchar* ConvertParamCoordinateFloat(float* out, const wchar* coordinateStart, uint32_t dimensions);
const wchar* ConvertParamString(const wchar* text, TFArray<wchar>* value);

// Text that other players write, or that servers send on their behalf, shown
// as text: a literal span covers every character, so that no tag in it starts
// a line, colours it or makes a link. Carriage returns go (the decoder drops
// them); with MARKUP_QUOTE_ONE_LINE line feeds become spaces.
enum : uint32_t { MARKUP_QUOTE_ONE_LINE = 1 };
// out becomes the quoted text with its terminator; empty text stays empty.
void MarkupQuote(const wchar* text, TFArray<wchar>* out, uint32_t flags = 0);
std::u16string MarkupQuoted(const wchar* text, uint32_t flags = 0);
// The quoted text as the coded text of a template that shows its one literal
// parameter unchanged (a pool result).
const wchar* MarkupQuoteCoded(uint32_t literalTextId, const wchar* text, uint32_t flags = 0);
// out becomes a copy of a coded text in which every literal parameter and
// literal run is quoted; the game's own templates keep their markup. False,
// with out empty, when the text is no valid coded text.
bool MarkupQuoteCodedLiterals(const wchar* codedText, TextBuffer* out, uint32_t flags = 0);
