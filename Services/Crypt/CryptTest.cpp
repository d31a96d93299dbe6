/*
 * Checks RC4, AES, cipher feedback and the 20-byte key derivation against published vectors,
 * OpenSSL's results and inverse operations. Data goes through the Cipher helpers, whole or cut
 * into pieces, since a stream must give the same bytes however its calls are split. The AES and
 * feedback tests are parameterised and run once on the processor's instructions and once on the
 * tables. The random engines have fixed seeds, so a failure comes back with the same data. The
 * last test expects the process to die on broken preconditions.
 */
#include "Services/Crypt/Crypt.h"

#include "Services/Crypt/CryptRc4Paths.h"

#include "Core/Platform/Common/Mem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(size_t n, std::mt19937& rng) {
    Bytes data(n);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(rng());
    return data;
}

// Takes two digits per byte, so "0102" gives {1, 2}; an odd digit at the end is dropped.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

Bytes Cipher(ICrypt& c, bool encrypt, const uint8_t* in, size_t n) {
    TFArray<uint8_t> out;
    if (encrypt)
        c.Encrypt(&out, static_cast<uint32_t>(n), in);
    else
        c.Decrypt(&out, static_cast<uint32_t>(n), in);
    EXPECT_EQ(out.Count(), n);
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

Bytes Cipher(ICrypt& c, bool encrypt, const Bytes& in) {
    return Cipher(c, encrypt, in.data(), in.size());
}

// in cut at random into calls of 0 to maxCut bytes.
Bytes CipherInPieces(ICrypt& c, bool encrypt, const Bytes& in, std::mt19937& rng, size_t maxCut) {
    Bytes out;
    size_t at = 0;
    while (at < in.size()) {
        // A draw of 0 makes an empty call in mid-stream, which must not disturb the state. maxCut
        // has to be above 0, or at would never move and the loop would not end.
        const size_t cut = std::min(in.size() - at, static_cast<size_t>(rng() % (maxCut + 1)));
        const Bytes part = Cipher(c, encrypt, in.data() + at, cut);
        out.insert(out.end(), part.begin(), part.end());
        at += cut;
    }
    return out;
}

// OpenSSL's result, or empty when it cannot run the cipher.
Bytes OpenSsl(const EVP_CIPHER* cipher, const Bytes& key, const uint8_t* iv, const Bytes& in, bool encrypt) {
    // EVP_CipherUpdate may write up to a block more than it is given; the 32 spare bytes cover
    // that for 16-byte blocks.
    Bytes out(in.size() + 32);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, tail = 0;
    // The first init names only the cipher, because the key length must be set before the key is
    // loaded; this matters for RC4, whose keys vary in length. Padding is turned off so that AES
    // in ECB mode adds no extra block and the output is as long as the input.
    const bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, encrypt ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size())) == 1 &&
                    EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), iv, encrypt ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
                    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx, out.data() + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

// RC4 lives in OpenSSL 3's legacy provider.
EVP_CIPHER* FetchRc4() {
    // Runs once, and the cipher is kept for the life of the process. Loading a provider by hand
    // stops OpenSSL from falling back to the default one by itself, so that one is loaded too, for
    // the AES ciphers. The result is null when RC4 cannot be had.
    static EVP_CIPHER* s_rc4 = [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        return EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    }();
    return s_rc4;
}

// Sizes other than 16 and 24 fall through to the 256-bit cipher, so callers must pass 16, 24 or
// 32.
const EVP_CIPHER* AesEcb(size_t keyBytes) {
    return keyBytes == 16 ? EVP_aes_128_ecb() : keyBytes == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
}

// These feed back 16 bytes at a time, as CCryptOfb does over AES. OpenSSL's 1-bit and 8-bit
// feedback modes give different ciphertext.
const EVP_CIPHER* AesCfb(size_t keyBytes) {
    return keyBytes == 16 ? EVP_aes_128_cfb128() : keyBytes == 24 ? EVP_aes_192_cfb128() : EVP_aes_256_cfb128();
}

// Deletes the object with MemDelete at the end of the scope, also when a failed ASSERT returns
// from the test early.
template <typename T>
struct Owned {
    explicit Owned(T* p) : ptr(p) {}
    ~Owned() { MemDelete(ptr); }
    T* operator->() { return ptr; }
    T& operator*() { return *ptr; }
    T* ptr;
};

//============================================================================
// RC4
//============================================================================

TEST(Rc4Test, PublishedKeyStreams) {
    const struct {
        const char* key;
        const char* stream;
    } vectors[] = {
        {"0102030405", "b2396305f03dc027ccc3524a0a1118a8"},
        {"0102030405060708090a0b0c0d0e0f10", "9ac7cc9a609d1ef7b2932899cde41b97"},
    };
    for (const auto& v : vectors) {
        const Bytes key = FromHex(v.key);
        Owned<Crypt::CKeyRc4> rc4(CryptCreateRc4(static_cast<uint32_t>(key.size()), key.data()));
        EXPECT_EQ(rc4->GetBlockBytes(), 1u);
        EXPECT_EQ(rc4->GetInitVectorBytes(), 0u);
        // Zeros XORed with the key stream give the key stream itself, so the output compares
        // directly with the published bytes.
        EXPECT_EQ(Cipher(*rc4, true, Bytes(16, 0)), FromHex(v.stream)) << v.key;

        // Re-keying restarts the stream; Decrypt is the same operation.
        rc4->SetKey(static_cast<uint32_t>(key.size()), key.data());
        EXPECT_EQ(Cipher(*rc4, false, Bytes(16, 0)), FromHex(v.stream)) << v.key;
    }
}

// The fast loop against the portable one, from every position of the index
// within a round of 8 and over runs that cross the index wrap, into a second
// buffer and in place; the states must end equal too.
TEST(Rc4Test, FastLoopMatchesThePortableOne) {
    std::mt19937 rng(44);
    uint32_t start[256];
    for (uint32_t n = 0; n < 256; ++n)
        start[n] = n;
    // The loops need a permutation of 0 to 255, as SetKey leaves behind; a shuffle gives one
    // without depending on the key setup.
    std::shuffle(start, start + 256, rng);
    for (uint32_t i0 = 0; i0 < 16; ++i0) {
        // The lengths sit on either side of whole rounds of 8, and 300 and 1000 take the index
        // right round its 256 values at least once.
        for (size_t bytes : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 300, 1000}) {
            const Bytes data = RandomBytes(bytes, rng);
            uint32_t sa[256], sb[256];
            std::memcpy(sa, start, sizeof(sa));
            std::memcpy(sb, start, sizeof(sb));
            // The start index runs from 250 to 255 and then from 0 to 9. From 250 the fast loop
            // takes five single bytes before its first round, from 255 none.
            uint32_t ia = (250 + i0) & 255, ja = rng() & 255;
            uint32_t ib = ia, jb = ja;
            Bytes expected(bytes), got = data;
            Crypt::Rc4ProcessPortable(sa, &ia, &ja, expected.data(), data.data(), bytes);
            Crypt::Rc4ProcessFast(sb, &ib, &jb, got.data(), got.data(), bytes);
            ASSERT_EQ(got, expected) << i0 << " " << bytes;
            ASSERT_EQ(ia, ib) << i0 << " " << bytes;
            ASSERT_EQ(ja, jb) << i0 << " " << bytes;
            ASSERT_EQ(std::memcmp(sa, sb, sizeof(sa)), 0) << i0 << " " << bytes;
        }
    }
}

TEST(Rc4Test, MatchesOpenSslInPiecesAndRestoresInput) {
    std::mt19937 rng(4);
    EVP_CIPHER* oracle = FetchRc4();
    // A 1-byte key is used for all 256 setup steps, a 255-byte key starts over for the last step
    // alone, and a 256-byte key is used exactly once through.
    for (size_t keyBytes : {1, 5, 7, 16, 20, 255, 256}) {
        const Bytes key = RandomBytes(keyBytes, rng);
        const Bytes plain = RandomBytes(1000 + rng() % 500, rng);

        Owned<Crypt::CKeyRc4> whole(CryptCreateRc4(static_cast<uint32_t>(keyBytes), key.data()));
        const Bytes cipher = Cipher(*whole, true, plain);
        // Without an oracle the cutting and round-trip checks below still run.
        if (oracle) {
            ASSERT_EQ(cipher, OpenSsl(oracle, key, nullptr, plain, true)) << keyBytes;
        }

        Owned<Crypt::CKeyRc4> pieces(CryptCreateRc4(static_cast<uint32_t>(keyBytes), key.data()));
        EXPECT_EQ(CipherInPieces(*pieces, true, plain, rng, 40), cipher) << keyBytes;

        Owned<Crypt::CKeyRc4> back(CryptCreateRc4(static_cast<uint32_t>(keyBytes), key.data()));
        EXPECT_EQ(CipherInPieces(*back, false, cipher, rng, 300), plain) << keyBytes;
    }
    // The skip is reported last, because GTEST_SKIP returns from the test and would cut off the
    // checks above.
    if (!oracle)
        GTEST_SKIP() << "OpenSSL has no RC4 here; checked against the published streams only";
}

//============================================================================
// AES, on the processor's instructions and on the tables
//============================================================================

class AesTest : public ::testing::TestWithParam<bool> {
protected:
    // A skip in SetUp also keeps the test body from running, so the hardware path is not tried on
    // a processor without it.
    void SetUp() override {
        if (GetParam() && !CryptAesHasHardware())
            GTEST_SKIP() << "no AES instructions";
        CryptAesUseHardware(GetParam());
    }
    // Runs after every test of the fixture, so that a run on the tables does not leave the
    // hardware path off for later tests.
    void TearDown() override { CryptAesUseHardware(true); }
};

INSTANTIATE_TEST_SUITE_P(Paths, AesTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the runs, so that a report shows
                             // AesTest.StandardVectors/Tables and not an index.
                             return info.param ? std::string("Hardware") : std::string("Tables");
                         });

// The example vectors of FIPS 197: one plaintext block under a 128, a 192 and a 256-bit key, each
// checked in both directions.
TEST_P(AesTest, StandardVectors) {
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    const struct {
        const char* key;
        const char* cipher;
    } vectors[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& v : vectors) {
        const Bytes key = FromHex(v.key);
        Owned<Crypt::CKeyAes> aes(CryptCreateAes(static_cast<uint32_t>(key.size()), key.data()));
        EXPECT_EQ(aes->GetBlockBytes(), 16u);
        EXPECT_EQ(aes->GetInitVectorBytes(), 0u);
        EXPECT_EQ(Cipher(*aes, true, plain), FromHex(v.cipher)) << v.key;
        EXPECT_EQ(Cipher(*aes, false, FromHex(v.cipher)), plain) << v.key;
    }
}

TEST_P(AesTest, MatchesOpenSslAndRekeysAcrossSizes) {
    // The two paths get different seeds, so between them they cover more data.
    std::mt19937 rng(GetParam() ? 11 : 12);
    // One object re-keyed through every size in turn, so that a schedule
    // left over from a longer key would show.
    Crypt::CKeyAes aes;
    for (int round = 0; round < 4; ++round) {
        // The order goes from the longest key to the shortest and then up again, so the schedule
        // both shrinks and grows; the next round starts with another step up.
        for (size_t keyBytes : {32, 16, 24}) {
            const Bytes key = RandomBytes(keyBytes, rng);
            // Whole blocks only, 16 to 320 bytes, since CKeyAes asserts on a partial block and
            // OpenSSL runs here without padding.
            const Bytes plain = RandomBytes(16 * (1 + rng() % 20), rng);
            ASSERT_TRUE(aes.SetKey(static_cast<uint32_t>(keyBytes), key.data()));
            const Bytes cipher = Cipher(aes, true, plain);
            ASSERT_EQ(cipher, OpenSsl(AesEcb(keyBytes), key, nullptr, plain, true)) << keyBytes;
            ASSERT_EQ(Cipher(aes, false, cipher), plain) << keyBytes;
        }
    }
}

//============================================================================
// Cipher feedback over AES
//============================================================================

Crypt::CCryptOfb* NewCfb(const Bytes& key, const Bytes& iv) {
    // The AES key must be in place before SetInitVector, which encrypts the vector at once to make
    // the first 16 key-stream bytes. The feedback object owns the AES one, so the caller deletes
    // only what is returned.
    Crypt::CCryptOfb* cfb = CryptCreateOfb(CryptCreateAes(static_cast<uint32_t>(key.size()), key.data()));
    EXPECT_EQ(cfb->GetBlockBytes(), 1u);
    EXPECT_EQ(cfb->GetInitVectorBytes(), 16u);
    cfb->SetInitVector(static_cast<uint32_t>(iv.size()), iv.data());
    return cfb;
}

TEST_P(AesTest, CfbStandardVector) {
    // CFB128-AES128 of NIST SP 800-38A, F.3.13.
    const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = FromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const Bytes cipher = FromHex(
        "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
        "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6");
    Owned<Crypt::CCryptOfb> enc(NewCfb(key, iv));
    EXPECT_EQ(Cipher(*enc, true, plain), cipher);
    // Decryption needs a stream of its own, because the first one's register has moved on by four
    // blocks.
    Owned<Crypt::CCryptOfb> dec(NewCfb(key, iv));
    EXPECT_EQ(Cipher(*dec, false, cipher), plain);
}

TEST_P(AesTest, CfbInAnyPiecesMatchesOpenSsl) {
    std::mt19937 rng(GetParam() ? 21 : 22);
    const Bytes key = RandomBytes(32, rng);
    const Bytes iv = RandomBytes(16, rng);
    // 100 bytes are six blocks and 4 bytes, so the byte loop after the whole blocks runs as well.
    const Bytes plain = RandomBytes(100, rng);

    Owned<Crypt::CCryptOfb> whole(NewCfb(key, iv));
    const Bytes cipher = Cipher(*whole, true, plain);
    ASSERT_EQ(cipher, OpenSsl(AesCfb(32), key, iv.data(), plain, true));

    Owned<Crypt::CCryptOfb> cut(NewCfb(key, iv));
    Bytes joined;
    size_t at = 0;
    // The first two cuts fill one block through the byte loops, 16 is exactly one whole block, and
    // 68 is four blocks with 4 bytes over. They add up to 100.
    for (size_t n : {1, 15, 16, 68}) {
        const Bytes part = Cipher(*cut, true, plain.data() + at, n);
        joined.insert(joined.end(), part.begin(), part.end());
        at += n;
    }
    EXPECT_EQ(joined, cipher);

    Owned<Crypt::CCryptOfb> back(NewCfb(key, iv));
    EXPECT_EQ(Cipher(*back, false, cipher), plain);

    for (size_t keyBytes : {16, 24, 32}) {
        for (int round = 0; round < 8; ++round) {
            const Bytes k = RandomBytes(keyBytes, rng);
            const Bytes v = RandomBytes(16, rng);
            // Lengths run from 0 to 699, most of them not a multiple of the block size.
            const Bytes p = RandomBytes(rng() % 700, rng);
            const Bytes expected = OpenSsl(AesCfb(keyBytes), k, v.data(), p, true);
            Owned<Crypt::CCryptOfb> e(NewCfb(k, v));
            // Cuts of at most 20 bytes hold no more than one whole block, cuts of up to 90 as many
            // as five. Encryption and decryption swap the two limits after four rounds, so each
            // direction meets both.
            ASSERT_EQ(CipherInPieces(*e, true, p, rng, round < 4 ? 20 : 90), expected) << keyBytes;
            Owned<Crypt::CCryptOfb> d(NewCfb(k, v));
            ASSERT_EQ(CipherInPieces(*d, false, expected, rng, round < 4 ? 90 : 20), p) << keyBytes;
        }
    }
}

TEST_P(AesTest, CfbNewVectorRestartsTheStream) {
    std::mt19937 rng(31);
    const Bytes key = RandomBytes(16, rng);
    const Bytes iv = RandomBytes(16, rng);
    const Bytes plain = RandomBytes(40, rng);
    Owned<Crypt::CCryptOfb> cfb(NewCfb(key, iv));
    // 21 bytes are one block and 5 bytes, which leaves the position at 5.
    const Bytes first = Cipher(*cfb, true, plain.data(), 21);
    // Cut mid-block: the next vector starts a fresh stream at position 0.
    cfb->SetInitVector(16, iv.data());
    const Bytes again = Cipher(*cfb, true, plain);
    EXPECT_EQ(again, OpenSsl(AesCfb(16), key, iv.data(), plain, true));
    // The first 21 bytes must repeat, which shows that neither the old position nor the old
    // register survived the new vector.
    EXPECT_EQ(Bytes(again.begin(), again.begin() + 21), first);
}

//============================================================================
// 20-byte keys
//============================================================================

TEST(CryptKeyTest, Hash20FoldsThenMixes) {
    // Expected values from a separate implementation of the fold and of the
    // five SHA-1 rounds.
    Bytes ramp41;
    // 41 bytes reach past the 20-byte block twice, so byte 0 is folded from three key bytes: 1 ^
    // 21 ^ 41 = 61.
    for (int i = 1; i <= 41; ++i)
        ramp41.push_back(static_cast<uint8_t>(i));
    Bytes ramp20;
    for (int i = 0; i < 20; ++i)
        ramp20.push_back(static_cast<uint8_t>(i));
    // The cases cover the ways a key fills the block: 20 bytes fit as they are, shorter keys
    // repeat and longer ones fold. "abc" goes in six times and is followed by "ab".
    const struct {
        Bytes key;
        const char* derived;
    } cases[] = {
        {ramp20, "ef131f7fcc999ef1cd7f60052d8f30807cb7bffb"},
        {Bytes(20, 0), "7e585b69fd3aedcd584c6385e0f850172c26ede7"},
        {{0x5A}, "32587f585134007efee1881ba3bc14db1d17ded8"},
        {{'a', 'b', 'c'}, "3506fd082d606844193993b81cc7675c2762a762"},
        {ramp41, "3b63b054c12965fc767b7929fccd2471705f266b"},
    };
    for (const auto& c : cases) {
        TFArray<uint8_t> out;
        CryptKeyHash20(static_cast<uint32_t>(c.key.size()), c.key.data(), &out);
        EXPECT_EQ(Bytes(out.Ptr(), out.Ptr() + out.Count()), FromHex(c.derived)) << c.key.size();
    }

    // A 20-byte key is mixed as it stands; the mix may work in place.
    uint8_t block[20];
    for (int i = 0; i < 20; ++i)
        block[i] = static_cast<uint8_t>(i);
    CryptMixKey20(block, block);
    EXPECT_EQ(Bytes(block, block + 20), FromHex(cases[0].derived));
}

//============================================================================
// Programming errors
//============================================================================

TEST(CryptDeathTest, Preconditions) {
    const uint8_t key[32] = {1};
    // EXPECT_DEATH runs its statement in a child process and matches the pattern against what that
    // writes to stderr, so this process carries on. The patterns are regular expressions, hence
    // the escaped parentheses.
    EXPECT_DEATH(CryptCreateRc4(0, key), "keyBytes");
    EXPECT_DEATH(CryptCreateAes(20, key), "AES key must be 128, 192, or 256 bits");
    // 17 bytes are one more than a block, and AES on its own takes whole blocks only.
    EXPECT_DEATH(
        {
            Crypt::CKeyAes aes;
            aes.SetKey(16, key);
            TFArray<uint8_t> out;
            aes.Encrypt(&out, 17, key);
        },
        "!\\(sourceBytes % BLOCK_SIZE\\)");
    EXPECT_DEATH(
        {
            Crypt::CKeyAes aes;
            aes.SetInitVector(16, key);
        },
        "CKeyAes does not have an initialization vector");
    EXPECT_DEATH(
        {
            Crypt::CKeyRc4 rc4;
            rc4.SetInitVector(16, key);
        },
        "CKeyRc4 does not have an initialization vector");
    // The length is a divisor when the key is repeated, so zero has to be stopped before that
    // loop.
    EXPECT_DEATH(
        {
            TFArray<uint8_t> out;
            CryptKeyHash20(0, key, &out);
        },
        "keyBytes");
}

}  // namespace
