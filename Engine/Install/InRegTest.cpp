#include "Engine/Install/InReg.h"

#include "Engine/Install/InFolder.h"
#include "Engine/Install/InInstall.h"
#include "Engine/Install/InProgram.h"
#include "Engine/Install/InShell.h"
#include "Engine/Install/InstallTestSupport.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

class InRegTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = getenv("XDG_CONFIG_HOME");
        m_had = old != nullptr;
        m_old = old ? old : "";
        setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        // The uninstall's list names the desktop's files too.
        const char* data = getenv("XDG_DATA_HOME");
        m_hadData = data != nullptr;
        m_oldData = data ? data : "";
        setenv("XDG_DATA_HOME", m_dir.File("data").c_str(), 1);
        InFolderSetDialogKit(nullptr, Record);
        s_messages.clear();
    }
    void TearDown() override {
        InFolderSetDialogKit(nullptr, nullptr);
        if (m_had)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        if (m_hadData)
            setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    static void Record(void*, const char* text, const char* caption) {
        s_messages.push_back(std::string(caption) + ": " + text);
    }
    static inline std::vector<std::string> s_messages;
    static std::u16string Read(uint32_t root, const wchar* key, const wchar* name) {
        InRegKey* k = InRegOpenKey(root, key, 0);
        wchar value[64];
        InRegReadString(k, name, 64, value);
        InRegCloseKey(k);
        return value;
    }

    TestSupport::CTempDir m_dir;
    bool m_had = false;
    std::string m_old;
    bool m_hadData = false;
    std::string m_oldData;
};

TEST_F(InRegTest, StringsAndNumbersRoundTripAndBadNumbersReadAsZero) {
    InRegKey* key = InRegCreateKey(REGISTRY_ROOT_USER, u"Software\\Holbrake\\T", 0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(InRegWriteString(key, u"Path", u"/opt/game/VlmDemo"), 1u);
    EXPECT_EQ(InRegWriteUnsigned(key, u"Territory", 4294967295u), 1u);
    EXPECT_EQ(InRegWriteString(key, u"Bad", u"12x"), 1u);
    EXPECT_EQ(InRegWriteString(key, u"Big", u"4294967296"), 1u);
    wchar text[8];
    EXPECT_EQ(InRegReadString(key, u"Path", 8, text), 0u);
    EXPECT_EQ(std::u16string(text), u"/opt/ga");  // cut, terminated
    EXPECT_EQ(InRegReadString(key, u"Missing", 8, text), 2u);
    EXPECT_EQ(text[0], 0);
    uint32_t number = 7;
    EXPECT_EQ(InRegReadUnsigned(key, u"Territory", &number), 1u);
    EXPECT_EQ(number, 4294967295u);
    for (const wchar* name : {u"Bad", u"Big", u"Missing", u"Path"}) {
        number = 7;
        EXPECT_EQ(InRegReadUnsigned(key, name, &number), 0u);
        EXPECT_EQ(number, 0u);
    }
    InRegCloseKey(key);
    InRegCloseKey(nullptr);
}

TEST_F(InRegTest, DeletingAKeyRemovesItAndItsSubkeysOnly) {
    for (const wchar* key : {u"Software\\Holbrake\\Game", u"Software\\Holbrake\\Game\\Sub", u"Software\\Holbrake\\Game2"}) {
        InRegKey* k = InRegCreateKey(REGISTRY_ROOT_MACHINE, key, 0);
        InRegWriteString(k, u"Path", key);
        InRegCloseKey(k);
    }
    InRegDeleteKey(REGISTRY_ROOT_MACHINE, u"software\\holbrake\\GAME");
    EXPECT_EQ(Read(REGISTRY_ROOT_MACHINE, u"Software\\Holbrake\\Game", u"Path"), u"");
    EXPECT_EQ(Read(REGISTRY_ROOT_MACHINE, u"Software\\Holbrake\\Game\\Sub", u"Path"), u"");
    EXPECT_EQ(Read(REGISTRY_ROOT_MACHINE, u"Software\\Holbrake\\Game2", u"Path"), u"Software\\Holbrake\\Game2");
}

TEST_F(InRegTest, TerritoryIsKeptAsDecimalAndUninstallDeletesTheInstallersKey) {
    InstallInit(InstallTest::TEXTS, Guid{}, u"VlmDemo");
    InRegKey* installed = InRegCreateKey(REGISTRY_ROOT_USER, InstallGetRegistryFolder(), 0);
    InRegWriteString(installed, u"Path", InstallTest::Widen(m_dir.File("VlmDemo")).c_str());
    InRegCloseKey(installed);
    EXPECT_EQ(InstallSetTerritory(5), 1u);
    EXPECT_EQ(InstallGetTerritory(), 5u);
    EXPECT_EQ(Read(REGISTRY_ROOT_USER, InstallGetRegistryFolder(), u"Territory"), u"5");
    EXPECT_EQ(InstallSetTerritory(8), 0u);
    InRegKey* key = InRegCreateKey(REGISTRY_ROOT_MACHINE, InstallGetRegistryFolder(), 0);
    InRegWriteString(key, u"Src", u"/media/cd");
    InRegCloseKey(key);
    EXPECT_TRUE(s_messages.empty());
    EXPECT_EQ(InstallUninstall(nullptr), 1u);
    EXPECT_EQ(InstallGetTerritory(), 0u);
    EXPECT_EQ(Read(REGISTRY_ROOT_MACHINE, InstallGetRegistryFolder(), u"Src"), u"");
    EXPECT_EQ(s_messages, std::vector<std::string>{"Velgrimmar: Uninstall Successful"});
    // Nothing registered: nothing to undo and no message.
    EXPECT_EQ(InstallUninstall(nullptr), 0u);
    EXPECT_EQ(s_messages.size(), 1u);
}

// The territory goes to the root the install was made in: a path only in
// the machine root puts it there, and it is read back from there; a copy
// that is not installed stores none.
TEST_F(InRegTest, TerritoryIsKeptInTheRootsTheInstallPathWasFoundIn) {
    InstallInit(InstallTest::TEXTS, Guid{}, u"VlmDemo");
    const wchar* folder = InstallGetRegistryFolder();
    EXPECT_EQ(InstallSetTerritory(3), 0u);
    EXPECT_EQ(InstallGetTerritory(), 0u);
    EXPECT_EQ(Read(REGISTRY_ROOT_USER, folder, u"Territory"), u"");

    InRegKey* machine = InRegCreateKey(REGISTRY_ROOT_MACHINE, folder, 0);
    InRegWriteString(machine, u"Path", InstallTest::Widen(m_dir.File("VlmDemo")).c_str());
    InRegCloseKey(machine);
    EXPECT_EQ(InstallSetTerritory(3), 1u);
    EXPECT_EQ(Read(REGISTRY_ROOT_MACHINE, folder, u"Territory"), u"3");
    EXPECT_EQ(Read(REGISTRY_ROOT_USER, folder, u"Territory"), u"");
    EXPECT_EQ(InstallGetTerritory(), 3u);
    uint32_t scope = 0;
    uint32_t number = 0;
    EXPECT_EQ(InstallReadUnsigned(folder, u"Territory", &scope, &number), 1u);
    EXPECT_EQ(scope, INSTALL_SCOPE_MACHINE);
    // Territories are 1 to 7.
    for (const auto& [territory, stored] : {std::pair{0u, 0u}, {1u, 1u}, {7u, 1u}, {8u, 0u}})
        EXPECT_EQ(InstallSetTerritory(territory), stored) << territory;
    EXPECT_EQ(InstallGetTerritory(), 7u);
    InstallDeleteRegistryFolder(u"VlmDemo");
}

}  // namespace
