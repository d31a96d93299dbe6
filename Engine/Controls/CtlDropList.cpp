/*
 * Shows the selected entry as a label child and opens a popup list to pick another from.
 * DropRecord owns one Node per entry, and from the same nodes come the label, the items of the
 * popup's list and those of a hidden list used for measuring. Mouse input and the popup's notices
 * lead to Open, Close, Highlight and Select, while control messages change the entries. Telling
 * the parent can end with this frame destroyed and the record freed, so after Select the code
 * tests a saved frame id before using the record. A derived look has to supply the popup, list and
 * text procs, the margins and the popup's place.
 */
#include "Engine/Controls/CtlDropList.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlShared.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t LABEL_STYLES = 0x130;
constexpr uint32_t POPUP_STYLES = 0x15;
constexpr uint32_t POPUP_PAGE_STYLES = 0x200;
constexpr uint32_t MEASURE_STYLES = 0x220;

// With ownsData set, createParamData is a private copy freed with the node. Otherwise it is the
// caller's pointer and has to live as long as the entry.
struct Node {
    CtlDropListEntry entry;
    bool ownsData;
};

// selected and highlighted point at nodes in entries, so both must be cleared before the nodes are
// freed while the record lives on. The popup isn't stored but looked up by its child code each
// time, so no stale id is kept.
struct DropRecord {
    FrameId frame = 0;
    TFArray<Node*> entries;
    Node* selected = nullptr;
    Node* highlighted = nullptr;
    CtlFrameListSortHandler sortHandler = nullptr;
};

// The value starts out null or zero, which is also the result if nobody fills it in.
template <typename T>
T Ask(FrameId id, uint32_t msgId) {
    T value{};
    FrameSendMsg(id, msgId, 0, &value);
    return value;
}

FrameParam DataOf(const Node* node) {
    return FrameParam(const_cast<void*>(node->entry.createParamData));
}

// AddEntry refuses a code that is already there, so the first match is the only one.
Node* Find(const DropRecord* rec, int32_t code) {
    for (Node* node : rec->entries) {
        if (node->entry.entryCode == code)
            return node;
    }
    return nullptr;
}

FrameId Popup(const DropRecord* rec) {
    return FrameGetChild(rec->frame, CTL_DROP_LIST_CHILD_POPUP);
}

// Gives 0 while the popup is closed, which callers use to skip the list.
FrameId PopupList(const DropRecord* rec) {
    const FrameId popup = Popup(rec);
    return popup ? CtlViewGetPageFrameId(popup) : 0;
}

// The copied data goes first, because the node holds the only pointer to it.
void FreeNode(Node* node) {
    if (node->ownsData) {
        ASSERTMSG(node->entry.createParamData, "curr->entry.createParamData");
        MemFree(const_cast<void*>(node->entry.createParamData));
    }
    MemDelete(node);
}

void AddItem(FrameId list, const Node* node) {
    CtlFrameListAddItem(list, 0, node->entry.entryCode, node->entry.proc, DataOf(node));
}

// Replaces the label child and tells the parent. The notice value, picked, is 1 for a choice made
// by the user in the popup and 0 for one made by message. Choosing the current entry again sends
// no notice, and a null entry clears the selection.
void Select(DropRecord* rec, Node* entry, uint32_t picked) {
    if (entry == rec->selected)
        return;
    // Saved because rec may be freed by the time of the validity test below.
    const FrameId frame = rec->frame;
    if (rec->selected) {
        const FrameId label = FrameGetChild(frame, CTL_DROP_LIST_CHILD_LABEL);
        ASSERTMSG(label, "selectionLabelFrameId");
        // The new label uses the same child code, so the old one has to go first.
        FrameDestroy(label);
    }
    rec->selected = entry;
    // The label is built from the same proc and data as the list item, with the entry's styles
    // added to LABEL_STYLES.
    if (entry)
        FrameCreate(frame, entry->entry.styles | LABEL_STYLES, CTL_DROP_LIST_CHILD_LABEL, entry->entry.proc,
                    DataOf(entry));
    if (FrameIsValid(frame))
        FrameNotifyParent(frame, CTL_DROP_LIST_NOTIFY_SELECTION, picked, nullptr);
}

// Sends message 71 with 0 to the old item, then with 1 to the new one. The item frames are found
// by entry code, so this needs the list to be still there; without a list only the pointer
// changes.
void Highlight(DropRecord* rec, Node* entry) {
    if (entry == rec->highlighted)
        return;
    const FrameId list = PopupList(rec);
    ASSERTMSG(Popup(rec), "popupListFrameId");
    if (rec->highlighted && list) {
        const FrameId old = CtlFrameListGetItemFrameId(list, rec->highlighted->entry.entryCode);
        ASSERTMSG(old, "entryFrameId");
        if (old)
            FrameSendMsg(old, 71, 0, 0);
    }
    rec->highlighted = entry;
    if (entry && list) {
        const FrameId item = CtlFrameListGetItemFrameId(list, entry->entry.entryCode);
        ASSERTMSG(item, "entryFrameId");
        if (item)
            FrameSendMsg(item, 71, 1, 0);
    }
}

// Builds the popup afresh each time, from the procs the frame itself answers with, so a derived
// look decides what it is made of. It must not be open already.
void Open(DropRecord* rec) {
    const FrameId frame = rec->frame;
    ASSERTMSG(!Popup(rec), "!GetChildFrame(CHILD_LIST_POPUP)");
    const FrameProc popupProc = Ask<FrameProc>(frame, CTL_DROP_LIST_MSG_GET_POPUP_PROC);
    const FrameId popup = FrameCreate(frame, POPUP_STYLES, CTL_DROP_LIST_CHILD_POPUP, popupProc, 0);
    // If the popup can't be created the control stays closed and sends no POPUP_CHANGED.
    if (!popup)
        return;
    const FrameId list =
        CtlViewSetPage(popup, POPUP_PAGE_STYLES, Ask<FrameProc>(frame, CTL_DROP_LIST_MSG_GET_LIST_PROC), 0);
    if (list) {
        // Set before the items go in, so the list has the handler from the first one on.
        CtlFrameListSetSortHandler(list, rec->sortHandler);
        for (const Node* node : rec->entries)
            AddItem(list, node);
    }
    // Works only because highlighted is null while closed. If it still held the selected node,
    // Highlight would see no change and the new list would show none.
    Highlight(rec, rec->selected);
    FrameInvalidateContent(frame);
    FrameSendMsg(frame, CTL_DROP_LIST_MSG_POPUP_CHANGED, 1, 0);
}

void Close(DropRecord* rec) {
    const FrameId popup = Popup(rec);
    if (!popup)
        return;
    // Must come before the destruction, as Highlight asserts that the popup exists and messages
    // its item. POPUP_CHANGED with 0 isn't sent here but from PopupNotify, so it also goes out
    // when something else destroys the popup.
    Highlight(rec, nullptr);
    FrameDestroy(popup);
    FrameInvalidateContent(rec->frame);
}

// Finds the entry under the pointer, or null when the popup is closed or the pointer is over none.
Node* EntryAt(const DropRecord* rec, const FrameMouseMsg* mouse) {
    const FrameId popup = Popup(rec);
    const FrameId list = PopupList(rec);
    if (!popup || !list || !mouse)
        return nullptr;
    // The mouse position is relative to the drop list, while the rectangles compared here are in
    // screen coordinates.
    const Vec2 p = FrameClientToScreen(rec->frame, {mouse->x, mouse->y});
    const RectF pop = FrameGetRect(popup);
    for (Node* node : rec->entries) {
        RectF item;
        CtlFrameListGetItemRect(&item, list, node->entry.entryCode);
        // Each item is cut to the popup's rectangle, so one scrolled out of view can't be hit. If
        // nothing remains, x1 or y1 is not above x0 or y0 and no point fits.
        const RectF r = {std::max(item.x0, pop.x0), std::max(item.y0, pop.y0), std::min(item.x1, pop.x1),
                         std::min(item.y1, pop.y1)};
        // The right and lower edges are excluded: with items at 0 to 20 and 20 to 40, y = 20
        // belongs to the second alone.
        if (p.x >= r.x0 && p.x < r.x1 && p.y >= r.y0 && p.y < r.y1)
            return node;
    }
    return nullptr;
}

// The rectangle holds four distances, left and top in x0 and y0, right and bottom in x1 and y1.
// They are 0 unless the look changes them.
RectF Margins(FrameId frame) {
    RectF m = {0, 0, 0, 0};
    FrameSendMsg(frame, CTL_DROP_LIST_MSG_GET_LABEL_MARGINS, 0, &m);
    return m;
}

void AddEntry(DropRecord* rec, const CtlDropListEntry* entry) {
    if (!entry)
        return;
    ASSERTMSG(!Find(rec, entry->entryCode), "!FindEntryWithEntryCode(entry.entryCode)");
    // A second entry with the same code is ignored and the first one kept, since everything else
    // finds entries by code.
    if (Find(rec, entry->entryCode))
        return;
    Node* node = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, Node)();
    node->entry = *entry;
    node->ownsData = false;
    // With a size given the data is copied, so the caller may drop its buffer after the call. With
    // size 0 the bare pointer is kept.
    if (entry->dataSize) {
        ASSERTMSG(entry->createParamData, "entry.createParamData");
        void* copy = MemAlloc(MEM_ARENA_DEFAULT, entry->dataSize, 0, 0, __FILE__, __LINE__, MEM_CATEGORY_UI, 0);
        if (entry->createParamData)
            std::memcpy(copy, entry->createParamData, entry->dataSize);
        node->entry.createParamData = copy;
        node->ownsData = true;
    }
    rec->entries.Add(node);
    // Lists that exist now get the item here; those made later take all entries when Open or
    // NativeSize creates them.
    if (const FrameId list = PopupList(rec))
        AddItem(list, node);
    if (const FrameId measure = FrameGetChild(rec->frame, CTL_DROP_LIST_CHILD_MEASURE))
        AddItem(measure, node);
}

// Takes away everything that refers to the nodes before freeing them: Close drops the highlight,
// Select drops the label and the selection, and the measuring list is emptied.
void Clear(DropRecord* rec) {
    const FrameId frame = rec->frame;
    Close(rec);
    if (rec->selected)
        Select(rec, nullptr, 0);
    // The parent may have destroyed the control on the notice, and then the nodes and the record
    // are already gone.
    if (!FrameIsValid(frame))
        return;
    if (const FrameId measure = FrameGetChild(frame, CTL_DROP_LIST_CHILD_MEASURE))
        FrameSendMsg(measure, CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
    for (Node* node : rec->entries)
        FreeNode(node);
    rec->entries.SetCount(0);
}

// Either the size of the current label, or the width of the whole list with the height of its
// first item, plus the margins. If the list measures 80 by 60, its first item is 20 high and each
// margin is 2, the result is 84 by 24. Where there is nothing to measure, 1 stands for the missing
// size.
Vec2 NativeSize(DropRecord* rec, uint32_t styles, const FrameNativeSizeRec* query) {
    const FrameId frame = rec->frame;
    Vec2 inner = {1, 1};
    if (styles & CTL_DROP_LIST_STYLE_SIZE_TO_SELECTION) {
        if (const FrameId label = FrameGetChild(frame, CTL_DROP_LIST_CHILD_LABEL))
            inner = FrameMeasureNativeSize(label, {query->availableWidth, query->availableHeight});
    } else {
        FrameId measure = FrameGetChild(frame, CTL_DROP_LIST_CHILD_MEASURE);
        // Created hidden on first need and then kept; AddEntry and Clear keep its items in step
        // with the entries.
        if (!measure) {
            measure = FrameCreate(frame, MEASURE_STYLES, CTL_DROP_LIST_CHILD_MEASURE,
                                  Ask<FrameProc>(frame, CTL_DROP_LIST_MSG_GET_LIST_PROC), 0);
            if (!measure)
                return inner;
            FrameShow(measure, false);
            for (const Node* node : rec->entries)
                AddItem(measure, node);
        }
        const Vec2 list = FrameMeasureNativeSize(measure, {query->availableWidth, query->availableHeight});
        FrameId first = 0;
        int32_t code = 0;
        CtlFrameListGetRelatedItem(measure, CTL_FRAME_LIST_FIRST, 0, &first, &code);
        inner = {list.x, first ? FrameMeasureNativeSize(first, {query->availableWidth, 0}).y : 1.0f};
    }
    const RectF m = Margins(frame);
    return {m.x0 + inner.x + m.x1, m.y0 + inner.y + m.y1};
}

void Layout(DropRecord* rec, const FrameLayoutRec* layout) {
    const FrameId frame = rec->frame;
    const RectF area = {0, 0, layout->width, layout->height};
    const RectF m = Margins(frame);
    RectF label = {area.x0 + m.x0, area.y0 + m.y0, area.x1 - m.x1, area.y1 - m.y1};
    // Margins wider than the frame turn the rectangle inside out. A width of 10 with margins of 8
    // gives 8 to 2, which becomes 5 to 6, one unit at the middle. One bad axis is enough to shrink
    // both.
    if (label.x1 < label.x0 || label.y1 < label.y0) {
        const float cx = 0.5f * (label.x0 + label.x1), cy = 0.5f * (label.y0 + label.y1);
        label = {cx, cy, cx + 1, cy + 1};
    }
    if (const FrameId child = FrameGetChild(frame, CTL_DROP_LIST_CHILD_LABEL))
        FrameSetRect(child, label);
    if (const FrameId popup = Popup(rec)) {
        const Vec2 native = FrameMeasureNativeSize(popup, {0, 0});
        // The popup takes the control's own area unless the look writes another rectangle through
        // the query.
        RectF out = area;
        CtlDropListPopupRect query = {area.x0, area.y0, area.x1, area.y1, native.x, native.y, &out};
        FrameSendMsg(frame, CTL_DROP_LIST_MSG_GET_POPUP_RECT, &query, 0);
        // The look's code ran during the message and may have closed the popup.
        if (FrameIsValid(popup))
            FrameSetRect(popup, out);
    }
}

// Handles the popup's own destruction and the notices its list passes on from single items.
void PopupNotify(DropRecord* rec, const FrameNotifyRec* n) {
    const FrameId frame = rec->frame;
    if (n->notifyId == FRAME_NOTIFY_DESTROYED) {
        // Cleared directly and not through Highlight, which would send a message to an item of the
        // list now going away.
        rec->highlighted = nullptr;
        FrameSendMsg(frame, CTL_DROP_LIST_MSG_POPUP_CHANGED, 0, 0);
        return;
    }
    if (n->notifyId != CTL_FRAME_LIST_NOTIFY_ITEM || !n->data)
        return;
    // The outer notice carries the item's own notice as data. Its childCode is the entry code,
    // because AddItem creates items under that code.
    const FrameNotifyRec* item = static_cast<const FrameNotifyRec*>(n->data);
    Node* entry = Find(rec, item->childCode);
    ASSERTMSG(entry, "entry");
    if (!entry)
        return;
    switch (item->notifyId) {
        case 3:
            // Picking the entry already selected changes nothing in Select, but the popup still
            // closes.
            Select(rec, entry, 1);
            if (FrameIsValid(frame))
                Close(rec);
            break;
        case 4:
            // A value of 0 is ignored, so the last highlighted item keeps its highlight until
            // another takes it.
            if (item->value)
                Highlight(rec, entry);
            break;
        case 5:
            if (const FrameId list = PopupList(rec))
                FrameSendMsg(list, CTL_FRAME_LIST_MSG_RESORT_ITEM, item->childCode, 0);
            break;
        default:
            break;
    }
}

}  // namespace

// Cases that break go on to FrameDefProc at the end, unless the frame was destroyed meanwhile.
int32_t CtlDropListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    DropRecord* rec = hdr.param ? static_cast<DropRecord*>(*hdr.param) : nullptr;
    const FrameId frame = hdr.frameId;
    if (hdr.msgId == FRAME_MSG_CREATE) {
        rec = Ctl::NewSlotRecord<DropRecord>(hdr);
        rec->frame = frame;
        FrameMouseEnable(frame, 0x11);
        return FrameDefProc(hdr, p1, p2);
    }
    if (!rec)
        return FrameDefProc(hdr, p1, p2);
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            // The record holds only pointers to the nodes, so they are freed before it; rec must
            // not be used after this case.
            for (Node* node : rec->entries)
                FreeNode(node);
            Ctl::FreeSlotRecord(hdr, rec);
            break;
        case FRAME_MSG_ENABLED:
        case FRAME_MSG_SHOWN:
            // A zero value means disabled or hidden, and the popup must not stay open then.
            if (!p1.Value())
                Close(rec);
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (mouse && mouse->button == 0) {
                // The left button toggles the popup.
                if (Popup(rec))
                    Close(rec);
                else
                    Open(rec);
            }
            break;
        }
        case FRAME_MSG_MOUSE_OVER:
            FrameInvalidateContent(frame);
            break;
        case FRAME_MSG_MOUSE_MOVE: {
            const FrameMouseMsg* mouse = FrameMouseOverRecord(p1);
            // With the left button still held from the press that opened the popup, moving over
            // the items highlights them. Off the items the last highlight stays.
            if (mouse && (mouse->buttonState & 1)) {
                if (Node* entry = EntryAt(rec, mouse))
                    Highlight(rec, entry);
            }
            break;
        }
        case FRAME_MSG_MOUSE_UP: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (mouse && mouse->button == 0) {
                // Ends a press, drag and release in one go by picking the entry under the pointer.
                // A release over no entry leaves the popup open, so a plain click on the control
                // opens it and it stays.
                if (Node* entry = EntryAt(rec, mouse)) {
                    Select(rec, entry, 1);
                    if (FrameIsValid(frame))
                        Close(rec);
                }
            }
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* n = p1.As<const FrameNotifyRec>();
            // The label and the measuring list are children too; their notices are left to the
            // default handling.
            if (n && n->childCode == CTL_DROP_LIST_CHILD_POPUP)
                PopupNotify(rec, n);
            break;
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* layout = p1.As<const FrameLayoutRec>())
                Layout(rec, layout);
            break;
        case FRAME_MSG_NATIVE_SIZE:
            return Ctl::AnswerNativeSize(hdr, p1, p2, [&](const FrameNativeSizeRec& query) {
                return NativeSize(rec, hdr.styles, &query);
            });
        case CTL_DROP_LIST_MSG_ADD_TEXT_ENTRY: {
            const CtlDropListTextEntry* text = p1.As<const CtlDropListTextEntry>();
            if (!text || !text->codedText)
                break;
            // A text entry becomes an ordinary entry whose proc the look supplies.
            const FrameProc proc = Ask<FrameProc>(frame, CTL_DROP_LIST_MSG_GET_TEXT_ENTRY_PROC);
            ASSERTMSG(proc, "basicEntryFrameProc");
            // The size is in bytes and includes the terminator: "abc" with a two-byte wchar gives
            // 8. Being nonzero, it makes AddEntry copy the text.
            const CtlDropListEntry entry = {0, text->entryCode, proc, text->codedText,
                                            (StrLen(text->codedText) + 1) * static_cast<uint32_t>(sizeof(wchar))};
            AddEntry(rec, &entry);
            break;
        }
        case CTL_DROP_LIST_MSG_ADD_ENTRY:
            AddEntry(rec, p1.As<const CtlDropListEntry>());
            break;
        case CTL_DROP_LIST_MSG_CLEAR:
            Clear(rec);
            break;
        case CTL_DROP_LIST_MSG_CLEAR_SELECTION:
            Select(rec, nullptr, 0);
            break;
        case CTL_DROP_LIST_MSG_IS_OPEN: {
            ASSERTMSG(p2.As<void>(), "popupListIsOpen");
            const FrameId popup = Popup(rec);
            // A popup in the middle of its destruction can still be found as a child, but counts
            // as closed.
            if (uint32_t* out = p2.As<uint32_t>())
                *out = popup && !FrameIsDestroying(popup) ? 1 : 0;
            break;
        }
        case CTL_DROP_LIST_MSG_HAS_ENTRY:
            ASSERTMSG(p2.As<void>(), "entryExists");
            if (uint32_t* out = p2.As<uint32_t>())
                *out = Find(rec, p1.I32()) ? 1 : 0;
            break;
        case CTL_DROP_LIST_MSG_GET_SELECTION: {
            CtlDropListSelection* out = p2.As<CtlDropListSelection>();
            ASSERTMSG(out, "selection");
            // Without a selection the code means nothing; it is -1.
            if (out)
                *out = rec->selected ? CtlDropListSelection{1, rec->selected->entry.entryCode}
                                     : CtlDropListSelection{0, -1};
            break;
        }
        case CTL_DROP_LIST_MSG_SELECT: {
            Node* entry = Find(rec, p1.I32());
            ASSERTMSG(entry, "entry");
            // An unknown code leaves the selection as it is.
            if (entry)
                Select(rec, entry, 0);
            break;
        }
        case CTL_DROP_LIST_MSG_SET_SORT_HANDLER: {
            const auto handler = reinterpret_cast<CtlFrameListSortHandler>(p1.Value());
            // Kept for the next Open, and passed on at once if a list is showing.
            if (handler != rec->sortHandler) {
                rec->sortHandler = handler;
                if (const FrameId list = PopupList(rec))
                    CtlFrameListSetSortHandler(list, handler);
            }
            break;
        }
        // These ask the derived look for something or inform it, and it has to handle them itself.
        // One that gets this far was passed down by mistake, and there is no default answer.
        case CTL_DROP_LIST_MSG_GET_TEXT_ENTRY_PROC:
        case CTL_DROP_LIST_MSG_GET_LIST_PROC:
        case CTL_DROP_LIST_MSG_GET_POPUP_RECT:
        case CTL_DROP_LIST_MSG_GET_POPUP_PROC:
        case CTL_DROP_LIST_MSG_GET_LABEL_MARGINS:
        case CTL_DROP_LIST_MSG_POPUP_CHANGED:
            FATAL("No valid case for switch variable 'hdr.msgId'");
            break;
        default:
            break;
    }
    // Any of the cases above may have run code that destroyed the frame, and then there is nothing
    // left to pass the message to.
    if (!FrameIsValid(frame))
        return 0;
    return FrameDefProc(hdr, p1, p2);
}

// The struct may live on the stack, since the entry is built and its text copied before the send
// returns.
int32_t CtlDropListAddEntry(FrameId frameId, int32_t entryCode, const wchar* codedText) {
    CtlDropListTextEntry entry = {entryCode, codedText};
    return FrameSendMsg(frameId, CTL_DROP_LIST_MSG_ADD_TEXT_ENTRY, &entry, 0);
}

// With dataSize 0 the data pointer is stored as given and must stay valid until the entry is
// cleared or the control destroyed.
int32_t CtlDropListAddEntryEx(FrameId frameId, uint32_t styles, int32_t entryCode, FrameProc proc, const void* data,
                              uint32_t dataSize) {
    CtlDropListEntry entry = {styles, entryCode, proc, data, dataSize};
    return FrameSendMsg(frameId, CTL_DROP_LIST_MSG_ADD_ENTRY, &entry, 0);
}

uint32_t CtlDropListHasEntry(FrameId frameId, int32_t entryCode) {
    uint32_t exists = 0;
    FrameSendMsg(frameId, CTL_DROP_LIST_MSG_HAS_ENTRY, entryCode, &exists);
    return exists;
}

// For callers who know that something is selected; without a selection it asserts and returns -1.
// CtlDropListGetSelection covers the case where that is open.
int32_t CtlDropListGetSelectedCode(FrameId frameId) {
    CtlDropListSelection selection = {0, -1};
    FrameSendMsg(frameId, CTL_DROP_LIST_MSG_GET_SELECTION, 0, &selection);
    ASSERTMSG(selection.haveSelection, "selection.haveSelection");
    return selection.entryCode;
}

uint32_t CtlDropListGetSelection(FrameId frameId, int32_t* entryCode) {
    CtlDropListSelection selection = {0, -1};
    FrameSendMsg(frameId, CTL_DROP_LIST_MSG_GET_SELECTION, 0, &selection);
    // entryCode may be null when the caller only wants to know whether there is a selection.
    if (entryCode)
        *entryCode = selection.haveSelection ? selection.entryCode : -1;
    return selection.haveSelection;
}
