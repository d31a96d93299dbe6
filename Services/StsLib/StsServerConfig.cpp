/*
 * Turns "Network.ini" and "StServer.ini" into one configuration of address ranges, server groups,
 * rights and a program id, and answers lookups from it. Each file is parsed into its own table;
 * once both exist, Rebuild has StsPostProcess derive the current configuration from copies of
 * them, and does so again when either file is loaded anew. The derived part depends on this
 * machine's addresses: it marks local ranges, sets rights and sorts servers by locality. A single
 * read-write lock guards both tables and the result.
 */
#include "Services/StsLib/StsServerConfig.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Lock.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Services/Config/Config.h"
#include "Services/StsLib/StsApp.h"
#include "Services/StsLib/StsConfigMonitor.h"
#include "Services/StsLib/StsPortInternal.h"
#include "Services/StsLib/StsServerConfigInternal.h"

using Config::CConfigFile;
using Config::CConfigOccurrence;

namespace Sts {
namespace {

constexpr uint32_t ADDRESS_TEXT_CHARS = 53;
// Both hash forms end up with seven digits: 1000000 plus at most 8999999, or 1000000 plus at most
// 89999 * 100 plus a remainder below 100.
constexpr uint32_t HASH100_BASE = 1000000;
constexpr uint32_t HASH_RANGE = 9000000;
constexpr uint32_t HASH100_RANGE = 90000;

// Name of the datacenter that StsBuildNetworkTable adds ahead of those from the file.
// MakeLocalRange and StsPostProcess find it again by this text.
const wchar LOCAL_DATACENTER[] = u"<Local>";

bool IsBlank(wchar ch) {
    return ch == u' ' || ch == u'\t';
}

// The next blank-separated word of cursor into word (cut to chars - 1);
// false at the end.
bool NextWord(const wchar*& cursor, wchar* word, uint32_t chars, uint32_t* fullLength = nullptr) {
    while (IsBlank(*cursor))
        ++cursor;
    if (!*cursor)
        return false;
    uint32_t n = 0;
    uint32_t length = 0;
    while (*cursor && !IsBlank(*cursor)) {
        // The word is cut but the length goes on counting, so a caller can tell a cut word: with
        // chars 16, a word of 20 characters stores 15 and reports 20.
        if (n + 1 < chars)
            word[n++] = *cursor;
        ++length;
        ++cursor;
    }
    word[n] = 0;
    if (fullLength)
        *fullLength = length;
    return true;
}

// A whole decimal or 0x number; false for anything else.
bool ParseNumber(const wchar* text, uint32_t* value) {
    if (!text || !text[0])
        return false;
    const wchar* end = nullptr;
    *value = StrToUnsigned(text, &end, 0);
    // end must have moved and must stand on the terminator. The value is stored even when the text
    // is refused, so callers must not use it after false.
    return end && end != text && !*end;
}

bool IsLoopbackOrLinkLocal(const NetAddress* addr) {
    const uint32_t type = AddressGetType(addr);
    return type == ADDRESS_TYPE_LOOPBACK || type == ADDRESS_TYPE_LINK_LOCAL;
}

bool SameHostInList(const TNetAddressArray& list, const NetAddress* addr) {
    for (uint32_t i = 0; i < list.Count(); ++i) {
        if (AddressCompare(&list[i], addr) == 0)
            return true;
    }
    return false;
}

// Index of the datacenter with this name, upper and lower case being equal, or -1. Ranges refer to
// datacenters by this index, so entries must not be reordered once ranges exist.
int32_t FindDatacenter(const StsNetworkTable& table, const wchar* name) {
    for (uint32_t i = 0; i < table.datacenters.Count(); ++i) {
        if (!StrCmpI(table.datacenters[i].name, name))
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool RangesOverlap(const StsAddressRange& a, const StsAddressRange& b) {
    // Both ends belong to a range: 10 to 20 and 20 to 30 overlap at 20, while 10 to 19 and 20 to
    // 30 do not. Ranges with different network keys are not compared further.
    return AddressCompare(&a.key, &b.key) == 0 && AddressCompare(&a.start, &b.end) <= 0 &&
           AddressCompare(&b.start, &a.end) <= 0;
}

void AddRange(StsNetworkTable* table, const StsAddressRange& range, bool check) {
    if (check) {
        for (uint32_t i = 0; i < table->ranges.Count(); ++i) {
            if (RangesOverlap(range, table->ranges[i])) {
                // The range read first stays and the later one is dropped as a whole, even if just
                // one address is shared.
                LogPrintf(LOG_ERROR, "StsServer: address range on line %d overlaps range on line %d", range.line,
                          table->ranges[i].line);
                return;
            }
        }
    }
    table->ranges.Add(range);
}

StsAddressRange MakeRange(const NetAddress* start, const NetAddress* end, uint32_t datacenter,
                          const wchar* network, uint32_t line) {
    StsAddressRange range{};
    // The key comes from the start address, so both ends are expected in the same network. Ports
    // are set to 0 so that they cannot influence comparisons between addresses.
    AddressGetNetwork(&range.key, start);
    range.start = *start;
    AddressSetPort(0, &range.start);
    range.end = *end;
    AddressSetPort(0, &range.end);
    range.datacenter = datacenter;
    StrCopy(range.network, network ? network : u"", STS_SERVER_NAME_CHARS + 1);
    range.line = line;
    return range;
}

// One last-octet pattern of an IPv4 line; false ends the line.
bool AddOctetPattern(StsNetworkTable* table, const NetAddress* base, const wchar* pattern, uint32_t datacenter,
                  const wchar* network, uint32_t line) {
    while (IsBlank(*pattern))
        ++pattern;
    // Works on a copy because the pattern belongs to the configuration and the blanks at its end
    // are cut off in place.
    wchar text[ADDRESS_TEXT_CHARS + 1];
    StrCopy(text, pattern, ADDRESS_TEXT_CHARS + 1);
    uint32_t length = StrLen(text);
    while (length && IsBlank(text[length - 1]))
        text[--length] = 0;
    if (!text[0])
        return true;
    uint32_t a;
    uint32_t b;
    if (!StrCmp(text, u"*")) {
        a = 0;
        b = 255;
    } else {
        const wchar* end = nullptr;
        a = StrToUnsigned(text, &end, 10);
        if (!a)
            return true;
        while (end && IsBlank(*end))
            ++end;
        // A single number is a range of one: "7" gives 7 to 7, while "10-20" gives 10 to 20.
        // Blanks in front of the dash are passed over.
        b = a;
        if (end && *end == u'-')
            b = StrToUnsigned(end + 1, nullptr, 10);
        // "20-10" and "250-300" both fail here and end the line. Ranges that earlier patterns of
        // the line added stay in the table.
        if (b < a || b > 255) {
            LogPrintf(LOG_ERROR, "StsServer: invalid range '%S', line %d", text, line);
            return false;
        }
    }
    NetAddress start;
    NetAddress end;
    AddressAdd(&start, base, a);
    AddressAdd(&end, base, b);
    AddRange(table, MakeRange(&start, &end, datacenter, network, line), true);
    return true;
}

void ReadAddressLine(StsNetworkTable* table, const CConfigOccurrence* occ, uint32_t line) {
    // Item 0 names a datacenter that must already be in the table. Item 1 is the network name,
    // item 2 the address with its first pattern, and items from 3 on are further patterns for the
    // last octet.
    const int32_t datacenter = FindDatacenter(*table, ConfigFileGetString(occ, 0, u""));
    if (datacenter < 0) {
        LogPrintf(LOG_ERROR, "StsServer: invalid center on line %d", line);
        return;
    }
    const wchar* network = ConfigFileGetString(occ, 1, u"");
    wchar address[ADDRESS_TEXT_CHARS + 1];
    StrCopy(address, ConfigFileGetString(occ, 2, u""), ADDRESS_TEXT_CHARS + 1);
    // An opening bracket marks IPv6. Such a line gives a range of exactly one address, and its
    // later items are not read.
    if (address[0] == u'[') {
        NetAddress v6;
        if (!AddressParse(&v6, address, 0) || AddressIsIPv4(&v6)) {
            LogPrintf(LOG_ERROR, "StsServer: invalid IPv6 address, line %d", line);
            return;
        }
        AddRange(table, MakeRange(&v6, &v6, static_cast<uint32_t>(datacenter), network, line), true);
        return;
    }
    wchar* lastDot = StrChrR(address, u'.');
    NetAddress base;
    bool parsed = false;
    if (lastDot) {
        // The address holds at most ADDRESS_TEXT_CHARS characters, so the part up to the dot, the
        // added 0 and the terminator fit in two more.
        wchar prefix[ADDRESS_TEXT_CHARS + 2];
        const uint32_t prefixChars = static_cast<uint32_t>(lastDot - address) + 1;
        for (uint32_t i = 0; i < prefixChars; ++i)
            prefix[i] = address[i];
        prefix[prefixChars] = u'0';
        prefix[prefixChars + 1] = 0;
        parsed = AddressParse(&base, prefix, 0) && AddressIsIPv4(&base);
    }
    if (!parsed) {
        LogPrintf(LOG_ERROR, "StsServer: invalid address, line %d", line);
        return;
    }
    if (IsLoopbackOrLinkLocal(&base)) {
        LogPrintf(LOG_ERROR, "StServer:: invalid address (loopback), line %d", line);
        return;
    }
    // False means a malformed pattern was logged, and the remaining items of the line are given
    // up.
    if (!AddOctetPattern(table, &base, lastDot + 1, static_cast<uint32_t>(datacenter), network, line))
        return;
    for (uint32_t item = 3;; ++item) {
        const wchar* pattern = ConfigFileGetString(occ, item, nullptr);
        if (!pattern)
            break;
        if (!AddOctetPattern(table, &base, pattern, static_cast<uint32_t>(datacenter), network, line))
            return;
    }
}

// Compares address by address, and the first difference decides. If one list is the beginning of
// the other, the shorter one comes first.
int CompareAddressLists(const TNetAddressArray& a, const TNetAddressArray& b) {
    const uint32_t n = a.Count() < b.Count() ? a.Count() : b.Count();
    for (uint32_t i = 0; i < n; ++i) {
        if (const int order = AddressCompare(&a[i], &b[i]))
            return order;
    }
    return a.Count() < b.Count() ? -1 : a.Count() > b.Count() ? 1 : 0;
}

// The order of the data as read. A result of 0 also serves as the test for duplicates, so ports,
// type and config name do not make two servers different.
int CompareRead(const StsServerRecord& a, const StsServerRecord& b) {
    if (const int order = CompareAddressLists(a.addresses, b.addresses))
        return order;
    return a.appIndex < b.appIndex ? -1 : a.appIndex > b.appIndex ? 1 : 0;
}

// Smaller locality values come first, and servers of equal locality are ordered by address so that
// the result does not depend on the order before.
int CompareLocality(const StsServerRecord& a, const StsServerRecord& b) {
    if (a.locality != b.locality)
        return a.locality < b.locality ? -1 : 1;
    return CompareAddressLists(a.addresses, b.addresses);
}

// A stable insertion sort: groups are small.
template <typename F>
void SortServers(TFArray<StsServerRecord>* servers, F compare) {
    for (uint32_t i = 1; i < servers->Count(); ++i) {
        // An element moves ahead just while it is strictly smaller, which keeps equal records in
        // the order they were read. The casts move the records, so their arrays need not be
        // copied.
        for (uint32_t j = i; j > 0 && compare((*servers)[j], (*servers)[j - 1]) < 0; --j) {
            StsServerRecord swap = static_cast<StsServerRecord&&>((*servers)[j]);
            (*servers)[j] = static_cast<StsServerRecord&&>((*servers)[j - 1]);
            (*servers)[j - 1] = static_cast<StsServerRecord&&>(swap);
        }
    }
}

StsServerGroup* FindOrAddGroup(StsServerData* data, const wchar* name) {
    for (uint32_t i = 0; i < data->groups.Count(); ++i) {
        // Names that differ in case share a group, and the spelling met first is the one kept.
        // StsComputeProgramId later sorts and hashes that spelling.
        if (!StrCmpI(data->groups[i].name, name))
            return &data->groups[i];
    }
    StsServerGroup group{};
    StrCopy(group.name, name, STS_GROUP_NAME_CHARS + 1);
    data->groups.Add(static_cast<StsServerGroup&&>(group));
    // The pointer leads into the groups array and is good until the next group is added, so
    // callers use it at once.
    return &data->groups.Top();
}

// One accepted "Addr" line of the "Systems" section. any is 1 when the line has a "*" among its
// addresses or gives no stack index.
struct MachineLine {
    TNetAddressArray addresses;
    TFArray<StsServerName> types;
    uint32_t stackIndex;
    uint32_t any;
};

void ReadSystemType(const CConfigFile* config, const MachineLine& machine, const wchar* typeName,
                    StsServerData* out) {
    wchar section[STS_SERVER_NAME_CHARS + 16];
    // Each type has a section of its own, such as "Systems.Web" for the type Web. Its keys are
    // group names, and an occurrence of a key describes one server.
    StrPrintf(section, STS_SERVER_NAME_CHARS + 16, u"Systems.%s", typeName);
    wchar groupName[STS_GROUP_NAME_CHARS + 1];
    const Config::CConfigKey* key = ConfigFileGetFirstKey(config, section, STS_GROUP_NAME_CHARS + 1, groupName);
    if (!key) {
        LogPrintf(LOG_ERROR, "StsServer: undefined system type, %S", typeName);
        return;
    }
    for (; key; key = ConfigFileGetNextKey(key, STS_GROUP_NAME_CHARS + 1, groupName)) {
        uint32_t line = 0;
        for (const CConfigOccurrence* occ = ConfigFileFind(config, section, groupName, &line); occ;
             occ = ConfigFileFindNext(occ, &line)) {
            StsServerRecord server{};
            // No range is known yet; StsPostProcess looks it up once the network table is at hand.
            server.range = -1;
            bool portsValid = true;
            const wchar* cursor = ConfigFileGetString(occ, 0, u"");
            wchar word[16];
            uint32_t wordLength = 0;
            while (NextWord(cursor, word, 16, &wordLength)) {
                uint32_t port;
                // The length test catches words that were cut to 15 characters, since the cut text
                // could still parse as a number the file does not contain.
                if (wordLength >= 16 || !ParseNumber(word, &port) || port >= 65536) {
                    portsValid = false;
                    break;
                }
                server.ports.Add(port);
            }
            // A server needs at least one port, and a single bad word rejects the whole
            // occurrence. Reading goes on with the next one.
            if (!portsValid || !server.ports.Count()) {
                LogPrintf(LOG_ERROR, "StsServer: invalid port number on line %d", line);
                continue;
            }
            server.appIndex = ConfigFileGetUInt(occ, 1, 0);
            const wchar* configName = ConfigFileGetString(occ, 2, u"");
            // Too long a name is refused and not cut, as a shortened name would no longer match in
            // a lookup.
            if (StrLen(configName) > STS_SERVER_CONFIG_NAME_CHARS) {
                LogPrintf(LOG_ERROR, "StsServer: config name on line %d was more than %u characters", line,
                          STS_SERVER_CONFIG_NAME_CHARS);
                continue;
            }
            StrCopy(server.configName, configName, STS_SERVER_CONFIG_NAME_CHARS + 1);
            StrCopy(server.typeName, typeName, STS_SERVER_NAME_CHARS + 1);
            // The server takes its addresses from the machine line, so a type listed for two
            // machines yields a server record for each of them.
            server.addresses = machine.addresses;
            server.stackIndex = machine.stackIndex;
            server.any = machine.any;
            server.line = line;
            FindOrAddGroup(out, groupName)->servers.Add(static_cast<StsServerRecord&&>(server));
        }
    }
}

// The byte hash continued over a text's UTF-16 bytes and its terminator.
uint32_t HashText(uint32_t h, const wchar* text) {
    // Including the terminator keeps neighbouring texts apart: "ab" followed by "c" hashes other
    // bytes than "a" followed by "bc".
    const uint32_t chars = StrLen(text) + 1;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    for (uint32_t i = 0; i < chars * 2; ++i)
        h = HashByteStep(h, p[i]);
    return h;
}

uint32_t HashMem(uint32_t h, const void* data, uint32_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < bytes; ++i)
        h = HashByteStep(h, p[i]);
    return h;
}

// Makes a range of exactly addr local, splitting the range that holds it.
void MakeLocalRange(StsNetworkTable* table, const NetAddress* addr) {
    // The port is cleared because the bounds of the ranges have port 0 too.
    NetAddress exact = *addr;
    AddressSetPort(0, &exact);
    const int32_t found = StsFindRange(*table, &exact);
    int32_t localIndex;
    if (found < 0) {
        // No range holds the address, so it gets one in the built-in datacenter, which is in each
        // table that StsBuildNetworkTable makes.
        const int32_t localCenter = FindDatacenter(*table, LOCAL_DATACENTER);
        table->ranges.Add(MakeRange(&exact, &exact, static_cast<uint32_t>(localCenter), u"", 0));
        localIndex = static_cast<int32_t>(table->ranges.Count() - 1);
    } else {
        // A copy, because adding to the array below may move its elements.
        StsAddressRange range = table->ranges[found];
        const bool atStart = AddressCompare(&range.start, &exact) == 0;
        const bool atEnd = AddressCompare(&range.end, &exact) == 0;
        if (atStart && atEnd) {
            localIndex = found;
        } else {
            // The single address inherits datacenter and network name from the range it is cut out
            // of, so lookups still report the same names.
            StsAddressRange single = range;
            single.start = exact;
            single.end = exact;
            single.line = 0;
            StsAddressRange& existing = table->ranges[found];
            if (atStart) {
                AddressAdd(&existing.start, &exact, 1);
            } else if (atEnd) {
                AddressSub(&existing.end, &exact, 1);
            } else {
                StsAddressRange after = range;
                AddressAdd(&after.start, &exact, 1);
                AddressSub(&existing.end, &exact, 1);
                table->ranges.Add(after);
            }
            table->ranges.Add(single);
            localIndex = static_cast<int32_t>(table->ranges.Count() - 1);
        }
    }
    StsAddressRange& local = table->ranges[localIndex];
    local.local = 1;
    local.rights = STS_RIGHTS_SERVER;
    // The whole datacenter counts as local, which later gives servers in its other ranges the
    // network locality instead of the remote one.
    table->datacenters[local.datacenter].local = 1;
}

// Host addresses for the configuration: the system's, unless a test set them.
TNetAddressArray* s_testHost;

void GetHostAddresses(TNetAddressArray* out) {
    if (s_testHost) {
        *out = *s_testHost;
        return;
    }
    AddressGetLocalList(out);
}

}  // namespace

//============================================================================
// Building
//============================================================================

int32_t StsFindRange(const StsNetworkTable& network, const NetAddress* addr) {
    NetAddress key;
    AddressGetNetwork(&key, addr);
    for (uint32_t i = 0; i < network.ranges.Count(); ++i) {
        const StsAddressRange& range = network.ranges[i];
        // Both ends count as inside. AddRange refuses overlaps and MakeLocalRange splits without
        // creating any, so the first hit is also the one hit.
        if (AddressCompare(&range.key, &key) == 0 && AddressCompare(&range.start, addr) <= 0 &&
            AddressCompare(addr, &range.end) <= 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void StsBuildNetworkTable(const CConfigFile* config, const TNetAddressArray& host, StsNetworkTable* out) {
    *out = StsNetworkTable{};
    // The built-in datacenter goes in before the file is read, so the duplicate checks below also
    // protect its name and id.
    StsDatacenter local{};
    StrCopy(local.name, LOCAL_DATACENTER, STS_SERVER_NAME_CHARS + 1);
    local.id = STS_DATACENTER_LOCAL_ID;
    local.local = 1;
    out->datacenters.Add(local);

    uint32_t line = 0;
    for (const CConfigOccurrence* occ = ConfigFileFind(config, u"Datacenters", u"center", &line); occ;
         occ = ConfigFileFindNext(occ, &line)) {
        const wchar* name = ConfigFileGetString(occ, 0, u"");
        if (!name[0] || StrLen(name) > STS_SERVER_NAME_CHARS) {
            LogPrintf(LOG_ERROR, "StsServer: invalid datacenter name, line %u", line);
            continue;
        }
        uint32_t id = 0;
        // The upper limit lets the built-in id through, but the duplicate test further down
        // rejects it because that entry is already in the table.
        if (!ParseNumber(ConfigFileGetString(occ, 1, u""), &id) || id < 1 || id > STS_DATACENTER_LOCAL_ID) {
            LogPrintf(LOG_ERROR, "StsServer: invalid datacenter id, line %u", line);
            continue;
        }
        if (FindDatacenter(*out, name) >= 0) {
            LogPrintf(LOG_ERROR, "StsServer: duplicate datacenter name, line %u", line);
            continue;
        }
        bool duplicateId = false;
        for (uint32_t i = 0; i < out->datacenters.Count(); ++i)
            duplicateId = duplicateId || out->datacenters[i].id == id;
        if (duplicateId) {
            LogPrintf(LOG_ERROR, "StsServer: duplicate datacenter id, line %u", line);
            continue;
        }
        StsDatacenter center{};
        StrCopy(center.name, name, STS_SERVER_NAME_CHARS + 1);
        center.id = id;
        out->datacenters.Add(center);
    }

    // Has to follow the datacenters, since ReadAddressLine finds a line's datacenter by name in
    // the table filled above.
    for (const CConfigOccurrence* occ = ConfigFileFind(config, u"Addresses", u"Addr", &line); occ;
         occ = ConfigFileFindNext(occ, &line))
        ReadAddressLine(out, occ, line);

    AddressClear(&out->localAddress);
    uint32_t bestId = 0;
    for (uint32_t i = 0; i < host.Count(); ++i) {
        const int32_t range = StsFindRange(*out, &host[i]);
        if (range < 0)
            continue;
        const uint32_t id = out->datacenters[out->ranges[range].datacenter].id;
        // The lowest datacenter id wins. With host addresses in the datacenters 7 and 3 the one in
        // 3 is chosen, and between equal ids the address listed first stays.
        if (id && (!bestId || id < bestId)) {
            bestId = id;
            out->localAddress = host[i];
        }
    }
    // Without a host address in a known range the first host address is taken. An empty host list
    // leaves the address cleared, which StsPostProcess checks.
    if (!bestId && host.Count())
        out->localAddress = host[0];
}

void StsBuildServerData(const CConfigFile* config, const TNetAddressArray& host, uint32_t stackIndex,
                        StsServerData* out) {
    *out = StsServerData{};

    // Program source.
    const wchar* source = ConfigFileGetKeyString(config, u"Program", u"Source", 0, u"Baked");
    // A missing entry reads as "Baked" through the default above, so it is not reported as an
    // error.
    if (!StrCmpI(source, u"Baked")) {
        out->programSource = STS_PROGRAM_SOURCE_BAKED;
    } else if (!StrCmpI(source, u"Hash")) {
        out->programSource = STS_PROGRAM_SOURCE_HASH;
    } else if (!StrCmpI(source, u"Hash100")) {
        out->programSource = STS_PROGRAM_SOURCE_HASH100;
    } else if (!StrCmpI(source, u"Override") &&
               ParseNumber(ConfigFileGetKeyString(config, u"Program", u"Source", 1, u""), &out->overrideId)) {
        out->programSource = STS_PROGRAM_SOURCE_OVERRIDE;
    } else {
        LogPrintf(LOG_ERROR, "StsServer: invalid program source, %S", source);
        out->programSource = STS_PROGRAM_SOURCE_BAKED;
        // ParseNumber may have stored a number although it refused the text, so the id is cleared
        // again.
        out->overrideId = 0;
    }

    // Machine lines.
    TFArray<MachineLine> machines;
    uint32_t line = 0;
    for (const CConfigOccurrence* occ = ConfigFileFind(config, u"Systems", u"Addr", &line); occ;
         occ = ConfigFileFindNext(occ, &line)) {
        MachineLine machine{};
        bool valid = true;
        bool anyWord = false;
        const wchar* cursor = ConfigFileGetString(occ, 0, u"");
        wchar word[ADDRESS_TEXT_CHARS + 1];
        while (NextWord(cursor, word, ADDRESS_TEXT_CHARS + 1)) {
            anyWord = true;
            if (!StrCmp(word, u"*")) {
                // The star is a flag and adds no address. It later makes the host's whole address
                // list count as local, not just the addresses on the line.
                machine.any = 1;
                continue;
            }
            NetAddress addr;
            if (!AddressParse(&addr, word, 0)) {
                valid = false;
                break;
            }
            AddressSetPort(0, &addr);
            machine.addresses.Add(addr);
        }
        if (!valid || !anyWord) {
            LogPrintf(LOG_ERROR, "StsServer: missing or invalid address on line %d", line);
            continue;
        }
        cursor = ConfigFileGetString(occ, 1, u"");
        StsServerName type;
        while (NextWord(cursor, type.name, STS_SERVER_NAME_CHARS + 1))
            machine.types.Add(type);
        if (!machine.types.Count()) {
            LogPrintf(LOG_ERROR, "StsServer: missing system type on line %d", line);
            continue;
        }
        const wchar* stackText = ConfigFileGetString(occ, 2, nullptr);
        // Without a stack index the line stands for stack 1 and is treated as if it had a star.
        if (!stackText || !stackText[0]) {
            machine.stackIndex = 1;
            machine.any = 1;
        } else {
            machine.stackIndex = StrToUnsigned(stackText, nullptr, 0);
        }

        bool matches = false;
        // A loopback or link-local address matches whatever the host list holds, so a
        // configuration that names only such an address works on the machine that reads it.
        for (uint32_t i = 0; i < machine.addresses.Count() && !matches; ++i)
            matches = IsLoopbackOrLinkLocal(&machine.addresses[i]) || SameHostInList(host, &machine.addresses[i]);
        if (matches && machine.stackIndex == stackIndex) {
            // The first matching line describes this machine; later ones are logged. Their servers
            // are still read, as the line is added to the machines either way.
            if (out->hasSystem) {
                LogPrintf(LOG_ERROR, "StsServer: duplicate matching system on line %d", line);
            } else {
                out->hasSystem = 1;
                out->systemAddresses = machine.addresses;
                out->systemAny = machine.any;
            }
        }
        machines.Add(static_cast<MachineLine&&>(machine));
    }
    for (uint32_t m = 0; m < machines.Count(); ++m) {
        for (uint32_t t = 0; t < machines[m].types.Count(); ++t)
            ReadSystemType(config, machines[m], machines[m].types[t].name, out);
    }

    // Rights.
    for (const CConfigOccurrence* occ = ConfigFileFind(config, u"Rights", u"Right", &line); occ;
         occ = ConfigFileFindNext(occ, &line)) {
        StsRightsLine rights{};
        const wchar* level = ConfigFileGetString(occ, 0, u"");
        if (!StrCmpI(level, u"None")) {
            rights.rights = STS_RIGHTS_NONE;
        } else if (!StrCmpI(level, u"Basic")) {
            rights.rights = STS_RIGHTS_BASIC;
        } else if (!StrCmpI(level, u"Server")) {
            rights.rights = STS_RIGHTS_SERVER;
        } else {
            LogPrintf(LOG_ERROR, "StsServer: invalid rights on line %d", line);
            continue;
        }
        const wchar* network = ConfigFileGetString(occ, 1, u"");
        // The network name is required while an empty datacenter is accepted; StsPostProcess lets
        // an empty one match every datacenter.
        if (!network[0] || StrLen(network) > STS_SERVER_NAME_CHARS) {
            LogPrintf(LOG_ERROR, "StsServer: invalid network, line %d", line);
            continue;
        }
        const wchar* datacenter = ConfigFileGetString(occ, 2, u"");
        if (StrLen(datacenter) > STS_SERVER_NAME_CHARS) {
            LogPrintf(LOG_ERROR, "StsServer: invalid datacenter, line %d", line);
            continue;
        }
        StrCopy(rights.network, network, STS_SERVER_NAME_CHARS + 1);
        StrCopy(rights.datacenter, datacenter, STS_SERVER_NAME_CHARS + 1);
        out->rights.Add(rights);
    }

    // Each group sorted, without duplicates.
    for (uint32_t g = 0; g < out->groups.Count(); ++g) {
        TFArray<StsServerRecord>& servers = out->groups[g].servers;
        // Sorting puts duplicates next to each other, so comparing neighbours is enough to find
        // them.
        SortServers(&servers, CompareRead);
        // Runs from the last index down to 1, so a removal does not shift records still to be
        // compared, and with none or one the body is not entered. As the sort is stable, the
        // record read first survives.
        for (uint32_t i = servers.Count(); i-- > 1;) {
            if (!CompareRead(servers[i], servers[i - 1]))
                servers.RemoveAt(i);
        }
    }
}

uint32_t StsComputeProgramId(const StsNetworkTable& network, const StsServerData& servers) {
    // An override and the baked id need no hash. The two hash sources go on below, and any other
    // value is treated as baked.
    switch (servers.programSource) {
        case STS_PROGRAM_SOURCE_OVERRIDE:
            return servers.overrideId;
        case STS_PROGRAM_SOURCE_HASH:
        case STS_PROGRAM_SOURCE_HASH100:
            break;
        default:
            return STS_PROGRAM_ID_BAKED;
    }
    // Groups by name, case-sensitive.
    TFArray<const StsServerGroup*> order;
    for (uint32_t i = 0; i < servers.groups.Count(); ++i) {
        const StsServerGroup* group = &servers.groups[i];
        // Insertion by name makes the id independent of the order in which the groups stand in the
        // file. Pointers are sorted because the data is const here.
        uint32_t at = order.Count();
        while (at > 0 && StrCmp(group->name, order[at - 1]->name) < 0)
            --at;
        order.InsertAt(group, at);
    }
    uint32_t h = HASH_SEED;
    for (uint32_t g = 0; g < order.Count(); ++g) {
        const StsServerGroup& group = *order[g];
        h = HashText(h, group.name);
        for (uint32_t s = 0; s < group.servers.Count(); ++s) {
            const StsServerRecord& server = group.servers[s];
            // The raw bytes of the address go into the hash, so a change to the layout of
            // NetAddress changes the id.
            for (uint32_t a = 0; a < server.addresses.Count(); ++a)
                h = HashMem(h, &server.addresses[a], sizeof(NetAddress));
            h = HashU32Step(h, server.appIndex);
            // The first address decides the datacenter and network that are hashed. A server
            // outside the known ranges adds neither.
            const int32_t range = server.addresses.Count() ? StsFindRange(network, &server.addresses[0]) : -1;
            if (range >= 0) {
                const StsAddressRange& r = network.ranges[range];
                const StsDatacenter& center = network.datacenters[r.datacenter];
                h = HashText(h, center.name);
                h = HashU32Step(h, center.id);
                h = HashText(h, r.network);
            }
            h = HashText(h, server.configName);
            h = HashText(h, server.typeName);
        }
    }
    // With h = 1234567 this gives 2234567.
    if (servers.programSource == STS_PROGRAM_SOURCE_HASH)
        return h % HASH_RANGE + HASH100_BASE;
    // The last two digits stay those of the baked id and the hash fills the ones before them: h =
    // 1234567 leaves 64567, so the result is 7456700 plus the baked id modulo 100.
    return STS_PROGRAM_ID_BAKED % 100 + (h % HASH100_RANGE) * 100 + HASH100_BASE;
}

void StsPostProcess(const StsNetworkTable& network, const StsServerData& servers, const TNetAddressArray& host,
                    const wchar* productName, uint32_t appIndex, StsServerConfigData* out) {
    out->network = network;
    out->servers = servers;
    // The id is computed from the files as read, so every machine with the
    // same files gets the same one.
    out->programId = StsComputeProgramId(network, servers);
    // From here on the copies in out are changed and the inputs stay as read, so Rebuild can run
    // this again on the same tables.
    StsNetworkTable& table = out->network;
    StsServerData& data = out->servers;
    const NetAddress chosen = table.localAddress;
    const bool haveChosen = !AddressIsEmpty(&chosen);

    // 1. This machine's system addresses.
    for (uint32_t i = 0; i < data.systemAddresses.Count(); ++i) {
        // Loopback and link-local addresses mean nothing to another machine, so the chosen address
        // replaces them. Without a chosen address they stay.
        if (haveChosen && IsLoopbackOrLinkLocal(&data.systemAddresses[i])) {
            data.systemAddresses[i] = chosen;
            AddressSetPort(0, &data.systemAddresses[i]);
        }
    }
    // Taken after the replacement, so StsServerGetLocalAddresses reports the chosen address and
    // not the loopback one.
    out->localAddresses = data.systemAddresses;

    // 2. Local ranges.
    for (uint32_t i = 0; i < table.datacenters.Count(); ++i)
        table.datacenters[i].local = StrCmp(table.datacenters[i].name, LOCAL_DATACENTER) == 0 ? 1 : 0;
    for (uint32_t i = 0; i < table.ranges.Count(); ++i)
        table.ranges[i].local = 0;
    // With the any flag each address of the host becomes a local range, otherwise just the
    // configured ones. This must come before step 4, which reads the ranges and the datacenters'
    // local flags.
    const TNetAddressArray& localList = data.systemAny ? host : data.systemAddresses;
    for (uint32_t i = 0; i < localList.Count(); ++i)
        MakeLocalRange(&table, &localList[i]);

    // 3. Rights of the other ranges.
    for (uint32_t i = 0; i < table.ranges.Count(); ++i) {
        StsAddressRange& range = table.ranges[i];
        // MakeLocalRange has already given local ranges server rights, which the configured lines
        // must not lower.
        if (range.local)
            continue;
        const wchar* centerName = table.datacenters[range.datacenter].name;
        uint32_t rights = STS_RIGHTS_NONE;
        // The highest right among the matching lines counts, whatever their order: a Basic and a
        // Server line that both match give Server. The loop ends once Server is reached, as no
        // line can raise it further.
        for (uint32_t r = 0; r < data.rights.Count() && rights < STS_RIGHTS_SERVER; ++r) {
            const StsRightsLine& line = data.rights[r];
            if (line.network[0] && StrCmpI(line.network, range.network))
                continue;
            if (line.datacenter[0] && StrCmpI(line.datacenter, centerName))
                continue;
            if (line.rights > rights)
                rights = line.rights;
        }
        range.rights = rights;
    }

    // 4. Server ranges and localities.
    for (uint32_t g = 0; g < data.groups.Count(); ++g) {
        StsServerGroup& group = data.groups[g];
        // An index of 0 means that no server of the group can be this process. It stays 0 for
        // groups other than the running product's, whose name is compared with case.
        const uint32_t compareIndex = productName && !StrCmp(group.name, productName) ? appIndex : 0;
        for (uint32_t s = 0; s < group.servers.Count(); ++s) {
            StsServerRecord& server = group.servers[s];
            for (uint32_t a = 0; a < server.addresses.Count(); ++a) {
                if (haveChosen && IsLoopbackOrLinkLocal(&server.addresses[a])) {
                    // Just the host part is replaced. The port belongs to the server and is put
                    // back after the assignment.
                    const uint16_t port = AddressGetPort(&server.addresses[a]);
                    server.addresses[a] = chosen;
                    AddressSetPort(port, &server.addresses[a]);
                }
            }
            // Looked up again after step 2, because splitting ranges changed both their bounds and
            // their number. A server left at -1 is passed over by StsLookupIn.
            server.range = server.addresses.Count() ? StsFindRange(table, &server.addresses[0]) : -1;
            if (server.range < 0)
                LogPrintf(LOG_ERROR, "StsServer: server on line %d wasn't specified in %S section", server.line,
                          u"Addresses");
            bool onHost = false;
            for (uint32_t h = 0; h < host.Count() && !onHost; ++h) {
                for (uint32_t a = 0; a < server.addresses.Count() && !onHost; ++a)
                    onHost = AddressMatch(&host[h], &server.addresses[a]) != 0;
            }
            // The cases go from near to far, and the first that fits wins. A server on this host
            // is told apart from the process's own by the app index, so two servers of a product
            // on one machine are distinct.
            if (onHost)
                server.locality = compareIndex && compareIndex == server.appIndex ? STS_LOOKUP_LOCALITY_OWN
                                                                                   : STS_LOOKUP_LOCALITY_MACHINE;
            else if (server.range >= 0 && table.datacenters[table.ranges[server.range].datacenter].local)
                server.locality = STS_LOOKUP_LOCALITY_NETWORK;
            else
                server.locality = STS_LOOKUP_LOCALITY_REMOTE;
        }
        // Sorting again by locality makes a lookup that wants one result get the nearest server of
        // the group.
        SortServers(&group.servers, CompareLocality);
    }
}

uint32_t StsLookupIn(const StsServerConfigData& config, StsServerName* outNetwork, StsServerName* outDatacenter,
                     uint32_t count, const wchar* groupName, uint32_t flags, const wchar* context,
                     uint32_t appIndex) {
    wchar group[STS_GROUP_NAME_CHARS + 1];
    group[0] = 0;
    const wchar* serverPart = nullptr;
    if (groupName) {
        StrCopy(group, groupName, STS_GROUP_NAME_CHARS + 1);
        // "Web.Main" asks for group Web and the config name Main. The copy is cut at the dot,
        // while serverPart points into the caller's text at the same offset. Without a dot the
        // config name is not compared.
        if (wchar* dot = StrChr(group, u'.')) {
            *dot = 0;
            serverPart = groupName + (dot - group) + 1;
        }
    }
    const uint32_t skipOwn = flags & STS_LOOKUP_FLAG_SKIP_OWN;
    // The normal pass accepts the localities in 0x111 and clears the remote bit even if the caller
    // set it. Remote servers come in through the wider pass alone.
    const uint32_t base = ((flags | 0x111) & ~STS_LOOKUP_LOCALITY_REMOTE) & 0x1111;
    uint32_t masks[3];
    uint32_t passes = 0;
    // Passes run from narrow to wide and stop at the first with a hit, so a wider mask is tried
    // just when the narrower ones found nothing.
    if (flags & STS_LOOKUP_FLAG_NEAR_FIRST)
        masks[passes++] = 0x11;
    masks[passes++] = base;
    if (flags & STS_LOOKUP_FLAG_WIDER)
        masks[passes++] = 0x1111;
    uint32_t hits = 0;
    uint32_t hitPass = 0;
    for (uint32_t pass = 0; pass < passes && !hits; ++pass) {
        for (uint32_t g = 0; g < config.servers.groups.Count(); ++g) {
            const StsServerGroup& candidate = config.servers.groups[g];
            // An empty group name, from a null argument or a text that starts with a dot, matches
            // every group.
            if (group[0] && StrCmpI(candidate.name, group))
                continue;
            for (uint32_t s = 0; s < candidate.servers.Count(); ++s) {
                const StsServerRecord& server = candidate.servers[s];
                // Also guards the index into the ranges further down.
                if (server.range < 0)
                    continue;
                if (serverPart && StrCmpI(server.configName, serverPart))
                    continue;
                if (appIndex && server.appIndex != appIndex)
                    continue;
                if (!(server.locality & masks[pass]))
                    continue;
                if (skipOwn && server.locality == STS_LOOKUP_LOCALITY_OWN)
                    continue;
                const StsAddressRange& range = config.network.ranges[server.range];
                // Hits beyond count are still counted but not stored, so the result can be larger
                // than count, and a call with count 0 just tells how many servers match.
                if (hits < count) {
                    if (outNetwork)
                        StrCopy(outNetwork[hits].name, range.network, STS_SERVER_NAME_CHARS + 1);
                    if (outDatacenter)
                        StrCopy(outDatacenter[hits].name, config.network.datacenters[range.datacenter].name,
                                STS_SERVER_NAME_CHARS + 1);
                }
                ++hits;
            }
        }
        hitPass = pass;
    }
    if (context) {
        // A caller that passes no context gets no log line, whatever the outcome. The second
        // message appears when the pass that hit was the wider one, so the narrower passes had
        // found nothing.
        if (!hits)
            LogPrintf(LOG_ERROR, "%S: %s (%S)", context, "no servers found in config file",
                      groupName ? groupName : u"");
        else if (masks[hitPass] & STS_LOOKUP_LOCALITY_REMOTE)
            LogPrintf(LOG_ERROR, "%S: %s (%S)", context,
                      "no local servers found in config file; using remote servers", groupName ? groupName : u"");
    }
    return hits;
}

//============================================================================
// The current configuration
//============================================================================

namespace {

// Guards the three pointers below. s_network and s_serverData hold the files as read, and
// s_current is derived from them and owns its own copies.
CLock s_configLock;
StsNetworkTable* s_network;
StsServerData* s_serverData;
StsServerConfigData* s_current;

void Rebuild() {
    // Under the write lock.
    if (!s_network || !s_serverData)
        return;
    // Reached once both files have been read. They may arrive in either order; until the second is
    // in, s_current stays null and lookups find nothing.
    TNetAddressArray host;
    GetHostAddresses(&host);
    auto* processed = new StsServerConfigData;
    const uint32_t mode = StsAppGetMode();
    // Before the application is initialised the name is empty and the index 0, so no server is
    // classed as the process's own.
    const wchar* productName = mode != APPMODE_UNINITIALIZED ? StsAppGetProductName() : u"";
    StsPostProcess(*s_network, *s_serverData, host, productName, mode != APPMODE_UNINITIALIZED ? StsAppGetAppIndex() : 0,
                   processed);
    // Lookups run under the read lock, so with the write lock held none of them is still using the
    // old configuration.
    delete s_current;
    s_current = processed;
}

void OnFile(const CConfigFile* config) {
    const wchar* name = PathFindFileName(ConfigFileGetName(config));
    TNetAddressArray host;
    GetHostAddresses(&host);
    // The file name picks the table, without regard to case; a file with another name changes
    // nothing. The path in front of the name does not matter.
    if (!StrCmpI(name, u"Network.ini")) {
        auto* network = new StsNetworkTable;
        // Parsing happens before the lock is taken, so lookups wait just for the swap and the
        // rebuild.
        StsBuildNetworkTable(config, host, network);
        s_configLock.WriteLock();
        delete s_network;
        s_network = network;
        Rebuild();
        s_configLock.WriteUnlock();
    } else if (!StrCmpI(name, u"StServer.ini")) {
        auto* servers = new StsServerData;
        // Until the application is initialised the stack index counts as 1, which is also the
        // index of a machine line that gives none.
        const uint32_t stackIndex = StsAppGetMode() != APPMODE_UNINITIALIZED ? StsAppGetStackIndex() : 1;
        StsBuildServerData(config, host, stackIndex, servers);
        s_configLock.WriteLock();
        delete s_serverData;
        s_serverData = servers;
        Rebuild();
        s_configLock.WriteUnlock();
    }
}

// The global server configuration's watcher, one per file.
class CStsConfigNotify final : public IStsConfigNotify {
public:
    void OnConfig(const CConfigFile* config) override {
        OnFile(config);
    }
    void OnDetached() override {
        // With the pointer cleared, StsServerConfigStart can add a monitor for the file again.
        m_monitor = nullptr;
    }
    IStsConfigMonitor* m_monitor = nullptr;
};

CStsConfigNotify s_networkWatch;
CStsConfigNotify s_serverWatch;

// Puts the state back to that before any file was read: lookups find nothing and the program id is
// the baked one.
void FreeAll() {
    s_configLock.WriteLock();
    delete s_current;
    delete s_network;
    delete s_serverData;
    s_current = nullptr;
    s_network = nullptr;
    s_serverData = nullptr;
    s_configLock.WriteUnlock();
}

}  // namespace

void StsServerSetHostAddressesForTest(const TNetAddressArray* host) {
    delete s_testHost;
    // Keeps a copy, so the caller's list may go away. Null brings back the system's addresses.
    s_testHost = host ? new TNetAddressArray(*host) : nullptr;
}

void StsServerResetForTest() {
    FreeAll();
}

void StsServerConfigOnFileForTest(const CConfigFile* config) {
    OnFile(config);
}

}  // namespace Sts

using namespace Sts;

uint32_t StsServerLookup(StsServerName* outNetwork, StsServerName* outDatacenter, uint32_t count,
                         const wchar* groupName, uint32_t flags, const wchar* context, uint32_t appIndex) {
    // Held over the whole lookup, because Rebuild deletes the configuration that StsLookupIn is
    // reading from.
    s_configLock.ReadLock();
    uint32_t hits = 0;
    if (s_current)
        hits = StsLookupIn(*s_current, outNetwork, outDatacenter, count, groupName, flags, context, appIndex);
    else if (context)
        LogPrintf(LOG_ERROR, "%S: %s (%S)", context, "no servers found in config file", groupName ? groupName : u"");
    s_configLock.ReadUnlock();
    return hits;
}

const CConfigOccurrence* StsNetworkSetting(const CConfigFile* config, const wchar* name, const wchar* key,
                                           uint32_t* line) {
    if (line)
        *line = 0;
    if (!config || !key)
        return nullptr;
    StsServerName network{};
    StsServerName datacenter{};
    // Finds the network and datacenter of this process's own server entry. The app index narrows
    // the search to it, and if nothing matches both names stay empty, which leaves the sections
    // with "*" as the useful ones.
    if (StsAppGetMode() != APPMODE_UNINITIALIZED && StsAppWithConfigFiles())
        StsServerLookup(&network, &datacenter, 1, StsAppGetProductName(), STS_LOOKUP_LOCALITY_OWN, nullptr,
                        StsAppGetAppIndex());
    wchar keys[3][128];
    StrPrintf(keys[0], 128, u"%s.Override", key);
    StrPrintf(keys[1], 128, u"%s.%s", key, name ? name : u"");
    StrPrintf(keys[2], 128, u"%s", key);
    wchar sections[4][96];
    StrPrintf(sections[0], 96, u"Network.%s.%s", network.name, datacenter.name);
    StrPrintf(sections[1], 96, u"Network.%s", network.name);
    // The precision of 0 prints nothing of the network name but still uses up its argument, so the
    // format takes the same two arguments as the first one. For the datacenter East the result is
    // "Network.*.East".
    StrPrintf(sections[2], 96, u"Network.*%.0s.%s", network.name, datacenter.name);
    StrPrintf(sections[3], 96, u"Network.*");
    // The key is the outer loop, so an override in the most general section beats a plain key in
    // the most specific one. For the key Port and the name Main the order is Port.Override,
    // Port.Main, Port, each tried in four sections from specific to general.
    for (uint32_t k = 0; k < 3; ++k) {
        for (uint32_t s = 0; s < 4; ++s) {
            if (const CConfigOccurrence* occ = ConfigFileFind(config, sections[s], keys[k], line))
                return occ;
        }
    }
    return nullptr;
}

uint32_t StsNetworkSettingInt(const CConfigFile* config, const wchar* name, const wchar* key, uint32_t defaultValue,
                              uint32_t* line) {
    const CConfigOccurrence* occ = StsNetworkSetting(config, name, key, line);
    // The default serves both when no section has the key and when ConfigFileGetUInt falls back to
    // it.
    return occ ? ConfigFileGetUInt(occ, 0, defaultValue) : defaultValue;
}

uint32_t StsServerGetProgramId() {
    s_configLock.ReadLock();
    // Until both files have been read, the program id is the baked one.
    const uint32_t id = s_current ? s_current->programId : STS_PROGRAM_ID_BAKED;
    s_configLock.ReadUnlock();
    return id;
}

void StsServerGetLocalAddresses(TNetAddressArray* out) {
    s_configLock.ReadLock();
    // The list is copied under the lock, so the caller can go on using it after a rebuild. Without
    // a configuration the caller's list is emptied.
    if (s_current)
        *out = s_current->localAddresses;
    else
        out->SetCount(0);
    s_configLock.ReadUnlock();
}

void StsServerConfigStart() {
    // The null tests let the start be called again without a second monitor for the same file.
    // Each of the two watchers holds the monitor of its own file.
    if (!s_networkWatch.m_monitor)
        s_networkWatch.m_monitor = StsConfigMonitorAdd(u"Network.ini", &s_networkWatch);
    if (!s_serverWatch.m_monitor)
        s_serverWatch.m_monitor = StsConfigMonitorAdd(u"StServer.ini", &s_serverWatch);
    StsPortConfigStart();
}

void StsServerConfigStop() {
    // The monitors are removed before the tables are freed; a file handled after FreeAll would
    // allocate its table again.
    if (IStsConfigMonitor* monitor = s_networkWatch.m_monitor)
        monitor->Remove();
    if (IStsConfigMonitor* monitor = s_serverWatch.m_monitor)
        monitor->Remove();
    StsPortConfigStop();
    FreeAll();
}
