// SHA-1, SHA-256, AES-256 in full-block cipher feedback (the mode of the
// socket crypt filter) and RC4 beside OpenSSL's EVP functions, on 64-byte
// and 1 MiB inputs. Cipher states persist across iterations on both sides,
// as a connection's do; only the processing is timed. OpenSSL hashes with
// one reused context. Each case first checks that both sides give the same
// output.

#include "Bench/Support/BenchMain.h"
#include "Services/Crypt/Crypt.h"
#include "Services/Crypt/Hash.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Data compares its argument with BENCH_SMALL alone, so a case of a third size would share the
// large buffer and get whatever length that buffer was first made with.
constexpr size_t BENCH_SMALL = 64;
constexpr size_t BENCH_LARGE = 1u << 20;

// The same input for both sides of a case: the buffer is filled on first use from a generator
// seeded with its size, so its bytes repeat from run to run. It is not resized afterwards, so
// references and pointers into it hold until the process ends.
const std::vector<uint8_t>& Data(size_t bytes) {
    static std::vector<uint8_t> s_small, s_large;
    std::vector<uint8_t>& d = bytes == BENCH_SMALL ? s_small : s_large;
    if (d.empty()) {
        std::mt19937 rng(static_cast<uint32_t>(bytes));
        d.resize(bytes);
        for (uint8_t& b : d)
            b = static_cast<uint8_t>(rng());
    }
    return d;
}

// AES takes all 32 bytes; the RC4 cases take the first 20.
const uint8_t KEY[32] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                         0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                         0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};
// One AES block, the starting feedback on both sides. RC4 has no initialization vector.
const uint8_t IV[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Call it after the timing loop, when the iteration count is final. 1000 iterations over 64 bytes
// count as 64,000 bytes.
void Done(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

//============================================================================
// Hashes
//============================================================================

// One digest of our code, in the usual byte form.
std::vector<uint8_t> OurDigest(bool sha256, const uint8_t* data, size_t bytes) {
    std::vector<uint8_t> out(sha256 ? SHA256_DIGEST_BYTES : SHA1_DIGEST_BYTES);
    if (sha256) {
        Sha256Compute(out.data(), data, static_cast<uint32_t>(bytes));
    } else {
        uint32_t digest[SHA1_DIGEST_WORDS];
        Sha1Compute(digest, static_cast<uint32_t>(bytes), data);
        // Sha1Compute gives words, while OpenSSL gives bytes, so each word is written high byte
        // first: 0x01020304 becomes 01 02 03 04 through shifts of 24, 16, 8 and 0.
        for (uint32_t i = 0; i < SHA1_DIGEST_WORDS; ++i)
            for (uint32_t k = 0; k < 4; ++k)
                out[4 * i + k] = static_cast<uint8_t>(digest[i] >> (24 - 8 * k));
    }
    return out;
}

// OpenSSL as its users hash: one context, reused for every message.
class COpenSslDigest {
public:
    explicit COpenSslDigest(bool sha256) : m_md(sha256 ? EVP_sha256() : EVP_sha1()), m_ctx(EVP_MD_CTX_new()) {}
    ~COpenSslDigest() { EVP_MD_CTX_free(m_ctx); }
    // The object owns its context; a copy would free the same one a second time.
    COpenSslDigest(const COpenSslDigest&) = delete;
    COpenSslDigest& operator=(const COpenSslDigest&) = delete;
    // The result lies in m_out and is overwritten by the next call, so it must be used before then
    // and while the object lives. A finished context takes no more data until it is initialized
    // again, hence the init for each message.
    const uint8_t* Digest(const uint8_t* data, size_t bytes) {
        unsigned outBytes = 0;
        EVP_DigestInit_ex(m_ctx, m_md, nullptr);
        EVP_DigestUpdate(m_ctx, data, bytes);
        EVP_DigestFinal_ex(m_ctx, m_out, &outBytes);
        return m_out;
    }

private:
    const EVP_MD* m_md;
    EVP_MD_CTX* m_ctx;
    uint8_t m_out[EVP_MAX_MD_SIZE];
};

// Compares the full digest, 20 bytes for SHA-1 or 32 for SHA-256. Both the our-side and the
// OpenSSL cases call it before their loops, so neither reports a speed for a wrong result.
bool DigestsAgree(bool sha256, size_t bytes) {
    const std::vector<uint8_t>& d = Data(bytes);
    const std::vector<uint8_t> ours = OurDigest(sha256, d.data(), bytes);
    COpenSslDigest openSsl(sha256);
    return std::memcmp(ours.data(), openSsl.Digest(d.data(), bytes), ours.size()) == 0;
}

template <size_t BYTES>
void Sha1Ours(benchmark::State& state) {
    if (!DigestsAgree(false, BYTES))
        return state.SkipWithError("digests differ");
    const std::vector<uint8_t>& d = Data(BYTES);
    // The timed loop leaves the digest as words; the conversion to bytes in OurDigest is part of
    // the check only.
    uint32_t digest[SHA1_DIGEST_WORDS];
    for (auto _ : state) {
        Sha1Compute(digest, static_cast<uint32_t>(BYTES), d.data());
        benchmark::DoNotOptimize(digest);
    }
    Done(state, BYTES);
}

template <size_t BYTES>
void Sha256Ours(benchmark::State& state) {
    if (!DigestsAgree(true, BYTES))
        return state.SkipWithError("digests differ");
    const std::vector<uint8_t>& d = Data(BYTES);
    uint8_t out[SHA256_DIGEST_BYTES];
    for (auto _ : state) {
        Sha256Compute(out, d.data(), static_cast<uint32_t>(BYTES));
        benchmark::DoNotOptimize(out);
    }
    Done(state, BYTES);
}

template <size_t BYTES, bool SHA256>
void DigestOpenSsl(benchmark::State& state) {
    if (!DigestsAgree(SHA256, BYTES))
        return state.SkipWithError("digests differ");
    const std::vector<uint8_t>& d = Data(BYTES);
    // The context is allocated here, outside the loop; an iteration pays for init, update and
    // final.
    COpenSslDigest digest(SHA256);
    for (auto _ : state)
        benchmark::DoNotOptimize(digest.Digest(d.data(), BYTES));
    Done(state, BYTES);
}

//============================================================================
// Ciphers
//============================================================================

using CfbPtr = std::unique_ptr<Crypt::CCryptOfb, void (*)(Crypt::CCryptOfb*)>;

// The mode is cipher feedback in spite of the type's name: CiphersAgree holds its output against
// OpenSSL's cfb128. The pointer carries MemDelete as its deleter, so the object is not released
// with plain delete.
CfbPtr MakeCfb() {
    CfbPtr cfb(CryptCreateOfb(CryptCreateAes(32, KEY)), MemDelete<Crypt::CCryptOfb>);
    cfb->SetInitVector(16, IV);
    return cfb;
}

// OpenSSL 3 keeps RC4 in its legacy provider. Loading a provider explicitly turns off the
// automatic loading of the default one, so that is loaded too; otherwise the hashes and AES could
// no longer be found. The result is kept for the whole run, and it is null where RC4 cannot be
// had, which callers must check.
EVP_CIPHER* FetchRc4() {
    static EVP_CIPHER* s_rc4 = [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        return EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    }();
    return s_rc4;
}

// The cipher is set first without a key, because the key length can only be changed once the
// cipher is known and must be set before the key is read. RC4 would otherwise take its default 16
// bytes instead of 20. The caller frees the context.
EVP_CIPHER_CTX* MakeOpenSslCipher(const EVP_CIPHER* cipher, int keyBytes, bool encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, encrypt);
    EVP_CIPHER_CTX_set_key_length(ctx, keyBytes);
    EVP_CipherInit_ex(ctx, nullptr, nullptr, KEY, IV, encrypt);
    return ctx;
}

// The first output of fresh states on both sides, compared.
bool CiphersAgree(const EVP_CIPHER* cipher, int keyBytes, bool encrypt, size_t bytes) {
    // Decryption gets the same random bytes as encryption: in cipher feedback any input can be
    // decrypted, so no real ciphertext is needed.
    const std::vector<uint8_t>& d = Data(bytes);
    TFArray<uint8_t> ours;
    // The cipher pointer selects our side too. A null cipher would match here when RC4 is
    // unavailable, so callers rule out null first. RC4 uses one operation for both directions, so
    // encrypt plays no part in this branch.
    if (cipher == FetchRc4()) {
        Crypt::CKeyRc4 rc4;
        rc4.SetKey(static_cast<uint32_t>(keyBytes), KEY);
        rc4.Encrypt(&ours, static_cast<uint32_t>(bytes), d.data());
    } else {
        CfbPtr cfb = MakeCfb();
        if (encrypt)
            cfb->Encrypt(&ours, static_cast<uint32_t>(bytes), d.data());
        else
            cfb->Decrypt(&ours, static_cast<uint32_t>(bytes), d.data());
    }
    std::vector<uint8_t> theirs(bytes + 32);
    EVP_CIPHER_CTX* ctx = MakeOpenSslCipher(cipher, keyBytes, encrypt);
    int n = 0;
    EVP_CipherUpdate(ctx, theirs.data(), &n, d.data(), static_cast<int>(bytes));
    EVP_CIPHER_CTX_free(ctx);
    // Both are stream modes without padding, so the update alone must yield exactly as many bytes
    // as went in, with no final call. The lengths are tested before memcmp, which would otherwise
    // read past a short output.
    return n == static_cast<int>(bytes) && ours.Count() == bytes && std::memcmp(ours.Ptr(), theirs.data(), bytes) == 0;
}

// Encryption needs each ciphertext block before it can start the next, while decryption has all of
// them at hand, so the two directions can differ much in speed and are timed apart.
template <size_t BYTES, bool ENCRYPT>
void AesCfbOurs(benchmark::State& state) {
    if (!CiphersAgree(EVP_aes_256_cfb128(), 32, ENCRYPT, BYTES))
        return state.SkipWithError("outputs differ");
    const std::vector<uint8_t>& d = Data(BYTES);
    // A fresh state, since the one in the check has already moved on. It then runs through all
    // iterations, each continuing from the feedback the last one left.
    CfbPtr cfb = MakeCfb();
    TFArray<uint8_t> out;
    // The output has its full size before timing starts.
    out.SetCount(static_cast<uint32_t>(BYTES));
    for (auto _ : state) {
        if (ENCRYPT)
            cfb->Encrypt(&out, static_cast<uint32_t>(BYTES), d.data());
        else
            cfb->Decrypt(&out, static_cast<uint32_t>(BYTES), d.data());
        benchmark::DoNotOptimize(out.Ptr());
    }
    Done(state, BYTES);
}

template <size_t BYTES>
void Rc4Ours(benchmark::State& state) {
    // This must come before CiphersAgree, which would hand the null cipher to OpenSSL.
    if (!FetchRc4())
        return state.SkipWithError("OpenSSL cannot run RC4 here");
    if (!CiphersAgree(FetchRc4(), 20, true, BYTES))
        return state.SkipWithError("outputs differ");
    const std::vector<uint8_t>& d = Data(BYTES);
    Crypt::CKeyRc4 rc4;
    rc4.SetKey(20, KEY);
    TFArray<uint8_t> out;
    out.SetCount(static_cast<uint32_t>(BYTES));
    for (auto _ : state) {
        rc4.Encrypt(&out, static_cast<uint32_t>(BYTES), d.data());
        benchmark::DoNotOptimize(out.Ptr());
    }
    Done(state, BYTES);
}

// Shared by the AES and RC4 yardsticks. Creating and keying the context stay outside the loop, as
// in our cases, so only EVP_CipherUpdate is timed.
void CipherOpenSsl(benchmark::State& state, const EVP_CIPHER* cipher, size_t bytes, int keyBytes, bool encrypt) {
    if (!cipher)
        return state.SkipWithError("OpenSSL cannot run this cipher here");
    if (!CiphersAgree(cipher, keyBytes, encrypt, bytes))
        return state.SkipWithError("outputs differ");
    const std::vector<uint8_t>& d = Data(bytes);
    std::vector<uint8_t> out(bytes + 32);
    EVP_CIPHER_CTX* ctx = MakeOpenSslCipher(cipher, keyBytes, encrypt);
    int n = 0;
    for (auto _ : state) {
        EVP_CipherUpdate(ctx, out.data(), &n, d.data(), static_cast<int>(bytes));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    Done(state, bytes);
}

template <size_t BYTES, bool ENCRYPT>
void AesCfbOpenSsl(benchmark::State& state) {
    CipherOpenSsl(state, EVP_aes_256_cfb128(), BYTES, 32, ENCRYPT);
}

template <size_t BYTES>
void Rc4OpenSsl(benchmark::State& state) {
    CipherOpenSsl(state, FetchRc4(), BYTES, 20, true);
}

// The initializer runs before main and only registers; the checks, the input buffers and the
// loading of providers wait until a case runs. The size in a name is plain text, so it must be
// kept in step with the template argument beside it.
[[maybe_unused]] const bool s_registered = [] {
    VlBenchRegister(std::string("Sha1/64B/ours"), Sha1Ours<BENCH_SMALL>);
    VlBenchRegister(std::string("Sha1/64B/yardstick"), DigestOpenSsl<BENCH_SMALL, false>);
    VlBenchRegister(std::string("Sha1/1MiB/ours"), Sha1Ours<BENCH_LARGE>);
    VlBenchRegister(std::string("Sha1/1MiB/yardstick"), DigestOpenSsl<BENCH_LARGE, false>);
    VlBenchRegister(std::string("Sha256/64B/ours"), Sha256Ours<BENCH_SMALL>);
    VlBenchRegister(std::string("Sha256/64B/yardstick"), DigestOpenSsl<BENCH_SMALL, true>);
    VlBenchRegister(std::string("Sha256/1MiB/ours"), Sha256Ours<BENCH_LARGE>);
    VlBenchRegister(std::string("Sha256/1MiB/yardstick"), DigestOpenSsl<BENCH_LARGE, true>);
    VlBenchRegister(std::string("AesCfbEncrypt/64B/ours"), AesCfbOurs<BENCH_SMALL, true>);
    VlBenchRegister(std::string("AesCfbEncrypt/64B/yardstick"), AesCfbOpenSsl<BENCH_SMALL, true>);
    VlBenchRegister(std::string("AesCfbEncrypt/1MiB/ours"), AesCfbOurs<BENCH_LARGE, true>);
    VlBenchRegister(std::string("AesCfbEncrypt/1MiB/yardstick"), AesCfbOpenSsl<BENCH_LARGE, true>);
    VlBenchRegister(std::string("AesCfbDecrypt/64B/ours"), AesCfbOurs<BENCH_SMALL, false>);
    VlBenchRegister(std::string("AesCfbDecrypt/64B/yardstick"), AesCfbOpenSsl<BENCH_SMALL, false>);
    VlBenchRegister(std::string("AesCfbDecrypt/1MiB/ours"), AesCfbOurs<BENCH_LARGE, false>);
    VlBenchRegister(std::string("AesCfbDecrypt/1MiB/yardstick"), AesCfbOpenSsl<BENCH_LARGE, false>);
    VlBenchRegister(std::string("Rc4/64B/ours"), Rc4Ours<BENCH_SMALL>);
    VlBenchRegister(std::string("Rc4/64B/yardstick"), Rc4OpenSsl<BENCH_SMALL>);
    VlBenchRegister(std::string("Rc4/1MiB/ours"), Rc4Ours<BENCH_LARGE>);
    VlBenchRegister(std::string("Rc4/1MiB/yardstick"), Rc4OpenSsl<BENCH_LARGE>);
    return true;
}();

}  // namespace
