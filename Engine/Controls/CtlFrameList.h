/*
 * Declares what an owner needs to drive the list: message numbers with their request records,
 * styles, handler types and the flat wrappers. Messages without a wrapper, such as moving or
 * removing an item, are sent directly with the entry code or the matching record as the first
 * parameter.
 */
#pragma once
// The frame list: items are the list's own child frames, identified by their
// child codes ("entry codes"); stacked top-down at the list's width or laid
// out, measured and ordered by the owner's handlers; shown, hidden, sorted,
// queried, and their notifications passed to the list's parent. The
// selectable frame list (derived) keeps one selected item.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"

struct FrameNativeSizeRec;
struct FrameLayoutRec;

// The base procedure handles 71 to 86. The last three, 87 to 89, belong to the selectable list and
// do nothing on a plain one.
enum : uint32_t {
    CTL_FRAME_LIST_MSG_CLEAR = 71,
    CTL_FRAME_LIST_MSG_ADD_ITEM = 72,
    CTL_FRAME_LIST_MSG_REMOVE_ITEM = 73,
    CTL_FRAME_LIST_MSG_GET_RELATED_ITEM = 74,
    CTL_FRAME_LIST_MSG_GET_RELATED_SHOWN_ITEM = 75,
    CTL_FRAME_LIST_MSG_GET_ITEM = 76,
    CTL_FRAME_LIST_MSG_GET_ITEM_RECT = 77,
    CTL_FRAME_LIST_MSG_IS_EMPTY = 78,
    CTL_FRAME_LIST_MSG_IS_ITEM_SHOWN = 79,
    CTL_FRAME_LIST_MSG_MOVE_ITEM = 80,
    CTL_FRAME_LIST_MSG_SORT = 81,
    CTL_FRAME_LIST_MSG_RESORT_ITEM = 82,
    CTL_FRAME_LIST_MSG_SET_LAYOUT_HANDLER = 83,
    CTL_FRAME_LIST_MSG_SET_SIZE_HANDLER = 84,
    CTL_FRAME_LIST_MSG_SET_SORT_HANDLER = 85,
    CTL_FRAME_LIST_MSG_SHOW_ITEM = 86,
    CTL_FRAME_LIST_MSG_CLEAR_SELECTION = 87,
    CTL_FRAME_LIST_MSG_GET_SELECTION = 88,
    CTL_FRAME_LIST_MSG_SELECT = 89,
};
// Sent by the list to its parent. ITEM carries value 0 and a record with the item's own
// notification; the other two carry the entry code cast to unsigned.
enum : uint32_t {
    CTL_FRAME_LIST_NOTIFY_ITEM = 3,
    CTL_FRAME_LIST_NOTIFY_DESELECTED = 4,
    CTL_FRAME_LIST_NOTIFY_SELECTED = 5,
};
enum : uint32_t {
    // Hidden items keep their space in layout and native size.
    CTL_FRAME_LIST_STYLE_KEEP_HIDDEN = 0x100,
    CTL_FRAME_LIST_STYLE_NATIVE_WIDTH = 0x200,
    // When the selected item is removed, hidden or gives up the selection, a shown neighbour takes
    // over.
    CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR = 0x400,
    // An added item is selected if it is the only one and shown.
    CTL_FRAME_LIST_STYLE_SELECT_ONLY = 0x800,
};
enum : uint32_t {
    CTL_FRAME_LIST_NEXT = 0,
    CTL_FRAME_LIST_PREV = 1,
    CTL_FRAME_LIST_FIRST = 2,
    CTL_FRAME_LIST_LAST = 3,
};

using CtlFrameListLayoutHandler = void (*)(const TFArray<FrameId>& items, const FrameLayoutRec* layout);
using CtlFrameListSizeHandler = void (*)(const TFArray<FrameId>& items, const FrameNativeSizeRec* query);
// Non-zero when a sorts after b.
using CtlFrameListSortHandler = int32_t (*)(FrameId a, FrameId b);

struct CtlFrameListAddRec {
    uint32_t styles;
    int32_t entryCode;
    FrameProc proc;
    FrameParam createParam;
};
// entryCode is read only for NEXT and PREV; both output pointers are optional.
struct CtlFrameListRelatedRec {
    uint32_t relation;
    int32_t entryCode;
    FrameId* outFrameId;
    int32_t* outEntryCode;
};
struct CtlFrameListMoveRec {
    int32_t entryCode;
    uint32_t relation;
    // Read only for NEXT and PREV.
    int32_t siblingEntryCode;
};
struct CtlFrameListShowRec {
    int32_t entryCode;
    uint32_t show;
};
struct CtlFrameListSelection {
    uint32_t hasSelection;
    // Keeps the last selected code after the selection is cleared, so check hasSelection first.
    int32_t selectedCode;
};

int32_t CtlFrameListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlFrameListSelectProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

FrameId CtlFrameListAddItem(FrameId frameId, uint32_t styles, int32_t entryCode, FrameProc proc,
                            FrameParam createParam);
void CtlFrameListGetRelatedItem(FrameId frameId, uint32_t relation, int32_t entryCode, FrameId* outFrameId,
                                int32_t* outEntryCode);
void CtlFrameListGetRelatedShownItem(FrameId frameId, uint32_t relation, int32_t entryCode, FrameId* outFrameId,
                                     int32_t* outEntryCode);
FrameId CtlFrameListGetItemFrameId(FrameId frameId, int32_t entryCode);
RectF CtlFrameListGetItemRect(RectF* rect, FrameId frameId, int32_t entryCode);
uint32_t CtlFrameListIsEmpty(FrameId frameId);
void CtlFrameListSort(FrameId frameId);
void CtlFrameListSetSizeHandler(FrameId frameId, CtlFrameListSizeHandler handler);
void CtlFrameListSetSortHandler(FrameId frameId, CtlFrameListSortHandler handler);
void CtlFrameListShowItem(FrameId frameId, int32_t entryCode, bool show);
void CtlFrameListClearSelection(FrameId frameId);
uint32_t CtlFrameListGetSelection(FrameId frameId, int32_t* selectedCode);
void CtlFrameListSetSelection(FrameId frameId, int32_t entryCode);
