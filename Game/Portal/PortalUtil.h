#pragma once
// The small rules of the portal model: scope and data-center prefixes of
// portal names, local user names, the conversions between the wire's
// enumerations and the game's, and the default group role names.

#include "Core/Basics/Types.h"

// A prefix counts only within the first 8 characters of a name.
constexpr uint32_t PORTAL_NAME_PREFIX_CHARS = 8;
// Every buffer that receives a local user name holds at least this many.
constexpr uint32_t PORTAL_USER_LOCAL_NAME_LENGTH = 64;

enum EPortalStatus : uint32_t {
    PORTAL_STATUS_OFFLINE = 0,
    PORTAL_STATUS_AWAY = 1,
    PORTAL_STATUS_ONLINE = 2,
    PORTAL_STATUS_LOOKING_FOR_GROUP = 3,
};

bool PortalNameHasScope(const wchar* name);
bool PortalNameHasDataCenter(const wchar* name);
const wchar* PortalNameSkipScope(const wchar* name);
const wchar* PortalNameSkipDataCenter(const wchar* name);
// "vlm:" and the name, or the name when it has a scope; empty for null.
void PortalMakeLocalUserName(const wchar* name, wchar* dest, uint32_t count);

// ENetPortalPresStatus (0 online, 1 offline, 2 away) to EPortalStatus and
// back; an unknown value stops.
uint32_t PortalStatusFromNet(uint32_t netStatus);
uint32_t PortalStatusToNet(uint32_t status);
bool PortalStatusIsOnline(uint32_t status);

bool PortalChannelRoleIsMember(uint32_t role);
bool PortalChannelRoleIsPending(uint32_t role);
uint32_t PortalGroupTypeFromNet(uint32_t type);
uint32_t PortalGroupTypeToNet(uint32_t type);

// The nine role flag bits 0x001 to 0x100 map one to one.
uint32_t PortalRoleFlagsFromNet(uint32_t flags);
uint32_t PortalRoleFlagsToNet(uint32_t flags);
uint32_t PortalGroupPartsToNet(uint32_t parts);
// Game bits 0x02 to 0x80 go one bit down; 0x01 is dropped.
uint32_t PortalUserPartsToNet(uint32_t parts);

// Applied, Invited, Join.
constexpr uint32_t PORTAL_LEADER_FORBIDDEN_FLAGS = 0x1A;
uint32_t PortalLeaderForbiddenFlags();

// Role texts compare exactly; chars counts the terminator, or -1.
bool PortalRoleIsPending(const wchar* role, int32_t chars = -1);
bool PortalRoleIsNone(const wchar* role, int32_t chars = -1);
bool PortalRoleIsReal(const wchar* role, int32_t chars = -1);
const wchar* PortalRoleNameNone();
const wchar* PortalRoleNameLeader();
const wchar* PortalRoleNameOfficer();
const wchar* PortalRoleNameMember();
