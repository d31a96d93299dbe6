#pragma once
// The collapsible section: a clickable header over a content view that
// folds away. The owner is told 0x48130001 when the header toggled it.
// Least form: the section opens and closes at once (no springs), the header
// is its title over a plain strip, without icon, arrow or flash art.

#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_COLLAPSIBLE_MSG_IS_OPEN = 0x52430001,
    CTL_COLLAPSIBLE_MSG_GET_CONTENT = 0x52430003,
    CTL_COLLAPSIBLE_MSG_SET_OPEN = 0x52430005,
};
constexpr uint32_t CTL_COLLAPSIBLE_NOTIFY_TOGGLED = 0x48130001;
constexpr float CTL_COLLAPSIBLE_HEADER_HEIGHT = 32.0f;

enum : int32_t {
    CTL_COLLAPSIBLE_CHILD_HEADER = 0,
    CTL_COLLAPSIBLE_CHILD_VIEW = 1,
};

struct CtlCollapsibleOpen {
    uint32_t open;
    uint32_t animate;
};

// Creates the section; title is a coded text or null. Returns the section.
FrameId CtlCollapsibleCreate(FrameId parent, uint32_t styles, int32_t childCode, uint32_t pageStyles,
                             FrameProc pageProc, FrameParam pageParam, const wchar* title);
// The same with a header widget of the owner's in place of the title; it
// fills the header strip.
FrameId CtlCollapsibleCreateWithHeader(FrameId parent, uint32_t styles, int32_t childCode, uint32_t pageStyles,
                                       FrameProc pageProc, FrameParam pageParam, FrameProc headerProc);
// The header's title or header widget.
FrameId CtlCollapsibleGetHeaderFrame(FrameId section);
bool CtlCollapsibleIsOpen(FrameId section);
// The content page frame.
FrameId CtlCollapsibleGetContentFrame(FrameId section);
void CtlCollapsibleSetOpen(FrameId section, bool open, bool animate);
