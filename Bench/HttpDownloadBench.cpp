// A 50 MB download over loopback from nginx, which the run starts on a free
// port with its configuration in a temporary folder: our HTTP requests (the
// connection pool, the reply parser and the socket layer under them) beside
// libcurl, the library the curl program is built on, with the receive buffer
// that program sets. Both fetch the same file from the same server over a
// kept-alive connection, and both bodies are checked against the file before
// anything is timed.

#include "Bench/Support/BenchMain.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/HttpRequest/HttpRequest.h"
#include "Tests/Peers/ChildServer/ChildServer.h"

#include <curl/curl.h>
#include <zlib.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <string>

namespace {

// A multiple of four, which lets the generator fill the file in whole 32-bit words (12,500,000 of
// them). Both sides also compare their byte counts with it, so a truncated body fails.
constexpr uint32_t FILE_BYTES = 50u * 1000u * 1000u;
constexpr uint32_t WAIT_MS = 60000;
// What the curl program asks of libcurl.
constexpr long CURL_TOOL_BUFFER_BYTES = 102400;

// Built once by GetServer and shared by both benchmarks. When ok is false, error holds the text to
// report and url may still be empty.
struct Server {
    Peers::CChildServer child;
    std::string url;
    // CRC-32 of the whole file, compared with what each side computes piece by piece.
    uint32_t crc = 0;
    bool ok = false;
    std::string error;
};

std::string Config(const std::string& dir, uint16_t port) {
    return "daemon off;\n"
           "worker_processes 1;\n"
           "pid " + dir + "/nginx.pid;\n"
           "error_log " + dir + "/error.log;\n"
           "events { worker_connections 64; }\n"
           "http {\n"
           "    access_log off;\n"
           "    sendfile on;\n"
           "    tcp_nopush on;\n"
           "    keepalive_requests 1000000;\n"
           "    keepalive_timeout 600s;\n"
           "    default_type application/octet-stream;\n"
           "    client_body_temp_path " + dir + "/tmp/body;\n"
           "    proxy_temp_path " + dir + "/tmp/proxy;\n"
           "    fastcgi_temp_path " + dir + "/tmp/fastcgi;\n"
           "    uwsgi_temp_path " + dir + "/tmp/uwsgi;\n"
           "    scgi_temp_path " + dir + "/tmp/scgi;\n"
           "    server {\n"
           "        listen 127.0.0.1:" + std::to_string(port) + ";\n"
           "        root " + dir + "/www;\n"
           "    }\n"
           "}\n";
}

// Started once, on first use; stopped when the program ends.
Server& GetServer() {
    static Server s_server;
    static bool s_started = false;
    if (s_started)
        return s_server;
    // Set before the work, so a failed start is not tried again: the second benchmark gets the
    // same Server with the same error.
    s_started = true;
    Server& s = s_server;
    std::string data(FILE_BYTES, '\0');
    // The fixed seed gives the same file on every run.
    std::mt19937 rng(52);
    for (size_t i = 0; i + 4 <= data.size(); i += 4) {
        const uint32_t word = rng();
        data.replace(i, 4, reinterpret_cast<const char*>(&word), 4);
    }
    s.crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), FILE_BYTES));
    const uint16_t port = s.child.PickPort();
    // The order matters: the port goes into the configuration, and the files must be in place
    // before nginx starts. The .keep file is there for its folder, since the temp paths in the
    // configuration lie one level below tmp.
    if (!port || !s.child.WriteFile("www/file.bin", data) ||
        !s.child.WriteFile("nginx.conf", Config(s.child.Folder(), port)) || !s.child.WriteFile("tmp/.keep", "") ||
        !s.child.Start({"/usr/sbin/nginx", "-e", "{dir}/error.log", "-p", "{dir}", "-c", "{dir}/nginx.conf"})) {
        s.error = "nginx did not start: " + s.child.Log() + s.child.ReadFile("error.log");
        return s;
    }
    s.url = "http://127.0.0.1:" + std::to_string(port) + "/file.bin";
    const std::string host = "127.0.0.1:" + std::to_string(port);
    // Run names only the host and the path, so this call is where our side learns the port. The
    // address is plain ASCII, so widening it character by character gives valid UTF-16.
    HttpRequestSetServer(std::u16string(host.begin(), host.end()).c_str(), nullptr);
    s.ok = true;
    return s;
}

// Our side's requester: counts the body, and checks it when asked.
class CDownload final : public IHttpRequestNotify {
public:
    explicit CDownload(bool check) : m_check(check) {}

    void OnResponse(IInetMsg*, CChunkedBuffer*) override {}
    // Only records the failure. Run keeps waiting until Release arrives, or until its time limit.
    void OnError(const NetErrInfo*) override { m_failed = true; }
    void Release() override {
        // Notifying under the lock keeps Run from returning, and its caller from destroying this
        // object, while the condition variable is still in use.
        std::lock_guard<std::mutex> lock(m_lock);
        m_done = true;
        m_signal.notify_all();
    }
    void OnData(CChunkedBuffer*, IInetMsg* response, const void* data, uint32_t length, uint32_t flags) override {
        if (flags & HTTP_DATA_HEAD)
            m_status = response->GetStatusCode();
        m_bytes += length;
        // The length test matters because zlib's crc32 returns its starting value when given a
        // null pointer, which would discard the sum so far.
        if (m_check && length)
            m_crc = static_cast<uint32_t>(crc32(m_crc, static_cast<const Bytef*>(data), length));
        if (flags & HTTP_DATA_COMPLETE)
            m_complete = true;
    }

    // True when the whole file came.
    bool Run(const Server& server) {
        HttpRequestGet("127.0.0.1", "/file.bin", this);
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate covers a Release that came before the wait began, as well as spurious
        // wakeups.
        if (!m_signal.wait_for(lock, std::chrono::milliseconds(WAIT_MS), [this] { return m_done; }))
            return false;
        // An error page can also arrive complete and without a network error, so the status and
        // the byte count are tested too.
        return !m_failed && m_complete && m_status == 200 && m_bytes == FILE_BYTES && (!m_check || m_crc == server.crc);
    }

private:
    bool m_check;
    std::mutex m_lock;
    std::condition_variable m_signal;
    // Guarded by m_lock. The result fields below are written without the lock and read by Run only
    // after it has seen this flag.
    bool m_done = false;
    bool m_failed = false;
    bool m_complete = false;
    uint32_t m_status = 0;
    uint64_t m_bytes = 0;
    uint32_t m_crc = 0;
};

void DownloadOurs(benchmark::State& state) {
    Server& server = GetServer();
    if (!server.ok) {
        state.SkipWithError(server.error.c_str());
        return;
    }
    {
        CDownload check(true);
        if (!check.Run(server)) {
            state.SkipWithError("our download differs from the file");
            return;
        }
    }
    for (auto _ : state) {
        // A new object for each round, since the flags and counters are never reset. Passing false
        // keeps the checksum out of the timing.
        CDownload download(false);
        if (!download.Run(server)) {
            state.SkipWithError("a download failed");
            return;
        }
    }
    // Widened before multiplying: 100 rounds make 5,000,000,000 bytes, more than 32 bits hold.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FILE_BYTES);
}

struct CurlSink {
    uint64_t bytes = 0;
    bool check = false;
    uint32_t crc = 0;
};

size_t CurlWrite(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<CurlSink*>(user);
    const size_t bytes = size * count;
    sink->bytes += bytes;
    if (sink->check)
        sink->crc = static_cast<uint32_t>(crc32(sink->crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(bytes)));
    // libcurl takes any other count than the one it passed as a write error and ends the transfer.
    return bytes;
}

// Sets the sink on each call because it lives on the caller's stack, while the other options stay
// on the handle. The status is tested separately, since curl_easy_perform also returns CURLE_OK
// for an HTTP error reply.
bool CurlRun(CURL* easy, CurlSink* sink, const Server& server) {
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, sink);
    long status = 0;
    return curl_easy_perform(easy) == CURLE_OK && curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
           status == 200 && sink->bytes == FILE_BYTES && (!sink->check || sink->crc == server.crc);
}

void DownloadCurl(benchmark::State& state) {
    Server& server = GetServer();
    if (!server.ok) {
        state.SkipWithError(server.error.c_str());
        return;
    }
    // The same handle serves the check and all timed rounds, which is what lets libcurl keep its
    // connection open between them.
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, server.url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, CurlWrite);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, CURL_TOOL_BUFFER_BYTES);
    CurlSink check;
    check.check = true;
    if (!CurlRun(easy, &check, server)) {
        state.SkipWithError("libcurl's download differs from the file");
        curl_easy_cleanup(easy);
        return;
    }
    for (auto _ : state) {
        CurlSink sink;
        if (!CurlRun(easy, &sink, server)) {
            state.SkipWithError("a download failed");
            // Leaves the loop rather than the function, so that the handle is still cleaned up
            // below.
            break;
        }
    }
    curl_easy_cleanup(easy);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FILE_BYTES);
}

// The initializer registers both cases before main runs. They use real time because much of a
// download is spent waiting on nginx, which the CPU time of the calling thread would not show.
[[maybe_unused]] const bool s_registered = [] {
    benchmark::RegisterBenchmark("HttpDownload/50MB/ours", DownloadOurs)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HttpDownload/50MB/yardstick", DownloadCurl)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
