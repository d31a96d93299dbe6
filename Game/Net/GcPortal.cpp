#include "Game/Net/GcPortal.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Net/GcApi.h"

#include <cstring>

namespace {

uint8_t s_portalUserId[16];
const GcPortalTestHooks* s_hooks;

}  // namespace

void GcPortalInit() {}

void GcPortalShutdown() {}

void GcPortalLogout() {
    if (s_hooks && s_hooks->logout)
        s_hooks->logout();
}

void GcPortalRequestGameToken(uint32_t datacenterBits) {
    if (s_hooks && s_hooks->requestGameToken) {
        s_hooks->requestGameToken(datacenterBits);
        return;
    }
    LogPrintf(LOG_ERROR, "GcPortal: no portal client to ask for a game token");
}

void GcPortalSetTestHooks(const GcPortalTestHooks* hooks) {
    s_hooks = hooks;
}

void GcPortalSetUserIdForTest(const uint8_t userId[16]) {
    memcpy(s_portalUserId, userId, 16);
}

void GcApiGetPortalUserId(uint8_t out[16]) {
    memcpy(out, s_portalUserId, 16);
}
