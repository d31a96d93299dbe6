/*
 * Checks the executable, log and user config folders against the real file system and environment.
 * The log folder, the current directory and the environment variables belong to the whole process,
 * so a test that changes one saves it first and puts it back at the end.
 */
#include "Core/Platform/Common/ExeFolders.h"

#include "Core/Platform/Common/Path.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Widens byte by byte, so it holds only for ASCII paths.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::u16string LogFolder() {
    wchar folder[PATH_MAX_CHARS];
    ExeGetLogFolder(folder, PATH_MAX_CHARS);
    return folder;
}

std::u16string ExeFolder() {
    wchar folder[PATH_MAX_CHARS];
    ExeGetFolder(folder, PATH_MAX_CHARS);
    return folder;
}

}  // namespace

TEST(ExeFolders, StartAtTheExecutablesFolder) {
    // The statement runs in a child process and reports through its exit code. The expected folder
    // keeps its closing slash: "/a/b/test" gives "/a/b/".
    EXPECT_EXIT(
        {
            ExeFoldersInit();
            const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
            const std::u16string expected = Widen(exe.substr(0, exe.rfind('/') + 1));
            _exit(ExeFolder() == expected && LogFolder() == expected ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Room for 4 leaves 3 characters and the terminator.
    wchar small[4];
    ExeGetFolder(small, 4);
    EXPECT_EQ(std::u16string(small), ExeFolder().substr(0, 3));
}

TEST(ExeFolders, LogFolderIsMadeFullAndCreated) {
    TestSupport::CTempDir dir;
    const std::u16string previous = LogFolder();

    const std::string target = dir.Path() + "/user/data/logs";
    // The "." and "x/.." parts must drop out, which leaves user/data/logs.
    ExeSetLogFolder(Widen(dir.Path() + "/user/./data/x/../logs").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(LogFolder(), Widen(target));
    EXPECT_EQ(ExeFolder().back(), u'/');

    // A folder that cannot be created leaves the log folder as it was.
    std::ofstream(dir.File("file")) << "x";
    ExeSetLogFolder(Widen(dir.File("file") + "/sub").c_str());
    EXPECT_EQ(LogFolder(), Widen(target));
    // Here the path itself exists, but as a regular file.
    ExeSetLogFolder(Widen(dir.File("file")).c_str());
    EXPECT_EQ(LogFolder(), Widen(target));

    // A relative folder is taken against the current directory.
    const std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    ExeSetLogFolder(u"relative/logs");
    EXPECT_EQ(LogFolder(), Widen(dir.Path() + "/relative/logs"));
    ASSERT_EQ(chdir(cwd.c_str()), 0);

    ExeSetLogFolder(previous.c_str());
    EXPECT_EQ(LogFolder(), previous);
}

// $XDG_CONFIG_HOME when it is absolute, else ~/.config; neither gives none.
TEST(ExeFolders, UserConfigFolder) {
    const char* savedConfig = getenv("XDG_CONFIG_HOME");
    const char* savedHome = getenv("HOME");
    // Copied, because setenv and unsetenv may invalidate what getenv returned; the saved pointers
    // are later tested only for null.
    const std::string config = savedConfig ? savedConfig : "";
    const std::string home = savedHome ? savedHome : "";
    struct Case {
        const char* config;
        const char* home;
        const char16_t* expected;  // null: none
    } cases[] = {
        {"/cfg", "/home/u", u"/cfg/VlmDemo/"},
        {"/cfg/", "/home/u", u"/cfg//VlmDemo/"},
        {"relative", "/home/u", u"/home/u/.config/VlmDemo/"},
        {"", "/home/u", u"/home/u/.config/VlmDemo/"},
        {nullptr, "/home/u", u"/home/u/.config/VlmDemo/"},
        {nullptr, "relative", nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        // Starts as "x" so that an empty string afterwards proves that the function cleared it.
        wchar folder[PATH_MAX_CHARS] = u"x";
        const bool found = ExeGetUserConfigFolder(folder, PATH_MAX_CHARS);
        EXPECT_EQ(found, c.expected != nullptr) << (c.config ? c.config : "-");
        EXPECT_EQ(std::u16string(folder), c.expected ? c.expected : u"") << (c.config ? c.config : "-");
    }
    // A folder that does not fit is none.
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    // "/cfg/" is 5 characters and "VlmDemo" 7; with the closing slash and the terminator that
    // makes 14, more than 10.
    wchar small[10];
    EXPECT_FALSE(ExeGetUserConfigFolder(small, 10));
    EXPECT_EQ(small[0], 0);
    // One slash and PATH_MAX_CHARS letters fit the function's UTF-8 buffer but not its UTF-16 one.
    setenv("XDG_CONFIG_HOME", ("/" + std::string(PATH_MAX_CHARS, 'a')).c_str(), 1);
    wchar folder[PATH_MAX_CHARS];
    EXPECT_FALSE(ExeGetUserConfigFolder(folder, PATH_MAX_CHARS));
    savedConfig ? setenv("XDG_CONFIG_HOME", config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}
