#pragma once
// The round steps of SHA-1 and SHA-256, shared by the compression functions
// that run the rounds in general registers. The working variables are named
// a to e (SHA-1) and a to h (SHA-256) and are renamed between steps rather
// than moved.

#include "Core/Basics/Types.h"

namespace HashPaths {

inline uint32_t Rol(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

inline uint32_t Ror(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

}  // namespace HashPaths

#define SHA1_F0(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA1_F1(b, c, d) ((b) ^ (c) ^ (d))
#define SHA1_F2(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))

// One step; w is the step's message word (k may be 0 when w includes it).
#define SHA1_STEP(f, k, a, b, c, d, e, w)                     \
    do {                                                      \
        (e) += HashPaths::Rol((a), 5) + (f) + (k) + (w);      \
        (b) = HashPaths::Rol((b), 30);                        \
    } while (0)

// Five steps from step t; W(t) is the message word of step t.
#define SHA1_FIVE(F, K, t, W)                                   \
    SHA1_STEP(F(b, c, d), K, a, b, c, d, e, W(t));              \
    SHA1_STEP(F(a, b, c), K, e, a, b, c, d, W((t) + 1));        \
    SHA1_STEP(F(e, a, b), K, d, e, a, b, c, W((t) + 2));        \
    SHA1_STEP(F(d, e, a), K, c, d, e, a, b, W((t) + 3));        \
    SHA1_STEP(F(c, d, e), K, b, c, d, e, a, W((t) + 4))

#define SHA256_S0(x) (HashPaths::Ror((x), 2) ^ HashPaths::Ror((x), 13) ^ HashPaths::Ror((x), 22))
#define SHA256_S1(x) (HashPaths::Ror((x), 6) ^ HashPaths::Ror((x), 11) ^ HashPaths::Ror((x), 25))
#define SHA256_CH(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define SHA256_MAJ(x, y, z) (((x) & (y)) | ((z) & ((x) | (y))))

// One step; kw is the step's round constant plus its message word.
#define SHA256_STEP(a, b, c, d, e, f, g, h, kw)                               \
    do {                                                                      \
        const uint32_t t1 = (h) + SHA256_S1(e) + SHA256_CH(e, f, g) + (kw);   \
        (d) += t1;                                                            \
        (h) = t1 + SHA256_S0(a) + SHA256_MAJ(a, b, c);                        \
    } while (0)

// Eight steps from step t; KW(t) is step t's constant plus message word.
#define SHA256_EIGHT(t, KW)                                  \
    SHA256_STEP(a, b, c, d, e, f, g, h, KW(t));              \
    SHA256_STEP(h, a, b, c, d, e, f, g, KW((t) + 1));        \
    SHA256_STEP(g, h, a, b, c, d, e, f, KW((t) + 2));        \
    SHA256_STEP(f, g, h, a, b, c, d, e, KW((t) + 3));        \
    SHA256_STEP(e, f, g, h, a, b, c, d, KW((t) + 4));        \
    SHA256_STEP(d, e, f, g, h, a, b, c, KW((t) + 5));        \
    SHA256_STEP(c, d, e, f, g, h, a, b, KW((t) + 6));        \
    SHA256_STEP(b, c, d, e, f, g, h, a, KW((t) + 7))
