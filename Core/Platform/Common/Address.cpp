/*
 * Builds, classifies, compares, prints, parses and hashes network addresses, and converts them to
 * and from the OS's socket addresses. A NetAddress has the byte layout of sockaddr_in6 but its own
 * family values, so a conversion copies bytes and then sets the family. Port and address are
 * stored in network byte order; the port accessors, AddressSetIPv4 and AddressGetIPv4 translate to
 * and from host order. The builders clear the whole structure first, because hashing and some
 * comparisons read its raw bytes. IPv4-mapped IPv6 addresses are turned into plain IPv4 before
 * AddressCompare and AddressMatch look at them.
 */
#include "Core/Platform/Common/Address.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// AddressCopyV6 and AddressToSockAddr copy the whole structure with memcpy, so size and field
// offsets must agree exactly.
static_assert(sizeof(sockaddr_in6) == sizeof(NetAddress), "the IPv6 form is the OS's sockaddr_in6");
static_assert(offsetof(sockaddr_in6, sin6_port) == offsetof(NetAddress, port));
static_assert(offsetof(sockaddr_in6, sin6_flowinfo) == offsetof(NetAddress, flowInfo));
static_assert(offsetof(sockaddr_in6, sin6_addr) == offsetof(NetAddress, ipv6));
static_assert(offsetof(sockaddr_in6, sin6_scope_id) == offsetof(NetAddress, scopeId));
// The port lies at the same offset in both OS forms, so one field serves IPv4 and IPv6 alike. The
// IPv4 value below shares its place with the IPv6 flow information.
static_assert(offsetof(sockaddr_in, sin_port) == offsetof(NetAddress, port));
static_assert(offsetof(sockaddr_in, sin_addr) == offsetof(NetAddress, ipv4));

namespace {

// Counts the terminator, so a text of up to 255 characters is widened on the stack.
constexpr uint32_t PARSE8_STACK_CHARS = 256;

bool AllZero(const void* data, uint32_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < bytes; ++i) {
        if (p[i])
            return false;
    }
    return true;
}

// memcmp promises no more than the sign of its result; this narrows it to exactly -1, 0 or 1.
int Sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// Both operands normalised when either is IPv4-mapped.
void NormalizePair(const NetAddress*& a, const NetAddress*& b, NetAddress* tempA, NetAddress* tempB) {
    // The caller's addresses are not changed: the pointers are moved to the two temporaries, which
    // must therefore live as long as the pointers are used. AddressNormalize plainly copies the
    // operand that is not mapped.
    if (AddressIsV4Mapped(a) || AddressIsV4Mapped(b)) {
        AddressNormalize(tempA, a);
        AddressNormalize(tempB, b);
        a = tempA;
        b = tempB;
    }
}

// The number after a ":" of an address text: base 0, at most 65535.
bool ParsePort(const wchar* text, uint16_t* port) {
    // No end pointer is asked for, so text after the number goes unnoticed. On failure *port keeps
    // its former value.
    const uint32_t value = StrToUnsigned(text, nullptr, 0);
    if (value > 0xFFFF)
        return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

bool IsDigit(wchar ch) {
    return ch >= '0' && ch <= '9';
}

// Appends src to dst[*used], keeping room for the terminator.
void Append8(char* dst, uint32_t chars, uint32_t* used, const char* src) {
    // A src that does not fit is cut without notice. *used stays at most chars - 1, so later calls
    // on a full buffer add nothing.
    while (*src && *used + 1 < chars)
        dst[(*used)++] = *src++;
    dst[*used] = 0;
}

}  // namespace

//============================================================================
// Kinds, ports and IPv4 values
//============================================================================

NetAddress* AddressClear(NetAddress* addr) {
    std::memset(addr, 0, sizeof(*addr));
    return addr;
}

int AddressIsIPv4(const NetAddress* addr) {
    return addr->family == ADDRESS_FAMILY_IPV4 ? 1 : 0;
}

int IsSockAddrV6(const NetAddress* addr) {
    return addr->family == ADDRESS_FAMILY_IPV6 ? 1 : 0;
}

int AddressIsIPv6(const NetAddress* addr) {
    return IsSockAddrV6(addr);
}

int AddressIsEmpty(const NetAddress* addr) {
    return addr->family == ADDRESS_FAMILY_EMPTY ? 1 : 0;
}

// The mapped form is ten zero bytes, two bytes of FF and then the IPv4 address, as in
// ::ffff:10.0.0.1.
int AddressIsV4Mapped(const NetAddress* addr) {
    if (!IsSockAddrV6(addr))
        return 0;
    return AllZero(addr->ipv6, 10) && addr->ipv6[10] == 0xFF && addr->ipv6[11] == 0xFF ? 1 : 0;
}

// In host order. A result of 0 can mean that no port is set or that the address is neither IPv4
// nor IPv6.
uint16_t AddressGetPort(const NetAddress* addr) {
    if (!AddressIsIPv4(addr) && !IsSockAddrV6(addr))
        return 0;
    return ntohs(addr->port);
}

void AddressSetPort(uint16_t port, NetAddress* addr) {
    if (AddressIsIPv4(addr) || IsSockAddrV6(addr)) {
        addr->port = htons(port);
    } else if (AddressIsEmpty(addr)) {
        // An empty address becomes the IPv6 unspecified address "::" with this port. Clearing
        // first keeps stray bytes from turning into part of that address.
        AddressClear(addr);
        addr->family = ADDRESS_FAMILY_IPV6;
        addr->port = htons(port);
    } else {
        LogPrintf(LOG_ERROR, "Failed to set port number, unrecognized NetAddress contents!");
    }
}

// hostAddr and port are in host order: 0x7F000001 gives 127.0.0.1. Both are passed by value, so
// clearing out first cannot destroy them.
void AddressSetIPv4(uint32_t hostAddr, uint16_t port, NetAddress* out) {
    AddressClear(out);
    out->family = ADDRESS_FAMILY_IPV4;
    out->port = htons(port);
    out->ipv4 = htonl(hostAddr);
}

uint32_t AddressGetIPv4(const NetAddress* addr) {
    if (AddressIsIPv4(addr))
        return ntohl(addr->ipv4);
    if (IsSockAddrV6(addr)) {
        if (!AddressIsV4Mapped(addr)) {
            LogPrintf(LOG_ERROR, "Cannot convert IPv6 address to IPv4!");
            return 0;
        }
        uint32_t raw;
        std::memcpy(&raw, addr->ipv6 + 12, sizeof(raw));
        return ntohl(raw);
    }
    return 0;
}

void AddressNormalize(NetAddress* out, const NetAddress* addr) {
    if (AddressIsV4Mapped(addr)) {
        // Host and port are read before AddressSetIPv4 clears out, which lets out and addr be the
        // same object. Flow information and scope are dropped.
        const uint32_t host = AddressGetIPv4(addr);
        const uint16_t port = AddressGetPort(addr);
        AddressSetIPv4(host, port, out);
    } else if (out != addr) {
        *out = *addr;
    }
}

uint32_t AddressClassifyV6(const NetAddress* addr) {
    ASSERT(IsSockAddrV6(addr));
    const uint8_t* b = addr->ipv6;
    if (b[0] == 0xFE && (b[1] & 0x80))
        return ADDRESS_TYPE_LINK_LOCAL;
    // The loopback address ::1 is fifteen zero bytes followed by a 1.
    if (AllZero(b, 15) && b[15] == 1)
        return ADDRESS_TYPE_LOOPBACK;
    // Unique local addresses, fc00::/7, whose first byte is FC or FD.
    if (b[0] == 0xFC || b[0] == 0xFD)
        return ADDRESS_TYPE_PRIVATE_A;
    return ADDRESS_TYPE_GLOBAL;
}

namespace {

// Takes the address in host order, so a right shift leaves just the leading bits that name the
// network.
uint32_t ClassifyV4(uint32_t host) {
    if ((host >> 24) == 10)
        return ADDRESS_TYPE_PRIVATE_A;
    if ((host >> 20) == ((172u << 4) | 1u))
        return ADDRESS_TYPE_PRIVATE_B;
    if ((host >> 16) == ((192u << 8) | 168u))
        return ADDRESS_TYPE_PRIVATE_C;
    if ((host >> 8) == (127u << 16))
        return ADDRESS_TYPE_LOOPBACK;
    if ((host >> 16) == ((169u << 8) | 254u))
        return ADDRESS_TYPE_LINK_LOCAL;
    return ADDRESS_TYPE_GLOBAL;
}

}  // namespace

uint32_t AddressGetType(const NetAddress* addr) {
    if (AddressIsIPv4(addr))
        return ClassifyV4(ntohl(addr->ipv4));
    if (IsSockAddrV6(addr)) {
        const uint32_t preference = AddressClassifyV6(addr);
        // Here a private IPv6 address counts as type C, while AddressGetPreference leaves it as
        // type A. So fd00::1 gets a different answer from each function, and the two can't be
        // swapped.
        return preference == ADDRESS_TYPE_PRIVATE_A ? ADDRESS_TYPE_PRIVATE_C : preference;
    }
    if (!AddressIsEmpty(addr))
        LogPrintf(LOG_ERROR, "Unrecognized NetAddress in AddressGetType");
    return ADDRESS_TYPE_GLOBAL;
}

// LocalOrder sorts by this value, lowest first, so the numeric order of the ADDRESS_TYPE constants
// decides which local addresses lead the list.
uint32_t AddressGetPreference(const NetAddress* addr) {
    if (AddressIsIPv4(addr))
        return ClassifyV4(ntohl(addr->ipv4));
    if (IsSockAddrV6(addr))
        return AddressClassifyV6(addr);
    return ADDRESS_TYPE_GLOBAL;
}

void AddressGetNetwork(NetAddress* out, const NetAddress* addr) {
    if (AddressIsIPv4(addr) || AddressIsV4Mapped(addr)) {
        AddressSetIPv4(AddressGetIPv4(addr) & ~0xFFu, 0, out);
    } else if (IsSockAddrV6(addr)) {
        NetAddress result;
        AddressClear(&result);
        result.family = ADDRESS_FAMILY_IPV6;
        // The first 64 bits are the network part; interface bits, port and scope stay zero.
        // Building in a local allows out to be addr.
        std::memcpy(result.ipv6, addr->ipv6, 8);
        *out = result;
    } else {
        if (!AddressIsEmpty(addr))
            LogPrintf(LOG_ERROR, "Unrecognized IP address version");
        AddressClear(out);
    }
}

namespace {

void AddressOffset(NetAddress* out, const NetAddress* addr, uint32_t n, bool add) {
    if (AddressIsIPv4(addr)) {
        const uint32_t host = ntohl(addr->ipv4);
        NetAddress result = *addr;
        result.ipv4 = htonl(add ? host + n : host - n);
        *out = result;
    } else if (IsSockAddrV6(addr)) {
        NetAddress result = *addr;
        const uint16_t group = static_cast<uint16_t>((addr->ipv6[14] << 8) | addr->ipv6[15]);
        // For IPv6 just the last 16-bit group changes, modulo 65536, with no carry into the group
        // before it: a group of ffff plus 1 becomes 0000.
        const uint16_t value = static_cast<uint16_t>(add ? group + n : group - n);
        result.ipv6[14] = static_cast<uint8_t>(value >> 8);
        result.ipv6[15] = static_cast<uint8_t>(value);
        *out = result;
    } else {
        AddressClear(out);
    }
}

}  // namespace

void AddressAdd(NetAddress* out, const NetAddress* addr, uint32_t n) {
    AddressOffset(out, addr, n, true);
}

void AddressSub(NetAddress* out, const NetAddress* addr, uint32_t n) {
    AddressOffset(out, addr, n, false);
}

void AddressSwap(NetAddress* a, NetAddress* b) {
    const NetAddress temp = *a;
    *a = *b;
    *b = temp;
}

//============================================================================
// Comparisons
//============================================================================

int AddressCompareV6Bytes(const NetAddress* a1, const NetAddress* a2) {
    ASSERT(IsSockAddrV6(a1));
    ASSERT(IsSockAddrV6(a2));
    // The bytes are in network order, so comparing them from the front is a numeric comparison.
    // Port and scope take no part.
    return Sign(std::memcmp(a1->ipv6, a2->ipv6, sizeof(a1->ipv6)));
}

int AddressCompare(const NetAddress* a, const NetAddress* b) {
    NetAddress tempA;
    NetAddress tempB;
    NormalizePair(a, b, &tempA, &tempB);
    if (a->family != b->family)
        return a->family < b->family ? -1 : 1;
    if (AddressIsIPv4(a)) {
        // Host order is needed for a numeric result: on a little-endian machine the stored value
        // would be ordered by its last byte first.
        const uint32_t ha = ntohl(a->ipv4);
        const uint32_t hb = ntohl(b->ipv4);
        return ha < hb ? -1 : ha > hb ? 1 : 0;
    }
    if (IsSockAddrV6(a))
        return AddressCompareV6Bytes(a, b);
    // Neither IPv4 nor IPv6: the whole structure is compared, port included.
    return Sign(std::memcmp(a, b, sizeof(*a)));
}

int AddressEqual(const NetAddress* a, const NetAddress* b) {
    return AddressCompare(a, b) == 0 ? 1 : 0;
}

int AddressMatch(const NetAddress* a, const NetAddress* b) {
    NetAddress tempA;
    NetAddress tempB;
    NormalizePair(a, b, &tempA, &tempB);
    if (a->family != b->family)
        return 0;
    // Two empty addresses match whatever the rest of their bytes hold.
    if (AddressIsEmpty(a))
        return 1;
    bool hostEqual;
    if (AddressIsIPv4(a))
        hostEqual = a->ipv4 == b->ipv4;
    else if (IsSockAddrV6(a))
        hostEqual = std::memcmp(a->ipv6, b->ipv6, sizeof(a->ipv6)) == 0;
    else
        return std::memcmp(a, b, sizeof(*a)) == 0 ? 1 : 0;
    if (!hostEqual)
        return 0;
    return a->port == b->port || !a->port || !b->port ? 1 : 0;
}

int AddressNotMatch(const NetAddress* a, const NetAddress* b) {
    return AddressMatch(a, b) ? 0 : 1;
}

int AddressLess(const NetAddress* a, const NetAddress* b) {
    return AddressCompare(a, b) < 0 ? 1 : 0;
}

int AddressGreater(const NetAddress* a, const NetAddress* b) {
    return AddressCompare(a, b) > 0 ? 1 : 0;
}

int AddressEqualHost(const NetAddress* a, const NetAddress* b) {
    if (a->family != b->family)
        return 0;
    if (AddressIsIPv4(a))
        return a->ipv4 == b->ipv4 ? 1 : 0;
    if (IsSockAddrV6(a))
        return std::memcmp(a->ipv6, b->ipv6, sizeof(a->ipv6)) == 0 ? 1 : 0;
    return 0;
}

//============================================================================
// Text forms
//============================================================================

int AddressV6ToText(const NetAddress* addr, uint32_t chars, wchar* str) {
    if (!chars)
        return 0;
    // Set before the checks, so a failed conversion leaves an empty string rather than old text.
    str[0] = 0;
    char text[INET6_ADDRSTRLEN];
    if (!IsSockAddrV6(addr) || !inet_ntop(AF_INET6, addr->ipv6, text, sizeof(text)))
        return 0;
    // Holds '%', the ten digits of the largest 32-bit scope and the terminator.
    char scope[16] = "";
    if (addr->scopeId) {
        scope[0] = '%';
        StrFromUnsigned(scope + 1, sizeof(scope) - 1, addr->scopeId);
    }
    char result[ADDRESS_V6_TEXT_CHARS + 8];
    uint32_t used = 0;
    result[0] = 0;
    const uint16_t port = ntohs(addr->port);
    // Brackets appear only together with a port, to keep its colon apart from those of the
    // address: fe80::1%2 without a port, [fe80::1%2]:80 with one. AddressToString relies on this
    // when it adds missing brackets.
    if (port) {
        char portText[8] = ":";
        StrFromUnsigned(portText + 1, sizeof(portText) - 1, port);
        Append8(result, sizeof(result), &used, "[");
        Append8(result, sizeof(result), &used, text);
        Append8(result, sizeof(result), &used, scope);
        Append8(result, sizeof(result), &used, "]");
        Append8(result, sizeof(result), &used, portText);
    } else {
        Append8(result, sizeof(result), &used, text);
        Append8(result, sizeof(result), &used, scope);
    }
    StrCopyFromAscii(str, result, chars);
    return 1;
}

int AddressV6FromText(NetAddress* addr, const wchar* str) {
    // Cleared before any check, so a failure leaves addr zeroed. The port stays 0 on success too;
    // AddressParse sets it afterwards.
    AddressClear(addr);
    char text[ADDRESS_V6_TEXT_CHARS + 8];
    if (StrLen(str) >= sizeof(text))
        return 0;
    StrCopyToAscii(text, str, sizeof(text));
    // The scope is cut off at '%', since inet_pton is to see the bare address. It must be a
    // decimal number: "fe80::1%" and "fe80::1%eth0" both fail.
    char* percent = StrChr(text, '%');
    uint32_t scope = 0;
    if (percent) {
        *percent = 0;
        const char* digits = percent + 1;
        if (!*digits)
            return 0;
        uint64_t value = 0;
        for (const char* p = digits; *p; ++p) {
            if (*p < '0' || *p > '9')
                return 0;
            value = value * 10 + static_cast<uint32_t>(*p - '0');
            // Tested after each digit, so the 64-bit value can't overflow however long the digits
            // run: 4294967295 passes, 4294967296 fails.
            if (value > 0xFFFFFFFFu)
                return 0;
        }
        scope = static_cast<uint32_t>(value);
    }
    in6_addr bytes;
    if (inet_pton(AF_INET6, text, &bytes) != 1)
        return 0;
    addr->family = ADDRESS_FAMILY_IPV6;
    std::memcpy(addr->ipv6, &bytes, sizeof(addr->ipv6));
    addr->scopeId = scope;
    return 1;
}

uint32_t AddressToString(const NetAddress* addr, uint32_t chars, wchar* str, uint32_t format) {
    ASSERT(str);
    ASSERT(format < ADDRESS_FORMATS);
    if (!chars)
        return 0;
    char text[ADDRESS_V6_TEXT_CHARS + 8];
    uint32_t used = 0;
    text[0] = 0;
    if (AddressIsIPv4(addr)) {
        char dotted[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &addr->ipv4, dotted, sizeof(dotted));
        const uint32_t written = StrCopyFromAscii(str, dotted, chars);
        // The port is left out unless at least one character fits besides the terminator. An IPv4
        // port of 0 is still printed, as ":0".
        if (format == ADDRESS_FORMAT_WITH_PORT && chars - written > 1) {
            char portText[8] = ":";
            StrFromUnsigned(portText + 1, sizeof(portText) - 1, ntohs(addr->port));
            return written + StrCopyFromAscii(str + written, portText, chars - written);
        }
        return written;
    }
    if (IsSockAddrV6(addr)) {
        wchar system[ADDRESS_V6_TEXT_CHARS];
        if (!AddressV6ToText(addr, arrsize(system), system)) {
            Append8(text, sizeof(text), &used, "InvalidAddr v6");
        } else {
            // With a port the text is already bracketed, and cutting after ']' removes the port.
            // Without one there is no bracket to find, and the text stays whole.
            if (format == ADDRESS_FORMAT_ADDRESS) {
                wchar* bracket = StrChr(system, u']');
                if (bracket)
                    bracket[1] = 0;
            }
            char narrow[ADDRESS_V6_TEXT_CHARS];
            StrCopyToAscii(narrow, system, sizeof(narrow));
            // Adds the brackets that AddressV6ToText omits when the port is 0, so ::1 prints as
            // [::1] in either case.
            if (narrow[0] == '[') {
                Append8(text, sizeof(text), &used, narrow);
            } else {
                Append8(text, sizeof(text), &used, "[");
                Append8(text, sizeof(text), &used, narrow);
                Append8(text, sizeof(text), &used, "]");
            }
        }
    } else if (AllZero(addr, sizeof(*addr))) {
        Append8(text, sizeof(text), &used, "0.0.0.0");
    } else {
        StrPrintf(text, sizeof(text), "InvalidAddr v%s", "?");
    }
    return StrCopyFromAscii(str, text, chars);
}

uint32_t AddressToString8(const NetAddress* addr, uint32_t chars, char* str, uint32_t format) {
    ASSERT(str);
    ASSERT(format < ADDRESS_FORMATS);
    if (!chars)
        return 0;
    wchar wide[ADDRESS_V6_TEXT_CHARS + 8];
    AddressToString(addr, arrsize(wide), wide, format);
    return StrCopyToAscii(str, wide, chars);
}

int AddressIsSpace(wchar ch) {
    return ch == ' ' || (ch >= 9 && ch <= 13) ? 1 : 0;
}

// Reads one to four parts separated by dots and returns them in host order, or 0 on failure. Parts
// fill from the left, so "10.1" gives 10.1.0.0. The address ends at the end of the text, a colon
// or white space.
uint32_t AddressParseIPv4Text(const wchar*& cursor) {
    const wchar* p = cursor;
    while (AddressIsSpace(*p))
        ++p;
    uint32_t value = 0;
    for (uint32_t index = 0;; ++index) {
        // Requiring a digit first rejects signs and empty parts such as "10..1" before
        // StrToUnsigned sees them. Index 4 is reached by a dot after the fourth part, so
        // "1.2.3.4.5" fails.
        if (index == 4 || !IsDigit(*p))
            return 0;
        const wchar* end = p;
        const uint32_t number = StrToUnsigned(p, &end, 0);
        if (number > 255)
            return 0;
        value |= number << (24 - 8 * index);
        p = end;
        if (!*p || *p == ':' || AddressIsSpace(*p))
            break;
        if (*p != '.')
            return 0;
        ++p;
    }
    if (value)
        cursor = p;
    return value;
}

// Reads an IPv4 address, or an IPv6 address in brackets, with an optional ":port"; defaultPort, in
// host order, applies when there is none. addr is filled in last, so it stays zeroed when 0 is
// returned.
int AddressParse(NetAddress* addr, const wchar* str, uint16_t defaultPort) {
    ASSERT(addr);
    ASSERT(str);
    AddressClear(addr);
    uint16_t port = defaultPort;
    if (str[0] == '[') {
        const wchar* inner = str + 1;
        const wchar* close = StrChr(inner, u']');
        if (!close)
            return 0;
        const uint32_t innerChars = static_cast<uint32_t>(close - inner);
        if (innerChars > ADDRESS_V6_TEXT_CHARS)
            return 0;
        wchar text[ADDRESS_V6_TEXT_CHARS + 1];
        // The count includes the terminator, so the copy stops just before ']'. The length check
        // above keeps it within the buffer.
        StrCopy(text, inner, innerChars + 1);
        NetAddress parsed;
        if (!AddressV6FromText(&parsed, text))
            return 0;
        if (close[1] == ':' && !ParsePort(close + 2, &port))
            return 0;
        parsed.port = htons(port);
        *addr = parsed;
        return 1;
    }
    const wchar* cursor = str;
    const uint32_t host = AddressParseIPv4Text(cursor);
    if (!host)
        return 0;
    if (*cursor == ':' && !ParsePort(cursor + 1, &port))
        return 0;
    AddressSetIPv4(host, port, addr);
    return 1;
}

int AddressParse8(NetAddress* addr, const char* str, uint16_t defaultPort) {
    ASSERT(addr);
    ASSERT(str);
    const uint32_t chars = StrLen(str) + 1;
    wchar stackText[PARSE8_STACK_CHARS];
    wchar* text = stackText;
    if (chars > PARSE8_STACK_CHARS)
        text = static_cast<wchar*>(MEM_ALLOC(MEM_ARENA_DEFAULT, chars * sizeof(wchar), MEM_CATEGORY_NETWORKING));
    StrCopyFromAscii(text, str, chars);
    const int result = AddressParse(addr, text, defaultPort);
    // The pointer itself tells whether the text was too long for the stack and has to be freed.
    if (text != stackText)
        MemFree(text);
    return result;
}

//============================================================================
// Hashing
//============================================================================

uint32_t AddressHash(const NetAddress* addr) {
    // Covers the whole structure, port and scope included, so addresses that differ just in port
    // are equal to AddressEqual yet can hash differently.
    return HashBytes(addr, sizeof(*addr));
}

uint32_t AddressHashKey(const NetAddress* addr) {
    // IPv4 uses the stored network-order value as its key, so the port does not count; other kinds
    // hash the port as well.
    if (AddressIsIPv4(addr))
        return addr->ipv4;
    return AddressHash(addr);
}

//============================================================================
// The OS's socket addresses
//============================================================================

void AddressCopyV6(NetAddress* out, const sockaddr_in6* v6addr) {
    ASSERT(v6addr->sin6_family == AF_INET6);
    std::memcpy(out, v6addr, sizeof(*out));
    // The copy brought in the OS's family number, which must be replaced by this code's own.
    out->family = ADDRESS_FAMILY_IPV6;
}

// Returns the length to hand to the socket call, or 0 with out untouched when the address is
// neither kind. out must have room for a sockaddr_in6, which is larger than the sockaddr its type
// names.
uint32_t AddressToSockAddr(const NetAddress* addr, sockaddr* out) {
    if (AddressIsIPv4(addr)) {
        sockaddr_in v4;
        std::memset(&v4, 0, sizeof(v4));
        v4.sin_family = AF_INET;
        v4.sin_port = addr->port;
        v4.sin_addr.s_addr = addr->ipv4;
        std::memcpy(out, &v4, sizeof(v4));
        return sizeof(v4);
    }
    if (IsSockAddrV6(addr)) {
        sockaddr_in6 v6;
        std::memcpy(&v6, addr, sizeof(v6));
        v6.sin6_family = AF_INET6;
        std::memcpy(out, &v6, sizeof(v6));
        return sizeof(v6);
    }
    return 0;
}

int AddressFromSockAddr(NetAddress* out, const sockaddr* in, uint32_t bytes) {
    AddressClear(out);
    // The size is tested before the family is read, so input too short for an IPv4 address is not
    // touched; out is then left zeroed.
    if (bytes >= sizeof(sockaddr_in) && in->sa_family == AF_INET) {
        sockaddr_in v4;
        std::memcpy(&v4, in, sizeof(v4));
        out->family = ADDRESS_FAMILY_IPV4;
        out->port = v4.sin_port;
        out->ipv4 = v4.sin_addr.s_addr;
        return 1;
    }
    if (bytes >= sizeof(sockaddr_in6) && in->sa_family == AF_INET6) {
        sockaddr_in6 v6;
        std::memcpy(&v6, in, sizeof(v6));
        AddressCopyV6(out, &v6);
        return 1;
    }
    return 0;
}

//============================================================================
// The machine's own addresses
//============================================================================

int AddressLookupV6(const char* name, addrinfo** result) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = AF_INET6;
    // Without a socket type getaddrinfo may return the same address once per type. It returns 0 on
    // success, and the caller must then release the list with freeaddrinfo.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    *result = nullptr;
    return getaddrinfo(name, nullptr, &hints, result);
}

namespace {

addrinfo* LookupV4(const char* name) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* result = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &result) != 0)
        return nullptr;
    return result;
}

bool LocalOrder(const NetAddress& a, const NetAddress& b) {
    const uint32_t pa = AddressGetPreference(&a);
    const uint32_t pb = AddressGetPreference(&b);
    if (pa != pb)
        return pa < pb;
    // Equal preferences fall back to the bytes, so the order does not depend on the order in which
    // the resolver answered.
    return std::memcmp(&a, &b, sizeof(a)) < 0;
}

}  // namespace

void AddressGetLocalList(TNetAddressArray* addrs) {
    ASSERT(addrs);
    char name[256];
    if (gethostname(name, sizeof(name)) != 0 || !name[0])
        StrCopy(name, "localhost", sizeof(name));
    // gethostname need not terminate a name that it had to cut.
    name[sizeof(name) - 1] = 0;

    addrinfo* v4 = LookupV4(name);
    addrinfo* v6 = nullptr;
    if (AddressLookupV6(name, &v6) != 0)
        v6 = nullptr;

    TNetAddressArray found;
    // When neither lookup gives a result, the list still holds 127.0.0.1.
    if (!v4 && !v6) {
        NetAddress loopback;
        AddressParse(&loopback, u"127.0.0.1", 0);
        found.Add(loopback);
    } else {
        for (addrinfo* info = v4; info; info = info->ai_next) {
            if (!info->ai_addr || info->ai_addrlen < sizeof(sockaddr_in))
                continue;
            sockaddr_in v4addr;
            // Copied into a local of the right type rather than read through a cast pointer. The
            // port is set to 0, as these entries name hosts.
            std::memcpy(&v4addr, info->ai_addr, sizeof(v4addr));
            ASSERTMSG(v4addr.sin_family == AF_INET, "v4addr->sin_family == AF_INET");
            NetAddress addr;
            AddressSetIPv4(ntohl(v4addr.sin_addr.s_addr), 0, &addr);
            found.Add(addr);
        }
        for (addrinfo* info = v6; info; info = info->ai_next) {
            if (!info->ai_addr || info->ai_addrlen < sizeof(sockaddr_in6))
                continue;
            sockaddr_in6 v6addr;
            std::memcpy(&v6addr, info->ai_addr, sizeof(v6addr));
            NetAddress addr;
            AddressCopyV6(&addr, &v6addr);
            found.Add(addr);
        }
        std::sort(found.begin(), found.end(), LocalOrder);
    }
    if (v4)
        freeaddrinfo(v4);
    if (v6)
        freeaddrinfo(v6);

    addrs->SetCapacity(found.Count(), 0);
    for (const NetAddress& addr : found)
        addrs->Add(addr);
}

uint32_t AddressGetLocalAddresses(uint32_t count, NetAddress* destAddresses) {
    ASSERT(count);
    ASSERT(destAddresses);
    TNetAddressArray list;
    AddressGetLocalList(&list);
    // Takes the first entries in sorted order and drops what does not fit; the result is the
    // number of entries written.
    const uint32_t copied = std::min(count, list.Count());
    for (uint32_t i = 0; i < copied; ++i)
        destAddresses[i] = list[i];
    return copied;
}

uint32_t AddressGetLocalHost(uint16_t port, TNetAddressArray* addrs) {
    NetAddress v4;
    AddressSetIPv4(INADDR_LOOPBACK, port, &v4);
    addrs->SetCapacity(addrs->Capacity() > 2 ? addrs->Capacity() : 2, 0);
    addrs->Add(v4);
    NetAddress v6;
    AddressClear(&v6);
    v6.family = ADDRESS_FAMILY_IPV6;
    v6.port = htons(port);
    v6.ipv6[15] = 1;
    return addrs->Add(v6);
}
