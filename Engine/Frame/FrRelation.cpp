// The frame tree: parents, child codes, creation and depth order, popups.

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrChildren.h"
#include "Engine/Frame/FrInputPart.h"
#include "Engine/Frame/FrInternal.h"

namespace Frame {

namespace {

constexpr uint32_t CODE_TABLE_MAX_SLOTS = 1u << 16;

// Finds a frame by parent and child code. The table links frames through their own codeNode, so a
// frame can be in it only once. Both statics are set up on the first call; the comma expression
// makes Init run exactly once, before the table is first returned.
THash<CFrame>& CodeTable() {
    static THash<CFrame> s_table(CODE_TABLE_MAX_SLOTS);
    static const bool s_initialized = (s_table.Init(ListLinkOffset(&CFrame::codeNode), nullptr, 256), true);
    (void)s_initialized;
    return s_table;
}

// The popup activation order: head = bottom, tail = top.
TList<CFrame>& Popups() {
    static TList<CFrame> s_popups(ListLinkOffset(&CFrame::popupLink));
    return s_popups;
}

// Null when no popup is active, and also while ActivatePopup notifies the previous one.
CFrame* s_activePopup;

// Puts the frame before the first sibling from "from" on (null: none) whose
// depth is above the frame's, or last.
void InsertBeforeDeeper(TList<CFrame>& list, CFrame* frame, CFrame* from) {
    CFrame* before = from;
    // Passing equal depths puts a newcomer behind them: a frame of depth 1 entering 0, 1, 1, 2
    // lands just before the 2.
    while (before && before->depth <= frame->depth)
        before = list.Next(before);
    if (before)
        list.InsertBefore(frame, before);
    else
        list.InsertTail(frame);
}

// The frame's depth has to be set before this call, because the walk compares against it.
void InsertByDepth(CFrame* parent, CFrame* frame) {
    InsertBeforeDeeper(parent->depthList, frame, parent->depthList.Head());
}

// Moves a frame whose depth changed from oldDepth to its place among its
// siblings, walking from where it stands: the list being in ascending depth,
// that is the place a walk from the head finds (after every sibling whose
// depth is not above the new one), reached past the siblings between the
// two places only.
void MoveByDepth(CFrame* parent, CFrame* frame, int32_t oldDepth) {
    TList<CFrame>& list = parent->depthList;
    if (frame->depth > oldDepth) {
        // Starts behind the frame so that it is never compared with itself. If it is already last,
        // the start is null and it stays at the tail.
        InsertBeforeDeeper(list, frame, list.Next(frame));
        return;
    }
    CFrame* after = list.Prev(frame);
    // Stops at an equal depth, which keeps the frame behind its equals: in 0, 0, 2, 3 the 3
    // falling to 0 passes the 2 and lands after the second 0.
    while (after && after->depth > frame->depth)
        after = list.Prev(after);
    if (after)
        list.InsertAfter(frame, after);
    else
        list.InsertHead(frame);
}

void PopupOrderChanged() {
    FrCacheDropFrames();
}

// Notifies the old popup, moves the new one as high as its kind allows, then notifies it. Null
// only deactivates. The node must already be linked in the popup list.
void ActivatePopup(CFrame* node) {
    if (node == s_activePopup)
        return;
    // The message to the old popup runs foreign code that may destroy the node, so its id is kept
    // and looked up again before the pointer is used.
    const FrameId nodeId = node ? node->id : 0;
    if (CFrame* old = s_activePopup) {
        // Cleared before the message is sent, so a handler that calls back in does not find the
        // old popup still active.
        s_activePopup = nullptr;
        FrSend(old, FRAME_MSG_POPUP_ACTIVE, 0, 0);
    }
    if (!node || !FrFind(nodeId))
        return;
    // Tip frames stay above every ordinary popup, the drag frame above every
    // ordinary popup but below the tips.
    TList<CFrame>& popups = Popups();
    CFrame* below = nullptr;
    if (!(node->styles & FRAME_STYLE_TIP)) {
        // Walks down from the top over the frames that must stay above the node and remembers the
        // lowest of them. With a, b, drag, tip from bottom to top, activating a passes the tip and
        // the drag frame, stops at b, and gives b, a, drag, tip.
        for (CFrame* q = popups.Tail(); q; q = popups.Prev(q)) {
            if (q == node)
                continue;
            // The drag frame itself passes only tips, so it ends up directly beneath them.
            const bool passOver = (q->styles & FRAME_STYLE_TIP) || (FrIsDragFrame(q) && !FrIsDragFrame(node));
            if (!passOver)
                break;
            below = q;
        }
    }
    if (below) {
        // A popup already in its place is left there, which avoids dropping the cached frames for
        // nothing.
        if (popups.Next(node) != below) {
            popups.InsertBefore(node, below);
            PopupOrderChanged();
        }
    } else if (popups.Tail() != node) {
        popups.InsertTail(node);
        PopupOrderChanged();
    }
    // Set before the message, so the handler already sees its frame as the active one.
    s_activePopup = node;
    FrSend(node, FRAME_MSG_POPUP_ACTIVE, 1, 0);
}

}  // namespace

// Links a frame into both child lists and the code table. The parent, code and depth come first
// because the depth insertion and the table key use them. Only the very first frame may have no
// parent: the root is later found as the head of this table.
void FrRelationEnter(CFrame* frame, CFrame* parent, int32_t childCode) {
    frame->parent = parent;
    frame->childCode = childCode;
    frame->depth = 0;
    THash<CFrame>& table = CodeTable();
    ASSERTMSG(parent || !table.Head(), "m_keyCode.m_parent || !s_codeTable.Head()");
    if (parent) {
        // childList keeps the creation order and depthList the depth order; both hold the same
        // children.
        parent->childList.InsertTail(frame);
        InsertByDepth(parent, frame);
        FrChildrenChanged(parent);
    }
    table.Add(frame, CFrame::KeyHash({parent, childCode}));
}

// Undoes FrRelationEnter. A popup has to go through FrPopupDetach first, as the assertion on its
// link demands.
void FrRelationLeave(CFrame* frame) {
    CFrame* parent = frame->parent;
    ASSERTMSG(!parent || parent->childList.IsLinked(frame),
              "!m_keyCode.m_parent || m_keyCode.m_parent->m_childList.IsLinked(this)");
    ASSERTMSG(!parent || parent->depthList.IsLinked(frame),
              "!m_keyCode.m_parent || m_keyCode.m_parent->m_depthList.IsLinked(this)");
    ASSERTMSG(!frame->popupLink.IsLinked(), "!s_popupTable.Find(this)");
    frame->childLink.Unlink();
    frame->depthLink.Unlink();
    FrChildrenChanged(parent);
    CodeTable().Remove(frame);
    // Children still present are only unlinked, not destroyed, and their parent pointers are not
    // reset here.
    frame->childList.UnlinkAll();
    frame->depthList.UnlinkAll();
}

CFrame* FrRootOrNull() {
    return CodeTable().Head();
}

CFrame* FrRoot() {
    CFrame* root = CodeTable().Head();
    ASSERTMSG(root, "s_codeTable.Head()");
    return root;
}

// The first and last relations ignore the sibling. The next and previous ones need a sibling that
// is a child of this frame, and give null without one.
CFrame* FrRelative(const CFrame* frame, int32_t relation, const CFrame* sibling) {
    switch (relation) {
        case FRAME_REL_FIRST_DEPTH:
            return frame->depthList.Head();
        case FRAME_REL_FIRST_CREATED:
            return frame->childList.Head();
        case FRAME_REL_LAST_CREATED:
            return frame->childList.Tail();
        case FRAME_REL_LAST_DEPTH:
            return frame->depthList.Tail();
        case FRAME_REL_NEXT_DEPTH:
        case FRAME_REL_PREV_DEPTH:
        case FRAME_REL_NEXT_CREATED:
        case FRAME_REL_PREV_CREATED:
            ASSERTMSG(sibling && sibling->parent == frame, "sibling");
            if (!sibling || sibling->parent != frame)
                return nullptr;
            if (relation == FRAME_REL_NEXT_DEPTH)
                return frame->depthList.Next(sibling);
            if (relation == FRAME_REL_PREV_DEPTH)
                return frame->depthList.Prev(sibling);
            if (relation == FRAME_REL_NEXT_CREATED)
                return frame->childList.Next(sibling);
            return frame->childList.Prev(sibling);
        default:
            DEFAULT_FATAL(relation);
            return nullptr;
    }
}

// Hands out ids instead of pointers, so a caller that destroys frames along the way can check each
// id before using it.
void FrChildIds(const CFrame* frame, TFArray<FrameId>* ids) {
    for (CFrame* child = frame->childList.Head(); child; child = frame->childList.Next(child))
        ids->Add(child->id);
}

void FrPopupAttach(CFrame* frame) {
    if (!(frame->styles & FRAME_STYLE_POPUP))
        return;
    // Linked before the activation, because ActivatePopup looks at the node's neighbours. It may
    // move the frame down again if a tip or the drag frame is open.
    Popups().InsertTail(frame);
    ActivatePopup(frame);
}

void FrPopupDetach(CFrame* frame) {
    if (!(frame->styles & FRAME_STYLE_POPUP))
        return;
    ASSERTMSG(frame->popupLink.IsLinked(), "thisNode");
    // Hands the activation to the popup just beneath, or to none if this was the bottom one. This
    // has to happen while the frame is still linked, as Prev needs its place in the list.
    if (frame == s_activePopup)
        ActivatePopup(Popups().Prev(frame));
    frame->popupLink.Unlink();
    // A handler run by the activation above may have made this frame active again; the pointer
    // must not outlive the detach.
    if (s_activePopup == frame)
        s_activePopup = nullptr;
}

// Appends the popups from bottom to top, the order in which they cover each other.
void FrPopupCollect(TFArray<CFrame*>* array) {
    ASSERTMSG(array, "array");
    TList<CFrame>& popups = Popups();
    for (CFrame* popup = popups.Head(); popup; popup = popups.Next(popup))
        array->Add(popup);
}

CFrame* FrPopupActive() {
    return s_activePopup;
}

bool FrIsDragFrame(const CFrame* frame) {
    // The null test matters when nothing is being dragged: a null frame would otherwise equal a
    // null drag frame.
    return frame && frame == FrCursorDragFrame();
}

void FrRelationReset() {
    s_activePopup = nullptr;
}

void FrRelationRelease() {
    CodeTable().Destroy();
}

}  // namespace Frame

using namespace Frame;

FrameId FrameGetParent(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return 0;
    CFrame* parent = FrFromId(frameId)->parent;
    return parent ? parent->id : 0;
}

// A parent id of 0 stands for the root. An id that is no longer known gives 0, and if several
// children share the code the earliest is returned.
FrameId FrameGetChild(FrameId parentId, int32_t childCode) {
    CFrame* parent = parentId ? FrFind(parentId) : FrRootOrNull();
    if (!parent)
        return 0;
    CFrame* child = CodeTable().Find({parent, childCode});
    return child ? child->id : 0;
}

int32_t FrameGetChildCode(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return 0;
    return FrFromId(frameId)->childCode;
}

FrameId FrameGetRelative(FrameId frameId, int32_t relation, FrameId relativeTo) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return 0;
    CFrame* frame = FrFromId(frameId);
    const CFrame* sibling = relativeTo ? FrFromId(relativeTo) : nullptr;
    CFrame* found = FrRelative(frame, relation, sibling);
    return found ? found->id : 0;
}

// Fills at most capacity entries but returns the number of all children, so a result above
// capacity tells the caller that the list was cut. With capacity 0, out is never touched and may
// be null.
uint32_t FrameGetChildInfos(FrameId frameId, int32_t order, FrameChildInfo* out, uint32_t capacity) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(order == FRAME_REL_FIRST_CREATED || order == FRAME_REL_FIRST_DEPTH,
              "order == FRAME_REL_FIRST_CREATED || order == FRAME_REL_FIRST_DEPTH");
    if (!frameId)
        return 0;
    const CFrame* frame = FrFromId(frameId);
    const bool depth = order == FRAME_REL_FIRST_DEPTH;
    const TList<CFrame>& list = depth ? frame->depthList : frame->childList;
    uint32_t count = 0;
    for (const CFrame* child = list.Head(); child; child = list.Next(child), ++count)
        if (count < capacity)
            out[count] = {child->id, child->childCode, child->userData, child->depth,
                          !(child->state & FRAME_STATE_HIDDEN)};
    return count;
}

uint32_t FrameGetChildSerial(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return frameId ? FrFromId(frameId)->childSerial : 0;
}

// A frame counts as its own ancestor, because the walk starts at the frame itself.
bool FrameIsAncestor(FrameId ancestorId, FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    if (!ancestorId || !frameId)
        return false;
    const CFrame* ancestor = FrFromId(ancestorId);
    for (const CFrame* f = FrFromId(frameId); f; f = f->parent) {
        if (f == ancestor)
            return true;
    }
    return false;
}

void FrameSetZOrder(FrameId frameId, int32_t depth) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return;
    CFrame* frame = FrFromId(frameId);
    // Setting the same depth again must not move the frame behind its equals, nor count as a
    // change.
    if (frame->depth == depth)
        return;
    const int32_t oldDepth = frame->depth;
    // MoveByDepth reads the new depth from the frame and gets the old one as an argument to know
    // which way to walk.
    frame->depth = depth;
    if (frame->parent)
        MoveByDepth(frame->parent, frame, oldDepth);
    FrChildrenChanged(frame->parent);
    FrCacheDropFrames();
}

int32_t FrameGetZOrder(FrameId frameId) {
    if (!frameId)
        return 0;
    return FrFromId(frameId)->depth;
}

// Changes the creation order only; the depth order stays. With where 0 the frame goes after the
// sibling, or to the front without one; with 1 it goes before the sibling, or to the back.
void FrameSetSiblingOrder(FrameId frameId, int32_t where, FrameId siblingId) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return;
    CFrame* frame = FrFromId(frameId);
    CFrame* parent = frame->parent;
    ASSERTMSG(parent, "parent");
    CFrame* sibling = siblingId ? FrFromId(siblingId) : nullptr;
    ASSERTMSG(!sibling || sibling->parent == parent, "!sibling || sibling->relation.GetParent() == parent");
    if (!parent || (sibling && sibling->parent != parent) || sibling == frame)
        return;
    if (where == 0) {
        if (sibling)
            parent->childList.InsertAfter(frame, sibling);
        else
            parent->childList.InsertHead(frame);
    } else if (where == 1) {
        if (sibling)
            parent->childList.InsertBefore(frame, sibling);
        else
            parent->childList.InsertTail(frame);
    }
    FrChildrenChanged(parent);
}

// Climbs from the frame to the nearest popup, the frame itself included, and activates that one.
// Outer popups are not touched, and outside any popup nothing happens.
void FrameActivatePopup(FrameId frameId) {
    if (!frameId)
        return;
    for (CFrame* f = FrFromId(frameId); f; f = f->parent) {
        if (f->styles & FRAME_STYLE_POPUP) {
            ActivatePopup(f);
            return;
        }
    }
}
