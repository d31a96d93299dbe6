/*
 * Keeps the registered packers in static tables, one slot per group type, plus a single slot for
 * user data. The setters fill a slot once and the getters return its pointer. There is no lock, so
 * registration has to be finished before other threads look packers up.
 */
#include "Game/Net/GcPortalPackers.h"

#include "Core/Platform/Common/Error.h"

namespace {

// Static storage starts out as null, which is what marks a slot as empty.
IGcGroupAppDataKeyPacker* s_groupAppDataKeyPackers[GC_PORTAL_GROUP_TYPES];
IGcGroupEventListPacker* s_groupEventListPackers[GC_PORTAL_GROUP_TYPES];
IGcGroupRoleAppDataKeyPacker* s_groupRoleAppDataKeyPackers[GC_PORTAL_GROUP_TYPES];
IGcUserAppDataPacker* s_userAppDataPacker;

}  // namespace

void GamePortalEventSetGroupAppDataKeyPacker(uint32_t groupType, IGcGroupAppDataKeyPacker* packer) {
    // The range is checked first, because the next assertion already reads the slot.
    ASSERTMSG(groupType < arrsize(s_groupAppDataKeyPackers), "groupType < arrsize(s_groupAppDataKeyPackers)");
    // A second registration for the same type trips this, even with the same pointer.
    ASSERTMSG(!s_groupAppDataKeyPackers[groupType], "!s_groupAppDataKeyPackers[groupType]");
    s_groupAppDataKeyPackers[groupType] = packer;
}

void GamePortalEventSetGroupEventListPacker(uint32_t groupType, IGcGroupEventListPacker* packer) {
    ASSERTMSG(groupType < arrsize(s_groupEventListPackers), "groupType < arrsize(s_groupEventListPackers)");
    ASSERTMSG(!s_groupEventListPackers[groupType], "!s_groupEventListPackers[groupType]");
    s_groupEventListPackers[groupType] = packer;
}

void GamePortalEventSetGroupRoleAppDataKeyPacker(uint32_t groupType, IGcGroupRoleAppDataKeyPacker* packer) {
    ASSERTMSG(groupType < arrsize(s_groupRoleAppDataKeyPackers),
              "groupType < arrsize(s_groupRoleAppDataKeyPackers)");
    ASSERTMSG(!s_groupRoleAppDataKeyPackers[groupType], "!s_groupRoleAppDataKeyPackers[groupType]");
    s_groupRoleAppDataKeyPackers[groupType] = packer;
}

void GamePortalEventSetUserAppDataPacker(IGcUserAppDataPacker* packer) {
    ASSERTMSG(!s_userAppDataPacker, "!s_userAppDataPacker");
    s_userAppDataPacker = packer;
}

IGcGroupAppDataKeyPacker* GcGetGroupAppDataKeyPacker(uint32_t groupType) {
    // With one group type, 0 reads the slot, while 1 fails the test and yields null without
    // touching the table.
    return groupType < GC_PORTAL_GROUP_TYPES ? s_groupAppDataKeyPackers[groupType] : nullptr;
}

IGcGroupEventListPacker* GcGetGroupEventListPacker(uint32_t groupType) {
    return groupType < GC_PORTAL_GROUP_TYPES ? s_groupEventListPackers[groupType] : nullptr;
}

IGcGroupRoleAppDataKeyPacker* GcGetGroupRoleAppDataKeyPacker(uint32_t groupType) {
    return groupType < GC_PORTAL_GROUP_TYPES ? s_groupRoleAppDataKeyPackers[groupType] : nullptr;
}

IGcUserAppDataPacker* GcGetUserAppDataPacker() {
    return s_userAppDataPacker;
}
