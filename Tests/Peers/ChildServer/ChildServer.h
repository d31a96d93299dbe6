#pragma once
// A real server program (Python's HTTP server, an SMTP server, nginx) run as
// a child process for tests and benchmarks: it gets a temporary folder of its
// own, listens on a free port of 127.0.0.1, and is stopped by its process id
// when the object goes, or gets SIGTERM when the thread that started it ends
// (a test that dies leaves no server behind). Every wait is bounded.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Peers {

class CChildServer {
public:
    // Makes the folder; Folder() is empty when that failed.
    CChildServer();
    // Stops the child and removes the folder with its contents.
    ~CChildServer();
    CChildServer(const CChildServer&) = delete;
    CChildServer& operator=(const CChildServer&) = delete;

    const std::string& Folder() const { return m_folder; }
    std::string File(const std::string& name) const { return m_folder + "/" + name; }
    // Writes a file into the folder; false when it could not be written.
    bool WriteFile(const std::string& name, const std::string& text, bool executable = false) const;
    // A file of the folder; empty when it cannot be read.
    std::string ReadFile(const std::string& name) const;

    // A port of 127.0.0.1 that nobody listens on now, for Start (which picks
    // one itself when none was picked).
    uint16_t PickPort();
    uint16_t GetPort() const { return m_port; }

    // Runs argv (argv[0] a full path) in the folder, with "{port}" and
    // "{dir}" in its arguments replaced, its output going to "child.log" in
    // the folder, and waits up to waitMs until the port takes connections.
    // False when the port was taken already, or the child ended or did not
    // listen in time (it is stopped).
    bool Start(const std::vector<std::string>& argv, uint32_t waitMs = 10000);
    // Ends the child: SIGTERM, then SIGKILL after a bounded wait.
    void Stop();
    bool IsRunning();
    // The child's output so far, for failure messages.
    std::string Log() const { return ReadFile("child.log"); }

private:
    std::string m_folder;
    uint16_t m_port = 0;
    pid_t m_pid = -1;
};

}  // namespace Peers
