/*
 * Checks the Base64 encoder and decoder against known texts, round trips, malformed input, wide
 * characters, array targets and buffers that are too small. Encode8, Decode8 and Decode16 size
 * their buffers with the library's own size functions, so a call through them tests those sizes as
 * well. Malformed texts are run through both character widths with the exact expected bytes, so a
 * change in how the decoder treats bad input shows up here.
 */
#include "Services/Base64/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The buffer starts as 'X', so the check for a final 0 passes only if the encoder wrote it. The
// returned count includes that terminator; empty input gives 1, which keeps written - 1 in range.
std::string Encode8(const std::string& bytes) {
    std::vector<char> text(Base64EncodeSize(static_cast<uint32_t>(bytes.size())), 'X');
    const uint32_t written =
        Base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size()), text.data(), static_cast<uint32_t>(text.size()));
    EXPECT_EQ(written, text.size());
    EXPECT_EQ(text[written - 1], 0);
    return std::string(text.data());
}

// The vector is one byte longer than the size told to the decoder, and that last 0xEE must
// survive.
std::string Decode8(const std::string& text) {
    std::vector<uint8_t> bytes(Base64DecodeSize(static_cast<uint32_t>(text.size())) + 1, 0xEE);
    const uint32_t written = Base64Decode(text.data(), static_cast<uint32_t>(text.size()), bytes.data(),
                                          Base64DecodeSize(static_cast<uint32_t>(text.size())));
    EXPECT_EQ(bytes[Base64DecodeSize(static_cast<uint32_t>(text.size()))], 0xEE) << "wrote past the size";
    return std::string(bytes.begin(), bytes.begin() + written);
}

// Here the spare byte is offered to the decoder too, so this covers a destination larger than
// needed.
std::string Decode16(const std::u16string& text) {
    std::vector<uint8_t> bytes(Base64DecodeSize(static_cast<uint32_t>(text.size())) + 1);
    const uint32_t written = Base64Decode(text.data(), static_cast<uint32_t>(text.size()), bytes.data(),
                                          static_cast<uint32_t>(bytes.size()));
    return std::string(bytes.begin(), bytes.begin() + written);
}

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

struct Vector {
    const char* bytes;
    const char* text;
};

// RFC 4648, section 10.
constexpr Vector RFC_VECTORS[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(Base64Test, EncodesTheRfcVectorsInBothWidths) {
    for (const Vector& v : RFC_VECTORS) {
        SCOPED_TRACE(v.bytes);
        EXPECT_EQ(Encode8(v.bytes), v.text);

        const uint32_t n = static_cast<uint32_t>(std::strlen(v.bytes));
        std::vector<wchar> wide(Base64EncodeSize(n));
        const uint32_t written = Base64Encode(v.bytes, n, wide.data(), static_cast<uint32_t>(wide.size()));
        EXPECT_EQ(written, std::strlen(v.text) + 1);
        EXPECT_EQ(std::u16string(wide.data()), Widen(v.text));

        EXPECT_EQ(Decode8(v.text), v.bytes);
        EXPECT_EQ(Decode16(Widen(v.text)), v.bytes);
    }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(255 - i);
    // 256, 255 and 254 bytes leave 1, 0 and 2 bytes after the last full group of three, so both
    // paddings and the unpadded end are met. For 254 the length is 256 / 3 * 4 = 340.
    for (size_t length : {size_t{256}, size_t{255}, size_t{254}}) {
        const std::string part = bytes.substr(0, length);
        const std::string text = Encode8(part);
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(Decode8(text), part);
    }
    // The last two alphabet characters.
    EXPECT_EQ(Encode8("\xFB\xFF"), "+/8=");
}

TEST(Base64Test, DecodingQuirks) {
    struct Case {
        const char* text;
        // A std::string with a given length, because some expected results hold zero bytes that
        // would end a C string.
        std::string bytes;
    };
    // The results fit an invalid character counting as six one bits: '*' before 'A' gives 0xFC,
    // 'A' before '*' gives 0x03.
    const Case cases[] = {
        {"Zm8=", "fo"},                             // one '=' gives two bytes
        {"Zm9vYm", "foo"},                          // a tail under four characters is ignored
        {"Zm9", ""},                                // so is a lone tail
        {"Zm*v", "f"},                              // invalid third character ends after one byte
        {"Zm9vZm_vYmFy", "foof"},                   // '_' in the third place ends the decoding
        {"Zm9_Zm9v", "fo"},                         // '_' in the fourth place too
        {"-w==", "\xFF"},                           // '-' reads like '/'
        {"/w==", "\xFF"},                           //
        {"*AAAZm9v", std::string("\xFC\0\0foo", 6)},  // the first two places are not checked
        {"A*==Zm9v", std::string("\x03", 1)},       // an invalid second character still yields a byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Decode8(c.text), c.bytes);
        EXPECT_EQ(Decode16(Widen(c.text)), c.bytes);
    }
}

TEST(Base64Test, WideCharactersBeyondEightBitsAreInvalidNotFatal) {
    EXPECT_EQ(Decode16(u"Zm\u0100v"), "f");
    // The low byte of this character is 0x5A, 'Z', and that of the next test's is 0x41, 'A'. A
    // decoder that cut characters to eight bits would accept both and return other bytes.
    EXPECT_EQ(Decode16(u"Zm9\u015A"), "fo");
    // In the first place it yields a byte like any other invalid character.
    EXPECT_EQ(Decode16(u"\u0141AAA"), std::string("\xFC\0\0", 3));
}

TEST(Base64Test, ArrayFormsReplaceTheContents) {
    TFArray<wchar> text;
    // The old element must vanish; if the encoder appended, the count below would be 10.
    text.Add(u'?');
    Base64Encode("foob", 4, &text);
    ASSERT_EQ(text.Count(), 9u);  // eight characters and the stored terminator
    EXPECT_EQ(std::u16string(text.Ptr()), u"Zm9vYg==");

    TFArray<uint8_t> bytes;
    bytes.Add(0x55);
    // A count of -1 reads up to the terminator. The explicit 4 in the next call takes one group,
    // so the array must also shrink from six bytes to three.
    Base64Decode("Zm9vYmFy", -1, &bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "foobar");
    Base64Decode("Zm9vYmFy", 4, &bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "foo");
    Base64Decode(text.Ptr(), -1, &bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "foob");
    Base64Decode("Zm", -1, &bytes);
    EXPECT_EQ(bytes.Count(), 0u);
}

TEST(Base64DeathTest, DestinationsTooSmallAreFatal) {
    char text[8];
    uint8_t bytes[2];
    // Eight characters would hold the text of "foobar" but not its terminator, so this is one
    // short. The parentheses are escaped because the expected message is a regular expression.
    EXPECT_DEATH(Base64Encode("foobar", 6, text, 8), "dstChars >= Base64EncodeSize\\(srcChars\\)");
    EXPECT_DEATH(Base64Decode("Zm9vYmFy", 8, bytes, 2), "dstChars >= Base64DecodeSize\\(srcChars\\)");
}

}  // namespace
