/*
 * Runs CFileQueue against an archive and disk files prepared by the fixture and compares what each
 * notify receives. Every test makes its own queue on the test thread, gives each read its own
 * CRecorder, and pumps ProcessCompleted through DeliverAll, or calls WaitFor or Shutdown, before
 * it looks at the recorded events. CStartBlocker holds back the starts where a test needs reads
 * that are queued and not yet issued. The recorders belong to the fixture, so they outlive each
 * test's queue and can hear the errors of a shutdown.
 */
#include "Services/QueuedFile/FileQueue.h"

#include "Core/Platform/Common/ThreadPool.h"
#include "Services/File3/FileTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

namespace {

using namespace FileTest;

// Records what each file received, in order.
class CRecorder : public IQueuedFileNotify {
public:
    void OnData(uint32_t bytes, const void* data) override {
        events.push_back("data");
        // A copy, so that the tests can compare the content after the delivery has returned.
        this->data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        ++(*order);
        position = *order;
    }
    void OnError(uint32_t code) override {
        events.push_back("error " + std::to_string(code));
        ++(*order);
        position = *order;
    }
    std::vector<std::string> events;
    Bytes data;
    // Set by the fixture's SetUp to a counter shared by all recorders; both callbacks write
    // through it, so it must be set before the first delivery.
    int* order = nullptr;
    int position = 0;
};

// Holds the thread that runs the start jobs until released.
class CStartBlocker {
public:
    CStartBlocker() {
        ThreadQueueApc(Block, reinterpret_cast<uintptr_t>(this));
        // Returns only once Block is running, so starts queued after the constructor wait behind
        // it.
        while (!m_blocked)
            std::this_thread::yield();
    }
    ~CStartBlocker() { Release(); }
    void Release() { m_release = true; }
    // Releases the jobs from another thread after ms.
    std::thread ReleaseLater(int ms) {
        // The lambda uses this, so the caller has to join the thread while the blocker still
        // exists.
        return std::thread([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            Release();
        });
    }

private:
    static void Block(uintptr_t data) {
        auto* self = reinterpret_cast<CStartBlocker*>(data);
        self->m_blocked = true;
        while (!self->m_release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<bool> m_blocked{false};
    std::atomic<bool> m_release{false};
};

class FileQueue : public CArchiveFixture {
protected:
    void SetUp() override {
        CArchiveFixture::SetUp();
        WriteStream(1, m_streamData);
        WriteStream(1, m_streamData2, 2);
        WriteDisk(m_dir.File("disk.bin"), m_diskData);
        for (CRecorder& r : m_recorders)
            r.order = &m_order;
    }
    // Delivers until every recorder has heard once, within a bound.
    void DeliverAll(CFileQueue& queue, std::initializer_list<int> recorders) {
        // Gives up after 2000 rounds, so a lost file fails the test instead of hanging it.
        for (int i = 0; i < 2000; ++i) {
            queue.ProcessCompleted();
            bool all = true;
            for (int r : recorders)
                all = all && !m_recorders[r].events.empty();
            if (all)
                return;
            ThreadSleep(1);
        }
        ADD_FAILURE() << "not every file was delivered";
    }

    // The three contents differ in length and in pattern argument, so a delivery to the wrong
    // recorder shows up in the comparison.
    const Bytes m_streamData = Pattern(150000, 1);
    const Bytes m_streamData2 = Pattern(10, 2);
    const Bytes m_diskData = Pattern(70000, 3);
    int m_order = 0;
    CRecorder m_recorders[6];
};

TEST_F(FileQueue, DeliversArchiveAndDiskReadsOnTheOwnerThread) {
    CFileQueue queue;
    const std::u16string disk = Widen(m_dir.File("disk.bin"));
    const std::u16string missing = Widen(m_dir.File("missing.bin"));
    wchar idPath[FILE_ID_PATH_CHARS];
    // Names stream 2 of file 1, so this path read has to come from the archive and match
    // m_streamData2.
    ASSERT_TRUE(FileMakeIdStreamPath(1, 2, idPath));
    ASSERT_NE(queue.QueueReadId(1, 0, FILE_OPEN_READ, &m_recorders[0]), nullptr);
    ASSERT_NE(queue.QueueReadPath(disk.c_str(), &m_recorders[1]), nullptr);
    ASSERT_NE(queue.QueueReadPath(idPath, &m_recorders[2]), nullptr);
    // The missing disk file is still accepted; its error 2 comes later through ProcessCompleted,
    // as does that of archive file 9, which SetUp does not write.
    ASSERT_NE(queue.QueueReadPath(missing.c_str(), &m_recorders[3]), nullptr);
    ASSERT_NE(queue.QueueReadStream(m_archive, 9, 0, FILE_OPEN_READ, &m_recorders[4]), nullptr);
    // Nothing is delivered outside ProcessCompleted.
    ThreadSleep(20);
    for (const CRecorder& r : m_recorders)
        EXPECT_TRUE(r.events.empty());
    DeliverAll(queue, {0, 1, 2, 3, 4});
    EXPECT_EQ(m_recorders[0].events, std::vector<std::string>{"data"});
    EXPECT_EQ(m_recorders[0].data, m_streamData);
    EXPECT_EQ(m_recorders[1].data, m_diskData);
    EXPECT_EQ(m_recorders[2].data, m_streamData2);
    EXPECT_EQ(m_recorders[3].events, std::vector<std::string>{"error 2"});
    EXPECT_EQ(m_recorders[4].events, std::vector<std::string>{"error 2"});

    // A path that cannot be made full fails at once and queues nothing.
    EXPECT_EQ(queue.QueueReadPath(u"", &m_recorders[5]), nullptr);
    EXPECT_EQ(m_recorders[5].events, std::vector<std::string>{"error 2"});
    EXPECT_EQ(queue.GetFirstCompleted(), nullptr);
}

TEST_F(FileQueue, CancelledFilesAreReadAndReleasedWithoutANotification) {
    CFileQueue queue;
    const std::u16string disk = Widen(m_dir.File("disk.bin"));
    IQueuedFile* cancelled = queue.QueueReadPath(disk.c_str(), &m_recorders[0]);
    IQueuedFile* archived = queue.QueueReadId(1, 0, FILE_OPEN_READ, &m_recorders[1]);
    ASSERT_TRUE(cancelled && archived);
    archived->Cancel();
    cancelled->Cancel();
    IQueuedFile* kept = queue.QueueReadId(1, 2, FILE_OPEN_READ, &m_recorders[2]);
    DeliverAll(queue, {2});
    // Recorder 2 may hear before the cancelled reads have finished, so further rounds give a late
    // notification the chance to appear.
    for (int i = 0; i < 50; ++i) {
        queue.ProcessCompleted();
        ThreadSleep(2);
    }
    EXPECT_TRUE(m_recorders[0].events.empty());
    EXPECT_TRUE(m_recorders[1].events.empty());
    EXPECT_EQ(m_recorders[2].data, m_streamData2);
    (void)kept;
}

TEST_F(FileQueue, WaitForStartsAPendingFileAndReturnsOnceItIsDelivered) {
    CFileQueue queue;
    IQueuedFile* files[3];
    {
        // Taken before the first read is queued, so that no start can finish and give its place to
        // the third file.
        CStartBlocker blocker;
        // Two starts are under way; the third file waits in the queue.
        files[0] = queue.QueueReadId(1, 0, FILE_OPEN_READ, &m_recorders[0]);
        files[1] = queue.QueueReadId(1, 2, FILE_OPEN_READ, &m_recorders[1]);
        files[2] = queue.QueueReadId(1, 0, FILE_OPEN_READ, &m_recorders[2]);
        // WaitFor blocks this thread, so the release has to come from another one.
        std::thread release = blocker.ReleaseLater(30);
        queue.WaitFor(files[2]);
        release.join();
    }
    // Checked before any ProcessCompleted call here, so the delivery must have happened within
    // WaitFor.
    EXPECT_EQ(m_recorders[2].events, std::vector<std::string>{"data"});
    EXPECT_EQ(m_recorders[2].data, m_streamData);
    DeliverAll(queue, {0, 1, 2});
    EXPECT_EQ(m_recorders[0].data, m_streamData);
    EXPECT_EQ(m_recorders[1].data, m_streamData2);
    // A file already delivered: at once, and another file's completion
    // waits for the next ProcessCompleted.
    IQueuedFile* later = queue.QueueReadId(1, 2, FILE_OPEN_READ, &m_recorders[3]);
    // Polls without delivering, so the file gets completed while recorder 3 has heard nothing.
    for (int i = 0; i < 2000 && queue.GetFirstCompleted() != later; ++i)
        ThreadSleep(1);
    ASSERT_EQ(queue.GetFirstCompleted(), later);
    queue.WaitFor(files[2]);
    // Still one event, so the second wait did not deliver the file again.
    EXPECT_EQ(m_recorders[2].events.size(), 1u);
    EXPECT_TRUE(m_recorders[3].events.empty());
    // A completed file waited for is delivered.
    queue.WaitFor(later);
    EXPECT_EQ(m_recorders[3].events, std::vector<std::string>{"data"});
}

TEST_F(FileQueue, DestroyingTheQueueFailsWhatIsStillQueued) {
    const std::u16string disk = Widen(m_dir.File("disk.bin"));
    {
        CFileQueue queue;
        CStartBlocker blocker;
        queue.QueueReadId(1, 0, FILE_OPEN_READ, &m_recorders[0]);
        queue.QueueReadPath(disk.c_str(), &m_recorders[1]);
        queue.QueueReadId(1, 2, FILE_OPEN_READ, &m_recorders[2]);
        // The release comes from another thread, as Shutdown runs on this one and may have to wait
        // for held starts.
        std::thread release = blocker.ReleaseLater(20);
        queue.Shutdown();
        release.join();
    }
    // Exactly one error each: the queue's destructor ran after Shutdown and must not have notified
    // again.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_recorders[i].events, std::vector<std::string>{"error 7"}) << i;
}

// An empty disk file is delivered as no bytes; one above 0x80000000 bytes
// (sparse here) fails with 1 without being read.
TEST_F(FileQueue, EmptyAndOversizedDiskFiles) {
    const std::string empty = m_dir.File("empty.bin");
    WriteDisk(empty, {});
    const std::string huge = m_dir.File("huge.bin");
    WriteDisk(huge, {});
    // One byte above the limit, 0x80000001 bytes, is the smallest size that must be refused.
    std::filesystem::resize_file(huge, static_cast<std::uintmax_t>(QUEUED_FILE_MAX_BYTES) + 1);
    CFileQueue queue;
    // The widened string is a temporary that ends with this statement, so the queue cannot rely on
    // the pointer after the call.
    ASSERT_NE(queue.QueueReadPath(Widen(empty).c_str(), &m_recorders[0]), nullptr);
    ASSERT_NE(queue.QueueReadPath(Widen(huge).c_str(), &m_recorders[1]), nullptr);
    DeliverAll(queue, {0, 1});
    EXPECT_EQ(m_recorders[0].events, std::vector<std::string>{"data"});
    EXPECT_TRUE(m_recorders[0].data.empty());
    EXPECT_EQ(m_recorders[1].events, std::vector<std::string>{"error 1"});
}

// A file read but not yet delivered when the queue goes gets OnError(7),
// and its data is freed (the leak check would see it otherwise).
TEST_F(FileQueue, DestroyingTheQueueFailsAndFreesFilesReadButNotDelivered) {
    const std::u16string disk = Widen(m_dir.File("disk.bin"));
    {
        CFileQueue queue;
        ASSERT_NE(queue.QueueReadPath(disk.c_str(), &m_recorders[0]), nullptr);
        ASSERT_NE(queue.QueueReadId(1, 0, FILE_OPEN_READ, &m_recorders[1]), nullptr);
        // Waits for one completed read only; the other may be at any stage, and both must end with
        // the same single error.
        for (int i = 0; i < 2000 && !queue.GetFirstCompleted(); ++i)
            ThreadSleep(1);
        ASSERT_NE(queue.GetFirstCompleted(), nullptr);
        queue.Shutdown();
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(m_recorders[i].events, std::vector<std::string>{"error 7"}) << i;
}

}  // namespace
