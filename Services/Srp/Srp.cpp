#include "Services/Srp/Srp.h"

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/BigInt/BigInt.h"
#include "Services/Crypt/Hash.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// The 1,024-bit prime of the group, most significant byte first.
const uint8_t s_primeBigEndian[128] = {
    0xEE, 0xAF, 0x0A, 0xB9, 0xAD, 0xB3, 0x8D, 0xD6, 0x9C, 0x33, 0xF8, 0x0A, 0xFA, 0x8F, 0xC5, 0xE8,
    0x60, 0x72, 0x61, 0x87, 0x75, 0xFF, 0x3C, 0x0B, 0x9E, 0xA2, 0x31, 0x4C, 0x9C, 0x25, 0x65, 0x76,
    0xD6, 0x74, 0xDF, 0x74, 0x96, 0xEA, 0x81, 0xD3, 0x38, 0x3B, 0x48, 0x13, 0xD6, 0x92, 0xC6, 0xE0,
    0xE0, 0xD5, 0xD8, 0xE2, 0x50, 0xB9, 0x8B, 0xE4, 0x8E, 0x49, 0x5C, 0x1D, 0x60, 0x89, 0xDA, 0xD1,
    0x5D, 0xC7, 0xD7, 0xB4, 0x61, 0x54, 0xD6, 0xB6, 0xCE, 0x8E, 0xF4, 0xAD, 0x69, 0xB1, 0x5D, 0x49,
    0x82, 0x55, 0x9B, 0x29, 0x7B, 0xCF, 0x18, 0x85, 0xC5, 0x29, 0xF5, 0x66, 0x66, 0x0E, 0x57, 0xEC,
    0x68, 0xED, 0xBC, 0x3C, 0x05, 0x72, 0x6C, 0xC0, 0x2F, 0xD4, 0xCB, 0xF4, 0x97, 0x6E, 0xAA, 0x9A,
    0xFD, 0x51, 0x38, 0xFE, 0x83, 0x76, 0x43, 0x5B, 0x9F, 0xC6, 0x1D, 0x2F, 0xC0, 0xEB, 0x06, 0xE3,
};
constexpr uint32_t SRP_GENERATOR = 2;

struct Group {
    BigInt n;
    BigInt g;
    BigInt k;
    uint8_t hnXorHg[SRP_HASH_BYTES];
};
Group s_group;
std::once_flag s_groupOnce;
std::atomic<bool> s_groupBuilt;

// The pieces of a hash input.
class CHashInput {
public:
    void Add(const void* data, uint32_t bytes) {
        ASSERT(m_count < MAX_PIECES);
        m_pieces[m_count] = data;
        m_lengths[m_count] = bytes;
        ++m_count;
    }
    void Add(const BigInt& value) {
        uint32_t bytes;
        const uint8_t* data = BigGetBytes(value, &bytes);
        Add(data, bytes);
    }
    void Digest(uint8_t* out) const { Sha256ComputeV(out, m_count, m_pieces, m_lengths); }

private:
    static constexpr uint32_t MAX_PIECES = 8;
    const void* m_pieces[MAX_PIECES];
    uint32_t m_lengths[MAX_PIECES];
    uint32_t m_count = 0;
};

// A digest as an integer: eight little-endian words, the first most significant.
void DigestToBig(BigInt* r, const uint8_t* digest) {
    uint32_t words[SRP_HASH_BYTES / 4];
    for (uint32_t i = 0; i < SRP_HASH_BYTES / 4; ++i)
        memcpy(&words[SRP_HASH_BYTES / 4 - 1 - i], digest + 4 * i, 4);
    BigFromBytes(r, words, sizeof(words));
}

void HashToBig(BigInt* r, const CHashInput& input) {
    uint8_t digest[SRP_HASH_BYTES];
    input.Digest(digest);
    DigestToBig(r, digest);
}

void InitGroup() {
    uint8_t little[sizeof(s_primeBigEndian)];
    for (uint32_t i = 0; i < sizeof(little); ++i)
        little[i] = s_primeBigEndian[sizeof(little) - 1 - i];
    BigInitBytes(&s_group.n, little, sizeof(little));
    BigInitU32(&s_group.g, SRP_GENERATOR);
    BigInit(&s_group.k);
    CHashInput k;
    k.Add(s_group.n);
    k.Add(s_group.g);
    HashToBig(&s_group.k, k);
    uint8_t hn[SRP_HASH_BYTES];
    uint8_t hg[SRP_HASH_BYTES];
    CHashInput n;
    n.Add(s_group.n);
    n.Digest(hn);
    CHashInput g;
    g.Add(s_group.g);
    g.Digest(hg);
    for (uint32_t i = 0; i < SRP_HASH_BYTES; ++i)
        s_group.hnXorHg[i] = hn[i] ^ hg[i];
    s_groupBuilt.store(true, std::memory_order_release);
}

void AppendU32(TFArray<uint8_t>* out, uint32_t value) {
    uint8_t bytes[4];
    memcpy(bytes, &value, 4);
    out->AddArray(bytes, 4);
}

void AppendBig(TFArray<uint8_t>* out, const BigInt& value) {
    uint32_t bytes;
    const uint8_t* data = BigGetBytes(value, &bytes);
    AppendU32(out, bytes);
    out->AddArray(data, bytes);
}

// [u32 length][bytes] at *offset; a length that does not fit gives an empty
// value and consumes nothing.
void ReadField(const uint8_t* data, uint32_t bytes, uint32_t* offset, const uint8_t** value, uint32_t* length) {
    *value = nullptr;
    *length = 0;
    if (bytes - *offset < 4)
        return;
    uint32_t n;
    memcpy(&n, data + *offset, 4);
    if (n > bytes - *offset - 4)
        return;
    *value = data + *offset + 4;
    *length = n;
    *offset += 4 + n;
}

// Wiped on destruction.
struct CBig {
    CBig() { BigInit(&value); }
    ~CBig() {
        BigClearWords(&value);
        BigFree(&value);
    }
    CBig(const CBig&) = delete;
    CBig& operator=(const CBig&) = delete;
    BigInt value;
};

class CSrpClient final : public ISrpClient {
public:
    explicit CSrpClient(SrpRandomSource random) : m_random(random) { BigInit(&m_a); }

    ~CSrpClient() override {
        MemWipe(m_passwordHash, sizeof(m_passwordHash));
        MemWipe(m_m1, sizeof(m_m1));
        MemWipe(m_key, sizeof(m_key));
        BigClearWords(&m_a);
        BigFree(&m_a);
    }

    void SetUserPassword(const char* user, const char* password) override {
        CHashInput input;
        input.Add(user, static_cast<uint32_t>(strlen(user)));
        input.Add(":", 1);
        input.Add(password, static_cast<uint32_t>(strlen(password)));
        uint8_t hash[SRP_HASH_BYTES];
        input.Digest(hash);
        SetUserHash(user, hash, sizeof(hash));
        MemWipe(hash, sizeof(hash));
    }

    void SetUserHash(const char* user, const void* hash, uint32_t hashBytes) override {
        m_state = SRP_ST_SALT_B;
        Sha256Compute(m_userHash, user, static_cast<uint32_t>(strlen(user)));
        if (hashBytes == SRP_HASH_BYTES)
            memcpy(m_passwordHash, hash, SRP_HASH_BYTES);
        else
            memset(m_passwordHash, 0, SRP_HASH_BYTES);
    }

    SrpBytes GetPasswordHash() override { return {SRP_HASH_BYTES, m_passwordHash}; }

    bool CreateVerifier(TFArray<uint8_t>* salt, TFArray<uint8_t>* verifier) override {
        ASSERTMSG(m_state == SRP_ST_SALT_B, "state == ST_SALT_B");
        uint8_t bytes[SRP_SALT_BYTES];
        if (!m_random(sizeof(bytes), bytes)) {
            LogPrintf(LOG_ERROR, "SRP: no random bytes for a salt");
            return false;
        }
        salt->SetCount(0);
        salt->AddArray(bytes, sizeof(bytes));
        ComputeVerifier(verifier, sizeof(bytes), bytes);
        return true;
    }

    bool ProcessMessage(uint32_t* done, TFArray<uint8_t>* reply, uint32_t bytes, const void* data) override {
        bool ok = false;
        if (m_state == SRP_ST_SALT_B)
            ok = ProcessSaltAndB(reply, bytes, static_cast<const uint8_t*>(data));
        else if (m_state == SRP_ST_SERVER_PROOF)
            ok = ProcessServerProof(reply, bytes, static_cast<const uint8_t*>(data));
        if (ok) {
            *done = m_state == SRP_ST_DONE ? 1 : 0;
            return true;
        }
        m_state = SRP_ST_DONE;
        *done = 1;
        return false;
    }

    SrpBytes GetSessionKey() override { return {SRP_SESSION_KEY_BYTES, m_key}; }

    void ComputeVerifier(TFArray<uint8_t>* verifier, uint32_t saltBytes, const void* salt) override {
        ASSERTMSG(m_state == SRP_ST_SALT_B, "state == ST_SALT_B");
        CBig s, x, v;
        BigFromBytes(&s.value, salt, saltBytes);
        ComputeX(&x.value, s.value);
        BigPowMod(&v.value, s_group.g, x.value, s_group.n);
        uint32_t length;
        const uint8_t* out = BigGetBytes(v.value, &length);
        verifier->SetCount(0);
        verifier->AddArray(out, length);
    }

    bool ComputePremaster(TFArray<uint8_t>* a, TFArray<uint8_t>* s, uint32_t bytes, const void* data) override {
        if (m_state != SRP_ST_SALT_B)
            return false;
        CBig premaster;
        const bool ok = Premaster(bytes, static_cast<const uint8_t*>(data), &premaster.value, nullptr, nullptr);
        m_state = SRP_ST_DONE;
        if (!ok)
            return false;
        a->SetCount(0);
        AppendBig(a, m_a);
        s->SetCount(0);
        AppendBig(s, premaster.value);
        return true;
    }

private:
    void ComputeX(BigInt* x, const BigInt& salt) {
        CHashInput input;
        input.Add(salt);
        input.Add(m_passwordHash, SRP_HASH_BYTES);
        HashToBig(x, input);
    }

    // Parses salt and B and computes A and S; the salt and B are handed back
    // for the proof when asked.
    bool Premaster(uint32_t bytes, const uint8_t* data, BigInt* premaster, BigInt* saltOut, BigInt* bOut) {
        uint32_t offset = 0;
        const uint8_t* saltBytes;
        uint32_t saltLength;
        const uint8_t* bBytes;
        uint32_t bLength;
        ReadField(data, bytes, &offset, &saltBytes, &saltLength);
        ReadField(data, bytes, &offset, &bBytes, &bLength);
        if (offset != bytes) {
            LogPrintf(LOG_ERROR, "SRP: salt and B message of %u bytes does not match its lengths", bytes);
            return false;
        }
        CBig salt, b, a, u, x, t, base, e;
        BigFromBytes(&salt.value, saltBytes, saltLength);
        BigFromBytes(&b.value, bBytes, bLength);
        if (BigCompareU32(b.value, 0) == 0 || BigCompare(b.value, s_group.n) >= 0) {
            LogPrintf(LOG_ERROR, "SRP: server value B is out of range");
            return false;
        }
        uint8_t secret[32];
        if (!m_random(sizeof(secret), secret)) {
            LogPrintf(LOG_ERROR, "SRP: no random bytes for the private value");
            return false;
        }
        BigFromBytes(&a.value, secret, sizeof(secret));
        MemWipe(secret, sizeof(secret));
        BigPowMod(&m_a, s_group.g, a.value, s_group.n);

        CHashInput uInput;
        uInput.Add(m_a);
        uInput.Add(b.value);
        HashToBig(&u.value, uInput);
        // An honest server never makes u zero; with it the key would not
        // depend on the password.
        if (BigCompareU32(u.value, 0) == 0) {
            LogPrintf(LOG_ERROR, "SRP: scrambling value is zero");
            return false;
        }
        ComputeX(&x.value, salt.value);

        // base = B - k * g^x mod N, with N added to B until it covers t.
        BigPowMod(&t.value, s_group.g, x.value, s_group.n);
        BigMulMod(&t.value, s_group.k, t.value, s_group.n);
        BigCopy(&base.value, b.value);
        while (BigCompare(base.value, t.value) < 0)
            BigAdd(&base.value, base.value, s_group.n);
        BigSub(&base.value, base.value, t.value);

        BigMul(&e.value, u.value, x.value);
        BigAdd(&e.value, e.value, a.value);
        BigMod(&e.value, e.value, s_group.n);
        BigPowMod(premaster, base.value, e.value, s_group.n);
        if (saltOut)
            BigCopy(saltOut, salt.value);
        if (bOut)
            BigCopy(bOut, b.value);
        return true;
    }

    // K from S: the hashes of its alternate bytes, interleaved.
    void InterleavedHash(const BigInt& premaster) {
        uint32_t n;
        const uint8_t* b = BigGetBytes(premaster, &n);
        uint32_t first = 0;
        while (n - first > 4 && b[first] == 0)
            ++first;
        const uint8_t* bytes = b + first;
        n -= first;
        const uint32_t half = n / 2;
        TFArray<uint8_t> e, f;
        e.SetCount(half);
        f.SetCount(half);
        for (uint32_t i = 0; i < half; ++i) {
            e[i] = bytes[n - 1 - 2 * i];
            f[i] = bytes[n - 2 - 2 * i];
        }
        uint8_t he[SRP_HASH_BYTES];
        uint8_t hf[SRP_HASH_BYTES];
        Sha256Compute(he, e.Ptr(), half);
        Sha256Compute(hf, f.Ptr(), half);
        for (uint32_t i = 0; i < SRP_HASH_BYTES; ++i) {
            m_key[2 * i] = he[i];
            m_key[2 * i + 1] = hf[i];
        }
        MemWipe(e.Ptr(), half);
        MemWipe(f.Ptr(), half);
        MemWipe(he, sizeof(he));
        MemWipe(hf, sizeof(hf));
    }

    bool ProcessSaltAndB(TFArray<uint8_t>* reply, uint32_t bytes, const uint8_t* data) {
        CBig premaster, salt, b;
        if (!Premaster(bytes, data, &premaster.value, &salt.value, &b.value))
            return false;
        InterleavedHash(premaster.value);
        CHashInput m1;
        m1.Add(s_group.hnXorHg, SRP_HASH_BYTES);
        m1.Add(m_userHash, SRP_HASH_BYTES);
        m1.Add(salt.value);
        m1.Add(m_a);
        m1.Add(b.value);
        m1.Add(m_key, SRP_SESSION_KEY_BYTES);
        m1.Digest(m_m1);
        reply->SetCount(0);
        AppendBig(reply, m_a);
        AppendU32(reply, SRP_HASH_BYTES);
        reply->AddArray(m_m1, SRP_HASH_BYTES);
        AppendU32(reply, 1);
        m_state = SRP_ST_SERVER_PROOF;
        return true;
    }

    bool ProcessServerProof(TFArray<uint8_t>* reply, uint32_t bytes, const uint8_t* data) {
        uint32_t length = 0;
        if (bytes == 4 + SRP_HASH_BYTES)
            memcpy(&length, data, 4);
        if (bytes != 4 + SRP_HASH_BYTES || length != SRP_HASH_BYTES) {
            LogPrintf(LOG_ERROR, "SRP: server proof of %u bytes refused", bytes);
            return false;
        }
        uint8_t expected[SRP_HASH_BYTES];
        CHashInput m2;
        m2.Add(m_a);
        m2.Add(m_m1, SRP_HASH_BYTES);
        m2.Add(m_key, SRP_SESSION_KEY_BYTES);
        m2.Digest(expected);
        uint8_t difference = 0;
        for (uint32_t i = 0; i < SRP_HASH_BYTES; ++i)
            difference |= static_cast<uint8_t>(expected[i] ^ data[4 + i]);
        if (difference) {
            LogPrintf(LOG_ERROR, "SRP: server proof does not match");
            return false;
        }
        reply->SetCount(0);
        m_state = SRP_ST_DONE;
        return true;
    }

    SrpRandomSource m_random;
    ESrpState m_state = SRP_ST_DONE;
    uint8_t m_userHash[SRP_HASH_BYTES] = {};
    uint8_t m_passwordHash[SRP_HASH_BYTES] = {};
    BigInt m_a;
    uint8_t m_m1[SRP_HASH_BYTES] = {};
    uint8_t m_key[SRP_SESSION_KEY_BYTES] = {};

public:
    static void* operator new(size_t bytes) { return MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(bytes), 0); }
    static void operator delete(void* block) { MemFree(block); }
};

}  // namespace

bool SrpRandomSystem(uint32_t bytes, void* buffer) {
    return EnvRandomFill(buffer, bytes);
}

void SrpInitGroup() {
    std::call_once(s_groupOnce, InitGroup);
}

bool SrpGroupIsBuiltForTest() {
    return s_groupBuilt.load(std::memory_order_acquire);
}

ISrpClient* SrpClientCreate(SrpRandomSource random) {
    SrpInitGroup();
    return new CSrpClient(random);
}
