/*
 * Keeps control text in a single array whose offset tells a raw text, a pending decode and a
 * decoded text apart, and supplies the drawing and message helpers around it. A coded text is
 * stored first and its decoded form is appended later; until then nothing counts as shown. Changes
 * to the array's size go through one resize routine, which together with the freeing routine
 * zeroes discarded characters when wiping is on. The drawing helpers hand content to a frame, and
 * the senders at the end wrap single messages with fixed numbers.
 */
#include "Engine/Controls/CtlShared.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Gr/GrFrameGraphics.h"

namespace Ctl {

void WipeChars(wchar* text, uint32_t count) {
    // Volatile stores can't be dropped as dead writes, even when the memory is freed straight
    // afterwards.
    volatile wchar* p = text;
    for (uint32_t i = 0; i < count; ++i)
        p[i] = 0;
}

uint32_t StrLenMax(const wchar* text, uint32_t limit) {
    uint32_t n = 0;
    // The limit is tested before the character is read, so a text cut by its limit needs no
    // terminator.
    while (n < limit && text[n])
        ++n;
    return n;
}

RectF OwnRect(FrameId frameId) {
    const RectF r = FrameGetRect(frameId);
    return {0.0f, 0.0f, r.x1 - r.x0, r.y1 - r.y0};
}

//============================================================================
// Text store
//============================================================================

const wchar* CTextStore::Shown() const {
    if (IsEmpty() || m_offset < 0)
        return nullptr;
    return m_text.Ptr() + m_offset;
}

uint32_t CTextStore::ShownLength() const {
    const wchar* shown = Shown();
    // For coded "ab" and decoded "xyz" the array holds 3 + 4 = 7 characters and the offset is 3,
    // so the length is 7 - 3 - 1 = 3.
    return shown ? m_text.Count() - static_cast<uint32_t>(m_offset) - 1 : 0;
}

bool CTextStore::EqualsCoded(const wchar* coded) const {
    // The comparison ends at the coded text's own terminator, so a decoded text behind it plays no
    // part.
    return IsCoded() && StrCmp(m_text.Ptr(), coded) == 0;
}

bool CTextStore::EqualsRaw(const wchar* raw) const {
    return IsRaw() && StrCmp(m_text.Ptr(), raw) == 0;
}

void CTextStore::Resize(uint32_t count) {
    // Letting the array grow by itself could free the old block with its characters still in it.
    if (m_wipe && count > m_text.Capacity()) {
        // Move through a fresh block so that the old one is wiped before it goes.
        TFArray<wchar> grown;
        grown.SetGrowStep(m_text.GrowStep());
        grown.SetCapacity(count, 0);
        grown.AddArray(m_text.Ptr(), m_text.Count());
        FreeArray();
        m_text = static_cast<TFArray<wchar>&&>(grown);
    }
    if (m_wipe && count < m_text.Count())
        WipeChars(m_text.Ptr() + count, m_text.Count() - count);
    m_text.SetCount(count);
}

void CTextStore::SetCoded(const wchar* coded) {
    const uint32_t length = StrLen(coded);
    // Emptying first wipes the old text if asked to, and leaves nothing for a growing resize to
    // copy. The source must therefore lie outside this store.
    Resize(0);
    Resize(length + 1);
    for (uint32_t i = 0; i <= length; ++i)
        m_text[i] = coded[i];
    m_offset = -1;
}

void CTextStore::SetRaw(const wchar* raw, uint32_t count) {
    const uint32_t length = StrLenMax(raw, count);
    Resize(0);
    Resize(length + 1);
    for (uint32_t i = 0; i < length; ++i)
        m_text[i] = raw[i];
    m_text[length] = 0;
    m_offset = 0;
}

// Expects a store holding just the coded text; cut an earlier decoded text off first. Even an
// empty coded text occupies one terminator, so the offset is at least 1 and can't be mistaken for
// the raw marker 0.
void CTextStore::AppendDecoded(const wchar* decoded) {
    const uint32_t start = m_text.Count();
    const uint32_t length = StrLen(decoded);
    Resize(start + length + 1);
    for (uint32_t i = 0; i <= length; ++i)
        m_text[start + i] = decoded[i];
    m_offset = static_cast<int32_t>(start);
}

bool CTextStore::CutToCoded() {
    if (!IsCoded())
        return false;
    if (m_offset > 0)
        Resize(static_cast<uint32_t>(m_offset));
    m_offset = -1;
    return true;
}

void CTextStore::CopyShown(TFArray<wchar>* out) const {
    out->SetCount(0);
    if (const wchar* shown = Shown())
        out->AddArray(shown, ShownLength());
    out->Add(0);
}

void CTextStore::ReplaceShown(const TFArray<wchar>& text) {
    if (m_offset < 0)
        return;
    const uint32_t start = static_cast<uint32_t>(m_offset);
    uint32_t length = text.Count();
    // The input may come with or without terminators; trailing ones are dropped and exactly one is
    // written back.
    while (length && text[length - 1] == 0)
        --length;
    Resize(start);
    Resize(start + length + 1);
    for (uint32_t i = 0; i < length; ++i)
        m_text[start + i] = text[i];
    m_text[start + length] = 0;
}

void CTextStore::FreeArray() {
    // Covers the capacity, not just the count, to reach characters left by a shrink made before
    // wiping was turned on.
    if (m_wipe && m_text.Capacity())
        WipeChars(m_text.Ptr(), m_text.Capacity());
    m_text.Free();
}

void CTextStore::Clear() {
    FreeArray();
    m_offset = -1;
}

//============================================================================
// Drawing
//============================================================================

void AddColorQuad(FrameId frameId, const RectF& rect, uint32_t argb, uint32_t layer) {
    if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
        return;
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    const uint8_t bytes[4] = {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
                              static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 24)};
    CIGrTexture* texture = gr->GrBuildColorTexture(bytes, 0, MEM_CATEGORY_UI);
    if (!texture)
        return;
    CIGrMaterial* material = gr->GrMaterialCreateTextured(texture, 1, FRAME_MATERIAL_FLAGS, 0);
    gr->HandleRelease(texture);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterialDefault(material);
    params.SetModelRect(rect);
    // The hue is already in the texture, so the colour set here has white channels and keeps just
    // the alpha: 0x80FF0000 gives 0x80FFFFFF.
    params.SetColor(argb | 0x00FFFFFFu);
    FrameAddContent(frameId, params);
    gr->HandleRelease(material);
}

Vec2 AddText(FrameId frameId, const wchar* text, int32_t length, const RectF& rect, uint32_t layoutFlags,
             int32_t style, uint32_t extraStyleFlags, uint32_t argb, uint32_t layer, const FrameTextParams* params) {
    const uint32_t count = length < 0 ? StrLen(text) : static_cast<uint32_t>(length);
    FrameTextParams copy = params ? *params : FrameTextParams{};
    // Starts inverted so that a layout that writes no bounds yields {0, 0}. A caller that requests
    // bounds itself gets them in its own rect, which is then measured instead.
    RectF bounds = {0, 0, -1, -1};
    if (!(copy.mask & FRAME_TEXT_OUT_BOUNDS)) {
        copy.mask |= FRAME_TEXT_OUT_BOUNDS;
        copy.bounds = &bounds;
    }
    FrameAddText(frameId, text, count, rect, layoutFlags, style, extraStyleFlags, argb, &copy, layer);
    const RectF& b = *copy.bounds;
    if (b.x1 < b.x0 || b.y1 < b.y0)
        return {0, 0};
    return {b.x1 - b.x0, b.y1 - b.y0};
}

}  // namespace Ctl

//============================================================================
// Shared senders
//============================================================================

#define CTL_SET_MSG(n) \
    int32_t CtlSetMsg##n(FrameId frameId, FrameParam p1) { return FrameSendMsg(frameId, n, p1, 0); }
CTL_SET_MSG(72)
CTL_SET_MSG(73)
CTL_SET_MSG(76)
CTL_SET_MSG(77)
CTL_SET_MSG(78)
CTL_SET_MSG(79)
CTL_SET_MSG(80)
CTL_SET_MSG(81)
CTL_SET_MSG(82)
CTL_SET_MSG(83)
#undef CTL_SET_MSG

namespace {

uint32_t GetMsg(FrameId frameId, uint32_t msgId) {
    // Stays 0 if the receiver writes no answer; the send's return value is ignored.
    uint32_t value = 0;
    FrameSendMsg(frameId, msgId, 0, &value);
    return value;
}

}  // namespace

uint32_t CtlGetMsg71(FrameId frameId) {
    return GetMsg(frameId, 71);
}
uint32_t CtlGetMsg74(FrameId frameId) {
    return GetMsg(frameId, 74);
}
uint32_t CtlGetMsg75(FrameId frameId) {
    return GetMsg(frameId, 75);
}
uint32_t CtlGetMsg75OrZero(FrameId frameId) {
    return FrameIsValid(frameId) ? GetMsg(frameId, 75) : 0;
}
