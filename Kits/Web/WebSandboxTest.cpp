// The web process as the page engine starts it: in the engine's sandbox
// (namespaces of its own, none of the player's home) where bubblewrap works,
// as before otherwise, with one log line saying so; either way without the
// client's own environment.

#include "Kits/Web/WebEngineWpe.h"
#include "Kits/Web/WebTestSupport.h"
#include "Kits/Web/WebSandbox.h"

#include <dirent.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/Platform/Common/Log.h"
#include "Tests/Peers/HttpServer/HttpServer.h"

namespace {

constexpr int WAIT_MS = 20000;
constexpr uint32_t RED = 0x0000FFFF;  // B, G, R, A
const char SECRET[] = "VL_SECRET_PROBE";

// Every log line of the process, from its start.
std::mutex s_logLock;
std::vector<std::string> s_log;
void Capture(int, const wchar* text) {
    std::string line;
    for (const wchar* c = text; c && *c; ++c)
        line.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    std::lock_guard<std::mutex> hold(s_logLock);
    s_log.push_back(line);
}
[[maybe_unused]] const bool s_capture = (LogAddCallback(Capture), true);

// The log lines that hold both texts.
std::vector<std::string> LogLines(const std::string& text, const std::string& also = "") {
    std::lock_guard<std::mutex> hold(s_logLock);
    std::vector<std::string> out;
    for (const std::string& line : s_log) {
        if (line.find(text) != std::string::npos && line.find(also) != std::string::npos)
            out.push_back(line);
    }
    return out;
}

// The lines saying the sandbox cannot run, of those that name what (empty:
// all of them).
std::vector<std::string> SandboxLines(const std::string& naming = "") {
    return LogLines("sandbox", naming);
}

class CPainted final : public Web::IWindowDelegate {
public:
    // Takes the window a page opens, painting into popup.
    void OnWindowCreated(Web::IWindow*, Web::IWindow* created) override {
        if (!popup)
            return;
        popupWindow = created;
        created->SetDelegate(popup);
    }
    void OnPaint(Web::IWindow*, const uint8_t* pixels, const Web::Rect& source, uint32_t, const Web::Rect*, int32_t,
                 int32_t, const Web::Rect&) override {
        if (source.width > 0 && source.height > 0)
            red = (static_cast<uint32_t>(pixels[0]) << 24 | pixels[1] << 16 | pixels[2] << 8 | pixels[3]) == RED;
    }
    bool red = false;
    CPainted* popup = nullptr;
    Web::IWindow* popupWindow = nullptr;
};

// The parent of each process.
std::map<int, int> Parents() {
    std::map<int, int> out;
    DIR* dir = opendir("/proc");
    while (dirent* entry = dir ? readdir(dir) : nullptr) {
        const int pid = std::atoi(entry->d_name);
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (pid <= 0 || !std::getline(stat, line))
            continue;
        // pid (name) state ppid: the name may hold blanks.
        const size_t close = line.rfind(')');
        char state = 0;
        int parent = 0;
        if (close != std::string::npos && std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            state != 'Z')
            out[pid] = parent;
    }
    if (dir)
        closedir(dir);
    return out;
}

// The engine's web processes: descendants of this process, whatever the
// sandbox puts between.
std::vector<int> WebProcesses() {
    const std::map<int, int> parents = Parents();
    std::vector<int> out;
    for (const auto& [pid, parent] : parents) {
        int up = parent;
        for (int depth = 0; depth < 8 && up > 1 && up != getpid(); ++depth) {
            const auto next = parents.find(up);
            up = next == parents.end() ? 0 : next->second;
        }
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        if (up == getpid() && std::getline(comm, name) && name == "WPEWebProcess")
            out.push_back(pid);
    }
    return out;
}

std::string Namespace(const std::string& process, const char* kind) {
    char target[256] = {};
    const ssize_t got = readlink(("/proc/" + process + "/ns/" + kind).c_str(), target, sizeof(target) - 1);
    return got > 0 ? std::string(target, static_cast<size_t>(got)) : "";
}

std::vector<std::string> Environment(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::vector<std::string> out;
    for (std::string entry; std::getline(file, entry, '\0');)
        out.push_back(entry);
    return out;
}

bool Has(const std::vector<std::string>& environment, const std::string& name) {
    for (const std::string& entry : environment)
        if (entry.rfind(name + "=", 0) == 0)
            return true;
    return false;
}

class WebSandbox : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = new Peers::CHttpServer([](const Peers::HttpServerRequest& request) {
            // A red page; at /opener one that is a red link opening it in a window of its own.
            const std::string page = request.head.starts_with("GET /opener ")
                                         ? "<html><body style='margin:0'><a href='/' target='_blank' style='display:"
                                           "block;width:100%;height:100%;background:#ff0000'>open</a></body></html>"
                                         : "<html><body style='margin:0;background:#ff0000'></body></html>";
            return Peers::HttpServerReply{"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                          std::to_string(page.size()) + "\r\n\r\n" + page};
        });
        setenv(SECRET, "1", 1);
    }
    static void TearDownTestSuite() {
        unsetenv(SECRET);
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_server->IsListening());
        m_api = Web::WebEngineWpeLoad(u"");
        ASSERT_NE(m_api, nullptr);
    }
    void TearDown() override { m_api->Shutdown(); }

    // Starts the engine, shows the red page and gives its web process (0
    // when none shows it in time).
    int ShowPage(CPainted* page, const char* path = "/") {
        EXPECT_EQ(m_api->Initialise(0, u"", 0), 1);
        Web::IWindow* window = m_api->CreateWindow();
        if (!window)
            return 0;
        m_window = window;
        window->SetDelegate(page);
        window->Resize(32, 32);
        const std::string url = "http://127.0.0.1:" + std::to_string(s_server->GetPort()) + path;
        window->Navigate(url.c_str(), static_cast<uint32_t>(url.size()));
        std::vector<int> processes;
        const bool shown = Until([&] {
            processes = WebProcesses();
            return page->red && !processes.empty();
        });
        EXPECT_TRUE(shown) << "no red page (red " << page->red << ", web processes " << processes.size() << ")";
        return shown ? processes.back() : 0;
    }
    bool Until(const std::function<bool()>& done) { return WebTest::RunUntil(m_api, done, WAIT_MS); }

    static Peers::CHttpServer* s_server;
    Web::IBrowserApi* m_api = nullptr;
    Web::IWindow* m_window = nullptr;
};

Peers::CHttpServer* WebSandbox::s_server = nullptr;

// Where the sandbox cannot run the log says so; otherwise the page's process
// has its own mounts, processes, network and host name, and none of the
// player's home.
TEST_F(WebSandbox, TheWebProcessRunsSandboxedUnlessTheLogSaysItCannot) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    std::string folder = std::string(home) + "/.vl-sandbox-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string marker = folder + "/marker";
    std::ofstream(marker) << "the player's";

    CPainted page;
    const int process = ShowPage(&page);
    ASSERT_GT(process, 0);
    const std::string pid = std::to_string(process);
    // What the engine itself runs, not a test's stand-in.
    const bool refused = !SandboxLines("/usr/bin/bwrap").empty() || !SandboxLines("/usr/bin/xdg-dbus-proxy").empty();
    if (!refused) {
        for (const char* kind : {"mnt", "pid", "net", "uts"}) {
            ASSERT_NE(Namespace("self", kind), "");
            EXPECT_NE(Namespace(pid, kind), Namespace("self", kind)) << kind;
        }
        struct stat seen;
        EXPECT_NE(stat(("/proc/" + pid + "/root" + marker).c_str(), &seen), 0) << "the player's home is in the sandbox";
        EXPECT_NE(stat(("/proc/" + pid + "/root" + folder).c_str(), &seen), 0);
    }
    const std::vector<std::string> environment = Environment(process);
    EXPECT_FALSE(environment.empty());
    EXPECT_FALSE(Has(environment, SECRET));
    EXPECT_TRUE(Has(environment, "PATH"));

    std::remove(marker.c_str());
    rmdir(folder.c_str());
}

// Where bubblewrap is missing, refused or does not answer, the page still
// shows, as before, and however often the engine starts one line says why.
TEST_F(WebSandbox, WithoutAWorkingBubblewrapPagesRunAsBeforeAndOneLineSaysWhy) {
    std::string folder = "/tmp/vl-sandbox-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string silent = folder + "/bwrap";
    std::ofstream(silent) << "#!/bin/sh\nexec sleep 30\n";
    ASSERT_EQ(chmod(silent.c_str(), 0755), 0);
    const struct {
        std::string program;
        const char* why;
    } cases[] = {
        {folder + "/missing", "is not installed"},
        {"/bin/false", "cannot make its namespaces here (exit status 1)"},
        {silent, "did not finish within 300 ms"},
    };
    for (const auto& stand : cases) {
        SCOPED_TRACE(stand.program);
        Web::WebSandboxSetProbeForTest(stand.program.c_str(), 300);
        const size_t before = SandboxLines().size();
        for (int start = 0; start < 2; ++start) {
            CPainted page;
            const int process = ShowPage(&page);
            ASSERT_GT(process, 0);
            for (const char* kind : {"mnt", "pid", "net"})
                EXPECT_EQ(Namespace(std::to_string(process), kind), Namespace("self", kind)) << kind;
            EXPECT_FALSE(Has(Environment(process), SECRET));
            m_api->Shutdown();
        }
        const std::vector<std::string> lines = SandboxLines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_NE(lines.back().find(stand.program + " " + stand.why), std::string::npos) << lines.back();
    }
    Web::WebSandboxSetProbeForTest(nullptr, 0);
    std::remove(silent.c_str());
    rmdir(folder.c_str());
}

// When Shutdown returns none of the engine's processes runs, a sandboxed
// network process that had a page open a window of its own among them, and
// the engine starts again as often.
TEST_F(WebSandbox, ShutdownReturnsWithTheEnginesProcessesEnded) {
    const auto running = [] {
        std::vector<std::string> out;
        for (const auto& [pid, parent] : Parents()) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            if (parent == getpid() && std::getline(comm, name) && name.starts_with("WPE"))
                out.push_back(name + " " + std::to_string(pid));
        }
        for (const int pid : WebProcesses())
            out.push_back("WPEWebProcess " + std::to_string(pid));
        return out;
    };
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        CPainted page, popup;
        page.popup = &popup;
        ASSERT_GT(ShowPage(&page, "/opener"), 0);
        m_window->MouseMoved(10, 10);
        m_window->MouseButton(0, true, 1);
        m_window->MouseButton(0, false, 1);
        ASSERT_TRUE(Until([&] { return popup.red; })) << "the link opened no window";
        m_api->DestroyWindow(page.popupWindow);
        m_api->Shutdown();
        EXPECT_EQ(running(), std::vector<std::string>{});
    }
    // What Shutdown had to end is named.
    for (const std::string& line : LogLines("after the engine shut down"))
        EXPECT_NE(line.find("(WPE"), std::string::npos) << line;
}

// The launcher call the client stands in for: any other program's launch
// is GLib's own, a web process's loses the client's variables but keeps
// those kept and what the launcher was given.
TEST(WebSandboxLaunch, OnlyAWebProcessLosesTheClientsVariables) {
    std::string folder = "/tmp/vl-launch-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string web = folder + "/WPEWebProcess";
    ASSERT_EQ(symlink("/usr/bin/env", web.c_str()), 0);
    setenv(SECRET, "1", 1);
    const auto launch = [](const std::string& program) {
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
        g_subprocess_launcher_setenv(launcher, "VL_GIVEN", "2", TRUE);
        const gchar* const argv[] = {program.c_str(), nullptr};
        GError* error = nullptr;
        GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv, &error);
        gchar* out = nullptr;
        std::string text = error ? error->message : "";
        if (process && g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, nullptr, nullptr))
            text = out ? out : "";
        g_free(out);
        if (process)
            g_object_unref(process);
        g_clear_error(&error);
        g_object_unref(launcher);
        return "\n" + text;
    };
    const std::string other = launch("/usr/bin/env");
    EXPECT_NE(other.find(std::string("\n") + SECRET + "=1\n"), std::string::npos) << other;
    EXPECT_NE(other.find("\nVL_GIVEN=2\n"), std::string::npos) << other;
    const std::string page = launch(web);
    EXPECT_EQ(page.find(SECRET), std::string::npos) << page;
    EXPECT_NE(page.find("\nVL_GIVEN=2\n"), std::string::npos) << page;
    EXPECT_NE(page.find("\nPATH="), std::string::npos) << page;
    // A launch that fails says why, as GLib's does.
    EXPECT_NE(launch(folder + "/missing").find("No such file"), std::string::npos);
    unsetenv(SECRET);
    std::remove(web.c_str());
    rmdir(folder.c_str());
}

// The file test answers as GLib's for every file, and for the container's
// marker too unless bubblewrap was shown to work.
TEST_F(WebSandbox, TheFileTestIsGlibsButForTheContainersMarker) {
    const struct {
        const char* name;
        GFileTest test;
        bool expected;
    } cases[] = {
        {"/", G_FILE_TEST_IS_DIR, true},
        {"/", G_FILE_TEST_IS_REGULAR, false},
        {"/bin/sh", G_FILE_TEST_IS_EXECUTABLE, true},
        {"/proc/self/status", G_FILE_TEST_EXISTS, true},
        {"/nowhere/.dockerenv", G_FILE_TEST_EXISTS, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g_file_test(c.name, c.test) != FALSE, c.expected) << c.name;
    const bool marker = access("/.dockerenv", F_OK) == 0;
    Web::WebSandboxSetProbeForTest("/bin/false", 300);
    CPainted refused;
    ShowPage(&refused);
    m_api->Shutdown();
    EXPECT_EQ(g_file_test("/.dockerenv", G_FILE_TEST_EXISTS) != FALSE, marker);
    Web::WebSandboxSetProbeForTest(nullptr, 0);
    CPainted page;
    ShowPage(&page);
    if (SandboxLines("/usr/bin/").empty()) {
        EXPECT_FALSE(g_file_test("/.dockerenv", G_FILE_TEST_EXISTS));
    }
}

}  // namespace
