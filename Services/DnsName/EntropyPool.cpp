#include "Services/DnsName/EntropyPool.h"

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Crypt/Hash.h"

#include <cstring>

namespace {

constexpr uint32_t POOL_WORDS = SHA1_DIGEST_WORDS;
constexpr uint32_t POOL_BYTES = SHA1_DIGEST_BYTES;
// The system's source is read in pieces of at most this many bytes.
constexpr uint32_t RANDOM_CHUNK_BYTES = 256;

constinit CriticalSection s_poolLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
uint32_t s_pool[POOL_WORDS];

inline uint32_t Rol1(uint32_t value) {
    return (value << 1) | (value >> 31);
}

// max(bytes, 20) steps over both: the pool index wraps at 20, the buffer
// index at bytes.
void XorIntoPool(uint8_t* pool, const uint8_t* buffer, uint32_t bytes) {
    const uint32_t steps = bytes > POOL_BYTES ? bytes : POOL_BYTES;
    for (uint32_t i = 0; i < steps; ++i)
        pool[i % POOL_BYTES] ^= buffer[i % bytes];
}
void XorIntoBuffer(uint8_t* buffer, uint32_t bytes, const uint8_t* digest) {
    const uint32_t steps = bytes > POOL_BYTES ? bytes : POOL_BYTES;
    for (uint32_t i = 0; i < steps; ++i)
        buffer[i % bytes] ^= digest[i % POOL_BYTES];
}

// XORs bytes from the system's random source into buffer; 0 when it fails.
int XorSystemRandom(uint8_t* buffer, uint32_t bytes) {
    uint8_t chunk[RANDOM_CHUNK_BYTES];
    int ok = 1;
    while (bytes && ok) {
        const uint32_t piece = bytes < RANDOM_CHUNK_BYTES ? bytes : RANDOM_CHUNK_BYTES;
        ok = EnvRandomFill(chunk, piece) ? 1 : 0;
        if (ok) {
            for (uint32_t i = 0; i < piece; ++i)
                buffer[i] ^= chunk[i];
        }
        buffer += piece;
        bytes -= piece;
    }
    MemWipe(chunk, sizeof(chunk));
    return ok;
}

}  // namespace

int EntropyPoolGet(uint32_t bytes, void* buffer) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint8_t* pool = reinterpret_cast<uint8_t*>(s_pool);
    CCritSectLock lock(&s_poolLock);

    if (bytes)
        XorIntoPool(pool, out, bytes);

    // Clocks and counters.
    uint32_t* w = s_pool;
    w[0] ^= TimeGetMs();
    w[1] ^= Rol1(w[0]);
    w[2] ^= static_cast<uint32_t>(TimeGetFileTime());
    w[3] ^= Rol1(w[0]);
    w[0] ^= static_cast<uint32_t>(TimeGetPerfCounter());
    w[1] ^= Rol1(w[0]);
    w[2] ^= static_cast<uint32_t>(TimeGetPerfCounter());
    w[3] ^= Rol1(w[0]);

    // Clocks alone are guessable: the system's source goes into the pool
    // before the digest and into the output after it.
    int ok = XorSystemRandom(pool, POOL_BYTES);

    uint32_t digest[POOL_WORDS];
    Sha1Compute(digest, POOL_BYTES, pool);
    const uint8_t* digestBytes = reinterpret_cast<const uint8_t*>(digest);
    if (bytes) {
        XorIntoBuffer(out, bytes, digestBytes);
        if (ok)
            ok = XorSystemRandom(out, bytes);
    }
    for (uint32_t i = 0; i < POOL_WORDS; ++i)
        s_pool[i] ^= digest[i];
    MemWipe(digest, sizeof(digest));
    return ok;
}

int EntropyPoolGetU32(uint32_t* buffer) {
    return EntropyPoolGet(sizeof(*buffer), buffer);
}
