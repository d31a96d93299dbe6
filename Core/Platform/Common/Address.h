#pragma once
// NetAddress: the one network address type, an IPv4 or IPv6 socket address
// of 28 bytes, and the flat operations on it: kind tests, ports, the IPv4 and
// IPv4-mapped forms, comparisons, text forms, hashing, address classes and
// the machine's own addresses.
//
// The family is stored in host order as 2 (IPv4) or 23 (IPv6); 0 is the
// empty address, which the socket layer takes as "any". The port and the
// addresses are in network order. The OS's socket addresses use another
// value for IPv6 (AF_INET6), so every system call goes through
// AddressToSockAddr and AddressFromSockAddr.

#include "Core/Basics/Types.h"

#include <cstddef>

struct NetAddress {
    uint16_t family;
    uint16_t port;
    union {
        uint32_t ipv4;      // IPv4 form
        uint32_t flowInfo;  // IPv6 form; 0 in the addresses this system builds
    };
    uint8_t ipv6[16];  // zero in the IPv4 form
    uint32_t scopeId;  // zero in the IPv4 form
};
static_assert(sizeof(NetAddress) == 28, "NetAddress is 28 bytes");
static_assert(offsetof(NetAddress, port) == 2, "port at 2");
static_assert(offsetof(NetAddress, ipv4) == 4, "IPv4 address at 4");
static_assert(offsetof(NetAddress, ipv6) == 8, "IPv6 address at 8");
static_assert(offsetof(NetAddress, scopeId) == 24, "scope id at 24");

constexpr uint16_t ADDRESS_FAMILY_EMPTY = 0;
constexpr uint16_t ADDRESS_FAMILY_IPV4 = 2;
constexpr uint16_t ADDRESS_FAMILY_IPV6 = 23;

enum EAddressType : uint32_t {
    ADDRESS_TYPE_GLOBAL = 0,
    ADDRESS_TYPE_PRIVATE_A = 1,
    ADDRESS_TYPE_PRIVATE_B = 2,
    ADDRESS_TYPE_PRIVATE_C = 3,
    ADDRESS_TYPE_LOOPBACK = 4,
    ADDRESS_TYPE_LINK_LOCAL = 5,
};

// Text formats: 0 the address alone, 1 the address with its port.
constexpr uint32_t ADDRESS_FORMAT_ADDRESS = 0;
constexpr uint32_t ADDRESS_FORMAT_WITH_PORT = 1;
constexpr uint32_t ADDRESS_FORMATS = 2;

// The longest IPv6 text the system's conversion writes, terminator included.
constexpr uint32_t ADDRESS_V6_TEXT_CHARS = 54;

template <typename T, bool BYTEWISE>
class TArrayAlloc;
template <typename T, typename A>
class TFArray;
using TNetAddressArray = TFArray<NetAddress, TArrayAlloc<NetAddress, true>>;

//============================================================================
// Kinds, ports and IPv4 values
//============================================================================

// Zeroes all 28 bytes; returns addr.
NetAddress* AddressClear(NetAddress* addr);
int AddressIsIPv4(const NetAddress* addr);
int IsSockAddrV6(const NetAddress* addr);
int AddressIsIPv6(const NetAddress* addr);
int AddressIsEmpty(const NetAddress* addr);
int AddressIsV4Mapped(const NetAddress* addr);
// Host order; 0 for any family but IPv4 and IPv6.
uint16_t AddressGetPort(const NetAddress* addr);
// An empty address becomes the IPv6 any-address with the port; any other
// unrecognised family is logged and left alone.
void AddressSetPort(uint16_t port, NetAddress* addr);
// A clear IPv4 address from a host-order address and port.
void AddressSetIPv4(uint32_t hostAddr, uint16_t port, NetAddress* out);
// Host order; also the last four bytes of an IPv4-mapped address.
uint32_t AddressGetIPv4(const NetAddress* addr);
// An IPv4-mapped address becomes the IPv4 address with its port; any other
// address is copied. out may be addr.
void AddressNormalize(NetAddress* out, const NetAddress* addr);
uint32_t AddressGetType(const NetAddress* addr);
// AddressGetType, except that IPv6 unique-local addresses rank 1.
uint32_t AddressGetPreference(const NetAddress* addr);
// The address with its host part cleared (IPv4 low 8 bits, IPv6 bytes 8 to
// 15) and port 0.
void AddressGetNetwork(NetAddress* out, const NetAddress* addr);
// IPv4: n added to the host-order value; IPv6: to the last 16-bit group.
void AddressAdd(NetAddress* out, const NetAddress* addr, uint32_t n);
void AddressSub(NetAddress* out, const NetAddress* addr, uint32_t n);
void AddressSwap(NetAddress* a, NetAddress* b);

//============================================================================
// Comparisons (IPv4-mapped operands are normalised first; ports are not
// compared except by AddressMatch)
//============================================================================

int AddressCompare(const NetAddress* a, const NetAddress* b);
int AddressEqual(const NetAddress* a, const NetAddress* b);
// Same host, and the same port unless either port is 0.
int AddressMatch(const NetAddress* a, const NetAddress* b);
int AddressNotMatch(const NetAddress* a, const NetAddress* b);
int AddressLess(const NetAddress* a, const NetAddress* b);
int AddressGreater(const NetAddress* a, const NetAddress* b);
// Same family and host, without normalising; ports ignored.
int AddressEqualHost(const NetAddress* a, const NetAddress* b);

//============================================================================
// Text forms
//============================================================================

// IPv4 "a.b.c.d" (format 1: ":port" added); IPv6 "[addr]" (format 1 with a
// port: "[addr]:port"); the empty address "0.0.0.0". Returns the characters
// written.
uint32_t AddressToString(const NetAddress* addr, uint32_t chars, wchar* str, uint32_t format);
uint32_t AddressToString8(const NetAddress* addr, uint32_t chars, char* str, uint32_t format);
// "[IPv6]" or "[IPv6]:port", or dotted IPv4 with an optional ":port"; the
// default port when none is given. 1 on success; 0 and an empty address
// otherwise.
int AddressParse(NetAddress* addr, const wchar* str, uint16_t defaultPort);
int AddressParse8(NetAddress* addr, const char* str, uint16_t defaultPort);
// Up to four dotted numbers (base 0, each below 256) ending at the end of
// the text, a blank or ":"; missing low bytes are 0. The host-order value,
// 0 on failure; on success the cursor is left at the terminating character.
uint32_t AddressParseIPv4Text(const wchar*& cursor);
// Space and the characters 9 to 13.
int AddressIsSpace(wchar ch);

//============================================================================
// Hashing
//============================================================================

// The byte hash over all 28 bytes.
uint32_t AddressHash(const NetAddress* addr);
// IPv4: the raw address field; otherwise AddressHash.
uint32_t AddressHashKey(const NetAddress* addr);

//============================================================================
// The machine's own addresses
//============================================================================

// Global addresses first, then the private classes, loopback, link-local.
void AddressGetLocalList(TNetAddressArray* addrs);
// Copies up to count local addresses; returns how many.
uint32_t AddressGetLocalAddresses(uint32_t count, NetAddress* destAddresses);
// 127.0.0.1 and ::1 with the port; returns the index of ::1.
uint32_t AddressGetLocalHost(uint16_t port, TNetAddressArray* addrs);

//============================================================================
// IPv6 steps and the OS's socket addresses
//============================================================================

struct addrinfo;
struct sockaddr;
struct sockaddr_in6;

// The preference class of an IPv6 address.
uint32_t AddressClassifyV6(const NetAddress* addr);
// getaddrinfo with a passive, stream, TCP hint of family AF_INET6; the
// result is freed with freeaddrinfo. 0 on success, else the getaddrinfo error.
int AddressLookupV6(const char* name, addrinfo** result);
void AddressCopyV6(NetAddress* out, const sockaddr_in6* v6addr);
int AddressCompareV6Bytes(const NetAddress* a1, const NetAddress* a2);
// The system's text of the whole address: "addr" or "addr%scope" with port
// 0, else "[addr%scope]:port" (the scope only when nonzero). 1 on success.
int AddressV6ToText(const NetAddress* addr, uint32_t chars, wchar* str);
// "addr" or "addr%scope" (decimal scope); 1 and an IPv6 address with port 0
// on success.
int AddressV6FromText(NetAddress* addr, const wchar* str);

// The OS form of an address: IPv4 as sockaddr_in, IPv6 as sockaddr_in6, in
// storage of at least 28 bytes. Returns the size, 0 for any other family.
uint32_t AddressToSockAddr(const NetAddress* addr, sockaddr* out);
// From an OS address of family AF_INET or AF_INET6; 0 and an empty address
// for any other.
int AddressFromSockAddr(NetAddress* out, const sockaddr* in, uint32_t bytes);
