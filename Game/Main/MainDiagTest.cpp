// Start-up in process: with the diag flag the diagnostic runs against
// loopback only, as the user's settings file says, writes its report into
// the user-data folder and the start stops before the install check, the
// archive and the view; with the exit flag the start stops after the basic
// services.

#include "Game/Main/Main.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Input/InputApi.h"
#include "Services/SingleInstance/SingleInstance.h"
#include "Engine/DiagLib/DiagLib.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Services/File3/FileArchive.h"
#include "Services/Url/Url.h"
#include "Tests/Support/LoopbackListener.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Saves and clears environment variables for the test's duration.
class CEnvScope {
public:
    void Set(const char* name, const char* value) {
        const char* old = getenv(name);
        m_saved.push_back({name, old ? old : "", old != nullptr});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CEnvScope() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name, value;
        bool had;
    };
    std::vector<Saved> m_saved;
};

using CListener = TestSupport::CLoopbackListener;

// Home, data and configuration folders inside the test's own folder.
void SetUserFolders(CEnvScope& env, const TestSupport::CTempDir& dir) {
    env.Set("HOME", dir.Path().c_str());
    env.Set("XDG_DATA_HOME", dir.File("data").c_str());
    env.Set("XDG_CONFIG_HOME", dir.File("config").c_str());
    env.Set("XDG_CONFIG_DIRS", dir.File("system").c_str());
}

// The diagnostic takes its hosts and ports from the user's settings file.
TEST(CMainStartTest, DiagRunsTheDiagnosticIntoTheUserDataFolderAndStops) {
    TestSupport::CTempDir dir;
    CEnvScope env;
    env.Set("XDG_DATA_HOME", dir.File("data").c_str());
    env.Set("XDG_CONFIG_HOME", dir.File("config").c_str());
    env.Set("XDG_CONFIG_DIRS", dir.File("system").c_str());
    // No display: the diagnostic runs without its dialog.
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);

    DiagConfig saved;
    DiagGetConfig(&saved);
    CListener listener;
    const std::string server = "127.0.0.1:" + std::to_string(listener.Port());
    mkdir(dir.File("config").c_str(), 0700);
    mkdir(dir.File("config/VlmDemo").c_str(), 0700);
    std::ofstream(dir.File("config/VlmDemo/Settings.ini"))
        << "[Engine.DiagLib]\n"
           "externalAddressHost = 127.0.0.1:9\n"
           "serverHosts = 127.0.0.1\n"
           "routeTestHost = 127.0.0.1:9\n"
           "connectPorts = "
        << listener.Port()
        << ", 0, 0\n"
           "adapterCommand = true\n"
           "connectionsCommand = true\n"
           "routeCommand = true\n"
           "graphicsCommand = true\n"
           "stepWaitMs = 2000\n"
           "cancelWaitMs = 200\n";

    std::u16string line = u"vl -diag";
    ParamResetForTest(line.data(), 0, nullptr);
    MainInit();
    MainShutdown();
    ParamResetForTest(nullptr, 0, nullptr);
    DiagSetConfig(saved);

    const std::string report = TestSupport::ReadFileText(dir.File("data/VlmDemo/NetworkDiag.log"));
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.rfind("Holbrake diagnostic utility [13373]\r\n", 0), 0u) << report;
    // Six test sections and the closing result.
    size_t sections = 0;
    for (size_t at = report.find("\r\n= "); at != std::string::npos; at = report.find("\r\n= ", at + 1))
        ++sections;
    EXPECT_EQ(sections, 7u) << report;
    EXPECT_NE(report.find("= Result\r\n"), std::string::npos);
    EXPECT_NE(report.find(std::string(20 - server.size(), ' ') + server + " - connect succeeded\r\n"),
              std::string::npos)
        << report;
    const std::string tail = "Test complete\r\n<EOF>\r\n";
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
    // The start stopped before the archive: none was made or opened.
    EXPECT_EQ(FileGetDefaultArchive(), nullptr);
    const std::string log = TestSupport::ReadFileText(dir.File("data/VlmDemo/Vl.log"));
    EXPECT_NE(log.find("Shutdown: closing the log"), std::string::npos) << log;
}

// The start arms the thread monitor's all-threads report with the input
// layer's key chord (D, L, Alt, Shift and Ctrl held together), and lets
// another copy of the client bring this one's window forward.
TEST(CMainStartTest, TheStartArmsTheThreadReportChordAndTheWindowRaise) {
    TestSupport::CTempDir dir;
    CEnvScope env;
    SetUserFolders(env, dir);
    const ThreadKeyChordFn saved = ThreadGetMonitorKeyChord();
    ThreadSetMonitorKeyChord(nullptr);
    const InstanceGuardRaiseFn savedRaise = InstanceGuardGetRaiseHandler();
    InstanceGuardSetRaiseHandler(nullptr);

    std::u16string line = u"vl -exit";
    ParamResetForTest(line.data(), 0, nullptr);
    MainInit();
    const ThreadKeyChordFn armed = ThreadGetMonitorKeyChord();
    const uint32_t flags = ThreadGetMonitorFlags();
    const InstanceGuardRaiseFn raise = InstanceGuardGetRaiseHandler();
    MainShutdown();
    ParamResetForTest(nullptr, 0, nullptr);
    ThreadSetMonitorKeyChord(saved);
    InstanceGuardSetRaiseHandler(savedRaise);

    EXPECT_EQ(armed, &EventThreadReportChordHeld);
    EXPECT_NE(0u, flags & THREAD_MONITOR_REPORT_KEYS);
    EXPECT_EQ(raise, &InputRaiseClientWindow);
}

// The start makes the locale's language the web pages' language before
// anything can open one (an error box of the renderer's start has a support
// link), whatever was set before.
TEST(CMainStartTest, TheStartGivesTheWebPagesTheLocalesLanguage) {
    static const struct {
        const char* locale;
        int32_t before;
        int32_t language;
    } cases[] = {{"de_DE.UTF-8", 0, 3}, {"fr_FR", 0, 2}, {"C", 1, 0}};
    for (const auto& c : cases) {
        TestSupport::CTempDir dir;
        CEnvScope env;
        SetUserFolders(env, dir);
        env.Set("LC_ALL", nullptr);
        env.Set("LC_MESSAGES", nullptr);
        env.Set("LANG", c.locale);
        const int32_t saved = UrlGetLanguage();
        UrlSetLanguage(c.before);

        std::u16string line = u"vl -exit";
        ParamResetForTest(line.data(), 0, nullptr);
        MainInit();
        const int32_t language = UrlGetLanguage();
        MainShutdown();
        ParamResetForTest(nullptr, 0, nullptr);
        UrlSetLanguage(saved);

        EXPECT_EQ(language, c.language) << c.locale;
    }
}

}  // namespace
