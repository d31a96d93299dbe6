#pragma once
// The server configuration of the Sts library's server modes, built from
// "Network.ini" (datacenters, address ranges of the networks) and
// "StServer.ini" (systems, server groups, program source, rights, TCP
// settings of ports, per-network settings) and rebuilt whenever either file
// changes. The client's console mode reads neither file.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Collections/Array.h"

namespace Config {
class CConfigFile;
class CConfigOccurrence;
}  // namespace Config

constexpr uint32_t STS_SERVER_NAME_CHARS = 31;         // datacenter, network, system type names
constexpr uint32_t STS_SERVER_CONFIG_NAME_CHARS = 63;  // a server's config name
constexpr uint32_t STS_DATACENTER_LOCAL_ID = 63;

// Server lookup flags.
constexpr uint32_t STS_LOOKUP_LOCALITY_OWN = 0x1;        // this program's own instance
constexpr uint32_t STS_LOOKUP_LOCALITY_MACHINE = 0x10;   // same machine
constexpr uint32_t STS_LOOKUP_LOCALITY_NETWORK = 0x100;  // a local datacenter
constexpr uint32_t STS_LOOKUP_LOCALITY_REMOTE = 0x1000;  // elsewhere
constexpr uint32_t STS_LOOKUP_FLAG_SKIP_OWN = 0x80000000u;
constexpr uint32_t STS_LOOKUP_FLAG_WIDER = 0x40000000u;
constexpr uint32_t STS_LOOKUP_FLAG_NEAR_FIRST = 0x20000000u;

// One hit's names (each up to 31 characters, terminated).
struct StsServerName {
    wchar name[STS_SERVER_NAME_CHARS + 1];
};

// Finds servers of groupName ("group" or "group.configName") in the current
// configuration; stores up to count hits' network and datacenter names
// (either array may be null) and returns the number of hits. appIndex 0
// matches any. With context (may be null), a failed or only remote search is
// logged.
uint32_t StsServerLookup(StsServerName* outNetwork, StsServerName* outDatacenter, uint32_t count,
                         const wchar* groupName, uint32_t flags, const wchar* context, uint32_t appIndex);

// The per-network setting of key for the named object in config (a loaded
// "StServer.ini"): the first line of "key.Override", "key.name", "key" in
// the sections of this program's network and datacenter, most specific
// first; null when none. line (may be null) gets the line number.
const Config::CConfigOccurrence* StsNetworkSetting(const Config::CConfigFile* config, const wchar* name,
                                                   const wchar* key, uint32_t* line);
// Item 0 of that line as a number, or defaultValue.
uint32_t StsNetworkSettingInt(const Config::CConfigFile* config, const wchar* name, const wchar* key,
                              uint32_t defaultValue, uint32_t* line);

// The built-in program id and the one in effect under the loaded program
// source (the built-in one while none is loaded).
constexpr uint32_t STS_PROGRAM_ID_BAKED = 104;
uint32_t StsServerGetProgramId();

// This machine's system addresses from the loaded configuration (loopback
// and link-local ones replaced by the chosen local address); empty until
// both files are loaded.
void StsServerGetLocalAddresses(TNetAddressArray* out);

// Server modes: registers the server configuration for "Network.ini" and
// "StServer.ini" with the configuration monitor, and the port table for
// "StServer.ini". Called by the application start-up.
void StsServerConfigStart();
// Ends the watches and frees the configuration.
void StsServerConfigStop();
