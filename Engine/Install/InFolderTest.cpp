#include "Engine/Install/InFolder.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Engine/Install/InInstall.h"
#include "Engine/Install/InStr.h"
#include "Kits/Registry/Registry.h"
#include "Engine/Install/InstallTestSupport.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using InstallTest::Narrow;
using InstallTest::TEXTS;
using InstallTest::Widen;

struct ShownMessage {
    std::string text;
    std::string caption;
};
std::vector<ShownMessage> s_messages;

void RecordMessage(void*, const char* text, const char* caption) {
    s_messages.push_back({text, caption});
}

class InFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallInit(TEXTS, Guid{}, u"VlmDemo");
        IInStrInit(TEXTS);
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        s_messages.clear();
        InFolderSetDialogKit(nullptr, RecordMessage);
    }
    void TearDown() override {
        InFolderSetDialogKit(nullptr, nullptr);
        unsetenv("XDG_CONFIG_HOME");
    }
    // The folder test of a path, and its message.
    uint32_t Validate(const std::string& path, std::string* message) {
        char text[1024];
        const uint32_t valid = InFolder::Validate(Widen(path).c_str(), text, 1024);
        *message = text;
        return valid;
    }
    // Whether the temp folder's file system has room for the game.
    bool HasRoom() const { return InstallTest::HasRoomForGame(m_dir.Path()); }

    TestSupport::CTempDir m_dir;
    TestSupport::CTempDir m_config;
};

}  // namespace

//============================================================================
// Messages
//============================================================================

TEST_F(InFolderTest, ErrorMessagesNameTheTextAndCode) {
    char message[256];
    InFolder::FormatErrorMessage(ENOENT, message, 256);
    EXPECT_STREQ(message, "Invalid folder name No such file or directory (2)");
    InFolder::FormatErrorMessage(EACCES, message, 256);
    EXPECT_STREQ(message, "Error: unable to create folder. Permission denied (13)");
}

TEST_F(InFolderTest, SpaceBelowTheNeedIsRefused) {
    struct Case {
        uint64_t freeBytes;
        uint32_t refused;
        const char* message;
    };
    const Case cases[] = {
        {0, 1, "Not enough disk space: 3600 MB needed, 0 MB available."},
        {3599999999ull, 1, "Not enough disk space: 3600 MB needed, 3599 MB available."},
        {3600000000ull, 0, ""},
        {1ull << 62, 0, ""},
    };
    for (const Case& c : cases) {
        char message[256] = "";
        EXPECT_EQ(InFolder::FormatSpaceMessage(c.freeBytes, message, 256), c.refused) << c.freeBytes;
        EXPECT_STREQ(message, c.message) << c.freeBytes;
    }

    // A text that is not a two-number format is shown as it is, numbers behind.
    const char* texts[INSTALL_STRING_COUNT];
    std::copy(TEXTS, TEXTS + INSTALL_STRING_COUNT, texts);
    texts[13] = "Low on space %s %n";
    IInStrInit(texts);
    char message[256];
    EXPECT_EQ(InFolder::FormatSpaceMessage(10000000, message, 256), 1u);
    EXPECT_STREQ(message, "Low on space %s %n (3600, 10)");
    IInStrInit(TEXTS);
}

//============================================================================
// Installer texts
//============================================================================

struct RecordedTexts final : IInStrDlgTexts {
    std::vector<std::pair<uint32_t, std::string>> set;
    void SetControlText(uint32_t id, const char* text) override { set.emplace_back(id, text); }
};

TEST_F(InFolderTest, InstallerTextsGoToDialogControlsByIndex) {
    const char* texts[INSTALL_STRING_COUNT];
    std::copy(TEXTS, TEXTS + INSTALL_STRING_COUNT, texts);
    texts[9] = nullptr;
    IInStrInit(texts);

    // Each id takes the text of its own index, in the order given; id 0 is
    // the dialog's caption.
    RecordedTexts dialog;
    const uint32_t ids[] = {0, 101, 1, 7};
    const uint32_t indexes[] = {3, 1, 14, 9};
    IInStrSetDlgTexts(&dialog, 4, ids, indexes);
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {0, "Select installation folder"}, {101, "&Location"}, {1, "Uninstall Successful"}, {7, ""}};
    EXPECT_EQ(dialog.set, expected);
    IInStrSetDlgTexts(&dialog, 0, ids, indexes);
    EXPECT_EQ(dialog.set.size(), 4u);

    EXPECT_DEATH(IInStrGet(INSTALL_STRING_COUNT), "index < arrsize\\(s_installStrings\\)");
    IInStrInit(TEXTS);
}

//============================================================================
// The folder test
//============================================================================

TEST_F(InFolderTest, NewFolderIsAcceptedAndLeavesNothingBehind) {
    if (!HasRoom())
        GTEST_SKIP() << "less than 3600 million bytes free";
    std::string message;
    EXPECT_EQ(Validate(m_dir.File("a/b/c"), &message), 1u);
    EXPECT_EQ(message, "");
    EXPECT_FALSE(fs::exists(m_dir.File("a")));

    // Relative paths and a trailing separator name the same folder.
    const fs::path cwd = fs::current_path();
    fs::current_path(m_dir.Path());
    EXPECT_EQ(Validate("x/y/", &message), 1u);
    fs::current_path(cwd);
    EXPECT_FALSE(fs::exists(m_dir.File("x")));
    EXPECT_TRUE(fs::exists(m_dir.Path()));
}

TEST_F(InFolderTest, RemovesOnlyTheFoldersItCreated) {
    // An empty folder that existed before stays, though the test leaves it empty again.
    fs::create_directories(m_dir.File("existing/inner"));
    std::string message;
    Validate(m_dir.File("existing/inner/new/deeper"), &message);
    EXPECT_TRUE(fs::is_directory(m_dir.File("existing/inner")));
    EXPECT_FALSE(fs::exists(m_dir.File("existing/inner/new")));

    // An existing target folder keeps its files and is not removed.
    fs::create_directories(m_dir.File("kept"));
    std::ofstream(m_dir.File("kept/save.dat")) << "data";
    Validate(m_dir.File("kept"), &message);
    EXPECT_EQ(TestSupport::ReadFileText(m_dir.File("kept/save.dat")), "data");
    EXPECT_FALSE(fs::exists(m_dir.File("kept/_temp$.dat")));
}

TEST_F(InFolderTest, FailuresCarryTheSystemTextAndCode) {
    std::string message;
    EXPECT_EQ(Validate("", &message), 0u);
    EXPECT_EQ(message, "Invalid folder name No such file or directory (2)");

    // A file in the way of the folder.
    std::ofstream(m_dir.File("file")) << "x";
    EXPECT_EQ(Validate(m_dir.File("file/sub"), &message), 0u);
    EXPECT_EQ(message, "Error: unable to create folder. Not a directory (20)");
    EXPECT_EQ(TestSupport::ReadFileText(m_dir.File("file")), "x");

    // The test file cannot be written.
    fs::create_directories(m_dir.File("busy/_temp$.dat"));
    EXPECT_EQ(Validate(m_dir.File("busy"), &message), 0u);
    EXPECT_EQ(message, "Error: unable to create folder. Is a directory (21)");
    EXPECT_TRUE(fs::is_directory(m_dir.File("busy/_temp$.dat")));

    // A link in the test file's place is not followed, so its target keeps its contents.
    fs::create_directories(m_dir.File("linked"));
    std::ofstream(m_dir.File("target")) << "precious";
    fs::create_symlink(m_dir.File("target"), m_dir.File("linked/_temp$.dat"));
    if (HasRoom()) {
        EXPECT_EQ(Validate(m_dir.File("linked/new"), &message), 1u);
    }
    EXPECT_EQ(Validate(m_dir.File("linked"), &message), 0u);
    EXPECT_EQ(message, "Error: unable to create folder. Too many levels of symbolic links (40)");
    EXPECT_EQ(TestSupport::ReadFileText(m_dir.File("target")), "precious");
}

TEST_F(InFolderTest, CheckShowsTheMessageUnderText4) {
    EXPECT_EQ(InFolderCheck(nullptr, 260, u""), 0u);
    ASSERT_EQ(s_messages.size(), 1u);
    EXPECT_EQ(s_messages[0].text, "Invalid folder name No such file or directory (2)");
    EXPECT_EQ(s_messages[0].caption, "Invalid folder name");
    if (HasRoom()) {
        EXPECT_EQ(InFolderCheck(nullptr, 260, Widen(m_dir.File("new")).c_str()), 1u);
        EXPECT_EQ(s_messages.size(), 1u);
    }
    // Only chars characters of the folder are read: "" here.
    EXPECT_EQ(InFolderCheck(nullptr, 1, Widen(m_dir.File("new")).c_str()), 0u);
    EXPECT_EQ(s_messages.size(), 2u);
}

//============================================================================
// Tree levels
//============================================================================

TEST_F(InFolderTest, LevelsShowVisibleFoldersSorted) {
    for (const char* name : {"b", "A", "c/sub", ".hidden", "share", "disc", "ram", "my disk"})
        fs::create_directories(m_dir.File(name));
    std::ofstream(m_dir.File("file")) << "x";
    fs::create_directory_symlink(m_dir.File("c"), m_dir.File("link"));
    fs::create_symlink(m_dir.File("nowhere"), m_dir.File("dangling"));

    const std::string base = m_dir.Path();
    const std::string mounts = "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                               "40 28 0:50 / " + base + "/share rw shared:5 - nfs4 host:/export rw\n"
                               "41 28 11:0 / " + base + "/disc ro - iso9660 /dev/sr0 ro\n"
                               "42 28 0:51 / " + base + "/ram rw - tmpfs tmpfs rw\n"
                               "43 28 0:52 / " + base + "/my\\040disk rw - cifs //srv/x rw\n"
                               "garbage line\n";
    InFolder::CMountTable table;
    table.Parse(mounts.c_str());
    EXPECT_EQ(table.Count(), 5u);
    EXPECT_TRUE(table.IsHiddenMount((base + "/my disk").c_str()));

    TFArray<InFolder::CItem> items;
    InFolder::FillLevel(table, Widen(base).c_str(), &items);
    std::vector<std::string> names;
    for (const InFolder::CItem& item : items)
        names.push_back(Narrow(item.name) + (item.hasChildren ? "+" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "c+", "link+", "ram"}));
    ASSERT_EQ(items.Count(), 5u);
    EXPECT_EQ(Narrow(items[0].path), base + "/A");

    // A later mount over the same point decides.
    InFolder::CMountTable stacked;
    stacked.Parse(("1 1 0:1 / /x rw - nfs h:/ rw\n2 1 0:2 / /x rw - ext4 /dev/a rw\n" + mounts).c_str());
    EXPECT_FALSE(stacked.IsHiddenMount("/x"));
}

//============================================================================
// Dialog and game folder
//============================================================================

namespace {

// Plays the player: a refused folder first, then a good one.
int32_t s_dialogScript;
std::u16string s_goodFolder;

int32_t FakeDialog(InFolder::CDialog* dialog) {
    if (s_dialogScript == -1)
        return -1;
    if (s_dialogScript == 0)
        return 0;
    dialog->SetEditText(u"");
    if (dialog->Ok())
        return 99;
    dialog->SetEditText(s_goodFolder.c_str());
    return dialog->Ok() ? 1 : 99;
}

}  // namespace

TEST_F(InFolderTest, BrowseReturnsTheAcceptedFolder) {
    if (!HasRoom())
        GTEST_SKIP() << "less than 3600 million bytes free";
    InFolderSetDialogKit(FakeDialog, RecordMessage);
    s_goodFolder = Widen(m_dir.File("game"));

    wchar path[260] = u"/start";
    s_dialogScript = 0;
    EXPECT_EQ(InFolderBrowse(nullptr, 260, path), 0u);
    EXPECT_EQ(std::u16string(path), u"/start");

    s_dialogScript = 1;
    EXPECT_EQ(InFolderBrowse(nullptr, 260, path), 1u);
    EXPECT_EQ(std::u16string(path), s_goodFolder);
    EXPECT_EQ(s_messages.size(), 1u);

    s_dialogScript = 1;
    wchar small[5] = u"";
    EXPECT_EQ(InFolderBrowse(nullptr, 5, small), 1u);
    EXPECT_EQ(std::u16string(small), s_goodFolder.substr(0, 4));
}

TEST_F(InFolderTest, BrowseWithoutADialogAsserts) {
    wchar path[260] = u"/start";
    EXPECT_DEATH(InFolderBrowse(nullptr, 260, path), "result != -1");
}

TEST_F(InFolderTest, SelectionAppendsTheGameName) {
    InFolder::CDialog dialog(nullptr, u"/initial/path");
    EXPECT_EQ(std::u16string(dialog.EditText()), u"/initial/path");
    dialog.Select(u"/home/player");
    EXPECT_EQ(std::u16string(dialog.EditText()), u"/home/player/Velgrimmar VlmDemo");
    dialog.Select(u"/");
    EXPECT_EQ(std::u16string(dialog.EditText()), u"/Velgrimmar VlmDemo");
    dialog.Select(nullptr);
    EXPECT_EQ(std::u16string(dialog.EditText()), u"/initial/path");
    EXPECT_EQ(dialog.Result()[0], 0);
}

TEST_F(InFolderTest, GameFolderIsTheRegisteredOneElseTheProgramsOwn) {
    wchar folder[260];
    wchar exe[260];
    ExeGetModulePath(260, exe);
    PathGetDirectory(exe, exe, 260);
    InFolderGetGameFolder(260, folder);
    EXPECT_EQ(std::u16string(folder), std::u16string(exe));

    // The machine root answers when the user's has no path.
    ASSERT_EQ(RegistryWriteString(REGISTRY_ROOT_MACHINE, InstallGetRegistryFolder(), u"Path", u"/opt/game/Vl.bin"),
              1u);
    InFolderGetGameFolder(260, folder);
    EXPECT_EQ(std::u16string(folder), u"/opt/game/");
    ASSERT_EQ(RegistryWriteString(REGISTRY_ROOT_USER, InstallGetRegistryFolder(), u"Path", u"/home/p/g/../v/Vl.bin"),
              1u);
    InFolderGetGameFolder(260, folder);
    EXPECT_EQ(std::u16string(folder), u"/home/p/v/");
}

TEST(InFolderDeathTest, GameFolderNeedsTheGameName) {
    wchar folder[260];
    EXPECT_DEATH(InFolderGetGameFolder(260, folder), "\\*IInStrGetLocalizedGameName\\(\\)");
    EXPECT_DEATH(InFolderGetGameFolder(0, folder), "chars");
}
