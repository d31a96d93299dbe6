#include "Services/Guid/Guid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char SAMPLE_TEXT[] = "00000001-0002-0003-0405-060708090A0B";

Guid Sample() {
    return Guid{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
}

bool SameBytes(const Guid& a, const Guid& b) {
    return std::memcmp(&a, &b, sizeof(Guid)) == 0;
}

Guid Garbage() {
    Guid guid;
    std::memset(&guid, 0xCD, sizeof(guid));
    return guid;
}

std::u16string Widen(const char* text) {
    return std::u16string(text, text + std::strlen(text));
}

TEST(GuidTest, WritesTheFixedTextFormInBothWidths) {
    char narrow[64];
    EXPECT_EQ(GuidToString(narrow, sizeof(narrow), Sample()), GUID_TEXT_CHARS);
    EXPECT_STREQ(narrow, SAMPLE_TEXT);

    wchar wide[64];
    EXPECT_EQ(GuidToString(wide, 37, Sample()), GUID_TEXT_CHARS);
    EXPECT_EQ(std::u16string(wide), Widen(SAMPLE_TEXT));

    const Guid high{0xDEADBEEF, 0xABCD, 0xEF01, {0xFF, 0xFE, 0x00, 0x10, 0xA0, 0x0A, 0xC3, 0x3C}};
    GuidToString(narrow, sizeof(narrow), high);
    EXPECT_STREQ(narrow, "DEADBEEF-ABCD-EF01-FFFE-0010A00AC33C");
}

TEST(GuidTest, ToStringCutsToTheCapacity) {
    struct Case {
        uint32_t capacity;
        uint32_t length;
    };
    const Case cases[] = {{37, 36}, {36, 35}, {10, 9}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        char buffer[40];
        std::memset(buffer, 'X', sizeof(buffer));
        EXPECT_EQ(GuidToString(buffer, c.capacity, Sample()), c.length);
        EXPECT_EQ(std::string(buffer), std::string(SAMPLE_TEXT, c.length));
        EXPECT_EQ(buffer[c.capacity], 'X');
    }
    char untouched = 'X';
    EXPECT_EQ(GuidToString(&untouched, 0, Sample()), 0u);
    EXPECT_EQ(untouched, 'X');
}

TEST(GuidTest, ReadsTheTextBackIntoTheSameBytes) {
    Guid guid = Garbage();
    ASSERT_TRUE(GuidFromString(SAMPLE_TEXT, &guid));
    EXPECT_TRUE(SameBytes(guid, Sample()));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&guid);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);

    const char* accepted[] = {
        "00000001-0002-0003-0405-060708090a0b",
        "0x00000001-0002-0003-0405-060708090A0B",
        "00000001000200030405060708090A0B",  // 32 digits, no separators
        "-0000-0001-0002-0003-0405-0607-0809-0A0B-",
        "00000001-0002-0003-0405-060708090A0B} and more",
    };
    for (const char* text : accepted) {
        SCOPED_TRACE(text);
        Guid narrow = Garbage();
        EXPECT_TRUE(GuidFromString(text, &narrow));
        EXPECT_TRUE(SameBytes(narrow, Sample()));
        Guid wide = Garbage();
        EXPECT_TRUE(GuidFromString(Widen(text).c_str(), &wide));
        EXPECT_TRUE(SameBytes(wide, Sample()));
    }
}

TEST(GuidTest, BadTextFailsWithTheZeroGuid) {
    const char* rejected[] = {
        "{00000001-0002-0003-0405-060708090A0B}",
        "00000001-0002-0003-0405-060708090A0",  // ends before 32 digits
        "00000001-0002-0003-0405-06070809GA0B",
        "00000001 0002-0003-0405-060708090A0B",
        "",
    };
    const Guid zero{};
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        Guid narrow = Garbage();
        EXPECT_FALSE(GuidFromString(text, &narrow));
        EXPECT_TRUE(SameBytes(narrow, zero));
        Guid wide = Garbage();
        EXPECT_FALSE(GuidFromString(Widen(text).c_str(), &wide));
        EXPECT_TRUE(SameBytes(wide, zero));
    }
    Guid guid = Garbage();
    EXPECT_FALSE(GuidFromString(static_cast<const char*>(nullptr), &guid));
    EXPECT_TRUE(SameBytes(guid, zero));
    guid = Garbage();
    EXPECT_FALSE(GuidFromString(static_cast<const wchar*>(nullptr), &guid));
    EXPECT_TRUE(SameBytes(guid, zero));

    // A non-ASCII 16-bit character is not a digit.
    guid = Garbage();
    EXPECT_FALSE(GuidFromString(u"00000001-0002-0003-0405-0607080\u0660A0B", &guid));
    EXPECT_TRUE(SameBytes(guid, zero));
}

}  // namespace
