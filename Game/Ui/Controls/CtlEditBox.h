#pragma once
// The game's edit box: a frame that wraps the frame system's edit (or its
// auto-complete edit) as child 0 and draws a framed background that lights
// up while the edit has the keyboard focus and takes input. Control
// messages go to the edit; its notifications come from the box.
//
// The wrapped edit gets the game's caret, selection, input-method
// indicator and text colours, the caps-lock hint, and the game's
// input-method candidate and reading windows. The auto-complete list
// stands on a dark popup with the game's entry highlight.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

constexpr int32_t CTL_EDIT_BOX_CHILD_EDIT = 0;

constexpr uint32_t CTL_EDIT_BOX_ART_BACKGROUND = 110881;
constexpr uint32_t CTL_EDIT_BOX_ART_FOCUSED = 110882;
// The input-method indicator images: 17 x 17 cells of a 128 x 128 art.
constexpr uint32_t CTL_EDIT_BOX_ART_IME_INDICATOR = 53505;
// Text colours (0xAARRGGBB).
constexpr uint32_t CTL_EDIT_BOX_TEXT_NORMAL = 0xFFF0F0F0u;
constexpr uint32_t CTL_EDIT_BOX_TEXT_DISABLED = 0xFFA0A0A0u;
constexpr uint32_t CTL_EDIT_BOX_TEXT_HINT = 0xFFBEBEBEu;
// The caret and selection colours.
constexpr uint32_t CTL_EDIT_BOX_CARET = 0xFFF0F0F0u;
constexpr uint32_t CTL_EDIT_BOX_SELECTION = 0x60DC96A0u;

// The highlighted candidate's text colour and the dark popup's colour.
constexpr uint32_t CTL_EDIT_BOX_TEXT_HIGHLIGHTED = 0xFFB8EAFFu;
constexpr uint32_t CTL_EDIT_BOX_POPUP = 0xE0101010u;

// Input-method languages as the event layer reports them.
enum : uint32_t {
    CTL_EDIT_BOX_IME_LANG_NONE = 0,
    CTL_EDIT_BOX_IME_LANG_CHT = 2,
    CTL_EDIT_BOX_IME_LANG_CHS = 3,
    CTL_EDIT_BOX_IME_LANG_HIDDEN = 5,
};

int32_t CtlEditBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The box's framed background over the rect, lit while its edit takes input.
void CtlEditBoxAddBackground(FrameId frame, const RectF& rect, bool lit);
// The same over the auto-complete edit.
int32_t CtlEditBoxAutoCompleteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// Added to the wrapped edit.
int32_t CtlEditBoxChildProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The caps-lock hint: a text on the dark popup.
int32_t CtlEditBoxHintProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
constexpr uint32_t CTL_EDIT_BOX_TEXT_CAPS_HINT = 0xBB07;
// The auto-complete list's entries and its view.
int32_t CtlAutoCompleteEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlAutoCompleteViewProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The image of the input-method indicator for the language and conversion
// mode, or -1 when none is shown.
int32_t CtlEditBoxImeIndicatorImage(uint32_t language, uint32_t mode);

// The input-method windows in the game's look; the frame system's own
// procs of these names stand outside the namespace.
namespace Ui {

int32_t CtlImeCandProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlImeReadingProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlImeCandEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlImeCandPrevProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlImeCandNextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlImeCandTextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui
