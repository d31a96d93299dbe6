#include "Game/Net/MsgNotBuilt.h"

#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TestSupport::CLogLines;

// Every message is taken as handled (0 would close the connection), and the
// first of each id says that its handler is missing.
TEST(MsgNotBuilt, LogsEachMessageIdOnceAndTakesEveryMessage) {
    static CMsgNotBuilt s_table("Sample");
    CLogLines log;
    const uint32_t messages[][2] = {{0x117, 7}, {0x117, 8}, {0x1E5, 0}, {0x0, 0}, {0xFFFF, 1}, {0x1E5, 2}};
    for (const auto& msg : messages)
        EXPECT_EQ(1, s_table.Handle(msg));
    EXPECT_EQ(log.Count("Sample: message "), 4u);
    for (const uint32_t id : {0x117u, 0x1E5u, 0x0u, 0xFFFFu})
        EXPECT_EQ(log.Count("2:Sample: message " + std::to_string(id) + " received, but its handler is not built"),
                  1u)
            << id;
}

}  // namespace
