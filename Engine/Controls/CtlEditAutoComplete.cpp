/*
 * Gives an edit control a drop-down of matching candidates, through a frame proc layered on
 * CtlEditProc. One AutoRecord per control, created and freed with the frame, holds the candidates
 * and the text as last typed. A change notice runs TextChanged, which builds or filters the list
 * and may complete the text; the Up and Down keys go to Walk and item notices to ListNotify. The
 * candidates outlive the list, which comes and goes with text and focus. Calls into frames may
 * destroy the control or the list, so several steps test validity again before going on.
 */
#include "Engine/Controls/CtlEditAutoComplete.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace {

constexpr uint32_t ITEM_STYLES = 0x700;
constexpr uint32_t LIST_STYLES = 0x1011;

// One candidate: its zero-terminated text, the generation of the last set that contained it, and
// the id that serves as the child code of its list item.
struct Candidate {
    TFArray<wchar> text;
    uint32_t mark = 0;
    uint32_t id = 0;
};

// The record owns its candidates. Between calls, previous holds the text of the last change
// notice, taken before any completion and with its terminator, so its count is at least one.
// generation is only ever 0 or 1. nextId is not reset, so a new candidate does not take over the
// code of a dropped one.
struct AutoRecord {
    FrameId frame = 0;
    TFArray<wchar> previous;
    uint32_t nextId = 0;
    TFArray<Candidate*> candidates;
    uint32_t generation = 0;
};

wchar Fold(wchar c) {
    return c >= u'A' && c <= u'Z' ? static_cast<wchar>(c + 32) : c;
}

// Equal up to n units or the end of either string, ASCII letters folded.
bool PrefixEqualI(const wchar* a, const wchar* b, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        if (Fold(a[i]) != Fold(b[i]))
            return false;
        // Reached only when both units are zero. A string a that ends before b has already failed
        // above: "ap" against "app" with n = 3 compares 0 with 'p', so an item shorter than the
        // typed text does not match.
        if (!a[i])
            return true;
    }
    return true;
}

// Only a mismatch or a zero in both strings ends the loop, so both must be zero-terminated.
bool EqualI(const wchar* a, const wchar* b) {
    for (;; ++a, ++b) {
        if (Fold(*a) != Fold(*b))
            return false;
        if (!*a)
            return true;
    }
}

CtlEditAutoCompleteSettings Settings(FrameId frame) {
    // The defaults are in place before the message goes out, so a control that answers it sets
    // only the fields it wants to change.
    CtlEditAutoCompleteSettings s = {CtlTextSelectableProc, CtlViewBaseProc, 0, 0, 0, 0, 100};
    FrameSendMsg(frame, CTL_EDIT_AUTO_COMPLETE_MSG_GET_SETTINGS, 0, &s);
    return s;
}

FrameId ListView(const AutoRecord* rec) {
    return FrameGetChild(rec->frame, CTL_EDIT_AUTO_COMPLETE_CHILD_LIST);
}

FrameId ListPage(const AutoRecord* rec) {
    const FrameId view = ListView(rec);
    return view ? CtlViewGetPageFrameId(view) : 0;
}

void AddItem(FrameId page, FrameProc proc, const Candidate* c) {
    const FrameId item = CtlFrameListAddItem(page, ITEM_STYLES, static_cast<int32_t>(c->id), proc, 0);
    if (!item)
        return;
    // Setting the text can raise a notice that makes ListNotify match and show the item, so the
    // hiding below has to come second. That notice may also take the page away.
    FrameSendMsg(item, CTL_TEXT_SELECTABLE_MSG_SET_RAW_TEXT, c->text.Ptr(), 0);
    if (FrameIsValid(page))
        CtlFrameListShowItem(page, static_cast<int32_t>(c->id), false);
}

// Every item starts hidden, so the change that creates the list finds no shown item and does not
// complete the text; the next change can.
void CreateList(AutoRecord* rec) {
    ASSERTMSG(!ListView(rec), "!FrameGetChild(m_frameId, CHILD_CANDIDATE_LIST)");
    const CtlEditAutoCompleteSettings s = Settings(rec->frame);
    CtlViewCreate page = {0, CtlFrameListSelectProc, 0};
    const FrameId view = FrameCreate(rec->frame, LIST_STYLES, CTL_EDIT_AUTO_COMPLETE_CHILD_LIST, s.listProc, &page);
    if (!view)
        return;
    FrameSetZOrder(view, -1);
    const FrameId list = CtlViewGetPageFrameId(view);
    if (!list)
        return;
    for (const Candidate* c : rec->candidates)
        AddItem(list, s.itemProc, c);
    CtlFrameListSetSortHandler(list, CtlTextSelectableSortHandler);
}

void DestroyList(AutoRecord* rec) {
    if (const FrameId view = ListView(rec))
        FrameDestroy(view);
}

// The view borrows from buffer, which must outlive it unchanged. The count less one leaves out the
// terminator.
std::u16string_view ItemText(FrameId item, TFArray<wchar>* buffer) {
    CtlTextSelectableGetText(item, buffer);
    return {buffer->Ptr(), buffer->Count() - 1};
}

// An empty control text gives n = 0, which matches every item, so clearing the text under
// CTL_EDIT_STYLE_LIST_WHEN_EMPTY shows them all. An item without text is left as it is.
void ShowMatching(FrameId list, FrameId item, const TFArray<wchar>& t) {
    TFArray<wchar> text;
    const std::u16string_view itemText = ItemText(item, &text);
    if (itemText.empty())
        return;
    const uint32_t n = t.Count() - 1;
    CtlFrameListShowItem(list, FrameGetChildCode(item), PrefixEqualI(text.Ptr(), t.Ptr(), n));
}

void ReadText(FrameId frame, TFArray<wchar>* t) {
    CtlEditGetTextToArray(frame, t);
}

// Without the focus the list is neither built nor filtered, but previous is still brought up to
// date.
void TextChanged(AutoRecord* rec, uint32_t styles) {
    const FrameId frame = rec->frame;
    TFArray<wchar> t;
    ReadText(frame, &t);
    const uint32_t n = t.Count() - 1;
    if (n == 0 && !(styles & CTL_EDIT_STYLE_LIST_WHEN_EMPTY)) {
        DestroyList(rec);
    } else if (FrameHasFocus(frame)) {
        FrameId list = ListPage(rec);
        if (list) {
            for (FrameId item = FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0); item;
                 item = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, item))
                ShowMatching(list, item, t);
        } else {
            CreateList(rec);
            list = ListPage(rec);
        }
        if (!FrameIsValid(frame))
            return;
        // Both counts include the terminator. Completion runs only when the text has grown since
        // the last change: deleting the remainder of "Item3" after typing "it" leaves "It", 3 >=
        // 3, so the deleted part does not come straight back.
        if (rec->previous.Count() >= n + 1) {
            if (list)
                CtlFrameListClearSelection(list);
        } else if (list) {
            FrameId first = 0;
            int32_t code = 0;
            CtlFrameListGetRelatedShownItem(list, CTL_FRAME_LIST_FIRST, 0, &first, &code);
            TFArray<wchar> text;
            if (first && ItemText(first, &text).size() >= n) {
                // The caret goes to the end and the selection starts at n. For "it" and "Item3"
                // that is 5 and 2, so "em3" is selected and the next character typed replaces it.
                CtlEditSetText(frame, text.Ptr());
                CtlEditSetSelection(frame, text.Count() - 1, n);
            }
        }
    }
    if (!FrameIsValid(frame))
        return;
    // Stores t, read before the completion, and not the completed text. Otherwise the next typed
    // character would look like a shortening, and Walk could not restore what was typed.
    rec->previous.SetCount(0);
    rec->previous.AddArray(t.Ptr(), t.Count());
}

// Replaces the set by mark and sweep: strings already known keep their candidate, id and list
// item, new ones are added, and the rest are freed. An empty buffer drops them all, a null one
// changes nothing.
void SetCandidates(AutoRecord* rec, const TFArray<wchar>* buffer) {
    if (!buffer)
        return;
    const CtlEditAutoCompleteSettings s = Settings(rec->frame);
    const FrameId list = ListPage(rec);
    // After each pass the survivors all carry the current generation, so flipping one bit gives a
    // mark that none of them has yet.
    const uint32_t g = rec->generation ^ 1u;
    for (uint32_t i = 0; i < buffer->Count();) {
        const wchar* text = buffer->Ptr() + i;
        const uint32_t length = Ctl::StrLenMax(text, buffer->Count() - i);
        i += length + 1;
        if (!length)
            continue;
        Candidate* found = nullptr;
        for (Candidate* c : rec->candidates) {
            if (EqualI(c->text.Ptr(), text)) {
                found = c;
                break;
            }
        }
        if (found) {
            // A string repeated within the buffer also ends here, since the first copy has already
            // joined the candidates.
            found->mark = g;
            continue;
        }
        Candidate* c = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, Candidate)();
        c->text.SetGrowStep(128);
        c->text.AddArray(text, length);
        c->text.Add(0);
        c->mark = g;
        c->id = rec->nextId++;
        rec->candidates.Add(c);
        if (list)
            AddItem(list, s.itemProc, c);
    }
    // Compacts in place: kept never passes i, so no unread entry is overwritten and the order
    // stays.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < rec->candidates.Count(); ++i) {
        Candidate* c = rec->candidates[i];
        if (c->mark == g) {
            rec->candidates[kept++] = c;
            continue;
        }
        if (list && FrameIsValid(list))
            CtlSetMsg73(list, static_cast<int32_t>(c->id));
        MemDelete(c);
    }
    rec->candidates.Truncate(kept);
    rec->generation = g;
}

FrameId ShownNeighbour(FrameId list, uint32_t relation, int32_t code) {
    FrameId found = 0;
    int32_t foundCode = 0;
    CtlFrameListGetRelatedShownItem(list, relation, code, &found, &foundCode);
    return found;
}

// Moves the list selection by one shown item and copies its text into the control. Without a
// selection, Down starts at the first shown item and Up at the last.
void Walk(AutoRecord* rec, bool down) {
    const FrameId view = ListView(rec);
    const FrameId list = ListPage(rec);
    if (!view || !list)
        return;
    int32_t code = 0;
    const bool selected = CtlFrameListGetSelection(list, &code) != 0;
    FrameId next;
    if (selected)
        next = ShownNeighbour(list, down ? CTL_FRAME_LIST_NEXT : CTL_FRAME_LIST_PREV, code);
    else
        next = ShownNeighbour(list, down ? CTL_FRAME_LIST_FIRST : CTL_FRAME_LIST_LAST, 0);
    // Past either end the typed text returns and nothing is selected, so another press enters the
    // list again from the matching end.
    if (!next) {
        CtlFrameListClearSelection(list);
        CtlEditSetText(rec->frame, rec->previous.Ptr());
        return;
    }
    CtlFrameListSetSelection(list, FrameGetChildCode(next));
    TFArray<wchar> text;
    ItemText(next, &text);
    CtlEditSetText(rec->frame, text.Ptr());
    if (!FrameIsValid(view))
        return;
    // The scroll rectangle is relative to the page, hence the subtraction of the page's origin.
    const RectF item = FrameGetRect(next), page = FrameGetRect(list);
    CtlViewScrollToRect(view, {item.x0 - page.x0, item.y0 - page.y0, item.x1 - page.x0, item.y1 - page.y0});
}

// The list wraps an item's notice in its own: the outer data points to the inner record, which
// names the item.
void ListNotify(AutoRecord* rec, const FrameNotifyRec* n) {
    if (n->notifyId != CTL_FRAME_LIST_NOTIFY_ITEM || !n->data)
        return;
    const FrameNotifyRec* item = static_cast<const FrameNotifyRec*>(n->data);
    if (item->notifyId == CTL_TEXT_SELECTABLE_NOTIFY_CLICKED) {
        TFArray<wchar> text;
        // The text is copied before DestroyList takes the item with it.
        ItemText(item->childId, &text);
        CtlEditSetText(rec->frame, text.Ptr());
        CtlEditSetSelection(rec->frame, text.Count() - 1, 0);
        DestroyList(rec);
    } else if (item->notifyId == CTL_TEXT_SELECTABLE_NOTIFY_TEXT && item->value == 0) {
        // An item whose text was set may belong elsewhere and may match differently, so it alone
        // is sorted and filtered again.
        const FrameId list = ListPage(rec);
        if (!list)
            return;
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_RESORT_ITEM, item->childCode, 0);
        TFArray<wchar> t;
        ReadText(rec->frame, &t);
        ShowMatching(list, item->childId, t);
    }
}

void Layout(AutoRecord* rec, const FrameLayoutRec* area) {
    const FrameId view = ListView(rec);
    if (!view || !area)
        return;
    const CtlEditAutoCompleteSettings s = Settings(rec->frame);
    const float width = std::max(0.0f, area->width - s.xOffset + s.extraWidth);
    // The view's native height is its whole page: a longer list scrolls.
    const float height = std::min(FrameMeasureNativeSize(view, {width, s.maxListHeight}).y, s.maxListHeight);
    // y grows upwards from the control's bottom edge, so a list below has a negative y. With a
    // height of 44 and default settings, a control at screen y 44 puts the list at 0, which still
    // fits; at 30 it would be at -14, so the list goes above.
    float y = s.topBelow - height;
    if (FrameClientToScreen(rec->frame, {s.xOffset, y}).y < 0.0f)
        y = area->height + s.gapAbove;
    FrameSetPlacement(view, {s.xOffset, y}, {width, height});
}

}  // namespace

int32_t CtlEditAutoCompleteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    AutoRecord* rec = hdr.param ? static_cast<AutoRecord*>(*hdr.param) : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlEditProc);
        case FRAME_MSG_CREATE: {
            // The record must exist before the base sees the creation, since messages without one
            // go straight to the base.
            rec = Ctl::NewSlotRecord<AutoRecord>(hdr);
            rec->frame = hdr.frameId;
            rec->previous.SetGrowStep(128);
            rec->previous.Add(0);
            return FrameDefProc(hdr, p1, p2);
        }
        case FRAME_MSG_DESTROY:
            if (rec) {
                for (Candidate* c : rec->candidates)
                    MemDelete(c);
                Ctl::FreeSlotRecord(hdr, rec);
            }
            return FrameDefProc(hdr, p1, p2);
        default:
            break;
    }
    if (!rec)
        return FrameDefProc(hdr, p1, p2);
    const FrameId frame = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_KEY_DOWN: {
            const FrameKeyMsg* key = p1.As<const FrameKeyMsg>();
            // Both keys are consumed even without a list, so the base edit does not see them.
            if (key && (key->key == 28 || key->key == 31)) {
                Walk(rec, key->key == 28);
                return 1;
            }
            break;
        }
        case FRAME_MSG_FOCUS:
            if (!p1.Value())
                DestroyList(rec);
            else if ((hdr.styles & CTL_EDIT_STYLE_LIST_WHEN_EMPTY) && !ListView(rec))
                CreateList(rec);
            if (!FrameIsValid(frame))
                return 0;
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* n = p1.As<const FrameNotifyRec>();
            if (n && n->childCode == CTL_EDIT_AUTO_COMPLETE_CHILD_LIST) {
                ListNotify(rec, n);
                return 0;
            }
            break;
        }
        case FRAME_MSG_NOTIFY_SENT: {
            const FrameNotifyRec* n = p1.As<const FrameNotifyRec>();
            // The control watches its own outgoing notices here; the id test keeps out those of
            // other frames.
            if (n && n->childId == frame && n->notifyId == CTL_EDIT_NOTIFY_CHANGED) {
                TextChanged(rec, hdr.styles);
                if (!FrameIsValid(frame))
                    return 0;
            }
            break;
        }
        case FRAME_MSG_LAYOUT:
            Layout(rec, p1.As<const FrameLayoutRec>());
            break;
        case CTL_EDIT_AUTO_COMPLETE_MSG_SET_CANDIDATES:
            SetCandidates(rec, p1.As<const TFArray<wchar>>());
            return 0;
        // Leaves the caller's defaults untouched; a proc layered on this one can answer first.
        case CTL_EDIT_AUTO_COMPLETE_MSG_GET_SETTINGS:
            return 0;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

int32_t CtlEditAutoCompleteSetCandidates(FrameId frameId, const TFArray<wchar>* candidates) {
    return FrameSendMsg(frameId, CTL_EDIT_AUTO_COMPLETE_MSG_SET_CANDIDATES, candidates, 0);
}

FrameId CtlEditAutoCompleteGetList(FrameId frameId) {
    const FrameId view = FrameGetChild(frameId, CTL_EDIT_AUTO_COMPLETE_CHILD_LIST);
    return view ? CtlViewGetPageFrameId(view) : 0;
}
