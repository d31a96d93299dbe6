/*
 * Does arithmetic on non-negative integers kept as 32-bit words, from addition up to modular
 * powers and seeded pseudo-random numbers. The routines in the first unnamed namespace work on
 * bare word arrays; the arithmetic functions wrap them, computing in zeroed scratch and storing
 * the result last through Assign, which is why a target may also be an operand. Assign drops zero
 * words at the top, and comparison and division depend on that. An integer must go through one of
 * the init functions before other calls, since Reserve and Release read its fields.
 */
#include "Services/BigInt/BigInt.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

// BigFromBytes copies bytes straight over words and BigGetBytes hands words out as bytes, so
// another byte order would change the values.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the byte form is the words in memory");

namespace {

//============================================================================
// Scratch words: on the stack for the usual sizes, wiped when done
//============================================================================

constexpr uint32_t SCRATCH_INLINE = 256;

// The words start as zero and callers rely on it: BigPowMod sets just the lowest word of its
// accumulator to get 1. Copying is off because m_ptr may point into the object's own m_inline.
class CScratch {
public:
    explicit CScratch(uint32_t words) : m_words(words) {
        if (words > SCRATCH_INLINE) {
            // Keeps words * 4 within MAX_ALLOC, so the byte count cannot wrap.
            ASSERT(words <= MAX_ALLOC / 4);
            m_ptr = static_cast<uint32_t*>(
                MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, words * 4, MEM_CATEGORY_SERVICES));
        } else {
            m_ptr = m_inline;
            std::memset(m_inline, 0, words * 4);
        }
    }
    ~CScratch() {
        // Wipes exactly the words that were asked for, before the memory goes back.
        MemWipe(m_ptr, m_words * 4);
        if (m_ptr != m_inline)
            MemFree(m_ptr);
    }
    CScratch(const CScratch&) = delete;
    CScratch& operator=(const CScratch&) = delete;

    uint32_t* Ptr() {
        return m_ptr;
    }

private:
    uint32_t m_words;
    uint32_t* m_ptr;
    uint32_t m_inline[SCRATCH_INLINE];
};

//============================================================================
// Word arrays, least significant first
//============================================================================

uint32_t Norm(const uint32_t* w, uint32_t n) {
    // {5, 0, 0} gives 1; an empty or all-zero array gives 0. Testing n first means w is not read,
    // and may be null, when n is 0.
    while (n && !w[n - 1])
        --n;
    return n;
}

// Both lengths must be normalised, because the longer array is taken as the larger without a look
// at its words.
int CmpW(const uint32_t* a, uint32_t na, const uint32_t* b, uint32_t nb) {
    if (na != nb)
        return na > nb ? 1 : -1;
    for (uint32_t i = na; i-- > 0;) {
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

// r (na + 1 words) = a + b, na >= nb; r may be a or b.
void AddW(uint32_t* r, const uint32_t* a, uint32_t na, const uint32_t* b, uint32_t nb) {
    uint64_t carry = 0;
    uint32_t i = 0;
    for (; i < nb; ++i) {
        // Two words and a carry of 1 fit in 33 bits, so the carry passed on is 0 or 1. Each word
        // is read before the same index is written, which lets r be a or b.
        carry += static_cast<uint64_t>(a[i]) + b[i];
        r[i] = static_cast<uint32_t>(carry);
        carry >>= 32;
    }
    for (; i < na; ++i) {
        carry += a[i];
        r[i] = static_cast<uint32_t>(carry);
        carry >>= 32;
    }
    r[na] = static_cast<uint32_t>(carry);
}

// r (na words) = a - b for a >= b; r may be a or b.
void SubW(uint32_t* r, const uint32_t* a, uint32_t na, const uint32_t* b, uint32_t nb) {
    uint64_t borrow = 0;
    uint32_t i = 0;
    for (; i < nb; ++i) {
        // A negative difference wraps in 64 bits and sets bit 32, which becomes the borrow: 0 - 1
        // stores 0xFFFFFFFF and borrows 1. With a >= b no borrow is left at the end.
        const uint64_t t = static_cast<uint64_t>(a[i]) - b[i] - borrow;
        r[i] = static_cast<uint32_t>(t);
        borrow = (t >> 32) & 1;
    }
    for (; i < na; ++i) {
        const uint64_t t = static_cast<uint64_t>(a[i]) - borrow;
        r[i] = static_cast<uint32_t>(t);
        borrow = (t >> 32) & 1;
    }
}

// r (na + 1 words) = a * v; r may be a.
void MulU32W(uint32_t* r, const uint32_t* a, uint32_t na, uint32_t v) {
    uint64_t carry = 0;
    for (uint32_t i = 0; i < na; ++i) {
        carry += static_cast<uint64_t>(a[i]) * v;
        r[i] = static_cast<uint32_t>(carry);
        carry >>= 32;
    }
    r[na] = static_cast<uint32_t>(carry);
}

// r (na + nb words, apart from a and b) = a * b.
void MulW(uint32_t* r, const uint32_t* a, uint32_t na, const uint32_t* b, uint32_t nb) {
    // The rows below add to what is in r, so it must start as zero.
    std::memset(r, 0, (na + nb) * 4);
    for (uint32_t i = 0; i < na; ++i) {
        const uint64_t ai = a[i];
        uint64_t carry = 0;
        uint32_t* ri = r + i;
        for (uint32_t j = 0; j < nb; ++j) {
            // This cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is 2^64 - 1, the largest 64-bit
            // value.
            carry += ai * b[j] + ri[j];
            ri[j] = static_cast<uint32_t>(carry);
            carry >>= 32;
        }
        // Earlier rows end one word lower, so this word is still untouched and a plain store is
        // enough.
        ri[nb] = static_cast<uint32_t>(carry);
    }
}

// r (2 na words, apart from a) = a * a: the cross products once, doubled,
// then the squares of the words added.
void SqrW(uint32_t* r, const uint32_t* a, uint32_t na) {
    const uint32_t nr = 2 * na;
    std::memset(r, 0, nr * 4);
    // Written as i + 1 < na because na - 1 would wrap for an empty array. For a = {3, 2} the
    // single cross product 6 lands in word 1, is doubled to 12, and the squares 9 and 4 go to
    // words 0 and 2.
    for (uint32_t i = 0; i + 1 < na; ++i) {
        const uint64_t ai = a[i];
        uint64_t carry = 0;
        uint32_t* ri = r + i;
        for (uint32_t j = i + 1; j < na; ++j) {
            carry += ai * a[j] + ri[j];
            ri[j] = static_cast<uint32_t>(carry);
            carry >>= 32;
        }
        ri[na] = static_cast<uint32_t>(carry);
    }
    uint32_t top = 0;
    // Doubles the whole array by a one-bit shift. No bit is lost at the top, since the doubled
    // cross products are at most a * a, which fits in nr words.
    for (uint32_t i = 0; i < nr; ++i) {
        const uint32_t w = r[i];
        r[i] = (w << 1) | top;
        top = w >> 31;
    }
    uint64_t carry = 0;
    for (uint32_t i = 0; i < na; ++i) {
        const uint64_t sq = static_cast<uint64_t>(a[i]) * a[i];
        carry += static_cast<uint64_t>(r[2 * i]) + static_cast<uint32_t>(sq);
        r[2 * i] = static_cast<uint32_t>(carry);
        carry >>= 32;
        carry += static_cast<uint64_t>(r[2 * i + 1]) + (sq >> 32);
        r[2 * i + 1] = static_cast<uint32_t>(carry);
        carry >>= 32;
    }
}

// Long division in 32-bit digits with the divisor shifted until its top bit
// is set, so each estimated digit is at most two too large. d is normalised
// (d[nd - 1] != 0) and na >= nd. q takes na - nd + 1 words, rem nd; either
// may be null; neither may overlap a or d.
void DivModW(uint32_t* q, uint32_t* rem, const uint32_t* a, uint32_t na, const uint32_t* d, uint32_t nd) {
    ASSERT(nd && d[nd - 1] && na >= nd);
    // One-word divisors go apart: the general path reads dn[nd - 2]. Here r stays below v, so cur
    // / v fits in 32 bits.
    if (nd == 1) {
        const uint64_t v = d[0];
        uint64_t r = 0;
        for (uint32_t i = na; i-- > 0;) {
            const uint64_t cur = (r << 32) | a[i];
            if (q)
                q[i] = static_cast<uint32_t>(cur / v);
            r = cur % v;
        }
        if (rem)
            rem[0] = static_cast<uint32_t>(r);
        return;
    }
    // A top word of 3 gives s = 30 and becomes 0xC0000000. s may be 0, and shifting a 32-bit word
    // by 32 is undefined, hence the tests of s below.
    const int s = __builtin_clz(d[nd - 1]);
    CScratch scratch(na + 1 + nd);
    uint32_t* un = scratch.Ptr();
    uint32_t* dn = un + na + 1;
    for (uint32_t i = nd - 1; i > 0; --i)
        dn[i] = s ? (d[i] << s) | (d[i - 1] >> (32 - s)) : d[i];
    dn[0] = d[0] << s;
    // The dividend gets one extra word for the bits shifted out of its top.
    un[na] = s ? a[na - 1] >> (32 - s) : 0;
    for (uint32_t i = na - 1; i > 0; --i)
        un[i] = s ? (a[i] << s) | (a[i - 1] >> (32 - s)) : a[i];
    un[0] = a[0] << s;

    const uint64_t top = dn[nd - 1];
    const uint64_t next = dn[nd - 2];
    for (uint32_t j = na - nd + 1; j-- > 0;) {
        const uint64_t num = (static_cast<uint64_t>(un[j + nd]) << 32) | un[j + nd - 1];
        uint64_t qhat = num / top;
        uint64_t rhat = num % top;
        // The second divisor word corrects the estimate. qhat >> 32 is tested first so that qhat *
        // next fits in 64 bits. Once rhat reaches 2^32 the second test can no longer hold, and
        // rhat << 32 would lose bits, so the loop stops.
        while (qhat >> 32 || qhat * next > ((rhat << 32) | un[j + nd - 2])) {
            --qhat;
            rhat += top;
            if (rhat >> 32)
                break;
        }
        // un[j .. j + nd] -= qhat * dn
        int64_t k = 0;
        int64_t t;
        for (uint32_t i = 0; i < nd; ++i) {
            const uint64_t p = qhat * dn[i];
            t = static_cast<int64_t>(un[i + j]) - k - static_cast<int64_t>(p & 0xFFFFFFFFu);
            un[i + j] = static_cast<uint32_t>(t);
            // k joins the high half of the product with the borrow. t >> 32 is negative when the
            // word went below zero, so subtracting it raises k.
            k = static_cast<int64_t>(p >> 32) - (t >> 32);
        }
        t = static_cast<int64_t>(un[j + nd]) - k;
        un[j + nd] = static_cast<uint32_t>(t);
        if (t < 0) {
            // One too many: add the divisor back.
            --qhat;
            uint64_t c = 0;
            for (uint32_t i = 0; i < nd; ++i) {
                c += static_cast<uint64_t>(un[i + j]) + dn[i];
                un[i + j] = static_cast<uint32_t>(c);
                c >>= 32;
            }
            // The carry out of this word is dropped on purpose: it cancels the borrow that made t
            // negative.
            un[j + nd] += static_cast<uint32_t>(c);
        }
        if (q)
            q[j] = static_cast<uint32_t>(qhat);
    }
    // un now holds the remainder times 2^s, so it is shifted back. un[i + 1] reaches un[nd] at
    // most, which exists because un has na + 1 words.
    if (rem) {
        for (uint32_t i = 0; i < nd; ++i)
            rem[i] = s ? (un[i] >> s) | (un[i + 1] << (32 - s)) : un[i];
    }
}

// rem (nm words) = a mod m; m normalised, a may have leading zero words.
void ModW(uint32_t* rem, const uint32_t* a, uint32_t na, const uint32_t* m, uint32_t nm) {
    // Without this, zero words at the top would make a small a look longer than m, both to CmpW
    // and to DivModW.
    na = Norm(a, na);
    if (CmpW(a, na, m, nm) < 0) {
        if (na)
            std::memcpy(rem, a, na * 4);
        // The result is filled up to nm words, so callers can treat it as a fixed-size value.
        std::memset(rem + na, 0, (nm - na) * 4);
        return;
    }
    DivModW(nullptr, rem, a, na, m, nm);
}

//============================================================================
// Storage of an integer
//============================================================================

// Owned words are wiped before they go back: they may hold a secret.
// External words are the owner's to keep or wipe.
void Release(BigInt* a) {
    if (a->words && !a->external) {
        MemWipe(a->words, a->capacity * 4);
        MemFree(a->words);
    }
    // memArena and growStep are kept, so Reserve can release and then allocate again in the same
    // arena.
    a->words = nullptr;
    a->capacity = 0;
    a->count = 0;
    a->external = false;
}

// Room for words words; the value is dropped.
void Reserve(BigInt* a, uint32_t words) {
    // count is left as it was here, so a caller must set it after writing the words.
    if (words <= a->capacity)
        return;
    ASSERTMSG(!a->external, "external BigInt storage is too small");
    const uint32_t step = a->growStep ? a->growStep : BIG_GROW_STEP;
    // Leaving room for step keeps the rounding below from wrapping or passing MAX_ALLOC.
    ASSERT(words <= MAX_ALLOC / 4 - step);
    // Rounds up to whole steps: 65 words with a step of 64 give 128.
    const uint32_t capacity = (words + step - 1) / step * step;
    Release(a);
    a->words = static_cast<uint32_t*>(MEM_ALLOC(a->memArena, capacity * 4, MEM_CATEGORY_SERVICES));
    a->capacity = capacity;
}

// a = the count words at w (which must not be a's own storage), normalised.
void Assign(BigInt* a, const uint32_t* w, uint32_t count) {
    // Normalising before Reserve matters: a spare zero word at the top then neither forces growth
    // nor trips the assertion for external storage that just fits the value.
    count = Norm(w, count);
    Reserve(a, count);
    if (count)
        std::memcpy(a->words, w, count * 4);
    a->count = count;
}

bool Overlaps(const BigInt* a, const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    const uint8_t* w = reinterpret_cast<const uint8_t*>(a->words);
    // Compares against the whole capacity, not count, as words above count are storage too.
    return a->words && b >= w && b < w + a->capacity * 4;
}

}  // namespace

//============================================================================
// Construction and assignment
//============================================================================

void BigInit(BigInt* a) {
    // Sets the fields without reading them, so raw memory will do. An integer that still owns
    // words must go through BigFree first, or they are lost unfreed.
    ASSERT(a);
    a->memArena = MEM_ARENA_DEFAULT;
    a->words = nullptr;
    a->capacity = 0;
    a->count = 0;
    a->growStep = BIG_GROW_STEP;
    a->external = false;
}

void BigInitU32(BigInt* a, uint32_t value) {
    BigInit(a);
    BigFromU32(a, value);
}

void BigInitBytes(BigInt* a, const void* bytes, uint32_t byteCount) {
    BigInit(a);
    BigFromBytes(a, bytes, byteCount);
}

void BigInitCopy(BigInt* a, const BigInt& source) {
    BigInit(a);
    BigCopy(a, source);
}

void BigFree(BigInt* a) {
    ASSERT(a);
    // Calling this twice does no harm, since Release leaves words null.
    Release(a);
}

void BigAttach(BigInt* a, uint32_t* words, uint32_t count) {
    ASSERT(a);
    ASSERT(words || !count);
    Release(a);
    a->words = words;
    // The full count stays as capacity even when the top words are zero: {7, 0, 0, 0} becomes the
    // value 7 with room for four words. The array must outlive its use by a.
    a->capacity = count;
    a->count = Norm(words, count);
    a->external = true;
}

void BigSetZero(BigInt* a) {
    // The old words stay in memory; BigClearWords is the call that wipes them.
    a->count = 0;
}

void BigClearWords(BigInt* a) {
    if (a->words)
        MemWipe(a->words, a->capacity * 4);
    a->count = 0;
}

void BigFromU32(BigInt* a, uint32_t value) {
    Assign(a, &value, 1);
}

void BigFromBytes(BigInt* a, const void* bytes, uint32_t byteCount) {
    ASSERT(bytes || !byteCount);
    // Rounds up without adding to byteCount, which could wrap: 5 bytes give 2 words.
    const uint32_t words = byteCount / 4 + (byteCount % 4 ? 1 : 0);
    // The bytes may come from BigGetBytes on the same integer. Reserve could free them before they
    // are read, so they are copied aside first.
    if (Overlaps(a, bytes)) {
        CScratch copy(words);
        std::memcpy(copy.Ptr(), bytes, byteCount);
        Assign(a, copy.Ptr(), words);
        return;
    }
    Reserve(a, words);
    if (words) {
        // Clears the last word before the copy, so bytes the input does not reach are zero: 01 02
        // 03 04 05 gives 0x04030201 and 0x00000005.
        a->words[words - 1] = 0;
        std::memcpy(a->words, bytes, byteCount);
    }
    a->count = Norm(a->words, words);
}

void BigCopy(BigInt* a, const BigInt& source) {
    if (a == &source)
        return;
    Assign(a, source.words, source.count);
}

const uint8_t* BigGetBytes(const BigInt& a, uint32_t* byteCount) {
    if (byteCount)
        *byteCount = a.count * 4;
    // Points into a's own storage, so it is no longer valid once a grows or is freed. It may be
    // null when a is zero.
    return reinterpret_cast<const uint8_t*>(a.words);
}

//============================================================================
// Comparison
//============================================================================

int BigCompare(const BigInt& a, const BigInt& b) {
    return CmpW(a.words, a.count, b.words, b.count);
}

int BigCompareU32(const BigInt& a, uint32_t value) {
    // The top word is never 0, so two words or more exceed every 32-bit value.
    if (a.count >= 2)
        return 1;
    if (!a.count)
        return value ? -1 : 0;
    return a.words[0] == value ? 0 : (a.words[0] > value ? 1 : -1);
}

//============================================================================
// Arithmetic
//============================================================================

void BigAdd(BigInt* r, const BigInt& a, const BigInt& b) {
    // AddW needs the longer operand first. The extra word of the sum takes the last carry, and
    // Assign drops it when it is 0.
    const BigInt& big = a.count >= b.count ? a : b;
    const BigInt& small = a.count >= b.count ? b : a;
    CScratch sum(big.count + 1);
    AddW(sum.Ptr(), big.words, big.count, small.words, small.count);
    Assign(r, sum.Ptr(), big.count + 1);
}

void BigSub(BigInt* r, const BigInt& a, const BigInt& b) {
    ASSERTMSG(BigCompare(a, b) >= 0, "BigSub: a >= b");
    CScratch diff(a.count);
    SubW(diff.Ptr(), a.words, a.count, b.words, b.count);
    Assign(r, diff.Ptr(), a.count);
}

void BigMulU32(BigInt* r, const BigInt& a, uint32_t value) {
    CScratch product(a.count + 1);
    MulU32W(product.Ptr(), a.words, a.count, value);
    Assign(r, product.Ptr(), a.count + 1);
}

void BigMul(BigInt* r, const BigInt& a, const BigInt& b) {
    // Compares addresses, not values: equal integers in two objects take the general path and give
    // the same result.
    if (&a == &b) {
        BigSquare(r, a);
        return;
    }
    CScratch product(a.count + b.count);
    MulW(product.Ptr(), a.words, a.count, b.words, b.count);
    Assign(r, product.Ptr(), a.count + b.count);
}

void BigSquare(BigInt* r, const BigInt& a) {
    CScratch product(2 * a.count);
    SqrW(product.Ptr(), a.words, a.count);
    Assign(r, product.Ptr(), 2 * a.count);
}

void BigShiftLeft(BigInt* r, const BigInt& a, uint32_t bits) {
    ASSERT(bits < 32);
    CScratch shifted(a.count + 1);
    uint32_t* w = shifted.Ptr();
    uint32_t carry = 0;
    for (uint32_t i = 0; i < a.count; ++i) {
        // A shift by 0 is handled apart, because 32 - bits would then be an undefined shift by 32.
        // Shifting 0x80000001 left by 1 stores 2 and carries 1 into the next word.
        w[i] = bits ? (a.words[i] << bits) | carry : a.words[i];
        carry = bits ? a.words[i] >> (32 - bits) : 0;
    }
    w[a.count] = carry;
    Assign(r, w, a.count + 1);
}

void BigShiftRight(BigInt* r, const BigInt& a, uint32_t bits) {
    ASSERT(bits < 32);
    CScratch shifted(a.count);
    uint32_t* w = shifted.Ptr();
    for (uint32_t i = 0; i < a.count; ++i) {
        // The low bits of the next higher word move into the top of this one; above the last word
        // there are zeros.
        const uint32_t above = i + 1 < a.count ? a.words[i + 1] : 0;
        w[i] = bits ? (a.words[i] >> bits) | (above << (32 - bits)) : a.words[i];
    }
    Assign(r, w, a.count);
}

void BigSetBits(BigInt* r, uint32_t first, uint32_t count) {
    ASSERT(r);
    if (!count) {
        r->count = 0;
        return;
    }
    // Keeps first + count from wrapping.
    ASSERT(first <= 0xFFFFFFFFu - count);
    const uint32_t last = first + count - 1;
    const uint32_t words = last / 32 + 1;
    Reserve(r, words);
    // Each word starts as all ones and loses the bits below first and above last. With first 30
    // and count 4, last is 33, so word 0 is 0xC0000000 and word 1 is 3. A word wholly below first
    // is set to 0 directly, since the shift would be 32 or more.
    for (uint32_t i = 0; i < words; ++i) {
        const uint32_t lo = i * 32;
        uint32_t w = 0xFFFFFFFFu;
        if (first > lo)
            w &= first - lo >= 32 ? 0 : 0xFFFFFFFFu << (first - lo);
        if (last < lo + 31)
            w &= 0xFFFFFFFFu >> (lo + 31 - last);
        r->words[i] = w;
    }
    r->count = Norm(r->words, words);
}

//============================================================================
// Division and modular arithmetic
//============================================================================

void BigDivMod(BigInt* quotient, const BigInt& a, const BigInt& divisor, BigInt* remainder) {
    ASSERTMSG(divisor.count, "BigDivMod: divisor != 0");
    if (CmpW(a.words, a.count, divisor.words, divisor.count) < 0) {
        // Copy the remainder first: the quotient may be a itself.
        if (remainder)
            BigCopy(remainder, a);
        if (quotient)
            quotient->count = 0;
        return;
    }
    // Dividing a.count words by divisor.count words gives at most this many quotient words.
    const uint32_t nq = a.count - divisor.count + 1;
    CScratch scratch(nq + divisor.count);
    uint32_t* q = scratch.Ptr();
    uint32_t* rem = q + nq;
    DivModW(quotient ? q : nullptr, remainder ? rem : nullptr, a.words, a.count, divisor.words, divisor.count);
    // Both results are complete in scratch before either is stored, so each target may be a or the
    // divisor.
    if (remainder)
        Assign(remainder, rem, divisor.count);
    if (quotient)
        Assign(quotient, q, nq);
}

void BigMod(BigInt* r, const BigInt& a, const BigInt& m) {
    BigDivMod(nullptr, a, m, r);
}

void BigMulMod(BigInt* r, const BigInt& a, const BigInt& b, const BigInt& m) {
    ASSERTMSG(m.count, "BigMulMod: m != 0");
    const uint32_t np = a.count + b.count;
    CScratch scratch(np + m.count);
    uint32_t* product = scratch.Ptr();
    uint32_t* rem = product + np;
    if (&a == &b)
        SqrW(product, a.words, a.count);
    else
        MulW(product, a.words, a.count, b.words, b.count);
    // The product may have a zero word at the top, which ModW allows.
    ModW(rem, product, np, m.words, m.count);
    Assign(r, rem, m.count);
}

namespace {

// Products modulo m for the exponentiations. An odd modulus (every prime
// one) works in Montgomery form, x R mod m with R = 2^(32 n), which reduces
// without division; the values are brought in at the start and out at the
// end, so the results are those of plain reduction. An even modulus reduces
// each product by division.
class CModMul {
public:
    CModMul(const uint32_t* m, uint32_t n) : m_m(m), m_n(n), m_scratch(5 * n + 3) {
        // The Montgomery form needs an inverse of m modulo 2^32, and only odd numbers have one.
        m_mont = m[0] & 1;
        uint32_t* p = m_scratch.Ptr();
        m_work = p;  // 2n + 2 words
        m_r2 = p + 2 * n + 2;  // n words
        m_one = m_r2 + n;  // n + 1 words
        if (!m_mont)
            return;
        // -1/m mod 2^32 by Newton's iteration.
        uint32_t inv = m[0];
        // An odd m is its own inverse modulo 8, and each pass doubles the number of correct low
        // bits, so five passes more than cover 32. For m = 3 the first pass gives -21, and 3 * -21
        // = -63 is 1 modulo 64.
        for (int k = 0; k < 5; ++k)
            inv *= 2 - m[0] * inv;
        m_inverse = 0u - inv;
        // R^2 mod m.
        CScratch r2(2 * n + 1);
        // R^2 is a single 1 in word 2n, hence the 2n + 1 words. The division is done once here so
        // that Enter can be a plain Mul.
        r2.Ptr()[2 * n] = 1;
        ModW(m_r2, r2.Ptr(), 2 * n + 1, m, n);
    }
    CModMul(const CModMul&) = delete;
    CModMul& operator=(const CModMul&) = delete;

    // x (n words, below m) into the working form.
    void Enter(uint32_t* x) {
        // In Montgomery form Mul yields x * y / R mod m, so multiplying by R^2 leaves x * R.
        if (m_mont)
            Mul(x, x, m_r2);
    }
    // And back.
    void Leave(uint32_t* x) {
        if (!m_mont)
            return;
        // Multiplying by a plain 1 leaves x / R, which takes the factor R out again.
        std::memset(m_one, 0, m_n * 4);
        m_one[0] = 1;
        Mul(x, x, m_one);
    }
    // x = x * y in the working form; x and y may be the same.
    void Mul(uint32_t* x, const uint32_t* x2, const uint32_t* y) {
        // Both branches build the product in m_work and write x last, which lets x be the same
        // array as x2 or y.
        if (!m_mont) {
            if (x2 == y)
                SqrW(m_work, x2, m_n);
            else
                MulW(m_work, x2, m_n, y, m_n);
            ModW(x, m_work, 2 * m_n, m_m, m_n);
            return;
        }
        // Interleaved multiplication and reduction, word by word.
        const uint32_t n = m_n;
        uint32_t* t = m_work;
        std::memset(t, 0, (n + 2) * 4);
        for (uint32_t i = 0; i < n; ++i) {
            const uint64_t yi = y[i];
            uint64_t c = 0;
            for (uint32_t j = 0; j < n; ++j) {
                c += x2[j] * yi + t[j];
                t[j] = static_cast<uint32_t>(c);
                c >>= 32;
            }
            c += t[n];
            t[n] = static_cast<uint32_t>(c);
            t[n + 1] = static_cast<uint32_t>(c >> 32);
            // u is chosen so that adding u * m makes the lowest word zero. For m = 3 m_inverse is
            // 0x55555555; with t[0] = 1, u is 0x55555555 and u * 3 + 1 is exactly 2^32.
            const uint64_t u = static_cast<uint32_t>(t[0] * m_inverse);
            c = (u * m_m[0] + t[0]) >> 32;
            for (uint32_t j = 1; j < n; ++j) {
                c += u * m_m[j] + t[j];
                // Storing one place lower drops the zero word, which is the division by 2^32.
                // After n rounds the total is a division by R.
                t[j - 1] = static_cast<uint32_t>(c);
                c >>= 32;
            }
            c += t[n];
            t[n - 1] = static_cast<uint32_t>(c);
            // A value below 2m can need one bit more than n words; t[n] keeps it for the final
            // comparison.
            t[n] = t[n + 1] + static_cast<uint32_t>(c >> 32);
        }
        // t < 2m
        if (t[n] || CmpW(t, Norm(t, n), m_m, n) >= 0)
            SubW(t, t, n + 1, m_m, n);
        std::memcpy(x, t, n * 4);
    }
    // x = x * v, for v a plain 32-bit value; either form stays as it is.
    void MulU32(uint32_t* x, uint32_t v) {
        // v needs no conversion, because (x * R) * v is (x * v) * R. The product has one extra
        // word, which ModW takes off by division.
        MulU32W(m_work, x, m_n, v);
        ModW(x, m_work, m_n + 1, m_m, m_n);
    }

private:
    // Borrowed, not copied: the modulus must stay unchanged while this object is in use. The power
    // functions store r, which may be m itself, after their last Mul.
    const uint32_t* m_m;
    uint32_t m_n;
    bool m_mont;
    // -1/m modulo 2^32, set for an odd modulus and unused otherwise.
    uint32_t m_inverse = 0;
    CScratch m_scratch;
    uint32_t* m_work;
    uint32_t* m_r2;
    uint32_t* m_one;
};

}  // namespace

void BigPowMod(BigInt* r, const BigInt& base, const BigInt& exponent, const BigInt& m) {
    ASSERTMSG(m.count, "BigPowMod: m != 0");
    const uint32_t n = m.count;
    // Modulo 1 every result is 0, and the starting value 1 would not be below m as Enter requires.
    if (n == 1 && m.words[0] == 1) {
        r->count = 0;
        return;
    }
    CModMul mod(m.words, n);
    // base^1..3 and the working value.
    CScratch scratch(4 * n);
    uint32_t* powers = scratch.Ptr();
    uint32_t* acc = powers + 3 * n;
    // Enter takes values below m in exactly n words, so the base is reduced and filled up first.
    ModW(powers, base.words, base.count, m.words, n);
    mod.Enter(powers);
    mod.Mul(powers + n, powers, powers);
    mod.Mul(powers + 2 * n, powers + n, powers);

    // Two exponent bits at a time from the top; 1 for a zero exponent.
    acc[0] = 1;
    mod.Enter(acc);
    bool started = false;
    for (uint32_t i = exponent.count; i-- > 0;) {
        const uint32_t e = exponent.words[i];
        // Two squarings raise acc to the fourth power, then the digit picks base^1, base^2 or
        // base^3. Exponent 27 is 01 10 11 in pairs: acc goes from base to base^6 and then to
        // base^27.
        for (int shift = 30; shift >= 0; shift -= 2) {
            const uint32_t digit = (e >> shift) & 3;
            if (started) {
                mod.Mul(acc, acc, acc);
                mod.Mul(acc, acc, acc);
                if (digit)
                    mod.Mul(acc, acc, powers + (digit - 1) * n);
            } else if (digit) {
                // The first nonzero digit is copied in, which saves squaring and multiplying a 1.
                std::memcpy(acc, powers + (digit - 1) * n, n * 4);
                started = true;
            }
        }
    }
    mod.Leave(acc);
    Assign(r, acc, n);
}

void BigPowModU32(BigInt* r, uint32_t base, const BigInt& exponent, const BigInt& m) {
    ASSERTMSG(m.count, "BigPowModU32: m != 0");
    const uint32_t n = m.count;
    if (n == 1 && m.words[0] == 1) {
        r->count = 0;
        return;
    }
    const uint64_t a2 = static_cast<uint64_t>(base) * base;
    // This may wrap, but only when a2 is already above 32 bits, and then twoBits is false. The
    // largest base whose cube fits in a word is 1625.
    const uint64_t a3 = a2 * base;
    // With a^3 in a word and below the modulus, two bits at a time by the
    // multipliers 1, a, a^2, a^3; else bit by bit.
    const bool twoBits = (a2 >> 32) == 0 && (a3 >> 32) == 0 && BigCompareU32(m, static_cast<uint32_t>(a3)) > 0;
    const uint32_t digitValue[4] = {1, base, static_cast<uint32_t>(a2), static_cast<uint32_t>(a3)};
    CModMul mod(m.words, n);
    CScratch scratch(n);
    uint32_t* acc = scratch.Ptr();
    // The other words are zero from CScratch, so acc is 1 and an exponent of zero leaves it there.
    acc[0] = 1;
    mod.Enter(acc);
    bool started = false;
    for (uint32_t i = exponent.count; i-- > 0;) {
        const uint32_t e = exponent.words[i];
        if (twoBits) {
            for (int shift = 30; shift >= 0; shift -= 2) {
                const uint32_t digit = (e >> shift) & 3;
                if (started) {
                    mod.Mul(acc, acc, acc);
                    mod.Mul(acc, acc, acc);
                }
                if (digit) {
                    // Multiplies by a plain word, so no table of powers in working form is needed,
                    // unlike in BigPowMod.
                    mod.MulU32(acc, digitValue[digit]);
                    started = true;
                }
            }
        } else {
            for (int shift = 31; shift >= 0; --shift) {
                if (started)
                    mod.Mul(acc, acc, acc);
                if ((e >> shift) & 1) {
                    // base may be as large as m or larger here, since MulU32 reduces the product.
                    mod.MulU32(acc, base);
                    started = true;
                }
            }
        }
    }
    mod.Leave(acc);
    Assign(r, acc, n);
}

//============================================================================
// Pseudo-random numbers
//============================================================================

namespace {

// Any constant: only this program uses the numbers drawn.
constexpr uint32_t BIG_RANDOM_MASK = 0x3C6EF372u;

// The product wraps on purpose and the mask keeps 31 bits. 0 maps to 0, so without the XOR in
// BigRandomBits a zero seed word would draw a zero.
inline uint32_t RandomStep(uint32_t s) {
    return (s * 48271u + s / 44488u) & 0x7FFFFFFFu;
}

}  // namespace

void BigRandomBits(BigInt* r, uint32_t bits, BigInt* seed) {
    ASSERT(r);
    ASSERT(seed);
    // Writing r would overwrite the seed words while they are still being read.
    ASSERT(r != seed);
    // A zero seed has no words, so it gets one zero word; j % m would otherwise divide by 0.
    if (!seed->count) {
        Reserve(seed, 1);
        seed->words[0] = 0;
        seed->count = 1;
    }
    const uint32_t n = bits / 32 + (bits % 32 ? 1 : 0);
    const uint32_t m = seed->count;
    Reserve(r, n);
    // Taken after the Reserve of the seed, which may have moved its words.
    uint32_t* s = seed->words;
    for (uint32_t j = 0; j < n; ++j) {
        // The draws cycle through the seed words. j == c holds on the first use of each word, so
        // the mask goes in once per word and later rounds go on from the stored state.
        const uint32_t c = j % m;
        uint32_t state = s[c];
        if (j == c)
            state ^= BIG_RANDOM_MASK;
        state = RandomStep(state);
        const uint32_t lo = state & 0xFFFFu;
        state = RandomStep(state);
        // Each result word joins the low 16 bits of two successive states, the second on top.
        r->words[j] = lo | (state << 16);
        s[c] = state;
    }
    // 40 bits take two words, and the top one is cut to its low 8 bits.
    if (n && bits % 32)
        r->words[n - 1] &= (1u << (bits % 32)) - 1;
    r->count = Norm(r->words, n);

    // The word after the last one used comes first.
    const uint32_t first = n ? n % m : 0;
    // With 3 seed words and 4 words drawn, first is 1 and the order becomes s[1], s[2], s[0], so
    // the next call starts with the word that has waited longest.
    if (first) {
        CScratch rotated(m);
        for (uint32_t i = 0; i < m; ++i)
            rotated.Ptr()[i] = s[(first + i) % m];
        std::memcpy(s, rotated.Ptr(), m * 4);
    }
    // Zero words at the top are dropped here, so the seed can get shorter from one call to the
    // next.
    seed->count = Norm(s, m);
}
