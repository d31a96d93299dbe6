// UTF-8 and UTF-16 conversion of outside text (files, the network, the
// command line): decoding stays within both limits and terminates, the
// byte counts agree with the encoder, and 16-bit text survives a round trip.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Basics/Str.h"

#include <cstring>

namespace {

// The input's first byte picks the destination size; the rest is the text.
void Decode(const uint8_t* data, size_t size, uint32_t dstChars) {
    const char* src = reinterpret_cast<const char*>(data);
    const uint32_t srcBytes = static_cast<uint32_t>(size);
    // One unit more than the decoder is told about, as a guard against writing past the end.
    std::vector<wchar> dst(dstChars + 1, 0xBEEF);
    const uint32_t units = StrUtf8ToUtf16(dst.data(), src, dstChars, srcBytes);
    FUZZ_CHECK(dst[dstChars] == 0xBEEF);
    if (dstChars) {
        // The returned count leaves out the terminator, which must still fit, so it stays below
        // dstChars. With no room at all the result is 0 and the guard is the only element.
        FUZZ_CHECK(units < dstChars && dst[units] == 0);
    } else {
        FUZZ_CHECK(units == 0);
    }

    std::vector<char> copy(dstChars + 1, 'Z');
    StrCopyUtf8(copy.data(), src, dstChars, srcBytes);
    FUZZ_CHECK(copy[dstChars] == 'Z');
    if (dstChars) {
        const size_t n = strnlen(copy.data(), dstChars);
        // The copy may be cut short, but what is there must be an unchanged prefix of the source.
        FUZZ_CHECK(n < dstChars && n <= size && memcmp(copy.data(), src, n) == 0);
    }
}

void RoundTrip(const uint8_t* data, size_t size) {
    const std::u16string text = FuzzWideText(data, size);
    // The count includes the terminator: for U+00E9 it is 3, written is 2, utf8[2] is zero and
    // utf8[3] is the guard.
    const uint32_t bytes = StrUtf8Bytes(text.c_str());
    std::vector<char> utf8(bytes + 1, 'Z');
    const uint32_t written = StrUtf16ToUtf8(utf8.data(), text.c_str(), bytes);
    FUZZ_CHECK(written == bytes - 1 && utf8[written] == 0 && utf8[bytes] == 'Z');

    // One byte short stops before the last character, never inside it.
    if (bytes > 1) {
        // Capacity bytes - 1 plus a guard. For U+00E9 that is 2, which leaves one byte before the
        // terminator, too few for the character, so cut is 0.
        std::vector<char> shorter(bytes - 1 + 1, 'Z');
        const uint32_t cut = StrUtf16ToUtf8(shorter.data(), text.c_str(), bytes - 1);
        FUZZ_CHECK(cut < written && shorter[cut] == 0 && shorter[bytes - 1] == 'Z');
        FUZZ_CHECK(memcmp(shorter.data(), utf8.data(), cut) == 0);
    }

    std::vector<wchar> back(text.size() + 2, 0xBEEF);
    // No source length is passed, so the terminator in utf8 ends the text.
    const uint32_t units = StrUtf8ToUtf16(back.data(), utf8.data(), static_cast<uint32_t>(text.size() + 1));
    FUZZ_CHECK(units == text.size() && back[units] == 0);
    FUZZ_CHECK(std::u16string(back.data(), units) == text);

    // Exactly the counted size with no spare, so the comparison covers the terminator too.
    std::vector<char> copied(bytes, 'Z');
    StrCopyUtf8(copied.data(), utf8.data(), bytes);
    FUZZ_CHECK(memcmp(copied.data(), utf8.data(), bytes) == 0);
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    // 0 to 63, so a destination without any room is also tried.
    const uint32_t dstChars = data[0] % 64;
    Decode(data + 1, size - 1, dstChars);
    // Text of n bytes gets n + 2 units here. Valid UTF-8 yields at most one UTF-16 unit per byte,
    // so it is decoded without a cut.
    Decode(data + 1, size - 1, static_cast<uint32_t>(size + 1));
    RoundTrip(data + 1, size - 1);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const std::u16string texts[] = {u"plain ascii", u"caf\u00e9 \u20ac", u"\u4e2d\u6587 \uac00\ud7a3",
                                    u"\xd83d\xde00 surrogates", u"\u0800\u07ff\u007f"};
    int i = 0;
    for (const std::u16string& text : texts) {
        std::vector<char> utf8(StrUtf8Bytes(text.c_str()));
        StrUtf16ToUtf8(utf8.data(), text.c_str(), static_cast<uint32_t>(utf8.size()));
        FuzzBytes seed = {40};
        // Leaves out the terminator that StrUtf8Bytes counted.
        FuzzAppend(&seed, utf8.data(), utf8.size() - 1);
        seeds->push_back({"utf8-" + std::to_string(i), seed});
        FuzzBytes wide = {7};
        const FuzzBytes units = FuzzWideBytes(text, false);
        wide.insert(wide.end(), units.begin(), units.end());
        // The number advances only here, so both forms of a text share it.
        seeds->push_back({"utf16-" + std::to_string(i++), wide});
    }
    // A complete four-byte character needs two UTF-16 units; 0xC3 before 0x28 lacks its
    // continuation byte, and 0xC0 is never valid.
    seeds->push_back({"four-byte-and-broken", {20, 0xF0, 0x9F, 0x98, 0x80, 0xC3, 0x28, 0xE2, 0x82, 0x80, 0xC0}});
}
