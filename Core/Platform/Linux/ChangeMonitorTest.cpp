#include "Core/Platform/Common/ChangeMonitor.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::u16string Wide(const std::string& text) {
    wchar buffer[1024];
    StrUtf8ToUtf16(buffer, text.c_str(), 1024);
    return std::u16string(buffer);
}

std::string Narrow(const wchar* text) {
    char buffer[1024];
    StrUtf16ToUtf8(buffer, text, sizeof(buffer));
    return std::string(buffer);
}

uint64_t FileTimeOf(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return 116444736000000000ull + uint64_t(info.st_mtim.tv_sec) * 10000000ull + uint64_t(info.st_mtim.tv_nsec) / 100;
}

void WriteFile(const std::string& path, const char* text) {
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr) << path;
    std::fputs(text, file);
    std::fclose(file);
}

// Records what a monitor tells it.
class CRecordingNotify final : public IChangeNotify {
public:
    struct Change {
        std::string path;
        uint64_t lastWrite;
    };

    void OnChange(const wchar* path, uint32_t lastWriteLow, uint32_t lastWriteHigh) override {
        m_inFlight.fetch_add(1);
        if (m_deleted.load())
            m_changeAfterDelete.fetch_add(1);
        if (m_changeSleepMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_changeSleepMs));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_changes.push_back({Narrow(path), (uint64_t(lastWriteHigh) << 32) | lastWriteLow});
        }
        m_cond.notify_all();
        m_inFlight.fetch_sub(1);
    }
    void OnDelete() override {
        m_deleteThread = pthread_self();
        if (m_inFlight.load())
            m_deleteWhileInFlight.fetch_add(1);
        m_deleted = true;
        m_deletes.fetch_add(1);
        m_cond.notify_all();
    }

    // Waits up to limit for a change that pred accepts.
    template <typename P>
    bool WaitForChange(P pred, std::chrono::milliseconds limit = 5000ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, limit, [&] {
            for (const Change& change : m_changes)
                if (pred(change))
                    return true;
            return false;
        });
    }
    bool WaitForDelete(std::chrono::milliseconds limit = 5000ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, limit, [&] { return m_deletes.load() > 0; });
    }
    size_t ChangeCount() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_changes.size();
    }
    std::vector<Change> Changes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_changes;
    }

    uint32_t m_changeSleepMs = 0;
    std::atomic<int> m_inFlight{0};
    std::atomic<int> m_deletes{0};
    std::atomic<int> m_changeAfterDelete{0};
    std::atomic<int> m_deleteWhileInFlight{0};
    std::atomic<bool> m_deleted{false};
    pthread_t m_deleteThread{};

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<Change> m_changes;
};

// Runs fn on a helper thread; a call that does not return stops the test
// program, which could not end cleanly with the thread still blocked.
void FinishesWithin(std::function<void()> fn, std::chrono::milliseconds limit = 5000ms) {
    auto done = std::async(std::launch::async, std::move(fn));
    if (done.wait_for(limit) == std::future_status::ready)
        return;
    std::fprintf(stderr, "ChangeMonitorTest: call did not return\n");
    std::fflush(stderr);
    std::_Exit(1);
}

class ChangeMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (PlatformGetState() == PLATFORM_STATE_SHUT_DOWN)
            PlatformResetForTest();
        char pattern[] = "/tmp/ChangeMonitorTestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        PlatformShutdown();
        if (PlatformGetState() == PLATFORM_STATE_NOT_STARTED)
            ChangeMonitorShutdown();
        PlatformResetForTest();
        std::system(("rm -rf '" + m_dir + "'").c_str());
    }

    IChangeMonitor* Create(const std::string& path, IChangeNotify* notify) {
        IChangeMonitor* monitor = nullptr;
        const std::u16string wide = Wide(path);
        ChangeMonitorCreate(wide.c_str(), notify, &monitor);
        return monitor;
    }

    std::string m_dir;
};

TEST_F(ChangeMonitorTest, FileCreatedInWatchedDirectoryNotifies) {
    CRecordingNotify notify;
    IChangeMonitor* monitor = Create(m_dir, &notify);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->GetRefCount(), 1u);
    WriteFile(m_dir + "/new.txt", "x");
    // The path comes back as given, with the directory's new time.
    EXPECT_TRUE(notify.WaitForChange([&](const CRecordingNotify::Change& change) {
        return change.path == m_dir && change.lastWrite == FileTimeOf(m_dir);
    }));
    monitor->Delete();
    EXPECT_EQ(notify.m_deletes.load(), 1);
    monitor->Release();
}

TEST_F(ChangeMonitorTest, MonitoredFileCreatedWrittenAndRemoved) {
    const std::string path = m_dir + "/Network.ini";
    CRecordingNotify notify;
    IChangeMonitor* monitor = Create(path, &notify);
    monitor->Check(1);
    EXPECT_EQ(notify.ChangeCount(), 0u);  // nothing changed since creation

    WriteFile(path, "a");
    ASSERT_TRUE(notify.WaitForChange([&](const CRecordingNotify::Change& change) {
        return change.path == path && change.lastWrite != 0;
    }));
    // A change in the directory to another file is not this monitor's.
    monitor->Check(1);
    const size_t before = notify.ChangeCount();
    WriteFile(m_dir + "/other.ini", "b");
    monitor->Check(1);
    std::this_thread::sleep_for(50ms);
    monitor->Check(1);
    const bool unrelated = notify.ChangeCount() != before;
    EXPECT_FALSE(unrelated);

    unlink(path.c_str());
    EXPECT_TRUE(notify.WaitForChange([&](const CRecordingNotify::Change& change) {
        return change.path == path && change.lastWrite == 0;
    }));
    monitor->Delete();
    monitor->Release();
}

TEST_F(ChangeMonitorTest, CheckWithWaitReturnsAfterThePass) {
    const std::string path = m_dir + "/StServer.ini";
    WriteFile(path, "a");
    CRecordingNotify notify;
    IChangeMonitor* monitor = Create(path, &notify);
    for (int i = 0; i < 5; ++i) {
        const size_t before = notify.ChangeCount();
        // A new size each time, so that the change shows within the clock's
        // granularity too.
        WriteFile(path, i % 2 ? "bb" : "ccc");
        monitor->Check(1);
        const std::vector<CRecordingNotify::Change> changes = notify.Changes();
        ASSERT_GT(changes.size(), before) << i;
        EXPECT_EQ(changes.back().lastWrite, FileTimeOf(path)) << i;
    }
    monitor->Delete();
    monitor->Release();
}

TEST_F(ChangeMonitorTest, DeleteEndsNotificationsAndLastReleaseDeletesToo) {
    const std::string path = m_dir + "/a.ini";
    CRecordingNotify deleted;
    CRecordingNotify released;
    IChangeMonitor* first = Create(path, &deleted);
    IChangeMonitor* second = Create(path, &released);

    first->Delete();
    EXPECT_EQ(deleted.m_deletes.load(), 1);
    EXPECT_EQ(first->GetRefCount(), 1u);
    first->Release();

    WriteFile(path, "a");
    ASSERT_TRUE(released.WaitForChange([&](const CRecordingNotify::Change&) { return true; }));
    second->Check(1);
    EXPECT_EQ(deleted.ChangeCount(), 0u);

    // The watcher processes a monitor whose last reference goes.
    second->Release();
    EXPECT_TRUE(released.WaitForDelete());
    EXPECT_EQ(released.m_deletes.load(), 1);
    EXPECT_EQ(deleted.m_deletes.load(), 1);
}

// Deleting and releasing while the watcher calls the notifies: once Delete has
// returned, the notify is never called again, and it may go away.
TEST_F(ChangeMonitorTest, DeleteWhileNotificationsAreInFlight) {
    constexpr int MONITORS = 4;
    std::vector<CRecordingNotify*> notifies;
    std::vector<IChangeMonitor*> monitors;
    std::vector<std::string> paths;
    for (int i = 0; i < MONITORS; ++i) {
        paths.push_back(m_dir + "/f" + std::to_string(i));
        notifies.push_back(new CRecordingNotify);
        notifies.back()->m_changeSleepMs = 20;
        monitors.push_back(Create(paths.back(), notifies.back()));
    }
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int n = 0; !stop.load(); ++n) {
            for (const std::string& path : paths)
                WriteFile(path, n % 2 ? "x" : "yy");
            std::this_thread::sleep_for(2ms);
        }
    });
    for (int i = 0; i < MONITORS; ++i) {
        CRecordingNotify* notify = notifies[i];
        const auto limit = std::chrono::steady_clock::now() + 5s;
        while (!notify->m_inFlight.load() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(notify->m_inFlight.load()) << i;
        if (i % 2) {
            monitors[i]->Delete();
            EXPECT_EQ(notify->m_inFlight.load(), 0);
            EXPECT_EQ(notify->m_deletes.load(), 1);
            monitors[i]->Release();
        } else {
            monitors[i]->Release();
            ASSERT_TRUE(notify->WaitForDelete());
        }
        EXPECT_EQ(notify->m_deleteWhileInFlight.load(), 0);
        EXPECT_EQ(notify->m_changeAfterDelete.load(), 0);
        delete notify;  // a later call would touch freed memory
        notifies[i] = nullptr;
    }
    stop = true;
    writer.join();
}

// With no watcher (the platform has shut down), Delete and the last Release
// process the delete list on the calling thread.
TEST_F(ChangeMonitorTest, WithoutWatcherDeleteAndReleaseWorkAtOnce) {
    PlatformInit();
    PlatformShutdown();
    ASSERT_EQ(PlatformGetState(), PLATFORM_STATE_SHUT_DOWN);

    const std::string path = m_dir + "/b.ini";
    CRecordingNotify deleted;
    CRecordingNotify released;
    IChangeMonitor* first = Create(path, &deleted);
    IChangeMonitor* second = Create(path, &released);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // Neither may wait for a watcher that does not exist.
    FinishesWithin([&] { first->Check(1); });
    FinishesWithin([&] { first->Delete(); });
    EXPECT_EQ(deleted.m_deletes.load(), 1);
    first->Release();

    second->Release();
    EXPECT_EQ(released.m_deletes.load(), 1);
    EXPECT_TRUE(pthread_equal(released.m_deleteThread, pthread_self()));

    WriteFile(path, "a");
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(deleted.ChangeCount() + released.ChangeCount(), 0u);
    ChangeMonitorShutdown();
}

// A monitor that was deleted but is still held leaves the monitors at once:
// the platform's shutdown finds none, and its last release destroys it.
TEST_F(ChangeMonitorTest, DeletedMonitorStillHeldDoesNotHoldUpShutdown) {
    const std::string path = m_dir + "/c.ini";
    CRecordingNotify held;
    CRecordingNotify other;
    IChangeMonitor* deleted = Create(path, &held);
    IChangeMonitor* released = Create(path, &other);
    ASSERT_NE(deleted, nullptr);
    ASSERT_NE(released, nullptr);

    FinishesWithin([&] { deleted->Delete(); });
    EXPECT_EQ(held.m_deletes.load(), 1);
    WriteFile(path, "a");
    released->Check(1);
    EXPECT_TRUE(other.WaitForChange([&](const CRecordingNotify::Change& change) { return change.path == path; }));
    EXPECT_EQ(held.ChangeCount(), 0u);
    released->Release();
    ASSERT_TRUE(other.WaitForDelete());

    PlatformShutdown();
    EXPECT_EQ(held.m_deletes.load(), 1);
    deleted->Release();
}

TEST(ChangeMonitorMisuseTest, Asserts) {
    const std::u16string path = u"/nonexistent/ChangeMonitorTest";
    IChangeMonitor* monitor = nullptr;
    EXPECT_DEATH(
        {
            CRecordingNotify notify;
            ChangeMonitorCreate(path.c_str(), &notify, &monitor);
            monitor->Delete();
            monitor->Delete();
        },
        "!m_deleteId");
    EXPECT_DEATH(
        {
            CRecordingNotify notify;
            ChangeMonitorCreate(path.c_str(), &notify, &monitor);
            ChangeMonitorShutdown();
        },
        "!s_monitors.Head\\(\\)");
}

}  // namespace
