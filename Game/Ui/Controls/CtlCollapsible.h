#pragma once
// The collapsible section: a clickable header (an icon, a title or the
// owner's header frame, and an arrow that turns a quarter as the section
// closes) over a scrolling content view that folds away. Opening and
// closing glide on springs; the owner is told 0x48130001 after the header
// toggled and 0x48130002 when the title was activated.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_COLLAPSIBLE_MSG_IS_OPEN = 0x52430001,
    CTL_COLLAPSIBLE_MSG_GET_HEADER = 0x52430002,
    CTL_COLLAPSIBLE_MSG_GET_CONTENT = 0x52430003,
    CTL_COLLAPSIBLE_MSG_GET_TITLE = 0x52430004,
    CTL_COLLAPSIBLE_MSG_SET_OPEN = 0x52430005,
};
constexpr uint32_t CTL_COLLAPSIBLE_NOTIFY_TOGGLED = 0x48130001;
constexpr uint32_t CTL_COLLAPSIBLE_NOTIFY_TITLE = 0x48130002;

// Section styles: hidden while the content has no height; a plain header.
constexpr uint32_t CTL_COLLAPSIBLE_STYLE_HIDE_EMPTY = 0x100;
constexpr uint32_t CTL_COLLAPSIBLE_STYLE_PLAIN_HEADER = 0x200;

enum : int32_t {
    CTL_COLLAPSIBLE_CHILD_HEADER = 0,
    CTL_COLLAPSIBLE_CHILD_VIEW = 1,
};
enum : int32_t {
    CTL_COLLAPSIBLE_HEADER_CHILD_CONTENT = 0,
    CTL_COLLAPSIBLE_HEADER_CHILD_TITLE = 2,
};

constexpr uint32_t CTL_COLLAPSIBLE_ART_ARROW = 157133;
constexpr uint32_t CTL_COLLAPSIBLE_ART_FLASH = 157134;
constexpr uint32_t CTL_COLLAPSIBLE_ART_HOVER = 157135;
constexpr uint32_t CTL_COLLAPSIBLE_ART_BACKGROUND = 157136;

struct CtlCollapsibleOpen {
    uint32_t open;
    uint32_t animate;
};

// The header's create record; a title and a header content proc exclude
// each other.
struct CtlCollapsibleHeaderParams {
    const wchar* title;
    float iconWidth, iconHeight;
    const wchar* iconArt;
    FrameProc headerContentProc;
};

// The section's create record (0x30 is added to the page styles).
struct CtlCollapsibleParams {
    uint32_t pageStyles;
    FrameProc pageProc;
    FrameParam pageParam;
    CtlCollapsibleHeaderParams header;
};

int32_t CtlCollapsibleProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// Create the section; title is a coded text or null. Return the section.
FrameId CtlCollapsibleCreate(FrameId parent, uint32_t styles, int32_t childCode, uint32_t pageStyles,
                             FrameProc pageProc, FrameParam pageParam, const wchar* title);
FrameId CtlCollapsibleCreateWithIcon(FrameId parent, uint32_t styles, int32_t childCode, uint32_t pageStyles,
                                     FrameProc pageProc, FrameParam pageParam, const wchar* title,
                                     const wchar* iconArt, Vec2 iconSize);
// The header shows the owner's header frame in place of a title.
FrameId CtlCollapsibleCreateWithHeader(FrameId parent, uint32_t styles, int32_t childCode, uint32_t pageStyles,
                                       FrameProc pageProc, FrameParam pageParam, FrameProc headerContentProc);

bool CtlCollapsibleIsOpen(FrameId section);
// The owner's header frame, 0 for none.
FrameId CtlCollapsibleGetHeaderFrame(FrameId section);
// The content page frame.
FrameId CtlCollapsibleGetContentFrame(FrameId section);
// The title's decoded text.
void CtlCollapsibleGetTitle(FrameId section, TFArray<wchar>* text);
void CtlCollapsibleSetOpen(FrameId section, bool open, bool animate);

// The open fraction of the section and the header's arrow and flash
// amounts (0 when not a section); for tests.
float CtlCollapsibleGetOpenFraction(FrameId section);
void CtlCollapsibleGetHeaderState(FrameId section, float* arrow, float* flash);
