#pragma once
// Base64 with the standard alphabet and '=' padding: bytes to 8-bit or
// 16-bit text and back.
//
// Decoding takes whole groups of four characters; a shorter tail is ignored.
// '-' reads like '/'. An invalid character in the third or fourth place of a
// group ends the decoding; in the first two places it is not checked.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

// Characters of the text of n bytes, the terminator included.
constexpr uint32_t Base64EncodeSize(uint32_t n) {
    return ((n + 2) / 3) * 4 + 1;
}

// Bytes that n characters decode to at most.
constexpr uint32_t Base64DecodeSize(uint32_t n) {
    return (n / 4) * 3;
}

// Encodes srcChars bytes and terminates the text; returns the characters
// written, the terminator included.
uint32_t Base64Encode(const void* srcData, uint32_t srcChars, char* dstData, uint32_t dstChars);
uint32_t Base64Encode(const void* srcData, uint32_t srcChars, wchar* dstData, uint32_t dstChars);

// Decodes srcChars characters; returns the bytes written. 16-bit characters
// above 255 count as invalid characters.
uint32_t Base64Decode(const char* srcData, uint32_t srcChars, void* dstData, uint32_t dstChars);
uint32_t Base64Decode(const wchar* srcData, uint32_t srcChars, void* dstData, uint32_t dstChars);

// Array forms; each replaces the array's contents. The text array keeps its
// terminator in its count. A length of -1 reads up to the terminator.
void Base64Encode(const void* srcData, uint32_t srcChars, TFArray<wchar>* dst);
void Base64Decode(const char* srcData, int32_t srcChars, TFArray<uint8_t>* dst);
void Base64Decode(const wchar* srcData, int32_t srcChars, TFArray<uint8_t>* dst);
