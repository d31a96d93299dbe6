// SHA-1, SHA-256, AES-256 in full-block cipher feedback (the mode of the
// socket crypt filter) and RC4 beside OpenSSL's EVP functions, on 64-byte
// and 1 MiB inputs. Cipher states persist across iterations on both sides,
// as a connection's do; only the processing is timed.

#include "Bench/Support/BenchMain.h"
#include "Services/Crypt/Crypt.h"
#include "Services/Crypt/Hash.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr size_t BENCH_SMALL = 64;
constexpr size_t BENCH_LARGE = 1u << 20;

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

const uint8_t KEY[32] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                         0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                         0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};
const uint8_t IV[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

void Done(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

//============================================================================
// Hashes
//============================================================================

template <size_t BYTES>
void Sha1Ours(benchmark::State& state) {
    const std::vector<uint8_t>& d = Data(BYTES);
    uint32_t digest[SHA1_DIGEST_WORDS];
    for (auto _ : state) {
        Sha1Compute(digest, static_cast<uint32_t>(BYTES), d.data());
        benchmark::DoNotOptimize(digest);
    }
    Done(state, BYTES);
}

template <size_t BYTES, bool SHA256>
void DigestOpenSsl(benchmark::State& state) {
    const std::vector<uint8_t>& d = Data(BYTES);
    const EVP_MD* md = SHA256 ? EVP_sha256() : EVP_sha1();
    uint8_t out[32];
    unsigned outBytes = 0;
    for (auto _ : state) {
        EVP_Digest(d.data(), BYTES, out, &outBytes, md, nullptr);
        benchmark::DoNotOptimize(out);
    }
    Done(state, BYTES);
}

template <size_t BYTES>
void Sha256Ours(benchmark::State& state) {
    const std::vector<uint8_t>& d = Data(BYTES);
    uint8_t out[SHA256_DIGEST_BYTES];
    for (auto _ : state) {
        Sha256Compute(out, d.data(), static_cast<uint32_t>(BYTES));
        benchmark::DoNotOptimize(out);
    }
    Done(state, BYTES);
}

//============================================================================
// Ciphers
//============================================================================

template <size_t BYTES, bool ENCRYPT>
void AesCfbOurs(benchmark::State& state) {
    const std::vector<uint8_t>& d = Data(BYTES);
    std::unique_ptr<Crypt::CCryptOfb, void (*)(Crypt::CCryptOfb*)> cfb(CryptCreateOfb(CryptCreateAes(32, KEY)),
                                                                        MemDelete<Crypt::CCryptOfb>);
    cfb->SetInitVector(16, IV);
    TFArray<uint8_t> out;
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

EVP_CIPHER* FetchRc4() {
    static EVP_CIPHER* s_rc4 = [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        return EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    }();
    return s_rc4;
}

void CipherOpenSsl(benchmark::State& state, const EVP_CIPHER* cipher, size_t bytes, int keyBytes, bool encrypt) {
    if (!cipher) {
        state.SkipWithError("OpenSSL cannot run this cipher here");
        return;
    }
    const std::vector<uint8_t>& d = Data(bytes);
    std::vector<uint8_t> out(bytes + 32);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, encrypt);
    EVP_CIPHER_CTX_set_key_length(ctx, keyBytes);
    EVP_CipherInit_ex(ctx, nullptr, nullptr, KEY, IV, encrypt);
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

[[maybe_unused]] const bool s_registered = [] {
    benchmark::RegisterBenchmark("Sha1/64B/ours", Sha1Ours<BENCH_SMALL>);
    benchmark::RegisterBenchmark("Sha1/64B/yardstick", DigestOpenSsl<BENCH_SMALL, false>);
    benchmark::RegisterBenchmark("Sha1/1MiB/ours", Sha1Ours<BENCH_LARGE>);
    benchmark::RegisterBenchmark("Sha1/1MiB/yardstick", DigestOpenSsl<BENCH_LARGE, false>);
    benchmark::RegisterBenchmark("Sha256/64B/ours", Sha256Ours<BENCH_SMALL>);
    benchmark::RegisterBenchmark("Sha256/64B/yardstick", DigestOpenSsl<BENCH_SMALL, true>);
    benchmark::RegisterBenchmark("Sha256/1MiB/ours", Sha256Ours<BENCH_LARGE>);
    benchmark::RegisterBenchmark("Sha256/1MiB/yardstick", DigestOpenSsl<BENCH_LARGE, true>);
    benchmark::RegisterBenchmark("AesCfbEncrypt/64B/ours", AesCfbOurs<BENCH_SMALL, true>);
    benchmark::RegisterBenchmark("AesCfbEncrypt/64B/yardstick", AesCfbOpenSsl<BENCH_SMALL, true>);
    benchmark::RegisterBenchmark("AesCfbEncrypt/1MiB/ours", AesCfbOurs<BENCH_LARGE, true>);
    benchmark::RegisterBenchmark("AesCfbEncrypt/1MiB/yardstick", AesCfbOpenSsl<BENCH_LARGE, true>);
    benchmark::RegisterBenchmark("AesCfbDecrypt/64B/ours", AesCfbOurs<BENCH_SMALL, false>);
    benchmark::RegisterBenchmark("AesCfbDecrypt/64B/yardstick", AesCfbOpenSsl<BENCH_SMALL, false>);
    benchmark::RegisterBenchmark("AesCfbDecrypt/1MiB/ours", AesCfbOurs<BENCH_LARGE, false>);
    benchmark::RegisterBenchmark("AesCfbDecrypt/1MiB/yardstick", AesCfbOpenSsl<BENCH_LARGE, false>);
    benchmark::RegisterBenchmark("Rc4/64B/ours", Rc4Ours<BENCH_SMALL>);
    benchmark::RegisterBenchmark("Rc4/64B/yardstick", Rc4OpenSsl<BENCH_SMALL>);
    benchmark::RegisterBenchmark("Rc4/1MiB/ours", Rc4Ours<BENCH_LARGE>);
    benchmark::RegisterBenchmark("Rc4/1MiB/yardstick", Rc4OpenSsl<BENCH_LARGE>);
    return true;
}();

}  // namespace
