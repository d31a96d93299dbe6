/*
 * Runs the directory services against real files, each file-system test in its own temporary
 * directory. Results are checked through std::filesystem, so the code under test does not vouch
 * for itself. Steps within a test build on each other: a directory made or removed by one call is
 * the starting point of the next. Two tests also change the process's current directory and put it
 * back afterwards.
 */
#include "Services/Directory/Directory.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using TestSupport::WriteFileText;

namespace fs = std::filesystem;

// Each byte becomes one UTF-16 unit, which is right for ASCII paths only.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

TEST(Directory, CreateDirectory) {
    TestSupport::CTempDir dir;
    WriteFileText(dir.File("file"), "x");
    const std::u16string nested = Widen(dir.Path() + "/a/b");

    // A missing parent: only PATH_CREATE_PARENTS gets past it.
    EXPECT_EQ(PathCreateDirectory(nested.c_str(), 0), uint32_t(PATH_DIR_FAILED));
    // The failed call must not leave the first missing parent behind.
    EXPECT_FALSE(fs::exists(dir.File("a")));
    EXPECT_EQ(PathCreateDirectory(nested.c_str(), PATH_CREATE_PARENTS), uint32_t(PATH_DIR_CREATED));
    EXPECT_TRUE(fs::is_directory(dir.Path() + "/a/b"));

    // The index into byFlags is the flags value itself: 1 is PATH_CREATE_PARENTS, 2 is
    // PATH_CREATE_FAIL_IF_EXISTS, 3 is both. nested exists by now, so it gives 0 until bit 2 is
    // set and 4 from then on; a file in the way and an empty path give the same result whatever
    // the flags.
    struct Case {
        std::u16string path;
        uint32_t byFlags[4];  // flags 0 to 3
    } cases[] = {
        {nested, {0, 0, 4, 4}},
        {Widen(dir.File("file")), {3, 3, 3, 3}},
        {u"", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        for (uint32_t flags = 0; flags < 4; ++flags)
            EXPECT_EQ(PathCreateDirectory(c.path.c_str(), flags), c.byFlags[flags]) << flags;
    }
}

TEST(Directory, FullPathAndExeFolder) {
    wchar buffer[PATH_MAX_CHARS] = u"/a/b/../c";
    // Source and destination are the same buffer, which the function has to allow.
    EXPECT_EQ(PathMakeFullPath(buffer, buffer, PATH_MAX_CHARS), 1u);
    EXPECT_EQ(std::u16string(buffer), u"/a/c");
    // "/abcdef" needs 8 characters with its terminator; with room for 4 the call fails and leaves
    // an empty string.
    EXPECT_EQ(PathMakeFullPath(buffer, u"/abcdef", 4), 0u);
    EXPECT_EQ(buffer[0], 0);

    // Linux's own link to the running executable gives the expected folder independently; the + 1
    // keeps the final slash.
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    const std::u16string folder = Widen(exe.substr(0, exe.rfind('/') + 1));
    wchar dst[PATH_MAX_CHARS];
    EXPECT_EQ(PathGetExeFolder(dst, PATH_MAX_CHARS), dst);
    EXPECT_EQ(std::u16string(dst), folder);

    const fs::path before = fs::current_path();
    // Starting from the root makes the change of directory visible in the check that follows.
    fs::current_path("/");
    EXPECT_EQ(PathSetCurrentToExeFolder(), 1u);
    EXPECT_EQ(Widen(fs::current_path().string() + "/"), folder);
    fs::current_path(before);

    // The pattern matches the text of the asserted expression, which tells the two assertions
    // apart.
    EXPECT_DEATH(PathGetExeFolder(nullptr, PATH_MAX_CHARS), "dst");
    EXPECT_DEATH(PathGetExeFolder(dst, 0), "dstChars");
}

TEST(Directory, RemoveDirectoryEx) {
    TestSupport::CTempDir dir;
    const std::string a = dir.File("a");
    // Can be run again at any point: existing directories are accepted and the file is rewritten,
    // so each step starts from the same tree. The file keeps a from becoming empty, which stops
    // the walk below the temporary directory.
    auto build = [&] {
        fs::create_directories(a + "/b/c");
        WriteFileText(a + "/other", "x");
    };

    // b holds only c, a holds a file: c and b go, a stays, and the walk
    // reports that it stopped.
    build();
    // Backslashes count as separators too.
    EXPECT_EQ(PathRemoveDirectoryEx(Widen(a + "\\b\\c").c_str(), PATH_REMOVE_EMPTY_PARENTS), 0u);
    EXPECT_FALSE(fs::exists(a + "/b"));
    EXPECT_TRUE(fs::exists(a + "/other"));
    // The same with a trailing separator.
    build();
    EXPECT_EQ(PathRemoveDirectoryEx(Widen(a + "/b/c/").c_str(), PATH_REMOVE_EMPTY_PARENTS), 0u);
    EXPECT_FALSE(fs::exists(a + "/b"));
    // Without the flag, c alone.
    build();
    EXPECT_EQ(PathRemoveDirectoryEx(Widen(a + "/b/c").c_str(), 0), 1u);
    EXPECT_FALSE(fs::exists(a + "/b/c"));
    EXPECT_TRUE(fs::exists(a + "/b"));

    // Not empty, missing, or a file: nothing is removed.
    build();
    // Flags 1 is PATH_REMOVE_EMPTY_PARENTS; when the first removal fails, no parent is tried.
    for (uint32_t flags : {0u, 1u}) {
        EXPECT_EQ(PathRemoveDirectoryEx(Widen(a + "/b").c_str(), flags), 0u);
        EXPECT_EQ(PathRemoveDirectoryEx(Widen(a + "/none").c_str(), flags), 0u);
        EXPECT_EQ(PathRemoveDirectoryEx(Widen(a + "/other").c_str(), flags), 0u);
    }
    EXPECT_TRUE(fs::exists(a + "/b/c"));

    // Relative, against the current directory.
    const fs::path before = fs::current_path();
    fs::current_path(a);
    // The relative path names only b and c, and the walk still stops at a because of the file
    // there.
    EXPECT_EQ(PathRemoveDirectoryEx(u"b/c", PATH_REMOVE_EMPTY_PARENTS), 0u);
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(a + "/b"));

    // The walk does not remove a link it climbs through, nor what it points to.
    fs::create_directories(dir.File("target/c"));
    fs::create_directory_symlink(dir.File("target"), a + "/link");
    // Removing c through the link leaves target empty, so it is not leftover content that stops
    // the walk, but the link itself.
    EXPECT_EQ(PathRemoveDirectoryEx(Widen(a + "/link/c").c_str(), PATH_REMOVE_EMPTY_PARENTS), 0u);
    EXPECT_TRUE(fs::is_symlink(a + "/link"));
    EXPECT_TRUE(fs::is_directory(dir.File("target")));
    EXPECT_EQ(PathRemoveDirectoryEx(Widen(a + "/link").c_str(), 0), 0u);
    EXPECT_TRUE(fs::is_symlink(a + "/link"));
}

TEST(Directory, FindFiles) {
    TestSupport::CTempDir dir;
    fs::create_directories(dir.Path() + "/sub");
    WriteFileText(dir.File("a.txt"), "abc");
    WriteFileText(dir.File("sub/b.txt"), "b");
    WriteFileText(dir.File("c.bin"), "c");

    TFileFindArray array;
    array.SetGrowStep(4);
    // Three entries with kinds 100 to 102 stand in the array beforehand, to show that the search
    // appends and does not overwrite.
    for (uint32_t i = 0; i < 3; ++i) {
        FileFindEntry entry = {};
        entry.kind = 100 + i;
        array.Add(entry);
    }
    // a.txt matches directly and sub/b.txt only through the recursion, while c.bin fails the
    // pattern: 3 + 2 = 5 entries, with the new ones at 3 and 4.
    PathFindFiles(array, Widen(dir.Path() + "/*.txt").c_str(), FILE_FIND_FILES | FILE_FIND_RECURSE);
    EXPECT_GE(array.GrowStep(), 64u);
    ASSERT_EQ(array.Count(), 5u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(array[i].kind, 100 + i);
    EXPECT_EQ(std::u16string(array[3].path), Widen(dir.File("a.txt")));
    EXPECT_EQ(array[3].kind, uint32_t(FILE_FIND_KIND_FILE));
    EXPECT_EQ(array[3].size, 3u);
    EXPECT_NE(array[3].lastWrite, 0u);
    EXPECT_EQ(std::u16string(array[4].path), Widen(dir.File("sub/b.txt")));

    // Nothing found leaves the array as it was; a larger step stays.
    TFileFindArray none;
    none.SetGrowStep(100);
    PathFindFiles(none, Widen(dir.Path() + "/missing/*").c_str(), FILE_FIND_FILES);
    EXPECT_EQ(none.Count(), 0u);
    EXPECT_EQ(none.GrowStep(), 100u);

    // A path longer than an entry holds is cut to 259 characters.
    TFileFindArray cut;
    // The notify is called directly, so no file with such a long path has to exist.
    CFileFindNotify notify(&cut);
    const std::u16string longPath(400, u'p');
    notify.OnFileFound(FILE_FIND_KIND_FILE, 7, 9, longPath.c_str());
    ASSERT_EQ(cut.Count(), 1u);
    EXPECT_EQ(std::u16string(cut[0].path), longPath.substr(0, PATH_MAX_CHARS - 1));
    EXPECT_EQ(cut[0].size, 7u);
    EXPECT_EQ(cut[0].lastWrite, 9u);
}
