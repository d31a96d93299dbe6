#pragma once
// The game's edit box: the frame system's auto-complete edit (a single-line
// edit that offers the candidates it is given, message 88) in the game's
// look: a framed background that lights up while it has the keyboard focus
// and is not read-only, the game's caret and selection, and its text in
// the normal, disabled or hint colour.
//
// The auto-complete list stands on a dark popup with the game's entry
// highlight.
//
// Least form: the edit is the box's frame itself, not a child of it; the
// input-method candidate and reading windows keep the frame system's look.

#include "Engine/Frame/Frame.h"

constexpr uint32_t CTL_EDIT_BOX_ART_BACKGROUND = 110881;
constexpr uint32_t CTL_EDIT_BOX_ART_FOCUSED = 110882;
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

int32_t CtlEditBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The caps-lock hint: a text on the dark popup.
int32_t CtlEditBoxHintProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
constexpr uint32_t CTL_EDIT_BOX_TEXT_CAPS_HINT = 0xBB07;
// The auto-complete list's entries and its view.
int32_t CtlAutoCompleteEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlAutoCompleteViewProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
