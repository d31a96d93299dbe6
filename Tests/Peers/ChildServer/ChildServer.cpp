/*
 * Runs a server program as a child process inside a temporary folder and decides that it is ready
 * by connecting to its port. Start replaces the placeholders, forks, and then polls both the
 * process and the port until one of them settles the matter or time runs out. The process id is
 * the shared state: IsRunning reaps an ended child and clears the id, and Start and Stop both rely
 * on that. The port is kept after a stop, so a second Start uses the same one unless PickPort is
 * called in between.
 */
#include "Tests/Peers/ChildServer/ChildServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program. Start passes it on so that the child inherits the
// environment.
extern char** environ;

namespace Peers {

namespace {

constexpr uint32_t STOP_WAIT_MS = 5000;
constexpr uint32_t POLL_MS = 10;

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Makes a real connection and drops it at once, so the server under test sees a short visit from a
// client that sends nothing.
bool Accepts(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_in address = Loopback(port);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that contains the placeholder
    // is not expanded again. The placeholder itself must not be empty.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

CChildServer::CChildServer() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the X characters in place, hence a
    // modifiable string.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/vlpeer.XXXXXX";
    // Readable by all: servers started as root serve and run files as
    // another user (nginx's workers, CGI scripts).
    if (mkdtemp(templ.data()) && chmod(templ.c_str(), 0755) == 0)
        m_folder = templ;
}

CChildServer::~CChildServer() {
    // The child has to be gone before its folder is removed, or it could still write there.
    Stop();
    if (!m_folder.empty()) {
        // With an error code remove_all reports failure without throwing, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

bool CChildServer::WriteFile(const std::string& name, const std::string& text, bool executable) const {
    if (m_folder.empty())
        return false;
    const std::string path = File(name);
    std::error_code ec;
    // Lets a name contain subfolders. An error is not examined here because opening the file then
    // fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out)
            return false;
    }
    return !executable || chmod(path.c_str(), 0755) == 0;
}

uint16_t CChildServer::PickPort() {
    m_port = 0;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    // Port 0 makes the kernel choose a free port, and getsockname tells which. The socket never
    // listens and is closed so that the child can bind the number.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
    close(fd);
    return m_port;
}

bool CChildServer::Start(const std::vector<std::string>& argv, uint32_t waitMs) {
    // Must come before the port check, since a child left from an earlier Start would answer on
    // the same port.
    Stop();
    // A port someone already listens on would pass for the child's.
    if (m_folder.empty() || argv.empty() || (!m_port && !PickPort()) || Accepts(m_port))
        return false;
    std::vector<std::string> args;
    for (const std::string& arg : argv)
        args.push_back(Replace(Replace(arg, "{port}", std::to_string(m_port)), "{dir}", m_folder));
    // The pointers refer into the strings of args, so that vector must be complete first: growing
    // it could move them.
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    // Built before the fork because allocating memory in the child could deadlock if another
    // thread held the allocator's lock.
    const std::string log = File("child.log");
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // Only calls that are safe between fork and exec. The child ends
        // with the test: it gets SIGTERM when the starting thread ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would come; a changed parent id
        // reveals that.
        if (getppid() != parent)
            _exit(127);
        // Blocked and ignored signals survive exec, so both are reset; otherwise the server might
        // not react to SIGTERM. The calls for SIGKILL and SIGSTOP fail, which does no harm.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig)
            sigaction(sig, &dfl, nullptr);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 ||
            chdir(m_folder.c_str()) != 0)
            _exit(127);
        // Comes after the dup2 calls: it drops the two originals and whatever the test had open,
        // such as sockets that would otherwise stay open in the server.
        close_range(3, ~0u, 0);
        execve(pointers[0], pointers.data(), environ);
        // Reached when execve failed. _exit skips the exit handlers and stream buffers copied from
        // the test.
        _exit(127);
    }
    m_pid = pid;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // Tested first so that a child that exits early fails the start at once instead of using
        // up the wait.
        if (!IsRunning())
            return false;
        if (Accepts(m_port))
            return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            Stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
}

bool CChildServer::IsRunning() {
    if (m_pid <= 0)
        return false;
    int status = 0;
    // With WNOHANG the result is 0 while the child runs. Once it is reaped the kernel may reuse
    // the id, so it is forgotten here and cannot be signalled later.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

void CChildServer::Stop() {
    if (!IsRunning())
        return;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(STOP_WAIT_MS);
    while (IsRunning()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
            int status = 0;
            // Can block without a limit of its own because SIGKILL cannot be caught or ignored.
            waitpid(m_pid, &status, 0);
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
}

std::string CChildServer::ReadFile(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace Peers
