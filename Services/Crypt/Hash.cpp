/*
 * Computes SHA-1 and SHA-256 digests. Both follow the same route: input of any length is cut into
 * 64-byte blocks, whole blocks are compressed straight from the caller's memory, a short tail
 * waits in a buffer, and the end step adds the padding and the bit length. The compression
 * function is looked up in a table through a process-wide index, which is set on first use from
 * what the processor reports. SHA-1 state belongs to the caller, who calls Sha1Init, then
 * Sha1Update as often as needed, then Sha1Final; SHA-256 state lives only within one call.
 */
#include "Services/Crypt/Hash.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Crypt/HashPaths.h"
#include "Services/Crypt/HashRounds.h"

#include <atomic>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

// The portable compression functions are also built for processors with
// BMI2 (its rotates that keep their source) and picked at load time.
#if defined(__x86_64__) && defined(__GNUC__)
#define HASH_CLONES __attribute__((target_clones("arch=haswell", "default")))
#else
#define HASH_CLONES
#endif

namespace {

using HashPaths::Rol;
using HashPaths::Ror;

// Goes through memcpy because blocks may come straight from the caller's buffer at any alignment.
// The byte swap turns the big-endian message word into a host word on a little-endian processor.
inline uint32_t LoadBe32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}

inline void StoreBe32(uint8_t* p, uint32_t v) {
    v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

//============================================================================
// SHA-1
//============================================================================

const uint32_t SHA1_INIT[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

// The message schedule in a ring of 16 words.
#define SHA1_W(t) (w[(t) & 15] = Rol(w[((t) - 3) & 15] ^ w[((t) - 8) & 15] ^ w[((t) - 14) & 15] ^ w[(t) & 15], 1))

// Used for steps 0 to 15, whose words are the loaded block itself. SHA1_W would overwrite them, so
// it may start only at step 16.
#define SHA1_W_PLAIN(t) w[(t)]

}  // namespace

// Keeps the running digest in locals across all blocks and writes it back once at the end; with
// blocks at 0 the digest is unchanged.
HASH_CLONES void HashPaths::Sha1CompressPortable(uint32_t* digest, const uint8_t* block, size_t blocks) {
    uint32_t h0 = digest[0], h1 = digest[1], h2 = digest[2], h3 = digest[3], h4 = digest[4];
    for (; blocks; --blocks, block += 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; ++i)
            w[i] = LoadBe32(block + 4 * i);
        uint32_t a = h0, b = h1, c = h2, d = h3, e = h4;
        const uint32_t K0 = 0x5A827999u, K1 = 0x6ED9EBA1u, K2 = 0x8F1BBCDCu, K3 = 0xCA62C1D6u;
        SHA1_FIVE(SHA1_F0, K0, 0, SHA1_W_PLAIN);
        SHA1_FIVE(SHA1_F0, K0, 5, SHA1_W_PLAIN);
        SHA1_FIVE(SHA1_F0, K0, 10, SHA1_W_PLAIN);
        // Steps 15 to 19 are written out because the word source changes inside this group: step
        // 15 still takes a loaded word, step 16 is the first from the ring. The names rotate
        // exactly as in SHA1_FIVE, so after step 19 each variable is back in its own role for step
        // 20.
        SHA1_STEP(SHA1_F0(b, c, d), K0, a, b, c, d, e, w[15]);
        SHA1_STEP(SHA1_F0(a, b, c), K0, e, a, b, c, d, SHA1_W(16));
        SHA1_STEP(SHA1_F0(e, a, b), K0, d, e, a, b, c, SHA1_W(17));
        SHA1_STEP(SHA1_F0(d, e, a), K0, c, d, e, a, b, SHA1_W(18));
        SHA1_STEP(SHA1_F0(c, d, e), K0, b, c, d, e, a, SHA1_W(19));
        SHA1_FIVE(SHA1_F1, K1, 20, SHA1_W);
        SHA1_FIVE(SHA1_F1, K1, 25, SHA1_W);
        SHA1_FIVE(SHA1_F1, K1, 30, SHA1_W);
        SHA1_FIVE(SHA1_F1, K1, 35, SHA1_W);
        SHA1_FIVE(SHA1_F2, K2, 40, SHA1_W);
        SHA1_FIVE(SHA1_F2, K2, 45, SHA1_W);
        SHA1_FIVE(SHA1_F2, K2, 50, SHA1_W);
        SHA1_FIVE(SHA1_F2, K2, 55, SHA1_W);
        SHA1_FIVE(SHA1_F1, K3, 60, SHA1_W);
        SHA1_FIVE(SHA1_F1, K3, 65, SHA1_W);
        SHA1_FIVE(SHA1_F1, K3, 70, SHA1_W);
        SHA1_FIVE(SHA1_F1, K3, 75, SHA1_W);
        h0 += a;
        h1 += b;
        h2 += c;
        h3 += d;
        h4 += e;
    }
    digest[0] = h0;
    digest[1] = h1;
    digest[2] = h2;
    digest[3] = h3;
    digest[4] = h4;
}

//============================================================================
// SHA-256
//============================================================================

const uint32_t HashPaths::SHA256_K[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u,
};

namespace {

using HashPaths::SHA256_K;

const uint32_t SHA256_INIT[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                 0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};

// The third term of these two is a plain shift, unlike the round functions SHA256_S0 and
// SHA256_S1, which use three rotates.
#define SHA256_G0(x) (Ror((x), 7) ^ Ror((x), 18) ^ ((x) >> 3))
#define SHA256_G1(x) (Ror((x), 17) ^ Ror((x), 19) ^ ((x) >> 10))

// The round constant plus the message word: the first 16 words as loaded,
// then the schedule in a ring of 16.
#define SHA256_KWP(t) (SHA256_K[t] + w[(t)])
// Before the update the slot still holds the word from 16 steps back, so += supplies that term of
// the schedule. For t = 16, w[0] gains G1(w[14]) + w[9] + G0(w[1]). The macro changes w, so steps
// must run in order and expand it once each, as SHA256_STEP does with kw.
#define SHA256_KWX(t) \
    (SHA256_K[t] + (w[(t) & 15] += SHA256_G1(w[((t) - 2) & 15]) + w[((t) - 7) & 15] + SHA256_G0(w[((t) - 15) & 15])))

}  // namespace

HASH_CLONES void HashPaths::Sha256CompressPortable(uint32_t* state, const uint8_t* block, size_t blocks) {
    for (; blocks; --blocks, block += 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; ++i)
            w[i] = LoadBe32(block + 4 * i);
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        SHA256_EIGHT(0, SHA256_KWP);
        SHA256_EIGHT(8, SHA256_KWP);
        SHA256_EIGHT(16, SHA256_KWX);
        SHA256_EIGHT(24, SHA256_KWX);
        SHA256_EIGHT(32, SHA256_KWX);
        SHA256_EIGHT(40, SHA256_KWX);
        SHA256_EIGHT(48, SHA256_KWX);
        SHA256_EIGHT(56, SHA256_KWX);
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

namespace {

//============================================================================
// Choosing a path
//============================================================================

struct HashPathFns {
    HashPaths::CompressFn sha1;
    HashPaths::CompressFn sha256;
};

// Indexed by EHashPath, so the rows must keep the order of the enum. They also run from slowest to
// fastest, because Path() searches from the last row down.
const HashPathFns HASH_PATH_FNS[] = {
    {HashPaths::Sha1CompressPortable, HashPaths::Sha256CompressPortable},
#if defined(__x86_64__)
    {HashPaths::Sha1CompressSsse3, HashPaths::Sha256CompressSsse3},
    {HashPaths::Sha1CompressShaNi, HashPaths::Sha256CompressShaNi},
#endif
};
constexpr uint32_t HASH_PATH_COUNT = sizeof(HASH_PATH_FNS) / sizeof(HASH_PATH_FNS[0]);
constexpr uint32_t HASH_PATH_NONE = 0xFFFFFFFFu;

// Constant-initialised, so that hashing works before any constructor runs.
std::atomic<uint32_t> s_hashPath{HASH_PATH_NONE};

// Row 0 needs no processor feature and is available everywhere, which gives the search in Path()
// its stopping point. An index beyond the table is refused first, so the vector paths are
// unavailable on builds that have only the portable row.
bool PathAvailable(uint32_t path) {
    if (path >= HASH_PATH_COUNT)
        return false;
#if defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // The SHA extension path passes through the SSSE3 test too, since its code is built with both
    // features.
    if (path >= HASH_PATH_SSSE3) {
        if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_SSSE3))
            return false;
        if (path == HASH_PATH_SHA_NI) {
            // SSE4.1 must be tested before the next query, which overwrites ecx with the bits of
            // leaf 7.
            if (!(ecx & bit_SSE4_1))
                return false;
            if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) || !(ebx & bit_SHA))
                return false;
        }
    }
#endif
    return true;
}

// Picks the path on the first call and remembers it. With SSSE3 but no SHA extensions, the search
// starts at 2, fails, and stops at 1. Threads that meet here on first use each probe the processor
// and reach the same index; relaxed order is enough because the index refers only to constant
// data.
const HashPathFns& Path() {
    uint32_t path = s_hashPath.load(std::memory_order_relaxed);
    if (path == HASH_PATH_NONE) {
        path = HASH_PATH_COUNT - 1;
        while (path && !PathAvailable(path))
            --path;
        s_hashPath.store(path, std::memory_order_relaxed);
    }
    return HASH_PATH_FNS[path];
}

// The path is looked up on each call, so a switch by HashUsePath can take effect in the middle of
// a message. That works because all paths keep the state words in the same form between calls.
inline void Sha1Compress(uint32_t* digest, const uint8_t* block, size_t blocks) {
    Path().sha1(digest, block, blocks);
}

inline void Sha256Compress(uint32_t* state, const uint8_t* block, size_t blocks) {
    Path().sha256(state, block, blocks);
}

// Between calls waiting stays below 64, and only the first waiting bytes of block have meaning.
struct Sha256Context {
    uint64_t bitCount;
    uint32_t waiting;  // bytes in block
    uint32_t state[8];
    uint8_t block[64];
};

void Sha256Start(Sha256Context* ctx) {
    ctx->bitCount = 0;
    ctx->waiting = 0;
    std::memcpy(ctx->state, SHA256_INIT, sizeof(ctx->state));
}

void Sha256Add(Sha256Context* ctx, const uint8_t* data, size_t bytes) {
    // An empty piece may come with a null pointer, so it must leave before any memcpy or pointer
    // arithmetic.
    if (!bytes)
        return;
    ctx->bitCount += static_cast<uint64_t>(bytes) * 8;
    if (ctx->waiting) {
        // Tops up the waiting block first, since message order must be kept. With 60 bytes waiting
        // and 100 arriving, 4 complete the block, 64 of the remaining 96 are compressed in place,
        // and 32 are left to wait.
        const size_t take = bytes < 64 - ctx->waiting ? bytes : 64 - ctx->waiting;
        std::memcpy(ctx->block + ctx->waiting, data, take);
        ctx->waiting += static_cast<uint32_t>(take);
        data += take;
        bytes -= take;
        if (ctx->waiting < 64)
            return;
        Sha256Compress(ctx->state, ctx->block, 1);
        // Needed here: if the input ended exactly at the block's edge, neither branch below runs
        // and the count would stay at 64.
        ctx->waiting = 0;
    }
    if (bytes >= 64) {
        Sha256Compress(ctx->state, data, bytes / 64);
        data += bytes & ~static_cast<size_t>(63);
        bytes &= 63;
    }
    if (bytes) {
        std::memcpy(ctx->block, data, bytes);
        ctx->waiting = static_cast<uint32_t>(bytes);
    }
}

// Ends the message and writes 32 bytes to output. The context is wiped afterwards and needs
// Sha256Start before it can be used again.
void Sha256End(Sha256Context* ctx, uint8_t* output) {
    uint32_t at = ctx->waiting;
    ctx->block[at++] = 0x80;
    // The length takes the last 8 bytes of a block. With 55 bytes waiting, at becomes 56 and the
    // length still fits; with 56 it becomes 57, so this block is filled with zeros and compressed,
    // and the length goes into another.
    if (at > 56) {
        std::memset(ctx->block + at, 0, 64 - at);
        Sha256Compress(ctx->state, ctx->block, 1);
        at = 0;
    }
    std::memset(ctx->block + at, 0, 56 - at);
    StoreBe32(ctx->block + 56, static_cast<uint32_t>(ctx->bitCount >> 32));
    StoreBe32(ctx->block + 60, static_cast<uint32_t>(ctx->bitCount));
    Sha256Compress(ctx->state, ctx->block, 1);
    for (int i = 0; i < 8; ++i)
        StoreBe32(output + 4 * i, ctx->state[i]);
    MemWipe(ctx, sizeof(*ctx));
}

}  // namespace

//============================================================================
// Interface
//============================================================================

void Sha1Init(ShsInfo* shsInfo, uint32_t* digest) {
    ASSERT(shsInfo);
    ASSERT(digest);
    std::memcpy(digest, SHA1_INIT, sizeof(SHA1_INIT));
    // A zero count also marks the block as empty, so data needs no clearing.
    shsInfo->countLo = 0;
    shsInfo->countHi = 0;
}

void Sha1Update(ShsInfo* shsInfo, uint32_t* digest, const void* buffer, uint32_t bytes) {
    ASSERT(shsInfo);
    ASSERT(digest);
    ASSERT(buffer || !bytes);
    if (!bytes)
        return;
    // The fill level is not stored but derived from the bit count, so it must be read before the
    // count moves. After 67 bytes the count is 536 bits, and 67 & 63 gives 3 bytes waiting.
    const uint32_t waiting = (shsInfo->countLo >> 3) & 63;
    const uint32_t oldLo = shsInfo->countLo;
    shsInfo->countLo += bytes << 3;
    // A sum smaller than the old value means the low word wrapped, which carries one into the high
    // word.
    if (shsInfo->countLo < oldLo)
        ++shsInfo->countHi;
    // Adds the three bits that the shift by 3 pushed out of the low word. For 0x20000001 bytes the
    // low word gains 8 and the high word 1.
    shsInfo->countHi += bytes >> 29;

    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    uint8_t* block = reinterpret_cast<uint8_t*>(shsInfo->data);
    if (waiting) {
        const uint32_t take = bytes < 64 - waiting ? bytes : 64 - waiting;
        std::memcpy(block + waiting, in, take);
        in += take;
        bytes -= take;
        if (waiting + take < 64)
            return;
        Sha1Compress(digest, block, 1);
    }
    if (bytes >= 64) {
        Sha1Compress(digest, in, bytes / 64);
        in += bytes & ~63u;
        bytes &= 63;
    }
    // The tail goes to the start of the block. No fill level needs resetting, because the advanced
    // count already yields this number of bytes.
    if (bytes)
        std::memcpy(block, in, bytes);
}

// Writes the padding directly into the block rather than through Sha1Update, so the count still
// holds the length of the message alone when it is stored.
void Sha1Final(ShsInfo* shsInfo, uint32_t* digest) {
    ASSERT(shsInfo);
    ASSERT(digest);
    uint8_t* block = reinterpret_cast<uint8_t*>(shsInfo->data);
    uint32_t at = (shsInfo->countLo >> 3) & 63;
    block[at++] = 0x80;
    if (at > 56) {
        std::memset(block + at, 0, 64 - at);
        Sha1Compress(digest, block, 1);
        at = 0;
    }
    std::memset(block + at, 0, 56 - at);
    StoreBe32(block + 56, shsInfo->countHi);
    StoreBe32(block + 60, shsInfo->countLo);
    Sha1Compress(digest, block, 1);
    // The digest words are the result and stay, as do the counts; a new message therefore begins
    // with Sha1Init.
    MemWipe(shsInfo->data, sizeof(shsInfo->data));
}

// Takes the length before the buffer, the reverse of Sha1Update. The digest words serve as running
// state and are set before the buffer is read, so the two must not overlap.
void Sha1Compute(uint32_t* digest, uint32_t bytes, const void* buffer) {
    ShsInfo info;
    Sha1Init(&info, digest);
    Sha1Update(&info, digest, buffer, bytes);
    Sha1Final(&info, digest);
}

void Sha256Compute(uint8_t* output, const void* data, uint32_t bytes) {
    ASSERT(output);
    ASSERTMSG(data || !bytes, "buffer || !bytes");
    Sha256Context ctx;
    Sha256Start(&ctx);
    Sha256Add(&ctx, static_cast<const uint8_t*>(data), bytes);
    Sha256End(&ctx, output);
}

// Feeds the pieces through one context, so where the cuts fall does not affect the digest. A count
// of 0 gives the digest of the empty message, and the arrays are then not read.
void Sha256ComputeV(uint8_t* output, uint32_t count, const void* const* pointers, const uint32_t* lengths) {
    ASSERT(output);
    ASSERT((pointers && lengths) || !count);
    Sha256Context ctx;
    Sha256Start(&ctx);
    for (uint32_t i = 0; i < count; ++i) {
        // The fixed text names no parameter of this function, yet HashDeathTest matches it.
        ASSERTMSG(pointers[i] || !lengths[i], "buffer || !bytes");
        Sha256Add(&ctx, static_cast<const uint8_t*>(pointers[i]), lengths[i]);
    }
    Sha256End(&ctx, output);
}

bool HashPathAvailable(EHashPath path) {
    return PathAvailable(path);
}

EHashPath HashUsePath(EHashPath path) {
    ASSERTMSG(PathAvailable(path), "HashPathAvailable(path)");
    // Forces the default choice first, so that the exchange returns a real path even when nothing
    // has been hashed yet, and the caller can hand it back later.
    Path();
    return static_cast<EHashPath>(s_hashPath.exchange(path, std::memory_order_relaxed));
}
