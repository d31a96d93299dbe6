#pragma once
// What the controls share: the text store (a coded text and its decoded
// form, or a raw text), the flat senders of control messages that several
// controls give their own meanings, solid-colour quads and text drawing.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/Frame.h"

#include <new>
#include <type_traits>
#include <utility>

struct FrameTextParams;

namespace Ctl {

// One array: the coded text and its terminator, then the decoded text and
// its terminator; or a raw text and its terminator. The offset is -1 while a
// decode is pending, 0 for a raw text, else the decoded text's index.
class CTextStore {
public:
    CTextStore() { m_text.SetGrowStep(128); }
    ~CTextStore() { FreeArray(); }
    CTextStore(const CTextStore&) = delete;
    CTextStore& operator=(const CTextStore&) = delete;

    bool IsEmpty() const { return m_text.Count() == 0; }
    bool IsRaw() const { return !IsEmpty() && m_offset == 0; }
    bool IsCoded() const { return !IsEmpty() && m_offset != 0; }
    bool IsPending() const { return m_offset < 0; }
    int32_t Offset() const { return m_offset; }
    // The shown text (decoded or raw), null while pending or empty.
    const wchar* Shown() const;
    uint32_t ShownLength() const;
    // The coded text, null for a raw or empty store.
    const wchar* Coded() const { return IsCoded() ? m_text.Ptr() : nullptr; }

    bool EqualsCoded(const wchar* coded) const;
    bool EqualsRaw(const wchar* raw) const;
    void SetCoded(const wchar* coded);
    // At most count characters of raw (to its terminator).
    void SetRaw(const wchar* raw, uint32_t count = ~0u);
    void AppendDecoded(const wchar* decoded);
    // Cuts a decoded text back to the coded one (offset -1); false when the
    // store holds no coded text.
    bool CutToCoded();
    // The shown text with its terminator; a lone terminator while pending.
    void CopyShown(TFArray<wchar>* out) const;
    // Replaces the shown part (offset to the end) with text (terminated).
    void ReplaceShown(const TFArray<wchar>& text);
    // Wipes the characters before freeing them when set (password texts).
    void SetWipe(bool wipe) { m_wipe = wipe; }
    // Empty, offset -1.
    void Clear();

private:
    void FreeArray();
    void Resize(uint32_t count);

    TFArray<wchar> m_text;
    int32_t m_offset = -1;
    bool m_wipe = false;
};

// Zeroes count characters in a way the compiler keeps.
void WipeChars(wchar* text, uint32_t count);

// The content of a frame: a solid colour (0xAARRGGBB) quad.
void AddColorQuad(FrameId frameId, const RectF& rect, uint32_t argb, uint32_t layer);
// Lays the text out and adds its line models to the frame's layer; returns
// the size of the laid-out bounds ({0, 0} without a font or a line).
Vec2 AddText(FrameId frameId, const wchar* text, int32_t length, const RectF& rect, uint32_t layoutFlags,
             int32_t style, uint32_t extraStyleFlags, uint32_t argb, uint32_t layer, const FrameTextParams* params);

// The record a proc-based control keeps in its chain slot: made at
// FRAME_MSG_CREATE (the slot must be empty) and freed at FRAME_MSG_DESTROY.
template <typename T, typename... Args>
T* NewSlotRecord(const FrameMsgHdr& hdr, Args&&... args) {
    ASSERTMSG(hdr.param && !*hdr.param, "!*hdr.param");
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(T), alignof(T) > 16 ? alignof(T) : 0, 0, __FILE__, __LINE__,
                            MEM_CATEGORY_UI, 0);
    // Aggregates take braces: parenthesised aggregate initialisation is not
    // accepted by every compiler the project builds with.
    T* rec;
    if constexpr (std::is_aggregate_v<T>)
        rec = ::new (memory) T{std::forward<Args>(args)...};
    else
        rec = ::new (memory) T(std::forward<Args>(args)...);
    if (hdr.param)
        *hdr.param = rec;
    return rec;
}
template <typename T>
void FreeSlotRecord(const FrameMsgHdr& hdr, T* rec) {
    rec->~T();
    FrameFreeObject(rec, sizeof(T));
    *hdr.param = nullptr;
}
// The answer to FRAME_MSG_CLASS_INFO of a proc derived from base.
inline int32_t AnswerBase(FrameParam p1, FrameProc base) {
    FrameClassInfo* info = p1.As<FrameClassInfo>();
    if (info && info->baseProc)
        *info->baseProc = base;
    return 0;
}

// FRAME_MSG_NATIVE_SIZE of a control: the base answers first, then
// measure(query) gives the size.
template <typename F>
int32_t AnswerNativeSize(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2, F measure) {
    FrameDefProc(hdr, p1, p2);
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = measure(*query);
    return 0;
}

// Length of a terminated 16-bit string with at most limit characters.
uint32_t StrLenMax(const wchar* text, uint32_t limit);
// The frame's rect in its own coordinates: {0, 0, width, height}.
RectF OwnRect(FrameId frameId);

}  // namespace Ctl

// Shared senders: one message with one parameter in p1 (setters) or an out
// value in p2 (getters); each control gives them its own meaning.
int32_t CtlSetMsg72(FrameId frameId, FrameParam p1);
int32_t CtlSetMsg73(FrameId frameId, FrameParam p1);
int32_t CtlSetMsg76(FrameId frameId, FrameParam p1);
int32_t CtlSetMsg77(FrameId frameId, FrameParam p1);
int32_t CtlSetMsg78(FrameId frameId, FrameParam p1);
int32_t CtlSetMsg79(FrameId frameId, FrameParam p1);
int32_t CtlSetMsg80(FrameId frameId, FrameParam p1);
int32_t CtlSetMsg81(FrameId frameId, FrameParam p1);
int32_t CtlSetMsg82(FrameId frameId, FrameParam p1);
int32_t CtlSetMsg83(FrameId frameId, FrameParam p1);
uint32_t CtlGetMsg71(FrameId frameId);
uint32_t CtlGetMsg74(FrameId frameId);
uint32_t CtlGetMsg75(FrameId frameId);
// As CtlGetMsg75, 0 for an invalid frame.
uint32_t CtlGetMsg75OrZero(FrameId frameId);
