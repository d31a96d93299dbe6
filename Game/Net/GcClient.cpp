#include "Game/Net/GcClient.h"

namespace {

Gc::IClient s_builtIn;
Gc::IClient* s_client = &s_builtIn;

}  // namespace

Gc::IClient* GcClient() {
    return s_client;
}

void GcClientSet(Gc::IClient* client) {
    s_client = client ? client : &s_builtIn;
}
