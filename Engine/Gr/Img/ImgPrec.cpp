/*
 * Fills a table of converted channel values at compile time and checks it against the same rules
 * at start-up. SECTIONS drives all of it: the builder, the section lookup and the checker walk the
 * same rows, so a changed start or width reaches all three. In the self-test each mismatch goes to
 * a handler that raises an assertion.
 */
#include "Engine/Gr/Img/ImgPrec.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"

#include <array>

namespace {

struct PrecSection {
    uint32_t start;
    uint32_t sourceBits;
    uint32_t destBits;
    const char* text;
};

constexpr PrecSection SECTIONS[IMG_PREC_SECTIONS] = {
    {IMG_PREC_4_TO_5, 4, 5, "g_imgPrecTable[offset] == EQ_UP(5, 4, a)"},
    {IMG_PREC_4_TO_6, 4, 6, "g_imgPrecTable[offset] == EQ_UP(6, 4, a)"},
    {IMG_PREC_4_TO_8, 4, 8, "g_imgPrecTable[offset] == EQ_UP(8, 4, a)"},
    {IMG_PREC_5_TO_4, 5, 4, "g_imgPrecTable[offset] == EQ_DN(4, 5, a)"},
    {IMG_PREC_5_TO_6, 5, 6, "g_imgPrecTable[offset] == EQ_UP(6, 5, a)"},
    {IMG_PREC_5_TO_8, 5, 8, "g_imgPrecTable[offset] == EQ_UP(8, 5, a)"},
    {IMG_PREC_6_TO_4, 6, 4, "g_imgPrecTable[offset] == EQ_DN(4, 6, a)"},
    {IMG_PREC_6_TO_5, 6, 5, "g_imgPrecTable[offset] == EQ_DN(5, 6, a)"},
    {IMG_PREC_6_TO_8, 6, 8, "g_imgPrecTable[offset] == EQ_UP(8, 6, a)"},
    {IMG_PREC_8_TO_4, 8, 4, "g_imgPrecTable[offset] == EQ_DN(4, 8, a)"},
    {IMG_PREC_8_TO_5, 8, 5, "g_imgPrecTable[offset] == EQ_DN(5, 8, a)"},
    {IMG_PREC_8_TO_6, 8, 6, "g_imgPrecTable[offset] == EQ_DN(6, 8, a)"},
};

// The two widths must differ, and widening may at most double them: 4 to 8 already brings the
// second shift of EQ_UP down to 0. Narrowing 255 from 8 to 4 bits gives (255 - 15 + 8) >> 4 = 15;
// without the subtraction it would give 16, which needs a fifth bit.
constexpr uint32_t Rule(const PrecSection& s, uint32_t a) {
    return s.destBits > s.sourceBits ? EQ_UP(s.destBits, s.sourceBits, a) : EQ_DN(s.destBits, s.sourceBits, a);
}

constexpr std::array<uint32_t, IMG_PREC_ENTRIES> BuildTable() {
    std::array<uint32_t, IMG_PREC_ENTRIES> table{};
    for (const PrecSection& s : SECTIONS)
        for (uint32_t a = 0; a < (1u << s.sourceBits); ++a)
            table[s.start + a] = Rule(s, a);
    return table;
}

constexpr std::array<uint32_t, IMG_PREC_ENTRIES> TABLE = BuildTable();
static_assert(TABLE[IMG_PREC_5_TO_8 + 3] == 24 && TABLE[IMG_PREC_4_TO_6 + 3] == 12 && TABLE[IMG_PREC_8_TO_4 + 8] == 1);
// The last section has 8-bit input, hence 256 entries, and must end exactly where the table does:
// 848 + 256 = 1104.
static_assert(SECTIONS[IMG_PREC_SECTIONS - 1].start + 256 == IMG_PREC_ENTRIES);

void AssertMismatch(const char* text, uint32_t, void*) {
    AssertFail(text, __FILE__, __LINE__);
}

StartupExitFn ImgPrecStartup() {
    ImgPrecSelfTest();
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_GR_IMG, "Engine.ImgPrecTable", ImgPrecStartup);

}  // namespace

// The rows spread TABLE into a plain array of 7 x 144 + 2 x 48 = 1104 entries. A row too many does
// not compile; a row too few would leave zeros at the end for the self-test to find.
constinit const uint32_t g_imgPrecTable[IMG_PREC_ENTRIES] = {
#define IMG_PREC_ROW(i) TABLE[i], TABLE[i + 1], TABLE[i + 2], TABLE[i + 3]
#define IMG_PREC_ROW16(i) IMG_PREC_ROW(i), IMG_PREC_ROW(i + 4), IMG_PREC_ROW(i + 8), IMG_PREC_ROW(i + 12)
#define IMG_PREC_ROW48(i) IMG_PREC_ROW16(i), IMG_PREC_ROW16(i + 16), IMG_PREC_ROW16(i + 32)
#define IMG_PREC_ROW144(i) IMG_PREC_ROW48(i), IMG_PREC_ROW48(i + 48), IMG_PREC_ROW48(i + 96)
    IMG_PREC_ROW144(0), IMG_PREC_ROW144(144), IMG_PREC_ROW144(288), IMG_PREC_ROW144(432), IMG_PREC_ROW144(576),
    IMG_PREC_ROW144(720), IMG_PREC_ROW144(864), IMG_PREC_ROW48(1008), IMG_PREC_ROW48(1056),
#undef IMG_PREC_ROW144
#undef IMG_PREC_ROW48
#undef IMG_PREC_ROW16
#undef IMG_PREC_ROW
};

uint32_t ImgPrecSection(uint32_t sourceBits, uint32_t destBits) {
    for (const PrecSection& s : SECTIONS)
        if (s.sourceBits == sourceBits && s.destBits == destBits)
            return s.start;
    // This is one past the last entry, so a caller must test for it before adding a value.
    return IMG_PREC_ENTRIES;
}

uint32_t ImgPrecCheck(const uint32_t* table, ImgPrecMismatchFn mismatch, void* param) {
    uint32_t mismatches = 0;
    for (const PrecSection& s : SECTIONS) {
        for (uint32_t a = 0; a < (1u << s.sourceBits); ++a) {
            // The offset counts from the start of the whole table: input 3 of the 5 to 8 section
            // is 112 + 3 = 115.
            const uint32_t offset = s.start + a;
            if (table[offset] != Rule(s, a)) {
                ++mismatches;
                if (mismatch)
                    mismatch(s.text, offset, param);
            }
        }
    }
    return mismatches;
}

void ImgPrecSelfTest() {
    ImgPrecCheck(g_imgPrecTable, AssertMismatch, nullptr);
}
