/*
 * Tests the feedback stream over a fake 4-byte block cipher whose output is simple enough to work
 * out by hand. The fake is not a CKeyAes, so these tests run the generic path, which moves one
 * byte at a time and calls Encrypt at each block end. They cover how keys are passed on, what
 * rekeying does in mid-block, that cutting the data changes nothing, and the two assertions on the
 * vector.
 */
#include "Services/Crypt/Crypt.h"

#include "Core/Platform/Common/Mem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 4-byte "block cipher": each byte XOR the key byte and its index.
class CFakeBlockKey : public ICrypt {
public:
    // Feedback needs only the encrypt direction of the block cipher, even to decrypt, so a call
    // here is a failure.
    void Decrypt(TFArray<uint8_t>*, uint32_t, const void*) override { FAIL() << "decrypt direction used"; }
    // With key 0x33, the byte 2 at index 1 gives 2 ^ 0x33 ^ 0x11 = 0x20. The index term makes
    // equal input bytes give different output, so a mix-up of positions shows.
    void Encrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) override {
        EXPECT_EQ(bytes, 4u);
        dst->SetCount(bytes);
        for (uint32_t i = 0; i < bytes; ++i)
            (*dst)[i] = static_cast<uint8_t>(static_cast<const uint8_t*>(src)[i] ^ m_key ^ (i * 0x11));
    }
    uint32_t GetBlockBytes() override { return 4; }
    uint32_t GetInitVectorBytes() override { return 0; }
    bool SetKey(uint32_t keyBytes, const void* key) override {
        m_lastBytes = keyBytes;
        m_lastKey = key;
        m_key = keyBytes ? *static_cast<const uint8_t*>(key) : 0;
        // Refuses 3-byte keys, so that a test can see the result come back through CCryptOfb.
        return keyBytes != 3;
    }
    void SetInitVector(uint32_t, const void*) override { FAIL() << "a block key has no vector"; }

    uint8_t m_key = 0;
    uint32_t m_lastBytes = 0;
    const void* m_lastKey = nullptr;
};

const uint8_t IV[4] = {1, 2, 3, 4};

struct Ofb {
    // key is declared before ofb and so is set by the time ofb is built from it. ofb owns the
    // object; key is only a view for the tests and must not be deleted.
    Ofb() : key(MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CFakeBlockKey)()), ofb(key) {}
    CFakeBlockKey* key;
    Crypt::CCryptOfb ofb;
};

std::vector<uint8_t> Cipher(Crypt::CCryptOfb& ofb, bool encrypt, const std::vector<uint8_t>& in) {
    TFArray<uint8_t> out;
    if (encrypt)
        ofb.Encrypt(&out, static_cast<uint32_t>(in.size()), in.data());
    else
        ofb.Decrypt(&out, static_cast<uint32_t>(in.size()), in.data());
    return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
}

TEST(CryptOfbTest, SetKeyGoesToTheKeyUnchanged) {
    Ofb o;
    const uint8_t key[3] = {9, 8, 7};
    EXPECT_FALSE(o.ofb.SetKey(3, key));
    EXPECT_EQ(o.key->m_lastBytes, 3u);
    EXPECT_EQ(o.key->m_lastKey, key);
    EXPECT_TRUE(o.ofb.SetKey(2, key));
    EXPECT_EQ(o.key->m_lastBytes, 2u);
}

TEST(CryptOfbTest, SetKeyLeavesTheFeedbackStateAlone) {
    const uint8_t k1 = 0x5A;
    const uint8_t k2 = 0xC3;
    const std::vector<uint8_t> plain = {10, 20, 30, 40, 50, 60};

    Ofb rekeyed;
    rekeyed.ofb.SetKey(1, &k1);
    rekeyed.ofb.SetInitVector(4, IV);
    // Two bytes leave the stream halfway through a 4-byte block, so the key change falls in
    // mid-block.
    std::vector<uint8_t> got = Cipher(rekeyed.ofb, true, {plain.begin(), plain.begin() + 2});
    rekeyed.ofb.SetKey(1, &k2);
    const std::vector<uint8_t> tail = Cipher(rekeyed.ofb, true, {plain.begin() + 2, plain.end()});
    got.insert(got.end(), tail.begin(), tail.end());

    // The rest of the current block still uses the old key stream; only the
    // next block comes from the new key.
    Ofb plainKey;
    plainKey.ofb.SetKey(1, &k1);
    plainKey.ofb.SetInitVector(4, IV);
    const std::vector<uint8_t> reference = Cipher(plainKey.ofb, true, plain);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(got[i], reference[i]) << i;
    // The first four ciphertext bytes are equal, so the same block is encrypted under both keys
    // and bytes 4 and 5 differ by 0x5A ^ 0xC3 = 0x99.
    EXPECT_NE(std::vector<uint8_t>(got.begin() + 4, got.end()),
              std::vector<uint8_t>(reference.begin() + 4, reference.end()));
}

TEST(CryptOfbTest, FullBlockFeedbackInAnyPieces) {
    const uint8_t k = 0x33;
    // 23 bytes are five blocks and three bytes, so the stream also ends inside a block.
    std::vector<uint8_t> plain(23);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i * 7 + 1);

    Ofb whole;
    whole.ofb.SetKey(1, &k);
    EXPECT_EQ(whole.ofb.GetBlockBytes(), 1u);
    EXPECT_EQ(whole.ofb.GetInitVectorBytes(), 4u);
    whole.ofb.SetInitVector(4, IV);
    const std::vector<uint8_t> cipher = Cipher(whole.ofb, true, plain);

    // C[i] = P[i] ^ E(C[i-1]) per block, with C[-1] = IV.
    uint8_t previous[4] = {IV[0], IV[1], IV[2], IV[3]};
    for (size_t i = 0; i < plain.size(); ++i) {
        const uint32_t j = static_cast<uint32_t>(i % 4);
        const uint8_t stream = static_cast<uint8_t>(previous[j] ^ k ^ (j * 0x11));
        ASSERT_EQ(cipher[i], static_cast<uint8_t>(plain[i] ^ stream)) << i;
        // previous[j] is read before it is replaced, so it still holds the ciphertext from one
        // block back, or the vector during the first block.
        previous[j] = cipher[i];
    }

    Ofb pieces;
    pieces.ofb.SetKey(1, &k);
    pieces.ofb.SetInitVector(4, IV);
    std::vector<uint8_t> joined;
    size_t at = 0;
    // The cuts add up to 23 and end at 1, 4, 8, 17 and 23, both on block boundaries and inside
    // blocks.
    for (size_t cut : {1, 3, 4, 9, 6}) {
        const std::vector<uint8_t> part = Cipher(pieces.ofb, true, {plain.begin() + at, plain.begin() + at + cut});
        joined.insert(joined.end(), part.begin(), part.end());
        at += cut;
    }
    EXPECT_EQ(joined, cipher);

    Ofb back;
    back.ofb.SetKey(1, &k);
    back.ofb.SetInitVector(4, IV);
    // The cut after 5 bytes makes the second call resume at position 1 of the second block.
    EXPECT_EQ(Cipher(back.ofb, false, {cipher.begin(), cipher.begin() + 5}),
              std::vector<uint8_t>(plain.begin(), plain.begin() + 5));
    EXPECT_EQ(Cipher(back.ofb, false, {cipher.begin() + 5, cipher.end()}),
              std::vector<uint8_t>(plain.begin() + 5, plain.end()));
}

TEST(CryptOfbDeathTest, NeedsAVectorOfTheBlockSize) {
    // Without a vector m_shift is empty, and there is no key stream to use.
    EXPECT_DEATH(
        {
            Ofb o;
            Cipher(o.ofb, true, {1});
        },
        "m_shift.Count\\(\\)");
    EXPECT_DEATH(
        {
            Ofb o;
            o.ofb.SetInitVector(3, IV);
        },
        "initVectorBytes == GetInitVectorBytes\\(\\)");
}

}  // namespace
