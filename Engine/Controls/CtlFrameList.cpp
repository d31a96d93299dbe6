/*
 * Runs a list whose entries are its own child frames, so the child order is the list order and no
 * separate entry table is kept. CtlFrameListProc does the base work: it answers layout and size
 * queries and hands messages from FRAME_MSG_EX up to ListControl, which adds, finds, moves, sorts
 * and shows children. CtlFrameListSelectProc sits on top, keeps one selected entry code and
 * adjusts it before the base hides or destroys that item. Both procedures make their own record at
 * FRAME_MSG_CREATE and free it at FRAME_MSG_DESTROY. The flat wrappers at the end turn calls into
 * messages.
 */
#include "Engine/Controls/CtlFrameList.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlShared.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/FrRect.h"

#include <algorithm>
#include <new>

namespace {

// State of one base list. A null handler means the built-in behaviour: stacked layout, summed
// size, no sorting.
struct ListRecord {
    FrameId frame = 0;
    CtlFrameListLayoutHandler layoutHandler = nullptr;
    CtlFrameListSizeHandler sizeHandler = nullptr;
    CtlFrameListSortHandler sortHandler = nullptr;
    // Scratch array that Layout and NativeSize refill on each pass and lend to the handlers. Its
    // contents can be stale between passes, so a handler must not hold on to the reference.
    TFArray<FrameId> items;
};

// The selected item is remembered by entry code, not by frame id, and looked up again when needed.
// selectedCode has a meaning only while hasSelection is non-zero.
struct SelectRecord {
    FrameId frame = 0;
    uint32_t hasSelection = 0;
    int32_t selectedCode = 0;
};

// Storing the frame id in the record lets helpers that receive only the record still address their
// list.
template <typename T>
T* NewRecord(const FrameMsgHdr& hdr) {
    T* rec = Ctl::NewSlotRecord<T>(hdr);
    rec->frame = hdr.frameId;
    return rec;
}

// The items in child order (the order sibling moves change).
void Items(FrameId list, TFArray<FrameId>* out, bool shownOnly) {
    // Emptied first, so a caller can reuse one array from pass to pass.
    out->SetCount(0);
    for (FrameId c = FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0); c;
         c = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, c)) {
        if (!shownOnly || FrameIsShown(c))
            out->Add(c);
    }
}

// Callers treat a result of 0 as "no item with this code".
FrameId Item(FrameId list, int32_t code) {
    return FrameGetChild(list, code);
}

// Returns a neighbour of sibling or one end of the list, or 0 when there is none. With shownOnly
// it keeps stepping past hidden children until it meets a shown one or runs out.
FrameId Related(FrameId list, uint32_t relation, FrameId sibling, bool shownOnly) {
    int32_t rel;
    switch (relation) {
        case CTL_FRAME_LIST_NEXT:
            rel = FRAME_REL_NEXT_CREATED;
            break;
        case CTL_FRAME_LIST_PREV:
            rel = FRAME_REL_PREV_CREATED;
            break;
        case CTL_FRAME_LIST_FIRST:
            rel = FRAME_REL_FIRST_CREATED;
            // The ends are looked up without a sibling, whatever the caller passed.
            sibling = 0;
            break;
        case CTL_FRAME_LIST_LAST:
            rel = FRAME_REL_LAST_CREATED;
            sibling = 0;
            break;
        default:
            FATAL("No valid case for switch variable 'msg.relation'");
            return 0;
    }
    FrameId c = FrameGetRelative(list, rel, sibling);
    if (shownOnly) {
        // Skipping has to go on in the direction of the search. With items 1, 2, 3 and 3 hidden,
        // LAST starts at 3 and must step back to 2; a forward step would find nothing.
        const int32_t step = relation == CTL_FRAME_LIST_PREV || relation == CTL_FRAME_LIST_LAST ? FRAME_REL_PREV_CREATED
                                                                                               : FRAME_REL_NEXT_CREATED;
        while (c && !FrameIsShown(c))
            c = FrameGetRelative(list, step, c);
    }
    return c;
}

// Moves one item to its place, provided the other items are already in order, and returns whether
// it moved so that the caller can invalidate the layout. It walks from the item's present position
// and stops at the first neighbour it need not pass. With codes 3, 5, 7, 6 and item 6, it passes
// 7, stops at 5 and goes in before 7.
bool ResortOne(ListRecord* rec, FrameId item) {
    ASSERTMSG(item, "itemFrameId");
    ASSERTMSG(rec->sortHandler, "m_sortHandler");
    if (!item || !rec->sortHandler)
        return false;
    const FrameId list = rec->frame;
    const CtlFrameListSortHandler H = rec->sortHandler;
    const FrameId next = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, item);
    // A non-zero answer means the first argument sorts after the second, so this asks whether the
    // item stands too far forward. A tie answers 0 and leaves the item where it is.
    if (next && H(item, next)) {
        FrameId last = next;
        for (FrameId s = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, next); s && H(item, s);
             s = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, s))
            last = s;
        // With 0 the item goes directly after the given sibling, with 1 directly before it.
        FrameSetSiblingOrder(item, 0, last);
        return true;
    }
    const FrameId prev = FrameGetRelative(list, FRAME_REL_PREV_CREATED, item);
    if (prev && H(prev, item)) {
        FrameId first = prev;
        for (FrameId s = FrameGetRelative(list, FRAME_REL_PREV_CREATED, prev); s && H(s, item);
             s = FrameGetRelative(list, FRAME_REL_PREV_CREATED, s))
            first = s;
        FrameSetSiblingOrder(item, 1, first);
        return true;
    }
    return false;
}

// Sorts all children, hidden ones included, in an array and touches the frames only at the end, so
// the child order does not change under the handler while it compares.
void SortAll(ListRecord* rec) {
    ASSERTMSG(rec->sortHandler, "m_sortHandler");
    if (!rec->sortHandler)
        return;
    TFArray<FrameId> order, merged;
    Items(rec->frame, &order, false);
    const uint32_t n = order.Count();
    // Set once a right-hand item overtakes a left-hand one. If that never happens the order was
    // already right, and neither the frames nor the layout are touched.
    bool moved = false;
    // Bottom-up merge; on H(c, d) the right item d goes before c, so equal
    // items keep their order.
    for (uint32_t run = 1; run < n; run *= 2) {
        merged.SetCount(0);
        for (uint32_t lo = 0; lo < n; lo += 2 * run) {
            // Both bounds are cut to n, so a left run without a partner has mid equal to hi and is
            // copied unchanged.
            const uint32_t mid = std::min(lo + run, n), hi = std::min(lo + 2 * run, n);
            uint32_t i = lo, j = mid;
            while (i < mid && j < hi) {
                if (rec->sortHandler(order[i], order[j])) {
                    merged.Add(order[j++]);
                    moved = true;
                } else {
                    merged.Add(order[i++]);
                }
            }
            while (i < mid)
                merged.Add(order[i++]);
            while (j < hi)
                merged.Add(order[j++]);
        }
        order.SetCount(0);
        order.AddArray(merged.Ptr(), merged.Count());
    }
    if (!moved)
        return;
    // The order is rebuilt from the front: the first item goes to the head and each later one
    // directly behind the item just placed, so the part already done stays as it is.
    for (uint32_t i = 0; i < n; ++i) {
        if (i == 0)
            FrameSetSiblingOrder(order[i], 0, 0);
        else
            FrameSetSiblingOrder(order[i], 0, order[i - 1]);
    }
    FrameInvalidateLayout(rec->frame);
}

// Puts a newly created item in order, trying the ends before the neighbour walk of ResortOne. The
// handler sees the item as it is right after creation; if what it sorts by is set later,
// CTL_FRAME_LIST_MSG_RESORT_ITEM has to follow.
void PlaceNew(ListRecord* rec, FrameId item) {
    ASSERTMSG(item, "itemFrameId");
    ASSERTMSG(rec->sortHandler, "m_sortHandler");
    const FrameId list = rec->frame;
    const FrameId first = FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0);
    const FrameId last = FrameGetRelative(list, FRAME_REL_LAST_CREATED, 0);
    bool moved;
    // An item that ties with the first one goes to the front too, since only a non-zero answer
    // keeps it back.
    if (first && first != item && !rec->sortHandler(item, first)) {
        moved = true;
        FrameSetSiblingOrder(item, 0, 0);
    } else if (last && last != item && !rec->sortHandler(last, item)) {
        moved = true;
        FrameSetSiblingOrder(item, 1, 0);
    } else {
        // Also the way for an item that already stands last. Adding 7 behind 5 takes one
        // comparison above and one in ResortOne, which then finds nothing to move.
        moved = ResortOne(rec, item);
    }
    if (moved)
        FrameInvalidateLayout(list);
}

// A layout handler replaces the stacking entirely. It gets the same selection of items the
// built-in layout would use, so hidden ones are left out unless CTL_FRAME_LIST_STYLE_KEEP_HIDDEN
// is set.
void Layout(ListRecord* rec, uint32_t styles, const FrameLayoutRec* layout) {
    Items(rec->frame, &rec->items, !(styles & CTL_FRAME_LIST_STYLE_KEEP_HIDDEN));
    if (rec->layoutHandler) {
        rec->layoutHandler(rec->items, layout);
        return;
    }
    // y grows upwards, so stacking starts at the full height and each item's lower edge is found
    // by subtracting its own height: in a list 300 high, two items of 22 land at 278 and 256.
    // Items beyond the height get negative positions.
    float y = layout->height;
    for (FrameId item : rec->items) {
        const float h = FrameMeasureNativeSize(item, {layout->width, 0}).y;
        y -= h;
        FrameSetPlacement(item, {0, y}, {layout->width, h});
    }
}

void NativeSize(ListRecord* rec, uint32_t styles, const FrameNativeSizeRec* query) {
    Items(rec->frame, &rec->items, !(styles & CTL_FRAME_LIST_STYLE_KEEP_HIDDEN));
    // The handler is asked before nativeSize is tested, so it can receive a query with a null
    // nativeSize and has to check for that itself.
    if (rec->sizeHandler) {
        rec->sizeHandler(rec->items, query);
        return;
    }
    if (!query->nativeSize)
        return;
    Vec2 size = {0, 0};
    for (FrameId item : rec->items) {
        const Vec2 s = FrameMeasureNativeSize(item, {query->availableWidth, 0});
        size.x = std::max(size.x, s.x);
        size.y += s.y;
    }
    // Without this style the list claims the whole offered width, even when it is empty. With it
    // the widest item decides, and an empty list reports 0.
    if (!(styles & CTL_FRAME_LIST_STYLE_NATIVE_WIDTH))
        size.x = query->availableWidth;
    *query->nativeSize = size;
}

// NEXT and PREV start from the item named by entryCode and give zeros if it does not exist; FIRST
// and LAST do not read entryCode.
void GetRelated(FrameId list, const CtlFrameListRelatedRec* r, bool shownOnly) {
    if (!r)
        return;
    FrameId sibling = 0;
    if (r->relation == CTL_FRAME_LIST_NEXT || r->relation == CTL_FRAME_LIST_PREV) {
        sibling = Item(list, r->entryCode);
        ASSERTMSG(sibling, "siblingFrameId");
        if (!sibling) {
            if (r->outFrameId)
                *r->outFrameId = 0;
            if (r->outEntryCode)
                *r->outEntryCode = 0;
            return;
        }
    }
    const FrameId found = Related(list, r->relation, sibling, shownOnly);
    // Either output pointer may be null. An entry code can itself be 0, so the frame id is what
    // tells "found" from "not found".
    if (r->outFrameId)
        *r->outFrameId = found;
    if (r->outEntryCode)
        *r->outEntryCode = found ? FrameGetChildCode(found) : 0;
}

// Carries out the list's own messages. Results travel through p2 or through pointers in the
// request record; the return value is 0 for every message.
int32_t ListControl(const FrameMsgHdr& hdr, ListRecord* rec, FrameParam p1, FrameParam p2) {
    const FrameId list = hdr.frameId;
    switch (hdr.msgId) {
        case CTL_FRAME_LIST_MSG_CLEAR:
            FrameDestroyChildren(list);
            break;
        case CTL_FRAME_LIST_MSG_ADD_ITEM: {
            const CtlFrameListAddRec* add = p1.As<const CtlFrameListAddRec>();
            if (!add)
                break;
            // The two parent styles are added to whatever the caller asks for, so no item can be
            // created without them.
            const FrameId item = FrameCreate(list, add->styles | FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE,
                                             add->entryCode, add->proc, add->createParam);
            // The item's own code runs during creation and can destroy the item again, so a
            // non-zero id alone is not enough.
            if (item && FrameIsValid(item) && rec->sortHandler)
                PlaceNew(rec, item);
            // Validity is tested afresh because PlaceNew has run the sort handler in between.
            if (FrameId* out = p2.As<FrameId>())
                *out = item && FrameIsValid(item) ? item : 0;
            break;
        }
        case CTL_FRAME_LIST_MSG_REMOVE_ITEM: {
            const FrameId item = Item(list, p1.I32());
            ASSERTMSG(item, "itemFrameId");
            FrameDestroy(item);
            break;
        }
        case CTL_FRAME_LIST_MSG_GET_RELATED_ITEM:
        case CTL_FRAME_LIST_MSG_GET_RELATED_SHOWN_ITEM:
            GetRelated(list, p1.As<const CtlFrameListRelatedRec>(),
                       hdr.msgId == CTL_FRAME_LIST_MSG_GET_RELATED_SHOWN_ITEM);
            break;
        case CTL_FRAME_LIST_MSG_GET_ITEM:
            ASSERTMSG(p2.As<void>(), "itemFrameId");
            if (FrameId* out = p2.As<FrameId>())
                *out = Item(list, p1.I32());
            break;
        case CTL_FRAME_LIST_MSG_GET_ITEM_RECT: {
            RectF* out = p2.As<RectF>();
            ASSERTMSG(out, "itemRect");
            const FrameId item = Item(list, p1.I32());
            ASSERTMSG(item, "itemFrameId");
            if (out && item) {
                // The item's position is relative to the list, while the answer is in screen
                // coordinates. For an unknown code *out is left untouched.
                const Vec2 pos = FrameClientToScreen(list, FrameGetPosition(item));
                const Vec2 size = FrameGetSize(item);
                *out = {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
            }
            break;
        }
        case CTL_FRAME_LIST_MSG_IS_EMPTY:
            ASSERTMSG(p2.As<void>(), "isEmpty");
            // Hidden children count as well, so a list with nothing but hidden items is not empty.
            if (uint32_t* out = p2.As<uint32_t>())
                *out = FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0) ? 0 : 1;
            break;
        case CTL_FRAME_LIST_MSG_IS_ITEM_SHOWN: {
            ASSERTMSG(p2.As<void>(), "isShown");
            const FrameId item = Item(list, p1.I32());
            ASSERTMSG(item, "itemFrameId");
            if (uint32_t* out = p2.As<uint32_t>())
                *out = item && FrameIsShown(item) ? 1 : 0;
            break;
        }
        case CTL_FRAME_LIST_MSG_MOVE_ITEM: {
            const CtlFrameListMoveRec* move = p1.As<const CtlFrameListMoveRec>();
            if (!move)
                break;
            // A move does not consult the sort handler; the item stays where it is put until a
            // later sort or resort.
            const FrameId item = Item(list, move->entryCode);
            ASSERTMSG(item, "itemFrameId");
            if (!item)
                break;
            switch (move->relation) {
                // The relation says where the item ends up as seen from the sibling. In the order
                // 1, 2, 3, moving 1 with NEXT and sibling 3 gives 2, 3, 1.
                case CTL_FRAME_LIST_NEXT:
                    FrameSetSiblingOrder(item, 0, Item(list, move->siblingEntryCode));
                    break;
                case CTL_FRAME_LIST_PREV:
                    FrameSetSiblingOrder(item, 1, Item(list, move->siblingEntryCode));
                    break;
                case CTL_FRAME_LIST_FIRST:
                    FrameSetSiblingOrder(item, 0, 0);
                    break;
                case CTL_FRAME_LIST_LAST:
                    FrameSetSiblingOrder(item, 1, 0);
                    break;
                default:
                    FATAL("No valid case for switch variable 'msg.relation'");
            }
            FrameInvalidateLayout(list);
            break;
        }
        case CTL_FRAME_LIST_MSG_SORT:
            // SortAll asserts that there is a handler, so an unsorted list has to be turned away
            // here.
            if (rec->sortHandler)
                SortAll(rec);
            break;
        case CTL_FRAME_LIST_MSG_RESORT_ITEM:
            if (rec->sortHandler) {
                const FrameId item = Item(list, p1.I32());
                if (ResortOne(rec, item))
                    FrameInvalidateLayout(list);
            }
            break;
        case CTL_FRAME_LIST_MSG_SET_LAYOUT_HANDLER: {
            const auto handler = reinterpret_cast<CtlFrameListLayoutHandler>(p1.Value());
            // Setting the handler that is already in place must not cost a new layout pass.
            if (handler != rec->layoutHandler) {
                rec->layoutHandler = handler;
                FrameInvalidateLayout(list);
            }
            break;
        }
        case CTL_FRAME_LIST_MSG_SET_SIZE_HANDLER: {
            const auto handler = reinterpret_cast<CtlFrameListSizeHandler>(p1.Value());
            if (handler != rec->sizeHandler) {
                rec->sizeHandler = handler;
                FrameInvalidateNativeSize(list);
            }
            break;
        }
        case CTL_FRAME_LIST_MSG_SET_SORT_HANDLER: {
            const auto handler = reinterpret_cast<CtlFrameListSortHandler>(p1.Value());
            if (handler != rec->sortHandler) {
                rec->sortHandler = handler;
                // A new handler sorts the list at once. Taking the handler away leaves the present
                // order as it is.
                if (handler)
                    SortAll(rec);
            }
            break;
        }
        case CTL_FRAME_LIST_MSG_SHOW_ITEM: {
            const CtlFrameListShowRec* show = p1.As<const CtlFrameListShowRec>();
            if (!show)
                break;
            const FrameId item = Item(list, show->entryCode);
            ASSERTMSG(item, "itemFrameId");
            if (!item)
                break;
            // FrameShow is called only on a real change, whereas the invalidation below follows
            // either way.
            if (FrameIsShown(item) != (show->show != 0))
                FrameShow(item, show->show != 0);
            // Under CTL_FRAME_LIST_STYLE_KEEP_HIDDEN a hidden item still takes its space, so
            // neither size nor layout changes. Showing or hiding can run other code, which is why
            // the list is checked before it is invalidated.
            if (!(hdr.styles & CTL_FRAME_LIST_STYLE_KEEP_HIDDEN) && FrameIsValid(list)) {
                FrameInvalidateNativeSize(list);
                FrameInvalidateLayout(list);
            }
            break;
        }
        default:
            break;
    }
    return 0;
}

//============================================================================
// Selection
//============================================================================

void ClearSelection(SelectRecord* sel) {
    if (!sel->hasSelection)
        return;
    // Reset before any message goes out: code that queries or clears the selection from inside
    // those calls finds none and starts no second round. selectedCode is kept because the lookup
    // and the notification below still need it.
    sel->hasSelection = 0;
    const FrameId item = Item(sel->frame, sel->selectedCode);
    ASSERTMSG(item, "itemFrameId");
    // This is how the item learns that it is no longer selected; the number is read by the item's
    // own procedure, not by the list.
    if (item)
        FrameSendMsg(item, 71, 0, 0);
    if (FrameIsValid(sel->frame))
        FrameNotifyParent(sel->frame, CTL_FRAME_LIST_NOTIFY_DESELECTED, static_cast<uint32_t>(sel->selectedCode),
                          nullptr);
}

// Makes the item with this code the selected one. Choosing the current selection again sends
// nothing.
void Select(SelectRecord* sel, int32_t code) {
    if (sel->hasSelection && sel->selectedCode == code)
        return;
    // The old selection goes before the new item is checked, so an unknown or hidden code ends
    // with nothing selected. When 2 replaces 1, the parent hears DESELECTED with 1 and then
    // SELECTED with 2.
    ClearSelection(sel);
    if (!FrameIsValid(sel->frame))
        return;
    const FrameId item = Item(sel->frame, code);
    ASSERTMSG(item, "itemFrameId");
    ASSERTMSG(!item || FrameIsShown(item), "FrameIsShown(itemFrameId)");
    if (!item || !FrameIsShown(item))
        return;
    // Recorded before the item and the parent are told, so a query made from their handlers
    // already gets the new code.
    sel->hasSelection = 1;
    sel->selectedCode = code;
    FrameSendMsg(item, 72, 0, 0);
    if (FrameIsValid(sel->frame))
        FrameNotifyParent(sel->frame, CTL_FRAME_LIST_NOTIFY_SELECTED, static_cast<uint32_t>(code), nullptr);
}

// Takes the selection away from the current item, either to a neighbour or to nothing. It must run
// while the item is still a child of the list, because the neighbours are found from its position.
void MoveOn(SelectRecord* sel, uint32_t styles) {
    if (!sel->hasSelection)
        return;
    if (styles & CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR) {
        const FrameId item = Item(sel->frame, sel->selectedCode);
        FrameId other = 0;
        if (item) {
            // The nearest shown item after this one wins, then the nearest shown one before it.
            // With 1, hidden 2 and 3, leaving 1 selects 3; once 1 is gone, leaving 3 finds only
            // the hidden 2 and the selection is cleared.
            for (other = FrameGetRelative(sel->frame, FRAME_REL_NEXT_CREATED, item); other && !FrameIsShown(other);
                 other = FrameGetRelative(sel->frame, FRAME_REL_NEXT_CREATED, other)) {
            }
            if (!other) {
                for (other = FrameGetRelative(sel->frame, FRAME_REL_PREV_CREATED, item); other && !FrameIsShown(other);
                     other = FrameGetRelative(sel->frame, FRAME_REL_PREV_CREATED, other)) {
                }
            }
        }
        if (other) {
            Select(sel, FrameGetChildCode(other));
            return;
        }
    }
    ClearSelection(sel);
}

// Sent as a message instead of handled directly, so that CtlFrameListSelectProc sees a hide
// request before the base carries it out.
void ShowItem(FrameId list, int32_t code, uint32_t show) {
    CtlFrameListShowRec rec = {code, show};
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_SHOW_ITEM, &rec, 0);
}

}  // namespace

int32_t CtlFrameListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    ListRecord* rec = hdr.param ? static_cast<ListRecord*>(*hdr.param) : nullptr;
    if (hdr.msgId == FRAME_MSG_CREATE) {
        rec = NewRecord<ListRecord>(hdr);
        rec->items.SetGrowStep(64);
        return 0;
    }
    // Until FRAME_MSG_CREATE has made the record, other messages are ignored.
    if (!rec)
        return 0;
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            Ctl::FreeSlotRecord(hdr, rec);
            return 0;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* n = p1.As<const FrameNotifyRec>();
            // Only ids from FRAME_NOTIFY_EX up are passed on to the list's parent; lower ones end
            // here.
            if (!n || n->notifyId < FRAME_NOTIFY_EX)
                return 0;
            // The parent sees a single id for all item notifications and finds the original id and
            // child code in the attached record. The copy lives on this stack frame, so its
            // address is good only during the call.
            FrameNotifyRec copy = *n;
            return FrameNotifyParent(hdr.frameId, CTL_FRAME_LIST_NOTIFY_ITEM, 0, &copy);
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* layout = p1.As<const FrameLayoutRec>())
                Layout(rec, hdr.styles, layout);
            return 0;
        case FRAME_MSG_NATIVE_SIZE:
            if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>())
                NativeSize(rec, hdr.styles, query);
            return 0;
        default:
            if (hdr.msgId >= FRAME_MSG_EX)
                return ListControl(hdr, rec, p1, p2);
            return 0;
    }
}

int32_t CtlFrameListSelectProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    SelectRecord* sel = hdr.param ? static_cast<SelectRecord*>(*hdr.param) : nullptr;
    const FrameId list = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            // Names CtlFrameListProc as the base, which is where FrameDefProc takes the messages
            // this procedure passes on.
            return Ctl::AnswerBase(p1, CtlFrameListProc);
        case FRAME_MSG_CREATE:
            // The selection record is made first, then the base gets the message to make its own.
            // The two procedures read different record types through hdr.param, so they must not
            // share a slot.
            NewRecord<SelectRecord>(hdr);
            return FrameDefProc(hdr, p1, p2);
        case FRAME_MSG_DESTROY:
            if (sel)
                Ctl::FreeSlotRecord(hdr, sel);
            return FrameDefProc(hdr, p1, p2);
        default:
            break;
    }
    if (!sel)
        return FrameDefProc(hdr, p1, p2);
    switch (hdr.msgId) {
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* n = p1.As<const FrameNotifyRec>();
            if (!n)
                break;
            // Requests from an item to its list, consumed here: 3 gives up the selection if the
            // item holds it, 4 hides the item, 5 selects it, 6 shows it. They are separate from
            // the CTL_FRAME_LIST_NOTIFY ids of equal value, which the list sends to its own
            // parent. Other ids go on to the base.
            switch (n->notifyId) {
                case 3:
                    if (sel->hasSelection && n->childCode == sel->selectedCode)
                        MoveOn(sel, hdr.styles);
                    return 0;
                case 4:
                    ShowItem(list, n->childCode, 0);
                    return 0;
                case 5:
                    Select(sel, n->childCode);
                    return 0;
                case 6:
                    ShowItem(list, n->childCode, 1);
                    return 0;
                default:
                    break;
            }
            break;
        }
        case CTL_FRAME_LIST_MSG_CLEAR:
            // Done before the base destroys the children, while the selected item can still be
            // told.
            ClearSelection(sel);
            break;
        case CTL_FRAME_LIST_MSG_ADD_ITEM: {
            // The base runs first here, because the item has to exist before it can be selected.
            const int32_t result = FrameDefProc(hdr, p1, p2);
            if (FrameIsValid(list) && (hdr.styles & CTL_FRAME_LIST_STYLE_SELECT_ONLY)) {
                const FrameId first = FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0);
                // Holds only when the first child has no next sibling, so a second item is never
                // selected by being added, even if nothing is selected at that moment.
                if (first && !FrameGetRelative(list, FRAME_REL_NEXT_CREATED, first) && FrameIsShown(first))
                    Select(sel, FrameGetChildCode(first));
            }
            return result;
        }
        case CTL_FRAME_LIST_MSG_REMOVE_ITEM:
            // The selection moves on before the base destroys the item; afterwards its neighbours
            // could no longer be found from it.
            if (sel->hasSelection && sel->selectedCode == p1.I32())
                MoveOn(sel, hdr.styles);
            break;
        case CTL_FRAME_LIST_MSG_SHOW_ITEM: {
            const CtlFrameListShowRec* show = p1.As<const CtlFrameListShowRec>();
            // Only hiding the selected item matters; showing an item never changes the selection.
            if (show && !show->show && sel->hasSelection && sel->selectedCode == show->entryCode)
                MoveOn(sel, hdr.styles);
            break;
        }
        case CTL_FRAME_LIST_MSG_CLEAR_SELECTION:
            ClearSelection(sel);
            return 0;
        case CTL_FRAME_LIST_MSG_GET_SELECTION: {
            CtlFrameListSelection* out = p2.As<CtlFrameListSelection>();
            ASSERTMSG(out, "selection");
            if (out)
                *out = {sel->hasSelection, sel->selectedCode};
            return 0;
        }
        case CTL_FRAME_LIST_MSG_SELECT:
            Select(sel, p1.I32());
            return 0;
        default:
            break;
    }
    // Changing the selection runs code of the items and of the parent, which can destroy the list.
    // In that case the message is not passed on.
    if (!FrameIsValid(list))
        return 0;
    return FrameDefProc(hdr, p1, p2);
}

//============================================================================
// Flat wrappers
//============================================================================

FrameId CtlFrameListAddItem(FrameId frameId, uint32_t styles, int32_t entryCode, FrameProc proc,
                            FrameParam createParam) {
    CtlFrameListAddRec rec = {styles, entryCode, proc, createParam};
    // Remains 0 when the item could not be created, which is how the caller learns of a failure.
    FrameId item = 0;
    FrameSendMsg(frameId, CTL_FRAME_LIST_MSG_ADD_ITEM, &rec, &item);
    return item;
}

void CtlFrameListGetRelatedItem(FrameId frameId, uint32_t relation, int32_t entryCode, FrameId* outFrameId,
                                int32_t* outEntryCode) {
    CtlFrameListRelatedRec rec = {relation, entryCode, outFrameId, outEntryCode};
    FrameSendMsg(frameId, CTL_FRAME_LIST_MSG_GET_RELATED_ITEM, &rec, 0);
}

void CtlFrameListGetRelatedShownItem(FrameId frameId, uint32_t relation, int32_t entryCode, FrameId* outFrameId,
                                     int32_t* outEntryCode) {
    CtlFrameListRelatedRec rec = {relation, entryCode, outFrameId, outEntryCode};
    FrameSendMsg(frameId, CTL_FRAME_LIST_MSG_GET_RELATED_SHOWN_ITEM, &rec, 0);
}

FrameId CtlFrameListGetItemFrameId(FrameId frameId, int32_t entryCode) {
    FrameId item = 0;
    FrameSendMsg(frameId, CTL_FRAME_LIST_MSG_GET_ITEM, entryCode, &item);
    return item;
}

// Cleared first because the list writes nothing for an unknown code; the caller then gets an
// all-zero rectangle. rect must not be null.
RectF CtlFrameListGetItemRect(RectF* rect, FrameId frameId, int32_t entryCode) {
    *rect = {0, 0, 0, 0};
    FrameSendMsg(frameId, CTL_FRAME_LIST_MSG_GET_ITEM_RECT, entryCode, rect);
    return *rect;
}

// A frame that does not answer the message reads as "not empty".
uint32_t CtlFrameListIsEmpty(FrameId frameId) {
    uint32_t empty = 0;
    FrameSendMsg(frameId, CTL_FRAME_LIST_MSG_IS_EMPTY, 0, &empty);
    return empty;
}

void CtlFrameListSort(FrameId frameId) {
    FrameSendMsg(frameId, CTL_FRAME_LIST_MSG_SORT, 0, 0);
}

// The function pointer travels as an integer and ListControl casts it back to this same handler
// type, so whoever sends the message directly must pass exactly that type.
void CtlFrameListSetSizeHandler(FrameId frameId, CtlFrameListSizeHandler handler) {
    FrameSendMsg(frameId, CTL_FRAME_LIST_MSG_SET_SIZE_HANDLER, reinterpret_cast<uintptr_t>(handler), 0);
}

void CtlFrameListSetSortHandler(FrameId frameId, CtlFrameListSortHandler handler) {
    FrameSendMsg(frameId, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, reinterpret_cast<uintptr_t>(handler), 0);
}

void CtlFrameListShowItem(FrameId frameId, int32_t entryCode, bool show) {
    ShowItem(frameId, entryCode, show ? 1 : 0);
}

void CtlFrameListClearSelection(FrameId frameId) {
    FrameSendMsg(frameId, CTL_FRAME_LIST_MSG_CLEAR_SELECTION, 0, 0);
}

// The return value decides whether the code counts. After the selection is cleared, the code
// written is still that of the last selected item, or 0 if there never was one.
uint32_t CtlFrameListGetSelection(FrameId frameId, int32_t* selectedCode) {
    ASSERTMSG(selectedCode, "selectedCode");
    CtlFrameListSelection sel = {0, 0};
    FrameSendMsg(frameId, CTL_FRAME_LIST_MSG_GET_SELECTION, 0, &sel);
    if (selectedCode)
        *selectedCode = sel.selectedCode;
    return sel.hasSelection;
}

// Answered by CtlFrameListSelectProc only; a list running the plain CtlFrameListProc ignores it.
void CtlFrameListSetSelection(FrameId frameId, int32_t entryCode) {
    FrameSendMsg(frameId, CTL_FRAME_LIST_MSG_SELECT, entryCode, 0);
}
