#include "Services/Crc/Crc.h"

#include "Core/Platform/Common/Error.h"

#include <cstring>
#include <immintrin.h>

namespace {

constexpr uint32_t CRC32_POLY = 0xEDB88320u;   // 0x04C11DB7 reflected
constexpr uint32_t CRC32C_POLY = 0x82F63B78u;  // 0x1EDC6F41 reflected

//============================================================================
// Tables
//============================================================================

// Slice k of the table maps a byte to its remainder after k further zero
// bytes, so that one round folds 8 bytes with 8 lookups. Slice 0 is the
// standard table of the polynomial.
struct CrcTables {
    uint32_t slice[8][256];
};

constexpr CrcTables MakeTables(uint32_t poly) {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ poly : c >> 1;
        t.slice[0][i] = c;
    }
    for (uint32_t k = 1; k < 8; ++k) {
        for (uint32_t i = 0; i < 256; ++i)
            t.slice[k][i] = (t.slice[k - 1][i] >> 8) ^ t.slice[0][t.slice[k - 1][i] & 0xFF];
    }
    return t;
}

constexpr CrcTables s_crc32Tables = MakeTables(CRC32_POLY);
constexpr CrcTables s_crc32cTables = MakeTables(CRC32C_POLY);

static_assert(s_crc32Tables.slice[0][1] == 0x77073096u, "standard CRC-32 table");
static_assert(s_crc32cTables.slice[0][1] == 0xF26B8303u, "standard CRC-32C table");

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// The register (not complemented) over the bytes, 8 per round, then one at a time.
uint32_t TableUpdate(const CrcTables& t, uint32_t reg, const uint8_t* p, size_t bytes) {
    for (; bytes >= 8; bytes -= 8, p += 8) {
        const uint64_t w = Load64(p) ^ reg;
        reg = t.slice[7][w & 0xFF] ^ t.slice[6][(w >> 8) & 0xFF] ^ t.slice[5][(w >> 16) & 0xFF] ^
              t.slice[4][(w >> 24) & 0xFF] ^ t.slice[3][(w >> 32) & 0xFF] ^ t.slice[2][(w >> 40) & 0xFF] ^
              t.slice[1][(w >> 48) & 0xFF] ^ t.slice[0][w >> 56];
    }
    for (; bytes; --bytes, ++p)
        reg = t.slice[0][(reg ^ *p) & 0xFF] ^ (reg >> 8);
    return reg;
}

//============================================================================
// Polynomial arithmetic on reflected values (bit 31 is x^0)
//============================================================================

// a * b modulo the polynomial.
constexpr uint32_t MulModP(uint32_t a, uint32_t b, uint32_t poly) {
    uint32_t product = 0;
    for (uint32_t m = 1u << 31; m; m >>= 1) {
        if (a & m)
            product ^= b;
        b = (b & 1) ? (b >> 1) ^ poly : b >> 1;
    }
    return product;
}

// x^n modulo the polynomial.
constexpr uint32_t XPowModP(uint64_t n, uint32_t poly) {
    uint32_t result = 1u << 31;  // x^0
    uint32_t square = 1u << 30;  // x^1
    for (; n; n >>= 1) {
        if (n & 1)
            result = MulModP(result, square, poly);
        square = MulModP(square, square, poly);
    }
    return result;
}

constexpr uint64_t Reverse64(uint64_t v) {
    uint64_t r = 0;
    for (int i = 0; i < 64; ++i, v >>= 1)
        r = (r << 1) | (v & 1);
    return r;
}

//============================================================================
// CRC-32 with carry-less multiplication
//============================================================================

// Folding a 16-byte lane L over d further bytes: L = hi * x^64 + lo as
// polynomials (hi is the lane's first 8 bytes), and
//     L * x^(8d) == hi * (x^(8d + 64) mod P) + lo * (x^(8d) mod P)  (mod P).
// A carry-less product of two reflected 64-bit values is their product
// times x as a reflected 128-bit value, so the constants are
// x^(8d + 63) mod P and x^(8d - 1) mod P, written as reflected 64-bit values
// (bit 63 - k for x^k).
constexpr uint64_t FoldConstant(uint32_t bits, uint32_t poly) {
    // XPowModP gives the remainder reflected in 32 bits (bit 31 - k for x^k).
    return Reverse64(Reverse64(XPowModP(bits, poly)) >> 32);
}

struct FoldConstants {
    uint64_t hi;
    uint64_t lo;
};

constexpr FoldConstants MakeFold(uint32_t bytes, uint32_t poly) {
    return {FoldConstant(8 * bytes + 63, poly), FoldConstant(8 * bytes - 1, poly)};
}

// The fold distances the loops below use.
struct FoldSet {
    FoldConstants k256, k192, k128, k64, k48, k32, k16;
};

constexpr FoldSet MakeFoldSet(uint32_t poly) {
    return {MakeFold(256, poly), MakeFold(192, poly), MakeFold(128, poly), MakeFold(64, poly),
            MakeFold(48, poly),  MakeFold(32, poly),  MakeFold(16, poly)};
}

constexpr FoldSet s_crc32Fold = MakeFoldSet(CRC32_POLY);
constexpr FoldSet s_crc32cFold = MakeFoldSet(CRC32C_POLY);

// Below this many bytes the table is as quick.
constexpr size_t CRC_FOLD_MIN_BYTES = 128;
// From this many bytes on, 64-byte registers fold 256 bytes per round.
constexpr size_t CRC_WIDE_MIN_BYTES = 256;

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i lane, __m128i k, __m128i next) {
    const __m128i a = _mm_clmulepi64_si128(lane, k, 0x00);  // hi (first 8 bytes) * k.hi
    const __m128i b = _mm_clmulepi64_si128(lane, k, 0x11);  // lo * k.lo
    return _mm_xor_si128(_mm_xor_si128(a, b), next);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Constants(const FoldConstants& c) {
    return _mm_set_epi64x(static_cast<long long>(c.lo), static_cast<long long>(c.hi));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Load128(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// bytes >= CRC_FOLD_MIN_BYTES. Four lanes fold 64 bytes per round; the lanes
// then fold into one, which takes the remaining 16-byte pieces. The last
// lane's value has the CRC of the bytes it stands for, so the table finishes.
__attribute__((target("pclmul,sse4.1"))) uint32_t Crc32Clmul(uint32_t reg, const uint8_t* p, size_t bytes) {
    __m128i x0 = _mm_xor_si128(Load128(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x1 = Load128(p + 16);
    __m128i x2 = Load128(p + 32);
    __m128i x3 = Load128(p + 48);
    p += 64;
    bytes -= 64;
    const __m128i k64 = Constants(s_crc32Fold.k64);
    for (; bytes >= 64; bytes -= 64, p += 64) {
        x0 = Fold(x0, k64, Load128(p));
        x1 = Fold(x1, k64, Load128(p + 16));
        x2 = Fold(x2, k64, Load128(p + 32));
        x3 = Fold(x3, k64, Load128(p + 48));
    }
    x3 = Fold(x0, Constants(s_crc32Fold.k48), x3);
    x3 = Fold(x1, Constants(s_crc32Fold.k32), x3);
    const __m128i k16 = Constants(s_crc32Fold.k16);
    x3 = Fold(x2, k16, x3);
    for (; bytes >= 16; bytes -= 16, p += 16)
        x3 = Fold(x3, k16, Load128(p));
    alignas(16) uint8_t lane[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lane), x3);
    reg = TableUpdate(s_crc32Tables, 0, lane, sizeof(lane));
    return TableUpdate(s_crc32Tables, reg, p, bytes);
}

#define CRC_WIDE_TARGET "avx512f,avx512vl,vpclmulqdq,pclmul,sse4.2"

__attribute__((target(CRC_WIDE_TARGET))) inline __m512i Fold512(__m512i lanes, __m512i k, __m512i next) {
    const __m512i a = _mm512_clmulepi64_epi128(lanes, k, 0x00);
    const __m512i b = _mm512_clmulepi64_epi128(lanes, k, 0x11);
    return _mm512_ternarylogic_epi64(a, b, next, 0x96);  // a ^ b ^ next
}

__attribute__((target(CRC_WIDE_TARGET))) inline __m512i Constants512(const FoldConstants& c) {
    const long long hi = static_cast<long long>(c.hi), lo = static_cast<long long>(c.lo);
    return _mm512_set_epi64(lo, hi, lo, hi, lo, hi, lo, hi);
}

__attribute__((target(CRC_WIDE_TARGET))) inline __m512i Load512(const uint8_t* p) {
    return _mm512_loadu_si512(p);
}

template <int LANE>
__attribute__((target(CRC_WIDE_TARGET))) inline __m128i Lane(__m512i x) {
    return _mm512_maskz_extracti32x4_epi32(0xF, x, LANE);
}

// bytes >= CRC_WIDE_MIN_BYTES. Four 64-byte registers (16 lanes) fold 256
// bytes per round; they fold into one, which takes the remaining 64-byte
// pieces; its four lanes fold into one, which takes the 16-byte pieces.
// Returns that lane; p and bytes are left at the last 0 to 15 bytes.
__attribute__((target(CRC_WIDE_TARGET))) __m128i FoldWide(uint32_t reg, const uint8_t*& p, size_t& bytes,
                                                        const FoldSet& k) {
    __m512i x0 = _mm512_xor_si512(Load512(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(reg))));
    __m512i x1 = Load512(p + 64);
    __m512i x2 = Load512(p + 128);
    __m512i x3 = Load512(p + 192);
    p += 256;
    bytes -= 256;
    const __m512i k256 = Constants512(k.k256);
    for (; bytes >= 256; bytes -= 256, p += 256) {
        x0 = Fold512(x0, k256, Load512(p));
        x1 = Fold512(x1, k256, Load512(p + 64));
        x2 = Fold512(x2, k256, Load512(p + 128));
        x3 = Fold512(x3, k256, Load512(p + 192));
    }
    x3 = Fold512(x0, Constants512(k.k192), x3);
    x3 = Fold512(x1, Constants512(k.k128), x3);
    const __m512i k64 = Constants512(k.k64);
    x3 = Fold512(x2, k64, x3);
    for (; bytes >= 64; bytes -= 64, p += 64)
        x3 = Fold512(x3, k64, Load512(p));
    __m128i lane = Lane<3>(x3);
    lane = Fold(Lane<0>(x3), Constants(k.k48), lane);
    lane = Fold(Lane<1>(x3), Constants(k.k32), lane);
    const __m128i k16 = Constants(k.k16);
    lane = Fold(Lane<2>(x3), k16, lane);
    for (; bytes >= 16; bytes -= 16, p += 16)
        lane = Fold(lane, k16, Load128(p));
    return lane;
}

__attribute__((target(CRC_WIDE_TARGET))) uint32_t Crc32Wide(uint32_t reg, const uint8_t* p, size_t bytes) {
    const __m128i lane = FoldWide(reg, p, bytes, s_crc32Fold);
    alignas(16) uint8_t last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), lane);
    reg = TableUpdate(s_crc32Tables, 0, last, sizeof(last));
    return TableUpdate(s_crc32Tables, reg, p, bytes);
}

//============================================================================
// CRC-32C with the CRC32 instruction
//============================================================================

// Three independent streams keep the instruction's pipeline full; their
// registers are joined by shifting one over the bytes of the next, which is
// a multiplication by x^(8n) mod P, done by four tables of 256 entries.
constexpr size_t CRC32C_LONG = 8192;
constexpr size_t CRC32C_SHORT = 256;

struct ShiftTables {
    uint32_t byte[4][256];
};

constexpr ShiftTables MakeShift(size_t bytes) {
    ShiftTables t{};
    const uint32_t xn = XPowModP(8 * bytes, CRC32C_POLY);
    for (uint32_t k = 0; k < 4; ++k) {
        for (uint32_t v = 0; v < 256; ++v)
            t.byte[k][v] = MulModP(xn, v << (8 * k), CRC32C_POLY);
    }
    return t;
}

constexpr ShiftTables s_shiftLong = MakeShift(CRC32C_LONG);
constexpr ShiftTables s_shiftShort = MakeShift(CRC32C_SHORT);

inline uint32_t Shift(const ShiftTables& t, uint32_t reg) {
    return t.byte[0][reg & 0xFF] ^ t.byte[1][(reg >> 8) & 0xFF] ^ t.byte[2][(reg >> 16) & 0xFF] ^
           t.byte[3][reg >> 24];
}

// Three streams of block bytes each, from p, p + block and p + 2 * block.
__attribute__((target("sse4.2"))) inline uint64_t Crc32cThree(uint64_t reg, const uint8_t* p, size_t block,
                                                             const ShiftTables& shift) {
    uint64_t r1 = 0;
    uint64_t r2 = 0;
    const uint8_t* const end = p + block;
    for (; p < end; p += 8) {
        reg = _mm_crc32_u64(reg, Load64(p));
        r1 = _mm_crc32_u64(r1, Load64(p + block));
        r2 = _mm_crc32_u64(r2, Load64(p + 2 * block));
    }
    reg = Shift(shift, static_cast<uint32_t>(reg)) ^ r1;
    return Shift(shift, static_cast<uint32_t>(reg)) ^ r2;
}

__attribute__((target("sse4.2"))) uint32_t Crc32cHwUpdate(uint32_t reg32, const uint8_t* p, size_t bytes) {
    uint64_t reg = reg32;
    for (; bytes >= 3 * CRC32C_LONG; bytes -= 3 * CRC32C_LONG, p += 3 * CRC32C_LONG)
        reg = Crc32cThree(reg, p, CRC32C_LONG, s_shiftLong);
    for (; bytes >= 3 * CRC32C_SHORT; bytes -= 3 * CRC32C_SHORT, p += 3 * CRC32C_SHORT)
        reg = Crc32cThree(reg, p, CRC32C_SHORT, s_shiftShort);
    for (; bytes >= 8; bytes -= 8, p += 8)
        reg = _mm_crc32_u64(reg, Load64(p));
    uint32_t r = static_cast<uint32_t>(reg);
    for (; bytes; --bytes, ++p)
        r = _mm_crc32_u8(r, *p);
    return r;
}

// The folded lane's CRC, then the last bytes, with the instruction.
__attribute__((target(CRC_WIDE_TARGET))) uint32_t Crc32cWide(uint32_t reg, const uint8_t* p, size_t bytes) {
    const __m128i lane = FoldWide(reg, p, bytes, s_crc32cFold);
    uint64_t r = _mm_crc32_u64(0, static_cast<uint64_t>(_mm_cvtsi128_si64(lane)));
    r = _mm_crc32_u64(r, static_cast<uint64_t>(_mm_extract_epi64(lane, 1)));
    return Crc32cHwUpdate(static_cast<uint32_t>(r), p, bytes);
}

struct CpuCrcFeatures {
    bool sse42;
    bool clmul;
    bool wide;  // 64-byte carry-less multiplication
};

const CpuCrcFeatures& Features() {
    static const CpuCrcFeatures s_features = [] {
        __builtin_cpu_init();
        CpuCrcFeatures f;
        f.sse42 = __builtin_cpu_supports("sse4.2");
        f.clmul = f.sse42 && __builtin_cpu_supports("pclmul");
        f.wide = f.clmul && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                 __builtin_cpu_supports("vpclmulqdq");
        return f;
    }();
    return s_features;
}

// The features the dispatch below uses; CrcForcePath narrows them.
CpuCrcFeatures s_use = Features();
// The path the thread's last check took.
thread_local CrcPath s_lastPath = CRC_PATH_TABLE;

}  // namespace

bool CrcPathAvailable(CrcPath path) {
    switch (path) {
        case CRC_PATH_AUTO:
        case CRC_PATH_TABLE:
            return true;
        case CRC_PATH_HW:
            return Features().clmul;
        case CRC_PATH_WIDE:
            return Features().wide;
    }
    return false;
}

CrcPath CrcLastPath() {
    return s_lastPath;
}

bool CrcForcePath(CrcPath path) {
    if (!CrcPathAvailable(path))
        return false;
    const CpuCrcFeatures& f = Features();
    switch (path) {
        case CRC_PATH_AUTO:
        case CRC_PATH_WIDE:
            s_use = f;
            break;
        case CRC_PATH_TABLE:
            s_use = {false, false, false};
            break;
        case CRC_PATH_HW:
            s_use = {f.sse42, f.clmul, false};
            break;
    }
    return true;
}

uint32_t CrcCompute(uint32_t previousCrc, const void* data, uint32_t bytes) {
    ASSERTMSG(data || !bytes, "data || !bytes");
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (bytes >= CRC_WIDE_MIN_BYTES && s_use.wide) {
        s_lastPath = CRC_PATH_WIDE;
        return ~Crc32Wide(~previousCrc, p, bytes);
    }
    if (bytes >= CRC_FOLD_MIN_BYTES && s_use.clmul) {
        s_lastPath = CRC_PATH_HW;
        return ~Crc32Clmul(~previousCrc, p, bytes);
    }
    s_lastPath = CRC_PATH_TABLE;
    return ~TableUpdate(s_crc32Tables, ~previousCrc, p, bytes);
}

uint32_t Crc32cCompute(uint32_t previousCrc, const void* data, uint32_t bytes) {
    ASSERTMSG(data || !bytes, "data || !bytes");
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (bytes >= CRC_WIDE_MIN_BYTES && s_use.wide) {
        s_lastPath = CRC_PATH_WIDE;
        return ~Crc32cWide(~previousCrc, p, bytes);
    }
    if (s_use.sse42) {
        s_lastPath = CRC_PATH_HW;
        return ~Crc32cHwUpdate(~previousCrc, p, bytes);
    }
    s_lastPath = CRC_PATH_TABLE;
    return ~TableUpdate(s_crc32cTables, ~previousCrc, p, bytes);
}

bool Crc32cHasHardware() {
    return Features().sse42;
}

uint32_t Crc32cComputeHw(uint32_t previousCrc, const void* data, uint32_t bytes) {
    ASSERTMSG(data || !bytes, "data || !bytes");
    ASSERTMSG(Features().sse42, "Crc32cHasHardware()");
    return ~Crc32cHwUpdate(~previousCrc, static_cast<const uint8_t*>(data), bytes);
}

uint32_t Crc32cComputeTable(uint32_t previousCrc, const void* data, uint32_t bytes) {
    ASSERTMSG(data || !bytes, "data || !bytes");
    return ~TableUpdate(s_crc32cTables, ~previousCrc, static_cast<const uint8_t*>(data), bytes);
}
