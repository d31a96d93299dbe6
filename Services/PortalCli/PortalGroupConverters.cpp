#include "Services/PortalCli/PortalGroupConverters.h"

#include "Core/Platform/Common/Error.h"

namespace {

IPortalGroupHistoryListConverter* s_groupHistoryListConverters[PORTAL_GROUP_TYPES];

}  // namespace

void PortalGroupRegisterHistoryListConverter(uint32_t groupType, IPortalGroupHistoryListConverter* converter) {
    ASSERTMSG(converter, "converter");
    ASSERTMSG(groupType < arrsize(s_groupHistoryListConverters), "groupType < arrsize(s_groupHistoryListConverters)");
    ASSERTMSG(!s_groupHistoryListConverters[groupType], "!s_groupHistoryListConverters[groupType]");
    s_groupHistoryListConverters[groupType] = converter;
}

IPortalGroupHistoryListConverter* PortalGroupGetHistoryListConverter(uint32_t groupType) {
    return groupType < PORTAL_GROUP_TYPES ? s_groupHistoryListConverters[groupType] : nullptr;
}
