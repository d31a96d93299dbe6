/*
 * Checks how the server configuration is built from ini text, mostly without reading files or
 * depending on the machine's real addresses. Text is parsed through CConfig, then goes to
 * StsBuildNetworkTable and StsBuildServerData with a given host list. StsPostProcess joins both
 * results, and StsLookupIn searches them. The outcome is compared as short strings, and refused
 * lines are recognised by the log messages they cause, which name the line within the ini text.
 * The port table and the application start-up work on process-wide state, so the tests that use
 * them reset it before and after.
 */
#include "Services/StsLib/StsServerConfig.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Services/Config/Config.h"
#include "Services/StsLib/StsApp.h"
#include "Services/StsLib/StsConfigMonitor.h"
#include "Services/StsLib/StsPortInternal.h"
#include "Services/StsLib/StsServerConfigInternal.h"
#include "Services/StsLib/StsTimer.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

// Stands outside the unnamed namespace because gtest compares from inside its own templates, where
// argument-dependent lookup finds an operator in the global namespace of StsPortSettings but not
// one hidden below. A field added to the struct must be added here too, or the port tests would
// pass whatever its value.
bool operator==(const StsPortSettings& a, const StsPortSettings& b) {
    return a.port == b.port && a.listenSendBufferBytes == b.listenSendBufferBytes &&
           a.listenRecvBufferBytes == b.listenRecvBufferBytes && a.listenNagle == b.listenNagle &&
           a.connectSendBufferBytes == b.connectSendBufferBytes && a.connectRecvBufferBytes == b.connectRecvBufferBytes &&
           a.connectNagle == b.connectNagle;
}

namespace {

using TestSupport::WriteFileText;

using namespace Sts;

// Widens byte by byte without decoding, so it suits ASCII text. A UTF-8 character of two bytes
// would become two separate code units.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A null pointer gives an empty string. Code units from 128 up become '?', which keeps the result
// printable in a failure message but makes different non-ASCII names look alike.
std::string Narrow(const wchar* text) {
    std::string out;
    for (const wchar* p = text; p && *p; ++p)
        out += static_cast<char>(*p < 128 ? *p : '?');
    return out;
}

// The capacity passed must match the array size. Expected strings in the tests rely on this form:
// dotted for IPv4, in brackets for IPv6.
std::string AddressText(const NetAddress& addr) {
    wchar text[64];
    AddressToString(&addr, 64, text, ADDRESS_FORMAT_ADDRESS);
    return Narrow(text);
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so don't
// compile in a function that returns one. A bad literal marks the test as failed, names the text
// and carries on.
NetAddress Ip(const char* text) {
    NetAddress addr;
    EXPECT_TRUE(AddressParse8(&addr, text, 0)) << text;
    return addr;
}

// Keeps the given order, which matters: among equally good host addresses the network table takes
// the first.
TNetAddressArray Hosts(std::initializer_list<const char*> texts) {
    TNetAddressArray out;
    for (const char* text : texts)
        out.Add(Ip(text));
    return out;
}

// A parsed configuration, freed with the object.
class CConfig {
public:
    // Both wide strings end with the constructor, so this relies on the parsed configuration not
    // pointing into them.
    CConfig(const char* name, const std::string& text) {
        const std::u16string wide = Wide(text);
        const std::u16string wname = Wide(name);
        m_config = ConfigFileCreate(wname.c_str(), wide.c_str());
    }
    // Whatever Get returned ends here, so the object has to outlive the build step that reads from
    // it.
    ~CConfig() { ConfigFileFree(m_config); }
    const Config::CConfigFile* Get() const { return m_config; }

private:
    Config::CConfigFile* m_config;
};

class StsServerConfigTest : public testing::Test {
protected:
    // The needle may be part of a logged line. That lets a test search for "Server:" to catch both
    // message prefixes in use, "StsServer:" and "StServer::".
    bool Logged(const std::string& needle) const { return m_log.Has(needle); }

    // gtest makes a new fixture object for each test, so lines gathered in one test are not seen
    // by the next. Within a test they pile up until Clear, which is why loops that check for
    // silence clear it per case.
    TestSupport::CLogLines m_log;
};

std::string RangeText(const StsNetworkTable& table, const StsAddressRange& range) {
    return AddressText(range.start) + "-" + AddressText(range.end) + " " +
           Narrow(table.datacenters[range.datacenter].name) + "/" + Narrow(range.network);
}

// Keeps the table's order, so comparing the result also pins where split or added ranges end up.
std::vector<std::string> Ranges(const StsNetworkTable& table) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < table.ranges.Count(); ++i)
        out.push_back(RangeText(table, table.ranges[i]));
    return out;
}

// The trailing numbers are lines of this text, counted from 1 at "[Datacenters]", and the expected
// messages quote them. Inserting a line shifts them. Berlin (5) and Paris (7) are the datacenters
// that survive. Other tests reuse the text, so changing a valid line also changes their ranges and
// localities.
const char NETWORK_INI[] =
    "[Datacenters]\n"
    "center = Berlin, 5\n"     // 2
    "center = Paris, 7\n"      // 3
    "center = Berlin, 9\n"     // 4 duplicate name
    "center = Other, 5\n"      // 5 duplicate id
    "center = Far, 64\n"       // 6 invalid id
    "center = , 3\n"           // 7 invalid name
    "[Addresses]\n"
    "Addr = Berlin, lan, 10.1.2.10-20, 30\n"  // 9
    "Addr = Berlin, lan, 127.0.0.5\n"         // 10 loopback
    "Addr = Berlin, lan, 10.1.2.15\n"         // 11 overlaps line 9
    "Addr = Nowhere, lan, 10.9.9.9\n"         // 12 unknown center
    "Addr = Berlin, lan, 10.3.3.5-300, 7\n"   // 13 bad range ends the line
    "Addr = Berlin, wan, [fe80::zz]\n"        // 14 bad IPv6
    "Addr = Paris, wan, [2001:db8::1]\n"      // 15
    "Addr = Paris, wan, 10.4.4.*\n"           // 16
    "Addr = Paris, wan, nonsense\n";          // 17

TEST_F(StsServerConfigTest, NetworkIniBuildsDatacentersAndRanges) {
    CConfig config("Network.ini", NETWORK_INI);
    StsNetworkTable table;
    // The first host address lies in no range, the second in Paris (id 7) and the third in Berlin
    // (id 5). The winner is deliberately last, so neither list order nor the first match can
    // explain the choice checked below.
    StsBuildNetworkTable(config.Get(), Hosts({"192.168.1.5", "10.4.4.9", "10.1.2.12"}), &table);

    // The built-in "<Local>" takes index 0 and the accepted lines follow in file order, Berlin at
    // 1 and Paris at 2. ASSERT is needed because the next checks index the array.
    ASSERT_EQ(3u, table.datacenters.Count());
    EXPECT_EQ("<Local>", Narrow(table.datacenters[0].name));
    EXPECT_EQ(63u, table.datacenters[0].id);
    EXPECT_EQ(1u, table.datacenters[0].local);
    EXPECT_EQ("Paris", Narrow(table.datacenters[2].name));

    const std::vector<std::string> expected = {
        "10.1.2.10-10.1.2.20 Berlin/lan", "10.1.2.30-10.1.2.30 Berlin/lan", "[2001:db8::1]-[2001:db8::1] Paris/wan",
        "10.4.4.0-10.4.4.255 Paris/wan",
    };
    EXPECT_EQ(expected, Ranges(table));

    const char* messages[] = {
        "StsServer: duplicate datacenter name, line 4",
        "StsServer: duplicate datacenter id, line 5",
        "StsServer: invalid datacenter id, line 6",
        "StsServer: invalid datacenter name, line 7",
        "StServer:: invalid address (loopback), line 10",
        "StsServer: address range on line 11 overlaps range on line 9",
        "StsServer: invalid center on line 12",
        "StsServer: invalid range '5-300', line 13",
        "StsServer: invalid IPv6 address, line 14",
        "StsServer: invalid address, line 17",
    };
    for (const char* message : messages)
        EXPECT_TRUE(Logged(message)) << message;

    // The host address in the datacenter with the smallest id.
    EXPECT_EQ("10.1.2.12", AddressText(table.localAddress));
    // With no host address inside a range, the first of the list is the fallback.
    StsNetworkTable none;
    StsBuildNetworkTable(config.Get(), Hosts({"192.168.1.5", "192.168.1.6"}), &none);
    EXPECT_EQ("192.168.1.5", AddressText(none.localAddress));
    // Of two in the same datacenter, the first.
    StsNetworkTable first;
    StsBuildNetworkTable(config.Get(), Hosts({"10.1.2.12", "10.1.2.13", "10.4.4.9"}), &first);
    EXPECT_EQ("10.1.2.12", AddressText(first.localAddress));
}

TEST_F(StsServerConfigTest, AddressLinesReadEachLastOctetEntry) {
    // Sized for the 53-character limit: the 7 characters of "10.5.5." plus 45 zeros and one digit
    // make exactly 53, so the final 7 still counts.
    const std::string zeros45(45, '0');
    // 52 zeros and a 7 fill the 53 characters exactly and read as 7. With "0000009" instead, the 9
    // is the 59th character and is cut off; what remains is 0, which is skipped silently. After
    // "10.5.5." the same 52 zeros push the final digit out as well.
    const std::string zeros52(52, '0');
    // A range runs up to 255 and may not go backwards, so 1-255 passes while 1-256 and 9-3 are
    // refused. Leading zeros don't mean octal: 010-012 gives 10 to 12, not 8 to 10.
    const struct {
        // Placed as the last part of an Addr line, so a comma in it starts another entry for the
        // last octet on the same network base.
        std::string addr;
        // Written without the datacenter and network; the loop appends " Berlin/lan" before
        // comparing.
        std::vector<std::string> ranges;
        const char* message;  // null: nothing logged
    } cases[] = {
        // "0" and empty entries are skipped.
        {"10.5.5.0, , 7", {"10.5.5.7-10.5.5.7"}, nullptr},
        {"10.5.5.40 - 45", {"10.5.5.40-10.5.5.45"}, nullptr},
        {"10.5.5.010-012", {"10.5.5.10-10.5.5.12"}, nullptr},
        {"10.5.5.1-255", {"10.5.5.1-10.5.5.255"}, nullptr},
        {"10.5.5.*", {"10.5.5.0-10.5.5.255"}, nullptr},
        // Blanks kept by quotes around an entry.
        {"10.5.5.0, \" * \"", {"10.5.5.0-10.5.5.255"}, nullptr},
        {"10.5.5.1-256", {}, "StsServer: invalid range '1-256', line 4"},
        {"10.5.5.300", {}, "StsServer: invalid range '300', line 4"},
        {"10.5.5.9-3", {}, "StsServer: invalid range '9-3', line 4"},
        // A bad entry ends the line; the ones before it stay.
        {"10.5.5.2, 9-3, 20", {"10.5.5.2-10.5.5.2"}, "StsServer: invalid range '9-3', line 4"},
        // Entries and the address count their first 53 characters.
        {"10.5.5.1, " + zeros52 + "7, " + zeros52 + "0000009", {"10.5.5.1-10.5.5.1", "10.5.5.7-10.5.5.7"}, nullptr},
        {"10.5.5." + zeros45 + "7", {"10.5.5.7-10.5.5.7"}, nullptr},
        {"10.5.5." + zeros52 + "9", {}, nullptr},
        {std::string(52, 'x') + ".", {}, "StsServer: invalid address, line 4"},
        {"169.254.1.5", {}, "StServer:: invalid address (loopback), line 4"},
        {"10", {}, "StsServer: invalid address, line 4"},
        {"2001:db8::1.2.3.4", {}, "StsServer: invalid address, line 4"},
        {"[2001:db8::5]", {"[2001:db8::5]-[2001:db8::5]"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addr);
        m_log.Clear();
        CConfig config("Network.ini", "[Datacenters]\ncenter = Berlin, 5\n[Addresses]\nAddr = Berlin, lan, " + c.addr + "\n");
        StsNetworkTable table;
        StsBuildNetworkTable(config.Get(), Hosts({"192.168.1.5"}), &table);
        std::vector<std::string> expected;
        for (const std::string& range : c.ranges)
            expected.push_back(range + " Berlin/lan");
        EXPECT_EQ(expected, Ranges(table));
        // For a case without a message the check is for silence from both prefixes, so an entry
        // that is skipped must also be skipped without complaint.
        if (c.message)
            EXPECT_TRUE(Logged(c.message));
        else
            EXPECT_FALSE(Logged("Server:"));
    }
}

TEST_F(StsServerConfigTest, RangesThatShareAnAddressWithAnEarlierLineAreDropped) {
    const struct {
        const char* second;
        std::vector<std::string> ranges;
        // Drives two checks: whether the overlap message appears and whether the log holds a
        // server message at all. When false, the second also rules out some other complaint.
        bool overlaps;
    } cases[] = {
        {"Berlin, lan, 10.5.5.20-25", {"10.5.5.10-10.5.5.20 Berlin/lan"}, true},
        {"Berlin, lan, 10.5.5.5-10", {"10.5.5.10-10.5.5.20 Berlin/lan"}, true},
        {"Berlin, lan, 10.5.5.21-25", {"10.5.5.10-10.5.5.20 Berlin/lan", "10.5.5.21-10.5.5.25 Berlin/lan"}, false},
        {"Berlin, lan, 10.5.5.1-9", {"10.5.5.10-10.5.5.20 Berlin/lan", "10.5.5.1-10.5.5.9 Berlin/lan"}, false},
        {"Berlin, lan, 10.5.6.10-20", {"10.5.5.10-10.5.5.20 Berlin/lan", "10.5.6.10-10.5.6.20 Berlin/lan"}, false},
        // The built-in datacenter may be named as well.
        {"<Local>, own, 10.5.7.1", {"10.5.5.10-10.5.5.20 Berlin/lan", "10.5.7.1-10.5.7.1 <Local>/own"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        m_log.Clear();
        CConfig config("Network.ini", std::string("[Datacenters]\ncenter = Berlin, 5\n[Addresses]\n"
                                                  "Addr = Berlin, lan, 10.5.5.10-20\nAddr = ") +
                                          c.second + "\n");
        StsNetworkTable table;
        StsBuildNetworkTable(config.Get(), Hosts({"192.168.1.5"}), &table);
        EXPECT_EQ(c.ranges, Ranges(table));
        EXPECT_EQ(c.overlaps, Logged("StsServer: address range on line 5 overlaps range on line 4"));
        EXPECT_EQ(c.overlaps, Logged("Server:"));
    }
    // One IPv6 address twice.
    CConfig twice("Network.ini", "[Datacenters]\ncenter = Berlin, 5\n[Addresses]\n"
                                 "Addr = Berlin, lan, [2001:db8::5]\nAddr = Berlin, lan, [2001:db8::5]\n");
    StsNetworkTable table;
    StsBuildNetworkTable(twice.Get(), Hosts({"192.168.1.5"}), &table);
    EXPECT_EQ(1u, table.ranges.Count());
    // The log is not cleared after the loop. The check still holds because the loop's last case
    // cleared it and expects silence; a case with an overlap added at the end would log the same
    // text and hide a failure here.
    EXPECT_TRUE(Logged("StsServer: address range on line 5 overlaps range on line 4"));
}

TEST_F(StsServerConfigTest, DatacenterNamesAndIdsAreCheckedAgainstEveryEarlierOne) {
    // 31 characters is the longest name that fits the record with its terminator. One more is
    // refused, not cut, so two long names can't collapse into one datacenter.
    const std::string name31(31, 'n');
    const std::string name32(32, 'n');
    CConfig config("Network.ini", "[Datacenters]\n"
                                  "center = Berlin, 5\n"           // 2
                                  "center = " + name31 + ", 62\n"  // 3
                                  "center = " + name32 + ", 8\n"   // 4
                                  "center = berlin, 6\n"           // 5
                                  "center = Zero, 0\n"             // 6
                                  "center = Top, 63\n"             // 7 the id of "<Local>"
                                  "center = Hex, 0x3F\n"           // 8
                                  "center = One, 1\n");            // 9
    StsNetworkTable table;
    StsBuildNetworkTable(config.Get(), Hosts({"192.168.1.5"}), &table);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < table.datacenters.Count(); ++i)
        names.push_back(Narrow(table.datacenters[i].name) + " " + std::to_string(table.datacenters[i].id));
    // Accepted lines keep file order and are not sorted by id, so "One" with id 1 comes last.
    // "berlin" fails because names are compared without regard to case. 0x3F is 3 * 16 + 15 = 63,
    // so "Hex" is refused as a duplicate of "<Local>", which shows that ids may be hexadecimal and
    // that 63 itself is a valid id already taken.
    EXPECT_EQ((std::vector<std::string>{"<Local> 63", "Berlin 5", name31 + " 62", "One 1"}), names);
    const char* messages[] = {
        "StsServer: invalid datacenter name, line 4",
        "StsServer: duplicate datacenter name, line 5",
        "StsServer: invalid datacenter id, line 6",
        "StsServer: duplicate datacenter id, line 7",
        "StsServer: duplicate datacenter id, line 8",
    };
    for (const char* message : messages)
        EXPECT_TRUE(Logged(message)) << message;
}

const char SERVER_INI[] =
    "[Program]\n"
    "Source = Hash\n"
    "[Systems]\n"
    "Addr = 10.1.2.12, Auth Lobby, 2\n"      // 4: this machine with stack index 2
    "Addr = 10.4.4.9 10.4.4.10, Lobby Far\n"  // 5: no stack index
    "Addr = 10.1.2.30, Auth\n"               // 6
    "Addr = nonsense, Auth, 1\n"             // 7
    "Addr = 10.1.2.31\n"                     // 8
    "Addr = 10.1.2.32, Ghost, 1\n"           // 9
    "[Systems.Auth]\n"
    "AuthSrv = 6112, 1, auth\n"
    "[Systems.Lobby]\n"
    "LobbySrv = 6112 6113, 2, lobby\n"
    "LobbySrv = 6112 70000, 3, broken\n"     // 14
    "[Systems.Far]\n"
    "FarSrv = 7000, 3, far\n"
    "[Rights]\n"
    "Right = Basic, lan\n"
    "Right = Server, wan, Paris\n"
    "Right = Root, lan\n";                   // 20

std::vector<std::string> Servers(const StsServerGroup& group) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < group.servers.Count(); ++i) {
        const StsServerRecord& server = group.servers[i];
        std::string text;
        for (uint32_t a = 0; a < server.addresses.Count(); ++a)
            text += AddressText(server.addresses[a]) + " ";
        text += std::to_string(server.appIndex) + " " + Narrow(server.configName) + " stack " +
                std::to_string(server.stackIndex) + (server.any ? " any" : "");
        out.push_back(text);
    }
    return out;
}

// Compares names exactly, case included, and returns null when there is no such group. The pointer
// goes into data's own array, so data must outlive it and its groups must not be changed
// meanwhile.
const StsServerGroup* Group(const StsServerData& data, const char* name) {
    for (uint32_t i = 0; i < data.groups.Count(); ++i) {
        if (Narrow(data.groups[i].name) == name)
            return &data.groups[i];
    }
    return nullptr;
}

TEST_F(StsServerConfigTest, StServerIniBuildsSystemsGroupsAndRights) {
    CConfig config("StServer.ini", SERVER_INI);
    StsServerData data;
    StsBuildServerData(config.Get(), Hosts({"10.1.2.12"}), 2, &data);

    EXPECT_EQ(STS_PROGRAM_SOURCE_HASH, data.programSource);
    ASSERT_TRUE(data.hasSystem);
    ASSERT_EQ(1u, data.systemAddresses.Count());
    EXPECT_EQ("10.1.2.12", AddressText(data.systemAddresses[0]));
    EXPECT_EQ(0u, data.systemAny);

    const StsServerGroup* auth = Group(data, "AuthSrv");
    const StsServerGroup* lobby = Group(data, "LobbySrv");
    const StsServerGroup* far = Group(data, "FarSrv");
    // Guards the dereferences below: a group that was not built ends the test here instead of
    // crashing it.
    ASSERT_TRUE(auth && lobby && far);
    // Sorted by address; the line without a stack index counts as stack 1
    // with the any flag, and still adds its servers.
    EXPECT_EQ((std::vector<std::string>{"10.1.2.12 1 auth stack 2", "10.1.2.30 1 auth stack 1 any"}), Servers(*auth));
    EXPECT_EQ((std::vector<std::string>{"10.1.2.12 2 lobby stack 2", "10.4.4.9 10.4.4.10 2 lobby stack 1 any"}),
              Servers(*lobby));
    EXPECT_EQ((std::vector<std::string>{"10.4.4.9 10.4.4.10 3 far stack 1 any"}), Servers(*far));
    ASSERT_EQ(2u, data.rights.Count());

    const char* messages[] = {
        "StsServer: missing or invalid address on line 7",
        "StsServer: missing system type on line 8",
        "StsServer: undefined system type, Ghost",
        "StsServer: invalid port number on line 14",
        "StsServer: invalid rights on line 20",
    };
    for (const char* message : messages)
        EXPECT_TRUE(Logged(message)) << message;

    // Another stack index: no line of this machine.
    StsServerData other;
    StsBuildServerData(config.Get(), Hosts({"10.1.2.12"}), 1, &other);
    EXPECT_FALSE(other.hasSystem);
}

TEST_F(StsServerConfigTest, ProgramIdFromHashIsTheSameOnEveryMachine) {
    CConfig network("Network.ini", NETWORK_INI);
    // Runs the full chain for one machine, changing the host list but keeping stack index 1. Some
    // hosts thereby match a system line and others don't, yet the ids must agree.
    auto programId = [&](const std::string& serverText, std::initializer_list<const char*> host) {
        CConfig servers("StServer.ini", serverText);
        const TNetAddressArray hostList = Hosts(host);
        StsNetworkTable table;
        StsBuildNetworkTable(network.Get(), hostList, &table);
        StsServerData data;
        StsBuildServerData(servers.Get(), hostList, 1, &data);
        StsServerConfigData processed;
        StsPostProcess(table, data, hostList, u"AuthSrv", 1, &processed);
        // Post-processing splits ranges around this machine's addresses, which differs between
        // machines. The id it stores must equal the one computed from the unsplit tables.
        EXPECT_EQ(processed.programId, StsComputeProgramId(table, data));
        return processed.programId;
    };
    const std::string base = SERVER_INI;
    const uint32_t here = programId(base, {"10.1.2.12"});
    EXPECT_EQ(here, programId(base, {"10.4.4.9"}));
    EXPECT_EQ(here, programId(base, {"192.168.7.7", "10.1.2.30"}));
    // The remainder lies in 0 to 8999999, so adding 1000000 always gives a seven-digit id.
    EXPECT_GE(here, 1000000u);
    EXPECT_LT(here, 10000000u);

    std::string renamed = base;
    // The search is case-sensitive, so it passes over "Auth" in the system lines and finds the
    // config name on the AuthSrv line. Four characters are replaced and the line break stays. A
    // changed config name must change the id.
    renamed.replace(renamed.find("auth\n"), 4, "auth2");
    EXPECT_NE(here, programId(renamed, {"10.1.2.12"}));

    std::string hash100 = base;
    hash100.replace(hash100.find("Source = Hash"), 13, "Source = Hash100");
    const uint32_t id100 = programId(hash100, {"10.1.2.12"});
    // The last two digits are those of the built-in id: 104 % 100 = 4, so the id ends in 04.
    EXPECT_EQ(STS_PROGRAM_ID_BAKED % 100, id100 % 100);
    EXPECT_GE(id100, 1000000u);
    // Both forms come from one hash h: "Hash" is h mod 9000000 + 1000000,
    // "Hash100" keeps h mod 90000 in its hundreds.
    EXPECT_EQ((here - 1000000u) % 90000u, (id100 - 1000000u) / 100u);

    struct Case {
        const char* source;
        uint32_t id;
        bool logged;
    };
    const Case cases[] = {
        {"Source = Baked", STS_PROGRAM_ID_BAKED, false},
        {"Source = override, 4242", 4242, false},
        {"Source = Override", STS_PROGRAM_ID_BAKED, true},
        {"Source = Random", STS_PROGRAM_ID_BAKED, true},
    };
    for (const Case& c : cases) {
        std::string text = base;
        text.replace(text.find("Source = Hash"), 13, c.source);
        EXPECT_EQ(c.id, programId(text, {"10.1.2.12"})) << c.source;
        // Adding 9 skips "Source = " and leaves the value, which the message repeats. "Override"
        // without a number is refused like an unknown word and falls back to the built-in id. The
        // log is not cleared between cases; this is fine as the value makes each message distinct.
        EXPECT_EQ(c.logged, Logged(std::string("StsServer: invalid program source, ") + (c.source + 9))) << c.source;
    }
}

TEST_F(StsServerConfigTest, SystemAndServerLinesRefuseWhatIsOutOfBounds) {
    // Pairs of strings at a limit and one past it: 63 and 64 for config names, 31 and 32 for
    // network and datacenter names. 0x1B58 in the port lines is 7000: written with 15 characters
    // it is accepted, with one more zero it is refused.
    const std::string config63(63, 'c');
    const std::string config64(64, 'c');
    const std::string net31(31, 'w');
    const std::string net32(32, 'w');
    const std::string type31(31, 't');
    const std::string group63(63, 'g');
    const std::string group63b(63, 'h');
    CConfig config("StServer.ini", "[Systems]\n"
                                   "Addr = * 10.1.2.12:6112, T " + type31 + ", 1\n"  // 2
                                   "Addr = 10.1.2.12, T, 1\n"                        // 3 matches as well
                                   "Addr = 10.1.2.12\n"                              // 4 no system type
                                   "Addr = , T, 1\n"                                 // 5
                                   "Addr = " + std::string(60, '1') + ", T, 1\n"     // 6
                                   "Addr = 10.1.2.99, " + type31 + "xxxxxxxxx, 3\n"  // 7
                                   "[Systems.T]\n"
                                   "Srv = 65535, 1, " + config63 + "\n"             // 9
                                   "Srv = 65536, 2, x\n"                             // 10
                                   "Srv = 7000, 3, " + config64 + "\n"              // 11
                                   "Srv = 0x0000000001B58 6113, 4, fifteen\n"        // 12
                                   "Srv = 0x00000000001B58, 5, sixteen\n"            // 13
                                   "Srv = 7000x, 6, x\n"                             // 14
                                   "Srv = abc, 7, x\n"                               // 15
                                   "Srv = 7200\n"                                    // 16
                                   "[Systems." + type31 + "]\n"
                                   + group63 + " = 7100, 8, long\n"
                                   + group63b + " = 7101, 9, next\n"
                                   "[Rights]\n"
                                   "Right = server, lan\n"                           // 21
                                   "Right = Basic, , Paris\n"                        // 22
                                   "Right = Basic, " + net32 + "\n"                  // 23
                                   "Right = None, wan, " + net32 + "\n"              // 24
                                   "Right = None, " + net31 + ", " + net31 + "\n");  // 25
    StsServerData data;
    StsBuildServerData(config.Get(), Hosts({"10.1.2.12"}), 1, &data);
    // The first matching line gives this machine's addresses; "*" its any flag.
    ASSERT_TRUE(data.hasSystem);
    ASSERT_EQ(1u, data.systemAddresses.Count());
    EXPECT_EQ(0u, AddressGetPort(&data.systemAddresses[0]));
    // Here the any flag comes from "*" even though the line has an explicit stack index. A line
    // without a stack index is the other way to get it.
    EXPECT_EQ(1u, data.systemAny);
    const StsServerGroup* group = Group(data, "Srv");
    ASSERT_TRUE(group);
    // Both machine lines add each valid server; the second line's copies have
    // the same addresses and app indexes, and are dropped.
    // A line without an app index has 0.
    EXPECT_EQ((std::vector<std::string>{"10.1.2.12 0  stack 1 any", "10.1.2.12 1 " + config63 + " stack 1 any",
                                        "10.1.2.12 4 fifteen stack 1 any"}),
              Servers(*group));
    const TFArray<uint32_t>& ports = group->servers[2].ports;
    ASSERT_EQ(2u, ports.Count());
    EXPECT_EQ(7000u, ports[0]);
    EXPECT_EQ(6113u, ports[1]);
    // The longest type and group names; a longer type name counts its first
    // 31 characters.
    const StsServerGroup* longest = Group(data, group63.c_str());
    ASSERT_TRUE(longest);
    EXPECT_EQ((std::vector<std::string>{"10.1.2.12 8 long stack 1 any", "10.1.2.99 8 long stack 3"}), Servers(*longest));
    EXPECT_EQ(type31, Narrow(longest->servers[0].typeName));
    EXPECT_TRUE(Group(data, group63b.c_str()));

    ASSERT_EQ(2u, data.rights.Count());
    EXPECT_EQ(STS_RIGHTS_SERVER, data.rights[0].rights);
    EXPECT_EQ(net31, Narrow(data.rights[1].network));
    EXPECT_EQ(net31, Narrow(data.rights[1].datacenter));
    const char* messages[] = {
        "StsServer: duplicate matching system on line 3",
        "StsServer: missing system type on line 4",
        "StsServer: missing or invalid address on line 5",
        "StsServer: missing or invalid address on line 6",
        "StsServer: invalid port number on line 10",
        "StsServer: config name on line 11 was more than 63 characters",
        "StsServer: invalid port number on line 13",
        "StsServer: invalid port number on line 14",
        "StsServer: invalid port number on line 15",
        "StsServer: invalid network, line 22",
        "StsServer: invalid network, line 23",
        "StsServer: invalid datacenter, line 24",
    };
    for (const char* message : messages)
        EXPECT_TRUE(Logged(message)) << message;
    EXPECT_FALSE(Logged("StsServer: invalid port number on line 12"));
    EXPECT_FALSE(Logged("StsServer: duplicate matching system on line 4"));
    EXPECT_FALSE(Logged("undefined system type"));
}

// The ids below were worked out apart from this code, from the byte hash
// over: "Zeta" (UTF-16, with its terminator); its servers without an
// address (the "*" line: app index 0 only), at 10.1.2.12 (the 28 address
// bytes, app index 0, then "Dc", id 5, "lan", as it lies in a range) and at
// 10.9.9.9 (no range), each with "z" and "Zt"; then "alpha" with the same
// three address lists, app index 3, "cfg" and "Zt". Upper case sorts first,
// and the second line of alpha repeats the first's addresses and app index,
// so it is dropped.
TEST_F(StsServerConfigTest, ProgramIdFromHashHasKnownValues) {
    CConfig network("Network.ini",
                    "[Datacenters]\n"
                    "center = Dc, 5\n"
                    "[Addresses]\n"
                    "Addr = Dc, lan, 10.1.2.10-20\n");
    const std::string servers =
        "[Program]\n"
        "Source = Hash\n"
        "[Systems]\n"
        "Addr = 10.1.2.12, Zt, 1\n"
        "Addr = 10.9.9.9, Zt, 1\n"
        "Addr = *, Zt, 2\n"
        "[Systems.Zt]\n"
        "alpha = 6112, 3, cfg\n"
        "alpha = 6113, 3, other\n"
        "Zeta = 7000, 0, z\n";
    const TNetAddressArray host = Hosts({"10.1.2.12"});
    StsNetworkTable table;
    StsBuildNetworkTable(network.Get(), host, &table);
    const struct {
        const char* source;
        // Fixed ids catch a change in what is hashed, or in which order, even if all hosts would
        // still agree with each other. The two values also fit together: 4117521 - 1000000 =
        // 3117521, which mod 90000 is 57521, and 57521 * 100 + 1000000 + 4 = 6752104.
        uint32_t id;
    } cases[] = {
        {"Hash", 4117521},
        {"hash100", 6752104},
    };
    for (const auto& c : cases) {
        std::string text = servers;
        // Replaces the first "Hash" in the text, which is the Source value. The lower-case
        // "hash100" shows that the word is matched without regard to case.
        text.replace(text.find("Hash"), 4, c.source);
        CConfig config("StServer.ini", text);
        StsServerData data;
        StsBuildServerData(config.Get(), host, 1, &data);
        EXPECT_EQ(c.id, StsComputeProgramId(table, data)) << c.source;
    }
    // The servers off every range are named by their lines.
    CConfig config("StServer.ini", servers);
    StsServerData data;
    StsBuildServerData(config.Get(), host, 1, &data);
    StsServerConfigData processed;
    StsPostProcess(table, data, host, u"alpha", 3, &processed);
    EXPECT_TRUE(Logged("StsServer: server on line 8 wasn't specified in Addresses section"));
    EXPECT_TRUE(Logged("StsServer: server on line 10 wasn't specified in Addresses section"));
    EXPECT_FALSE(Logged("StsServer: server on line 9"));
}

TEST_F(StsServerConfigTest, PostProcessingGivesLocalRangesRightsAndLocalities) {
    CConfig network("Network.ini", NETWORK_INI);
    CConfig servers("StServer.ini", SERVER_INI);
    const TNetAddressArray host = Hosts({"10.1.2.12"});
    StsNetworkTable table;
    StsBuildNetworkTable(network.Get(), host, &table);
    StsServerData data;
    StsBuildServerData(servers.Get(), host, 2, &data);
    StsServerConfigData config;
    StsPostProcess(table, data, host, u"AuthSrv", 1, &config);

    // The Berlin range is split around this machine's address.
    const std::vector<std::string> ranges = Ranges(config.network);
    // The part below the address keeps the original slot, 10-11 at index 0. The part above, 13-20,
    // and then the address itself are appended, so existing indexes stay valid and this machine's
    // own range is index 5.
    const std::vector<std::string> expected = {
        "10.1.2.10-10.1.2.11 Berlin/lan", "10.1.2.30-10.1.2.30 Berlin/lan", "[2001:db8::1]-[2001:db8::1] Paris/wan",
        "10.4.4.0-10.4.4.255 Paris/wan",  "10.1.2.13-10.1.2.20 Berlin/lan", "10.1.2.12-10.1.2.12 Berlin/lan",
    };
    EXPECT_EQ(expected, ranges);
    const StsNetworkTable& t = config.network;
    EXPECT_EQ(1u, t.ranges[5].local);
    // "Basic, lan" would give this address basic rights as it does the rest of the range, but the
    // machine's own range has server rights. Range 3 gets them from the line for wan in Paris.
    EXPECT_EQ(STS_RIGHTS_SERVER, t.ranges[5].rights);
    EXPECT_EQ(STS_RIGHTS_BASIC, t.ranges[0].rights);
    EXPECT_EQ(STS_RIGHTS_SERVER, t.ranges[3].rights);
    // Berlin is local because it holds the host address. This flag is what separates the network
    // locality from the remote one below.
    EXPECT_EQ(1u, t.datacenters[1].local);
    EXPECT_EQ(0u, t.datacenters[2].local);

    // Own instance, same machine, local datacenter, elsewhere.
    const StsServerGroup* auth = Group(config.servers, "AuthSrv");
    const StsServerGroup* lobby = Group(config.servers, "LobbySrv");
    ASSERT_TRUE(auth && lobby);
    EXPECT_EQ(STS_LOOKUP_LOCALITY_OWN, auth->servers[0].locality);
    EXPECT_EQ(STS_LOOKUP_LOCALITY_NETWORK, auth->servers[1].locality);
    EXPECT_EQ(STS_LOOKUP_LOCALITY_MACHINE, lobby->servers[0].locality);
    EXPECT_EQ(STS_LOOKUP_LOCALITY_REMOTE, lobby->servers[1].locality);

    StsServerName networks[4];
    StsServerName centers[4];
    struct Case {
        const char* group;
        uint32_t flags;
        uint32_t appIndex;
        uint32_t hits;
        const char* network;
        const char* logged;
    };
    // AuthSrv has two near servers: skipping the own one leaves 1, and near-first stops at the
    // closest locality, also 1. LobbySrv has a second server in Paris, which is not counted
    // without the wider flag. FarSrv exists only in Paris, so it gives 0 hits without that flag,
    // and 1 hit plus a warning with it.
    const Case cases[] = {
        {"AuthSrv", 0, 0, 2, "lan", nullptr},
        {"AuthSrv", STS_LOOKUP_FLAG_SKIP_OWN, 0, 1, "lan", nullptr},
        {"LobbySrv", 0, 0, 1, "lan", nullptr},
        {"LobbySrv", 0, 3, 0, nullptr, "Ctx: no servers found in config file (LobbySrv)"},
        {"LobbySrv.lobby", 0, 2, 1, "lan", nullptr},
        {"LobbySrv.other", 0, 0, 0, nullptr, nullptr},
        {"FarSrv", 0, 0, 0, nullptr, "Ctx: no servers found in config file (FarSrv)"},
        {"FarSrv", STS_LOOKUP_FLAG_WIDER, 0, 1, "wan",
         "Ctx: no local servers found in config file; using remote servers (FarSrv)"},
        {"AuthSrv", STS_LOOKUP_FLAG_NEAR_FIRST, 0, 1, "lan", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.flags));
        m_log.Clear();
        const std::u16string group = Wide(c.group);
        // A context is passed just where a message is expected, since lookups without one don't
        // log. A null in the logged column therefore does not claim that a lookup with a context
        // would stay silent.
        const uint32_t hits = StsLookupIn(config, networks, centers, 4, group.c_str(), c.flags,
                                          c.logged ? u"Ctx" : nullptr, c.appIndex);
        EXPECT_EQ(c.hits, hits);
        if (c.network) {
            EXPECT_EQ(c.network, Narrow(networks[0].name));
        }
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
    }
}

TEST_F(StsServerConfigTest, TcpipLinesMakeThePortTable) {
    StsPortSettings settings;
    // The port table belongs to the process, so one left by an earlier test would spoil the check
    // of the unloaded defaults.
    StsPortResetForTest();
    // Nothing loaded: the defaults for every port, built-in ones included.
    for (uint32_t port : {80u, 6112u, 6124u, 9999u}) {
        StsPortGetSettings(port, &settings);
        EXPECT_EQ((StsPortSettings{port, 65535, 65535, 0, 65535, 65535, 0}), settings) << port;
    }
    CConfig config("StServer.ini",
                   "[Tcpip]\n"
                   "Port = 6112, 8192\n"                              // 2
                   "Port = 7000, 32768, 0, 1, 1048576, 16384, 2\n"    // 3
                   "Port = 70000, 32768\n"                            // 4
                   "Port = 7001, 2000000, , 3\n");                    // 5
    StsPortSetTableForTest(config.Get());
    struct Case {
        // Port 6124 shows that the built-in per-port values take effect once a table is loaded:
        // 65535 before, 262140 after, though the text doesn't mention it.
        uint32_t port;
        StsPortSettings expected;
    };
    // A refused value leaves that field at the port's default and the rest of the line still
    // counts: 7000 keeps its buffers although its last argument, 2, is out of range. On 6112 the
    // refused 8192 leaves the built-in values. 70000 & 0xFFFF is 4464; its defaults show that a
    // too large port is dropped, not cut to 16 bits.
    const Case cases[] = {
        {6112, {6112, 65535, 0, 0, 65535, 0, 0}},
        {80, {80, 65535, 0, 0, 65535, 0, 0}},
        {6124, {6124, 262140, 262140, 1, 262140, 262140, 1}},
        {7000, {7000, 32768, 0, 1, 1048576, 16384, 0}},
        {7001, {7001, 65535, 65535, 0, 65535, 65535, 0}},
        {70000 & 0xFFFF, {70000 & 0xFFFF, 65535, 65535, 0, 65535, 65535, 0}},
    };
    for (const Case& c : cases) {
        StsPortGetSettings(c.port, &settings);
        EXPECT_EQ(c.expected, settings) << c.port;
    }
    const char* messages[] = {
        "StsPort: Tcpip buffer on line 2 arg 2 not in range [16384..1048576]",
        "StsPort: Tcpip nagling on line 3 arg 7 not in range [0..1]",
        "StsPort: invalid port value in section 'Tcpip' line 4",
        "StsPort: Tcpip buffer on line 5 arg 2 not in range [16384..1048576]",
        "StsPort: Tcpip nagling on line 5 arg 4 not in range [0..1]",
    };
    for (const char* message : messages)
        EXPECT_TRUE(Logged(message)) << message;
    StsPortResetForTest();
}

TEST_F(StsServerConfigTest, TcpipPortValuesOutsideOneTo65535AreRefused) {
    StsPortResetForTest();
    CConfig config("StServer.ini",
                   "[Tcpip]\n"
                   "Port = 1, 32768\n"       // 2
                   "Port = 65535, 32768\n"   // 3
                   "Port = 0, 32768\n"       // 4
                   "Port = 65536, 32768\n"   // 5
                   "Port = 7002x, 32768\n"   // 6
                   "Port = , 32768\n");      // 7
    StsPortSetTableForTest(config.Get());
    StsPortSettings settings;
    // Both ends of the permitted range take the value of their line.
    for (uint32_t port : {1u, 65535u}) {
        StsPortGetSettings(port, &settings);
        EXPECT_EQ(32768u, settings.listenSendBufferBytes) << port;
    }
    // 7002 keeps the default because "7002x" is refused as a whole; its leading digits are not
    // used.
    for (uint32_t port : {0u, 7002u}) {
        StsPortGetSettings(port, &settings);
        EXPECT_EQ(65535u, settings.listenSendBufferBytes) << port;
    }
    for (int line = 2; line <= 7; ++line) {
        const std::string message = "StsPort: invalid port value in section 'Tcpip' line " + std::to_string(line);
        EXPECT_EQ(line >= 4, Logged(message)) << message;
    }
    StsPortResetForTest();
}

// A server-mode application in a folder that holds both files.
TEST_F(StsServerConfigTest, ServerModeStartLoadsBothFilesAndAnswersSettings) {
    TestSupport::CTempDir dir;
    WriteFileText(dir.File("Network.ini"),
              "[Datacenters]\ncenter = Berlin, 5\n[Addresses]\nAddr = Berlin, lan, 10.1.2.*\n");
    StsAppResetForTest();
    StsAppInit(1, u"Svc", 1, APPMODE_SERVER_NO_PORTS, nullptr, 0);
    // The product name is the program's file name: the group of this
    // program's own server.
    wchar exe[260];
    // The executable's name is known only at run time, so the group line in StServer.ini has to be
    // put together from it. With a fixed name, the program would not recognise its own server.
    ExeGetModulePath(260, exe);
    std::string product = Narrow(PathFindFileName(exe));
    WriteFileText(dir.File("StServer.ini"),
              "[Program]\nSource = Override, 4242\n"
              "[Systems]\nAddr = 127.0.0.1, Svc, 1\n"
              "[Systems.Svc]\n" + product + " = 6112, 1, main\n"
              "[Tcpip]\nPort = 6112, 32768, 32768, 1, 65536, 65536, 1\n"
              "[Network.*]\n"
              "DisableIdleDisconnect.Override = 9\n"
              "DisableTransTimeoutLogging = 5\n"
              "[Network.*.Berlin]\nDisableTransTimeout = 3\n"
              "[Network.lan]\nDisableTransTimeoutLogging.Cli = 7\n"
              "[Network.lan.Berlin]\nDisableTransTimeout = 4\nDisableIdleDisconnect = 1\n");
    const TNetAddressArray host = Hosts({"10.1.2.12"});
    StsServerSetHostAddressesForTest(&host);

    wchar cwd[260];
    EnvGetCurrentDirectory(260, cwd);
    // The start runs inside the temporary folder, where both ini files lie. ASSERT stops the test
    // if the change fails, as the start would otherwise look in the wrong folder. The checks after
    // it expect both files to be loaded by the time StsAppStart returns.
    ASSERT_TRUE(EnvSetCurrentDirectory(Wide(dir.Path()).c_str()));
    StsAppStart();
    EnvSetCurrentDirectory(cwd);

    EXPECT_EQ(4242u, StsServerGetProgramId());
    // The loopback machine line became the chosen local address.
    NetAddress local;
    StsAppGetLocalAddress(&local);
    EXPECT_EQ("10.1.2.12", AddressText(local));
    StsPortSettings settings;
    StsPortGetSettings(6112, &settings);
    EXPECT_EQ((StsPortSettings{6112, 32768, 32768, 1, 65536, 65536, 1}), settings);

    // The lookup below takes the parsed file as an argument, but the network and datacenter that
    // select the sections, lan and Berlin, come from the configuration loaded by the start.
    CConfig loaded("StServer.ini", TestSupport::ReadFileText(dir.File("StServer.ini")));
    struct Case {
        const char* name;
        const char* key;
        uint32_t value;
    };
    // The form of the key outranks the section: DisableIdleDisconnect is 9 from "[Network.*]"
    // because it is an Override line, although the most specific section says 1. For the same form
    // the narrower section wins, 4 over 3. "Cli" gets its named line, 7, while "Other" falls
    // through to the plain key, 5. 77 occurs nowhere in the file, so it can only be the default.
    const Case cases[] = {
        {"Cli", "DisableTransTimeout", 4},
        {"Cli", "DisableIdleDisconnect", 9},
        {"Cli", "DisableTransTimeoutLogging", 7},
        {"Other", "DisableTransTimeoutLogging", 5},
        {"Cli", "Missing", 77},
    };
    for (const Case& c : cases) {
        const std::u16string name = Wide(c.name);
        const std::u16string key = Wide(c.key);
        EXPECT_EQ(c.value, StsNetworkSettingInt(loaded.Get(), name.c_str(), key.c_str(), 77, nullptr))
            << c.name << " " << c.key;
    }

    // The monitor goes first because it is what feeds changed files to the configuration freed
    // next. The resets after that put the real host addresses, application state and port table
    // back for later tests.
    StsConfigMonitorStopAll();
    StsServerConfigStop();
    StsTimerStop();
    StsSocketServiceRelease();
    StsServerSetHostAddressesForTest(nullptr);
    StsAppResetForTest();
    StsPortResetForTest();
    // The id falls back from 4242 to the built-in 104, which shows that the stop really dropped
    // the loaded configuration.
    EXPECT_EQ(STS_PROGRAM_ID_BAKED, StsServerGetProgramId());
}

}  // namespace

