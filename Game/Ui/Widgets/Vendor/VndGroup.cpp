/*
 * Implements a collapsible group of the vendor list: an optional header over an indented list
 * whose items are entries or further groups. Messages travel down, from the group to each item of
 * its list, and so through nested groups level by level. Notifications travel up: the list wraps
 * what its items say, and the group acts on it or passes it to its own parent. The expanded state
 * is held by the group, its header and the expand button; a click starts at the button and passes
 * through the header to the group, which then shows or hides the list and has itself measured
 * again.
 */
#include "Game/Ui/Widgets/Vendor/VndGroup.h"
#include "Game/Ui/Controls/CtlGridView.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"
#include "Game/Ui/Widgets/Vendor/VndList.h"

#include <algorithm>
#include <vector>

namespace Ui::VendorDialog {
namespace {

// Layout takes this off the left edge and NativeSize adds it back to the width; both must use the
// same value or entries are measured for a width they do not get.
constexpr float ENTRY_INDENT = 15.0f;
constexpr float HEADER_MIN_HEIGHT = 16.0f;
// Taken off after the minimum is applied, so the lowest header is 16 - 5 = 11 units high.
constexpr float HEADER_TRIM = 5.0f;
constexpr float EXPAND_BUTTON_SIZE = 32.0f;
constexpr uint32_t RULE_TEXTURE = 110864;
constexpr float RULE_TEXTURE_WIDTH = 512.0f;
constexpr float RULE_HEIGHT = 16.0f;
constexpr float RULE_GAP = 10.0f;
constexpr uint32_t RULE_COLOR = 0xFF000000;
// Private codes between the three frames here: the first pair runs between group and header, the
// second between header and expand button. Sender and receiver must change together.
constexpr uint32_t HEADER_MSG_SET_EXPANDED = 83;
constexpr uint32_t HEADER_NOTIFY_EXPANDED = 15;
constexpr uint32_t EXPAND_MSG_SET = 71;
constexpr uint32_t EXPAND_NOTIFY_CLICKED = 3;
constexpr uint32_t TEXT_NOTIFY_CLICKED = 6;
enum : int32_t {
    HEADER_CHILD_EXPAND = 0,
    HEADER_CHILD_TITLE = 1,
};

}  // namespace

// Walks the list from its first item to the last and returns the keys in that order, or an empty
// vector for an empty list. Callers get a copy, so they can add or remove items while they loop
// over it.
std::vector<int32_t> VndFrameListKeys(FrameId list) {
    std::vector<int32_t> keys;
    FrameId item = 0;
    int32_t key = 0;
    CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, &item, &key);
    while (item) {
        keys.push_back(key);
        // The key is both the starting point and the output of the next call, hence the copy.
        // Resetting item ends the loop even if the call writes nothing when there is no next item.
        const int32_t at = key;
        item = 0;
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_NEXT, at, &item, &key);
    }
    return keys;
}


// ---------------------------------------------------------------------------
// Group

void CVndItemListEntryHeaderedListFrame::Create(const FrameParam* createParam) {
    const VndGroupData* data = createParam ? createParam->As<const VndGroupData>() : nullptr;
    if (!data) {
        LogPrintf(LOG_ERROR, "Vendor: list group without its record (msg.createParam)");
        return;
    }
    const FrameId self = ThisFrame();
    // The flag is set before the header exists, because telling the header its state can already
    // call back into this group.
    m_flags = data->expanded ? 1u : 0u;
    if (data->header) {
        const FrameId header = FrameCreate(self, 0x30, VENDOR_GROUP_CHILD_HEADER, &VndHeaderProc, data->header);
        // If this changes the header's state, it notifies the group at once and SetExpanded runs
        // while the list below is not created yet. That is why SetExpanded checks GetEntries for
        // null.
        FrameSendMsg(header, HEADER_MSG_SET_EXPANDED, data->expanded, nullptr);
    }
    const FrameId entries = FrameCreate(self, 0x30, VENDOR_GROUP_CHILD_ENTRIES, CtlStripedListProc2, nullptr);
    FrameSetZOrder(entries, 1);
    // Set while the list is still empty, so the handler is in place for the first entry.
    CtlFrameListSetSortHandler(entries, data->sortHandler);
    FrameShow(entries, IsExpanded());
}

bool CVndItemListEntryHeaderedListFrame::IsEmpty() const {
    const FrameId entries = GetEntries();
    return !entries || CtlFrameListIsEmpty(entries);
}

void CVndItemListEntryHeaderedListFrame::SetExpanded(bool expanded) {
    // Just bit 0 holds the expanded state; the other bits of m_flags are kept.
    m_flags = expanded ? (m_flags | 1u) : (m_flags & ~1u);
    if (const FrameId entries = GetEntries())
        FrameShow(entries, expanded);
    // The entries count in NativeSize and in the layout only while expanded. Without these calls a
    // collapsed group could keep the height of its hidden list.
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateContent(ThisFrame());
}

void CVndItemListEntryHeaderedListFrame::ForwardToEntries(uint32_t msgId, FrameParam p1) {
    const FrameId entries = GetEntries();
    if (!entries)
        return;
    // An entry may answer the message by asking for its own removal, which ChildNotify carries out
    // on this same list. Looping over copied keys and looking each one up again keeps the walk
    // valid and skips entries that are gone.
    for (const int32_t key : VndFrameListKeys(entries))
        if (const FrameId entry = CtlFrameListGetItemFrameId(entries, key))
            FrameSendMsg(entry, msgId, p1, nullptr);
}

// Forwards a message that can make entries disappear and tells the parent if the selected one went
// with them. The neighbours are noted before the send, since a removed key has no place in the
// list to ask about. With keys 4, 7, 9 and 7 selected, losing 7 reports key 7, previous 4 and next
// 9; with 4 selected, hasPrevious is false.
void CVndItemListEntryHeaderedListFrame::ForwardWatchingSelection(uint32_t msgId, FrameParam p1) {
    const FrameId entries = GetEntries();
    if (!entries)
        return;
    VndSelectionLost lost = {0, 0, 0, 0, 0};
    const bool hadSelection = CtlFrameListGetSelection(entries, &lost.key) != 0;
    if (hadSelection) {
        FrameId item = 0;
        CtlFrameListGetRelatedItem(entries, CTL_FRAME_LIST_PREV, lost.key, &item, &lost.previousKey);
        // The has flags, not the keys, tell whether a neighbour exists: a missing one leaves its
        // key at 0.
        lost.hasPrevious = item != 0;
        item = 0;
        CtlFrameListGetRelatedItem(entries, CTL_FRAME_LIST_NEXT, lost.key, &item, &lost.nextKey);
        lost.hasNext = item != 0;
    }
    ForwardToEntries(msgId, p1);
    int32_t now = 0;
    // Silent if nothing was selected before or if something is selected now. The record describes
    // the list before the send, so a neighbour it names may have been removed by the same message.
    // It is a local, valid just during this call.
    if (hadSelection && !CtlFrameListGetSelection(entries, &now))
        FrameNotifyParent(ThisFrame(), VENDOR_GROUP_NOTIFY_SELECTION_LOST, 0, &lost);
}

void CVndItemListEntryHeaderedListFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    const FrameId entries = GetEntries();
    switch (hdr.msgId) {
        case VENDOR_GROUP_MSG_CLEAR:
            FrameSendMsg(entries, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
            break;
        // Accepted without effect, so that they do not end in the error log of the default case.
        case 72:
        case 74:
            break;
        // These can lead entries to remove themselves, so the selection is watched around the
        // send.
        case VENDOR_ROW_MSG_ITEM_GONE:
        case VENDOR_ROW_MSG_USABILITY:
            ForwardWatchingSelection(hdr.msgId, p1);
            break;
        // Passed on unchanged to each item; a nested group that receives one does the same for its
        // own items.
        case VENDOR_ROW_MSG_SELECT_KEY:
        case VENDOR_ROW_MSG_AFFORD:
        case 81:
            ForwardToEntries(hdr.msgId, p1);
            break;
        case VENDOR_GROUP_MSG_SELECT_FIRST:
        case VENDOR_GROUP_MSG_SELECT_LAST: {
            // First and last follow the list's own order. In an empty list the selection is left
            // alone.
            const std::vector<int32_t> keys = VndFrameListKeys(entries);
            if (!keys.empty())
                CtlFrameListSetSelection(entries,
                                         hdr.msgId == VENDOR_GROUP_MSG_SELECT_FIRST ? keys.front() : keys.back());
            break;
        }
        case VENDOR_GROUP_MSG_ADD_ENTRY:
            // The entry's key becomes its child code in the list, which is how a later removal or
            // resort finds it again.
            if (const VndEntryData* data = p1.As<const VndEntryData>())
                CtlFrameListAddItem(entries, 0x30, data->key, &VndItemListEntryProc, data);
            else
                LogPrintf(LOG_ERROR, "Vendor: group entry without its record (data != NULL)");
            break;
        case VENDOR_GROUP_MSG_ADD_GROUP:
            if (p1) {
                // Nested groups have no key of their own in their record, so the group hands them
                // out counting down: after k comes k - 1. Clearing the list does not reset the
                // counter, so a key is not given out twice.
                CtlFrameListAddItem(entries, 0x30, m_nextGroupKey, &VndGroupProc, p1);
                --m_nextGroupKey;
            } else {
                LogPrintf(LOG_ERROR, "Vendor: nested group without its record (data != NULL)");
            }
            break;
        case VENDOR_GROUP_MSG_CLEAR_SELECTION:
            CtlFrameListClearSelection(entries);
            break;
        default:
            LogPrintf(LOG_ERROR, "Vendor: list group got unknown message %u", hdr.msgId);
            break;
    }
}

void CVndItemListEntryHeaderedListFrame::ChildNotify(const FrameNotifyRec& rec) {
    const FrameId self = ThisFrame();
    if (rec.childCode == VENDOR_GROUP_CHILD_HEADER) {
        // The title's value travels up unchanged, so each enclosing level sees the value from the
        // header's record.
        if (rec.notifyId == VENDOR_GROUP_NOTIFY_TITLE)
            FrameNotifyParent(self, VENDOR_GROUP_NOTIFY_TITLE, rec.value, rec.data);
        else if (rec.notifyId == HEADER_NOTIFY_EXPANDED)
            SetExpanded(rec.value != 0);
        return;
    }
    if (rec.childCode != VENDOR_GROUP_CHILD_ENTRIES)
        return;
    switch (rec.notifyId) {
        case CTL_FRAME_LIST_NOTIFY_ITEM: {
            // The list wraps an item's notification: rec.data points at the item's own record,
            // whose childCode is the item's key.
            const FrameNotifyRec* inner = static_cast<const FrameNotifyRec*>(rec.data);
            if (!inner)
                break;
            switch (inner->notifyId) {
                case VENDOR_ROW_NOTIFY_ACTIVATE:
                    FrameNotifyParent(self, VENDOR_GROUP_NOTIFY_ACTIVATED, 0, nullptr);
                    break;
                case VENDOR_ROW_NOTIFY_REMOVE_ME:
                    FrameSendMsg(GetEntries(), CTL_FRAME_LIST_MSG_REMOVE_ITEM, inner->childCode, nullptr);
                    break;
                case 11:
                    FrameSendMsg(GetEntries(), CTL_FRAME_LIST_MSG_RESORT_ITEM, inner->childCode, nullptr);
                    break;
                // Sent on under the same code, so a selection deep inside nested groups climbs one
                // level per group until it reaches the page.
                case VENDOR_GROUP_NOTIFY_SELECTION:
                case VENDOR_GROUP_NOTIFY_MAKE_VISIBLE:
                    FrameNotifyParent(self, inner->notifyId, inner->value, inner->data);
                    break;
                default:
                    break;
            }
            break;
        }
        case CTL_FRAME_LIST_NOTIFY_DESELECTED:
            // Null data marks the deselection. The value 0 alone could not be told from the
            // selection of an entry with key 0.
            FrameNotifyParent(self, VENDOR_GROUP_NOTIFY_SELECTION, 0, nullptr);
            break;
        case CTL_FRAME_LIST_NOTIFY_SELECTED: {
            // The key goes up both as the value and by pointer; the pointer refers to this local,
            // so a receiver must read it before returning.
            int32_t key = static_cast<int32_t>(rec.value);
            FrameNotifyParent(self, VENDOR_GROUP_NOTIFY_SELECTION, rec.value, &key);
            break;
        }
        default:
            break;
    }
}

void CVndItemListEntryHeaderedListFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                ChildNotify(*rec);
            break;
        case FRAME_MSG_ENABLED:
            for (const int32_t code : {VENDOR_GROUP_CHILD_HEADER, VENDOR_GROUP_CHILD_ENTRIES})
                if (const FrameId child = FrameGetChild(self, code))
                    FrameEnable(child, p1.U32() != 0);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // A copy, because each placement may take its share from the margins. The header
                // is placed before the indent, so it keeps the full width while the entries start
                // 15 units further in.
                RectF m = rec->content;
                if (const FrameId header = FrameGetChild(self, VENDOR_GROUP_CHILD_HEADER))
                    FramePlaceInMargins(header, 0x114, &m, nullptr);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, ENTRY_INDENT);
                if (IsExpanded())
                    FramePlaceInMargins(GetEntries(), 0x44, &m, nullptr);
            }
            break;
        default:
            break;
    }
}

int32_t CVndItemListEntryHeaderedListFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 available = {query->availableWidth, query->availableHeight};
    Vec2 size = {0, 0};
    if (const FrameId header = FrameGetChild(ThisFrame(), VENDOR_GROUP_CHILD_HEADER))
        size = FrameMeasureNativeSize(header, available);
    // Entries are measured in the width left after the indent. With 300 available, a header of 300
    // by 27 and entries of 280 by 100 measured in 285 give max(300, 295) by 127. Collapsed, the
    // group is as high as its header.
    if (IsExpanded() && GetEntries()) {
        const Vec2 entries = FrameMeasureNativeSize(GetEntries(), {available.x - ENTRY_INDENT, available.y});
        size.x = std::max(size.x, entries.x + ENTRY_INDENT);
        size.y += entries.y;
    }
    *query->nativeSize = size;
    return 0;
}

// ---------------------------------------------------------------------------
// Header

void CVndHeaderFrame::Create(const FrameParam* createParam) {
    const VndHeaderData* data = createParam ? createParam->As<const VndHeaderData>() : nullptr;
    const FrameId self = ThisFrame();
    if (!data)
        return;
    // Not used here; it is handed back when the title is clicked, so the list's owner can tell the
    // headers apart.
    m_userValue = data->userValue;
    FrameSetZOrder(FrameCreate(self, 0x30, HEADER_CHILD_TITLE, CtlTextProc, data->title), 1);
    if (data->hasExpandButton) {
        const FrameId button = FrameCreate(self, 0x30, HEADER_CHILD_EXPAND, &VndExpandButtonProc, nullptr);
        // The button keeps its own copy of the state and has to be told the starting one.
        FrameSendMsg(button, EXPAND_MSG_SET, m_expanded ? 1u : 0u, nullptr);
    }
}

// The early return for an unchanged state ends the circle of button, header and group, which each
// report to the next. On a change the button is told first, so it already shows the new face when
// the parent reacts.
void CVndHeaderFrame::SetExpanded(bool expanded) {
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    if (const FrameId button = FrameGetChild(ThisFrame(), HEADER_CHILD_EXPAND))
        FrameSendMsg(button, EXPAND_MSG_SET, expanded ? 1u : 0u, nullptr);
    FrameNotifyParent(ThisFrame(), HEADER_NOTIFY_EXPANDED, expanded ? 1u : 0u, nullptr);
}

void CVndHeaderFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    switch (hdr.msgId) {
        // Known messages that a header ignores; listing them keeps them out of the error log.
        case 71:
        case 79:
        case 80:
        case 81:
        case 74:
            break;
        case 72:
            FrameNotifyParent(ThisFrame(), 3, 0, nullptr);
            break;
        case HEADER_MSG_SET_EXPANDED:
            SetExpanded(p1.U32() != 0);
            break;
        default:
            LogPrintf(LOG_ERROR, "Vendor: list header got unknown message %u", hdr.msgId);
            break;
    }
}

void CVndHeaderFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (!rec)
            return;
        if (rec->childCode == HEADER_CHILD_EXPAND && rec->notifyId == EXPAND_NOTIFY_CLICKED) {
            const uint32_t* expanded = static_cast<const uint32_t*>(rec->data);
            // The button has already flipped itself and sends the new state along; toggling is the
            // fallback for a notification without data.
            SetExpanded(expanded ? *expanded != 0 : !m_expanded);
        } else if (rec->childCode == HEADER_CHILD_TITLE && rec->notifyId == TEXT_NOTIFY_CLICKED) {
            FrameNotifyParent(self, VENDOR_GROUP_NOTIFY_TITLE, static_cast<uint32_t>(m_userValue), nullptr);
        }
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            DrawRule(rec->content);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            // The order matters: the button takes its place from the margins first and the title
            // gets what is left.
            for (const int32_t code : {HEADER_CHILD_EXPAND, HEADER_CHILD_TITLE})
                if (const FrameId child = FrameGetChild(self, code))
                    FramePlaceInMargins(child, 0x86, &m, nullptr);
        }
    }
}

// The rule runs from 10 past the title's end to the right edge, centred
// on the header's height, its texture repeating every 512 units.
void CVndHeaderFrame::DrawRule(const RectF& content) const {
    const FrameId self = ThisFrame();
    const FrameId title = FrameGetChild(self, HEADER_CHILD_TITLE);
    // Subtracting the header's own left edge turns the title's rectangle into the coordinates of
    // content. A title ending at 160 in a header starting at 40, with content.x0 = 0, gives 120 +
    // 10 = 130. Without a title the rule starts 10 units in.
    const float start =
        (title ? FrameGetRect(title).x1 - FrameGetRect(self).x0 + content.x0 : content.x0) + RULE_GAP;
    // A title that reaches the right edge leaves no room, and a width of zero or less must not be
    // drawn.
    if (start >= content.x1)
        return;
    wchar path[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(RULE_TEXTURE, path))
        return;
    const float middle = (content.y0 + content.y1) / 2.0f;
    // From 130 to 300 the width is 170, so the texture runs to 170 / 512, about 0.33; a width of
    // 768 repeats it one and a half times.
    const float width = content.x1 - start;
    const RectF texture = {0.0f, 0.0f, width / RULE_TEXTURE_WIDTH, 1.0f};
    WidgetPicture rule = {1, path, nullptr, UI_SHADER_TEXTURED,
                          {start, middle - RULE_HEIGHT / 2.0f, content.x1, middle + RULE_HEIGHT / 2.0f}};
    rule.color = RULE_COLOR;
    rule.textureRect = &texture;
    rule.materialSize = {RULE_TEXTURE_WIDTH, RULE_HEIGHT};
    WidgetDrawPictureOf(self, rule);
}

int32_t CVndHeaderFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 available = {query->availableWidth, query->availableHeight};
    const FrameId button = FrameGetChild(ThisFrame(), HEADER_CHILD_EXPAND);
    const FrameId title = FrameGetChild(ThisFrame(), HEADER_CHILD_TITLE);
    const float buttonHeight = button ? FrameMeasureNativeSize(button, available).y : 0.0f;
    const float titleHeight = title ? FrameMeasureNativeSize(title, available).y : 0.0f;
    // A title of 18 beside a button of 32 gives 32 - 5 = 27. A title of 20 without a button gives
    // 15, and with neither child the minimum leaves 11.
    float height = titleHeight > buttonHeight ? buttonHeight + titleHeight : buttonHeight;
    height = std::max(height, HEADER_MIN_HEIGHT) - HEADER_TRIM;
    *query->nativeSize = {query->availableWidth, height};
    return 0;
}

// ---------------------------------------------------------------------------
// Expand button

uint32_t CVndExpandButtonFrame::GetFace() const {
    // Pressed and hovered share a face, so there are four pictures: lit or unlit for each of the
    // two states.
    const bool lit = m_pressed || m_over;
    if (m_expanded)
        return lit ? 110767 : 110768;
    return lit ? 110769 : 110770;
}

void CVndExpandButtonFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                WidgetDrawFilePicture(ThisFrame(), GetFace(), UI_SHADER_TEXTURED,
                                      {EXPAND_BUTTON_SIZE, EXPAND_BUTTON_SIZE}, rec->content, 0);
            return;
        case FRAME_MSG_MOUSE_DOWN:
            m_pressed = true;
            break;
        case FRAME_MSG_MOUSE_OVER:
            // Moving off the button cancels the press, so a release after that does not count as a
            // click.
            m_over = p1.U32() != 0;
            if (!m_over)
                m_pressed = false;
            break;
        case FRAME_MSG_MOUSE_UP:
            // A release without a press on this button is ignored.
            if (!m_pressed)
                return;
            m_pressed = false;
            // The state flips before the notification, so the header receives the new value and
            // its message back to the button sets the same one again.
            m_expanded = m_expanded ? 0u : 1u;
            FrameInvalidateContent(ThisFrame());
            FrameNotifyParent(ThisFrame(), EXPAND_NOTIFY_CLICKED, m_expanded, &m_expanded);
            return;
        default:
            // Messages not handled above leave without a redraw; only a changed press or hover
            // reaches the end.
            return;
    }
    FrameInvalidateContent(ThisFrame());
}

void CVndExpandButtonFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId != EXPAND_MSG_SET) {
        LogPrintf(LOG_ERROR, "Vendor: expand button got unknown message %u", hdr.msgId);
        return;
    }
    // Any non-zero value counts as 1. The parent is not notified, because the header is the sender
    // and a reply would call it again.
    m_expanded = p1.U32() ? 1u : 0u;
    FrameInvalidateContent(ThisFrame());
}

int32_t CVndExpandButtonFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {EXPAND_BUTTON_SIZE, EXPAND_BUTTON_SIZE};
    return 0;
}

int32_t VndGroupProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CVndItemListEntryHeaderedListFrame>(hdr, p1, p2);
}
int32_t VndHeaderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CVndHeaderFrame>(hdr, p1, p2);
}
int32_t VndExpandButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CVndExpandButtonFrame>(hdr, p1, p2);
}

}  // namespace Ui::VendorDialog
