/*
 * Holds the installed client in a context slot; the base class answers its account command with
 * one shared constant record, which callers must not change.
 */
#include "Game/Net/GcClient.h"

#include "Core/Common/ContextSlot.h"
#include "Services/NetErr/NetErrInfo.h"

namespace {

const NetErrInfo s_disconnected = {NET_ERR_DISCONNECTED, 0, 0, 0, nullptr};

TContextSlot<Gc::IClient> s_slot;

}  // namespace

Gc::IClient* GcClient() {
    return s_slot.Get();
}

void GcClientSet(Gc::IClient* client) {
    s_slot.Set(client);
}

const NetErrInfo* Gc::IClient::AccountCommand38(uint8_t value) {
    (void)value;
    return &s_disconnected;
}
