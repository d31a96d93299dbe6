#include "Services/StsLib/StsConfigMonitor.h"

#include "Core/Platform/Common/Log.h"
#include "Services/Config/Config.h"
#include "Services/StsLib/StsApp.h"
#include "Services/StsLib/StsTimer.h"
#include "Services/Xml/RapidXml.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using TestSupport::WaitUntil;

using namespace std::chrono_literals;
using TestSupport::CTempDir;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string Narrow(const wchar* text) {
    std::string out;
    for (const wchar* p = text; p && *p; ++p)
        out += static_cast<char>(*p < 128 ? *p : '?');
    return out;
}

// Whole files appear at once (written aside, then renamed), so the monitor
// never sees a half-written one.
void WriteFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::rename(temp.c_str(), path.c_str());
}

// Records what it is told: the value of [S] v, the XML root's name,
// "<empty>" or "detached". Optionally holds the timer inside OnConfig.
class CWatcher : public IStsConfigNotify {
public:
    void OnConfig(const Config::CConfigFile* config) override {
        Add(Narrow(ConfigFileGetKeyString(config, u"S", u"v", 0, u"<empty>")));
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_holdNext) {
            m_holdNext = false;
            m_held = true;
            m_cv.notify_all();
            m_cv.wait(lock, [&] { return !m_held; });
        }
    }
    void OnConfigXml(const RapidXml::IXElem* root) override { Add(root ? root->GetName() : "<null>"); }
    void OnDetached() override { Add("detached"); }

    void Add(const std::string& event) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
        m_cv.notify_all();
    }
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    bool WaitCount(size_t n) {
        return WaitUntil([&] { return Events().size() >= n; });
    }
    bool WaitHeld() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, 5s, [&] { return m_held; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
        m_cv.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_events;
    bool m_holdNext = false;
    bool m_held = false;
};

class StsConfigMonitorTest : public testing::Test {
protected:
    void SetUp() override {
        StsAppResetForTest();
        StsAppInit(1, u"Service", 1, APPMODE_SERVER_NO_PORTS, nullptr, 0);
        StsTimerStart();
        m_log.Clear();
    }
    void TearDown() override {
        StsConfigMonitorStopAll();
        StsTimerStop();
        StsAppResetForTest();
    }
    bool Logged(const std::string& needle) const { return m_log.Has(needle); }

    TestSupport::CLogLines m_log;
    CTempDir m_dir;
    // Members, so that they outlive the TearDown that detaches them.
    CWatcher m_a;
    CWatcher m_b;
};

TEST_F(StsConfigMonitorTest, MissingFileIsEmptyAtOnceAndTheNewFileIsToldLater) {
    const std::string path = m_dir.File("Network.ini");
    CWatcher& watcher = m_a;
    IStsConfigMonitor* handle = StsConfigMonitorAdd(Wide(path).c_str(), &watcher);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ((std::vector<std::string>{"<empty>"}), watcher.Events());
    EXPECT_TRUE(Logged("StsFileText: read error"));

    WriteFile(path, "[S]\nv = one\n");
    ASSERT_TRUE(watcher.WaitCount(2));
    EXPECT_EQ("one", watcher.Events()[1]);
    handle->Remove();
    EXPECT_EQ("detached", watcher.Events().back());
}

TEST_F(StsConfigMonitorTest, WatchersOfOneFileAreToldInOrderAndStopAllDetachesThem) {
    const std::string path = m_dir.File("StServer.ini");
    WriteFile(path, "[S]\nv = first\n");
    CWatcher& a = m_a;
    CWatcher& b = m_b;
    StsConfigMonitorAdd(Wide(path).c_str(), &a);
    StsConfigMonitorAdd(Wide(path).c_str(), &b);
    WriteFile(path, "[S]\nv = second value\n");
    ASSERT_TRUE(a.WaitCount(2));
    ASSERT_TRUE(b.WaitCount(2));
    StsConfigMonitorStopAll();
    EXPECT_EQ((std::vector<std::string>{"first", "second value", "detached"}), a.Events());
    EXPECT_EQ((std::vector<std::string>{"first", "second value", "detached"}), b.Events());
}

TEST_F(StsConfigMonitorTest, ChangesBeforeTheWatcherIsToldAgainAreToldOnceWithTheNewest) {
    const std::string path = m_dir.File("StServer.ini");
    WriteFile(path, "[S]\nv = v0\n");
    CWatcher& watcher = m_a;
    IStsConfigMonitor* handle = StsConfigMonitorAdd(Wide(path).c_str(), &watcher);
    {
        std::lock_guard<std::mutex> lock(watcher.m_mutex);
        watcher.m_holdNext = true;
    }
    WriteFile(path, "[S]\nv = v1\n");
    ASSERT_TRUE(watcher.WaitHeld());
    // While the timer is held inside the watcher, two more changes arrive,
    // the second after the first has been loaded: each has a high byte, so
    // its loading shows in the log.
    const std::string dropped = "StsFileText: bytes from 0x80 up dropped";
    WriteFile(path, "[S]\nv = v2 longer\xE9\n");
    const bool firstLoaded = WaitUntil([&] { return m_log.Count(dropped) == 1; });
    WriteFile(path, "[S]\nv = v3 longer still\xE9\n");
    const bool secondLoaded = WaitUntil([&] { return m_log.Count(dropped) == 2; });
    // Released whatever happened, so that a failure does not hang the test.
    watcher.Release();
    ASSERT_TRUE(firstLoaded);
    ASSERT_TRUE(secondLoaded);
    ASSERT_TRUE(watcher.WaitCount(3));
    // A refresh is told after all the timer had to tell before it.
    handle->Refresh();
    ASSERT_TRUE(watcher.WaitCount(4));
    EXPECT_EQ((std::vector<std::string>{"v0", "v1", "v3 longer still", "v3 longer still"}), watcher.Events());
    StsConfigMonitorStopAll();
}

TEST_F(StsConfigMonitorTest, AChangeThatCannotBeLoadedDropsTheOneBeforeIt) {
    const std::string path = m_dir.File("StServer.ini");
    WriteFile(path, "[S]\nv = v0\n");
    CWatcher& watcher = m_a;
    IStsConfigMonitor* handle = StsConfigMonitorAdd(Wide(path).c_str(), &watcher);
    {
        std::lock_guard<std::mutex> lock(watcher.m_mutex);
        watcher.m_holdNext = true;
    }
    WriteFile(path, "[S]\nv = v1\n");
    ASSERT_TRUE(watcher.WaitHeld());
    // While the timer is held inside the watcher: a change that loads (its
    // high byte is logged as it is read), then one too large to load.
    WriteFile(path, "[S]\nv = v2\xE9\n");
    const bool loaded = WaitUntil([this] { return Logged("StsFileText: bytes from 0x80 up dropped"); });
    std::string big = "[S]\nv = big\n";
    big.resize(STS_CONFIG_MAX_FILE_BYTES + 1, ';');
    WriteFile(path, big);
    const bool refused = WaitUntil([this] { return Logged("StsFileText: file too large, {"); });
    // Released whatever happened, so that a failure does not hang the test.
    watcher.Release();
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(refused);
    handle->Refresh();
    ASSERT_TRUE(watcher.WaitCount(3));
    EXPECT_EQ((std::vector<std::string>{"v0", "v1", "v1"}), watcher.Events());
    handle->Remove();
}

TEST_F(StsConfigMonitorTest, TooLargeFileIsRefusedAndTheLastConfigurationStays) {
    const std::string path = m_dir.File("StServer.ini");
    WriteFile(path, "[S]\nv = small\n");
    CWatcher& watcher = m_a;
    IStsConfigMonitor* handle = StsConfigMonitorAdd(Wide(path).c_str(), &watcher);
    std::string big = "[S]\nv = big\n";
    big.resize(STS_CONFIG_MAX_FILE_BYTES + 1, ';');
    WriteFile(path, big);
    ASSERT_TRUE(WaitUntil([this] { return Logged("StsFileText: file too large, {"); }));
    handle->Refresh();
    ASSERT_TRUE(watcher.WaitCount(2));
    EXPECT_EQ((std::vector<std::string>{"small", "small"}), watcher.Events());
    handle->Remove();
}

TEST_F(StsConfigMonitorTest, XmlFilesAreParsedAsXml) {
    const std::string path = m_dir.File("services.xml");
    WriteFile(path, "\xEF\xBB\xBF<Services count='2'><Service/></Services>");
    CWatcher& watcher = m_a;
    IStsConfigMonitor* handle = StsConfigMonitorAdd(Wide(path).c_str(), &watcher);
    EXPECT_EQ((std::vector<std::string>{"Services"}), watcher.Events());
    // A missing XML file has no root; it is read once, and is no bad XML.
    IStsConfigMonitor* missing = StsConfigMonitorAdd(Wide(m_dir.File("none.xml")).c_str(), &m_b);
    EXPECT_EQ((std::vector<std::string>{"<null>"}), m_b.Events());
    EXPECT_EQ(1u, m_log.Count("StsFileText: read error"));
    missing->Remove();
    EXPECT_FALSE(Logged("StsConfig: invalid XML"));

    // A file too large to load leaves the last root current.
    std::string big = "<Big>";
    big.resize(STS_CONFIG_MAX_FILE_BYTES + 1, ' ');
    WriteFile(path, big);
    ASSERT_TRUE(WaitUntil([this] { return Logged("StsFileText: file too large, {"); }));
    handle->Refresh();
    ASSERT_TRUE(watcher.WaitCount(2));
    EXPECT_EQ("Services", watcher.Events()[1]);

    WriteFile(path, "<not xml");
    ASSERT_TRUE(watcher.WaitCount(3));
    EXPECT_EQ("<null>", watcher.Events()[2]);
    EXPECT_TRUE(Logged("StsConfig: invalid XML"));
    handle->Remove();
}

TEST(StsFileText, DecodesEveryTextForm) {
    CTempDir dir;
    TestSupport::CLogLines log;
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
        bool dropped = false;
    };
    const Case cases[] = {
        {"utf16le", std::string("\xFF\xFE" "A\0\xE9\0", 6), u"A\u00E9"},
        {"utf16be", std::string("\xFE\xFF\0A\0\xE9", 6), u"A\u00E9"},
        {"utf8", "\xEF\xBB\xBF" "A\xC3\xA9", u"A\u00E9"},
        {"8-bit", "A=1", u"A=1"},
        // Bytes from 0x80 up in a file without a mark are dropped, and said so.
        {"8-bit, high", "A\xE9=\x80" "1", u"A=1", true},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        WriteFile(path, c.bytes);
        TStsWideText text;
        log.Clear();
        ASSERT_EQ(1, StsFileText(Wide(path).c_str(), &text, 1024));
        ASSERT_GE(text.Count(), 2u);
        EXPECT_EQ(0xFEFF, text[0]);
        EXPECT_EQ(c.text, std::u16string(text.Ptr() + 1));
        EXPECT_EQ(c.dropped, log.Has("StsFileText: bytes from 0x80 up dropped from an 8-bit file"));
        EXPECT_EQ(c.dropped, log.Has(path));
        TStsByteText utf8;
        ASSERT_EQ(1, StsFileTextUtf8(Wide(path).c_str(), &utf8, 1024));
    }
    TStsByteText utf8;
    EXPECT_EQ(1, StsFileTextUtf8(Wide(dir.File("utf8")).c_str(), &utf8, 1024));
    EXPECT_STREQ("A\xC3\xA9", utf8.Ptr());
    // A file of exactly the limit is read; missing and too large give 0 and
    // an empty text.
    TStsWideText text;
    ASSERT_EQ(1, StsFileText(Wide(dir.File("8-bit")).c_str(), &text, 3));
    EXPECT_EQ(0, StsFileText(Wide(dir.File("missing")).c_str(), &text, 1024));
    EXPECT_EQ(0u, text.Count());
    EXPECT_EQ(0, StsFileTextUtf8(Wide(dir.File("utf8")).c_str(), &utf8, 4));
    EXPECT_STREQ("", utf8.Ptr());
}

TEST(StsConfigMonitorDeathTest, OnlyModesWithConfigurationFilesWatchFiles) {
    CWatcher watcher;
    EXPECT_DEATH(StsConfigMonitorAdd(u"StServer.ini", &watcher), "StsAppWithConfigFiles\\(\\)");
}

}  // namespace
