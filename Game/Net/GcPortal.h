#pragma once
// The portal wrappers of the game-client connection: they start and stop
// the portal client, run the portal side of the login (portal login, the
// choice of the game account, the game token) and turn every portal result
// and event into an application event for the client thread. The portal
// client calls them on its own threads; they only touch the small wrapper
// state (user id, alias, login name) and post events.

#include "Core/Basics/Types.h"

void GcPortalInit();
void GcPortalShutdown();
// Sends "LogoutMyClient" when the portal client runs.
void GcPortalLogout();
// Asks the portal for a new game token for the chosen alias; the result is
// event 91 (or event 14 with the error).
void GcPortalRequestGameToken(uint32_t datacenterBits);

// Test seam: a hook that takes the token requests and logouts in place of
// the portal client (null: none).
struct GcPortalTestHooks {
    void (*requestGameToken)(uint32_t datacenterBits);
    void (*logout)();
};
void GcPortalSetTestHooks(const GcPortalTestHooks* hooks);
// Test seam: the portal user id as a login would store it.
void GcPortalSetUserIdForTest(const uint8_t userId[16]);
