/*
 * Walks one reservation through commit, decommit and release, then checks in child processes that
 * misuse ends in the fatal error with the expected errno. The offsets assume pages of 4096 bytes.
 */
#include "Core/Platform/Common/OsMem.h"

#include "Tests/Support/Literal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using TestSupport::Literal;

}  // namespace

TEST(OsMem, ReserveCommitDecommitRelease) {
    const uint32_t bytes = 1 << 20;
    auto* base = static_cast<unsigned char*>(OsReserve(bytes));
    ASSERT_TRUE(base);
    // Commit covers every page that holds a byte of the range.
    OsCommit(base + 100, 5000);
    base[0] = 1;
    // The commit of bytes 100 to 5099 touches two pages, so everything from 0 to 8191 is writable.
    base[8191] = 2;
    EXPECT_EQ(base[5099], 0);
    OsDecommit(base, 8192);
    // A size of zero must leave the pages as they are.
    OsDecommit(base, 0);
    // Committed again, the pages come back cleared.
    OsCommit(base, 8192);
    EXPECT_EQ(base[0], 0);
    EXPECT_EQ(base[8191], 0);
    // Committing over pages that are already committed is allowed.
    OsCommit(base, bytes);
    base[bytes - 1] = 3;
    OsDecommit(base, bytes);
    OsRelease(base, bytes);
}

TEST(OsMemDeathTest, FailuresAreFatal) {
    // Code 22 is EINVAL: mmap rejects a length of zero.
    EXPECT_DEATH(OsReserve(0), Literal("Failed to reserve memory from the OS (code 22)"));
    EXPECT_DEATH(
        {
            auto* base = static_cast<unsigned char*>(OsReserve(1 << 16));
            OsRelease(base + 1, 4096);
        },
        Literal("Failed to release memory to the OS (code 22)"));
    // Code 12 is ENOMEM, which mprotect gives for a range that is no longer mapped.
    EXPECT_DEATH(
        {
            void* base = OsReserve(1 << 16);
            OsRelease(base, 1 << 16);
            OsCommit(base, 4096);
        },
        Literal("Failed to commit memory from the OS (code 12)"));
    // Here madvise fails first, with the same code, so mprotect is not reached.
    EXPECT_DEATH(
        {
            void* base = OsReserve(1 << 16);
            OsRelease(base, 1 << 16);
            OsDecommit(base, 4096);
        },
        Literal("Failed to decommit memory to the OS (code 12)"));
    // Decommitted pages are out of reach again.
    EXPECT_DEATH(
        {
            auto* base = static_cast<volatile unsigned char*>(OsReserve(1 << 16));
            OsCommit(const_cast<unsigned char*>(base), 4096);
            base[0] = 1;
            OsDecommit(const_cast<unsigned char*>(base), 4096);
            base[0] = 2;
        },
        "");
}
