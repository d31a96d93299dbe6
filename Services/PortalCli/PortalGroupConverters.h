#pragma once
// The history-list converters of the portal group service: per group type,
// what turns a group's history list into the module's records. Only group
// type 0 exists.

#include "Core/Basics/Types.h"

constexpr uint32_t PORTAL_GROUP_TYPES = 1;

class IPortalGroupHistoryListConverter {
public:
    virtual ~IPortalGroupHistoryListConverter() = default;
};

// Asserts a converter, an empty entry and a known group type; at start-up.
void PortalGroupRegisterHistoryListConverter(uint32_t groupType, IPortalGroupHistoryListConverter* converter);
// The registered converter, or null; for an unknown group type null as well.
IPortalGroupHistoryListConverter* PortalGroupGetHistoryListConverter(uint32_t groupType);
