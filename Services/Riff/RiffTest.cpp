#include "Services/Riff/Riff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

TEST(RiffTest, TellsTheTypeOfChunkedFiles) {
    struct Case {
        std::string bytes;
        uint32_t type;
    };
    const Case cases[] = {
        {std::string("ffbh\x01", 5), 1},
        {std::string("ffbh\x08", 5), 8},
        {std::string("ffbh\x03 and the rest", 18), 3},
        {std::string("ffbh\x09", 5), 0},
        {std::string("ffbh\xff", 5), 0},
        {std::string("ffbh\x00", 5), 0},
        {std::string("ffbh", 4), 0},
        {std::string("ffb", 3), 0},
        {std::string("FFBH\x01", 5), 0},
        {std::string("ziro\x01", 5), 0},
        {std::string("RIFF\x01", 5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        // An exact-size copy, so that a read past the end is caught.
        std::unique_ptr<uint8_t[]> data(new uint8_t[c.bytes.size()]);
        std::memcpy(data.get(), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(RiffGetType(static_cast<uint32_t>(c.bytes.size()), data.get()), c.type);
    }
    // Only the given count is looked at.
    EXPECT_EQ(RiffGetType(4, "ffbh\x02"), 0u);
    // An empty buffer may have no storage at all.
    EXPECT_EQ(RiffGetType(0, nullptr), 0u);
}

TEST(RiffDeathTest, NullDataWithBytesStops) {
    EXPECT_DEATH(RiffGetType(5, nullptr), "data");
}

}  // namespace
