/*
 * Converts bytes to Base64 text and back. The public overloads for 8-bit and 16-bit characters
 * forward to the shared templates Encode and Decode, which write into the caller's memory and
 * return the count written. The array forms first size the array for the largest possible result
 * and then cut it to that count. Decoding looks characters up in a table built at compile time
 * from the same alphabet that encoding uses.
 */
#include "Services/Base64/Base64.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"

namespace {

constexpr uint32_t MAX_BYTE = 255;
// Lies outside the valid values 0 to 63, so it cannot be mistaken for a decoded character. The
// padding character '=' has this value too, which is how padding ends the decoding.
constexpr uint8_t BASE64_INVALID = 127;

constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct DecodeTable {
    uint8_t value[256];
};

constexpr DecodeTable MakeDecodeTable() {
    DecodeTable table{};
    for (uint32_t i = 0; i < 256; ++i)
        table.value[i] = BASE64_INVALID;
    for (uint32_t i = 0; i < 64; ++i)
        table.value[static_cast<uint8_t>(BASE64_ALPHABET[i])] = static_cast<uint8_t>(i);
    table.value[static_cast<uint8_t>('-')] = 63;
    return table;
}

constexpr DecodeTable s_decode = MakeDecodeTable();

template <typename C>
uint32_t Encode(const void* srcData, uint32_t srcChars, C* dstData, uint32_t dstChars) {
    ASSERTMSG(srcData, "srcData");
    ASSERTMSG(dstChars >= Base64EncodeSize(srcChars), "dstChars >= Base64EncodeSize(srcChars)");
    ASSERTMSG(dstData, "dstData");
    const uint8_t* src = static_cast<const uint8_t*>(srcData);
    C* dst = dstData;
    // Three bytes become four 6-bit indexes. The bytes 77, 97, 110 give 19, 22, 5, 46, which is
    // the text TWFu.
    for (; srcChars >= 3; srcChars -= 3, src += 3) {
        dst[0] = static_cast<C>(BASE64_ALPHABET[src[0] >> 2]);
        dst[1] = static_cast<C>(BASE64_ALPHABET[((src[0] & 3) << 4) | (src[1] >> 4)]);
        dst[2] = static_cast<C>(BASE64_ALPHABET[((src[1] & 15) << 2) | (src[2] >> 6)]);
        dst[3] = static_cast<C>(BASE64_ALPHABET[src[2] & 63]);
        dst += 4;
    }
    // One byte left over fills two characters and two pads: 77 gives indexes 19 and 16, the text
    // TQ==, and with the terminator a return value of 5.
    if (srcChars == 1) {
        dst[0] = static_cast<C>(BASE64_ALPHABET[src[0] >> 2]);
        dst[1] = static_cast<C>(BASE64_ALPHABET[(src[0] & 3) << 4]);
        dst[2] = static_cast<C>('=');
        dst[3] = static_cast<C>('=');
        dst += 4;
    } else if (srcChars == 2) {
        dst[0] = static_cast<C>(BASE64_ALPHABET[src[0] >> 2]);
        dst[1] = static_cast<C>(BASE64_ALPHABET[((src[0] & 3) << 4) | (src[1] >> 4)]);
        dst[2] = static_cast<C>(BASE64_ALPHABET[(src[1] & 15) << 2]);
        dst[3] = static_cast<C>('=');
        dst += 4;
    }
    *dst++ = 0;
    return static_cast<uint32_t>(dst - dstData);
}

// The 6-bit value of a character, BASE64_INVALID for any other.
inline uint8_t DecodeChar(char ch) {
    // The cast matters where char is signed: a character above 127 would otherwise be a negative
    // index.
    return s_decode.value[static_cast<uint8_t>(ch)];
}
inline uint8_t DecodeChar(wchar ch) {
    // Text from outside may hold any character: one beyond 8 bits is invalid.
    return ch <= MAX_BYTE ? s_decode.value[ch] : BASE64_INVALID;
}

template <typename C>
uint32_t Decode(const C* srcData, uint32_t srcChars, void* dstData, uint32_t dstChars) {
    ASSERTMSG(srcData, "srcData");
    // The room is checked against the upper bound, not the real result: TQ== decodes to one byte
    // but still needs space for three.
    ASSERTMSG(dstChars >= Base64DecodeSize(srcChars), "dstChars >= Base64DecodeSize(srcChars)");
    uint8_t* dst = static_cast<uint8_t*>(dstData);
    uint8_t* const start = dst;
    // TWFu gives 19, 22, 5, 46 and so 77, 97, 110; the casts drop the bits above the eighth. Six
    // characters such as TWFuTQ yield only the first group's three bytes.
    for (; srcChars >= 4; srcChars -= 4, srcData += 4) {
        const uint32_t s0 = DecodeChar(srcData[0]);
        const uint32_t s1 = DecodeChar(srcData[1]);
        const uint32_t s2 = DecodeChar(srcData[2]);
        const uint32_t s3 = DecodeChar(srcData[3]);
        *dst++ = static_cast<uint8_t>((s0 << 2) | ((s1 >> 4) & 3));
        if (s2 == BASE64_INVALID)
            break;
        *dst++ = static_cast<uint8_t>((s1 << 4) | ((s2 >> 2) & 15));
        if (s3 == BASE64_INVALID)
            break;
        *dst++ = static_cast<uint8_t>((s2 << 6) + s3);
    }
    return static_cast<uint32_t>(dst - start);
}

template <typename C>
void DecodeToArray(const C* srcData, int32_t srcChars, TFArray<uint8_t>* dst) {
    ASSERT(dst);
    ASSERTMSG(srcData, "srcData");
    // Any negative length, not only -1, means text that ends with a terminator.
    const uint32_t chars = srcChars < 0 ? StrLen(srcData) : static_cast<uint32_t>(srcChars);
    const uint32_t size = Base64DecodeSize(chars);
    dst->SetCount(size);
    // A zero size leaves the array without storage; decode into a stand-in.
    uint8_t none;
    const uint32_t written = Decode(srcData, chars, size ? dst->Ptr() : &none, size);
    // Padding or an invalid character can end the decoding early, so the count drops to the bytes
    // really written.
    dst->SetCount(written);
}

}  // namespace

uint32_t Base64Encode(const void* srcData, uint32_t srcChars, char* dstData, uint32_t dstChars) {
    return Encode(srcData, srcChars, dstData, dstChars);
}

uint32_t Base64Encode(const void* srcData, uint32_t srcChars, wchar* dstData, uint32_t dstChars) {
    return Encode(srcData, srcChars, dstData, dstChars);
}

uint32_t Base64Decode(const char* srcData, uint32_t srcChars, void* dstData, uint32_t dstChars) {
    return Decode(srcData, srcChars, dstData, dstChars);
}

uint32_t Base64Decode(const wchar* srcData, uint32_t srcChars, void* dstData, uint32_t dstChars) {
    return Decode(srcData, srcChars, dstData, dstChars);
}

void Base64Encode(const void* srcData, uint32_t srcChars, TFArray<wchar>* dst) {
    ASSERT(dst);
    const uint32_t size = Base64EncodeSize(srcChars);
    dst->SetCount(size);
    // For no bytes the size is 1 and the array holds just the terminator; srcData must still not
    // be null.
    dst->SetCount(Encode(srcData, srcChars, dst->Ptr(), size));
}

void Base64Decode(const char* srcData, int32_t srcChars, TFArray<uint8_t>* dst) {
    DecodeToArray(srcData, srcChars, dst);
}

void Base64Decode(const wchar* srcData, int32_t srcChars, TFArray<uint8_t>* dst) {
    DecodeToArray(srcData, srcChars, dst);
}
