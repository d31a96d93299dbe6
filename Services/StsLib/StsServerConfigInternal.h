#pragma once
// The records of the server configuration and the steps that build them,
// shared by the library and its tests. Every step works on the records it
// is given; only StsServerConfig.cpp keeps the current configuration.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Address.h"
#include "Services/StsLib/StsServerConfig.h"

namespace Config {
class CConfigFile;
}

namespace Sts {

constexpr uint32_t STS_RIGHTS_NONE = 0;
constexpr uint32_t STS_RIGHTS_BASIC = 1;
constexpr uint32_t STS_RIGHTS_SERVER = 2;

constexpr uint32_t STS_PROGRAM_SOURCE_BAKED = 1;
constexpr uint32_t STS_PROGRAM_SOURCE_HASH = 2;
constexpr uint32_t STS_PROGRAM_SOURCE_HASH100 = 3;
constexpr uint32_t STS_PROGRAM_SOURCE_OVERRIDE = 4;

constexpr uint32_t STS_GROUP_NAME_CHARS = 63;

struct StsDatacenter {
    wchar name[STS_SERVER_NAME_CHARS + 1];
    uint32_t id;
    uint32_t local;
};

// An inclusive range of addresses that share one key (the network base).
struct StsAddressRange {
    NetAddress key;
    NetAddress start;
    NetAddress end;
    uint32_t datacenter;  // index into the datacenters
    wchar network[STS_SERVER_NAME_CHARS + 1];
    uint32_t line;        // 0 for ranges made for this machine's addresses
    uint32_t local;
    uint32_t rights;
};

struct StsNetworkTable {
    TFArray<StsDatacenter> datacenters;
    TFArray<StsAddressRange> ranges;
    NetAddress localAddress;
};

struct StsServerRecord {
    TNetAddressArray addresses;
    TFArray<uint32_t> ports;
    uint32_t appIndex;
    uint32_t stackIndex;
    wchar configName[STS_SERVER_CONFIG_NAME_CHARS + 1];
    wchar typeName[STS_SERVER_NAME_CHARS + 1];
    uint32_t line;
    uint32_t any;
    int32_t range;  // index into the ranges, -1 when none
    uint32_t locality;
};

struct StsServerGroup {
    wchar name[STS_GROUP_NAME_CHARS + 1];
    TFArray<StsServerRecord> servers;
};

struct StsRightsLine {
    uint32_t rights;
    wchar network[STS_SERVER_NAME_CHARS + 1];
    wchar datacenter[STS_SERVER_NAME_CHARS + 1];
};

struct StsServerData {
    TFArray<StsServerGroup> groups;
    TFArray<StsRightsLine> rights;
    uint32_t programSource = STS_PROGRAM_SOURCE_BAKED;
    uint32_t overrideId = 0;
    TNetAddressArray systemAddresses;
    uint32_t systemAny = 0;
    uint32_t hasSystem = 0;
};

// Both files after post-processing.
struct StsServerConfigData {
    StsNetworkTable network;
    StsServerData servers;
    uint32_t programId = STS_PROGRAM_ID_BAKED;
    TNetAddressArray localAddresses;
};

// "Network.ini": datacenters (always with "<Local>", id 63), ranges and the
// chosen local address among host.
void StsBuildNetworkTable(const Config::CConfigFile* config, const TNetAddressArray& host, StsNetworkTable* out);
// "StServer.ini" without the port table; stackIndex picks this machine's
// line among those that match host.
void StsBuildServerData(const Config::CConfigFile* config, const TNetAddressArray& host, uint32_t stackIndex,
                        StsServerData* out);
// The program id the loaded program source gives.
uint32_t StsComputeProgramId(const StsNetworkTable& network, const StsServerData& servers);
// Combines both parts into out (program id, local ranges, rights, server
// ranges and localities).
void StsPostProcess(const StsNetworkTable& network, const StsServerData& servers, const TNetAddressArray& host,
                    const wchar* productName, uint32_t appIndex, StsServerConfigData* out);
// The range that holds addr, or -1.
int32_t StsFindRange(const StsNetworkTable& network, const NetAddress* addr);
// StsServerLookup on the given configuration.
uint32_t StsLookupIn(const StsServerConfigData& config, StsServerName* outNetwork, StsServerName* outDatacenter,
                     uint32_t count, const wchar* groupName, uint32_t flags, const wchar* context, uint32_t appIndex);

// Test seams: the host's own addresses (null: the system's again), and
// dropping the loaded configuration.
void StsServerSetHostAddressesForTest(const TNetAddressArray* host);
void StsServerResetForTest();
// Feeds a loaded file to the global configuration as the monitor would.
void StsServerConfigOnFileForTest(const Config::CConfigFile* config);

}  // namespace Sts
