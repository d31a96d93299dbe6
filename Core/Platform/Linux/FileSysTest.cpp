#include "Core/Platform/Common/FileSys.h"

#include "Core/Platform/Common/Path.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

TEST(FileSys, FullPath) {
    struct Case {
        const wchar* name;
        const wchar* full;
    } cases[] = {
        {u"/a/./b/../c", u"/a/c"}, {u"/../x", u"/x"},       {u"//a///b", u"/a/b"}, {u"/a/b/", u"/a/b/"},
        {u"/a/..", u"/"},          {u"\\a\\b", u"/a/b"},    {u"/", u"/"},
    };
    for (const Case& c : cases) {
        wchar buffer[PATH_MAX_CHARS];
        EXPECT_EQ(PathGetFullPath(c.name, PATH_MAX_CHARS, buffer), 1u);
        EXPECT_EQ(std::u16string(buffer), std::u16string(c.full));
    }

    const std::u16string cwd = Widen(std::filesystem::current_path().string());
    wchar buffer[PATH_MAX_CHARS] = u"x/./y";
    // The buffer may hold the name.
    EXPECT_EQ(PathGetFullPath(buffer, PATH_MAX_CHARS, buffer), 1u);
    EXPECT_EQ(std::u16string(buffer), cwd + u"/x/y");
    EXPECT_EQ(PathGetFullPath(u".", PATH_MAX_CHARS, buffer), 1u);
    EXPECT_EQ(std::u16string(buffer), cwd);

    // Too small, or nothing to resolve: an empty buffer and 0.
    wchar small[5] = u"abcd";
    EXPECT_EQ(PathGetFullPath(u"/abcd", 5, small), 0u);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(PathGetFullPath(u"/abc", 5, small), 1u);
    buffer[0] = u'q';
    EXPECT_EQ(PathGetFullPath(u"", PATH_MAX_CHARS, buffer), 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(PathGetFullPath(nullptr, PATH_MAX_CHARS, buffer), 0u);
}

TEST(FileSys, CreateDirectoryTree) {
    TestSupport::CTempDir dir;
    // Three levels below a folder that exists.
    const std::string deep = dir.Path() + "/one/two/three";
    EXPECT_EQ(PathCreateDirectoryTree(Widen(deep).c_str(), 0), uint32_t(PATH_DIR_CREATED));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_EQ(PathCreateDirectoryTree(Widen(deep + "/").c_str(), 0), uint32_t(PATH_DIR_CREATED));
    EXPECT_EQ(PathCreateDirectoryTree(Widen(deep).c_str(), 1), uint32_t(PATH_DIR_ALREADY_EXISTS));

    std::ofstream(dir.File("file")) << "x";
    EXPECT_EQ(PathCreateDirectoryTree(Widen(dir.File("file")).c_str(), 0), uint32_t(PATH_DIR_FILE_EXISTS));
    EXPECT_EQ(PathCreateDirectoryTree(Widen(dir.File("file") + "/below").c_str(), 0), uint32_t(PATH_DIR_FAILED));
    EXPECT_EQ(PathCreateDirectoryTree(u"", 0), uint32_t(PATH_DIR_FAILED));
}
