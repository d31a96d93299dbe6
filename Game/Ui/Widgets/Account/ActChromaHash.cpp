/*
 * Turns a text into three bar colours and animates the bars towards them. SetText hashes the text,
 * seeds a local generator with the hash and sets a spring target for each bar; the advance message
 * moves the springs and asks for new content, which BuildContent then draws from their current
 * values. The bars' springs are the only lasting state, and the text itself is not stored.
 */
#include "Game/Ui/Widgets/Account/ActChromaHash.h"

#include "Core/Basics/Color.h"
#include "Core/Basics/Hash.h"
#include "Core/Basics/Rand.h"
#include "Core/Basics/Ref.h"
#include "Core/Basics/Str.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/UiServices.h"

namespace Ui {

// Draws pick entries by index, so reordering or resizing the table changes the colours users know
// for their passwords.
const uint32_t CHROMA_HASH_PALETTE[CHROMA_HASH_PALETTE_COLORS] = {
    0xFF573BD3, 0xFF3C75D8, 0xFFD83C3C, 0xFFF7E525, 0xFF337F23, 0xFFF7E525, 0xFFF86523, 0xFFCCCCCC, 0xFF666666,
};

namespace {

// The frame is a filled rectangle over the whole area, so it needs the lower layer or it would
// cover the bars.
constexpr uint32_t LAYER_FRAME = 0;
constexpr uint32_t LAYER_BARS = 1;
constexpr uint32_t MOUSE_POINTER = 0x10;
constexpr uint32_t TEXT_CHARS_MAX = 256;

// Splits 0xAARRGGBB from the low byte up: 0xFF573BD3 gives b 0xD3, g 0x3B, r 0x57, a 0xFF.
ColorBgra ToBgra(uint32_t argb) {
    return {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb >> 16),
            static_cast<uint8_t>(argb >> 24)};
}

void AddSolid(FrameId frameId, uint32_t layer, const RectF& rect, ColorBgra bgra) {
    const uint8_t colour[4] = {bgra.b, bgra.g, bgra.r, bgra.a};
    CIGrMaterial* material = UiGetMaterialCache()->GetSolidMaterial(colour, UI_SHADER_SOLID);
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterialDefault(material);
    params.SetModelRect(rect);
    FrameAddContent(frameId, params);
    // The reference obtained from the cache is given back once the content has been added; without
    // this each rebuild would leak one.
    if (material)
        RefCountPtrRelease(material);
}

}  // namespace

CChromaHash::CChromaHash() {
    for (CSpringDamper4& bar : m_bars)
        bar.m_smoothTime = CHROMA_HASH_SMOOTH_SECONDS;
}

void CChromaHash::SetText(const wchar* text) {
    // Null and empty text both give 0, the value that means "no text" in the rest of the method.
    const uint32_t hash = text && text[0] ? StrHash(text) : 0;
    RandState rand;
    // A fresh generator per call makes the draws depend on the hash alone; a shared one would give
    // other colours for the same text.
    RandSeed(&rand, hash);
    for (CSpringDamper4& bar : m_bars) {
        if (hash) {
            // For "password" the draws pick entries 7, 8 and 2: light grey, dark grey and red.
            const ColorF colour = ColorUnpackBgra(ToBgra(CHROMA_HASH_PALETTE[RandNext(&rand) % CHROMA_HASH_PALETTE_COLORS]));
            bar.m_target[0] = colour.r;
            bar.m_target[1] = colour.g;
            bar.m_target[2] = colour.b;
            bar.m_target[3] = colour.a;
        } else {
            // Fades out in its present colour.
            for (uint32_t c = 0; c < 3; ++c)
                bar.m_target[c] = bar.m_value[c];
            bar.m_target[3] = 0.0f;
        }
    }
    // Without text the pointer is not tracked, so empty bars open no tooltip.
    FrameMouseEnable(ThisFrame(), hash ? MOUSE_POINTER : 0);
}

void CChromaHash::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CChromaHash::Teardown() {
    FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CChromaHash::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                Advance(seconds[0]);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_MOUSE_OVER:
            MouseOver(p1.Value() != 0);
            break;
        default:
            break;
    }
}

int32_t CChromaHash::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {CHROMA_HASH_NATIVE_SIZE, CHROMA_HASH_NATIVE_SIZE};
    return 0;
}

void CChromaHash::Advance(float seconds) {
    for (CSpringDamper4& bar : m_bars)
        bar.Update(seconds);
    // Content is built from the spring values, so it has to be rebuilt after they move.
    FrameInvalidateContent(ThisFrame());
}

void CChromaHash::BuildContent(const FrameBuildContentRec& content) const {
    const float w = content.width, h = content.height;
    // The 4 units are two edges and two gaps of one unit. At width 64 each bar is 20 wide, and the
    // bars start at 1, 22 and 43.
    const float barWidth = (w - 4.0f) / 3.0f;
    uint8_t alpha = 0;
    for (uint32_t i = 0; i < CHROMA_HASH_BARS; ++i) {
        const CSpringDamper4& bar = m_bars[i];
        const ColorBgra bgra = ColorPackBgra({bar.m_value[0], bar.m_value[1], bar.m_value[2], bar.m_value[3]});
        if (bgra.a > alpha)
            alpha = bgra.a;
        const float x0 = 1.0f + static_cast<float>(i) * (barWidth + 1.0f);
        AddSolid(ThisFrame(), LAYER_BARS, {x0, 1.0f, x0 + barWidth, h - 1.0f}, bgra);
    }
    // The black frame fades with the strongest bar.
    AddSolid(ThisFrame(), LAYER_FRAME, content.content, {0, 0, 0, alpha});
}

// Opens the tooltip on entering only. The title is copied out first, so it does not depend on the
// TextEncodeId result surviving the second call.
void CChromaHash::MouseOver(bool entered) const {
    if (!entered)
        return;
    wchar title[TEXT_CHARS_MAX];
    StrCopy(title, TextEncodeId(CHROMA_HASH_TEXT_TITLE), TEXT_CHARS_MAX);
    CtlTooltipCreateText(ThisFrame(), CHROMA_HASH_CHILD_TOOLTIP, title, TextEncodeId(CHROMA_HASH_TEXT_BODY), 0);
}

}  // namespace Ui
