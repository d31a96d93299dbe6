/*
 * Checks the leak report at two levels: by calling the notify object directly, and by destroying
 * an arena whose allocator claims to have live blocks. Each test points the log folder at a
 * temporary directory, lets the notify go out of scope so that the file is closed, then parses the
 * lines back. Line numbers in the report come from a counter shared by the whole process, so they
 * are compared only with one another.
 */
#include "Core/Platform/Common/MemDump.h"

#include "Core/Platform/Common/Allocator.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t TEST_ARENA = 6;

// Turns each byte into one UTF-16 unit without decoding, which is right for ASCII paths only.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Points the log folder at a folder of the test and back again.
class CLogFolder {
public:
    explicit CLogFolder(const std::string& folder) {
        // The old folder has to be read before the new one is set, as the destructor puts it back.
        ExeGetLogFolder(m_previous, PATH_MAX_CHARS);
        ExeSetLogFolder(Widen(folder).c_str());
    }
    ~CLogFolder() { ExeSetLogFolder(m_previous); }

private:
    wchar m_previous[PATH_MAX_CHARS];
};

// An allocator that serves nothing and reports two live blocks when walked.
class CLeakyAllocator : public Platform::CBaseAllocator {
public:
    explicit CLeakyAllocator(uint32_t memArena) : CBaseAllocator(memArena, NO_PARENT_ARENA) {}
    void* AllocSized(uint32_t, uint32_t, uint32_t, const char*, unsigned, uint32_t, uint32_t, uint32_t*) override {
        return nullptr;
    }
    void* Alloc(uint32_t, uint32_t, uint32_t, const char*, unsigned, uint32_t, uint32_t) override { return nullptr; }
    void Free(void*) override {}
    uint32_t FreeIfOwned(void*) override { return 0; }
    uint32_t ResizeInPlace(void*, uint32_t) override { return 0; }
    uint32_t Size(const void*) override { return 0; }
    uint32_t Owns(const void*) override { return 0; }
    // Stands in for a walk over real blocks; the fixed addresses are only printed, not
    // dereferenced.
    void Dump(Platform::IMemDumpNotify* notify) override {
        notify->OnEntry(17, "Game/Leak.cpp", 48, reinterpret_cast<const void*>(0x5000));
        notify->OnEntry(99, "Game/Other.cpp", 7, reinterpret_cast<const void*>(0x6010));
    }
};

void CreateLeakyArena() {
    void* storage = MemArenaCreate(u"Leaky", TEST_ARENA, 0xFFFFFFFFu);
    // The allocator is built in the storage that the arena hands out, so the arena must be created
    // first.
    MemArenaSetAllocator(TEST_ARENA, ::new (storage) CLeakyAllocator(TEST_ARENA));
}

// The lines of a report: the entry index of each, and what follows it.
struct Entry {
    unsigned long index;
    std::string rest;
};

// Splits at each CR LF and cuts every line at its first blank, so "4 offset X" gives index 4 and
// rest "offset X". A closing line end adds no empty entry, because the position then equals the
// text size. A line that does not start with a number makes std::stoul throw.
std::vector<Entry> Entries(const std::string& text) {
    std::vector<Entry> entries;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        const size_t blank = line.find(' ');
        entries.push_back({std::stoul(line.substr(0, blank)), line.substr(blank + 1)});
        at = end + 2;
    }
    return entries;
}

// Gives the form expected of a pointer in the report: 16 upper-case hexadecimal digits with
// leading zeros, so 0x6010 becomes 0000000000006010.
std::string Address(const void* address) {
    char text[32];
    std::snprintf(text, sizeof(text), "%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<unsigned_ptr>(address)));
    return text;
}

}  // namespace

TEST(LeakCheck, LinesOfTheReport) {
    TestSupport::CTempDir dir;
    // Declared after the directory and so destroyed before it: the log folder is restored while
    // the directory object still exists.
    CLogFolder folder(dir.Path());
    const std::string log = dir.File("MemLeak.log");
    int block;
    {
        // The inner scope ends the notify, and with it closes the file, before the text is read.
        Platform::CLeakCheckNotify notify;
        // Nothing is created before the first entry.
        EXPECT_FALSE(std::filesystem::exists(log));
        notify.OnEntry(12, "Core/A.cpp", 100, &block);
        notify.OnEntry(3, "B.cpp", 0, nullptr);
    }
    const std::string text = TestSupport::ReadFileText(log);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    std::vector<Entry> entries = Entries(text);
    ASSERT_EQ(entries.size(), 2u) << text;
    EXPECT_EQ(entries[0].rest, "offset " + Address(&block) + " size 100 Core/A.cpp:12");
    EXPECT_EQ(entries[1].rest, "offset 0000000000000000 size 0 B.cpp:3");
    // Earlier tests in the process may have moved the counter, so only the step between the lines
    // is fixed.
    EXPECT_EQ(entries[1].index, entries[0].index + 1);
    const unsigned long first = entries[0].index;

    // A later check replaces the file; the numbering goes on.
    {
        Platform::CLeakCheckNotify notify;
        notify.OnEntry(5, "C.cpp", 9, &block);
    }
    entries = Entries(TestSupport::ReadFileText(log));
    ASSERT_EQ(entries.size(), 1u);
    // The first check used the numbers first and first + 1, so the single line of the second gets
    // first + 2.
    EXPECT_EQ(entries[0].index, first + 2);
    EXPECT_EQ(entries[0].rest, "offset " + Address(&block) + " size 9 C.cpp:5");
}

TEST(LeakCheck, FileThatCannotBeCreated) {
    TestSupport::CTempDir dir;
    const std::string gone = dir.File("gone");
    std::filesystem::create_directory(gone);
    CLogFolder folder(gone);
    // The folder exists while it is being set and is then removed, so opening the file fails with
    // code 2 (ENOENT); O_CREAT does not create missing directories.
    std::filesystem::remove(gone);
    TestSupport::CLogLines log;
    {
        Platform::CLeakCheckNotify notify;
        notify.OnEntry(1, "A.cpp", 1, nullptr);
        notify.OnEntry(2, "A.cpp", 2, nullptr);
    }
    // Two entries were reported but one error is expected, since the open is tried once per
    // notify.
    EXPECT_EQ(log.Texts(LOG_ERROR),
              std::vector<std::u16string>{u"Unable to create file '" + Widen(gone) + u"/MemLeak.log' (2)"});
}

// Destroying an arena walks its live blocks into the report, unless an error
// report has been made.
TEST(LeakCheck, ArenaDestructionReportsLiveBlocks) {
    TestSupport::CTempDir dir;
    CLogFolder folder(dir.Path());
    CreateLeakyArena();
    MemArenaDestroy(TEST_ARENA);
    // The notify is local to the leak check, so the file is already closed when MemArenaDestroy
    // returns.
    const std::vector<Entry> entries = Entries(TestSupport::ReadFileText(dir.File("MemLeak.log")));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].rest, "offset 0000000000005000 size 48 Game/Leak.cpp:17");
    EXPECT_EQ(entries[1].rest, "offset 0000000000006010 size 7 Game/Other.cpp:99");

    const std::string skipped = dir.File("skipped");
    // Runs in a child process, so that the request to skip leak checks does not carry over to
    // later tests. The child exits with 0 only if the skip is in force and no file was made.
    EXPECT_EXIT(
        {
            std::filesystem::create_directory(skipped);
            ExeSetLogFolder(Widen(skipped).c_str());
            MemSkipLeakCheck();
            CreateLeakyArena();
            MemArenaDestroy(TEST_ARENA);
            _exit(MemLeakCheckSkipped() && !std::filesystem::exists(skipped + "/MemLeak.log") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
