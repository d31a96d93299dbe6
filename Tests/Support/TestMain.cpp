#include <gtest/gtest.h>

// The log's flush, where the program links the core: it writes the open
// repeat counts and forgets the last line, so that a test's first line is
// never taken for a repeat of the test before's last.
void LogFlush() __attribute__((weak));

namespace {

class CLogBetweenTests final : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        if (LogFlush)
            LogFlush();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Forked death-test children re-run the program from the start, so
    // threads started by earlier tests cannot hold a lock in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new CLogBetweenTests);
    return RUN_ALL_TESTS();
}
