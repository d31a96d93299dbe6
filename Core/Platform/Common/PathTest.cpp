#include "Core/Platform/Common/Path.h"

#include <gtest/gtest.h>

#include <string>

TEST(PathText, GetDirectory) {
    struct Case {
        const wchar* path;
        const wchar* directory;
    } cases[] = {
        {u"/a/b/c.txt", u"/a/b/"}, {u"/a/b/", u"/a/b/"},    {u"c.txt", u""},           {u"/", u"/"},
        {u"", u""},                {u"C:\\x\\y.z", u"C:/x/"}, {u"C:y.z", u"C:"},       {u"a\\b/c", u"a/b/"},
        {u"/a.b/c", u"/a.b/"},
    };
    for (const Case& c : cases) {
        wchar dst[PATH_MAX_CHARS];
        PathGetDirectory(dst, c.path, PATH_MAX_CHARS);
        EXPECT_EQ(std::u16string(dst), std::u16string(c.directory)) << std::string(c.path, c.path + 0);
        // In place.
        std::u16string copy = c.path;
        copy.resize(PATH_MAX_CHARS);
        PathGetDirectory(copy.data(), copy.data(), PATH_MAX_CHARS);
        EXPECT_EQ(std::u16string(copy.c_str()), std::u16string(c.directory));
    }
    wchar small[4];
    PathGetDirectory(small, u"/abc/d", 4);
    EXPECT_EQ(std::u16string(small), u"/ab");
    wchar one[1] = {u'x'};
    PathGetDirectory(one, u"/abc/d", 1);
    EXPECT_EQ(one[0], 0);
    EXPECT_DEATH(PathGetDirectory(small, u"/a", 0), "dstChars");
}

TEST(PathText, Append) {
    struct Case {
        const wchar* directory;
        const wchar* name;
        const wchar* expected;
    } cases[] = {
        {u"/a", u"b", u"/a/b"},       {u"/a/", u"b", u"/a/b"},   {u"/a/", u"/b", u"/a/b"}, {u"a\\b", u"c", u"a/b/c"},
        {u"", u"name", u"name"},      {u"/a", u"", u"/a/"},      {nullptr, u"x", u"x"},
    };
    for (const Case& c : cases) {
        wchar dst[PATH_MAX_CHARS];
        PathAppend(dst, c.directory, c.name, PATH_MAX_CHARS);
        EXPECT_EQ(std::u16string(dst), std::u16string(c.expected));
    }
    // The destination may be either source.
    wchar dst[PATH_MAX_CHARS] = u"/logs";
    PathAppend(dst, dst, u"MemLeak.log", PATH_MAX_CHARS);
    EXPECT_EQ(std::u16string(dst), u"/logs/MemLeak.log");
    wchar name[PATH_MAX_CHARS] = u"file";
    PathAppend(name, u"/dir", name, PATH_MAX_CHARS);
    EXPECT_EQ(std::u16string(name), u"/dir/file");
    wchar small[6];
    PathAppend(small, u"/abc", u"def", 6);
    EXPECT_EQ(std::u16string(small), u"/abc/");
}
