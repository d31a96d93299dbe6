#pragma once
// The channel-width table: for every pair of the widths 4, 5, 6 and 8 bits,
// the converted value of every input, in twelve sections. A converter that
// changes a channel's width reads g_imgPrecTable[section start + value].

#include "Core/Basics/Types.h"

// Widening from n to m bits: the value shifted up with its top bits repeated.
constexpr uint32_t EQ_UP(uint32_t m, uint32_t n, uint32_t a) {
    return (a << (m - n)) | (a >> (2 * n - m));
}
// Narrowing from n to m bits.
constexpr uint32_t EQ_DN(uint32_t m, uint32_t n, uint32_t a) {
    return (a - (a >> m) + (1u << (n - m - 1))) >> (n - m);
}

constexpr uint32_t IMG_PREC_4_TO_5 = 0;
constexpr uint32_t IMG_PREC_4_TO_6 = 16;
constexpr uint32_t IMG_PREC_4_TO_8 = 32;
constexpr uint32_t IMG_PREC_5_TO_4 = 48;
constexpr uint32_t IMG_PREC_5_TO_6 = 80;
constexpr uint32_t IMG_PREC_5_TO_8 = 112;
constexpr uint32_t IMG_PREC_6_TO_4 = 144;
constexpr uint32_t IMG_PREC_6_TO_5 = 208;
constexpr uint32_t IMG_PREC_6_TO_8 = 272;
constexpr uint32_t IMG_PREC_8_TO_4 = 336;
constexpr uint32_t IMG_PREC_8_TO_5 = 592;
constexpr uint32_t IMG_PREC_8_TO_6 = 848;
constexpr uint32_t IMG_PREC_ENTRIES = 1104;
constexpr uint32_t IMG_PREC_SECTIONS = 12;

extern const uint32_t g_imgPrecTable[IMG_PREC_ENTRIES];

// The start of the section from source to destination bits (4, 5, 6 or 8,
// different); IMG_PREC_ENTRIES for a pair without a section.
uint32_t ImgPrecSection(uint32_t sourceBits, uint32_t destBits);

// Compares every entry of a table with its rule and reports each mismatch
// with the text of its section; returns the number of mismatches.
using ImgPrecMismatchFn = void (*)(const char* text, uint32_t offset, void* param);
uint32_t ImgPrecCheck(const uint32_t* table, ImgPrecMismatchFn mismatch, void* param);
// Checks g_imgPrecTable, asserting once per mismatching entry.
void ImgPrecSelfTest();
