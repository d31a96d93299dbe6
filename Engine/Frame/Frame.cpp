/*
 * Keeps a list of message handlers, calls the matching ones in turn for each broadcast, and stores
 * the key map, whose replacement is announced through the same list. Handlers may register or
 * unregister while being called: a nesting counter decides whether a removal erases the entry or
 * only marks it dead for the outermost delivery to sweep.
 */
#include "Engine/Frame/Frame.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

namespace {

struct Receiver {
    uint32_t msgId;
    FrameMsgHandler handler;
    void* user;
    uint32_t live;  // cleared by unregistration during a delivery
};

// Used on the client thread only.
TFArray<Receiver>* s_receivers;
uint32_t s_delivering;
uint32_t s_keyMap[FRAME_KEY_BINDINGS];

TFArray<Receiver>& Receivers() {
    if (!s_receivers)
        s_receivers = new TFArray<Receiver>;
    return *s_receivers;
}

void Deliver(uint32_t msgId, const void* param) {
    TFArray<Receiver>& receivers = Receivers();
    ++s_delivering;
    // Handlers added during the delivery are not reached; indexes stay valid
    // because removals only clear the entry until the outermost delivery ends.
    const uint32_t count = receivers.Count();
    for (uint32_t i = 0; i < count; ++i) {
        // Copied because the handler may register another, and a growing array can move its
        // storage.
        const Receiver entry = receivers[i];
        if (entry.live && entry.msgId == msgId)
            entry.handler(msgId, param, entry.user);
    }
    if (--s_delivering == 0) {
        // Backward, so a removal disturbs only indexes already checked: with 1 and 2 of four
        // entries dead, 2 goes first and 1 stays put.
        for (uint32_t i = receivers.Count(); i-- > 0;) {
            if (!receivers[i].live)
                receivers.RemoveAt(i);
        }
    }
}

}  // namespace

void FrameBroadcastMsg(uint32_t msgId, const void* param, const void* reserved) {
    ASSERTMSG(msgId >= FRAME_MSG_EX, "msgId >= FRAME_MSG_EX");
    ASSERTMSG(!reserved, "!reserved");
    Deliver(msgId, param);
}

void FrameRegisterBroadcast(uint32_t msgId, FrameMsgHandler handler, void* user) {
    ASSERTMSG(handler, "handler");
    TFArray<Receiver>& receivers = Receivers();
    for (const Receiver& entry : receivers) {
        // A dead entry is no duplicate, so a handler removed and re-added mid-delivery gets a new
        // entry, reached only by deliveries started later.
        if (entry.live && entry.msgId == msgId && entry.handler == handler && entry.user == user)
            return;
    }
    receivers.Add({msgId, handler, user, 1});
}

void FrameUnregisterBroadcast(uint32_t msgId, FrameMsgHandler handler, void* user) {
    TFArray<Receiver>& receivers = Receivers();
    for (uint32_t i = 0; i < receivers.Count(); ++i) {
        Receiver& entry = receivers[i];
        if (!entry.live || entry.msgId != msgId || entry.handler != handler || entry.user != user)
            continue;
        if (s_delivering)
            entry.live = 0;
        else
            receivers.RemoveAt(i);
        return;
    }
}

void FrameKeySetRemapTable(uint32_t count, const uint32_t* keys) {
    ASSERTMSG(count == FRAME_KEY_BINDINGS, "count == FRAME_KEY_BINDINGS");
    ASSERTMSG(keys, "keys");
    // The size comes from the table, so keys must hold all 117 codes.
    MemCopy(s_keyMap, keys, sizeof(s_keyMap));
    // Follows the copy so that handlers calling FrameKeyGetRemapTable see the new codes.
    Deliver(FRAME_MSG_KEY_MAP_CHANGED, s_keyMap);
}

const uint32_t* FrameKeyGetRemapTable() {
    return s_keyMap;
}
