/*
 * Tests the launch of the opener at two levels, then the message box. A recording launcher shows
 * which argument vector WindowShellOpen builds and which targets it refuses; a shell script named
 * xdg-open then shows that the default launcher searches the PATH and passes the target unchanged.
 * The launcher and the PATH belong to the whole process, so each test that changes one puts it
 * back.
 */
#include "Kits/Window/ShellLaunch.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::vector<std::string>> s_launches;
int RecordingLauncher(const char* const* argv) {
    std::vector<std::string> args;
    for (; *argv; ++argv)
        args.emplace_back(*argv);
    s_launches.push_back(args);
    return 1;
}

TEST(ShellLaunchTest, TheTargetIsOneArgumentOfTheOpener) {
    s_launches.clear();
    WindowSetShellLauncher(RecordingLauncher);
    EXPECT_EQ(WindowShellOpen("https://example.org/a b;$(reboot)"), 1);
    EXPECT_EQ(WindowShellOpen("/home/user/My File.txt"), 1);
    // Anything that would read as an option, and nothing at all, is refused.
    EXPECT_EQ(WindowShellOpen("--help"), 0);
    EXPECT_EQ(WindowShellOpen("-"), 0);
    EXPECT_EQ(WindowShellOpen(""), 0);
    EXPECT_EQ(WindowShellOpen(nullptr), 0);
    // Restored before the ASSERT below, which would leave the test early on failure.
    WindowSetShellLauncher(nullptr);
    ASSERT_EQ(s_launches.size(), 2u);
    EXPECT_EQ(s_launches[0], (std::vector<std::string>{"xdg-open", "https://example.org/a b;$(reboot)"}));
    EXPECT_EQ(s_launches[1], (std::vector<std::string>{"xdg-open", "/home/user/My File.txt"}));
}

// The default launcher finds "xdg-open" on the PATH; here a stand-in that
// writes its arguments to a file.
TEST(ShellLaunchTest, TheDefaultLauncherStartsTheOpenerFromThePath) {
    TestSupport::CTempDir dir;
    const std::string out = dir.File("args");
    {
        std::ofstream script(dir.File("xdg-open"));
        // The script sets a PATH of its own because it inherits one with just the temporary
        // folder, where mv is not found. It writes to a .part file and renames it, so the polling
        // loop below cannot read half the text.
        script << "#!/bin/sh\nPATH=/usr/bin:/bin\n"
               << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << out << ".part\"\n"
               << "mv \"" << out << ".part\" \"" << out << "\"\n";
    }
    chmod(dir.File("xdg-open").c_str(), 0700);
    const char* oldPath = getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", dir.Path().c_str(), 1);
    const int started = WindowShellOpen("https://example.org/?q=a b&c=\"d\"");
    // No folder of this name was made, so the search fails and the launch reports 0.
    setenv("PATH", (dir.Path() + "-missing").c_str(), 1);
    const int missing = WindowShellOpen("https://example.org/");
    setenv("PATH", saved.c_str(), 1);

    EXPECT_EQ(started, 1);
    EXPECT_EQ(missing, 0);
    std::string text;
    // The opener runs on its own, so its output is awaited for up to 500 * 10 ms = 5 seconds.
    for (int i = 0; i < 500 && (text = TestSupport::ReadFileText(out)).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(text, "https://example.org/?q=a b&c=\"d\"\n");
}

// The block runs in a child process, so the changed variable and the exit do not touch the other
// tests.
TEST(ShellLaunchTest, WithoutADisplayTheMessageBoxGoesToStderr) {
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            WindowShowSystemMessageBox("Caption", "Some text.");
            exit(0);
        },
        ::testing::ExitedWithCode(0), "Caption: Some text\\.");
}

}  // namespace
