#pragma once
// The dialog control: the window every game widget stands in. It hosts the
// widget as its page (child 1), lays out a title line, a sidebar list and
// the page, answers hit tests so that the player drags it by its title and
// sizes it by its grip, keeps its title on screen, wipes itself in and out,
// and can keep its rectangle in a window preference.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

// Dialog styles, above the frame system's own.
enum : uint32_t {
    CTL_DIALOG_STYLE_CLOSE = 0x100,
    CTL_DIALOG_STYLE_INTERIOR = 0x200,
    CTL_DIALOG_STYLE_RESIZE = 0x400,
    CTL_DIALOG_STYLE_TITLE = 0x800,
};

// Children of a dialog.
enum : int32_t {
    CTL_DIALOG_CHILD_LIST_SIDEBAR = 0,
    CTL_DIALOG_CHILD_PAGE = 1,
    CTL_DIALOG_CHILD_TABS = 2,
    CTL_DIALOG_CHILD_TEXT_SUBTITLE = 3,
    CTL_DIALOG_CHILD_TEXT_KEY = 4,
    CTL_DIALOG_CHILD_TEXT_TITLE = 6,
};

// Dialog messages (p1 in, p2 out).
enum : uint32_t {
    CTL_DIALOG_MSG_GET_SELECTED_TAB = 0x31690001,
    CTL_DIALOG_MSG_GET_PAGE_FRAME = 0x31690002,
    CTL_DIALOG_MSG_GET_MARGINS = 0x31690003,
    CTL_DIALOG_MSG_SET_BACKGROUND_BASE = 0x31690004,
    CTL_DIALOG_MSG_SET_BACKGROUND_FILE = 0x31690005,
    CTL_DIALOG_MSG_SET_BACKGROUND_MASK = 0x31690006,
    CTL_DIALOG_MSG_SET_BACKGROUND_MASK2 = 0x31690007,
    CTL_DIALOG_MSG_SET_BACKGROUND_WIPE = 0x31690008,
    CTL_DIALOG_MSG_SET_BORDER = 0x31690009,
    CTL_DIALOG_MSG_SET_CORNER_ICON = 0x3169000A,
    CTL_DIALOG_MSG_SET_WIPE_PARAMS = 0x3169000B,
    CTL_DIALOG_MSG_SET_MARGINS = 0x3169000C,
    CTL_DIALOG_MSG_SET_WINDOW_PREF = 0x3169000D,
    CTL_DIALOG_MSG_SET_TITLE = 0x3169000E,
    CTL_DIALOG_MSG_ADD_SIDEBAR_ENTRY = 0x3169000F,
    CTL_DIALOG_MSG_GET_SIDEBAR_ENTRY_FRAME = 0x31690010,
    CTL_DIALOG_MSG_REMOVE_SIDEBAR_ENTRY = 0x31690011,
    CTL_DIALOG_MSG_SELECT_TAB = 0x31690012,
    CTL_DIALOG_MSG_ADD_TAB = 0x31690013,
    CTL_DIALOG_MSG_SET_TAB_DISABLED = 0x31690014,
    CTL_DIALOG_MSG_GET_TAB_CENTER = 0x31690015,
    CTL_DIALOG_MSG_SET_TAB_BADGE = 0x31690016,
    CTL_DIALOG_MSG_REMOVE_TAB = 0x31690017,
    CTL_DIALOG_MSG_TOGGLE_WIPE = 0x31690018,
    CTL_DIALOG_MSG_WIPE_IN = 0x31690019,
};

// Messages the page receives from its dialog.
enum : uint32_t {
    CTL_DIALOG_PAGE_MSG_TAB_SELECTED = 0x31690001,
    CTL_DIALOG_PAGE_MSG_SIDEBAR_NOTIFY = 0x31690003,
    CTL_DIALOG_PAGE_MSG_SIZE_ADJUST = 0x31690004,
    // Asked before the dialog closes; p2 a uint32_t the page sets to 1 to
    // keep the dialog open.
    CTL_DIALOG_PAGE_MSG_CLOSE_QUERY = 0x31690005,
};

// Art table sizes.
constexpr uint32_t DIALOG_BACKGROUND_BASE_TYPES = 33;
constexpr uint32_t DIALOG_BACKGROUND_MASK_TYPES = 7;
constexpr uint32_t DIALOG_BACKGROUND_WIPE_TYPES = 2;
constexpr uint32_t DIALOG_BORDER_TYPES = 3;
constexpr uint32_t DIALOG_CORNER_ICON_TYPES = 19;

// The key code that stands for no title key.
constexpr uint32_t CTL_DIALOG_NO_KEY = 117;

// p1 of the creation.
struct CtlDialogCreateParam {
    uint32_t pageStyles;
    FrameProc pageFrameProc;
    FrameParam pageParam;
};

struct CtlDialogWipeParams {
    float wipeInSeconds;
    float wipeOutSeconds;
    float wipeDelay;
    float fadeTime;
    float baseOpacity;
};

struct CtlDialogMargins {
    float left;
    float bottom;
    float right;
    float top;
};

struct CtlDialogTitle {
    const wchar* title;
    uint32_t keyId;
};

struct CtlDialogSidebarEntry {
    uint32_t itemStyles;
    int32_t entryCode;
    FrameProc proc;
    FrameParam param;
};

// A tab: its id (the tab's child code, new in the group), its images (all
// but iconDisabled required) and an optional label.
struct CtlDialogTab {
    int32_t tabId;
    uint32_t iconActive;
    uint32_t iconDisabled;
    uint32_t iconHovered;
    uint32_t iconInactive;
    const wchar* label;
};

// A badge over a tab; a null image removes it.
struct CtlDialogTabBadge {
    float width;
    float height;
    uint32_t image;
    float x;
    float y;
    int32_t tabId;
};

struct CtlDialogTabDisabled {
    uint32_t disabled;
    int32_t tabId;
};

int32_t CtlDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The dialog frame, child childCode of parent, with its page made from the
// page styles, proc and parameter. Returns the dialog's id.
FrameId CtlDialogCreate(FrameId parent, uint32_t frameStyles, int32_t childCode, uint32_t pageStyles,
                        FrameProc pageProc, FrameParam pageParam);
// When the parent has a child of that code, toggles its wipe and returns
// it; otherwise CtlDialogCreate.
FrameId CtlDialogCreateOrToggle(FrameId parent, uint32_t frameStyles, int32_t childCode, uint32_t pageStyles,
                                FrameProc pageProc, FrameParam pageParam);

FrameId CtlDialogGetPageFrame(FrameId dialog);
CtlDialogMargins CtlDialogGetMargins(FrameId dialog);
void CtlDialogSetBackgroundBase(FrameId dialog, uint32_t type);
// A file id of the archive in place of a table entry.
void CtlDialogSetBackgroundFile(FrameId dialog, uint32_t fileId);
void CtlDialogSetBackgroundMask(FrameId dialog, uint32_t type);
void CtlDialogSetBackgroundMask2(FrameId dialog, uint32_t type);
void CtlDialogSetBackgroundWipe(FrameId dialog, uint32_t type);
void CtlDialogSetBorder(FrameId dialog, uint32_t type);
void CtlDialogSetCornerIcon(FrameId dialog, uint32_t type);
void CtlDialogSetWipeParams(FrameId dialog, float wipeInSeconds, float wipeOutSeconds, float wipeDelay,
                            float fadeTime, float baseOpacity);
void CtlDialogSetMargins(FrameId dialog, float left, float bottom, float right, float top);
// Binds the rectangle to a window preference; PREF_WINDOWS unbinds.
void CtlDialogSetWindowPref(FrameId dialog, uint32_t pref);
void CtlDialogSetTitle(FrameId dialog, const wchar* title, uint32_t keyId);
void CtlDialogAddSidebarEntry(FrameId dialog, uint32_t itemStyles, int32_t entryCode, FrameProc proc,
                              FrameParam param);
FrameId CtlDialogGetSidebarEntryFrame(FrameId dialog, int32_t entryCode);
void CtlDialogRemoveSidebarEntry(FrameId dialog, int32_t entryCode);
int32_t CtlDialogGetSelectedTab(FrameId dialog);
void CtlDialogSelectTab(FrameId dialog, int32_t tabId);
void CtlDialogAddTab(FrameId dialog, const CtlDialogTab& tab);
void CtlDialogSetTabDisabled(FrameId dialog, int32_t tabId, bool disabled);
// The tab's centre in root coordinates.
Vec2 CtlDialogGetTabCenter(FrameId dialog, int32_t tabId);
void CtlDialogSetTabBadge(FrameId dialog, const CtlDialogTabBadge& badge);
void CtlDialogRemoveTab(FrameId dialog, int32_t tabId);
// Wipes out when wiping in, shown or hidden; wipes in when wiping out.
void CtlDialogToggleWipe(FrameId dialog);
void CtlDialogWipeIn(FrameId dialog);

// Where the chrome takes its materials: the UI material cache, unless a
// test installs its own source (null: the cache again). A source that
// answers null draws no piece.
class CIGrMaterial;
struct CtlDialogArtSource {
    CIGrMaterial* (*get)(const wchar* const* paths, uint32_t count, uint32_t shader);
    void (*release)(CIGrMaterial* material);
};
void CtlDialogSetArtSourceForTest(const CtlDialogArtSource* source);
// A source with no art: the chrome draws nothing.
const CtlDialogArtSource* CtlDialogArtSourceNone();

// The wipe state of a dialog (EWipeState) and its opacity, for its owner's
// tests and the chrome.
uint32_t CtlDialogGetWipeState(FrameId dialog);
float CtlDialogGetOpacity(FrameId dialog);
