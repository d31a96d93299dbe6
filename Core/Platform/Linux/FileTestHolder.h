#pragma once
// Test helper: another process of the test program that opens a file with
// FileOpenAsync and holds it until the helper object goes. The other process
// runs the disabled test FileAsyncHolder.DISABLED_HoldFile.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace FileTest {

constexpr int HOLDER_REPORT_FD = 3;
constexpr const char* HOLDER_PATH_ENV = "VL_FILE_HOLD_PATH";
constexpr const char* HOLDER_FLAGS_ENV = "VL_FILE_HOLD_FLAGS";

class CFileHolder {
public:
    // Returns once the other process has tried to open the file.
    CFileHolder(const std::string& path, uint32_t flags) {
        int toChild[2];
        int fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0)
            return;
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return;
        }
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry)
            env.emplace_back(*entry);
        env.push_back(std::string(HOLDER_PATH_ENV) + "=" + path);
        env.push_back(std::string(HOLDER_FLAGS_ENV) + "=" + std::to_string(flags));
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string exe = "/proc/self/exe";
        std::string filter = "--gtest_filter=FileAsyncHolder.DISABLED_HoldFile";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], HOLDER_REPORT_FD);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        m_release = toChild[1];
        if (spawned != 0) {
            m_pid = -1;
            close(fromChild[0]);
            return;
        }
        // Its report: the error code of the open, on one line.
        std::string line;
        pollfd ready = {fromChild[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&ready, 1, 20000) > 0) {
            char chunk[32];
            const ssize_t got = read(fromChild[0], chunk, sizeof(chunk));
            if (got <= 0)
                break;
            line.append(chunk, static_cast<size_t>(got));
        }
        close(fromChild[0]);
        if (line.find('\n') != std::string::npos) {
            m_reported = true;
            m_openError = static_cast<uint32_t>(strtoul(line.c_str(), nullptr, 10));
        }
    }

    // Lets go of the file and waits for the other process to end.
    ~CFileHolder() { Release(); }
    CFileHolder(const CFileHolder&) = delete;
    CFileHolder& operator=(const CFileHolder&) = delete;

    void Release() {
        if (m_release >= 0) {
            close(m_release);
            m_release = -1;
        }
        if (m_pid > 0) {
            int status = 0;
            while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
            m_exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            m_pid = -1;
        }
    }

    // True when the other process holds the file open.
    bool Holds() const { return m_reported && m_openError == 0; }
    uint32_t OpenError() const { return m_openError; }
    bool ExitedCleanly() const { return m_exitedCleanly; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_reported = false;
    bool m_exitedCleanly = false;
    uint32_t m_openError = 0;
};

}  // namespace FileTest
