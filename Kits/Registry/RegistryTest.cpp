/*
 * Runs the store against real files. The fixture points XDG_CONFIG_HOME at a temporary folder of
 * its own for each test, so values neither carry over between tests nor touch the user's settings;
 * Read and File then look at the result through the interface and on disk.
 */
#include "Kits/Registry/Registry.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
    }
    std::u16string Read(uint32_t root, const char16_t* key, const char16_t* name, uint32_t* found = nullptr) {
        // Starts filled, so an expected empty result proves that the call cleared the buffer.
        wchar buffer[64] = u"junk";
        const uint32_t result = RegistryReadString(root, key, name, 64, buffer);
        if (found)
            *found = result;
        return buffer;
    }
    std::string File(const char* name) {
        return m_dir.File(std::string("VlmDemo/") + name);
    }

    TestSupport::CTempDir m_dir;
};

}  // namespace

TEST_F(RegistryTest, ValuesRoundTripPerRoot) {
    // Starts at 1 so that the 0 below must come from the call.
    uint32_t found = 1;
    EXPECT_EQ(Read(REGISTRY_ROOT_USER, u"Software\\A", u"Path", &found), u"");
    EXPECT_EQ(found, 0u);

    EXPECT_EQ(RegistryWriteString(REGISTRY_ROOT_USER, u"Software\\A", u"Path", u"/games/v\u00E9lg/prog"), 1u);
    EXPECT_EQ(RegistryWriteString(REGISTRY_ROOT_USER, u"Software\\A", u"Src", u"/src"), 1u);
    EXPECT_EQ(RegistryWriteString(REGISTRY_ROOT_MACHINE, u"Software\\A", u"Path", u"/machine"), 1u);
    // Another letter case finds the same value, and the accented letter has gone through UTF-8 and
    // back; the machine's equal key has not replaced it.
    EXPECT_EQ(Read(REGISTRY_ROOT_USER, u"software\\a", u"PATH", &found), u"/games/v\u00E9lg/prog");
    EXPECT_EQ(found, 1u);
    EXPECT_EQ(Read(REGISTRY_ROOT_USER, u"Software\\A", u"Src"), u"/src");
    EXPECT_EQ(Read(REGISTRY_ROOT_MACHINE, u"Software\\A", u"Path"), u"/machine");
    EXPECT_EQ(Read(REGISTRY_ROOT_USER, u"Software\\B", u"Path"), u"");

    // Replacing keeps the other values; an empty value is a value.
    EXPECT_EQ(RegistryWriteString(REGISTRY_ROOT_USER, u"SOFTWARE\\A", u"path", u""), 1u);
    EXPECT_EQ(Read(REGISTRY_ROOT_USER, u"Software\\A", u"Path", &found), u"");
    // Only the return value tells a stored empty text from a missing one, since both read as an
    // empty string.
    EXPECT_EQ(found, 1u);
    EXPECT_EQ(Read(REGISTRY_ROOT_USER, u"Software\\A", u"Src"), u"/src");

    struct stat info;
    ASSERT_EQ(stat(File("Registry-User.txt").c_str(), &info), 0);
    // The mode comes from the temporary file, which keeps it through the rename.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, RefusesWhatALineCannotHold) {
    EXPECT_EQ(RegistryWriteString(REGISTRY_ROOT_USER, u"K", u"a=b", u"v"), 0u);
    EXPECT_EQ(RegistryWriteString(REGISTRY_ROOT_USER, u"K", u"", u"v"), 0u);
    EXPECT_EQ(RegistryWriteString(REGISTRY_ROOT_USER, u"K\nX", u"n", u"v"), 0u);
    EXPECT_EQ(RegistryWriteString(REGISTRY_ROOT_USER, u"K", u"n", u"two\nlines"), 0u);
    // A value cut to the buffer.
    EXPECT_EQ(RegistryWriteString(REGISTRY_ROOT_USER, u"K", u"n", u"abcdef"), 1u);
    // Room for three characters and the terminator; the cut still counts as found.
    wchar small[4];
    EXPECT_EQ(RegistryReadString(REGISTRY_ROOT_USER, u"K", u"n", 4, small), 1u);
    EXPECT_EQ(std::u16string(small), u"abc");
}
