// Starts the built client program headless and checks how it starts and
// ends: exit status, the log file and the order of the shutdown steps.

#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrFontMgr.h"
#include "Game/Ui/Controls/UiTextStyles.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LoopbackListener.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using TestSupport::CLoopbackListener;
using TestSupport::CTempDir;
using TestSupport::ReadFileText;

// The log file is not flushed line by line, so a running client is watched
// through what it does: the threads it has started and the connections it
// has made.
using StartedTest = std::function<bool(pid_t)>;

// One of the process's threads has this (OS) name.
bool HasThread(pid_t pid, const std::string& name) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::string comm = ReadFileText(tasks + "/" + entry->d_name + "/comm");
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        found = found || comm == name;
    }
    closedir(dir);
    return found;
}

// A connection waits in the listener's backlog.
bool HasConnection(const CLoopbackListener& listener) {
    pollfd waiting = {listener.Fd(), POLLIN, 0};
    return poll(&waiting, 1, 0) == 1;
}

struct ClientRun {
    int status = -1;     // exit code, or -1 when it did not exit normally
    bool signaled = false;  // the test had to ask it to end
    bool timedOut = false;  // still running at the deadline (then killed)
    std::string output;
};

class CClientProgramTest : public testing::Test {
protected:
    // Runs the client with args in a private home; once started (when
    // given) holds, sends SIGTERM, as a closed session does; kills it at
    // deadlineMs.
    ClientRun Start(const std::vector<std::string>& args, const StartedTest& started, uint32_t deadlineMs) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            static const char* const replaced[] = {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "TMPDIR=",
                                                   "SDL_VIDEODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY=",
                                                   "VL_CRASH_REPORT_FLAGS=", "LC_ALL="};
            bool skip = false;
            for (const char* prefix : replaced)
                skip = skip || entry.rfind(prefix, 0) == 0;
            if (!skip)
                env.push_back(entry);
        }
        mkdir(m_dir.File("tmp").c_str(), 0700);
        env.push_back("HOME=" + m_dir.Path());
        env.push_back("XDG_DATA_HOME=" + m_dir.File("data"));
        env.push_back("XDG_CONFIG_HOME=" + m_dir.File("config"));
        env.push_back("TMPDIR=" + m_dir.File("tmp"));
        // No display: the client must choose its headless driver itself.
        // A crash report never waits for a person.
        env.push_back("VL_CRASH_REPORT_FLAGS=4");
        // The start-up texts in English.
        env.push_back("LC_ALL=C.UTF-8");

        std::vector<std::string> argv = {VL_CLIENT_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp, envp;
        for (std::string& a : argv)
            argp.push_back(a.data());
        argp.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        const std::string outPath = m_dir.File("output.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, m_dir.Path().c_str());
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ClientRun run;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argp[0] << ": " << strerror(spawned);
            return run;
        }
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        for (;;) {
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid)
                break;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
            if (started && !run.signaled && started(pid)) {
                kill(pid, SIGTERM);
                run.signaled = true;
            }
            if (ms >= deadlineMs) {
                run.timedOut = true;
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!run.timedOut && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        run.output = ReadFileText(outPath);
        return run;
    }

    std::string Log() const {
        return ReadFileText(m_dir.File("data/VlmDemo/Vl.log"));
    }

    // Each line appears, in this order.
    static void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines) {
        size_t at = 0;
        for (const std::string& line : lines) {
            const size_t found = text.find(line, at);
            EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line << "\nin:\n" << text;
            if (found == std::string::npos)
                return;
            at = found + line.size();
        }
    }

    static bool Exists(const std::string& path) {
        struct stat info = {};
        return stat(path.c_str(), &info) == 0;
    }

    CTempDir m_dir;
};

TEST_F(CClientProgramTest, ExitFlagStartsOnlyTheBasicServicesAndEndsCleanly) {
    const std::string archive = m_dir.File("game/VlmDemoStream.dat");
    const ClientRun run = Start({"-exit", "-dat=" + archive}, nullptr, 30000);
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string log = Log();
    ExpectInOrder(log, {"Debug: Client start, build 13373", "Shutdown: client thread ended",
                        "Shutdown: view destroyed", "Shutdown: closing the log"});
    // Nothing past the launch parameters ran: no archive, no asset service.
    EXPECT_FALSE(Exists(archive));
    EXPECT_FALSE(Exists(m_dir.File("game")));
    EXPECT_EQ(log.find("asset service stopped"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
}

TEST_F(CClientProgramTest, FullStartRunsAndShutsDownInOrder) {
    // Streaming over the local archive is the default; a file server
    // selects the classic download front end. The session ends once the
    // client thread is past its connection: streaming has started the asset
    // service, the front end has called the file server (which never
    // answers).
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool fileServer;
        const char* frontEndStopped;
    } cases[] = {
        {"streaming", {}, false, "Shutdown: asset service stopped"},
        {"classic", {}, true, "Shutdown: download front end stopped"},
        {"image", {"-image"}, true, "Shutdown: download front end stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoopbackListener fileServer;
        const StartedTest started = c.fileServer
                                        ? StartedTest([&](pid_t) { return HasConnection(fileServer); })
                                        : StartedTest([](pid_t pid) { return HasThread(pid, "AssetLoader"); });
        const std::string archive = m_dir.File(std::string(c.name) + "/VlmDemoStream.dat");
        // The password must not reach the log or the output.
        std::vector<std::string> args = {"-multi", "-dat=" + archive, "-email=nobody@example.org",
                                         "-password=Sw0rdfish!", "-authsrv=127.0.0.1:1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.fileServer)
            args.push_back("-filesrv=127.0.0.1:" + std::to_string(fileServer.Port()));
        const ClientRun run = Start(args, started, 60000);
        ASSERT_FALSE(run.timedOut) << run.output;
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Exists(archive));
        const std::string log = Log();
        ExpectInOrder(log, {"Debug: Client start, build 13373", "Start: game-client connection up",
                            "Shutdown: game-client connection down", "Shutdown: client thread ended",
                            "Shutdown: view destroyed", c.frontEndStopped, "Shutdown: closing the log"});
        EXPECT_EQ(log.find("Sw0rdfish!"), std::string::npos);
        EXPECT_EQ(run.output.find("Sw0rdfish!"), std::string::npos);
        EXPECT_EQ(log.find("Fatal"), std::string::npos) << log;
        // The font table beside the program loaded.
        EXPECT_EQ(log.find("the built-in font stands in"), std::string::npos) << log;
        if (!strcmp(c.name, "streaming")) {
            // No asset server is configured here: the road says so and the
            // game starts with the local archive.
            EXPECT_NE(log.find("Asset streaming is not configured: the game starts offline"), std::string::npos)
                << log;
        }
        if (!strcmp(c.name, "image")) {
            // The start ends before the renderer and the view.
            EXPECT_EQ(log.find("3D output"), std::string::npos) << log;
        }
    }
}

// The build writes the font table and its glyph files beside the program:
// every text style gets a font of its own, and the two larger interface
// sizes scale the interface by the body text's height.
TEST(ClientProgramFiles, TheFontTableServesEveryTextStyleAtThreeSizes) {
    const std::string program = VL_CLIENT_PROGRAM;
    const std::string folder = program.substr(0, program.rfind('/') + 1);
    const std::string table = ReadFileText(folder + "Font.dat");
    ASSERT_FALSE(table.empty());
    FontMgr::IContext* fonts = FontMgrCreate();
    ASSERT_TRUE(FontMgr::LoadTableBytes(fonts, table.data(), uint32_t(table.size())));
    const float scales[] = {1.0f, 16.0f / 14.0f, 18.0f / 14.0f};
    for (int32_t step = 0; step < 3; ++step) {
        fonts->SetScaleStep(step);
        EXPECT_FLOAT_NEAR(scales[step], fonts->GetScale()) << step;
        for (const char* name : UI_TEXT_STYLE_NAMES) {
            SCOPED_TRACE(std::string(name) + " at step " + std::to_string(step));
            const uint64_t token = TokenFromStringA(name);
            CIGrFont* font = nullptr;
            float height = 0;
            fonts->GetFont(uint32_t(token), uint32_t(token >> 32), &font, &height, nullptr);
            ASSERT_NE(nullptr, font);
            EXPECT_GE(height, 12.0f);
            EXPECT_LE(height, 23.0f);
            // Files for ASCII to the punctuation block, each beside the program.
            ASSERT_EQ(5u, font->m_ranges.size());
            for (const FntRange& range : font->m_ranges) {
                const std::string name8(range.fileName.begin(), range.fileName.end());
                struct stat info = {};
                EXPECT_EQ(0, stat((folder + name8).c_str(), &info)) << name8;
                EXPECT_GT(info.st_size, 0) << name8;
            }
            font->Release();
        }
    }
    fonts->Shutdown();
    delete fonts;
}

TEST_F(CClientProgramTest, ArchiveThatCannotBeOpenedStopsTheStartAfterTenAttempts) {
    // A directory stands where the archive file should be.
    const std::string archive = m_dir.File("VlmDemoStream.dat");
    ASSERT_EQ(mkdir(archive.c_str(), 0700), 0);
    const auto start = std::chrono::steady_clock::now();
    const ClientRun run = Start({"-dat=" + archive, "-multi"}, nullptr, 60000);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    // Ten pauses of 500 ms.
    EXPECT_GE(ms, 5000);
    const std::string log = Log();
    ExpectInOrder(log, {"Error: Unable to open archive " + archive,
                        "Error: Unable To Open Archive File", "unable to access its archive file " + archive, "Error: Failed to open archive.",
                        "Shutdown: client thread ended", "Shutdown: closing the log"});
}

}  // namespace
