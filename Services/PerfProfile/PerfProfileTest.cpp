/*
 * Runs the hitch profiler under a fake clock, lets it write dumps into a temporary folder and
 * parses those files back. Most tests share one fixture, which installs the clock, starts the
 * profiler with small arrays and switches it off again at the end, because the profiler's state
 * belongs to the process and would reach the next test. Dumps go through one reader that walks the
 * sections in file order and checks each stored size against the distance its cursor moved. A few
 * tests then read a section again by offset, or compare stored addresses with ones they work out
 * themselves.
 */
#include "Services/PerfProfile/PerfProfile.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Services/File3/File.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <link.h>
#include <string>
#include <vector>

namespace {

using TestSupport::ListFolder;

// Turns each char into one UTF-16 unit without decoding, so it is right for ASCII paths and names
// only.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Reads a file through the file layer, which waits for a write in flight.
std::string ReadWhole(const std::string& path) {
    File::CFileHandle* handle = FileOpen(Widen(path).c_str(), FILE_OPEN_READ, nullptr);
    EXPECT_NE(handle, nullptr) << path;
    if (!handle)
        return {};
    uint32_t bytes = 0;
    const void* data = FileReadAll(handle, &bytes);
    std::string text(static_cast<const char*>(data), data ? bytes : 0);
    FileReleaseData(handle, data);
    handle->Release();
    return text;
}

// A .perf file read back, with a cursor.
class CPerfFile {
public:
    explicit CPerfFile(const std::string& path) : m_bytes(ReadWhole(path)) {}

    size_t Size() const { return m_bytes.size(); }
    size_t Offset() const { return m_at; }
    bool AtEnd() const { return m_at == m_bytes.size(); }
    void Seek(size_t at) { m_at = at; }
    // Copies through memcpy because the cursor need not be aligned. Past the end it records a
    // failure, returns 0 and leaves the cursor where it was.
    uint32_t U32() {
        EXPECT_LE(m_at + 4, m_bytes.size());
        if (m_at + 4 > m_bytes.size())
            return 0;
        uint32_t value;
        memcpy(&value, m_bytes.data() + m_at, 4);
        m_at += 4;
        return value;
    }
    std::string Tag() {
        EXPECT_LE(m_at + 4, m_bytes.size());
        std::string tag = m_bytes.substr(m_at, 4);
        m_at += 4;
        return tag;
    }
    // A short read returns fewer bytes but still moves the cursor by the full count, so AtEnd is
    // false afterwards.
    std::string Raw(size_t bytes) {
        EXPECT_LE(m_at + bytes, m_bytes.size());
        std::string raw = m_bytes.substr(m_at, bytes);
        m_at += bytes;
        return raw;
    }
    template <typename T>
    T Record() {
        T record;
        const std::string raw = Raw(sizeof(T));
        // Limits the copy to the bytes actually read, so a truncated file does not make it run
        // past the string.
        memcpy(&record, raw.data(), raw.size() < sizeof(T) ? raw.size() : sizeof(T));
        return record;
    }

private:
    std::string m_bytes;
    size_t m_at = 0;
};

// The sections of a file, in order, after PERF and the module address.
struct PerfContents {
    uint32_t moduleAddress = 0;
    std::vector<std::string> typeNames;
    std::vector<PerfEventRecord> events;
    uint32_t sampleSlots = 0;
    uint32_t modules = 0;
    uint32_t regions = 0;
    uint32_t mdmpOffset = 0;
    // Kept raw because its meaning depends on the dump: the section's size with a map, the
    // section's own offset without one.
    uint32_t mdmpSizeSlot = 0;
    uint32_t allocations = 0;
};

// Reads the common part of every dump and checks the section sizes.
PerfContents ReadDump(CPerfFile& file, bool withMap) {
    PerfContents contents;
    EXPECT_EQ(file.Tag(), "PERF");
    EXPECT_EQ(file.U32(), 8u);
    contents.moduleAddress = file.U32();

    // A section's size counts its own tag and size slot, so the start is taken before the tag is
    // read. With a ring of 4, EVNT is 8 + 8 + 144 + 4 + 4 * 268 = 1236 bytes.
    size_t start = file.Offset();
    EXPECT_EQ(file.Tag(), "EVNT");
    const uint32_t evntSize = file.U32();
    EXPECT_EQ(file.U32(), 64u);
    EXPECT_EQ(file.U32(), 9u);
    for (int i = 0; i < 9; ++i) {
        const std::string name = file.Raw(16);
        EXPECT_EQ(name.back(), '\0');
        // Going through c_str() cuts the name at its first zero and drops the padding of the
        // 16-byte slot.
        contents.typeNames.push_back(name.c_str());
    }
    const uint32_t capacity = file.U32();
    for (uint32_t i = 0; i < capacity; ++i)
        contents.events.push_back(file.Record<PerfEventRecord>());
    EXPECT_EQ(evntSize, file.Offset() - start);

    start = file.Offset();
    EXPECT_EQ(file.Tag(), "SAMP");
    const uint32_t sampSize = file.U32();
    EXPECT_EQ(file.U32(), 64u);
    contents.sampleSlots = file.U32();
    for (uint32_t i = 0; i < contents.sampleSlots; ++i)
        EXPECT_EQ(file.Raw(264), std::string(264, '\0'));
    EXPECT_EQ(sampSize, file.Offset() - start);

    start = file.Offset();
    EXPECT_EQ(file.Tag(), "MMAP");
    const uint32_t mmapSize = file.U32();
    // The MMAP entries are skipped only with a map: 132 bytes a module (128 of name, 4 of total
    // size) and 20 a region (five words). Without a map both counts must be 0, or the size check
    // below fails.
    contents.modules = file.U32();
    if (withMap)
        file.Seek(file.Offset() + contents.modules * 132u);
    contents.regions = file.U32();
    if (withMap)
        file.Seek(file.Offset() + contents.regions * 20u);
    EXPECT_EQ(mmapSize, file.Offset() - start);

    contents.mdmpOffset = static_cast<uint32_t>(file.Offset());
    EXPECT_EQ(file.Tag(), "MDMP");
    contents.mdmpSizeSlot = file.U32();
    contents.allocations = file.U32();
    file.Seek(file.Offset() + contents.allocations * 140u);
    EXPECT_TRUE(file.AtEnd());
    return contents;
}

// Finds the lowest loaded segment of the program and rounds it down to a 4 KiB page, so 0x401E10
// would give 0x401000. dl_iterate_phdr visits the main program first, and returning 1 ends the
// iteration there, before any shared library.
int SelfBaseCallback(dl_phdr_info* info, size_t, void* param) {
    uintptr_t low = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_addr + info->dlpi_phdr[i].p_vaddr < low)
            low = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
    }
    *static_cast<uintptr_t*>(param) = low & ~static_cast<uintptr_t>(0xFFF);
    return 1;
}

// Milliseconds returned by the test clock. Time stands still until a test adds to it, which makes
// frame durations exact.
uint32_t s_now;
uint32_t FakeClock() {
    return s_now;
}

class PerfProfileTest : public testing::Test {
protected:
    void SetUp() override {
        s_now = 1000;
        TimeSetTestClock(FakeClock);
    }
    void TearDown() override {
        // Tests that stop the profiler themselves, or never start it, skip the second stop.
        if (PerfIsEnabled())
            PerfStop();
        TimeSetTestClock(nullptr);
    }
    void Start(uint32_t ring, uint32_t samples, uint32_t hitchMin = 100, uint32_t hitchMax = 1000) {
        // The settings carry only a pointer to the prefix, so the string lives in the fixture for
        // as long as the test runs. The separate folder keeps hitch dumps apart from those Dump
        // writes, so a test can count them.
        m_prefix = Widen(m_dir.File("hitches/run_"));
        PerfStart({ring, samples, hitchMin, hitchMax, m_prefix.c_str()});
    }
    std::string Dump(const char* name, uint32_t withMap) {
        const std::string path = m_dir.File(name);
        EXPECT_EQ(PerfDumpWrite(Widen(path).c_str(), withMap), 1u);
        return path;
    }

    TestSupport::CTempDir m_dir;
    std::u16string m_prefix;
    TestSupport::CLogLines m_log;
};

TEST_F(PerfProfileTest, DumpOfTwoEventsWithoutMap) {
    Start(4, 3);
    PerfEvent(PERF_EVENT_DX_BUFFER_ALLOC, 0x1234);
    PerfEvent(PERF_EVENT_DX_TEXTURE_FREE, static_cast<uintptr_t>(0xABCD00000000ull | 0x5678));
    CPerfFile file(Dump("two.perf", 0));
    const PerfContents dump = ReadDump(file, false);

    uintptr_t self = 0;
    dl_iterate_phdr(SelfBaseCallback, &self);
    EXPECT_EQ(dump.moduleAddress, static_cast<uint32_t>(self));
    EXPECT_NE(dump.moduleAddress, 0u);

    // The third name has lost its last letter: DX_TEXTURE_ALLOC has 16 characters, and the slot
    // holds 15 and the terminator.
    const std::vector<std::string> names = {"DX_BUFFER_ALLOC", "DX_BUFFER_FREE", "DX_TEXTURE_ALLO",
                                            "DX_TEXTURE_FREE", "FRAME_BEGIN",    "FRAME_END",
                                            "MEMORY_ALLOC",    "MEMORY_FREE",    "MEMORY_RESIZE"};
    EXPECT_EQ(dump.typeNames, names);

    ASSERT_EQ(dump.events.size(), 4u);
    EXPECT_EQ(dump.events[0].type, 0u);
    EXPECT_EQ(dump.events[0].value, 0x1234u);
    EXPECT_EQ(dump.events[1].type, 3u);
    EXPECT_EQ(dump.events[1].value, 0x5678u);  // the low 32 bits
    // Compared with the first event rather than with a constant, so the test does not depend on
    // where the numbering starts.
    EXPECT_EQ(dump.events[1].eventNumber, dump.events[0].eventNumber + 1);
    // Each event's stack starts at the capture routine's fixed point, then
    // the return address into the reporting routine; zeros after the walk.
    uint32_t fixed[1];
    // Entry 0 is the same address whoever calls the capture, so one direct call gives the value
    // expected in both events.
    PerfStackCapture(1, fixed);
    const uint32_t report = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&PerfEvent));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dump.events[i].stack[0], fixed[0]);
        // The return address must lie within 4 KiB after the start of PerfEvent. This holds only
        // while PerfEvent calls the capture itself and not through a helper with its own frame.
        EXPECT_GT(dump.events[i].stack[1], report);
        EXPECT_LT(dump.events[i].stack[1], report + 0x1000);
        EXPECT_EQ(dump.events[i].stack[PERF_STACK_DEPTH - 1], 0u);
    }
    for (int i = 2; i < 4; ++i)
        EXPECT_EQ(dump.events[i].eventNumber | dump.events[i].type | dump.events[i].stack[0], 0u);

    EXPECT_EQ(dump.sampleSlots, 3u);
    EXPECT_EQ(dump.modules, 0u);
    EXPECT_EQ(dump.regions, 0u);
    // A map-less dump holds its own offset in MDMP's size slot.
    EXPECT_EQ(dump.mdmpSizeSlot, dump.mdmpOffset);
    EXPECT_EQ(dump.allocations, 0u);
    // Header, EVNT, SAMP, MMAP and MDMP in turn: 12 + 1236 + 808 + 16 + 12 = 2084 bytes.
    EXPECT_EQ(file.Size(), 8 + 4 + (8 + 8 + 144 + 4 + 4 * 268) + (8 + 8 + 3 * 264) + 16 + 12u);
}

TEST_F(PerfProfileTest, DumpWithMapListsModulesAndRegions) {
    Start(2, 0);
    PerfEvent(PERF_EVENT_MEMORY_ALLOC, 1);
    // The test does not create sub/dir, so the dump has to make the missing folders itself.
    CPerfFile file(Dump("sub/dir/map.perf", 1));
    const PerfContents dump = ReadDump(file, true);
    EXPECT_EQ(dump.mdmpSizeSlot, 12u + dump.allocations * 140u);
    ASSERT_GE(dump.modules, 1u);
    ASSERT_GE(dump.regions, 1u);

    // Module 0 is the program itself, and owns regions.
    file.Seek(8 + 4);
    // Steps over EVNT and then SAMP. The 2 records and the absence of sample slots must match the
    // Start call above.
    file.Seek(file.Offset() + 8 + 8 + 144 + 4 + 2 * 268);
    file.Seek(file.Offset() + 8 + 8);
    EXPECT_EQ(file.Tag(), "MMAP");
    file.U32();
    EXPECT_EQ(file.U32(), dump.modules);
    const std::string firstName = file.Raw(128);
    EXPECT_EQ(firstName.back(), '\0');
    const std::string exe = program_invocation_short_name;
    // Searches instead of comparing, so a module name that includes the folder passes too.
    EXPECT_NE(std::string(firstName.c_str()).find(exe), std::string::npos) << firstName.c_str();
    const uint32_t firstTotal = file.U32();
    EXPECT_GT(firstTotal, 0u);
    file.Seek(file.Offset() + (dump.modules - 1) * 132u);
    EXPECT_EQ(file.U32(), dump.regions);
    uint64_t ownedByFirst = 0;
    bool sawCode = false;
    for (uint32_t i = 0; i < dump.regions; ++i) {
        const uint32_t module = file.U32();
        const uint32_t base = file.U32();
        const uint32_t size = file.U32();
        const uint32_t state = file.U32();
        const uint32_t protect = file.U32();
        // Listed modules end at index modules - 1. The count itself is accepted too, for a region
        // that belongs to no listed module.
        EXPECT_LE(module, dump.modules);
        EXPECT_EQ(base & 0xFFF, 0u);
        EXPECT_GT(size, 0u);
        EXPECT_TRUE(state == 0x1000 || state == 0x2000) << state;
        if (module == 0) {
            ownedByFirst += size;
            sawCode = sawCode || protect == 0x20;
        }
    }
    // The total stored with the module must equal the sum of its regions. The sum is kept in 64
    // bits so that wrapping cannot hide a difference.
    EXPECT_EQ(ownedByFirst, firstTotal);
    EXPECT_TRUE(sawCode);
}

TEST_F(PerfProfileTest, HitchInsideTheWindowWritesADumpAndLogs) {
    Start(8, 1, 100, 1000);
    PerfEvent(PERF_EVENT_FRAME_BEGIN, 0);
    s_now += 250;
    PerfEvent(PERF_EVENT_FRAME_END, 0);

    const std::vector<std::string> files = ListFolder(m_dir.File("hitches"));
    ASSERT_EQ(files.size(), 1u);
    CPerfFile file(m_dir.File("hitches/" + files[0]));
    const PerfContents dump = ReadDump(file, false);
    EXPECT_EQ(dump.mdmpSizeSlot, dump.mdmpOffset);
    ASSERT_EQ(dump.events.size(), 8u);
    // Both frame events are in the file, so the end event has to be recorded before the dump is
    // written.
    EXPECT_EQ(dump.events[0].type, PERF_EVENT_FRAME_BEGIN);
    EXPECT_EQ(dump.events[1].type, PERF_EVENT_FRAME_END);
    char expected[64];
    // The number in the file name is that of the FRAME_END event, padded to two digits: event 7
    // would give run_07_250ms.perf.
    snprintf(expected, sizeof(expected), "run_%02u_250ms.perf", dump.events[1].eventNumber);
    EXPECT_EQ(files[0], expected);

    EXPECT_EQ(m_log.Entries(), (std::vector<TestSupport::CLogLines::Line>{{LOG_PERF, u"Hitch detected: 250 ms"}}));

    // The ring was cleared after the dump.
    CPerfFile after(Dump("after.perf", 0));
    for (const PerfEventRecord& record : ReadDump(after, false).events)
        EXPECT_EQ(record.eventNumber | record.type | record.stack[0], 0u);
}

TEST_F(PerfProfileTest, FramesOnOrOutsideTheWindowAreNoHitch) {
    Start(8, 0, 100, 1000);
    // Both limits are exclusive, so 100 and 1000 themselves do not count. The 101 ms frame further
    // down is the shortest that does.
    for (uint32_t duration : {0u, 99u, 100u, 1000u, 5000u}) {
        PerfEvent(PERF_EVENT_FRAME_BEGIN, 0);
        s_now += duration;
        PerfEvent(PERF_EVENT_FRAME_END, 0);
    }
    EXPECT_TRUE(ListFolder(m_dir.File("hitches")).empty());
    EXPECT_EQ(m_log.Size(), 0u);
    PerfEvent(PERF_EVENT_FRAME_BEGIN, 0);
    s_now += 101;
    PerfEvent(PERF_EVENT_FRAME_END, 0);
    EXPECT_EQ(ListFolder(m_dir.File("hitches")).size(), 1u);
}

TEST_F(PerfProfileTest, StopTrimsAnUnwrappedRingAndIgnoresLaterEvents) {
    Start(8, 5);
    PerfEvent(PERF_EVENT_DX_BUFFER_ALLOC, 1);
    PerfEvent(PERF_EVENT_DX_BUFFER_FREE, 2);
    // Stopping cuts the ring from 8 slots to the 2 written and the sample slots from 5 to none.
    // The trimmed arrays can still be dumped afterwards.
    PerfStop();
    EXPECT_FALSE(PerfIsEnabled());
    PerfEvent(PERF_EVENT_DX_BUFFER_ALLOC, 3);
    CPerfFile file(Dump("stopped.perf", 0));
    const PerfContents dump = ReadDump(file, false);
    ASSERT_EQ(dump.events.size(), 2u);
    EXPECT_EQ(dump.events[0].value, 1u);
    EXPECT_EQ(dump.events[1].value, 2u);
    EXPECT_EQ(dump.sampleSlots, 0u);
}

TEST_F(PerfProfileTest, WrappedRingKeepsItsCapacity) {
    Start(2, 0);
    for (uintptr_t value = 1; value <= 3; ++value)
        PerfEvent(PERF_EVENT_MEMORY_FREE, value);
    PerfStop();
    CPerfFile file(Dump("wrapped.perf", 0));
    const PerfContents dump = ReadDump(file, false);
    ASSERT_EQ(dump.events.size(), 2u);
    // The third event overwrote slot 0, so the file reads 3, 2. Records are stored in slot order,
    // and a reader needs eventNumber to put them in time order.
    EXPECT_EQ(dump.events[0].value, 3u);
    EXPECT_EQ(dump.events[1].value, 2u);
}

TEST_F(PerfProfileTest, DisabledUntilStarted) {
    EXPECT_FALSE(PerfIsEnabled());
    PerfEvent(PERF_EVENT_FRAME_BEGIN, 0);
    s_now += 500;
    PerfEvent(PERF_EVENT_FRAME_END, 0);
    EXPECT_EQ(m_log.Size(), 0u);
    Start(1, 0);
    EXPECT_EQ(PerfIsEnabled(), 1);
}

TEST_F(PerfProfileTest, UncreatableFileFails) {
    // A plain file stands where the path needs a folder, so the dump file cannot be created.
    std::ofstream(m_dir.File("blocker")) << "x";
    EXPECT_EQ(PerfDumpWrite(Widen(m_dir.File("blocker/x.perf")).c_str(), 0), 0u);
}

// Must keep a frame of its own: noinline stops the merge into the test, and returning a value
// after the capture stops that call from becoming a tail call. The result is what entry 2 of the
// stack should hold.
__attribute__((noinline)) uintptr_t CaptureHere(uint32_t count, uint32_t* destination) {
    PerfStackCapture(count, destination);
    return reinterpret_cast<uintptr_t>(__builtin_return_address(0));
}

TEST(PerfStackCaptureTest, WalksFromTheCaptureRoutineUp) {
    // The filler shows which entries the capture wrote. Entry 199 must come back as 0, not merely
    // untouched.
    std::vector<uint32_t> stack(200, 0xEEEEEEEEu);
    const uintptr_t intoTest = CaptureHere(200, stack.data());
    const uintptr_t routine = reinterpret_cast<uintptr_t>(&PerfStackCapture);
    EXPECT_GE(stack[0], static_cast<uint32_t>(routine));
    EXPECT_LT(stack[0], static_cast<uint32_t>(routine) + 0x1000);
    const uintptr_t caller = reinterpret_cast<uintptr_t>(&CaptureHere);
    EXPECT_GT(stack[1], static_cast<uint32_t>(caller));
    EXPECT_LT(stack[1], static_cast<uint32_t>(caller) + 0x1000);
    EXPECT_EQ(stack[2], static_cast<uint32_t>(intoTest));
    // The walk ends well before 200 frames; the rest is zero.
    EXPECT_EQ(stack[199], 0u);

    std::vector<uint32_t> one(2, 0xEEEEEEEEu);
    CaptureHere(1, one.data());
    EXPECT_EQ(one[0], stack[0]);
    // With a count of 1, the entry after the first must keep its filler.
    EXPECT_EQ(one[1], 0xEEEEEEEEu);
}

using PerfProfileDeathTest = PerfProfileTest;

TEST_F(PerfProfileDeathTest, StartNeedsARing) {
    // The statement runs in a child process, so the failed start leaves this process's profiler
    // alone.
    EXPECT_DEATH(PerfStart({0, 0, 1, 2, u"x"}), "settings.ringCapacity");
}

TEST_F(PerfProfileDeathTest, AnEventTypeOutsideTheTableIsRefused) {
    Start(2, 0);
    // Type 8 is the last one in the table and must pass. Type 9, the table's size, is the first to
    // be refused.
    PerfEvent(PERF_EVENT_MEMORY_RESIZE, 0);
    EXPECT_DEATH(PerfEvent(PERF_EVENT_TYPES, 0), "type < PERF_EVENT_TYPES");
}

}  // namespace
