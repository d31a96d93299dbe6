#pragma once
// The history-list converters of the portal group service: per group type,
// what names a group's watched history lists. Only group type 0 exists.
// The registry is the portal helpers' one.

#include "Core/Basics/Types.h"
#include "Services/PortalHelpers/PortalHelpers.h"

constexpr uint32_t PORTAL_GROUP_TYPES = NET_PORTAL_GROUP_TYPES;

using IPortalGroupHistoryListConverter = IPhGroupHistoryListConverter;

// Asserts a converter, an empty entry and a known group type; at start-up.
void PortalGroupRegisterHistoryListConverter(uint32_t groupType, IPortalGroupHistoryListConverter* converter);
// The registered converter, or null; for an unknown group type null as well.
IPortalGroupHistoryListConverter* PortalGroupGetHistoryListConverter(uint32_t groupType);
