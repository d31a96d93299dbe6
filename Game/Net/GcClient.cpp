#include "Game/Net/GcClient.h"

#include "Services/NetErr/NetErrInfo.h"

namespace {

const NetErrInfo s_disconnected = {NET_ERR_DISCONNECTED, 0, 0, 0, nullptr};

Gc::IClient s_builtIn;
Gc::IClient* s_client = &s_builtIn;

}  // namespace

Gc::IClient* GcClient() {
    return s_client;
}

void GcClientSet(Gc::IClient* client) {
    s_client = client ? client : &s_builtIn;
}

const NetErrInfo* Gc::IClient::AccountCommand38(uint8_t value) {
    (void)value;
    return &s_disconnected;
}
