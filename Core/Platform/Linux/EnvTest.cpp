#include "Core/Platform/Common/Env.h"

#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// How this program's getrandom answers: the kernel's, a fixed counting
// pattern handed out a few bytes a call after one interruption, failure, or
// nothing at all with a stale EINTR left in errno.
enum class ERandom { SYSTEM, PATTERN, FAIL, NOTHING };
std::atomic<ERandom> s_random{ERandom::SYSTEM};
std::atomic<unsigned int> s_flags{0};
std::atomic<uint8_t> s_next{0};
std::atomic<bool> s_interrupted{false};

struct CFakeRandom {
    explicit CFakeRandom(ERandom mode) {
        s_next = 1;
        s_interrupted = false;
        s_flags = ~0u;
        s_random = mode;
    }
    ~CFakeRandom() { s_random = ERandom::SYSTEM; }
};

}  // namespace

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
    switch (s_random.load()) {
    case ERandom::SYSTEM:
        return syscall(SYS_getrandom, buffer, length, flags);
    case ERandom::FAIL:
        errno = EIO;
        return -1;
    case ERandom::NOTHING:
        errno = EINTR;
        return 0;
    case ERandom::PATTERN:
        break;
    }
    s_flags = flags;
    if (!s_interrupted.exchange(true)) {
        errno = EINTR;
        return -1;
    }
    const size_t piece = length < 5 ? length : 5;
    for (size_t i = 0; i < piece; ++i)
        static_cast<uint8_t*>(buffer)[i] = s_next++;
    return static_cast<ssize_t>(piece);
}

namespace {

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string Cwd() {
    char path[PATH_MAX];
    return getcwd(path, sizeof(path)) ? path : "";
}

TEST(EnvTest, VariablesReportLengthOrNeededSize) {
    wchar buffer[16] = {u'x'};
    unsetenv("VL_ENV_TEST_MISSING");
    EXPECT_EQ(EnvGetVariable(u"VL_ENV_TEST_MISSING", arrsize(buffer), buffer), 0u);
    EXPECT_EQ(buffer[0], 0);
    setenv("VL_ENV_TEST_VALUE", "abc\xC3\xA9", 1);
    EXPECT_EQ(EnvGetVariable(u"VL_ENV_TEST_VALUE", arrsize(buffer), buffer), 4u);
    EXPECT_EQ(std::u16string(buffer), u"abc\u00e9");
    // Too small: the size with the terminator, and an empty buffer.
    EXPECT_EQ(EnvGetVariable(u"VL_ENV_TEST_VALUE", 4, buffer), 5u);
    EXPECT_EQ(buffer[0], 0);
    unsetenv("VL_ENV_TEST_VALUE");
}

TEST(EnvTest, ModulePathIsTheTestProgram) {
    wchar buffer[PATH_MAX];
    const uint32_t length = ExeGetModulePath(arrsize(buffer), buffer);
    const std::u16string path(buffer);
    EXPECT_EQ(length, path.size());
    EXPECT_EQ(path.substr(path.rfind(u'/') + 1), u"Core_Tests");
    wchar tiny[4] = {u'x'};
    EXPECT_EQ(ExeGetModulePath(arrsize(tiny), tiny), 0u);
    EXPECT_EQ(tiny[0], 0);
}

TEST(EnvTest, UserAndComputerNames) {
    wchar buffer[256];
    EXPECT_EQ(EnvGetUserName(arrsize(buffer), buffer), 1);
    EXPECT_NE(buffer[0], 0);
    EXPECT_EQ(EnvGetComputerName(arrsize(buffer), buffer), 1);
    EXPECT_NE(buffer[0], 0);
    EXPECT_EQ(std::u16string(buffer).find(u'.'), std::u16string::npos);
    wchar one[1] = {u'x'};
    EXPECT_EQ(EnvGetUserName(1, one), 0);
    EXPECT_EQ(one[0], 0);
}

TEST(EnvTest, CurrentDirectoryAndFullPathFrom) {
    TestSupport::CTempDir dir;
    const std::string original = Cwd();
    wchar buffer[PATH_MAX];
    EnvGetCurrentDirectory(arrsize(buffer), buffer);
    EXPECT_EQ(std::u16string(buffer), Widen(original));

    mkdir(dir.File("sub").c_str(), 0755);
    EXPECT_EQ(PathGetFullPathFrom(u"a/../b.txt", arrsize(buffer), buffer, Widen(dir.File("sub")).c_str()), 1);
    EXPECT_EQ(std::u16string(buffer), Widen(dir.File("sub/b.txt")));
    EXPECT_EQ(PathGetFullPathFrom(u"../x/./y", arrsize(buffer), buffer, Widen(dir.File("sub")).c_str()), 1);
    EXPECT_EQ(std::u16string(buffer), Widen(dir.File("x/y")));
    EXPECT_EQ(PathGetFullPathFrom(u"/etc//hosts", arrsize(buffer), buffer, Widen(dir.Path()).c_str()), 1);
    EXPECT_EQ(std::u16string(buffer), u"/etc/hosts");
    EXPECT_EQ(Cwd(), original);
    EXPECT_EQ(PathGetFullPathFrom(u"b.txt", arrsize(buffer), buffer, Widen(dir.File("missing")).c_str()), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(PathGetFullPathFrom(u"b.txt", 4, buffer, Widen(dir.File("sub")).c_str()), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(Cwd(), original);

    EXPECT_EQ(EnvSetCurrentDirectory(Widen(dir.Path()).c_str()), 1);
    EXPECT_EQ(Cwd(), dir.Path());
    EXPECT_EQ(EnvSetCurrentDirectory(Widen(dir.File("missing")).c_str()), 0);
    EXPECT_EQ(EnvSetCurrentDirectory(Widen(original).c_str()), 1);
    // A directory that does not fit leaves an empty string.
    wchar tiny[2] = {u'x'};
    EnvGetCurrentDirectory(arrsize(tiny), tiny);
    EXPECT_EQ(tiny[0], 0);
}

TEST(EnvTest, TempFolderEndsInASeparator) {
    const char* saved = getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    wchar buffer[PATH_MAX];
    setenv("TMPDIR", "/var/tmp/vl", 1);
    PathGetTempFolder(arrsize(buffer), buffer);
    EXPECT_EQ(std::u16string(buffer), u"/var/tmp/vl/");
    setenv("TMPDIR", "/var/tmp/vl/", 1);
    PathGetTempFolder(arrsize(buffer), buffer);
    EXPECT_EQ(std::u16string(buffer), u"/var/tmp/vl/");
    // A folder that does not fit gives the fallback.
    PathGetTempFolder(8, buffer);
    EXPECT_EQ(std::u16string(buffer), u"/tmp/");
    // Nor does the fallback: as much of it as fits.
    PathGetTempFolder(4, buffer);
    EXPECT_EQ(std::u16string(buffer), u"/tm");
    PathGetTempFolder(1, buffer);
    EXPECT_EQ(buffer[0], 0);
    unsetenv("TMPDIR");
    PathGetTempFolder(arrsize(buffer), buffer);
    EXPECT_EQ(std::u16string(buffer), u"/tmp/");
    if (saved)
        setenv("TMPDIR", savedValue.c_str(), 1);
    EXPECT_DEATH(PathGetTempFolder(arrsize(buffer), nullptr), "dest");
    EXPECT_DEATH(PathGetTempFolder(0, buffer), "chars");
}

TEST(EnvTest, GuidsAreRandomVersion4) {
    Guid a;
    Guid b;
    ASSERT_EQ(GuidCreate(&a), 1);
    ASSERT_EQ(GuidCreate(&b), 1);
    EXPECT_EQ(a.data3 >> 12, 4);
    EXPECT_EQ(a.data4[0] >> 6, 2);
    EXPECT_NE(memcmp(&a, &b, sizeof(a)), 0);
    EXPECT_EQ(EnvIsVistaOrLater(), 1);
}

}  // namespace

TEST(SysRandomBytes, MixesIntoWhatIsThereAndLengthZeroChangesNothing) {
    uint8_t buffer[64];
    std::memset(buffer, 0xA5, sizeof(buffer));
    ASSERT_TRUE(SysRandomBytes(0, buffer));
    EXPECT_EQ(0xA5, buffer[0]);
    uint8_t first[64];
    ASSERT_TRUE(SysRandomBytes(sizeof(buffer), buffer));
    std::memcpy(first, buffer, sizeof(buffer));
    ASSERT_TRUE(SysRandomBytes(sizeof(buffer), buffer));
    // Two independent blocks: 64 equal bytes by chance is out of reach.
    EXPECT_NE(0, std::memcmp(first, buffer, sizeof(buffer)));
    int unchanged = 0;
    for (uint8_t b : first)
        unchanged += b == 0xA5;
    EXPECT_LT(unchanged, 16);
}

TEST(SysRandomBytes, XorsTheSystemBytesInAndKeepsTheBufferWhenTheSystemFails) {
    uint8_t buffer[12];
    for (uint8_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = static_cast<uint8_t>(0xF0 + i);
    {
        // Short reads and an interruption still give every byte, in order.
        CFakeRandom fake(ERandom::PATTERN);
        ASSERT_TRUE(SysRandomBytes(sizeof(buffer), buffer));
    }
    for (uint8_t i = 0; i < sizeof(buffer); ++i)
        EXPECT_EQ(static_cast<uint8_t>((0xF0 + i) ^ (i + 1)), buffer[i]) << int{i};

    uint8_t before[sizeof(buffer)];
    std::memcpy(before, buffer, sizeof(buffer));
    TestSupport::CLogLines log;
    {
        CFakeRandom fake(ERandom::FAIL);
        EXPECT_FALSE(SysRandomBytes(sizeof(buffer), buffer));
    }
    EXPECT_EQ(0, std::memcmp(before, buffer, sizeof(buffer)));
    EXPECT_EQ(1u, log.Texts(LOG_ERROR).size());
}

TEST(EnvRandomFill, JoinsShortReadsAndZeroesTheBufferWhenTheSystemFails) {
    uint8_t buffer[11];
    std::memset(buffer, 0xEE, sizeof(buffer));
    {
        CFakeRandom fake(ERandom::PATTERN);
        ASSERT_TRUE(EnvRandomFill(buffer, sizeof(buffer)));
        EXPECT_EQ(0u, s_flags.load());  // blocking until the pool is ready
    }
    for (uint8_t i = 0; i < sizeof(buffer); ++i)
        EXPECT_EQ(i + 1, buffer[i]) << int{i};
    for (ERandom mode : {ERandom::FAIL, ERandom::NOTHING}) {
        std::memset(buffer, 0xEE, sizeof(buffer));
        {
            CFakeRandom fake(mode);
            EXPECT_FALSE(EnvRandomFill(buffer, sizeof(buffer)));
        }
        for (uint8_t b : buffer)
            EXPECT_EQ(0, b);
    }
}
