/*
 * Pure helpers that translate names, states and role texts between the wire and the game, keeping
 * no state of their own. The name functions share PrefixEnd, which finds a marker near the start,
 * and the role text checks build on RoleEquals and RoleIsEmpty. Enumerations with an unknown value
 * report it through AssertFail and then fall back to a fixed value, while bit sets are simply
 * masked.
 */
#include "Game/Portal/PortalUtil.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"

namespace {

// The offset just behind the marker when it stands within the first
// characters, else 0.
uint32_t PrefixEnd(const wchar* name, wchar marker) {
    if (!name)
        return 0;
    // A marker at index 7 still counts: "abcdefg:name" gives 8, "abcdefgh:name" gives 0. A match
    // gives at least 1, so 0 can mean no prefix.
    for (uint32_t i = 0; i < PORTAL_NAME_PREFIX_CHARS && name[i]; ++i) {
        if (name[i] == marker)
            return i + 1;
    }
    return 0;
}

// The role text as an exact string: chars counts the terminator.
bool RoleEquals(const wchar* role, int32_t chars, const wchar* name) {
    if (!role)
        return false;
    const uint32_t length = StrLen(name);
    // "none" has length 4, so only a count of 5 or a negative count passes.
    if (chars >= 0 && static_cast<uint32_t>(chars) != length + 1)
        return false;
    // Comparing one character more than the length takes in the terminator, so "appliedX" does not
    // match "applied".
    return !StrCmp(role, name, length + 1);
}

bool RoleIsEmpty(const wchar* role, int32_t chars) {
    // The count of 0 is tested before role[0], so a text without characters is not read.
    return !role || chars == 0 || (chars == 1 && !role[0]) || (chars < 0 && !role[0]);
}

}  // namespace

bool PortalNameHasScope(const wchar* name) {
    return PrefixEnd(name, u':') != 0;
}

bool PortalNameHasDataCenter(const wchar* name) {
    return PrefixEnd(name, u'$') != 0;
}

const wchar* PortalNameSkipScope(const wchar* name) {
    return name ? name + PrefixEnd(name, u':') : name;
}

// Only the first prefix goes: "2$3$vlm:x" becomes "3$vlm:x". The result points into the caller's
// string, and null stays null.
const wchar* PortalNameSkipDataCenter(const wchar* name) {
    return name ? name + PrefixEnd(name, u'$') : name;
}

void PortalMakeLocalUserName(const wchar* name, wchar* dest, uint32_t count) {
    ASSERTMSG(dest, "dest");
    if (!dest || !count)
        return;
    if (!name) {
        dest[0] = 0;
        return;
    }
    if (PortalNameHasScope(name)) {
        StrCopy(dest, name, count);
        return;
    }
    // The minimum size is demanded only here, where four characters are put in front of the name.
    ASSERTMSG(count >= PORTAL_USER_LOCAL_NAME_LENGTH, "count >= PORTAL_USER_LOCAL_NAME_LENGTH");
    StrPrintf(dest, count, u"vlm%c%s", u':', name);
}

uint32_t PortalStatusFromNet(uint32_t netStatus) {
    switch (netStatus) {
        case 0:
            return PORTAL_STATUS_ONLINE;
        case 1:
            return PORTAL_STATUS_OFFLINE;
        case 2:
            return PORTAL_STATUS_AWAY;
        default:
            AssertFail("No valid case for switch variable 'ENetPortalPresStatus'", __FILE__, __LINE__);
            return PORTAL_STATUS_OFFLINE;
    }
}

uint32_t PortalStatusToNet(uint32_t status) {
    switch (status) {
        case PORTAL_STATUS_OFFLINE:
            return 1;
        case PORTAL_STATUS_AWAY:
            return 2;
        case PORTAL_STATUS_ONLINE:
        // The wire has no value for looking for group, so it goes out as online and comes back as
        // online.
        case PORTAL_STATUS_LOOKING_FOR_GROUP:
            return 0;
        default:
            AssertFail("No valid case for switch variable 'EPortalStatus'", __FILE__, __LINE__);
            return 1;
    }
}

bool PortalStatusIsOnline(uint32_t status) {
    return status >= PORTAL_STATUS_AWAY && status <= PORTAL_STATUS_LOOKING_FOR_GROUP;
}

bool PortalChannelRoleIsMember(uint32_t role) {
    return role == 3 || role == 4;
}

bool PortalChannelRoleIsPending(uint32_t role) {
    return role == 1 || role == 2;
}

uint32_t PortalGroupTypeFromNet(uint32_t type) {
    if (type != 0)
        AssertFail("No valid case for switch variable 'ENetPortalGroupType'", __FILE__, __LINE__);
    return 0;
}

uint32_t PortalGroupTypeToNet(uint32_t type) {
    if (type != 0)
        AssertFail("No valid case for switch variable 'EPortalGroupType'", __FILE__, __LINE__);
    return 0;
}

uint32_t PortalRoleFlagsFromNet(uint32_t flags) {
    return flags & 0x1FF;
}

uint32_t PortalRoleFlagsToNet(uint32_t flags) {
    return flags & 0x1FF;
}

uint32_t PortalGroupPartsToNet(uint32_t parts) {
    return parts & 0x7;
}

uint32_t PortalUserPartsToNet(uint32_t parts) {
    // Example: 0x83 is masked to 0x82 and shifted to 0x41.
    return (parts & 0xFE) >> 1;
}

uint32_t PortalLeaderForbiddenFlags() {
    return PORTAL_LEADER_FORBIDDEN_FLAGS;
}

bool PortalRoleIsPending(const wchar* role, int32_t chars) {
    return RoleEquals(role, chars, u"applied") || RoleEquals(role, chars, u"invited");
}

bool PortalRoleIsNone(const wchar* role, int32_t chars) {
    return RoleIsEmpty(role, chars) || RoleEquals(role, chars, u"none");
}

// Whatever is neither none nor pending is real, unknown texts included.
bool PortalRoleIsReal(const wchar* role, int32_t chars) {
    return !PortalRoleIsNone(role, chars) && !PortalRoleIsPending(role, chars);
}

const wchar* PortalRoleNameNone() {
    // Must stay the same text that PortalRoleIsNone compares with.
    return u"none";
}

const wchar* PortalRoleNameLeader() {
    return u"leader";
}

const wchar* PortalRoleNameOfficer() {
    return u"officer";
}

const wchar* PortalRoleNameMember() {
    return u"member";
}
