/*
 * Checks the flat address functions against fixed expected values, one group of functions to a
 * test. Small helpers build addresses from host-order numbers or IPv6 text, and the results are
 * mostly turned back into text or compared byte by byte over the whole 28-byte struct. That
 * comparison works because every builder clears the address first, so unused fields are zero.
 * Tests that provoke a logged error create a log catcher before the call and then ask it for the
 * message. The last test runs against the real addresses of the machine, so it checks order and
 * kind rather than exact values.
 */
#include "Core/Platform/Common/Address.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Log.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

using TestSupport::CLogLines;

// Takes the address in host order, normally from Dotted, and the port in host order too;
// AddressSetIPv4 does the swapping and zeroes the rest.
NetAddress V4(uint32_t host, uint16_t port) {
    NetAddress addr;
    AddressSetIPv4(host, port, &addr);
    return addr;
}

// The first number becomes the top byte, so Dotted(10, 0, 0, 1) is 0x0A000001. Each part is
// widened to unsigned before the shift because 192 << 24 does not fit in an int.
uint32_t Dotted(int a, int b, int c, int d) {
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

// Fills the fields by hand instead of calling AddressParse, so a parser error cannot hide in the
// expected values. inet_pton takes no "%scope" suffix, which is why the scope is a separate
// argument. Bad text records a failure but the address is still returned.
NetAddress V6(const char* text, uint16_t port, uint32_t scope = 0) {
    NetAddress addr;
    AddressClear(&addr);
    addr.family = ADDRESS_FAMILY_IPV6;
    EXPECT_EQ(1, inet_pton(AF_INET6, text, addr.ipv6)) << text;
    addr.port = htons(port);
    addr.scopeId = scope;
    return addr;
}

// Format 1 is the default so that a wrong port shows up in the comparison as well as a wrong host.
std::string Text(const NetAddress& addr, uint32_t format = ADDRESS_FORMAT_WITH_PORT) {
    char text[80];
    AddressToString8(&addr, sizeof(text), text, format);
    return text;
}

// The fields add up to exactly 28 bytes with no padding, so memcmp sees only defined data.
bool IsAllZero(const NetAddress& addr) {
    static const NetAddress zero{};
    return std::memcmp(&addr, &zero, sizeof(addr)) == 0;
}

}  // namespace

TEST(AddressLayout, Ipv4AndIpv6FormsLieAsTheOsAddresses) {
    const NetAddress v4 = V4(Dotted(192, 0, 2, 1), 0x1234);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&v4);
    // The family is in host order, so on a little-endian machine 2 is stored as the bytes 2, 0.
    // The port and the address are in network order and read left to right.
    const uint8_t expected[8] = {2, 0, 0x12, 0x34, 192, 0, 2, 1};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof(expected)));
    // Bytes 8 to 27 are the IPv6 address and the scope, which have to be zero in the IPv4 form for
    // whole-struct comparison and hashing.
    for (size_t i = 8; i < sizeof(v4); ++i)
        EXPECT_EQ(0, bytes[i]) << i;

    const NetAddress v6 = V6("2001:db8::7", 80, 5);
    const uint8_t* b6 = reinterpret_cast<const uint8_t*>(&v6);
    EXPECT_EQ(23, b6[0]);
    EXPECT_EQ(0, b6[1]);
    // The IPv6 bytes start at offset 8, so the first (0x20) is at 8 and the sixteenth (0x07) at
    // 23.
    EXPECT_EQ(0x20, b6[8]);
    EXPECT_EQ(0x07, b6[23]);
    EXPECT_EQ(5u, v6.scopeId);
}

TEST(AddressSockAddr, ConvertsTheIpv6FamilyBothWays) {
    // sockaddr_storage is large enough and suitably aligned for both OS forms, so one buffer
    // serves the whole test.
    sockaddr_storage storage;
    const NetAddress v6 = V6("::1", 443, 2);
    ASSERT_EQ(sizeof(sockaddr_in6), AddressToSockAddr(&v6, reinterpret_cast<sockaddr*>(&storage)));
    const sockaddr_in6* os6 = reinterpret_cast<const sockaddr_in6*>(&storage);
    EXPECT_EQ(AF_INET6, os6->sin6_family);
    EXPECT_EQ(htons(443), os6->sin6_port);
    EXPECT_EQ(2u, os6->sin6_scope_id);
    NetAddress back;
    ASSERT_EQ(1, AddressFromSockAddr(&back, reinterpret_cast<sockaddr*>(&storage), sizeof(sockaddr_in6)));
    // Equality of all 28 bytes shows that AF_INET6 was turned back into 23 and that port, scope
    // and zero flow info survived the round trip.
    EXPECT_EQ(0, std::memcmp(&back, &v6, sizeof(back)));

    const NetAddress v4 = V4(Dotted(127, 0, 0, 1), 80);
    ASSERT_EQ(sizeof(sockaddr_in), AddressToSockAddr(&v4, reinterpret_cast<sockaddr*>(&storage)));
    EXPECT_EQ(AF_INET, reinterpret_cast<sockaddr_in*>(&storage)->sin_family);
    ASSERT_EQ(1, AddressFromSockAddr(&back, reinterpret_cast<sockaddr*>(&storage), sizeof(sockaddr_in)));
    // back still held the IPv6 address before this conversion, so equality also proves that the
    // IPv4 path clears the bytes it does not use.
    EXPECT_EQ(0, std::memcmp(&back, &v4, sizeof(back)));

    NetAddress empty;
    AddressClear(&empty);
    EXPECT_EQ(0u, AddressToSockAddr(&empty, reinterpret_cast<sockaddr*>(&storage)));
    // A truncated OS address is refused.
    EXPECT_EQ(0, AddressFromSockAddr(&back, reinterpret_cast<sockaddr*>(&storage), 8));
    EXPECT_TRUE(IsAllZero(back));
}

TEST(AddressParse, TableOfTexts) {
    struct Case {
        const char16_t* text;
        int ok;
        const char* expected;  // format 1 text of the result
    };
    const Case cases[] = {
        {u"[::1]:8080", 1, "[::1]:8080"},
        {u"[::1]", 1, "[::1]:99"},
        {u"[::1]:0x50", 1, "[::1]:80"},
        {u"[::1]:65535", 1, "[::1]:65535"},
        {u"[::1]:65536", 0, nullptr},
        {u"[fe80::1%3]:80", 1, "[fe80::1%3]:80"},
        {u"[::ffff:10.0.0.1]:5", 1, "[::ffff:10.0.0.1]:5"},
        {u"[::1", 0, nullptr},
        {u"[zz::q]", 0, nullptr},
        {u"[fe80::1%]", 0, nullptr},
        {u"[fe80::1%x]", 0, nullptr},
        {u"[]", 0, nullptr},
        {u"10.0.0.1", 1, "10.0.0.1:99"},
        {u"10.0.0.1:70000", 0, nullptr},
        {u"10.0.0.1:65536", 0, nullptr},
        {u"10.0.0.1:65535", 1, "10.0.0.1:65535"},
        {u"10.0.0.1:-1", 0, nullptr},
        {u"0x0A.1", 1, "10.1.0.0:99"},
        {u"010.0.0.1", 1, "8.0.0.1:99"},
        {u"10.1", 1, "10.1.0.0:99"},
        {u"1.2.3", 1, "1.2.3.0:99"},
        {u"  \t1.2.3.4", 1, "1.2.3.4:99"},
        {u"1.2.3.4 anything", 1, "1.2.3.4:99"},
        {u"1.2.3.4:0x50", 1, "1.2.3.4:80"},
        {u"0.0.0.0", 0, nullptr},
        {u"0.0.0.0:80", 0, nullptr},
        {u"1.2.3.4.5", 0, nullptr},
        {u"256.1.1.1", 0, nullptr},
        {u"1.2.3.4x", 0, nullptr},
        {u"1x2", 0, nullptr},
        {u"10.0.0.255", 1, "10.0.0.255:99"},
        {u"1..2", 0, nullptr},
        {u"1.2.3.4.", 0, nullptr},
        {u"08.1.1.1", 0, nullptr},
        {u"0x.1", 0, nullptr},
        {u"-1.2.3.4", 0, nullptr},
        {u"::1", 0, nullptr},
        {u"example.com", 0, nullptr},
        {u"", 0, nullptr},
    };
    for (const Case& c : cases) {
        NetAddress addr;
        // The junk fill makes a failed parse that leaves the output untouched visible, since the
        // result must then be all zero.
        std::memset(&addr, 0xAB, sizeof(addr));
        const int ok = AddressParse(&addr, c.text, 99);
        char narrow[64];
        // An 8-bit copy of the text, used only to name the row in failure messages.
        StrCopyToAscii(narrow, c.text, sizeof(narrow));
        EXPECT_EQ(c.ok, ok) << narrow;
        if (c.ok) {
            // Rows that must fail have a null expected text, so it may be read only in this
            // branch.
            EXPECT_EQ(c.expected, Text(addr)) << narrow;
        } else {
            EXPECT_TRUE(IsAllZero(addr)) << narrow;
        }
    }
}

TEST(AddressParse, EightBitFormsAndTheCursor) {
    NetAddress addr;
    // The port in the text wins over the default of 0.
    ASSERT_EQ(1, AddressParse8(&addr, "[::1]:8080", 0));
    EXPECT_EQ(8080, AddressGetPort(&addr));
    EXPECT_TRUE(AddressIsIPv6(&addr));
    // Bytes of 0x80 and above are dropped before parsing.
    ASSERT_EQ(1, AddressParse8(&addr, "1.2.\xC3\xA9" "3.4", 7));
    EXPECT_EQ("1.2.3.4:7", Text(addr));
    // A long text with its address first still parses.
    std::string longText = "192.0.2.9 ";
    // The text is now 610 characters long; the address ends at the blank, so the tail must not
    // make the parse fail.
    longText.append(600, 'x');
    ASSERT_EQ(1, AddressParse8(&addr, longText.c_str(), 1));
    EXPECT_EQ("192.0.2.9:1", Text(addr));

    const wchar* cursor = u" 10.1:80";
    // The leading blank is skipped and the cursor stops on the colon, where a caller can go on to
    // read the port.
    EXPECT_EQ(Dotted(10, 1, 0, 0), AddressParseIPv4Text(cursor));
    EXPECT_EQ(u':', *cursor);
    const wchar* bad = u"1.2.x";
    EXPECT_EQ(0u, AddressParseIPv4Text(bad));
    // On failure the cursor stays at the start of the text, although "1.2." had already been read.
    EXPECT_EQ(0, StrCmp(bad, u"1.2.x"));

    EXPECT_EQ(1, AddressIsSpace(u' '));
    EXPECT_EQ(1, AddressIsSpace(9));
    // 13 is the last control character that counts as a space; 8 and 14 below are the neighbours
    // just outside the range.
    EXPECT_EQ(1, AddressIsSpace(13));
    EXPECT_EQ(0, AddressIsSpace(8));
    EXPECT_EQ(0, AddressIsSpace(14));
}

TEST(AddressToString, FormatsAndLimits) {
    const NetAddress v4 = V4(Dotted(192, 0, 2, 1), 0);
    // IPv4 prints a port of 0 in format 1, while the IPv6 form below leaves out the port when it
    // is 0.
    EXPECT_EQ("192.0.2.1:0", Text(v4, 1));
    EXPECT_EQ("192.0.2.1", Text(v4, 0));
    const NetAddress v6 = V6("2001:db8::1", 0);
    EXPECT_EQ("[2001:db8::1]", Text(v6, 1));
    EXPECT_EQ("[2001:db8::1]", Text(v6, 0));
    const NetAddress v6Port = V6("2001:db8::1", 443);
    EXPECT_EQ("[2001:db8::1]:443", Text(v6Port, 1));
    EXPECT_EQ("[2001:db8::1]", Text(v6Port, 0));
    EXPECT_EQ("[fe80::1%3]", Text(V6("fe80::1", 0, 3), 1));

    NetAddress empty;
    AddressClear(&empty);
    EXPECT_EQ("0.0.0.0", Text(empty, 1));
    NetAddress junk = empty;
    // A family of 0 is not enough to print as the empty address: with a port set beside it, the
    // text is the invalid form.
    junk.port = 5;
    EXPECT_EQ("InvalidAddr v?", Text(junk));
    NetAddress other = V4(1, 1);
    other.family = 7;
    EXPECT_EQ("InvalidAddr v?", Text(other));

    // Cut to the buffer; the port only when more than one character is left.
    wchar buffer[16];
    // The size counts the terminator, so 5 leaves room for four characters, and the return value
    // excludes it.
    EXPECT_EQ(4u, AddressToString(&v4, 5, buffer, 1));
    EXPECT_EQ(0, StrCmp(buffer, u"192."));
    // The nine characters of the address leave one place, needed for the terminator, so no port is
    // begun. With a size of 11 there is room for the colon but not for the digit after it.
    EXPECT_EQ(9u, AddressToString(&v4, 10, buffer, 1));
    EXPECT_EQ(0, StrCmp(buffer, u"192.0.2.1"));
    EXPECT_EQ(10u, AddressToString(&v4, 11, buffer, 1));
    EXPECT_EQ(0, StrCmp(buffer, u"192.0.2.1:"));
    char narrow[8];
    EXPECT_EQ(7u, AddressToString8(&v6Port, sizeof(narrow), narrow, 1));
    EXPECT_STREQ("[2001:d", narrow);
    EXPECT_EQ(0u, AddressToString(&v4, 0, buffer, 1));
}

TEST(AddressCompare, PortsMappedFormsAndOrder) {
    const NetAddress a80 = V4(Dotted(10, 0, 0, 1), 80);
    const NetAddress a81 = V4(Dotted(10, 0, 0, 1), 81);
    const NetAddress a0 = V4(Dotted(10, 0, 0, 1), 0);
    EXPECT_EQ(0, AddressCompare(&a80, &a81));
    EXPECT_EQ(1, AddressEqual(&a80, &a81));
    EXPECT_EQ(0, AddressMatch(&a80, &a81));
    EXPECT_EQ(1, AddressNotMatch(&a80, &a81));
    // A port of 0 on either side matches any port, so the next check swaps the operands.
    EXPECT_EQ(1, AddressMatch(&a0, &a81));
    EXPECT_EQ(1, AddressMatch(&a81, &a0));

    const NetAddress mapped = V6("::ffff:10.0.0.1", 80);
    EXPECT_EQ(1, AddressIsV4Mapped(&mapped));
    EXPECT_EQ(0, AddressCompare(&mapped, &a80));
    EXPECT_EQ(1, AddressMatch(&mapped, &a80));
    // AddressEqualHost does not normalise, so families 23 and 2 differ even though AddressCompare
    // calls these two equal.
    EXPECT_EQ(0, AddressEqualHost(&mapped, &a80));
    EXPECT_EQ(1, AddressEqualHost(&a80, &a81));

    // Host order for IPv4 (not the byte order of the field), then families.
    const NetAddress low = V4(Dotted(1, 0, 0, 255), 0);
    const NetAddress high = V4(Dotted(2, 0, 0, 0), 0);
    EXPECT_EQ(-1, AddressCompare(&low, &high));
    EXPECT_EQ(1, AddressLess(&low, &high));
    EXPECT_EQ(1, AddressGreater(&high, &low));
    const NetAddress v6 = V6("::2", 0);
    EXPECT_EQ(-1, AddressCompare(&high, &v6));
    const NetAddress v6b = V6("::3", 0);
    EXPECT_EQ(-1, AddressCompare(&v6, &v6b));
    EXPECT_EQ(1, AddressCompare(&v6b, &v6));

    NetAddress e1;
    NetAddress e2;
    AddressClear(&e1);
    AddressClear(&e2);
    EXPECT_EQ(1, AddressMatch(&e1, &e2));
    EXPECT_EQ(1, AddressNotMatch(&a80, &e1));
    // Two empty addresses match, yet AddressEqualHost answers 0 for them because they have no IPv4
    // or IPv6 host to compare.
    EXPECT_EQ(0, AddressEqualHost(&e1, &e2));
}

TEST(AddressGetType, ClassesAndPreferences) {
    struct Case {
        uint32_t host;
        uint32_t type;
    };
    const Case v4Cases[] = {
        {Dotted(127, 0, 1, 1), ADDRESS_TYPE_GLOBAL},      {Dotted(127, 0, 0, 255), ADDRESS_TYPE_LOOPBACK},
        {Dotted(10, 255, 0, 1), ADDRESS_TYPE_PRIVATE_A},  {Dotted(11, 0, 0, 1), ADDRESS_TYPE_GLOBAL},
        {Dotted(172, 16, 0, 0), ADDRESS_TYPE_PRIVATE_B},  {Dotted(172, 31, 255, 255), ADDRESS_TYPE_PRIVATE_B},
        {Dotted(172, 32, 0, 0), ADDRESS_TYPE_GLOBAL},     {Dotted(192, 168, 9, 9), ADDRESS_TYPE_PRIVATE_C},
        {Dotted(169, 254, 1, 1), ADDRESS_TYPE_LINK_LOCAL}, {Dotted(8, 8, 8, 8), ADDRESS_TYPE_GLOBAL},
    };
    for (const Case& c : v4Cases) {
        const NetAddress addr = V4(c.host, 0);
        EXPECT_EQ(c.type, AddressGetType(&addr)) << Text(addr);
        EXPECT_EQ(c.type, AddressGetPreference(&addr)) << Text(addr);
    }
    struct Case6 {
        const char* text;
        uint32_t type;
        uint32_t preference;
    };
    // Unique-local addresses have type C but preference A, the one difference between the two
    // functions. fe7f::1 lies just below the link-local range, and ::101 ends in a byte of 1
    // without being loopback.
    const Case6 v6Cases[] = {
        {"fd00::1", ADDRESS_TYPE_PRIVATE_C, ADDRESS_TYPE_PRIVATE_A},
        {"fc12::1", ADDRESS_TYPE_PRIVATE_C, ADDRESS_TYPE_PRIVATE_A},
        {"fe80::1", ADDRESS_TYPE_LINK_LOCAL, ADDRESS_TYPE_LINK_LOCAL},
        {"fe7f::1", ADDRESS_TYPE_GLOBAL, ADDRESS_TYPE_GLOBAL},
        {"::1", ADDRESS_TYPE_LOOPBACK, ADDRESS_TYPE_LOOPBACK},
        {"::2", ADDRESS_TYPE_GLOBAL, ADDRESS_TYPE_GLOBAL},
        {"::101", ADDRESS_TYPE_GLOBAL, ADDRESS_TYPE_GLOBAL},
        {"2001:db8::1", ADDRESS_TYPE_GLOBAL, ADDRESS_TYPE_GLOBAL},
    };
    for (const Case6& c : v6Cases) {
        const NetAddress addr = V6(c.text, 0);
        EXPECT_EQ(c.type, AddressGetType(&addr)) << c.text;
        EXPECT_EQ(c.preference, AddressGetPreference(&addr)) << c.text;
    }
    CLogLines log;
    NetAddress other = V4(1, 1);
    other.family = 9;
    // 0 is also ADDRESS_TYPE_GLOBAL, so only the log line tells an unrecognised family from a
    // global address.
    EXPECT_EQ(0u, AddressGetType(&other));
    EXPECT_TRUE(log.Has(u"Unrecognized NetAddress in AddressGetType", LOG_ERROR));
    EXPECT_EQ(0u, AddressGetPreference(&other));
    const NetAddress v4 = V4(1, 1);
    // The call breaks the IPv6-only precondition and must stop the process. gtest runs it in a
    // child process, and the pattern escapes the parentheses because it is a regular expression.
    EXPECT_DEATH(AddressClassifyV6(&v4), "IsSockAddrV6\\(addr\\)");
}

TEST(AddressArithmetic, AddSubAndNetwork) {
    const NetAddress a = V4(Dotted(10, 0, 0, 255), 80);
    NetAddress out;
    AddressAdd(&out, &a, 1);
    EXPECT_EQ("10.0.1.0:80", Text(out));
    // Input and output are the same object here, which the function has to allow.
    AddressSub(&out, &out, 2);
    EXPECT_EQ("10.0.0.254:80", Text(out));
    const NetAddress zero = V4(0, 0);
    AddressSub(&out, &zero, 1);
    EXPECT_EQ("255.255.255.255:0", Text(out));

    const NetAddress v6 = V6("2001:db8::ff", 9);
    AddressAdd(&out, &v6, 1);
    EXPECT_EQ("[2001:db8::100]:9", Text(out));
    // The last group goes from ffff to 0 and the group above it stays 1.
    const NetAddress top = V6("2001:db8::1:ffff", 0);
    AddressAdd(&out, &top, 1);
    EXPECT_EQ("[2001:db8::1:0]", Text(out)) << "no carry out of the last group";
}

TEST(AddressArithmetic, NetworkOfEachFamily) {
    CLogLines log;
    NetAddress out;
    const NetAddress v4 = V4(Dotted(192, 0, 2, 77), 80);
    AddressGetNetwork(&out, &v4);
    EXPECT_EQ("192.0.2.0:0", Text(out));
    const NetAddress mapped = V6("::ffff:192.0.2.77", 80);
    // A mapped address is normalised first, so the result is an IPv4 network and not an IPv6
    // prefix.
    AddressGetNetwork(&out, &mapped);
    EXPECT_EQ("192.0.2.0:0", Text(out));
    const NetAddress v6 = V6("2001:db8:1:2:3:4:5:6", 80, 4);
    AddressGetNetwork(&out, &v6);
    const NetAddress prefix = V6("2001:db8:1:2::", 0);
    // prefix has port 0 and scope 0, so this also checks that port 80 and scope 4 were cleared.
    EXPECT_EQ(0, std::memcmp(&out, &prefix, sizeof(out)));
    NetAddress other = v4;
    other.family = 3;
    AddressGetNetwork(&out, &other);
    EXPECT_TRUE(IsAllZero(out));
    EXPECT_TRUE(log.Has(u"Unrecognized IP address version", LOG_ERROR));
    AddressAdd(&out, &other, 1);
    EXPECT_TRUE(IsAllZero(out));
}

TEST(AddressPorts, SetGetAndIpv4Values) {
    CLogLines log;
    NetAddress addr;
    AddressClear(&addr);
    AddressSetPort(4000, &addr);
    EXPECT_TRUE(AddressIsIPv6(&addr));
    EXPECT_EQ(4000, AddressGetPort(&addr));
    EXPECT_EQ("[::]:4000", Text(addr));

    NetAddress other = V4(1, 1);
    other.family = 5;
    // The copy is taken before the call to prove that an unrecognised family leaves all bytes
    // alone, the port included.
    const NetAddress before = other;
    AddressSetPort(9, &other);
    EXPECT_EQ(0, std::memcmp(&before, &other, sizeof(other)));
    EXPECT_TRUE(log.Has(u"Failed to set port number, unrecognized NetAddress contents!", LOG_ERROR));
    EXPECT_EQ(0, AddressGetPort(&other));

    const NetAddress mapped = V6("::ffff:10.0.0.1", 7);
    EXPECT_EQ(Dotted(10, 0, 0, 1), AddressGetIPv4(&mapped));
    NetAddress normal;
    AddressNormalize(&normal, &mapped);
    EXPECT_EQ("10.0.0.1:7", Text(normal));
    const NetAddress plain6 = V6("::1", 0);
    EXPECT_EQ(0u, AddressGetIPv4(&plain6));
    EXPECT_TRUE(log.Has(u"Cannot convert IPv6 address to IPv4!", LOG_ERROR));
    AddressNormalize(&normal, &plain6);
    EXPECT_EQ(0, std::memcmp(&normal, &plain6, sizeof(normal)));

    NetAddress x = V4(1, 1);
    NetAddress y = V6("::1", 2);
    // The operands are of different families, so the whole struct has to be exchanged, not just
    // the address field.
    AddressSwap(&x, &y);
    EXPECT_EQ("[::1]:2", Text(x));
    EXPECT_EQ("0.0.0.1:1", Text(y));
}

TEST(AddressHash, ByteHashAndKey) {
    const NetAddress v4 = V4(Dotted(10, 0, 0, 1), 80);
    EXPECT_EQ(HashBytes(&v4, 28), AddressHash(&v4));
    // The key is the field as stored, in network order, and leaves the port out. Ports 80 and 81
    // on one host therefore share a key, while their full hashes differ.
    EXPECT_EQ(v4.ipv4, AddressHashKey(&v4));
    const NetAddress v4Other = V4(Dotted(10, 0, 0, 1), 81);
    EXPECT_EQ(AddressHashKey(&v4), AddressHashKey(&v4Other));
    EXPECT_NE(AddressHash(&v4), AddressHash(&v4Other));
    const NetAddress v6 = V6("::1", 80);
    EXPECT_EQ(HashBytes(&v6, 28), AddressHashKey(&v6));

    // The rule spelled out: seed, then h += T[h >> 24] ^ T[byte] ^ (h >> 6).
    uint32_t h = 0x325D1EAEu;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&v6);
    // The whole right side uses h from before the addition, and the sum wraps modulo 2^32. Each
    // step depends on the previous one, so the bytes must be taken in order from offset 0.
    for (int i = 0; i < 28; ++i)
        h += HASH_BYTE_TABLE[h >> 24] ^ HASH_BYTE_TABLE[bytes[i]] ^ (h >> 6);
    EXPECT_EQ(h, AddressHash(&v6));
}

TEST(AddressLocal, LoopbackPairAndLocalList) {
    TNetAddressArray list;
    // This entry must be gone afterwards: AddressGetLocalHost replaces the contents of the list
    // instead of adding to them.
    list.Add(V4(5, 5));
    EXPECT_EQ(1u, AddressGetLocalHost(1, &list));
    ASSERT_EQ(2u, list.Count());
    EXPECT_EQ("127.0.0.1:1", Text(list[0]));
    EXPECT_EQ("[::1]:1", Text(list[1]));

    TNetAddressArray local;
    AddressGetLocalList(&local);
    // Fatal on failure, because local[0] is read at the end of the test.
    ASSERT_GE(local.Count(), 1u);
    // Each neighbouring pair must be in order of preference, and within one preference in byte
    // order. A list of one address skips the loop.
    for (uint32_t i = 1; i < local.Count(); ++i) {
        const uint32_t p0 = AddressGetPreference(&local[i - 1]);
        const uint32_t p1 = AddressGetPreference(&local[i]);
        EXPECT_LE(p0, p1);
        if (p0 == p1) {
            EXPECT_LE(std::memcmp(&local[i - 1], &local[i], sizeof(NetAddress)), 0);
        }
    }
    for (const NetAddress& addr : local) {
        EXPECT_TRUE(AddressIsIPv4(&addr) || AddressIsIPv6(&addr));
        EXPECT_EQ(0, AddressGetPort(&addr));
    }
    // Room for one address only, so the count has to limit the copy; it must be the head of the
    // sorted list.
    NetAddress first[1];
    EXPECT_EQ(1u, AddressGetLocalAddresses(1, first));
    EXPECT_EQ(0, std::memcmp(&first[0], &local[0], sizeof(NetAddress)));
}
