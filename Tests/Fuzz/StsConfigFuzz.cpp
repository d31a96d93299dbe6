// The Sts server-configuration files, "Network.ini" and "StServer.ini", as
// any bytes: input is a stack index, the first file's length (u16), its
// bytes, then the second's. Each is read from disk by the Sts layer's file
// reader, builds its tables against this machine's addresses, and the two
// combine and answer lookups.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Config/Config.h"
#include "Services/StsLib/StsConfigMonitor.h"
#include "Services/StsLib/StsServerConfigInternal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace Sts;

namespace {

// Made once in FuzzInit and used for every input; Load writes both files anew each time.
std::string s_folder;

// rmdir removes only an empty folder, so the files go first. A file that was never written makes
// unlink fail, which does not matter here.
void RemoveFolder() {
    unlink((s_folder + "/Network.ini").c_str());
    unlink((s_folder + "/StServer.ini").c_str());
    rmdir(s_folder.c_str());
}

// Writes the bytes as the file and reads it the way the Sts layer does.
Config::CConfigFile* Load(const char* name, const FuzzBytes& bytes) {
    const std::string path = s_folder + "/" + name;
    // Opening with "wb" cuts the file to nothing, so no bytes of a longer earlier input remain
    // behind a shorter one.
    FILE* f = fopen(path.c_str(), "wb");
    FUZZ_CHECK(f);
    if (!bytes.empty())
        FUZZ_CHECK(fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    fclose(f);
    const std::u16string widePath(path.begin(), path.end());
    TStsWideText text;
    const int read = StsFileText(widePath.c_str(), &text, 1u << 20);
    FUZZ_CHECK(read);
    // The text ends with a zero that is included in its count. So text[0] can be read even for an
    // empty file, and ConfigFileCreate can take a bare pointer without a length.
    FUZZ_CHECK(text.Count() && text[text.Count() - 1] == 0);
    // The text after its byte-order mark, when it has one.
    const wchar* start = text[0] == 0xFEFF ? text.Ptr() + 1 : text.Ptr();
    const std::u16string wideName(name, name + strlen(name));
    return ConfigFileCreate(wideName.c_str(), start);
}

// Fixed addresses in place of the real machine's, so that an input gives the same tables anywhere.
// The first falls in the seeds' Berlin range, the second in the Paris one, the third in neither.
TNetAddressArray Hosts() {
    TNetAddressArray hosts;
    for (uint32_t address : {0x0A01020Cu, 0x0A040409u, 0xC0A80105u}) {
        NetAddress addr;
        AddressSetIPv4(address, 0, &addr);
        hosts.Add(addr);
    }
    return hosts;
}

}  // namespace

void FuzzInit() {
    // A writable array, because mkdtemp puts the final name in place of the X characters.
    char folder[] = "/tmp/vl-fuzz-stsconfig-XXXXXX";
    FUZZ_CHECK(mkdtemp(folder));
    s_folder = folder;
    // Registered after s_folder was constructed, so at exit it runs before the string is
    // destroyed.
    atexit(RemoveFolder);
}

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    const uint32_t stackIndex = in.U8() % 4;
    const FuzzBytes network = in.Take(in.U16());
    const FuzzBytes servers = in.Rest();
    Config::CConfigFile* networkConfig = Load("Network.ini", network);
    Config::CConfigFile* serverConfig = Load("StServer.ini", servers);
    const TNetAddressArray hosts = Hosts();

    StsNetworkTable table;
    StsBuildNetworkTable(networkConfig, hosts, &table);
    // A range names its datacenter by index, so each index must lie inside the table, whatever the
    // file said.
    for (const StsAddressRange& range : table.ranges)
        FUZZ_CHECK(range.datacenter < table.datacenters.Count());
    StsServerData serverData;
    StsBuildServerData(serverConfig, hosts, stackIndex, &serverData);
    (void)StsComputeProgramId(table, serverData);

    StsServerConfigData config;
    StsPostProcess(table, serverData, hosts, u"AuthSrv", 1, &config);
    for (const StsServerGroup& group : config.servers.groups) {
        // Room for four results, the same number that is passed as the limit; a hit count above it
        // would mean entries past these arrays.
        StsServerName networks[4], centers[4];
        // Two kinds of lookup: all four localities at once, then the network locality alone with
        // the wider and near-first flags.
        for (uint32_t flags : {STS_LOOKUP_LOCALITY_OWN | STS_LOOKUP_LOCALITY_MACHINE | STS_LOOKUP_LOCALITY_NETWORK |
                                   STS_LOOKUP_LOCALITY_REMOTE,
                               STS_LOOKUP_LOCALITY_NETWORK | STS_LOOKUP_FLAG_WIDER | STS_LOOKUP_FLAG_NEAR_FIRST}) {
            const uint32_t hits = StsLookupIn(config, networks, centers, 4, group.name, flags, u"Fuzz", 1);
            FUZZ_CHECK(hits <= 4);
        }
        // A negative range means that the server has none. The sign is tested before the cast,
        // which would turn -1 into a huge index.
        for (const StsServerRecord& server : group.servers)
            FUZZ_CHECK(server.range < 0 || static_cast<uint32_t>(server.range) < config.network.ranges.Count());
    }
    for (const NetAddress& host : hosts)
        (void)StsFindRange(config.network, &host);
    uint32_t line = 0;
    (void)StsNetworkSettingInt(networkConfig, u"lan", u"Port", 7, &line);
    // Freed at the very end, as the setting lookup just above still reads the network file.
    ConfigFileFree(networkConfig);
    ConfigFileFree(serverConfig);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Good entries are mixed with bad ones: Berlin is listed twice, one IPv6 address cannot be
    // parsed, and the servers below include port 70000, beyond the 16-bit limit of 65535.
    const std::string network =
        "[Datacenters]\ncenter = Berlin, 5\ncenter = Paris, 7\ncenter = Berlin, 9\ncenter = Far, 64\n"
        "[Addresses]\nAddr = Berlin, lan, 10.1.2.10-20, 30\nAddr = Berlin, lan, 10.1.2.15\n"
        "Addr = Paris, wan, [2001:db8::1]\nAddr = Paris, wan, 10.4.4.*\nAddr = Berlin, wan, [fe80::zz]\n";
    const std::string servers =
        "[Program]\nSource = Hash\n[Systems]\nAddr = 10.1.2.12, Auth Lobby, 2\nAddr = 10.4.4.9 10.4.4.10, Lobby Far\n"
        "Addr = 10.1.2.30, Auth\n[Systems.Auth]\nAuthSrv = 6112, 1, auth\n[Systems.Lobby]\n"
        "LobbySrv = 6112 6113, 2, lobby\nLobbySrv = 6112 70000, 3, broken\n[Systems.Far]\nFarSrv = 7000, 3, far\n"
        "[Rights]\nRight = Basic, lan\nRight = Server, wan, Paris\n";
    // Lays out a seed in the order FuzzOne reads it. The first file's length has 16 bits, so that
    // file must stay below 65536 bytes.
    auto make = [](uint8_t stack, const FuzzBytes& a, const FuzzBytes& b) {
        FuzzBytes seed = {stack};
        FuzzPut16(&seed, static_cast<uint16_t>(a.size()));
        seed.insert(seed.end(), a.begin(), a.end());
        seed.insert(seed.end(), b.begin(), b.end());
        return seed;
    };
    seeds->push_back({"eight-bit", make(2, FuzzText(network), FuzzText(servers))});
    // Widening character by character is correct only because both texts are plain ASCII.
    const std::u16string wideNetwork(network.begin(), network.end());
    const std::u16string wideServers(servers.begin(), servers.end());
    seeds->push_back({"utf16", make(1, FuzzWideBytes(wideNetwork, true), FuzzWideBytes(wideServers, true))});
    // The first file has two-byte UTF-8 letters and no byte-order mark; the second starts with the
    // UTF-8 mark.
    seeds->push_back({"override", make(0, FuzzText("[Datacenters]\ncenter=\xc3\xa9t\xc3\xa9, 1\n"),
                                       FuzzText("\xEF\xBB\xBF[Program]\nSource = 4711\n[Systems]\nAddr = *, Auth\n"
                                                "[Systems.Auth]\nAuthSrv = 1, 1, x\n"))});
}
