#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Forked death-test children re-run the program from the start, so
    // threads started by earlier tests cannot hold a lock in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
