#include "Services/DnsName/EntropyPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

// Bits that differ between two buffers.
uint32_t BitDistance(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    uint32_t bits = 0;
    for (size_t i = 0; i < a.size(); ++i)
        bits += static_cast<uint32_t>(__builtin_popcount(a[i] ^ b[i]));
    return bits;
}

TEST(EntropyPoolTest, EqualInputsGiveUnrelatedOutputs) {
    // The same caller bytes, any length: each call's output is fresh, about
    // half of its bits differing from the last one's and from the input.
    for (uint32_t bytes : {20u, 21u, 64u, 1000u}) {
        std::vector<uint8_t> previous(bytes, 0);
        for (int call = 0; call < 4; ++call) {
            std::vector<uint8_t> buffer(bytes, 0x5A);
            ASSERT_EQ(EntropyPoolGet(bytes, buffer.data()), 1);
            const uint32_t total = bytes * 8;
            EXPECT_GT(BitDistance(buffer, previous), total / 4) << bytes;
            EXPECT_GT(BitDistance(buffer, std::vector<uint8_t>(bytes, 0x5A)), total / 4) << bytes;
            previous = buffer;
        }
    }
    // Buffers shorter than the pool: 32 calls give (nearly) 32 values.
    for (uint32_t bytes : {1u, 4u, 19u}) {
        std::set<std::vector<uint8_t>> seen;
        for (int call = 0; call < 32; ++call) {
            std::vector<uint8_t> buffer(bytes, 0x5A);
            ASSERT_EQ(EntropyPoolGet(bytes, buffer.data()), 1);
            seen.insert(buffer);
        }
        EXPECT_GE(seen.size(), bytes == 1 ? 16u : 32u) << bytes;
    }
}

TEST(EntropyPoolTest, WordsFromManyThreadsAreDistinct) {
    constexpr int THREADS = 4;
    constexpr int PER_THREAD = 250;
    std::vector<uint32_t> words(THREADS * PER_THREAD);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&words, t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                uint32_t word = 0;
                EntropyPoolGetU32(&word);
                words[static_cast<size_t>(t * PER_THREAD + i)] = word;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const std::set<uint32_t> distinct(words.begin(), words.end());
    // 1,000 random 32-bit words collide with a chance of about 1 in 10,000.
    EXPECT_GE(distinct.size(), words.size() - 1);
}

TEST(EntropyPoolTest, ZeroBytesOnlyStirs) {
    EXPECT_EQ(EntropyPoolGet(0, nullptr), 1);
}

}  // namespace
