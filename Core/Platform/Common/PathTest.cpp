/*
 * Checks the path text functions with Google Test, one test per function or closely related group.
 * Each test runs a table of literal inputs and expected texts, then adds cases a table can't hold:
 * cut destinations, in-place use or assertions. Results pass through Text, so strings are compared
 * by content, and Narrow names the failing row in most tables. The tests share no state, since the
 * buffers are locals, so they can run in any order. The tables mix both input separators while the
 * expected texts contain '/' alone, which pins the output rule.
 */
#include "Core/Platform/Common/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// For failure messages only. Code units from 0x80 up become '?', so two different paths can print
// alike; null prints as nothing.
std::string Narrow(const wchar* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

// Copying into a string makes EXPECT_EQ compare characters; two raw pointers would be compared by
// address. Null counts as empty, which ResolveRelative relies on for its failing rows.
std::u16string Text(const wchar* text) {
    return text ? std::u16string(text) : std::u16string();
}

}  // namespace

TEST(PathText, Split) {
    struct Case {
        const wchar* path;
        const wchar* drive;
        const wchar* dir;
        const wchar* fname;
        const wchar* ext;
    } cases[] = {
        {u"C:\\a.b\\c", u"C:", u"/a.b/", u"c", u""},
        {u"\\\\srv\\share\\x.txt", u"//srv/share", u"/", u"x", u".txt"},
        {u"//srv/share", u"//srv/share", u"", u"", u""},
        {u"\\\\srv", u"//srv", u"", u"", u""},
        {u"\\\\srv\\", u"//srv", u"/", u"", u""},
        {u"//", u"", u"//", u"", u""},
        {u"/usr/lib/a.tar.gz", u"", u"/usr/lib/", u"a.tar", u".gz"},
        {u".profile", u"", u"", u"", u".profile"},
        {u"dir/.hidden", u"", u"dir/", u"", u".hidden"},
        {u"/dir/", u"", u"/dir/", u"", u""},
        {u"a\\b/c", u"", u"a/b/", u"c", u""},
        {u"1:y", u"1:", u"", u"y", u""},
        {u"name.", u"", u"", u"name", u"."},
        {u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        // The buffers start as "x" so that a missing part has to be written empty. A part that
        // PathSplit skipped would still read "x" and fail the row.
        wchar drive[PATH_PART_CHARS] = u"x";
        wchar dir[PATH_PART_CHARS] = u"x";
        wchar fname[PATH_PART_CHARS] = u"x";
        wchar ext[PATH_PART_CHARS] = u"x";
        PathSplit(drive, c.path, dir, fname, ext);
        EXPECT_EQ(Text(drive), Text(c.drive)) << Narrow(c.path);
        EXPECT_EQ(Text(dir), Text(c.dir)) << Narrow(c.path);
        EXPECT_EQ(Text(fname), Text(c.fname)) << Narrow(c.path);
        EXPECT_EQ(Text(ext), Text(c.ext)) << Narrow(c.path);
    }

    // Any out buffer may be left out; a long part is cut to 255 characters.
    std::u16string longName(300, u'n');
    const std::u16string longPath = u"/d/" + longName + u".e";
    wchar fname[PATH_PART_CHARS];
    PathSplit(nullptr, longPath.c_str(), nullptr, fname, nullptr);
    EXPECT_EQ(Text(fname), std::u16string(255, u'n'));

    // A root cut at a separator still makes a drive that PathMake takes.
    const std::u16string longRoot = u"//" + std::u16string(252, u's') + u"/share/f";
    // The root is cut at 255 characters: two separators and 252 letters make 254, so the 255th
    // would be the separator before "share". The expected drive drops it and keeps 254 characters,
    // because PathMake asserts on a drive that ends in a separator.
    wchar drive[PATH_PART_CHARS];
    PathSplit(drive, longRoot.c_str(), nullptr, nullptr, nullptr);
    EXPECT_EQ(Text(drive), u"//" + std::u16string(252, u's'));
    wchar directory[PATH_MAX_CHARS];
    // No result is compared here. The check is that the call returns at all instead of stopping on
    // that assertion.
    PathGetDirectory(directory, longRoot.c_str(), PATH_MAX_CHARS);

    wchar path[PATH_PART_CHARS] = u"/a/b";
    // EXPECT_DEATH runs the call in a child process, so the test carries on afterwards with its
    // own memory unchanged. The second argument is a regular expression searched for in the
    // child's error output, so rewording the asserted expression breaks these checks.
    EXPECT_DEATH(PathSplit(nullptr, path, path, nullptr, nullptr), "path != dir");
    EXPECT_DEATH(PathSplit(nullptr, path, nullptr, nullptr, path), "path != ext");
    EXPECT_DEATH(PathSplit(nullptr, nullptr, nullptr, nullptr, nullptr), "path");
}

TEST(PathText, Make) {
    struct Case {
        const wchar* drive;
        const wchar* dir;
        const wchar* fname;
        const wchar* ext;
        const wchar* expected;
    } cases[] = {
        {nullptr, u"a/b", u"/c", nullptr, u"a/b/c"},
        {u"C:", u"\\x\\", u"f", u"txt", u"C:/x/f.txt"},
        {u"//srv/share", u"\\", u"f", u".e", u"//srv/share/f.e"},
        {nullptr, nullptr, u"f", u".txt", u"f.txt"},
        {u"", u"", u"f", u"", u"f"},
        {nullptr, u"d", nullptr, u"e", u"d/.e"},
        {nullptr, nullptr, nullptr, nullptr, u""},
    };
    for (const Case& c : cases) {
        // The old text shows that the destination is really rewritten: with four null parts the
        // result must be empty, not "junk".
        wchar dst[PATH_MAX_CHARS] = u"junk";
        PathMake(c.drive, dst, PATH_MAX_CHARS, c.dir, c.fname, c.ext);
        EXPECT_EQ(Text(dst), Text(c.expected)) << Narrow(c.expected);
    }

    // Cut to the room, always terminated; nothing at all for size 0.
    wchar small[5];
    // The full result would be "ab/cd.txt", nine characters. Size 5 leaves four of them and the
    // terminator, so the cut falls inside the file name.
    PathMake(nullptr, small, 5, u"ab", u"cd", u"txt");
    EXPECT_EQ(Text(small), u"ab/c");
    wchar one[1] = {u'x'};
    PathMake(u"C:", one, 1, u"/d/", u"f", u"e");
    EXPECT_EQ(one[0], 0);
    // With size 0 not even a terminator may be written, unlike size 1 above, where the terminator
    // takes the one place.
    wchar untouched[2] = {u'x', u'y'};
    PathMake(u"C:", untouched, 0, u"/d/", u"f", u"e");
    EXPECT_EQ(untouched[0], u'x');

    wchar dst[PATH_MAX_CHARS];
    // The parentheses and brackets are escaped because the pattern is a regular expression;
    // unescaped they would group and form a character set instead of matching the assertion's
    // text.
    EXPECT_DEATH(PathMake(u"C:/", dst, PATH_MAX_CHARS, nullptr, u"f", nullptr), "!IsSlash\\(path\\[-1\\]\\)");
    EXPECT_DEATH(PathMake(nullptr, dst, PATH_MAX_CHARS, dst, u"f", nullptr), "path != dir");
}

TEST(PathText, GetDirectory) {
    struct Case {
        const wchar* path;
        const wchar* directory;
    } cases[] = {
        {u"/a/b/c.txt", u"/a/b/"}, {u"/a/b/", u"/a/b/"},     {u"c.txt", u""},  {u"/", u"/"},
        {u"", u""},                {u"C:\\x\\y.z", u"C:/x/"}, {u"C:y.z", u"C:"}, {u"a\\b/c", u"a/b/"},
        {u"/a.b/c", u"/a.b/"},     {u"\\\\srv\\share", u"//srv/share"},
        {u"\\\\srv\\", u"//srv/"},  {u"//", u"//"},
    };
    for (const Case& c : cases) {
        wchar dst[PATH_MAX_CHARS];
        PathGetDirectory(dst, c.path, PATH_MAX_CHARS);
        EXPECT_EQ(Text(dst), Text(c.directory)) << Narrow(c.path);
        // In place.
        std::u16string copy = c.path;
        // The buffer must really hold the PATH_MAX_CHARS characters promised to the call. Growing
        // the string fills it with zeros, so the path stays terminated, and reading back through
        // c_str() stops at the first zero instead of comparing the padding.
        copy.resize(PATH_MAX_CHARS);
        PathGetDirectory(copy.data(), copy.data(), PATH_MAX_CHARS);
        EXPECT_EQ(Text(copy.c_str()), Text(c.directory));
    }
    wchar small[4];
    // The directory is "/abc/"; three characters and the terminator fit, so even the closing
    // separator is lost.
    PathGetDirectory(small, u"/abc/d", 4);
    EXPECT_EQ(Text(small), u"/ab");
    wchar one[1] = {u'x'};
    PathGetDirectory(one, u"/abc/d", 1);
    EXPECT_EQ(one[0], 0);
    // Size 0 is a precondition failure here, while PathMake accepts it and writes nothing.
    EXPECT_DEATH(PathGetDirectory(small, u"/a", 0), "dstChars");
}

TEST(PathText, ExtensionAndFileName) {
    // One path goes through four functions per row. The dot in "C:\d.x\a" belongs to the
    // directory, so that file counts as having no extension and the default is added. "/d/" has no
    // file name either, and still receives the extension, giving "/d/.txt".
    struct Case {
        const wchar* path;
        const wchar* removed;        // PathRemoveExtension
        const wchar* setTxt;         // PathSetExtension with "txt"
        const wchar* defaultTxt;     // PathSetDefaultExtension with ".txt"
        const wchar* fileName;       // PathGetFileName
    } cases[] = {
        {u"/d/a.bin", u"/d/a", u"/d/a.txt", u"/d/a.bin", u"a.bin"},
        {u"C:\\d.x\\a", u"C:/d.x/a", u"C:/d.x/a.txt", u"C:/d.x/a.txt", u"a"},
        {u"a.tar.gz", u"a.tar", u"a.tar.txt", u"a.tar.gz", u"a.tar.gz"},
        {u"/d/", u"/d/", u"/d/.txt", u"/d/.txt", u""},
    };
    for (const Case& c : cases) {
        wchar dst[PATH_MAX_CHARS];
        PathRemoveExtension(dst, c.path, PATH_MAX_CHARS);
        EXPECT_EQ(Text(dst), Text(c.removed)) << Narrow(c.path);
        PathSetExtension(dst, c.path, u"txt", PATH_MAX_CHARS);
        EXPECT_EQ(Text(dst), Text(c.setTxt)) << Narrow(c.path);
        PathSetDefaultExtension(dst, c.path, u".txt", PATH_MAX_CHARS);
        EXPECT_EQ(Text(dst), Text(c.defaultTxt)) << Narrow(c.path);
        PathGetFileName(dst, c.path, PATH_MAX_CHARS);
        EXPECT_EQ(Text(dst), Text(c.fileName)) << Narrow(c.path);
    }
    // In place works: the path is split before the destination is written.
    wchar path[PATH_MAX_CHARS] = u"/d/a.bin";
    PathSetExtension(path, path, u"dat", PATH_MAX_CHARS);
    EXPECT_EQ(Text(path), u"/d/a.dat");
    // An empty extension removes the path's own.
    PathSetExtension(path, u"/d/a.bin", u"", PATH_MAX_CHARS);
    EXPECT_EQ(Text(path), u"/d/a");
    // The path may double as the destination, but the extension may not: passing the same pointer
    // for both stops on the assertion.
    wchar ext[8] = u"txt";
    EXPECT_DEATH(PathSetExtension(ext, u"/d/a", ext, 8), "dst != ext");
    EXPECT_DEATH(PathSetDefaultExtension(ext, u"/d/a", ext, 8), "dst != ext");
}

TEST(PathText, FindFileNameAndExtension) {
    // Offsets count from the start of the path. In "\\srv\share" both are 11, the terminator (2 +
    // 3 + 1 + 5), because the separators of a UNC root don't start a file name. In "d/.rc" both
    // are 2, as the name's first character is already the extension's dot.
    struct Case {
        const wchar* path;
        uint32_t name;       // offset of the file name
        uint32_t extension;  // offset of the extension
    } cases[] = {
        {u"/a/b.txt", 3, 4},        {u"C:x.y", 2, 3},         {u"\\\\srv\\share", 11, 11},
        {u"\\\\srv\\share\\f", 12, 13}, {u"a.b/c", 4, 5},     {u"file", 0, 4},
        {u"d/.rc", 2, 2},           {u"a.b.c", 0, 3},         {u"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathFindFileName(c.path) - c.path, c.name) << Narrow(c.path);
        EXPECT_EQ(PathFindExtension(c.path) - c.path, c.extension) << Narrow(c.path);
    }
    const wchar* unc = u"//srv/share/rest";
    EXPECT_EQ(PathSkipUncRoot(unc) - unc, 11);
    // Without a share name there is no separator to stop at, so the result points at the
    // terminator.
    EXPECT_EQ(*PathSkipUncRoot(u"//srv"), 0);
    EXPECT_DEATH(PathFindFileName(nullptr), "path");
    EXPECT_DEATH(PathFindExtension(nullptr), "path");
}

TEST(PathText, IsRelative) {
    // A drive alone doesn't make a path rooted: "C:x" is relative, "C:\x" is not. "1:\x" is
    // relative too, because a digit is no drive letter here, although PathSplit accepts "1:" as a
    // drive.
    struct Case {
        const wchar* path;
        uint32_t relative;
    } cases[] = {
        {u"", 1},     {u"C:x", 1}, {u"C:\\x", 0},          {u"\\x", 0},     {u"/x", 0},
        {u"x/y", 1},  {u"./x", 1}, {u"\\\\srv\\share", 0}, {u"\\\\srv", 1}, {u"1:\\x", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathIsRelative(c.path), c.relative) << Narrow(c.path);
    EXPECT_DEATH(PathIsRelative(nullptr), "src");
}

TEST(PathText, ResolveRelative) {
    // From "C:\a\b", two ".." remove b and a, so c lands at "C:/c"; a third would climb above the
    // root and fails. In "./c//../d/" the "." and the empty component vanish, ".." cancels c, and
    // the last separator is not kept. The drive of a relative "C:x" is dropped, so its ':' is no
    // forbidden character. "/../a" fails through the base alone.
    struct Case {
        const wchar* base;
        const wchar* relative;
        const wchar* expected;  // null: the result is 0
    } cases[] = {
        {u"C:\\a\\b", u"..\\..\\c", u"C:/c"},
        {u"C:\\a\\b", u"..\\..\\..\\c", nullptr},
        {u"C:\\a\\b", u"x?y", nullptr},
        {u"C:\\a\\b", u"\\x", nullptr},
        {u"/a/b", u"./c//../d/", u"/a/b/d"},
        {u"/a/b", u"C:x", u"/a/b/x"},
        {u"a/b", u"c", nullptr},
        {u"\\\\srv\\share\\a", u"b", u"//srv/share/a/b"},
        {u"/a/..", u"b", u"/b"},
        {u"/", u"", u"/"},
        {u"/a|b", u"c", nullptr},
        {u"/a", u"b\"c", nullptr},
        {u"/../a", u"b", nullptr},
    };
    for (const Case& c : cases) {
        // A null expected text compares as empty, so a failing row also proves that "junk" was
        // cleared and not left behind.
        wchar dst[PATH_MAX_CHARS] = u"junk";
        EXPECT_EQ(PathResolveRelative(dst, c.base, c.relative, PATH_MAX_CHARS), c.expected ? 1u : 0u)
            << Narrow(c.base) << " + " << Narrow(c.relative);
        EXPECT_EQ(Text(dst), Text(c.expected)) << Narrow(c.base) << " + " << Narrow(c.relative);
    }

    // A result that does not fit is no result, never a shorter path.
    wchar small[8] = u"junk";
    // "/abc/def" needs eight characters and a terminator, one more than there is room for;
    // "/abc/de" below fills the buffer exactly.
    EXPECT_EQ(PathResolveRelative(small, u"/abc", u"def", 8), 0u);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(PathResolveRelative(small, u"/abc", u"de", 8), 1u);
    EXPECT_EQ(Text(small), u"/abc/de");
    wchar one[1] = {u'x'};
    EXPECT_EQ(PathResolveRelative(one, u"/", u"", 1), 0u);
    EXPECT_EQ(one[0], 0);
    wchar untouched[1] = {u'x'};
    // Failure is still reported for size 0, but the destination can't be emptied, so it must stay
    // as it was.
    EXPECT_EQ(PathResolveRelative(untouched, u"/a", u"b", 0), 0u);
    EXPECT_EQ(untouched[0], u'x');

    // Many components grow the arrays past their first reservation.
    std::u16string deep = u"/r";
    std::u16string up;
    // The forty ".." cancel the forty "d" components exactly, leaving "/r" for the final x.
    for (int i = 0; i < 40; ++i) {
        deep += u"/d";
        up += u"../";
    }
    wchar dst[PATH_MAX_CHARS];
    EXPECT_EQ(PathResolveRelative(dst, deep.c_str(), (up + u"x").c_str(), PATH_MAX_CHARS), 1u);
    EXPECT_EQ(Text(dst), u"/r/x");
}

TEST(PathText, Append) {
    // An empty name still leaves the separator after the directory ("/a/"), while an empty or null
    // directory adds none, so the name doesn't turn into a rooted path.
    struct Case {
        const wchar* directory;
        const wchar* name;
        const wchar* expected;
    } cases[] = {
        {u"/a", u"b", u"/a/b"}, {u"/a/", u"b", u"/a/b"}, {u"/a/", u"/b", u"/a/b"}, {u"a\\b", u"c\\d", u"a/b/c/d"},
        {u"", u"name", u"name"}, {u"/a", u"", u"/a/"},   {nullptr, u"x", u"x"},
    };
    for (const Case& c : cases) {
        wchar dst[PATH_MAX_CHARS];
        PathAppend(dst, c.directory, c.name, PATH_MAX_CHARS);
        EXPECT_EQ(Text(dst), Text(c.expected));
    }
    // The destination may be either source.
    wchar dst[PATH_MAX_CHARS] = u"/logs";
    PathAppend(dst, dst, u"MemLeak.log", PATH_MAX_CHARS);
    EXPECT_EQ(Text(dst), u"/logs/MemLeak.log");
    wchar name[PATH_MAX_CHARS] = u"file";
    // Here the name lies where the directory is written first, so this passes only if the name was
    // copied beforehand.
    PathAppend(name, u"/dir", name, PATH_MAX_CHARS);
    EXPECT_EQ(Text(name), u"/dir/file");
    wchar small[6];
    // "/abc/def" is cut to five characters without any report, where PathResolveRelative would
    // return 0.
    PathAppend(small, u"/abc", u"def", 6);
    EXPECT_EQ(Text(small), u"/abc/");
    EXPECT_DEATH(PathAppend(small, u"/a", u"b", 0), "dstChars");
}
