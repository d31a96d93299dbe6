// Frame ids, procedure chains, dispatch, broadcasts, notifications and the
// state word.

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/FrInputPart.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrText.h"

namespace Frame {

namespace {

// Hands out frame ids, runs messages through each frame's list of class procs and keeps the
// registry of broadcast listeners. A frame's list runs from base at index 0 to most derived at the
// end; FrSend enters it at the top, and a proc passes a message down by calling FrameDefProc.
// Deliver walks the listeners of one message code and ends either in FrSend or in a plain handler.
// Retired ids stay reserved until FrIdReleasePending, so code that held an id across a call can
// look it up again and see that the frame is gone. Retiring the last frame also ends all started
// classes.
CFrame* const DESTROYED = reinterpret_cast<CFrame*>(~uintptr_t(0));

class CBroadcastEntry : public THashKeyVal<uint32_t> {
public:
    explicit CBroadcastEntry(uint32_t code) : THashKeyVal<uint32_t>(code) {
        m_list.SetLinkOffset(ListLinkOffset(&CBroadcastNode::entryLink));
    }
    // Link for the registry's hash table; the table is told this member's offset in CRegistry's
    // constructor.
    THashNode<CBroadcastEntry> m_hashNode;
    // Links nodes through entryLink. The same node also sits on an owner list through ownerLink,
    // which is either a frame's registrations or the registry's handlers.
    TList<CBroadcastNode> m_list;
};

// Entries stay for the life of the process; the registry frees them at exit.
struct CRegistry {
    CRegistry() {
        table.Init(ListLinkOffset(&CBroadcastEntry::m_hashNode), nullptr, 64);
        handlers.SetLinkOffset(ListLinkOffset(&CBroadcastNode::ownerLink));
    }
    ~CRegistry() { Release(); }
    void Release() {
        // Freeing the handler nodes first takes them off their entry lists as well, so the inner
        // loop below meets just the nodes that belong to frames.
        while (CBroadcastNode* node = handlers.Head())
            FreeNode(node);
        while (CBroadcastEntry* entry = table.Head()) {
            while (CBroadcastNode* node = entry->m_list.Head())
                FreeNode(node);
            table.Remove(entry);
            MemDelete(entry);
        }
        table.Destroy();
    }
    // Takes the node off both of its lists before freeing it, so it can be called while the node
    // is on an entry list or on the temporary list in Deliver.
    static void FreeNode(CBroadcastNode* node) {
        node->entryLink.Unlink();
        node->ownerLink.Unlink();
        MemDelete(node);
    }
    // Looks up the listener list for a code. With create false a code nobody registered gives
    // null, so sending a broadcast adds no entry.
    CBroadcastEntry* Entry(uint32_t code, bool create) {
        CBroadcastEntry* entry = table.Find(code);
        if (!entry && create) {
            entry = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CBroadcastEntry)(code);
            table.Add(entry, CBroadcastEntry::KeyHash(code));
        }
        return entry;
    }

    THash<CBroadcastEntry> table;
    TList<CBroadcastNode> handlers;  // nodes of handler registrations
};

// Built on the first call, so registrations made during static initialization elsewhere still find
// a constructed registry.
CRegistry& Registry() {
    static CRegistry s_registry;
    return s_registry;
}

// The id table: slot 0 is never issued.
struct CIdTable {
    CIdTable() {
        // Fills slot 0 with null, so the first Add in FrIdIssue returns 1, and FrFind(0) gives
        // null like an id that is not in use.
        slots.Add(nullptr);
    }
    TFArray<CFrame*> slots;
    // Ids that may be issued again. Their slots hold null.
    TFArray<uint32_t> freeIds;
    // Ids retired since the last FrIdReleasePending. Their slots hold DESTROYED and they are not
    // reissued yet.
    TFArray<FrameId> pending;
    // Live frames only: raised on issue and lowered on retire, whatever is still pending.
    uint32_t frameCount = 0;
};

CIdTable& Ids() {
    static CIdTable s_ids;
    return s_ids;
}

// Every proc that got FRAME_MSG_CLASS_START since the set was last emptied,
// sorted by address.
TFArray<FrameProc>& ClassSet() {
    static TFArray<FrameProc> s_classes;
    return s_classes;
}

// Compares procs as integers, because the language gives no dependable order for < on unrelated
// function pointers.
uintptr_t ProcKey(FrameProc proc) {
    return reinterpret_cast<uintptr_t>(proc);
}

// The index at which proc is or would go.
uint32_t ClassSetLowerBound(FrameProc proc) {
    TFArray<FrameProc>& set = ClassSet();
    uint32_t low = 0;
    uint32_t high = set.Count();
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        if (ProcKey(set[mid]) < ProcKey(proc))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Sends FRAME_MSG_CLASS_START to a proc the first time it is attached.
void ClassStart(FrameProc proc) {
    ASSERTMSG(proc, "proc");
    TFArray<FrameProc>& set = ClassSet();
    const uint32_t at = ClassSetLowerBound(proc);
    if (at < set.Count() && set[at] == proc)
        return;
    // The proc enters the set before it is called, so if its start handler attaches the same class
    // again, the nested call finds it and does not start it twice.
    set.InsertAt(proc, at);
    const FrameMsgHdr hdr = {0, FRAME_MSG_CLASS_START, nullptr, 0, 0, 0};
    proc(hdr, 0, 0);
}

void ClassEnd() {
    TFArray<FrameProc> procs;
    // Swapping the set out first leaves it empty while the procs run. A class attached from an end
    // handler is then started afresh, and this loop is not disturbed by the insertion.
    procs.Swap(ClassSet());
    const FrameMsgHdr hdr = {0, FRAME_MSG_CLASS_END, nullptr, 0, 0, 0};
    for (uint32_t i = procs.Count(); i-- > 0;)
        procs[i](hdr, 0, 0);
}

// Every key acts as itself until a table is set.
struct CKeyMap {
    uint32_t keys[FRAME_KEY_BINDINGS];
    // Being constexpr, this lets the static table be filled at constant initialization, before any
    // dynamic initializer could read it.
    constexpr CKeyMap() : keys() {
        for (uint32_t k = 0; k < FRAME_KEY_BINDINGS; ++k)
            keys[k] = k;
    }
};
CKeyMap s_keyMapTable;
// A reference to the array rather than a pointer, so sizeof(s_keyMap) is the size of the whole
// table when it is copied.
uint32_t (&s_keyMap)[FRAME_KEY_BINDINGS] = s_keyMapTable.keys;

CBroadcastNode* NewNode(CFrame* frame, uint32_t msgId, FrameMsgHandler handler, void* user) {
    CBroadcastNode* node = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CBroadcastNode)();
    node->frame = frame;
    node->id = msgId;
    node->handler = handler;
    node->user = user;
    return node;
}

// Calls each listener registered when delivery starts, unless it is unregistered before its turn.
// Listeners may register and unregister freely while it runs.
void Deliver(uint32_t msgId, FrameParam p1, FrameParam p2) {
    CBroadcastEntry* entry = Registry().Entry(msgId, false);
    if (!entry || entry->m_list.IsEmpty())
        return;
    TList<CBroadcastNode> pending(ListLinkOffset(&CBroadcastNode::entryLink));
    // Moves the whole list aside, then puts nodes back one by one. A listener added during
    // delivery goes on the entry's own list and is not called this round. With A and B listed, if
    // A registers C, the entry's list becomes A, C and then A, C, B once B has its turn.
    pending.InsertRange(&entry->m_list, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
    while (CBroadcastNode* node = pending.Head()) {
        // The node goes back before its listener is called, because the listener may free it.
        // Nothing reads the node after the call.
        entry->m_list.InsertTail(node);
        ASSERTMSG(node->id == entry->GetValue(), "node->id == GetValue()");
        if (node->frame)
            FrSend(node->frame, msgId, p1, p2);
        else
            node->handler(msgId, p1.As<const void>(), node->user);
    }
}

}  // namespace

}  // namespace Frame

using namespace Frame;

uint32_t Frame::CFrame::KeyHash(FrameCodeKey key) {
    const uintptr_t parentBits = reinterpret_cast<uintptr_t>(key.parent);
    // The multiplication spreads the pointer's bits into the upper half, and the code is mixed
    // into the lower 32 bits. The cast to 32 bits unsigned keeps a negative code from
    // sign-extending over the upper half: -1 changes only the low 32 bits.
    const uint64_t mixed = (static_cast<uint64_t>(parentBits) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint32_t>(key.code);
    return HashU64Bytes(&mixed);
}

//============================================================================
// Ids
//============================================================================

CFrame* Frame::FrFind(FrameId id) {
    CIdTable& ids = Ids();
    // Ids past the end of the table are answered with null, so any number may be passed here.
    if (id >= ids.slots.Count())
        return nullptr;
    CFrame* frame = ids.slots[id];
    // A retired frame looks missing at once, although its slot is not free yet.
    return frame == DESTROYED ? nullptr : frame;
}

CFrame* Frame::FrFromId(FrameId id) {
    CFrame* frame = FrFind(id);
    ASSERTMSG(frame, "Validate(id)");
    return frame;
}

FrameId Frame::FrIdIssue(CFrame* frame) {
    CIdTable& ids = Ids();
    ++ids.frameCount;
    // Reuses a released id before growing the table; otherwise the index of the new slot is the
    // id.
    if (ids.freeIds.Count()) {
        const uint32_t id = ids.freeIds.Pop();
        ids.slots[id] = frame;
        return id;
    }
    return ids.slots.Add(frame);
}

void Frame::FrIdRetire(CFrame* frame) {
    CIdTable& ids = Ids();
    ASSERTMSG(ids.slots[frame->id] == frame, "Validate(id)");
    // The marker, unlike null, tells a retired slot from a free one, which FrIdReleasePending
    // checks before recycling it.
    ids.slots[frame->id] = DESTROYED;
    ids.pending.Add(frame->id);
    ASSERTMSG(ids.frameCount, "s_frameCount");
    // With no frames left, the class procs get their end message, and the next attach starts them
    // again.
    if (!--ids.frameCount)
        ClassEnd();
}

// Makes retired ids available again. After this an old copy of such an id may name a new frame, so
// call it when no code still relies on ids retired earlier.
void Frame::FrIdReleasePending() {
    CIdTable& ids = Ids();
    for (FrameId id : ids.pending) {
        ASSERTMSG(ids.slots[id] == DESTROYED, "m_refArray[index]");
        ids.slots[id] = nullptr;
        ids.freeIds.Add(id);
    }
    ids.pending.SetCount(0);
}

uint32_t Frame::FrFrameCount() {
    return Ids().frameCount;
}

void Frame::FrMsgRelease() {
    Registry().Release();
    CIdTable& ids = Ids();
    ids.slots.Free();
    ids.freeIds.Free();
    ids.pending.Free();
    // Drops the set of started classes without sending FRAME_MSG_CLASS_END; that message comes
    // from FrIdRetire when the count reaches zero.
    ClassSet().Free();
}

//============================================================================
// Sending
//============================================================================

int32_t Frame::FrSend(CFrame* frame, uint32_t msgId, FrameParam p1, FrameParam p2) {
    // Create and destroy must reach every class in the chain, so FrAttachProc, FrameAddClass and
    // FrDestroyChain call the procs directly instead.
    ASSERTMSG(msgId != FRAME_MSG_CREATE, "msgId != FRAME_MSG_CREATE");
    ASSERTMSG(msgId != FRAME_MSG_DESTROY, "msgId != FRAME_MSG_DESTROY");
    // Only the topmost dispatchable class is called. Its index travels in the header's reserved
    // field so that FrameDefProc knows where to continue. The frame is not touched after the proc
    // returns, so the proc may destroy it.
    for (uint32_t i = frame->classes.Count(); i-- > 0;) {
        ClassEntry& entry = frame->classes[i];
        if (!entry.proc || !(entry.flags & CLASS_FLAG_DISPATCHABLE))
            continue;
        const FrameMsgHdr hdr = {frame->id, msgId, &entry.param, frame->styles, entry.flags, i};
        return entry.proc(hdr, p1, p2);
    }
    return 0;
}

int32_t FrameDefProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // The frame may have been destroyed by the proc before it passed the message on. Class start,
    // info and end messages carry id 0 and also stop here.
    if (!hdr.frameId || !FrameIsValid(hdr.frameId))
        return 0;
    // Each class gets its own create and destroy call, so passing these down would run the lower
    // classes twice.
    if (hdr.msgId == FRAME_MSG_CREATE || hdr.msgId == FRAME_MSG_DESTROY)
        return 0;
    CFrame* frame = FrFromId(hdr.frameId);
    ASSERTMSG(frame, "frame");
    ASSERTMSG(hdr.reserved < frame->classes.Count(), "hdr.reserved < frame->msg.m_classes.Count()");
    // Calls the nearest class below the sender. From index 2 it calls index 1 with reserved set to
    // 1; if that proc passes the message on, index 0 is next, and from there the result is 0.
    for (uint32_t i = hdr.reserved; i-- > 0;) {
        ClassEntry& entry = frame->classes[i];
        if (!entry.proc)
            continue;
        FrameMsgHdr base = hdr;
        base.reserved = i;
        base.param = &entry.param;
        base.procFlags = entry.flags;
        return entry.proc(base, p1, p2);
    }
    return 0;
}

bool FrameIsValid(FrameId frameId) {
    return FrFind(frameId) != nullptr;
}

uint32_t FrameTestStyles(FrameId frameId, uint32_t styles) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return 0;
    return FrFromId(frameId)->styles & styles;
}

bool FrameHasClass(FrameId frameId, FrameProc proc) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return false;
    for (const ClassEntry& entry : FrFromId(frameId)->classes) {
        if (entry.proc == proc)
            return true;
    }
    return false;
}

int32_t FrameSendMsg(FrameId frameId, uint32_t msgId, FrameParam p1, FrameParam p2) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(msgId >= FRAME_MSG_EX, "msgId >= FRAME_MSG_EX");
    if (!frameId || msgId < FRAME_MSG_EX)
        return 0;
    return FrSend(FrFromId(frameId), msgId, p1, p2);
}

int32_t FrameSendContentMsg(FrameId frameId, int32_t piece, int32_t value, const float* rect4, int32_t layer) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return 0;
    ASSERTMSG(rect4, "rect");
    // The record lives on this stack frame, so a proc that needs the piece after the call must
    // copy it.
    FrameContentPieceRec rec = {piece, value, rect4[0], rect4[1], rect4[2], rect4[3], layer};
    return FrSend(FrFromId(frameId), FRAME_MSG_CONTENT_PIECE, &rec, 0);
}

int32_t FrameSendTextMsg(FrameId frameId, uint32_t msgId, const wchar* text, int32_t charCount, const float* rect4,
                         uint32_t layoutFlags, uint32_t styleFlags, int32_t extra, const void* textParams) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(msgId >= FRAME_MSG_EX, "msgId >= FRAME_MSG_EX");
    ASSERTMSG(text, "text");
    if (!frameId || msgId < FRAME_MSG_EX || !text)
        return 0;
    ASSERTMSG(rect4, "rect");
    // The rectangle is copied into the record, but text and textParams are stored as the caller's
    // pointers.
    FrameTextDrawRec rec = {text,     charCount,   rect4[0], rect4[1],  rect4[2],
                            rect4[3], layoutFlags, styleFlags, extra, textParams};
    return FrSend(FrFromId(frameId), msgId, &rec, 0);
}

//============================================================================
// Chains
//============================================================================

void Frame::FrAttachProc(CFrame* frame, FrameProc proc, FrameParam createParam) {
    const FrameId parentId = frame->parent ? frame->parent->id : 0;
    TFArray<ClassEntry> order;
    TFArray<FrameParam> params;
    FrameParam current = createParam;
    uint32_t flagsForThis = 0;
    // Walks from the most derived proc to its bases by asking each one for its base. A proc that
    // leaves baseProc null ends the chain.
    while (proc) {
        ClassStart(proc);
        order.Add({proc, nullptr, flagsForThis});
        params.Add(current);
        FrameProc baseProc = nullptr;
        uint32_t baseFlags = 0;
        // The base gets the same create parameter as the derived class unless the proc replaces
        // it.
        FrameParam baseParam = current;
        FrameClassInfo info = {parentId, &frame->styles, current, &baseProc, &baseFlags, &baseParam};
        const FrameMsgHdr hdr = {0, FRAME_MSG_CLASS_INFO, nullptr, 0, 0, 0};
        proc(hdr, &info, 0);
        ASSERTMSG(!(baseFlags & CLASS_FLAG_DISPATCHABLE), "!(baseFlags & CLASS_FLAG_DISPATCHABLE)");
        ASSERTMSG(baseProc != proc, "baseProc != proc");
        // A proc that names itself as its base would otherwise keep this loop running forever.
        if (baseProc == proc)
            break;
        proc = baseProc;
        current = baseParam;
        flagsForThis = baseFlags & ~CLASS_FLAG_DISPATCHABLE;
    }
    const uint32_t count = order.Count();
    frame->classes.SetCount(count);
    // Reverses the walk. For A based on B based on C, order holds A, B, C and the frame's list
    // becomes C, B, A. The params array is not reversed, hence the mirrored index in the create
    // loop.
    for (uint32_t i = 0; i < count; ++i)
        frame->classes[i] = order[count - 1 - i];

    // The other parts attach: content (the modal dim overlay), key and mouse
    // (the modal stack, the ephemeral frame it replaces), the parent's layout
    // and native size, the popup table.
    FrContentAttach(frame);
    FrInputAttach(frame);
    FrRectParentReact(frame);
    FrPopupAttach(frame);

    // Creates from base to derived. Each class becomes dispatchable just before its own create
    // call, so a message sent while B is being created reaches B and not the still uncreated A
    // above it. The header carries the flags without that bit.
    for (uint32_t i = 0; i < count; ++i) {
        ClassEntry& entry = frame->classes[i];
        const uint32_t flags = entry.flags;
        entry.flags |= CLASS_FLAG_DISPATCHABLE;
        const FrameMsgHdr hdr = {frame->id, FRAME_MSG_CREATE, &entry.param, frame->styles, flags, 0};
        entry.proc(hdr, &params[count - 1 - i], 0);
    }
}

// Puts a single proc on top of an existing chain, where FrSend reaches it first. It is not asked
// for a base class. A null proc still takes an index, and dispatch skips it.
uint32_t FrameAddClass(FrameId frameId, FrameProc proc, uint32_t flags) {
    ASSERTMSG(frameId, "frameId");
    CFrame* frame = FrFromId(frameId);
    const uint32_t index = frame->classes.Add({nullptr, nullptr, 0});
    ASSERTMSG(index < frame->classes.Count(), "index < m_classes.Count()");
    ASSERTMSG(!frame->classes[index].param, "!m_classes[index].param");
    frame->classes[index].proc = proc;
    frame->classes[index].flags = flags | CLASS_FLAG_DISPATCHABLE;
    if (!proc)
        return index;
    ClassStart(proc);
    FrameParam createParam;
    const FrameMsgHdr hdr = {frame->id, FRAME_MSG_CREATE, &frame->classes[index].param, frame->styles, flags, index};
    proc(hdr, &createParam, 0);
    if (FrFind(frameId))
        frame->classes[index].flags |= CLASS_FLAG_DISPATCHABLE;
    return index;
}

void Frame::FrDestroyChain(CFrame* frame) {
    FrameTextCancelFrame(frame->id);
    // Destroys from derived to base, the reverse of creation. Once a class has handled its message
    // it stops being dispatchable, so anything sent later in the teardown goes to the classes
    // below it, which are still alive.
    for (uint32_t i = frame->classes.Count(); i-- > 0;) {
        ClassEntry& entry = frame->classes[i];
        if (!entry.proc)
            continue;
        const FrameMsgHdr hdr = {frame->id, FRAME_MSG_DESTROY, &entry.param, frame->styles, entry.flags, 0};
        entry.proc(hdr, 0, 0);
        // Indexes the list again rather than using entry, since the proc call may have changed the
        // list's storage.
        frame->classes[i].flags &= ~CLASS_FLAG_DISPATCHABLE;
    }
    frame->classes.Free();
}

void* FrameGetObject(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return nullptr;
    // The class that owns the object writes its address through the second parameter. If none
    // answers, the pointer stays null.
    void* ptr = nullptr;
    FrSend(FrFromId(frameId), FRAME_MSG_GET_OBJECT, 0, &ptr);
    ASSERTMSG(ptr, "ptr");
    return ptr;
}

void FrameSetNotify(FrameId frameId, void* notify) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return;
    FrSend(FrFromId(frameId), FRAME_MSG_SET_NOTIFY, 0, notify);
}

//============================================================================
// Broadcasts
//============================================================================

void Frame::FrBroadcast(uint32_t msgId, FrameParam p1, FrameParam p2) {
    Deliver(msgId, p1, p2);
}

void FrameBroadcastMsg(uint32_t msgId, FrameParam p1, FrameParam p2) {
    ASSERTMSG(msgId >= FRAME_MSG_EX, "msgId >= FRAME_MSG_EX");
    if (msgId < FRAME_MSG_EX)
        return;
    Deliver(msgId, p1, p2);
}

void FrameRegisterMsg(FrameId frameId, uint32_t msgId) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return;
    CFrame* frame = FrFromId(frameId);
    // A second registration for the same code is ignored, so the frame gets each broadcast once
    // and one unregister is enough.
    for (CBroadcastNode* node = frame->registrations.Head(); node; node = frame->registrations.Next(node)) {
        if (node->id == msgId)
            return;
    }
    CBroadcastEntry* entry = Registry().Entry(msgId, true);
    // The node keeps a plain frame pointer that Deliver uses without checking the id, so
    // registrations must be removed before the frame is freed.
    CBroadcastNode* node = NewNode(frame, msgId, nullptr, nullptr);
    entry->m_list.InsertTail(node);
    frame->registrations.InsertTail(node);
}

void FrameUnregisterMsg(FrameId frameId, uint32_t msgId) {
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return;
    CFrame* frame = FrFromId(frameId);
    for (CBroadcastNode* node = frame->registrations.Head(); node; node = frame->registrations.Next(node)) {
        if (node->id == msgId) {
            CRegistry::FreeNode(node);
            return;
        }
    }
}

void Frame::FrUnregisterAll(CFrame* frame) {
    while (CBroadcastNode* node = frame->registrations.Head())
        CRegistry::FreeNode(node);
}

void FrameRegisterBroadcast(uint32_t msgId, FrameMsgHandler handler, void* user) {
    ASSERTMSG(handler, "handler");
    if (!handler)
        return;
    CRegistry& registry = Registry();
    // Code, handler and user together identify a registration. The same handler with a different
    // user counts as another listener, and unregistering needs the same three values.
    for (CBroadcastNode* node = registry.handlers.Head(); node; node = registry.handlers.Next(node)) {
        if (node->id == msgId && node->handler == handler && node->user == user)
            return;
    }
    CBroadcastEntry* entry = registry.Entry(msgId, true);
    CBroadcastNode* node = NewNode(nullptr, msgId, handler, user);
    entry->m_list.InsertTail(node);
    registry.handlers.InsertTail(node);
}

void FrameUnregisterBroadcast(uint32_t msgId, FrameMsgHandler handler, void* user) {
    CRegistry& registry = Registry();
    for (CBroadcastNode* node = registry.handlers.Head(); node; node = registry.handlers.Next(node)) {
        if (node->id == msgId && node->handler == handler && node->user == user) {
            CRegistry::FreeNode(node);
            return;
        }
    }
}

void FrameKeySetRemapTable(uint32_t count, const uint32_t* keys) {
    ASSERTMSG(count == FRAME_KEY_BINDINGS, "count == FRAME_KEY_BINDINGS");
    ASSERTMSG(keys, "keys");
    if (count != FRAME_KEY_BINDINGS || !keys)
        return;
    MemCopy(s_keyMap, keys, sizeof(s_keyMap));
    // Listeners receive a pointer to the shared table, already updated, not to the caller's array.
    Deliver(FRAME_MSG_KEY_REMAP, s_keyMap, 0);
}

// Returns the live table: the pointer stays good, but its contents change with the next successful
// set.
const uint32_t* FrameKeyGetRemapTable() {
    return s_keyMap;
}

//============================================================================
// Notifications
//============================================================================

int32_t Frame::FrNotify(CFrame* child, uint32_t notifyId, uint32_t value, void* data) {
    if (!child->parent)
        return 0;
    const FrameId childId = child->id;
    FrameNotifyRec rec = {childId, child->childCode, notifyId, value, data};
    uint32_t handled = 0;
    // The child's own classes see the notification first and can keep it from the parent by
    // setting handled to nonzero.
    FrSend(child, FRAME_MSG_NOTIFY_SENT, &rec, &handled);
    // The child may have been destroyed while handling it, so it is looked up by id before its
    // parent is read.
    CFrame* still = FrFind(childId);
    if (!still || handled)
        return 0;
    return FrSend(still->parent, FRAME_MSG_CHILD_NOTIFY, &rec, 0);
}

int32_t FrameNotifyParent(FrameId childId, uint32_t notifyId, uint32_t value, void* data) {
    ASSERTMSG(childId, "childId");
    ASSERTMSG(notifyId >= FRAME_NOTIFY_EX, "notifyId >= FRAME_NOTIFY_EX");
    if (!childId || notifyId < FRAME_NOTIFY_EX)
        return 0;
    return FrNotify(FrFromId(childId), notifyId, value, data);
}

//============================================================================
// State
//============================================================================

bool Frame::FrIsVisible(const CFrame* frame) {
    uint32_t mask = FRAME_STATE_HIDE_MASK;
    for (const CFrame* f = frame; f; f = f->parent) {
        // From a popup or tip upward, being clipped out no longer counts, neither on the popup
        // itself nor on its ancestors. The other hide bits still apply all the way to the root.
        if (f->styles & FRAME_STYLE_POPUP_OR_TIP)
            mask &= ~FRAME_STATE_CLIPPED_OUT;
        if (f->state & mask)
            return false;
    }
    return true;
}

void Frame::FrSetState(CFrame* frame, uint32_t set, uint32_t clear, uint32_t toggle) {
    const uint32_t old = frame->state;
    // Clear goes first, then set, then toggle. From 0101 with clear 0001, set 0010 and toggle
    // 0110: 0100, then 0110, then 0000. A bit in both set and clear ends up set; a bit in both set
    // and toggle ends up clear.
    const uint32_t now = ((old & ~clear) | set) ^ toggle;
    // Stored before anything is told, so code called from here that reads the frame's state sees
    // the new value.
    frame->state = now;
    const uint32_t changed = old ^ now;
    if (!changed)
        return;
    if (changed & FRAME_STATE_HIDDEN)
        FrChildrenChanged(frame->parent);
    FrCacheStateChanged(frame, now, changed);
    FrContentStateChanged(frame, now, changed);
    FrInputStateChanged(frame, old, now);
    // Sent only when the frame goes between no hide bits and some; adding a second hide bit sends
    // nothing. The value also takes the ancestors into account, so unhiding a frame under a hidden
    // parent reports 0.
    if (((old & FRAME_STATE_HIDE_MASK) != 0) != ((now & FRAME_STATE_HIDE_MASK) != 0))
        FrSend(frame, FRAME_MSG_VISIBLE, FrIsVisible(frame) ? 1 : 0, 0);
}

