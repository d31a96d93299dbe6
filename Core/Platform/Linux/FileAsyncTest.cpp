/*
 * Runs the asynchronous file layer against real files and checks results, callback order, log
 * lines and counters. Tests queue transfers with a recorder as the notify; its callbacks append to
 * a locked list, and the test waits for a count before it looks at that list. The recorder can
 * also keep one read inside its callback, which freezes the queue at a known point. A fail hook
 * injects errno values to reach the error paths. Misuse that ends the program runs in death tests,
 * and the sharing rules are checked within this process and against a second one.
 */
#include "Core/Platform/Common/FileAsync.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Linux/FileTestHolder.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using TestSupport::CTempDir;
using TestSupport::ReadFileText;
using TestSupport::WriteFileText;

// Widens byte by byte with no UTF-8 decoding, so it suits ASCII paths.
std::u16string W(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A failed stat gives all ones, so a missing file cannot pass for an empty one of size 0.
uint64_t FileSizeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : ~uint64_t(0);
}

// What a notify heard, in order: kind (R, W, S, F), I/O id, offset and bytes.
struct Heard {
    char kind;
    uint32_t ioId;
    // Size changes put the new size here, and fences put 0.
    uint64_t offset;
    uint32_t bytes;
};

// All state is guarded by m_mutex. The one condition variable serves both directions, the test
// waiting for callbacks and a held callback waiting for Let(), which is why each signal goes to
// all waiters.
class CRecorder : public IFileNotify {
public:
    void OnRead(IFileAsync*, uint32_t ioId, uint32_t low, uint32_t high, uint32_t bytes, void*) override {
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined. Low 6 and high 1 give 0x100000006.
        const uint64_t offset = low | (uint64_t(high) << 32);
        // One critical section: once the waiter sees the read, this object
        // may be gone.
        std::unique_lock<std::mutex> lock(m_mutex);
        // Recorded before the hold below, so WaitCount() counts a read that is still inside its
        // notify.
        m_heard.push_back({'R', ioId, offset, bytes});
        m_cond.notify_all();
        // An empty optional equals no offset, so without HoldReadAt() no read stops here.
        if (m_holdReadAt == offset) {
            // Stays true for the life of the recorder, so WaitHolding() can tell of one hold per
            // recorder.
            m_holding = true;
            m_cond.notify_all();
            // The wait gives up the mutex, which lets other callbacks record and Let() get in
            // while this one is held.
            m_cond.wait(lock, [this] { return !m_holdReadAt.has_value(); });
        }
    }
    void OnWrite(IFileAsync*, uint32_t ioId, uint32_t low, uint32_t high, uint32_t bytes, const void*) override {
        Add({'W', ioId, low | (uint64_t(high) << 32), bytes});
    }
    void OnSetSize(IFileAsync*, uint32_t ioId, uint32_t low, uint32_t high) override {
        Add({'S', ioId, low | (uint64_t(high) << 32), 0});
    }
    void OnFence(IFileAsync*, uint32_t ioId) override { Add({'F', ioId, 0, 0}); }

    // The OnRead of the read at offset stays inside the notify until Let().
    void HoldReadAt(uint64_t offset) {
        // Has to be set before the read is issued, or its callback may already have passed the
        // check.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdReadAt = offset;
    }
    bool WaitHolding() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The time limit turns a callback that does not come into a false result instead of a hung
        // test run.
        return m_cond.wait_for(lock, std::chrono::seconds(10), [this] { return m_holding; });
    }
    void Let() {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clearing the offset is itself the release signal, and it also keeps later reads at the
        // same offset from being held.
        m_holdReadAt.reset();
        m_cond.notify_all();
    }

    // The list does not shrink, so a count once reached stays reached. More entries than asked for
    // may be there by the time this returns.
    bool WaitCount(size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::seconds(10), [&] { return m_heard.size() >= count; });
    }
    // Returns a copy, so the test can index it without the lock while callbacks go on appending.
    std::vector<Heard> All() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_heard;
    }
    // One letter per callback in order of arrival, so a whole sequence can be compared with a
    // string such as "RF".
    std::string Kinds() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string kinds;
        for (const Heard& heard : m_heard)
            kinds += heard.kind;
        return kinds;
    }

private:
    // Signals while the lock is still held, so a waiter cannot return and destroy the condition
    // variable in the middle of the call on it.
    void Add(const Heard& heard) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_heard.push_back(heard);
        m_cond.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<Heard> m_heard;
    std::optional<uint64_t> m_holdReadAt;
    bool m_holding = false;
};

// Each test starts the platform afresh and stops it at the end, which also
// proves that every file it opened was closed.
class FileAsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformShutdown();
        PlatformResetForTest();
        // Cleared last, so lines logged by the shutdown above do not enter this test's counts.
        m_log.Clear();
    }
    void TearDown() override {
        // A test that leaves early through an ASSERT may still have its hook set; it must not
        // reach the next test.
        FileAsyncSetFailHookForTest(nullptr);
        PlatformShutdown();
        // These counters track outstanding work and open files, not totals, so after the shutdown
        // each must be back at 0. One that is not points to an addition with no matching
        // subtraction.
        for (uint32_t perf :
             {PERF_FILE_READ_BYTES, PERF_FILE_WRITE_BYTES, PERF_FILE_READS, PERF_FILE_WRITES, PERF_FILE_OPEN})
            EXPECT_EQ(PerfGet(perf), 0u) << "counter " << perf;
    }

    // Gives null on failure. The test must close what it gets, because a shutdown with a file
    // still open ends the program.
    IFileAsync* Open(const std::string& path, uint32_t flags, uint32_t mode, uint32_t* error = nullptr,
                     uint64_t* size = nullptr) {
        return FileOpenAsync(W(path).c_str(), flags, mode, error, size);
    }
    // The error of an open that must fail.
    uint32_t OpenError(const std::string& path, uint32_t flags, uint32_t mode) {
        // A start value that matches no expected code, so an open that fails without setting the
        // error is noticed.
        uint32_t error = 0xDEAD;
        IFileAsync* file = Open(path, flags, mode, &error);
        // An open that succeeds is closed at once and reported as 0. The mismatch then shows in
        // the caller's check, and no open file is left to stop the shutdown. Tests also use this 0
        // to check that an open is allowed.
        if (file) {
            file->CloseKeepSize();
            return 0;
        }
        return error;
    }

    CTempDir m_dir;
    TestSupport::CLogLines m_log;
};

TEST_F(FileAsyncTest, OpenFailuresGiveTheirErrorCodes) {
    WriteFileText(m_dir.File("file.txt"), "x");
    mkdir(m_dir.File("dir").c_str(), 0777);
    // A plain open of a FIFO for reading blocks until a writer comes, so this case also needs the
    // refusal to come without waiting.
    mkfifo(m_dir.File("fifo").c_str(), 0666);
    symlink(m_dir.File("file.txt").c_str(), m_dir.File("link").c_str());
    // The two links point at each other, so resolving either one never reaches a file.
    symlink(m_dir.File("link2").c_str(), m_dir.File("loop1").c_str());
    symlink(m_dir.File("loop1").c_str(), m_dir.File("link2").c_str());
    struct Case {
        std::string path;
        uint32_t flags;
        uint32_t mode;
        uint32_t error;
    };
    // The split between the codes: a missing last component is NOT_FOUND, while a parent that is
    // missing, is a file or loops is BAD_PATH. Something that exists but is no regular file, such
    // as a directory, FIFO or device, counts as NOT_FOUND too. The name of 300 letters is over the
    // limit of 255 bytes for one component.
    const Case cases[] = {
        {m_dir.File("missing.txt"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_NOT_FOUND},
        {m_dir.File("nodir/missing.txt"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_BAD_PATH},
        {m_dir.File("nodir/new.txt"), FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS, FILE_ERROR_BAD_PATH},
        {m_dir.File("file.txt/below"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_BAD_PATH},
        {m_dir.File("loop1"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_BAD_PATH},
        {m_dir.File("dir"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_NOT_FOUND},
        {m_dir.File("dir"), FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING, FILE_ERROR_NOT_FOUND},
        {m_dir.File("fifo"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_NOT_FOUND},
        {"/dev/null", FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_NOT_FOUND},
        {m_dir.File(std::string(300, 'a')), FILE_OPEN_READ, FILE_MODE_OPEN_ALWAYS, FILE_ERROR_BAD_PATH},
        {"", FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_BAD_PATH},
        {m_dir.File("file.txt"), FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW, FILE_ERROR_ACCESS},
        // Emptying needs write access.
        {m_dir.File("file.txt"), FILE_OPEN_READ, FILE_MODE_CREATE_ALWAYS, FILE_ERROR_ACCESS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenError(c.path, c.flags, c.mode), c.error) << c.path << " mode " << c.mode;
    // The refused CREATE_NEW and CREATE_ALWAYS opens must have left the content alone.
    EXPECT_EQ(ReadFileText(m_dir.File("file.txt")), "x");
    // A link to a regular file is followed and opens normally.
    EXPECT_EQ(OpenError(m_dir.File("link"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING), 0u);
    // Neither the refused opens nor the one closed again may leave a count behind.
    EXPECT_EQ(PerfGet(PERF_FILE_OPEN), 0u);
}

TEST_F(FileAsyncTest, ModesCreateEmptyOrKeepTheFile) {
    const std::string path = m_dir.File("a.bin");
    // Both start with values that differ from the expected ones, so the checks prove that the open
    // wrote them.
    uint32_t error = 0xDEAD;
    uint64_t size = 77;
    IFileAsync* file = Open(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_ALWAYS, &error, &size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(PerfGet(PERF_FILE_OPEN), 1u);
    EXPECT_EQ(file->Write(0, 6, "abcdef"), 6u);
    file->CloseKeepSize();

    // OPEN_ALWAYS created the file above; on an existing file it keeps the 6 bytes.
    file = Open(path, FILE_OPEN_READ, FILE_MODE_OPEN_ALWAYS, &error, &size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(size, 6u);
    file->CloseKeepSize();

    file = Open(path, FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS, &error, &size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(size, 0u);
    // Checked while the file is still open, which shows that the open empties it and not the
    // close.
    EXPECT_EQ(FileSizeOf(path), 0u);
    file->CloseKeepSize();

    file = Open(m_dir.File("new.bin"), FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW, &error, &size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(size, 0u);
    file->CloseKeepSize();
    EXPECT_EQ(FileSizeOf(m_dir.File("new.bin")), 0u);
}

TEST_F(FileAsyncTest, WriteTimeIsReadAtOpenAndSetOnTheFile) {
    const std::string path = m_dir.File("t.bin");
    WriteFileText(path, "t");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // File times count steps of 100 ns, and the constant is the Unix epoch in that count. Seconds
    // are therefore multiplied by 10000000 and nanoseconds divided by 100, which drops any
    // remainder.
    const uint64_t expected =
        116444736000000000ull + uint64_t(info.st_mtim.tv_sec) * 10000000 + uint64_t(info.st_mtim.tv_nsec) / 100;
    IFileAsync* file = Open(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetWriteTime(), expected);
    // 2001-01-01 00:00:00.5 UTC.
    const uint64_t set = 126227808000000000ull + 5000000;
    file->SetWriteTime(set);
    EXPECT_EQ(file->GetWriteTime(), set);
    file->CloseKeepSize();
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Worked back from the value set: 126227808000000000 - 116444736000000000 = 9783072000000000
    // steps, or 978307200 seconds. The extra 5000000 steps are the half second. Looking after the
    // close shows that closing does not replace the time.
    EXPECT_EQ(info.st_mtim.tv_sec, 978307200);
    EXPECT_EQ(info.st_mtim.tv_nsec, 500000000);
}

TEST_F(FileAsyncTest, BlockingTransfersRoundTripAndAShortReadIsAResult) {
    const std::string path = m_dir.File("b.bin");
    IFileAsync* file = Open(path, FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS);
    ASSERT_NE(file, nullptr);
    // Written back to front: this leaves a gap of 3 bytes at the start, which the next write
    // fills.
    EXPECT_EQ(file->Write(3, 5, "hello"), 5u);
    EXPECT_EQ(file->Write(0, 3, "say"), 3u);
    char buffer[16] = {};
    EXPECT_EQ(file->Read(0, 8, buffer), 8u);
    EXPECT_EQ(std::string(buffer, 8), "sayhello");

    // Past the end: the part that exists, and an Error line.
    char tail[8] = {};
    // The file has 8 bytes, so a read at 6 can get 8 - 6 = 2 of the 8 asked for.
    EXPECT_EQ(file->Read(6, 8, tail), 2u);
    EXPECT_EQ(std::string(tail, 2), "lo");
    file->CloseKeepSize();
    // TearDown() stops the platform once more, so PlatformShutdown() has to accept a second call.
    PlatformShutdown();
    EXPECT_EQ(m_log.Count("Disk read failed (incomplete): file '" + path + "'", LOG_ERROR), 1u);
    EXPECT_EQ(ReadFileText(path), "sayhello");
}

TEST_F(FileAsyncTest, AsyncWritesAreReportedBeforeTheirFenceAndRetireInIssueOrder) {
    const std::string path = m_dir.File("c.bin");
    IFileAsync* file = Open(path, FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS);
    ASSERT_NE(file, nullptr);
    CRecorder recorder;
    const std::string parts[3] = {"one", "two", "six"};
    uint32_t ids[4] = {};
    for (uint32_t i = 0; i < 3; ++i)
        file->WriteAsync(i * 3, 3, parts[i].data(), &recorder, &ids[i]);
    file->Fence(&recorder, &ids[3]);
    // Three writes and the fence.
    ASSERT_TRUE(recorder.WaitCount(4));
    // The fence's callback records before its id retires, so the count alone is not enough.
    // Waiting here closes that gap, and the polls with timeout 0 further down cannot race.
    EXPECT_TRUE(file->WaitIo(ids[3], SIGNAL_INFINITE));
    const std::vector<Heard> heard = recorder.All();
    // The writes may finish in any order among themselves; the fence must come last.
    ASSERT_EQ(recorder.Kinds().substr(3), "F");
    EXPECT_EQ(heard[3].ioId, ids[3]);
    std::vector<uint32_t> writeIds;
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(heard[i].kind, 'W');
        EXPECT_EQ(heard[i].bytes, 3u);
        // Matched by id because the order is open: the first id belongs to offset 0, the second to
        // 3 and the third to 6.
        EXPECT_EQ(heard[i].offset, heard[i].ioId == ids[0] ? 0u : heard[i].ioId == ids[1] ? 3u : 6u);
        writeIds.push_back(heard[i].ioId);
    }
    // Ids are handed out one after another in issue order, and a fence takes its id from the same
    // sequence as the writes.
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_EQ(ids[3], ids[2] + 1);
    // Ids retire in issue order, so once the fence has retired, the writes before it must have
    // retired too.
    for (uint32_t id : ids)
        EXPECT_EQ(file->WaitIo(id, 0), 1);
    file->CloseKeepSize();
    EXPECT_EQ(ReadFileText(path), "onetwosix");
}

TEST_F(FileAsyncTest, WaitIoWaitsForAnOutstandingOperation) {
    const std::string path = m_dir.File("d.bin");
    WriteFileText(path, "0123456789");
    IFileAsync* file = Open(path, FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    CRecorder recorder;
    recorder.HoldReadAt(2);
    char buffer[4];
    uint32_t id = 0;
    file->ReadAsync(2, 4, buffer, &recorder, &id);
    ASSERT_TRUE(recorder.WaitHolding());
    // Its notify has it: delivered, not retired.
    EXPECT_EQ(file->WaitIo(id, 0), 0);
    // A finite timeout has to run out with 0, since nothing lets the read go yet.
    EXPECT_EQ(file->WaitIo(id, 30), 0);
    // The release must come from another thread, because this one blocks in WaitIo(). The delay
    // gives the wait time to begin before the read is let go.
    std::thread let([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        recorder.Let();
    });
    EXPECT_EQ(file->WaitIo(id, SIGNAL_INFINITE), 1);
    let.join();
    EXPECT_EQ(file->WaitIo(id, 0), 1);
    EXPECT_EQ(std::string(buffer, 4), "2345");
    file->CloseKeepSize();
}

TEST_F(FileAsyncTest, ShutdownWaitsForTransfersStillInTheirNotify) {
    const std::string path = m_dir.File("s.bin");
    WriteFileText(path, "0123456789");
    IFileAsync* file = Open(path, FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    CRecorder recorder;
    recorder.HoldReadAt(0);
    char buffer[4];
    file->ReadAsync(0, 4, buffer, &recorder, nullptr);
    ASSERT_TRUE(recorder.WaitHolding());
    // Delivered, so it may be closed; its bytes still count as pending.
    file->CloseKeepSize();
    // Set just before Let(), so a shutdown that returns too early finds it still false.
    std::atomic<bool> let{false};
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        let = true;
        recorder.Let();
    });
    const auto start = std::chrono::steady_clock::now();
    // Called directly and not through PlatformShutdown(), so the time measured is that of the file
    // layer alone.
    FileAsyncShutdown();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(let);
    EXPECT_EQ(PerfGet(PERF_FILE_READ_BYTES), 0);
    // The read is let go after about 30 ms; the limit catches a shutdown that goes on waiting long
    // after that.
    EXPECT_LT(waited, std::chrono::seconds(2));
    // The thread uses locals of this test. The checks since it started are EXPECT and not ASSERT,
    // because an early return would destroy a thread not yet joined and end the program.
    release.join();
}

TEST_F(FileAsyncTest, WritesBehindASizeChangeWaitForItAndReadsDoNot) {
    const std::string path = m_dir.File("e.bin");
    WriteFileText(path, std::string(100, 'a'));
    IFileAsync* file = Open(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    CRecorder recorder;
    // The first read's notify holds up every barrier behind it.
    recorder.HoldReadAt(0);
    char first[4];
    char second[4];
    file->ReadAsync(0, 4, first, &recorder, nullptr);
    ASSERT_TRUE(recorder.WaitHolding());
    file->SetSize(10, &recorder, nullptr);
    file->WriteAsync(50, 1, "X", &recorder, nullptr);
    file->ReadAsync(4, 4, second, &recorder, nullptr);
    // The read behind the size change runs at once on the other File thread.
    ASSERT_TRUE(recorder.WaitCount(2));
    // Gives a size change or write that wrongly starts early the time to show up in the two checks
    // below.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(recorder.Kinds(), "RR");
    EXPECT_EQ(FileSizeOf(path), 100u);
    recorder.Let();
    ASSERT_TRUE(recorder.WaitCount(4));
    // The size change starts the write before its own notify is called.
    std::string kinds = recorder.Kinds();
    // The size change and the write may be heard in either order, so the part after the two reads
    // is sorted before the comparison.
    std::sort(kinds.begin() + 2, kinds.end());
    EXPECT_EQ(kinds, "RRSW");
    file->CloseKeepSize();
    // Cut to 10, then written at 50.
    EXPECT_EQ(ReadFileText(path), std::string(10, 'a') + std::string(40, '\0') + "X");
}

// Once the size changes ahead of them have run, writes start at once again.
TEST_F(FileAsyncTest, WritesAfterTheSizeChangesRanStartAtOnce) {
    const std::string path = m_dir.File("h.bin");
    IFileAsync* file = Open(path, FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS);
    ASSERT_NE(file, nullptr);
    CRecorder recorder;
    file->SetSize(4, &recorder, nullptr);
    file->Barrier(&recorder, nullptr);
    // A barrier reports through OnSetSize() as well, so this waits for two S entries.
    ASSERT_TRUE(recorder.WaitCount(2));
    file->WriteAsync(0, 2, "ab", &recorder, nullptr);
    ASSERT_TRUE(recorder.WaitCount(3));
    EXPECT_EQ(recorder.Kinds(), "SSW");
    file->CloseKeepSize();
    // The size change made 4 bytes and the write covers the first 2; the rest read as zeros.
    EXPECT_EQ(ReadFileText(path), std::string("ab") + std::string(2, '\0'));
}

TEST_F(FileAsyncTest, SizeChangesAndCloseSetTheEnd) {
    const std::string path = m_dir.File("f.bin");
    WriteFileText(path, "0123456789");
    IFileAsync* file = Open(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    CRecorder recorder;
    uint32_t ids[3] = {};
    file->SetSize(4, &recorder, &ids[0]);
    file->Barrier(&recorder, &ids[1]);
    // A size above 4 GiB makes the high half matter: it arrives as low 6 and high 1. The file is
    // extended without writing data.
    file->SetSize(0x100000000ull + 6, &recorder, &ids[2]);
    ASSERT_TRUE(recorder.WaitCount(3));
    const std::vector<Heard> heard = recorder.All();
    EXPECT_EQ(recorder.Kinds(), "SSS");
    EXPECT_EQ(heard[0].offset, 4u);
    // A barrier has no size to report, so its callback carries FILE_SIZE_NONE.
    EXPECT_EQ(heard[1].offset, FILE_SIZE_NONE);
    EXPECT_EQ(heard[2].offset, 0x100000000ull + 6);
    EXPECT_EQ(heard[2].ioId, ids[2]);
    EXPECT_EQ(FileSizeOf(path), 0x100000000ull + 6);
    // Close() takes the final size and cuts the file to its first 3 bytes, where CloseKeepSize()
    // leaves the end as it is.
    file->Close(3);
    EXPECT_EQ(ReadFileText(path), "012");

    // A barrier orders the write behind it and leaves the size alone.
    file = Open(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    uint32_t barrier = 0;
    file->Barrier(&recorder, &barrier);
    file->WriteAsync(5, 1, "5", &recorder, nullptr);
    // The recorder is used again, so its three earlier entries count: 3 + barrier + write = 5.
    ASSERT_TRUE(recorder.WaitCount(5));
    EXPECT_EQ(recorder.Kinds(), "SSSSW");
    EXPECT_EQ(recorder.All()[3].ioId, barrier);
    file->CloseKeepSize();
    // The write at 5 leaves a gap at 3 and 4. The literal is split because "\05" would be read as
    // one octal escape, and the explicit length keeps the embedded zeros.
    EXPECT_EQ(ReadFileText(path), std::string("012\0\0" "5", 6));
}

// Fails every transfer of more than one piece, as the system does when it
// lacks the resources for a large request.
int FailLargeTransfers(int, uint64_t, uint32_t bytes) {
    return bytes > FILE_ASYNC_PIECE_BYTES ? ENOMEM : 0;
}

// Also fails the piece at 4 MiB the first two times it is tried.
std::atomic<int> s_pieceFailures{0};
int FailLargeTransfersAndOnePiece(int isWrite, uint64_t offset, uint32_t bytes) {
    // The offset is tested first, so tries elsewhere do not count. fetch_add gives the old value:
    // tries 0 and 1 fail, and try 2 passes.
    if (offset == FILE_ASYNC_PIECE_BYTES && s_pieceFailures.fetch_add(1) < 2)
        return EAGAIN;
    return FailLargeTransfers(isWrite, offset, bytes);
}

TEST_F(FileAsyncTest, LargeRequestsAfterAShortageRunInPieces) {
    const std::string path = m_dir.File("g.bin");
    // Two full pieces and a short third one of 5 bytes.
    const uint32_t bytes = 2 * FILE_ASYNC_PIECE_BYTES + 5;
    std::vector<uint8_t> data(bytes);
    // The i * 7 part repeats every 256 bytes, so by itself it would hide pieces that were swapped.
    // The shift adds 1 per MiB, which makes the same place in different pieces differ.
    for (uint32_t i = 0; i < bytes; ++i)
        data[i] = static_cast<uint8_t>(i * 7 + (i >> 20));
    IFileAsync* file = Open(path, FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS);
    ASSERT_NE(file, nullptr);
    FileAsyncSetFailHookForTest(FailLargeTransfers);
    EXPECT_EQ(file->Write(0, bytes, data.data()), bytes);

    std::vector<uint8_t> back(bytes + 8);
    EXPECT_EQ(file->Read(0, bytes, back.data()), bytes);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));

    // Asynchronous: one result for the request, after its pieces; a piece
    // that meets the shortage again goes back to the pool.
    s_pieceFailures = 0;
    FileAsyncSetFailHookForTest(FailLargeTransfersAndOnePiece);
    // Emptied so that data left from the blocking read cannot satisfy the comparison.
    std::fill(back.begin(), back.end(), 0);
    CRecorder recorder;
    uint32_t ids[2] = {};
    file->ReadAsync(0, bytes, back.data(), &recorder, &ids[0]);
    file->Fence(&recorder, &ids[1]);
    ASSERT_TRUE(recorder.WaitCount(2));
    // The pieces stay hidden from the notify: one R for the whole request, and the fence waits for
    // all of them.
    EXPECT_EQ(recorder.Kinds(), "RF");
    EXPECT_EQ(recorder.All()[0].bytes, bytes);
    EXPECT_EQ(recorder.All()[0].ioId, ids[0]);
    // Two failures and the try that went through.
    EXPECT_GE(s_pieceFailures.load(), 3);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
    // Short of the end: the leading part that exists.
    file->ReadAsync(FILE_ASYNC_PIECE_BYTES + 5, bytes, back.data(), &recorder, nullptr);
    ASSERT_TRUE(recorder.WaitCount(3));
    // The file ends at two pieces + 5 and the read starts at one piece + 5, so exactly one piece
    // is left to read.
    EXPECT_EQ(recorder.All()[2].bytes, FILE_ASYNC_PIECE_BYTES);
    file->CloseKeepSize();
}

// Fails all writes, and those reads that start at offset 1. Reads at other offsets still work, so
// a later read can show that the file stays usable.
int FailWithIoError(int isWrite, uint64_t offset, uint32_t) {
    return isWrite || offset == 1 ? EIO : 0;
}

TEST_F(FileAsyncTest, DiskFailuresAreResultsWithAnErrorLine) {
    const std::string path = m_dir.File("h.bin");
    WriteFileText(path, "abc");
    IFileAsync* file = Open(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    FileAsyncSetFailHookForTest(FailWithIoError);
    CRecorder recorder;
    file->WriteAsync(0, 3, "xyz", &recorder, nullptr);
    char buffer[3];
    file->ReadAsync(1, 2, buffer, &recorder, nullptr);
    file->Fence(&recorder, nullptr);
    ASSERT_TRUE(recorder.WaitCount(3));
    const std::vector<Heard> heard = recorder.All();
    // The fence still comes after both transfers although they failed.
    EXPECT_EQ(heard[2].kind, 'F');
    // A failed transfer is still reported to its notify, with 0 bytes.
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(heard[i].bytes, 0u) << heard[i].kind;
    EXPECT_EQ(file->Write(0, 1, "q"), 0u);
    EXPECT_EQ(file->Read(0, 3, buffer), 3u);
    FileAsyncSetFailHookForTest(nullptr);
    file->CloseKeepSize();
    PlatformShutdown();
    // The 5 in the text is EIO, the errno the hook returned.
    EXPECT_GE(m_log.Count("Disk write failed 5: file '" + path + "'", LOG_ERROR), 1u);
    EXPECT_EQ(m_log.Count("Disk read failed 5: file '" + path + "'", LOG_ERROR), 1u);
    // The failed writes left the file as it was.
    EXPECT_EQ(ReadFileText(path), "abc");
}

// EBADF, unlike EIO, is not handed back as a result: the read that meets it ends the program.
int FailWithBadHandle(int, uint64_t, uint32_t) {
    return EBADF;
}

// The file of these tests is the test program itself: a forked child runs
// the test again from the start and must find the same path.
class FileAsyncDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformShutdown();
        PlatformResetForTest();
        char exe[PATH_MAX] = {};
        // readlink() adds no terminator. The zeroed buffer with one byte held back supplies it.
        ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
        m_path = exe;
    }
    void TearDown() override { PlatformShutdown(); }

    IFileAsync* OpenSelf() {
        return FileOpenAsync(W(m_path).c_str(), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, nullptr, nullptr);
    }

    std::string m_path;
};

TEST_F(FileAsyncDeathTest, MisuseAndFilesLeftOpenStopTheProgram) {
    // Each block runs in a child process, which must exit with code 1 and print the given text.
    // Here nothing closes the file before the shutdown.
    EXPECT_EXIT(
        {
            OpenSelf();
            PlatformShutdown();
        },
        testing::ExitedWithCode(1), "Error: file '" + m_path + "' still open");
    // The held read keeps the fence behind it from being delivered, so the close meets an
    // outstanding operation. Closing with just the delivered read would be allowed.
    EXPECT_EXIT(
        {
            IFileAsync* file = OpenSelf();
            CRecorder recorder;
            recorder.HoldReadAt(0);
            char buffer[4];
            file->ReadAsync(0, 4, buffer, &recorder, nullptr);
            recorder.WaitHolding();
            file->Fence(&recorder, nullptr);
            file->CloseKeepSize();
        },
        testing::ExitedWithCode(1), "CFileAsync::Close, " + m_path);
    // The 9 in the expected text is EBADF.
    EXPECT_EXIT(
        {
            IFileAsync* file = OpenSelf();
            FileAsyncSetFailHookForTest(FailWithBadHandle);
            char buffer[4];
            file->Read(0, 4, buffer);
        },
        testing::ExitedWithCode(1), "Disk read failed 9: file '" + m_path + "'");
    EXPECT_EXIT(FileOpenAsync(W(m_path).c_str(), FILE_OPEN_READ, FILE_OPEN_MODES, nullptr, nullptr),
                testing::ExitedWithCode(1), "No valid case for switch variable 'mode'");
    // No operation was issued on this file, so there is no id to wait for.
    EXPECT_EXIT(OpenSelf()->WaitIo(0, 0), testing::ExitedWithCode(1), "ioId");
}

// Whether a second open may join a first one.
struct ShareCase {
    uint32_t first;
    uint32_t second;
    uint32_t error;
};
// An open may join when each side allows the access of the other. Readers allow each other without
// a flag, but a reader lets a writer in only with SHARE_WRITE, and a writer a reader only with
// SHARE_READ. So WRITE with SHARE_READ, then plain READ, is refused: the second side does not
// accept the writer already there.
const ShareCase SHARE_CASES[] = {
    {FILE_OPEN_READ, FILE_OPEN_READ, FILE_ERROR_NONE},
    {FILE_OPEN_READ, FILE_OPEN_WRITE, FILE_ERROR_SHARING},
    {FILE_OPEN_READ, FILE_OPEN_WRITE | FILE_OPEN_SHARE_READ, FILE_ERROR_SHARING},
    {FILE_OPEN_WRITE, FILE_OPEN_READ, FILE_ERROR_SHARING},
    {FILE_OPEN_WRITE | FILE_OPEN_SHARE_READ, FILE_OPEN_READ, FILE_ERROR_SHARING},
    {FILE_OPEN_WRITE | FILE_OPEN_SHARE_READ, FILE_OPEN_READ | FILE_OPEN_SHARE_WRITE, FILE_ERROR_NONE},
    {FILE_OPEN_WRITE | FILE_OPEN_SHARE_READ | FILE_OPEN_SHARE_WRITE,
     FILE_OPEN_WRITE | FILE_OPEN_SHARE_READ | FILE_OPEN_SHARE_WRITE, FILE_ERROR_NONE},
    {FILE_OPEN_READ | FILE_OPEN_SHARE_WRITE, FILE_OPEN_WRITE | FILE_OPEN_SHARE_READ, FILE_ERROR_NONE},
};

TEST_F(FileAsyncTest, ShareModesDecideWhoMayOpenWithinTheProcess) {
    const std::string path = m_dir.File("s.bin");
    WriteFileText(path, "s");
    // A second name of the same file shares its modes.
    symlink(path.c_str(), m_dir.File("alias").c_str());
    for (const ShareCase& c : SHARE_CASES) {
        IFileAsync* first = Open(path, c.first, FILE_MODE_OPEN_EXISTING);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(OpenError(m_dir.File("alias"), c.second, FILE_MODE_OPEN_EXISTING), c.error)
            << c.first << " then " << c.second;
        first->CloseKeepSize();
        // With the first one closed, the same open must succeed, so a close gives up its claim.
        EXPECT_EQ(OpenError(path, c.second, FILE_MODE_OPEN_EXISTING), 0u);
    }
    // A refused open of an existing file never empties it.
    IFileAsync* reader = Open(path, FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(reader, nullptr);
    // CREATE_ALWAYS would empty the file, so the sharing check has to come before the emptying.
    EXPECT_EQ(OpenError(path, FILE_OPEN_WRITE, FILE_MODE_CREATE_ALWAYS), FILE_ERROR_SHARING);
    reader->CloseKeepSize();
    EXPECT_EQ(ReadFileText(path), "s");
}

TEST_F(FileAsyncTest, ShareModesHoldAgainstAnotherProcess) {
    const std::string path = m_dir.File("p.bin");
    WriteFileText(path, "p");
    for (const ShareCase& c : SHARE_CASES) {
        FileTest::CFileHolder holder(path, c.first);
        // Without the file held by the other process the checks below would mean nothing, so the
        // test stops here and shows the error.
        ASSERT_TRUE(holder.Holds()) << holder.OpenError();
        EXPECT_EQ(OpenError(path, c.second, FILE_MODE_OPEN_EXISTING), c.error) << c.first << " then " << c.second;
        holder.Release();
        EXPECT_TRUE(holder.ExitedCleanly());
        // Once the other process has let go and ended, its claim must be gone.
        EXPECT_EQ(OpenError(path, c.second, FILE_MODE_OPEN_EXISTING), 0u);
    }
    // And the other way round.
    IFileAsync* mine = Open(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(mine, nullptr);
    FileTest::CFileHolder holder(path, FILE_OPEN_READ);
    // Here this process has the file first, and the other one reports that its open was refused.
    EXPECT_EQ(holder.OpenError(), FILE_ERROR_SHARING);
    holder.Release();
    mine->CloseKeepSize();
}

// The other process of the share tests.
TEST(FileAsyncHolder, DISABLED_HoldFile) {
    const char* path = getenv(FileTest::HOLDER_PATH_ENV);
    const char* flags = getenv(FileTest::HOLDER_FLAGS_ENV);
    // Run by hand without the two variables there is nothing to hold, so it skips.
    if (!path || !flags)
        GTEST_SKIP();
    uint32_t error = 0;
    IFileAsync* file = FileOpenAsync(W(path).c_str(), static_cast<uint32_t>(strtoul(flags, nullptr, 10)),
                                     FILE_MODE_OPEN_EXISTING, &error, nullptr);
    // Reported before the wait below, so the starting process learns whether the open worked while
    // the file is still held. A 0 means success.
    dprintf(FileTest::HOLDER_REPORT_FD, "%u\n", error);
    char byte;
    // Blocks until standard input ends. Closing the other end is the release signal, and the end
    // of the starting process has the same effect.
    while (read(0, &byte, 1) > 0) {
    }
    if (file)
        file->CloseKeepSize();
    PlatformShutdown();
}

}  // namespace
