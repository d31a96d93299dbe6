/*
 * Runs the path, file, directory and search functions against real files in a temporary directory
 * and compares results, contents, modes and times. Tests build byte-string paths, widen them for
 * the call, and look at the outcome through std::filesystem or stat, so the code under test is not
 * its own witness. Searches report into CCollect, which copies each callback and can give a sorted
 * list that does not depend on directory order. The copy tests share a few counters with their
 * progress callback and have to reset them before a run whose count matters. Null arguments are
 * checked with death tests.
 */
#include "Core/Platform/Common/FileSys.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using TestSupport::WriteFileText;

namespace fs = std::filesystem;

// Each byte becomes one 16-bit unit with no decoding, which is right for ASCII only.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The reverse of Widen, cutting each unit to a byte, so other letters are lost.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Restores the current directory.
class CCurrentDir {
public:
    // The old directory is saved in the initializer list, before the body changes it.
    explicit CCurrentDir(const std::string& path) : m_saved(fs::current_path()) {
        fs::current_path(path);
    }
    ~CCurrentDir() {
        fs::current_path(m_saved);
    }

private:
    fs::path m_saved;
};

// One callback of a search, with its own copies of the path.
struct Found {
    uint32_t kind;
    uint64_t size;
    uint64_t lastWrite;
    std::string path;  // ASCII paths only
    // The path in full, for names that the narrow copy cannot hold.
    std::u16string wide;
};

// Gathers the callbacks of one or more searches; found keeps the order in which they came.
class CCollect : public IFileFindNotify {
public:
    int OnFileFound(uint32_t kind, uint64_t size, uint64_t lastWrite, const wchar* path) override {
        // The path has to be copied now, because the search writes the next one into the same
        // buffer.
        found.push_back({kind, size, lastWrite, Narrow(path), path});
        return 0;
    }
    // Paths relative to root with their kinds, sorted: "a.txt:1".
    std::vector<std::string> Relative(const std::string& root) const {
        std::vector<std::string> out;
        for (const Found& f : found) {
            // rfind with position 0 tests for a prefix. A path that does not start with root is
            // kept whole, so it shows up in the comparison.
            std::string path = f.path.rfind(root + "/", 0) == 0 ? f.path.substr(root.size() + 1) : f.path;
            out.push_back(path + ":" + std::to_string(f.kind));
        }
        // Directory order is not fixed, so lists are compared sorted.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<Found> found;
};

// Searches below root and returns the results as text such as "sub/d.txt:1".
std::vector<std::string> Find(const std::string& root, const std::string& pattern, uint32_t flags) {
    CCollect collect;
    FileFindFiles(Widen(root + "/" + pattern).c_str(), flags, &collect);
    return collect.Relative(root);
}

// The expected write time for a whole second: 1300000000 gives 12944473600 * 10000000 =
// 129444736000000000.
uint64_t FileTimeOf(time_t seconds) {
    return (static_cast<uint64_t>(seconds) + 11644473600ull) * 10000000ull;
}

}  // namespace

// The table covers ".", "..", doubled and trailing separators, both kinds of separator, and more
// ".." than there are levels, which stops at the root.
TEST(FileSys, FullPath) {
    struct Case {
        const wchar* name;
        const wchar* full;
    } cases[] = {
        {u"/a/./b/../c", u"/a/c"}, {u"/../x", u"/x"},    {u"//a///b", u"/a/b"}, {u"/a/b/", u"/a/b/"},
        {u"/a/..", u"/"},          {u"\\a\\b", u"/a/b"}, {u"/", u"/"},          {u"/a/b/..\\..\\..\\c", u"/c"},
    };
    for (const Case& c : cases) {
        wchar buffer[PATH_MAX_CHARS];
        EXPECT_EQ(PathGetFullPath(c.name, PATH_MAX_CHARS, buffer), 1u);
        EXPECT_EQ(std::u16string(buffer), std::u16string(c.full));
    }

    const std::u16string cwd = Widen(fs::current_path().string());
    // A relative name is resolved against the current directory, here with input and output in the
    // same array.
    wchar buffer[PATH_MAX_CHARS] = u"x/./y";
    // The buffer may hold the name.
    EXPECT_EQ(PathGetFullPath(buffer, PATH_MAX_CHARS, buffer), 1u);
    EXPECT_EQ(std::u16string(buffer), cwd + u"/x/y");
    EXPECT_EQ(PathGetFullPath(u".", PATH_MAX_CHARS, buffer), 1u);
    EXPECT_EQ(std::u16string(buffer), cwd);

    // Too small, or nothing to resolve: an empty buffer and 0.
    wchar small[5] = u"abcd";
    // Five characters and the terminator need six places; "/abc" below fills the five exactly.
    EXPECT_EQ(PathGetFullPath(u"/abcd", 5, small), 0u);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(PathGetFullPath(u"/abc", 5, small), 1u);
    // A mark, so that the test sees the buffer being cleared and not merely still empty.
    buffer[0] = u'q';
    EXPECT_EQ(PathGetFullPath(u"", PATH_MAX_CHARS, buffer), 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(PathGetFullPath(nullptr, PATH_MAX_CHARS, buffer), 0u);
}

// Checks names taken relative to another file, and that the process's current directory is the
// same afterwards.
TEST(FileSys, FullPathFromFile) {
    TestSupport::CTempDir dir;
    fs::create_directories(dir.Path() + "/x/y");
    const std::u16string root = Widen(dir.Path());
    const fs::path before = fs::current_path();
    wchar buffer[PATH_MAX_CHARS];

    // The directory of the file is "/x/y/" below the root, so "..\b.dat" lands in "/x".
    EXPECT_EQ(PathGetFullPathFromFile((root + u"\\x\\y\\a.pak").c_str(), u"..\\b.dat", PATH_MAX_CHARS, buffer), 1u);
    EXPECT_EQ(std::u16string(buffer), root + u"/x/b.dat");
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(PathGetFullPathFromFile((root + u"/x/y/a.pak").c_str(), u"./c/d", PATH_MAX_CHARS, buffer), 1u);
    EXPECT_EQ(std::u16string(buffer), root + u"/x/y/c/d");
    // A rooted name stays as it is.
    EXPECT_EQ(PathGetFullPathFromFile((root + u"/x/y/a.pak").c_str(), u"/r/s", PATH_MAX_CHARS, buffer), 1u);
    EXPECT_EQ(std::u16string(buffer), u"/r/s");
    // A file without a directory: against the current directory.
    EXPECT_EQ(PathGetFullPathFromFile(u"a.pak", u"b.dat", PATH_MAX_CHARS, buffer), 1u);
    EXPECT_EQ(std::u16string(buffer), Widen(before.string()) + u"/b.dat");

    // A directory that does not exist, one too long to hold, or a result
    // that does not fit.
    const std::u16string longDir = root + u"/" + std::u16string(300, u'd') + u"/a.pak";
    // 300 characters are more than a directory part can hold, so the call must fail and not
    // resolve against a shorter directory.
    EXPECT_EQ(PathGetFullPathFromFile(longDir.c_str(), u"b", PATH_MAX_CHARS, buffer), 0u);
    buffer[0] = u'q';
    EXPECT_EQ(PathGetFullPathFromFile((root + u"/none/a.pak").c_str(), u"b", PATH_MAX_CHARS, buffer), 0u);
    EXPECT_EQ(buffer[0], 0);
    wchar small[8] = u"q";
    // The directory "x" exists, so this failure comes from the small buffer alone.
    EXPECT_EQ(PathGetFullPathFromFile((root + u"/x/a.pak").c_str(), u"b", 8, small), 0u);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(fs::current_path(), before);
}

TEST(FileSys, Queries) {
    TestSupport::CTempDir dir;
    WriteFileText(dir.File("file.bin"), std::string(1234, 'x'));
    fs::create_directory(dir.File("sub"));
    fs::create_symlink(dir.File("file.bin"), dir.File("link"));
    // The 5000000 ns in the write time are 50000 units of 100 ns, which the expectation below adds
    // to the whole seconds.
    const timespec times[2] = {{1000000000, 0}, {1300000000, 5000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File("file.bin").c_str(), times, 0), 0);

    // Mixes both separators and goes through "sub\..", so the query works only if the path is
    // normalised first.
    const std::u16string file = Widen(dir.Path()) + u"\\sub\\..\\file.bin";
    EXPECT_EQ(PathFileExists(file.c_str()), 1u);
    EXPECT_EQ(PathGetFileSize(file.c_str()), 1234u);
    EXPECT_EQ(PathGetWriteTime(file.c_str()), FileTimeOf(1300000000) + 50000u);
    EXPECT_EQ(PathFileExists(Widen(dir.File("link")).c_str()), 1u);
    EXPECT_EQ(PathGetFileSize(Widen(dir.File("link")).c_str()), 1234u);

    // A directory, a missing name and empty text all give 0 for existence and for size.
    for (const std::string& other : {dir.File("sub"), dir.File("none"), std::string()}) {
        EXPECT_EQ(PathFileExists(Widen(other).c_str()), 0u) << other;
        EXPECT_EQ(PathGetFileSize(Widen(other).c_str()), 0u) << other;
    }
    EXPECT_EQ(PathGetWriteTime(Widen(dir.File("none")).c_str()), 0u);
    // Unlike the size, the write time is reported for a directory as well.
    EXPECT_NE(PathGetWriteTime(Widen(dir.File("sub")).c_str()), 0u);
}

// Deletes a file, then tries the same name again, then a link, a directory and an overlong path;
// only the first and the link succeed.
TEST(FileSys, DeleteFile) {
    TestSupport::CTempDir dir;
    WriteFileText(dir.File("target"), "keep");
    WriteFileText(dir.File("gone"), "x");
    fs::create_symlink(dir.File("target"), dir.File("link"));
    fs::create_directory(dir.File("sub"));

    EXPECT_EQ(PathDeleteFile(Widen(dir.File("gone")).c_str()), 1u);
    EXPECT_FALSE(fs::exists(dir.File("gone")));
    EXPECT_EQ(PathDeleteFile(Widen(dir.File("gone")).c_str()), 0u);
    // The link goes, its target stays.
    EXPECT_EQ(PathDeleteFile(Widen(dir.File("link")).c_str()), 1u);
    EXPECT_FALSE(fs::is_symlink(dir.File("link")));
    EXPECT_EQ(TestSupport::ReadFileText(dir.File("target")), "keep");
    // Not a directory, and not a path beyond the program's length.
    EXPECT_EQ(PathDeleteFile(Widen(dir.File("sub")).c_str()), 0u);
    EXPECT_TRUE(fs::is_directory(dir.File("sub")));
    EXPECT_EQ(PathDeleteFile(Widen(dir.Path() + "/" + std::string(300, 'a')).c_str()), 0u);
}

namespace {

// CountProgress is a plain function with no object behind it, so its counters live here and carry
// over from one copy to the next.
uint64_t s_copied;
int s_calls;
// Calls are counted from 1, so -1 is never reached and means no cancelling.
int s_cancelAtCall;

// Returns 0, which cancels the copy, on the chosen call and 1 on the others.
int CountProgress(uint64_t bytes) {
    s_copied += bytes;
    return ++s_calls == s_cancelAtCall ? 0 : 1;
}

}  // namespace

TEST(FileSys, CopyFile) {
    TestSupport::CTempDir dir;
    std::string data(200000, 0);
    // i * 7 alone repeats every 256 bytes and would look the same in each 65536-byte chunk. i /
    // 251 shifts the pattern by 261 or 262 from one chunk to the next, so swapped or repeated
    // chunks are noticed.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    WriteFileText(dir.File("src"), data);
    // Differs from the 0600 that the temporary file starts with, so the later check proves that
    // the mode was carried over.
    chmod(dir.File("src").c_str(), 0640);
    const timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File("src").c_str(), times, 0), 0);
    WriteFileText(dir.File("dst"), "old contents");
    const std::u16string src = Widen(dir.File("src"));
    const std::u16string dst = Widen(dir.File("dst"));

    // An existing destination is replaced; progress adds up to the size.
    s_copied = 0;
    s_calls = 0;
    s_cancelAtCall = -1;
    EXPECT_NE(PathCopyFile(src.c_str(), dst.c_str(), CountProgress), 0u);
    EXPECT_EQ(TestSupport::ReadFileText(dir.File("dst")), data);
    EXPECT_EQ(s_copied, data.size());
    // One call with 0 bytes comes first, and 200000 bytes in chunks of at most 65536 take four
    // more or above.
    EXPECT_GT(s_calls, 2);
    struct stat info;
    ASSERT_EQ(stat(dir.File("dst").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(info.st_mtim.tv_sec, 1200000000);

    // Cancelled at the first call, or at a later one: 0, and nothing is left
    // behind (a destination that existed keeps its contents).
    for (int cancelAt : {1, 2}) {
        WriteFileText(dir.File("dst"), "old contents");
        s_calls = 0;
        s_cancelAtCall = cancelAt;
        EXPECT_EQ(PathCopyFile(src.c_str(), dst.c_str(), CountProgress), 0u);
        EXPECT_EQ(TestSupport::ReadFileText(dir.File("dst")), "old contents");
        // Counted afresh, because the copy before has already used up the cancelling call.
        s_calls = 0;
        EXPECT_EQ(PathCopyFile(src.c_str(), Widen(dir.File("fresh")).c_str(), CountProgress), 0u);
        EXPECT_FALSE(fs::exists(dir.File("fresh")));
    }
    // Just "src" and "dst" are left, which shows that the temporary files of all four cancelled
    // copies were removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);

    // An empty file, no callback; a destination that is a link is replaced
    // by the copy, and what the link pointed to is not written.
    WriteFileText(dir.File("empty"), "");
    WriteFileText(dir.File("outside"), "untouched");
    fs::create_symlink(dir.File("outside"), dir.File("linked"));
    // The finished file is renamed over the link's own name, so the link goes and its target is
    // not opened.
    EXPECT_NE(PathCopyFile(Widen(dir.File("empty")).c_str(), Widen(dir.File("linked")).c_str(), nullptr), 0u);
    EXPECT_FALSE(fs::is_symlink(dir.File("linked")));
    EXPECT_EQ(fs::file_size(dir.File("linked")), 0u);
    EXPECT_EQ(TestSupport::ReadFileText(dir.File("outside")), "untouched");

    // No source, a directory as source or destination, no destination folder.
    fs::create_directory(dir.File("sub"));
    EXPECT_EQ(PathCopyFile(Widen(dir.File("none")).c_str(), dst.c_str(), nullptr), 0u);
    EXPECT_EQ(PathCopyFile(Widen(dir.File("sub")).c_str(), dst.c_str(), nullptr), 0u);
    // The data is copied in full here and only the rename onto the directory fails.
    EXPECT_EQ(PathCopyFile(src.c_str(), Widen(dir.File("sub")).c_str(), nullptr), 0u);
    EXPECT_EQ(PathCopyFile(src.c_str(), Widen(dir.File("none/dst")).c_str(), nullptr), 0u);
    // The temporary file stood beside "sub", not in it, so the directory stays empty.
    EXPECT_TRUE(fs::is_empty(dir.File("sub")));

    // The second argument is looked for in the assertion's output, which names the failed
    // expression.
    EXPECT_DEATH(PathCopyFile(nullptr, dst.c_str(), nullptr), "src");
    EXPECT_DEATH(PathCopyFile(src.c_str(), nullptr, nullptr), "dst");
}

// umask can only be read by setting it, so a value is set for a moment and the old one put back.
// The mask belongs to the whole process, so no other thread should create files meanwhile.
static mode_t CurrentUmask() {
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// Goes through both functions for new, existing and impossible folders, with and without
// fail-if-exists, and then checks the modes of a private tree.
TEST(FileSys, CreateDirectory) {
    TestSupport::CTempDir dir;
    WriteFileText(dir.File("file"), "x");
    fs::create_symlink(dir.File("nowhere"), dir.File("dangling"));
    const std::u16string root = Widen(dir.Path());

    // Three levels below a folder that exists.
    const std::u16string deep = root + u"\\one\\two\\three";
    EXPECT_EQ(PathCreateDirectorySingle(deep.c_str(), 0), uint32_t(PATH_DIR_FAILED));
    // The single call must not have made the first parent on its way to failing.
    EXPECT_FALSE(fs::exists(dir.File("one")));
    EXPECT_EQ(PathCreateDirectoryTree(deep.c_str(), 0), uint32_t(PATH_DIR_CREATED));
    EXPECT_TRUE(fs::is_directory(dir.Path() + "/one/two/three"));
    struct stat info;
    ASSERT_EQ(stat((dir.Path() + "/one/two").c_str(), &info), 0);
    // Only the owner's bits are compared, as the umask may remove the others.
    EXPECT_EQ(info.st_mode & 0700, 0700u);

    struct Case {
        // Both arrays are indexed by failIfExists, so each row holds four expected results.
        std::u16string path;
        uint32_t single[2];  // PathCreateDirectorySingle without and with fail-if-exists
        uint32_t tree[2];
    } cases[] = {
        {deep, {PATH_DIR_CREATED, PATH_DIR_ALREADY_EXISTS}, {PATH_DIR_CREATED, PATH_DIR_ALREADY_EXISTS}},
        {deep + u"/", {PATH_DIR_CREATED, PATH_DIR_ALREADY_EXISTS}, {PATH_DIR_CREATED, PATH_DIR_ALREADY_EXISTS}},
        {root + u"/file", {PATH_DIR_FILE_EXISTS, PATH_DIR_FILE_EXISTS}, {PATH_DIR_FILE_EXISTS, PATH_DIR_FILE_EXISTS}},
        {root + u"/file/below", {PATH_DIR_FAILED, PATH_DIR_FAILED}, {PATH_DIR_FAILED, PATH_DIR_FAILED}},
        // The name is taken, but what it names cannot be read.
        {root + u"/dangling", {PATH_DIR_FAILED, PATH_DIR_FAILED}, {PATH_DIR_FAILED, PATH_DIR_FAILED}},
        {u"/", {PATH_DIR_CREATED, PATH_DIR_ALREADY_EXISTS}, {PATH_DIR_CREATED, PATH_DIR_ALREADY_EXISTS}},
        {u"", {PATH_DIR_FAILED, PATH_DIR_FAILED}, {PATH_DIR_FAILED, PATH_DIR_FAILED}},
        {root + u"/" + std::u16string(300, u'a'), {PATH_DIR_FAILED, PATH_DIR_FAILED}, {PATH_DIR_FAILED, PATH_DIR_FAILED}},
    };
    // None of these rows makes a new folder, so the two functions can run over the same path in
    // any order.
    for (const Case& c : cases) {
        for (uint32_t failIfExists = 0; failIfExists < 2; ++failIfExists) {
            EXPECT_EQ(PathCreateDirectorySingle(c.path.c_str(), failIfExists), c.single[failIfExists])
                << Narrow(c.path) << " " << failIfExists;
            EXPECT_EQ(PathCreateDirectoryTree(c.path.c_str(), failIfExists), c.tree[failIfExists])
                << Narrow(c.path) << " " << failIfExists;
        }
    }
    // A new folder counts as created even when existing ones are to be refused.
    EXPECT_EQ(PathCreateDirectorySingle((root + u"/single").c_str(), 1), uint32_t(PATH_DIR_CREATED));
    EXPECT_TRUE(fs::is_directory(dir.File("single")));
    // Fail-if-exists asks about the folder itself, not the parents made on the way.
    EXPECT_EQ(PathCreateDirectoryTree((root + u"/tree/made").c_str(), 1), uint32_t(PATH_DIR_CREATED));
    EXPECT_TRUE(fs::is_directory(dir.Path() + "/tree/made"));

    // A private tree: every folder made gets the mode; one that exists
    // keeps its own.
    EXPECT_EQ(PathCreateDirectoryTree((root + u"/one/private/keys").c_str(), 0, PATH_DIR_MODE_PRIVATE),
              uint32_t(PATH_DIR_CREATED));
    for (const char* made : {"/one/private", "/one/private/keys"}) {
        ASSERT_EQ(stat((dir.Path() + made).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    ASSERT_EQ(stat(dir.File("one").c_str(), &info), 0);
    // "one" was made earlier with the default mode. With a umask of 022 both sides are 055; 0 on
    // the left would mean that the private mode had reached a folder that was already there.
    EXPECT_EQ(info.st_mode & 0077, 0755u & 0077 & ~CurrentUmask());
}

TEST(FileSys, CreateDirectoryAccessDenied) {
    // A folder this process may not write: a read-only one, or, for a user
    // whom permissions do not stop, a file system that refuses new folders.
    TestSupport::CTempDir dir;
    // Mode 0500 lets the owner list and enter the folder but not add to it.
    fs::create_directory(dir.File("locked"));
    chmod(dir.File("locked").c_str(), 0500);
    std::string parent = dir.File("locked");
    // Success means that this user is not bound by permission bits, as root is not, so the probe
    // is removed and "/sys" is tried instead.
    if (mkdir((parent + "/probe").c_str(), 0755) == 0) {
        rmdir((parent + "/probe").c_str());
        parent = "/sys";
        // errno is read only when mkdir failed. If the folder could be made, or the refusal had
        // another cause, there is nothing to test against and the test is skipped.
        if (mkdir((parent + "/vl-probe").c_str(), 0755) == 0 || (errno != EPERM && errno != EACCES)) {
            rmdir((parent + "/vl-probe").c_str());
            GTEST_SKIP() << "no folder here refuses new folders";
        }
    }
    EXPECT_EQ(PathCreateDirectorySingle(Widen(parent + "/new").c_str(), 0), uint32_t(PATH_DIR_ACCESS_DENIED));
    // The parent exists, so its ignored mkdir does no harm and the refusal comes from the last
    // level.
    EXPECT_EQ(PathCreateDirectoryTree(Widen(parent + "/new").c_str(), 0), uint32_t(PATH_DIR_ACCESS_DENIED));
    EXPECT_FALSE(fs::exists(parent + "/new"));
    chmod(dir.File("locked").c_str(), 0700);
}

// Only an empty, real directory may be removed; full ones, files and links are refused and stay.
TEST(FileSys, RemoveDirectory) {
    TestSupport::CTempDir dir;
    fs::create_directories(dir.Path() + "/full/inner");
    fs::create_directories(dir.Path() + "/empty");
    fs::create_directories(dir.Path() + "/target");
    fs::create_directory_symlink(dir.Path() + "/target", dir.Path() + "/link");
    WriteFileText(dir.File("file"), "x");

    // Backslashes and a trailing separator are both accepted.
    EXPECT_EQ(PathRemoveDirectory(Widen(dir.Path() + "\\empty\\").c_str()), 1u);
    EXPECT_FALSE(fs::exists(dir.File("empty")));
    EXPECT_EQ(PathRemoveDirectory(Widen(dir.File("empty")).c_str()), 0u);
    EXPECT_EQ(PathRemoveDirectory(Widen(dir.File("full")).c_str()), 0u);
    EXPECT_EQ(PathRemoveDirectory(Widen(dir.File("file")).c_str()), 0u);
    // A link to a directory is not removed, with or without a trailing separator,
    // nor is the directory it points to.
    EXPECT_EQ(PathRemoveDirectory(Widen(dir.File("link")).c_str()), 0u);
    EXPECT_EQ(PathRemoveDirectory(Widen(dir.File("link") + "/").c_str()), 0u);
    EXPECT_TRUE(fs::is_symlink(dir.File("link")));
    EXPECT_TRUE(fs::is_directory(dir.File("target")));
    EXPECT_TRUE(fs::exists(dir.Path() + "/full/inner"));
}

// Builds the same tree for each search test: visible and hidden files and folders, three levels of
// depth, and links leading outside. "dangling.txt" and "fifo.txt" match "*.txt" but are neither
// files nor directories, so no search may report them.
class FileFind : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.File("root");
        // Beside root and not below it, so its files can be reached only through the links.
        outside = dir.File("outside");
        fs::create_directories(root + "/sub/deeper");
        fs::create_directories(root + "/.hdir");
        fs::create_directories(root + "/empty");
        fs::create_directories(outside);
        WriteFileText(root + "/a.txt", "aaaa");
        WriteFileText(root + "/B.TXT", "b");
        WriteFileText(root + "/c.bin", "c");
        WriteFileText(root + "/noext", "n");
        WriteFileText(root + "/.hid.txt", "h");
        WriteFileText(root + "/sub/d.txt", "d");
        WriteFileText(root + "/sub/deeper/e.txt", "e");
        WriteFileText(root + "/.hdir/f.txt", "f");
        WriteFileText(outside + "/g.txt", "g");
        // Seven bytes, the size later expected for "flink.txt".
        WriteFileText(outside + "/file.txt", "outside");
        // The folder is reported through this link, but "g.txt" behind it must not turn up in
        // recursive searches.
        fs::create_directory_symlink(outside, root + "/dirlink");
        fs::create_symlink(outside + "/file.txt", root + "/flink.txt");
        fs::create_symlink(root + "/nowhere", root + "/dangling.txt");
        mkfifo((root + "/fifo.txt").c_str(), 0600);
    }

    TestSupport::CTempDir dir;
    std::string root;
    std::string outside;
};

using Names = std::vector<std::string>;

// Each row is one search and its full result. The number after a name is its kind: 1 for a file, 2
// for a directory, with 4 added for a hidden one, so ".hid.txt" shows 5 and ".hdir" 6.
TEST_F(FileFind, PatternsAndFlags) {
    TestSupport::CLogLines log;
    struct Case {
        const char* pattern;
        uint32_t flags;
        // Listed in byte order: capitals come before small letters, and "sub/deeper:2" before
        // "sub:2" because '/' is less than ':'.
        Names expected;
    } cases[] = {
        {"*.txt", FILE_FIND_FILES, {"B.TXT:1", "a.txt:1", "flink.txt:1"}},
        {"*.txt", FILE_FIND_FILES | FILE_FIND_HIDDEN, {".hid.txt:5", "B.TXT:1", "a.txt:1", "flink.txt:1"}},
        {"?.TXT", FILE_FIND_FILES, {"B.TXT:1", "a.txt:1"}},
        {"a.txt", FILE_FIND_FILES, {"a.txt:1"}},
        {"a.txt", FILE_FIND_DIRECTORIES, {}},
        {"*.*", FILE_FIND_FILES, {"B.TXT:1", "a.txt:1", "c.bin:1", "flink.txt:1", "noext:1"}},
        {"*", FILE_FIND_DIRECTORIES, {"dirlink:2", "empty:2", "sub:2"}},
        {"*", FILE_FIND_DIRECTORIES | FILE_FIND_HIDDEN, {".hdir:6", "dirlink:2", "empty:2", "sub:2"}},
        {"*.txt", FILE_FIND_FILES | FILE_FIND_RECURSE,
         {"B.TXT:1", "a.txt:1", "flink.txt:1", "sub/d.txt:1", "sub/deeper/e.txt:1"}},
        {"*.txt", FILE_FIND_FILES | FILE_FIND_RECURSE | FILE_FIND_HIDDEN,
         {".hdir/f.txt:1", ".hid.txt:5", "B.TXT:1", "a.txt:1", "flink.txt:1", "sub/d.txt:1", "sub/deeper/e.txt:1"}},
        {"**", FILE_FIND_FILES,
         {"B.TXT:1", "a.txt:1", "c.bin:1", "flink.txt:1", "noext:1", "sub/d.txt:1", "sub/deeper/e.txt:1"}},
        {"**", FILE_FIND_DIRECTORIES, {"dirlink:2", "empty:2", "sub/deeper:2", "sub:2"}},
        {"e*", FILE_FIND_FILES | FILE_FIND_DIRECTORIES | FILE_FIND_RECURSE, {"empty:2", "sub/deeper/e.txt:1"}},
        {"sub\\*.txt", FILE_FIND_FILES, {"sub/d.txt:1"}},
        {"empty/*", FILE_FIND_FILES | FILE_FIND_DIRECTORIES, {}},
        {"none/*", FILE_FIND_FILES, {}},
        {"a.txt/*", FILE_FIND_FILES, {}},
        {"*.txt", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(root, c.pattern, c.flags), c.expected) << c.pattern << " " << c.flags;
    EXPECT_TRUE(log.Texts(LOG_ERROR).empty());
}

// Looks at the details of single entries and at the order of the callbacks, which the sorted lists
// hide.
TEST_F(FileFind, EntriesAndOrder) {
    const timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (root + "/a.txt").c_str(), times, 0), 0);
    CCollect collect;
    FileFindFiles(Widen(root + "\\*.txt").c_str(), FILE_FIND_FILES | FILE_FIND_DIRECTORIES | FILE_FIND_RECURSE,
                  &collect);
    // Three matches in root ("a.txt", "B.TXT", "flink.txt") and one in each of the two levels
    // below. Their order within root is open, so fixed positions are tested only from index 3 on.
    ASSERT_EQ(collect.found.size(), 5u);
    // Each directory's own matches come before those of its subdirectories.
    EXPECT_EQ(collect.found[3].path, root + "/sub/d.txt");
    EXPECT_EQ(collect.found[4].path, root + "/sub/deeper/e.txt");
    for (const Found& f : collect.found) {
        if (f.path == root + "/a.txt") {
            EXPECT_EQ(f.size, 4u);
            EXPECT_EQ(f.lastWrite, FileTimeOf(1100000000));
        }
        if (f.path == root + "/flink.txt") {
            // The size is that of the link's target, not of the link.
            EXPECT_EQ(f.size, 7u);
        }
    }
    CCollect dirs;
    FileFindFiles(Widen(root + "/s*").c_str(), FILE_FIND_DIRECTORIES, &dirs);
    ASSERT_EQ(dirs.found.size(), 1u);
    // Directories report size 0 but still have a write time.
    EXPECT_EQ(dirs.found[0].size, 0u);
    EXPECT_NE(dirs.found[0].lastWrite, 0u);

    // A relative pattern reports relative paths.
    CCurrentDir current(root);
    // Paths come back with the directory part spelled as in the pattern, so "sub/../sub/" is kept
    // and does not start with root.
    CCollect relative;
    FileFindFiles(u"*.bin", FILE_FIND_FILES, &relative);
    FileFindFiles(u"sub/../sub/*.txt", FILE_FIND_FILES, &relative);
    EXPECT_EQ(relative.Relative(root), (Names{"c.bin:1", "sub/../sub/d.txt:1"}));
}

// Puts names into "empty" that cannot be reported faithfully, along with a few that can, and
// expects only the latter.
TEST_F(FileFind, NamesItCannotAddressAreSkipped) {
    // No 16-bit form that maps back, a '\' that the program reads as a
    // separator, a path beyond PATH_MAX_CHARS.
    WriteFileText(root + "/empty/bad\xff.txt", "x");
    // A character outside the 16-bit range, stored as four bytes in UTF-8.
    WriteFileText(root + "/empty/wide\xf0\x9f\x98\x80.txt", "x");
    WriteFileText(root + "/empty/back\\slash.txt", "x");
    WriteFileText(root + "/empty/caf\xc3\xa9.txt", "x");
    // Long enough that a name of 104 characters below it no longer fits, yet short enough to be
    // searched itself, as "short.txt" shows.
    const std::string longDir = root + "/empty/" + std::string(200, 'd');
    fs::create_directory(longDir);
    WriteFileText(longDir + "/" + std::string(100, 'f') + ".txt", "x");
    // A folder whose own path is too long is not entered, so the file in it is not found either.
    fs::create_directory(longDir + "/" + std::string(100, 's'));
    WriteFileText(longDir + "/" + std::string(100, 's') + "/x.txt", "x");
    WriteFileText(longDir + "/short.txt", "x");

    CCollect collect;
    FileFindFiles(Widen(root + "/empty/*.txt").c_str(), FILE_FIND_FILES | FILE_FIND_RECURSE, &collect);
    std::vector<std::u16string> paths;
    // Uses the wide path, since one expected name is not ASCII. Root is ASCII, so its length is
    // the same in both forms.
    for (const Found& f : collect.found)
        paths.push_back(f.wide.substr(root.size()));
    std::sort(paths.begin(), paths.end());
    // The one non-ASCII name that maps both ways stays.
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"/empty/caf\u00e9.txt",
                                                  Widen("/empty/" + std::string(200, 'd') + "/short.txt")}));
}

// Checks which failures are logged, with which text, and that errno still holds the cause when the
// search returns.
TEST_F(FileFind, FailureIsLoggedAndLeavesErrno) {
    // A link to itself can never be resolved, so opening it fails with ELOOP.
    fs::create_symlink(root + "/loop", root + "/loop");
    TestSupport::CLogLines log;
    CCollect collect;
    // Cleared, so that the value checked below must come from this search.
    errno = 0;
    FileFindFiles(Widen(root + "/loop/*").c_str(), FILE_FIND_FILES | FILE_FIND_RECURSE, &collect);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_TRUE(collect.found.empty());
    ASSERT_EQ(log.Texts(LOG_ERROR).size(), 1u);
    // ELOOP is 40 on Linux, logged as hexadecimal 0x28; ENAMETOOLONG is 36 and appears as 0x24
    // further down.
    EXPECT_EQ(log.Texts(LOG_ERROR)[0], Widen("FileFindFiles(" + root + "/loop/*) failed 0x28"));

    // A directory too long for the program's parts is not searched as the
    // shorter directory it would be cut to.
    const std::string cut = root + "/" + std::string(PATH_PART_CHARS - 2 - root.size(), 'x');
    // Root, a separator and the filler add up to the longest text that a part can hold.
    ASSERT_EQ(cut.size(), PATH_PART_CHARS - 1);
    fs::create_directory(cut);
    WriteFileText(cut + "/a.t", "x");
    // Two more characters are too many. Cut back, the text would name the folder just made, and
    // "a.t" would be found there by mistake.
    FileFindFiles(Widen(cut + "zz/*.t").c_str(), FILE_FIND_FILES, &collect);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_TRUE(collect.found.empty());
    ASSERT_EQ(log.Texts(LOG_ERROR).size(), 2u);
    EXPECT_EQ(log.Texts(LOG_ERROR)[1], Widen("FileFindFiles(" + cut + "zz/*.t) failed 0x24"));
    // Without the extra characters the same folder is searched and its file is found, so the limit
    // itself is still usable.
    FileFindFiles(Widen(cut + "/*.t").c_str(), FILE_FIND_FILES, &collect);
    EXPECT_EQ(collect.found.size(), 1u);

    // This assertion carries its own message, "fileSpec"; the next one is recognised by the name
    // of the argument.
    EXPECT_DEATH(FileFindFiles(nullptr, FILE_FIND_FILES, &collect), "fileSpec");
    EXPECT_DEATH(FileFindFiles(u"*", FILE_FIND_FILES, nullptr), "notify");
}
