// Base64 text from outside (mail bodies, web replies, settings): both widths
// and both forms decode within their bounds, and what a decode gives encodes
// and decodes back to itself.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Base64/Base64.h"

#include <cstring>

void FuzzOne(const uint8_t* data, size_t size) {
    const uint32_t n = static_cast<uint32_t>(size);
    const char* text = reinterpret_cast<const char*>(data);
    const uint32_t room = Base64DecodeSize(n);
    FuzzBytes bytes(room + 1, 0xEE);
    const uint32_t written = Base64Decode(text, n, bytes.data(), room);
    FUZZ_CHECK(written <= room && bytes[room] == 0xEE);

    TFArray<uint8_t> array;
    Base64Decode(text, static_cast<int32_t>(n), &array);
    FUZZ_CHECK(array.Count() == written && (!written || memcmp(array.Ptr(), bytes.data(), written) == 0));

    // The same characters as 16-bit text decode the same.
    std::u16string wide(text, text + n);
    for (char16_t& c : wide)
        c = static_cast<uint8_t>(c);
    TFArray<uint8_t> wideArray;
    Base64Decode(wide.data(), static_cast<int32_t>(n), &wideArray);
    FUZZ_CHECK(wideArray.Count() == written && (!written || memcmp(wideArray.Ptr(), bytes.data(), written) == 0));

    // Units above 255 are invalid, never folded onto bytes.
    const std::u16string units = FuzzWideText(data, size);
    TFArray<uint8_t> unitArray;
    Base64Decode(units.data(), static_cast<int32_t>(units.size()), &unitArray);
    FUZZ_CHECK(unitArray.Count() <= Base64DecodeSize(static_cast<uint32_t>(units.size())));

    // Round trip of the decoded bytes.
    std::vector<char> encoded(Base64EncodeSize(written));
    const uint32_t chars = Base64Encode(bytes.data(), written, encoded.data(), static_cast<uint32_t>(encoded.size()));
    FUZZ_CHECK(chars == encoded.size() && encoded[chars - 1] == 0);
    FuzzBytes again(Base64DecodeSize(chars - 1) + 1);
    const uint32_t back = Base64Decode(encoded.data(), chars - 1, again.data(), Base64DecodeSize(chars - 1));
    FUZZ_CHECK(back == written && memcmp(again.data(), bytes.data(), written) == 0);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const char* samples[] = {"", "f", "fo", "foo", "foobar", "\x01\x02\x03\xff\xfe", "credentials:secret?"};
    int i = 0;
    for (const char* s : samples) {
        const uint32_t n = static_cast<uint32_t>(strlen(s));
        std::vector<char> text(Base64EncodeSize(n));
        Base64Encode(s, n, text.data(), static_cast<uint32_t>(text.size()));
        seeds->push_back({"encoded-" + std::to_string(i++), FuzzText(text.data())});
    }
    seeds->push_back({"dash-for-slash", FuzzText("ab-/cd==")});
    seeds->push_back({"bad-third", FuzzText("QU*=QUJD")});
}
