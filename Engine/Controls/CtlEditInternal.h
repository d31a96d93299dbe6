/*
 * Keeps the text, caret, selection and input method state of an edit control, and leaves hit
 * testing, content and key handling to virtual handlers that a subclass can replace. The text
 * lives in one zero-terminated array, and m_cursor and m_selection are the two ends of the
 * selection within it. Handlers change that state and call Invalidate, so drawing happens later,
 * in BuildContent. A character in the impostor range stands for a coded string, which is why
 * display text and stored text have separate positions. Notifying the parent can destroy the
 * control, so its members are off limits once Notify returns false.
 */
#pragma once
// The edit control's classes, shared by the single-line and multi-line
// controls' sources.

#include "Core/Basics/Str.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlIme.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"

class IAlternateTextInputDevice;

namespace CtlEditInt {

// Bits of m_flags, which change while the control lives. They are separate from the style bits in
// m_styles that Has tests, so the two sets must not be mixed.
constexpr uint32_t FLAG_READ_ONLY = 0x01;
constexpr uint32_t FLAG_CARET_ON = 0x02;
constexpr uint32_t FLAG_COMPOSING = 0x04;
constexpr uint32_t FLAG_IME_ENABLED = 0x08;
constexpr uint32_t FLAG_IME_BLOCK = 0x10;
constexpr uint32_t FLAG_IME_OPEN = 0x20;
constexpr uint32_t FLAG_CAPS_WARNING = 0x40;  // the caps-lock warning is shown or fading in
constexpr int32_t CHILD_IME_CANDIDATES = 1;
constexpr int32_t CHILD_IME_READING = 2;
constexpr int32_t CHILD_CAPS_LOCK_WARNING = 3;
constexpr float CAPS_WARNING_FADE_SECONDS = 0.15f;

constexpr uint32_t TIMER_CARET = 0;
constexpr uint32_t TIMER_OSK = 1;
constexpr float CARET_SECONDS = 0.5f;
constexpr float OSK_SECONDS = 0.3f;
constexpr uint32_t DEFAULT_MAX_CHARS = 65535;
constexpr uint32_t SINGLE_LINE_FLAGS = FRAME_TEXT_SINGLE_LINE | FRAME_TEXT_VCENTER;
constexpr float MEASURE_WIDTH = 100000.0f;

// The numbers between these are in use too: the multi-line control draws character class v as
// piece v + 2 and clause kind k as piece k + 5, so class 1 is piece 3. A new piece must not land
// on one of those.
enum : int32_t {
    PIECE_BACKGROUND = 0,
    PIECE_CARET = 1,
    PIECE_INDICATOR = 12,
    PIECE_SELECTION = 13,
};

// Covers tab through carriage return (9 to 13) and the plain space. Wider Unicode spaces, such as
// the no-break space 160, do not count.
inline bool IsWhite(wchar c) {
    return (c >= 9 && c <= 13) || c == 32;
}

inline bool IsImpostorChar(wchar c) {
    return c >= CTL_EDIT_IMPOSTOR_FIRST && c <= CHAR_PRIVATE_USE_MAX;
}

// What one impostor character stands for: the coded source and the string shown in its place.
// m_impostors finds it by the character.
struct Impostor {
    TFArray<wchar> coded;
    TFArray<wchar> display;
};

// Copies the terminator along with the text, so an empty string leaves a count of 1, not 0.
inline void SetString(TFArray<wchar>* array, const wchar* text) {
    array->SetCount(0);
    array->AddArray(text, StrLen(text) + 1);
}

class CCtlEdit {
public:
    CCtlEdit(FrameId frameId, uint32_t styles);
    virtual ~CCtlEdit();

    virtual int32_t HitTest(Vec2 point);
    virtual void SetText(const wchar* text);
    virtual void BuildContent(const FrameBuildContentRec* area);
    virtual void OnCreated();
    virtual void OnKeyDown(const FrameKeyMsg* key);
    virtual void OnMouseDown(const FrameMouseMsg* mouse);
    virtual void OnMouseWheel(int32_t delta) { (void)delta; }
    virtual void OnChildNotify(const FrameNotifyRec* notify) { (void)notify; }
    virtual void LayoutChildren(const FrameLayoutRec* area) { (void)area; }

    int32_t Message(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    // Lets code holding a base pointer learn the real object's size. A subclass that adds fields
    // needs its own override, or the answer is too small.
    virtual uint32_t ObjectBytes() const { return sizeof(CCtlEdit); }

protected:
    // True when at least one of the given bits is set, so a mask of several styles is an "or"
    // test.
    bool Has(uint32_t style) const { return (m_styles & style) != 0; }
    bool ReadOnly() const { return (m_flags & FLAG_READ_ONLY) != 0; }
    bool Composing() const { return (m_flags & FLAG_COMPOSING) != 0; }
    uint32_t Count() const { return m_text.Count(); }
    // Leaves out the terminator. m_text must hold at least that one element, or the subtraction
    // wraps to a huge number.
    uint32_t Length() const { return m_text.Count() - 1; }
    // The caret may be at either end of the selection, so the larger position decides the order of
    // the unsigned subtraction.
    uint32_t SelLength() const {
        const uint32_t sel = m_cursor > m_selection ? m_cursor - m_selection : m_selection - m_cursor;
        ASSERTMSG(sel < m_text.Count(), "selLength < m_text.Count()");
        return sel;
    }
    // Characters that can still be inserted, counting the selection as already replaced. With a
    // limit of 10, "abc" (count 4) and 2 characters selected, this is 10 + 2 - 4 = 8. The 64-bit
    // sum lets an overfull text give 0 instead of wrapping.
    uint32_t Room() const {
        const int64_t room = static_cast<int64_t>(m_maxChars) + SelLength() - Count();
        return room > 0 ? static_cast<uint32_t>(room) : 0;
    }
    // False when the parent destroyed the control, and this with it.
    bool Notify(uint32_t id, uint32_t value = 0) {
        // Copied to a local because this object may be gone when the call returns, and m_frame
        // with it.
        const FrameId frame = m_frame;
        FrameNotifyParent(frame, id, value, nullptr);
        return FrameIsValid(frame);
    }
    void Invalidate() {
        FrameInvalidateContent(m_frame);
        FrameInvalidateNativeSize(m_frame);
    }

    // Text storage; a password text is wiped wherever its memory is let go.
    void Reserve(uint32_t count);
    void InsertChars(uint32_t index, const wchar* chars, uint32_t n);
    void RemoveChars(uint32_t index, uint32_t n);
    void Truncate(uint32_t count);

    void Normalise(bool limited, bool update);
    void CleanImpostors();
    void DeleteSelection();
    void TypeChar(wchar c);
    bool InsertText(const wchar* text);
    void Copy(bool* copied);
    void Cut();
    // True when text was inserted.
    bool Paste();
    void FocusChanged(bool gained);
    void Gamepad(uint32_t button);
    void OskPoll();
    wchar InsertImpostor(const wchar* coded);
    void SetHint(const wchar* coded);
    void TextArrived(const FrameTextMsgRec* msg);
    void Reload();
    bool HintShown() const;
    // The display text and, per text position, its display position.
    void BuildDisplay(TFArray<wchar>* display, TFArray<uint32_t>* positions) const;
    uint32_t DisplayToText(uint32_t displayPos) const;
    float MeasureWidth(const wchar* text, uint32_t count) const;
    void CopySelectionDisplay(TFArray<wchar>* out) const;
    uint32_t WordLeft(uint32_t i) const;
    uint32_t WordRight(uint32_t i) const;
    void PaintPiece(const FrameContentPieceRec* piece);
    Vec2 NativeSize(const FrameNativeSizeRec* query) const;

    // Input method.
    bool ImeOwner() const;
    // The input method follows the text and selection of the owning edit.
    bool ImeFollows() const { return ImeOwner() && Has(CTL_EDIT_STYLE_ENABLE_IME); }
    void ImePassText() const;
    void ImePassSelection() const;
    void ImePublishState(uint32_t mode) const;
    void ImeEnable();
    void ImeRelease();
    void ImeComplete();
    void ImeComposition(const FrameImeCompositionMsg* rec);
    void ImeState(uint32_t open, int32_t language);
    void ImePlaceWindows();
    // Password controls: shows or fades the caps-lock warning.
    void CapsWarning(bool show);
    void CapsWarningByState();
    void PlaceCapsWarning(const FrameLayoutRec* area);
    // Where a composition draws the caret and selection, and the positions
    // the text scrolls to show.
    void CompositionPositions(uint32_t* cursor, uint32_t* selection, uint32_t* primary, uint32_t* secondary,
                              bool* selectionBlinks, bool* caretHidden) const;

    // Triples of start, end and kind, laid end to end.
    TFArray<uint32_t> m_clauses;
    Vec2 m_imeAnchor = {0, 0};
    uint32_t m_flags = FLAG_CARET_ON;
    FrameId m_frame;
    uint32_t m_styles;
    uint32_t m_cursor = 0;
    // The fixed end of the selection; equal to m_cursor when nothing is selected.
    uint32_t m_selection = 0;
    float m_origin = 0.0f;
    // Compared with Count, so the limit includes the terminator: 10 allows 9 characters.
    uint32_t m_maxChars = DEFAULT_MAX_CHARS;
    TFArray<wchar> m_text;
    Ctl::CTextStore m_hint;
    Vec2 m_press = {0, 0};
    // One class value per character; 0 marks a character without a class.
    TFArray<uint32_t> m_classes;
    int32_t m_textStyle = -1;
    TDictionary<wchar, Impostor> m_impostors{8};
    uint32_t m_nextImpostor = CTL_EDIT_IMPOSTOR_FIRST;
    int32_t m_imeLanguage = 0;
    uint32_t m_oskRequest = 0;
    IAlternateTextInputDevice* m_device;
};

// The control object of a new edit frame.
CCtlEdit* NewMultilineEdit(FrameId frameId, uint32_t styles);

}  // namespace CtlEditInt
