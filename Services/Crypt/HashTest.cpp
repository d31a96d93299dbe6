/*
 * Checks the hashes against published digests and against OpenSSL, with the message given whole
 * and cut into pieces. The parameterised tests switch the process to one compression path, run
 * through the public functions and then restore the earlier path. Further tests cover the carry in
 * the SHA-1 bit count, compare the vector compression functions directly with the portable ones,
 * and expect null arguments to end the process. Random input comes from generators with fixed
 * seeds, so a failing case comes back on the next run.
 */
#include "Services/Crypt/Hash.h"

#include "Services/Crypt/HashPaths.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the low byte of each draw. For n of 0 the vector is empty and its data() may be null,
// which the hash functions accept with a length of 0.
Bytes RandomBytes(size_t n, std::mt19937& rng) {
    Bytes data(n);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(rng());
    return data;
}

std::string Hex(const uint8_t* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

std::string Sha256Hex(const std::string& text) {
    uint8_t out[SHA256_DIGEST_BYTES];
    Sha256Compute(out, text.data(), static_cast<uint32_t>(text.size()));
    return Hex(out, sizeof(out));
}

// Our SHA-1 words as the usual big-endian digest bytes.
Bytes Sha1Standard(const uint32_t* digest) {
    Bytes out(SHA1_DIGEST_BYTES);
    for (uint32_t i = 0; i < SHA1_DIGEST_WORDS; ++i) {
        // Shifts rather than a memcpy, so the result does not depend on the byte order of the
        // host.
        out[4 * i] = static_cast<uint8_t>(digest[i] >> 24);
        out[4 * i + 1] = static_cast<uint8_t>(digest[i] >> 16);
        out[4 * i + 2] = static_cast<uint8_t>(digest[i] >> 8);
        out[4 * i + 3] = static_cast<uint8_t>(digest[i]);
    }
    return out;
}

// Its 56 characters are the shortest message whose padding spills over: after the 0x80 byte only 7
// bytes of the block remain, too few for the length, so a second block is compressed.
const char* const ALPHABET56 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

// Each test below runs once per compression path the processor has.
class HashPathTest : public testing::TestWithParam<EHashPath> {
protected:
    // Skipping here keeps the test body from running, but TearDown still runs; m_set tells it
    // whether there is a path to restore.
    void SetUp() override {
        if (!HashPathAvailable(GetParam()))
            GTEST_SKIP() << "this processor lacks the path";
        m_previous = HashUsePath(GetParam());
        m_set = true;
    }
    // The path is shared by the whole process, so it is put back for the tests that follow.
    void TearDown() override {
        if (m_set)
            HashUsePath(m_previous);
    }

private:
    EHashPath m_previous = HASH_PATH_PORTABLE;
    bool m_set = false;
};

// Indexed by the value of the enum, so a new path needs a name here at the same position. The
// names become part of the test names, where GoogleTest takes only letters, digits and
// underscores.
std::string PathName(const testing::TestParamInfo<EHashPath>& info) {
    static const char* const NAMES[] = {"Portable", "Ssse3", "ShaNi"};
    return NAMES[info.param];
}

// Lists the paths whatever the processor has, so a missing one shows up as skipped instead of
// vanishing from the results.
INSTANTIATE_TEST_SUITE_P(Paths, HashPathTest,
                         testing::Values(HASH_PATH_PORTABLE, HASH_PATH_SSSE3, HASH_PATH_SHA_NI), PathName);

TEST_P(HashPathTest, Sha256StandardVectors) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex(ALPHABET56), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks, compressed in a single call with nothing left
    // over, so the padding fills a block of its own.
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

    // Three one-byte pieces gather in the waiting block without ever filling it.
    const void* pieces[3] = {"a", "b", "c"};
    const uint32_t lengths[3] = {1, 1, 1};
    uint8_t out[SHA256_DIGEST_BYTES];
    Sha256ComputeV(out, 3, pieces, lengths);
    EXPECT_EQ(Hex(out, sizeof(out)), Sha256Hex("abc"));
}

TEST_P(HashPathTest, Sha256MatchesOpenSslInOneBufferAndInPieces) {
    std::mt19937 rng(256);
    std::vector<size_t> sizes;
    // These lengths meet each remainder modulo 64 several times, including the steps from 55 to 56
    // and from 119 to 120 where the padding needs one more block.
    for (size_t n = 0; n <= 200; ++n)
        sizes.push_back(n);
    // Longer runs with different tails: 4095 is 63 blocks and 63 bytes, 65536 + 7 is 1024 blocks
    // and 7 bytes.
    for (size_t n : {255, 256, 1000, 4095, 65536 + 7})
        sizes.push_back(n);
    for (size_t n : sizes) {
        const Bytes data = RandomBytes(n, rng);
        uint8_t expected[SHA256_DIGEST_LENGTH];
        SHA256(data.data(), data.size(), expected);

        uint8_t one[SHA256_DIGEST_BYTES];
        Sha256Compute(one, data.data(), static_cast<uint32_t>(n));
        ASSERT_EQ(Hex(one, 32), Hex(expected, 32)) << n;

        // Random cuts, empty pieces (null among them) included.
        std::vector<const void*> ptrs;
        std::vector<uint32_t> lens;
        size_t at = 0;
        // Asks for at least two pieces even when the data is used up or n is 0; the extra ones are
        // then empty.
        while (at < n || ptrs.size() < 2) {
            // About a third of the cuts are empty and the others are up to 129 bytes, so one piece
            // can complete a waiting block, pass a whole one and still leave a tail.
            const size_t cut = std::min<size_t>(n - at, rng() % 3 == 0 ? 0 : rng() % 130);
            // An empty piece gets either a null or an ordinary pointer, since with length 0 both
            // must be ignored.
            ptrs.push_back(cut ? data.data() + at : (rng() & 1 ? nullptr : data.data()));
            lens.push_back(static_cast<uint32_t>(cut));
            at += cut;
        }
        uint8_t pieces[SHA256_DIGEST_BYTES];
        Sha256ComputeV(pieces, static_cast<uint32_t>(ptrs.size()), ptrs.data(), lens.data());
        ASSERT_EQ(Hex(pieces, 32), Hex(expected, 32)) << n;
    }
}

TEST_P(HashPathTest, Sha1DigestWordsAreInHostOrder) {
    uint32_t digest[SHA1_DIGEST_WORDS];
    Sha1Compute(digest, 3, "abc");
    const uint32_t abc[5] = {0xA9993E36u, 0x4706816Au, 0xBA3E2571u, 0x7850C26Cu, 0x9CD0D89Du};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(digest[i], abc[i]) << i;
    // Looks at the same words as raw memory. On a little-endian host 0xA9993E36 is stored as 36 3e
    // 99 a9, hence the reversed groups in the expected text.
    uint8_t bytes[SHA1_DIGEST_BYTES];
    std::memcpy(bytes, digest, sizeof(bytes));
    EXPECT_EQ(Hex(bytes, 8), "363e99a96a810647");

    const struct {
        std::string text;
        uint32_t words[5];
    } vectors[] = {
        {"", {0xDA39A3EEu, 0x5E6B4B0Du, 0x3255BFEFu, 0x95601890u, 0xAFD80709u}},
        {ALPHABET56, {0x84983E44u, 0x1C3BD26Eu, 0xBAAE4AA1u, 0xF95129E5u, 0xE54670F1u}},
        {std::string(1000000, 'a'), {0x34AA973Cu, 0xD4C4DAA4u, 0xF61EEB2Bu, 0xDBAD2731u, 0x6534016Fu}},
    };
    for (const auto& v : vectors) {
        Sha1Compute(digest, static_cast<uint32_t>(v.text.size()), v.text.data());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(digest[i], v.words[i]) << v.text.size() << " " << i;
    }
}

TEST_P(HashPathTest, Sha1MatchesOpenSslInOneCallAndInPieces) {
    std::mt19937 rng(1);
    std::vector<size_t> sizes;
    for (size_t n = 0; n <= 200; ++n)
        sizes.push_back(n);
    for (size_t n : {1000, 4096, 65536 + 3})
        sizes.push_back(n);
    for (size_t n : sizes) {
        const Bytes data = RandomBytes(n, rng);
        uint8_t expected[SHA_DIGEST_LENGTH];
        SHA1(data.data(), data.size(), expected);

        uint32_t digest[SHA1_DIGEST_WORDS];
        Sha1Compute(digest, static_cast<uint32_t>(n), data.data());
        ASSERT_EQ(Sha1Standard(digest), Bytes(expected, expected + 20)) << n;

        // Pieces of 1, 63, 64 and 65 bytes in turn, then random ones.
        for (int pass = 0; pass < 2; ++pass) {
            ShsInfo info;
            Sha1Init(&info, digest);
            // An empty update with a null buffer must change neither the count nor the digest.
            Sha1Update(&info, digest, nullptr, 0);
            // Traced from an empty block: 1 byte waits, 63 more complete the block exactly, 64 are
            // compressed in place, and 65 compress one block and leave 1 byte. The next round
            // therefore starts with a byte waiting and meets the sizes at another offset.
            const size_t fixed[4] = {1, 63, 64, 65};
            size_t at = 0;
            for (size_t k = 0; at < n; ++k) {
                // The random cuts can be 0, which gives empty updates with a pointer that is not
                // null; the loop goes on until a later draw moves it forward.
                const size_t cut = std::min(n - at, pass ? rng() % 150 : fixed[k % 4]);
                Sha1Update(&info, digest, data.data() + at, static_cast<uint32_t>(cut));
                at += cut;
            }
            Sha1Final(&info, digest);
            ASSERT_EQ(Sha1Standard(digest), Bytes(expected, expected + 20)) << n << " pass " << pass;
        }
    }
}

// The bit count's low word wraps into the high word; OpenSSL's context is
// primed with the same count, as if 512 MiB had gone before.
TEST(Sha1Test, BitCountCarriesIntoTheHighWord) {
    std::mt19937 rng(29);
    // Tail 0 makes the low word wrap to exactly 0; 55 and 56 lie on either side of the point where
    // the padding takes a second block.
    for (uint32_t tail : {0u, 1u, 55u, 56u, 64u, 100u}) {
        const Bytes data = RandomBytes(64 + tail, rng);
        ShsInfo info;
        uint32_t digest[SHA1_DIGEST_WORDS];
        Sha1Init(&info, digest);
        // Must follow Sha1Init, which clears the counts. The value is 2^32 - 512, a whole number
        // of blocks, so no bytes count as waiting. The first 64 bytes of data add the missing 512
        // bits, so each tail gives exactly one carry.
        info.countLo = 0xFFFFFE00u;
        Sha1Update(&info, digest, data.data(), static_cast<uint32_t>(data.size()));
        EXPECT_EQ(info.countHi, 1u);
        Sha1Final(&info, digest);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        SHA_CTX ctx;
        SHA1_Init(&ctx);
        ctx.Nl = 0xFFFFFE00u;
        SHA1_Update(&ctx, data.data(), data.size());
        uint8_t expected[SHA_DIGEST_LENGTH];
        SHA1_Final(expected, &ctx);
#pragma GCC diagnostic pop
        EXPECT_EQ(Sha1Standard(digest), Bytes(expected, expected + 20)) << tail;
    }
}

#if defined(__x86_64__)
// Every path's compression against the portable one, from random states
// over runs of 1 to 9 blocks, so that a state carried badly from one block
// to the next shows.
TEST(HashPaths, CompressionMatchesThePortablePath) {
    struct Path {
        EHashPath path;
        HashPaths::CompressFn sha1;
        HashPaths::CompressFn sha256;
    };
    const Path paths[] = {
        {HASH_PATH_SSSE3, HashPaths::Sha1CompressSsse3, HashPaths::Sha256CompressSsse3},
        {HASH_PATH_SHA_NI, HashPaths::Sha1CompressShaNi, HashPaths::Sha256CompressShaNi},
    };
    std::mt19937 rng(7);
    int checked = 0;
    for (const Path& p : paths) {
        // The functions are called directly, without the check in HashUsePath, so an unsupported
        // path has to be passed over before its instructions run.
        if (!HashPathAvailable(p.path))
            continue;
        for (size_t blocks = 1; blocks <= 9; ++blocks) {
            const Bytes data = RandomBytes(64 * blocks, rng);
            uint32_t expected[8], state[8];
            // SHA-1 uses the first five words and SHA-256 all eight. SHA-256 then starts from what
            // SHA-1 left, which the checks have just shown to be equal on both sides.
            for (uint32_t& w : expected)
                w = rng();
            std::memcpy(state, expected, sizeof(state));
            HashPaths::Sha1CompressPortable(expected, data.data(), blocks);
            p.sha1(state, data.data(), blocks);
            for (int i = 0; i < 5; ++i)
                ASSERT_EQ(state[i], expected[i]) << "SHA-1 path " << p.path << " blocks " << blocks;
            HashPaths::Sha256CompressPortable(expected, data.data(), blocks);
            p.sha256(state, data.data(), blocks);
            for (int i = 0; i < 8; ++i)
                ASSERT_EQ(state[i], expected[i]) << "SHA-256 path " << p.path << " blocks " << blocks;
        }
        ++checked;
    }
    // Without this the test would pass on a processor where nothing was compared.
    if (!checked)
        GTEST_SKIP() << "no vector path here";
}
#endif

// EXPECT_DEATH runs each statement in a child process and matches the pattern against its error
// output, so the text of the assertions is part of what is tested. The bars are escaped because a
// plain one means alternation in a regular expression.
TEST(HashDeathTest, NullArguments) {
    ShsInfo info;
    uint32_t digest[SHA1_DIGEST_WORDS];
    EXPECT_DEATH(Sha1Init(nullptr, digest), "shsInfo");
    EXPECT_DEATH(Sha1Init(&info, nullptr), "digest");
    EXPECT_DEATH(
        {
            Sha1Init(&info, digest);
            Sha1Update(&info, digest, nullptr, 1);
        },
        "buffer \\|\\| !bytes");
    uint8_t out[SHA256_DIGEST_BYTES];
    // A null piece is wrong only because its length is 4; with length 0 it would be accepted.
    const void* pieces[1] = {nullptr};
    const uint32_t lengths[1] = {4};
    EXPECT_DEATH(Sha256ComputeV(out, 1, pieces, lengths), "buffer \\|\\| !bytes");
}

}  // namespace
