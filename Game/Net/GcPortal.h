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

// The preference store as the portal login sees it: the remember-login
// flag and the remembered credential, which the store keeps under the
// user's own protection. Without them no credential is remembered.
struct GcPortalPrefs {
    bool (*rememberLogin)();
    // Stores the credential (Base64 text; null forgets it).
    void (*storeCredential)(const char* credential);
    // The stored credential into out; false when there is none.
    bool (*loadCredential)(char* out, uint32_t chars);
};
void GcPortalSetPrefs(const GcPortalPrefs* prefs);

// The internal event that makes the client thread re-evaluate the
// logged-in state after a portal login change.
constexpr uint32_t GC_EVENT_PORTAL_STATE = 4096;

// Operations of the portal context; each result is an application event
// (95 with the tag, or the packed record of its reply).
struct PortalCliUser;
struct PortalCliChannel;
struct PortalCliEventList;
namespace RapidXml {
class IXElem;
}
uint32_t GcPortalChannelInvite(uint32_t tag, const PortalCliChannel& channel, const PortalCliUser& invitee,
                               uint32_t type, const wchar* password, const wchar* text);
uint32_t GcPortalChannelJoin(uint32_t tag, const PortalCliChannel& channel, uint32_t role, uint32_t type,
                             const wchar* password, const wchar* text, const RapidXml::IXElem* appData, bool existing);
uint32_t GcPortalChannelSetRole(uint32_t tag, const PortalCliChannel& channel, const Guid& userId, uint32_t role,
                                const wchar* text);
uint32_t GcPortalChannelTalk(const PortalCliChannel& channel, const wchar* channelName, const wchar* text);
uint32_t GcPortalGroupGetInfo(const Guid& group, uint32_t parts);
uint32_t GcPortalGroupInvite(uint32_t tag, const Guid& group, const PortalCliUser& user, const wchar* password,
                             const wchar* text);
uint32_t GcPortalGroupSetRoleData(uint32_t tag, const Guid& group, const wchar* name, const wchar* newName,
                                  uint32_t rank, uint32_t flags, const RapidXml::IXElem* appData);
uint32_t GcPortalGroupSetRole(const Guid& group, const Guid& userId, const wchar* role);
uint32_t GcPortalGroupSetWatch(const Guid& group, uint32_t parts, const PortalCliEventList* lists, uint32_t count);
uint32_t GcPortalPresSetContactData(uint32_t tag, const PortalCliUser& contact, uint32_t dataCenter,
                                    const wchar* alias);
uint32_t GcPortalPresSetContactRelation(uint32_t tag, const PortalCliUser& contact, uint32_t dataCenter,
                                        uint32_t relation, const wchar* text);
uint32_t GcPortalPresGetUserInfo(uint32_t tag, const PortalCliUser& user, uint32_t parts);
uint32_t GcPortalPresSetStatus(uint32_t tag, uint32_t status, const wchar* text);
uint32_t GcPortalPresWhisper(const PortalCliUser& target, const wchar* text);
